/*
 * Runs the payment component's operations against the journal. Each Run* call maps to an
 * Operation. run resets the result and takes card data from the CardEntry window or from the
 * setup's test card; the run* helpers check that data and record the outcome. Every attempt that
 * gets past opening the journal and entering data is journaled, approved or declined, through
 * finish, which stamps the time, approval number and state before it begins, appends and commits.
 * A clerk's cancel or a journal fault leaves no entry. Gift operations and voids begin the journal
 * transaction before they read and change balances or states. LoadSetup fills m_setup, whose
 * journal name decides the file each operation opens.
 */
#include "simulator/simulator.h"

#include "core/transactiontypes.h"

#include "simulator/cardrules.h"
#include "simulator/simulatorwindows.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTimeZone>

namespace vtl::simulator {

// kind picks the entry window and the checks, usesAmount says whether the request's amount is
// checked and journaled, and isReturn lets the insufficient-funds test card be approved.
struct Simulator::OperationInfo
{
    QString type;
    QString title;
    EntryKind kind;
    bool usesAmount;
    bool isReturn;
};

Simulator::OperationInfo Simulator::infoFor(Operation operation)
{
    using Op = Operation;
    switch (operation) {
    case Op::CreditSale:
        return {TransactionType::CreditSale, QStringLiteral("Credit Sale"), EntryKind::Credit, true, false};
    case Op::CreditAuth:
        return {TransactionType::CreditAuth, QStringLiteral("Credit Authorization"), EntryKind::Credit, true, false};
    case Op::CreditReturn:
        return {TransactionType::CreditReturn, QStringLiteral("Credit Return"), EntryKind::Credit, true, true};
    case Op::DebitSale:
        return {TransactionType::DebitSale, QStringLiteral("Debit Sale"), EntryKind::Debit, true, false};
    case Op::DebitReturn:
        return {TransactionType::DebitReturn, QStringLiteral("Debit Return"), EntryKind::Debit, true, true};
    case Op::AchSale:
        return {TransactionType::ACHSale, QStringLiteral("ACH Sale"), EntryKind::Ach, true, false};
    case Op::AchReturn:
        return {TransactionType::ACHReturn, QStringLiteral("ACH Return"), EntryKind::Ach, true, true};
    case Op::GiftRedeem:
        return {TransactionType::GiftRedeem, QStringLiteral("Gift Card Redeem"), EntryKind::Gift, true, false};
    case Op::GiftAddValue:
        return {TransactionType::GiftAddValue, QStringLiteral("Gift Card Add Value"), EntryKind::Gift, true, true};
    case Op::GiftBalance:
        // A balance query uses no amount, so its entry records 0 cents.
        return {TransactionType::GiftBalance, QStringLiteral("Gift Card Balance"), EntryKind::Gift, false, false};
    }
    // Reached only for a value outside the enum, which gives an empty description.
    return {};
}

namespace {

const QString kCancelled = QStringLiteral("Cancelled by clerk.");
const QString kInvalidCardNumber = QStringLiteral("Invalid card number.");
const QString kAmountExceedsLimit = QStringLiteral("Amount exceeds limit.");
const QString kInsufficientBalance = QStringLiteral("Insufficient balance.");

bool isDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // An empty string does not count as digits.
    return !text.isEmpty();
}

// The card type an operation records before the number is known; credit cards get
// theirs from the number.
QString cardTypeOf(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Debit: return QStringLiteral("DEBIT");
    case EntryKind::Ach: return QStringLiteral("ACH");
    case EntryKind::Gift: return QStringLiteral("GIFT");
    case EntryKind::Credit: break;
    }
    // Credit gives an empty type here; runCard fills it in from the card number.
    return {};
}

} // namespace

qint64 idFloor(const QDateTime &now)
{
    static const QDateTime epoch(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
    // The id floor is the number of seconds since a fixed UTC moment, but never below 1: a clock
    // set before that moment gives 1.
    return std::max<qint64>(1, epoch.secsTo(now));
}

Simulator::Simulator(std::unique_ptr<CardEntry> entry, Now now)
    : m_entry(std::move(entry)), m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTime(); }))
{
}

Simulator::~Simulator() = default;

int Simulator::LoadSetup(const QString &setupText)
{
    SetupReading reading = readSetup(setupText);
    m_setup = reading.setup;
    // This must follow the assignment, because the carry-over opens the path named by the new
    // setup.
    carryOverTextJournal();
    // Setup problems come first, then the notices gathered since the last load. std::exchange
    // empties m_notices, so each notice is told once.
    m_error = (reading.problems + std::exchange(m_notices, {})).join(QLatin1Char('\n'));
    return reading.status;
}

