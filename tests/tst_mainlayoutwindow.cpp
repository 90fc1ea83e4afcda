#include "app/formmain.h"
#include "tests/support/windowfixture.h"

#include <QMenuBar>
#include <QTest>

using namespace vtl;

namespace {

struct Window : vtl::test::WindowFixture
{
    int px(int twips) const { return twipsToPixels(twips, form->logicalDpiX()); }
    int py(int twips) const { return twipsToPixels(twips, form->logicalDpiY()); }

    // Every control where the model puts it, shown as the model says, and the window
    // at the model's outer size.
    void checkFollowsModel() const
    {
        const MainLayout &model = form->layoutModel();
        for (const QString &name : MainLayout::controlNames()) {
            const MainLayout::Control &control = model.control(name);
            const QRect expected = toPixels(control.rect, form->logicalDpiX(), form->logicalDpiY());
            QWidget *widget = child(name);
            QVERIFY2(widget, qPrintable(name));
            QVERIFY2(widget->geometry() == expected, qPrintable(name));
            QVERIFY2(widget->isVisible() == control.visible, qPrintable(name));
        }
        QVERIFY(model.outerWidth && model.outerHeight);
        QCOMPARE(form->frameGeometry().size(), QSize(px(*model.outerWidth), py(*model.outerHeight)));
        // The controls sit in the client area below the menu bar.
        QCOMPARE(form->centralWidget()->mapTo(form.get(), QPoint(0, 0)).y(), form->menuBar()->height());
    }
};

// How a Setup save re-lays the window: the move members first, then the settings files
// as the Setup window rewrote them.
void setupSave(Window &w, const QByteArray &settings, qint16 moveBy)
{
    w.folder.write(kReceiptHeaderFooterFile, settings);
    w.form->layoutModel().HeightToMoveUp = moveBy;
    w.form->layoutModel().HeightToMoveDown = moveBy;
    w.form->LoadAndConfigureForm_Main();
}

} // namespace

class TestMainLayoutWindow : public QObject
{
    Q_OBJECT
private slots:
    void widgetsFollowTheModel_data();
    void widgetsFollowTheModel();
    void nothingMovesAfterFailedStart();
};

void TestMainLayoutWindow::widgetsFollowTheModel_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QSize>("startSize"); // outer size in twips after start-up

    QTest::newRow("defaults") << QByteArray() << QSize(5000, 4350);
    QTest::newRow("everything shown")
        << QByteArray("DisplayDebitButtons=True\r\nDisplayACHButtons=True\r\nDisplayGiftButtons=True\r\n"
                      "DisplayCustomerFieldsAndButtons=True\r\nDisplayMerchantAccountDropdown=True\r\n")
        << QSize(6540, 6285);
    QTest::newRow("gift buttons only")
        << QByteArray("DisplayCreditButtons=False\r\nDisplayGiftButtons=True\r\n") << QSize(5000, 4350);
}

void TestMainLayoutWindow::widgetsFollowTheModel()
{
    QFETCH(QByteArray, settings);
    QFETCH(QSize, startSize);

    Window w;
    w.start(settings);
    QVERIFY(w.messages.messages.isEmpty());
    const MainLayout &model = w.form->layoutModel();
    QCOMPARE(QSize(model.outerWidth.value_or(0), model.outerHeight.value_or(0)), startSize);
    w.checkFollowsModel();

    // The Return menu shows buttons and, with ACH on, changes the height.
    w.form->findChild<QAction *>(u"Return"_qs)->trigger();
    w.checkFollowsModel();
    w.form->Cleanup();
    w.checkFollowsModel();

    // A Setup save that turns the merchant list on and the ACH buttons off moves the
    // controls down and changes the sizes; the window follows.
    setupSave(w, "DisplayMerchantAccountDropdown=1\r\nDisplayACHButtons=0\r\nDisplayGiftButtons=1\r\n", 650);
    w.checkFollowsModel();
    w.form->findChild<QAction *>(u"Return"_qs)->trigger();
    w.checkFollowsModel();
}

void TestMainLayoutWindow::nothingMovesAfterFailedStart()
{
    Window w;
    w.componentMissing = true;
    w.start();
    QCOMPARE(w.messages.take().size(), 1);

    const MainLayout design;
    for (const QString &name : MainLayout::controlNames()) {
        const MainLayout::Control &control = design.control(name);
        QWidget *widget = w.child(name);
        QVERIFY2(widget->geometry() == toPixels(control.rect, w.form->logicalDpiX(), w.form->logicalDpiY()),
                 qPrintable(name));
        QVERIFY2(widget->isVisible() == control.visible, qPrintable(name));
    }
    const QSize designClient(w.px(MainLayout::kDesignClientWidth), w.py(MainLayout::kDesignClientHeight));
    QCOMPARE(w.form->centralWidget()->size(), designClient);
    QCOMPARE(w.form->size(), designClient + QSize(0, w.form->menuBar()->height()));

    // The Return menu leaves the designed window alone.
    w.form->findChild<QAction *>(u"Return"_qs)->trigger();
    QCOMPARE(w.form->centralWidget()->size(), designClient);
    QVERIFY(!w.child(u"Command_CreditReturn"_qs)->isVisible());
}

QTEST_MAIN(TestMainLayoutWindow)
#include "tst_mainlayoutwindow.moc"
