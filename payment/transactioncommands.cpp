/*
 * Drives the payment component for the transaction buttons, the void window and the batch close,
 * through the TransactionHost interface. Each entry point first primes the component with
 * SetTransFields and stops if the component reports an error. A transaction command then checks
 * the amount, runs the matching component call, and on success records with SaveData before
 * printing. rowOf decides, for each command, whether a positive amount is required and where
 * success is read from.
 */
#include "payment/transactioncommands.h"

#include "core/transactiontypes.h"
#include "settings/receiptkeys.h"

#include "payment/amountcheck.h"

namespace vtl {

namespace {

// Where a command's outcome is read: the Run call's return value, or the Approved flag of the
// component's result.
enum class Success { Returned, Approved };

struct CommandRow
{
    bool requirePositive;
    Success success;
};

// Credit sale, gift redeem and gift add value need a positive amount and are judged by Approved.
// Gift balance takes any amount that parses. The returns and the debit and ACH sales need a
// positive amount and are judged by their return value.
CommandRow rowOf(TransactionCommand command)
{
    switch (command) {
    case TransactionCommand::CreditSale:
    case TransactionCommand::GiftRedeem:
    case TransactionCommand::GiftAddValue:
        return {true, Success::Approved};
    case TransactionCommand::GiftBalance:
        return {false, Success::Approved};
    default:
        return {true, Success::Returned};
    }
}

// The gift calls' return values are not used, so they reach the final false; rowOf reads their
// success from Approved. With authOnly, a credit sale runs an authorisation instead of a sale.
bool runOperation(TransactionCommand command, PaymentComponent &c, bool authOnly)
{
    switch (command) {
    case TransactionCommand::CreditSale:
        return authOnly ? c.RunCreditAuth() : c.RunCreditSale();
    case TransactionCommand::CreditReturn: return c.RunCreditReturn();
    case TransactionCommand::DebitSale: return c.RunDebitSale();
    case TransactionCommand::DebitReturn: return c.RunDebitReturn();
    case TransactionCommand::ACHSale: return c.RunACHSale();
    case TransactionCommand::ACHReturn: return c.RunACHReturn();
    case TransactionCommand::GiftRedeem: c.RunGiftRedeem(); break;
    case TransactionCommand::GiftAddValue: c.RunGiftAddValue(); break;
    case TransactionCommand::GiftBalance: c.RunGiftBalance(); break;
    }
    return false;
}

// An error the component raised in its last call: shown, and the command stops.
bool reportedError(TransactionHost &host)
{
    // An empty description means the last call raised nothing.
    const QString error = host.component().ErrorDescription();
    if (error.isEmpty())
        return false;
    host.message(error);
    return true;
}

void voidAuthorisation(TransactionHost &host)
{
    PaymentComponent &c = host.component();
    // The hold is released only when the settings ask for it and the last result is an approved
    // credit authorisation.
    if (!host.receiptSettings().flag(ReceiptKey::VoidAfterAuth))
        return;
    if (c.Result().TransactionType != TransactionType::CreditAuth || !c.Result().Approved)
        return;
    const QString authorisation = c.Result().TransactionId;
    c.Request().TransactionIdToVoid = authorisation;
    // The void runs with Interactive at 0, and 1 is set again afterwards.
    c.Options().Interactive = 0;
    const bool voided = c.RunVoid();
    c.Options().Interactive = 1;
    // reportedError has already shown any error the component raised, so only a failure without
    // one reaches the message below.
    if (reportedError(host) || voided)
        return;
    // The receipt has printed; the clerk must learn that the hold was not released.
    const QString message = c.Result().Message;
    host.message(message.isEmpty() ? QStringLiteral("The authorisation %1 could not be voided.").arg(authorisation)
                                   : message);
}

} // namespace

bool runTransactionCommand(TransactionCommand command, const QString &amountText, TransactionHost &host)
{
    const CommandRow row = rowOf(command);
    // Priming comes first, so a setup error stops the command before the amount is even checked.
    host.SetTransFields();
    if (reportedError(host))
        return false;

    bool succeeded = false;
    // Gift balance passes requirePositive as false, so a zero amount gets through there.
    const Result<double> amount = checkAmount(amountText, row.requirePositive);
    if (!amount) {
        host.message(amount.error());
    } else {
        PaymentComponent &c = host.component();
        c.Request().Amount = *amount;
        const bool returned = runOperation(command, c, host.receiptSettings().flag(ReceiptKey::AuthOnly));
        // A component error returns at once, before recording, and also skips the authorisation
        // void below.
        if (reportedError(host))
            return false;
        // An approved credit sale counts as a success even when RunCreditSale returned false,
        // because its row reads Approved.
        succeeded = row.success == Success::Returned ? returned : c.Result().Approved;
        if (succeeded) {
            // SaveData comes before PrintReceipt because the receipt is printed from the
            // transaction just recorded.
            host.SaveData();
            host.PrintReceipt();
        }
    }
    // Also reached after a refused amount or an unapproved sale; voidAuthorisation checks for
    // itself that an approved authorisation is present.
    if (command == TransactionCommand::CreditSale)
        voidAuthorisation(host);
    return succeeded;
}

void runVoid(const QString &transactionId, TransactionHost &host)
{
    host.SetTransFields();
    if (reportedError(host))
        return;
    PaymentComponent &c = host.component();
    c.Request().TransactionIdToVoid = transactionId;
    // A void carries no amount; zero replaces whatever the last transaction left in the request.
    c.Request().Amount = 0;
    const bool voided = c.RunVoid();
    if (reportedError(host))
        return;
    if (voided) {
        host.SaveData();
        host.PrintReceipt();
    }
    // The component's message is shown on success and on failure alike, after any receipt has
    // printed.
    host.message(c.Result().Message);
}

void runCloseBatch(TransactionHost &host)
{
    host.SetTransFields();
    if (reportedError(host))
        return;
    host.component().RunCloseBatch();
    // Only an error is shown; a successful close shows nothing.
    reportedError(host);
}

} // namespace vtl
