/*
 * Runs each payment command against a fake component held by a shared session fixture, and checks
 * what the clerk sees and what gets recorded and printed. Each test builds a fresh Counter, which
 * loads the component and settings and fills the entry fields. The test then queues a scripted
 * outcome per operation name and runs a command through runTransactionCommand. Afterwards it
 * checks the component's call log, the last-receipt file, the fake printer's jobs and the fake
 * message sink. Data-driven slots pair with their _data rows through QTest.
 */
#include "app/session.h"
#include "payment/amountcheck.h"
#include "payment/transactioncommands.h"
#include "settings/emailkeys.h"
#include "settings/receiptkeys.h"
#include "tests/support/moneycases.h"
#include "tests/support/sessionfixture.h"

#include <QScopeGuard>
#include <QTest>

using namespace vtl;
using vtl::test::FakeComponent;
using vtl::test::SessionFixture;

// Registers TransactionCommand with the meta-type system so it can be a QTest data column read
// back by QFETCH.
Q_DECLARE_METATYPE(vtl::TransactionCommand)

namespace {

// Builds an approved result with fixed card details. The id defaults to 1001, which is the value
// recorded() looks for, and the void rows pass 1002 so their own record would not match.
PaymentResult approved(const QString &type, const QString &id = u"1001"_qs)
{
    PaymentResult r;
    r.Approved = true;
    r.TransactionType = type;
    r.TransactionId = id;
    r.ApprovalNumber = u"A1B2C3"_qs;
    r.CardType = u"VISA"_qs;
    r.AccountNumber = u"XXXXXXXXXXXX4242"_qs;
    r.BillingName = u"TEST CARDHOLDER"_qs;
    r.Message = u"APPROVED"_qs;
    return r;
}

// The fixture each test builds. Its constructor primes the session so that runs see amount 12.50,
// cashier Ann, receipt R-7 and customer C-42, as primesComponentWithEntryFields confirms.
struct Counter : SessionFixture
{
    // Declared after the base, so platform() is already available when the session is built.
    Session session{platform()};

    Counter()
    {
        // If loading fails, QVERIFY records the failure and returns from the constructor, so
        // settings and fields are then left unloaded.
        QVERIFY(session.loadComponent());
        session.loadSettingsFiles();
        session.setFields({u"12.50"_qs, u"Ann"_qs, u"R-7"_qs, u"C-42"_qs});
    }
    void run(TransactionCommand command, const QString &amount)
    {
        runTransactionCommand(command, amount, session);
    }
    // True only when the last-receipt file in the fixture's folder carries the approved
    // transaction id 1001, so a file written for any other id counts as not recorded.
    bool recorded() const { return folder.read(kLastReceiptFile).contains("SavedTransID=1001"); }
};

} // namespace

// QTest runs these private slots in declaration order. Each foo_data slot supplies the rows that
// foo is run once for.
class TestTransactions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void operationsAndSuccessRules_data();
    void operationsAndSuccessRules();
    void amountChecksPerCommand_data();
    void amountChecksPerCommand();
    void amountEdges_data();
    void amountEdges();
    void primesComponentWithEntryFields();
    void authorisationIsVoidedAfterwards();
    void automaticVoid_data();
    void automaticVoid();
    void componentErrorIsShownAndNothingRecorded();
    void closeBatchRecordsNothing();
    void receiptProblemsAfterApprovalSayItWentThrough_data();
    void receiptProblemsAfterApprovalSayItWentThrough();
};

