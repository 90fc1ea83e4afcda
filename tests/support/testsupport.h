#pragma once

#include "settings/settingstable.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

// A tool the test needs is missing: a failure where the test script has installed every
// tool (it sets VTL_REQUIRE_TEST_TOOLS), a skip on a developer's machine without it.
#define VTL_NEEDS_TOOL(why)                                                                                            \
    do {                                                                                                               \
        if (qEnvironmentVariableIsSet("VTL_REQUIRE_TEST_TOOLS"))                                                       \
            QFAIL(why);                                                                                                \
        QSKIP(why);                                                                                                    \
    } while (false)

namespace vtl::test {

// Collects the program's messages instead of showing boxes, for the life of the object.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QStringList messages;
    // The window the last message stood over.
    QPointer<QWidget> lastParent;
    // Returns and forgets what was shown so far.
    QStringList take();
};

// A fresh working folder that is the current folder while the object lives.
class WorkingFolder
{
public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QByteArray read(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes) const;
    // Everything in the folder, hidden entries included, so a test sees a temporary
    // file left behind or a file added.
    QStringList entries() const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

QByteArray readFixture(const QString &name);

// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString &path);

// The file's permission bits (07777 at most); 07777 itself when it cannot be examined,
// so that a missing file never passes for one without any access.
unsigned modeOf(const QString &path);

// "Key=Value" entries set in this order.
void apply(SettingsTable &table, const QStringList &entries);

} // namespace vtl::test
