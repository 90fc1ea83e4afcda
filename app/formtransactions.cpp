/*
 * Shows the session's transaction history in a modal window: two dates and a search text filter
 * the rows of a single-selection table, with the totals below and buttons to reprint a row, void
 * it, print the totals or export them as CSV. refresh runs the query again on each change of
 * either date or the search text and recomputes m_totals, which Print Totals and Export CSV read,
 * so both follow the rows on screen. The selected row comes from the table's current index. Void
 * passes the row's transaction id to the openVoid callback from the main window, then refreshes so
 * the changed state shows.
 */
#include "app/formtransactions.h"

#include "app/session.h"
#include "settings/settingsfile.h"
#include "widgets/desktopkeys.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vtl {

namespace {

QDateEdit *dateField(const char *name, QDate date, QWidget *parent)
{
    auto *field = new QDateEdit(date, parent);
    field->setObjectName(QString::fromLatin1(name));
    // The date can be picked from a calendar that drops down, as well as typed.
    field->setCalendarPopup(true);
    return field;
}

QLabel *buddyLabel(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    // With the buddy set, the label's Alt letter moves the focus into its field.
    label->setBuddy(buddy);
    return label;
}

} // namespace

Form_Transactions::Form_Transactions(Session &session, std::function<void(const QString &)> openVoid,
                                     QWidget *parent)
    : FormWindow(QStringLiteral("Form_Transactions"), QStringLiteral("Transactions"), EscapeKey::Declines, parent),
      m_session(session),
      m_openVoid(std::move(openVoid))
{
    setDesignFrame(12000, 7200);
    // Both dates start at the session's today, so the window opens on that day's transactions.
    const QDate today = session.today();
    Date_From = dateField("Date_From", today, this);
    Date_To = dateField("Date_To", today, this);
    Text_Search = new QLineEdit(this);
    Text_Search->setObjectName(QStringLiteral("Text_Search"));
    Text_Search->setPlaceholderText(QStringLiteral("Amount, last four digits, receipt or customer number, cashier"));
    Text_Search->setClearButtonEnabled(true);
    // The filter turns Down in the search field into a move to the table.
    Text_Search->installEventFilter(this);

    Table_Transactions = new QTableView(this);
    Table_Transactions->setObjectName(QStringLiteral("Table_Transactions"));
    Table_Transactions->setModel(&m_table);
    Table_Transactions->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table_Transactions->setSelectionMode(QAbstractItemView::SingleSelection);
    Table_Transactions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of stepping from cell to cell.
    Table_Transactions->setTabKeyNavigation(false);
    Table_Transactions->verticalHeader()->hide();
    Table_Transactions->horizontalHeader()->setStretchLastSection(true);
    Table_Transactions->setAccessibleName(QStringLiteral("Transactions"));
    // The filter turns Enter on a row into Reprint.
    Table_Transactions->installEventFilter(this);

    Label_Totals = new QLabel(this);
    Label_Totals->setObjectName(QStringLiteral("Label_Totals"));
    Label_Totals->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *filters = new QHBoxLayout;
    filters->addWidget(buddyLabel(QStringLiteral("&From:"), Date_From, this));
    filters->addWidget(Date_From);
    filters->addWidget(buddyLabel(QStringLiteral("&To:"), Date_To, this));
    filters->addWidget(Date_To);
    filters->addWidget(buddyLabel(QStringLiteral("&Search:"), Text_Search, this));
    filters->addWidget(Text_Search, 1);

    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char *name, const QString &caption, void (Form_Transactions::*click)()) {
        QPushButton *b = newButton(QString::fromLatin1(name), caption, this);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    button("Command_Reprint", QStringLiteral("&Reprint"), &Form_Transactions::Command_Reprint_Click);
    button("Command_Void", QStringLiteral("&Void"), &Form_Transactions::Command_Void_Click);
    button("Command_PrintTotals", QStringLiteral("Print T&otals"), &Form_Transactions::Command_PrintTotals_Click);
    button("Command_ExportCsv", QStringLiteral("&Export CSV"), &Form_Transactions::Command_ExportCsv_Click);
    buttons->addStretch(1);
    QPushButton *close = newButton(QStringLiteral("Command_Close"), QStringLiteral("&Close"), this);
    buttons->addWidget(close);
    // Close rejects the dialog; with EscapeKey::Declines, Escape leaves it the same way.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(Table_Transactions, 1);
    layout->addWidget(Label_Totals);
    layout->addLayout(buttons);

    connect(Date_From, &QDateEdit::dateChanged, this, &Form_Transactions::refresh);
    connect(Date_To, &QDateEdit::dateChanged, this, &Form_Transactions::refresh);
    connect(Text_Search, &QLineEdit::textChanged, this, &Form_Transactions::refresh);
    keepAltLettersOutOfFields(this);
    // The dates were given at construction, before the signals were connected, so this first call
    // is what fills the table.
    refresh();
    Table_Transactions->setFocus();
}

