/*
 * Keeps the simulator's journal of transactions and gift card balances in a SQLite database
 * reached through Qt's SQL module, each Journal on its own named connection. open() resolves the
 * database path, creates the file owner-only and opens it with a busy timeout. Then
 * prepareSchema() checks the header, switches to WAL and makes the tables on a new file,
 * importText() carries over a text journal beside it once, and the gift key is read. Writes run
 * between begin(), which takes SQLite's write lock at once, and commit(); append() draws ids from
 * the meta row lastId. journalCsv() and exportJournal() turn the entries into CSV.
 */
#include "simulator/journal.h"

#include "settings/settingsfile.h"
#include "settings/staletemporaries.h"
#include "simulator/journalimport.h"
#include "simulator/journalkey.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace vtl::simulator {

namespace {

using settingsfile::followLinks;

// "VTLJ": tells the simulator's journal from any other SQLite file.
constexpr int kApplicationId = 0x56544c4a;
// Stored as user_version. prepareSchema() refuses a file with a higher version, and any other
// existing non-zero version than this one.
constexpr int kSchemaVersion = 1;

// Names of meta rows: lastId holds the last id handed out, importedText the hex SHA-256 of the
// text journal carried over, and format1Salt the salt of an imported text journal that had one.
const QString kLastIdName = QStringLiteral("lastId");
const QString kFormat1SaltName = QStringLiteral("format1Salt");
const QString kImportedName = QStringLiteral("importedText");

// The journal's tables. A state index covers only the open entries, which a batch close
// looks for; an entry and a card are found by their primary keys.
const QStringList &schema()
{
    static const QStringList statements{
        QStringLiteral("CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID"),
        QStringLiteral("CREATE TABLE entries (id INTEGER PRIMARY KEY, time TEXT NOT NULL, type TEXT NOT NULL, "
                       "cents INTEGER NOT NULL, account TEXT NOT NULL, approval TEXT NOT NULL, state TEXT NOT NULL, "
                       "card_type TEXT NOT NULL, void_of INTEGER NOT NULL, gift_key TEXT NOT NULL, "
                       "reason TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX entries_open ON entries (state) WHERE state = 'open'"),
        QStringLiteral("CREATE TABLE gift_cards (key TEXT PRIMARY KEY, masked TEXT NOT NULL, "
                       "cents INTEGER NOT NULL) WITHOUT ROWID"),
        QStringLiteral("INSERT INTO meta (name, value) VALUES ('lastId', '0')"),
        QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId),
        QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion),
    };
    return statements;
}

QString nextConnectionName()
{
    // QSqlDatabase connections are looked up by name, so each Journal gets its own:
    // "vtl-journal-1", "vtl-journal-2" and so on. The atomic counter keeps the names distinct
    // across threads.
    static std::atomic<quint64> counter{0};
    return QStringLiteral("vtl-journal-%1").arg(++counter);
}

