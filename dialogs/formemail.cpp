/*
 * Shows and edits the emailed receipt's settings, which live in the SettingsHost's email table.
 * The constructor builds the controls and then fills them from that table, so the window opens
 * with the values in memory, not those on disk. Save and Test Email both check the address rule
 * first and then push the fields into the table. Save then writes the file and closes; Test Email
 * asks the host to send the receipt without writing. Cancel closes without pushing, but values an
 * earlier Test Email pushed stay in memory.
 */
#include "dialogs/formemail.h"

#include "settings/emailkeys.h"

#include "dialogs/setuphost.h"
#include "widgets/accessiblenames.h"
#include "widgets/messagebox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace vtl {

Form_Email::Form_Email(SettingsHost &settings, QWidget *parent)
    : SettingsWindow(QStringLiteral("Form_Email"), QStringLiteral("VTL Client 2 Email Settings version"), 5415, 4275,
                     parent),
      m_settings(settings)
{
    buildControls();
    // Called only after buildControls, since it writes into the controls built there.
    Form_Load();
}

void Form_Email::buildControls()
{
    // The receipt goes through the desktop's mail program, whichever that is.
    Check_EmailSend = addCheckBox("Check_EmailSend", QStringLiteral("Send Email Receipt (Requires a mail program)"),
                                  {240, 240, 3855, 255});
    Check_EmailSendWithoutDisplay = addCheckBox("Check_EmailSendWithoutDisplay",
                                                QStringLiteral("Send without Displaying (requires To Address)"),
                                                {240, 600, 3855, 255});
    Label2 = addLabel("Label2", QStringLiteral("Email To Address (Separate Addresses with ;)"), {240, 1080, 3735, 255});
    Text_EmailToAddress = addField("Text_EmailToAddress", {240, 1440, 3975, 405});
    Label3 = addLabel("Label3", QStringLiteral("Subject (Customer Name will be appened to this)"),
                      {240, 2040, 3735, 255});
    Text_EmailSubject = addField("Text_EmailSubject", {240, 2400, 3975, 405});
    labelField(Label2, Text_EmailToAddress);
    labelField(Label3, Text_EmailSubject);
    Command_TestEmail = addButton("Command_TestEmail", QStringLiteral("Test Email"), {240, 2880, 1335, 495});
    Command_Save = addButton("Command_Save", QStringLiteral("Save"), {2400, 3720, 1335, 495});
    Command_Cancel = addButton("Command_Cancel", QStringLiteral("Cancel"), {3840, 3720, 1455, 495});

    // Tab order follows this list, not the layout: the send-without-display box comes after the
    // subject field.
    chainTabOrder({Check_EmailSend, Text_EmailToAddress, Text_EmailSubject, Check_EmailSendWithoutDisplay,
                   Command_Save, Command_Cancel, Command_TestEmail});
    fitCaptions();
    Check_EmailSend->setFocus();

    connect(Command_Save, &QPushButton::clicked, this, &Form_Email::Command_Save_Click);
    connect(Command_TestEmail, &QPushButton::clicked, this, &Form_Email::Command_TestEmail_Click);
    connect(Command_Cancel, &QPushButton::clicked, this, &Form_Email::reject);
}

void Form_Email::Form_Load()
{
    SettingsTable &settings = m_settings.emailSettings();
    Check_EmailSend->setChecked(settings.flag(EmailKey::EmailSend));
    Check_EmailSendWithoutDisplay->setChecked(settings.flag(EmailKey::EmailSendWithoutDisplay));
    Text_EmailToAddress->setText(settings.text(EmailKey::EmailToAddress));
    Text_EmailSubject->setText(settings.text(EmailKey::EmailSubject));
}

void Form_Email::PushEmailSettingsToMainForm()
{
    SettingsTable &settings = m_settings.emailSettings();
    settings.set(EmailKey::EmailSend, checkValue(Check_EmailSend));
    settings.set(EmailKey::EmailToAddress, Text_EmailToAddress->text());
    settings.set(EmailKey::EmailSubject, Text_EmailSubject->text());
    settings.set(EmailKey::EmailSendWithoutDisplay, checkValue(Check_EmailSendWithoutDisplay));
}

bool Form_Email::addressRuleHolds()
{
    // An unchecked box always passes. When it is checked, the address needs at least two
    // characters, so "a" is refused and "ab" is accepted.
    if (!Check_EmailSendWithoutDisplay->isChecked() || Text_EmailToAddress->text().size() >= 2)
        return true;
    showMessage(this, QStringLiteral("Email To Address is required when Send without Displaying is checked."));
    return false;
}

void Form_Email::Command_Save_Click()
{
    // The rule is checked before pushing, so a refused Save leaves the table in memory untouched.
    if (!addressRuleHolds())
        return;
    PushEmailSettingsToMainForm();
    // A failed write keeps the window open with its message, and the values already pushed stay in
    // the table in memory.
    if (const Status saved = m_settings.writeEmailSettings(m_settings.emailSettings()); !saved) {
        showMessage(this, saved.error());
        return;
    }
    accept();
}

void Form_Email::Command_TestEmail_Click()
{
    // The same rule guards the test, so a send without display is never tried without an address.
    if (!addressRuleHolds())
        return;
    PushEmailSettingsToMainForm(); // in memory only: the file is written by Save
    m_settings.EmailReceipt();
}

} // namespace vtl
