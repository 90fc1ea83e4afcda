/*
 * Loads the fuzz input as a settings table under each of the two value rules and calls every
 * value's conversions. It then checks that writing the table with settingsfile::serialize and
 * loading it again gives the same entries in the same order, and that a second write gives
 * identical bytes. The UpToSecondEquals rule is checked first; the setup-file check on the first
 * line runs only when both rules pass. The first failure is returned, prefixed with the rule or
 * file it came from.
 */
#include "fuzz/fuzzchecks.h"

#include "settings/settingsfile.h"

namespace vtl::fuzz {

namespace {

QString shown(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.unicode() > 0x7E)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

// Lists each entry as key=text in the order keys() gives, so difference() also catches a
// reordering, not only a changed value.
QStringList entries(const SettingsTable &table)
{
    QStringList result;
    for (const QString &key : table.keys())
        result.append(key + u'=' + table.find(key)->toText());
    return result;
}

// Empty when both list the same entries in the same order, else the first difference.
QString difference(const QStringList &expected, const QStringList &actual)
{
    // Runs to the longer list's length; a missing side shows as "(none)", so a dropped or added
    // entry is reported at its index.
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const QString a = i < expected.size() ? expected.at(i) : QStringLiteral("(none)");
        const QString b = i < actual.size() ? actual.at(i) : QStringLiteral("(none)");
        if (a != b)
            return QStringLiteral("entry %1: \"%2\" became \"%3\"").arg(i).arg(shown(a), shown(b));
    }
    return {};
}

QString checkRule(const QByteArray &bytes, ValueRule rule)
{
    const QString ruleName = rule == ValueRule::RestOfLine ? QStringLiteral("record") : QStringLiteral("settings");
    SettingsTable table;
    settingsfile::load(table, bytes, rule);

    // The results are discarded; the calls exist so a crash or sanitizer report in any conversion
    // counts as a failure.
    for (const QString &key : table.keys()) {
        const SettingsValue *value = table.find(key);
        value->toFlag();
        value->toCount();
        value->toDouble();
    }

    // What the reader accepted, written by the program's writer and read again, is the
    // same table; a second write gives the same bytes.
    const bool equalsAsHyphen = rule == ValueRule::UpToSecondEquals;
    // The same flag is used for both writes, so their bytes can be compared directly.
    const QByteArray written = settingsfile::serialize(table, equalsAsHyphen);
    SettingsTable reread;
    settingsfile::load(reread, written, rule);
    if (const QString diff = difference(entries(table), entries(reread)); !diff.isEmpty())
        return ruleName + QStringLiteral(" file: a rewrite changed the table: ") + diff;
    if (settingsfile::serialize(reread, equalsAsHyphen) != written)
        return ruleName + QStringLiteral(" file: a second rewrite gave other bytes");
    return {};
}

// Setup1.txt: its first line is the setup text, written back followed by CR LF.
QString checkSetupFile(const QByteArray &bytes)
{
    // An empty input gives no lines, so setup is a null string; QString equality treats null and
    // empty as equal, so that case passes.
    const QStringList lines = settingsfile::splitLines(settingsfile::decode(bytes));
    const QString setup = lines.isEmpty() ? QString() : lines.first();
    // The line is re-encoded with CR LF appended and split again, so the check fails if
    // encode/decode changes the text or if the line itself holds a character splitLines breaks on.
    const QByteArray written = settingsfile::encode(setup + QStringLiteral("\r\n"));
    const QStringList reread = settingsfile::splitLines(settingsfile::decode(written));
    const QString again = reread.isEmpty() ? QString() : reread.first();
    if (again != setup)
        return QStringLiteral("setup file: a rewrite changed \"%1\" into \"%2\"").arg(shown(setup), shown(again));
    return {};
}

} // namespace

QString checkSettingsFile(QByteArrayView input)
{
    const QByteArray bytes = input.toByteArray();
    for (const ValueRule rule : {ValueRule::UpToSecondEquals, ValueRule::RestOfLine}) {
        if (QString failure = checkRule(bytes, rule); !failure.isEmpty())
            return failure;
    }
    return checkSetupFile(bytes);
}

} // namespace vtl::fuzz
