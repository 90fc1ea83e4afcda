#pragma once

#include "payment/transactionhost.h"
#include "platform/clock.h"
#include "platform/componentloader.h"
#include "platform/mailservice.h"
#include "platform/printerservice.h"
#include "platform/result.h"
#include "receipt/receiptprinter.h"
#include "settings/settingsfiles.h"

#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace vtl {

// The main window's entry fields as they stand.
struct EntryFields
{
    QString Amount;
    QString Cashier;
    QString ReceiptNo;
    QString VantrelCustomerNo;
};

// The services the program runs on; tests put fakes in their place.
struct Platform
{
    std::function<std::unique_ptr<PaymentComponent>(ComponentError *)> createComponent;
    PrinterService *printer = nullptr;
    Clock *clock = nullptr;
    MailService *mail = nullptr;
    // Sync and rename of the file rewrites; the real file system when not set.
    FileOperations *fileOperations = nullptr;
};

// Everything the main window owns apart from its widgets: the settings and record
// tables, the component's setup text, the payment component and the shared procedures
// the commands and windows call.
class Session final : public TransactionHost
{
public:
    explicit Session(Platform platform, const QDir &folder = QDir::current());
    ~Session() override;

    SettingsState state;
    SettingsTable &ReceiptHeaderFooter = state.ReceiptHeaderFooter;
    SettingsTable &EmailSettings = state.EmailSettings;
    SettingsTable &LastReceipt = state.LastReceipt;
    QString &StringSetup = state.StringSetup;
    EntryFields fields;

    // Where messages for the clerk go.
    std::function<void(const QString &)> showMessage;

    // The component, created on first use; nullptr (with the reason) when it cannot be.
    PaymentComponent *tillwright1(ComponentError *error = nullptr);

    // Loads (and where missing creates) the four files; a file that cannot be created
    // or read is reported by name with the reason.
    void loadSettingsFiles();
    PaymentComponent &component() override;
    SettingsTable &receiptSettings() override { return ReceiptHeaderFooter; }
    void SetTransFields() override;
    void SaveData() override;
    void PrintReceipt() override;
    // Hands the receipt to the mail programs as EmailSettings asks (sent or shown for
    // editing) and returns at once; a failure is told in a message.
    void EmailReceipt();
    // Waits, within each hand-over's time limit, for mails still being handed over.
    void finishMail();
    void message(const QString &text) override;

    // The settings windows' writers; a failure's message names the file and the reason.
    Status writeSetupFile(const QString &setupText);
    Status writeReceiptHeaderFooter(const SettingsTable &table);
    Status writeEmailSettings(const SettingsTable &table);
    QStringList installedPrinters() { return m_platform.printer->installedPrinters(); }

private:
    bool reportWrite(const QString &fileName, const WriteResult &result);
    void showSetupNotes(const QString &notes);
    ReceiptPrinter &receiptPrinter();
    // Returns why the mail was not handed over, or "".
    QString emailReceipt();

    Platform m_platform;
    SettingsFiles m_files;
    std::unique_ptr<PaymentComponent> m_component;
    std::optional<ReceiptPrinter> m_receiptPrinter;
    // Mail failures arrive later; they are told only while the session lives.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    QSet<QString> m_setupNotesShown;
};

} // namespace vtl
