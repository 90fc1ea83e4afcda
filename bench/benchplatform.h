/*
 * Benchmark services that answer at once: a payment component that declines every run, a printer
 * that takes every job and keeps nothing, a clock fixed at one moment, and IdlePlatform, which
 * bundles that printer and clock into a Platform whose factory makes a fresh IdleComponent on each
 * call.
 */
#pragma once

#include "app/session.h"
#include "platform/paymentcomponent.h"

#include <memory>

namespace vtl::bench {

// A payment component that answers every call at once and approves nothing.
class IdleComponent final : public PaymentComponent
{
public:
    int LoadSetup(const QString &) override { return 0; }
    // Clears request, customer and result before each transaction; the options are left as they
    // were, so options set once carry over to later transactions.
    void PrepareTransaction() override
    {
        m_request = {};
        m_customer = {};
        m_result = {};
    }
    // Hands the setup text back unchanged, so a setup window run against this component changes
    // nothing.
    QString ShowSetup(const QString &setupText, QWidget *) override { return setupText; }
    PaymentRequest &Request() override { return m_request; }
    PaymentCustomer &Customer() override { return m_customer; }
    PaymentOptions &Options() override { return m_options; }
    const PaymentResult &Result() const override { return m_result; }
    bool RunCreditSale() override { return false; }
    bool RunCreditAuth() override { return false; }
    bool RunCreditReturn() override { return false; }
    bool RunDebitSale() override { return false; }
    bool RunDebitReturn() override { return false; }
    bool RunACHSale() override { return false; }
    bool RunACHReturn() override { return false; }
    bool RunVoid() override { return false; }
    void RunGiftRedeem() override {}
    void RunGiftAddValue() override {}
    void RunGiftBalance() override {}
    QString RunCloseBatch() override { return {}; }
    QString ErrorDescription() const override { return {}; }

private:
    PaymentRequest m_request;
    PaymentCustomer m_customer;
    PaymentOptions m_options;
    PaymentResult m_result;
};

// One printer that takes every job and keeps none of them.
class NullPrinter final : public PrinterService
{
public:
    QStringList installedPrinters(QString *) override { return {QStringLiteral("Receipt Printer")}; }
    QString defaultPrinter() override { return QStringLiteral("Receipt Printer"); }
    QString printDocument(const QString &, const QString &, const QByteArray &, DocumentFormat) override
    {
        return {};
    }
};

// Gives the same date and time on every call, so every run dates its receipts and records alike.
class FixedClock final : public Clock
{
public:
    QDate currentDate() override { return QDate(2026, 1, 2); }
    QTime currentTime() override { return QTime(9, 30); }
};

// The services the main window runs on, every one answering at once.
struct IdlePlatform
{
    NullPrinter printer;
    FixedClock clock;

    // The Platform points at this object's printer and clock, so it must not outlive it; mail and
    // fileOperations stay null, the latter meaning the real file system.
    Platform platform()
    {
        return Platform{
            [](ComponentError *) -> std::unique_ptr<PaymentComponent> { return std::make_unique<IdleComponent>(); },
            &printer,
            &clock,
        };
    }
};

} // namespace vtl::bench