void TestTransactions::initTestCase()
{
    // Pins the default locale so amounts such as "12.50" are read with a dot as the decimal
    // separator. amountEdges swaps it per row and puts it back.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransactions::cleanupTestCase()
{
    // Returns the default locale to the system one once every test has run.
    QLocale::setDefault(QLocale::system());
}

// Row columns: the command; the AuthOnly setting; the one operation expected on the component;
// what that operation returns; the value of Result.Approved; and whether the receipt is recorded.
void TestTransactions::operationsAndSuccessRules_data()
{
    QTest::addColumn<TransactionCommand>("command");
    QTest::addColumn<bool>("authOnly");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("returns");
    QTest::addColumn<bool>("approvedFlag");
    QTest::addColumn<bool>("recorded");

    using C = TransactionCommand;
    // The credit sale and the gift operations go by Result.Approved; the others by
    // what the operation returns.
    QTest::newRow("credit sale approved") << C::CreditSale << false << u"RunCreditSale"_qs << false << true << true;
    // Worked case for the Approved rule: the operation returns true, but Approved is false, so
    // nothing is recorded.
    QTest::newRow("credit sale declined") << C::CreditSale << false << u"RunCreditSale"_qs << true << false << false;
    // With AuthOnly on, the Credit Sale button runs RunCreditAuth instead of RunCreditSale.
    QTest::newRow("auth only runs an auth") << C::CreditSale << true << u"RunCreditAuth"_qs << false << true << true;
    // Worked case for the return-value rule: Approved is false, but the operation returns true, so
    // the return is recorded.
    QTest::newRow("credit return") << C::CreditReturn << false << u"RunCreditReturn"_qs << true << false << true;
    QTest::newRow("credit return declined") << C::CreditReturn << false << u"RunCreditReturn"_qs << false << true << false;
    QTest::newRow("debit sale") << C::DebitSale << false << u"RunDebitSale"_qs << true << true << true;
    QTest::newRow("debit return") << C::DebitReturn << false << u"RunDebitReturn"_qs << true << true << true;
    QTest::newRow("ACH sale") << C::ACHSale << false << u"RunACHSale"_qs << true << true << true;
    // Both the return value and Approved are false, so nothing is recorded and nothing is printed.
    QTest::newRow("ACH return declined") << C::ACHReturn << false << u"RunACHReturn"_qs << false << false << false;
    QTest::newRow("gift redeem") << C::GiftRedeem << false << u"RunGiftRedeem"_qs << false << true << true;
    QTest::newRow("gift add value declined") << C::GiftAddValue << false << u"RunGiftAddValue"_qs << true << false << false;
    QTest::newRow("gift balance") << C::GiftBalance << false << u"RunGiftBalance"_qs << false << true << true;
}

void TestTransactions::operationsAndSuccessRules()
{
    QFETCH(TransactionCommand, command);
    QFETCH(bool, authOnly);
    QFETCH(QString, operation);
    QFETCH(bool, returns);
    QFETCH(bool, approvedFlag);
    QFETCH(bool, recorded);

    Counter counter;
    // The setting is stored as the text "True" or "False", not as a bool.
    counter.session.receiptSettings().set(u"AuthOnly"_qs, authOnly ? u"True"_qs : u"False"_qs);
    PaymentResult result = approved(u"CreditSale"_qs);
    result.Approved = approvedFlag;
    // Outcomes are keyed by operation name. Here the operation returns `returns`, yields `result`
    // and raises no error, because the last field is empty.
    counter.component->outcomes.insert(operation, {returns, result, std::nullopt, {}});

    counter.run(command, u"12.50"_qs);

    // Exactly one operation ran, and it was the one the row expects. This rules out a silent
    // fallback to another call.
    QCOMPARE(counter.component->operations(), QStringList{operation});
    // The typed "12.50" reaches the component as the double 12.5.
    QCOMPARE(counter.component->requestsSeen.last().Amount, 12.5);
    QCOMPARE(counter.recorded(), recorded);
    // A printed receipt goes with a recorded one: no record means no print job.
    QCOMPARE(counter.printer.jobs.isEmpty(), !recorded);
    QVERIFY(counter.messages.messages.isEmpty()); // a decline is silent
}

void TestTransactions::amountChecksPerCommand_data()
{
    QTest::addColumn<TransactionCommand>("command");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");

    using C = TransactionCommand;
    // Every button but Gift Balance refuses an amount below a cent; all refuse letters.
    for (const C command : {C::CreditSale, C::CreditReturn, C::DebitSale, C::DebitReturn, C::ACHSale, C::ACHReturn,
                            C::GiftRedeem, C::GiftAddValue}) {
        // addRow formats the row name printf-style, so each command gets its own row, named by its
        // enum value.
        QTest::addRow("zero, command %d", int(command)) << command << u"0"_qs << kAmountTooSmallMessage;
    }
    QTest::newRow("letters, balance") << C::GiftBalance << u"abc"_qs << kOnlyNumbersMessage;
    // An empty message marks a row where the command must run rather than be refused.
    QTest::newRow("zero, balance runs") << C::GiftBalance << u"0"_qs << QString();
}

void TestTransactions::amountChecksPerCommand()
{
    QFETCH(TransactionCommand, command);
    QFETCH(QString, amount);
    QFETCH(QString, message);

    Counter counter;
    counter.run(command, amount);
    if (message.isEmpty()) {
        QVERIFY(counter.messages.messages.isEmpty());
        QCOMPARE(counter.component->operations(), QStringList{u"RunGiftBalance"_qs});
    } else {
        // The refusal yields exactly one message, and no operation reaches the component.
        QCOMPARE(counter.messages.take(), QStringList{message});
        QVERIFY(counter.component->operations().isEmpty());
        // The component was still primed.
        QVERIFY(counter.component->calls.contains(u"PrepareTransaction"_qs));
    }
}

void TestTransactions::amountEdges_data()
{
    // Rows come from the shared money cases. They provide locale, typed text, requirePositive, the
    // expected message, the amount the component should get, and the text the record should keep.
    test::addMoneyEdgeCases();
}

// The amount the component is given is the amount the record keeps: the same cents.
void TestTransactions::amountEdges()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(bool, requirePositive);
    QFETCH(QString, message);
    QFETCH(double, amount);
    QFETCH(QString, recorded);

    // A default-constructed QLocale is the current default, so this captures the locale to
    // restore.
    const QLocale before;
    QLocale::setDefault(locale);
    // The guard restores the locale even when a QCOMPARE below returns early.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    Counter counter;
    // Credit Sale refuses amounts below a cent, while Gift Balance accepts zero (see
    // amountChecksPerCommand). The flag therefore picks which amount rule the row goes through.
    const TransactionCommand command = requirePositive ? TransactionCommand::CreditSale : TransactionCommand::GiftBalance;
    const QString operation = requirePositive ? u"RunCreditSale"_qs : u"RunGiftBalance"_qs;
    // The outcome returns true with Approved set, so it records under both the return-value rule
    // and the Approved rule.
    counter.component->outcomes.insert(operation, {true, approved(u"CreditSale"_qs), std::nullopt, {}});
    counter.run(command, typed);

    // A refused amount ends the row: the message is the only result and no operation has run.
    if (!message.isEmpty()) {
        QCOMPARE(counter.messages.take(), QStringList{message});
        QVERIFY(counter.component->operations().isEmpty());
        return;
    }
    QVERIFY(counter.messages.messages.isEmpty());
    QCOMPARE(counter.component->operations(), QStringList{operation});
    QCOMPARE(counter.component->requestsSeen.last().Amount, amount);
    // The record keeps the amount as text under SavedAmountTotal, which is compared with the row's
    // expected string.
    QCOMPARE(counter.session.lastReceipt().text(u"SavedAmountTotal"_qs), recorded);
}

