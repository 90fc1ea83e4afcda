#include "platform/labelfit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace vtl;

class TestLabelFit : public QObject
{
    Q_OBJECT
private slots:
    void captionsGrowWithinTheirNeighbours_data();
    void captionsGrowWithinTheirNeighbours();
};

void TestLabelFit::captionsGrowWithinTheirNeighbours_data()
{
    QTest::addColumn<bool>("checkBox");
    QTest::addColumn<int>("fieldLeftOfCaption"); // right edge of a field before the caption, or -1
    QTest::addColumn<int>("fieldRightOfCaption"); // left edge of a field behind the caption, or -1

    QTest::newRow("free row: grows to the right") << false << -1 << -1;
    QTest::newRow("field behind: starts further left") << false << -1 << 160;
    QTest::newRow("fields on both sides: fills the gap") << false << 100 << 160;
    QTest::newRow("check box, field behind") << true << -1 << 160;
}

void TestLabelFit::captionsGrowWithinTheirNeighbours()
{
    QFETCH(bool, checkBox);
    QFETCH(int, fieldLeftOfCaption);
    QFETCH(int, fieldRightOfCaption);

    QWidget client;
    client.resize(600, 100);
    const QString caption = u"A caption far wider than its place"_qs;
    QWidget *captioned = checkBox ? static_cast<QWidget *>(new QCheckBox(caption, &client))
                                  : new QLabel(caption, &client);
    captioned->setGeometry(120, 10, 30, 17);
    if (fieldLeftOfCaption >= 0)
        (new QLineEdit(&client))->setGeometry(0, 5, fieldLeftOfCaption + 1, 25);
    if (fieldRightOfCaption >= 0)
        (new QLineEdit(&client))->setGeometry(fieldRightOfCaption, 5, 40, 25);
    const int needed = captioned->sizeHint().width();
    QVERIFY(needed > 100); // wider than any gap below

    checkBox ? fitCheckBoxesToCaptions(&client) : fitLabelsToCaptions(&client);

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

QTEST_MAIN(TestLabelFit)
#include "tst_labelfit.moc"
