// The payment simulator's rules, gift cards, voids, batch close and journal, driven
// directly with scripted card entries.
#include "simulator/cardrules.h"
#include "simulator/journal.h"
#include "simulator/setuptext.h"
#include "simulator/simulator.h"
#include "tests/support/testsupport.h"

#include <QTest>

using namespace vtl::simulator;
using Op = Simulator::Operation;

Q_DECLARE_METATYPE(Simulator::Operation)
Q_DECLARE_METATYPE(vtl::simulator::CardEntryData)

namespace {

const QDateTime kNow(QDate(2025, 6, 15), QTime(12, 0));

CardEntryData card(const QString &number, const QString &expiry = QStringLiteral("12/34"),
                   const QString &name = QStringLiteral("Pat Example"), const QString &pin = {})
{
    CardEntryData data;
    data.cardNumber = number;
    data.expiry = expiry;
    data.name = name;
    data.pin = pin;
    return data;
}

CardEntryData bank(const QString &routing, const QString &account)
{
    CardEntryData data;
    data.routing = routing;
    data.account = account;
    data.name = QStringLiteral("Pat Example");
    return data;
}

CardEntryData gift(const QString &number)
{
    CardEntryData data;
    data.cardNumber = number;
    return data;
}

// A simulator with a script for its entry window; the script stays reachable.
struct Rig
{
    ScriptedCardEntry *entry = nullptr;
    std::unique_ptr<Simulator> sim;

    explicit Rig(const QString &setup = {})
    {
        auto scripted = std::make_unique<ScriptedCardEntry>();
        entry = scripted.get();
        sim = std::make_unique<Simulator>(std::move(scripted), [] { return kNow; });
        sim->LoadSetup(setup);
        sim->PrepareTransaction();
    }

    bool run(Op op)
    {
        switch (op) {
        case Op::CreditSale: return sim->RunCreditSale();
        case Op::CreditAuth: return sim->RunCreditAuth();
        case Op::CreditReturn: return sim->RunCreditReturn();
        case Op::DebitSale: return sim->RunDebitSale();
        case Op::DebitReturn: return sim->RunDebitReturn();
        case Op::AchSale: return sim->RunACHSale();
        case Op::AchReturn: return sim->RunACHReturn();
        case Op::GiftRedeem: sim->RunGiftRedeem(); break;
        case Op::GiftAddValue: sim->RunGiftAddValue(); break;
        case Op::GiftBalance: sim->RunGiftBalance(); break;
        }
        return sim->Result().Approved;
    }

    bool gift(Op op, const QString &number, double amount)
    {
        sim->PrepareTransaction();
        sim->Request().Amount = amount;
        entry->answers.append(::gift(number));
        return run(op);
    }

    bool sale(const QString &number, double amount, Op op = Op::CreditSale)
    {
        sim->PrepareTransaction();
        sim->Request().Amount = amount;
        entry->answers.append(card(number));
        return run(op);
    }

    bool voidId(QString id)
    {
        sim->PrepareTransaction();
        sim->Request().TransactionIdToVoid = id;
        return sim->RunVoid();
    }
};

bool leaksNothing(const vtl::PaymentResult &r, const QStringList &secrets)
{
    const QStringList fields{r.TransactionType, r.TransactionId, r.ApprovalNumber, r.CardType,
                             r.AccountNumber,   r.BillingName,   r.Message};
    for (const QString &secret : secrets)
        for (const QString &f : fields)
            if (f.contains(secret))
                return false;
    return true;
}

} // namespace

class TestSimulator : public QObject
{
    Q_OBJECT
private slots:
    void rules();
    void setupText_data();
    void setupText();
    void setupTextRoundTripKeepsUnknownKeys();

    void outcomes_data();
    void outcomes();
    void entryWindowIsAskedForTheOperation();
    void cancelDeclinesAndRecordsNothing();
    void withoutPromptTheTestValuesServe();
    void prepareTransactionClearsEverything();
    void idsRiseAcrossRestarts();

    void giftCards();
    void giftNumbersAreNotKeptInFull();

    void voidOfEachState();
    void voidOfGiftGivesValueBack();
    void closeBatch();

    void journalSurvivesReload();
    void journalHoldsNoSecrets();
    void unreadableJournalIsAFaultAndStaysUntouched_data();
    void unreadableJournalIsAFaultAndStaysUntouched();
    void unwritableJournalApprovesNothing();
};

