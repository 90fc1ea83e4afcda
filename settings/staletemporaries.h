#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

namespace vtl {

// A writer killed in the middle of a rewrite can leave its temporary copy beside the
// file: "<name>." followed by six letters or digits, complete or cut short. Nothing
// reads such a copy; the next start removes those of the program's own files.

// Removes the stale temporaries of each of `fileNames` in `folder`; returns how many.
int removeStaleTemporaries(const QDir &folder, const QStringList &fileNames);

} // namespace vtl