QString timeText(const QDateTime &time)
{
    // An invalid time is stored as empty text, which entryOf() reads back as an invalid QDateTime.
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

// A text column's value: Qt binds a null text as SQL NULL, which the columns refuse.
QVariant textValue(const QString &text)
{
    // A null string becomes a non-null empty one, so an unset field is stored as "".
    return QVariant(text.isNull() ? QStringLiteral("") : text);
}

QVariantList entryValues(const JournalEntry &e)
{
    // The order follows kEntryColumns and the eleven placeholders of both INSERT statements.
    return {QVariant(e.id), textValue(timeText(e.time)), textValue(e.type), QVariant(e.cents), textValue(e.account),
            textValue(e.approval), textValue(e.state), textValue(e.cardType), QVariant(e.voidOf), textValue(e.giftKey),
            textValue(e.reason)};
}

// An SQL error in the clerk's words: the driver's text, which names a lock, a full disk
// or a damaged file as such.
QString sqlReason(const QSqlError &error)
{
    // Otherwise the driver's own text is used, or Qt's whole error text when the driver gave none.
    if (error.nativeErrorCode() == u"13") // SQLITE_FULL: the system's own words for it
        return systemFailure(ENOSPC).message;
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// A free name beside `path` for a text journal carried over: "Name.txt.imported", then
// "Name.txt.imported-2", …
QString importedName(const QString &path)
{
    // QFileInfo::exists() is false for a link whose target is gone, so isSymLink() rules such a
    // name out too. With Journal.txt.imported taken, Journal.txt.imported-2 is returned.
    for (int n = 1;; ++n) {
        const QString candidate =
            path + QStringLiteral(".imported") + (n > 1 ? QStringLiteral("-%1").arg(n) : QString());
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

// Creates the database file readable by its owner only, so that SQLite, which gives its
// WAL and shared-memory files the database's mode, never makes them readable by others.
Status createPrivately(const QString &path)
{
    // With O_CREAT, O_EXCL turns an existing file into EEXIST, which counts as success and leaves
    // its mode alone. O_NOFOLLOW makes a link in the last place fail instead of being followed;
    // the path has already been resolved by followLinks().
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return errno == EEXIST ? Status() : Status(systemFailure(errno));
    ::close(fd);
    return {};
}

// Each operation opens the journal and closes it again. SQLite would copy the whole
// write-ahead log into the database and sync it at every close of the last connection;
// left to its automatic checkpoints instead, a sale costs the same at any journal size.
void keepLogOnClose(const QSqlDatabase &db)
{
    // The driver hands over its native handle in a QVariant. The type-name check confirms it is a
    // sqlite3 pointer before the cast, and a null connection is skipped.
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        if (sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData()))
            sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

JournalEntry entryOf(const QSqlQuery &q)
{
    JournalEntry e;
    // Column indexes follow kEntryColumns.
    e.id = q.value(0).toLongLong();
    e.time = QDateTime::fromString(q.value(1).toString(), Qt::ISODate);
    e.type = q.value(2).toString();
    e.cents = q.value(3).toLongLong();
    e.account = q.value(4).toString();
    e.approval = q.value(5).toString();
    e.state = q.value(6).toString();
    e.cardType = q.value(7).toString();
    e.voidOf = q.value(8).toLongLong();
    e.giftKey = q.value(9).toString();
    e.reason = q.value(10).toString();
    return e;
}

// One column order serves every SELECT and INSERT of entries, and entryValues() and entryOf()
// follow it.
const QString kEntryColumns =
    QStringLiteral("id, time, type, cents, account, approval, state, card_type, void_of, gift_key, reason");

} // namespace

QString journalDatabasePath(const QString &journalPath)
{
    // "Journal.txt" and "JOURNAL.TXT" become "Journal.db" and "JOURNAL.db", "Journal.db" is kept,
    // and "Journal" becomes "Journal.db". Only the .txt test ignores letter case.
    if (journalPath.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        return journalPath.chopped(4) + QStringLiteral(".db");
    if (journalPath.endsWith(QStringLiteral(".db")))
        return journalPath;
    return journalPath + QStringLiteral(".db");
}

// Only names a connection; nothing is opened until open().
Journal::Journal() : m_connection(nextConnectionName()) {}

Journal::~Journal()
{
    {
        // The inner scope ends this QSqlDatabase copy before removeDatabase(), which Qt expects to
        // find with no handle of the connection still in use. A transaction left open is rolled
        // back first.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen()) {
            if (m_inTransaction)
                QSqlQuery(QStringLiteral("ROLLBACK"), db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connection);
}

Failure Journal::failure(const QString &what, const QString &why) const
{
    // For example: "The simulator journal J.db could not be read: …".
    return Failure{QStringLiteral("The simulator journal %1 %2: %3").arg(m_databasePath, what, why)};
}

Status Journal::open(const QString &path, int busyTimeoutMs)
{
    m_textPath = path;
    // The text path names the journal; the database sits beside it under the name
    // journalDatabasePath() gives.
    m_databasePath = journalDatabasePath(path);
    m_busyTimeoutMs = busyTimeoutMs;
    m_notice.clear();
    const QFileInfo text(path);
    // Leftover temporaries of the text journal's name are cleared first.
    removeStaleTemporaries(text.dir(), {text.fileName()});

    // The real file behind any links is what gets created and opened, so SQLite puts its -wal and
    // -shm files beside the real database.
    const Result<QString> target = followLinks(m_databasePath);
    if (!target)
        return failure(QStringLiteral("could not be opened"), target.error());
    // Made with mode 0600 before SQLite opens it; an existing file is used as it is.
    if (const Status created = createPrivately(*target); !created)
        return failure(QStringLiteral("could not be written"), created.error());

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(*target);
    // How long SQLite waits on another program's lock before a statement fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!db.open())
        return failure(QStringLiteral("could not be opened"), sqlReason(db.lastError()));
    keepLogOnClose(db);
    // The schema must exist before a text journal can be carried into it.
    if (const Status prepared = prepareSchema(); !prepared)
        return prepared;
    if (const Status imported = importText(); !imported)
        return imported;

    // A key file that cannot be read stops the gift operations only (see ensureKey()).
    const Result<QByteArray> key = readJournalKey(journalKeyPath(path));
    // What a program killed while making the key left. Keys are made only while the
    // journal is held, so while there is none, the copy of one being made is not touched.
    const QStringList keyName{QFileInfo(journalKeyPath(path)).fileName()};
    if (!key || !key->isEmpty()) {
        removeStaleTemporaries(text.dir(), keyName);
    } else if (begin()) {
        removeStaleTemporaries(text.dir(), keyName);
        (void)commit();
    }
    // A read failure is kept for ensureKey() to return, and the key stays empty; ensureKey() makes
    // the key on demand.
    m_key = key ? *key : QByteArray();
    m_keyFailure = key ? std::nullopt : std::optional<Failure>(key.failure());
    return {};
}

Status Journal::prepareSchema()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    const auto pragma = [&q](const QString &name) {
        return q.exec(QStringLiteral("PRAGMA ") + name) && q.next() ? std::optional<int>(q.value(0).toInt())
                                                                   : std::nullopt;
    };
    // Both in one statement, which reads one state of the file: another program may be
    // making the schema right now.
    // While another program turns a new file into WAL mode, SQLite answers "busy" at
    // once, without waiting: these first steps wait on their own.
    QDeadlineTimer deadline(m_busyTimeoutMs);
    // Retries only on native code 5, SQLite's busy, every 5 ms until the deadline set from
    // m_busyTimeoutMs passes; any other error, or expiry, fails at once. On success it steps to
    // the first row, so a statement with no result row also counts as a failure.
    const auto execWaiting = [&q, &deadline](const QString &statement) {
        while (!q.exec(statement)) {
            if (q.lastError().nativeErrorCode() != u"5" || deadline.hasExpired())
                return false;
            QThread::msleep(5);
        }
        return q.next();
    };
    if (!execWaiting(QStringLiteral("SELECT (SELECT application_id FROM pragma_application_id), "
                                    "(SELECT user_version FROM pragma_user_version)")))
        return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
    // A new empty file reads 0 and 0; a simulator journal reads its own application id and its
    // version.
    std::optional<int> application = q.value(0).toInt();
    std::optional<int> version = q.value(1).toInt();
    // Another program's file, or a later version's, is told apart before anything in it
    // changes; switching to WAL already rewrites the header.
    if (*application != kApplicationId && (*application != 0 || *version != 0))
        return failure(QStringLiteral("could not be read"), QStringLiteral("it is not a simulator journal."));
    // Past the test above, a file either has this program's application id or reads 0 and 0; id 0
    // with user_version 3, or any other id, was refused. A version above kSchemaVersion is refused
    // before the WAL switch writes anything.
    if (*version > kSchemaVersion)
        return failure(QStringLiteral("could not be read"),
                       QStringLiteral("it was written by another version of the simulator."));
    if (!execWaiting(QStringLiteral("PRAGMA journal_mode = WAL")))
        return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
    // journal_mode answers with the mode in effect; anything but "wal" means SQLite did not
    // switch, and the journal is not used.
    if (q.value(0).toString() != u"wal")
        return failure(QStringLiteral("could not be opened"),
                       QStringLiteral("its folder does not allow the shared files the journal needs."));
    // FULL makes SQLite sync the write-ahead log at each commit.
    if (!q.exec(QStringLiteral("PRAGMA synchronous = FULL")))
        return failure(QStringLiteral("could not be opened"), sqlReason(q.lastError()));
    if (*application == 0 && *version == 0) {
        // A new file: the schema is made once, whichever program comes first.
        if (const Status begun = begin(); !begun)
            return begun;
        // Read again under the write lock: another program may have made the schema between the
        // first read and BEGIN IMMEDIATE, and then this one only commits.
        application = pragma(QStringLiteral("application_id"));
        if (!application)
            return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
        if (*application == 0) {
            if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next())
                return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
            // A file with tables but no application id belongs to something else.
            if (q.value(0).toInt() != 0)
                return failure(QStringLiteral("could not be read"), QStringLiteral("it is not a simulator journal."));
            for (const QString &statement : schema())
                if (!q.exec(statement))
                    return failure(QStringLiteral("could not be written"), sqlReason(q.lastError()));
        }
        if (const Status committed = commit(); !committed)
            return committed;
        // Whichever program made the schema, the file is now at this version.
        version = kSchemaVersion;
    }
    // Reached only for an existing journal of ours whose version is lower and non-zero, which is
    // refused.
    if (*version != kSchemaVersion)
        return failure(QStringLiteral("could not be read"),
                       QStringLiteral("it was written by another version of the simulator."));
    return {};
}

Status Journal::importText()
{
    // Given the .db itself, there is no text journal to carry over.
    if (m_textPath == m_databasePath)
        return {};
    const Result<QByteArray> bytes = settingsfile::readFile(m_textPath);
    // No text file at all is the usual case, and there is nothing to do.
    if (!bytes && bytes.failure().code == ENOENT)
        return {};
    const auto unreadable = [this](const QString &why) {
        return Failure{QStringLiteral("The simulator journal %1 could not be read: %2 It is left as it is; nothing "
                                      "is charged until it can be carried over into %3.")
                           .arg(m_textPath, why, m_databasePath)};
    };
    if (!bytes)
        return unreadable(bytes.error() + u'.');
    // The hex SHA-256 of the whole text tells which text was carried over; it is stored in meta as
    // importedText.
    const QByteArray digest = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex();

    // The check and the import share one write transaction, so two programs opening at once import
    // the text only once.
    if (const Status begun = begin(); !begun)
        return begun;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT (SELECT value FROM meta WHERE name = ?), "
                             "EXISTS (SELECT 1 FROM entries), EXISTS (SELECT 1 FROM gift_cards)"));
    q.addBindValue(kImportedName);
    if (!q.exec() || !q.next())
        return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
    const QString imported = q.value(0).toString();
    const bool holdsData = q.value(1).toBool() || q.value(2).toBool();
    QString count;
    // There are three cases. If nothing was carried over and the database is empty, the text is
    // parsed and imported. If the stored digest matches this text, an earlier run imported it and
    // only the rename below remains. Anything else, such as a database with data but no digest or
    // another text's digest, ends here and leaves the text alone.
    if (imported.isEmpty() && !holdsData) {
        const Result<TextJournal> read = readTextJournal(*bytes);
        if (!read)
            return unreadable(read.error());
        if (const Status done = importData(read->data, read->format1Salt, digest); !done)
            return done;
        // count is filled only on a real import, which tells the two notices apart.
        count = QStringLiteral("%1 transactions and %2 gift cards").arg(read->data.entries.size()).arg(read->data.gifts.size());
    } else if (imported.toLatin1() != digest) {
        // The database goes its own way; a text file that turns up beside it later is none
        // of its business.
        return commit();
    }
    if (const Status committed = commit(); !committed)
        return committed;

    // Renamed after the commit: a program stopped in between finds the same text and
    // only renames it.
    (void)settingsfile::makeOwnerOnly(m_textPath);
    const QString kept = importedName(m_textPath);
    const QString from = QDir::toNativeSeparators(m_textPath);
    // A failed rename is not an error: the digest is committed, so the next open finds the same
    // text and tries the rename again.
    if (!QFile::rename(m_textPath, kept)) {
        m_notice = QStringLiteral("The simulator journal %1 is carried over into %2, but could not be renamed to %3; "
                                  "it is left as it is.")
                       .arg(from, m_databasePath, QFileInfo(kept).fileName());
        return {};
    }
    m_notice = count.isEmpty()
                   ? QStringLiteral("The simulator journal %1 was carried over into %2 before; it is kept as %3.")
                         .arg(from, m_databasePath, QFileInfo(kept).fileName())
                   : QStringLiteral("The simulator journal %1 is carried over into %2 (%3); the text file is kept "
                                    "as %4.")
                         .arg(from, m_databasePath, count, QFileInfo(kept).fileName());
    return {};
}

Status Journal::importData(const JournalData &data, const QString &format1Salt, const QByteArray &digest)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    // INSERT OR REPLACE sets a row whether or not it exists, which also overwrites the lastId row
    // the schema made.
    const auto setMeta = [&q](const QString &name, const QString &value) {
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO meta (name, value) VALUES (?, ?)"));
        q.addBindValue(name);
        q.addBindValue(value);
        return q.exec();
    };
    // lastId carries on from the text journal, so new ids follow the imported ones. The salt row
    // is written only when there is a salt, and giftKey() reads its absence as meaning there are
    // no first-format cards.
    bool ok = setMeta(kLastIdName, QString::number(data.lastId)) && setMeta(kImportedName, QString::fromLatin1(digest))
              && (format1Salt.isEmpty() || setMeta(kFormat1SaltName, format1Salt));
    // One prepared INSERT serves every entry, and each loop stops at the first failed statement,
    // whose error is reported.
    q.prepare(QStringLiteral("INSERT INTO entries (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(kEntryColumns));
    for (qsizetype i = 0; ok && i < data.entries.size(); ++i) {
        const JournalEntry &e = data.entries.at(i);
        for (const QVariant &value : entryValues(e))
            q.addBindValue(value);
        ok = q.exec();
    }
    if (ok)
        q.prepare(QStringLiteral("INSERT INTO gift_cards (key, masked, cents) VALUES (?, ?, ?)"));
    for (qsizetype i = 0; ok && i < data.gifts.size(); ++i) {
        q.addBindValue(textValue(data.gifts.at(i).key));
        q.addBindValue(textValue(data.gifts.at(i).masked));
        q.addBindValue(data.gifts.at(i).cents);
        ok = q.exec();
    }
    if (!ok)
        return failure(QStringLiteral("could not be written"), sqlReason(q.lastError()));
    return {};
}

Status Journal::begin()
{
    // A begin() while a transaction is open does nothing; the single commit() ends it.
    if (m_inTransaction)
        return {};
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // IMMEDIATE takes the write lock at the start, waiting up to the busy timeout, so later
    // statements in the transaction do not wait on it.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        const QSqlError error = q.lastError();
        // Native codes 5 and 6, SQLite's busy and locked, mean another program held the journal;
        // they get the clerk's wording.
        if (error.nativeErrorCode() == u"5" || error.nativeErrorCode() == u"6")
            return failure(QStringLiteral("is in use"),
                           QStringLiteral("another program held it longer than the simulator waits. Nothing was "
                                          "charged; try again."));
        return failure(QStringLiteral("could not be written"), sqlReason(error));
    }
    m_inTransaction = true;
    return {};
}

Status Journal::commit()
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QString why = sqlReason(q.lastError());
        // Rolling back after a failed COMMIT ends the transaction, so the next begin() starts a
        // new one; the flag is cleared either way.
        q.exec(QStringLiteral("ROLLBACK"));
        m_inTransaction = false;
        return failure(QStringLiteral("could not be written"), why);
    }
    m_inTransaction = false;
    return {};
}

