/*
 * Fills a folder's simulator journal through raw SQL: Journal is opened once and closed so the
 * files exist, then one transaction inserts count generated entries and sets lastId to count.
 */
#include "bench/journalfill.h"

#include "simulator/journal.h"

#include <QSqlDatabase>
#include <QSqlQuery>

bool fillJournal(const QDir &folder, qint64 count)
{
    {
        vtl::simulator::Journal journal;
        if (!journal.open(folder.filePath(QStringLiteral("SimulatorJournal.txt"))))
            return false;
    }
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(folder.filePath(QStringLiteral("SimulatorJournal.db")));
        ok = db.open();
        QSqlQuery q(db);
        // The recursive query yields ids 1 to count, fourth column 100 + i % 9000; its first row
        // is unconditional, so a count of 0 still inserts id 1.
        ok = ok && q.exec(QStringLiteral("BEGIN IMMEDIATE"))
             && q.exec(QStringLiteral(
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO entries SELECT i, '2025-06-15T12:00:00+02:00', 'CreditSale', 100 + i % 9000, "
                           "'XXXXXXXXXXXX4242', 'A1B2C3', 'settled', 'VISA', 0, '', '' FROM n")
                           .arg(count))
             && q.exec(QStringLiteral("UPDATE meta SET value = '%1' WHERE name = 'lastId'").arg(count))
             && q.exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}
