#include "platform/mailaddress.h"

namespace vtl {

namespace {

bool isForbidden(char32_t c)
{
    if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0))
        return true; // control characters
    if (QChar::isSpace(c))
        return true;
    return QStringView(u"<>()[],;:\"\\").contains(QChar(c));
}

} // namespace

bool isPlainAddress(const QString &address)
{
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at == address.size() - 1 || address.indexOf(u'@', at + 1) != -1)
        return false;
    if (address.startsWith(u'-'))
        return false;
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
            return Failure{QStringLiteral("\"%1\" in Email To Address is not a plain e-mail address "
                                          "(name@domain, without spaces or any of <>()[],;:\"\\, not "
                                          "starting with \"-\").")
                               .arg(address)};
        addresses.append(address);
    }
    return addresses;
}

} // namespace vtl
