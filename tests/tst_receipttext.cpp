/*
 * Checks that the receipt builder turns a receipt settings table and a last-transaction record
 * into the exact bytes the printer gets. The cases cover each transaction type, the tip options,
 * copy counts, two copies per page and bottom spacing. Expected documents are put together from
 * fixed text pieces, and printed() turns their line breaks into CR LF before comparison. build()
 * drives a ReceiptRun in three steps: start() checks the settings and can fail with a message,
 * documentCount() is read next, and next() is called until it returns nothing. Money text depends
 * on the system locale: german() switches the expected decimal commas and euro format when the
 * locale is de_DE.
 */
#include "receipt/receipttext.h"
#include "settings/receiptkeys.h"
#include "settings/settingsfiles.h"
#include "tests/support/receiptsamples.h"
#include "tests/support/testsupport.h"

#include <QTest>

using namespace vtl;
using vtl::test::apply;

// Registers SettingsValue with the meta-type system so it can be a QTest data column in
// badCountsPrintNothing_data.
Q_DECLARE_METATYPE(vtl::SettingsValue)

namespace {

// Only the exact locale name de_DE switches the expectations; every other locale, including other
// German ones, is expected to format like English.
bool german()
{
    return QLocale::system().name() == u"de_DE";
}

// Expected receipts are written with "\n" for every line break the printer gets.
QByteArray printed(const QString &text)
{
    // Encodes as UTF-8 first, so non-ASCII text such as the euro sign and the no-break space in
    // the German tip rows becomes multibyte in the expected bytes.
    QByteArray bytes = text.toUtf8();
    // Each LF becomes CR LF, for example "A\nB" becomes "A\r\nB". Expected strings must not
    // contain CR themselves, or the result would hold CR CR LF.
    return bytes.replace("\n", "\r\n");
}

// The pieces every expected receipt below is put together from, written out as the
// printer receives them.
const QString kHeader = QStringLiteral("Header1\nHeader2\nHeader3\n\n");
// The leading empty line and the trailing space after the cashier's name are part of the printed
// layout. The Cashier, Receipt No. and Trans No. lines vanish when those record values are empty,
// as the last row of wholeReceipts_data shows.
const QString kIdentity = QStringLiteral("\nCashier: Ann \nReceipt No.: R-17\nTrans No.: 990011\n"
                                         "\nDate: 3/7/26 2:05:09 PM\n\nAcct: 111111\nCardType: VISA\n");
QString typeLines(const QString &type)
{
    // Every document carries these two lines and a blank line, whatever the type.
    return QStringLiteral("Transaction Type: %1\nApproval Code: A1B2C3\n\n").arg(type);
}
// The total is stored in the record as text (see saleRecord), so it prints exactly as written
// here, with the locale's decimal separator.
QString amount() { return german() ? QStringLiteral("12,50") : QStringLiteral("12.50"); }
// The leading spaces right-align the label; "Total" is used when no tip line is printed, while
// amountLine labels the same sum "Amount".
QString totalLine() { return QStringLiteral("                            Total: $%1\n\n\n").arg(amount()); }
QString amountLine() { return QStringLiteral("                           Amount: $%1\n\n\n").arg(amount()); }
QString balanceLine()
{
    // Prints 12.5 and not 12.50 because saleRecord stores the balance as the number 12.5, and that
    // number is written in its shortest form with the locale's separator.
    return QStringLiteral("           Gift Card Balance: $%1\n\n\n").arg(german() ? u"12,5" : u"12.5");
}
// Empty write-in lines for a handwritten tip and total; they appear only for the types that get
// tip lines (see the debit and gift rows).
const QString kTipLines = QStringLiteral("                      Tip: $   _________________\n\n\n"
                                         "                    Total: $   _________________\n\n");
const QString kIssuer = QStringLiteral("       I AGREE TO PAY ABOVE\n    TOTAL AMOUNT ACCORDING\n"
                                       "   TO CARD ISSUER AGREEMENT\n\n\n");
const QString kRefund = QStringLiteral(" MERCHANT AGREES TO REFUND \nABOVE TOTAL AMOUNT ACCORDING\n"
                                       "   TO MERCHANT AGREEMENT\n\n\n");
const QString kSignature = QStringLiteral("X__________________________________\n\n");
const QString kFooter = QStringLiteral("JOHN DOE\n\nThank You\nFor Shopping With Us.\n\n");
// Separates the two copies on one page, and also trails a page that holds a single odd copy.
const QString kCut = QStringLiteral(" \n\n\n____________Cut Here______________\n\n\n");

QString creditSale()
{
    // The default record is a CreditSale with no tip line, so it gets Total, the issuer agreement
    // and a signature line; most rows below are variations of this.
    return kHeader + kIdentity + typeLines(QStringLiteral("CreditSale")) + totalLine() + kIssuer + kSignature + kFooter;
}

// Every document of a run, or the run's failure.
struct Built
{
    // In the order next() returned them.
    QByteArrayList documents;
    // Empty when start() succeeded; a failed start leaves documents empty and documentCount at 0.
    QString error;
    int documentCount = 0; // what the run announced before the first document
};

// Both tables are taken by reference because starting a run adds missing keys to them (see
// readingInsertsMissingKeys).
Built build(SettingsTable &settings, SettingsTable &record)
{
    Result<ReceiptRun> run = ReceiptRun::start(settings, record);
    if (!run)
        return {{}, run.error()};
    Built built;
    built.documentCount = run->documentCount();
    // Stops at the first empty optional, which is how a run signals it has no more documents.
    while (const std::optional<QByteArray> document = run->next())
        built.documents.append(*document);
    return built;
}

// Starts from the sample credit-sale record and overrides both amounts, so every receipt here
// prints the same 12.50 total and 12.5 balance.
SettingsTable saleRecord()
{
    SettingsTable record = test::creditSaleRecord();
    record.set(QStringLiteral("SavedAmountTotal"), amount());
    record.set(QStringLiteral("SavedAmountBalance"), 12.5); // kept as a number until written
    return record;
}

// Writes an English decimal in the form the locale reads, for example "18.5" becomes "18,5" under
// de_DE, so settings such as Tip2 and fractional copy counts still read as numbers.
QString decimal(const char *english)
{
    QString text = QString::fromLatin1(english);
    return german() ? text.replace(u'.', u',') : text;
}

} // namespace

