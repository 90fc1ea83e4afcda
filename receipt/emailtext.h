#pragma once

#include <QLocale>
#include <QString>

namespace vtl {

class SettingsTable;

// The e-mailed receipt as the settings and the last transaction record make it.
struct EmailedReceipt
{
    QString to;      // EmailToAddress as written: addresses separated by ";"
    QString subject; // EmailSubject, one space, the billing name; on one line
    QString body;    // lines ending in CR LF
    bool sendWithoutDisplay = false;
};

// Reads the keys in the order the mail is made (recipients, subject, body, then the
// send-or-display choice), so that keys the tables lack are added in that order.
EmailedReceipt buildEmailedReceipt(SettingsTable &emailSettings, SettingsTable &receiptHeaderFooter,
                                   SettingsTable &lastReceipt, const QLocale &locale = QLocale());

// The mail's body: the receipt's lines for reading on a screen, without cashier,
// bottom spacing and cut lines.
QString buildEmailBody(SettingsTable &receiptHeaderFooter, SettingsTable &lastReceipt,
                       const QLocale &locale = QLocale());

} // namespace vtl
