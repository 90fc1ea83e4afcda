/*
 * Tests the mail helpers for address checks, recipient parsing, header folding, Subject encoding
 * and quoted-printable bodies. Each test builds output with the code under test and then reads it
 * back through the small decoders in the anonymous namespace, which act as the mail reader.
 * decodeQuotedPrintable restores body bytes, headerFields unfolds the header block and
 * decodeSubject joins encoded words. Composed messages are expected to end lines with bare LF, so
 * the helpers split on LF and take the first blank line as the end of the header. Each X_data slot
 * supplies the rows that slot X reads with QFETCH.
 */
#include "platform/mailaddress.h"
#include "platform/mailmessage.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

using namespace vtl;

namespace {

// Quoted-printable as a mail reader decodes it, with CR LF for each line end.
QByteArray decodeQuotedPrintable(const QByteArray &encoded)
{
    QByteArray out;
    const QByteArrayList lines = encoded.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray &line = lines.at(n);
        // A trailing '=' is a soft break: the line carries on in the next one, so the '=' is
        // dropped and no line end is added.
        const bool soft = line.endsWith('=');
        const qsizetype end = soft ? line.size() - 1 : line.size();
        for (qsizetype i = 0; i < end; ++i) {
            if (line.at(i) == '=') {
                // An escape '=XY' becomes the byte with hex value XY, so "=3D" gives '=', and i
                // skips past the two hex digits.
                out += static_cast<char>(line.mid(i + 1, 2).toInt(nullptr, 16));
                i += 2;
            } else {
                out += line.at(i);
            }
        }
        // Every hard break becomes CR LF except after the last piece. "a\n" splits into "a" and ""
        // and gives "a\r\n", while "a" alone gives "a", which the no-final-line-end row relies on.
        if (!soft && n + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

// The header block of a composed message, unfolded: one entry per field.
QByteArrayList headerFields(const QByteArray &message)
{
    QByteArrayList fields;
    // The header ends at the first blank line. A line starting with a space continues the field
    // before it and is appended with that space, so "To: x,\n y" unfolds to "To: x, y".
    for (const QByteArray &line : message.left(message.indexOf("\n\n")).split('\n')) {
        // A leading continuation with no field before it becomes a field of its own, so last() is
        // never taken on an empty list.
        if (line.startsWith(' ') && !fields.isEmpty())
            fields.last() += line;
        else
            fields.append(line);
    }
    return fields;
}

// A Subject field's text: encoded words decoded, the white space between them dropped.
QString decodeSubject(const QByteArray &field)
{
    // Skips the 9 characters of "Subject: ".
    QByteArray value = field.mid(QByteArray("Subject: ").size());
    // Matches one base64 encoded word and the white space after it, so the folding space between
    // two words is consumed and never reaches the result.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?=\\s*"));
    const QString text = QString::fromLatin1(value);
    // A value that does not start with an encoded word is plain ASCII and is returned unchanged.
    if (!text.startsWith(u"=?"))
        return text;
    QByteArray utf8;
    auto matches = word.globalMatch(text);
    while (matches.hasNext())
        utf8 += QByteArray::fromBase64(matches.next().captured(1).toLatin1());
    return QString::fromUtf8(utf8);
}

// Two recipients and a CR LF body, which headersCannotBeAdded expects to find after the blank line
// with LF ends.
MailMessage sample(const QString &subject)
{
    return MailMessage{{QStringLiteral("a@example.com"), QStringLiteral("b@example.com")}, subject,
                       QStringLiteral("Header1\r\nJOHN DOE\r\n")};
}

// A fixed time with an offset of 3600 seconds, so the Date field must carry the zone +0100.
const QDateTime kDate(QDate(2026, 3, 7), QTime(14, 5, 9), QTimeZone(3600));

} // namespace

class TestMailMessage : public QObject
{
    Q_OBJECT
private slots:
    void plainAddress_data();
    void plainAddress();
    void recipients_data();
    void recipients();
    void longRecipientListsFold();
    void headersCannotBeAdded_data();
    void headersCannotBeAdded();
    void subjectEncoding_data();
    void subjectEncoding();
    void bodyLinesSurviveQuotedPrintable_data();
    void bodyLinesSurviveQuotedPrintable();
};

void TestMailMessage::plainAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("plain");

    QTest::newRow("simple") << u"a@example.com"_qs << true;
    QTest::newRow("dots, plus and sub-domains") << u"first.last+tag@mail.example.co.uk"_qs << true;
    QTest::newRow("local host") << u"root@localhost"_qs << true;
    QTest::newRow("international") << u"jöhn@exämple.com"_qs << true;
    QTest::newRow("no @") << u"example.com"_qs << false;
    QTest::newRow("empty local part") << u"@example.com"_qs << false;
    QTest::newRow("empty domain") << u"a@"_qs << false;
    QTest::newRow("two @") << u"a@b@example.com"_qs << false;
    QTest::newRow("space") << u"a b@example.com"_qs << false;
    QTest::newRow("tab") << u"a@example.com\tb"_qs << false;
    QTest::newRow("no-break space") << u"a\u00a0b@example.com"_qs << false;
    QTest::newRow("line break and header") << u"a@example.com\r\nBcc: x@example.com"_qs << false;
    QTest::newRow("control character") << u"a\u0001@example.com"_qs << false;
    QTest::newRow("DEL") << u"a\u007f@example.com"_qs << false;
    QTest::newRow("an option for sendmail") << u"-fattacker@example.com"_qs << false;
    QTest::newRow("display name") << u"Jane <a@example.com>"_qs << false;
    QTest::newRow("two addresses by comma") << u"a@example.com,b@example.com"_qs << false;
    QTest::newRow("quoted local part") << u"\"a\"@example.com"_qs << false;
    QTest::newRow("comment") << u"a(x)@example.com"_qs << false;
    QTest::newRow("address literal") << u"a@[127.0.0.1]"_qs << false;
    QTest::newRow("group") << u"list:a@example.com"_qs << false;
    QTest::newRow("backslash") << u"a\\b@example.com"_qs << false;
    QTest::newRow("254 characters") << QString(240, u'a') + u"@example.com"_qs << true;
    QTest::newRow("255 characters") << QString(243, u'a') + u"@example.com"_qs << false;
}

void TestMailMessage::plainAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, plain);
    QCOMPARE(isPlainAddress(address), plain);
}

