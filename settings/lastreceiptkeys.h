#pragma once

#include "settings/settingdefault.h"

namespace vtl::RecordKey {

// The keys of LastReceipt.txt, the last transaction record.
inline const QString SavedCashier = QStringLiteral("SavedCashier");
inline const QString SavedReceiptNo = QStringLiteral("SavedReceiptNo");
inline const QString SavedDate = QStringLiteral("SavedDate");
inline const QString SavedAmountTotal = QStringLiteral("SavedAmountTotal");
inline const QString SavedAccountCardType = QStringLiteral("SavedAccountCardType");
inline const QString SavedMaskedAccount = QStringLiteral("SavedMaskedAccount");
inline const QString SavedTransactionType = QStringLiteral("SavedTransactionType");
inline const QString SavedApprovalNumberResult = QStringLiteral("SavedApprovalNumberResult");
inline const QString SavedBillingName = QStringLiteral("SavedBillingName");
inline const QString SavedTransID = QStringLiteral("SavedTransID");
inline const QString SavedAmountBalance = QStringLiteral("SavedAmountBalance");

// A fresh LastReceipt.txt: every key, empty, in this order (which differs from the
// order in which a transaction is recorded).
inline const SettingDefaults &defaults()
{
    static const SettingDefaults table{
        {SavedCashier, {}},         {SavedReceiptNo, {}},       {SavedDate, {}},
        {SavedAmountTotal, {}},     {SavedAccountCardType, {}}, {SavedMaskedAccount, {}},
        {SavedTransactionType, {}}, {SavedApprovalNumberResult, {}},
        {SavedBillingName, {}},     {SavedTransID, {}},         {SavedAmountBalance, {}},
    };
    return table;
}

} // namespace vtl::RecordKey
