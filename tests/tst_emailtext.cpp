/*
 * Checks the text of an e-mailed receipt. buildEmailBody renders the receipt settings and the last
 * recorded transaction as CR LF text, and buildEmailedReceipt adds the subject and recipients.
 * Expected bodies are built from fixed blocks: header, transaction identity, total or amount, tip
 * lines, suggested tips, gift balance, agreement, signature and footer. Each data row thus shows
 * which blocks a transaction type and the tip settings switch on or off. The subject rows check
 * that line breaks, NUL and control characters from the setting or the billing name end up as one
 * line.
 */
#include "receipt/emailtext.h"
#include "settings/emailkeys.h"
#include "settings/lastreceiptkeys.h"
#include "settings/settingsfiles.h"
#include "tests/support/receiptsamples.h"
#include "tests/support/testsupport.h"

#include <QTest>

using namespace vtl;
using vtl::test::apply;

namespace {

// A fixed locale gives the date as 3/7/26 2:05:09 PM and amounts like $12.50 on any machine.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// Expected bodies are written with "\n" for every CR LF of the mail.
QString crlf(QString text)
{
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

const QString kHeader = QStringLiteral("Header1\nHeader2\nHeader3\n\n");
// The transaction block. Only its type changes between rows, and the rest comes from the sample
// credit sale record.
QString identity(const QString &type)
{
    return QStringLiteral("Receipt No.: R-17\nTrans No.: 990011\n\nDate: 3/7/26 2:05:09 PM\nAcct: 111111\n"
                          "CardType: VISA\nTransaction Type: %1\nApproval Code: A1B2C3\n\n")
        .arg(type);
}
// Amount takes the place of Total whenever PrintTipLine is on. The one exception is gift balance,
// which shows neither line.
const QString kTotal = QStringLiteral("                            Total: $12.50\n\n");
const QString kAmount = QStringLiteral("                           Amount: $12.50\n\n\n");
const QString kBalance = QStringLiteral("           Gift Card Balance: $7.25\n\n");
const QString kTipLines = QStringLiteral("                       Tip: $   _________________\n\n"
                                         "                    Total: $   _________________\n\n");
// Suggested tips on the $12.50 total. For example, Tip2's 18.5% gives 12.50 × 1.185 = 14.8125,
// shown as 14.81. The 10% and 20% entries come from the default settings.
const QString kTips = QStringLiteral("10%=$13.75  18.5%=$14.81  20%=$15.00  \n\n");
const QString kIssuer = QStringLiteral("       I AGREE TO PAY ABOVE\n    TOTAL AMOUNT ACCORDING\n"
                                       "   TO CARD ISSUER AGREEMENT\n\n");
const QString kRefund = QStringLiteral(" MERCHANT AGREES TO REFUND \nABOVE TOTAL AMOUNT ACCORDING\n"
                                       "   TO MERCHANT AGREEMENT\n\n");
const QString kSignature = QStringLiteral("X__________________________________\n");
const QString kFooter = QStringLiteral("JOHN DOE\n\nThank You\nFor Shopping With Us.\n\n");

} // namespace

class TestEmailText : public QObject
{
    Q_OBJECT
private slots:
    void body_data();
    void body();
    void subjectStaysOneLine_data();
    void subjectStaysOneLine();
};

void TestEmailText::body_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QString>("expected");