void Simulator::PrepareTransaction()
{
    m_error.clear();
    m_request = {};
    m_customer = {};
    m_result = {};
}

QString Simulator::ShowSetup(const QString &setupText, QWidget *parent)
{
    m_error.clear();
    SetupDialog dialog(readSetup(setupText).setup, parent);
    if (dialog.exec() != QDialog::Accepted)
        return setupText;
    return simulator::setupText(dialog.setup());
}

QString Simulator::journalPath() const
{
    // A relative journal name resolves against the process's current directory at the time of the
    // call.
    return QDir::current().absoluteFilePath(m_setup.journal);
}

QList<JournalEntry> Simulator::journalEntries() const
{
    Journal journal;
    // A failure to open or to read gives an empty list, which cannot be told apart from an empty
    // journal.
    if (!journal.open(journalPath(), m_busyTimeoutMs))
        return {};
    const vtl::Result<QList<JournalEntry>> entries = journal.entries();
    return entries ? *entries : QList<JournalEntry>();
}

QList<GiftCard> Simulator::giftCards() const
{
    Journal journal;
    if (!journal.open(journalPath(), m_busyTimeoutMs))
        return {};
    const vtl::Result<QList<GiftCard>> cards = journal.giftCards();
    return cards ? *cards : QList<GiftCard>();
}

std::optional<double> Simulator::giftBalance(const QString &giftNumber) const
{
    Journal journal;
    if (!journal.open(journalPath(), m_busyTimeoutMs))
        return std::nullopt;
    QString digits = digitsOnly(giftNumber);
    // The scope guard wipes the digits on every return path, including the early failures below.
    const auto wipeDigits = qScopeGuard([&digits] { wipeText(digits); });
    const vtl::Result<QString> key = journal.giftKey(digits);
    if (!key)
        return std::nullopt;
    const vtl::Result<std::optional<GiftCard>> card = journal.giftCard(*key);
    if (!card || !card->has_value())
        return std::nullopt;
    return toAmount((*card)->cents);
}

void Simulator::carryOverTextJournal()
{
    // Only a text journal waiting to be carried over makes loading the setup touch the
    // journal; otherwise the first operation opens it.
    const QString path = journalPath();
    if (path == journalDatabasePath(path) || !QFileInfo(path).exists())
        return;
    Journal journal;
    const Status opened = journal.open(path, m_busyTimeoutMs);
    // A failed open also becomes a notice, so it reaches the clerk through LoadSetup's error text
    // instead of failing the load.
    const QString notice = opened ? journal.notice() : opened.error();
    if (!notice.isEmpty())
        m_notices.append(notice);
}

bool Simulator::openJournal(Journal *journal)
{
    // fault returns false, so a failed open ends the caller's operation with a cleared result.
    if (const Status opened = journal->open(journalPath(), m_busyTimeoutMs); !opened)
        return fault(opened.error());
    if (!journal->notice().isEmpty())
        m_notices.append(journal->notice()); // told with the next LoadSetup
    return true;
}

bool Simulator::fault(const QString &message)
{
    m_error = message;
    // Clearing the approval and the ids keeps a half-filled result from reporting an approval.
    m_result.Approved = false;
    m_result.TransactionId.clear();
    m_result.ApprovalNumber.clear();
    m_result.Message = message;
    return false;
}

QString Simulator::newApprovalNumber() const
{
    static const QString alphabet = QStringLiteral("0123456789ABCDEFGHJKLMNPQRSTUVWXYZ");
    QString approval;
    for (int i = 0; i < 6; ++i)
        approval.append(alphabet.at(QRandomGenerator::global()->bounded(int(alphabet.size()))));
    return approval;
}

bool Simulator::finish(Journal &journal, JournalEntry entry, bool approved, const QString &message)
{
    const QDateTime now = m_now();
    // 10:15:30.742 becomes 10:15:30.000; idFloor below still gets the unrounded time.
    const QDateTime second = now.addMSecs(-now.time().msec()); // the journal keeps whole seconds
    // Converting to a fixed offset makes the stored time carry its UTC offset rather than a time
    // zone.
    entry.time = second.toOffsetFromUtc(second.offsetFromUtc()); // and the local offset
    entry.approval = approved ? newApprovalNumber() : QString();
    entry.state = approved ? kOpenState : kDeclinedState;
    entry.reason = approved ? QString() : message;
    const Status begun = journal.begin();
    if (!begun)
        return fault(begun.error());
    // append picks an id no lower than the floor. The result is filled only after the commit, so
    // any failure leaves fault's cleared result.
    const vtl::Result<qint64> id = journal.append(entry, idFloor(now));
    if (!id)
        return fault(id.error());
    if (const Status committed = journal.commit(); !committed)
        return fault(committed.error());
    entry.id = *id;
    m_result.Approved = approved;
    m_result.TransactionType = entry.type;
    m_result.TransactionId = QString::number(entry.id);
    m_result.ApprovalNumber = entry.approval;
    m_result.CardType = entry.cardType;
    m_result.AccountNumber = entry.account;
    m_result.Message = approved ? QStringLiteral("APPROVED") : message;
    // A journaled decline returns false but leaves TransactionId set; run relies on that to tell a
    // decline from a cancel or a fault.
    return approved;
}