class TestReceiptText : public QObject
{
    Q_OBJECT
private slots:
    void wholeReceipts_data();
    void wholeReceipts();
    void emptyRecordPrintsTheBareTemplate();
    void readingInsertsMissingKeys();
    void badCountsPrintNothing_data();
    void badCountsPrintNothing();
    void blankCountsReadZero_data();
    void blankCountsReadZero();
    void largestCountsBuildOneDocumentAtATime();
    void suggestedTipAsRegionalCurrency_data();
    void suggestedTipAsRegionalCurrency();
};

// Each row lists settings lines applied over the default receipt settings, record lines applied
// over saleRecord(), and the full text of each document the run should return.
void TestReceiptText::wholeReceipts_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QStringList>("documents");

    const QString sale = creditSale();
    const QString twoPerPage = QStringLiteral("Print2PerPage=True");

    // Empty lists keep the defaults: one copy, one document.
    QTest::newRow("default credit sale") << QStringList() << QStringList() << QStringList{sale};
    QTest::newRow("gift balance") << QStringList() << QStringList{QStringLiteral("SavedTransactionType=GiftBalance")}
                                  << QStringList{kHeader + kIdentity + typeLines(QStringLiteral("GiftBalance"))
                                                 + balanceLine() + kFooter};
    // A gift balance ignores both tip options: no Amount line, no tip lines and no suggested tips.
    QTest::newRow("gift balance with tip line")
        << QStringList{QStringLiteral("PrintTipLine=True"), QStringLiteral("PrintSuggestedTips=True")}
        << QStringList{QStringLiteral("SavedTransactionType=GiftBalance")}
        << QStringList{kHeader + kIdentity + typeLines(QStringLiteral("GiftBalance")) + balanceLine() + kFooter};
    // "1" counts as a true flag here, since the Amount label replaces Total; a gift redeem still
    // gets no tip write-in lines and adds the balance after the amount.
    QTest::newRow("gift redeem with tip line")
        << QStringList{QStringLiteral("PrintTipLine=1")} << QStringList{QStringLiteral("SavedTransactionType=GiftRedeem")}
        << QStringList{kHeader + kIdentity + typeLines(QStringLiteral("GiftRedeem")) + amountLine() + balanceLine()
                       + kFooter};
    // Returns get the refund agreement and no signature line.
    QTest::newRow("credit return") << QStringList() << QStringList{QStringLiteral("SavedTransactionType=CreditReturn")}
                                   << QStringList{kHeader + kIdentity + typeLines(QStringLiteral("CreditReturn"))
                                                  + totalLine() + kRefund + kFooter};
    QTest::newRow("debit sale") << QStringList() << QStringList{QStringLiteral("SavedTransactionType=DebitSale")}
                                << QStringList{kHeader + kIdentity + typeLines(QStringLiteral("DebitSale"))
                                               + totalLine() + kIssuer + kFooter};
    QTest::newRow("debit return") << QStringList() << QStringList{QStringLiteral("SavedTransactionType=DebitReturn")}
                                  << QStringList{kHeader + kIdentity + typeLines(QStringLiteral("DebitReturn"))
                                                 + totalLine() + kRefund + kFooter};
    QTest::newRow("ACH sale") << QStringList() << QStringList{QStringLiteral("SavedTransactionType=ACHSale")}
                              << QStringList{kHeader + kIdentity + typeLines(QStringLiteral("ACHSale")) + totalLine()
                                             + kFooter};
    QTest::newRow("credit auth") << QStringList() << QStringList{QStringLiteral("SavedTransactionType=CreditAuth")}
                                 << QStringList{kHeader + kIdentity + typeLines(QStringLiteral("CreditAuth"))
                                                + totalLine() + kIssuer + kSignature + kFooter};

    // Tip1 and Tip3 keep their defaults of 10 and 20, and Tip2 is set to 18.5. Each suggestion is
    // the total plus that share: 12.50 * 1.10 = 13.75, 12.50 * 1.185 = 14.8125 shown as 14.81, and
    // 12.50 * 1.20 = 15.00.
    const QString tips = german() ? QStringLiteral("10%=13,75\u00a0€  18,5%=14,81\u00a0€  20%=15,00\u00a0€  \n\n")
                                  : QStringLiteral("10%=$13.75  18.5%=$14.81  20%=$15.00  \n\n");
    QTest::newRow("tip line with suggested tips")
        << QStringList{QStringLiteral("PrintTipLine=True"), QStringLiteral("PrintSuggestedTips=True"),
                       QStringLiteral("Tip2=") + decimal("18.5")}
        << QStringList()
        << QStringList{kHeader + kIdentity + typeLines(QStringLiteral("CreditSale")) + amountLine() + kTipLines + tips
                       + kIssuer + kSignature + kFooter};
    QTest::newRow("tip line without suggested tips")
        << QStringList{QStringLiteral("PrintTipLine=True")} << QStringList{QStringLiteral("SavedTransactionType=CreditReturn")}
        << QStringList{kHeader + kIdentity + typeLines(QStringLiteral("CreditReturn")) + amountLine() + kTipLines
                       + kRefund + kFooter};
    // Suggested tips are printed only together with the tip line, so this row gives the plain
    // default sale.
    QTest::newRow("suggested tips without the tip line: no tips")
        << QStringList{QStringLiteral("PrintSuggestedTips=True"), QStringLiteral("Tip2=") + decimal("18.5")}
        << QStringList() << QStringList{sale};
    // GiftRedeemMax keeps the Total label, unlike GiftRedeem, and also prints the balance.
    QTest::newRow("gift redeem max: total and balance")
        << QStringList() << QStringList{QStringLiteral("SavedTransactionType=GiftRedeemMax")}
        << QStringList{kHeader + kIdentity + typeLines(QStringLiteral("GiftRedeemMax")) + totalLine() + balanceLine()
                       + kFooter};
    // A debit sale with the tip option gets the Amount label but no write-in lines, no suggestions
    // and no signature.
    QTest::newRow("tip line on a debit sale")
        << QStringList{QStringLiteral("PrintTipLine=True"), QStringLiteral("PrintSuggestedTips=True")}
        << QStringList{QStringLiteral("SavedTransactionType=DebitSale")}
        << QStringList{kHeader + kIdentity + typeLines(QStringLiteral("DebitSale")) + amountLine() + kIssuer + kFooter};

    // A type the program does not name passes through as reported; letter case counts.
    QTest::newRow("unnamed type: amount only")
        << QStringList{QStringLiteral("PrintTipLine=True"), QStringLiteral("PrintSuggestedTips=True")}
        << QStringList{QStringLiteral("SavedTransactionType=creditsale")}
        << QStringList{kHeader + kIdentity + typeLines(QStringLiteral("creditsale")) + amountLine() + kFooter};

    // Zero copies give no document at all, even with two per page on.
    QTest::newRow("0 copies") << QStringList{QStringLiteral("IntCopiesToPrint=0"), twoPerPage} << QStringList()
                              << QStringList();
    QTest::newRow("-1 copies") << QStringList{QStringLiteral("IntCopiesToPrint=-1")} << QStringList() << QStringList();
    // Halves round to the even count: 0.5 gives 0, 2.5 gives 2 (one pair) and 3.5 gives 4 (two
    // pairs), as the rows below show.
    QTest::newRow("0.5 copies rounds to 0")
        << QStringList{QStringLiteral("IntCopiesToPrint=") + decimal("0.5")} << QStringList() << QStringList();
    QTest::newRow("1 copy two per page") << QStringList{QStringLiteral("IntCopiesToPrint=1"), twoPerPage}
                                         << QStringList() << QStringList{sale};
    QTest::newRow("1.5 copies two per page: each on its own page")
        << QStringList{QStringLiteral("IntCopiesToPrint=") + decimal("1.5"), twoPerPage} << QStringList()
        << QStringList{sale, sale};
    QTest::newRow("2.5 copies two per page: one pair")
        << QStringList{QStringLiteral("IntCopiesToPrint=") + decimal("2.5"), twoPerPage} << QStringList()
        << QStringList{sale + kCut + sale};
    QTest::newRow("2 copies") << QStringList{QStringLiteral("IntCopiesToPrint=2")} << QStringList()
                              << QStringList{sale, sale};
    QTest::newRow("2 copies two per page") << QStringList{QStringLiteral("IntCopiesToPrint=2"), twoPerPage}
                                           << QStringList() << QStringList{sale + kCut + sale};
    // Three copies give documentCount 2: a full pair, then the third copy with its cut line on a
    // page of its own.
    QTest::newRow("3 copies two per page: the odd copy's page goes out at once")
        << QStringList{QStringLiteral("IntCopiesToPrint=3"), twoPerPage} << QStringList()
        << QStringList{sale + kCut + sale, sale + kCut};
    QTest::newRow("3.5 copies two per page rounds to 4")
        << QStringList{QStringLiteral("IntCopiesToPrint=") + decimal("3.5"), twoPerPage} << QStringList()
        << QStringList{sale + kCut + sale, sale + kCut + sale};

    // The default bottom character is a space, so each of the three spacing lines prints as " "
    // followed by a blank line, and every copy gets them.
    QTest::newRow("three bottom spacing lines")
        << QStringList{QStringLiteral("NumberOfSpacesAtBottom=3"), QStringLiteral("IntCopiesToPrint=2")} << QStringList()
        << QStringList{sale + QStringLiteral(" \n\n \n\n \n\n"), sale + QStringLiteral(" \n\n \n\n \n\n")};
    // A line break in a value is no line break of the receipt: it prints as "??".
    QTest::newRow("a value with a line break, no optional numbers")
        << QStringList{QStringLiteral("StringHeader4=Main St\r\nSpringfield"), QStringLiteral("CharacterToUseAtBottom=*"),
                       QStringLiteral("NumberOfSpacesAtBottom=1")}
        << QStringList{QStringLiteral("SavedCashier="), QStringLiteral("SavedReceiptNo="), QStringLiteral("SavedTransID=")}
        << QStringList{QStringLiteral("Header1\nHeader2\nHeader3\nMain St??Springfield\n"
                                      "\nDate: 3/7/26 2:05:09 PM\n\nAcct: 111111\nCardType: VISA\n")
                       + typeLines(QStringLiteral("CreditSale")) + totalLine() + kIssuer + kSignature + kFooter
                       + QStringLiteral("*\n\n")};
}

