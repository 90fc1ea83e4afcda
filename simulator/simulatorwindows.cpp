/*
 * The payment simulator's windows for the clerk. SimulatorWindow is the shared base: its Enter key
 * walks a list of fields and then submits. CardEntryDialog collects card, ACH or gift details and
 * overwrites them where they are stored once they are read or the window is declined.
 * DeclineDialog tells the clerk of a decline, and SetupDialog checks and stores the simulator's
 * settings. DialogCardEntry ties the first two to the CardEntry interface: enter() calls
 * takeData() only after acceptance, so the text is wiped either there or in done(), and the
 * destructor wipes once more. SetupDialog edits a copy of the setup, which is read back through
 * setup().
 */
#include "simulator/simulatorwindows.h"

#include "settings/numberformat.h"
#include "simulator/cardrules.h"
#include "simulator/journal.h"
#include "widgets/accessiblenames.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtl::simulator {

SimulatorWindow::SimulatorWindow(const QString &objectName, const QString &caption, QWidget *parent)
    : FormWindow(objectName, caption, EscapeKey::Declines, parent)
{
    setModal(true);
}

QWidget *SimulatorWindow::buttonRow(bool withCancel)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    // The stretch comes first, so every button this lambda adds sits at the right end of the row.
    const auto add = [row, layout](const QString &name, const QString &text) {
        auto *button = newButton(name, text, row);
        layout->addWidget(button);
        return button;
    };
    // OK goes through the virtual submit() rather than accept(), so a subclass such as SetupDialog
    // can check the entry and keep the window open. Cancel rejects without any check.
    connect(add(QStringLiteral("Command_OK"), tr("OK")), &QPushButton::clicked, this, [this] { submit(); });
    if (withCancel)
        connect(add(QStringLiteral("Command_Cancel"), tr("Cancel")), &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

void SimulatorWindow::keyPressEvent(QKeyEvent *event)
{
    // Accepting the event keeps Enter from reaching QDialog's default-button handling. The order
    // decides what Enter does: a focused button is clicked, a field with a successor passes focus
    // on, and anything else submits. With fields [card, expiry, name], Enter in expiry moves to
    // name and selects its text, and Enter in name submits.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        QWidget *focus = focusWidget();
        if (auto *button = qobject_cast<QPushButton *>(focus)) {
            button->click();
            return;
        }
        // indexOf gives -1 for a focused widget that is not in the list, so such a widget submits,
        // as the last field does.
        const qsizetype index = m_fields.indexOf(focus);
        if (index >= 0 && index + 1 < m_fields.size()) {
            m_fields.at(index + 1)->setFocus(Qt::TabFocusReason);
            if (auto *edit = qobject_cast<QLineEdit *>(m_fields.at(index + 1)))
                edit->selectAll();
            return;
        }
        submit();
        return;
    }
    // Other keys go to FormWindow unchanged.
    FormWindow::keyPressEvent(event);
}

