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

// Check A: a plain regional number. Check B (with `requirePositive`): not below 0.01.
AmountCheck checkAmount(const QString &text, bool requirePositive,
                        const QLocale &locale = QLocale::system());

} // namespace vtl
