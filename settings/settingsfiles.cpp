#include "settings/settingsfiles.h"

#include "settings/emailkeys.h"
#include "settings/lastreceiptkeys.h"
#include "settings/receiptkeys.h"
#include "settings/staletemporaries.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vtl {

namespace {

using settingsfile::FileAccess;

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

// Why nothing can be created in `folder`; nothing when it can.
std::optional<Failure> whyNotWritable(const QDir &folder)
{
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder.absolutePath()).constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return std::nullopt;
    return systemFailure(errno);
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
    const QStringList all{kSetupFile, kLastReceiptFile, kReceiptHeaderFooterFile, kEmailSettingsFile};
    removeStaleTemporaries(m_folder, all);
    QList<FileError> errors;
    const QString folderName = QDir::toNativeSeparators(m_folder.absolutePath());
    if (!m_folderChecked && settingsfile::writableByOthers(m_folder.absolutePath()))
        errors.append({folderName, QString(), FileProblem::FolderShared});
    m_folderChecked = true;

    // A folder that cannot take the missing files is told once, not file by file.
    const bool anyMissing =
        std::any_of(all.cbegin(), all.cend(), [this](const QString &name) { return !exists(path(name)); });
    const std::optional<Failure> notWritable = anyMissing ? whyNotWritable(m_folder) : std::nullopt;
    if (notWritable)
        errors.append({folderName, notWritable->message, FileProblem::FolderNotWritable});
    const bool canCreate = !notWritable;
    const auto create = [&](const QString &name, const auto &writer) {
        if (!canCreate)
            return false;
        const Status result = writer();
        if (!result)
            errors.append({name, result.error(), FileProblem::NotCreated});
        return result.ok();
    };

    // Setup1.txt: the first line is the component's setup text. It may hold
    // credentials, so a copy others may read (say, from a backup) is made private.
    if (exists(path(kSetupFile))) {
        if (const auto bytes = readExisting(kSetupFile, errors)) {
            const QStringList lines = settingsfile::splitLines(settingsfile::decode(*bytes));
            state.StringSetup = lines.isEmpty() ? QString() : lines.first();
            if (const Status made = settingsfile::makeOwnerOnly(path(kSetupFile)); !made)
                errors.append({kSetupFile, made.error(), FileProblem::NotPrivate});
        }
    } else {
        create(kSetupFile, [this] { return writeSetup(QString()); });
    }

    // LastReceipt.txt: a fresh file is created, but the table is not filled from it.
    if (exists(path(kLastReceiptFile))) {
        if (const auto bytes = readExisting(kLastReceiptFile, errors))
            settingsfile::load(state.LastReceipt, *bytes, ValueRule::RestOfLine);
    } else {
        create(kLastReceiptFile, [this] { return writeLastReceipt(emptyLastReceipt()); });
    }

    // The two settings files: a fresh file is written with the defaults and then loaded
    // like any other; should the write fail, the defaults are loaded from memory. An
    // unreadable file adds the defaults the table lacks, so the program runs as on a
    // first start without losing what a reload finds in memory.
    const auto loadSettings = [&](const QString &name, SettingsTable &table, const SettingDefaults &defaults) {
        if (!exists(path(name))) {
            const QByteArray fresh = settingsfile::serialize(tableOf(defaults), true);
            if (!create(name, [&] { return write(name, fresh); })) {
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

Status SettingsFiles::write(const QString &fileName, const QByteArray &bytes, FileAccess access)
{
    Status result = settingsfile::writeAtomically(path(fileName), bytes, access, *m_operations);
    if (result)
        m_unreadable.remove(fileName);
    return result;
}

Status SettingsFiles::writeSetup(const QString &setupText)
{
    return write(kSetupFile, settingsfile::encode(setupText + QStringLiteral("\r\n")), FileAccess::Private);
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
    // It holds the cardholder's name: a new record is readable by its owner only. One
    // the load could not read is replaced by one the next start can read: the
    // permissions that kept it from being read are not carried over.
    const FileAccess access = unreadable(kLastReceiptFile) ? FileAccess::Private : FileAccess::PrivateIfNew;
    return write(kLastReceiptFile, settingsfile::serialize(table, false), access);
}

} // namespace vtl