bool Simulator::run(Operation operation)
{
    m_error.clear();
    m_result = {};
    const OperationInfo info = infoFor(operation);
    m_result.TransactionType = info.type;
    // The window is used only when the caller is interactive and the setup's Prompt is on;
    // otherwise the setup's test card is used.
    const bool prompted = m_options.Interactive != 0 && m_setup.prompt;
    const bool approved = runOperation(operation, info, prompted);
    // The program stays silent on a decline (one that was journaled, so not a cancel or
    // a fault): a clerk at the window hears of it here.
    if (!approved && prompted && !m_result.TransactionId.isEmpty() && m_entry)
        m_entry->showDecline({info.kind, info.title, m_request.Amount}, m_result.Message);
    return approved;
}

bool Simulator::runOperation(Operation operation, const OperationInfo &info, bool prompted)
{
    Journal journal;
    if (!openJournal(&journal))
        return false;

    JournalEntry entry;
    entry.type = info.type;
    entry.cardType = cardTypeOf(info.kind);
    if (info.usesAmount) {
        const std::optional<qint64> cents = toCents(m_request.Amount);
        // The amount is checked before any card data is asked for, so a zero, negative or
        // unreadable amount is declined and journaled without prompting.
        if (!cents || *cents <= 0)
            return finish(journal, entry, false, QStringLiteral("Invalid amount."));
        if (*cents > kAmountLimitCents)
            return finish(journal, entry, false, kAmountExceedsLimit);
        entry.cents = *cents;
    }

    std::optional<CardEntryData> data; // wiped when it goes
    if (!prompted)
        data = testCardEntry(info.kind, m_setup);
    else if (m_entry)
        data = m_entry->enter({info.kind, info.title, m_request.Amount});
    if (!data) {
        // A cancel sets only the message: nothing is journaled, and the empty TransactionId keeps
        // run from showing a decline.
        m_result.Message = kCancelled;
        return false;
    }
    switch (info.kind) {
    case EntryKind::Ach:
        return runAch(journal, entry, *data);
    case EntryKind::Gift:
        return runGift(journal, entry, *data, operation);
    case EntryKind::Credit:
    case EntryKind::Debit:
        break;
    }
    // Credit and debit share the card checks.
    return runCard(journal, entry, *data, info, prompted);
}

bool Simulator::runAch(Journal &journal, JournalEntry &entry, const CardEntryData &data)
{
    QString routing = digitsOnly(data.routing);
    QString account = digitsOnly(data.account);
    const auto wipeNumbers = qScopeGuard([&routing, &account] {
        wipeText(routing);
        wipeText(account);
    });
    // The account is masked before validation, so a declined entry still shows it masked.
    entry.account = maskAccount(account);
    m_result.BillingName = data.name.trimmed();
    // The account must have 4 to 17 digits after non-digits are removed.
    if (!abaValid(routing) || account.size() < 4 || account.size() > 17)
        return finish(journal, entry, false, QStringLiteral("Invalid bank account."));
    return finish(journal, entry, true, {});
}

