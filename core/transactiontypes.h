#pragma once

#include <QString>

// The transaction type texts the payment component reports for each operation, as the
// record keeps them and the receipts print them. A component may report types not
// named here; those pass through as they are, and the predicates below are false for
// them unless they say otherwise.
namespace vtl::TransactionType {

inline const QString CreditSale = QStringLiteral("CreditSale");
inline const QString CreditAuth = QStringLiteral("CreditAuth");
inline const QString CreditReturn = QStringLiteral("CreditReturn");
inline const QString DebitSale = QStringLiteral("DebitSale");
inline const QString DebitReturn = QStringLiteral("DebitReturn");
inline const QString ACHSale = QStringLiteral("ACHSale");
inline const QString ACHReturn = QStringLiteral("ACHReturn");
inline const QString GiftRedeem = QStringLiteral("GiftRedeem");
// A redeem of more than the card held: the whole balance, no more, was taken.
inline const QString GiftRedeemMax = QStringLiteral("GiftRedeemMax");
inline const QString GiftAddValue = QStringLiteral("GiftAddValue");
inline const QString GiftBalance = QStringLiteral("GiftBalance");
inline const QString Void = QStringLiteral("Void");

// The gift card transactions, whose receipts show the card's balance.
inline bool isGift(const QString &type)
{
    return type == GiftBalance || type == GiftRedeem || type == GiftRedeemMax || type == GiftAddValue;
}

// Every type but the balance enquiry moves an amount, which the receipt shows.
inline bool hasAmount(const QString &type)
{
    return type != GiftBalance;
}

// Money goes back to the customer. Matched by the name's ending, so that a return type
// the component adds later counts too.
inline bool isReturn(const QString &type)
{
    return type.endsWith(u"Return");
}

// The card transactions a tip can be added to, when the receipt has a tip line.
inline bool hasTipLine(const QString &type)
{
    return type == CreditSale || type == CreditReturn;
}

// The customer agrees to pay according to the card issuer agreement.
inline bool hasIssuerAgreement(const QString &type)
{
    return type == CreditSale || type == CreditAuth || type == DebitSale;
}

// The merchant agrees to refund according to the merchant agreement.
inline bool hasMerchantAgreement(const QString &type)
{
    return type == CreditReturn || type == DebitReturn;
}

// The customer signs the receipt.
inline bool hasSignatureLine(const QString &type)
{
    return type == CreditSale || type == CreditAuth;
}

} // namespace vtl::TransactionType
