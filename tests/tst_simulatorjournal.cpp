// The simulator's journal: the text reader takes exactly what the writer wrote, text
// journals of both formats are carried over into the database, two programs share one
// database without spending a card twice, and each fault leaves the journal as it was.
#include "simulator/journal.h"
#include "simulator/journalformat.h"
#include "simulator/journalimport.h"
#include "simulator/journalkey.h"
#include "simulator/simulator.h"
#include "tests/support/testsupport.h"
#include "tests/support/unprivileged.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimeZone>

#include <sys/stat.h>

using namespace vtl::simulator;

namespace {

// Fixed clock handed to every simulator that newSimulator builds, so the times it journals do not
// depend on when the test runs.
const QDateTime kNow(QDate(2025, 6, 15), QTime(12, 0));
// Has the shape of the keys JournalGenerator makes (64 lower-case hex digits), so a row that uses
// it fails only on what that row changes.
const QByteArray kGiftKey = QByteArray(64, 'a');

// Everything before the first Transaction line of a journal whose LastId is 5.
QByteArray head()
{
    return writeJournal(JournalData{5, {}, {}});
}

// Fields run in the journal's column order: id, time, type, amount, account, approval, state, card
// type, void of, gift key, reason. The defaults make a line that head() accepts, since id 5 does
// not pass its LastId of 5.
QByteArray transaction(const QByteArray &id = "5", const QByteArray &time = "2025-06-15T12:00:00+02:00",
                       const QByteArray &amount = "12.34", const QByteArray &account = "XXXXXXXXXXXX4242",
                       const QByteArray &state = "open", const QByteArray &reason = "-")
{
    return "Transaction " + id + ' ' + time + " CreditSale " + amount + ' ' + account + " A1B2C3 " + state
           + " VISA - - " + reason + '\n';
}

// A Gift line carries key, masked account and balance. With the defaults it reads together with
// head() and transaction(), as readerRefuses checks first.
QByteArray gift(const QByteArray &key = kGiftKey, const QByteArray &balance = "25.00")
{
    return "Gift " + key + " XXXXXXXXXXXX7890 " + balance + '\n';
}

// Random journals from a seeded generator, with the texts that are hard to write.
class JournalGenerator
{
public:
    // Seeded, so any seed that fails in a loop below produces the same journal again.
    explicit JournalGenerator(quint32 seed) : m_random(seed) {}

    JournalData journal()
    {
        JournalData data;
        // bounded(n) gives 0 to n-1, so half the journals take LastId from 1 up to
        // kMaxTransactionId and the rest from 0 to 999. That covers the top id and also an empty
        // journal with LastId 0.
        data.lastId = bounded(2) ? bounded(kMaxTransactionId) + 1 : bounded(1000);
        QList<qint64> ids;
        // Up to six entries. The loop is skipped when LastId is 0, because ids must lie in
        // 1..LastId. A repeated id is dropped rather than redrawn because the reader refuses the
        // same id twice, so a journal may hold fewer entries than drawn.
        for (int i = bounded(7); i > 0 && data.lastId > 0; --i) {
            const qint64 id = bounded(data.lastId) + 1;
            if (ids.contains(id))
                continue;
            ids.append(id);
            data.entries.append(entry(id, data.lastId));
        }
        // Up to three cards. A repeated key is dropped because the reader refuses the same gift
        // twice.
        for (int i = bounded(4); i > 0; --i) {
            const GiftCard card{giftKey(), text(), cents()};
            if (std::none_of(data.gifts.cbegin(), data.gifts.cend(), [&](const GiftCard &g) { return g.key == card.key; }))
                data.gifts.append(card);
        }
        return data;
    }

private:
    // Callers keep the bound above zero: lastId reaches here only through paths that run when it
    // is positive.
    qint64 bounded(qint64 highest) { return qint64(m_random.bounded(quint64(highest))); }

    JournalEntry entry(qint64 id, qint64 lastId)
    {
        // The only four states the reader takes; any other word is refused as an unknown state.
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
        // Half the entries void nothing (0). The rest name any id up to LastId, even one with no
        // entry or the entry itself, so the round trip requires the reader to accept such
        // references.
        e.voidOf = bounded(2) ? bounded(lastId) + 1 : 0;
        // A gift key on an entry need not match any Gift line in the same journal.
        e.giftKey = bounded(2) ? giftKey() : QString();
        e.reason = text();
        return e;
    }

