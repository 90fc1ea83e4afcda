// The simulator's journal file: the reader takes exactly what the writer writes, and a
// journal of the first format is set aside for a new one.
#include "simulator/journal.h"
#include "simulator/journalformat.h"
#include "simulator/simulator.h"
#include "tests/support/testsupport.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <QTimeZone>

using namespace vtl::simulator;

namespace {

const QDateTime kNow(QDate(2025, 6, 15), QTime(12, 0));
const QByteArray kGiftKey = QByteArray(64, 'a');

// Everything before the first Transaction line of a journal whose LastId is 5.
QByteArray head()
{
    return writeJournal(JournalData{5, {}, {}});
}

QByteArray transaction(const QByteArray &id = "5", const QByteArray &time = "2025-06-15T12:00:00+02:00",
                       const QByteArray &amount = "12.34", const QByteArray &account = "XXXXXXXXXXXX4242",
                       const QByteArray &state = "open", const QByteArray &reason = "-")
{
    return "Transaction " + id + ' ' + time + " CreditSale " + amount + ' ' + account + " A1B2C3 " + state
           + " VISA - - " + reason + '\n';
}

QByteArray gift(const QByteArray &key = kGiftKey, const QByteArray &balance = "25.00")
{
    return "Gift " + key + " XXXXXXXXXXXX7890 " + balance + '\n';
}

// Random journals from a seeded generator, with the texts that are hard to write.
class JournalGenerator
{
public:
    explicit JournalGenerator(quint32 seed) : m_random(seed) {}

    JournalData journal()
    {
        JournalData data;
        data.lastId = bounded(2) ? bounded(kMaxTransactionId) + 1 : bounded(1000);
        QList<qint64> ids;
        for (int i = bounded(7); i > 0 && data.lastId > 0; --i) {
            const qint64 id = bounded(data.lastId) + 1;
            if (ids.contains(id))
                continue;
            ids.append(id);
            data.entries.append(entry(id, data.lastId));
        }
        for (int i = bounded(4); i > 0; --i) {
            const GiftCard card{giftKey(), text(), cents()};
            if (std::none_of(data.gifts.cbegin(), data.gifts.cend(), [&](const GiftCard &g) { return g.key == card.key; }))
                data.gifts.append(card);
        }
        return data;
    }

private:
    qint64 bounded(qint64 highest) { return qint64(m_random.bounded(quint64(highest))); }

    JournalEntry entry(qint64 id, qint64 lastId)
    {
        static const QStringList states{kOpenState, kVoidedState, kSettledState, kDeclinedState};
        JournalEntry e;
        e.id = id;
        e.time = time();
        e.type = text();
        e.cents = cents();
        e.account = text();
        e.approval = text();
        e.state = states.at(int(bounded(states.size())));
        e.cardType = text();
        e.voidOf = bounded(2) ? bounded(lastId) + 1 : 0;
        e.giftKey = bounded(2) ? giftKey() : QString();
        e.reason = text();
        return e;
    }

    QDateTime time()
    {
        if (bounded(8) == 0)
            return {};
        const QDateTime utc = QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(bounded(2'000'000'000));
        return utc.toOffsetFromUtc(int(bounded(105) - 48) * 15 * 60);
    }

    qint64 cents() { return bounded(3) == 0 ? 9'999'999 : bounded(10'000'000); }

    QString giftKey()
    {
        QString key;
        for (int i = 0; i < 64; ++i)
            key.append(QLatin1Char("0123456789abcdef"[bounded(16)]));
        return key;
    }

    QString text()
    {
        static const QStringList pieces{
            QStringLiteral(" "),  QStringLiteral("_"),  QStringLiteral("%"),  QStringLiteral("-"),
            QStringLiteral("%20"), QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\t"),
            QStringLiteral("="),  QStringLiteral("#"),  QStringLiteral("Card declined."), QStringLiteral("X"),
            QStringLiteral("\u00e9"), QStringLiteral("\u20ac"), QStringLiteral("\U0001F600"), QStringLiteral("\u00a0"),
            QStringLiteral("Pat_O'Neil"), QStringLiteral("0")};
        switch (bounded(6)) {
        case 0: return {};
        case 1: return QStringLiteral("-");
        default: break;
        }
        QString result;
        for (int i = int(bounded(6)) + 1; i > 0; --i)
            result += pieces.at(int(bounded(pieces.size())));
        return result;
    }

    QRandomGenerator m_random;
};

// One random change of the kind a damaged or hand-edited file shows.
QByteArray mutate(QByteArray bytes, QRandomGenerator &random)
{
    static const QByteArray interesting = QByteArrayLiteral(" \r\n\t-%.0123456789abcdefABCDEF_#:+Z\xff\x80");
    const auto pick = [&random](qsizetype size) { return qsizetype(random.bounded(quint64(std::max<qsizetype>(size, 1)))); };
    if (bytes.isEmpty())
        return interesting.left(1 + pick(interesting.size() - 1));
    const qsizetype at = pick(bytes.size());
    switch (random.bounded(6)) {
    case 0:
        bytes[at] = interesting.at(pick(interesting.size()));
        break;
    case 1:
        bytes.insert(at, interesting.at(pick(interesting.size())));
        break;
    case 2:
        bytes.remove(at, 1 + pick(3));
        break;
    case 3: { // a line twice
        QList<QByteArray> lines = bytes.split('\n');
        const qsizetype line = pick(lines.size());
        lines.insert(line, lines.at(line));
        bytes = lines.join('\n');
        break;
    }
    case 4: { // two lines swapped
        QList<QByteArray> lines = bytes.split('\n');
        lines.swapItemsAt(pick(lines.size()), pick(lines.size()));
        bytes = lines.join('\n');
        break;
    }
    default:
        bytes.truncate(at);
        break;
    }
    return bytes;
}

// A journal as the first format wrote it.
const QByteArray kFormat1 = kJournalHeaderFormat1
                            + "\n# Transaction id time type amount account approval state cardtype voidof giftkey reason\n"
                              "# Gift key account balance\n"
                              "Salt 5f3a9c\n"
                              "LastId 90000\n"
                              "Transaction 90000 2025-06-15T12:00:00 GiftAddValue 25.00 XXXXXXXXXXXX7890 A1B2C3 open "
                              "GIFT - 0123456789abcdef01234567 -\n"
                              "Gift 0123456789abcdef01234567 XXXXXXXXXXXX7890 25.00\n";

} // namespace

class TestSimulatorJournal : public QObject
{
    Q_OBJECT
private slots:
    void readerRefuses_data();
    void readerRefuses();
    void generatedJournalsRoundTrip();
    void readerAcceptsOnlyWhatTheWriterWrites();