void TestTransactions::primesComponentWithEntryFields()
{
    Counter counter;
    // setupText() hands back a reference, so this assignment changes what LoadSetup is given.
    counter.session.setupText() = u"Prompt=No"_qs;
    counter.component->outcomes.insert(u"RunDebitSale"_qs, {true, approved(u"DebitSale"_qs), std::nullopt, {}});
    counter.run(TransactionCommand::DebitSale, u"12.50"_qs);
    // Setup is loaded with the current setup text and the transaction is prepared, both before the
    // operation runs.
    QCOMPARE(counter.component->calls.mid(0, 2), (QStringList{u"LoadSetup(Prompt=No)"_qs, u"PrepareTransaction"_qs}));
    const PaymentRequest &request = counter.component->requestsSeen.last();
    QCOMPARE(request.Cashier, u"Ann"_qs);
    QCOMPARE(request.ReceiptNumber, u"R-7"_qs);
    QCOMPARE(counter.component->customersSeen.last().CustomerNumber, u"C-42"_qs);
}

void TestTransactions::authorisationIsVoidedAfterwards()
{
    Counter counter;
    counter.session.receiptSettings().set(u"AuthOnly"_qs, u"True"_qs);
    // Given as the integer 1 rather than the text "True" that automaticVoid uses. Both forms turn
    // the void on.
    counter.session.receiptSettings().set(u"VoidAfterAuth"_qs, qint16(1));
    counter.component->outcomes.insert(u"RunCreditAuth"_qs, {true, approved(u"CreditAuth"_qs), std::nullopt, {}});
    counter.component->outcomes.insert(u"RunVoid"_qs, {true, approved(u"Void"_qs, u"1002"_qs), std::nullopt, {}});

    counter.run(TransactionCommand::CreditSale, u"0.05"_qs);

    // The authorisation runs interactively and the follow-up void runs with Interactive=0. No
    // other call comes between them.
    QCOMPARE(counter.component->calls,
             (QStringList{u"LoadSetup()"_qs, u"PrepareTransaction"_qs, u"RunCreditAuth[Interactive=1]"_qs,
                          u"RunVoid[Interactive=0]"_qs}));
    // After the void, the component's Interactive option is back at 1.
    QCOMPARE(counter.component->Options().Interactive, 1);
    // The void request names the authorisation's id, 1001, as the transaction to void.
    QCOMPARE(counter.component->requestsSeen.last().TransactionIdToVoid, u"1001"_qs);
    QCOMPARE(counter.component->requestsSeen.last().Amount, 0.05); // left at the authorised amount
    // The authorisation is recorded and printed; the void is neither.
    QVERIFY(counter.recorded());
    // Exactly one print job, the authorisation's receipt.
    QCOMPARE(counter.printer.jobs.size(), 1);
    QVERIFY(counter.messages.messages.isEmpty());
}