CardEntryDialog::CardEntryDialog(const CardEntryRequest &request, QWidget *parent)
    : SimulatorWindow(QStringLiteral("Form_SimulatorEntry"),
                      QStringLiteral("%1 - %2").arg(request.operation, formatCurrency(request.amount)), parent),
      m_kind(request.kind)
{
    // The same formatted amount as in the caption, shown in the body in bold.
    const QString amount = formatCurrency(request.amount);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(request.operation, this);
    title->setObjectName(QStringLiteral("Label_Operation"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *amountLabel = new QLabel(tr("Amount: %1").arg(amount), this);
    amountLabel->setObjectName(QStringLiteral("Label_Amount"));
    amountLabel->setFont(bold);
    auto *note = new QLabel(tr("Payment simulator - no real money moves."), this);
    note->setObjectName(QStringLiteral("Label_Note"));
    layout->addWidget(title);
    layout->addWidget(amountLabel);
    // Kept as a member so that addField can append rows after the outer layout is built.
    m_form = new QFormLayout();
    layout->addLayout(m_form);

    // Qt's line edit copies to the clipboard and to the selection only in its Normal echo
    // mode: these fields show their text while edited and mask it afterwards. A screen
    // reader, which the toolkit gives only stars, reads back the last four digits.
    const auto secret = [this](QLineEdit *edit) {
        edit->setEchoMode(QLineEdit::PasswordEchoOnEdit);
        // The filter lets eventFilter see these fields lose focus.
        edit->installEventFilter(this);
        readFieldAs(edit, maskTypedDigits);
        return edit;
    };
    switch (m_kind) {
    case EntryKind::Credit:
    case EntryKind::Debit:
        m_cardNumber = secret(addField(QStringLiteral("Text_CardNumber"), tr("Card number"), 23));
        m_expiry = secret(addField(QStringLiteral("Text_Expiry"), tr("Expiry (MM/YY)"), 7));
        m_expiry->setPlaceholderText(QStringLiteral("MM/YY"));
        m_name = addField(QStringLiteral("Text_Name"), tr("Cardholder name"), 60);
        // Debit adds a PIN in plain Password mode. The PIN is never shown, not even while it is
        // edited, and it does not pass through `secret`, so eventFilter does not watch it.
        if (m_kind == EntryKind::Debit) {
            m_pin = addField(QStringLiteral("Text_Pin"), tr("PIN"), 12);
            m_pin->setEchoMode(QLineEdit::Password);
        }
        break;
    case EntryKind::Ach:
        m_routing = addField(QStringLiteral("Text_Routing"), tr("Routing number"), 9);
        m_account = secret(addField(QStringLiteral("Text_Account"), tr("Account number"), 17));
        m_name = addField(QStringLiteral("Text_Name"), tr("Account holder name"), 60);
        break;
    case EntryKind::Gift:
        m_cardNumber = secret(addField(QStringLiteral("Text_GiftCard"), tr("Gift card number"), 23));
        break;
    }
    for (QLineEdit *edit : std::as_const(m_edits))
        edit->setAttribute(Qt::WA_InputMethodEnabled, false); // no input method keeps a copy
    layout->addWidget(note);
    layout->addWidget(buttonRow());
    // The fields go in the order addField created them, which is the form's order, so Enter walks
    // down the form and submits from its last field.
    setFields(QList<QWidget *>(m_edits.begin(), m_edits.end()));
    if (!m_edits.isEmpty())
        m_edits.first()->setFocus(Qt::OtherFocusReason);
}

CardEntryDialog::~CardEntryDialog()
{
    // After takeData the fields are already empty and this wipe finds nothing. It matters for a
    // window destroyed while its text is still in place.
    wipeFields();
}

QLineEdit *CardEntryDialog::addField(const QString &objectName, const QString &label, int maxLength)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    // The maximum length caps what can be typed, and setText truncates to it as well.
    edit->setMaxLength(maxLength);
    m_form->addRow(label, edit);
    // Every field is listed here, so the wipe, the input-method switch and the Enter order all
    // cover it.
    m_edits.append(edit);
    return edit;
}

CardEntryData CardEntryDialog::takeData()
{
    CardEntryData entered;
    // A copy of its own, since the field's text is overwritten in place below.
    const auto read = [](QLineEdit *edit) {
        // A field this kind did not create is null and yields an empty string. For example, an ACH
        // entry leaves cardNumber, expiry and pin empty.
        const QString text = edit ? edit->text() : QString();
        return QString(text.constData(), text.size());
    };
    entered.cardNumber = read(m_cardNumber);
    entered.expiry = read(m_expiry);
    entered.name = read(m_name);
    entered.pin = read(m_pin);
    entered.routing = read(m_routing);
    entered.account = read(m_account);
    // The wipe comes only after every copy has been taken; reversed, the returned data would be
    // empty.
    wipeFields();
    return entered;
}

void CardEntryDialog::wipeFields()
{
    for (QLineEdit *edit : std::as_const(m_edits)) {
        // text() and displayText() share the field's own buffers: the typed text and,
        // while it is edited, the copy it is drawn from.
        overwriteShared(edit->text());
        overwriteShared(edit->displayText());
        edit->setText(QString()); // setText also drops the undo history
    }
}

bool CardEntryDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a field masks it: the copy of the text it was drawn from is overwritten
    // before the field lets go of it.
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::FocusOut) {
        const QString shown = edit->displayText();
        const QString text = edit->text();
        // The overwrite happens only when the shown text equals the value but has a buffer of its
        // own, the drawn copy made while editing. If the two shared a buffer, overwriting `shown`
        // would erase the typed value that takeData still has to return.
        if (shown == text && !shown.data_ptr().isSharedWith(text.data_ptr()))
            overwriteShared(shown);
    }
    // The base's answer is returned, so the focus-out still reaches the field and it switches to
    // its mask.
    return SimulatorWindow::eventFilter(watched, event);
}

void CardEntryDialog::done(int result)
{
    // An accepted window is left alone, because takeData still needs the text. Wiping here would
    // empty the entry before enter() reads it.
    if (result != QDialog::Accepted)
        wipeFields();
    SimulatorWindow::done(result);
}

std::optional<CardEntryData> DialogCardEntry::enter(const CardEntryRequest &request)
{
    // The dialog lives on the stack, so its destructor wipes the fields again when enter()
    // returns.
    CardEntryDialog dialog(request, QApplication::activeWindow());
    // Cancel, Escape or closing the frame gives std::nullopt, meaning no entry was made.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.takeData();
}

void DialogCardEntry::showDecline(const CardEntryRequest &request, const QString &message)
{
    // A temporary window; exec() blocks until the clerk dismisses it.
    DeclineDialog(request, message, QApplication::activeWindow()).exec();
}

DeclineDialog::DeclineDialog(const CardEntryRequest &request, const QString &message, QWidget *parent)
    : SimulatorWindow(QStringLiteral("Form_SimulatorDecline"), tr("Payment Simulator"), parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *operation = new QLabel(tr("%1 - %2").arg(request.operation, formatCurrency(request.amount)), this);
    operation->setObjectName(QStringLiteral("Label_Operation"));
    auto *text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("Label_Message"));
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    layout->addWidget(operation);
    layout->addWidget(text);
    // Only OK: a decline is only acknowledged.
    layout->addWidget(buttonRow(false));
    // The QPointer makes the callback return an empty string once the label is gone, instead of
    // reading a deleted widget.
    makeAlert(this, [text = QPointer<QLabel>(text)] { return text ? text->text() : QString(); });
    setAccessibleDescription(operation->text());
    // OK takes the focus, so Enter dismisses the notice. findChild depends on buttonRow naming the
    // button Command_OK.
    findChild<QPushButton *>(QStringLiteral("Command_OK"))->setFocus(Qt::OtherFocusReason);
}

