// A window larger than the screen's free area opens inside it and scrolls: the rule on
// a small screen, and the Setup window at twice the scale on 1280 x 1024 (the test list
// runs this test there), where it is taller than the screen.
#include "tests/support/windowcatalog.h"
#include "widgets/screenplace.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

using namespace vtl;

class TestScreenPlace : public QObject
{
    Q_OBJECT
private slots:
    void placeOnScreen_data();
    void placeOnScreen();
    void tallSetupWindowScrolls();
    void largeMainWindowScrolls();
};

void TestScreenPlace::placeOnScreen_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("placed");
    QTest::addColumn<bool>("scrolls");

    // 640 x 512 with a panel of 24 at the top.
    const QRect small(0, 24, 640, 488);
    QTest::newRow("fits, stays") << small << QRect(100, 100, 300, 200) << QRect(100, 100, 300, 200) << false;
    QTest::newRow("fits, off the bottom right")
        << small << QRect(500, 400, 300, 200) << QRect(340, 312, 300, 200) << false;
    QTest::newRow("fits, title bar above the screen")
        << small << QRect(100, -50, 300, 200) << QRect(100, 24, 300, 200) << false;
    QTest::newRow("fits exactly") << small << QRect(0, 24, 640, 488) << QRect(0, 24, 640, 488) << false;
    QTest::newRow("taller, centred above the screen")
        << small << QRect(20, -386, 306, 1284) << QRect(20, 24, 306, 488) << true;
    QTest::newRow("one pixel taller") << small << QRect(0, 24, 640, 489) << QRect(0, 24, 640, 488) << true;
    QTest::newRow("wider and taller") << small << QRect(-10, -10, 900, 700) << QRect(0, 24, 640, 488) << true;
    QTest::newRow("wider, far right") << small << QRect(300, 50, 700, 100) << QRect(0, 50, 640, 100) << true;
    // A second screen right of the first.
    QTest::newRow("second screen") << QRect(1280, 0, 640, 512) << QRect(1000, 100, 300, 600)
                                   << QRect(1280, 0, 300, 512) << true;
}

void TestScreenPlace::placeOnScreen()
{
    QFETCH(QRect, available);
    QFETCH(QRect, frame);
    QFETCH(QRect, placed);
    QFETCH(bool, scrolls);

    const ScreenPlace place = vtl::placeOnScreen(frame, QMargins(4, 30, 4, 4), available);
    QCOMPARE(place.frame, placed);
    QCOMPARE(place.scrolls, scrolls);
}

void TestScreenPlace::tallSetupWindowScrolls()
{
    test::OpenedWindow o;
    test::openWindow(o, u"Form_Setup"_qs);
    if (QTest::currentTestFailed())
        return;
    const QRect available = o.window->screen()->availableGeometry();
    const TwipsScale scale = twipsScale(o.window);
    QVERIFY2(scale.y(9630) > available.height(), "the screen must be smaller than the window");

    // The window, title bar included, lies on the screen.
    QVERIFY2(available.contains(o.window->frameGeometry()),
             qPrintable(u"%1,%2 %3x%4"_qs.arg(o.window->frameGeometry().x()).arg(o.window->frameGeometry().y())
                            .arg(o.window->frameGeometry().width()).arg(o.window->frameGeometry().height())));
    auto *area = o.window->findChild<QScrollArea *>();
    QVERIFY(area);
    QCOMPARE(area->widget()->size(), scale.size(4560, 9630));

    // Cancel keeps its design place in the scrolled client area; scrolled to, it is
    // inside the window and a click on it closes the window.
    auto *cancel = o.window->findChild<QPushButton *>(u"Command_Cancel"_qs);
    QVERIFY(cancel);
    QCOMPARE(cancel->parentWidget(), area->widget());
    QCOMPARE(cancel->geometry(), scale.rect({2880, 9000, 1455, 495}));
    QVERIFY(!area->viewport()->rect().contains(cancel->geometry()));
    area->ensureWidgetVisible(cancel);
    const QRect shown(cancel->mapTo(area->viewport(), QPoint(0, 0)), cancel->size());
    QVERIFY(area->viewport()->rect().contains(shown));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY(!o.window->isVisible());
}

// At 14 pt with every control shown, the main window is wider and taller than the screen.
void TestScreenPlace::largeMainWindowScrolls()
{
    const QFont saved = QApplication::font();
    QFont large = saved;
    large.setPointSizeF(14);
    QApplication::setFont(large);
    test::OpenedWindow o;
    test::openWindow(o, u"Form_Main"_qs);
    const TwipsScale scale = twipsScale(o.window);
    QApplication::setFont(saved);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(scale.font, 14 / kDesignFontPoints);
    const QRect available = o.window->screen()->availableGeometry();
    QVERIFY(available.contains(o.window->frameGeometry()));
    auto *area = qobject_cast<QScrollArea *>(o.main.form->centralWidget());
    QVERIFY(area);
    auto *gift = o.window->findChild<QPushButton *>(u"Command_GiftBalance"_qs);
    QVERIFY(gift);
    QCOMPARE(gift->geometry(), scale.rect({4680, 3120, 1455, 735}));
    area->ensureWidgetVisible(gift);
    const QRect shown(gift->mapTo(area->viewport(), QPoint(0, 0)), gift->size());
    QVERIFY(area->viewport()->rect().contains(shown));
}

QTEST_MAIN(TestScreenPlace)
#include "tst_screenplace.moc"
