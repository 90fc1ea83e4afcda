/*
 * Keeps recorded transactions in an SQLite file through Qt's QSQLITE driver, under a connection
 * name unique to each instance. open() creates the file with owner-only permissions and opens it.
 * prepareSchema() then checks the application id and user_version, switches to WAL with full sync,
 * and builds the tables only for a blank file. Writes (add, removeBefore) each run in their own
 * BEGIN IMMEDIATE transaction and roll back on failure, while find() and entry() read. Receipt and
 * email settings blobs live once in their own table, and each transaction row refers to them by
 * id.
 */
#include "history/historystore.h"

#include "settings/settingsfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vtl {

namespace {

// "VTLH": tells the history from any other SQLite file.
constexpr int kApplicationId = 0x56544c48;
// Written to user_version when the schema is made; opening a file with a higher version is
// refused.
constexpr int kSchemaVersion = 1;

// The receipt settings change seldom, so each version of them is kept once. Rows are
// found by time for the window and retention, by transaction id for a void and by the
// record's hash when the start-up looks for the last record.
const QStringList &schema()
{
    static const QStringList statements{
        QStringLiteral("CREATE TABLE settings (id INTEGER PRIMARY KEY, receipt BLOB NOT NULL, email BLOB NOT NULL, "
                       "UNIQUE (receipt, email))"),
        QStringLiteral("CREATE TABLE transactions (id INTEGER PRIMARY KEY, time TEXT NOT NULL, type TEXT NOT NULL, "
                       "cents INTEGER NOT NULL, masked TEXT NOT NULL, card_type TEXT NOT NULL, "
                       "approval TEXT NOT NULL, trans_id TEXT NOT NULL, receipt_no TEXT NOT NULL, "
                       "cashier TEXT NOT NULL, customer_no TEXT NOT NULL, void_of TEXT NOT NULL, "
                       "voided INTEGER NOT NULL, record BLOB NOT NULL, record_hash INTEGER NOT NULL, "
                       "settings_id INTEGER NOT NULL REFERENCES settings (id))"),
        QStringLiteral("CREATE INDEX transactions_time ON transactions (time)"),
        QStringLiteral("CREATE INDEX transactions_trans_id ON transactions (trans_id)"),
        QStringLiteral("CREATE INDEX transactions_record ON transactions (record_hash)"),
        QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId),
        QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion),
    };
    return statements;
}

// This order fixes the indexes listedEntry reads (0 to 12); entry() appends its extra columns at
// 13 to 15.
const QString kListColumns = QStringLiteral("id, time, type, cents, masked, card_type, approval, trans_id, "
                                            "receipt_no, cashier, customer_no, void_of, voided");

QString nextConnectionName()
{
    // Atomic, so stores created on different threads still get distinct names and never share or
    // replace each other's connection.
    static std::atomic<quint64> counter{0};
    return QStringLiteral("vtl-history-%1").arg(++counter);
}

