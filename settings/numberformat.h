#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace vtl {

// Numbers as the program shows and reads them, always by the user's regional rules
// (QLocale::system()).

// General format: at most 15 significant digits, no trailing zeros, no group
// separators, the regional decimal separator ("25", "12.5", "0.3" for 0.1 + 0.2).
QString formatGeneral(double value, const QLocale &locale = QLocale::system());

// Fixed two decimals with at least one integer digit and no group separators.
QString formatTwoDecimals(double value, const QLocale &locale = QLocale::system());

// Regional currency with two decimals; negative amounts in parentheses.
QString formatCurrency(double value, const QLocale &locale = QLocale::system());

// A plain decimal number as a clerk types it: optional sign, digits with group
// separators, at most one decimal separator, surrounding spaces allowed. No exponent,
// currency sign, NaN or infinity.
std::optional<double> parseAmount(const QString &text, const QLocale &locale = QLocale::system());

// Round half to even into the 16-bit range; std::nullopt when out of range.
std::optional<qint16> roundToInt16(double value);

} // namespace vtl