void TestSimulator::rules()
{
    QVERIFY(luhnValid(QStringLiteral("4242424242424242")));
    QVERIFY(!luhnValid(QStringLiteral("4242424242424241")));
    QVERIFY(!luhnValid(QStringLiteral("42424242424")));
    QVERIFY(abaValid(QStringLiteral("110000000")));
    QVERIFY(abaValid(QStringLiteral("021000021")));
    QVERIFY(!abaValid(QStringLiteral("110000001")));
    QVERIFY(!abaValid(QStringLiteral("11000000")));
    QCOMPARE(maskAccount(QStringLiteral("4242424242424242")), QStringLiteral("XXXXXXXXXXXX4242"));
    QCOMPARE(maskAccount(QStringLiteral("4242")), QStringLiteral("4242"));
    QCOMPARE(cardTypeFor(QStringLiteral("6500000000000002")), QStringLiteral("DISC"));
    QCOMPARE(cardTypeFor(QStringLiteral("2720990000000000")), QStringLiteral("MC"));
    QCOMPARE(cardTypeFor(QStringLiteral("2721000000000000")), QStringLiteral("CARD"));
    QCOMPARE(digitsOnly(QStringLiteral("4242 4242-4242 4242")), QStringLiteral("4242424242424242"));
    QVERIFY(digitsOnly(QStringLiteral("4242x")).isEmpty());
    QVERIFY(parseExpiry(QStringLiteral("0125")));
    QVERIFY(!parseExpiry(QStringLiteral("00/25")));
    QVERIFY(!parseExpiry(QStringLiteral("1/25")));
}

void TestSimulator::setupText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<QString>("testCard");
    QTest::addColumn<QString>("journal");

    const QString visa = QStringLiteral("4242424242424242");
    const QString journal = QStringLiteral("SimulatorJournal.txt");
    QTest::newRow("empty") << QString() << 0 << true << visa << journal;
    QTest::newRow("keys") << QStringLiteral("Prompt=No;TestCard=5555555555554444;Journal=j.txt") << 0 << false
                          << QStringLiteral("5555555555554444") << QStringLiteral("j.txt");
    QTest::newRow("case and spaces") << QStringLiteral(" prompt = no ; ;") << 0 << false << visa << journal;
    QTest::newRow("unknown key") << QStringLiteral("Gateway=Test;Prompt=No") << 0 << false << visa << journal;
    QTest::newRow("piece without =") << QStringLiteral("Prompt=No;Journal") << 1 << true << visa << journal;
    QTest::newRow("empty key") << QStringLiteral("Prompt=No;=x") << 1 << true << visa << journal;
    QTest::newRow("line break") << QStringLiteral("Prompt=No\nJournal=x") << 1 << true << visa << journal;
    QTest::newRow("bad prompt") << QStringLiteral("Prompt=Maybe") << 2 << true << visa << journal;
    QTest::newRow("bad expiry") << QStringLiteral("Prompt=No;TestExpiry=2034") << 2 << true << visa << journal;
}

void TestSimulator::setupText()
{
    QFETCH(QString, text);
    SimulatorSetup setup;
    setup.prompt = false;
    QTEST(parseSetup(text, &setup), "status");
    QTEST(setup.prompt, "prompt");
    QTEST(setup.testCard, "testCard");
    QTEST(setup.journal, "journal");
}

void TestSimulator::setupTextRoundTripKeepsUnknownKeys()
{
    SimulatorSetup setup;
    QCOMPARE(parseSetup(QStringLiteral("Gateway=Test=1;Prompt=No"), &setup), 0);
    setup.testName = QStringLiteral("A;B");
    const QString text = vtl::simulator::setupText(setup);
    QCOMPARE(text, QStringLiteral("Gateway=Test=1;Prompt=No;TestCard=4242424242424242;TestExpiry=12/34;"
                                  "TestName=AB;Journal=SimulatorJournal.txt"));
    SimulatorSetup again;
    QCOMPARE(parseSetup(text, &again), 0);
    QCOMPARE(again.prompt, false);
    QCOMPARE(vtl::simulator::setupText(SimulatorSetup()),
             QStringLiteral("Prompt=Yes;TestCard=4242424242424242;TestExpiry=12/34;TestName=TEST CARDHOLDER;"
                            "Journal=SimulatorJournal.txt"));
}

