/*
 * Puts test-made shell scripts in a temporary folder that heads PATH, or replaces it, for as long
 * as the object lives. The constructor saves PATH and the destructor restores it. add writes the
 * scripts, and the readers look at files the scripts leave in the folder.
 */
#include "tests/support/fakeprograms.h"
#include "tests/support/testsupport.h"

#include <QFile>

namespace vtl::test {

FakePrograms::FakePrograms(Path path) : m_previousPath(qgetenv("PATH"))
{
    const QByteArray folder = QFile::encodeName(m_dir.path());
    // For a folder "/tmp/x" and PATH "/usr/bin", First gives "/tmp/x:/usr/bin" and Alone gives
    // "/tmp/x".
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
        // Only the owner may execute the script, which is enough for the test's own process.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

void FakePrograms::addArgumentRecorder(const QString &name) const
{
    // The arguments go to "args.part" first and are then moved to "args" with /bin/mv, so a reader
    // never sees a half-written file. The absolute path is needed because PATH may hold only the
    // folder.
    add(name, "printf '%s\\0' \"$@\" > '@DIR@/args.part'\n/bin/mv '@DIR@/args.part' '@DIR@/args'");
}

QByteArray FakePrograms::read(const QString &name) const
{
    return readFile(filePath(name));
}

QStringList FakePrograms::recordedArguments(const QString &name) const
{
    const QByteArray recorded = read(name);
    QStringList list;
    // The trailing NUL is chopped first so that splitting yields no empty last entry; "a\0b\0"
    // becomes ["a", "b"].
    for (const QByteArray &argument : recorded.chopped(recorded.endsWith('\0') ? 1 : 0).split('\0'))
        list.append(QString::fromUtf8(argument));
    return list;
}

bool FakePrograms::exists(const QString &name) const
{
    return QFile::exists(filePath(name));
}

} // namespace vtl::test
