#pragma once

#include "settings/settingsfile.h"
#include "settings/settingstable.h"

#include <QDir>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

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

// What went wrong with one of the files, or their folder, while loading.
enum class FileProblem {
    NotCreated,        // a missing file could not be created
    NotRead,           // the file is there but could not be read
    NotPrivate,        // Setup1.txt could not be made readable by its owner only
    FolderNotWritable, // missing files cannot be created in the folder (fileName: the folder)
    FolderShared,      // other users may write the folder (fileName: the folder); told once
};

// A file (or the folder) the load could not handle, and why.
struct FileError
{
    QString fileName;
    QString reason;
    FileProblem problem = FileProblem::NotCreated;
};

// Reads, creates and rewrites the four files of one folder.
class SettingsFiles
{
public:
    explicit SettingsFiles(const QDir &folder = QDir::current(),
                           FileOperations &operations = systemFileOperations())
        : m_folder(folder), m_operations(&operations)
    {
    }

    // Loads Setup1.txt, LastReceipt.txt, ReceiptHeaderFooter.txt and EmailSettings.txt
    // in that order, creating each missing one with its defaults. Tables are loaded by
    // remove-then-add, so keys the files lack keep their values. A file that is there
    // but cannot be read is left as it is and marked unreadable (see unreadable());
    // its table gets the defaults it lacks. A Setup1.txt of ours that others may read
    // is made readable by its owner only. Returns what went wrong, file by file; when
    // the folder cannot take the missing files, that is one error for all of them.
    // The first load also tells when other users may write the folder.
    QList<FileError> loadAll(SettingsState &state);

    // True when the last load found the file but could not read it. Nothing rewrites
    // such a file on the program's own initiative; a write the clerk asked for (a Save,
    // a recorded transaction) replaces it and clears the mark.
    bool unreadable(const QString &fileName) const { return m_unreadable.contains(fileName); }

    // Rewrites one file in a single atomic step. The two settings files write "=" in
    // values as "-"; the transaction record keeps values unchanged. Setup1.txt is
    // always written readable by its owner only; so is a new LastReceipt.txt, which
    // holds the cardholder's name (an existing one keeps the mode its owner gave it).
    Status writeSetup(const QString &setupText);
    Status writeReceiptHeaderFooter(const SettingsTable &table);
    Status writeEmailSettings(const SettingsTable &table);
    Status writeLastReceipt(const SettingsTable &table);

    QString path(const QString &fileName) const { return m_folder.filePath(fileName); }

    // What a fresh file holds.
    static SettingsTable defaultReceiptHeaderFooter();
    static SettingsTable defaultEmailSettings();
    static SettingsTable emptyLastReceipt();

private:
    Status write(const QString &fileName, const QByteArray &bytes,
                 settingsfile::FileAccess access = settingsfile::FileAccess::Kept);
    // Reads a file that exists; on failure marks it unreadable and notes why.
    std::optional<QByteArray> readExisting(const QString &fileName, QList<FileError> &errors);

    QDir m_folder;
    FileOperations *m_operations;
    QSet<QString> m_unreadable;
    bool m_folderChecked = false;
};

} // namespace vtl