QString timeText(const QDateTime &time)
{
    // Fixed-width text without zone or milliseconds, so comparing strings in SQL orders by time;
    // find() and removeBefore() rely on this.
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// Qt binds a null text as SQL NULL, which the columns refuse.
QVariant text(const QString &value)
{
    return QVariant(value.isNull() ? QStringLiteral("") : value);
}

QVariant blob(const QByteArray &value)
{
    // Same substitution for byte arrays, which would otherwise bind NULL into NOT NULL blob
    // columns.
    return QVariant(value.isNull() ? QByteArray("") : value);
}

// Takes the first 8 bytes of the SHA-256 digest as a signed 64-bit integer in host byte order for
// the indexed column. Different records can share it, so holdsRecord also compares the full bytes.
qint64 recordHash(const QByteArray &record)
{
    const QByteArray digest = QCryptographicHash::hash(record, QCryptographicHash::Sha256);
    qint64 hash = 0;
    memcpy(&hash, digest.constData(), sizeof hash);
    return hash;
}

QString sqlReason(const QSqlError &error)
{
    // A full disk is reported with the system's ENOSPC message instead of SQLite's text.
    if (error.nativeErrorCode() == u"13") // SQLITE_FULL
        return systemFailure(ENOSPC).message;
    // Prefers the database's own text, falling back to Qt's combined text when it is empty.
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// Creates the file readable by its owner only; true when it was made now.
Result<bool> createPrivately(const QString &path)
{
    // O_EXCL makes an existing file fail with EEXIST, which is returned as "not created" rather
    // than an error. O_NOFOLLOW refuses a symlink at the final path, which is why open() resolves
    // links first. Mode 0600 is still narrowed by the umask.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return errno == EEXIST ? Result<bool>(false) : Result<bool>(systemFailure(errno));
    ::close(fd);
    return true;
}

// Expects the columns in kListColumns order; the time text is parsed as ISO, matching timeText's
// format.
HistoryEntry listedEntry(const QSqlQuery &q)
{
    HistoryEntry e;
    e.id = q.value(0).toLongLong();
    e.time = QDateTime::fromString(q.value(1).toString(), Qt::ISODate);
    e.type = q.value(2).toString();
    e.cents = q.value(3).toLongLong();
    e.maskedAccount = q.value(4).toString();
    e.cardType = q.value(5).toString();
    e.approval = q.value(6).toString();
    e.transactionId = q.value(7).toString();
    e.receiptNo = q.value(8).toString();
    e.cashier = q.value(9).toString();
    e.customerNo = q.value(10).toString();
    e.voidOf = q.value(11).toString();
    e.voided = q.value(12).toBool();
    return e;
}

} // namespace

// The connection is registered only in open(), so until then lookups by this name find nothing and
// isOpen() is false.
HistoryStore::HistoryStore() : m_connection(nextConnectionName()) {}

HistoryStore::~HistoryStore()
{
    {
        // Scoped so this handle is gone before removeDatabase, which expects no copy of the
        // connection to remain.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

Failure HistoryStore::failure(const QString &what, const QString &why) const
{
    // Gives text such as "The transaction history <path> could not be written: <reason>".
    return Failure{QStringLiteral("The transaction history %1 %2: %3").arg(m_path, what, why)};
}

bool HistoryStore::isOpen() const
{
    return QSqlDatabase::database(m_connection, false).isOpen();
}

Status HistoryStore::open(const QString &path)
{
    m_path = path;
    // Links are followed first so the file is created at its target, since createPrivately refuses
    // a symlink.
    const Result<QString> target = settingsfile::followLinks(path);
    if (!target)
        return failure(QStringLiteral("could not be opened"), target.error());
    const Result<bool> created = createPrivately(*target);
    if (!created)
        return failure(QStringLiteral("could not be created"), created.error());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(*target);
    // Waits up to 5000 ms for another connection's lock instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    Status opened = db.open() ? prepareSchema() : failure(QStringLiteral("could not be opened"), sqlReason(db.lastError()));
    if (opened)
        return {};
    // Closed before any removal below, so the files are not held open while deleted.
    db.close();
    // A file made now and left unusable (a full disk) goes again, and is told as not created.
    if (*created) {
        QFile::remove(*target);
        QFile::remove(*target + QStringLiteral("-wal"));
        QFile::remove(*target + QStringLiteral("-shm"));
        opened = Failure{QString(opened.error()).replace(QStringLiteral(" could not be opened:"), QStringLiteral(" could not be created:"))};
    }
    return opened;
}

Status HistoryStore::exec(const QString &statement)
{
    // Passing false means the connection is not reopened here; the statement runs on whatever
    // state open() left.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(statement))
        return failure(QStringLiteral("could not be written"), sqlReason(q.lastError()));
    return {};
}

Status HistoryStore::prepareSchema()
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT (SELECT application_id FROM pragma_application_id), "
                               "(SELECT user_version FROM pragma_user_version)"))
        || !q.next())
        return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
    const int application = q.value(0).toInt();
    const int version = q.value(1).toInt();
    q.finish();
    // Accepts this program's id, or a blank file with both marks at 0; id 0 with a version set, or
    // any other id, belongs to another database and is refused.
    if (application != kApplicationId && (application != 0 || version != 0))
        return failure(QStringLiteral("could not be read"), QStringLiteral("it is not a transaction history."));
    // Only a newer schema is refused; an equal or older version goes on.
    if (version > kSchemaVersion)
        return failure(QStringLiteral("could not be read"),
                       QStringLiteral("it was written by another version of the program."));
    if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !q.next() || q.value(0).toString() != u"wal")
        return failure(QStringLiteral("could not be opened"), sqlReason(q.lastError()));
    // A statement still open would keep the schema's transaction from committing.
    q.finish();
    if (const Status full = exec(QStringLiteral("PRAGMA synchronous = FULL")); !full)
        return full;
    // A nonzero id is set only by the schema's last statements, so the tables already exist and
    // creation is skipped.
    if (application != 0)
        return {};
    // Takes the write lock up front; a failed statement rolls back everything, leaving the id at 0
    // so a later open tries again.
    if (const Status begun = exec(QStringLiteral("BEGIN IMMEDIATE")); !begun)
        return begun;
    for (const QString &statement : schema()) {
        if (const Status made = exec(statement); !made) {
            (void)exec(QStringLiteral("ROLLBACK"));
            return made;
        }
    }
    return exec(QStringLiteral("COMMIT"));
}

