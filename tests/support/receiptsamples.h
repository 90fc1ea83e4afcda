#pragma once

#include "settings/settingsfiles.h"
#include "settings/settingstable.h"

#include <QByteArray>

namespace vtl::test {

// How a thermal printer's document starts: initialise, then select the code page by
// its number (PC437 0, PC852 18, PC858 19).
inline QByteArray escPosStart(char page)
{
    return QByteArray("\x1B@\x1Bt", 4) + page;
}
inline QByteArray escPosStartPC858()
{
    return escPosStart(19);
}

// How it ends when the paper is cut: feed and cut.
inline QByteArray escPosCut()
{
    return QByteArray("\x1DV\x42\x00", 4);
}

// A credit sale as the transaction record holds it after an approval.
inline SettingsTable creditSaleRecord()
{
    SettingsTable record;
    record.set(QStringLiteral("SavedCashier"), QStringLiteral("Ann"));
    record.set(QStringLiteral("SavedReceiptNo"), QStringLiteral("R-17"));
    record.set(QStringLiteral("SavedDate"), QStringLiteral("3/7/26 2:05:09 PM"));
    record.set(QStringLiteral("SavedAmountTotal"), QStringLiteral("12.50"));
    record.set(QStringLiteral("SavedMaskedAccount"), QStringLiteral("111111"));
    record.set(QStringLiteral("SavedAccountCardType"), QStringLiteral("VISA"));
    record.set(QStringLiteral("SavedTransactionType"), QStringLiteral("CreditSale"));
    record.set(QStringLiteral("SavedApprovalNumberResult"), QStringLiteral("A1B2C3"));
    record.set(QStringLiteral("SavedBillingName"), QStringLiteral("JOHN DOE"));
    record.set(QStringLiteral("SavedTransID"), QStringLiteral("990011"));
    record.set(QStringLiteral("SavedAmountBalance"), 0.0);
    return record;
}

// The one document that record prints with the default receipt settings.
inline QByteArray creditSaleReceipt()
{
    return QByteArrayLiteral("Header1\r\n"
                             "Header2\r\n"
                             "Header3\r\n"
                             "\r\n"
                             "\r\nCashier: Ann \r\n"
                             "Receipt No.: R-17\r\n"
                             "Trans No.: 990011\r\n"
                             "\r\nDate: 3/7/26 2:05:09 PM\r\n\r\n"
                             "Acct: 111111\r\n"
                             "CardType: VISA\r\n"
                             "Transaction Type: CreditSale\r\n"
                             "Approval Code: A1B2C3\r\n\r\n"
                             "                            Total: $12.50\r\n\r\n\r\n"
                             "       I AGREE TO PAY ABOVE\r\n"
                             "    TOTAL AMOUNT ACCORDING\r\n"
                             "   TO CARD ISSUER AGREEMENT\r\n\r\n\r\n"
                             "X__________________________________\r\n\r\n"
                             "JOHN DOE\r\n\r\n"
                             "Thank You\r\n"
                             "For Shopping With Us.\r\n"
                             "\r\n");
}

} // namespace vtl::test
