// Broken payment components for the loader's and the checker's tests; never installed.
// Each variant breaks one rule the program relies on and keeps the others.
#include "platform/paymentcomponent.h"

#include <QtGlobal>
#include <cstdio>
#include <thread>

namespace {

#if !defined(VTL_TESTPLUGIN_wrongversion) && !defined(VTL_TESTPLUGIN_noentries)
// Answers each card, ACH and gift operation with the same fixed approval, changing only the
// transaction type. Each build macro switches on one broken behaviour.
class BrokenComponent final : public vtl::PaymentComponent
{
public:
    int LoadSetup(const QString &setupText) override
    {
#ifdef VTL_TESTPLUGIN_crashsetup
        // With crashsetup, setup text longer than 1000 characters ends the whole host process
        // through qFatal. Otherwise the text is ignored and 0 is returned.
        if (setupText.size() > 1000) // a parser that trusts its input
            qFatal("the setup text was too long");
#else
        Q_UNUSED(setupText);
#endif
        return 0;
    }
    void PrepareTransaction() override
    {
        // The options are kept from one transaction to the next; everything else is reset.
        m_request = {};
        m_customer = {};
        m_result = {};
    }
    // Hands back the setup text unchanged, as if the clerk had changed nothing.
    QString ShowSetup(const QString &setupText, QWidget *) override { return setupText; }
    vtl::PaymentRequest &Request() override { return m_request; }
    vtl::PaymentCustomer &Customer() override { return m_customer; }
    vtl::PaymentOptions &Options() override { return m_options; }
    const vtl::PaymentResult &Result() const override { return m_result; }

    bool RunCreditSale() override
    {
        // Chatter on standard output, without a line end, as a careless component writes.
        std::fputs("sale started", stdout);
        std::fflush(stdout);
        return approve(QStringLiteral("CreditSale"));
    }
    bool RunCreditAuth() override { return approve(QStringLiteral("CreditAuth")); }
    bool RunCreditReturn() override { return approve(QStringLiteral("CreditReturn")); }
    bool RunDebitSale() override { return approve(QStringLiteral("DebitSale")); }
    bool RunDebitReturn() override { return approve(QStringLiteral("DebitReturn")); }
    bool RunACHSale() override { return approve(QStringLiteral("ACHSale")); }
    bool RunACHReturn() override { return approve(QStringLiteral("ACHReturn")); }
    bool RunVoid() override
    {
        // Only "1" is known, the id that approve() gives out. So voiding any approval succeeds,
        // and any other id is declined as not found.
        if (m_request.TransactionIdToVoid != QStringLiteral("1")) {
            m_result = {};
            m_result.Message = QStringLiteral("Transaction not found.");
            return false;
        }
        return approve(QStringLiteral("Void"));
    }
    void RunGiftRedeem() override { approve(QStringLiteral("GiftRedeem")); }
    void RunGiftAddValue() override { approve(QStringLiteral("GiftAddValue")); }
    void RunGiftBalance() override { approve(QStringLiteral("GiftBalance")); }
    QString RunCloseBatch() override { return QStringLiteral("Closed."); }
    // Never reports an error.
    QString ErrorDescription() const override { return {}; }

private:
    bool approve(const QString &type)
    {
#ifdef VTL_TESTPLUGIN_hang
        // With hang, DebitSale blocks the calling thread for an hour before it answers.
        if (type == QStringLiteral("DebitSale"))
            std::this_thread::sleep_for(std::chrono::hours(1));
#endif
        // Resetting first means no field from an earlier call survives into this result.
        m_result = {};
        m_result.Approved = true;
        m_result.TransactionType = type;
        m_result.TransactionId = QStringLiteral("1");
#ifdef VTL_TESTPLUGIN_noid
        // With noid, the approval comes back without a transaction id.
        m_result.TransactionId.clear();
#endif
        m_result.ApprovalNumber = QStringLiteral("123456");
        m_result.CardType = QStringLiteral("Visa");
        m_result.AccountNumber = QStringLiteral("XXXXXXXXXXXX4242");
#ifdef VTL_TESTPLUGIN_fullaccount
        // With fullaccount, the result carries the full card number instead of a masked one.
        m_result.AccountNumber = QStringLiteral("4242424242424242");
#endif
        return true;
    }

    vtl::PaymentRequest m_request;
    vtl::PaymentCustomer m_customer;
    vtl::PaymentOptions m_options;
    vtl::PaymentResult m_result;
};
#endif

} // namespace

#ifdef VTL_TESTPLUGIN_noentries
// With noentries, the library exports only this symbol and neither of the interface entry points.
extern "C" Q_DECL_EXPORT int vtl_test_plugin_without_entries()
{
    return 0;
}
#else
extern "C" {
Q_DECL_EXPORT int vtl_payment_interface_version()
{
#ifdef VTL_TESTPLUGIN_wrongversion
    // One more than the interface version the program expects.
    return vtl::PaymentComponent::InterfaceVersion + 1;
#else
    return vtl::PaymentComponent::InterfaceVersion;
#endif
}
Q_DECL_EXPORT vtl::PaymentComponent *vtl_payment_create_component()
{
#ifdef VTL_TESTPLUGIN_wrongversion
    // In the wrongversion build BrokenComponent is not compiled, so no component can be created.
    return nullptr;
#else
    return new BrokenComponent;
#endif
}
}
#endif