SetupDialog::SetupDialog(const SimulatorSetup &setup, QWidget *parent)
    : SimulatorWindow(QStringLiteral("Form_SimulatorSetup"), tr("Payment Simulator Setup"), parent), m_setup(setup)
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();
    layout->addLayout(form);

    m_prompt = new QCheckBox(tr("Show the card entry window"), this);
    m_prompt->setObjectName(QStringLiteral("Check_Prompt"));
    m_prompt->setChecked(setup.prompt);
    form->addRow(tr("Prompt"), m_prompt);
    const auto field = [this, form](const QString &name, const QString &label, const QString &value) {
        auto *edit = new QLineEdit(value, this);
        edit->setObjectName(name);
        form->addRow(label, edit);
        return edit;
    };
    m_testCard = field(QStringLiteral("Text_TestCard"), tr("Test card number"), setup.testCard);
    m_testExpiry = field(QStringLiteral("Text_TestExpiry"), tr("Test expiry (MM/YY)"), setup.testExpiry);
    m_testName = field(QStringLiteral("Text_TestName"), tr("Test cardholder name"), setup.testName);
    m_journal = field(QStringLiteral("Text_Journal"), tr("Journal file"), setup.journal);

    auto *exportRow = new QHBoxLayout();
    auto *exportButton = new QPushButton(tr("Export Journal..."), this);
    exportButton->setObjectName(QStringLiteral("Command_ExportJournal"));
    // The export button does not become the default button when it has focus. Enter on it still
    // exports, since keyPressEvent clicks a focused button.
    exportButton->setAutoDefault(false);
    connect(exportButton, &QPushButton::clicked, this, &SetupDialog::exportJournal);
    m_export = new QLabel(this);
    m_export->setObjectName(QStringLiteral("Label_Export"));
    m_export->setWordWrap(true);
    exportRow->addWidget(exportButton);
    // Stretch factor 1 gives the outcome message the rest of the row, where it wraps.
    exportRow->addWidget(m_export, 1);
    layout->addLayout(exportRow);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("Label_Error"));
    layout->addWidget(m_error);
    layout->addWidget(buttonRow());
    // Enter in Text_Journal, the last field, submits.
    setFields({m_prompt, m_testCard, m_testExpiry, m_testName, m_journal});
    m_prompt->setFocus(Qt::OtherFocusReason);
}

void SetupDialog::exportJournal()
{
    const QString journal = m_journal->text().trimmed();
    // With no journal name, the button does nothing and shows no message.
    if (journal.isEmpty())
        return;
    // Qt's own dialog, the same on every desktop, so that it can be driven like the rest.
    QFileDialog dialog(this, tr("Export Journal"), QDir::current().filePath(QStringLiteral("SimulatorJournal.csv")),
                       tr("CSV files (*.csv)"));
    dialog.setObjectName(QStringLiteral("Dialog_ExportJournal"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A name typed without a suffix gets ".csv" appended.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().first();
    // A relative journal name resolves against the current folder, the same folder the save dialog
    // opens in. The result holds either an error text or the number of rows written.
    const vtl::Result<qsizetype> exported = simulator::exportJournal(QDir::current().absoluteFilePath(journal), target);
    if (!exported)
        m_export->setText(exported.error());
    else
        m_export->setText(tr("Transactions exported: %1, to %2.").arg(*exported).arg(QDir::toNativeSeparators(target)));
}

void SetupDialog::submit()
{
    const QString card = digitsOnly(m_testCard->text().trimmed());
    const QString journal = m_journal->text().trimmed();
    // Flags text holding a semicolon, a carriage return or a line feed.
    const auto bad = [](const QString &text) {
        return text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    };
    QString error;
    // Only the first failing check is reported: a blank card number together with a bad expiry
    // shows just the card message.
    if (card.isEmpty())
        error = tr("The test card number must be digits.");
    else if (!parseExpiry(m_testExpiry->text()))
        error = tr("The test expiry must be MM/YY.");
    else if (journal.isEmpty() || bad(journal))
        error = tr("The journal file name must not be empty or hold \";\".");
    else if (bad(m_testName->text()))
        error = tr("The test cardholder name must not hold \";\".");
    if (!error.isEmpty()) {
        m_error->setText(error);
        return;
    }
    // m_setup changes only after every check has passed, so a declined window leaves setup() as it
    // was given.
    m_setup.prompt = m_prompt->isChecked();
    m_setup.testCard = card;
    m_setup.testExpiry = m_testExpiry->text().trimmed();
    m_setup.testName = m_testName->text().trimmed();
    m_setup.journal = journal;
    accept();
}

} // namespace vtl::simulator
