/*
 * Performs the sync and rename steps with POSIX calls, turning a nonzero return into a failure
 * built from errno.
 */
#include "settings/fileoperations.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace vtl {

Status FileOperations::sync(int fd)
{
    if (::fsync(fd) != 0)
        return systemFailure(errno);
    return {};
}

Status FileOperations::commit(const QString &temporaryPath, const QString &path)
{
    // On POSIX file systems, rename() replaces an existing file at path in one step.
    if (::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(path).constData()) != 0)
        return systemFailure(errno);
    return {};
}

FileOperations &systemFileOperations()
{
    static FileOperations system;
    return system;
}

} // namespace vtl
