// The start-up path fed the files a shop will meet sooner or later: it must not crash
// or hang, must say what is wrong where something is, and must never replace a file
// it could not make sense of with defaults.
#include "tests/support/windowfixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QRandomGenerator>

using namespace vtl;
using Window = vtl::test::WindowFixture;

namespace {

const QStringList kAllFiles{kSetupFile, kLastReceiptFile, kReceiptHeaderFooterFile, kEmailSettingsFile};

QByteArray garbage(qsizetype size)
{
    QRandomGenerator random(1304);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// The text of a literal, NUL bytes included.
template <std::size_t N>
QByteArray raw(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

QByteArray settings(const QByteArray &lines)
{
    return "DisplayCreditButtons=True\r\nIntCopiesToPrint=1\r\n" + lines;
}

// Every message in `shown` contains the matching text of `expected`, in order, and is
// short enough for a message box a clerk can read (a box of megabytes takes minutes to
// lay out).
bool matches(const QStringList &shown, const QStringList &expected)
{
    constexpr qsizetype kReadable = 1000;
    if (shown.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (!shown.at(i).contains(expected.at(i)) || shown.at(i).size() > kReadable)
            return false;
    }
    return true;
}

} // namespace

class TestBadInput : public QObject
{
    Q_OBJECT
private slots:
    void startUp_data();
    void startUp();
    void unreadRecordReprintsAfterTheNextSale();
    void recordReadOnReloadReprints();
};

void TestBadInput::startUp_data()
{
    QTest::addColumn<QStringList>("files");        // the files given `content`
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("directory");           // a folder of that name instead
    QTest::addColumn<QStringList>("startMessages"); // a text each start-up message holds
    QTest::addColumn<bool>("creditButtons");       // what the settings file says, read
    QTest::addColumn<QStringList>("printMessages"); // the same for Reprint Receipt
    QTest::addColumn<int>("jobs");

    const QStringList rhf{kReceiptHeaderFooterFile};
    const QStringList none;
    const QStringList count{QStringLiteral("whole number from -32768 to 32767")};

    QTest::newRow("binary garbage in every file") << kAllFiles << garbage(256 * 1024) << false << none << false << none << 0;
    QTest::newRow("NUL bytes") << rhf << settings(raw("StringHeader1=a\0b\r\n\0\0=\0\r\n\0")) << false << none << true
                               << none << 1;
    QTest::newRow("a 50 MB line") << rhf << settings("StringHeader1=" + QByteArray(50 << 20, 'A') + "\r\n")
                                  << false << none << true << none << 1;
    QTest::newRow("a 50 MB line without =") << rhf << settings(QByteArray(50 << 20, 'A')) << false << none << true
                                            << none << 1;
    QTest::newRow("invalid UTF-8") << kAllFiles << settings("StringHeader1=Caf\xe9 \xff\xfe\xc3\r\n") << false
                                   << none << true << none << 1;
    QTest::newRow("LF line ends") << rhf << raw("DisplayCreditButtons=True\nIntCopiesToPrint=1\nStringHeader1=a\n")
                                  << false << none << true << none << 1;
    QTest::newRow("mixed line ends")
        << rhf << raw("StringHeader1=a\rDisplayCreditButtons=True\nIntCopiesToPrint=1\r\n\n\rStringFooter1=b") << false
        << none << true << none << 1;
    QTest::newRow("byte order mark, then Windows-1252")
        << kAllFiles << "\xef\xbb\xbf" + settings("StringHeader1=Caf\xe9\r\n") << false << none << true << none << 1;
    const QString unreadable = QStringLiteral(" could not be read: a folder stands in its place");
    QStringList folders;
    for (const QString &name : kAllFiles)
        folders.append(name + unreadable);
    // The record could not be read, so there is nothing to reprint (rather than a blank receipt).
    const QStringList noRecord{kLastReceiptFile + QStringLiteral(" could not be read, so there is no last receipt to reprint")};
    QTest::newRow("a folder in each file's place") << kAllFiles << QByteArray() << true << folders << true << noRecord
                                                   << 0;
    QTest::newRow("a folder in the record's place")
        << QStringList{kLastReceiptFile} << QByteArray() << true << QStringList{kLastReceiptFile + unreadable}
        << true << noRecord << 0;
    QTest::newRow("empty files") << kAllFiles << QByteArray() << false << none << false << none << 0;
    QTest::newRow("huge copies") << rhf << raw("DisplayCreditButtons=True\r\nIntCopiesToPrint=99999999999\r\n")
                                 << false << none << true << count << 0;
    QTest::newRow("huge spacing") << rhf << settings("NumberOfSpacesAtBottom=4294967296\r\n")
                                  << false << none << true << count << 0;
    QTest::newRow("copies not a number") << rhf << raw("DisplayCreditButtons=True\r\nIntCopiesToPrint=abc\r\n") << false
                                         << none << true << count << 0;
    QTest::newRow("spacing beyond any number") << rhf << settings("NumberOfSpacesAtBottom=1" + QByteArray(400, '0') + "\r\n")
                                               << false << none << true << count << 0;
    QTest::newRow("a 50 MB count") << rhf << "DisplayCreditButtons=True\r\nIntCopiesToPrint=" + QByteArray(50 << 20, '9')
                                   << false << none << true << count << 0;
    QTest::newRow("negative counts")
        << rhf << raw("DisplayCreditButtons=True\r\nIntCopiesToPrint=-5\r\nNumberOfSpacesAtBottom=-32768\r\n") << false
        << none << true << none << 0;
}

void TestBadInput::startUp()
{
    QFETCH(QStringList, files);
    QFETCH(QByteArray, content);
    QFETCH(bool, directory);
    QFETCH(QStringList, startMessages);
    QFETCH(bool, creditButtons);
    QFETCH(QStringList, printMessages);
    QFETCH(int, jobs);

    Window w;
    for (const QString &name : files) {
        if (directory)
            QVERIFY(QDir(w.folder.path()).mkdir(name));
        else
            w.folder.write(name, content);
    }

    QElapsedTimer clock;
    clock.start();
    w.start();
    const QStringList shown = w.messages.take();
    QVERIFY2(matches(shown, startMessages), qPrintable(shown.join(u'\n').left(2000)));
    QCOMPARE(w.child("Command_CreditSale")->isVisible(), creditButtons);

    w.form->findChild<QAction *>(QStringLiteral("ReprintReceipt"))->trigger();
    const QStringList printed = w.messages.take();
    QVERIFY2(matches(printed, printMessages), qPrintable(printed.join(u'\n').left(2000)));
    QCOMPARE(w.printer.jobs.size(), jobs);
    qInfo("start-up and reprint took %lld ms", static_cast<long long>(clock.elapsed()));

    // Nothing the program found was replaced, and nothing was left beside it.
    for (const QString &name : files) {
        const QFileInfo info(w.folder.filePath(name));
        if (directory)
            QVERIFY2(info.isDir(), qPrintable(name));
        else
            QVERIFY2(w.folder.read(name) == content, qPrintable(name + QStringLiteral(" was rewritten")));
    }
    QStringList present = w.folder.entries();
    // The transaction history is the program's own, beside the files it found.
    present.removeIf([](const QString &name) { return name.startsWith(kHistoryFile); });
    present.sort();
    QStringList expected = kAllFiles;
    expected.sort();
    QCOMPARE(present, expected);
}

// Until a transaction is recorded there is nothing to reprint; after one, its receipt
// prints (and the record's place, still a folder, is reported when it cannot be written).
void TestBadInput::unreadRecordReprintsAfterTheNextSale()
{
    Window w;
    QVERIFY(QDir(w.folder.path()).mkdir(kLastReceiptFile));
    w.start();
    w.messages.take();
    PaymentResult approved;
    approved.Approved = true;
    approved.TransactionType = QStringLiteral("CreditSale");
    w.component->outcomes.insert(QStringLiteral("RunCreditSale"), {true, approved, std::nullopt, {}});

    w.child<QLineEdit>("Text_Amount")->setText(QStringLiteral("12.50"));
    QTest::mouseClick(w.child<QPushButton>("Command_CreditSale"), Qt::LeftButton);
    QCOMPARE(w.printer.jobs.size(), 1);
    w.messages.take();

    w.form->findChild<QAction *>(QStringLiteral("ReprintReceipt"))->trigger();
    QCOMPARE(w.messages.take(), QStringList());
    QCOMPARE(w.printer.jobs.size(), 2);
    QCOMPARE(w.printer.jobs.at(1).text, w.printer.jobs.at(0).text);
}

// Saving the Setup window loads the files again: a record readable by then reprints.
void TestBadInput::recordReadOnReloadReprints()
{
    Window w;
    QVERIFY(QDir(w.folder.path()).mkdir(kLastReceiptFile));
    w.start();
    w.messages.take();
    QVERIFY(QDir(w.folder.path()).rmdir(kLastReceiptFile));
    w.folder.write(kLastReceiptFile, "SavedTransactionType=CreditSale\r\nSavedAmountTotal=12.50\r\n");

    w.form->LoadAndConfigureForm_Main();
    QCOMPARE(w.messages.take(), QStringList());
    w.form->findChild<QAction *>(QStringLiteral("ReprintReceipt"))->trigger();
    QCOMPARE(w.messages.take(), QStringList());
    QCOMPARE(w.printer.jobs.size(), 1);
    QVERIFY(w.printer.jobs.at(0).text.contains("12.50"));
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
