/*
 * Edits the receipt, printer and button settings held by the SettingsHost, and opens the setup,
 * email, tip and printer-option windows from its buttons. The constructor builds the controls with
 * their defaults, names them for accessibility, then loads the host's receipt table over those
 * defaults. The tip and printer-option windows get the host's receipt table itself, and Save
 * copies that table, so whatever they left in it is written with this window's fields. Cancel
 * closes without storing the fields and leaves any setup text or sub-window change in memory. Save
 * writes the setup text and the receipt table, then has the main window reconfigure itself.
 */
#include "dialogs/formsetup.h"

#include "settings/receiptkeys.h"

#include "dialogs/formemail.h"
#include "dialogs/formprinteroptions.h"
#include "dialogs/formtipsettings.h"
#include "dialogs/setuphost.h"
#include "widgets/accessiblenames.h"
#include "widgets/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vtl {

Form_Setup::Form_Setup(SettingsHost &settings, MainWindowHost &mainWindow, QWidget *parent)
    : SettingsWindow(QStringLiteral("Form_Setup"), QStringLiteral("VTL Client 2 Setup version"), 4560, 9630, parent),
      m_settings(settings), m_mainWindow(mainWindow)
{
    // Order matters: nameFields needs the widgets, and Form_Load must come last so stored values
    // replace the defaults set while building.
    buildControls();
    nameFields();
    Form_Load();
}

