#pragma once

#include "dialogs/settingswindow.h"

class QComboBox;

namespace vtl {

class SettingsTable;

// The receipt printer's language: plain text, or ESC/POS for thermal printers with
// its code page and the paper cut. Save changes the settings in memory only; the
// Setup window's Save writes them to the file.
class Form_PrinterOptions : public SettingsWindow
{
    Q_OBJECT
public:
    explicit Form_PrinterOptions(SettingsTable &receiptSettings, QWidget *parent = nullptr);

private:
    void buildControls();
    void Form_Load();
    void Command_Save_Click();

    QLabel *Label1 = nullptr;
    QComboBox *Combo_PrinterLanguage = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *Combo_PrinterCodePage = nullptr;
    QCheckBox *Check_CutPaper = nullptr;
    QPushButton *Command_Save = nullptr;
    QPushButton *Command_Cancel = nullptr;

    SettingsTable &m_settings;
};

} // namespace vtl
