#pragma once

#include <QString>

class QWidget;

namespace vtl {

// The payment component as the program uses it. A component is a plug-in library
// (the file "VTLWIN32.ocx") that exports the two C functions declared at the end of
// this header; the loader checks the interface version before it creates anything.

struct PaymentRequest
{
    double Amount = 0.0;
    QString Cashier;
    QString ReceiptNumber;
    QString TransactionIdToVoid;
};

struct PaymentCustomer
{
    QString CustomerNumber;
};

struct PaymentOptions
{
    int Interactive = 1;
};

struct PaymentResult
{
    bool Approved = false;
    QString TransactionType;
    QString TransactionId;
    QString ApprovalNumber;
    QString CardType;
    QString AccountNumber;
    QString BillingName;
    QString Message;
    double Balance = 0.0;
};

class PaymentComponent
{
public:
    // Raised whenever a member below changes its meaning or the layout of the
    // structures above changes.
    static constexpr int InterfaceVersion = 1;

    virtual ~PaymentComponent() = default;

    // Takes the setup text; the status is the component's own (0 means it was read).
    virtual int LoadSetup(const QString &setupText) = 0;
    // Readies a new transaction: Request, Customer and Result start afresh.
    virtual void PrepareTransaction() = 0;
    // The component's own setup window; returns the new setup text (the old one when
    // the clerk cancels).
    virtual QString ShowSetup(const QString &setupText, QWidget *parent) = 0;

    virtual PaymentRequest &Request() = 0;
    virtual PaymentCustomer &Customer() = 0;
    virtual PaymentOptions &Options() = 0;
    virtual const PaymentResult &Result() const = 0;

    // True when approved.
    virtual bool RunCreditSale() = 0;
    virtual bool RunCreditAuth() = 0;
    virtual bool RunCreditReturn() = 0;
    virtual bool RunDebitSale() = 0;
    virtual bool RunDebitReturn() = 0;
    virtual bool RunACHSale() = 0;
    virtual bool RunACHReturn() = 0;
    virtual bool RunVoid() = 0;
    // Success is Result().Approved.
    virtual void RunGiftRedeem() = 0;
    virtual void RunGiftAddValue() = 0;
    virtual void RunGiftBalance() = 0;
    // Returns the component's status text.
    virtual QString RunCloseBatch() = 0;

    // An error raised by the last call (not a decline: a fault such as a lost
    // connection or an unreadable journal). Empty when the last call ran normally.
    virtual QString ErrorDescription() const = 0;
};

} // namespace vtl

// The plug-in's exports.
#define VTL_PAYMENT_INTERFACE_VERSION_SYMBOL "vtl_payment_interface_version"
#define VTL_PAYMENT_CREATE_SYMBOL "vtl_payment_create_component"
extern "C" {
using VtlPaymentInterfaceVersionFn = int (*)();
using VtlPaymentCreateFn = vtl::PaymentComponent *(*)();
}