void TestMailMessage::recipients_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("named"); // the item the refusal names; empty when accepted

    // An empty setting is accepted and yields no addresses.
    QTest::newRow("empty") << QString() << QStringList() << QString();
    // Items are split on ';' and trimmed, and empty items are dropped, including the one after a
    // trailing ';'.
    QTest::newRow("trimmed, empty items skipped")
        << u" a@example.com ; ;b@example.com;"_qs << QStringList{u"a@example.com"_qs, u"b@example.com"_qs} << QString();
    QTest::newRow("second item bad") << u"a@example.com; Jane Doe"_qs << QStringList() << u"Jane Doe"_qs;
    // A comma does not separate addresses: the whole item is refused and named.
    QTest::newRow("comma list") << u"a@example.com, b@example.com"_qs << QStringList() << u"a@example.com, b@example.com"_qs;
    // A line break makes the whole setting one refused item, named in full. In the next row the
    // bad item is 2988 'a' plus the 12 of "@example.com", 3000 characters, and its name ends in
    // the ellipsis 0x2026.
    QTest::newRow("header smuggled in") << u"a@example.com\nBcc: x@example.com"_qs << QStringList()
                                        << u"a@example.com\nBcc: x@example.com"_qs;
    // Named by its first 60 characters: a message box cannot show 3,000.
    QTest::newRow("3,000 characters") << u"b@example.com;"_qs + QString(2988, u'a') + u"@example.com"_qs
                                      << QStringList() << QString(60, u'a') + QChar(0x2026);
    // An international domain is accepted and returned in its ASCII-compatible form, while letters
    // beyond ASCII before the @ are refused.
    QTest::newRow("international domain goes in its ASCII form")
        << u"kunde@exämple.de; a@bücher.example"_qs
        << QStringList{u"kunde@xn--exmple-cua.de"_qs, u"a@xn--bcher-kva.example"_qs} << QString();
    QTest::newRow("letters beyond ASCII before the @") << u"a@example.com;jöhn@example.com"_qs << QStringList()
                                                       << u"jöhn@example.com"_qs;
    // The length limit applies to the ASCII form of the address, so this item is refused and named
    // with the same 60-character cut.
    QTest::newRow("ASCII form beyond the length limit")
        << QString(240, u'a') + u"@ü.example"_qs << QStringList() << QString(60, u'a') + QChar(0x2026);
}

