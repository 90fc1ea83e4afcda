#include "settings/settingstable.h"

namespace vtl {

bool SettingsTable::add(const QString &key, const SettingsValue &value)
{
    if (m_entries.contains(key))
        return false;
    const quint64 order = m_next++;
    m_entries.insert(key, Entry{value, order});
    m_order.emplace(order, key);
    return true;
}

void SettingsTable::remove(const QString &key)
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.cend())
        return;
    m_order.erase(it->order);
    m_entries.erase(it);
}

SettingsValue SettingsTable::get(const QString &key)
{
    const auto it = m_entries.constFind(key);
    if (it != m_entries.cend())
        return it->value;
    add(key, SettingsValue());
    return SettingsValue();
}

const SettingsValue *SettingsTable::find(const QString &key) const
{
    const auto it = m_entries.constFind(key);
    return it == m_entries.cend() ? nullptr : &it->value;
}

void SettingsTable::set(const QString &key, const SettingsValue &value)
{
    const auto it = m_entries.find(key);
    if (it != m_entries.end())
        it->value = value;
    else
        add(key, value);
}

QStringList SettingsTable::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const auto &[order, key] : m_order)
        result.append(key);
    return result;
}

void SettingsTable::clear()
{
    m_entries.clear();
    m_order.clear();
}

} // namespace vtl
