#pragma once

#include "core/result.h"
#include "simulator/journalformat.h"

#include <QByteArray>
#include <QString>

namespace vtl::simulator {

// A text journal as the simulator wrote it before its journal became a database.
struct TextJournal
{
    JournalData data;
    // A first-format journal's salt, under which its gift cards stay found; empty for
    // the second format.
    QString format1Salt;
};

// Reads a text journal of either format whole; fails naming the first line it does not
// understand.
Result<TextJournal> readTextJournal(const QByteArray &bytes);

// The first format's key of a gift card number: the first 24 hex digits of the SHA-256
// of the salt, "|" and the number.
QString format1GiftKey(const QString &number, const QString &salt);

} // namespace vtl::simulator
