#pragma once

#include "core/result.h"

#include <QLocale>
#include <QString>

namespace vtl {

inline const QString kOnlyNumbersMessage = QStringLiteral("Only numbers are allowed.");
inline const QString kAmountTooSmallMessage = QStringLiteral("Enter an Amount greater than 0.");

// Two checks, in this order: the number check (a plain regional number) and, with
// `requirePositive`, the minimum check (the typed amount is not below 0.01). The
// amount that passes is rounded once to whole cents (half away from zero, on the
// digits as typed), so the component charges, the record keeps and the receipt prints
// the same cents.
Result<double> checkAmount(const QString &text, bool requirePositive, const QLocale &locale = QLocale());

} // namespace vtl