    void journalOfTheFirstFormatIsSetAside();
    void journalOfTheFirstFormatMetByAnOperation();
};

void TestSimulatorJournal::readerRefuses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");

    const QByteArray h = head();
    QTest::newRow("empty file") << QByteArray() << 1;
    QTest::newRow("time not a time") << h + transaction("5", "yesterday") << 6;
    QTest::newRow("time without seconds") << h + transaction("5", "2025-06-15T12:00+02:00") << 6;
    QTest::newRow("field of a CR") << h + transaction("5", "2025-06-15T12:00:00Z", "1.00", "\r") << 6;
    QTest::newRow("field of a tab") << h + transaction("5", "2025-06-15T12:00:00Z", "1.00", "\t") << 6;
    QTest::newRow("lower-case escape") << h + transaction("5", "2025-06-15T12:00:00Z", "1.00", "A%2d") << 6;
    QTest::newRow("needless escape") << h + transaction("5", "2025-06-15T12:00:00Z", "1.00", "%41") << 6;
    QTest::newRow("cut-off escape") << h + transaction("5", "2025-06-15T12:00:00Z", "1.00", "A%2") << 6;
    QTest::newRow("not UTF-8") << h + transaction("5", "2025-06-15T12:00:00Z", "1.00", "%FF") << 6;
    QTest::newRow("amount past the limit") << h + transaction("5", "2025-06-15T12:00:00Z", "100000.00") << 6;
    QTest::newRow("amount past 64 bits") << h + transaction("5", "2025-06-15T12:00:00Z", "92233720368547758.08") << 6;
    QTest::newRow("negative amount") << h + transaction("5", "2025-06-15T12:00:00Z", "-1.00") << 6;
    QTest::newRow("amount with a leading zero") << h + transaction("5", "2025-06-15T12:00:00Z", "012.34") << 6;
    QTest::newRow("amount with a plus") << h + transaction("5", "2025-06-15T12:00:00Z", "+1.00") << 6;
    QTest::newRow("amount with one decimal") << h + transaction("5", "2025-06-15T12:00:00Z", "12.3") << 6;
    QTest::newRow("unknown state") << h + transaction("5", "2025-06-15T12:00:00Z", "1.00", "X", "lost") << 6;
    QTest::newRow("id above LastId") << h + transaction("6") << 6;
    QTest::newRow("id zero") << h + transaction("0") << 6;
    QTest::newRow("same id twice") << h + transaction("5") + transaction("5") << 7;
    QTest::newRow("balance past 64 bits") << h + gift(kGiftKey, "92233720368547758.07") << 6;
    QTest::newRow("balance past the limit") << h + gift(kGiftKey, "100000.00") << 6;
    QTest::newRow("gift key not a key") << h + gift("0123456789abcdef01234567") << 6;
    QTest::newRow("same gift twice") << h + gift() + gift() << 7;
    QTest::newRow("gift before transaction") << h + gift() + transaction() << 6;
    QTest::newRow("a comment of its own") << h + "# note\n" + transaction() << 6;
    QTest::newRow("an empty line") << h + "\n" + transaction() << 6;
    QTest::newRow("a salt line") << h + "Salt 5f3a9c\n" << 6;
    QTest::newRow("a trailing space") << h + transaction().chopped(1) + " \n" << 6;
    QTest::newRow("no line break at the end") << h + transaction().chopped(1) << 6;
    QTest::newRow("CR LF line ends") << QByteArray(h + transaction()).replace("\n", "\r\n") << 1;
    QTest::newRow("LastId missing") << writeJournal({}).replace("LastId 0\n", "") + transaction() << 5;
    QTest::newRow("another header") << kJournalHeaderFormat1 + h.mid(kJournalHeader.size()) << 1;
}

void TestSimulatorJournal::readerRefuses()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QVERIFY(readJournal(head() + transaction() + gift())); // what the rows spoil
    const vtl::Result<JournalData> read = readJournal(text);
    QVERIFY(!read);
    QCOMPARE(read.error(), QStringLiteral("line %1 is not understood.").arg(line));
}

