#pragma once

#include "payment/transactionhost.h"

#include <QString>

namespace vtl {

enum class TransactionCommand {
    CreditSale,
    CreditReturn,
    DebitSale,
    DebitReturn,
    ACHSale,
    ACHReturn,
    GiftRedeem,
    GiftAddValue,
    GiftBalance,
};

// One press of a transaction button, up to (not including) the reset of the entry
// fields: prime the component, check the amount, run the operation, and on approval
// record and print. The credit sale also voids an approved authorisation when the
// settings ask for it, and shows the component's message when that void fails.
// Returns whether the transaction was approved and so recorded.
bool runTransactionCommand(TransactionCommand command, const QString &amountText, TransactionHost &host);

// The void window's "Void": voids `transactionId` (prefix included), records and
// prints on success, and always shows the component's message.
void runVoid(const QString &transactionId, TransactionHost &host);

// The batch close: nothing is recorded, printed or shown.
void runCloseBatch(TransactionHost &host);

} // namespace vtl
