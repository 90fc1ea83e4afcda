#include "settings/settingsfiles.h"

#include "settings/emailkeys.h"
#include "settings/lastreceiptkeys.h"
#include "settings/receiptkeys.h"
#include "settings/staletemporaries.h"

#include <QFile>
#include <QFileInfo>

namespace vtl {

namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool exists(const QString &path)
{
    return QFileInfo::exists(path);
}

QByteArray readAll(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

} // namespace

namespace {

SettingsTable tableOf(const SettingDefaults &defaults)
{
    SettingsTable table;
    for (const SettingDefault &line : defaults)
        table.set(line.key, line.text);
    return table;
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

QList<FileError> SettingsFiles::loadAll(SettingsState &state) const
{
    removeStaleTemporaries(m_folder, {kSetupFile, kLastReceiptFile, kReceiptHeaderFooterFile, kEmailSettingsFile});
    QList<FileError> errors;
    const auto note = [&errors](const QString &name, const WriteResult &result) {
        if (!result.ok)
            errors.append({name, result.error});
    };

    // Setup1.txt: the first line is the component's setup text.
    if (exists(path(kSetupFile))) {
        bool ok = false;
        const QByteArray bytes = readAll(path(kSetupFile), &ok);
        if (ok) {
            const QStringList lines = settingsfile::splitLines(settingsfile::decode(bytes));
            state.StringSetup = lines.isEmpty() ? QString() : lines.first();
        }
    } else {
        note(kSetupFile, writeSetup(QString()));
    }

    // LastReceipt.txt: a fresh file is created, but the table is not filled from it.
    if (exists(path(kLastReceiptFile))) {
        bool ok = false;
        const QByteArray bytes = readAll(path(kLastReceiptFile), &ok);
        settingsfile::load(state.LastReceipt, bytes, ValueRule::RestOfLine);
    } else {
        note(kLastReceiptFile, writeLastReceipt(emptyLastReceipt()));
    }

    // The two settings files: a fresh file is written with the defaults and then loaded
    // like any other; should the write fail, the defaults are loaded from memory.
    const auto loadSettings = [&](const QString &name, SettingsTable &table,
                                  const SettingsTable &defaults) {
        if (!exists(path(name))) {
            const QByteArray fresh = settingsfile::serialize(defaults, true);
            const WriteResult result = settingsfile::writeAtomically(path(name), fresh);
            note(name, result);
            if (!result.ok) {
                settingsfile::load(table, fresh, ValueRule::UpToSecondEquals);
                return;
            }
        }
        bool ok = false;
        const QByteArray bytes = readAll(path(name), &ok);
        settingsfile::load(table, bytes, ValueRule::UpToSecondEquals);
    };
    loadSettings(kReceiptHeaderFooterFile, state.ReceiptHeaderFooter, defaultReceiptHeaderFooter());
    loadSettings(kEmailSettingsFile, state.EmailSettings, defaultEmailSettings());
    return errors;
}

WriteResult SettingsFiles::writeSetup(const QString &setupText) const
{
    return settingsfile::writeAtomically(path(kSetupFile), (setupText + QStringLiteral("\r\n")).toUtf8(),
                                         kOwnerOnly);
}

WriteResult SettingsFiles::writeReceiptHeaderFooter(const SettingsTable &table) const
{
    return settingsfile::writeAtomically(path(kReceiptHeaderFooterFile), settingsfile::serialize(table, true));
}

WriteResult SettingsFiles::writeEmailSettings(const SettingsTable &table) const
{
    return settingsfile::writeAtomically(path(kEmailSettingsFile), settingsfile::serialize(table, true));
}

WriteResult SettingsFiles::writeLastReceipt(const SettingsTable &table) const
{
    return settingsfile::writeAtomically(path(kLastReceiptFile), settingsfile::serialize(table, false));
}

} // namespace vtl
