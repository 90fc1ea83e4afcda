#include "receipt/receipttext.h"

#include "settings/receiptkeys.h"

#include "receipt/receiptlayout.h"
#include "receipt/receiptvalues.h"
#include "settings/numberformat.h"
#include "settings/settingsfiles.h"
#include "settings/settingstable.h"

#include <optional>

namespace vtl {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A count setting: the number as written and the count it rounds to (halves to even).
struct CountSetting
{
    double number = 0.0;
    qint16 count = 0;
};

Result<CountSetting> readCount(SettingsTable &table, const QString &key, const QLocale &locale)
{
    const SettingsValue value = table.get(key);
    if (value.isEmpty() || (value.isText() && value.toText().trimmed().isEmpty()))
        return CountSetting{};
    const std::optional<double> number = numberIn(value, locale);
    const std::optional<qint16> count = number ? roundToInt16(*number) : std::nullopt;
    if (!count) {
        // A value of megabytes (a damaged file) would make a message box nobody can read.
        constexpr qsizetype kShown = 40;
        const QString text = value.toText();
        const QString shown = text.size() > kShown ? text.left(kShown) + QChar(0x2026) : text;
        return Failure{QStringLiteral("%1 in %2 is not a whole number from -32768 to 32767: %3")
                           .arg(key, kReceiptHeaderFooterFile, shown)};
    }
    return CountSetting{*number, *count};
}

} // namespace

// Writes copies of the receipt into the document being built.
class CopyWriter
{
public:
    CopyWriter(SettingsTable &settings, SettingsTable &record, const QLocale &locale)
        : m_settings(settings), m_record(record), m_locale(locale)
    {
    }

    void writeCopy(qint16 spacesAtBottom)
    {
        m_document += writeReceipt(m_settings, m_record, kPaperLayout, m_locale).toUtf8();
        for (qint16 left = spacesAtBottom; left > 0; --left)
            line(printable(m_settings.text(ReceiptKey::CharacterToUseAtBottom)) + kCrLf);
    }
    void writeCutLine()
    {
        line(QStringLiteral(" ") + kCrLf + kCrLf);
        line(QStringLiteral("____________Cut Here______________") + kCrLf + kCrLf);
    }
    QByteArray takeDocument() { return std::exchange(m_document, {}); }
    bool hasOpenDocument() const { return !m_document.isEmpty(); }

private:
    void line(const QString &text)
    {
        m_document += text.toUtf8();
        m_document += "\r\n";
    }

    SettingsTable &m_settings;
    SettingsTable &m_record;
    const QLocale m_locale;
    QByteArray m_document;
};

QString suggestedTip(double percent, double total, const QLocale &locale)
{
    // Computed step by step in this order so that the rounding matches the printed
    // receipts the clerks know.
    double tip = percent * total;
    tip = tip * 0.01;
    tip = tip + total;
    return formatCurrency(tip, locale);
}

Result<ReceiptRun> ReceiptRun::start(SettingsTable &receiptHeaderFooter, SettingsTable &lastReceipt,
                                     const QLocale &locale)
{
    const Result<CountSetting> copies = readCount(receiptHeaderFooter, ReceiptKey::IntCopiesToPrint, locale);
    if (!copies)
        return copies.failure();
    const Result<CountSetting> spaces = readCount(receiptHeaderFooter, ReceiptKey::NumberOfSpacesAtBottom, locale);
    if (!spaces)
        return spaces.failure();
    return ReceiptRun(receiptHeaderFooter, lastReceipt, locale, copies->number, copies->count, spaces->count);
}

ReceiptRun::ReceiptRun(SettingsTable &settings, SettingsTable &record, const QLocale &locale, double copiesNumber,
                       qint16 copies, qint16 spaces)
    : m_settings(settings), m_writer(std::make_unique<CopyWriter>(settings, record, locale)),
      m_copiesNumber(copiesNumber), m_copies(copies), m_spaces(spaces), m_copiesLeft(copies)
{
}

ReceiptRun::ReceiptRun(ReceiptRun &&) noexcept = default;
ReceiptRun::~ReceiptRun() = default;

bool ReceiptRun::twoPerPage() const
{
    // Two to a page only when the setting itself asks for two or more copies: 1.5
    // rounds to two copies, each on its own page.
    const SettingsValue *flag = m_settings.find(ReceiptKey::Print2PerPage);
    return flag && flag->toFlag() && !(m_copiesNumber < 2);
}

int ReceiptRun::documentCount() const
{
    if (m_copies <= 0)
        return 0;
    return twoPerPage() ? (m_copies + 1) / 2 : m_copies;
}

std::optional<QByteArray> ReceiptRun::next()
{
    while (m_copiesLeft > 0) {
        m_writer->writeCopy(m_spaces);
        (void)m_settings.get(ReceiptKey::Print2PerPage); // read here, after the copy's own keys
        bool documentEnds = true;
        if (twoPerPage()) {
            if (m_pairPosition == 1) {
                m_writer->writeCutLine();
                documentEnds = false;
            } else {
                m_pairPosition = 0;
            }
        }
        --m_copiesLeft;
        ++m_pairPosition;
        if (documentEnds)
            return m_writer->takeDocument();
    }
    // An odd count two to a page ends on the first copy of a pair: its page goes out
    // now rather than waiting for the next receipt.
    if (m_writer->hasOpenDocument())
        return m_writer->takeDocument();
    return std::nullopt;
}

} // namespace vtl
