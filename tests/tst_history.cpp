// The transaction history: written with the record, carried over after a stop between
// the two, kept as long as HistoryDays says, searched, and reprinted byte for byte.
#include "app/formtransactions.h"
#include "app/session.h"
#include "history/historytable.h"
#include "history/historystore.h"
#include "payment/transactioncommands.h"
#include "settings/receiptkeys.h"
#include "settings/settingsfiles.h"
#include "tests/support/sessionfixture.h"
#include "tests/support/windowfixture.h"
#include "widgets/twips.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace vtl;
using vtl::test::SessionFixture;

namespace {

// One transaction: the command to run, the fields the fake component will answer with, and the
// form fields typed in. For a void, receiptNo carries the id to void.
struct Sale
{
    TransactionCommand command;
    QString type;
    QString id;
    QString amount;
    QString account;
    QString cashier;
    QString receiptNo;
    QString customerNo;
};

// The component's approved answer. Approval code, card type and billing name are fixed, so rows
// differ only by type, id and account.
PaymentResult approved(const Sale &sale)
{
    PaymentResult r;
    r.Approved = true;
    r.TransactionType = sale.type;
    r.TransactionId = sale.id;
    r.ApprovalNumber = u"A1B2C3"_qs;
    r.CardType = u"VISA"_qs;
    r.AccountNumber = sale.account;
    r.BillingName = u"TEST CARDHOLDER"_qs;
    r.Message = u"APPROVED"_qs;
    return r;
}

// A session on the fixture's folder that can be stopped and started again over the same files.
struct Counter : SessionFixture
{
    std::unique_ptr<Session> session;

    Counter() { restart(); }
    // A new session on the same folder, as after the program was started again.
    void restart()
    {
        // The old session goes before the new one opens the same folder, so its history is closed
        // and written first.
        session.reset();
        session = std::make_unique<Session>(platform());
        QVERIFY(session->loadComponent());
        session->loadSettingsFiles();
    }
    void run(const Sale &sale)
    {
        session->setFields({sale.amount, sale.cashier, sale.receiptNo, sale.customerNo});
        // The fake component's outcome is keyed by operation name: "Void" maps to "RunVoid", and
        // any other type to "Run" plus the type, e.g. "CreditSale" gives "RunCreditSale".
        const QString operation = sale.type == u"Void" ? u"RunVoid"_qs : u"Run"_qs + sale.type;
        component->outcomes.insert(operation, {true, approved(sale), std::nullopt, {}});
        // A void is run by the id held in receiptNo; any other sale goes through its command with
        // the typed amount.
        if (sale.type == u"Void")
            runVoid(sale.receiptNo, *session);
        else
            runTransactionCommand(sale.command, sale.amount, *session);
    }
    QList<HistoryEntry> rows(const QString &search = {})
    {
        // A date range wide enough that any date set on the fake clock falls inside it.
        const Result<QList<HistoryEntry>> found =
            session->history().find({QDate(2000, 1, 1), QDate(2999, 12, 31), search});
        // QVERIFY2 returns void, which rows() cannot, so it runs inside a lambda; a failure is
        // still reported, and the function then returns an empty list.
        [&] { QVERIFY2(found, qPrintable(found ? QString() : found.error())); }();
        return found ? *found : QList<HistoryEntry>();
    }
    QStringList ids(const QString &search = {})
    {
        QStringList result;
        for (const HistoryEntry &e : rows(search))
            result.append(e.transactionId);
        return result;
    }
};

using C = TransactionCommand;
// The account numbers go in unmasked; the history is expected to keep only the masked form,
// "XX4242".
const Sale kFirst{C::CreditSale, u"CreditSale"_qs, u"1001"_qs, u"12.50"_qs, u"XXXXXXXXXXXX4242"_qs, u"Ann"_qs, u"R-7"_qs, u"C-42"_qs};
const Sale kSecond{C::DebitSale, u"DebitSale"_qs, u"1002"_qs, u"30.00"_qs, u"XXXXXXXXXXXX1881"_qs, u"Bob"_qs, u"R-8"_qs, u"C-9"_qs};
// No customer number, so the customer search cannot match this sale.
const Sale kThird{C::CreditReturn, u"CreditReturn"_qs, u"1003"_qs, u"5.25"_qs, u"XXXXXXXXXXXX0005"_qs, u"Ann"_qs, u"R-9"_qs, {}};

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }
    void eachRecordAddsItsRow();
    void stopAfterTheRecordLosesNothing();
    void voidMarksTheVoidedRow();
    void search_data();
    void search();
    void retention_data();
    void retention();
    void reprintGivesTheSameBytes();
    void foreignFileIsLeftAlone();
    void totals();
    void keyboardPath();
    void threeSalesAVoidAndARestart();
};

