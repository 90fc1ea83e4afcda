#pragma once

#include "core/result.h"
#include "settings/fileoperations.h"
#include "settings/settingstable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vtl {

// Where a line's value ends.
enum class ValueRule {
    UpToSecondEquals, // the settings files: text after a second "=" is dropped
    RestOfLine,       // the transaction record: a billing name may hold "="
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

// Loads every entry into `table`: a key already present is removed and added again,
// so after a load the file's keys stand in the file's order.
void load(SettingsTable &table, const QByteArray &bytes, ValueRule rule);

// One "key=value" line a key, each ended by CR LF, as UTF-8 (see encode()). A CR or
// LF in a value is written as a space, since either would end the line; with
// `equalsAsHyphen` every "=" in a value is written as "-".
QByteArray serialize(const SettingsTable &table, bool equalsAsHyphen);

// Links are followed as the system's protected-symlinks rule has it, whatever the
// machine's own setting: in a folder that other users can write, a link is followed only
// when it belongs to the user running the program or to the folder's owner. Fails,
// naming the link, when one on the way from `path` is not to be followed; otherwise
// gives the name at the end of the links (`path` itself when it is no link).
Result<QString> followLinks(const QString &path);

// True when users other than the folder's owner may create or replace files in it: it is
// writable by others, or by a group that is not the owner's own private group.
bool writableByOthers(const QString &folder);

// The whole content of a regular file; the failure says why it could not be read
// (a folder or other non-file in its place, no permission, a link not followed, an
// I/O error). A missing file fails with the code ENOENT.
Result<QByteArray> readFile(const QString &path);

// Takes the group's and others' permissions away from a plain file of the user running
// the program (0644 becomes 0600), through the opened file, never by name. Another
// user's file is left as it is: its mode is its owner's call.
Status makeOwnerOnly(const QString &path);

// The permissions a rewrite gives its file.
enum class FileAccess {
    Kept,         // an existing file keeps its mode; a new one follows the umask
    PrivateIfNew, // an existing file keeps its mode; a new one is readable by its owner only
    Private,      // readable and writable by its owner only, whatever it was
};

// Replaces the file in one step: a temporary file in the same folder is written,
// flushed, synced and renamed over the old one (the last two through `operations`).
// Through a link that followLinks() allows, the file it leads to is replaced; another
// link is refused. On failure the old file stays and no temporary file is left behind.
Status writeAtomically(const QString &path, const QByteArray &bytes, FileAccess access = FileAccess::Kept,
                       FileOperations &operations = systemFileOperations());

} // namespace settingsfile
} // namespace vtl
