#include "settings/fileoperations.h"

#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

namespace vtl {

Status FileOperations::sync(QSaveFile &file)
{
    if (::fsync(file.handle()) != 0)
        return systemFailure(errno);
    return {};
}

Status FileOperations::commit(QSaveFile &file)
{
    if (!file.commit())
        return Failure{file.errorString()};
    return {};
}

FileOperations &systemFileOperations()
{
    static FileOperations system;
    return system;
}

} // namespace vtl
