#pragma once

#include "dialogs/settingswindow.h"

namespace vtl {

class SettingsHost;

// The e-mailed receipt's settings. Save writes EmailSettings.txt; Test Email sends the
// last receipt with the window's settings, which stay in memory without being written.
class Form_Email : public SettingsWindow
{
    Q_OBJECT
public:
    explicit Form_Email(SettingsHost &settings, QWidget *parent = nullptr);

    // Puts the window's settings into the main window's EmailSettings.
    void PushEmailSettingsToMainForm();

private:
    void buildControls();
    void Form_Load();
    // False (and the clerk told) when sending without display lacks an address.
    bool addressRuleHolds();

    void Command_Save_Click();
    void Command_TestEmail_Click();

    QCheckBox *Check_EmailSend = nullptr;
    QCheckBox *Check_EmailSendWithoutDisplay = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Text_EmailToAddress = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Text_EmailSubject = nullptr;
    QPushButton *Command_TestEmail = nullptr;
    QPushButton *Command_Save = nullptr;
    QPushButton *Command_Cancel = nullptr;

    SettingsHost &m_settings;
};

} // namespace vtl
