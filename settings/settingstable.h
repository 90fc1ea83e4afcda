#pragma once

#include "settings/settingsvalue.h"

#include <QHash>
#include <QStringList>
#include <map>

namespace vtl {

// An ordered table of settings: keys compared exactly (letter case included), kept in
// the order of first insertion. Reading an absent key inserts it with the empty value,
// so the next rewrite of the table's file lists every key the program ever asked for.
class SettingsTable
{
public:
    bool contains(const QString &key) const { return m_entries.contains(key); }
    // Appends `key`; returns false (and changes nothing) when it is already present.
    bool add(const QString &key, const SettingsValue &value);
    void remove(const QString &key);
    SettingsValue get(const QString &key);
    // Looks a key up without inserting it; nullptr when absent.
    const SettingsValue *find(const QString &key) const;
    void set(const QString &key, const SettingsValue &value);
    QStringList keys() const;
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear();

    // Shorthands for the readings the program makes.
    QString text(const QString &key) { return get(key).toText(); }
    bool flag(const QString &key) { return get(key).toFlag(); }

private:
    struct Entry
    {
        SettingsValue value;
        quint64 order = 0;
    };
    QHash<QString, Entry> m_entries;
    std::map<quint64, QString> m_order;
    quint64 m_next = 0;
};

} // namespace vtl
