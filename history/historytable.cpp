/*
 * Presents recorded transactions as a read-only Qt table model, and summarises them into totals
 * for printing and export. setRows replaces the whole list inside a model reset, and data formats
 * each cell on demand from the stored HistoryEntry. historyTotals groups entries by type and card
 * type and turns voids into separate negative lines. totalsLines renders one HistoryTotals as
 * receipt text and totalsCsv renders it as CSV; both format money through centsText.
 */
#include "history/historytable.h"

#include "core/transactiontypes.h"

#include <QLocale>
#include <cstdlib>
#include <map>

namespace vtl {

void HistoryTable::setRows(QList<HistoryEntry> rows)
{
    // The reset brackets the swap, so attached views drop every cached index and row count before
    // the list changes under them.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int HistoryTable::rowCount(const QModelIndex &parent) const
{
    // The table is flat: only the invisible root has children, so any valid parent reports none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HistoryTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryTable::data(const QModelIndex &index, int role) const
{
    // The accessible text role returns the same string as the display role, so a screen reader
    // says what the cell shows; every other role gets an empty variant.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    // Rejects an invalid index, or one whose row lies past the current list.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const HistoryEntry &e = m_rows.at(index.row());
    switch (Column(index.column())) {
    case Time: return QLocale().toString(e.time, QLocale::ShortFormat);
    // A voided entry keeps its own type text with the marker appended, so a type X shows as "X
    // (voided)".
    case Type: return e.voided ? QStringLiteral("%1 (voided)").arg(e.type) : e.type;
    case Amount: return centsText(e.cents, QLocale());
    case Account: return e.maskedAccount;
    case Approval: return e.approval;
    // A void row names the transaction it cancelled after its own identifier; voidOf is empty on
    // every other row.
    case TransactionId: return e.voidOf.isEmpty() ? e.transactionId : QStringLiteral("%1 (voids %2)").arg(e.transactionId, e.voidOf);
    case ReceiptNo: return e.receiptNo;
    case Cashier: return e.cashier;
    case CustomerNo: return e.customerNo;
    case ColumnCount: break;
    }
    return {};
}

QVariant HistoryTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList headers{
        QStringLiteral("Date and time"),  QStringLiteral("Type"),        QStringLiteral("Amount"),
        QStringLiteral("Account"),        QStringLiteral("Approval"),    QStringLiteral("Transaction ID"),
        QStringLiteral("Receipt No."),    QStringLiteral("Cashier"),     QStringLiteral("Customer No."),
    };
    // value() gives an empty string for a section past the nine headers instead of failing.
    return headers.value(section);
}

QString centsText(qint64 cents, const QLocale &locale)
{
    // Works on integer cents, never a double, so no rounding creeps in. In the C locale, -123456
    // gives "-", whole part 1234 and cents "56", so "-1234.56"; 5 gives "0.05" through the zero
    // padding.
    const QString sign = cents < 0 ? QString(locale.negativeSign()) : QString();
    const qint64 whole = std::abs(cents);
    // Group separators are stripped from the whole part, so 1234 never prints with a thousands
    // mark.
    return sign + locale.toString(whole / 100).remove(locale.groupSeparator()) + locale.decimalPoint()
           + QStringLiteral("%1").arg(whole % 100, 2, 10, QLatin1Char('0'));
}

HistoryTotals historyTotals(const QList<HistoryEntry> &rows)
{
    // std::map keeps the lines sorted by type and then by card type, which is the order the
    // returned list promises. lines[] creates a zeroed line the first time a pair is seen.
    std::map<std::pair<QString, QString>, TotalsLine> lines;
    const auto add = [&lines](const QString &type, const QString &cardType, qint64 cents) {
        TotalsLine &line = lines[{type, cardType}];
        // The names are written on every add because operator[] constructs a new line with empty
        // strings.
        line.type = type;
        line.cardType = cardType;
        ++line.count;
        line.cents += cents;
    };
    for (const HistoryEntry &e : rows) {
        if (e.type == TransactionType::Void)
            continue; // counted with what it voided
        // Entries whose type carries no amount count as zero, returns count negative and all
        // others count positive; a 500-cent return adds -500.
        const qint64 cents = !TransactionType::hasAmount(e.type) ? 0
                             : TransactionType::isReturn(e.type) ? -e.cents
                                                                 : e.cents;
        add(e.type, e.cardType, cents);
        // A voided entry stays in its own line and adds its negation to a Void line of the same
        // card type. A 1000-cent sale that was voided adds +1000 and -1000, which cancel in the
        // net.
        if (e.voided)
            add(TransactionType::Void, e.cardType, -cents);
    }
    HistoryTotals totals;
    for (const auto &[key, line] : lines) {
        totals.lines.append(line);
        // net is the plain sum of the line amounts, so voided sales and their Void lines cancel
        // there.
        totals.net += line.cents;
    }
    return totals;
}

QStringList totalsLines(const HistoryTotals &totals, const QString &heading, const QLocale &locale)
{
    // Heading, a blank line, then two lines per total: a label with its count, then the amount
    // right-aligned.
    QStringList text{heading, QString()};
    for (const TotalsLine &line : totals.lines) {
        const QString what = line.cardType.isEmpty() ? line.type : line.type + u' ' + line.cardType;
        text.append(QStringLiteral("%1 x%2").arg(what).arg(line.count));
        // Justified to 36 characters so the amounts line up; rightJustified pads but does not cut
        // longer text.
        text.append(centsText(line.cents, locale).rightJustified(36));
    }
    text.append(QString());
    // "Net: " is five characters, so a width of 31 ends the net in the same column as the line
    // amounts.
    text.append(QStringLiteral("Net: ") + centsText(totals.net, locale).rightJustified(31));
    return text;
}

namespace {

QByteArray csvField(const QString &text)
{
    // A leading sign would make a spreadsheet read the field as a formula.
    QString field = text;
    // The apostrophe goes in before quoting, so "-5" becomes "'-5" and ends up inside any quotes
    // added next.
    if (!field.isEmpty() && QStringView(u"=+-@").contains(field.front()))
        field.prepend(u'\'');
    // Standard CSV quoting: a field with a comma, quote or line break is wrapped in quotes with
    // inner quotes doubled, so a"b becomes "a""b".
    if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r'))
        field = u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return field.toUtf8();
}

} // namespace

QByteArray totalsCsv(const HistoryTotals &totals)
{
    // Every row ends in CRLF.
    QByteArray csv = "Type,Card type,Count,Amount\r\n";
    // Amounts use the C locale, so the decimal point is always a dot and never a comma that would
    // split the field. Type and card type pass through csvField; the count and the amount are
    // written as they are.
    for (const TotalsLine &line : totals.lines)
        csv += csvField(line.type) + ',' + csvField(line.cardType) + ',' + QByteArray::number(line.count) + ','
               + centsText(line.cents, QLocale::c()).toUtf8() + "\r\n";
    // The net row leaves the type, card type and count fields empty.
    csv += "Net,,," + centsText(totals.net, QLocale::c()).toUtf8() + "\r\n";
    return csv;
}

} // namespace vtl