bool Simulator::runCard(Journal &journal, JournalEntry &entry, const CardEntryData &data, const OperationInfo &info,
                        bool prompted)
{
    QString digits = digitsOnly(data.cardNumber);
    const auto wipeDigits = qScopeGuard([&digits] { wipeText(digits); });
    entry.account = maskAccount(digits);
    if (info.kind == EntryKind::Credit)
        entry.cardType = cardTypeFor(digits);
    m_result.BillingName = data.name.trimmed();
    // The order of these checks decides which reason a card with several problems gets: number,
    // expiry format, PIN, the test card numbers, then the expiry date.
    if (!luhnValid(digits))
        return finish(journal, entry, false, kInvalidCardNumber);
    const std::optional<Expiry> expiry = parseExpiry(data.expiry);
    if (!expiry)
        return finish(journal, entry, false, QStringLiteral("Invalid expiry date."));
    // A PIN is asked only in the window.
    if (info.kind == EntryKind::Debit && prompted && (!isDigits(data.pin) || data.pin.size() < 4 || data.pin.size() > 12))
        return finish(journal, entry, false, QStringLiteral("Incorrect PIN."));
    if (digits == kCardDeclined)
        return finish(journal, entry, false, QStringLiteral("Card declined."));
    // The insufficient-funds test card is declined only for sales; returns are approved.
    if (digits == kCardInsufficientFunds && !info.isReturn)
        return finish(journal, entry, false, QStringLiteral("Insufficient funds."));
    // The date comes from m_now, so the injected clock also decides expiry.
    if (digits == kCardExpired || expiryPassed(*expiry, m_now().date()))
        return finish(journal, entry, false, QStringLiteral("Expired card."));
    return finish(journal, entry, true, {});
}

bool Simulator::runGift(Journal &journal, JournalEntry &entry, const CardEntryData &data, Operation operation)
{
    QString digits = digitsOnly(data.cardNumber);
    const auto wipeDigits = qScopeGuard([&digits] { wipeText(digits); });
    entry.account = maskAccount(digits);
    // A gift card number must have 6 to 19 digits.
    if (digits.size() < 6 || digits.size() > 19)
        return finish(journal, entry, false, kInvalidCardNumber);
    // From here to the commit the journal is this operation's alone: no other program
    // makes another key or spends the balance read below.
    if (const Status begun = journal.begin(); !begun)
        return fault(begun.error());
    // The key is made inside the transaction if it is missing, so no gift key is ever computed
    // without it.
    if (const Status keyed = journal.ensureKey(); !keyed)
        return fault(keyed.error());
    const vtl::Result<QString> key = journal.giftKey(digits);
    if (!key)
        return fault(key.error());
    entry.giftKey = *key;
    const vtl::Result<std::optional<GiftCard>> card = journal.giftCard(entry.giftKey);
    if (!card)
        return fault(card.error());
    // An unknown card has a balance of 0. A balance query on it is approved with 0, and no card
    // record is written.
    const qint64 balance = card->has_value() ? (*card)->cents : 0;
    m_result.Balance = toAmount(balance);
    if (operation == Operation::GiftBalance)
        return finish(journal, entry, true, {});

    qint64 after = 0;
    if (operation == Operation::GiftAddValue) {
        // Adding value is declined when the new balance would pass kAmountLimitCents.
        if (balance + entry.cents > kAmountLimitCents)
            return finish(journal, entry, false, kAmountExceedsLimit);
        after = balance + entry.cents;
    } else {
        // A zero balance declines a redeem. A larger request takes the whole balance: with a
        // balance of 1500 cents and a request of 2000, the entry becomes GiftRedeemMax for 1500
        // and the balance after is 0.
        if (balance <= 0)
            return finish(journal, entry, false, kInsufficientBalance);
        if (entry.cents > balance) { // the whole balance, no more
            entry.type = TransactionType::GiftRedeemMax;
            entry.cents = balance;
        }
        after = balance - entry.cents;
    }
    // The card is stored under this operation's masked number. The balance is written before
    // finish journals the entry, both inside the transaction begun above.
    if (const Status set = journal.setGiftCard(GiftCard{entry.giftKey, entry.account, after}); !set)
        return fault(set.error());
    if (!finish(journal, entry, true, {}))
        return false;
    m_result.Balance = toAmount(after);
    // A capped redeem reports the amount actually taken back through m_request.Amount.
    if (entry.type == TransactionType::GiftRedeemMax)
        m_request.Amount = toAmount(entry.cents);
    return true;
}

bool Simulator::RunCreditSale() { return run(Operation::CreditSale); }
bool Simulator::RunCreditAuth() { return run(Operation::CreditAuth); }
bool Simulator::RunCreditReturn() { return run(Operation::CreditReturn); }
bool Simulator::RunDebitSale() { return run(Operation::DebitSale); }
bool Simulator::RunDebitReturn() { return run(Operation::DebitReturn); }
bool Simulator::RunACHSale() { return run(Operation::AchSale); }
bool Simulator::RunACHReturn() { return run(Operation::AchReturn); }
// Gift runs return nothing; the caller reads m_result.
void Simulator::RunGiftRedeem() { run(Operation::GiftRedeem); }
void Simulator::RunGiftAddValue() { run(Operation::GiftAddValue); }
void Simulator::RunGiftBalance() { run(Operation::GiftBalance); }

