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
    c.PrepareTransaction();
    c.Request().Cashier = fields.Cashier;
    c.Request().ReceiptNumber = fields.ReceiptNo;
    c.Customer().CustomerNumber = fields.VantrelCustomerNo;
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
