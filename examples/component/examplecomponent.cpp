// A minimal payment component for Vantrel Client 2: it approves every amount up to a
// limit and declines anything above it. It talks to no payment service and opens no
// window, so it runs the same with Interactive = 0 and 1.
//
// Its setup text is "Limit=AMOUNT" (100.00 when missing or unreadable).
#include <vantrel/paymentcomponent.h>

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// State lasts across calls while the object lives: the limit, the last transaction number, one
// gift balance and the set of open transactions. Every Run method clears the previous result
// through begin before it works.
class ExampleComponent final : public vtl::PaymentComponent
{
public:
    // Pieces are separated by semicolons. The key is the text before the first equals sign and the
    // value is everything after it. The last readable Limit wins: "Limit=25.50" gives 2550 cents,
    // while "Limit=abc", a negative value or 1e9 and above leave the 10000 default. The method
    // always returns 0.
    int LoadSetup(const QString &setupText) override
    {
        m_limitCents = 10000;
        for (const QString &piece : setupText.split(QLatin1Char(';'))) {
            const QString key = piece.section(QLatin1Char('='), 0, 0).trimmed();
            bool ok = false;
            const double limit = piece.section(QLatin1Char('='), 1).trimmed().toDouble(&ok);
            if (key.compare(QLatin1String("Limit"), Qt::CaseInsensitive) == 0 && ok && limit >= 0 && limit < 1e9)
                m_limitCents = std::llround(limit * 100);
        }
        return 0;
    }

    // m_options is not reset here, so options set earlier carry over to the next transaction.
    void PrepareTransaction() override
    {
        m_request = {};
        m_customer = {};
        m_result = {};
        m_error.clear();
    }

    // This component has no setup window: the text stays as it is.
    QString ShowSetup(const QString &setupText, QWidget *) override { return setupText; }

    vtl::PaymentRequest &Request() override { return m_request; }
    vtl::PaymentCustomer &Customer() override { return m_customer; }
    vtl::PaymentOptions &Options() override { return m_options; }
    const vtl::PaymentResult &Result() const override { return m_result; }

    bool RunCreditSale() override { return charge(QStringLiteral("CreditSale")); }
    bool RunCreditAuth() override { return charge(QStringLiteral("CreditAuth")); }
    bool RunCreditReturn() override { return charge(QStringLiteral("CreditReturn")); }
    bool RunDebitSale() override { return charge(QStringLiteral("DebitSale")); }
    bool RunDebitReturn() override { return charge(QStringLiteral("DebitReturn")); }
    bool RunACHSale() override { return charge(QStringLiteral("ACHSale")); }
    bool RunACHReturn() override { return charge(QStringLiteral("ACHReturn")); }

    // begin runs before the lookup, so a decline still reports the type Void. A successful void
    // gets a new transaction id of its own through approve.
    bool RunVoid() override
    {
        const QString id = m_request.TransactionIdToVoid.trimmed();
        begin(QStringLiteral("Void"));
        if (!m_open.contains(id))
            return decline(QStringLiteral("Transaction %1 not found.").arg(id));
        m_open.remove(id);
        approve();
        m_result.Message = QStringLiteral("Transaction %1 voided.").arg(id);
        return true;
    }

    // One gift card, held in memory while the component lives.
    void RunGiftAddValue() override
    {
        // The added amount must pass the same checks as a sale. For example, a balance of 0 plus
        // 20.00 gives 2000 cents and a Balance of 20.0.
        if (charge(QStringLiteral("GiftAddValue")))
            m_result.Balance = toAmount(m_giftCents += cents(m_request.Amount));
    }
    void RunGiftRedeem() override
    {
        if (m_giftCents <= 0) {
            begin(QStringLiteral("GiftRedeem"));
            decline(QStringLiteral("Insufficient balance."));
            return;
        }
        // Asking for 30.00 against a 20.00 balance selects GiftRedeemMax. The limit check still
        // uses the 30.00 asked for; the request is then cut to 20.0 and the balance falls to 0.
        const qint64 wanted = cents(m_request.Amount);
        const bool whole = wanted > m_giftCents;
        if (!charge(whole ? QStringLiteral("GiftRedeemMax") : QStringLiteral("GiftRedeem")))
            return;
        if (whole) // the whole balance and no more: the program records the amount taken
            m_request.Amount = toAmount(m_giftCents);
        m_result.Balance = toAmount(m_giftCents -= std::min(wanted, m_giftCents));
    }
    void RunGiftBalance() override
    {
        begin(QStringLiteral("GiftBalance"));
        approve();
        m_result.Balance = toAmount(m_giftCents);
    }

    // A batch close has an empty type and no transaction id. It counts the open transactions and
    // then forgets them.
    QString RunCloseBatch() override
    {
        begin({});
        m_result.Approved = true;
        m_result.Message = QStringLiteral("Batch closed: %1 transactions.").arg(m_open.size());
        m_open.clear();
        return m_result.Message;
    }

    QString ErrorDescription() const override { return m_error; }

private:
    // Amounts round to the nearest cent: 19.999 becomes 2000 and 0.004 becomes 0.
    static qint64 cents(double amount) { return std::llround(amount * 100); }
    static double toAmount(qint64 value) { return double(value) / 100; }

    void begin(const QString &type)
    {
        m_result = {};
        m_error.clear();
        m_result.TransactionType = type;
    }

    bool decline(const QString &message)
    {
        m_result.Message = message;
        return false;
    }

    void approve()
    {
        // The approval number is the id modulo one million, padded to six digits: id 7 gives
        // "000007", and id 1000001 also gives "000001".
        const QString id = QString::number(++m_lastId);
        m_open.insert(id, true);
        m_result.Approved = true;
        m_result.TransactionId = id;
        m_result.ApprovalNumber = QStringLiteral("%1").arg(m_lastId % 1000000, 6, 10, QLatin1Char('0'));
        m_result.CardType = QStringLiteral("Example");
        // Only the last four digits ever leave a component.
        m_result.AccountNumber = QStringLiteral("XXXXXXXXXXXX1111");
        m_result.BillingName = QStringLiteral("EXAMPLE CUSTOMER");
    }

    bool charge(const QString &type)
    {
        begin(type);
        const qint64 amount = cents(m_request.Amount);
        // Non-finite, zero and negative amounts decline, and so does anything that rounds to 0
        // cents. With the default limit, 100.00 is approved and 100.01 declines.
        if (!std::isfinite(m_request.Amount) || amount <= 0)
            return decline(QStringLiteral("Invalid amount."));
        if (amount > m_limitCents)
            return decline(QStringLiteral("Amount exceeds limit."));
        approve();
        return true;
    }

    qint64 m_limitCents = 10000;
    qint64 m_lastId = 0;
    qint64 m_giftCents = 0;
    // Only the keys matter; every value stored is true.
    QHash<QString, bool> m_open; // approved and not yet voided or settled
    vtl::PaymentRequest m_request;
    vtl::PaymentCustomer m_customer;
    vtl::PaymentOptions m_options;
    vtl::PaymentResult m_result;
    QString m_error;
};

} // namespace

extern "C" {

// Reports the PaymentComponent::InterfaceVersion this file was compiled against.
__attribute__((visibility("default"))) int vtl_payment_interface_version()
{
    return vtl::PaymentComponent::InterfaceVersion;
}

__attribute__((visibility("default"))) vtl::PaymentComponent *vtl_payment_create_component()
{
    try {
        return new ExampleComponent;
    } catch (...) { // nothing may leave a C entry point
        return nullptr;
    }
}

} // extern "C"
