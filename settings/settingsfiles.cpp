#include "settings/settingsfiles.h"

#include "settings/emailkeys.h"
#include "settings/lastreceiptkeys.h"
#include "settings/receiptkeys.h"
#include "settings/staletemporaries.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vtl {

namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool exists(const QString &path)
{
    return QFileInfo::exists(path);
}

SettingsTable tableOf(const SettingDefaults &defaults)
{
    SettingsTable table;
    for (const SettingDefault &line : defaults)
        table.set(line.key, line.text);
    return table;
}

// Takes the group's and others' permissions away from a plain file of ours (0644
// becomes 0600). Another user's file is left as it is: its mode is its owner's call.
Status makeOwnerOnly(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return systemFailure(errno);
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

} // namespace

SettingsTable SettingsFiles::defaultReceiptHeaderFooter()
{
    return tableOf(ReceiptKey::defaults());
}

SettingsTable SettingsFiles::defaultEmailSettings()
{
    return tableOf(EmailKey::defaults());
}

SettingsTable SettingsFiles::emptyLastReceipt()
{
    return tableOf(RecordKey::defaults());
}

std::optional<QByteArray> SettingsFiles::readExisting(const QString &fileName, QList<FileError> &errors)
{
    Result<QByteArray> bytes = settingsfile::readFile(path(fileName));
    if (!bytes) {
        m_unreadable.insert(fileName);
        errors.append({fileName, bytes.error(), FileProblem::NotRead});
        return std::nullopt;
    }
    m_unreadable.remove(fileName);
    return std::move(*bytes);
}

QList<FileError> SettingsFiles::loadAll(SettingsState &state)
{
    removeStaleTemporaries(m_folder, {kSetupFile, kLastReceiptFile, kReceiptHeaderFooterFile, kEmailSettingsFile});
    QList<FileError> errors;
    const auto noteWrite = [&errors](const QString &name, const Status &result) {
        if (!result)
            errors.append({name, result.error(), FileProblem::NotCreated});
    };

    // Setup1.txt: the first line is the component's setup text. It may hold
    // credentials, so a copy others may read (say, from a backup) is made private.
    if (exists(path(kSetupFile))) {
        if (const auto bytes = readExisting(kSetupFile, errors)) {
            const QStringList lines = settingsfile::splitLines(settingsfile::decode(*bytes));
            state.StringSetup = lines.isEmpty() ? QString() : lines.first();
            if (const Status made = makeOwnerOnly(path(kSetupFile)); !made)
                errors.append({kSetupFile, made.error(), FileProblem::NotPrivate});
        }
    } else {
        noteWrite(kSetupFile, writeSetup(QString()));
    }

    // LastReceipt.txt: a fresh file is created, but the table is not filled from it.
    if (exists(path(kLastReceiptFile))) {
        if (const auto bytes = readExisting(kLastReceiptFile, errors))
            settingsfile::load(state.LastReceipt, *bytes, ValueRule::RestOfLine);
    } else {
        noteWrite(kLastReceiptFile, writeLastReceipt(emptyLastReceipt()));
    }

    // The two settings files: a fresh file is written with the defaults and then loaded
    // like any other; should the write fail, the defaults are loaded from memory. An
    // unreadable file adds the defaults the table lacks, so the program runs as on a
    // first start without losing what a reload finds in memory.
    const auto loadSettings = [&](const QString &name, SettingsTable &table, const SettingDefaults &defaults) {
        if (!exists(path(name))) {
            const QByteArray fresh = settingsfile::serialize(tableOf(defaults), true);
            const Status result = write(name, fresh);
            noteWrite(name, result);
            if (!result) {
                settingsfile::load(table, fresh, ValueRule::UpToSecondEquals);
                return;
            }
        }
        if (const auto bytes = readExisting(name, errors)) {
            settingsfile::load(table, *bytes, ValueRule::UpToSecondEquals);
            return;
        }
        for (const SettingDefault &line : defaults)
            table.add(line.key, line.text);
    };
    loadSettings(kReceiptHeaderFooterFile, state.ReceiptHeaderFooter, ReceiptKey::defaults());
    loadSettings(kEmailSettingsFile, state.EmailSettings, EmailKey::defaults());
    return errors;
}

Status SettingsFiles::write(const QString &fileName, const QByteArray &bytes,
                                 std::optional<QFileDevice::Permissions> permissions)
{
    Status result = settingsfile::writeAtomically(path(fileName), bytes, permissions, *m_operations);
    if (result)
        m_unreadable.remove(fileName);
    return result;
}

Status SettingsFiles::writeSetup(const QString &setupText)
{
    return write(kSetupFile, settingsfile::encode(setupText + QStringLiteral("\r\n")), kOwnerOnly);
}

Status SettingsFiles::writeReceiptHeaderFooter(const SettingsTable &table)
{
    return write(kReceiptHeaderFooterFile, settingsfile::serialize(table, true));
}

Status SettingsFiles::writeEmailSettings(const SettingsTable &table)
{
    return write(kEmailSettingsFile, settingsfile::serialize(table, true));
}

Status SettingsFiles::writeLastReceipt(const SettingsTable &table)
{
    // A record the load could not read is replaced by one the next start can read: the
    // permissions that kept it from being read are not carried over.
    const auto permissions = unreadable(kLastReceiptFile) ? std::optional(kOwnerOnly) : std::nullopt;
    return write(kLastReceiptFile, settingsfile::serialize(table, false), permissions);
}

} // namespace vtl
