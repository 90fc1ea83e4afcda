#include "app/formmain.h"
#include "tests/support/windowfixture.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace vtl;

namespace {

struct Window : vtl::test::WindowFixture
{
    int px(int twips) const { return twipsToPixels(twips, form->logicalDpiX()); }
    int py(int twips) const { return twipsToPixels(twips, form->logicalDpiY()); }

    // The control at its place in the model and shown as the model says; a label may be
    // wider, grown to its caption.
    void checkPlaced(const QString &name, const MainLayout::Control &control) const
    {
        const QRect expected = toPixels(control.rect, form->logicalDpiX(), form->logicalDpiY());
        QWidget *widget = child(name);
        QVERIFY2(widget, qPrintable(name));
        QRect actual = widget->geometry();
        if (qobject_cast<QLabel *>(widget)) {
            QVERIFY2(actual.width() >= expected.width(), qPrintable(name));
            actual.setWidth(expected.width());
        }
        QVERIFY2(actual == expected, qPrintable(name));
        QVERIFY2(widget->isVisible() == control.visible, qPrintable(name));
    }

    // Every control where the model puts it, shown as the model says, and the window
    // at the model's outer size.
    void checkFollowsModel() const
    {
        const MainLayout &model = form->layoutModel();
        for (const QString &name : MainLayout::controlNames()) {
            checkPlaced(name, model.control(name));
        }
        checkLabelsShowTheirCaptions();
        QVERIFY(model.outerWidth && model.outerHeight);
        QCOMPARE(form->frameGeometry().size(), QSize(px(*model.outerWidth), py(*model.outerHeight)));
        // The controls sit in the client area below the menu bar.
        QCOMPARE(form->centralWidget()->mapTo(form.get(), QPoint(0, 0)).y(), form->menuBar()->height());
    }

    // No label, shown or hidden, cuts its caption, and none reaches a control to its
    // right on the same rows.
    void checkLabelsShowTheirCaptions() const
    {
        const QWidget *client = form->centralWidget();
        for (const QLabel *label : client->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
            const QString what = label->objectName() + u": "_qs + label->text();
            QVERIFY2(label->width() >= label->sizeHint().width() && label->height() >= label->sizeHint().height(),
                     qPrintable(what + u" clips"_qs));
            const QRect own = label->geometry();
            for (const QWidget *other : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                const QRect r = other->geometry();
                const bool sameRows = r.top() <= own.bottom() && own.top() <= r.bottom();
                if (other != label && sameRows && r.left() > own.left())
                    QVERIFY2(own.right() < r.left(), qPrintable(what + u" reaches "_qs + other->objectName()));
            }
        }
    }

    QSize outer() const { return form->frameGeometry().size(); }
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
    void initTestCase();
    void widgetsFollowTheModel_data();
    void widgetsFollowTheModel();
    void nothingMovesAfterFailedStart();
    void enlargedWindowKeepsItsSize();
};

void TestMainLayoutWindow::initTestCase()
{
    // The suite runs at the screen's logical DPI and once more at 144 (see the test list).
    if (const int dpi = qEnvironmentVariableIntValue("QT_FONT_DPI")) {
        QWidget probe;
        QCOMPARE(probe.logicalDpiX(), dpi);
    }
}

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
    for (const QString &name : MainLayout::controlNames())
        w.checkPlaced(name, design.control(name));
    w.checkLabelsShowTheirCaptions();
    const QSize designClient(w.px(MainLayout::kDesignClientWidth), w.py(MainLayout::kDesignClientHeight));
    QCOMPARE(w.form->centralWidget()->size(), designClient);
    QCOMPARE(w.form->size(), designClient + QSize(0, w.form->menuBar()->height()));

    // The Return menu leaves the designed window alone.
    w.form->findChild<QAction *>(u"Return"_qs)->trigger();
    QCOMPARE(w.form->centralWidget()->size(), designClient);
    QVERIFY(!w.child(u"Command_CreditReturn"_qs)->isVisible());
}

void TestMainLayoutWindow::enlargedWindowKeepsItsSize()
{
    Window w;
    w.start();
    QCOMPARE(w.outer(), QSize(w.px(5000), w.py(4350)));
    const QSize enlarged = w.outer() + QSize(120, 90);
    w.form->resize(w.form->size() + QSize(120, 90)); // the clerk drags the corner

    // A transaction's reset, hiding and showing the window, and the Return menu when it
    // shows buttons without setting a height leave the clerk's size alone.
    QTest::mouseClick(w.child<QPushButton>("Command_CreditSale"), Qt::LeftButton); // declined
    QCOMPARE(w.outer(), enlarged);
    w.form->hide();
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    QCOMPARE(w.outer(), enlarged);
    w.form->findChild<QAction *>(u"Return"_qs)->trigger();
    QVERIFY(w.child("Command_CreditReturn")->isVisible());
    QCOMPARE(w.outer(), enlarged);

    // Hiding the return buttons sets the height only; a re-layout sets both.
    w.form->findChild<QAction *>(u"Return"_qs)->trigger();
    QCOMPARE(w.outer(), QSize(enlarged.width(), w.py(5000)));
    w.form->resize(w.form->size() + QSize(0, 90));
    w.form->LoadAndConfigureForm_Main();
    QCOMPARE(w.outer(), QSize(w.px(5000), w.py(5000)));
}

QTEST_MAIN(TestMainLayoutWindow)
#include "tst_mainlayoutwindow.moc"
