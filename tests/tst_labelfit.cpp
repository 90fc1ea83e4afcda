#include "widgets/labelfit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vtl;
using Rects = QList<QRect>;

class TestLabelFit : public QObject
{
    Q_OBJECT
private slots:
    void captionsGrowWithinTheirNeighbours_data();
    void captionsGrowWithinTheirNeighbours();
    void buttonsGrowToTheLeftFirst_data();
    void buttonsGrowToTheLeftFirst();
    void growthStopsAtTheControlsBeside_data();
    void growthStopsAtTheControlsBeside();
    void columnMovesForACaptionTooWide_data();
    void columnMovesForACaptionTooWide();
};

void TestLabelFit::captionsGrowWithinTheirNeighbours_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("fieldLeftOfCaption"); // right edge of a field before the caption, or -1
    QTest::addColumn<int>("fieldRightOfCaption"); // left edge of a field behind the caption, or -1

    QTest::newRow("free row: grows to the right") << u"label"_qs << -1 << -1;
    QTest::newRow("field behind: starts further left") << u"label"_qs << -1 << 160;
    QTest::newRow("fields on both sides: fills the gap") << u"label"_qs << 100 << 160;
    QTest::newRow("check box, field behind") << u"check box"_qs << -1 << 160;
}

void TestLabelFit::captionsGrowWithinTheirNeighbours()
{
    QFETCH(QString, kind);
    QFETCH(int, fieldLeftOfCaption);
    QFETCH(int, fieldRightOfCaption);

    QWidget client;
    client.resize(600, 100);
    const QString caption = u"A caption far wider than its place"_qs;
    QWidget *captioned = kind == u"check box" ? static_cast<QWidget *>(new QCheckBox(caption, &client))
                                              : new QLabel(caption, &client);
    captioned->setGeometry(120, 10, 30, 17);
    if (fieldLeftOfCaption >= 0)
        (new QLineEdit(&client))->setGeometry(0, 5, fieldLeftOfCaption + 1, 25);
    if (fieldRightOfCaption >= 0)
        (new QLineEdit(&client))->setGeometry(fieldRightOfCaption, 5, 40, 25);
    const int needed = captioned->sizeHint().width();
    QVERIFY(needed > 100); // wider than any gap below

    kind == u"check box" ? fitCheckBoxesToCaptions(&client) : fitLabelsToCaptions(&client);

    const QRect r = captioned->geometry();
    QCOMPARE(r.top(), 10);
    QCOMPARE(r.height(), 17);
    if (fieldRightOfCaption < 0) {
        QCOMPARE(r, QRect(120, 10, needed, 17));
        return;
    }
    // One pixel clear of each neighbour, reaching back as far as the caption needs.
    QCOMPARE(r.right(), fieldRightOfCaption - 2);
    const int leftmost = fieldLeftOfCaption >= 0 ? fieldLeftOfCaption + 2 : 0;
    QCOMPARE(r.left(), std::max(leftmost, fieldRightOfCaption - 1 - needed));
}

void TestLabelFit::buttonsGrowToTheLeftFirst_data()
{
    QTest::addColumn<int>("fieldLeftOfButton"); // right edge of a field before the button, or -1
    QTest::addColumn<bool>("keepsRightEdge");
    QTest::newRow("room to the left: the right edge stays") << -1 << true;
    QTest::newRow("field close on the left: grows right too") << 250 << false;
}

// A column of buttons aligned on the right stays aligned when one caption is wider.
void TestLabelFit::buttonsGrowToTheLeftFirst()
{
    QFETCH(int, fieldLeftOfButton);
    QFETCH(bool, keepsRightEdge);

    QWidget client;
    client.resize(600, 100);
    auto *button = new QPushButton(u"A caption far wider than its place"_qs, &client);
    button->setGeometry(300, 10, 30, 25);
    if (fieldLeftOfButton >= 0)
        (new QLineEdit(&client))->setGeometry(0, 5, fieldLeftOfButton + 1, 25);
    const int needed = button->sizeHint().width();
    QVERIFY(needed > 80 && needed < 250);

    fitButtonsToCaptions(&client);

    const QRect r = button->geometry();
    QCOMPARE(r.width(), needed);
    QCOMPARE(r.top(), 10);
    QCOMPARE(r.height(), 25);
    if (keepsRightEdge)
        QCOMPARE(r.right(), 329);
    else
        QCOMPARE(r.left(), fieldLeftOfButton + 2);
}