    QDateTime time()
    {
        // One time in eight has no time at all, so the writer and reader must carry an invalid
        // QDateTime across.
        if (bounded(8) == 0)
            return {};
        // A moment up to 2e9 seconds (about 63 years) after the start of 2024. bounded(105) - 48
        // spans -48..56 quarter hours, so offsets run from -12:00 (0 drawn) to +14:00 (104 drawn
        // gives 56 × 15 = 840 minutes) in 15-minute steps.
        const QDateTime utc = QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(bounded(2'000'000'000));
        return utc.toOffsetFromUtc(int(bounded(105) - 48) * 15 * 60);
    }

    // One amount in three is 9,999,999 cents (99,999.99), the largest the reader takes;
    // readerRefuses shows 100000.00 refused. Otherwise the amount is anything from 0 to that same
    // top.
    qint64 cents() { return bounded(3) == 0 ? 9'999'999 : bounded(10'000'000); }

    QString giftKey()
    {
        // 64 lower-case hex digits, the same form as kGiftKey.
        QString key;
        for (int i = 0; i < 64; ++i)
            key.append(QLatin1Char("0123456789abcdef"[bounded(16)]));
        return key;
    }

    QString text()
    {
        // Pieces the writer must escape or keep whole: separators (space, tab, CR, LF), the escape
        // sign and a text that already looks escaped, a lone dash, and non-ASCII including a
        // character outside the Basic Multilingual Plane and a no-break space.
        static const QStringList pieces{
            QStringLiteral(" "),  QStringLiteral("_"),  QStringLiteral("%"),  QStringLiteral("-"),
            QStringLiteral("%20"), QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\t"),
            QStringLiteral("="),  QStringLiteral("#"),  QStringLiteral("Card declined."), QStringLiteral("X"),
            QStringLiteral("\u00e9"), QStringLiteral("\u20ac"), QStringLiteral("\U0001F600"), QStringLiteral("\u00a0"),
            QStringLiteral("Pat_O'Neil"), QStringLiteral("0")};
        // One text in six is empty and one in six is exactly "-". Because read must equal what was
        // written, the format has to keep an empty field apart from a literal dash.
        switch (bounded(6)) {
        case 0: return {};
        case 1: return QStringLiteral("-");
        default: break;
        }
        QString result;
        // Otherwise one to six random pieces joined together.
        for (int i = int(bounded(6)) + 1; i > 0; --i)
            result += pieces.at(int(bounded(pieces.size())));
        return result;
    }

    QRandomGenerator m_random;
};

// One random change of the kind a damaged or hand-edited file shows.
QByteArray mutate(QByteArray bytes, QRandomGenerator &random)
{
    // Separators, escape and number characters, hex digits in both cases, and two bytes that are
    // not valid UTF-8 alone, so most changes land on something the reader actually parses.
    static const QByteArray interesting = QByteArrayLiteral(" \r\n\t-%.0123456789abcdefABCDEF_#:+Z\xff\x80");
    // Returns an index in [0, size). A size of 0 is treated as 1 so that bounded never gets zero;
    // it then returns 0.
    const auto pick = [&random](qsizetype size) { return qsizetype(random.bounded(quint64(std::max<qsizetype>(size, 1)))); };
    // Empty input grows to a prefix of the table of at least one byte and never the whole table.
    if (bytes.isEmpty())
        return interesting.left(1 + pick(interesting.size() - 1));
    const qsizetype at = pick(bytes.size());
    switch (random.bounded(6)) {
    case 0:
        // Overwrite one byte.
        bytes[at] = interesting.at(pick(interesting.size()));
        break;
    case 1:
        // Insert one byte before position `at`.
        bytes.insert(at, interesting.at(pick(interesting.size())));
        break;
    case 2:
        // Delete one to three bytes. QByteArray::remove clips the count at the end of the data.
        bytes.remove(at, 1 + pick(3));
        break;
    case 3: { // a line twice
        // split keeps the empty piece after a final '\n', so join restores the text. Doubling that
        // piece turns "a\n" into ["a","",""] and so "a\n\n", which adds an empty line.
        QList<QByteArray> lines = bytes.split('\n');
        const qsizetype line = pick(lines.size());
        lines.insert(line, lines.at(line));
        bytes = lines.join('\n');
        break;
    }
    case 4: { // two lines swapped
        QList<QByteArray> lines = bytes.split('\n');
        // Both indices may be the same, so this change can leave the bytes unchanged.
        lines.swapItemsAt(pick(lines.size()), pick(lines.size()));
        bytes = lines.join('\n');
        break;
    }
    default:
        // `at` is below the size, so this always drops at least the last byte.
        bytes.truncate(at);
        break;
    }
    return bytes;
}

// The masked accounts XXXXXXXXXXXX7890 in both format builders end with this number's last four
// digits.
const QString kGiftNumber = QStringLiteral("6006491234567890");

// A journal as the first format wrote it: a card with 25.00 on it and a sale.
QByteArray format1Journal()
{
    // The key is derived from the card number with the same salt the Salt line records.
    // readJournal refuses both the format-1 header and a Salt line (see readerRefuses), so this
    // text can only be read through readTextJournal.
    const QByteArray key = format1GiftKey(kGiftNumber, QStringLiteral("5f3a9c")).toLatin1();
    return kJournalHeaderFormat1
           + "\n# Transaction id time type amount account approval state cardtype voidof giftkey reason\n"
             "# Gift key account balance\n"
             "Salt 5f3a9c\n"
             "LastId 90001\n"
             "Transaction 90000 2025-06-15T12:00:00 GiftAddValue 25.00 XXXXXXXXXXXX7890 A1B2C3 open GIFT - "
           + key + " -\nTransaction 90001 2025-06-15T12:01:00 CreditSale 12.50 XXXXXXXXXXXX4242 D4E5F6 open VISA - - "
                   "-\nGift " + key + " XXXXXXXXXXXX7890 25.00\n";
}

// The same in the second format, whose cards are found through the key file beside it.
QByteArray format2Journal(const vtl::test::WorkingFolder &folder)
{
    // The journal finds its cards through a 32-byte key, written as hex plus a newline to the key
    // file beside it. Gift keys are then giftKeyOf(number, key).
    const QByteArray key(32, '\x5a');
    folder.write(QStringLiteral("SimulatorJournal.txt.key"), key.toHex() + '\n');
    const QString giftKey = giftKeyOf(kGiftNumber, key);
    // +02:00, so these times carry an offset, unlike the format-1 text.
    const QDateTime time(QDate(2025, 6, 15), QTime(12, 0), QTimeZone(7200));
    // LastId 90001 and one card holding 2500 cents, the same 25.00 as in the format-1 text.
    JournalData data{90001, {}, {GiftCard{giftKey, QStringLiteral("XXXXXXXXXXXX7890"), 2500}}};
    // Entry fields in order: id, time, type, cents, account, approval, state, card type, void of,
    // gift key, reason.
    data.entries.append({90000, time, QStringLiteral("GiftAddValue"), 2500, QStringLiteral("XXXXXXXXXXXX7890"),
                         QStringLiteral("A1B2C3"), kOpenState, QStringLiteral("GIFT"), 0, giftKey, {}});
    data.entries.append({90001, time.addSecs(60), QStringLiteral("CreditSale"), 1250, QStringLiteral("XXXXXXXXXXXX4242"),
                         QStringLiteral("D4E5F6"), kOpenState, QStringLiteral("VISA"), 0, {}, {}});
    return writeJournal(data);
}

Simulator *newSimulator(std::unique_ptr<Simulator> &holder, const QString &setup = QStringLiteral("Prompt=No"))
{
    // The caller's holder owns the simulator and frees it when it leaves scope, while tests work
    // through the plain pointer returned. Every simulator built here reads the clock kNow.
    holder = std::make_unique<Simulator>(nullptr, [] { return kNow; });
    holder->LoadSetup(setup);
    return holder.get();
}

// PrepareTransaction comes first so that nothing left in Request from an earlier operation carries
// over; the amount is set only after it.
bool giftOperation(Simulator &sim, Simulator::Operation operation, double amount)
{
    sim.PrepareTransaction();
    sim.Request().Amount = amount;
    if (operation == Simulator::Operation::GiftAddValue)
        sim.RunGiftAddValue();
    else
        sim.RunGiftRedeem();
    return sim.Result().Approved;
}

// The child of the two-program tests: redeems (or adds) 1.00 on the test card `count`
// times in the working folder, printing the id of each approved operation and "-" for
// each refusal.
int giftInChild(Simulator::Operation operation, int count)
{
    // Built without a clock. It runs in the working directory the parent gave the process, so it
    // uses the parent's journal file.
    Simulator sim(nullptr);
    sim.LoadSetup(QStringLiteral("Prompt=No;TestCard=") + kGiftNumber);
    for (int i = 0; i < count; ++i) {
        const bool approved = giftOperation(sim, operation, 1);
        if (approved)
            std::printf("%s\n", qPrintable(sim.Result().TransactionId));
        else if (sim.Result().Message == u"Insufficient balance.")
            std::printf("-\n");
        else
            std::printf("fault %s\n", qPrintable(sim.Result().Message));
    }
    return 0;
}

} // namespace

// QTest runs the private slots in the order declared; each _data slot feeds the rows of the slot
// named after it.
class TestSimulatorJournal : public QObject
{
    Q_OBJECT
private slots:
    void readerRefuses_data();
    void readerRefuses();
    void generatedJournalsRoundTrip();
    void readerAcceptsOnlyWhatTheWriterWrites();

