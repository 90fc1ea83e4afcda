/*
 * Recognises and deletes the temporary copies a rewrite leaves behind. temporaryName() builds the
 * name, isTemporaryOf() matches it exactly, and removeStaleTemporaries() deletes only matching
 * plain files owned by the effective user.
 */
#include "settings/staletemporaries.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace vtl {

namespace {

constexpr qsizetype kSuffix = 6;
const QString kInfix = QStringLiteral(".vtl-new-");

bool isTemporaryOf(const QString &candidate, const QString &fileName)
{
    const QString prefix = u'.' + fileName + kInfix;
    // For Setup1.txt the prefix ".Setup1.txt.vtl-new-" has 20 characters, so only names of exactly
    // 26 that start with it go on to the suffix check.
    if (candidate.size() != prefix.size() + kSuffix || !candidate.startsWith(prefix))
        return false;
    for (const QChar c : QStringView(candidate).last(kSuffix)) {
        if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z') && !(c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

// Only a plain file of the user running the program can be one the program wrote.
bool isOwnPlainFile(const QString &path)
{
    struct stat info {};
    // lstat() describes a link itself rather than its target, so a link fails the regular-file
    // test.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
           && info.st_uid == ::geteuid();
}

} // namespace

QString temporaryName(const QString &fileName, const QString &suffix)
{
    return u'.' + fileName + kInfix + suffix;
}

int removeStaleTemporaries(const QDir &folder, const QStringList &fileNames)
{
    int removed = 0;
    // Links are left out of the listing; Hidden is needed because every temporary name starts with
    // a dot.
    const QStringList present = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System);
    for (const QString &candidate : present) {
        for (const QString &fileName : fileNames) {
            const QString path = folder.filePath(candidate);
            if (isTemporaryOf(candidate, fileName) && isOwnPlainFile(path) && QFile::remove(path)) {
                ++removed;
                // A name matches at most one of fileNames, so the search stops once it is removed.
                break;
            }
        }
    }
    return removed;
}

} // namespace vtl
