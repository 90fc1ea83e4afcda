#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

namespace vtl {

// A rewrite writes the new content to a temporary file beside the old one,
// ".<name>.vtl-new-" followed by six letters or digits, and renames it over the old
// file. A writer killed in the middle can leave that copy behind, complete or cut
// short. Nothing reads such a copy; the next start removes those of the program's own
// files. Other names beside the files (a clerk's "Setup1.txt.backup") are never touched.

// The temporary name of `fileName` with `suffix`.
QString temporaryName(const QString &fileName, const QString &suffix);

// Removes the stale temporaries of each of `fileNames` in `folder`: plain files, not
// links, owned by the user running the program. Returns how many.
int removeStaleTemporaries(const QDir &folder, const QStringList &fileNames);

} // namespace vtl