void TestHistory::eachRecordAddsItsRow()
{
    Counter counter;
    counter.run(kFirst);
    counter.run(kSecond);
    const QList<HistoryEntry> rows = counter.rows();
    // Rows come newest first, so the first sale is the last row.
    QCOMPARE(counter.ids(), (QStringList{u"1002"_qs, u"1001"_qs})); // newest first
    const HistoryEntry &first = rows.last();
    QCOMPARE(first.type, u"CreditSale"_qs);
    QCOMPARE(first.cents, 1250);
    QCOMPARE(first.maskedAccount, u"XX4242"_qs); // as masked as the record: never the full number
    QCOMPARE(first.cashier, u"Ann"_qs);
    QCOMPARE(first.receiptNo, u"R-7"_qs);
    QCOMPARE(first.customerNo, u"C-42"_qs);
    // The newest row holds the record exactly as LastReceipt.txt holds it.
    const Result<bool> held = counter.session->history().holdsRecord(counter.folder.read(kLastReceiptFile));
    QVERIFY(held && *held);
    QVERIFY(counter.messages.messages.isEmpty());
    // No permission bits for group or others on the history file.
    QCOMPARE(QFile(counter.folder.filePath(kHistoryFile)).permissions() & 0x0077, QFileDevice::Permissions());
}

void TestHistory::stopAfterTheRecordLosesNothing()
{
    Counter counter;
    counter.run(kFirst);
    // The program stops after LastReceipt.txt was replaced and before the history
    // took the row: the record is there, the history lacks it.
    SettingsTable record = counter.session->lastReceipt();
    // Simulates a stop between the two writes: a record with a new id reaches LastReceipt.txt, but
    // no history row is added for it.
    record.set(u"SavedTransID"_qs, u"1002"_qs);
    QVERIFY(SettingsFiles(counter.folder.path()).writeLastReceipt(record));

    // The restart finds the record missing from the history and adds its row.
    counter.restart();
    QCOMPARE(counter.ids(), (QStringList{u"1002"_qs, u"1001"_qs}));
    // A second restart must not add the same record again.
    counter.restart(); // carried over once only
    QCOMPARE(counter.ids(), (QStringList{u"1002"_qs, u"1001"_qs}));
}

void TestHistory::voidMarksTheVoidedRow()
{
    Counter counter;
    // A void prefix is set, yet the void row must still name the plain id "1001".
    counter.session->receiptSettings().set(ReceiptKey::VoidPrefix, u"P-"_qs);
    counter.run(kFirst);
    counter.run(kSecond);
    // A void of 1001: amount "0", with the voided id in the receipt-number slot.
    counter.run({C::CreditSale, u"Void"_qs, u"2001"_qs, u"0"_qs, {}, {}, u"1001"_qs, {}});
    const QList<HistoryEntry> rows = counter.rows();
    QCOMPARE(rows.size(), 3);
    // Row 0 is the void itself, since it is the newest.
    QCOMPARE(rows.at(0).voidOf, u"1001"_qs); // the prefix is the component's, not the id's
    QCOMPARE(rows.at(1).voided, false);
    // Row 2 is the first sale, now marked voided; the second sale is untouched.
    QCOMPARE(rows.at(2).voided, true);
}

void TestHistory::search_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("empty: all") << QString() << QStringList{u"1003"_qs, u"1002"_qs, u"1001"_qs};
    // "12.5" matches the stored 12.50, just as "30" below matches 30.00.
    QTest::newRow("amount as typed") << u"12.5"_qs << QStringList{u"1001"_qs};
    QTest::newRow("amount whole") << u"30"_qs << QStringList{u"1002"_qs};
    QTest::newRow("last four") << u"1881"_qs << QStringList{u"1002"_qs};
    QTest::newRow("receipt number") << u"R-9"_qs << QStringList{u"1003"_qs};
    // A partial match: "C-4" finds C-42.
    QTest::newRow("customer number") << u"C-4"_qs << QStringList{u"1001"_qs};
    QTest::newRow("cashier, any case") << u"ann"_qs << QStringList{u"1003"_qs, u"1001"_qs};
    // A "%" is matched as a literal character, not as a pattern that matches everything.
    QTest::newRow("wildcards are text") << u"%"_qs << QStringList{};
    QTest::newRow("nothing matches") << u"zzz"_qs << QStringList{};
}