Result<std::optional<JournalEntry>> Journal::find(qint64 id)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT %1 FROM entries WHERE id = ?").arg(kEntryColumns));
    q.addBindValue(id);
    if (!q.exec())
        return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
    // A missing id is a success holding no entry, which is distinct from a failed read.
    if (!q.next())
        return std::optional<JournalEntry>();
    return std::optional<JournalEntry>(entryOf(q));
}

Status Journal::setState(qint64 id, const QString &state)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("UPDATE entries SET state = ? WHERE id = ?"));
    q.addBindValue(state);
    q.addBindValue(id);
    if (!q.exec())
        return failure(QStringLiteral("could not be written"), sqlReason(q.lastError()));
    return {};
}

Result<int> Journal::settleOpen()
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Every open entry becomes settled in one statement, found through the partial index on open
    // entries; the count of changed rows is returned.
    q.prepare(QStringLiteral("UPDATE entries SET state = ? WHERE state = 'open'"));
    q.addBindValue(kSettledState);
    if (!q.exec())
        return failure(QStringLiteral("could not be written"), sqlReason(q.lastError()));
    return q.numRowsAffected();
}

Result<qint64> Journal::append(JournalEntry entry, qint64 floor)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT value FROM meta WHERE name = ?"));
    q.addBindValue(kLastIdName);
    if (!q.exec() || !q.next())
        return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
    // The next id is one past lastId, raised to floor when floor is higher. lastId 41 gives 42;
    // with floor 100 it gives 100, and lastId becomes 100. Reading and advancing lastId are
    // separate statements; inside begin() and commit(), the write lock keeps another program from
    // taking the same id between them.
    const qint64 id = std::max(q.value(0).toLongLong() + 1, floor);
    // Checked before anything is written, so running out of ids leaves the journal unchanged.
    if (id > kMaxTransactionId)
        return Failure{QStringLiteral("The simulator journal %1 has no transaction ids left.").arg(m_databasePath)};
    entry.id = id;
    q.prepare(QStringLiteral("UPDATE meta SET value = ? WHERE name = ?"));
    q.addBindValue(QString::number(id));
    q.addBindValue(kLastIdName);
    bool ok = q.exec();
    if (ok) {
        q.prepare(QStringLiteral("INSERT INTO entries (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(kEntryColumns));
        for (const QVariant &value : entryValues(entry))
            q.addBindValue(value);
        ok = q.exec();
    }
    if (!ok)
        return failure(QStringLiteral("could not be written"), sqlReason(q.lastError()));
    return id;
}

Result<std::optional<GiftCard>> Journal::giftCard(const QString &key)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT key, masked, cents FROM gift_cards WHERE key = ?"));
    q.addBindValue(key);
    if (!q.exec())
        return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
    // An unknown key is a success holding no card.
    if (!q.next())
        return std::optional<GiftCard>();
    return std::optional<GiftCard>(GiftCard{q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong()});
}

