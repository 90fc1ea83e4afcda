#include "tests/support/fakeprograms.h"

#include <QFile>

namespace vtl::test {

FakePrograms::FakePrograms(Path path) : m_previousPath(qgetenv("PATH"))
{
    const QByteArray folder = QFile::encodeName(m_dir.path());
    qputenv("PATH", path == Path::Alone ? folder : folder + ':' + m_previousPath);
}

FakePrograms::~FakePrograms()
{
    qputenv("PATH", m_previousPath);
}

void FakePrograms::add(const QString &name, const QByteArray &body) const
{
    QByteArray script = "#!/bin/sh\n" + body + '\n';
    script.replace("@DIR@", QFile::encodeName(m_dir.path()));
    QFile file(filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(script);
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

QByteArray FakePrograms::read(const QString &name) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool FakePrograms::exists(const QString &name) const
{
    return QFile::exists(filePath(name));
}

} // namespace vtl::test
