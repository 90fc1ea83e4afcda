#pragma once

#include "core/result.h"

#include <QByteArray>
#include <QString>

namespace vtl::simulator {

// The installation's secret for gift card numbers: 32 bytes from the system's random
// source, kept as 64 hex digits and a line break in a file of its own beside the
// journal (the journal's name with ".key" appended), readable by its owner only. The
// journal names a gift card only by its keyed hash, so without this file nobody can
// test guessed numbers against the journal.
QString journalKeyPath(const QString &journalPath);

// The key in the file at `path`; an empty key when there is no such file.
Result<QByteArray> readJournalKey(const QString &path);

// Writes a new key to `path`.
Result<QByteArray> createJournalKey(const QString &path);

// The journal's name for a gift card number: its HMAC-SHA-256 under `key`, in hex.
QString giftKeyOf(const QString &number, const QByteArray &key);

} // namespace vtl::simulator
