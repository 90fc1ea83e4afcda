#include "receipt/escpos.h"

#include "receipt/codepagetables.h"

#include <QHash>

namespace vtl::escpos {

namespace {

const CodePageTable *findTable(const QString &name)
{
    for (const CodePageTable &table : codePageTables()) {
        if (name.compare(QStringView(table.name), Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

// The named page; the default page for a name no table has.
const CodePageTable &tableOf(const QString &name)
{
    if (const CodePageTable *table = findTable(name))
        return *table;
    return *findTable(kDefaultCodePage);
}

// From a character to its byte in one page.
QHash<char32_t, char> reverseOf(const CodePageTable &table)
{
    QHash<char32_t, char> bytes;
    for (int i = 0; i < 128; ++i) {
        if (table.upper[i] != 0)
            bytes.insert(table.upper[i], static_cast<char>(0x80 + i));
    }
    return bytes;
}

QByteArray encodeIn(QStringView text, const CodePageTable &page)
{
    const QHash<char32_t, char> upper = reverseOf(page);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c == u'\r' || c == u'\n' || (c >= 0x20 && c < 0x7F))
            bytes += static_cast<char>(c);
        else if (c < 0x80)
            bytes += '?'; // a control character in a name or header must not command the printer
        else
            bytes += upper.value(c, '?');
    }
    return bytes;
}

constexpr char kEsc = 0x1B;
constexpr char kGs = 0x1D;

} // namespace

QStringList codePageNames()
{
    QStringList names;
    for (const CodePageTable &table : codePageTables())
        names.append(QStringView(table.name).toString());
    return names;
}

QByteArray encode(QStringView text, const QString &codePage)
{
    return encodeIn(text, tableOf(codePage));
}

QByteArray document(const QByteArray &utf8Text, const Options &options)
{
    const CodePageTable &page = tableOf(options.codePage);
    QByteArray bytes;
    bytes += kEsc;
    bytes += '@'; // initialise
    bytes += kEsc;
    bytes += 't';
    bytes += static_cast<char>(page.number);
    bytes += encodeIn(QString::fromUtf8(utf8Text), page);
    if (options.cutPaper) {
        bytes += kGs;
        bytes += 'V';
        bytes += static_cast<char>(66); // feed to the cutter, then a partial cut
        bytes += '\0';
    }
    return bytes;
}

} // namespace vtl::escpos
