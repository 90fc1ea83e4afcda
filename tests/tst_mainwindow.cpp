#include "app/formmain.h"
#include "tests/support/windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vtl;

using Window = vtl::test::WindowFixture;

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void startsWithComponentMissing();
    void startsAndCreatesFiles();
    void enterMovesFocus_data();
    void enterMovesFocus();
    void fieldsSelectTheirTextOnFocus();
    void cleanupResetsForNextCustomer();
    void authOnlyMode();
    void voidMenuOpensVoidWindow();
};

void TestMainWindow::startsWithComponentMissing()
{
    Window w;
    w.componentMissing = true;
    w.start();
    const QStringList shown = w.messages.take();
    QCOMPARE(shown, QStringList{u"Please Register VTLWIN32.ocx. Error No.1:VTLWIN32.ocx was not found."_qs});
    QCOMPARE(w.form->windowTitle(), u"Vantrel Client 2"_qs);
    for (const char *name : {"Combo_MerchantAccountDropdown", "Text_VantrelCustomerNo", "Command_CreditSale",
                             "Command_DebitSale", "Command_ACHSale", "Command_GiftRedeem", "Command_GiftAddValue",
                             "Command_GiftBalance"})
        QVERIFY2(w.child(name)->isVisible(), name);
    for (const char *name : {"Command_CreditReturn", "Command_DebitReturn", "Command_ACHReturn"})
        QVERIFY2(!w.child(name)->isVisible(), name);
    QCOMPARE(w.child("Command_GiftRedeem")->x(), twipsToPixels(4680, w.form->logicalDpiX()));
    QVERIFY(QDir(w.folder.path()).entryList(QDir::Files).isEmpty());

    // Every transaction and the menus repeat the message and write nothing.
    QTest::mouseClick(w.child<QPushButton>("Command_CreditSale"), Qt::LeftButton);
    w.form->findChild<QAction *>(u"ReprintReceipt"_qs)->trigger();
    w.form->findChild<QAction *>(u"VoidMenu"_qs)->trigger();
    QCOMPARE(w.messages.take().size(), 3);
    QVERIFY(w.messages.messages.isEmpty());
    QVERIFY(QDir(w.folder.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(w.printer.jobs.isEmpty());
}

void TestMainWindow::startsAndCreatesFiles()
{
    Window w;
    w.start();
    QVERIFY(w.messages.messages.isEmpty());
    QCOMPARE(w.form->windowTitle(), u"Vantrel Client 2 v"_qs + QStringLiteral(VTL_VERSION_TEXT));
    QCOMPARE(w.folder.read(kReceiptHeaderFooterFile), test::readFixture(kReceiptHeaderFooterFile));
    QCOMPARE(w.focusedName(), u"Text_Amount"_qs);
    QCOMPARE(w.child<QLineEdit>("Text_Amount")->text(), u"0.00"_qs);
    QCOMPARE(w.child<QLineEdit>("Text_Amount")->font().pointSizeF(), 13.5);
    QCOMPARE(w.component->calls, QStringList()); // the probe only reads the result
}

void TestMainWindow::enterMovesFocus_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    const QByteArray defaults;
    const QByteArray customer = "DisplayCreditButtons=True\r\nDisplayCustomerFieldsAndButtons=True\r\n";
    const QByteArray debitOnly = "DisplayCreditButtons=False\r\nDisplayDebitButtons=True\r\n";
    QTest::newRow("amount") << defaults << u"Text_Amount"_qs << u"Text_Cashier"_qs;
    QTest::newRow("cashier") << defaults << u"Text_Cashier"_qs << u"Text_ReceiptNo"_qs;
    QTest::newRow("receipt, no customer field") << defaults << u"Text_ReceiptNo"_qs << u"Command_CreditSale"_qs;
    QTest::newRow("receipt, customer field") << customer << u"Text_ReceiptNo"_qs << u"Text_VantrelCustomerNo"_qs;
    QTest::newRow("customer") << customer << u"Text_VantrelCustomerNo"_qs << u"Command_CreditSale"_qs;
    QTest::newRow("hidden credit sale") << debitOnly << u"Text_ReceiptNo"_qs << u"Command_DebitSale"_qs;
}

void TestMainWindow::enterMovesFocus()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, from);
    QFETCH(QString, to);

    Window w;
    w.start(settings);
    auto *field = w.form->findChild<QLineEdit *>(from);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(w.focusedName(), to);
    QVERIFY(w.component->operations().isEmpty()); // Enter presses no button
}