void TestTransactions::automaticVoid_data()
{
    // Columns: the AuthOnly setting, the VoidAfterAuth setting, the first result's type, whether
    // it is approved, what the void returns, the void's message and raised error, whether the void
    // runs, and the messages the clerk sees.
    QTest::addColumn<bool>("authOnly");
    QTest::addColumn<bool>("voidAfterAuth");
    QTest::addColumn<QString>("resultType");
    QTest::addColumn<bool>("approvedFlag");
    QTest::addColumn<bool>("voidReturns");
    QTest::addColumn<QString>("voidMessage");
    QTest::addColumn<QString>("voidError");
    QTest::addColumn<bool>("voidRuns");
    QTest::addColumn<QStringList>("messages");

    const QString auth = u"CreditAuth"_qs;
    const QStringList none;
    // A successful void is silent, even though its result carries the message "Voided.".
    QTest::newRow("voided") << true << true << auth << true << true << u"Voided."_qs << QString() << true << none;
    QTest::newRow("setting off") << true << false << auth << true << true << QString() << QString() << false << none;
    // Both settings produce no void when the command runs a sale instead of an authorisation.
    QTest::newRow("approved sale") << false << true << u"CreditSale"_qs << true << true << QString() << QString()
                                   << false << none;
    // A declined authorisation is not voided.
    QTest::newRow("declined authorisation") << true << true << auth << false << true << QString() << QString()
                                            << false << none;
    // A declined void shows the component's own message.
    QTest::newRow("void declined") << true << true << auth << true << false << u"Transaction <1001> not found."_qs
                                   << QString() << true << QStringList{u"Transaction <1001> not found."_qs};
    // With no message from the component, the clerk gets a fallback text naming the authorisation
    // id 1001.
    QTest::newRow("void declined without a message")
        << true << true << auth << true << false << QString() << QString() << true
        << QStringList{u"The authorisation 1001 could not be voided."_qs};
    // A raised error is shown in place of the void's message "Declined.".
    QTest::newRow("void raises an error") << true << true << auth << true << false << u"Declined."_qs
                                          << u"The gateway could not be reached."_qs << true
                                          << QStringList{u"The gateway could not be reached."_qs};
}