void Form_Setup::buildControls()
{
    Label1 = addLabel("Label1", QStringLiteral("Headers:"), {240, 120, 735, 255});
    Text_Header1 = addField("Text_Header1", {240, 480, 3135, 285});
    Text_Header2 = addField("Text_Header2", {240, 840, 3135, 285});
    Text_Header3 = addField("Text_Header3", {240, 1200, 3135, 285});
    Text_Header4 = addField("Text_Header4", {240, 1560, 3135, 285});
    Label2 = addLabel("Label2", QStringLiteral("Footers:"), {240, 1920, 1455, 255});
    Text_Footer1 = addField("Text_Footer1", {240, 2160, 3135, 285});
    Text_Footer2 = addField("Text_Footer2", {240, 2520, 3135, 285});
    Text_Footer3 = addField("Text_Footer3", {240, 2880, 3135, 285});

    Combo_Printers = addList("Combo_Printers", {240, 3360, 3975, 315});
    // Editable so a printer name not in the installed list can be typed. NoInsert keeps typed
    // names out of the list, while currentText still carries them to Save.
    Combo_Printers->setEditable(true);
    Combo_Printers->setInsertPolicy(QComboBox::NoInsert);
    Combo_Printers->setCompleter(nullptr); // device names are exact: nothing is completed for the clerk
    // Shown only until Form_Load sets the stored printer name.
    Combo_Printers->setEditText(QStringLiteral("Select Receipt Printer"));

    Label3 = addLabel("Label3", QStringLiteral("Copies to Print:"), {240, 3840, 1095, 255});
    Text_CopiesToPrint = addField("Text_CopiesToPrint", {1440, 3810, 375, 285});
    // These defaults stand only until Form_Load overwrites the fields from the table.
    Text_CopiesToPrint->setText(QStringLiteral("1"));
    Check_Print2PerPage = addCheckBox("Check_Print2PerPage", QStringLiteral("Print 2 Per Page"), {2760, 3720, 1455, 375});
    // The two fields stand 75 twips right of their design place: the caption before them
    // needs those few pixels more than the design leaves, even from the window's edge.
    Label4 = addLabel("Label4", QStringLiteral("Number of extra spaces at bottom:"), {360, 4110, 2655, 255});
    Text_NumberOfSpacesAtBottom = addField("Text_NumberOfSpacesAtBottom", {3195, 4080, 495, 285});
    Text_NumberOfSpacesAtBottom->setText(QStringLiteral("0"));
    Label5 = addLabel("Label5", QStringLiteral("Character to use for spaces:"), {840, 4350, 2055, 255});
    Text_CharacterToUseAtBottom = addField("Text_CharacterToUseAtBottom", {3195, 4320, 495, 285});
    Text_CharacterToUseAtBottom->setText(QStringLiteral(" "));

    Command_Setup = addButton("Command_Setup", QStringLiteral("Setup Vantrel"), {360, 4800, 1935, 495});
    Command_EmailSettings = addButton("Command_EmailSettings", QStringLiteral("Email Settings"), {3000, 4800, 1215, 495});
    Command_TestPrinter = addButton("Command_TestPrinter", QStringLiteral("Test Printer"), {3000, 5400, 1215, 495});
    Check_DisplayCreditButtons =
        addCheckBox("Check_DisplayCreditButtons", QStringLiteral("Display Credit Buttons"), {360, 5520, 2055, 255});
    Check_DisplayDebitButtons =
        addCheckBox("Check_DisplayDebitButtons", QStringLiteral("Display Debit Buttons"), {360, 5880, 2055, 255});
    Command_CloseBatch = addButton("Command_CloseBatch", QStringLiteral("Close Batch"), {3000, 6000, 1215, 495});
    Check_DisplayACHButtons =
        addCheckBox("Check_DisplayACHButtons", QStringLiteral("Display ACH Buttons"), {360, 6240, 2055, 255});
    Check_DisplayGiftButtons =
        addCheckBox("Check_DisplayGiftButtons", QStringLiteral("Display Gift Buttons"), {360, 6600, 2055, 255});
    Check_DisplayCustomerFieldsAndButtons = addCheckBox(
        "Check_DisplayCustomerFieldsAndButtons", QStringLiteral("Display Customer Fields and Buttons"),
        {2880, 6600, 1455, 255});
    Check_RequireCustomerNo =
        addCheckBox("Check_RequireCustomerNo", QStringLiteral("Require Customer No."), {2880, 6960, 1335, 255});
    Check_DisplayMerchantAccountDropDown = addCheckBox(
        "Check_DisplayMerchantAccountDropDown", QStringLiteral("Display Merchant Account Dropdown"),
        {360, 7320, 3015, 255});
    Check_AuthOnly = addCheckBox("Check_AuthOnly", QStringLiteral("Allow Auths for 5 cents only"), {360, 7560, 2295, 255});
    Check_VoidAfterAuth = addCheckBox("Check_VoidAfterAuth", QStringLiteral("Void after Auth"), {720, 7800, 1695, 255});
    Check_EnableLogs = addCheckBox("Check_EnableLogs", QStringLiteral("Enable Logs"), {360, 8160, 1695, 255});
    Command_TipSettings = addButton("Command_TipSettings", QStringLiteral("Tip Settings"), {360, 8520, 1575, 375});
    Command_Save = addButton("Command_Save", QStringLiteral("Save"), {1320, 9000, 1335, 495});
    Command_Cancel = addButton("Command_Cancel", QStringLiteral("Cancel"), {2880, 9000, 1455, 495});
    Command_PrinterOptions =
        addButton("Command_PrinterOptions", QStringLiteral("Printer Options\u2026"), {3000, 6600, 1215, 495});

    // Kept for the settings they hold; the clerk never sees them.
    for (QCheckBox *hidden : {Check_DisplayCustomerFieldsAndButtons, Check_RequireCustomerNo,
                              Check_DisplayMerchantAccountDropDown, Check_EnableLogs})
        hidden->hide();

    checkNumberOnLeaving(Text_CopiesToPrint);
    checkNumberOnLeaving(Text_NumberOfSpacesAtBottom);
    // Hidden boxes stay in the chain but cannot take focus while hidden, so Tab passes over them.
    // Otherwise the order follows this list, not the layout.
    chainTabOrder({Text_Header1, Text_Header2, Text_Header3, Text_Header4, Text_Footer1, Text_Footer2, Text_Footer3,
                   Combo_Printers, Text_CopiesToPrint, Check_Print2PerPage, Text_NumberOfSpacesAtBottom,
                   Text_CharacterToUseAtBottom, Command_Setup, Command_TestPrinter, Check_DisplayDebitButtons,
                   Command_Save, Command_Cancel, Check_DisplayACHButtons, Check_DisplayCustomerFieldsAndButtons,
                   Check_RequireCustomerNo, Check_DisplayMerchantAccountDropDown, Check_EnableLogs, Check_AuthOnly,
                   Command_TipSettings, Command_EmailSettings, Check_DisplayGiftButtons, Check_DisplayCreditButtons,
                   Command_CloseBatch, Check_VoidAfterAuth, Command_PrinterOptions});
    fitCaptions();
    Text_Header1->setFocus();

    connect(Command_Setup, &QPushButton::clicked, this, &Form_Setup::Command_Setup_Click);
    connect(Command_EmailSettings, &QPushButton::clicked, this, &Form_Setup::Command_EmailSettings_Click);
    connect(Command_TipSettings, &QPushButton::clicked, this, &Form_Setup::Command_TipSettings_Click);
    connect(Command_PrinterOptions, &QPushButton::clicked, this, &Form_Setup::Command_PrinterOptions_Click);
    connect(Command_TestPrinter, &QPushButton::clicked, this, &Form_Setup::Command_TestPrinter_Click);
    connect(Command_CloseBatch, &QPushButton::clicked, this, &Form_Setup::Command_CloseBatch_Click);
    connect(Command_Save, &QPushButton::clicked, this, &Form_Setup::Command_Save_Click);
    connect(Command_Cancel, &QPushButton::clicked, this, &Form_Setup::reject);
}