void TestMailMessage::recipients()
{
    QFETCH(QString, setting);
    QFETCH(QStringList, addresses);
    QFETCH(QString, named);

    const Result<QStringList> result = parseRecipients(setting);
    // A refusal is expected exactly when the row names an item.
    QCOMPARE(result.ok(), named.isEmpty());
    if (result)
        QCOMPARE(*result, addresses);
    else
        QVERIFY2(result.error().startsWith(u'"' + named + u'"'), qPrintable(result.error()));
}

// No header line may pass the mail format's 998 characters: the recipients fold
// between addresses, each at the longest an address may be.
void TestMailMessage::longRecipientListsFold()
{
    QStringList to;
    // Twelve addresses of 242 + 12 = 254 characters each. Joined, they pass 998 several times
    // over, so the field must fold.
    for (char c = 'a'; c <= 'l'; ++c)
        to.append(QString(242, QLatin1Char(c)) + u"@example.com"_qs);
    const QByteArray message = composeMessage({to, u"Receipt"_qs, u"x\r\n"_qs}, kDate, "<1@host>");
    const QByteArray header = message.left(message.indexOf("\n\n"));
    for (const QByteArray &line : header.split('\n'))
        QVERIFY2(line.size() <= 998, line.left(20).constData());
    // Twelve addresses give eleven "\n " continuations.
    QCOMPARE(header.count("\n "), to.size() - 1); // each further address on a line of its own
    const QByteArrayList fields = headerFields(message);
    // The third field is To. Unfolded, it equals the plain ", "-joined list, so folding only adds
    // line breaks.
    QCOMPARE(fields.at(2), "To: " + to.join(u", "_qs).toLatin1());
}

void TestMailMessage::headersCannotBeAdded_data()
{
    QTest::addColumn<QString>("subject");
    // The rows after the first put CR LF, a lone LF with a blank line, or NUL into the subject.
    QTest::newRow("plain") << u"Your receipt JOHN DOE"_qs;
    QTest::newRow("line break and header") << u"Receipt JANE\r\nBcc: x@example.com"_qs;
    QTest::newRow("lone LF and blank line") << u"Receipt\n\nbody"_qs;
    QTest::newRow("NUL") << u"Receipt "_qs + QChar(0) + u"X"_qs;
}

void TestMailMessage::headersCannotBeAdded()
{
    QFETCH(QString, subject);
    const QByteArray message = composeMessage(sample(subject), kDate, "<1@host>");

    // Neither CR nor NUL appears anywhere: line ends are bare LF, and the subject's own control
    // characters must not appear raw.
    QVERIFY(!message.contains('\r'));
    QVERIFY(!message.contains('\0'));
    const QByteArrayList fields = headerFields(message);
    QByteArrayList names;
    for (const QByteArray &field : fields)
        names.append(field.left(field.indexOf(':')));
    // The field names, read up to each first colon, must be exactly these seven in this order, so
    // no line break in the subject opened a new field such as Bcc or ended the header early.
    QCOMPARE(names, (QByteArrayList{"Date", "Message-ID", "To", "Subject", "MIME-Version", "Content-Type",
                                    "Content-Transfer-Encoding"}));
    QCOMPARE(fields.at(0), QByteArray("Date: Sat, 07 Mar 2026 14:05:09 +0100"));
    QCOMPARE(fields.at(1), QByteArray("Message-ID: <1@host>"));
    QCOMPARE(fields.at(2), QByteArray("To: a@example.com, b@example.com"));
    // The subject decodes back exactly, control characters included, so they were encoded and not
    // dropped.
    QCOMPARE(decodeSubject(fields.at(3)), subject);
    QCOMPARE(fields.at(5), QByteArray("Content-Type: text/plain; charset=UTF-8"));
    // The body follows the blank line, with its CR LF ends turned into LF.
    QCOMPARE(message.mid(message.indexOf("\n\n") + 2), QByteArray("Header1\nJOHN DOE\n"));
}

