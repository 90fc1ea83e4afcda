/*
 * Builds a plain-text mail as bytes with LF line ends: a Date field, a Message-ID, a folded To
 * list, a Subject that falls back to base64 encoded words, fixed MIME fields and a
 * quoted-printable UTF-8 body. composeMessage() only joins these pieces; the caller supplies the
 * date and the id, which newMessageId() can make from a UUID and the filtered host name.
 */
#include "platform/mailmessage.h"

#include <QLocale>
#include <QSysInfo>
#include <QUuid>

#include <cctype>
#include <cstdlib>

namespace vtl {

namespace {

constexpr qsizetype kLineLimit = 76;
// UTF-8 bytes per encoded word: 39 bytes are 52 base64 characters, so a word of 64
// characters fits on a folded line even after "Subject: ".
constexpr qsizetype kWordBytes = 39;

QByteArray hexEscape(uchar c)
{
    // For example byte 0x0a gives "=0A": hex in upper case, padded to two digits.
    return '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
}

// Encodes one line (without its line end) into `out`, with soft line breaks.
void encodeLine(QByteArrayView line, QByteArray &out)
{
    qsizetype width = 0;
    const auto token = [&line, &width](qsizetype i) {
        const uchar c = static_cast<uchar>(line[i]);
        const bool last = i == line.size() - 1;
        // Printable ASCII other than '=' stays literal; a space or tab does so only when it is not
        // the line's last byte, so no line ends in white space.
        bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
        // Some agents end the message at a lone "." and mailbox files mark "From ".
        if (width == 0 && (c == '.' || line.sliced(i).startsWith("From ")))
            literal = false;
        return literal ? QByteArray(1, static_cast<char>(c)) : hexEscape(c);
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        QByteArray next = token(i);
        // Room is kept for the "=" of a soft break, except after the line's last character.
        const qsizetype room = i == line.size() - 1 ? kLineLimit : kLineLimit - 1;
        // When the token does not fit, a soft break is written and the token built again, because
        // at width 0 a leading '.' or "From " must now be escaped.
        if (width + next.size() > room) {
            out += "=\n";
            width = 0;
            next = token(i);
        }
        out += next;
        width += next.size();
    }
}

bool isPlainHeaderText(const QString &text)
{
    // Text goes out as it is only when it is printable ASCII with single inner spaces and no "=?",
    // which a reader could take for an encoded word.
    if (text.isEmpty() || text.startsWith(u' ') || text.endsWith(u' ') || text.contains(u"  ")
        || text.contains(u"=?"))
        return false;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

QByteArray encodedWord(const QByteArray &utf8)
{
    return "=?UTF-8?B?" + utf8.toBase64() + "?=";
}

QByteArray encodedWords(const QString &text)
{
    QList<QByteArray> words;
    QByteArray chunk;
    // Chunks break only between code points, so no UTF-8 sequence is split across two words; for
    // example 39 one-byte characters fill one word and the 40th starts the next.
    for (const char32_t c : text.toUcs4()) {
        const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
        if (chunk.size() + bytes.size() > kWordBytes) {
            words.append(encodedWord(chunk));
            chunk.clear();
        }
        chunk += bytes;
    }
    // Empty text still yields one empty encoded word, so the field keeps a value.
    if (!chunk.isEmpty() || words.isEmpty())
        words.append(encodedWord(chunk));
    return words.join("\n ");
}

QByteArray addressList(const QStringList &addresses)
{
    QByteArray out = "To:";
    qsizetype width = out.size();
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QByteArray address = addresses.at(i).toUtf8();
        const QByteArray separator = i + 1 < addresses.size() ? "," : "";
        // The first address never wraps; a later one starts a new line when this one would pass 76
        // characters, and the space added below makes that line a folded continuation.
        if (i > 0 && width + 1 + address.size() + separator.size() > kLineLimit) {
            out += "\n";
            width = 0;
        }
        out += ' ' + address + separator;
        width += 1 + address.size() + separator.size();
    }
    return out + '\n';
}

QByteArray dateField(const QDateTime &date)
{
    // offsetFromUtc is in seconds: 19800 gives 330 minutes and the zone +0530, and -18000 gives
    // -0500.
    const int offset = date.offsetFromUtc() / 60;
    const auto twoDigits = [](int n) { return QByteArray::number(n).rightJustified(2, '0'); };
    const QByteArray zone = (offset < 0 ? "-" : "+") + twoDigits(std::abs(offset) / 60) + twoDigits(std::abs(offset) % 60);
    return "Date: " + QLocale::c().toString(date, u"ddd, dd MMM yyyy hh:mm:ss ").toLatin1() + zone + '\n';
}

} // namespace

QByteArray encodeQuotedPrintable(const QByteArray &text)
{
    QByteArray out;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf("\r\n", start);
        if (end < 0) {
            // A last line without a line end stays without one.
            encodeLine(QByteArrayView(text).sliced(start), out);
            out += "=\n";
            break;
        }
        encodeLine(QByteArrayView(text).sliced(start, end - start), out);
        out += '\n';
        // Only CRLF ends a line here; a bare LF stays inside the line and is escaped as "=0A".
        start = end + 2;
    }
    return out;
}

QByteArray headerField(const QByteArray &name, const QString &text)
{
    const QByteArray prefix = name + ": ";
    if (isPlainHeaderText(text) && prefix.size() + text.size() <= kLineLimit)
        return prefix + text.toLatin1() + '\n';
    return prefix + encodedWords(text) + '\n';
}

QByteArray newMessageId()
{
    QByteArray host;
    // Keeps only letters, digits, '-' and '.', falling back to localhost, so the part after '@'
    // holds no other characters.
    for (const char c : QSysInfo::machineHostName().toLatin1()) {
        if (std::isalnum(static_cast<uchar>(c)) || c == '-' || c == '.')
            host += c;
    }
    if (host.isEmpty())
        host = "localhost";
    return '<' + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + host + '>';
}

QByteArray composeMessage(const MailMessage &message, const QDateTime &date, const QByteArray &messageId)
{
    return dateField(date) + "Message-ID: " + messageId + '\n' + addressList(message.to)
           + headerField("Subject", message.subject)
           + "MIME-Version: 1.0\n"
             "Content-Type: text/plain; charset=UTF-8\n"
             "Content-Transfer-Encoding: quoted-printable\n"
             "\n"
           + encodeQuotedPrintable(message.body.toUtf8());
}

} // namespace vtl
