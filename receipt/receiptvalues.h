#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace vtl {

class SettingsValue;

// What the printed and the e-mailed receipt read alike from the settings and the record.

// A setting or record value as a number by the regional rules; nullopt when it is none.
std::optional<double> numberIn(const SettingsValue &value, const QLocale &locale);

// `text` as a receipt shows it: every control character (C0, DEL and C1, CR and LF
// included) and every line or paragraph separator becomes "?". A value from a field,
// a settings file or the payment component can then neither command a printer (ESC p
// opens a cash drawer, GS V cuts the paper) nor start a line of its own; the receipt's
// own line ends are written around the values.
QString printable(QString text);

} // namespace vtl