// One list of field and key pairs serves both Form_Load and storeFields, so loading and saving
// cover the same keys. Copies, two-per-page and the printer are handled apart.
QList<std::pair<QLineEdit *, QString>> Form_Setup::textFields() const
{
    return {{Text_Header1, ReceiptKey::StringHeader1}, {Text_Header2, ReceiptKey::StringHeader2},
            {Text_Header3, ReceiptKey::StringHeader3}, {Text_Header4, ReceiptKey::StringHeader4},
            {Text_Footer1, ReceiptKey::StringFooter1}, {Text_Footer2, ReceiptKey::StringFooter2},
            {Text_Footer3, ReceiptKey::StringFooter3}, {Text_NumberOfSpacesAtBottom, ReceiptKey::NumberOfSpacesAtBottom},
            {Text_CharacterToUseAtBottom, ReceiptKey::CharacterToUseAtBottom}};
}

// The hidden boxes are listed too, so their stored values are loaded and then written back
// unchanged by a Save.
QList<std::pair<QCheckBox *, QString>> Form_Setup::buttonChecks() const
{
    return {{Check_DisplayCreditButtons, ReceiptKey::DisplayCreditButtons},
            {Check_DisplayDebitButtons, ReceiptKey::DisplayDebitButtons},
            {Check_DisplayACHButtons, ReceiptKey::DisplayACHButtons},
            {Check_DisplayGiftButtons, ReceiptKey::DisplayGiftButtons},
            {Check_DisplayCustomerFieldsAndButtons, ReceiptKey::DisplayCustomerFieldsAndButtons},
            {Check_RequireCustomerNo, ReceiptKey::RequireCustomerNo},
            {Check_DisplayMerchantAccountDropDown, ReceiptKey::DisplayMerchantAccountDropdown},
            {Check_AuthOnly, ReceiptKey::AuthOnly},
            {Check_EnableLogs, ReceiptKey::EnableLogs},
            {Check_VoidAfterAuth, ReceiptKey::VoidAfterAuth}};
}

// The header lines and the footer lines share one label each, and the printer list has
// none: those are named line by line.
void Form_Setup::nameFields()
{
    labelField(Label3, Text_CopiesToPrint);
    labelField(Label4, Text_NumberOfSpacesAtBottom);
    labelField(Label5, Text_CharacterToUseAtBottom);
    Label1->setBuddy(Text_Header1);
    Label2->setBuddy(Text_Footer1);
    const QList<QLineEdit *> headers{Text_Header1, Text_Header2, Text_Header3,
                                     Text_Header4};
    for (qsizetype i = 0; i < headers.size(); ++i)
        headers.at(i)->setAccessibleName(QStringLiteral("Header line %1").arg(i + 1));
    const QList<QLineEdit *> footers{Text_Footer1, Text_Footer2, Text_Footer3};
    for (qsizetype i = 0; i < footers.size(); ++i)
        footers.at(i)->setAccessibleName(QStringLiteral("Footer line %1").arg(i + 1));
    Combo_Printers->setAccessibleName(QStringLiteral("Receipt printer"));
    Combo_Printers->lineEdit()->setAccessibleName(Combo_Printers->accessibleName()); // where the name is typed
}

