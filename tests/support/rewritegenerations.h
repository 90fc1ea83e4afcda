#pragma once

// What the rewrite helper (rewriter.cpp) writes into each of the program's files in its
// generation g, and how the crash test tells which complete generation a file holds.
// Sizes change from one generation to the next, so a file cut short or mixed from two
// generations never passes for a complete one.

#include "settings/settingsfile.h"
#include "settings/settingsfiles.h"
#include "simulator/journal.h"

#include <optional>

namespace vtl::test::generations {

inline const QString kJournalFile = QStringLiteral("SimulatorJournal.txt");

inline QString padding(qint64 g, int salt)
{
    return QString((g * 37 + salt * 11) % 400 + 20, QChar(char16_t(u'a' + (g + salt) % 26)));
}

inline QString setupText(qint64 g)
{
    return QStringLiteral("Generation=%1;Prompt=No;Pad=%2").arg(g).arg(padding(g, 0));
}

inline SettingsTable table(const QString &prefix, qint64 g, int lines)
{
    SettingsTable t;
    t.set(QStringLiteral("Generation"), QString::number(g));
    for (int i = 0; i < lines + g % 5; ++i)
        t.set(prefix + QString::number(i), QStringLiteral("%1 %2 %3").arg(g).arg(i).arg(padding(g, i)));
    return t;
}

inline SettingsTable lastReceipt(qint64 g) { return table(QStringLiteral("Saved"), g, 11); }
inline SettingsTable receiptHeaderFooter(qint64 g) { return table(QStringLiteral("StringHeader"), g, 27); }
inline SettingsTable emailSettings(qint64 g) { return table(QStringLiteral("Email"), g, 4); }

inline QList<simulator::JournalEntry> journalEntries(qint64 g)
{
    QList<simulator::JournalEntry> entries;
    const QDateTime start = QDateTime::fromString(QStringLiteral("2025-01-01T00:00:00Z"), Qt::ISODate);
    for (int i = 1; i <= 20 + g % 7; ++i) {
        simulator::JournalEntry e;
        e.id = g * 1000 + i;
        e.time = start.addSecs(e.id);
        e.type = QStringLiteral("CreditSale");
        e.cents = g * 100 + i;
        e.account = QStringLiteral("XXXXXXXXXXXX4242");
        e.approval = QStringLiteral("A%1").arg(i);
        e.state = simulator::kOpenState;
        e.cardType = QStringLiteral("VISA");
        entries.append(e);
    }
    return entries;
}

// Writes generation g into all five files with the program's writers, Setup1.txt first,
// the journal as one database transaction that adds the generation's entries (unless
// they are there already); an empty text when all were written, else the first error.
inline QString writeGeneration(const QDir &folder, qint64 g)
{
    SettingsFiles files(folder);
    for (const Status &result : {files.writeSetup(setupText(g)), files.writeLastReceipt(lastReceipt(g)),
                                      files.writeReceiptHeaderFooter(receiptHeaderFooter(g)),
                                      files.writeEmailSettings(emailSettings(g))}) {
        if (!result.ok())
            return result.error();
    }
    simulator::Journal journal;
    const QList<simulator::JournalEntry> entries = journalEntries(g);
    if (const Status opened = journal.open(folder.filePath(kJournalFile)); !opened)
        return opened.error();
    if (const Status begun = journal.begin(); !begun)
        return begun.error();
    const Result<std::optional<simulator::JournalEntry>> there = journal.find(entries.first().id);
    if (!there)
        return there.error();
    if (there->has_value())
        return {};
    for (const simulator::JournalEntry &e : entries)
        if (const Result<qint64> id = journal.append(e, e.id); !id || *id != e.id)
            return id ? QStringLiteral("entry %1 got id %2").arg(e.id).arg(*id) : id.error();
    const Status committed = journal.commit();
    return committed ? QString() : committed.error();
}

// The generation a settings-format file's bytes hold, when they are exactly that
// generation's complete content.
inline std::optional<qint64> settingsGeneration(const QByteArray &bytes, SettingsTable (*expected)(qint64))
{
    SettingsTable read;
    settingsfile::load(read, bytes, ValueRule::UpToSecondEquals);
    bool ok = false;
    const qint64 g = read.text(QStringLiteral("Generation")).toLongLong(&ok);
    if (!ok || settingsfile::serialize(expected(g), true) != bytes)
        return std::nullopt;
    return g;
}

inline std::optional<qint64> setupGeneration(const QByteArray &bytes)
{
    const QString line = settingsfile::decode(bytes).section(u';', 0, 0);
    bool ok = false;
    const qint64 g = line.section(u'=', 1).toLongLong(&ok);
    if (!ok || settingsfile::encode(setupText(g) + QStringLiteral("\r\n")) != bytes)
        return std::nullopt;
    return g;
}

} // namespace vtl::test::generations