Status HistoryStore::add(const HistoryEntry &entry)
{
    if (const Status begun = exec(QStringLiteral("BEGIN IMMEDIATE")); !begun)
        return begun;
    // Wrapping the steps in a lambda sends every early return through the single ROLLBACK below.
    const auto added = [&]() -> Status {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        // An identical settings pair already stored is skipped by the UNIQUE constraint; the
        // subquery in the next insert finds its id either way.
        q.prepare(QStringLiteral("INSERT OR IGNORE INTO settings (receipt, email) VALUES (?, ?)"));
        q.addBindValue(blob(entry.receiptSettings));
        q.addBindValue(blob(entry.emailSettings));
        if (!q.exec())
            return failure(QStringLiteral("could not be written"), sqlReason(q.lastError()));
        q.prepare(QStringLiteral(
            "INSERT INTO transactions (time, type, cents, masked, card_type, approval, trans_id, receipt_no, "
            "cashier, customer_no, void_of, voided, record, record_hash, settings_id) VALUES (?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, 0, ?, ?, (SELECT id FROM settings WHERE receipt = ? AND email = ?))"));
        // Binds follow the column list in order; voided is a literal 0 in the SQL, so it has no
        // bind.
        for (const QVariant &value :
             {text(timeText(entry.time)), text(entry.type), QVariant(entry.cents), text(entry.maskedAccount),
              text(entry.cardType), text(entry.approval), text(entry.transactionId), text(entry.receiptNo),
              text(entry.cashier), text(entry.customerNo), text(entry.voidOf), blob(entry.record),
              QVariant(recordHash(entry.record)), blob(entry.receiptSettings), blob(entry.emailSettings)})
            q.addBindValue(value);
        if (!q.exec())
            return failure(QStringLiteral("could not be written"), sqlReason(q.lastError()));
        // A void marks every non-void row with that transaction id; finding no such row is not an
        // error.
        if (!entry.voidOf.isEmpty()) {
            q.prepare(QStringLiteral("UPDATE transactions SET voided = 1 WHERE trans_id = ? AND void_of = ''"));
            q.addBindValue(entry.voidOf);
            if (!q.exec())
                return failure(QStringLiteral("could not be written"), sqlReason(q.lastError()));
        }
        // Ends the active statement first, since COMMIT fails while a statement is still running.
        q.finish();
        return exec(QStringLiteral("COMMIT"));
    }();
    // Rolls back after any failure, including a failed COMMIT. A rollback failure is ignored so
    // the first error is returned.
    if (!added)
        (void)exec(QStringLiteral("ROLLBACK"));
    return added;
}

Result<bool> HistoryStore::holdsRecord(const QByteArray &record)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // The hash uses the index, and comparing the record too rules out a hash collision.
    q.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM transactions WHERE record_hash = ? AND record = ?)"));
    q.addBindValue(recordHash(record));
    q.addBindValue(blob(record));
    if (!q.exec() || !q.next())
        return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
    return q.value(0).toBool();
}

