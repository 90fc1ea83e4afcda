/*
 * Runs file permission checks as the user kNobody. As root, a forked child drops to that user,
 * runs the body and sends its text back through a pipe; otherwise the body runs in this process.
 * The other helpers change ownership and modes so that this user owns a path or is shut out of it.
 */
#include "tests/support/unprivileged.h"

#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vtl::test {

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool changeOwner(const QString &path, uid_t user, gid_t group)
{
    return ::chown(native(path).constData(), user, group) == 0;
}

} // namespace

QString runUnprivileged(const std::function<QString()> &body)
{
    if (!runningAsRoot())
        return body();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return QStringLiteral("pipe failed");
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("fork failed");
    if (child == 0) {
        ::close(pipeFds[0]);
        // The group is set before the user, because once the user id is dropped the process may no
        // longer change its group.
        if (::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
        const QByteArray text = body().toUtf8();
        if (::write(pipeFds[1], text.constData(), size_t(text.size())) < 0)
            ::_exit(4);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray text;
    char buffer[256];
    ssize_t n;
    // Reads until end of file, which comes when the child's write end closes at its exit; the
    // parent closed its own copy above, or read would wait forever.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A failed drop exits 3 and a failed write exits 4, so the raw status tells them apart.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the unprivileged child failed (status %1) %2").arg(status).arg(QString::fromUtf8(text));
    return QString::fromUtf8(text);
}

void handToUnprivileged(const QString &folder)
{
    if (!runningAsRoot())
        return;
    changeOwner(folder, kNobody, kNogroup);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        changeOwner(it.next(), kNobody, kNogroup);
}

void denyToUnprivileged(const QString &path)
{
    // As root the path goes to root with mode 0600, so only its owner, not kNobody, may use it;
    // otherwise mode 0000 shuts out the current user itself.
    if (runningAsRoot())
        changeOwner(path, 0, 0);
    ::chmod(native(path).constData(), runningAsRoot() ? 0600 : 0000);
}

void restoreAccess(const QString &path)
{
    ::chmod(native(path).constData(), 0600);
}

} // namespace vtl::test
