#include "app/session.h"

#include "settings/emailkeys.h"

#include "payment/transactionrecord.h"
#include "platform/mailaddress.h"
#include "platform/messagebox.h"
#include "receipt/emailtext.h"

namespace vtl {

Session::Session(Platform platform, const QDir &folder)
    : m_platform(std::move(platform)),
      m_files(folder, m_platform.fileOperations ? *m_platform.fileOperations : systemFileOperations())
{
}

Session::~Session() = default;

PaymentComponent *Session::tillwright1(ComponentError *error)
{
    if (!m_component)
        m_component = m_platform.createComponent(error);
    return m_component.get();
}

PaymentComponent &Session::component()
{
    // Commands run only after the start-up probe created the component.
    return *tillwright1();
}

namespace {

QString loadMessage(const FileError &error)
{
    switch (error.problem) {
    case FileProblem::NotCreated:
        return QStringLiteral("%1 could not be created: %2").arg(error.fileName, error.reason);
    case FileProblem::NotPrivate:
        return QStringLiteral("%1 could not be made readable by its owner only: %2").arg(error.fileName, error.reason);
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
    for (const FileError &error : m_files.loadAll(state))
        message(loadMessage(error));
}

namespace {

Status written(const QString &fileName, const WriteResult &result)
{
    if (result.ok)
        return {};
    return Failure{QStringLiteral("%1 could not be saved: %2. The previous file is kept.").arg(fileName, result.error)};
}

} // namespace

bool Session::reportWrite(const QString &fileName, const WriteResult &result)
{
    const Status status = written(fileName, result);
    if (!status)
        message(status.error());
    return status.ok();
}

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
    PaymentComponent &c = component();
    c.LoadSetup(StringSetup);
    showSetupNotes(c.ErrorDescription());
    c.PrepareTransaction();
    c.Request().Cashier = fields.Cashier;
    c.Request().ReceiptNumber = fields.ReceiptNo;
    c.Customer().CustomerNumber = fields.VantrelCustomerNo;
}

// What the component says about the setup text is shown once for each text, not
// before every transaction; the transaction goes on.
void Session::showSetupNotes(const QString &notes)
{
    if (notes.isEmpty())
        return;
    const QString shown = StringSetup + QChar(0) + notes;
    if (m_setupNotesShown.contains(shown))
        return;
    m_setupNotesShown.insert(shown);
    message(notes);
}

void Session::SaveData()
{
    recordTransaction(LastReceipt, fields.Cashier, fields.ReceiptNo, component(), *m_platform.clock);
    reportWrite(kLastReceiptFile, m_files.writeLastReceipt(LastReceipt));
}

ReceiptPrinter &Session::receiptPrinter()
{
    if (!m_receiptPrinter)
        m_receiptPrinter.emplace(*m_platform.printer);
    return *m_receiptPrinter;
}

void Session::PrintReceipt()
{
    // The mail is handed over first, in the background, and the receipt prints
    // meanwhile; a mail problem is told after the printing.
    QString mailProblem;
    if (EmailSettings.flag(EmailKey::EmailSend))
        mailProblem = emailReceipt();
    const QString problem = receiptPrinter().PrintReceipt(ReceiptHeaderFooter, LastReceipt);
    if (!problem.isEmpty())
        message(problem);
    if (!mailProblem.isEmpty())
        message(mailProblem);
}

void Session::EmailReceipt()
{
    const QString problem = emailReceipt();
    if (!problem.isEmpty())
        message(problem);
}

QString Session::emailReceipt()
{
    const EmailedReceipt receipt = buildEmailedReceipt(EmailSettings, ReceiptHeaderFooter, LastReceipt);
    const QString notSent = QStringLiteral("The receipt was not e-mailed: ");
    const Result<QStringList> to = parseRecipients(receipt.to);
    if (!to)
        return notSent + to.error();
    if (!m_platform.mail)
        return notSent + QStringLiteral("this program has no mail service.");
    const MailMessage mail{*to, receipt.subject, receipt.body};
    auto report = [this, alive = std::weak_ptr<int>(m_alive)](const QString &reason) {
        if (!alive.expired())
            message(reason);
    };
    if (!receipt.sendWithoutDisplay) {
        m_platform.mail->display(mail, report);
        return QString();
    }
    if (to->isEmpty())
        return notSent + QStringLiteral("Email To Address holds no address to send it to.");
    m_platform.mail->send(mail, report);
    return QString();
}

void Session::finishMail()
{
    if (m_platform.mail)
        m_platform.mail->finishHandovers();
}

void Session::message(const QString &text)
{
    if (showMessage)
        showMessage(text);
    else
        vtl::showMessage(nullptr, text);
}

} // namespace vtl