void TestSimulator::outcomes_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<CardEntryData>("entry");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("approved");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("cardType");
    QTest::addColumn<QString>("account");

    const QString ok = QStringLiteral("APPROVED");
    const auto row = [](const char *name, Op op, const CardEntryData &entry, double amount, bool approved,
                        const QString &message, const char *type, const char *cardType, const char *account) {
        QTest::newRow(name) << op << entry << amount << approved << message << QString::fromLatin1(type)
                            << QString::fromLatin1(cardType) << QString::fromLatin1(account);
    };
    const QString v = QStringLiteral("4242424242424242");
    row("visa", Op::CreditSale, card(v), 12.5, true, ok, "CreditSale", "VISA", "XXXXXXXXXXXX4242");
    row("visa spaced", Op::CreditSale, card(QStringLiteral("4242 4242 4242 4242")), 1, true, ok, "CreditSale", "VISA",
        "XXXXXXXXXXXX4242");
    row("mc 51-55", Op::CreditSale, card(QStringLiteral("5555555555554444")), 1, true, ok, "CreditSale", "MC",
        "XXXXXXXXXXXX4444");
    row("mc 2-series", Op::CreditSale, card(QStringLiteral("2223003122003222")), 1, true, ok, "CreditSale", "MC",
        "XXXXXXXXXXXX3222");
    row("amex", Op::CreditSale, card(QStringLiteral("378282246310005")), 1, true, ok, "CreditSale", "AMEX",
        "XXXXXXXXXXX0005");
    row("discover", Op::CreditSale, card(QStringLiteral("6011111111111117")), 1, true, ok, "CreditSale", "DISC",
        "XXXXXXXXXXXX1117");
    row("other card", Op::CreditSale, card(QStringLiteral("3056930009020004")), 1, true, ok, "CreditSale", "CARD",
        "XXXXXXXXXXXX0004");
    row("auth", Op::CreditAuth, card(v), 0.05, true, ok, "CreditAuth", "VISA", "XXXXXXXXXXXX4242");
    row("return", Op::CreditReturn, card(v), 3, true, ok, "CreditReturn", "VISA", "XXXXXXXXXXXX4242");
    row("luhn", Op::CreditSale, card(QStringLiteral("4242424242424241")), 1, false,
        QStringLiteral("Invalid card number."), "CreditSale", "VISA", "XXXXXXXXXXXX4241");
    row("letters", Op::CreditSale, card(QStringLiteral("4242abcd")), 1, false, QStringLiteral("Invalid card number."),
        "CreditSale", "CARD", "");
    row("declined", Op::CreditSale, card(QStringLiteral("4000000000000002")), 1, false,
        QStringLiteral("Card declined."), "CreditSale", "VISA", "XXXXXXXXXXXX0002");
    row("declined return", Op::CreditReturn, card(QStringLiteral("4000000000000002")), 1, false,
        QStringLiteral("Card declined."), "CreditReturn", "VISA", "XXXXXXXXXXXX0002");
    row("insufficient", Op::CreditSale, card(QStringLiteral("4000000000009995")), 1, false,
        QStringLiteral("Insufficient funds."), "CreditSale", "VISA", "XXXXXXXXXXXX9995");
    row("insufficient return", Op::CreditReturn, card(QStringLiteral("4000000000009995")), 1, true, ok,
        "CreditReturn", "VISA", "XXXXXXXXXXXX9995");
    row("expired card", Op::CreditSale, card(QStringLiteral("4000000000000069")), 1, false,
        QStringLiteral("Expired card."), "CreditSale", "VISA", "XXXXXXXXXXXX0069");
    row("expiry passed", Op::CreditSale, card(v, QStringLiteral("05/25")), 1, false, QStringLiteral("Expired card."),
        "CreditSale", "VISA", "XXXXXXXXXXXX4242");
    row("expiry this month", Op::CreditSale, card(v, QStringLiteral("06/25")), 1, true, ok, "CreditSale", "VISA",
        "XXXXXXXXXXXX4242");
    row("expiry malformed", Op::CreditSale, card(v, QStringLiteral("13/30")), 1, false,
        QStringLiteral("Invalid expiry date."), "CreditSale", "VISA", "XXXXXXXXXXXX4242");
    row("at limit", Op::CreditSale, card(v), 99999.99, true, ok, "CreditSale", "VISA", "XXXXXXXXXXXX4242");
    row("above limit", Op::CreditSale, card(v), 100000.0, false, QStringLiteral("Amount exceeds limit."),
        "CreditSale", "", "");
    row("zero amount", Op::CreditSale, card(v), 0, false, QStringLiteral("Invalid amount."), "CreditSale", "", "");
    row("debit", Op::DebitSale, card(v, QStringLiteral("12/34"), QStringLiteral("Pat"), QStringLiteral("1234")), 20,
        true, ok, "DebitSale", "DEBIT", "XXXXXXXXXXXX4242");
    row("debit return", Op::DebitReturn,
        card(v, QStringLiteral("12/34"), QStringLiteral("Pat"), QStringLiteral("123456")), 20, true, ok,
        "DebitReturn", "DEBIT", "XXXXXXXXXXXX4242");
    row("debit short pin", Op::DebitSale, card(v, QStringLiteral("12/34"), QStringLiteral("Pat"), QStringLiteral("12")),
        20, false, QStringLiteral("Incorrect PIN."), "DebitSale", "DEBIT", "XXXXXXXXXXXX4242");
    row("debit declined", Op::DebitSale,
        card(QStringLiteral("4000000000000002"), QStringLiteral("12/34"), QStringLiteral("Pat"), QStringLiteral("1234")),
        20, false, QStringLiteral("Card declined."), "DebitSale", "DEBIT", "XXXXXXXXXXXX0002");
    row("ach", Op::AchSale, bank(QStringLiteral("110000000"), QStringLiteral("000123456789")), 50, true, ok,
        "ACHSale", "ACH", "XXXXXXXX6789");
    row("ach return", Op::AchReturn, bank(QStringLiteral("021000021"), QStringLiteral("1234")), 50, true, ok,
        "ACHReturn", "ACH", "1234");
    row("ach bad routing", Op::AchSale, bank(QStringLiteral("110000001"), QStringLiteral("000123456789")), 50, false,
        QStringLiteral("Invalid bank account."), "ACHSale", "ACH", "XXXXXXXX6789");
    row("ach short account", Op::AchSale, bank(QStringLiteral("110000000"), QStringLiteral("123")), 50, false,
        QStringLiteral("Invalid bank account."), "ACHSale", "ACH", "123");
    row("ach long account", Op::AchSale, bank(QStringLiteral("110000000"), QStringLiteral("123456789012345678")), 50,
        false, QStringLiteral("Invalid bank account."), "ACHSale", "ACH", "XXXXXXXXXXXXXX5678");
}

