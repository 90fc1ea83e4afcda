#pragma once

#include <QString>

namespace vtl {

// The way a receipt did not reach the customer.
enum class ReceiptWay { Print, Mail };

// Why a receipt is made: right after an approved transaction (the recorded one), or on
// request (Reprint Receipt, Test Printer, Test Email).
struct ReceiptOccasion
{
    bool afterApproval = false;
    QString type;           // as the component named it: a TransactionType name or its own
    QString approvalNumber; // empty when the component gave none
};

// How a receipt that could not be printed or mailed is told. After an approved
// transaction the clerk reads first that it went through, with its approval number, so
// that nobody runs the card again; then `problem`; then that Reprint Receipt gives the
// receipt later. On request `problem` stands alone.
QString receiptProblem(const QString &problem, ReceiptWay way, const ReceiptOccasion &occasion);

} // namespace vtl
