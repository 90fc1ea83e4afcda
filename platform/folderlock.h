#pragma once

#include "core/result.h"

#include <QString>

namespace vtl {

// Holds a folder for one running program: a second program on the same folder is
// refused while this one lives. The hold is the kernel's lock on a small file in the
// folder, so it ends with the process however that ends: a program that was killed
// never blocks the next start.
class FolderLock
{
public:
    // The lock file's name inside the folder.
    static const QString &fileName();

    // Takes the folder, or says why not: held by a running program (code
    // EWOULDBLOCK), or the lock file could not be opened.
    static Result<FolderLock> take(const QString &folder);

    FolderLock(FolderLock &&other) noexcept;
    FolderLock &operator=(FolderLock &&other) noexcept;
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int descriptor) : m_descriptor(descriptor) { }
    int m_descriptor = -1;
};

} // namespace vtl