void TestSimulator::outcomes()
{
    QFETCH(Op, op);
    QFETCH(CardEntryData, entry);
    QFETCH(double, amount);
    QFETCH(bool, approved);
    vtl::test::WorkingFolder folder;
    Rig rig;
    rig.sim->Request().Amount = amount;
    rig.entry->answers.append(entry);
    QCOMPARE(rig.run(op), approved);
    const vtl::PaymentResult &r = rig.sim->Result();
    QCOMPARE(r.Approved, approved);
    QTEST(r.Message, "message");
    QTEST(r.TransactionType, "type");
    QTEST(r.CardType, "cardType");
    QTEST(r.AccountNumber, "account");
    QVERIFY(!r.TransactionId.isEmpty());
    QCOMPARE(r.ApprovalNumber.size(), approved ? 6 : 0);
    QVERIFY(rig.sim->ErrorDescription().isEmpty());
    QVERIFY(leaksNothing(r, {digitsOnly(entry.cardNumber).isEmpty() ? QStringLiteral("\x01") : digitsOnly(entry.cardNumber),
                             QStringLiteral("12/34")}));
    // Every decision is journaled under its id, declined ones as such.
    const QList<JournalEntry> journal = rig.sim->journalEntries();
    QCOMPARE(journal.size(), 1);
    QCOMPARE(QString::number(journal.first().id), r.TransactionId);
    QCOMPARE(journal.first().state, approved ? kOpenState : kDeclinedState);
    QCOMPARE(journal.first().account, r.AccountNumber);
}

void TestSimulator::entryWindowIsAskedForTheOperation()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    rig.sim->Request().Amount = 7.25;
    rig.entry->answers.append(card(QStringLiteral("4242424242424242")));
    QVERIFY(rig.sim->RunCreditSale());
    QCOMPARE(rig.entry->requests.size(), 1);
    QCOMPARE(rig.entry->requests.first().operation, QStringLiteral("Credit Sale"));
    QCOMPARE(rig.entry->requests.first().amount, 7.25);
    QCOMPARE(rig.entry->requests.first().kind, EntryKind::Credit);
    QCOMPARE(rig.sim->Result().BillingName, QStringLiteral("Pat Example"));

    rig.gift(Op::GiftBalance, QStringLiteral("6006491234567890"), 0);
    QCOMPARE(rig.entry->requests.last().kind, EntryKind::Gift);
    QCOMPARE(rig.entry->requests.last().operation, QStringLiteral("Gift Card Balance"));
    // An amount past the limit is declined before any window opens.
    rig.sim->PrepareTransaction();
    rig.sim->Request().Amount = 100000;
    QVERIFY(!rig.sim->RunCreditSale());
    QCOMPARE(rig.entry->requests.size(), 2);
}

