#pragma once

#include "platform/paymentcomponent.h"

#include <QHash>
#include <QStringList>
#include <optional>

namespace vtl::test {

// A payment component that records every call and answers from a script.
class FakeComponent final : public PaymentComponent
{
public:
    struct Outcome
    {
        bool returns = false;              // what a Run… operation returns
        PaymentResult result;              // becomes Result()
        std::optional<double> amount;      // replaces Request().Amount when set
        QString error;                     // raised as ErrorDescription()
    };

    // Operation name ("RunCreditSale", …) to its outcome; unscripted operations return
    // false and leave Result() as it was.
    QHash<QString, Outcome> outcomes;
    // Every call in order, as "Name" or "Name(argument)"; Run… calls carry the
    // Interactive option they saw, as "RunVoid[Interactive=0]".
    QStringList calls;
    // Request and Customer as each Run… call saw them.
    QList<PaymentRequest> requestsSeen;
    QList<PaymentCustomer> customersSeen;
    // What the component's setup window answers; when empty, the text it was given.
    QString setupAnswer;

    int LoadSetup(const QString &setupText) override;
    void PrepareTransaction() override;
    QString ShowSetup(const QString &setupText, QWidget *parent) override;
    PaymentRequest &Request() override { return m_request; }
    PaymentCustomer &Customer() override { return m_customer; }
    PaymentOptions &Options() override { return m_options; }
    const PaymentResult &Result() const override { return m_result; }
    PaymentResult &mutableResult() { return m_result; }

    bool RunCreditSale() override { return run(QStringLiteral("RunCreditSale")); }
    bool RunCreditAuth() override { return run(QStringLiteral("RunCreditAuth")); }
    bool RunCreditReturn() override { return run(QStringLiteral("RunCreditReturn")); }
    bool RunDebitSale() override { return run(QStringLiteral("RunDebitSale")); }
    bool RunDebitReturn() override { return run(QStringLiteral("RunDebitReturn")); }
    bool RunACHSale() override { return run(QStringLiteral("RunACHSale")); }
    bool RunACHReturn() override { return run(QStringLiteral("RunACHReturn")); }
    bool RunVoid() override { return run(QStringLiteral("RunVoid")); }
    void RunGiftRedeem() override { run(QStringLiteral("RunGiftRedeem")); }
    void RunGiftAddValue() override { run(QStringLiteral("RunGiftAddValue")); }
    void RunGiftBalance() override { run(QStringLiteral("RunGiftBalance")); }
    QString RunCloseBatch() override;
    QString ErrorDescription() const override { return m_error; }

    // The Run… calls only, without their option note.
    QStringList operations() const;

private:
    bool run(const QString &name);

    PaymentRequest m_request;
    PaymentCustomer m_customer;
    PaymentOptions m_options;
    PaymentResult m_result;
    QString m_error;
};

} // namespace vtl::test
