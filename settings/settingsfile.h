#pragma once

#include "platform/result.h"
#include "settings/fileoperations.h"
#include "settings/settingstable.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vtl {

// Where a line's value ends.
enum class ValueRule {
    UpToSecondEquals, // the settings files: text after a second "=" is dropped
    RestOfLine,       // the transaction record: a billing name may hold "="
};

// The outcome of a file write; `error` says why it failed.
struct WriteResult
{
    bool ok = true;
    QString error;
};

namespace settingsfile {

// Files are UTF-8; a file that is not valid UTF-8 is read as Windows-1252, the code
// page of older installations. A leading UTF-8 byte order mark is dropped first, for
// either reading.
QString decode(const QByteArray &bytes);

// `text` as UTF-8. Text that itself begins with U+FEFF gets a byte order mark in
// front, so that decode(), which drops one, gives it back unchanged.
QByteArray encode(const QString &text);

// Lines end at CR LF, a lone CR or a lone LF; a last line without an ending is read
// whole.
QStringList splitLines(const QString &text);

// Key before the first "=", value by `rule`; nothing trimmed. A line without "="
// holds no entry.
std::optional<std::pair<QString, QString>> parseLine(const QString &line, ValueRule rule);

// Loads every entry into `table`: a key already present is removed and added again,
// so after a load the file's keys stand in the file's order.
void load(SettingsTable &table, const QByteArray &bytes, ValueRule rule);

// One "key=value" line a key, each ended by CR LF, as UTF-8 (see encode()). A CR or
// LF in a value is written as a space, since either would end the line; with
// `equalsAsHyphen` every "=" in a value is written as "-".
QByteArray serialize(const SettingsTable &table, bool equalsAsHyphen);

// The whole content of a regular file; the failure says why it could not be read
// (a folder or other non-file in its place, no permission, an I/O error).
Result<QByteArray> readFile(const QString &path);

// Replaces the file in one step: a temporary file in the same folder is written,
// flushed, synced and renamed over the old one (the last two through `operations`).
// On failure the old file stays and no temporary file is left behind.
WriteResult writeAtomically(const QString &path, const QByteArray &bytes,
                            std::optional<QFileDevice::Permissions> permissions = std::nullopt,
                            FileOperations &operations = systemFileOperations());

} // namespace settingsfile
} // namespace vtl