void TestHistory::search()
{
    QFETCH(QString, search);
    QFETCH(QStringList, ids);
    Counter counter;
    for (const Sale &sale : {kFirst, kSecond, kThird})
        counter.run(sale);
    QCOMPARE(counter.ids(search), ids);
}

void TestHistory::retention_data()
{
    QTest::addColumn<QString>("days"); // empty: the key is absent
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("absent: 90 days") << QString() << QStringList{u"today"_qs, u"89 days ago"_qs};
    QTest::newRow("1 day") << u"1"_qs << QStringList{u"today"_qs};
    QTest::newRow("not a number: 90 days") << u"many"_qs << QStringList{u"today"_qs, u"89 days ago"_qs};
    QTest::newRow("0 keeps nothing") << u"0"_qs << QStringList{};
}

void TestHistory::retention()
{
    QFETCH(QString, days);
    QFETCH(QStringList, kept);
    Counter counter;
    const QDateTime today = counter.clock.now;
    // Two old sales whose ids are their ages, so the kept ids read as labels.
    for (const int age : {91, 89}) {
        counter.clock.now = today.addDays(-age);
        counter.run({C::CreditSale, u"CreditSale"_qs, u"%1 days ago"_qs.arg(age), u"1.00"_qs, {}, {}, {}, {}});
    }
    counter.clock.now = today;
    if (!days.isNull()) {
        counter.session->receiptSettings().set(ReceiptKey::HistoryDays, days);
        // Written to disk so that the restarted session reads the new HistoryDays value; the
        // pruning is checked after the restart.
        QVERIFY(counter.session->writeReceiptHeaderFooter(counter.session->receiptSettings()));
    }
    counter.restart();
    // A sale today, after the restart. With 90 days the 91-day row goes and the 89-day row stays;
    // with 1 day only today stays.
    counter.run({C::CreditSale, u"CreditSale"_qs, u"today"_qs, u"1.00"_qs, {}, {}, {}, {}});
    if (kept.isEmpty()) {
        // With 0 days the history may be closed outright or open and empty.
        QVERIFY(!counter.session->history().isOpen() || counter.ids().isEmpty());
        HistoryStore store;
        // Opens the file directly to prove no row from the past year is left in it.
        QVERIFY(store.open(counter.folder.filePath(kHistoryFile)));
        QCOMPARE(store.find({today.date().addYears(-1), today.date(), {}})->size(), 0);
        return;
    }
    QCOMPARE(counter.ids(), kept);
}

void TestHistory::reprintGivesTheSameBytes()
{
    Counter counter;
    // Set in memory only; it shows up on the first sale's printed receipt.
    counter.session->receiptSettings().set(ReceiptKey::StringHeader1, u"Corner Shop"_qs);
    counter.run(kFirst);
    const QByteArray original = counter.printer.jobs.last().text;
    const qint64 firstId = counter.rows().last().id;
    counter.session->receiptSettings().set(ReceiptKey::StringHeader1, u"New Owner"_qs);
    counter.run(kSecond);
    const QByteArray lastRecord = counter.folder.read(kLastReceiptFile);
    counter.restart();

    counter.printer.jobs.clear();
    // The reprint must give back the stored bytes with "Corner Shop", not a new print under "New
    // Owner".
    counter.session->reprintFromHistory(firstId);
    QCOMPARE(counter.printer.jobs.size(), 1);
    QCOMPARE(counter.printer.jobs.last().text, original);
    // Reprinting from the history leaves the last record as it was.
    QCOMPARE(counter.folder.read(kLastReceiptFile), lastRecord);
    QVERIFY(counter.messages.messages.isEmpty());
}

void TestHistory::foreignFileIsLeftAlone()
{
    SessionFixture fixture;
    fixture.folder.write(kHistoryFile, "not a database, the clerk's own notes");
    Session session(fixture.platform());
    session.loadSettingsFiles();
    // A file that is not a database keeps the history closed, shows one message naming it, and is
    // not overwritten.
    QVERIFY(!session.history().isOpen());
    const QStringList shown = fixture.messages.take();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(kHistoryFile), qPrintable(shown.first()));
    QCOMPARE(fixture.folder.read(kHistoryFile), QByteArray("not a database, the clerk's own notes"));
}

