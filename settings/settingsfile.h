#pragma once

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
// page of older installations. A UTF-8 byte order mark is dropped.
QString decode(const QByteArray &bytes);

// Lines end at CR LF or a lone CR; a lone LF stays in the text; a last line without
// an ending is read whole.
QStringList splitLines(const QString &text);

// Key before the first "=", value by `rule`; nothing trimmed. A line without "="
// holds no entry.
std::optional<std::pair<QString, QString>> parseLine(const QString &line, ValueRule rule);

// Loads every entry into `table`: a key already present is removed and added again,
// so after a load the file's keys stand in the file's order.
void load(SettingsTable &table, const QByteArray &bytes, ValueRule rule);

// One "key=value" line a key, each ended by CR LF, as UTF-8. With `equalsAsHyphen`
// every "=" in a value is written as "-".
QByteArray serialize(const SettingsTable &table, bool equalsAsHyphen);

// Replaces the file in one step: a temporary file in the same folder is written,
// flushed, synced and renamed over the old one. On failure the old file stays.
WriteResult writeAtomically(const QString &path, const QByteArray &bytes,
                            std::optional<QFileDevice::Permissions> permissions = std::nullopt);

} // namespace settingsfile
} // namespace vtl
