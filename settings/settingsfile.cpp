/*
 * Reads, parses and rewrites the key=value settings files. On the text side, decode() turns the
 * bytes into text, trying UTF-8 first and then Windows-1252; nextLine() then splits that text for
 * both splitLines() and load(), and serialize() builds the text again. On the file side,
 * followLinks() checks every link on the way to the file; readFile() and makeOwnerOnly() open what
 * it returns through openForReading(). writeAtomically() checks write permission, writes a
 * temporary file next to the target, has `operations` sync and commit it, and finally syncs the
 * folder.
 */
#include "settings/settingsfile.h"

#include "settings/staletemporaries.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vtl::settingsfile {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each byte becomes exactly one character, so this decoding cannot fail. Bytes below 0x80 and from
// 0xA0 up keep their Latin-1 code point; a byte in 0x80-0x9F, such as 0x85, takes kCp1252High[0x85
// - 0x80], which is kCp1252High[5].
QString decodeCp1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        text.append(code >= 0x80 && code < 0xA0 ? QChar(kCp1252High[code - 0x80]) : QChar(char16_t(code)));
    }
    return text;
}

// The three-byte UTF-8 encoding of U+FEFF.
constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

// The line that starts at `start`, without its ending (CR LF, CR or LF); moves `start`
// past the ending.
QStringView nextLine(QStringView all, qsizetype &start)
{
    qsizetype end = start;
    while (end < all.size() && all[end] != u'\r' && all[end] != u'\n')
        ++end;
    const QStringView line = all.sliced(start, end - start);
    start = end;
    // CR followed by LF is one ending, and a lone CR or a lone LF is one too. "\n\r" counts as two
    // endings, so "a\n\rb" gives "a", an empty line, then "b".
    if (start < all.size() && all[start] == u'\r')
        ++start;
    if (start < all.size() && all[start] == u'\n')
        ++start;
    return line;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// The folder part and the last part of a path, split as the system does: "." and
// ".." are left for the system to resolve, since a folder on the way may be a link.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "file" gives ".", "/file" gives "/", and "a/b/c" gives "a/b". For nameOf, "a/b/c" gives "c",
    // and "file" gives "file", because lastIndexOf returns -1 and the slice starts at 0.
    return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.first(slash);
}

QString nameOf(const QString &path)
{
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

void syncDirectory(const QString &dirPath)
{
    // Syncing the folder makes a rename inside it last across a crash. Failing to open or sync it
    // is ignored.
    const int fd = ::open(native(dirPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A group made for the owner alone: it bears the owner's name, is the owner's own
// group and lists nobody else.
bool isPrivateGroupOf(gid_t group, uid_t owner)
{
    // The group counts as private only if three things hold: it is the user's primary group, its
    // name matches the user's name, and every listed member is that same user. A group with no
    // listed members passes.
    const passwd *user = ::getpwuid(owner);
    if (!user || user->pw_gid != group)
        return false;
    const QByteArray name(user->pw_name);
    const struct group *entry = ::getgrgid(group);
    if (!entry || name != entry->gr_name)
        return false;
    for (char **member = entry->gr_mem; *member; ++member) {
        if (name != *member)
            return false;
    }
    return true;
}

QString randomSuffix()
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet) - 1)]);
    return suffix;
}

// A new temporary file for `name` in `folder`, created with `mode` (less the umask).
Result<std::pair<int, QString>> createTemporary(const QString &folder, const QString &name, mode_t mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = folder + u'/' + temporaryName(name, randomSuffix());
        // O_EXCL makes the open fail with EEXIST when the name is taken, which is the only error
        // that leads to another random name. Any other error is returned at once, and 100
        // collisions in a row give EEXIST.
        const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0)
            return std::pair(fd, path);
        if (errno != EEXIST)
            return systemFailure(errno);
    }
    return systemFailure(EEXIST);
}

