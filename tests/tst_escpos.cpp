/*
 * Table-driven checks of escpos::encode and escpos::document. The encode rows pair a code-page
 * name and Unicode text with the exact bytes expected: case-insensitive names, an unknown page,
 * characters the page lacks, a character outside the BMP and control characters. The document rows
 * check that encoded text is wrapped in the start sequence for the page and, when cut is set,
 * followed by the cut sequence; both sequences come from the test support helpers.
 */
#include "receipt/escpos.h"
#include "tests/support/receiptsamples.h"

#include <QTest>

using namespace vtl;

class TestEscPos : public QObject
{
    Q_OBJECT
private slots:
    void encode_data();
    void encode();
    void document_data();
    void document();
};

void TestEscPos::encode_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("accents and euro in PC858")
        << "PC858" << QStringLiteral("Café Müller €") << QByteArray("Caf\x82 M\x81ller \xD5");
    QTest::newRow("page names ignore case") << "pc858" << QStringLiteral("é") << QByteArray("\x82");
    // A character the page cannot hold becomes '?'.
    QTest::newRow("PC437 has no euro") << "PC437" << QStringLiteral("5 €") << QByteArray("5 ?");
    QTest::newRow("Cyrillic in PC866") << "PC866" << QStringLiteral("Жж") << QByteArray("\x86\xA6");
    QTest::newRow("Latin 2 in PC852") << "PC852" << QStringLiteral("łő") << QByteArray("\x88\x8B");
    QTest::newRow("euro in WPC1252") << "WPC1252" << QStringLiteral("€ ÿ") << QByteArray("\x80 \xFF");
    // An unknown page name falls back to PC858's bytes.
    QTest::newRow("unknown page is PC858") << "EBCDIC" << QStringLiteral("€") << QByteArray("\xD5");
    QTest::newRow("character outside the page") << "PC858" << QStringLiteral("A日B") << QByteArray("A?B");
    // The emoji is two UTF-16 units in a QString, yet it yields a single '?'.
    QTest::newRow("outside the plane is one mark") << "PC858" << QStringLiteral("A\U0001F600B") << QByteArray("A?B");
    // CR and LF pass through unchanged, unlike the other control characters below.
    QTest::newRow("line ends kept") << "PC858" << QStringLiteral("a\r\nb") << QByteArray("a\r\nb");
    QTest::newRow("control characters cannot command the printer")
        << "PC858" << (QStringLiteral("JANE\x1Bp") + QChar(0) + QStringLiteral("\x19\x7F")) << QByteArray("JANE?p???");
}

void TestEscPos::encode()
{
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(escpos::encode(text, page), bytes);
}

void TestEscPos::document_data()
{
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QByteArray>("bytes");
    // The bytes the encoder gives for "Café\r\n" in PC858, as the document should carry them.
    const QByteArray text("Caf\x82\r\n", 6);
    QTest::newRow("no cut") << false << "PC858" << (test::escPosStartPC858() + text);
    QTest::newRow("cut") << true << "PC858" << (test::escPosStartPC858() + text + test::escPosCut());
    // A PC437 document starts with escPosStart(0), so the page name chooses the number the start
    // sequence selects.
    QTest::newRow("PC437 is page 0") << false << "PC437" << (test::escPosStart(0) + text);
}

void TestEscPos::document()
{
    QFETCH(bool, cut);
    QFETCH(QString, page);
    QFETCH(QByteArray, bytes);
    // document() takes UTF-8 bytes and an options pair of page name and cut flag.
    QCOMPARE(escpos::document(QStringLiteral("Café\r\n").toUtf8(), {page, cut}), bytes);
}

QTEST_GUILESS_MAIN(TestEscPos)
#include "tst_escpos.moc"
