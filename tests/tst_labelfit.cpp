#include "platform/labelfit.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using Rects = QList<QRect>;

// Labels widened to their captions, never into a control to their right.
class TestLabelFit : public QObject
{
    Q_OBJECT
private slots:
    void widensUpToTheNextControl_data();
    void widensUpToTheNextControl();
};

void TestLabelFit::widensUpToTheNextControl_data()
{
    QTest::addColumn<int>("designWidth");
    QTest::addColumn<Rects>("controls");  // placed beside the label at (10, 10), 20 high
    QTest::addColumn<QList<bool>>("shown"); // per control
    QTest::addColumn<int>("width");         // expected; -1: the caption's width

    QTest::newRow("nothing beside") << 80 << Rects() << QList<bool>() << -1;
    QTest::newRow("control far right") << 80 << Rects{{500, 5, 50, 30}} << QList<bool>{true} << -1;
    QTest::newRow("control near right") << 80 << Rects{{130, 5, 50, 30}} << QList<bool>{true} << 130 - 1 - 10;
    QTest::newRow("nearest of two") << 80 << Rects{{160, 0, 50, 30}, {130, 25, 50, 30}} << QList<bool>{true, true}
                                    << 130 - 1 - 10;
    QTest::newRow("hidden control near right") << 80 << Rects{{130, 5, 50, 30}} << QList<bool>{false}
                                               << 130 - 1 - 10;
    QTest::newRow("control touching the bottom row") << 80 << Rects{{130, 29, 50, 30}} << QList<bool>{true}
                                                     << 130 - 1 - 10;
    QTest::newRow("control below") << 80 << Rects{{130, 30, 50, 30}} << QList<bool>{true} << -1;
    QTest::newRow("field under the label, same left") << 80 << Rects{{10, 25, 200, 30}} << QList<bool>{true} << -1;
    QTest::newRow("control the label already overlaps") << 80 << Rects{{60, 10, 50, 20}} << QList<bool>{true} << 80;
    QTest::newRow("wide enough: never narrowed") << 400 << Rects{{130, 5, 50, 30}} << QList<bool>{true} << 400;
}

void TestLabelFit::widensUpToTheNextControl()
{
    QFETCH(int, designWidth);
    QFETCH(Rects, controls);
    QFETCH(QList<bool>, shown);
    QFETCH(int, width);

    QWidget client;
    client.resize(100, 100); // narrower than the caption: the client's width sets no limit
    auto *label = new QLabel(QStringLiteral("Receipt No. (optional) of the customer"), &client);
    label->setGeometry(10, 10, designWidth, 20);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        auto *button = new QPushButton(QStringLiteral("Sale"), &client);
        button->setGeometry(controls.at(i));
        button->setVisible(shown.at(i));
    }
    const int needed = label->sizeHint().width();
    QVERIFY2(needed > 130 && needed < 480, "the caption's width suits the table");

    vtl::fitLabelsToCaptions(&client);
    QCOMPARE(label->geometry(), QRect(10, 10, width < 0 ? needed : width, 20));
}

QTEST_MAIN(TestLabelFit)
#include "tst_labelfit.moc"