void Form_Setup::Form_Load()
{
    // Each read of an absent key adds it to the table, so the order of reads shows in
    // the next rewrite of the file.
    SettingsTable &settings = m_settings.receiptSettings();
    // Copies and the two-per-page flag are read first, so an absent key of theirs is added ahead
    // of the header keys.
    Text_CopiesToPrint->setText(settings.text(ReceiptKey::IntCopiesToPrint));
    Check_Print2PerPage->setChecked(settings.flag(ReceiptKey::Print2PerPage));
    for (const auto &[field, key] : textFields())
        field->setText(settings.text(key));

    // The edit text is set after the printers are added, so the stored name shows rather than the
    // first entry of the list.
    Combo_Printers->addItems(m_settings.installedPrinters());
    Combo_Printers->setEditText(settings.text(ReceiptKey::DefaultPrinter)); // also a name no printer has

    for (const auto &[box, key] : buttonChecks())
        box->setChecked(settings.flag(key));
    // The dropdown box's value at load, kept as text so that Save can tell whether it changed.
    DropdownSettingAtLoad = QString::number(checkValue(Check_DisplayMerchantAccountDropDown));
}

// Writes every field of this window into the given table; Save passes it a copy, not the host's
// table.
void Form_Setup::storeFields(SettingsTable &table) const
{
    table.set(ReceiptKey::IntCopiesToPrint, Text_CopiesToPrint->text());
    table.set(ReceiptKey::Print2PerPage, checkValue(Check_Print2PerPage));
    // The typed text is stored as the default printer, even when it matches no installed printer.
    table.set(ReceiptKey::DefaultPrinter, Combo_Printers->currentText());
    for (const auto &[field, key] : textFields())
        table.set(key, field->text());
    for (const auto &[box, key] : buttonChecks())
        table.set(key, checkValue(box));
}

void Form_Setup::Command_Setup_Click()
{
    // Kept in memory; only Save writes it to Setup1.txt.
    QString &setupText = m_settings.setupText();
    // ShowSetup gets the current text, and its result replaces it, so the next Setup opens with
    // what was last entered, saved or not.
    setupText = m_settings.ShowSetup(setupText, this);
}

void Form_Setup::Command_EmailSettings_Click()
{
    // Modal. The email window writes its own file with its own Save, apart from this window's
    // Save.
    Form_Email window(m_settings, this);
    window.exec();
}

void Form_Setup::Command_TipSettings_Click()
{
    // The window gets the host's receipt table itself, which this window's Save then copies and
    // writes.
    Form_TipSettings window(m_settings.receiptSettings(), this);
    window.exec();
}

void Form_Setup::Command_PrinterOptions_Click()
{
    // Its Save changes the receipt table only in memory; this window's Save writes it to the file.
    Form_PrinterOptions window(m_settings.receiptSettings(), this);
    window.exec();
}

void Form_Setup::Command_TestPrinter_Click()
{
    // Prints with the settings in memory, not this window's unsaved fields.
    m_settings.printRecordedReceipt();
}

void Form_Setup::Command_CloseBatch_Click()
{
    // Runs at once through the main window and is not held until Save.
    m_mainWindow.CloseBatch();
}

void Form_Setup::Command_Save_Click()
{
    // The setup text is written first. When that write fails, nothing else is stored and the
    // window stays open.
    if (const Status saved = m_settings.writeSetupFile(m_settings.setupText()); !saved) {
        showMessage(this, saved.error());
        return;
    }
    // The fields go into a copy first, so a file that cannot be written leaves the
    // settings in memory as they were and the window open for another try.
    SettingsTable settings = m_settings.receiptSettings();
    storeFields(settings);
    if (const Status saved = m_settings.writeReceiptHeaderFooter(settings); !saved) {
        showMessage(this, saved.error());
        return;
    }
    // The copy replaces the host's table only after a successful write.
    m_settings.receiptSettings() = settings;

    // If the dropdown box changed since load, the main window's heights move by
    // kMerchantListShift; if it did not, they move by 0. The shift is set before the main window
    // reloads.
    const bool listWasOn = SettingsValue(DropdownSettingAtLoad).toFlag();
    const qint16 shift = listWasOn == Check_DisplayMerchantAccountDropDown->isChecked() ? 0 : kMerchantListShift;
    m_mainWindow.setHeightsToMove(shift, shift);
    m_mainWindow.LoadAndConfigureForm_Main();
    accept();
}

} // namespace vtl