void Form_Transactions::refresh()
{
    // The selected row's id is kept across the model reset: the row with the same id is selected
    // again, otherwise the first. Selected id 42 at row 3, left at row 0 by a search, is
    // reselected at row 0.
    const qint64 selectedId = selected() ? selected()->id : 0;
    // When the history is not open, the table keeps its old rows and the totals label gives the
    // reason.
    if (!m_session.history().isOpen()) {
        Label_Totals->setText(QStringLiteral("The transaction history is not kept (HistoryDays is 0) or could not "
                                             "be opened."));
        return;
    }
    Result<QList<HistoryEntry>> rows = m_session.history().find({Date_From->date(), Date_To->date(), Text_Search->text()});
    if (!rows) {
        // A failed query keeps the previous rows and shows the error in place of the totals.
        Label_Totals->setText(rows.error());
        return;
    }
    m_table.setRows(std::move(*rows));
    // The totals come from the rows now in the model, so the label, the printout and the CSV all
    // match the table.
    m_totals = historyTotals(m_table.rows());
    Label_Totals->setText(QStringLiteral("%1 transactions, net %2")
                              .arg(m_table.rowCount())
                              .arg(centsText(m_totals.net, QLocale())));
    int row = 0;
    for (int i = 0; i < m_table.rowCount(); ++i)
        if (m_table.row(i).id == selectedId)
            row = i;
    if (m_table.rowCount() > 0)
        Table_Transactions->selectRow(row);
}

const HistoryEntry *Form_Transactions::selected() const
{
    const QModelIndex current = Table_Transactions->currentIndex();
    // The row is compared with rowCount, since the current index can outlast a change of the rows.
    return current.isValid() && current.row() < m_table.rowCount() ? &m_table.row(current.row()) : nullptr;
}

bool Form_Transactions::eventFilter(QObject *watched, QEvent *event)
{
    // Down from the search field goes to the rows it found.
    if (watched == Text_Search && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        Table_Transactions->setFocus();
        return true;
    }
    if (watched == Table_Transactions && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Command_Reprint_Click();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

void Form_Transactions::Command_Reprint_Click()
{
    if (const HistoryEntry *entry = selected())
        m_session.reprintFromHistory(entry->id);
    Table_Transactions->setFocus();
}

void Form_Transactions::Command_Void_Click()
{
    const HistoryEntry *entry = selected();
    // A row that is itself a void (voidOf set) or has already been voided is refused with a
    // message.
    if (!entry || !entry->voidOf.isEmpty() || entry->voided) {
        m_session.message(entry ? QStringLiteral("This transaction cannot be voided again.")
                                : QStringLiteral("Select the transaction to void."));
        Table_Transactions->setFocus();
        return;
    }
    // The callback runs the modal Void window; `entry` points into the model's rows, which refresh
    // then replaces, so it is not used afterwards.
    m_openVoid(entry->transactionId);
    refresh();
    Table_Transactions->setFocus();
}

void Form_Transactions::Command_PrintTotals_Click()
{
    // The heading gives both dates in the locale's short date format.
    const QString heading = QStringLiteral("Totals %1 - %2")
                                .arg(QLocale().toString(Date_From->date(), QLocale::ShortFormat),
                                     QLocale().toString(Date_To->date(), QLocale::ShortFormat));
    m_session.printText(totalsLines(m_totals, heading, QLocale()));
    Table_Transactions->setFocus();
}

void Form_Transactions::Command_ExportCsv_Click()
{
    // ISO dates keep the file name free of locale separators such as slashes.
    const QString name = QStringLiteral("Totals-%1-%2.csv")
                             .arg(Date_From->date().toString(Qt::ISODate), Date_To->date().toString(Qt::ISODate));
    const QString path = m_session.filePath(name);
    // The file is put in the session's folder and written through writeAtomically; the message
    // names the full path on success or failure.
    const Status written = settingsfile::writeAtomically(path, totalsCsv(m_totals));
    m_session.message(written ? QStringLiteral("The totals were saved as %1.").arg(path)
                              : QStringLiteral("%1 could not be saved: %2").arg(path, written.error()));
    Table_Transactions->setFocus();
}

} // namespace vtl
