#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vtl::test {

// File permission cases run as an ordinary user. When the tests run as root, who reads
// and writes every file whatever its mode, they run in a child process that has become
// the unprivileged user "nobody"; otherwise they run in this process as they are.

// Runs `body` as that user and returns what it returned ("" when all went well).
// `body` must not use the QTest macros: in a child their failures would be lost.
QString runUnprivileged(const std::function<QString()> &body);

// Hands the folder and everything in it to that user.
void handToUnprivileged(const QString &folder);

// Makes `path` unreadable and unwritable for that user; restoreAccess() undoes it.
void denyToUnprivileged(const QString &path);
void restoreAccess(const QString &path);

// Collects what a body found wrong, for runUnprivileged() to return.
struct Findings
{
    QStringList wrong;
    void expect(bool ok, const QString &what)
    {
        if (!ok)
            wrong.append(what);
    }
    QString text() const { return wrong.join(QStringLiteral("; ")); }
};

} // namespace vtl::test
