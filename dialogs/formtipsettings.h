#pragma once

#include "dialogs/settingswindow.h"

namespace vtl {

class SettingsTable;

// The tip line and the suggested tips. Save changes the settings in memory only; the
// Setup window's Save writes them to the file.
class Form_TipSettings : public SettingsWindow
{
    Q_OBJECT
public:
    explicit Form_TipSettings(SettingsTable &receiptSettings, QWidget *parent = nullptr);

private:
    void buildControls();
    void Form_Load();
    void Command_Save_Click();

    QCheckBox *Check_PrintTipLine = nullptr;
    QCheckBox *Check_PrintSuggestedTips = nullptr;
    QLineEdit *Text_Tip1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Text_Tip2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Text_Tip3 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *Command_Save = nullptr;
    QPushButton *Command_Cancel = nullptr;

    SettingsTable &m_settings;
};

} // namespace vtl
