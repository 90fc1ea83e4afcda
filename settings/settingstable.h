#pragma once

#include "settings/settingsvalue.h"

#include <QHash>
#include <QStringList>
#include <vector>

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
    // Removes `key` when present and adds it again at the end with `value`.
    void replaceAtEnd(const QString &key, const SettingsValue &value);
    SettingsValue get(const QString &key);
    // Looks a key up without inserting it; nullptr when absent.
    const SettingsValue *find(const QString &key) const;
    void set(const QString &key, const SettingsValue &value);
    QStringList keys() const;
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear();
    void reserve(qsizetype size);

    // Shorthands for the readings the program makes.
    QString text(const QString &key) { return get(key).toText(); }
    bool flag(const QString &key) { return get(key).toFlag(); }

private:
    struct Entry
    {
        SettingsValue value;
        qsizetype slot = 0; // place in m_slots
    };
    // Keys in insertion order; a removed key leaves a dead slot until the next compaction.
    struct Slot
    {
        QString key;
        bool alive = true;
    };
    void append(const QString &key, const SettingsValue &value);
    void compact();

    QHash<QString, Entry> m_entries;
    std::vector<Slot> m_slots;
    qsizetype m_dead = 0;
};

} // namespace vtl