    void textJournalsAreCarriedOver_data();
    void textJournalsAreCarriedOver();
    void twoProgramsNeverSpendACardTwice();
    void twoProgramsMakeOneKey();
    void journalInUseChargesNothing();
    void unusableDatabaseIsLeftAlone_data();
    void unusableDatabaseIsLeftAlone();
    void readOnlyJournalChargesNothing_data();
    void readOnlyJournalChargesNothing();
    void exportIsCsvOfTheWholeJournal();
};

// Each row gives a journal text and the journal line the error must name.
void TestSimulatorJournal::readerRefuses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");

    const QByteArray h = head();
    // With nothing to read, the very first line is already not understood.
    QTest::newRow("empty file") << QByteArray() << 1;
    QTest::newRow("time not a time") << h + transaction("5", "yesterday") << 6;
    QTest::newRow("time without seconds") << h + transaction("5", "2025-06-15T12:00+02:00") << 6;
    QTest::newRow("field of a CR") << h + transaction("5", "2025-06-15T12:00:00Z", "1.00", "\r") << 6;
    QTest::newRow("field of a tab") << h + transaction("5", "2025-06-15T12:00:00Z", "1.00", "\t") << 6;
    QTest::newRow("lower-case escape") << h + transaction("5", "2025-06-15T12:00:00Z", "1.00", "A%2d") << 6;
    QTest::newRow("needless escape") << h + transaction("5", "2025-06-15T12:00:00Z", "1.00", "%41") << 6;
    QTest::newRow("cut-off escape") << h + transaction("5", "2025-06-15T12:00:00Z", "1.00", "A%2") << 6;
    QTest::newRow("not UTF-8") << h + transaction("5", "2025-06-15T12:00:00Z", "1.00", "%FF") << 6;
    // 100000.00 is one cent above 99,999.99, the largest amount the generator writes.
    QTest::newRow("amount past the limit") << h + transaction("5", "2025-06-15T12:00:00Z", "100000.00") << 6;
    // 92233720368547758.08 is 2^63 cents, one past the largest qint64.
    QTest::newRow("amount past 64 bits") << h + transaction("5", "2025-06-15T12:00:00Z", "92233720368547758.08") << 6;
    QTest::newRow("negative amount") << h + transaction("5", "2025-06-15T12:00:00Z", "-1.00") << 6;
    QTest::newRow("amount with a leading zero") << h + transaction("5", "2025-06-15T12:00:00Z", "012.34") << 6;
    QTest::newRow("amount with a plus") << h + transaction("5", "2025-06-15T12:00:00Z", "+1.00") << 6;
    QTest::newRow("amount with one decimal") << h + transaction("5", "2025-06-15T12:00:00Z", "12.3") << 6;
    QTest::newRow("unknown state") << h + transaction("5", "2025-06-15T12:00:00Z", "1.00", "X", "lost") << 6;
    // head() sets LastId to 5, so both 6 and 0 fall outside 1..5.
    QTest::newRow("id above LastId") << h + transaction("6") << 6;
    QTest::newRow("id zero") << h + transaction("0") << 6;
    QTest::newRow("same id twice") << h + transaction("5") + transaction("5") << 7;
    QTest::newRow("balance past 64 bits") << h + gift(kGiftKey, "92233720368547758.07") << 6;
    QTest::newRow("balance past the limit") << h + gift(kGiftKey, "100000.00") << 6;
    QTest::newRow("gift key not a key") << h + gift("0123456789abcdef01234567") << 6;
    QTest::newRow("same gift twice") << h + gift() + gift() << 7;
    // Gift lines must follow every Transaction line.
    QTest::newRow("gift before transaction") << h + gift() + transaction() << 6;
    QTest::newRow("a comment of its own") << h + "# note\n" + transaction() << 6;
    QTest::newRow("an empty line") << h + "\n" + transaction() << 6;
    QTest::newRow("a salt line") << h + "Salt 5f3a9c\n" << 6;
    QTest::newRow("a trailing space") << h + transaction().chopped(1) + " \n" << 6;
    QTest::newRow("no line break at the end") << h + transaction().chopped(1) << 6;
    QTest::newRow("CR LF line ends") << QByteArray(h + transaction()).replace("\n", "\r\n") << 1;
    QTest::newRow("LastId missing") << writeJournal({}).replace("LastId 0\n", "") + transaction() << 5;
    // Swaps only the header for the format-1 one. This relies on head() beginning with
    // kJournalHeader.
    QTest::newRow("another header") << kJournalHeaderFormat1 + h.mid(kJournalHeader.size()) << 1;
}

void TestSimulatorJournal::readerRefuses()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    // The unspoiled pieces read together without error, so each row's failure comes from its own
    // change alone.
    QVERIFY(readJournal(head() + transaction() + gift())); // what the rows spoil
    const vtl::Result<JournalData> read = readJournal(text);
    QVERIFY(!read);
    QCOMPARE(read.error(), QStringLiteral("line %1 is not understood.").arg(line));
}

