#include "receipt/emailtext.h"

#include "settings/emailkeys.h"
#include "settings/lastreceiptkeys.h"

#include "receipt/receiptlayout.h"
#include "receipt/receiptvalues.h"
#include "settings/settingstable.h"

namespace vtl {

namespace {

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
    // The mail's body gets the printed receipt's values: a control character does no
    // good in a mail either, and some mail programs act on them.
    return writeReceipt(receiptHeaderFooter, lastReceipt, kMailLayout, locale);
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
