#pragma once

#include "receipt/escpos.h"

#include <QString>
#include <optional>

namespace vtl {

class SettingsTable;

// PrinterLanguage for thermal printers; an empty value (or any other) means plain text.
inline const QString kEscPosLanguage = QStringLiteral("ESC/POS");

// True for "ESC/POS", in any letter case and with blanks around it.
bool isEscPosLanguage(const QString &language);

// How the receipt documents reach the printer: nullopt for plain text, as they are
// built; else the ESC/POS options. Reads PrinterLanguage, and with ESC/POS also
// PrinterCodePage (empty: the default page) and CutPaper; like every setting read, a
// read adds an absent key, so the next Save writes it.
std::optional<escpos::Options> escPosOptions(SettingsTable &receiptHeaderFooter);

} // namespace vtl
