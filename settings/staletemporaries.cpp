#include "settings/staletemporaries.h"

#include <QFile>

namespace vtl {

namespace {

bool isTemporaryOf(const QString &candidate, const QString &fileName)
{
    constexpr qsizetype kSuffix = 6;
    if (candidate.size() != fileName.size() + 1 + kSuffix || !candidate.startsWith(fileName)
        || candidate.at(fileName.size()) != u'.')
        return false;
    for (const QChar c : QStringView(candidate).last(kSuffix)) {
        if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z') && !(c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

} // namespace

int removeStaleTemporaries(const QDir &folder, const QStringList &fileNames)
{
    int removed = 0;
    const QStringList present = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System);
    for (const QString &candidate : present) {
        for (const QString &fileName : fileNames) {
            if (isTemporaryOf(candidate, fileName) && QFile::remove(folder.filePath(candidate))) {
                ++removed;
                break;
            }
        }
    }
    return removed;
}

} // namespace vtl
