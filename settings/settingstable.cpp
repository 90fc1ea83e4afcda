/*
 * Keeps a hash from each key to its value and slot index, beside a vector of slots that records
 * keys in first-insertion order. append() writes both together. remove() and replaceAtEnd() mark
 * the old slot dead and count it in m_dead, and compact() drops dead slots and renumbers the
 * entries once there are many. keys() walks the slots, so the order survives removals; get() is
 * the one reader that inserts.
 */
#include "settings/settingstable.h"

namespace vtl {

bool SettingsTable::add(const QString &key, const SettingsValue &value)
{
    if (m_entries.contains(key))
        return false;
    append(key, value);
    return true;
}

void SettingsTable::append(const QString &key, const SettingsValue &value)
{
    // The new slot's index is the vector's size before the push, so entry and slot point at each
    // other.
    m_entries.insert(key, Entry{value, static_cast<qsizetype>(m_slots.size())});
    m_slots.push_back(Slot{key, true});
}

void SettingsTable::remove(const QString &key)
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.cend())
        return;
    // The slot stays where it is, only marked dead, so a removal never shifts the later keys.
    m_slots[static_cast<size_t>(it->slot)].alive = false;
    m_entries.erase(it);
    // Compacts only once there are more than 64 dead slots and they are over half of the vector:
    // with 200 slots, 101 dead triggers it and 100 do not.
    if (++m_dead > 64 && m_dead > static_cast<qsizetype>(m_slots.size()) / 2)
        compact();
}

void SettingsTable::replaceAtEnd(const QString &key, const SettingsValue &value)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        append(key, value);
        return;
    }
    m_slots[static_cast<size_t>(it->slot)].alive = false;
    ++m_dead;
    // The entry keeps its place in the hash; only its value and its slot move, to a new last slot.
    it->value = value;
    it->slot = static_cast<qsizetype>(m_slots.size());
    m_slots.push_back(Slot{key, true});
    if (m_dead > 64 && m_dead > static_cast<qsizetype>(m_slots.size()) / 2)
        compact();
}

SettingsValue SettingsTable::get(const QString &key)
{
    const auto it = m_entries.constFind(key);
    if (it != m_entries.cend())
        return it->value;
    append(key, SettingsValue());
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
        append(key, value);
}

QStringList SettingsTable::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const Slot &slot : m_slots) {
        if (slot.alive)
            result.append(slot.key);
    }
    return result;
}

void SettingsTable::reserve(qsizetype size)
{
    m_entries.reserve(size);
    m_slots.reserve(static_cast<size_t>(size));
}

void SettingsTable::clear()
{
    m_entries.clear();
    m_slots.clear();
    m_dead = 0;
}

void SettingsTable::compact()
{
    std::vector<Slot> live;
    live.reserve(static_cast<size_t>(m_entries.size()));
    for (Slot &slot : m_slots) {
        if (!slot.alive)
            continue;
        // Every live slot's key is in m_entries, so this lookup never inserts; it points the entry
        // at the slot's new index.
        m_entries[slot.key].slot = static_cast<qsizetype>(live.size());
        live.push_back(std::move(slot));
    }
    m_slots = std::move(live);
    m_dead = 0;
}

} // namespace vtl