void TestSimulatorJournal::generatedJournalsRoundTrip()
{
    // For each of 500 seeds, read must return equal data, and writing that data again must give
    // the very same bytes. The seed goes into each message so a failure can be repeated.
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
    // The changes come from a fixed seed as well: 200 journals × 30 rounds × one to three changes,
    // the same every run.
    QRandomGenerator random(20250615);
    for (quint32 seed = 1; seed <= 200; ++seed) {
        const QByteArray original = writeJournal(JournalGenerator(seed).journal());
        for (int round = 0; round < 30; ++round) {
            QByteArray bytes = original;
            for (int changes = int(random.bounded(3)) + 1; changes > 0; --changes)
                bytes = mutate(bytes, random);
            const vtl::Result<JournalData> read = readJournal(bytes);
            // Any damaged text the reader accepts must already be exactly what the writer would
            // produce, so no two different texts can read as the same data; a refusal must still
            // use the "not understood" wording.
            if (read)
                QVERIFY2(writeJournal(*read) == bytes, bytes.constData());
            else
                QVERIFY(read.error().endsWith(QStringLiteral(" is not understood.")));
        }
    }
}

void TestSimulatorJournal::textJournalsAreCarriedOver_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("first format") << 1;
    QTest::newRow("second format") << 2;
}