    // Tip line and suggested tips are both on, with the second percentage set to 18.5.
    // PrintSuggestedTips is given as 1 rather than True.
    const QStringList bothTipSettings{QStringLiteral("PrintTipLine=True"), QStringLiteral("PrintSuggestedTips=1"),
                                      QStringLiteral("Tip2=18.5")};
    QTest::newRow("default credit sale: no cashier, signature right before the name")
        << QStringList() << QStringList()
        << kHeader + identity(QStringLiteral("CreditSale")) + kTotal + kIssuer + kSignature + kFooter;
    QTest::newRow("credit return: refund agreement, no signature")
        << QStringList() << QStringList{QStringLiteral("SavedTransactionType=CreditReturn")}
        << kHeader + identity(QStringLiteral("CreditReturn")) + kTotal + kRefund + kFooter;
    QTest::newRow("credit sale with tip lines and suggested tips")
        << bothTipSettings << QStringList()
        << kHeader + identity(QStringLiteral("CreditSale")) + kAmount + kTipLines + kTips + kIssuer + kSignature + kFooter;
    // Gift redeem gets suggested tips after the balance, but no tip lines, agreement or signature.
    QTest::newRow("gift redeem with both tip settings: suggested tips but no tip lines")
        << bothTipSettings << QStringList{QStringLiteral("SavedTransactionType=GiftRedeem")}
        << kHeader + identity(QStringLiteral("GiftRedeem")) + kAmount + kBalance + kTips + kFooter;
    QTest::newRow("gift balance with both tip settings: no amount line")
        << bothTipSettings << QStringList{QStringLiteral("SavedTransactionType=GiftBalance")}
        << kHeader + identity(QStringLiteral("GiftBalance")) + kBalance + kTips + kFooter;
    QTest::newRow("gift add value without tip line")
        << QStringList() << QStringList{QStringLiteral("SavedTransactionType=GiftAddValue")}
        << kHeader + identity(QStringLiteral("GiftAddValue")) + kTotal + kBalance + kFooter;
    // Suggested tips depend on PrintTipLine, so without it they are left out and Total stays.
    QTest::newRow("suggested tips without the tip line: no tips")
        << QStringList{QStringLiteral("PrintSuggestedTips=1"), QStringLiteral("Tip2=18.5")} << QStringList()
        << kHeader + identity(QStringLiteral("CreditSale")) + kTotal + kIssuer + kSignature + kFooter;
    QTest::newRow("gift redeem max: total and balance")
        << QStringList() << QStringList{QStringLiteral("SavedTransactionType=GiftRedeemMax")}
        << kHeader + identity(QStringLiteral("GiftRedeemMax")) + kTotal + kBalance + kFooter;
    QTest::newRow("credit return with tip line: tip lines, refund agreement")
        << QStringList{QStringLiteral("PrintTipLine=True")} << QStringList{QStringLiteral("SavedTransactionType=CreditReturn")}
        << kHeader + identity(QStringLiteral("CreditReturn")) + kAmount + kTipLines + kRefund + kFooter;
    QTest::newRow("debit sale: issuer agreement, no signature")
        << QStringList() << QStringList{QStringLiteral("SavedTransactionType=DebitSale")}
        << kHeader + identity(QStringLiteral("DebitSale")) + kTotal + kIssuer + kFooter;
    QTest::newRow("debit return: refund agreement")
        << QStringList() << QStringList{QStringLiteral("SavedTransactionType=DebitReturn")}
        << kHeader + identity(QStringLiteral("DebitReturn")) + kTotal + kRefund + kFooter;
    QTest::newRow("ACH sale: no agreement, no signature")
        << QStringList() << QStringList{QStringLiteral("SavedTransactionType=ACHSale")}
        << kHeader + identity(QStringLiteral("ACHSale")) + kTotal + kFooter;
    QTest::newRow("credit auth: issuer agreement and signature")
        << QStringList() << QStringList{QStringLiteral("SavedTransactionType=CreditAuth")}
        << kHeader + identity(QStringLiteral("CreditAuth")) + kTotal + kIssuer + kSignature + kFooter;
    // Type names are matched with letter case. Lowercase creditsale therefore gets no tip lines,
    // agreement or signature, only the amount and suggested tips.
    QTest::newRow("unnamed type, letter case counts: amount and suggested tips only")
        << bothTipSettings << QStringList{QStringLiteral("SavedTransactionType=creditsale")}
        << kHeader + identity(QStringLiteral("creditsale")) + kAmount + kTips + kFooter;
    // With every record field empty, the Receipt No. and Trans No. lines disappear and the other
    // labels stay with nothing after them. The empty type adds no agreement or signature, and the
    // name line is left blank.
    QTest::newRow("no transaction recorded yet")
        << QStringList()
        << QStringList{QStringLiteral("SavedReceiptNo="), QStringLiteral("SavedTransID="), QStringLiteral("SavedDate="),
                       QStringLiteral("SavedAmountTotal="), QStringLiteral("SavedMaskedAccount="),
                       QStringLiteral("SavedAccountCardType="), QStringLiteral("SavedTransactionType="),
                       QStringLiteral("SavedApprovalNumberResult="), QStringLiteral("SavedBillingName=")}
        << kHeader
               + QStringLiteral("\nDate: \nAcct: \nCardType: \nTransaction Type: \nApproval Code: \n\n"
                                "                            Total: $\n\n"
                                "\n\nThank You\nFor Shopping With Us.\n\n");
}

