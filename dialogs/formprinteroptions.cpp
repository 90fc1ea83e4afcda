/*
 * Chooses the receipt printer's language, the ESC/POS code page and the paper cut, editing the
 * receipt settings table passed in by reference. Form_Load maps the stored texts onto the lists.
 * Save stores the list choices back and closes. Nothing here writes a file, and Cancel leaves the
 * table as it was.
 */
#include "dialogs/formprinteroptions.h"

#include "receipt/escpos.h"
#include "receipt/printerlanguage.h"
#include "settings/receiptkeys.h"
#include "settings/settingstable.h"
#include "widgets/accessiblenames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace vtl {

Form_PrinterOptions::Form_PrinterOptions(SettingsTable &receiptSettings, QWidget *parent)
    : SettingsWindow(QStringLiteral("Form_PrinterOptions"), QStringLiteral("VTL Client 2 Printer Options version"),
                     4560, 2430, parent),
      m_settings(receiptSettings)
{
    buildControls();
    // Runs after buildControls because it selects entries in the lists built there.
    Form_Load();
}

void Form_PrinterOptions::buildControls()
{
    Label1 = addLabel("Label1", QStringLiteral("Printer language:"), {240, 270, 1335, 255});
    Combo_PrinterLanguage = addList("Combo_PrinterLanguage", {1680, 240, 2655, 315});
    // The stored value of each entry is its item data: empty for plain text.
    Combo_PrinterLanguage->addItem(QStringLiteral("Plain text"), QString());
    Combo_PrinterLanguage->addItem(QStringLiteral("ESC/POS"), kEscPosLanguage);
    Label2 = addLabel("Label2", QStringLiteral("Code page:"), {240, 750, 1335, 255});
    Combo_PrinterCodePage = addList("Combo_PrinterCodePage", {1680, 720, 2655, 315});
    Combo_PrinterCodePage->addItems(escpos::codePageNames());
    labelField(Label1, Combo_PrinterLanguage);
    labelField(Label2, Combo_PrinterCodePage);
    Check_CutPaper =
        addCheckBox("Check_CutPaper", QStringLiteral("Cut paper after each receipt"), {240, 1200, 3015, 255});
    Command_Save = addButton("Command_Save", QStringLiteral("Save"), {1320, 1800, 1335, 495});
    Command_Cancel = addButton("Command_Cancel", QStringLiteral("Cancel"), {2880, 1800, 1455, 495});

    chainTabOrder({Combo_PrinterLanguage, Combo_PrinterCodePage, Check_CutPaper, Command_Save, Command_Cancel});
    fitCaptions();
    Combo_PrinterLanguage->setFocus();

    connect(Command_Save, &QPushButton::clicked, this, &Form_PrinterOptions::Command_Save_Click);
    connect(Command_Cancel, &QPushButton::clicked, this, &Form_PrinterOptions::reject);
}

void Form_PrinterOptions::Form_Load()
{
    // A language the program does not know prints as plain text, and shows so.
    const bool escPos = isEscPosLanguage(m_settings.text(ReceiptKey::PrinterLanguage));
    // Index 1 is the ESC/POS entry added above. Any other stored text selects plain text at index
    // 0, so a later Save stores it as empty.
    Combo_PrinterLanguage->setCurrentIndex(escPos ? 1 : 0);
    // An empty or unknown page prints in the default page, and shows so.
    const int page = Combo_PrinterCodePage->findText(m_settings.text(ReceiptKey::PrinterCodePage).trimmed(),
                                                     Qt::MatchFixedString);
    Combo_PrinterCodePage->setCurrentIndex(page >= 0 ? page : Combo_PrinterCodePage->findText(escpos::kDefaultCodePage));
    Check_CutPaper->setChecked(m_settings.flag(ReceiptKey::CutPaper));
}

void Form_PrinterOptions::Command_Save_Click()
{
    m_settings.set(ReceiptKey::PrinterLanguage, Combo_PrinterLanguage->currentData().toString());
    // The list's own spelling is stored, so a page found ignoring case is rewritten as the list
    // names it. The page is kept even when plain text is chosen.
    m_settings.set(ReceiptKey::PrinterCodePage, Combo_PrinterCodePage->currentText());
    m_settings.set(ReceiptKey::CutPaper, checkValue(Check_CutPaper));
    accept();
}

} // namespace vtl
