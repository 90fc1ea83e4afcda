#pragma once

#include "settings/settingsfile.h"
#include "settings/settingstable.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace vtl {

// The program's state on disk: four files in the working folder.
inline const QString kSetupFile = QStringLiteral("Setup1.txt");
inline const QString kLastReceiptFile = QStringLiteral("LastReceipt.txt");
inline const QString kReceiptHeaderFooterFile = QStringLiteral("ReceiptHeaderFooter.txt");
inline const QString kEmailSettingsFile = QStringLiteral("EmailSettings.txt");

// Everything the four files hold once loaded.
struct SettingsState
{
    SettingsTable ReceiptHeaderFooter;
    SettingsTable EmailSettings;
    SettingsTable LastReceipt;
    QString StringSetup;
};

// A failed write, named by its file.
struct FileError
{
    QString fileName;
    QString reason;
};

// Reads, creates and rewrites the four files of one folder.
class SettingsFiles
{
public:
    explicit SettingsFiles(const QDir &folder = QDir::current()) : m_folder(folder) {}

    // Loads Setup1.txt, LastReceipt.txt, ReceiptHeaderFooter.txt and EmailSettings.txt
    // in that order, creating each missing one with its defaults. Tables are loaded by
    // remove-then-add, so keys the files lack keep their values. Returns the files that
    // could not be created.
    QList<FileError> loadAll(SettingsState &state) const;

    // Rewrites one file in a single atomic step. The two settings files write "=" in
    // values as "-"; the transaction record keeps values unchanged.
    WriteResult writeSetup(const QString &setupText) const;
    WriteResult writeReceiptHeaderFooter(const SettingsTable &table) const;
    WriteResult writeEmailSettings(const SettingsTable &table) const;
    WriteResult writeLastReceipt(const SettingsTable &table) const;

    QString path(const QString &fileName) const { return m_folder.filePath(fileName); }

    // What a fresh file holds.
    static SettingsTable defaultReceiptHeaderFooter();
    static SettingsTable defaultEmailSettings();
    static SettingsTable emptyLastReceipt();

private:
    QDir m_folder;
};

} // namespace vtl
