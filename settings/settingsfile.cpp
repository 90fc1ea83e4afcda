#include "settings/settingsfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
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
    if (start < all.size() && all[start] == u'\r')
        ++start;
    if (start < all.size() && all[start] == u'\n')
        ++start;
    return line;
}

void syncDirectory(const QString &dirPath)
{
    const QByteArray native = QFile::encodeName(dirPath);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

mode_t toMode(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    if (permissions & QFileDevice::ReadOwner) mode |= S_IRUSR;
    if (permissions & QFileDevice::WriteOwner) mode |= S_IWUSR;
    if (permissions & QFileDevice::ReadGroup) mode |= S_IRGRP;
    if (permissions & QFileDevice::WriteGroup) mode |= S_IWGRP;
    if (permissions & QFileDevice::ReadOther) mode |= S_IROTH;
    if (permissions & QFileDevice::WriteOther) mode |= S_IWOTH;
    return mode;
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
    table.reserve(table.size() + bytes.count('\n') + 1);
    const QStringView all(text);
    qsizetype start = 0;
    while (start < all.size()) {
        const QStringView line = nextLine(all, start);
        const qsizetype first = line.indexOf(u'=');
        if (first < 0)
            continue;
        QStringView value = line.sliced(first + 1);
        if (rule == ValueRule::UpToSecondEquals) {
            const qsizetype second = value.indexOf(u'=');
            if (second >= 0)
                value = value.first(second);
        }
        table.replaceAtEnd(line.first(first).toString(), SettingsValue(value.toString()));
    }
}

QByteArray serialize(const SettingsTable &table, bool equalsAsHyphen)
{
    QString text;
    for (const QString &key : table.keys()) {
        QString value = table.find(key)->toText();
        value.replace(u'\r', u' ').replace(u'\n', u' ');
        if (equalsAsHyphen)
            value.replace(u'=', u'-');
        text += key + u'=' + value + QStringLiteral("\r\n");
    }
    return encode(text);
}

Result<QByteArray> readFile(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return systemFailure(errno);
    if (S_ISDIR(info.st_mode))
        return Failure{QStringLiteral("a folder stands in its place")};
    if (!S_ISREG(info.st_mode))
        return Failure{QStringLiteral("it is not a plain file")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{file.errorString()};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Failure{file.errorString()};
    return bytes;
}

Status writeAtomically(const QString &path, const QByteArray &bytes,
                       std::optional<QFileDevice::Permissions> permissions, FileOperations &operations)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Failure{file.errorString()};
    if (permissions && ::fchmod(file.handle(), toMode(*permissions)) != 0) {
        const Failure failure = systemFailure(errno);
        file.cancelWriting();
        return failure;
    }
    // Unbuffered, so that a write stopping short (a disk filling up) is seen here; it
    // says why only when the rest is tried.
    qint64 written = 0;
    for (qint64 n = 0; written < bytes.size() && (n = file.write(bytes.constData() + written, bytes.size() - written)) > 0;)
        written += n;
    if (written != bytes.size() || !file.flush()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return Failure{error};
    }
    if (const Status synced = operations.sync(file); !synced) {
        file.cancelWriting();
        return synced;
    }
    if (const Status committed = operations.commit(file); !committed) {
        file.cancelWriting();
        return committed;
    }
    syncDirectory(QFileInfo(path).absolutePath());
    return {};
}

} // namespace vtl::settingsfile