void TestLabelFit::growthStopsAtTheControlsBeside_data()
{
    QTest::addColumn<int>("designWidth");     // of a label placed at (10, 10), 20 high
    QTest::addColumn<int>("clientWidth");     // 0: the client was never given a size
    QTest::addColumn<Rects>("controls");
    QTest::addColumn<QList<bool>>("shown");   // per control
    QTest::addColumn<QRect>("expected");      // width -1: the caption's width

    const QRect free(10, 10, -1, 20);
    // Held at x 130 on the right, the label reaches back to the client's left edge.
    const QRect heldAt130(0, 10, 130 - 1, 20);
    QTest::newRow("nothing beside, client not yet sized") << 80 << 0 << Rects() << QList<bool>() << free;
    QTest::newRow("sized client: its edge holds") << 80 << 150 << Rects() << QList<bool>() << QRect(0, 10, 149, 20);
    QTest::newRow("control far right") << 80 << 0 << Rects{{500, 5, 50, 30}} << QList<bool>{true} << free;
    QTest::newRow("control near right") << 80 << 0 << Rects{{130, 5, 50, 30}} << QList<bool>{true} << heldAt130;
    QTest::newRow("nearest of two") << 80 << 0 << Rects{{160, 0, 50, 30}, {130, 25, 50, 30}}
                                    << QList<bool>{true, true} << heldAt130;
    QTest::newRow("hidden control near right") << 80 << 0 << Rects{{130, 5, 50, 30}} << QList<bool>{false}
                                               << heldAt130;
    QTest::newRow("control sharing three rows") << 80 << 0 << Rects{{130, 27, 50, 30}} << QList<bool>{true}
                                                << heldAt130;
    // Rounding twips to pixels can leave rows above and below sharing a row or two.
    QTest::newRow("control sharing the bottom two rows") << 80 << 0 << Rects{{130, 28, 50, 30}} << QList<bool>{true}
                                                         << free;
    QTest::newRow("control below") << 80 << 0 << Rects{{130, 30, 50, 30}} << QList<bool>{true} << free;
    QTest::newRow("field under the label, same left") << 80 << 0 << Rects{{10, 25, 200, 30}} << QList<bool>{true}
                                                      << free;
    // Never further over a control it already overlaps: it grows to the left instead.
    QTest::newRow("control the label already overlaps") << 80 << 0 << Rects{{60, 10, 50, 20}} << QList<bool>{true}
                                                        << QRect(0, 10, 90, 20);
    QTest::newRow("wide enough: never narrowed") << 400 << 0 << Rects{{130, 5, 50, 30}} << QList<bool>{true}
                                                 << QRect(10, 10, 400, 20);
}

void TestLabelFit::growthStopsAtTheControlsBeside()
{
    QFETCH(int, designWidth);
    QFETCH(int, clientWidth);
    QFETCH(Rects, controls);
    QFETCH(QList<bool>, shown);
    QFETCH(QRect, expected);

    QWidget client;
    if (clientWidth)
        client.resize(clientWidth, 100);
    auto *label = new QLabel(u"Receipt No. (optional) of the customer"_qs, &client);
    label->setGeometry(10, 10, designWidth, 20);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        auto *field = new QLineEdit(&client);
        field->setGeometry(controls.at(i));
        field->setVisible(shown.at(i));
    }
    const int needed = label->sizeHint().width();
    QVERIFY2(needed > 150 && needed < 480, "the caption's width suits the table");

    fitLabelsToCaptions(&client);
    if (expected.width() < 0)
        expected.setWidth(needed);
    QCOMPARE(label->geometry(), expected);
}

void TestLabelFit::columnMovesForACaptionTooWide_data()
{
    // A label at (20, 10) with a field column to its right at x 100: the field beside it
    // and one on the row below; the client 300 wide. The caption needs more than the
    // 99 pixels from the client's edge to the column.
    QTest::addColumn<int>("fieldWidth");
    QTest::addColumn<bool>("moves");
    QTest::newRow("room on the right: the column moves") << 60 << true;
    QTest::newRow("no room: the column stays") << 195 << false;
}

void TestLabelFit::columnMovesForACaptionTooWide()
{
    QFETCH(int, fieldWidth);
    QFETCH(bool, moves);

    QWidget client;
    client.resize(300, 100);
    auto *label = new QLabel(u"Number of extra spaces"_qs, &client);
    label->setGeometry(20, 10, 70, 20);
    auto *beside = new QLineEdit(&client);
    beside->setGeometry(100, 8, fieldWidth, 24);
    auto *below = new QLineEdit(&client);
    below->setGeometry(100, 40, fieldWidth, 24);
    auto *elsewhere = new QLineEdit(&client);
    elsewhere->setGeometry(20, 70, 50, 24);
    const int needed = label->sizeHint().width();
    QVERIFY2(needed > 99 && needed < 180, qPrintable(QString::number(needed)));

    makeRoomForCaptions(&client);
    fitLabelsToCaptions(&client);

    const int column = moves ? needed + 1 : 100;
    QCOMPARE(beside->pos(), QPoint(column, 8));
    QCOMPARE(below->pos(), QPoint(column, 40));
    QCOMPARE(elsewhere->pos(), QPoint(20, 70));
    if (moves)
        QCOMPARE(label->geometry(), QRect(0, 10, needed, 20));
}

QTEST_MAIN(TestLabelFit)
#include "tst_labelfit.moc"