void TestReceiptText::wholeReceipts()
{
    QFETCH(QStringList, settings);
    QFETCH(QStringList, record);
    QFETCH(QStringList, documents);

    // Both tables are copied into locals because the run may add keys to them.
    SettingsTable receiptSettings = SettingsFiles::defaultReceiptHeaderFooter();
    apply(receiptSettings, settings);
    SettingsTable lastReceipt = saleRecord();
    apply(lastReceipt, record);

    const Built run = build(receiptSettings, lastReceipt);
    // Checked first so that a failed start reports its message rather than a count mismatch.
    QCOMPARE(run.error, QString());
    QByteArrayList expected;
    for (const QString &document : documents)
        expected.append(printed(document));
    QCOMPARE(run.documents.size(), expected.size());
    // The count announced before the first document must match what next() actually delivers.
    QCOMPARE(run.documentCount, expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(run.documents.at(i), expected.at(i));
}

void TestReceiptText::emptyRecordPrintsTheBareTemplate()
{
    // A reprint before any transaction: the fresh record file holds only empty values.
    SettingsTable settings = SettingsFiles::defaultReceiptHeaderFooter();
    // Every value in this record is empty, so the labels print with nothing after them, the
    // cashier block is left out, and the empty billing name leaves a blank line where the name
    // would be.
    SettingsTable record = SettingsFiles::emptyLastReceipt();
    const QByteArray bare = printed(kHeader + QStringLiteral("\nDate: \n\nAcct: \nCardType: \nTransaction Type: \n"
                                                             "Approval Code: \n\n"
                                                             "                            Total: $\n\n\n"
                                                             "\n\nThank You\nFor Shopping With Us.\n\n"));
    QCOMPARE(build(settings, record).documents, QByteArrayList{bare});

    // With suggested tips on, an amount that is no number counts as nothing.
    apply(settings, {QStringLiteral("PrintTipLine=True"), QStringLiteral("PrintSuggestedTips=True")});
    // A type is needed because a blank type gets no tip lines; the blank total then counts as
    // zero, so all three suggestions are zero.
    record.set(QStringLiteral("SavedTransactionType"), QStringLiteral("CreditSale"));
    const QString zero = german() ? QStringLiteral("0,00\u00a0€") : QStringLiteral("$0.00");
    const QByteArray document = build(settings, record).documents.value(0);
    QVERIFY2(document.contains(printed(QStringLiteral("10%=%1  15%=%1  20%=%1  \n\n").arg(zero))), document.constData());
}

// Both tables start nearly empty, and building the receipt fills in the keys it reads.
void TestReceiptText::readingInsertsMissingKeys()
{
    SettingsTable settings;
    settings.set(ReceiptKey::IntCopiesToPrint, QStringLiteral("1"));
    settings.set(ReceiptKey::NumberOfSpacesAtBottom, QStringLiteral("1"));
    settings.set(QStringLiteral("PrintTipLine"), QStringLiteral("True"));
    settings.set(QStringLiteral("PrintSuggestedTips"), QStringLiteral("True"));
    SettingsTable record;
    record.set(QStringLiteral("SavedTransactionType"), QStringLiteral("CreditSale"));

    QCOMPARE(build(settings, record).documents.size(), 1);
    // The record gains its missing keys after the one that was already there, in the order the
    // builder reads them.
    QCOMPARE(record.keys(),
             (QStringList{QStringLiteral("SavedTransactionType"), QStringLiteral("SavedCashier"),
                          QStringLiteral("SavedReceiptNo"), QStringLiteral("SavedTransID"), QStringLiteral("SavedDate"),
                          QStringLiteral("SavedMaskedAccount"), QStringLiteral("SavedAccountCardType"),
                          QStringLiteral("SavedApprovalNumberResult"), QStringLiteral("SavedAmountTotal"),
                          QStringLiteral("SavedBillingName")}));
    for (const char *key : {"StringHeader1", "StringHeader4", "Tip1", "Tip2", "Tip3", "StringFooter3",
                            "CharacterToUseAtBottom", "Print2PerPage"})
        QVERIFY2(settings.contains(QString::fromLatin1(key)), key);
    // The builder adds only the keys it reads, so this default is never added here.
    QVERIFY(!settings.contains(QStringLiteral("DefaultPrinter"))); // the printer is chosen elsewhere
}

// Valid counts are whole numbers that fit in 16 bits, from -32768 to 32767; each row breaks this
// for one key.
void TestReceiptText::badCountsPrintNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<SettingsValue>("value");
    const QString copies = ReceiptKey::IntCopiesToPrint;
    const QString spaces = ReceiptKey::NumberOfSpacesAtBottom;
    QTest::newRow("copies not a number") << copies << SettingsValue("abc");
    QTest::newRow("copies with a unit") << copies << SettingsValue("2 copies");
    QTest::newRow("copies above") << copies << SettingsValue("40000");
    QTest::newRow("copies below") << copies << SettingsValue("-32769");
    // 32767.5 rounds to 32768, which is out of range even though the text is only half a unit
    // above the limit.
    QTest::newRow("copies rounding above") << copies << SettingsValue(decimal("32767.5"));
    // A numeric value rather than text is checked the same way, and the message shows it through
    // toText().
    QTest::newRow("copies as a number above") << copies << SettingsValue(1e6);
    QTest::newRow("spacing not a number") << spaces << SettingsValue("three");
    QTest::newRow("spacing above") << spaces << SettingsValue("70000");
    // Spacing is checked even when zero copies mean nothing would be printed.
    QTest::newRow("spacing with no copies") << spaces << SettingsValue("-99999");
}

