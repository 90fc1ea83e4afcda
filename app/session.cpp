#include "app/session.h"

#include "payment/transactionrecord.h"
#include "platform/messagebox.h"

namespace vtl {

Session::Session(Platform platform, const QDir &folder) : m_platform(std::move(platform)), m_files(folder) {}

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

void Session::loadSettingsFiles()
{
    for (const FileError &error : m_files.loadAll(state))
        message(QStringLiteral("%1 could not be created: %2").arg(error.fileName, error.reason));
}

bool Session::reportWrite(const QString &fileName, const WriteResult &result)
{
    if (!result.ok)
        message(QStringLiteral("%1 could not be saved: %2. The previous file is kept.").arg(fileName, result.error));
    return result.ok;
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
    const QString problem = receiptPrinter().PrintReceipt(ReceiptHeaderFooter, LastReceipt);
    if (!problem.isEmpty())
        message(problem);
}

void Session::message(const QString &text)
{
    if (showMessage)
        showMessage(text);
    else
        vtl::showMessage(nullptr, text);
}

} // namespace vtl
