/*
 * Decides from the receipt settings whether documents reach the printer as plain text or as
 * ESC/POS, and gathers the ESC/POS code page and cut choice.
 */
#include "receipt/printerlanguage.h"

#include "settings/receiptkeys.h"
#include "settings/settingstable.h"

namespace vtl {

bool isEscPosLanguage(const QString &language)
{
    return language.trimmed().compare(kEscPosLanguage, Qt::CaseInsensitive) == 0;
}

std::optional<escpos::Options> escPosOptions(SettingsTable &receiptHeaderFooter)
{
    if (!isEscPosLanguage(receiptHeaderFooter.text(ReceiptKey::PrinterLanguage)))
        return std::nullopt;
    escpos::Options options;
    // Read only for ESC/POS, so a plain-text table never gains PrinterCodePage or CutPaper.
    const QString page = receiptHeaderFooter.text(ReceiptKey::PrinterCodePage).trimmed();
    if (!page.isEmpty())
        options.codePage = page; // a name the converter lacks falls back to the default page
    options.cutPaper = receiptHeaderFooter.flag(ReceiptKey::CutPaper);
    return options;
}

} // namespace vtl