Status HistoryStore::removeBefore(const QDateTime &cutoff)
{
    if (const Status begun = exec(QStringLiteral("BEGIN IMMEDIATE")); !begun)
        return begun;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Compares timeText strings, so the cutoff works to the second.
    q.prepare(QStringLiteral("DELETE FROM transactions WHERE time < ?"));
    q.addBindValue(timeText(cutoff));
    if (!q.exec()) {
        const Failure failed = failure(QStringLiteral("could not be written"), sqlReason(q.lastError()));
        (void)exec(QStringLiteral("ROLLBACK"));
        return failed;
    }
    // Then drops settings rows that no remaining transaction refers to.
    if (!q.exec(QStringLiteral("DELETE FROM settings WHERE id NOT IN (SELECT settings_id FROM transactions)"))) {
        const Failure failed = failure(QStringLiteral("could not be written"), sqlReason(q.lastError()));
        (void)exec(QStringLiteral("ROLLBACK"));
        return failed;
    }
    q.finish();
    return exec(QStringLiteral("COMMIT"));
}

Result<QList<HistoryEntry>> HistoryStore::find(const HistoryFilter &filter)
{
    QString sql = QStringLiteral("SELECT %1 FROM transactions WHERE time >= :from AND time < :to").arg(kListColumns);
    const QString search = filter.search.trimmed();
    // The amount is rebuilt from cents as units.cc and prefix-matched: 1205 cents becomes "12.05",
    // found by "12" or "12.0". masked is suffix-matched, receipt and customer numbers
    // prefix-matched, and the cashier anywhere.
    if (!search.isEmpty())
        sql += QStringLiteral(
            " AND ((cents / 100) || '.' || substr('0' || (cents % 100), -2) LIKE :amount || '%' ESCAPE '\\'"
            " OR masked LIKE '%' || :s ESCAPE '\\' OR receipt_no LIKE :s || '%' ESCAPE '\\'"
            " OR customer_no LIKE :s || '%' ESCAPE '\\' OR cashier LIKE '%' || :s || '%' ESCAPE '\\')");
    sql += QStringLiteral(" ORDER BY time DESC, id DESC");
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(sql);
    q.bindValue(QStringLiteral(":from"), timeText(filter.from.startOfDay()));
    // The end day is inclusive: the bound is the next day's start, used with strict less-than.
    q.bindValue(QStringLiteral(":to"), timeText(filter.to.addDays(1).startOfDay()));
    if (!search.isEmpty()) {
        QString escaped = search;
        // Backslash is escaped first so the escapes added for % and _ are not doubled; this
        // matches ESCAPE '\' in the SQL.
        escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
        q.bindValue(QStringLiteral(":s"), escaped);
        // An amount is typed with the regional decimal point.
        q.bindValue(QStringLiteral(":amount"), QString(escaped).replace(QLocale().decimalPoint(), QStringLiteral(".")));
    }
    if (!q.exec())
        return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
    QList<HistoryEntry> rows;
    while (q.next())
        rows.append(listedEntry(q));
    return rows;
}

Result<HistoryEntry> HistoryStore::entry(qint64 id)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT %1, record, (SELECT receipt FROM settings WHERE id = settings_id), "
                             "(SELECT email FROM settings WHERE id = settings_id) FROM transactions WHERE id = ?")
                  .arg(kListColumns));
    q.addBindValue(id);
    if (!q.exec())
        return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
    // An id with no row gives its own message, for example after removeBefore deleted it.
    if (!q.next())
        return failure(QStringLiteral("could not be read"), QStringLiteral("the transaction is no longer kept."));
    HistoryEntry e = listedEntry(q);
    // These three values follow the thirteen list columns, at indexes 13 to 15.
    e.record = q.value(13).toByteArray();
    e.receiptSettings = q.value(14).toByteArray();
    e.emailSettings = q.value(15).toByteArray();
    return e;
}

} // namespace vtl