void TestTransactions::automaticVoid()
{
    QFETCH(bool, authOnly);
    QFETCH(bool, voidAfterAuth);
    QFETCH(QString, resultType);
    QFETCH(bool, approvedFlag);
    QFETCH(bool, voidReturns);
    QFETCH(QString, voidMessage);
    QFETCH(QString, voidError);
    QFETCH(bool, voidRuns);
    QFETCH(QStringList, messages);

    Counter counter;
    counter.session.receiptSettings().set(ReceiptKey::AuthOnly, authOnly ? u"True"_qs : u"False"_qs);
    counter.session.receiptSettings().set(ReceiptKey::VoidAfterAuth, voidAfterAuth ? u"True"_qs : u"False"_qs);
    PaymentResult result = approved(resultType);
    result.Approved = approvedFlag;
    // The first operation's return value follows approvedFlag too, so the Approved rule and the
    // return-value rule give the same answer here.
    counter.component->outcomes.insert(authOnly ? u"RunCreditAuth"_qs : u"RunCreditSale"_qs,
                                       {approvedFlag, result, std::nullopt, {}});
    PaymentResult voidResult = approved(u"Void"_qs, u"1002"_qs);
    voidResult.Approved = voidReturns;
    voidResult.Message = voidMessage;
    // The last field is the error text the fake raises when RunVoid is called.
    counter.component->outcomes.insert(u"RunVoid"_qs, {voidReturns, voidResult, std::nullopt, voidError});

    counter.run(TransactionCommand::CreditSale, u"5"_qs);

    QCOMPARE(counter.component->operations().contains(u"RunVoid"_qs), voidRuns);
    QCOMPARE(counter.messages.take(), messages);
    QCOMPARE(counter.recorded(), approvedFlag); // the authorisation's record stays
}

void TestTransactions::componentErrorIsShownAndNothingRecorded()
{
    Counter counter;
    // The operation returns true and its result is approved, yet the raised error alone decides
    // the outcome: it is shown, and nothing is recorded or printed.
    counter.component->outcomes.insert(u"RunCreditSale"_qs, {true, approved(u"CreditSale"_qs), std::nullopt,
                                                             u"The gateway could not be reached."_qs});
    counter.run(TransactionCommand::CreditSale, u"5"_qs);
    QCOMPARE(counter.messages.take(), QStringList{u"The gateway could not be reached."_qs});
    QVERIFY(!counter.recorded());
    QVERIFY(counter.printer.jobs.isEmpty());
}

void TestTransactions::closeBatchRecordsNothing()
{
    Counter counter;
    // Close Batch is run through its own entry point rather than runTransactionCommand.
    runCloseBatch(counter.session);
    QCOMPARE(counter.component->calls.last(), u"RunCloseBatch"_qs);
    QVERIFY(counter.messages.messages.isEmpty());
    QVERIFY(counter.printer.jobs.isEmpty());
    // No last receipt is kept for a batch close.
    QVERIFY(counter.session.lastReceipt().isEmpty());
}