void TestSimulator::cancelDeclinesAndRecordsNothing()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    rig.sim->Request().Amount = 5;
    QVERIFY(!rig.sim->RunCreditSale()); // the script is empty: the clerk cancels
    QCOMPARE(rig.sim->Result().Approved, false);
    QCOMPARE(rig.sim->Result().Message, QStringLiteral("Cancelled by clerk."));
    QVERIFY(rig.sim->Result().TransactionId.isEmpty());
    QVERIFY(rig.sim->journalEntries().isEmpty());
    rig.sim->RunGiftRedeem();
    QCOMPARE(rig.sim->Result().Message, QStringLiteral("Cancelled by clerk."));
}

void TestSimulator::withoutPromptTheTestValuesServe()
{
    vtl::test::WorkingFolder folder;
    {
        Rig rig(QStringLiteral("Prompt=No"));
        rig.sim->Request().Amount = 5;
        QVERIFY(rig.sim->RunCreditSale());
        QCOMPARE(rig.sim->Result().AccountNumber, QStringLiteral("XXXXXXXXXXXX4242"));
        QCOMPARE(rig.sim->Result().BillingName, QStringLiteral("TEST CARDHOLDER"));
        QVERIFY(rig.sim->RunDebitSale()); // no PIN is asked without the window
        QVERIFY(rig.sim->RunACHSale());
        QCOMPARE(rig.sim->Result().AccountNumber, QStringLiteral("XXXXXXXX6789"));
        rig.sim->RunGiftAddValue();
        QVERIFY(rig.sim->Result().Approved);
        QCOMPARE(rig.sim->giftBalance(QStringLiteral("4242424242424242")), std::optional<double>(5.0));
        QVERIFY(rig.entry->requests.isEmpty());
    }
    {
        Rig rig; // Prompt=Yes, but Interactive=0
        rig.sim->Options().Interactive = 0;
        rig.sim->Request().Amount = 5;
        QVERIFY(rig.sim->RunCreditSale());
        QVERIFY(rig.entry->requests.isEmpty());
    }
    {
        Rig rig(QStringLiteral("Prompt=No;TestCard=4000000000000002;TestName=Kim"));
        rig.sim->Request().Amount = 5;
        QVERIFY(!rig.sim->RunCreditSale());
        QCOMPARE(rig.sim->Result().Message, QStringLiteral("Card declined."));
        QCOMPARE(rig.sim->Result().BillingName, QStringLiteral("Kim"));
    }
    {
        Rig rig(QStringLiteral("Prompt=No;TestExpiry=01/20"));
        rig.sim->Request().Amount = 5;
        QVERIFY(!rig.sim->RunCreditSale());
        QCOMPARE(rig.sim->Result().Message, QStringLiteral("Expired card."));
    }
}

void TestSimulator::prepareTransactionClearsEverything()
{
    vtl::test::WorkingFolder folder;
    Rig rig(QStringLiteral("Prompt=No"));
    rig.sim->Request() = {5, QStringLiteral("Ann"), QStringLiteral("R1"), QStringLiteral("9")};
    rig.sim->Customer().CustomerNumber = QStringLiteral("C7");
    QVERIFY(rig.sim->RunCreditSale());
    rig.sim->PrepareTransaction();
    QCOMPARE(rig.sim->Request().Amount, 0.0);
    QVERIFY(rig.sim->Request().Cashier.isEmpty());
    QVERIFY(rig.sim->Request().ReceiptNumber.isEmpty());
    QVERIFY(rig.sim->Request().TransactionIdToVoid.isEmpty());
    QVERIFY(rig.sim->Customer().CustomerNumber.isEmpty());
    QCOMPARE(rig.sim->Result().Approved, false);
    QVERIFY(rig.sim->Result().TransactionId.isEmpty());
    QVERIFY(rig.sim->Result().TransactionType.isEmpty());
}

void TestSimulator::idsRiseAcrossRestarts()
{
    vtl::test::WorkingFolder folder;
    qint64 previous = 0;
    QSet<QString> seen;
    for (int restart = 0; restart < 3; ++restart) {
        Rig rig(QStringLiteral("Prompt=No"));
        for (int i = 0; i < 3; ++i) {
            rig.sim->Request().Amount = 1 + i;
            rig.sim->RunCreditSale();
            const qint64 id = rig.sim->Result().TransactionId.toLongLong();
            QVERIFY(id > previous);
            QVERIFY(!seen.contains(rig.sim->Result().TransactionId));
            seen.insert(rig.sim->Result().TransactionId);
            previous = id;
        }
    }
    // Even a deleted journal does not bring old ids back (they start at the clock).
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("SimulatorJournal.txt"))));
    auto later = std::make_unique<Simulator>(nullptr, [] { return kNow.addSecs(3600); });
    later->LoadSetup(QStringLiteral("Prompt=No"));
    later->Request().Amount = 1;
    QVERIFY(later->RunCreditSale());
    QVERIFY(later->Result().TransactionId.toLongLong() > previous);
}

