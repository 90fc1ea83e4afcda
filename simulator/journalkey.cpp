#include "simulator/journalkey.h"

#include "settings/settingsfile.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <array>
#include <cerrno>

namespace vtl::simulator {

namespace {

constexpr qsizetype kKeyBytes = 32;
constexpr qsizetype kHashBlockBytes = 64; // SHA-256 works on blocks of 64 bytes

} // namespace

QString journalKeyPath(const QString &journalPath)
{
    return journalPath + QStringLiteral(".key");
}

Result<QByteArray> readJournalKey(const QString &path)
{
    const auto fail = [&path](const QString &why) {
        return Failure{QStringLiteral("The simulator key file %1 could not be read: %2").arg(path, why)};
    };
    const Result<QByteArray> text = settingsfile::readFile(path);
    if (!text && text.failure().code == ENOENT)
        return QByteArray();
    if (!text)
        return fail(text.error());
    const QByteArray key = QByteArray::fromHex(text->chopped(text->endsWith('\n') ? 1 : 0));
    if (key.size() != kKeyBytes || key.toHex() + '\n' != *text)
        return fail(QStringLiteral("it does not hold a key."));
    return key;
}

Result<QByteArray> createJournalKey(const QString &path)
{
    std::array<quint32, kKeyBytes / sizeof(quint32)> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray key(reinterpret_cast<const char *>(words.data()), kKeyBytes);
    words.fill(0);
    const Status written =
        settingsfile::writeAtomically(path, key.toHex() + '\n', settingsfile::FileAccess::Private);
    if (!written)
        return Failure{QStringLiteral("The simulator key file %1 could not be written: %2").arg(path, written.error())};
    return key;
}

QString giftKeyOf(const QString &number, const QByteArray &key)
{
    // The number's bytes must not outlive the hashing, for a core dump would show them:
    // our copy is overwritten, and so is the hash's block buffer, by a further block of
    // zeros that cannot change the result already taken.
    QByteArray bytes = number.toUtf8();
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, key);
    code.addData(bytes);
    const QByteArray digest = code.result();
    code.addData(QByteArray(2 * kHashBlockBytes, '\0'));
    bytes.fill('0');
    return QString::fromLatin1(digest.toHex());
}

} // namespace vtl::simulator