void TestHistory::totals()
{
    const auto row = [](const QString &type, const QString &card, qint64 cents, bool voided = false) {
        HistoryEntry e;
        e.type = type;
        e.cardType = card;
        e.cents = cents;
        e.voided = voided;
        return e;
    };
    HistoryEntry voidRow = row(u"Void"_qs, u"VISA"_qs, 0);
    voidRow.voidOf = u"1"_qs;
    const QList<HistoryEntry> rows{
        row(u"CreditSale"_qs, u"VISA"_qs, 1000),       row(u"CreditSale"_qs, u"VISA"_qs, 2550, true),
        row(u"CreditSale"_qs, u"MC"_qs, 700),          row(u"CreditReturn"_qs, u"VISA"_qs, 300),
        row(u"GiftBalance"_qs, u"GIFT"_qs, 4000),      row(u"DebitReturn"_qs, u"DEBIT"_qs, 125, true),
        voidRow,
    };
    const HistoryTotals totals = historyTotals(rows);
    QStringList lines;
    for (const TotalsLine &line : totals.lines)
        lines.append(u"%1 %2 %3 %4"_qs.arg(line.type, line.cardType).arg(line.count).arg(line.cents));
    // Grouped by type and card; returns count as negative and a balance enquiry counts as zero. A
    // voided row stays in its own group, and a Void line reverses its amount.
    QCOMPARE(lines, (QStringList{
                        u"CreditReturn VISA 1 -300"_qs,
                        u"CreditSale MC 1 700"_qs,
                        u"CreditSale VISA 2 3550"_qs,
                        u"DebitReturn DEBIT 1 -125"_qs,
                        u"GiftBalance GIFT 1 0"_qs, // a balance enquiry moves no money
                        u"Void DEBIT 1 125"_qs,     // a voided return gives the money back
                        u"Void VISA 1 -2550"_qs,
                    }));
    // Net 1000 + 2550 + 700 − 300 + 0 − 125 − 2550 + 125 = 1400 cents: the voided sale and return
    // cancel out.
    QCOMPARE(totals.net, 1000 + 700 - 300);
    // The CSV ends with a line end, so splitting on '\n' leaves an empty last piece.
    QCOMPARE(totalsCsv(totals).split('\n').last(), QByteArray());
    QVERIFY(totalsCsv(totals).endsWith("Net,,,14.00\r\n"));
    // −2550 cents is written as −25.50.
    QVERIFY(totalsCsv(totals).contains("Void,VISA,1,-25.50\r\n"));
}