void TestTransactions::receiptProblemsAfterApprovalSayItWentThrough_data()
{
    QTest::addColumn<TransactionCommand>("command");
    QTest::addColumn<QString>("problem"); // what fails: printer, job, address or mail
    QTest::addColumn<QString>("told");    // the problem as Reprint Receipt tells it
    QTest::addColumn<QString>("approval"); // its beginning after the transaction
    QTest::addColumn<QString>("later");    // its end there

    using C = TransactionCommand;
    // The clerk's message is approval + told + later. For example: "The payment was approved
    // (approval number A1B2C3), so do not run it again. The receipt was not printed: no printer is
    // installed. Reprint Receipt prints it later."
    const QString payment = u"The payment was approved (approval number A1B2C3), so do not run it again. "_qs;
    const QString prints = u" Reprint Receipt prints it later."_qs;
    const QString sends = u" Reprint Receipt sends it again later."_qs;
    QTest::newRow("no printer") << C::CreditSale << u"printer"_qs
                                << u"The receipt was not printed: no printer is installed."_qs << payment << prints;
    QTest::newRow("printing failed")
        << C::CreditSale << u"job"_qs
        << u"The receipt was not printed: the printer \"Receipt Printer\" did not take the job (Paper out)."_qs
        << payment << prints;
    // The address " ; " holds only a separator, so the mail is refused before any handover.
    QTest::newRow("mail refused at once")
        << C::CreditSale << u"address"_qs
        << u"The receipt was not e-mailed: Email To Address holds no address to send it to."_qs << payment << sends;
    // This failure is reported through the mail handover after the run returns, not during it.
    QTest::newRow("mail failed later") << C::CreditSale << u"mail"_qs
                                       << u"The receipt was not e-mailed: sendmail gave up."_qs << payment << sends;
    // A return uses "refund" in place of "payment" in the approval part.
    QTest::newRow("a refund is not a payment")
        << C::CreditReturn << u"printer"_qs << u"The receipt was not printed: no printer is installed."_qs
        << u"The refund was approved (approval number A1B2C3), so do not run it again. "_qs << prints;
}

// A receipt that fails after an approved transaction must not make the clerk think the
// transaction failed; Reprint Receipt, run on purpose, tells the problem alone.
void TestTransactions::receiptProblemsAfterApprovalSayItWentThrough()
{
    QFETCH(TransactionCommand, command);
    QFETCH(QString, problem);
    QFETCH(QString, told);
    QFETCH(QString, approval);
    QFETCH(QString, later);

    Counter counter;
    // The mail rows turn on sending without display, so the receipt is handed to the mail fake
    // rather than shown for editing.
    const bool mail = problem == u"address" || problem == u"mail";
    if (problem == u"printer")
        counter.printer.printers.clear();
    if (problem == u"job")
        counter.printer.refusal = u"Paper out"_qs;
    if (mail) {
        counter.session.emailSettings().set(EmailKey::EmailSend, u"True"_qs);
        counter.session.emailSettings().set(EmailKey::EmailSendWithoutDisplay, u"True"_qs);
        counter.session.emailSettings().set(EmailKey::EmailToAddress,
                                            problem == u"address" ? u" ; "_qs : u"a@example.com"_qs);
    }
    const bool sale = command == TransactionCommand::CreditSale;
    const QString operation = sale ? u"RunCreditSale"_qs : u"RunCreditReturn"_qs;
    counter.component->outcomes.insert(operation, {true, approved(sale ? u"CreditSale"_qs : u"CreditReturn"_qs),
                                                   std::nullopt, {}});
    // For the mail row, fails the most recent handover with the row's text. It has to be called
    // after each run and after each reprint, since each one hands over a new mail.
    const auto failLater = [&counter, &problem, &told] {
        if (problem == u"mail")
            counter.mail.handovers.last().failed(told);
    };

    counter.run(command, u"12.50"_qs);
    // The mail row's message exists only once its handover has failed, so the check comes after
    // this call.
    failLater();
    QVERIFY(counter.recorded());
    QCOMPARE(counter.messages.take(), QStringList{approval + told + later});

    // A reprint on purpose reports the receipt problem alone, with no approval sentence around it.
    counter.session.ReprintReceipt();
    failLater();
    QCOMPARE(counter.messages.take(), QStringList{told});
}

// QTEST_MAIN supplies main() for this test object. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestTransactions)
#include "tst_transactions.moc"