void TestEmailText::body()
{
    QFETCH(QStringList, settings);
    QFETCH(QStringList, record);
    QFETCH(QString, expected);

    SettingsTable receiptSettings = SettingsFiles::defaultReceiptHeaderFooter();
    apply(receiptSettings, settings);
    SettingsTable lastReceipt = test::creditSaleRecord();
    // A balance of 7.25 feeds the $7.25 that kBalance expects in the gift rows.
    lastReceipt.set(RecordKey::SavedAmountBalance, QStringLiteral("7.25"));
    // Row values are applied over the sample record, just as the settings rows are applied over
    // the defaults, so each row states only what differs.
    apply(lastReceipt, record);

    QCOMPARE(buildEmailBody(receiptSettings, lastReceipt, kUs), crlf(expected));
}

void TestEmailText::subjectStaysOneLine_data()
{
    QTest::addColumn<QString>("emailSubject");
    QTest::addColumn<QString>("billingName");
    QTest::addColumn<QString>("subject");

    QTest::newRow("subject and name") << u"Your receipt"_qs << u"JOHN DOE"_qs << u"Your receipt JOHN DOE"_qs;
    // An empty subject still keeps the space before the name.
    QTest::newRow("empty subject: a space, then the name") << QString() << u"JOHN DOE"_qs << u" JOHN DOE"_qs;
    // CR and LF in the name each become a space, so "JANE\r\nBcc" turns into JANE, two spaces,
    // then Bcc.
    QTest::newRow("header in the billing name")
        << u"Receipt"_qs << u"JANE\r\nBcc: x@example.com"_qs << u"Receipt JANE  Bcc: x@example.com"_qs;
    // LF, CR and NUL in the subject setting each become a single space.
    QTest::newRow("line breaks and NUL in the subject setting")
        << u"A\nB\rC"_qs + QChar(0) + u"D"_qs << u"JO"_qs << u"A B C D JO"_qs;
    // The name's other control characters become question marks, while its printable letters stay.
    QTest::newRow("printer commands in the name")
        << u"Receipt"_qs << u"JO\x1Bp\x1DV\x85"_qs << u"Receipt JO?p?V?"_qs;
}

void TestEmailText::subjectStaysOneLine()
{
    QFETCH(QString, emailSubject);
    QFETCH(QString, billingName);
    QFETCH(QString, subject);

    SettingsTable email = SettingsFiles::defaultEmailSettings();
    email.set(EmailKey::EmailSubject, emailSubject);
    email.set(EmailKey::EmailToAddress, QStringLiteral("a@example.com; b@example.com"));
    SettingsTable receiptSettings = SettingsFiles::defaultReceiptHeaderFooter();
    SettingsTable lastReceipt = test::creditSaleRecord();
    lastReceipt.set(RecordKey::SavedBillingName, billingName);

    const EmailedReceipt receipt = buildEmailedReceipt(email, receiptSettings, lastReceipt, kUs);
    QCOMPARE(receipt.subject, subject);
    // The recipients are passed through as the setting's own text, not split into addresses.
    QCOMPARE(receipt.to, QStringLiteral("a@example.com; b@example.com"));
    // The body shows the name on its own line, control characters replaced as on paper.
    QString shown = billingName;
    for (QChar &c : shown)
        c = c.category() == QChar::Other_Control ? u'?' : c;
    QVERIFY(receipt.body.contains(QStringLiteral("\r\n") + shown + QStringLiteral("\r\n\r\n")));
}

QTEST_GUILESS_MAIN(TestEmailText)
#include "tst_emailtext.moc"
