// The Transactions window's work at 100 and at 500,000 rows of history: opening (the
// rows of today), one keystroke in the search field, and adding one transaction, each
// as the median of several runs, with the ratio of the large history to the small one.
// Both histories hold the same 100 transactions of today; the large one holds 499,900
// more on the 89 days before, as the default HistoryDays keeps them.
// Run: build/bin/vtl-historybench [runs]
#include "history/historystore.h"
#include "history/historytable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace vtl;

namespace {

// The moment every generated time is counted back from; the 100 sales of today all fall within the
// 100 minutes before it.
const QDateTime kNow(QDate(2026, 3, 7), QTime(18, 0));

HistoryEntry sale(qint64 n)
{
    HistoryEntry e;
    // A busy day's 100 sales today, the rest on the 89 days before.
    e.time = n < 100 ? kNow.addSecs(-n * 60 - 1) : kNow.addDays(-1).addSecs(-(n - 100) * 89 * 86400 / 500000);
    e.type = QStringLiteral("CreditSale");
    e.cents = 100 + n % 9000;
    e.maskedAccount = QStringLiteral("XX%1").arg(1000 + n % 9000);
    e.cardType = QStringLiteral("VISA");
    e.approval = QStringLiteral("A%1").arg(n);
    e.transactionId = QString::number(n);
    e.receiptNo = QStringLiteral("R-%1").arg(n);
    e.cashier = QStringLiteral("Ann");
    e.record = QByteArray("SavedTransID=") + QByteArray::number(n) + "\r\n";
    e.receiptSettings = "StringHeader1=Shop\r\n";
    return e;
}

// `count` rows in one transaction, straight through SQL.
bool fill(const QString &path, qint64 count)
{
    {
        // Opening the store and adding sale(0) gives the file the table the raw inserts write to;
        // the block closes the store before the raw connection opens the file.
        HistoryStore store;
        if (!store.open(path) || !store.add(sale(0)))
            return false;
    }
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        // One transaction for all rows; each later step runs only while ok holds, so the first
        // failure skips the rest, the COMMIT included.
        ok = ok && q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        q.prepare(QStringLiteral("INSERT INTO transactions (time, type, cents, masked, card_type, approval, trans_id, "
                                 "receipt_no, cashier, customer_no, void_of, voided, record, record_hash, settings_id) "
                                 "VALUES (?, 'CreditSale', ?, ?, 'VISA', ?, ?, ?, 'Ann', '', '', 0, ?, ?, 1)"));
        // Starts at 1 because sale(0) is already stored, so the file ends with count rows; the
        // bound values follow the placeholders, n last as record_hash.
        for (qint64 n = 1; ok && n < count; ++n) {
            const HistoryEntry e = sale(n);
            for (const QVariant &v : {QVariant(e.time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))),
                                      QVariant(e.cents), QVariant(e.maskedAccount), QVariant(e.approval),
                                      QVariant(e.transactionId), QVariant(e.receiptNo), QVariant(e.record),
                                      QVariant(n)})
                q.addBindValue(v);
            ok = q.exec();
        }
        ok = ok && q.exec(QStringLiteral("COMMIT"));
    }
    // Called after the block, once the QSqlDatabase and QSqlQuery are destroyed, as Qt requires
    // before removing a connection.
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

double medianMs(int runs, const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With an even count this takes the upper middle: 4 runs give the third fastest.
    return times.at(times.size() / 2);
}

struct Phase
{
    double open = 0;
    double keystroke = 0;
    double add = 0;
    qsizetype shown = 0;
};

// The temporary folder and its history are removed when this returns.
Phase measure(qint64 rows, int runs)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(kHistoryFile);
    if (!fill(path, rows)) {
        std::fprintf(stderr, "the history of %lld rows could not be made\n", static_cast<long long>(rows));
        std::exit(1);
    }
    Phase phase;
    const HistoryFilter today{kNow.date(), kNow.date(), {}};
    // Each run opens its own store and table, so the open time includes opening the file.
    phase.open = medianMs(runs, [&] {
        HistoryStore store;
        HistoryTable table;
        (void)store.open(path);
        table.setRows(*store.find(today));
        (void)historyTotals(table.rows());
        phase.shown = table.rowCount();
    });
    HistoryStore store;
    (void)store.open(path);
    HistoryTable table;
    // One store stays open for the keystroke and add phases; the keystroke searches today's rows
    // for the text 12.
    phase.keystroke = medianMs(runs, [&] {
        table.setRows(*store.find({today.from, today.to, QStringLiteral("12")}));
        (void)historyTotals(table.rows());
    });
    qint64 n = rows;
    // Pre-incremented from rows, so added sales start at rows+1 and never repeat a stored one;
    // each run adds a row, so later runs meet a slightly larger history.
    phase.add = medianMs(runs, [&] { (void)store.add(sale(++n)); });
    return phase;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const Phase small = measure(100, runs);
    const Phase large = measure(500000, runs);
    std::printf("%-22s %12s %12s %8s\n", "median ms", "100 rows", "500,000 rows", "ratio");
    const auto row = [](const char *what, double a, double b) {
        // The ratio is large over small, printed as 0 when the small median is 0.
        std::printf("%-22s %12.2f %12.2f %7.2fx\n", what, a, b, a > 0 ? b / a : 0.0);
    };
    row("open (today's rows)", small.open, large.open);
    row("one keystroke", small.keystroke, large.keystroke);
    row("add one transaction", small.add, large.add);
    std::printf("rows of today shown: %lld and %lld\n", static_cast<long long>(small.shown),
                static_cast<long long>(large.shown));
    return 0;
}