Status Journal::setGiftCard(const GiftCard &card)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // A new key inserts the whole card; an existing key changes only its balance and keeps the
    // masked number it was first stored with.
    q.prepare(QStringLiteral("INSERT INTO gift_cards (key, masked, cents) VALUES (?, ?, ?) "
                             "ON CONFLICT (key) DO UPDATE SET cents = excluded.cents"));
    q.addBindValue(textValue(card.key));
    q.addBindValue(textValue(card.masked));
    q.addBindValue(card.cents);
    if (!q.exec())
        return failure(QStringLiteral("could not be written"), sqlReason(q.lastError()));
    return {};
}

Status Journal::ensureKey()
{
    if (hasKey())
        return {};
    if (m_keyFailure)
        return *m_keyFailure; // a new key would replace it, and lose the cards it finds
    const QString keyPath = journalKeyPath(m_textPath);
    // Another program may have made the key since this one opened the journal.
    const Result<QByteArray> made = readJournalKey(keyPath);
    if (!made)
        return made.failure();
    // A key made by another program since the open is used instead of making another.
    if (!made->isEmpty()) {
        m_key = *made;
        return {};
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Cards of the first format are found without the key; those of this one are not.
    if (!q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM gift_cards WHERE length(key) = 64)")) || !q.next())
        return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
    // Keys of 64 characters belong to this format, so finding one means there are cards that only
    // the missing key can find; their balances would not be found under a new key, so none is
    // made.
    if (q.value(0).toBool())
        return Failure{QStringLiteral("The simulator key file %1 is missing: without it the gift cards in the "
                                      "journal %2 cannot be found.")
                           .arg(keyPath, m_databasePath)};
    // No keyed cards exist yet, so a fresh key is made and kept for this journal's gift
    // operations.
    const Result<QByteArray> created = createJournalKey(keyPath);
    if (!created)
        return created.failure();
    m_key = *created;
    return {};
}

Result<QString> Journal::giftKey(const QString &number)
{
    // The current-format key is tried first; one query asks both whether a card has it and whether
    // an imported salt exists.
    const QString key = giftKeyOf(number, m_key);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM gift_cards WHERE key = ?), "
                             "(SELECT value FROM meta WHERE name = ?)"));
    q.addBindValue(key);
    q.addBindValue(kFormat1SaltName);
    if (!q.exec() || !q.next())
        return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
    const QString salt = q.value(1).toString();
    // A card under the current key, or no salt, means there is no older key to try.
    if (q.value(0).toBool() || salt.isEmpty())
        return key;
    const QString oldKey = format1GiftKey(number, salt);
    const Result<std::optional<GiftCard>> old = giftCard(oldKey);
    if (!old)
        return old.failure();
    // A card stored under the first-format key goes on being found there; with none, a new card
    // gets the current key.
    return old->has_value() ? oldKey : key;
}

