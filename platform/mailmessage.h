#pragma once

#include "platform/mailservice.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vtl {

// The mail as a transfer agent's sendmail interface reads it on standard input: an
// RFC 5322 message with every line ending in LF (the agent puts CR LF on the wire).
// The sender is left to the agent's own configuration. The body goes as UTF-8 in
// quoted-printable, which keeps each of its lines exact, trailing spaces included.
QByteArray composeMessage(const MailMessage &message, const QDateTime &date, const QByteArray &messageId);

// A unique Message-ID ("<id@host>") for a mail made on this machine.
QByteArray newMessageId();

// `text` as quoted-printable body lines: each CR LF in it becomes a line end (LF),
// every output line is at most 76 characters of printable ASCII, and no line ends in
// white space, starts with "." or starts with "From ".
QByteArray encodeQuotedPrintable(const QByteArray &text);

// One header field, "Name: text" and LF. Text that is not plain single-spaced ASCII,
// or does not fit on one line, goes as RFC 2047 encoded words (UTF-8, base64) on
// folded lines of at most 76 characters.
QByteArray headerField(const QByteArray &name, const QString &text);

} // namespace vtl