void TestSimulator::giftCards()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    const QString number = QStringLiteral("6006491234567890");
    const auto &r = rig.sim->Result();

    QVERIFY(rig.gift(Op::GiftBalance, number, 0));
    QCOMPARE(r.TransactionType, QStringLiteral("GiftBalance"));
    QCOMPARE(r.Balance, 0.0);
    QCOMPARE(r.CardType, QStringLiteral("GIFT"));
    QCOMPARE(r.AccountNumber, QStringLiteral("XXXXXXXXXXXX7890"));

    QVERIFY(!rig.gift(Op::GiftRedeem, number, 5));
    QCOMPARE(r.Message, QStringLiteral("Insufficient balance."));
    QCOMPARE(r.TransactionType, QStringLiteral("GiftRedeem"));

    QVERIFY(rig.gift(Op::GiftAddValue, number, 25));
    QCOMPARE(r.TransactionType, QStringLiteral("GiftAddValue"));
    QCOMPARE(r.Balance, 25.0);
    QVERIFY(rig.gift(Op::GiftAddValue, number, 5.5));
    QCOMPARE(r.Balance, 30.5);

    QVERIFY(rig.gift(Op::GiftRedeem, number, 10));
    QCOMPARE(r.TransactionType, QStringLiteral("GiftRedeem"));
    QCOMPARE(r.Balance, 20.5);
    QCOMPARE(rig.sim->Request().Amount, 10.0);

    QVERIFY(rig.gift(Op::GiftBalance, number, 0));
    QCOMPARE(r.Balance, 20.5);

    // More than the balance: the whole balance, reported as GiftRedeemMax.
    QVERIFY(rig.gift(Op::GiftRedeem, number, 50));
    QCOMPARE(r.TransactionType, QStringLiteral("GiftRedeemMax"));
    QCOMPARE(rig.sim->Request().Amount, 20.5);
    QCOMPARE(r.Balance, 0.0);
    QCOMPARE(rig.sim->journalEntries().last().cents, qint64(2050));

    QVERIFY(!rig.gift(Op::GiftRedeem, number, 1));
    QCOMPARE(r.Message, QStringLiteral("Insufficient balance."));
    QCOMPARE(r.Balance, 0.0);

    // Another card is kept apart; a short number is refused.
    QVERIFY(rig.gift(Op::GiftAddValue, QStringLiteral("6006490000000001"), 10));
    QCOMPARE(rig.sim->giftBalance(number), std::optional<double>(0.0));
    QCOMPARE(rig.sim->giftBalance(QStringLiteral("6006490000000001")), std::optional<double>(10.0));
    QVERIFY(!rig.gift(Op::GiftAddValue, QStringLiteral("123"), 10));
    QCOMPARE(r.Message, QStringLiteral("Invalid card number."));
    QVERIFY(!rig.gift(Op::GiftAddValue, number, 100000));
    QCOMPARE(r.Message, QStringLiteral("Amount exceeds limit."));
}

void TestSimulator::giftNumbersAreNotKeptInFull()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    QVERIFY(rig.gift(Op::GiftAddValue, QStringLiteral("6006491234567890"), 25));
    const QByteArray bytes = folder.read(QStringLiteral("SimulatorJournal.txt"));
    QVERIFY(!bytes.contains("6006491234567890"));
    QVERIFY(bytes.contains("Gift "));
    QVERIFY(bytes.contains("XXXXXXXXXXXX7890 25.00"));
}

