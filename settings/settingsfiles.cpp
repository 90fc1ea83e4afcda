#include "settings/settingsfiles.h"

#include "settings/staletemporaries.h"

#include <QFile>
#include <QFileInfo>

namespace vtl {

namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The values a fresh ReceiptHeaderFooter.txt is written from, typed as the program
// keeps them.
struct ReceiptDefaults
{
    qint16 IntCopiesToPrint = 1;
    QString Print2PerPage = QStringLiteral("False");
    QString DefaultPrinter = QStringLiteral("Receipt Printer");
    QString StringHeader1 = QStringLiteral("Header1");
    QString StringHeader2 = QStringLiteral("Header2");
    QString StringHeader3 = QStringLiteral("Header3");
    QString StringHeader4;
    QString StringFooter1 = QStringLiteral("Thank You");
    QString StringFooter2 = QStringLiteral("For Shopping With Us.");
    QString StringFooter3;
    qint16 NumberOfSpacesAtBottom = 0;
    QString CharacterToUseAtBottom = QStringLiteral(" ");
    QString DisplayCreditButtons = QStringLiteral("True");
    QString DisplayDebitButtons = QStringLiteral("False");
    QString DisplayACHButtons = QStringLiteral("False");
    QString DisplayGiftButtons = QStringLiteral("False");
    QString DisplayCustomerFieldsAndButtons = QStringLiteral("False");
    QString RequireCustomerNo = QStringLiteral("False");
    QString DisplayMerchantAccountDropdown = QStringLiteral("False");
    QString AuthOnly = QStringLiteral("False");
    QString VoidAfterAuth = QStringLiteral("False");
    QString EnableLogs = QStringLiteral("False");
    QString PrintTipLine = QStringLiteral("False");
    QString PrintSuggestedTips = QStringLiteral("False");
    double Tip1 = 10;
    double Tip2 = 15;
    double Tip3 = 20;
};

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

SettingsTable SettingsFiles::defaultReceiptHeaderFooter()
{
    const ReceiptDefaults d;
    SettingsTable t;
    t.set(QStringLiteral("IntCopiesToPrint"), d.IntCopiesToPrint);
    t.set(QStringLiteral("Print2PerPage"), d.Print2PerPage);
    t.set(QStringLiteral("DefaultPrinter"), d.DefaultPrinter);
    t.set(QStringLiteral("StringHeader1"), d.StringHeader1);
    t.set(QStringLiteral("StringHeader2"), d.StringHeader2);
    t.set(QStringLiteral("StringHeader3"), d.StringHeader3);
    t.set(QStringLiteral("StringHeader4"), d.StringHeader4);
    t.set(QStringLiteral("StringFooter1"), d.StringFooter1);
    t.set(QStringLiteral("StringFooter2"), d.StringFooter2);
    t.set(QStringLiteral("StringFooter3"), d.StringFooter3);
    t.set(QStringLiteral("NumberOfSpacesAtBottom"), d.NumberOfSpacesAtBottom);
    t.set(QStringLiteral("CharacterToUseAtBottom"), d.CharacterToUseAtBottom);
    t.set(QStringLiteral("DisplayCreditButtons"), d.DisplayCreditButtons);
    t.set(QStringLiteral("DisplayDebitButtons"), d.DisplayDebitButtons);
    t.set(QStringLiteral("DisplayACHButtons"), d.DisplayACHButtons);
    t.set(QStringLiteral("DisplayGiftButtons"), d.DisplayGiftButtons);
    t.set(QStringLiteral("DisplayCustomerFieldsAndButtons"), d.DisplayCustomerFieldsAndButtons);
    t.set(QStringLiteral("RequireCustomerNo"), d.RequireCustomerNo);
    t.set(QStringLiteral("DisplayMerchantAccountDropdown"), d.DisplayMerchantAccountDropdown);
    t.set(QStringLiteral("AuthOnly"), d.AuthOnly);
    t.set(QStringLiteral("VoidAfterAuth"), d.VoidAfterAuth);
    t.set(QStringLiteral("EnableLogs"), d.EnableLogs);
    t.set(QStringLiteral("PrintTipLine"), d.PrintTipLine);
    t.set(QStringLiteral("PrintSuggestedTips"), d.PrintSuggestedTips);
    t.set(QStringLiteral("Tip1"), d.Tip1);
    t.set(QStringLiteral("Tip2"), d.Tip2);
    t.set(QStringLiteral("Tip3"), d.Tip3);
    return t;
}

SettingsTable SettingsFiles::defaultEmailSettings()
{
    SettingsTable t;
    t.set(QStringLiteral("EmailSend"), QStringLiteral("False"));
    t.set(QStringLiteral("EmailToAddress"), QString());
    t.set(QStringLiteral("EmailSubject"), QString());
    t.set(QStringLiteral("EmailSendWithoutDisplay"), QStringLiteral("False"));
    return t;
}

SettingsTable SettingsFiles::emptyLastReceipt()
{
    SettingsTable t;
    for (const char *key : {"SavedCashier", "SavedReceiptNo", "SavedDate", "SavedAmountTotal",
                            "SavedAccountCardType", "SavedMaskedAccount", "SavedTransactionType",
                            "SavedApprovalNumberResult", "SavedBillingName", "SavedTransID",
                            "SavedAmountBalance"})
        t.set(QString::fromLatin1(key), QString());
    return t;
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
