#include "receipt/emailtext.h"

#include "settings/emailkeys.h"
#include "core/transactiontypes.h"
#include "settings/lastreceiptkeys.h"
#include "settings/receiptkeys.h"

#include "receipt/receipttext.h"
#include "receipt/receiptvalues.h"
#include "settings/settingstable.h"

namespace vtl {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

class BodyWriter
{
public:
    BodyWriter(SettingsTable &settings, SettingsTable &record, const QLocale &locale)
        : m_settings(settings), m_record(record), m_locale(locale)
    {
    }

    QString write();

private:
    // The mail's body gets the printed receipt's values: a control character does no
    // good in a mail either, and some mail programs act on them.
    QString setting(const QString &key) { return printable(m_settings.text(key)); }
    QString record(const QString &key) { return printable(m_record.text(key)); }
    void add(const QString &text) { m_body += text; }
    void addAmounts(const QString &type);
    void addAgreement(const QString &type);
    QString suggestedTips();

    SettingsTable &m_settings;
    SettingsTable &m_record;
    const QLocale &m_locale;
    QString m_body;
};

QString BodyWriter::write()
{
    add(setting(ReceiptKey::StringHeader1) + kCrLf);
    add(setting(ReceiptKey::StringHeader2) + kCrLf);
    add(setting(ReceiptKey::StringHeader3) + kCrLf);
    add(setting(ReceiptKey::StringHeader4) + kCrLf);
    if (!record(RecordKey::SavedReceiptNo).isEmpty())
        add(QStringLiteral("Receipt No.: ") + record(RecordKey::SavedReceiptNo) + kCrLf);
    if (!record(RecordKey::SavedTransID).isEmpty())
        add(QStringLiteral("Trans No.: ") + record(RecordKey::SavedTransID) + kCrLf);
    add(kCrLf + QStringLiteral("Date: ") + record(RecordKey::SavedDate) + kCrLf);
    add(QStringLiteral("Acct: ") + record(RecordKey::SavedMaskedAccount) + kCrLf);
    add(QStringLiteral("CardType: ") + record(RecordKey::SavedAccountCardType) + kCrLf);
    add(QStringLiteral("Transaction Type: ") + record(RecordKey::SavedTransactionType) + kCrLf);
    add(QStringLiteral("Approval Code: ") + record(RecordKey::SavedApprovalNumberResult) + kCrLf + kCrLf);

    const QString type = record(RecordKey::SavedTransactionType);
    addAmounts(type);
    addAgreement(type);
    if (TransactionType::hasSignatureLine(type))
        add(QStringLiteral("X__________________________________") + kCrLf);
    add(record(RecordKey::SavedBillingName) + kCrLf + kCrLf);
    add(setting(ReceiptKey::StringFooter1) + kCrLf);
    add(setting(ReceiptKey::StringFooter2) + kCrLf);
    add(setting(ReceiptKey::StringFooter3) + kCrLf);
    return m_body;
}

void BodyWriter::addAmounts(const QString &type)
{
    const QString balanceLine = QStringLiteral("           Gift Card Balance: $");
    if (!m_settings.flag(ReceiptKey::PrintTipLine)) {
        if (TransactionType::hasAmount(type))
            add(QStringLiteral("                            Total: $") + record(RecordKey::SavedAmountTotal) + kCrLf + kCrLf);
        if (TransactionType::isGift(type))
            add(balanceLine + record(RecordKey::SavedAmountBalance) + kCrLf + kCrLf);
        return;
    }
    if (TransactionType::hasAmount(type))
        add(QStringLiteral("                           Amount: $") + record(RecordKey::SavedAmountTotal) + kCrLf + kCrLf
            + kCrLf);
    if (TransactionType::isGift(type))
        add(balanceLine + record(RecordKey::SavedAmountBalance) + kCrLf + kCrLf);
    if (TransactionType::hasTipLine(type)) {
        // One space more before "Tip" than on paper: the mail's own layout.
        add(QStringLiteral("                       Tip: $   _________________") + kCrLf + kCrLf);
        add(QStringLiteral("                    Total: $   _________________") + kCrLf + kCrLf);
    }
    // In the mail the suggested tips follow whatever the transaction type.
    if (m_settings.flag(ReceiptKey::PrintSuggestedTips))
        add(suggestedTips() + kCrLf + kCrLf);
}

void BodyWriter::addAgreement(const QString &type)
{
    if (TransactionType::hasMerchantAgreement(type)) {
        add(QStringLiteral(" MERCHANT AGREES TO REFUND ") + kCrLf);
        add(QStringLiteral("ABOVE TOTAL AMOUNT ACCORDING") + kCrLf);
        add(QStringLiteral("   TO MERCHANT AGREEMENT") + kCrLf + kCrLf);
    } else if (TransactionType::hasIssuerAgreement(type)) {
        add(QStringLiteral("       I AGREE TO PAY ABOVE") + kCrLf);
        add(QStringLiteral("    TOTAL AMOUNT ACCORDING") + kCrLf);
        add(QStringLiteral("   TO CARD ISSUER AGREEMENT") + kCrLf + kCrLf);
    }
}

QString BodyWriter::suggestedTips()
{
    QString text;
    for (const QString &key : {ReceiptKey::Tip1, ReceiptKey::Tip2, ReceiptKey::Tip3}) {
        const QString percentText = setting(key);
        // A record that holds no transaction yet has no amount: its tips count from 0.
        const QString amount = suggestedTip(numberIn(m_settings.get(key), m_locale).value_or(0.0),
                                            numberIn(m_record.get(RecordKey::SavedAmountTotal), m_locale).value_or(0.0),
                                            m_locale);
        text += percentText + QStringLiteral("%=") + amount + QStringLiteral("  ");
    }
    return text;
}

// `text` with every CR, LF and NUL turned into a space, so that it stays one header
// line, and any other control character into "?".
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            c = u' ';
    }
    return printable(text);
}

} // namespace

QString buildEmailBody(SettingsTable &receiptHeaderFooter, SettingsTable &lastReceipt, const QLocale &locale)
{
    return BodyWriter(receiptHeaderFooter, lastReceipt, locale).write();
}

EmailedReceipt buildEmailedReceipt(SettingsTable &emailSettings, SettingsTable &receiptHeaderFooter,
                                   SettingsTable &lastReceipt, const QLocale &locale)
{
    EmailedReceipt receipt;
    receipt.to = emailSettings.text(EmailKey::EmailToAddress);
    // The billing name comes from the card; a line break in it must not start a header.
    receipt.subject = oneLine(emailSettings.text(EmailKey::EmailSubject) + u' '
                              + lastReceipt.text(RecordKey::SavedBillingName));
    receipt.body = buildEmailBody(receiptHeaderFooter, lastReceipt, locale);
    receipt.sendWithoutDisplay = emailSettings.flag(EmailKey::EmailSendWithoutDisplay);
    return receipt;
}

} // namespace vtl