void TestReceiptText::badCountsPrintNothing()
{
    QFETCH(QString, key);
    QFETCH(SettingsValue, value);
    SettingsTable settings = SettingsFiles::defaultReceiptHeaderFooter();
    // Only this row needs copies at zero, so the spacing error is shown to come up without any
    // copy to print.
    if (QTest::currentDataTag() == QByteArrayLiteral("spacing with no copies"))
        settings.set(ReceiptKey::IntCopiesToPrint, QStringLiteral("0"));
    settings.set(key, value);
    SettingsTable record = saleRecord();

    const Built run = build(settings, record);
    QVERIFY(run.documents.isEmpty());
    // The message names the key and the file and repeats the rejected value as text.
    QCOMPARE(run.error, key + QStringLiteral(" in ReceiptHeaderFooter.txt is not a whole number from -32768 to 32767: ")
                            + value.toText());

    // The upper bound itself must pass, so this also shows the failure above came from the value,
    // not from the table.
    settings.set(key, QStringLiteral("32767")); // the largest count is a count
    Result<ReceiptRun> largest = ReceiptRun::start(settings, record);
    QVERIFY(largest.ok());
}

// An absent key and an empty value both read as zero: zero copies give no document and no error,
// and zero spacing gives one document without bottom lines.
void TestReceiptText::blankCountsReadZero_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("absent"); // else present and empty
    QTest::addColumn<int>("documents");
    QTest::newRow("copies absent") << ReceiptKey::IntCopiesToPrint << true << 0;
    QTest::newRow("copies empty") << ReceiptKey::IntCopiesToPrint << false << 0;
    QTest::newRow("spacing absent") << ReceiptKey::NumberOfSpacesAtBottom << true << 1;
    QTest::newRow("spacing empty") << ReceiptKey::NumberOfSpacesAtBottom << false << 1;
}

