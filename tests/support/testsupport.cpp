/*
 * Test helpers: a recorder that collects the program's messages through the message hook while it
 * lives, a temporary folder that is the current folder while it lives, and small readers and
 * setters for files, permission bits and settings tables.
 */
#include "tests/support/testsupport.h"

#include "widgets/messagebox.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace vtl::test {

MessageRecorder::MessageRecorder()
{
    setMessageHook([this](QWidget *parent, const QString &text) {
        messages.append(text);
        lastParent = parent;
    });
}

MessageRecorder::~MessageRecorder()
{
    // The hook captures this object's pointer, so it is replaced before the recorder goes.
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
    // Restored here, before the temporary folder is removed as a member, so the process never
    // stands in a deleted folder.
    QDir::setCurrent(m_previous);
}

QByteArray WorkingFolder::read(const QString &name) const
{
    return readFile(filePath(name));
}

void WorkingFolder::write(const QString &name, const QByteArray &bytes) const
{
    QFile file(filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QStringList WorkingFolder::entries() const
{
    return QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QByteArray readFixture(const QString &name)
{
    return readFile(QStringLiteral(VTL_TEST_FIXTURES "/") + name);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

void apply(SettingsTable &table, const QStringList &entries)
{
    for (const QString &entry : entries) {
        const qsizetype equals = entry.indexOf(u'=');
        // Splits at the first '=': "A=B=C" sets A to "B=C"; with no '=' the index is -1, and the
        // whole entry becomes both key and value.
        table.set(entry.left(equals), entry.mid(equals + 1));
    }
}

} // namespace vtl::test
