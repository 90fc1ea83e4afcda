// vantrel-component-check against the simulator, the example component and broken
// components, and the rules it judges every result by.
#include "checker/conformance.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using vtl::checker::CallRecord;
using vtl::checker::RuleOutcome;

// Registering CallRecord as a metatype lets it serve as a QTest data column and be read back with
// QFETCH in judgesResults.
Q_DECLARE_METATYPE(vtl::checker::CallRecord)

namespace {

// Returns the absolute path of the VTLWIN32.ocx inside the named variant's subfolder of
// VTL_TESTPLUGIN_DIR; for example, testPlugin("hang") gives <dir>/hang/VTLWIN32.ocx.
QString testPlugin(const char *variant)
{
    return QDir(QStringLiteral(VTL_TESTPLUGIN_DIR)).absoluteFilePath(QString::fromLatin1(variant)
                                                                      + QStringLiteral("/VTLWIN32.ocx"));
}

struct CheckRun
{
    // Stays -1 unless the check process exited normally, so a crash can never pass for exit code
    // 0, 1 or 2.
    int exitCode = -1;
    QString output;
};

// Runs the check program with the given arguments and waits up to 120 s for it to finish. It then
// returns the exit code, or -1 after a crash, together with all of standard output decoded as
// UTF-8.
CheckRun runCheck(const QStringList &arguments)
{
    QProcess process;
    // Standard error goes to the test's own standard error, so the captured output holds only the
    // verdict lines and the summary that are parsed below.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(VTL_COMPONENT_CHECK), arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput())};
}

// A credit sale that passes every rule, as the "approval" row shows. The amount is 12.5 before and
// after, it answers in 10 ms against a 60000 ms limit, and the account number is masked to its
// last four digits. Each row copies it and breaks one field.
CallRecord approvedSale()
{
    CallRecord call;
    call.operation = QStringLiteral("RunCreditSale");
    call.returned = true;
    call.expectedTypes = {QStringLiteral("CreditSale")};
    call.amountBefore = call.amountAfter = 12.5;
    call.elapsedMs = 10;
    call.result.Approved = true;
    call.result.TransactionType = QStringLiteral("CreditSale");
    call.result.TransactionId = QStringLiteral("1001");
    call.result.ApprovalNumber = QStringLiteral("123456");
    call.result.AccountNumber = QStringLiteral("XXXXXXXXXXXX4242");
    return call;
}

} // namespace

class TestComponentCheck : public QObject
{
    Q_OBJECT
private slots:
    void judgesResults_data();
    void judgesResults();
    void componentsAgainstTheSuite_data();
    void componentsAgainstTheSuite();
    void interactiveRunPromptsBeforeEachStep();
    void usageErrors();
};

void TestComponentCheck::judgesResults_data()
{
    QTest::addColumn<CallRecord>("call");
    QTest::addColumn<QString>("failedRule"); // empty: every rule passes

    QTest::newRow("approval") << approvedSale() << QString();
    CallRecord call = approvedSale();
    call.result.AccountNumber = QStringLiteral("4242424242424242");
    QTest::newRow("full account number") << call << QStringLiteral("the account number shows no more than the last four digits");
    // Twelve masks plus five digits, so it still fails: the rule counts the digits shown, not the
    // length of the number.
    call.result.AccountNumber = QStringLiteral("************42424");
    QTest::newRow("five digits shown") << call << QStringLiteral("the account number shows no more than the last four digits");
    // A bare four-digit number passes. The next rows start again from approvedSale() because this
    // change would otherwise carry over.
    call.result.AccountNumber = QStringLiteral("4242");
    QTest::newRow("four digits only") << call << QString();
    call = approvedSale();
    // An id of blanks counts as missing, just as the empty ApprovalNumber does in the next row.
    call.result.TransactionId = QStringLiteral("  ");
    QTest::newRow("approval without an id") << call << QStringLiteral("an approval has an id and an approval number");
    call = approvedSale();
    call.result.ApprovalNumber.clear();
    QTest::newRow("approval without a number") << call << QStringLiteral("an approval has an id and an approval number");
    call = approvedSale();
    call.returned = false;
    QTest::newRow("returns false, approved") << call << QStringLiteral("returns what Result.Approved says");
    call = approvedSale();
    call.result.TransactionType = QStringLiteral("CreditAuth");
    QTest::newRow("type of another operation") << call << QStringLiteral("the transaction type is one the receipt knows for this operation");
    call = approvedSale();
    call.amountAfter = 12.0;
    QTest::newRow("amount changed") << call << QStringLiteral("the amount is not changed behind the program's back");
    call = approvedSale();
    call.errorDescription = QStringLiteral("Lost connection.");
    QTest::newRow("approval with a fault") << call << QStringLiteral("an approval raises no ErrorDescription");
    call = approvedSale();
    call.elapsedMs = 61000;
    QTest::newRow("too slow") << call << QStringLiteral("answers within the time limit");

    // A decline returns false and has an empty Result, so Approved is false and there is no id.
    // The rules then ask only for a message.
    CallRecord decline = approvedSale();
    decline.returned = false;
    decline.result = {};
    decline.result.Message = QStringLiteral("Expired card.");
    QTest::newRow("decline with a message") << decline << QString();
    decline.result.Message.clear();
    QTest::newRow("decline without a message") << decline << QStringLiteral("a decline has a message, a fault an ErrorDescription");
    // Once ErrorDescription is set, the empty message passes, because a fault is judged by its
    // description instead.
    decline.errorDescription = QStringLiteral("The journal cannot be read.");
    QTest::newRow("fault with its description") << decline << QString();

    // For a redeem that answers with GiftRedeemMax, a lower amount (12.5 to 4.0) is accepted. A
    // higher one (12.5 to 20.0) breaks the amount rule.
    CallRecord redeem = approvedSale();
    redeem.operation = QStringLiteral("RunGiftRedeem");
    redeem.expectedTypes = {QStringLiteral("GiftRedeem"), QStringLiteral("GiftRedeemMax")};
    redeem.result.TransactionType = QStringLiteral("GiftRedeemMax");
    redeem.amountAfter = 4.0;
    QTest::newRow("redeem of the whole balance lowers the amount") << redeem << QString();
    redeem.amountAfter = 20.0;
    QTest::newRow("redeem raises the amount") << redeem << QStringLiteral("the amount is not changed behind the program's back");
}