void TestSimulatorJournal::textJournalsAreCarriedOver()
{
    QFETCH(int, format);
    vtl::test::WorkingFolder folder;
    // For format 2 the key file is written by format2Journal before the journal itself is placed
    // beside it.
    const QByteArray text = format == 1 ? format1Journal() : format2Journal(folder);
    folder.write(QStringLiteral("SimulatorJournal.txt"), text);
    // Parsed here only to give the entries the simulator must end up holding.
    const vtl::Result<TextJournal> read = readTextJournal(text);
    QVERIFY2(read, qPrintable(read.error()));

    std::unique_ptr<Simulator> holder;
    // Building the simulator and loading its setup is what carries the text over; the result is
    // reported through ErrorDescription.
    Simulator &sim = *newSimulator(holder);
    const QString notice = sim.ErrorDescription();
    QVERIFY2(notice.contains(QStringLiteral("carried over")) && notice.contains(QStringLiteral("2 transactions and 1 gift cards"))
                 && notice.contains(QStringLiteral("SimulatorJournal.txt.imported")),
             qPrintable(notice));
    // The text is renamed, not copied: no .txt stays behind, the .imported file is byte for byte
    // the original, and it and the new database are both mode 0600.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("SimulatorJournal.txt"))));
    QCOMPARE(folder.read(QStringLiteral("SimulatorJournal.txt.imported")), text);
    QCOMPARE(vtl::test::modeOf(folder.filePath(QStringLiteral("SimulatorJournal.txt.imported"))), 0600u);
    QCOMPARE(vtl::test::modeOf(folder.filePath(QStringLiteral("SimulatorJournal.db"))), 0600u);
    QCOMPARE(sim.journalEntries(), read->data.entries);
    // The card is found by its number: in format 1 through the salt, in format 2 through the key
    // file.
    QCOMPARE(sim.giftBalance(kGiftNumber), std::optional<double>(25.0));

    // The carried-over card and entries go on as any other.
    sim.LoadSetup(QStringLiteral("Prompt=No;TestCard=") + kGiftNumber);
    // A second LoadSetup finds nothing left to carry over, so the notice is not repeated.
    QVERIFY(sim.ErrorDescription().isEmpty()); // said once
    // Redeeming 10.00 of 25.00 leaves 15.00, and the new id continues past the imported LastId of
    // 90001.
    QVERIFY(giftOperation(sim, Simulator::Operation::GiftRedeem, 10));
    QCOMPARE(sim.Result().Balance, 15.0);
    QVERIFY(sim.Result().TransactionId.toLongLong() > 90001);
    sim.PrepareTransaction();
    sim.Request().TransactionIdToVoid = QStringLiteral("90001");
    QVERIFY(sim.RunVoid());
    // Still one card, so the redeem used the imported card rather than making a new one.
    QCOMPARE(sim.giftCards().size(), 1);

    // A program stopped between the import and the rename finds the same text again: it
    // only renames it.
    folder.write(QStringLiteral("SimulatorJournal.txt"), text);
    sim.LoadSetup(QStringLiteral("Prompt=No"));
    QVERIFY2(sim.ErrorDescription().contains(QStringLiteral("SimulatorJournal.txt.imported-2")),
             qPrintable(sim.ErrorDescription()));
    QCOMPARE(sim.journalEntries().size(), 4);
    QCOMPARE(sim.giftBalance(kGiftNumber), std::optional<double>(15.0));
}

