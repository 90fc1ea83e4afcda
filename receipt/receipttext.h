#pragma once

#include "core/result.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <memory>
#include <optional>

namespace vtl {

class SettingsTable;
class CopyWriter;

// The print run of one receipt, built one document at a time: a document is made only
// when the previous one has been handed on, so memory stays that of one document
// whatever the number of copies and bottom lines. Every key is read through
// SettingsTable::get(), so a key the tables lack is added, empty, in the order the
// receipt reads it. The tables and the run must outlive the run's use.
class ReceiptRun
{
public:
    // Reads the copies and bottom-spacing settings. Fails, naming the setting and its
    // text, when one is present but no whole number from -32768 to 32767 (after
    // rounding halves to even); an absent or empty one counts 0.
    static Result<ReceiptRun> start(SettingsTable &receiptHeaderFooter, SettingsTable &lastReceipt,
                                    const QLocale &locale = QLocale());

    ReceiptRun(ReceiptRun &&) noexcept;
    ~ReceiptRun();

    // True when no copy is to be printed.
    bool isEmpty() const { return m_copies <= 0; }
    // How many documents the whole run holds.
    int documentCount() const;
    // The next document as the exact bytes sent to the printer (UTF-8, each printed
    // line ending in CR LF); nullopt once the run is done.
    std::optional<QByteArray> next();

private:
    ReceiptRun(SettingsTable &settings, SettingsTable &record, const QLocale &locale, double copiesNumber,
               qint16 copies, qint16 spaces);
    bool twoPerPage() const;

    SettingsTable &m_settings;
    std::unique_ptr<CopyWriter> m_writer;
    double m_copiesNumber; // the setting as written: 1.5 rounds to two copies yet is below 2
    qint16 m_copies;
    qint16 m_spaces;
    qint16 m_copiesLeft;
    int m_pairPosition = 1;
};

// One suggested tip: `percent` of `total` added to `total`, as regional currency.
QString suggestedTip(double percent, double total, const QLocale &locale = QLocale());

} // namespace vtl
