#pragma once

#include "dialogs/setuphost.h"
#include "payment/transactionhost.h"
#include "platform/clock.h"
#include "platform/componentloader.h"
#include "platform/mailservice.h"
#include "platform/printerservice.h"
#include "core/result.h"
#include "history/historystore.h"
#include "receipt/receiptprinter.h"
#include "receipt/receiptproblem.h"
#include "settings/settingsfiles.h"

#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace vtl {

// The main window's entry fields as they stand.
struct EntryFields
{
    QString amount;
    QString cashier;
    QString receiptNo;
    QString customerNo;
};

// The services the program runs on; tests put fakes in their place.
struct Platform
{
    std::function<Result<std::unique_ptr<PaymentComponent>>()> createComponent;
    PrinterService *printer = nullptr;
    Clock *clock = nullptr;
    MailService *mail = nullptr;
    // Sync and rename of the file rewrites; the real file system when not set.
    FileOperations *fileOperations = nullptr;
};

// Everything the main window owns apart from its widgets: the settings and record
// tables, the component's setup text, the payment component and the shared procedures
// the commands and windows call.
class Session final : public TransactionHost, public SettingsHost
{
public:
    // Where messages for the clerk go; without one, to a message box of their own.
    using MessageSink = std::function<void(const QString &)>;

    explicit Session(Platform platform, MessageSink showMessage = {}, const QDir &folder = QDir::current());
    ~Session() override;

    // What the four files hold: the three tables and the component's setup text.
    SettingsTable &receiptSettings() override { return m_state.ReceiptHeaderFooter; }
    SettingsTable &emailSettings() override { return m_state.EmailSettings; }
    SettingsTable &lastReceipt() { return m_state.LastReceipt; }
    QString &setupText() override { return m_state.StringSetup; }
    // The main window's entry fields, as the next command or window starts from them.
    void setFields(const EntryFields &fields) { m_fields = fields; }

    // Creates the payment component unless it is there; the failure's code is the
    // loader's error number.
    Status loadComponent();

    // Loads (and where missing creates) the four files; a file that cannot be created
    // or read is reported by name with the reason.
    void loadSettingsFiles();
    // The payment component, created on first use; only for a session whose
    // loadComponent() succeeded.
    PaymentComponent &component() override;
    void SetTransFields() override;
    void SaveData() override;
    // Prints (and, as EmailSettings asks, mails) the receipt of the transaction just
    // approved: a receipt that cannot be printed or mailed is told together with the
    // approval.
    void PrintReceipt() override;
    // Prints (and mails) the recorded receipt for Test Printer; problems are told as
    // they are.
    void printRecordedReceipt() override;
    // Prints the recorded transaction again; refused with a message while the record
    // could not be read at the last load and no transaction has been recorded since.
    void ReprintReceipt();
    // Prints (and, as the settings kept with it ask, mails) the receipt of a transaction
    // in the history again, as it was first printed; LastReceipt.txt stays as it is.
    void reprintFromHistory(qint64 id);
    // Prints `lines` on the receipt printer as the receipt settings say; a problem is told.
    void printText(const QStringList &lines);
    // The day the clock says it is.
    QDate today() { return m_platform.clock->currentDate(); }
    // A file of the program's folder.
    QString filePath(const QString &fileName) const { return m_files.path(fileName); }
    // The transaction history; not open when HistoryDays is 0 or it could not be opened.
    HistoryStore &history() { return m_history; }

    // Hands the receipt to the mail programs as EmailSettings asks (sent or shown for
    // editing) and returns at once; a failure is told in a message.
    void EmailReceipt() override;
    // Waits, within each hand-over's time limit, for mails still being handed over.
    void finishMail();
    void message(const QString &text) override;

    // The settings windows' writers; a failure's message names the file and the reason.
    Status writeSetupFile(const QString &setupText) override;
    Status writeReceiptHeaderFooter(const SettingsTable &table) override;
    Status writeEmailSettings(const SettingsTable &table) override;
    // The installed printers; none when the printing system cannot be reached.
    QStringList installedPrinters() override;
    QString ShowSetup(const QString &setupText, QWidget *parent) override;

private:
    // The tables one receipt is built from.
    struct ReceiptTables
    {
        SettingsTable &receiptHeaderFooter;
        SettingsTable &emailSettings;
        SettingsTable &record;
    };
    ReceiptTables recordedTables();
    // Opens the history, removes what HistoryDays no longer keeps, and adds the record
    // a stop between the record and the history left out.
    void openHistory();
    Status addMissingRecord();
    Status addToHistory(const QByteArray &record, const QString &customerNo, const QString &voidOf);
    void showSetupNotes(const QString &notes);
    ReceiptPrinter &receiptPrinter();
    // Mails the recorded receipt when EmailSettings asks, then prints it; each problem
    // is told as receiptProblem() words it for `occasion`.
    void deliverReceipt(const ReceiptOccasion &occasion, const ReceiptTables &tables);
    // Fails with why the mail was not handed over; a later failure is told as
    // receiptProblem() words it for `occasion`.
    Status handReceiptToMail(const ReceiptOccasion &occasion, const ReceiptTables &tables);

    Platform m_platform;
    MessageSink m_showMessage;
    SettingsState m_state;
    EntryFields m_fields;
    SettingsFiles m_files;
    std::unique_ptr<PaymentComponent> m_tillwright1;
    std::optional<ReceiptPrinter> m_receiptPrinter;
    // Mail failures arrive later; they are told only while the session lives.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    QSet<QString> m_setupNotesShown;
    bool m_lastReceiptUnread = false;
    HistoryStore m_history;
};

} // namespace vtl