// Two programs (processes) redeem from one card at once, more often than its balance
// allows: together they spend exactly the balance, and every redeem is journaled once.
void TestSimulatorJournal::twoProgramsNeverSpendACardTwice()
{
    vtl::test::WorkingFolder folder;
    std::unique_ptr<Simulator> holder;
    // 30.00 is loaded once; each child redeem takes 1.00, so exactly 30 of the 50 redeems can be
    // approved.
    Simulator &sim = *newSimulator(holder, QStringLiteral("Prompt=No;TestCard=") + kGiftNumber);
    QVERIFY(giftOperation(sim, Simulator::Operation::GiftAddValue, 30));

    constexpr int kEach = 25;
    QProcess programs[2];
    for (QProcess &program : programs) {
        program.setWorkingDirectory(folder.path());
        // Runs this same test program; main sees --redeem and runs giftInChild instead of the
        // tests.
        program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--redeem"), QString::number(kEach)});
    }
    QStringList approved;
    int refused = 0;
    for (QProcess &program : programs) {
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        // Each output line is an id, "-" for a refusal or "fault ..." for any other failure, which
        // fails the test.
        for (const QByteArray &line : program.readAllStandardOutput().split('\n')) {
            QVERIFY2(!line.startsWith("fault"), line.constData());
            if (line == "-")
                ++refused;
            else if (!line.isEmpty())
                approved.append(QString::fromLatin1(line));
        }
    }
    // 30 approved and 50 - 30 = 20 refused, with the card at exactly zero.
    QCOMPARE(approved.size(), 30);
    QCOMPARE(refused, 2 * kEach - 30);
    QCOMPARE(sim.giftBalance(kGiftNumber), std::optional<double>(0.0));
    const QList<JournalEntry> entries = sim.journalEntries();
    // One entry for the load plus one for every redeem, refused ones included.
    QCOMPARE(entries.size(), 1 + 2 * kEach);
    qint64 spent = 0;
    // The open redeems must total 3000 cents, and each must match one id a child printed.
    // removeOne fails on a second match, and the list must end empty, so no approval goes
    // unjournaled or is journaled twice.
    for (const JournalEntry &e : entries)
        if (e.type == u"GiftRedeem" && e.state == kOpenState) {
            spent += e.cents;
            QVERIFY(approved.removeOne(QString::number(e.id)));
        }
    QCOMPARE(spent, qint64(3000));
    QVERIFY(approved.isEmpty());
}

// Two programs loading one card on a new journal at once: the first to hold the journal
// makes the key, the other finds it, so the card stays one card with both loads on it.
void TestSimulatorJournal::twoProgramsMakeOneKey()
{
    // Repeated five times in fresh folders, since the two programs may not collide in any one
    // round.
    for (int round = 0; round < 5; ++round) {
        vtl::test::WorkingFolder folder;
        QProcess programs[2];
        for (QProcess &program : programs) {
            program.setWorkingDirectory(folder.path());
            program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--add"), QStringLiteral("3")});
        }
        for (QProcess &program : programs) {
            QVERIFY(program.waitForFinished(60000));
            const QByteArray out = program.readAllStandardOutput();
            // Ids are digits only, so any '-' in the output means a load was refused.
            QVERIFY2(!out.contains("fault") && !out.contains('-'), out.constData());
        }
        std::unique_ptr<Simulator> holder;
        Simulator &sim = *newSimulator(holder);
        // Both loads of 3.00 must land on one card; had each program made its own key, there would
        // be two cards.
        QCOMPARE(sim.giftCards().size(), 1);
        QCOMPARE(sim.giftBalance(kGiftNumber), std::optional<double>(6.0));
    }
}