Result<QList<JournalEntry>> Journal::entries()
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Forward-only lets the driver drop each row once it has been read.
    q.setForwardOnly(true);
    // Entries come back in id order.
    if (!q.exec(QStringLiteral("SELECT %1 FROM entries ORDER BY id").arg(kEntryColumns)))
        return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
    QList<JournalEntry> list;
    while (q.next())
        list.append(entryOf(q));
    return list;
}

Result<QList<GiftCard>> Journal::giftCards()
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT key, masked, cents FROM gift_cards ORDER BY key")))
        return failure(QStringLiteral("could not be read"), sqlReason(q.lastError()));
    QList<GiftCard> list;
    while (q.next())
        list.append(GiftCard{q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong()});
    return list;
}

QByteArray journalCsv(const QList<JournalEntry> &entries)
{
    const auto field = [](const QString &text) {
        QByteArray bytes = text.toUtf8();
        // A field holding a quote, comma or line break is quoted, with inner quotes doubled:
        // Smith, J becomes "Smith, J", and say "hi" becomes "say ""hi""".
        if (bytes.contains('"') || bytes.contains(',') || bytes.contains('\r') || bytes.contains('\n'))
            bytes = '"' + bytes.replace("\"", "\"\"") + '"';
        return bytes;
    };
    const auto cents = [](qint64 c) {
        // Whole units and two padded digits: 1999 is 19.99, and 5 is 0.05.
        QByteArray text = QByteArray::number(c / 100);
        text += '.';
        text += QByteArray::number(c % 100).rightJustified(2, '0');
        return text;
    };
    // The header names ten columns. The gift key is not exported, and a void-of of 0 is written as
    // an empty field.
    QByteArray csv = "id,time,type,amount,account,approval,state,card type,void of,reason\r\n";
    for (const JournalEntry &e : entries) {
        csv += QList<QByteArray>{QByteArray::number(e.id), field(timeText(e.time)), field(e.type), cents(e.cents),
                                 field(e.account), field(e.approval), field(e.state), field(e.cardType),
                                 e.voidOf ? QByteArray::number(e.voidOf) : QByteArray(), field(e.reason)}
                   .join(',')
               + "\r\n";
    }
    return csv;
}

} // namespace vtl::simulator

namespace vtl::simulator {

Result<qsizetype> exportJournal(const QString &journalPath, const QString &target)
{
    // Opening does all that open() does, so an export can create the database and carry a text
    // journal over.
    Journal journal;
    if (const Status opened = journal.open(journalPath); !opened)
        return opened.failure();
    const Result<QList<JournalEntry>> entries = journal.entries();
    if (!entries)
        return entries.failure();
    // The CSV replaces the target in one atomic step, owner-only when the target is new.
    const Status written =
        settingsfile::writeAtomically(target, journalCsv(*entries), settingsfile::FileAccess::PrivateIfNew);
    if (!written)
        return Failure{QStringLiteral("The journal could not be exported to %1: %2")
                           .arg(QDir::toNativeSeparators(target), written.error())};
    // The number of entries exported.
    return entries->size();
}

} // namespace vtl::simulator
