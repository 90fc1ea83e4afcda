/*
 * Checks recipient addresses against a narrow plain form and converts them to the ASCII form a
 * mail header takes. parseRecipients() splits the setting at semicolons, passes each trimmed item
 * through isPlainAddress() and then asciiForm(), and stops at the first bad item with a message
 * showing at most 60 characters of it.
 */
#include "platform/mailaddress.h"

#include <QUrl>

namespace vtl {

namespace {

bool isForbidden(char32_t c)
{
    // Covers the C0 controls, DEL and the C1 range 0x80 to 0x9f.
    if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0))
        return true; // control characters
    if (QChar::isSpace(c))
        return true;
    return QStringView(u"<>()[],;:\"\\").contains(QChar(c));
}

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        // The bound 0x7e also counts DEL as beyond ASCII.
        if (c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// An address as a message names it: a setting of megabytes (a damaged file) would make
// a message nobody can read.
QString shown(const QString &address)
{
    constexpr qsizetype kShown = 60;
    return address.size() > kShown ? address.left(kShown) + QChar(0x2026) : address;
}

Failure notPlain(const QString &address)
{
    return Failure{QStringLiteral("\"%1\" in Email To Address is not a plain e-mail address (name@domain, at "
                                  "most %2 characters, without spaces or any of <>()[],;:\"\\, not starting "
                                  "with \"-\").")
                       .arg(shown(address), QString::number(kMaxAddressLength))};
}

// The address as it goes into the mail: its domain in ASCII.
Result<QString> asciiForm(const QString &address)
{
    // Callers pass only addresses that isPlainAddress accepted, so exactly one '@' exists with
    // text on both sides, and left and mid split there.
    const qsizetype at = address.indexOf(u'@');
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    if (!isAscii(local))
        return Failure{QStringLiteral("\"%1\" in Email To Address has letters beyond plain ASCII before the "
                                      "\"@\", which not every mail server accepts, so no mail is sent to it. "
                                      "Use an address whose part before the \"@\" is plain ASCII.")
                           .arg(shown(address))};
    if (isAscii(domain))
        return address;
    // QUrl::toAce gives an empty array when the domain cannot be converted.
    const QByteArray ace = QUrl::toAce(domain);
    if (ace.isEmpty())
        return Failure{QStringLiteral("\"%1\" in Email To Address has a domain that is not a valid international "
                                      "domain name.")
                           .arg(shown(address))};
    const QString ascii = local + u'@' + QString::fromLatin1(ace);
    // The ASCII form can be longer than the given address, since a label with non-ASCII letters
    // becomes a longer "xn--" label, so the length limit is checked again.
    if (ascii.size() > kMaxAddressLength)
        return notPlain(address);
    return ascii;
}

} // namespace

bool isPlainAddress(const QString &address)
{
    if (address.size() > kMaxAddressLength)
        return false;
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at == address.size() - 1 || address.indexOf(u'@', at + 1) != -1)
        return false;
    if (address.startsWith(u'-'))
        return false;
    // toUcs4 lets isForbidden judge whole code points, so a character outside the BMP is not seen
    // as two surrogate halves.
    for (const char32_t c : address.toUcs4()) {
        if (isForbidden(c))
            return false;
    }
    return true;
}

Result<QStringList> parseRecipients(const QString &setting)
{
    QStringList addresses;
    for (const QString &item : setting.split(u';')) {
        const QString address = item.trimmed();
        if (address.isEmpty())
            continue;
        if (!isPlainAddress(address))
            return notPlain(address);
        Result<QString> ascii = asciiForm(address);
        if (!ascii)
            return ascii.failure();
        addresses.append(*ascii);
    }
    return addresses;
}

} // namespace vtl