// Another program holding the journal past the wait: a clear message, nothing charged,
// nothing journaled; once it lets go, the next sale goes through.
void TestSimulatorJournal::journalInUseChargesNothing()
{
    vtl::test::WorkingFolder folder;
    std::unique_ptr<Simulator> holder;
    Simulator &sim = *newSimulator(holder);
    // A short busy timeout, so that attempts against the locked journal fail quickly.
    sim.setJournalBusyTimeout(100);
    // Request is fresh after construction, so no PrepareTransaction is needed before this first
    // sale.
    sim.Request().Amount = 5;
    QVERIFY(sim.RunCreditSale());
    {
        // A second connection to the same file; BEGIN IMMEDIATE takes SQLite's write lock and
        // holds it until the ROLLBACK below.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(folder.filePath(QStringLiteral("SimulatorJournal.db")));
        QVERIFY(other.open());
        QSqlQuery lock(other);
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        for (const bool redeem : {false, true}) {
            sim.PrepareTransaction();
            sim.Request().Amount = 6;
            const bool approved = redeem ? giftOperation(sim, Simulator::Operation::GiftAddValue, 6) : sim.RunCreditSale();
            QVERIFY(!approved);
            // A refusal must leave neither a transaction id nor an approval number behind.
            QVERIFY(sim.Result().TransactionId.isEmpty() && sim.Result().ApprovalNumber.isEmpty());
            QVERIFY2(sim.ErrorDescription().contains(QStringLiteral("is in use"))
                         && sim.ErrorDescription().contains(QStringLiteral("Nothing was charged")),
                     qPrintable(sim.ErrorDescription()));
        }
        QVERIFY(sim.RunCloseBatch().contains(QStringLiteral("is in use")));
        // `other` and `lock` go out of scope at the end of this block, so no object still uses the
        // connection when removeDatabase drops it.
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // Only the sale from before the lock is journaled, and it is still open, so the refused batch
    // close settled nothing.
    QCOMPARE(sim.journalEntries().size(), 1);
    QCOMPARE(sim.journalEntries().first().state, kOpenState);
    sim.PrepareTransaction();
    sim.Request().Amount = 7;
    QVERIFY(sim.RunCreditSale());
}

void TestSimulatorJournal::unusableDatabaseIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // "foreign" and "later" are not file contents; the test body recognizes them and builds real
    // databases in their place.
    QTest::newRow("damaged") << QByteArray(8192, 'x') << QStringLiteral("file is not a database");
    QTest::newRow("cut short") << QByteArray("SQLite format 3") << QStringLiteral("could not be read");
    QTest::newRow("another program's database") << QByteArray("foreign") << QStringLiteral("not a simulator journal");
    QTest::newRow("a later version") << QByteArray("later") << QStringLiteral("another version");
}

// A database the simulator cannot use is never written: the clerk is told, and nothing
// is charged.
void TestSimulatorJournal::unusableDatabaseIsLeftAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    vtl::test::WorkingFolder folder;
    const QString path = folder.filePath(QStringLiteral("SimulatorJournal.db"));
    // Both are valid SQLite files with user_version set: one holds an unrelated table, the other
    // has an application id set.
    if (content == "foreign" || content == "later") {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(content == "foreign" ? QStringLiteral("CREATE TABLE notes (text TEXT)")
                                                : QStringLiteral("PRAGMA application_id = 1448365130")));
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = 7")));
            // The connection is closed and goes out of scope before removeDatabase. The bytes are
            // read back afterwards, as the content that must stay untouched.
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("make"));
        content = folder.read(QStringLiteral("SimulatorJournal.db"));
    } else {
        folder.write(QStringLiteral("SimulatorJournal.db"), content);
    }
    std::unique_ptr<Simulator> holder;
    Simulator &sim = *newSimulator(holder);
    sim.Request().Amount = 5;
    // A sale, a gift load and a batch close are each refused, and the message names both the file
    // and the reason.
    QVERIFY(!sim.RunCreditSale());
    QVERIFY(sim.Result().ApprovalNumber.isEmpty());
    QVERIFY2(sim.ErrorDescription().contains(path) && sim.ErrorDescription().contains(reason),
             qPrintable(sim.ErrorDescription()));
    QVERIFY(!giftOperation(sim, Simulator::Operation::GiftAddValue, 5));
    QVERIFY(sim.RunCloseBatch().contains(reason));
    // The file keeps every byte it had.
    QCOMPARE(folder.read(QStringLiteral("SimulatorJournal.db")), content);
}

