// A larger desktop font enlarges windows and controls with their captions: every
// caption of every window shows whole at 11 and 14 pt, and the windows grow by the
// font's size against the design font of 9 pt.
#include "tests/support/captions.h"
#include "tests/support/windowcatalog.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QTest>

using namespace vtl;

namespace {

// While it lives, the desktop font has the given size.
class DesktopFont
{
public:
    explicit DesktopFont(qreal points) : m_saved(QApplication::font())
    {
        QFont font = m_saved;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(m_saved); }
    DesktopFont(const DesktopFont &) = delete;
    DesktopFont &operator=(const DesktopFont &) = delete;

private:
    QFont m_saved;
};

const QStringList kWindows{u"Form_Main"_qs,   u"Form_Void"_qs,        u"Form_Setup"_qs,   u"Form_TipSettings"_qs,
                           u"Form_Email"_qs,  u"Form_PrinterOptions"_qs, u"credit entry"_qs, u"debit entry"_qs,
                           u"ACH entry"_qs,   u"gift entry"_qs,       u"simulator setup"_qs, u"simulator decline"_qs};

} // namespace

class TestLargeFonts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyCaptionIsWhole_data();
    void everyCaptionIsWhole();
    void windowsGrowWithTheFont_data();
    void windowsGrowWithTheFont();
};

void TestLargeFonts::initTestCase()
{
    // The design font, from which the larger ones below are measured.
    QCOMPARE(QApplication::font().pointSizeF(), kDesignFontPoints);
}

void TestLargeFonts::everyCaptionIsWhole_data()
{
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QString>("window");
    for (const qreal points : {11.0, 14.0}) {
        for (const QString &window : kWindows)
            QTest::addRow("%s at %g pt", qPrintable(window), points) << points << window;
    }
}

void TestLargeFonts::everyCaptionIsWhole()
{
    QFETCH(qreal, points);
    QFETCH(QString, window);

    const DesktopFont font(points);
    test::verifyCaptionsWhole(window);
}

void TestLargeFonts::windowsGrowWithTheFont_data()
{
    // Pixels at 96 dpi worked out by hand: twips / 15 x points / 9, rounded.
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("place");

    // Setup: 4560 x 9630 twips; Command_Save at 1320, 9000, 1335 x 495.
    QTest::newRow("Setup at 9 pt") << 9.0 << u"Form_Setup"_qs << u"Command_Save"_qs << QSize(304, 642)
                                   << QRect(88, 600, 89, 33);
    QTest::newRow("Setup at 11 pt") << 11.0 << u"Form_Setup"_qs << u"Command_Save"_qs << QSize(372, 785)
                                    << QRect(108, 733, 109, 40);
    QTest::newRow("Setup at 14 pt") << 14.0 << u"Form_Setup"_qs << u"Command_Save"_qs << QSize(473, 999)
                                    << QRect(137, 933, 138, 51);
    // Void: 4500 x 2490 twips; Text_UniqueTransRef at 240, 600, 3855 x 495.
    QTest::newRow("Void at 11 pt") << 11.0 << u"Form_Void"_qs << u"Text_UniqueTransRef"_qs << QSize(367, 203)
                                   << QRect(20, 49, 314, 40);
    // Main, everything shown after the Return menu: 6540 x 6500 twips outside the
    // frame; Command_GiftBalance at 4680, 3120, 1455 x 735.
    QTest::newRow("Main at 11 pt") << 11.0 << u"Form_Main"_qs << u"Command_GiftBalance"_qs << QSize(533, 530)
                                   << QRect(381, 254, 119, 60);
}

void TestLargeFonts::windowsGrowWithTheFont()
{
    QFETCH(qreal, points);
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QSize, client);
    QFETCH(QRect, place);

    const DesktopFont font(points);
    test::OpenedWindow o;
    test::openWindow(o, window);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(o.window->logicalDpiY(), 96);
    QCOMPARE(window == u"Form_Main" ? o.window->frameGeometry().size() : o.window->size(), client);
    auto *widget = o.window->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(widget->geometry().top(), place.top());
    QCOMPARE(widget->geometry().height(), place.height());
    QVERIFY(widget->geometry().contains(place));
}

QTEST_MAIN(TestLargeFonts)
#include "tst_largefonts.moc"
