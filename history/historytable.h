#pragma once

#include "history/historystore.h"

#include <QAbstractTableModel>

namespace vtl {

// The rows the Transactions window shows, in its columns; a voided row says so in its
// type.
class HistoryTable final : public QAbstractTableModel
{
public:
    enum Column { Time, Type, Amount, Account, Approval, TransactionId, ReceiptNo, Cashier, CustomerNo, ColumnCount };

    void setRows(QList<HistoryEntry> rows);
    const HistoryEntry &row(int index) const { return m_rows.at(index); }
    const QList<HistoryEntry> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<HistoryEntry> m_rows;
};

// An amount in cents as the record writes amounts: two decimals, regional separator.
QString centsText(qint64 cents, const QLocale &locale);

// One line of the totals: the transactions of one type and card type.
struct TotalsLine
{
    QString type;
    QString cardType;
    int count = 0;
    qint64 cents = 0; // returns and voided sales negative
};

struct HistoryTotals
{
    QList<TotalsLine> lines; // by type, then card type
    qint64 net = 0;
};

// Totals over `rows`: returns count negative; a voided transaction stays in its own
// line and is subtracted again in a "Void" line of its type and card type, so the net
// leaves it out; a balance enquiry moves no money.
HistoryTotals historyTotals(const QList<HistoryEntry> &rows);

// The totals as text lines for the receipt printer, and as CSV for a spreadsheet.
QStringList totalsLines(const HistoryTotals &totals, const QString &heading, const QLocale &locale);
QByteArray totalsCsv(const HistoryTotals &totals);

} // namespace vtl
