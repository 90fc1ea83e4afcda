#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace vtl {

inline const QString kOnlyNumbersMessage = QStringLiteral("Only numbers are allowed.");
inline const QString kAmountTooSmallMessage = QStringLiteral("Enter an Amount greater than 0.");

struct AmountCheck
{
    std::optional<double> amount; // set when the checks passed
    QString message;              // the clerk's message when they did not
};

// Check A: a plain regional number. Check B (with `requirePositive`): the typed amount
// is not below 0.01. The amount that passes is rounded once to whole cents (half away
// from zero, on the digits as typed), so the component charges, the record keeps and
// the receipt prints the same cents.
AmountCheck checkAmount(const QString &text, bool requirePositive, const QLocale &locale = QLocale());

} // namespace vtl
