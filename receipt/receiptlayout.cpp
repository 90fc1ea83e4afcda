/*
 * Builds a receipt's text from the header/footer settings and the last transaction record, shaped
 * by a ReceiptLayout that varies the cashier line, blank writing room, tip indent and tip
 * suggestions. One LayoutWriter is made per receipt and its write() is called once. It appends CR
 * LF-ended lines to one string in a fixed order: headers, identity, amounts and tips, agreement,
 * signature, billing name, footers. Every text value passes through printable(), and numbers are
 * read in the given locale, with missing or unreadable ones counting as zero.
 */
#include "receipt/receiptlayout.h"

#include "core/transactiontypes.h"
#include "settings/lastreceiptkeys.h"
#include "settings/receiptkeys.h"

#include "receipt/receipttext.h"
#include "receipt/receiptvalues.h"
#include "settings/settingstable.h"

namespace vtl {

namespace {

// Holds references to both tables, the layout and the locale, so all of them must outlive write().
// m_text only grows, so one writer serves one receipt.
class LayoutWriter
{
public:
    LayoutWriter(SettingsTable &settings, SettingsTable &record, const ReceiptLayout &layout, const QLocale &locale)
        : m_settings(settings), m_record(record), m_layout(layout), m_locale(locale)
    {
    }

    QString write();

private:
    QString setting(const QString &key) { return printable(m_settings.text(key)); }
    QString record(const QString &key) { return printable(m_record.text(key)); }
    // A value numberIn cannot read in the locale counts as 0.0 rather than stopping the receipt.
    double number(SettingsTable &table, const QString &key) { return numberIn(table.get(key), m_locale).value_or(0.0); }
    void line(const QString &text) { m_text += text + QStringLiteral("\r\n"); }
    // A zero or negative count adds nothing.
    void blank(int count)
    {
        for (; count > 0; --count)
            m_text += QStringLiteral("\r\n");
    }
    void writeIdentity();
    void writeAmounts(const QString &type);
    void writeTips(const QString &type);
    void writeAgreement(const QString &type);
    QString suggestedTips();

