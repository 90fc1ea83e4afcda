#include "tests/support/fakecomponent.h"

namespace vtl::test {

int FakeComponent::LoadSetup(const QString &setupText)
{
    m_error.clear();
    calls.append(QStringLiteral("LoadSetup(%1)").arg(setupText));
    return 0;
}

void FakeComponent::PrepareTransaction()
{
    m_error.clear();
    calls.append(QStringLiteral("PrepareTransaction"));
    // Request, customer and result go back to their defaults, so each transaction starts empty.
    m_request = {};
    m_customer = {};
    m_result = {};
}

QString FakeComponent::ShowSetup(const QString &setupText, QWidget *)
{
    calls.append(QStringLiteral("ShowSetup(%1)").arg(setupText));
    return setupAnswer.isEmpty() ? setupText : setupAnswer;
}

QString FakeComponent::RunCloseBatch()
{
    m_error.clear();
    calls.append(QStringLiteral("RunCloseBatch"));
    return QStringLiteral("Batch closed: 0 transactions.");
}

QStringList FakeComponent::operations() const
{
    QStringList result;
    for (const QString &call : calls) {
        if (call.startsWith(u"Run"))
            result.append(call.section(u'[', 0, 0));
    }
    return result;
}

bool FakeComponent::run(const QString &name)
{
    m_error.clear();
    calls.append(QStringLiteral("%1[Interactive=%2]").arg(name).arg(m_options.Interactive));
    // The snapshot is taken before the outcome applies, so a scripted amount shows in Request()
    // but not in requestsSeen.
    requestsSeen.append(m_request);
    customersSeen.append(m_customer);
    const auto it = outcomes.constFind(name);
    // An unscripted operation returns false with the error cleared and Result() unchanged.
    if (it == outcomes.cend())
        return false;
    // A scripted error takes precedence, and Result() and the amount are left unchanged.
    if (!it->error.isEmpty()) {
        m_error = it->error;
        return false;
    }
    m_result = it->result;
    if (it->amount)
        m_request.Amount = *it->amount;
    return it->returns;
}

} // namespace vtl::test