void TestReceiptText::blankCountsReadZero()
{
    QFETCH(QString, key);
    QFETCH(bool, absent);
    QFETCH(int, documents);
    SettingsTable settings = SettingsFiles::defaultReceiptHeaderFooter();
    // Spacing of 2 is set first so that clearing it visibly removes bottom lines; in the copies
    // rows it does not matter, since nothing prints.
    settings.set(ReceiptKey::NumberOfSpacesAtBottom, QStringLiteral("2"));
    if (absent)
        settings.remove(key);
    else
        settings.set(key, QString());
    SettingsTable record = saleRecord();

    const Built run = build(settings, record);
    QCOMPARE(run.error, QString());
    QCOMPARE(run.documents.size(), documents);
    if (documents)
        QCOMPARE(run.documents.at(0), printed(creditSale())); // no bottom lines
}

// Only the first two documents are taken; each already holds 32767 bottom lines of five bytes,
// about 164 KB.
void TestReceiptText::largestCountsBuildOneDocumentAtATime()
{
    // 32767 copies of 32767 bottom lines each would be gigabytes if the run were
    // built before its first document went out.
    SettingsTable settings = SettingsFiles::defaultReceiptHeaderFooter();
    settings.set(ReceiptKey::IntCopiesToPrint, QStringLiteral("32767"));
    settings.set(ReceiptKey::NumberOfSpacesAtBottom, QStringLiteral("32767"));
    settings.set(ReceiptKey::CharacterToUseAtBottom, QStringLiteral("*"));
    SettingsTable record = saleRecord();

    Result<ReceiptRun> run = ReceiptRun::start(settings, record);
    QVERIFY(run.ok());
    QCOMPARE(run->documentCount(), 32767);
    // Each bottom line is the "*" character followed by a blank line, in CR LF.
    const QByteArray bottom = QByteArray("*\r\n\r\n").repeated(32767);
    for (int i = 0; i < 2; ++i) {
        const std::optional<QByteArray> document = run->next();
        QVERIFY(document);
        QCOMPARE(*document, printed(creditSale()) + bottom);
    }
}