void TestHistory::keyboardPath()
{
    Counter counter;
    for (const Sale &sale : {kFirst, kSecond, kThird})
        counter.run(sale);
    counter.printer.jobs.clear();
    QStringList voidsOpened;
    Form_Transactions window(*counter.session, [&](const QString &id) { voidsOpened.append(id); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *table = window.findChild<QTableView *>(u"Table_Transactions"_qs);
    auto *search = window.findChild<QLineEdit *>(u"Text_Search"_qs);
    QVERIFY(table && search);
    // The table has focus when the window opens.
    QCOMPARE(QApplication::focusWidget(), table);
    QCOMPARE(table->model()->rowCount(), 3);

    // Enter reprints the selected row, the newest at first.
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(counter.printer.jobs.size(), 1);
    QVERIFY(counter.printer.jobs.last().text.contains("Trans No.: 1002"));

    // Alt+S goes to the search; what is typed filters at once.
    QTest::keyClick(table, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), search);
    QTest::keyClicks(search, u"4242"_qs);
    // Typing filters at once: only 1001 has an account ending in 4242.
    QCOMPARE(table->model()->rowCount(), 1);
    // Down in the search field hands focus back to the table.
    QTest::keyClick(search, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_V, Qt::AltModifier);
    // QTRY_COMPARE waits for the delayed click; the callback gets the selected row's id.
    QTRY_COMPARE(voidsOpened, QStringList{u"1001"_qs}); // a button pressed by its key shows the press first
    QCOMPARE(QApplication::focusWidget(), table);
    // The totals label follows the filter and shows only the 12.50 sale.
    QVERIFY(window.findChild<QLabel *>(u"Label_Totals"_qs)->text().contains(u"12.50"_qs));
}

// After three sales, a void and a restart the History menu lists all four, reprints the
// first sale byte for byte, opens Void for the second with its id, and prints the day's
// totals without the voided sale.
void TestHistory::threeSalesAVoidAndARestart()
{
    test::WindowFixture w;
    QByteArray firstReceipt;
    {
        Counter counter;
        counter.run(kFirst);
        firstReceipt = counter.printer.jobs.last().text;
        counter.run(kSecond);
        // A fourth sale, 1004, is voided next, so the History list holds a voided row.
        counter.run({C::DebitSale, u"DebitSale"_qs, u"1004"_qs, u"4.00"_qs, u"XXXXXXXXXXXX1881"_qs, {}, {}, {}});
        counter.run({C::CreditSale, u"Void"_qs, u"2001"_qs, u"0"_qs, {}, {}, u"1004"_qs, {}});
        // The same folder, started again as a window; the history's log goes into its
        // file as the session closes it.
        counter.session.reset();
        // The three files are copied into the window fixture's folder only after the session is
        // gone, so the history file is complete.
        for (const QString &name : {kHistoryFile, kLastReceiptFile, kReceiptHeaderFooterFile})
            w.folder.write(name, counter.folder.read(name));
    }
    // The window's clock is set to the time a new Counter starts with, the time under which the
    // copied rows were recorded.
    w.clock.now = Counter().clock.now;
    w.start();
    // The items keep their places, History last, and the bar stays one row at the
    // narrowest width the layout gives the window.
    QMenuBar *bar = w.form->menuBar();
    QCOMPARE(bar->actions().last(), w.child<QAction>("HistoryMenu"));
    // At 5000 twips wide the menu bar needs no more height than its one-row size hint.
    QCOMPARE(bar->heightForWidth(twipsToPixels(5000, w.form->logicalDpiX())), bar->sizeHint().height());

    QString voidName;
    QString voidId;
    QStringList shownTypes;
    // Queued before the History action: the History window is modal, so this runs inside its event
    // loop.
    QTimer::singleShot(0, w.form.get(), [&] {
        auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(window && window->objectName() == u"Form_Transactions");
        auto *table = window->findChild<QTableView *>(u"Table_Transactions"_qs);
        for (int row = 0; row < table->model()->rowCount(); ++row)
            shownTypes.append(table->model()->index(row, HistoryTable::Type).data().toString());
        // Cleared so that only the reprint and the totals are counted below.
        w.printer.jobs.clear();
        // The README's picture of the window: VTL_HISTORY_SCREENSHOT=docs/transactions.png
        if (const QString picture = qEnvironmentVariable("VTL_HISTORY_SCREENSHOT"); !picture.isEmpty())
            QVERIFY(window->grab().save(picture));
        // Ctrl+End goes to the oldest row, 1001, and Return reprints it; Up then selects 1002.
        QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier); // the oldest: the first sale
        QTest::keyClick(table, Qt::Key_Return);
        QTest::keyClick(table, Qt::Key_Up);
        // Queued before pressing Void, so it runs inside the Void window's own modal loop, reads
        // the id offered there, and closes that window.
        QTimer::singleShot(0, window, [&] {
            auto *voidWindow = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(voidWindow);
            voidName = voidWindow->objectName();
            voidId = voidWindow->findChild<QLineEdit *>(u"Text_UniqueTransRef"_qs)->text();
            voidWindow->reject();
        });
        window->findChild<QPushButton *>(u"Command_Void"_qs)->click();
        window->findChild<QPushButton *>(u"Command_PrintTotals"_qs)->click();
        // Closing the History window lets trigger() return.
        window->reject();
    });
    w.child<QAction>("HistoryMenu")->trigger();
    // The voided sale is listed with "(voided)" after its type.
    QCOMPARE(shownTypes, (QStringList{u"Void"_qs, u"DebitSale (voided)"_qs, u"DebitSale"_qs, u"CreditSale"_qs}));
    QCOMPARE(w.printer.jobs.size(), 2);
    QCOMPARE(w.printer.jobs.at(0).text, firstReceipt);
    QCOMPARE(voidName, u"Form_Void"_qs);
    QCOMPARE(voidId, u"1002"_qs);
    const QByteArray totals = w.printer.jobs.at(1).text;
    // 42.50 is 12.50 + 30.00; the voided 4.00 sale is left out.
    QVERIFY2(totals.contains("Net:") && totals.contains("42.50"), totals.constData());
    QVERIFY(w.messages.messages.isEmpty());
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