Status writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        // write() may write only part of the buffer, so the loop continues from `written`. A call
        // cut short by a signal is retried, and a call that writes nothing is reported as ENOSPC.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return systemFailure(n < 0 ? errno : ENOSPC);
        written += n;
    }
    return {};
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith(kByteOrderMark))
        view = view.sliced(kByteOrderMark.size());
    // The one mark is gone; a second is text (a first key that begins with U+FEFF).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(view);
    // One invalid sequence anywhere sends the whole file to Windows-1252, not just the bad bytes.
    // A file holding the single byte 0xE9, for example, is invalid UTF-8 and is read as U+00E9.
    if (!utf8.hasError())
        return text;
    return decodeCp1252(view);
}

QByteArray encode(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return text.startsWith(QChar(0xFEFF)) ? kByteOrderMark.toByteArray() + bytes : bytes;
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    const QStringView all(text);
    qsizetype start = 0;
    while (start < all.size())
        lines.append(nextLine(all, start).toString());
    return lines;
}

void load(SettingsTable &table, const QByteArray &bytes, ValueRule rule)
{
    const QString text = decode(bytes);
    // The reservation counts LF bytes plus one for a last line without an ending. Lines ended by a
    // lone CR are not counted, which only makes the reservation smaller than needed.
    table.reserve(table.size() + bytes.count('\n') + 1);
    const QStringView all(text);
    qsizetype start = 0;
    while (start < all.size()) {
        const QStringView line = nextLine(all, start);
        const qsizetype first = line.indexOf(u'=');
        // Lines without "=", empty lines included, are skipped. The first "=" ends the key, so no
        // key holds "=": "a=b=c" gives "b" under UpToSecondEquals and "b=c" under RestOfLine.
        if (first < 0)
            continue;
        QStringView value = line.sliced(first + 1);
        if (rule == ValueRule::UpToSecondEquals) {
            const qsizetype second = value.indexOf(u'=');
            if (second >= 0)
                value = value.first(second);
        }
        // Since a key already present is removed and added again, a key repeated later in the same
        // file wins and stands at its later place.
        table.replaceAtEnd(line.first(first).toString(), SettingsValue(value.toString()));
    }
}

QByteArray serialize(const SettingsTable &table, bool equalsAsHyphen)
{
    QString text;
    for (const QString &key : table.keys()) {
        QString value = table.find(key)->toText();
        // Without this, a value "x\nb=c" would write a line "b=c" that load() would read back as a
        // key of its own.
        value.replace(u'\r', u' ').replace(u'\n', u' ');
        if (equalsAsHyphen)
            value.replace(u'=', u'-');
        text += key + u'=' + value + QStringLiteral("\r\n");
    }
    return encode(text);
}

