#pragma once

#include "platform/paymentcomponent.h"
#include "simulator/cardentry.h"
#include "simulator/journal.h"
#include "simulator/setuptext.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

namespace vtl::simulator {

// What tests may look at beyond the PaymentComponent interface. Each call reads the
// journal afresh from its database.
class SimulatorInspection
{
public:
    virtual ~SimulatorInspection() = default;
    virtual SimulatorSetup currentSetup() const = 0;
    // The journal's absolute path by the current setup and working folder: the name the
    // setup gives, which journalDatabasePath() turns into the database's.
    virtual QString journalPath() const = 0;
    virtual QList<JournalEntry> journalEntries() const = 0;
    virtual QList<GiftCard> giftCards() const = 0;
    // std::nullopt for a card the journal does not know.
    virtual std::optional<double> giftBalance(const QString &giftNumber) const = 0;
};

// The payment simulator: the stand-in payment component.
class Simulator final : public PaymentComponent, public SimulatorInspection
{
public:
    using Now = std::function<QDateTime()>;

    // `entry` asks the clerk for cards; `now` is the clock (the system clock when empty).
    explicit Simulator(std::unique_ptr<CardEntry> entry, Now now = {});
    ~Simulator() override;

    int LoadSetup(const QString &setupText) override;
    void PrepareTransaction() override;
    QString ShowSetup(const QString &setupText, QWidget *parent) override;

    PaymentRequest &Request() override { return m_request; }
    PaymentCustomer &Customer() override { return m_customer; }
    PaymentOptions &Options() override { return m_options; }
    const PaymentResult &Result() const override { return m_result; }

    bool RunCreditSale() override;
    bool RunCreditAuth() override;
    bool RunCreditReturn() override;
    bool RunDebitSale() override;
    bool RunDebitReturn() override;
    bool RunACHSale() override;
    bool RunACHReturn() override;
    bool RunVoid() override;
    void RunGiftRedeem() override;
    void RunGiftAddValue() override;
    void RunGiftBalance() override;
    QString RunCloseBatch() override;
    QString ErrorDescription() const override { return m_error; }

    SimulatorSetup currentSetup() const override { return m_setup; }
    QString journalPath() const override;
    QList<JournalEntry> journalEntries() const override;
    QList<GiftCard> giftCards() const override;
    std::optional<double> giftBalance(const QString &giftNumber) const override;

    // How long an operation waits for another program holding the journal.
    void setJournalBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }

    enum class Operation {
        CreditSale, CreditAuth, CreditReturn, DebitSale, DebitReturn, AchSale, AchReturn,
        GiftRedeem, GiftAddValue, GiftBalance,
    };

private:
    struct OperationInfo;
    static OperationInfo infoFor(Operation operation);

    // Runs the operation and tells the clerk at the window of a decline.
    bool run(Operation operation);
    bool runOperation(Operation operation, const OperationInfo &info, bool prompted);
    // Carries a text journal over into the database; what it says comes with LoadSetup.
    void carryOverTextJournal();
    bool openJournal(Journal *journal);
    // A fault, not a decline: raised as ErrorDescription and as Result.Message.
    bool fault(const QString &message);
    // Journals `entry` (giving it an id) and fills Result; false on a journal fault.
    bool finish(Journal &journal, JournalEntry entry, bool approved, const QString &message);
    QString newApprovalNumber() const;
    // The three kinds of operation, after the amount was checked and the entry taken.
    bool runCard(Journal &journal, JournalEntry &entry, const CardEntryData &data, const OperationInfo &info,
                 bool prompted);
    bool runAch(Journal &journal, JournalEntry &entry, const CardEntryData &data);
    bool runGift(Journal &journal, JournalEntry &entry, const CardEntryData &data, Operation operation);

    std::unique_ptr<CardEntry> m_entry;
    Now m_now;
    SimulatorSetup m_setup;
    PaymentRequest m_request;
    PaymentCustomer m_customer;
    PaymentOptions m_options;
    PaymentResult m_result;
    QString m_error;
    QStringList m_notices;
    int m_busyTimeoutMs = kJournalBusyTimeoutMs;
};

// Seconds since 2024-01-01 UTC: the least id a new transaction gets, so that ids keep
// rising even after the journal was deleted.
qint64 idFloor(const QDateTime &now);

} // namespace vtl::simulator
