#pragma once

#include "simulator/cardentry.h"
#include "simulator/setuptext.h"
#include "widgets/formwindow.h"

#include <QList>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vtl::simulator {

// A simulator window: Enter moves to the next field and submits in the last one;
// Escape, Cancel and the frame's close button decline. No button is a default button.
class SimulatorWindow : public FormWindow
{
    Q_OBJECT
public:
    SimulatorWindow(const QString &objectName, const QString &caption, QWidget *parent);

protected:
    // The fields in Enter order; the last one submits.
    void setFields(QList<QWidget *> fields) { m_fields = std::move(fields); }
    // Accepts the window when the entry may be submitted.
    virtual void submit() { accept(); }
    void keyPressEvent(QKeyEvent *event) override;
    // Builds the OK and (unless `withCancel` is false) Cancel buttons (Command_OK,
    // Command_Cancel).
    QWidget *buttonRow(bool withCancel = true);

private:
    QList<QWidget *> m_fields;
};

// The modal card entry window, titled after the operation and showing the amount.
// Fields: Text_CardNumber, Text_Expiry, Text_Name (credit); the same plus Text_Pin
// (debit); Text_Routing, Text_Account, Text_Name (ACH); Text_GiftCard (gift).
// The number, expiry and account fields show their text only while they are edited and
// never hand it to the clipboard or the selection; a screen reader reads them back
// masked to their last four digits; every field's text is overwritten where it is
// stored when the window closes.
class CardEntryDialog final : public SimulatorWindow
{
    Q_OBJECT
public:
    CardEntryDialog(const CardEntryRequest &request, QWidget *parent);
    ~CardEntryDialog() override;

    // What was typed; the fields are emptied.
    CardEntryData takeData();
    // Overwrites every field's text where it is stored, then empties the field.
    void wipeFields();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *addField(const QString &objectName, const QString &label, int maxLength);

    EntryKind m_kind;
    QList<QLineEdit *> m_edits;
    QLineEdit *m_cardNumber = nullptr;
    QLineEdit *m_expiry = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_pin = nullptr;
    QLineEdit *m_routing = nullptr;
    QLineEdit *m_account = nullptr;
    QFormLayout *m_form = nullptr;
};

// The simulator's word on a declined operation: Label_Operation, Label_Message and
// Command_OK, in a window titled "Payment Simulator". A screen reader meets it as an
// alert named by the message.
class DeclineDialog final : public SimulatorWindow
{
    Q_OBJECT
public:
    DeclineDialog(const CardEntryRequest &request, const QString &message, QWidget *parent);
};

// The plug-in's windows for the clerk: the modal windows above over the active window.
class DialogCardEntry final : public CardEntry
{
public:
    std::optional<CardEntryData> enter(const CardEntryRequest &request) override;
    void showDecline(const CardEntryRequest &request, const QString &message) override;
};

// The simulator's setup window: Check_Prompt, Text_TestCard, Text_TestExpiry,
// Text_TestName, Text_Journal, Command_OK, Command_Cancel; a wrong value is named in
// Label_Error and keeps the window open. Command_ExportJournal writes the journal named
// in Text_Journal as CSV to a file chosen in Dialog_ExportJournal and tells the outcome
// in Label_Export.
class SetupDialog final : public SimulatorWindow
{
    Q_OBJECT
public:
    SetupDialog(const SimulatorSetup &setup, QWidget *parent);

    SimulatorSetup setup() const { return m_setup; }

protected:
    void submit() override;

private:
    void exportJournal();

    SimulatorSetup m_setup;
    QCheckBox *m_prompt = nullptr;
    QLineEdit *m_testCard = nullptr;
    QLineEdit *m_testExpiry = nullptr;
    QLineEdit *m_testName = nullptr;
    QLineEdit *m_journal = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_export = nullptr;
};

} // namespace vtl::simulator