Result<QString> followLinks(const QString &path)
{
    QString current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {};
        // A name that cannot be lstat'ed, for example a missing file, is returned as it is, so
        // that a writer can create it.
        if (::lstat(native(current).constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return current;
        const QString folder = folderOf(current);
        // A link owned by the effective user is always followed. Any other link is followed only
        // if its folder is not writable by others, or if the link and the folder have the same
        // owner.
        if (link.st_uid != ::geteuid() && writableByOthers(folder)) {
            struct stat owner {};
            if (::stat(native(folder).constData(), &owner) != 0)
                return systemFailure(errno);
            if (link.st_uid != owner.st_uid)
                return Failure{QStringLiteral("%1 is a link made by another user in a folder that others can "
                                              "write, so it is not followed")
                                   .arg(QDir::toNativeSeparators(current))};
        }
        // st_size is the length of the link's text; when it is 0, 4096 bytes are offered instead.
        QByteArray target(link.st_size > 0 ? link.st_size + 1 : 4096, Qt::Uninitialized);
        const ssize_t size = ::readlink(native(current).constData(), target.data(), size_t(target.size()));
        if (size < 0)
            return systemFailure(errno);
        // readlink() adds no terminating null, so the buffer is cut to the length it returns.
        target.truncate(size);
        const QString next = QFile::decodeName(target);
        // A relative target is resolved against the link's own folder: the link "/etc/a" with the
        // text "b/c" leads to "/etc/b/c".
        current = next.startsWith(u'/') ? next : folderOf(current) + u'/' + next;
    }
    return systemFailure(ELOOP);
}

bool writableByOthers(const QString &folder)
{
    struct stat info {};
    if (::stat(native(folder).constData(), &info) != 0)
        return false;
    if (info.st_mode & S_IWOTH)
        return true;
    // A folder whose mode cannot be read counts as not shared. Mode 0775 counts as shared unless
    // its group is the owner's private group.
    return (info.st_mode & S_IWGRP) && !isPrivateGroupOf(info.st_gid, info.st_uid);
}

namespace {

// The file at the end of the links that followLinks() allows, opened for reading.
// Non-blocking, so that a pipe in the file's place does not hang the program.
Result<int> openForReading(const QString &path)
{
    const Result<QString> target = followLinks(path);
    if (!target)
        return target.failure();
    // If the final name has become a link since followLinks() checked it, O_NOFOLLOW makes the
    // open fail rather than follow it.
    const int fd = ::open(native(*target).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return systemFailure(errno);
    return fd;
}

} // namespace

Status makeOwnerOnly(const QString &path)
{
    const Result<int> opened = openForReading(path);
    if (!opened)
        return opened.failure();
    const int fd = *opened;
    // result starts as success, and the descriptor is closed on every path after the open.
    Status result;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        result = systemFailure(errno);
    else if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0
             && ::fchmod(fd, info.st_mode & 0600) != 0)
        result = systemFailure(errno);
    ::close(fd);
    return result;
}

Result<QByteArray> readFile(const QString &path)
{
    const Result<int> opened = openForReading(path);
    if (!opened)
        return opened.failure();
    const int fd = *opened;
    // Closes the descriptor on each failure after the open, so no path leaks it.
    const auto failed = [fd](Failure failure) {
        ::close(fd);
        return failure;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return failed(systemFailure(errno));
    if (S_ISDIR(info.st_mode))
        return failed(Failure{QStringLiteral("a folder stands in its place")});
    // O_NONBLOCK lets a pipe open without waiting; a pipe, like a device, is then refused here.
    if (!S_ISREG(info.st_mode))
        return failed(Failure{QStringLiteral("it is not a plain file")});
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(systemFailure(errno));
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

Status writeAtomically(const QString &path, const QByteArray &bytes, FileAccess access, FileOperations &operations)
{
    const Result<QString> target = followLinks(path);
    if (!target)
        return target.failure();
    struct stat old {};
    // exists is false whenever stat fails, not only when the file is missing.
    const bool exists = ::stat(native(*target).constData(), &old) == 0;
    // The file is replaced, not written into, so its own write permission is asked for
    // here: a file its owner made read-only stays as it is.
    if (exists && S_ISREG(old.st_mode) && ::faccessat(AT_FDCWD, native(*target).constData(), W_OK, AT_EACCESS) != 0)
        return systemFailure(errno);
    std::optional<mode_t> mode;
    // Private always gives 0600, and PrivateIfNew gives 0600 to a new file. An existing file
    // otherwise keeps its mode & 0777, which drops setuid, setgid and sticky bits. A new file
    // under Kept gets no mode, so it keeps 0666 less the umask, for example 0644 under umask 022.
    if (access == FileAccess::Private || (!exists && access == FileAccess::PrivateIfNew))
        mode = 0600;
    else if (exists)
        mode = old.st_mode & 0777;

    const QString folder = folderOf(*target);
    // With a mode to set, the temporary file starts at 0600, and fchmod then gives it the exact
    // mode despite the umask. An existing 0664 file stays 0664 even under umask 022.
    const Result<std::pair<int, QString>> temporary = createTemporary(folder, nameOf(*target), mode ? 0600 : 0666);
    if (!temporary)
        return temporary.failure();
    const auto [fd, temporaryPath] = *temporary;
    Status result;
    // Each step runs only if the steps before it succeeded. close() always runs, but its error
    // counts only when nothing failed first.
    if (mode && ::fchmod(fd, *mode) != 0)
        result = systemFailure(errno);
    if (result)
        result = writeAll(fd, bytes);
    if (result)
        result = operations.sync(fd);
    if (::close(fd) != 0 && result)
        result = systemFailure(errno);
    if (result)
        result = operations.commit(temporaryPath, *target);
    if (!result) {
        ::unlink(native(temporaryPath).constData());
        return result;
    }
    // The folder is synced only after a successful commit, and the result of that sync does not
    // change the success returned.
    syncDirectory(folder);
    return {};
}

} // namespace vtl::settingsfile
