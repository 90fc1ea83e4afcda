/*
 * Wraps a receipt failure message for the clerk. On request the problem comes back unchanged;
 * after an approval it sits between a sentence naming what was approved and a pointer to Reprint
 * Receipt.
 */
#include "receipt/receiptproblem.h"

#include "core/transactiontypes.h"

namespace vtl {

namespace {

QString whatWasApproved(const QString &type)
{
    if (TransactionType::isReturn(type))
        return QStringLiteral("The refund");
    if (type == TransactionType::Void)
        return QStringLiteral("The void");
    if (type == TransactionType::GiftBalance)
        return QStringLiteral("The balance enquiry");
    // Any type not matched above, including one the component named itself, is reported as the
    // payment.
    return QStringLiteral("The payment");
}

} // namespace

QString receiptProblem(const QString &problem, ReceiptWay way, const ReceiptOccasion &occasion)
{
    if (!occasion.afterApproval)
        return problem;
    // A number that is only whitespace counts as none, which leaves just " was approved".
    const QString number = occasion.approvalNumber.trimmed();
    const QString approval = number.isEmpty() ? QStringLiteral(" was approved")
                                              : QStringLiteral(" was approved (approval number ") + number + u')';
    const QString later = way == ReceiptWay::Print ? QStringLiteral("Reprint Receipt prints it later.")
                                                   : QStringLiteral("Reprint Receipt sends it again later.");
    return whatWasApproved(occasion.type) + approval + QStringLiteral(", so do not run it again. ") + problem
           + u' ' + later;
}

} // namespace vtl
