#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace vtl {

class SettingsValue;

// What the printed and the e-mailed receipt read alike from the settings and the record.

// A setting or record value as a number by the regional rules; nullopt when it is none.
std::optional<double> numberIn(const SettingsValue &value, const QLocale &locale);

// The gift card transactions, whose receipts show the card's balance.
bool isGiftType(const QString &type);

} // namespace vtl
