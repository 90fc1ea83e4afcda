#include "simulator/simulatorwindows.h"

#include "settings/numberformat.h"
#include "simulator/cardrules.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtl::simulator {

SimulatorWindow::SimulatorWindow(QWidget *parent) : QDialog(parent)
{
    setModal(true);
}

QWidget *SimulatorWindow::buttonRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto *ok = new QPushButton(tr("OK"), row);
    ok->setObjectName(QStringLiteral("Command_OK"));
    auto *cancel = new QPushButton(tr("Cancel"), row);
    cancel->setObjectName(QStringLiteral("Command_Cancel"));
    for (QPushButton *button : {ok, cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        layout->addWidget(button);
    }
    connect(ok, &QPushButton::clicked, this, [this] { submit(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

void SimulatorWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        QWidget *focus = focusWidget();
        if (auto *button = qobject_cast<QPushButton *>(focus)) {
            button->click();
            return;
        }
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
    QDialog::keyPressEvent(event); // Escape rejects
}

CardEntryDialog::CardEntryDialog(const CardEntryRequest &request, QWidget *parent)
    : SimulatorWindow(parent), m_kind(request.kind)
{
    setObjectName(QStringLiteral("Form_SimulatorEntry"));
    const QString amount = formatCurrency(request.amount);
    setWindowTitle(QStringLiteral("%1 - %2").arg(request.operation, amount));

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
    m_form = new QFormLayout();
    layout->addLayout(m_form);

    switch (m_kind) {
    case EntryKind::Credit:
    case EntryKind::Debit:
        m_cardNumber = addField(QStringLiteral("Text_CardNumber"), tr("Card number"), 23);
        m_expiry = addField(QStringLiteral("Text_Expiry"), tr("Expiry (MM/YY)"), 7);
        m_expiry->setPlaceholderText(QStringLiteral("MM/YY"));
        m_name = addField(QStringLiteral("Text_Name"), tr("Cardholder name"), 60);
        if (m_kind == EntryKind::Debit) {
            m_pin = addField(QStringLiteral("Text_Pin"), tr("PIN"), 12);
            m_pin->setEchoMode(QLineEdit::Password);
        }
        break;
    case EntryKind::Ach:
        m_routing = addField(QStringLiteral("Text_Routing"), tr("Routing number"), 9);
        m_account = addField(QStringLiteral("Text_Account"), tr("Account number"), 17);
        m_name = addField(QStringLiteral("Text_Name"), tr("Account holder name"), 60);
        break;
    case EntryKind::Gift:
        m_cardNumber = addField(QStringLiteral("Text_GiftCard"), tr("Gift card number"), 23);
        break;
    }
    for (QLineEdit *edit : std::as_const(m_edits))
        edit->setAttribute(Qt::WA_InputMethodEnabled, false); // no input method keeps a copy
    layout->addWidget(note);
    layout->addWidget(buttonRow());
    setFields(QList<QWidget *>(m_edits.begin(), m_edits.end()));
    if (!m_edits.isEmpty())
        m_edits.first()->setFocus(Qt::OtherFocusReason);
}

CardEntryDialog::~CardEntryDialog()
{
    wipeFields();
}

QLineEdit *CardEntryDialog::addField(const QString &objectName, const QString &label, int maxLength)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setMaxLength(maxLength);
    m_form->addRow(label, edit);
    m_edits.append(edit);
    return edit;
}

CardEntryData CardEntryDialog::takeData()
{
    CardEntryData data;
    const auto read = [](QLineEdit *edit) { return edit ? edit->text() : QString(); };
    data.cardNumber = read(m_cardNumber);
    data.expiry = read(m_expiry);
    data.name = read(m_name);
    data.pin = read(m_pin);
    data.routing = read(m_routing);
    data.account = read(m_account);
    wipeFields();
    return data;
}

void CardEntryDialog::wipeFields()
{
    for (QLineEdit *edit : std::as_const(m_edits)) {
        edit->setText(QString(edit->maxLength() < 64 ? edit->maxLength() : 64, QLatin1Char('0')));
        edit->setText(QString()); // setText also drops the undo history
    }
}

std::optional<CardEntryData> DialogCardEntry::enter(const CardEntryRequest &request)
{
    CardEntryDialog dialog(request, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.takeData();
}

SetupDialog::SetupDialog(const SimulatorSetup &setup, QWidget *parent) : SimulatorWindow(parent), m_setup(setup)
{
    setObjectName(QStringLiteral("Form_SimulatorSetup"));
    setWindowTitle(tr("Payment Simulator Setup"));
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

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("Label_Error"));
    layout->addWidget(m_error);
    layout->addWidget(buttonRow());
    setFields({m_prompt, m_testCard, m_testExpiry, m_testName, m_journal});
    m_prompt->setFocus(Qt::OtherFocusReason);
}

void SetupDialog::submit()
{
    const QString card = digitsOnly(m_testCard->text().trimmed());
    const QString journal = m_journal->text().trimmed();
    const auto bad = [](const QString &text) {
        return text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    };
    QString error;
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
    m_setup.prompt = m_prompt->isChecked();
    m_setup.testCard = card;
    m_setup.testExpiry = m_testExpiry->text().trimmed();
    m_setup.testName = m_testName->text().trimmed();
    m_setup.journal = journal;
    accept();
}

} // namespace vtl::simulator