void TestSimulator::voidOfEachState()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    const auto &r = rig.sim->Result();

    // Open: voided, with an id of its own.
    QVERIFY(rig.sale(QStringLiteral("4242424242424242"), 12, Op::CreditAuth));
    const QString auth = r.TransactionId;
    QVERIFY(rig.voidId(auth));
    QCOMPARE(r.Approved, true);
    QCOMPARE(r.TransactionType, QStringLiteral("Void"));
    QCOMPARE(r.Message, QStringLiteral("Transaction %1 voided.").arg(auth));
    QVERIFY(r.TransactionId.toLongLong() > auth.toLongLong());
    QCOMPARE(r.ApprovalNumber.size(), 6);
    QCOMPARE(r.AccountNumber, QStringLiteral("XXXXXXXXXXXX4242"));
    const QString voidId = r.TransactionId;

    // Already voided.
    QVERIFY(!rig.voidId(auth));
    QCOMPARE(r.Message, QStringLiteral("Transaction %1 is already voided.").arg(auth));
    QCOMPARE(r.TransactionType, QStringLiteral("Void"));

    // A void cannot itself be voided.
    QVERIFY(!rig.voidId(voidId));
    QCOMPARE(r.Message, QStringLiteral("Transaction %1 cannot be voided.").arg(voidId));

    // Not in the journal; not a number; a declined transaction.
    QVERIFY(!rig.voidId(QStringLiteral("999999999999")));
    QCOMPARE(r.Message, QStringLiteral("Transaction 999999999999 not found."));
    QVERIFY(!rig.voidId(QStringLiteral("abc")));
    QCOMPARE(r.Message, QStringLiteral("Transaction abc not found."));
    QVERIFY(!rig.sale(QStringLiteral("4000000000000002"), 3));
    const QString declined = r.TransactionId;
    QVERIFY(!rig.voidId(declined));
    QCOMPARE(r.Message, QStringLiteral("Transaction %1 not found.").arg(declined));

    // Settled by a batch close.
    QVERIFY(rig.sale(QStringLiteral("4242424242424242"), 8));
    const QString sale = r.TransactionId;
    rig.sim->RunCloseBatch();
    QVERIFY(!rig.voidId(sale));
    QCOMPARE(r.Message, QStringLiteral("Transaction %1 is already settled.").arg(sale));

    // The automatic void of the program: no PrepareTransaction, Interactive 0.
    QVERIFY(rig.sale(QStringLiteral("4242424242424242"), 0.05, Op::CreditAuth));
    rig.sim->Request().TransactionIdToVoid = r.TransactionId;
    rig.sim->Options().Interactive = 0;
    QVERIFY(rig.sim->RunVoid());
    rig.sim->Options().Interactive = 1;
    QCOMPARE(rig.sim->Request().Amount, 0.05);
}

void TestSimulator::voidOfGiftGivesValueBack()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    const QString number = QStringLiteral("6006491234567890");
    QVERIFY(rig.gift(Op::GiftAddValue, number, 30));
    const QString added = rig.sim->Result().TransactionId;
    QVERIFY(rig.gift(Op::GiftRedeem, number, 50)); // redeems all 30
    const QString redeemed = rig.sim->Result().TransactionId;

    // The value added is gone already: that void is declined.
    QVERIFY(!rig.voidId(added));
    QCOMPARE(rig.sim->Result().Message, QStringLiteral("Insufficient balance."));

    QVERIFY(rig.voidId(redeemed));
    QCOMPARE(rig.sim->Result().Balance, 30.0);
    QVERIFY(rig.voidId(added));
    QCOMPARE(rig.sim->Result().Balance, 0.0);
    QCOMPARE(rig.sim->giftBalance(number), std::optional<double>(0.0));

    QVERIFY(rig.gift(Op::GiftBalance, number, 0));
    const QString inquiry = rig.sim->Result().TransactionId;
    QVERIFY(!rig.voidId(inquiry));
    QVERIFY2(rig.sim->Result().Message.endsWith(QStringLiteral("cannot be voided.")),
             qPrintable(rig.sim->Result().Message));
}

void TestSimulator::closeBatch()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    QCOMPARE(rig.sim->RunCloseBatch(), QStringLiteral("Batch closed: 0 transactions."));
    QVERIFY(rig.sale(QStringLiteral("4242424242424242"), 1));
    QVERIFY(rig.sale(QStringLiteral("5555555555554444"), 2));
    QVERIFY(!rig.sale(QStringLiteral("4000000000000002"), 3));
    QCOMPARE(rig.sim->RunCloseBatch(), QStringLiteral("Batch closed: 2 transactions."));
    QCOMPARE(rig.sim->Result().Message, QStringLiteral("Batch closed: 2 transactions."));
    QCOMPARE(rig.sim->RunCloseBatch(), QStringLiteral("Batch closed: 0 transactions."));
    const QList<JournalEntry> entries = rig.sim->journalEntries();
    QCOMPARE(entries.at(0).state, kSettledState);
    QCOMPARE(entries.at(1).state, kSettledState);
    QCOMPARE(entries.at(2).state, kDeclinedState);
}

