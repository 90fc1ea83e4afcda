#pragma once

#include "platform/clock.h"
#include "platform/paymentcomponent.h"
#include "settings/settingstable.h"

#include <QLocale>

namespace vtl {

// Copies the entry fields and the component's outcome into the last transaction
// record, in the record's key order. Present keys keep their places.
void recordTransaction(SettingsTable &lastReceipt, const QString &cashier, const QString &receiptNo,
                       PaymentComponent &component, Clock &clock,
                       const QLocale &locale = QLocale());

} // namespace vtl