// Every rule name starts with "<operation>: ", and that prefix is cut off (operation length + 2).
// For example, "RunCreditSale: returns what Result.Approved says" becomes "returns what
// Result.Approved says". The failed names must then equal the row's single expected rule, or be
// empty.
void TestComponentCheck::judgesResults()
{
    QFETCH(CallRecord, call);
    QFETCH(QString, failedRule);
    QStringList failed;
    // The time limit is 60000 ms, so the "too slow" row at 61000 ms fails and every other row at
    // 10 ms passes.
    for (const RuleOutcome &outcome : vtl::checker::resultRules(call, 60000)) {
        QVERIFY(outcome.rule.startsWith(call.operation + QStringLiteral(": ")));
        // A rule that passes carries no reason, and a rule that fails always carries one.
        QCOMPARE(outcome.reason.isEmpty(), outcome.passed);
        if (!outcome.passed)
            failed.append(outcome.rule.mid(call.operation.size() + 2));
    }
    QCOMPARE(failed, failedRule.isEmpty() ? QStringList() : QStringList{failedRule});
}

void TestComponentCheck::componentsAgainstTheSuite_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("failure");   // a line the output holds; empty when all pass
    QTest::addColumn<QString>("laterPass"); // a rule after the failure that still passed

    // Only the simulator row gets this setup text. The loader test shows the simulator accepting
    // "Prompt=No" with a return of 0.
    const QString prompt = QStringLiteral("--setup=Prompt=No");
    QTest::newRow("the simulator") << QStringList{prompt, QStringLiteral(VTL_PLUGIN_FILE)} << QString()
                                   << QStringLiteral("pass  RunCloseBatch answers without a fault");
    QTest::newRow("the example") << QStringList{QStringLiteral(VTL_EXAMPLE_COMPONENT)} << QString()
                                 << QStringLiteral("pass  RunCloseBatch answers without a fault");
    QTest::newRow("full account number")
        << QStringList{testPlugin("fullaccount")}
        << QStringLiteral("FAIL  RunCreditSale: the account number shows no more than the last four digits: "
                          "AccountNumber shows 16 digits")
        << QStringLiteral("pass  RunCreditSale: an approval has an id and an approval number");
    QTest::newRow("approval without an id")
        << QStringList{testPlugin("noid")}
        << QStringLiteral("FAIL  RunCreditSale: an approval has an id and an approval number: approved with "
                          "TransactionId \"\" and ApprovalNumber \"123456\"")
        << QStringLiteral("pass  RunCreditSale: the account number shows no more than the last four digits");
    // A one-second limit makes the hanging RunDebitSale fail quickly. The later RunDebitReturn
    // still passing shows that the run goes on after the component is stopped.
    QTest::newRow("hang") << QStringList{QStringLiteral("--time-limit=1"), testPlugin("hang")}
                          << QStringLiteral("FAIL  RunDebitSale answers: RunDebitSale did not return within 1 s; "
                                            "the component was stopped")
                          << QStringLiteral("pass  RunDebitReturn answers");
    QTest::newRow("crash on garbage setup text")
        << QStringList{testPlugin("crashsetup")}
        << QStringLiteral("FAIL  LoadSetup with garbage text answers without crashing: it crashed in LoadSetup")
        << QStringLiteral("pass  RunCreditSale answers");
    // Only the line's prefix is given, because the rest of the text varies. laterPass is empty
    // because no transaction step is expected to run.
    QTest::newRow("wrong version")
        << QStringList{testPlugin("wrongversion")}
        << QStringLiteral("FAIL  entry points and interface version: ")
        << QString();
    QTest::newRow("no entry points")
        << QStringList{testPlugin("noentries")}
        << QStringLiteral("FAIL  entry points and interface version: ")
        << QString();
}