void TestSimulator::journalSurvivesReload()
{
    vtl::test::WorkingFolder folder;
    QString saleId;
    QList<JournalEntry> before;
    {
        Rig rig(QStringLiteral("Journal=Training.txt"));
        QVERIFY(rig.sale(QStringLiteral("4242424242424242"), 12.34));
        saleId = rig.sim->Result().TransactionId;
        QVERIFY(rig.gift(Op::GiftAddValue, QStringLiteral("6006491234567890"), 40));
        QVERIFY(rig.gift(Op::GiftRedeem, QStringLiteral("6006491234567890"), 15));
        before = rig.sim->journalEntries();
        QCOMPARE(rig.sim->journalPath(), folder.filePath(QStringLiteral("Training.txt")));
    }
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Training.txt"))));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("SimulatorJournal.txt"))));

    Rig again(QStringLiteral("Journal=Training.txt"));
    const QList<JournalEntry> after = again.sim->journalEntries();
    QCOMPARE(after.size(), 3);
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(after.at(i).id, before.at(i).id);
        QCOMPARE(after.at(i).type, before.at(i).type);
        QCOMPARE(after.at(i).cents, before.at(i).cents);
        QCOMPARE(after.at(i).account, before.at(i).account);
        QCOMPARE(after.at(i).approval, before.at(i).approval);
        QCOMPARE(after.at(i).state, before.at(i).state);
        QCOMPARE(after.at(i).time, before.at(i).time);
    }
    QCOMPARE(after.first().cents, qint64(1234));
    QCOMPARE(again.sim->giftBalance(QStringLiteral("6006491234567890")), std::optional<double>(25.0));
    QVERIFY(again.gift(Op::GiftBalance, QStringLiteral("6006491234567890"), 0));
    QCOMPARE(again.sim->Result().Balance, 25.0);
    QVERIFY(again.voidId(saleId));
}

void TestSimulator::journalHoldsNoSecrets()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    const QString pin = QStringLiteral("975310");
    rig.sim->Request().Amount = 9;
    rig.entry->answers.append(card(QStringLiteral("5555555555554444"), QStringLiteral("11/31"), QStringLiteral("Kim Lee"), pin));
    QVERIFY(rig.sim->RunDebitSale());
    QVERIFY(leaksNothing(rig.sim->Result(), {QStringLiteral("5555555555554444"), QStringLiteral("11/31"), pin}));
    QVERIFY(rig.sale(QStringLiteral("4000000000000002"), 2) == false);
    const QByteArray bytes = folder.read(QStringLiteral("SimulatorJournal.txt"));
    QVERIFY(!bytes.isEmpty());
    for (const char *secret : {"5555555555554444", "4000000000000002", "11/31", "1131", "12/34", "975310"})
        QVERIFY2(!bytes.contains(secret), secret);
    QVERIFY(bytes.contains("XXXXXXXXXXXX4444"));
    QVERIFY(bytes.contains("DebitSale 9.00"));
    QVERIFY(bytes.contains("Card_declined."));
}

void TestSimulator::unreadableJournalIsAFaultAndStaysUntouched_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::newRow("unknown line") << QByteArray("Salt 1\nThis is not a journal line\n");
    QTest::newRow("time that is no date")
        << QByteArray("Salt 1\nTransaction 7 2025=01-01T00:00:00 CreditSale 1.00 - - open - - - -\n");
    QTest::newRow("line end inside a field")
        << QByteArray("Salt 1\nTransaction 7 2025-01-01T00:00:00 CreditSale 1.00 - - open VI\rSA - - -\n");
    QTest::newRow("amount beyond any sum") << QByteArray("Salt 1\nGift k - 99999999999999999.00\n");
    QTest::newRow("id beyond any count") << QByteArray("Salt 1\nLastId 9223372036854775807\n");
}

void TestSimulator::unreadableJournalIsAFaultAndStaysUntouched()
{
    QFETCH(QByteArray, journal);
    vtl::test::WorkingFolder folder;
    folder.write(QStringLiteral("SimulatorJournal.txt"), journal);
    Rig rig(QStringLiteral("Prompt=No"));
    rig.sim->Request().Amount = 5;
    QVERIFY(!rig.sim->RunCreditSale());
    QVERIFY2(rig.sim->ErrorDescription().contains(QStringLiteral("line 2")), qPrintable(rig.sim->ErrorDescription()));
    QCOMPARE(rig.sim->Result().Approved, false);
    QVERIFY(rig.sim->RunCloseBatch().contains(QStringLiteral("could not be read")));
    QCOMPARE(folder.read(QStringLiteral("SimulatorJournal.txt")), journal);
}

void TestSimulator::unwritableJournalApprovesNothing()
{
    vtl::test::WorkingFolder folder;
    Rig elsewhere(QStringLiteral("Prompt=No;Journal=missing-folder/j.txt"));
    elsewhere.sim->Request().Amount = 5;
    QVERIFY(!elsewhere.sim->RunCreditSale());
    QVERIFY(elsewhere.sim->ErrorDescription().contains(QStringLiteral("could not be written")));
    QVERIFY(elsewhere.sim->Result().ApprovalNumber.isEmpty());
    // The next call runs normally again.
    elsewhere.sim->LoadSetup(QStringLiteral("Prompt=No"));
    QVERIFY(elsewhere.sim->ErrorDescription().isEmpty());
}

QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