bool Simulator::RunVoid()
{
    m_error.clear();
    m_result = {};
    m_result.TransactionType = TransactionType::Void;
    Journal journal;
    if (!openJournal(&journal))
        return false;
    // The original's state is read and changed in one database transaction.
    if (const Status begun = journal.begin(); !begun)
        return fault(begun.error());

    const QString idText = m_request.TransactionIdToVoid.trimmed();
    bool ok = false;
    // An id that does not parse, or is not positive, skips the lookup and is reported as not
    // found, quoting the trimmed text as typed.
    const qint64 id = idText.toLongLong(&ok);
    JournalEntry entry;
    entry.type = TransactionType::Void;
    const vtl::Result<std::optional<JournalEntry>> found =
        ok && id > 0 ? journal.find(id) : vtl::Result<std::optional<JournalEntry>>(std::nullopt);
    if (!found)
        return fault(found.error());
    const std::optional<JournalEntry> &original = *found;
    // The void entry takes the original's amount, account, card type and gift key, so the journal
    // shows what was undone.
    if (original) {
        entry.voidOf = id;
        entry.cents = original->cents;
        entry.account = original->account;
        entry.cardType = original->cardType;
        entry.giftKey = original->giftKey;
    }
    const QString shownId = original ? QString::number(id) : idText;
    // Declined entries cannot be voided and are reported as not found.
    if (!original || original->state == kDeclinedState)
        return finish(journal, entry, false, QStringLiteral("Transaction %1 not found.").arg(shownId));
    // Voids and balance queries are refused.
    if (original->type == TransactionType::Void || original->type == TransactionType::GiftBalance)
        return finish(journal, entry, false, QStringLiteral("Transaction %1 cannot be voided.").arg(shownId));
    if (original->state == kVoidedState)
        return finish(journal, entry, false, QStringLiteral("Transaction %1 is already voided.").arg(shownId));
    if (original->state == kSettledState)
        return finish(journal, entry, false, QStringLiteral("Transaction %1 is already settled.").arg(shownId));

    // A gift operation's value goes back.
    std::optional<qint64> giftBalanceAfter;
    if (!original->giftKey.isEmpty()) {
        const vtl::Result<std::optional<GiftCard>> read = journal.giftCard(original->giftKey);
        if (!read)
            return fault(read.error());
        std::optional<GiftCard> card = *read;
        const qint64 balance = card ? card->cents : 0;
        // Voiding an add-value takes that value back off the card. If only 500 cents remain of
        // 1000 added, the void is declined for insufficient balance.
        if (original->type == TransactionType::GiftAddValue) {
            if (!card || balance < original->cents) {
                m_result.Balance = toAmount(balance);
                return finish(journal, entry, false, kInsufficientBalance);
            }
            card->cents = balance - original->cents;
        } else if (card) {
            if (balance + original->cents > kAmountLimitCents) {
                m_result.Balance = toAmount(balance);
                return finish(journal, entry, false, kAmountExceedsLimit);
            }
            card->cents = balance + original->cents;
        }
        if (card) {
            if (const Status set = journal.setGiftCard(*card); !set)
                return fault(set.error());
        }
        // With no card record, the balance reported after the void is 0.
        giftBalanceAfter = card ? card->cents : 0;
    }
    // The original is marked voided before the void entry is appended, within the same
    // transaction.
    if (const Status set = journal.setState(original->id, kVoidedState); !set)
        return fault(set.error());
    const bool approved = finish(journal, entry, true, {});
    if (approved) {
        m_result.Message = QStringLiteral("Transaction %1 voided.").arg(shownId);
        if (giftBalanceAfter)
            m_result.Balance = toAmount(*giftBalanceAfter);
    }
    return approved;
}

QString Simulator::RunCloseBatch()
{
    m_error.clear();
    m_result = {};
    Journal journal;
    // fault has already put the open failure in m_error.
    if (!openJournal(&journal))
        return m_error;
    const Status begun = journal.begin();
    // Failures carry forward: a failed begin skips settleOpen, a failed settle skips the commit,
    // and the first failure's text is reported.
    const vtl::Result<int> count = begun ? journal.settleOpen() : vtl::Result<int>(begun.failure());
    const Status committed = count ? journal.commit() : Status(count.failure());
    if (!committed) {
        m_error = committed.error();
        m_result.Message = m_error;
        return m_error;
    }
    m_result.Approved = true;
    // With 3 open entries settled, the message is "Batch closed: 3 transactions.".
    m_result.Message = QStringLiteral("Batch closed: %1 transactions.").arg(*count);
    return m_result.Message;
}

} // namespace vtl::simulator
