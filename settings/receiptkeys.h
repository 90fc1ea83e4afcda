/*
 * Gives the keys of the receipt settings file as shared string constants, and through defaults()
 * the key and text of each line a fresh file holds. Since defaults() builds its entries from these
 * same constants, a key is spelled the same here and in the fresh file. VoidPrefix,
 * PrinterLanguage, PrinterCodePage, CutPaper and HistoryDays have no entry in defaults(), so they
 * appear in the file only once someone adds them.
 */
#pragma once

#include "settings/settingdefault.h"

namespace vtl::ReceiptKey {

// The keys of ReceiptHeaderFooter.txt.
inline const QString IntCopiesToPrint = QStringLiteral("IntCopiesToPrint");
// Flags like this one are written as the words "True" and "False" in a fresh file, not as 1 and 0.
inline const QString Print2PerPage = QStringLiteral("Print2PerPage");
inline const QString DefaultPrinter = QStringLiteral("DefaultPrinter");
inline const QString StringHeader1 = QStringLiteral("StringHeader1");
inline const QString StringHeader2 = QStringLiteral("StringHeader2");
inline const QString StringHeader3 = QStringLiteral("StringHeader3");
// An empty QString default still gives the key a line of its own, "StringHeader4=" with nothing
// after the sign; StringFooter3 is written the same way.
inline const QString StringHeader4 = QStringLiteral("StringHeader4");
inline const QString StringFooter1 = QStringLiteral("StringFooter1");
inline const QString StringFooter2 = QStringLiteral("StringFooter2");
inline const QString StringFooter3 = QStringLiteral("StringFooter3");
inline const QString NumberOfSpacesAtBottom = QStringLiteral("NumberOfSpacesAtBottom");
// This default is a single space: a value of one character, not an empty one.
inline const QString CharacterToUseAtBottom = QStringLiteral("CharacterToUseAtBottom");
inline const QString DisplayCreditButtons = QStringLiteral("DisplayCreditButtons");
inline const QString DisplayDebitButtons = QStringLiteral("DisplayDebitButtons");
inline const QString DisplayACHButtons = QStringLiteral("DisplayACHButtons");
inline const QString DisplayGiftButtons = QStringLiteral("DisplayGiftButtons");
inline const QString DisplayCustomerFieldsAndButtons = QStringLiteral("DisplayCustomerFieldsAndButtons");
inline const QString RequireCustomerNo = QStringLiteral("RequireCustomerNo");
inline const QString DisplayMerchantAccountDropdown = QStringLiteral("DisplayMerchantAccountDropdown");
inline const QString AuthOnly = QStringLiteral("AuthOnly");
inline const QString VoidAfterAuth = QStringLiteral("VoidAfterAuth");
inline const QString EnableLogs = QStringLiteral("EnableLogs");
inline const QString PrintTipLine = QStringLiteral("PrintTipLine");
inline const QString PrintSuggestedTips = QStringLiteral("PrintSuggestedTips");
// The three tip values are plain whole numbers as text, "10", "15" and "20", with no percent sign.
inline const QString Tip1 = QStringLiteral("Tip1");
inline const QString Tip2 = QStringLiteral("Tip2");
inline const QString Tip3 = QStringLiteral("Tip3");
// No default and absent from a fresh file: set by editing the file.
inline const QString VoidPrefix = QStringLiteral("VoidPrefix");
// The receipt printer's language: empty for plain text, "ESC/POS" for thermal printers;
// with ESC/POS, the code page for text and whether to cut after each receipt document.
// Absent from a fresh file; absent means plain text.
inline const QString PrinterLanguage = QStringLiteral("PrinterLanguage");
inline const QString PrinterCodePage = QStringLiteral("PrinterCodePage");
inline const QString CutPaper = QStringLiteral("CutPaper");
// How many days the transaction history keeps; absent from a fresh file, absent means
// 90, and 0 keeps nothing.
inline const QString HistoryDays = QStringLiteral("HistoryDays");

// A fresh ReceiptHeaderFooter.txt, line by line.
inline const SettingDefaults &defaults()
{
    // A function-local static is built on the first call only, and only once even when threads
    // make that first call at the same time.
    static const SettingDefaults table{
        {IntCopiesToPrint, QStringLiteral("1")},
        {Print2PerPage, QStringLiteral("False")},
        {DefaultPrinter, QStringLiteral("Receipt Printer")},
        {StringHeader1, QStringLiteral("Header1")},
        {StringHeader2, QStringLiteral("Header2")},
        {StringHeader3, QStringLiteral("Header3")},
        {StringHeader4, QString()},
        {StringFooter1, QStringLiteral("Thank You")},
        {StringFooter2, QStringLiteral("For Shopping With Us.")},
        {StringFooter3, QString()},
        {NumberOfSpacesAtBottom, QStringLiteral("0")},
        {CharacterToUseAtBottom, QStringLiteral(" ")},
        {DisplayCreditButtons, QStringLiteral("True")},
        {DisplayDebitButtons, QStringLiteral("False")},
        {DisplayACHButtons, QStringLiteral("False")},
        {DisplayGiftButtons, QStringLiteral("False")},
        {DisplayCustomerFieldsAndButtons, QStringLiteral("False")},
        {RequireCustomerNo, QStringLiteral("False")},
        {DisplayMerchantAccountDropdown, QStringLiteral("False")},
        {AuthOnly, QStringLiteral("False")},
        {VoidAfterAuth, QStringLiteral("False")},
        {EnableLogs, QStringLiteral("False")},
        {PrintTipLine, QStringLiteral("False")},
        {PrintSuggestedTips, QStringLiteral("False")},
        {Tip1, QStringLiteral("10")},
        {Tip2, QStringLiteral("15")},
        {Tip3, QStringLiteral("20")},
    };
    // The reference stays valid for the rest of the program, because it refers to the static table
    // and not to a copy.
    return table;
}

} // namespace vtl::ReceiptKey
