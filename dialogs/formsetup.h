#pragma once

#include "dialogs/settingswindow.h"

#include <QList>
#include <utility>

class QComboBox;

namespace vtl {

class MainWindowHost;
class SettingsHost;
class SettingsTable;

// The Setup window: receipt lines, printer, copies, bottom spacing and the button
// settings; the payment component's own setup, the tip, e-mail and printer option
// windows, a test receipt and the batch close. Save writes Setup1.txt and ReceiptHeaderFooter.txt and
// lays the main window out anew.
class Form_Setup : public SettingsWindow
{
    Q_OBJECT
public:
    Form_Setup(SettingsHost &settings, MainWindowHost &mainWindow, QWidget *parent = nullptr);

    // The merchant list setting as loaded, "1" or "0".
    QString DropdownSettingAtLoad;

private:
    void buildControls();
    // Names the fields for assistive technology.
    void nameFields();
    void Form_Load();
    // The text fields after the copies and the button check boxes with their keys,
    // each in the order the window reads and stores them.
    QList<std::pair<QLineEdit *, QString>> textFields() const;
    QList<std::pair<QCheckBox *, QString>> buttonChecks() const;
    void storeFields(SettingsTable &table) const;

    void Command_Setup_Click();
    void Command_EmailSettings_Click();
    void Command_TipSettings_Click();
    void Command_PrinterOptions_Click();
    void Command_TestPrinter_Click();
    void Command_CloseBatch_Click();
    void Command_Save_Click();

    QLabel *Label1 = nullptr;
    QLineEdit *Text_Header1 = nullptr;
    QLineEdit *Text_Header2 = nullptr;
    QLineEdit *Text_Header3 = nullptr;
    QLineEdit *Text_Header4 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Text_Footer1 = nullptr;
    QLineEdit *Text_Footer2 = nullptr;
    QLineEdit *Text_Footer3 = nullptr;
    QComboBox *Combo_Printers = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Text_CopiesToPrint = nullptr;
    QCheckBox *Check_Print2PerPage = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *Text_NumberOfSpacesAtBottom = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *Text_CharacterToUseAtBottom = nullptr;
    QPushButton *Command_Setup = nullptr;
    QPushButton *Command_EmailSettings = nullptr;
    QPushButton *Command_TestPrinter = nullptr;
    QCheckBox *Check_DisplayCreditButtons = nullptr;
    QCheckBox *Check_DisplayDebitButtons = nullptr;
    QPushButton *Command_CloseBatch = nullptr;
    QCheckBox *Check_DisplayACHButtons = nullptr;
    QCheckBox *Check_DisplayGiftButtons = nullptr;
    QCheckBox *Check_DisplayCustomerFieldsAndButtons = nullptr;
    QCheckBox *Check_RequireCustomerNo = nullptr;
    QCheckBox *Check_DisplayMerchantAccountDropDown = nullptr;
    QCheckBox *Check_AuthOnly = nullptr;
    QCheckBox *Check_VoidAfterAuth = nullptr;
    QCheckBox *Check_EnableLogs = nullptr;
    QPushButton *Command_TipSettings = nullptr;
    QPushButton *Command_Save = nullptr;
    QPushButton *Command_Cancel = nullptr;
    QPushButton *Command_PrinterOptions = nullptr;

    SettingsHost &m_settings;
    MainWindowHost &m_mainWindow;
};

} // namespace vtl
