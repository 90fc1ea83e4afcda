#pragma once

#include "core/result.h"

#include <QString>

namespace vtl {

// The two last steps of an atomic rewrite, where the file system can still refuse:
// syncing the written bytes to the disk and renaming the new file over the old one.
// Tests put failing ones in their place.
class FileOperations
{
public:
    virtual ~FileOperations() = default;

    // Returns once the bytes written to the open file `fd` are on the disk.
    virtual Status sync(int fd);
    // Renames the finished temporary file over the old one.
    virtual Status commit(const QString &temporaryPath, const QString &path);
};

// The real file system.
FileOperations &systemFileOperations();

} // namespace vtl
