#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace vtl {

// Numbers as the program shows and reads them, by the user's regional rules (the
// default QLocale, which is the system's unless a test pins another). Numbers the
// program writes always use the digits 0-9 with the regional separators and signs, so
// that every reader, the clerk's eye and this parser included, takes them back.

// General format: at most 15 significant digits, no trailing zeros, no group
// separators, the regional decimal separator ("25", "12.5", "0.3" for 0.1 + 0.2).
QString formatGeneral(double value, const QLocale &locale = QLocale());

// Fixed two decimals with at least one integer digit and no group separators; an
// amount that rounds to zero is "0.00", never "-0.00".
QString formatTwoDecimals(double value, const QLocale &locale = QLocale());

// Regional currency with two decimals; negative amounts in parentheses.
QString formatCurrency(double value, const QLocale &locale = QLocale());

// A plain decimal number as a clerk types it: optional sign, digits (0-9 or the
// locale's own), at most one decimal separator, surrounding spaces allowed. Group
// separators only where the locale puts them: in the integer part, between groups of
// the locale's sizes, the first group not starting with 0 ("1,250.00" but not "12,50",
// "0,500", ",5" or "1,,50" in en_US). No
// exponent, currency sign, NaN or infinity.
std::optional<double> parseAmount(const QString &text, const QLocale &locale = QLocale());

// parseAmount rounded once to whole cents, half away from zero, on the decimal digits
// as typed (so "1.005" is 1.01 and "2.675" is 2.68, which a binary double would get
// wrong). An amount that rounds to zero is 0, never -0.
std::optional<double> parseAmountInCents(const QString &text, const QLocale &locale = QLocale());

// Round half to even into the 16-bit range; std::nullopt when out of range.
std::optional<qint16> roundToInt16(double value);

} // namespace vtl