void TestReceiptText::suggestedTipAsRegionalCurrency_data()
{
    // The suggestion is the total plus percent of it, for example 10 of 1234.5 gives 1357.95 and
    // 10 of -20 gives -22.
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::newRow("18.5 of 12.50") << 18.5 << 12.5 << QStringLiteral("$14.81") << QStringLiteral("14,81\u00a0€");
    QTest::newRow("group separators") << 10.0 << 1234.5 << QStringLiteral("$1,357.95")
                                      << QStringLiteral("1.357,95\u00a0€");
    // A negative sum is written in parentheses in both locales rather than with a minus sign.
    QTest::newRow("negative in parentheses") << 10.0 << -20.0 << QStringLiteral("($22.00)")
                                             << QStringLiteral("(22,00\u00a0€)");
    QTest::newRow("leading zero") << 0.0 << 0.25 << QStringLiteral("$0.25") << QStringLiteral("0,25\u00a0€");
}

void TestReceiptText::suggestedTipAsRegionalCurrency()
{
    QFETCH(double, percent);
    QFETCH(double, total);
    QFETCH(QString, english);
    QFETCH(QString, german);
    // The leading :: reaches the locale helper, since the fetched QString named german hides it
    // here.
    QCOMPARE(suggestedTip(percent, total), ::german() ? german : english);
}

QTEST_GUILESS_MAIN(TestReceiptText)
#include "tst_receipttext.moc"