void TestSimulatorJournal::readOnlyJournalChargesNothing_data()
{
    QTest::addColumn<bool>("journalThere");
    QTest::newRow("a read-only folder without a journal") << false;
    QTest::newRow("a read-only journal") << true;
}

// A folder or journal the program may not write: every operation is refused with a
// message naming the journal, and the journal keeps what it held.
void TestSimulatorJournal::readOnlyJournalChargesNothing()
{
    QFETCH(bool, journalThere);
    vtl::test::WorkingFolder folder;
    const QString path = folder.filePath(QStringLiteral("SimulatorJournal.db"));
    if (journalThere) {
        // Build a journal holding one 5.00 sale first, so there is something to protect.
        std::unique_ptr<Simulator> holder;
        Simulator &sim = *newSimulator(holder);
        sim.Request().Amount = 5;
        QVERIFY(sim.RunCreditSale());
    }
    const QByteArray before = journalThere ? folder.read(QStringLiteral("SimulatorJournal.db")) : QByteArray();
    // Every file becomes read-only (0400) and the folder read-and-enter only (0500), so no file
    // can be written or created there. The checks run through runUnprivileged, and failures are
    // gathered as Findings text rather than asserted inside the lambda.
    vtl::test::handToUnprivileged(folder.path());
    for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
        QCOMPARE(::chmod(QFile::encodeName(folder.filePath(name)).constData(), 0400), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0500), 0);
    const QString findings = vtl::test::runUnprivileged([&] {
        vtl::test::Findings f;
        std::unique_ptr<Simulator> holder;
        Simulator &sim = *newSimulator(holder, QStringLiteral("Prompt=No;TestCard=") + kGiftNumber);
        sim.Request().Amount = 6;
        f.expect(!sim.RunCreditSale() && sim.Result().ApprovalNumber.isEmpty(), QStringLiteral("a sale was approved"));
        f.expect(sim.ErrorDescription().contains(path), QStringLiteral("the sale's message: ") + sim.ErrorDescription());
        f.expect(!giftOperation(sim, Simulator::Operation::GiftAddValue, 6), QStringLiteral("a gift card was loaded"));
        f.expect(sim.RunCloseBatch().contains(path), QStringLiteral("the batch close's message"));
        return f.text();
    });
    ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
    QVERIFY2(findings.isEmpty(), qPrintable(findings));
    // Either the journal keeps its bytes, or no database was created at all.
    if (journalThere)
        QCOMPARE(folder.read(QStringLiteral("SimulatorJournal.db")), before);
    else
        QVERIFY(!QFileInfo::exists(path));
}

void TestSimulatorJournal::exportIsCsvOfTheWholeJournal()
{
    // 1205 cents is written as 12.05, and UTC as +00:00. The gift key has no column, so it does
    // not appear in the output.
    JournalEntry sale{7, QDateTime(QDate(2025, 6, 15), QTime(12, 0), QTimeZone::utc()), QStringLiteral("CreditSale"),
                      1205, QStringLiteral("XXXXXXXXXXXX4242"), QStringLiteral("A1B2C3"), kVoidedState,
                      QStringLiteral("VISA"), 0, QString(64, u'a'), {}};
    // No time, 5 cents (0.05) and void of 7. The reason holds quotes, a comma and CR LF, so the
    // field is quoted with its inner quotes doubled; the sale's void of 0 and empty reason both
    // become empty fields.
    JournalEntry declined{8, {}, QStringLiteral("Void"), 5, {}, {}, kDeclinedState, {}, 7, {},
                          QStringLiteral("Said \"no\", twice\r\nreally")};
    QCOMPARE(journalCsv({sale, declined}),
             QByteArray("id,time,type,amount,account,approval,state,card type,void of,reason\r\n"
                        "7,2025-06-15T12:00:00+00:00,CreditSale,12.05,XXXXXXXXXXXX4242,A1B2C3,voided,VISA,,\r\n"
                        "8,,Void,0.05,,,declined,,7,\"Said \"\"no\"\", twice\r\nreally\"\r\n"));
}

// Called with --redeem N or --add N, the program acts as a child of the two-program tests;
// otherwise it runs the test slots. QCoreApplication is made first because the tests use
// applicationFilePath and QProcess.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--redeem") == 0)
        return giftInChild(Simulator::Operation::GiftRedeem, QByteArray(argv[2]).toInt());
    if (argc == 3 && qstrcmp(argv[1], "--add") == 0)
        return giftInChild(Simulator::Operation::GiftAddValue, QByteArray(argv[2]).toInt());
    TestSimulatorJournal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_simulatorjournal.moc"