void TestMainWindow::fieldsSelectTheirTextOnFocus()
{
    Window w;
    w.start("DisplayCustomerFieldsAndButtons=True\r\n");
    for (const char *name : {"Text_Cashier", "Text_ReceiptNo", "Text_VantrelCustomerNo", "Text_Amount"}) {
        auto *field = w.child<QLineEdit>(name);
        field->setText(u"some text"_qs);
    }
    for (const char *name : {"Text_Cashier", "Text_ReceiptNo", "Text_Amount"}) {
        auto *field = w.child<QLineEdit>(name);
        w.child("Text_VantrelCustomerNo")->setFocus();
        field->setFocus(Qt::MouseFocusReason);
        QVERIFY2(field->hasSelectedText() && field->selectedText() == field->text(), name);
    }
    auto *customer = w.child<QLineEdit>("Text_VantrelCustomerNo");
    QTest::keyClick(w.focused(), Qt::Key_Tab, Qt::NoModifier); // Amount -> Cashier
    customer->setFocus(Qt::TabFocusReason);
    QVERIFY(!customer->hasSelectedText());
}

void TestMainWindow::cleanupResetsForNextCustomer()
{
    Window w;
    w.start("DisplayACHButtons=True\r\n");
    w.child<QLineEdit>("Text_Amount")->setText(u"12"_qs);
    w.child<QLineEdit>("Text_Cashier")->setText(u"Ann"_qs);
    w.child<QLineEdit>("Text_ReceiptNo")->setText(u"R-7"_qs);
    w.child<QLineEdit>("Text_VantrelCustomerNo")->setText(u"C-42"_qs);
    w.form->findChild<QAction *>(u"Return"_qs)->trigger();
    QVERIFY(w.child("Command_ACHReturn")->isVisible());

    QTest::mouseClick(w.child<QPushButton>("Command_CreditSale"), Qt::LeftButton); // declined: silent
    QCOMPARE(w.component->customersSeen.last().CustomerNumber, u"C-42"_qs); // passed though hidden

    auto *amount = w.child<QLineEdit>("Text_Amount");
    QCOMPARE(amount->text(), u"0.00"_qs);
    QCOMPARE(amount->selectedText(), u"0.00"_qs);
    QCOMPARE(w.focusedName(), u"Text_Amount"_qs);
    QCOMPARE(w.child<QLineEdit>("Text_Cashier")->text(), u"Ann"_qs);
    QVERIFY(w.child<QLineEdit>("Text_ReceiptNo")->text().isEmpty());
    QVERIFY(w.child<QLineEdit>("Text_VantrelCustomerNo")->text().isEmpty());
    QVERIFY(!w.child("Command_ACHReturn")->isVisible());
    QVERIFY(w.messages.messages.isEmpty());
}

void TestMainWindow::authOnlyMode()
{
    Window w;
    w.start("AuthOnly=True\r\n");
    const QString expected = QLocale::system().language() == QLocale::German ? u"0,05"_qs : u"0.05"_qs;
    auto *amount = w.child<QLineEdit>("Text_Amount");
    QCOMPARE(amount->text(), expected);
    QCOMPARE(w.child<QPushButton>("Command_CreditSale")->text(), u"Save CC Only"_qs);

    w.component->outcomes.insert(u"RunCreditAuth"_qs, {false, {}, std::nullopt, {}});
    QTest::mouseClick(w.child<QPushButton>("Command_CreditSale"), Qt::LeftButton);
    QCOMPARE(w.component->operations(), QStringList{u"RunCreditAuth"_qs});
    QCOMPARE(w.component->requestsSeen.last().Amount, 0.05);
    QCOMPARE(amount->text(), expected);
    QVERIFY(!amount->hasSelectedText());

    // Switching the mode off leaves the caption until the next start.
    w.form->session().ReceiptHeaderFooter.set(u"AuthOnly"_qs, qint16(0));
    w.form->Cleanup();
    QCOMPARE(w.child<QPushButton>("Command_CreditSale")->text(), u"Save CC Only"_qs);
    QCOMPARE(amount->text(), u"0.00"_qs);
}

void TestMainWindow::voidMenuOpensVoidWindow()
{
    Window w;
    w.start("VoidPrefix=S7-\r\n");
    PaymentResult result;
    result.Approved = false;
    result.Message = u"Transaction S7-55 not found."_qs;
    w.component->outcomes.insert(u"RunVoid"_qs, {false, result, std::nullopt, {}});

    QTimer::singleShot(0, w.form.get(), [&w] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Void"_qs);
        QCOMPARE(dialog->findChild<QLabel *>(u"Label_VoidPrefix"_qs)->text(), u"S7-"_qs);
        auto *id = dialog->findChild<QLineEdit *>(u"Text_UniqueTransRef"_qs);
        QTRY_COMPARE(QApplication::focusWidget(), id);
        QTest::keyClicks(id, u"55"_qs);
        QTest::keyClick(id, Qt::Key_Escape); // closes nothing
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"Command_Void"_qs), Qt::LeftButton);
    });
    w.form->findChild<QAction *>(u"VoidMenu"_qs)->trigger();

    QCOMPARE(w.component->requestsSeen.last().TransactionIdToVoid, u"S7-55"_qs);
    QCOMPARE(w.messages.take(), QStringList{result.Message});
    QVERIFY(w.printer.jobs.isEmpty());
    QCOMPARE(w.form->focusWidget(), w.child("Text_Amount"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
