/*
 * Takes an exclusive, non-blocking flock on a lock file inside a folder and keeps its descriptor
 * in a move-only FolderLock. take() opens or creates the file, checks that it is a regular file,
 * then locks it. The lock is released when the owning object closes the descriptor, in its
 * destructor or a move assignment.
 */
#include "platform/folderlock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vtl {

const QString &FolderLock::fileName()
{
    static const QString name = QStringLiteral(".vantrel-client.lock");
    return name;
}

Result<FolderLock> FolderLock::take(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(QDir(folder).absolutePath());
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(fileName()));
    // Never through a link, and never blocking on a pipe put in its place. Any user
    // who shares the folder may read the file, which is all a lock needs.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        const int error = errno;
        return Failure{QStringLiteral("The folder %1 cannot be locked for this program (%2): %3")
                           .arg(shown, fileName(), systemFailure(error).message),
                       error};
    }
    // The object owns the descriptor from here, so each early return below closes it through the
    // destructor.
    FolderLock lock(descriptor);
    struct stat status
    { };
    // O_NONBLOCK keeps the open from hanging on a FIFO, and this check then refuses it and any
    // other file that is not regular.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return Failure{QStringLiteral("The folder %1 cannot be locked for this program: %2 is not a plain file.")
                           .arg(shown, fileName()),
                       EINVAL};
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        // EWOULDBLOCK means another open of the file holds the lock, the case of a running
        // program; other errors are reported with their system text.
        if (error == EWOULDBLOCK)
            return Failure{QStringLiteral("Vantrel Client 2 is already running on the folder %1. "
                                          "Use the program that is open, or close it and start again.")
                               .arg(shown),
                           error};
        return Failure{QStringLiteral("The folder %1 cannot be locked for this program: %2")
                           .arg(shown, systemFailure(error).message),
                       error};
    }
    return lock;
}

// The moved-from object is left with -1, so its destructor closes nothing and the lock is released
// once.
FolderLock::FolderLock(FolderLock &&other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1))
{ }

FolderLock &FolderLock::operator=(FolderLock &&other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

FolderLock::~FolderLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

} // namespace vtl
