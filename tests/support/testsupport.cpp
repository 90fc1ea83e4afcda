#include "tests/support/testsupport.h"

#include "platform/messagebox.h"

#include <QDir>
#include <QFile>

namespace vtl::test {

MessageRecorder::MessageRecorder()
{
    setMessageHook([this](const QString &text) { messages.append(text); });
}

MessageRecorder::~MessageRecorder()
{
    setMessageHook({});
}

QStringList MessageRecorder::take()
{
    return std::exchange(messages, {});
}

WorkingFolder::WorkingFolder() : m_previous(QDir::currentPath())
{
    QDir::setCurrent(m_dir.path());
}

WorkingFolder::~WorkingFolder()
{
    QDir::setCurrent(m_previous);
}

QByteArray WorkingFolder::read(const QString &name) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WorkingFolder::write(const QString &name, const QByteArray &bytes) const
{
    QFile file(filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray readFixture(const QString &name)
{
    QFile file(QStringLiteral(VTL_TEST_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace vtl::test
