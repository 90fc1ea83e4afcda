/*
 * Keeps the tip line and the three suggested tip percentages in the SettingsTable it is given,
 * held by reference, so the caller sees every change in its own table. The constructor builds the
 * controls and then fills them from the table. Save copies the two check boxes as 1 or 0 and the
 * three tip texts back into that table, then accepts. Cancel only rejects and leaves the table as
 * it was. Each tip field is checked for a number only when the focus tries to leave it.
 */
#include "dialogs/formtipsettings.h"

#include "settings/receiptkeys.h"
#include "settings/settingstable.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace vtl {

// 5520 by 3315 is the client area in twips, the same unit as the control rectangles below.
Form_TipSettings::Form_TipSettings(SettingsTable &receiptSettings, QWidget *parent)
    : SettingsWindow(QStringLiteral("Form_TipSettings"), QStringLiteral("VTL Client 2 Tip Settings version"), 5520,
                     3315, parent),
      m_settings(receiptSettings)
{
    // The controls must exist before Form_Load runs, because until buildControls sets them every
    // control pointer is null.
    buildControls();
    Form_Load();
}

void Form_TipSettings::buildControls()
{
    Check_PrintTipLine = addCheckBox("Check_PrintTipLine", QStringLiteral("Print Tip Line"), {120, 240, 3015, 255});
    Check_PrintSuggestedTips =
        addCheckBox("Check_PrintSuggestedTips", QStringLiteral("Print Suggested Tip Amounts"), {120, 600, 3015, 255});
    Text_Tip1 = addField("Text_Tip1", {360, 930, 615, 285});
    Label1 = addLabel("Label1", QStringLiteral("%"), {960, 960, 255, 255});
    Text_Tip2 = addField("Text_Tip2", {1200, 930, 615, 285});
    Label2 = addLabel("Label2", QStringLiteral("%"), {1800, 960, 255, 255});
    Text_Tip3 = addField("Text_Tip3", {2040, 930, 615, 285});
    Label3 = addLabel("Label3", QStringLiteral("%"), {2640, 960, 255, 255});
    Command_Save = addButton("Command_Save", QStringLiteral("Save"), {2520, 2760, 1335, 495});
    Command_Cancel = addButton("Command_Cancel", QStringLiteral("Cancel"), {3960, 2760, 1455, 495});

    // While a tip field holds text that is not a number, a click on Save is dropped before it can
    // act, so Save never stores that field's text.
    for (QLineEdit *tip : {Text_Tip1, Text_Tip2, Text_Tip3})
        checkNumberOnLeaving(tip);
    // The "%" after each field gives only the unit, so each field is named on its own.
    Text_Tip1->setAccessibleName(QStringLiteral("Suggested tip 1 in percent"));
    Text_Tip2->setAccessibleName(QStringLiteral("Suggested tip 2 in percent"));
    Text_Tip3->setAccessibleName(QStringLiteral("Suggested tip 3 in percent"));
    // Tab runs from the tip line box to Save and Cancel, and only then to the suggested tips box
    // and the three fields in the order given here.
    chainTabOrder({Check_PrintTipLine, Command_Save, Command_Cancel, Check_PrintSuggestedTips, Text_Tip1, Text_Tip2,
                   Text_Tip3});
    fitCaptions();
    Check_PrintTipLine->setFocus();

    connect(Command_Save, &QPushButton::clicked, this, &Form_TipSettings::Command_Save_Click);
    connect(Command_Cancel, &QPushButton::clicked, this, &Form_TipSettings::reject);
}

void Form_TipSettings::Form_Load()
{
    Check_PrintTipLine->setChecked(m_settings.flag(ReceiptKey::PrintTipLine));
    Check_PrintSuggestedTips->setChecked(m_settings.flag(ReceiptKey::PrintSuggestedTips));
    Text_Tip1->setText(m_settings.text(ReceiptKey::Tip1));
    Text_Tip2->setText(m_settings.text(ReceiptKey::Tip2));
    Text_Tip3->setText(m_settings.text(ReceiptKey::Tip3));
}

// The tip texts go into the table as typed, without conversion. The two boxes are stored as the
// integers 1 and 0 through checkValue.
void Form_TipSettings::Command_Save_Click()
{
    m_settings.set(ReceiptKey::PrintTipLine, checkValue(Check_PrintTipLine));
    m_settings.set(ReceiptKey::PrintSuggestedTips, checkValue(Check_PrintSuggestedTips));
    m_settings.set(ReceiptKey::Tip1, Text_Tip1->text());
    m_settings.set(ReceiptKey::Tip2, Text_Tip2->text());
    m_settings.set(ReceiptKey::Tip3, Text_Tip3->text());
    accept();
}

} // namespace vtl