void TestMailMessage::subjectEncoding_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("encoded");

    // Plain ASCII stays readable. A leading or doubled space, text that could be read as an
    // encoded word, letters beyond ASCII or a line too long must all be encoded.
    QTest::newRow("ASCII stays readable") << u"Your receipt JOHN DOE"_qs << false;
    QTest::newRow("leading space kept") << u" JOHN DOE"_qs << true;
    QTest::newRow("double space kept") << u"Receipt  JANE"_qs << true;
    QTest::newRow("looks like an encoded word") << u"=?UTF-8?B?QQ==?="_qs << true;
    QTest::newRow("accents") << u"Ihre Quittung JOSÉ ÅNGSTRÖM"_qs << true;
    // "Subject: " (9) plus "Receipt " (8) plus 90 gives 107 characters, over the 76 checked below.
    QTest::newRow("long ASCII") << u"Receipt "_qs + QString(90, u'x') << true;
    // Thirty three-byte characters, two four-byte ones, a space and 21 two-byte é make 90 + 8 + 1
    // + 42 = 141 UTF-8 bytes, far more than one 76-character line holds, so the field must fold
    // into several encoded words.
    QTest::newRow("long, multi-byte and beyond the BMP")
        << QString(30, QChar(0x20ac)) + QString::fromUcs4(U"\U0001F600\U0001F600 é") + QString(20, QChar(0x00e9)) << true;
}

void TestMailMessage::subjectEncoding()
{
    QFETCH(QString, subject);
    QFETCH(bool, encoded);

    // headerField returns the whole field, folded, with a final LF.
    const QByteArray field = headerField("Subject", subject);
    QVERIFY(field.endsWith('\n'));
    // Each folded line, without the final LF, must fit in 76 characters of printable ASCII.
    for (const QByteArray &line : field.chopped(1).split('\n')) {
        QVERIFY2(line.size() <= 76, line.constData());
        for (const char c : line)
            QVERIFY2(c >= 0x20 && c < 0x7f, line.constData());
    }
    // An encoded word is used exactly when the row expects one.
    QCOMPARE(field.contains("=?UTF-8?B?"), encoded);
    QByteArray unfolded = field.chopped(1);
    // Dropping the LFs unfolds the field. The space that starts each continuation stays, and
    // decodeSubject's pattern swallows it between words.
    unfolded.replace("\n", "");
    QCOMPARE(decodeSubject(unfolded), subject);
}

void TestMailMessage::bodyLinesSurviveQuotedPrintable_data()
{
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("receipt lines with trailing spaces")
        << QByteArray(" MERCHANT AGREES TO REFUND \r\n\r\n10%=$13.75  15%=$14.38  20%=$15.00  \r\n\r\n");
    QTest::newRow("equals sign and tab at the end") << QByteArray("a=b\t\r\n=\r\n");
    QTest::newRow("long line") << QByteArray(200, 'x') + "\r\n";
    QTest::newRow("long line of spaces") << QByteArray(160, ' ') + "\r\n";
    QTest::newRow("long multi-byte line") << QString(60, QChar(0x00e9)).toUtf8() + "\r\n";
    // 75 'y' then ".z": if a soft-break '=' fills the 76th place, the '.' would begin the next
    // encoded line unless it is escaped.
    QTest::newRow("dot and From at line starts") << QByteArray(".\r\nFrom here\r\n" + QByteArray(75, 'y') + ".z\r\n");
    // A lone CR or LF inside a line must come back as that byte, not as a line end.
    QTest::newRow("lone CR and LF inside a line") << QByteArray("JANE\rX\nY\r\n");
    QTest::newRow("no final line end") << QByteArray("Thank You");
    // The length 9 keeps the NUL and the bytes after it. The literal is split so that "\x1b" does
    // not swallow the 'b'.
    QTest::newRow("control characters and NUL") << QByteArray("a\x01\x1b" "b\0c\r\n", 9);
    QTest::newRow("empty") << QByteArray();
}

void TestMailMessage::bodyLinesSurviveQuotedPrintable()
{
    QFETCH(QByteArray, body);

    const QByteArray encoded = encodeQuotedPrintable(body);
    // Decoding gives back the exact bytes, CR LF pairs included, even though the encoded text
    // itself holds no CR.
    QCOMPARE(decodeQuotedPrintable(encoded), body);
    QVERIFY(!encoded.contains('\r'));
    for (const QByteArray &line : encoded.split('\n')) {
        QVERIFY2(line.size() <= 76, line.constData());
        // No encoded line may end in a space or tab or begin with '.' or "From ", and every byte
        // must be printable ASCII.
        QVERIFY2(!line.endsWith(' ') && !line.endsWith('\t'), line.constData());
        QVERIFY2(!line.startsWith('.') && !line.startsWith("From "), line.constData());
        for (const char c : line)
            QVERIFY2(c >= 0x20 && c < 0x7f, line.constData());
    }
}

QTEST_GUILESS_MAIN(TestMailMessage)
#include "tst_mailmessage.moc"