void TestComponentCheck::componentsAgainstTheSuite()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, failure);
    QFETCH(QString, laterPass);

    const CheckRun run = runCheck(arguments);
    // Empty lines are dropped, so the summary is always the last element.
    const QStringList lines = run.output.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty(), "no output");
    // The last line must read "N passed, M failed", and N and M must equal the number of "pass  "
    // and "FAIL  " lines (two spaces). This way no verdict goes uncounted.
    const QRegularExpressionMatch summary =
        QRegularExpression(QStringLiteral("^(\\d+) passed, (\\d+) failed$")).match(lines.constLast());
    QVERIFY2(summary.hasMatch(), qPrintable(lines.constLast()));
    const int failed = summary.captured(2).toInt();
    QCOMPARE(failed, int(lines.filter(QRegularExpression(QStringLiteral("^FAIL  "))).size()));
    QCOMPARE(summary.captured(1).toInt(), int(lines.filter(QRegularExpression(QStringLiteral("^pass  "))).size()));
    // A clean run must exit 0 and then falls through to the laterPass and Result.Approved checks
    // below.
    if (failure.isEmpty()) {
        QVERIFY2(failed == 0, qPrintable(run.output));
        QCOMPARE(run.exitCode, 0);
    } else {
        // Any failed rule makes the check exit 1, which is distinct from the usage-error code 2.
        QCOMPARE(run.exitCode, 1);
        // indexOf with a regular expression needs a whole-line match. Escaping keeps quotes and
        // dots literal, and ".*" lets the expected text be a prefix of the line.
        const qsizetype at = lines.indexOf(QRegularExpression(QRegularExpression::escape(failure) + QStringLiteral(".*")));
        QVERIFY2(at >= 0, qPrintable(run.output));
        // Rows with no laterPass stop here and skip the RunCreditSale check, since their component
        // never ran a sale.
        if (laterPass.isEmpty())
            return;
    }
    QVERIFY2(lines.contains(laterPass), qPrintable(run.output));
    // The broken components write to standard output in their sale; no verdict is lost.
    QVERIFY2(lines.contains(QStringLiteral("pass  RunCreditSale: returns what Result.Approved says")),
             qPrintable(run.output));
}

// Runs the example component in interactive mode and checks that a prompt is printed before the
// first sale and before the batch close.
void TestComponentCheck::interactiveRunPromptsBeforeEachStep()
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(VTL_COMPONENT_CHECK),
                  {QStringLiteral("--interactive"), QStringLiteral(VTL_EXAMPLE_COMPONENT)});
    QVERIFY(process.waitForStarted());
    // The person at the keyboard presses Enter for every step.
    process.write(QByteArray(int(vtl::checker::steps().size()), '\n'));
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(120000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(output.contains(QStringLiteral("Next: CreditSale of 1.00: present a card the component approves. "
                                            "Press Enter to start.")),
             qPrintable(output));
    QVERIFY(output.contains(QStringLiteral("Next: the close of the batch. Press Enter to start.")));
    // With a person at the component, a window is no fault.
    QVERIFY(!output.contains(QStringLiteral("opens no window")));
}

void TestComponentCheck::usageErrors()
{
    // A missing argument list or a zero time limit is a usage error and exits 2. A file that does
    // not exist is judged like a broken component instead: it exits 1 with the entry-point rule
    // failed.
    QCOMPARE(runCheck({}).exitCode, 2);
    QCOMPARE(runCheck({QStringLiteral("--time-limit=0"), QStringLiteral(VTL_PLUGIN_FILE)}).exitCode, 2);
    const CheckRun missing = runCheck({QStringLiteral("/nonexistent/VTLWIN32.ocx")});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(missing.output.contains(QStringLiteral("FAIL  entry points and interface version")));
}

QTEST_GUILESS_MAIN(TestComponentCheck)
#include "tst_componentcheck.moc"