    SettingsTable &m_settings;
    SettingsTable &m_record;
    const ReceiptLayout &m_layout;
    const QLocale &m_locale;
    QString m_text;
};

QString LayoutWriter::write()
{
    for (const QString &key :
         {ReceiptKey::StringHeader1, ReceiptKey::StringHeader2, ReceiptKey::StringHeader3, ReceiptKey::StringHeader4})
        line(setting(key));
    writeIdentity();
    // The transaction type decides which amount, tip, agreement and signature lines follow.
    const QString type = record(RecordKey::SavedTransactionType);
    writeAmounts(type);
    writeAgreement(type);
    if (TransactionType::hasSignatureLine(type)) {
        line(QStringLiteral("X__________________________________"));
        blank(m_layout.writingRoom);
    }
    line(record(RecordKey::SavedBillingName));
    blank(1);
    for (const QString &key : {ReceiptKey::StringFooter1, ReceiptKey::StringFooter2, ReceiptKey::StringFooter3})
        line(setting(key));
    return m_text;
}

// Who sold what to whom: the cashier, the numbers, the date, the card and the approval.
void LayoutWriter::writeIdentity()
{
    // The cashier line, and the blank before it, appear only in layouts that name the cashier and
    // only when a cashier was recorded.
    if (m_layout.namesCashier && !record(RecordKey::SavedCashier).isEmpty()) {
        blank(1);
        line(QStringLiteral("Cashier: ") + record(RecordKey::SavedCashier) + u' ');
    }
    if (!record(RecordKey::SavedReceiptNo).isEmpty())
        line(QStringLiteral("Receipt No.: ") + record(RecordKey::SavedReceiptNo));
    if (!record(RecordKey::SavedTransID).isEmpty())
        line(QStringLiteral("Trans No.: ") + record(RecordKey::SavedTransID));
    blank(1);
    line(QStringLiteral("Date: ") + record(RecordKey::SavedDate));
    blank(m_layout.writingRoom);
    line(QStringLiteral("Acct: ") + record(RecordKey::SavedMaskedAccount));
    line(QStringLiteral("CardType: ") + record(RecordKey::SavedAccountCardType));
    line(QStringLiteral("Transaction Type: ") + record(RecordKey::SavedTransactionType));
    line(QStringLiteral("Approval Code: ") + record(RecordKey::SavedApprovalNumberResult));
    blank(1);
}

void LayoutWriter::writeAmounts(const QString &type)
{
    const bool tipLine = m_settings.flag(ReceiptKey::PrintTipLine);
    if (TransactionType::hasAmount(type)) {
        // With a tip line the label reads Amount, because the total is written by hand below. The
        // blank lines after it are 2 with a tip line, or 1 plus writingRoom without one:
        // writingRoom 3 gives 4.
        line((tipLine ? QStringLiteral("                           Amount: $")
                      : QStringLiteral("                            Total: $"))
             + record(RecordKey::SavedAmountTotal));
        // An amount a tip may be added to leaves room under it in the mail as well.
        blank(1 + (tipLine ? 1 : m_layout.writingRoom));
    }
    if (TransactionType::isGift(type)) {
        line(QStringLiteral("           Gift Card Balance: $") + record(RecordKey::SavedAmountBalance));
        blank(1 + m_layout.writingRoom);
    }
    // Tips follow whenever PrintTipLine is set, even for a type that printed no amount line.
    if (tipLine)
        writeTips(type);
}

void LayoutWriter::writeTips(const QString &type)
{
    const bool tipLines = TransactionType::hasTipLine(type);
    if (tipLines) {
        line(QString(m_layout.tipIndent, u' ') + QStringLiteral("Tip: $   _________________"));
        blank(1 + m_layout.writingRoom);
        line(QStringLiteral("                    Total: $   _________________"));
        blank(1);
    }
    // Suggested tips appear for types with tip lines, or for every type when the layout asks for
    // it, and only while PrintSuggestedTips is set.
    if ((tipLines || m_layout.tipsForEveryType) && m_settings.flag(ReceiptKey::PrintSuggestedTips)) {
        line(suggestedTips());
        blank(1);
    }
}

void LayoutWriter::writeAgreement(const QString &type)
{
    // The merchant agreement wins when a type has both.
    if (TransactionType::hasMerchantAgreement(type)) {
        line(QStringLiteral(" MERCHANT AGREES TO REFUND "));
        line(QStringLiteral("ABOVE TOTAL AMOUNT ACCORDING"));
        line(QStringLiteral("   TO MERCHANT AGREEMENT"));
        blank(1 + m_layout.writingRoom);
    } else if (TransactionType::hasIssuerAgreement(type)) {
        line(QStringLiteral("       I AGREE TO PAY ABOVE"));
        line(QStringLiteral("    TOTAL AMOUNT ACCORDING"));
        line(QStringLiteral("   TO CARD ISSUER AGREEMENT"));
        blank(1 + m_layout.writingRoom);
    }
}

QString LayoutWriter::suggestedTips()
{
    QString text;
    for (const QString &key : {ReceiptKey::Tip1, ReceiptKey::Tip2, ReceiptKey::Tip3}) {
        const QString percentText = setting(key);
        // A record that holds no transaction yet has no amount: its tips count from 0.
        const QString amount =
            suggestedTip(number(m_settings, key), number(m_record, RecordKey::SavedAmountTotal), m_locale);
        // Each entry is the Tip setting's own text, "%=", the suggested amount and two spaces; all
        // three entries share one line.
        text += percentText + QStringLiteral("%=") + amount + QStringLiteral("  ");
    }
    return text;
}

} // namespace

// A fresh writer per call, so nothing carries over between receipts.
QString writeReceipt(SettingsTable &receiptHeaderFooter, SettingsTable &lastReceipt, const ReceiptLayout &layout,
                     const QLocale &locale)
{
    return LayoutWriter(receiptHeaderFooter, lastReceipt, layout, locale).write();
}

} // namespace vtl
