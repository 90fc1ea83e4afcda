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

// Writes generation g into all five files with the program's writers, Setup1.txt first;
// an empty text when all were written, else the first error.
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
    if (const Status loaded = journal.load(folder.filePath(kJournalFile)); !loaded)
        return loaded.error();
    journal.entries() = journalEntries(g);
    journal.takeId(journal.entries().last().id);
    const Status saved = journal.save();
    return saved ? QString() : saved.error();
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

inline std::optional<qint64> journalGeneration(const QByteArray &bytes)
{
    // The reader takes only what the writer writes, whole.
    const Result<simulator::JournalData> data = simulator::readJournal(bytes);
    if (!data || data->entries.isEmpty())
        return std::nullopt;
    const qint64 g = data->entries.first().id / 1000;
    if (data->entries != journalEntries(g))
        return std::nullopt;
    return g;
}

} // namespace vtl::test::generations