void TestSimulatorJournal::generatedJournalsRoundTrip()
{
    for (quint32 seed = 1; seed <= 500; ++seed) {
        const JournalData data = JournalGenerator(seed).journal();
        const QByteArray bytes = writeJournal(data);
        const vtl::Result<JournalData> read = readJournal(bytes);
        QVERIFY2(read, qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(read.error())));
        QVERIFY2(*read == data, qPrintable(QStringLiteral("seed %1").arg(seed)));
        QCOMPARE(writeJournal(*read), bytes);
    }
}

// Damaged copies of generated journals: whatever the reader takes, the writer writes
// back byte for byte, so it reads the same again.
void TestSimulatorJournal::readerAcceptsOnlyWhatTheWriterWrites()
{
    QRandomGenerator random(20250615);
    for (quint32 seed = 1; seed <= 200; ++seed) {
        const QByteArray original = writeJournal(JournalGenerator(seed).journal());
        for (int round = 0; round < 30; ++round) {
            QByteArray bytes = original;
            for (int changes = int(random.bounded(3)) + 1; changes > 0; --changes)
                bytes = mutate(bytes, random);
            const vtl::Result<JournalData> read = readJournal(bytes);
            if (read)
                QVERIFY2(writeJournal(*read) == bytes, bytes.constData());
            else
                QVERIFY(read.error().endsWith(QStringLiteral(" is not understood.")));
        }
    }
}

void TestSimulatorJournal::journalOfTheFirstFormatIsSetAside()
{
    vtl::test::WorkingFolder folder;
    const QString journal = folder.filePath(QStringLiteral("SimulatorJournal.txt"));
    const QString kept = folder.filePath(QStringLiteral("SimulatorJournal-format1.txt"));
    folder.write(QStringLiteral("SimulatorJournal-format1.txt"), "an older one\n"); // the name is taken
    folder.write(QStringLiteral("SimulatorJournal.txt"), kFormat1);
    QFile::setPermissions(journal, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);

    Simulator sim(nullptr, [] { return kNow; });
    QCOMPARE(sim.LoadSetup(QStringLiteral("Prompt=No")), 0);
    const QString notice = sim.ErrorDescription();
    QVERIFY2(notice.contains(QStringLiteral("earlier format")), qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("SimulatorJournal-format1-2.txt")), qPrintable(notice));
    QCOMPARE(folder.read(QStringLiteral("SimulatorJournal-format1.txt")), QByteArray("an older one\n"));
    QCOMPARE(folder.read(QStringLiteral("SimulatorJournal-format1-2.txt")), kFormat1);
    QCOMPARE(vtl::test::modeOf(folder.filePath(QStringLiteral("SimulatorJournal-format1-2.txt"))), 0600u);
    QCOMPARE(vtl::test::modeOf(journal), 0600u);
    QVERIFY(QFileInfo::exists(kept));

    // The new journal goes on from the old one's ids; the notice is given once.
    sim.PrepareTransaction();
    sim.Request().Amount = 5;
    QVERIFY(sim.RunCreditSale());
    QVERIFY(sim.Result().TransactionId.toLongLong() > 90000);
    QCOMPARE(sim.LoadSetup(QStringLiteral("Prompt=No")), 0);
    QVERIFY(sim.ErrorDescription().isEmpty());
    QCOMPARE(sim.journalEntries().size(), 1);
    QCOMPARE(sim.giftBalance(QStringLiteral("6006491234567890")), std::nullopt);
}

void TestSimulatorJournal::journalOfTheFirstFormatMetByAnOperation()
{
    vtl::test::WorkingFolder folder;
    Simulator sim(nullptr, [] { return kNow; });
    QCOMPARE(sim.LoadSetup(QStringLiteral("Prompt=No")), 0);
    folder.write(QStringLiteral("SimulatorJournal.txt"), kFormat1);
    sim.PrepareTransaction();
    sim.Request().Amount = 5;
    QVERIFY(sim.RunCreditSale()); // goes on with a new journal
    QVERIFY(sim.ErrorDescription().isEmpty());
    QCOMPARE(folder.read(QStringLiteral("SimulatorJournal-format1.txt")), kFormat1);
    QCOMPARE(sim.LoadSetup(QStringLiteral("Prompt=No")), 0); // and says so here
    QVERIFY2(sim.ErrorDescription().contains(QStringLiteral("earlier format")), qPrintable(sim.ErrorDescription()));
}

QTEST_GUILESS_MAIN(TestSimulatorJournal)
#include "tst_simulatorjournal.moc"
