/*
 * Ties the platform services, the settings files and the transaction history into the steps that a
 * transaction and its receipt go through. The payment component is created once and kept.
 * SetTransFields() loads the setup into it and copies the window's fields before a transaction,
 * and SaveData() afterwards writes the last-receipt record and then its history row. Receipts are
 * printed through a printer made on first use and mailed through the platform mail service, either
 * from the recorded tables or from a history row. History rows are written only once
 * loadSettingsFiles() has opened the history, and every problem goes through message().
 */
#include "app/session.h"

#include "settings/emailkeys.h"
#include "settings/lastreceiptkeys.h"
#include "settings/receiptkeys.h"

#include "core/transactiontypes.h"
#include "history/historyrecord.h"
#include "payment/transactionrecord.h"
#include "settings/settingsfile.h"
#include "platform/mailaddress.h"
#include "receipt/emailtext.h"
#include "widgets/messagebox.h"

#include <QFile>
#include <QFileInfo>

namespace vtl {

// m_files reads m_platform after the move into it, which relies on m_platform being declared
// before m_files. It takes the platform's file operations when there are some, otherwise the
// system ones.
Session::Session(Platform platform, MessageSink showMessage, const QDir &folder)
    : m_platform(std::move(platform)),
      m_showMessage(std::move(showMessage)),
      m_files(folder, m_platform.fileOperations ? *m_platform.fileOperations : systemFileOperations())
{
}

Session::~Session() = default;

Status Session::loadComponent()
{
    // Returns success at once when the component exists. A failed creation keeps nothing, so a
    // later call tries again.
    if (m_tillwright1)
        return {};
    Result<std::unique_ptr<PaymentComponent>> created = m_platform.createComponent();
    if (!created)
        return created.failure();
    m_tillwright1 = std::move(*created);
    return {};
}

PaymentComponent &Session::component()
{
    // Created on first use; the window runs no command unless the start-up created it.
    if (!m_tillwright1)
        (void)loadComponent();
    return *m_tillwright1;
}

QStringList Session::installedPrinters()
{
    const Result<QStringList> printers = m_platform.printer->installedPrinters();
    // An empty list stands both for no printers and for a failed query.
    return printers ? *printers : QStringList();
}

QString Session::ShowSetup(const QString &setupText, QWidget *parent)
{
    return component().ShowSetup(setupText, parent);
}

namespace {

QString loadMessage(const FileError &error)
{
    // NotRead falls through to the two read messages below, which differ only for the last-receipt
    // record.
    switch (error.problem) {
    case FileProblem::NotCreated:
        return QStringLiteral("%1 could not be created: %2").arg(error.fileName, error.reason);
    case FileProblem::NotPrivate:
        return QStringLiteral("%1 could not be made readable by its owner only: %2").arg(error.fileName, error.reason);
    case FileProblem::FolderNotWritable:
        return QStringLiteral("The settings files cannot be created in the folder %1: %2. The program runs on its "
                              "default settings and keeps nothing it records. Start it in a folder you can write "
                              "to, or with --folder DIR or --user-folder.")
            .arg(error.fileName, error.reason);
    case FileProblem::FolderShared:
        return QStringLiteral("Other users can write to the folder %1, so they could put their own files in place "
                              "of the program's. Links there that another user made are not followed. Keep the "
                              "files in a folder only you can write to, for example with --user-folder.")
            .arg(error.fileName);
    case FileProblem::NotRead:
        break;
    }
    // The record is the one file a transaction replaces as a matter of course.
    if (error.fileName == kLastReceiptFile)
        return QStringLiteral("%1 could not be read: %2. The last receipt cannot be reprinted until the "
                              "next transaction is recorded.")
            .arg(error.fileName, error.reason);
    return QStringLiteral("%1 could not be read: %2. Its defaults are used until the program ends, and the "
                          "file is left as it is.")
        .arg(error.fileName, error.reason);
}

} // namespace

void Session::loadSettingsFiles()
{
    // The flag is cleared first, so a reload that reads the record makes it reprintable again.
    m_lastReceiptUnread = false;
    bool folderWritable = true;
    // Each problem is shown as it comes. A single unwritable folder is enough to skip the history.
    for (const FileError &error : m_files.loadAll(m_state)) {
        if (error.fileName == kLastReceiptFile && error.problem == FileProblem::NotRead)
            m_lastReceiptUnread = true;
        // That message already says nothing recorded is kept; the history is not tried.
        if (error.problem == FileProblem::FolderNotWritable)
            folderWritable = false;
        message(loadMessage(error));
    }
    if (folderWritable)
        openHistory();
}

void Session::openHistory()
{
    const int days = historyDays(m_state.ReceiptHeaderFooter);
    const QString path = m_files.path(kHistoryFile);
    // With 0 days an existing history file is opened separately and every row before a far-future
    // cut-off is removed, so it is emptied while m_history stays closed.
    if (days == 0) {
        // Nothing is kept: rows an earlier setting kept go too.
        HistoryStore earlier;
        if (QFile::exists(path) && earlier.open(path))
            (void)earlier.removeBefore(QDateTime(QDate(2999, 12, 31), QTime(0, 0)));
        return;
    }
    // Opened once; later loads reuse the open store.
    if (!m_history.isOpen()) {
        if (const Status opened = m_history.open(path); !opened) {
            message(opened.error() + QStringLiteral(". Transactions are recorded and printed as usual, but not kept "
                                                    "in the history."));
            return;
        }
    }
    // The missing record is added before pruning. For example, with 30 days every row older than
    // now minus 30 days is removed. A failure in either step is told once and stops the pruning.
    Status kept = addMissingRecord();
    const QDateTime now(m_platform.clock->currentDate(), m_platform.clock->currentTime());
    if (kept)
        kept = m_history.removeBefore(now.addDays(-days));
    if (!kept)
        message(kept.error() + u'.');
}

// The record is written before its history row: a program stopped in between leaves a
// record the history lacks, which is added with the time the record was written.
Status Session::addMissingRecord()
{
    const QString recordPath = m_files.path(kLastReceiptFile);
    const Result<QByteArray> record = settingsfile::readFile(recordPath);
    // Nothing is added when the record file cannot be read or was reported unread at load.
    if (!record || m_lastReceiptUnread)
        return {};
    SettingsTable table;
    settingsfile::load(table, *record, ValueRule::RestOfLine);
    // A record without a saved date holds no transaction.
    if (table.text(RecordKey::SavedDate).isEmpty())
        return {};
    const Result<bool> held = m_history.holdsRecord(*record);
    // A row with the same record bytes means the record is already in the history. A failed lookup
    // is passed up.
    if (!held || *held)
        return held ? Status() : Status(held.failure());
    return m_history.add(historyEntry(*record, QFileInfo(recordPath).lastModified(), m_state.ReceiptHeaderFooter,
                                      m_state.EmailSettings));
}

// Returns success without writing when the history is not open, as with 0 days or a failed open.
// The row is stamped with the clock's current time.
Status Session::addToHistory(const QByteArray &record, const QString &customerNo, const QString &voidOf)
{
    if (!m_history.isOpen())
        return {};
    HistoryEntry entry = historyEntry(record, QDateTime(m_platform.clock->currentDate(), m_platform.clock->currentTime()),
                                      m_state.ReceiptHeaderFooter, m_state.EmailSettings);
    entry.customerNo = customerNo;
    entry.voidOf = voidOf;
    return m_history.add(entry);
}

namespace {

Status written(const QString &fileName, const Status &result)
{
    // Success passes through; a failure is reworded with the file name and the note that the old
    // file stays.
    if (result)
        return {};
    return Failure{
        QStringLiteral("%1 could not be saved: %2. The previous file is kept.").arg(fileName, result.error())};
}

} // namespace

Status Session::writeSetupFile(const QString &setupText)
{
    return written(kSetupFile, m_files.writeSetup(setupText));
}

Status Session::writeReceiptHeaderFooter(const SettingsTable &table)
{
    return written(kReceiptHeaderFooterFile, m_files.writeReceiptHeaderFooter(table));
}

Status Session::writeEmailSettings(const SettingsTable &table)
{
    return written(kEmailSettingsFile, m_files.writeEmailSettings(table));
}

void Session::SetTransFields()
{
    // The setup is loaded and its notes shown before PrepareTransaction(). The cashier, receipt
    // and customer numbers are set only after it.
    PaymentComponent &c = component();
    c.LoadSetup(m_state.StringSetup);
    showSetupNotes(c.ErrorDescription());
    c.PrepareTransaction();
    c.Request().Cashier = m_fields.cashier;
    c.Request().ReceiptNumber = m_fields.receiptNo;
    c.Customer().CustomerNumber = m_fields.customerNo;
}

// What the component says about the setup text is shown once for each text, not
// before every transaction; the transaction goes on.
void Session::showSetupNotes(const QString &notes)
{
    if (notes.isEmpty())
        return;
    // The key is the setup text and the notes joined by a NUL character, so that the same notes
    // for another setup text are shown again.
    const QString shown = m_state.StringSetup + QChar(0) + notes;
    if (m_setupNotesShown.contains(shown))
        return;
    m_setupNotesShown.insert(shown);
    message(notes);
}

void Session::SaveData()
{
    // The record is built from the component's result and written first, and the unread flag is
    // cleared because the record is now current.
    recordTransaction(m_state.LastReceipt, m_fields.cashier, m_fields.receiptNo, component(), *m_platform.clock);
    m_lastReceiptUnread = false;
    const Status recorded = written(kLastReceiptFile, m_files.writeLastReceipt(m_state.LastReceipt));
    QString voidOf;
    // For a void the voided id goes with the history row, less the VoidPrefix from the receipt
    // settings when it starts with it. For example, prefix V and id V123 give 123.
    if (component().Result().TransactionType == TransactionType::Void) {
        voidOf = component().Request().TransactionIdToVoid;
        const SettingsValue *prefix = m_state.ReceiptHeaderFooter.find(ReceiptKey::VoidPrefix);
        if (prefix && !prefix->toText().isEmpty() && voidOf.startsWith(prefix->toText()))
            voidOf.remove(0, prefix->toText().size());
    }
    // The history is written after the record, even when the record could not be: the
    // transaction went through either way. Both failures are told in one message.
    const Status kept = addToHistory(settingsfile::serialize(m_state.LastReceipt, false), m_fields.customerNo, voidOf);
    // When the record failed, its message is shown, with the history failure added when both
    // failed. When only the history failed, the message says so.
    if (!recorded)
        message(kept ? recorded.error() : recorded.error() + u' ' + kept.error() + u'.');
    else if (!kept)
        message(QStringLiteral("%1. The transaction is recorded in %2 and its receipt is printed as usual; only "
                               "the history lacks it.")
                    .arg(kept.error(), kLastReceiptFile));
}

void Session::reprintFromHistory(qint64 id)
{
    // The receipt and e-mail settings come from the history row, not the current ones, so a
    // reprint is laid out with the settings saved in that row.
    const Result<HistoryEntry> entry = m_history.entry(id);
    if (!entry) {
        message(entry.error());
        return;
    }
    SettingsTable receipt;
    SettingsTable email;
    SettingsTable record;
    settingsfile::load(receipt, entry->receiptSettings, ValueRule::UpToSecondEquals);
    settingsfile::load(email, entry->emailSettings, ValueRule::UpToSecondEquals);
    settingsfile::load(record, entry->record, ValueRule::RestOfLine);
    deliverReceipt(ReceiptOccasion{}, ReceiptTables{receipt, email, record});
}

void Session::ReprintReceipt()
{
    // Refuses only while the record failed to read and no transaction has been saved since.
    if (m_lastReceiptUnread) {
        message(QStringLiteral("%1 could not be read, so there is no last receipt to reprint. The next "
                               "transaction is recorded as usual.")
                    .arg(kLastReceiptFile));
        return;
    }
    printRecordedReceipt();
}

ReceiptPrinter &Session::receiptPrinter()
{
    // Made on first use from the platform printer, then kept.
    if (!m_receiptPrinter)
        m_receiptPrinter.emplace(*m_platform.printer);
    return *m_receiptPrinter;
}

void Session::PrintReceipt()
{
    // Looked up without adding keys: the receipt adds the keys it lacks in its own order.
    const auto recorded = [this](const QString &key) {
        const SettingsValue *value = m_state.LastReceipt.find(key);
        return value ? value->toText() : QString();
    };
    // The occasion carries the recorded transaction type and approval number into the problem
    // messages.
    deliverReceipt(ReceiptOccasion{true, recorded(RecordKey::SavedTransactionType),
                                 recorded(RecordKey::SavedApprovalNumberResult)},
                   recordedTables());
}

void Session::printRecordedReceipt()
{
    deliverReceipt(ReceiptOccasion{}, recordedTables());
}

void Session::printText(const QStringList &lines)
{
    if (const Status printed = receiptPrinter().printLines(m_state.ReceiptHeaderFooter, lines); !printed)
        message(printed.error());
}

Session::ReceiptTables Session::recordedTables()
{
    return ReceiptTables{m_state.ReceiptHeaderFooter, m_state.EmailSettings, m_state.LastReceipt};
}

void Session::deliverReceipt(const ReceiptOccasion &occasion, const ReceiptTables &tables)
{
    // The mail is handed over first, in the background, and the receipt prints
    // meanwhile; a mail problem is told after the printing.
    Status mailed;
    // Mail is tried only when the e-mail settings ask for it. A print failure and a mail failure
    // each get their own message, the print one first.
    if (tables.emailSettings.flag(EmailKey::EmailSend))
        mailed = handReceiptToMail(occasion, tables);
    if (const Status printed = receiptPrinter().PrintReceipt(tables.receiptHeaderFooter, tables.record);
        !printed)
        message(receiptProblem(printed.error(), ReceiptWay::Print, occasion));
    if (!mailed)
        message(receiptProblem(mailed.error(), ReceiptWay::Mail, occasion));
}

void Session::EmailReceipt()
{
    // Mails whatever EmailSend says, and shows the bare error without the occasion's wording.
    if (const Status mailed = handReceiptToMail(ReceiptOccasion{}, recordedTables()); !mailed)
        message(mailed.error());
}

Status Session::handReceiptToMail(const ReceiptOccasion &occasion, const ReceiptTables &tables)
{
    const EmailedReceipt receipt =
        buildEmailedReceipt(tables.emailSettings, tables.receiptHeaderFooter, tables.record);
    const QString notSent = QStringLiteral("The receipt was not e-mailed: ");
    // The recipients are parsed before the service is asked, and a parse failure stops there.
    const Result<QStringList> to = parseRecipients(receipt.to);
    if (!to)
        return Failure{notSent + to.error()};
    if (!m_platform.mail)
        return Failure{notSent + QStringLiteral("this program has no mail service.")};
    const MailMessage mail{*to, receipt.subject, receipt.body};
    // Later problems arrive through this callback, which stays silent once the session is gone
    // because it holds only a weak reference to m_alive.
    auto report = [this, alive = std::weak_ptr<int>(m_alive), occasion](const QString &reason) {
        if (!alive.expired())
            message(receiptProblem(reason, ReceiptWay::Mail, occasion));
    };
    // Without sendWithoutDisplay the message is shown for the clerk to send, even with no
    // recipients. Sending directly needs at least one.
    if (!receipt.sendWithoutDisplay) {
        m_platform.mail->display(mail, report);
        return {};
    }
    if (to->isEmpty())
        return Failure{notSent + QStringLiteral("Email To Address holds no address to send it to.")};
    m_platform.mail->send(mail, report);
    return {};
}

void Session::finishMail()
{
    // Nothing happens when the platform has no mail service.
    if (m_platform.mail)
        m_platform.mail->finishHandovers();
}

void Session::message(const QString &text)
{
    // Without a sink, the message is shown in a box with no parent.
    if (m_showMessage)
        m_showMessage(text);
    else
        vtl::showMessage(nullptr, text);
}

} // namespace vtl
