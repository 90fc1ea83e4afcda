// The payment simulator's rules, gift cards, voids, batch close and journal, driven
// directly with scripted card entries, and through the program's transaction commands.
#include "app/session.h"
#include "payment/transactioncommands.h"
#include "simulator/cardrules.h"
#include "simulator/journal.h"
#include "simulator/journalkey.h"
#include "simulator/setuptext.h"
#include "simulator/simulator.h"
#include "tests/support/sessionfixture.h"
#include "tests/support/testsupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vtl::simulator;
using Op = Simulator::Operation;

// Registering these two types lets them serve as columns of the data-driven tests, so
// QTest::addColumn and QFETCH can carry an operation and a scripted card entry from each row.
Q_DECLARE_METATYPE(Simulator::Operation)
Q_DECLARE_METATYPE(vtl::simulator::CardEntryData)

namespace {

// Every simulator here gets this fixed clock, so expiry checks and transaction ids do not depend
// on when the tests run. The "expiry passed" and "expiry this month" rows are placed one month
// before this clock's month and in its own month.
const QDateTime kNow(QDate(2025, 6, 15), QTime(12, 0));

// What the journal's database holds on disk, its write-ahead log included.
QByteArray journalBytes(const vtl::test::WorkingFolder &folder)
{
    // The main database file alone can miss recent writes that are still in its write-ahead log,
    // so a secret that reached the disk could go unseen by the searches that use these bytes.
    QByteArray bytes = folder.read(QStringLiteral("SimulatorJournal.db"));
    // The log exists only while the database keeps one, so a missing log file simply adds nothing.
    if (QFileInfo::exists(folder.filePath(QStringLiteral("SimulatorJournal.db-wal"))))
        bytes += folder.read(QStringLiteral("SimulatorJournal.db-wal"));
    return bytes;
}

// Builds the entry a clerk would type for a card. The default expiry lies far in the future, so
// only the rows that pass their own expiry test it. The default empty PIN means secretsOf adds no
// PIN for credit rows.
CardEntryData card(const QString &number, const QString &expiry = QStringLiteral("12/34"),
                   const QString &name = QStringLiteral("Pat Example"), const QString &pin = {})
{
    CardEntryData data;
    data.cardNumber = number;
    data.expiry = expiry;
    data.name = name;
    data.pin = pin;
    return data;
}

// An ACH entry carries only routing, account and name. With no card number or expiry, secretsOf's
// only secrets are the two bank numbers.
CardEntryData bank(const QString &routing, const QString &account)
{
    CardEntryData data;
    data.routing = routing;
    data.account = account;
    data.name = QStringLiteral("Pat Example");
    return data;
}

// A gift card entry holds only its number, which is what the gift operations read.
CardEntryData gift(const QString &number)
{
    CardEntryData data;
    data.cardNumber = number;
    return data;
}

// True when the process's writable memory holds, somewhere, `width` bytes for which
// `matchesAt` is true (a core dump shows what is found here). The search allocates
// nothing: a freed buffer it looks for stays as it was left.
template <typename Matcher>
bool memoryHolds(qsizetype width, const Matcher &matchesAt)
{
    // The buffers are static because the search must not allocate. A heap allocation could reuse a
    // freed block that still holds the text being searched for, and overwrite it before it is
    // found.
    static char maps[1 << 20];
    constexpr qsizetype kChunk = 1 << 20;
    // The 128 spare bytes take the overlap read past each chunk. This is why the assertion below
    // limits `width` to 128.
    static char chunk[kChunk + 128];
    Q_ASSERT(width <= 128);
    // The maps file can arrive in several short reads. They are added up until end of file, or
    // until one byte is left for the terminator.
    const int mapsFile = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    size_t mapsSize = 0;
    ssize_t got = 0;
    while (mapsFile >= 0 && mapsSize < sizeof maps - 1 && (got = ::read(mapsFile, maps + mapsSize, sizeof maps - 1 - mapsSize)) > 0)
        mapsSize += static_cast<size_t>(got);
    // The terminator stops strchr, sscanf and the line loop at the end of the text that was read.
    maps[mapsSize] = '\0';
    // /proc/self/mem lets pread take the process's own virtual addresses as file offsets, so each
    // region is read where it lies.
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    // A search that cannot read memory would report "not found" and let the wipe tests pass for no
    // reason, so the whole run stops instead.
    if (mapsFile < 0 || memory < 0)
        qFatal("process memory cannot be read");
    ::close(mapsFile);
    bool found = false;
    for (const char *line = maps; !found && *line;) {
        const char *next = std::strchr(line, '\n');
        unsigned long start = 0;
        unsigned long end = 0;
        char permissions[5] = {};
        // A sanitizer's shadow memory spans terabytes that never hold text: left out, as
        // reading it would take hours.
        constexpr unsigned long kLargestRegion = 1ul << 36;
        // Only regions that are both readable and writable are scanned. The heap and stack, where
        // typed text and its freed copies live, are of that kind. Read-only mappings such as code
        // cannot gain a copy at run time.
        const bool writable = std::sscanf(line, "%lx-%lx %4s", &start, &end, permissions) == 3
                              && permissions[0] == 'r' && permissions[1] == 'w' && end - start <= kLargestRegion;
        // The line pointer moves on before the region is scanned. A last line without a newline
        // moves to the terminator, and that ends the outer loop.
        line = next ? next + 1 : line + std::strlen(line);
        // The loop steps by kChunk, but each read is `width` bytes longer, as the next line shows.
        for (unsigned long at = start; writable && !found && at < end; at += kChunk) {
            // Each chunk overlaps the next by one text, so none falls between two.
            const size_t size = std::min<unsigned long>(kChunk + width, end - at);
            // A short read ends only this region. The outer loop goes on with the next line of the
            // maps file.
            if (::pread(memory, chunk, size, static_cast<off_t>(at)) != static_cast<ssize_t>(size))
                break; // a region the kernel does not show ([vvar] and the like)
            // A match needs `width` bytes in the buffer, so the last starting offset is size −
            // width.
            for (size_t i = 0; !found && i + width <= size; ++i)
                found = matchesAt(chunk + i);
        }
    }
    ::close(memory);
    // `chunk` is itself writable static memory. If the found bytes were left in it, the next
    // search would find them there and report a copy that the code under test never made.
    std::memset(chunk, 0, sizeof chunk); // the copy that was found must not be found next time
    return found;
}

// Whether memory holds `latin1` as UTF-16 text, the way a QString keeps it. The text
// searched for is kept as Latin-1 only, so the search cannot find itself.
bool memoryHoldsUtf16(const QByteArray &latin1)
{
    // A QString keeps each of these characters as two bytes. The match is each Latin-1 byte
    // followed by a zero byte, so the width is twice the text's length.
    return memoryHolds(2 * latin1.size(), [&latin1](const char *at) {
        for (qsizetype j = 0; j < latin1.size(); ++j)
            if (at[2 * j] != latin1[j] || at[2 * j + 1] != 0)
                return false;
        return true;
    });
}

// Whether memory holds `text` one byte a character, as UTF-8 or Latin-1 keep digits.
// The text searched for is kept as UTF-16 only, so the search cannot find itself.
bool memoryHoldsBytes(const QString &text)
{
    // Each QChar's code is compared with a single byte. The QString's own UTF-16 storage has zero
    // bytes between its digits, so it never matches.
    return memoryHolds(text.size(), [&text](const char *at) {
        for (qsizetype j = 0; j < text.size(); ++j)
            if (text.at(j).unicode() != static_cast<unsigned char>(at[j]))
                return false;
        return true;
    });
}

// A simulator with a script for its entry window; the script stays reachable.
struct Rig
{
    // The Simulator owns the scripted entry once it is moved in. This raw pointer stays valid only
    // while `sim` lives, and the tests use it to queue answers and to read the requests and
    // declines.
    ScriptedCardEntry *entry = nullptr;
    std::unique_ptr<Simulator> sim;

    // The setup is loaded before PrepareTransaction. A test can then change Request and Options
    // directly and call a Run method without preparing again.
    explicit Rig(const QString &setup = {})
    {
        auto scripted = std::make_unique<ScriptedCardEntry>();
        entry = scripted.get();
        // The same fixed clock drives expiry and ids in every Rig.
        sim = std::make_unique<Simulator>(std::move(scripted), [] { return kNow; });
        sim->LoadSetup(setup);
        sim->PrepareTransaction();
    }

    // Maps each operation to its Run call. Card, debit and ACH calls return approval directly. The
    // gift calls return nothing, so their outcome is read from Result afterwards.
    bool run(Op op)
    {
        switch (op) {
        case Op::CreditSale: return sim->RunCreditSale();
        case Op::CreditAuth: return sim->RunCreditAuth();
        case Op::CreditReturn: return sim->RunCreditReturn();
        case Op::DebitSale: return sim->RunDebitSale();
        case Op::DebitReturn: return sim->RunDebitReturn();
        case Op::AchSale: return sim->RunACHSale();
        case Op::AchReturn: return sim->RunACHReturn();
        case Op::GiftRedeem: sim->RunGiftRedeem(); break;
        case Op::GiftAddValue: sim->RunGiftAddValue(); break;
        case Op::GiftBalance: sim->RunGiftBalance(); break;
        }
        return sim->Result().Approved;
    }

    // Each call starts a fresh transaction, so the previous amount and result are cleared. It then
    // queues exactly one answer for the entry window to take.
    bool gift(Op op, const QString &number, double amount)
    {
        sim->PrepareTransaction();
        sim->Request().Amount = amount;
        entry->answers.append(::gift(number));
        return run(op);
    }

    bool sale(const QString &number, double amount, Op op = Op::CreditSale)
    {
        sim->PrepareTransaction();
        sim->Request().Amount = amount;
        entry->answers.append(card(number));
        return run(op);
    }

    // Only the id to void is set, so the amount stays at the zero PrepareTransaction leaves. The
    // void's value comes from the journaled original.
    bool voidId(QString id)
    {
        sim->PrepareTransaction();
        sim->Request().TransactionIdToVoid = id;
        return sim->RunVoid();
    }
};

// The program's session with the real simulator in place of the fake component.
struct HostRig : vtl::test::SessionFixture
{
    // Set only when loadComponent calls the factory installed by hostPlatform. It is null before
    // that.
    ScriptedCardEntry *entry = nullptr;
    // The session is built from a platform whose component factory makes a real Simulator, so the
    // program's commands reach the simulator as they would in use.
    vtl::Session session{hostPlatform()};

    explicit HostRig(const QString &setup)
    {
        QVERIFY(session.loadComponent());
        session.loadSettingsFiles();
        session.setupText() = setup;
    }

    vtl::Platform hostPlatform()
    {
        vtl::Platform p = platform();
        // Replaces the fixture's component factory. The scripted entry window and the fixed clock
        // go inside the Simulator, and `entry` keeps a pointer to the script for the tests.
        p.createComponent = [this]() -> vtl::Result<std::unique_ptr<vtl::PaymentComponent>> {
            auto scripted = std::make_unique<ScriptedCardEntry>();
            entry = scripted.get();
            return std::unique_ptr<vtl::PaymentComponent>(
                std::make_unique<Simulator>(std::move(scripted), [] { return kNow; }));
        };
        return p;
    }

    // The amount is given as text, the way the program's command receives what the clerk typed.
    void run(vtl::TransactionCommand command, const QString &amount)
    {
        runTransactionCommand(command, amount, session);
    }
    // The text of the most recent print job. It is empty when nothing has been printed, so a
    // failed check shows an empty receipt rather than crashing.
    QString lastReceipt() const { return printer.jobs.isEmpty() ? QString() : QString::fromUtf8(printer.jobs.last().text); }
};

// Checks every secret as a substring of each of the result's seven text fields. The first hit
// makes it false. Numeric fields such as Balance are not searched.
bool leaksNothing(const vtl::PaymentResult &r, const QStringList &secrets)
{
    const QStringList fields{r.TransactionType, r.TransactionId, r.ApprovalNumber, r.CardType,
                             r.AccountNumber,   r.BillingName,   r.Message};
    for (const QString &secret : secrets)
        for (const QString &f : fields)
            if (f.contains(secret))
                return false;
    return true;
}

// What the clerk typed that must never come back in a result: the whole card, bank
// account and routing numbers (the last four digits are what the mask shows), the
// expiry and the PIN.
QStringList secretsOf(const CardEntryData &entry)
{
    // Numbers of four digits or fewer are left out, since the mask shows the last four in full.
    // For example, the "ach return" row's account "1234" comes back as "1234".
    QStringList secrets;
    for (const QString &number : {digitsOnly(entry.cardNumber), digitsOnly(entry.account), digitsOnly(entry.routing)})
        if (number.size() > 4)
            secrets.append(number);
    if (!entry.expiry.isEmpty())
        secrets.append(entry.expiry);
    // A PIN shorter than four characters, such as the "debit short pin" row's "12", could appear
    // by chance inside an id or approval number, so it is not counted as a leak.
    if (entry.pin.size() >= 4)
        secrets.append(entry.pin);
    return secrets;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name, and QFETCH or QTEST read the current row there.
class TestSimulator : public QObject
{
    Q_OBJECT
private slots:
    void rules();
    void setupText_data();
    void setupText();
    void setupTextRoundTripKeepsUnknownKeys();
    void setupNotesAreShownOnceAndTheSaleGoesOn();

    void outcomes_data();
    void outcomes();
    void entryWindowIsAskedForTheOperation();
    void cancelDeclinesAndRecordsNothing();
    void withoutPromptTheTestValuesServe();
    void prepareTransactionClearsEverything();
    void idsRiseAcrossRestarts();

    void giftCards();
    void giftNumberTypedWithSpacesOrDashesIsOneCard();
    void giftRedeem_data();
    void giftRedeem();
    void amountsKeepTheirCents_data();
    void amountsKeepTheirCents();
    void giftNumbersAreNotKeptInFull();
    void damagedKeyStopsOnlyGiftOperations_data();
    void damagedKeyStopsOnlyGiftOperations();

    void voidOfEachState();
    void voidOfGiftGivesValueBack();
    void closeBatch();

    void journalSurvivesReload();
    void journalHoldsNoSecrets();
    void enteredNumbersAreWipedFromMemory_data();
    void enteredNumbersAreWipedFromMemory();
    void giftKeyLeavesNoCopyOfTheNumber();
    void unreadableJournalIsAFaultAndStaysUntouched();
    void anotherUsersLinksAreNotFollowed();
};

// Exercises the pure card rules without a simulator or journal.
void TestSimulator::rules()
{
    // A Luhn worked example: doubling every second digit from the right turns each 4 into 8. Eight
    // 8s and eight 2s sum to 80, a multiple of ten. Ending in 1 instead gives 79, which fails. The
    // eleven-digit number is refused whatever its sum.
    QVERIFY(luhnValid(QStringLiteral("4242424242424242")));
    QVERIFY(!luhnValid(QStringLiteral("4242424242424241")));
    QVERIFY(!luhnValid(QStringLiteral("42424242424")));
    // Routing weights 3, 7, 1 repeat. For 110000000 the sum is 1·3 + 1·7 = 10, which is valid. For
    // 021000021 it is 2·7 + 1·1 + 2·7 + 1·1 = 30, also valid. A final 1 makes the sum 11, and
    // eight digits fail on length.
    QVERIFY(abaValid(QStringLiteral("110000000")));
    QVERIFY(abaValid(QStringLiteral("021000021")));
    QVERIFY(!abaValid(QStringLiteral("110000001")));
    QVERIFY(!abaValid(QStringLiteral("11000000")));
    // All but the last four digits become X. A number of four digits or fewer stays as it is.
    QCOMPARE(maskAccount(QStringLiteral("4242424242424242")), QStringLiteral("XXXXXXXXXXXX4242"));
    QCOMPARE(maskAccount(QStringLiteral("4242")), QStringLiteral("4242"));
    // The type comes from the number's leading digits. 2720 is inside MC's 2-series range and 2721
    // is just past it, so it falls back to the generic "CARD".
    QCOMPARE(cardTypeFor(QStringLiteral("6500000000000002")), QStringLiteral("DISC"));
    QCOMPARE(cardTypeFor(QStringLiteral("2720990000000000")), QStringLiteral("MC"));
    QCOMPARE(cardTypeFor(QStringLiteral("2721000000000000")), QStringLiteral("CARD"));
    // Spaces and dashes are dropped, but any other non-digit makes the whole result empty instead
    // of being skipped.
    QCOMPARE(digitsOnly(QStringLiteral("4242 4242-4242 4242")), QStringLiteral("4242424242424242"));
    QVERIFY(digitsOnly(QStringLiteral("4242x")).isEmpty());
    // Four digits without a slash are accepted. Month 00 and a one-digit month are refused.
    QVERIFY(parseExpiry(QStringLiteral("0125")));
    QVERIFY(!parseExpiry(QStringLiteral("00/25")));
    QVERIFY(!parseExpiry(QStringLiteral("1/25")));
}

// Each row gives a setup text and what reading it must yield. In these rows a bad value expects
// status 2, a part that is not Key=Value expects 1, and an unknown key expects 3. `problems` lists
// the exact notes in order.
void TestSimulator::setupText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<QString>("testCard");
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QStringList>("problems");

    const QString visa = QStringLiteral("4242424242424242");
    const QString mc = QStringLiteral("5555555555554444");
    const QString journal = QStringLiteral("SimulatorJournal.txt");
    // Message for a value that fails its check. It names the key, the value as cleaned for
    // display, and the default used instead.
    const auto badValue = [](const QString &key, const QString &value, const QString &fallback) {
        return QStringLiteral("The setup key \"%1\" cannot take the value \"%2\"; its default \"%3\" is used.")
            .arg(key, value, fallback);
    };
    const auto notKeyValue = [](const QString &part) {
        return QStringLiteral("The setup text's part \"%1\" is not Key=Value; it is ignored.").arg(part);
    };
    QTest::newRow("empty") << QString() << 0 << true << visa << journal << QStringList();
    QTest::newRow("keys") << QStringLiteral("Prompt=No;TestCard=5555555555554444;Journal=j.txt") << 0 << false << mc
                          << QStringLiteral("j.txt") << QStringList();
    // Keys are matched without regard to case, spaces around keys and values are trimmed, and
    // empty parts between semicolons are skipped.
    QTest::newRow("case and spaces") << QStringLiteral(" prompt = no ; ;") << 0 << false << visa << journal
                                     << QStringList();
    // What cannot be used is named and left out; the rest of the text still counts.
    QTest::newRow("unknown key") << QStringLiteral("Gateway=Test;Prompt=No") << 3 << false << visa << journal
                                 << QStringList{QStringLiteral(
                                        "The setup key \"Gateway\" is not known to the simulator; it is ignored.")};
    // A part with no '=' is ignored. The parts before it still apply, so Prompt is No.
    QTest::newRow("piece without =") << QStringLiteral("Prompt=No;Journal") << 1 << false << visa << journal
                                     << QStringList{notKeyValue(QStringLiteral("Journal"))};
    QTest::newRow("empty key") << QStringLiteral("Prompt=No;=x") << 1 << false << visa << journal
                               << QStringList{notKeyValue(QStringLiteral("=x"))};
    // A line break does not separate parts, so Prompt's value runs on to the end and fails. The
    // note shows the break as '?', Prompt falls back to Yes, and Journal is never set.
    QTest::newRow("line break") << QStringLiteral("Prompt=No\nJournal=x") << 2 << true << visa << journal
                                << QStringList{badValue(u"Prompt"_qs, u"No?Journal=x"_qs, u"Yes"_qs)};
    QTest::newRow("bad prompt") << QStringLiteral("Prompt=Nope;TestCard=5555555555554444") << 2 << true << mc
                                << journal << QStringList{badValue(u"Prompt"_qs, u"Nope"_qs, u"Yes"_qs)};
    // A later key of the same name replaces the earlier value. When the later value is bad, the
    // result is the default Yes, not the earlier No.
    QTest::newRow("bad value after a good one")
        << QStringLiteral("Prompt=No;PROMPT=Maybe") << 2 << true << visa << journal
        << QStringList{badValue(u"Prompt"_qs, u"Maybe"_qs, u"Yes"_qs)};
    QTest::newRow("bad expiry") << QStringLiteral("Prompt=No;TestExpiry=2034") << 2 << false << visa << journal
                                << QStringList{badValue(u"TestExpiry"_qs, u"2034"_qs, u"12/34"_qs)};
    // A value that is empty after trimming is bad too. Each failing key gets its own note, in text
    // order.
    QTest::newRow("bad card, empty journal")
        << QStringLiteral("TestCard=card;Journal= ;Prompt=No") << 2 << false << visa << journal
        << QStringList{badValue(u"TestCard"_qs, u"card"_qs, u"4242424242424242"_qs),
                       badValue(u"Journal"_qs, u""_qs, u"SimulatorJournal.txt"_qs)};
    // Worked example: the value is 25 j's, a tab and 25 j's, 51 characters. The note shows the tab
    // as '?' and keeps 40 characters, 25 + 1 + 14, then an ellipsis.
    const QString half(25, u'j');
    QTest::newRow("long value shortened")
        << QStringLiteral("Journal=%1\t%1").arg(half) << 2 << true << visa << journal
        << QStringList{badValue(u"Journal"_qs, half + u'?' + half.left(14) + QChar(0x2026), journal)};
    // Only the first five bad parts are named. The remaining two of the seven are counted in one
    // closing line.
    QStringList garbage;
    for (int i = 1; i <= 5; ++i)
        garbage.append(notKeyValue(QStringLiteral("x%1").arg(i)));
    garbage.append(QStringLiteral("The setup text holds 2 more such parts."));
    QTest::newRow("garbage") << QStringLiteral("x1;x2;x3;x4;x5;x6;x7") << 1 << true << visa << journal << garbage;
}

void TestSimulator::setupText()
{
    QFETCH(QString, text);
    // The reader alone, with no simulator, must give the expected status, values and notes.
    const SetupReading reading = readSetup(text);
    QTEST(reading.status, "status");
    QTEST(reading.setup.prompt, "prompt");
    QTEST(reading.setup.testCard, "testCard");
    QTEST(reading.setup.journal, "journal");
    QTEST(reading.problems, "problems");

    // The simulator raises the same through its error description, and goes on.
    vtl::test::WorkingFolder folder;
    // A simulator with no entry window, used only to load the same text. Its notes must match the
    // reader's, joined with newlines.
    Simulator sim(nullptr, [] { return kNow; });
    QTEST(sim.LoadSetup(text), "status");
    QCOMPARE(sim.ErrorDescription(), reading.problems.join(u'\n'));
    QCOMPARE(sim.currentSetup(), reading.setup);
    // Starting a transaction clears the error description, so a note is shown once and does not
    // block the next operation.
    sim.PrepareTransaction();
    QVERIFY(sim.ErrorDescription().isEmpty());
}

void TestSimulator::setupTextRoundTripKeepsUnknownKeys()
{
    // The unknown part is split at its first '=', so the key is Gateway and the value "Test=1". It
    // is kept so that writing the setup back out does not lose it.
    SetupReading reading = readSetup(QStringLiteral("Gateway=Test=1;Prompt=No"));
    QCOMPARE(reading.status, int(SetupUnknownKey));
    SimulatorSetup setup = reading.setup;
    setup.testName = QStringLiteral("A;B");
    // The written text puts unknown keys first, then every known key. The ';' in the name is
    // dropped because it would split the part in two when read again.
    const QString text = vtl::simulator::setupText(setup);
    QCOMPARE(text, QStringLiteral("Gateway=Test=1;Prompt=No;TestCard=4242424242424242;TestExpiry=12/34;"
                                  "TestName=AB;Journal=SimulatorJournal.txt"));
    QCOMPARE(readSetup(text).setup.prompt, false);
    // With no keys set, the written text lists each known key at its default.
    QCOMPARE(vtl::simulator::setupText(SimulatorSetup()),
             QStringLiteral("Prompt=Yes;TestCard=4242424242424242;TestExpiry=12/34;TestName=TEST CARDHOLDER;"
                            "Journal=SimulatorJournal.txt"));
}

void TestSimulator::setupNotesAreShownOnceAndTheSaleGoesOn()
{
    using vtl::TransactionCommand;
    // The real session with an unknown key in the setup. Both sales must still be approved.
    HostRig rig(QStringLiteral("Prompt=No;Colour=Blue"));
    const QString colour = QStringLiteral("The setup key \"Colour\" is not known to the simulator; it is ignored.");
    rig.run(TransactionCommand::CreditSale, QStringLiteral("5.00"));
    rig.run(TransactionCommand::CreditSale, QStringLiteral("6.00"));
    // Two sales with the same text show the note only once.
    QCOMPARE(rig.messages.take(), QStringList{colour});
    QCOMPARE(rig.printer.jobs.size(), 2); // both sales approved and printed

    // Another text is another note; a bad value falls back to its default.
    rig.session.setupText() = QStringLiteral("Prompt=No;TestExpiry=2034");
    rig.run(TransactionCommand::CreditSale, QStringLiteral("7.00"));
    rig.run(TransactionCommand::CreditSale, QStringLiteral("8.00"));
    QCOMPARE(rig.messages.take(),
             QStringList{QStringLiteral(
                 "The setup key \"TestExpiry\" cannot take the value \"2034\"; its default \"12/34\" is used.")});
    QCOMPARE(rig.printer.jobs.size(), 4);

    // The notice of a text journal carried over comes with the notes, once.
    rig.folder.write(QStringLiteral("Old.txt"), kJournalHeaderFormat1 + "\nSalt 1\nLastId 5\n");
    rig.session.setupText() = QStringLiteral("Prompt=No;Journal=Old.txt");
    rig.run(TransactionCommand::CreditSale, QStringLiteral("9.00"));
    rig.run(TransactionCommand::CreditSale, QStringLiteral("9.50"));
    const QStringList shown = rig.messages.take();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("Old.txt.imported")), qPrintable(shown.first()));
    QCOMPARE(rig.printer.jobs.size(), 6);
}

// One row per decision the simulator makes for a card, debit or ACH entry. `type`, `cardType` and
// `account` are what the result must carry, declines included.
void TestSimulator::outcomes_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<CardEntryData>("entry");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("approved");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("cardType");
    QTest::addColumn<QString>("account");

    const QString ok = QStringLiteral("APPROVED");
    const auto row = [](const char *name, Op op, const CardEntryData &entry, double amount, bool approved,
                        const QString &message, const char *type, const char *cardType, const char *account) {
        QTest::newRow(name) << op << entry << amount << approved << message << QString::fromLatin1(type)
                            << QString::fromLatin1(cardType) << QString::fromLatin1(account);
    };
    const QString v = QStringLiteral("4242424242424242");
    row("visa", Op::CreditSale, card(v), 12.5, true, ok, "CreditSale", "VISA", "XXXXXXXXXXXX4242");
    row("visa spaced", Op::CreditSale, card(QStringLiteral("4242 4242 4242 4242")), 1, true, ok, "CreditSale", "VISA",
        "XXXXXXXXXXXX4242");
    row("mc 51-55", Op::CreditSale, card(QStringLiteral("5555555555554444")), 1, true, ok, "CreditSale", "MC",
        "XXXXXXXXXXXX4444");
    row("mc 2-series", Op::CreditSale, card(QStringLiteral("2223003122003222")), 1, true, ok, "CreditSale", "MC",
        "XXXXXXXXXXXX3222");
    row("amex", Op::CreditSale, card(QStringLiteral("378282246310005")), 1, true, ok, "CreditSale", "AMEX",
        "XXXXXXXXXXX0005");
    row("discover", Op::CreditSale, card(QStringLiteral("6011111111111117")), 1, true, ok, "CreditSale", "DISC",
        "XXXXXXXXXXXX1117");
    row("other card", Op::CreditSale, card(QStringLiteral("3056930009020004")), 1, true, ok, "CreditSale", "CARD",
        "XXXXXXXXXXXX0004");
    row("auth", Op::CreditAuth, card(v), 0.05, true, ok, "CreditAuth", "VISA", "XXXXXXXXXXXX4242");
    row("return", Op::CreditReturn, card(v), 3, true, ok, "CreditReturn", "VISA", "XXXXXXXXXXXX4242");
    row("luhn", Op::CreditSale, card(QStringLiteral("4242424242424241")), 1, false,
        QStringLiteral("Invalid card number."), "CreditSale", "VISA", "XXXXXXXXXXXX4241");
    // Letters empty the digits, so the type is the generic one and there is no masked account.
    row("letters", Op::CreditSale, card(QStringLiteral("4242abcd")), 1, false, QStringLiteral("Invalid card number."),
        "CreditSale", "CARD", "");
    // The same number is declined for a sale and a return, while the insufficient-funds number
    // below fails only sales: a return adds money instead of taking it.
    row("declined", Op::CreditSale, card(QStringLiteral("4000000000000002")), 1, false,
        QStringLiteral("Card declined."), "CreditSale", "VISA", "XXXXXXXXXXXX0002");
    row("declined return", Op::CreditReturn, card(QStringLiteral("4000000000000002")), 1, false,
        QStringLiteral("Card declined."), "CreditReturn", "VISA", "XXXXXXXXXXXX0002");
    row("insufficient", Op::CreditSale, card(QStringLiteral("4000000000009995")), 1, false,
        QStringLiteral("Insufficient funds."), "CreditSale", "VISA", "XXXXXXXXXXXX9995");
    row("insufficient return", Op::CreditReturn, card(QStringLiteral("4000000000009995")), 1, true, ok,
        "CreditReturn", "VISA", "XXXXXXXXXXXX9995");
    row("expired card", Op::CreditSale, card(QStringLiteral("4000000000000069")), 1, false,
        QStringLiteral("Expired card."), "CreditSale", "VISA", "XXXXXXXXXXXX0069");
    row("expiry passed", Op::CreditSale, card(v, QStringLiteral("05/25")), 1, false, QStringLiteral("Expired card."),
        "CreditSale", "VISA", "XXXXXXXXXXXX4242");
    row("expiry this month", Op::CreditSale, card(v, QStringLiteral("06/25")), 1, true, ok, "CreditSale", "VISA",
        "XXXXXXXXXXXX4242");
    row("expiry malformed", Op::CreditSale, card(v, QStringLiteral("13/30")), 1, false,
        QStringLiteral("Invalid expiry date."), "CreditSale", "VISA", "XXXXXXXXXXXX4242");
    // The limit is inclusive at 99999.99. The amount is checked before the card is read, so the
    // rows above it and at zero carry no card type or account.
    row("at limit", Op::CreditSale, card(v), 99999.99, true, ok, "CreditSale", "VISA", "XXXXXXXXXXXX4242");
    row("above limit", Op::CreditSale, card(v), 100000.0, false, QStringLiteral("Amount exceeds limit."),
        "CreditSale", "", "");
    row("zero amount", Op::CreditSale, card(v), 0, false, QStringLiteral("Invalid amount."), "CreditSale", "", "");
    row("debit", Op::DebitSale, card(v, QStringLiteral("12/34"), QStringLiteral("Pat"), QStringLiteral("1234")), 20,
        true, ok, "DebitSale", "DEBIT", "XXXXXXXXXXXX4242");
    row("debit return", Op::DebitReturn,
        card(v, QStringLiteral("12/34"), QStringLiteral("Pat"), QStringLiteral("123456")), 20, true, ok,
        "DebitReturn", "DEBIT", "XXXXXXXXXXXX4242");
    // A two-digit PIN is refused, while four- and six-digit PINs are accepted in the rows around
    // it.
    row("debit short pin", Op::DebitSale, card(v, QStringLiteral("12/34"), QStringLiteral("Pat"), QStringLiteral("12")),
        20, false, QStringLiteral("Incorrect PIN."), "DebitSale", "DEBIT", "XXXXXXXXXXXX4242");
    row("debit declined", Op::DebitSale,
        card(QStringLiteral("4000000000000002"), QStringLiteral("12/34"), QStringLiteral("Pat"), QStringLiteral("1234")),
        20, false, QStringLiteral("Card declined."), "DebitSale", "DEBIT", "XXXXXXXXXXXX0002");
    // The twelve-digit account is masked to eight X's and its last four. The four-digit return
    // account is shown whole.
    row("ach", Op::AchSale, bank(QStringLiteral("110000000"), QStringLiteral("000123456789")), 50, true, ok,
        "ACHSale", "ACH", "XXXXXXXX6789");
    row("ach return", Op::AchReturn, bank(QStringLiteral("021000021"), QStringLiteral("1234")), 50, true, ok,
        "ACHReturn", "ACH", "1234");
    row("ach bad routing", Op::AchSale, bank(QStringLiteral("110000001"), QStringLiteral("000123456789")), 50, false,
        QStringLiteral("Invalid bank account."), "ACHSale", "ACH", "XXXXXXXX6789");
    // Three and eighteen digits are both refused, yet the result still shows the masked account.
    row("ach short account", Op::AchSale, bank(QStringLiteral("110000000"), QStringLiteral("123")), 50, false,
        QStringLiteral("Invalid bank account."), "ACHSale", "ACH", "123");
    row("ach long account", Op::AchSale, bank(QStringLiteral("110000000"), QStringLiteral("123456789012345678")), 50,
        false, QStringLiteral("Invalid bank account."), "ACHSale", "ACH", "XXXXXXXXXXXXXX5678");
}

void TestSimulator::outcomes()
{
    QFETCH(Op, op);
    QFETCH(CardEntryData, entry);
    QFETCH(double, amount);
    QFETCH(bool, approved);
    vtl::test::WorkingFolder folder;
    // A default Rig prompts, so the queued entry is what the entry window returns.
    Rig rig;
    rig.sim->Request().Amount = amount;
    rig.entry->answers.append(entry);
    QCOMPARE(rig.run(op), approved);
    const vtl::PaymentResult &r = rig.sim->Result();
    QCOMPARE(r.Approved, approved);
    QTEST(r.Message, "message");
    QTEST(r.TransactionType, "type");
    QTEST(r.CardType, "cardType");
    QTEST(r.AccountNumber, "account");
    QVERIFY(!r.TransactionId.isEmpty());
    // An approval number exists only for an approval and always has six characters.
    QCOMPARE(r.ApprovalNumber.size(), approved ? 6 : 0);
    QVERIFY(rig.sim->ErrorDescription().isEmpty());
    // With the window, a decline is told to the clerk in the simulator's own window.
    QCOMPARE(rig.entry->declines, approved ? QStringList() : QStringList{r.Message});
    QVERIFY(leaksNothing(r, secretsOf(entry)));
    // Every decision is journaled under its id, declined ones as such.
    const QList<JournalEntry> journal = rig.sim->journalEntries();
    QCOMPARE(journal.size(), 1);
    QCOMPARE(QString::number(journal.first().id), r.TransactionId);
    QCOMPARE(journal.first().state, approved ? kOpenState : kDeclinedState);
    QCOMPARE(journal.first().account, r.AccountNumber);
}

void TestSimulator::entryWindowIsAskedForTheOperation()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    rig.sim->Request().Amount = 7.25;
    rig.entry->answers.append(card(QStringLiteral("4242424242424242")));
    QVERIFY(rig.sim->RunCreditSale());
    // The window is asked once and told the operation's display name, the amount and the kind of
    // entry wanted.
    QCOMPARE(rig.entry->requests.size(), 1);
    QCOMPARE(rig.entry->requests.first().operation, QStringLiteral("Credit Sale"));
    QCOMPARE(rig.entry->requests.first().amount, 7.25);
    QCOMPARE(rig.entry->requests.first().kind, EntryKind::Credit);
    QCOMPARE(rig.sim->Result().BillingName, QStringLiteral("Pat Example"));

    rig.gift(Op::GiftBalance, QStringLiteral("6006491234567890"), 0);
    QCOMPARE(rig.entry->requests.last().kind, EntryKind::Gift);
    QCOMPARE(rig.entry->requests.last().operation, QStringLiteral("Gift Card Balance"));
    // An amount past the limit is declined before any window opens.
    rig.sim->PrepareTransaction();
    rig.sim->Request().Amount = 100000;
    QVERIFY(!rig.sim->RunCreditSale());
    QCOMPARE(rig.entry->requests.size(), 2);
}

void TestSimulator::cancelDeclinesAndRecordsNothing()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    rig.sim->Request().Amount = 5;
    // An empty script means the clerk cancelled the window.
    QVERIFY(!rig.sim->RunCreditSale()); // the script is empty: the clerk cancels
    QCOMPARE(rig.sim->Result().Approved, false);
    QCOMPARE(rig.sim->Result().Message, QStringLiteral("Cancelled by clerk."));
    // A cancellation gets no id and no journal entry, unlike a decline.
    QVERIFY(rig.sim->Result().TransactionId.isEmpty());
    QVERIFY(rig.sim->journalEntries().isEmpty());
    rig.sim->RunGiftRedeem();
    QCOMPARE(rig.sim->Result().Message, QStringLiteral("Cancelled by clerk."));
    QVERIFY(rig.entry->declines.isEmpty()); // the clerk knows: nothing more is shown
}

// Without a prompt, the setup's test values stand in for the clerk's entry.
void TestSimulator::withoutPromptTheTestValuesServe()
{
    vtl::test::WorkingFolder folder;
    {
        Rig rig(QStringLiteral("Prompt=No"));
        rig.sim->Request().Amount = 5;
        QVERIFY(rig.sim->RunCreditSale());
        QCOMPARE(rig.sim->Result().AccountNumber, QStringLiteral("XXXXXXXXXXXX4242"));
        QCOMPARE(rig.sim->Result().BillingName, QStringLiteral("TEST CARDHOLDER"));
        // Request().Amount stays 5 across these calls, since no PrepareTransaction runs between
        // them.
        QVERIFY(rig.sim->RunDebitSale()); // no PIN is asked without the window
        QVERIFY(rig.sim->RunACHSale());
        QCOMPARE(rig.sim->Result().AccountNumber, QStringLiteral("XXXXXXXX6789"));
        // The gift operation uses the test card number as the gift number, so its balance becomes
        // the 5 added.
        rig.sim->RunGiftAddValue();
        QVERIFY(rig.sim->Result().Approved);
        QCOMPARE(rig.sim->giftBalance(QStringLiteral("4242424242424242")), std::optional<double>(5.0));
        QVERIFY(rig.entry->requests.isEmpty());
    }
    {
        // Prompt defaults to Yes here, but Interactive 0 keeps the window closed. The declined
        // test card is then declined without being shown.
        Rig rig(QStringLiteral("TestCard=4000000000000002")); // Prompt=Yes, but Interactive=0
        rig.sim->Options().Interactive = 0;
        rig.sim->Request().Amount = 5;
        QVERIFY(!rig.sim->RunCreditSale());
        QVERIFY(rig.entry->requests.isEmpty());
        QVERIFY(rig.entry->declines.isEmpty());
    }
    {
        // The setup's test name becomes the billing name even on a decline.
        Rig rig(QStringLiteral("Prompt=No;TestCard=4000000000000002;TestName=Kim"));
        rig.sim->Request().Amount = 5;
        QVERIFY(!rig.sim->RunCreditSale());
        QCOMPARE(rig.sim->Result().Message, QStringLiteral("Card declined."));
        QCOMPARE(rig.sim->Result().BillingName, QStringLiteral("Kim"));
        QVERIFY(rig.entry->declines.isEmpty()); // unattended: no window
    }
    {
        Rig rig(QStringLiteral("Prompt=No;TestExpiry=01/20"));
        rig.sim->Request().Amount = 5;
        QVERIFY(!rig.sim->RunCreditSale());
        QCOMPARE(rig.sim->Result().Message, QStringLiteral("Expired card."));
    }
}

void TestSimulator::prepareTransactionClearsEverything()
{
    vtl::test::WorkingFolder folder;
    Rig rig(QStringLiteral("Prompt=No"));
    // Each request field is set to a non-empty value, so the checks below show that
    // PrepareTransaction clears every one.
    rig.sim->Request() = {5, QStringLiteral("Ann"), QStringLiteral("R1"), QStringLiteral("9")};
    rig.sim->Customer().CustomerNumber = QStringLiteral("C7");
    QVERIFY(rig.sim->RunCreditSale());
    rig.sim->PrepareTransaction();
    QCOMPARE(rig.sim->Request().Amount, 0.0);
    QVERIFY(rig.sim->Request().Cashier.isEmpty());
    QVERIFY(rig.sim->Request().ReceiptNumber.isEmpty());
    QVERIFY(rig.sim->Request().TransactionIdToVoid.isEmpty());
    QVERIFY(rig.sim->Customer().CustomerNumber.isEmpty());
    QCOMPARE(rig.sim->Result().Approved, false);
    QVERIFY(rig.sim->Result().TransactionId.isEmpty());
    QVERIFY(rig.sim->Result().TransactionType.isEmpty());
}

// Three simulators in turn share one journal. Each id must be larger than every id before it, and
// none may repeat.
void TestSimulator::idsRiseAcrossRestarts()
{
    vtl::test::WorkingFolder folder;
    qint64 previous = 0;
    QSet<QString> seen;
    for (int restart = 0; restart < 3; ++restart) {
        Rig rig(QStringLiteral("Prompt=No"));
        for (int i = 0; i < 3; ++i) {
            rig.sim->Request().Amount = 1 + i;
            rig.sim->RunCreditSale();
            const qint64 id = rig.sim->Result().TransactionId.toLongLong();
            QVERIFY(id > previous);
            QVERIFY(!seen.contains(rig.sim->Result().TransactionId));
            seen.insert(rig.sim->Result().TransactionId);
            previous = id;
        }
    }
    // Even a deleted journal does not bring old ids back (they start at the clock).
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("SimulatorJournal.db"))));
    auto later = std::make_unique<Simulator>(nullptr, [] { return kNow.addSecs(3600); });
    later->LoadSetup(QStringLiteral("Prompt=No"));
    later->Request().Amount = 1;
    QVERIFY(later->RunCreditSale());
    QVERIFY(later->Result().TransactionId.toLongLong() > previous);
}

void TestSimulator::giftCards()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    const QString number = QStringLiteral("6006491234567890");
    const auto &r = rig.sim->Result();

    // An unknown card's balance inquiry is approved with balance 0 and masked like a credit card.
    QVERIFY(rig.gift(Op::GiftBalance, number, 0));
    QCOMPARE(r.TransactionType, QStringLiteral("GiftBalance"));
    QCOMPARE(r.Balance, 0.0);
    QCOMPARE(r.CardType, QStringLiteral("GIFT"));
    QCOMPARE(r.AccountNumber, QStringLiteral("XXXXXXXXXXXX7890"));

    // Redeeming from an empty balance is declined rather than capped.
    QVERIFY(!rig.gift(Op::GiftRedeem, number, 5));
    QCOMPARE(r.Message, QStringLiteral("Insufficient balance."));
    QCOMPARE(r.TransactionType, QStringLiteral("GiftRedeem"));

    QVERIFY(rig.gift(Op::GiftAddValue, number, 25));
    QCOMPARE(r.TransactionType, QStringLiteral("GiftAddValue"));
    QCOMPARE(r.Balance, 25.0);
    QVERIFY(rig.gift(Op::GiftAddValue, number, 5.5));
    QCOMPARE(r.Balance, 30.5);

    // Worked example: 25 + 5.5 = 30.5, and redeeming 10 leaves 20.5.
    QVERIFY(rig.gift(Op::GiftRedeem, number, 10));
    QCOMPARE(r.TransactionType, QStringLiteral("GiftRedeem"));
    QCOMPARE(r.Balance, 20.5);
    QCOMPARE(rig.sim->Request().Amount, 10.0);

    QVERIFY(rig.gift(Op::GiftBalance, number, 0));
    QCOMPARE(r.Balance, 20.5);

    // More than the balance: the whole balance, reported as GiftRedeemMax.
    QVERIFY(rig.gift(Op::GiftRedeem, number, 50));
    QCOMPARE(r.TransactionType, QStringLiteral("GiftRedeemMax"));
    QCOMPARE(rig.sim->Request().Amount, 20.5);
    QCOMPARE(r.Balance, 0.0);
    QVERIFY(!rig.sim->journalEntries().isEmpty());
    QCOMPARE(rig.sim->journalEntries().last().cents, qint64(2050));

    QVERIFY(!rig.gift(Op::GiftRedeem, number, 1));
    QCOMPARE(r.Message, QStringLiteral("Insufficient balance."));
    QCOMPARE(r.Balance, 0.0);

    // Another card is kept apart; a short number is refused.
    QVERIFY(rig.gift(Op::GiftAddValue, QStringLiteral("6006490000000001"), 10));
    QCOMPARE(rig.sim->giftBalance(number), std::optional<double>(0.0));
    QCOMPARE(rig.sim->giftBalance(QStringLiteral("6006490000000001")), std::optional<double>(10.0));
    QVERIFY(!rig.gift(Op::GiftAddValue, QStringLiteral("123"), 10));
    QCOMPARE(r.Message, QStringLiteral("Invalid card number."));
    QVERIFY(!rig.gift(Op::GiftAddValue, number, 100000));
    QCOMPARE(r.Message, QStringLiteral("Amount exceeds limit."));
}

// A clerk types a card's number with or without its spaces or dashes: one card, one balance.
void TestSimulator::giftNumberTypedWithSpacesOrDashesIsOneCard()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    const auto &r = rig.sim->Result();
    QVERIFY(rig.gift(Op::GiftAddValue, QStringLiteral("6006 4912 3456 7890"), 25));
    QVERIFY(rig.gift(Op::GiftBalance, QStringLiteral("6006491234567890"), 0));
    QCOMPARE(r.Balance, 25.0);
    QVERIFY(rig.gift(Op::GiftRedeem, QStringLiteral("6006-4912-3456-7890"), 10));
    QCOMPARE(r.TransactionType, QStringLiteral("GiftRedeem"));
    QCOMPARE(r.Balance, 15.0);
    QCOMPARE(r.AccountNumber, QStringLiteral("XXXXXXXXXXXX7890"));
    QCOMPARE(rig.sim->giftCards().size(), 1);
}

void TestSimulator::giftRedeem_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("redeem");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("charged");
    QTest::addColumn<QString>("after");
    QTest::addColumn<double>("afterAmount");

    const auto row = [](const char *name, const char *balance, const char *redeem, const char *type,
                        const char *charged, const char *after, double afterAmount) {
        QTest::newRow(name) << QString::fromLatin1(balance) << QString::fromLatin1(redeem) << QString::fromLatin1(type)
                            << QString::fromLatin1(charged) << QString::fromLatin1(after) << afterAmount;
    };
    row("less than the balance", "30.50", "10.00", "GiftRedeem", "10.00", "20.5", 20.5);
    row("exactly the balance", "20.50", "20.50", "GiftRedeem", "20.50", "0", 0.0);
    row("more than the balance", "20.50", "50.00", "GiftRedeemMax", "20.50", "0", 0.0);
    // 19.99 − 4.35 in doubles does not give exactly 15.64. In cents it is 1999 − 435 = 1564, the
    // exact 15.64 that the test compares with ==.
    row("cents not exact in binary", "19.99", "4.35", "GiftRedeem", "4.35", "15.64", 15.64);
    // The cap must take 0.29 exactly, leaving a balance that is exactly zero.
    row("capped at cents not exact in binary", "0.29", "19.99", "GiftRedeemMax", "0.29", "0", 0.0);
}

// From the button to the printed receipt, with the simulator behind the program.
void TestSimulator::giftRedeem()
{
    QFETCH(QString, type);
    QFETCH(QString, after);
    QFETCH(double, afterAmount);
    using vtl::TransactionCommand;
    const QString number = QStringLiteral("6006491234567890");
    // With the gift number as the test card and no prompt, the program's gift commands reach the
    // card without a window.
    HostRig rig(QStringLiteral("Prompt=No;TestCard=") + number);
    QFETCH(QString, balance);
    rig.run(TransactionCommand::GiftAddValue, balance);
    QFETCH(QString, redeem);
    rig.run(TransactionCommand::GiftRedeem, redeem);
    // Neither command may raise a message to the clerk.
    QVERIFY(rig.messages.take().isEmpty());

    const QString receipt = rig.lastReceipt();
    // Receipt lines end in CR LF. The type, the amount charged and the balance after are each
    // checked as whole lines.
    QVERIFY2(receipt.contains(QStringLiteral("Transaction Type: %1\r\n").arg(type)), qPrintable(receipt));
    QFETCH(QString, charged);
    QVERIFY2(receipt.contains(QStringLiteral("Total: $%1\r\n").arg(charged)), qPrintable(receipt));
    QVERIFY2(receipt.contains(QStringLiteral("Gift Card Balance: $%1\r\n").arg(after)), qPrintable(receipt));
    // The session owns the component its factory made, which here is a Simulator, so the cast
    // gives the journal and balances behind the receipt.
    auto *sim = dynamic_cast<Simulator *>(&rig.session.component());
    QVERIFY(sim->giftBalance(number) == afterAmount); // exactly, not nearly
    QVERIFY(!sim->journalEntries().isEmpty());
    QCOMPARE(sim->journalEntries().last().type, type);
}

// `text` is the amount as the journal's CSV must write it. `cents` is the integer the journal
// entry stores.
void TestSimulator::amountsKeepTheirCents_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("0.29") << 0.29 << qint64(29) << QByteArray("0.29");
    QTest::newRow("4.35") << 4.35 << qint64(435) << QByteArray("4.35");
    QTest::newRow("19.99") << 19.99 << qint64(1999) << QByteArray("19.99");
    QTest::newRow("one cent") << 0.01 << qint64(1) << QByteArray("0.01");
    QTest::newRow("the limit") << 99999.99 << qint64(9999999) << QByteArray("99999.99");
}

// Through a sale, the journal, and a gift card's balance before and after a restart.
void TestSimulator::amountsKeepTheirCents()
{
    QFETCH(double, amount);
    QFETCH(qint64, cents);
    QFETCH(QByteArray, text);
    vtl::test::WorkingFolder folder;
    const QString number = QStringLiteral("6006491234567890");
    {
        Rig rig;
        QVERIFY(rig.sale(QStringLiteral("4242424242424242"), amount));
        QVERIFY(!rig.sim->journalEntries().isEmpty());
        QCOMPARE(rig.sim->journalEntries().last().cents, cents);
        // The amount must be written with exactly two decimals, between the type and the next
        // field.
        QVERIFY(journalCsv(rig.sim->journalEntries()).contains(QByteArray(",CreditSale," + text + ',')));
        QVERIFY(rig.gift(Op::GiftAddValue, number, amount));
        QVERIFY(rig.sim->Result().Balance == amount);
    }
    // After the restart, the balance must come back exactly. Redeeming all of it is an ordinary
    // redeem, not a capped one.
    Rig again;
    QVERIFY(again.sim->giftBalance(number) == amount);
    QVERIFY(again.gift(Op::GiftRedeem, number, amount));
    QCOMPARE(again.sim->Result().TransactionType, QStringLiteral("GiftRedeem"));
    QVERIFY(again.sim->Request().Amount == amount);
    QVERIFY(again.sim->Result().Balance == 0.0);
}

void TestSimulator::giftNumbersAreNotKeptInFull()
{
    vtl::test::WorkingFolder folder;
    const QString number = QStringLiteral("6006491234567890");
    const QString journalPath = folder.filePath(QStringLiteral("SimulatorJournal.db"));
    const QString keyPath = folder.filePath(QStringLiteral("SimulatorJournal.txt.key"));
    Rig rig;
    // The gift key is made on the first gift operation only. A card sale does not create it.
    QVERIFY(!QFile::exists(keyPath)); // made on first use
    QVERIFY(rig.sale(QStringLiteral("4242424242424242"), 1));
    QVERIFY(!QFile::exists(keyPath));
    QVERIFY(rig.gift(Op::GiftAddValue, number, 25));
    const QByteArray bytes = journalBytes(folder);
    // The journal identifies the card without its number. Only the masked form is listed.
    QVERIFY(!bytes.contains("6006491234567890"));
    QCOMPARE(rig.sim->giftCards().first().masked, QStringLiteral("XXXXXXXXXXXX7890"));

    // The key lives in its own file, readable by its owner only, as is the journal.
    const QByteArray key = folder.read(QStringLiteral("SimulatorJournal.txt.key"));
    // The key file has 65 bytes, and no 16-byte piece of its start appears in the journal.
    QCOMPARE(key.size(), 65);
    QVERIFY(!bytes.contains(key.left(16)));
    QCOMPARE(vtl::test::modeOf(keyPath), 0600u);
    QCOMPARE(vtl::test::modeOf(journalPath), 0600u);
    QCOMPARE(rig.sim->giftCards().size(), 1);
    const QString giftKey = rig.sim->giftCards().first().key;

    // Another installation has another key: the same card has another name there.
    {
        vtl::test::WorkingFolder other;
        Rig elsewhere;
        QVERIFY(elsewhere.gift(Op::GiftAddValue, number, 25));
        QCOMPARE(elsewhere.sim->giftCards().size(), 1);
        QVERIFY(elsewhere.sim->giftCards().first().key != giftKey);
    }

    // Without its key the journal's cards cannot be found, and no new key replaces it.
    QVERIFY(QFile::remove(keyPath));
    QCOMPARE(rig.sim->giftBalance(number), std::nullopt);
    QVERIFY(!rig.gift(Op::GiftBalance, number, 0));
    QVERIFY2(rig.sim->ErrorDescription().contains(QStringLiteral("is missing")), qPrintable(rig.sim->ErrorDescription()));
    QVERIFY(rig.sim->Result().TransactionId.isEmpty());
    QVERIFY(!QFile::exists(keyPath));
    // Card sales do not use the gift key and still go on.
    QVERIFY(rig.sale(QStringLiteral("4242424242424242"), 2)); // cards go on
}

void TestSimulator::damagedKeyStopsOnlyGiftOperations_data()
{
    QTest::addColumn<QByteArray>("keyFile");
    QTest::addColumn<QString>("reason");
    const QByteArray key(64, 'a');
    // Each row's file content must be refused with the reason shown. The row named "folder"
    // creates a directory in the key's place instead of a file.
    QTest::newRow("not a key") << QByteArray("not a key\n") << QStringLiteral("does not hold a key");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("does not hold a key");
    QTest::newRow("cut short") << key.left(40) << QStringLiteral("does not hold a key");
    QTest::newRow("a line too many") << key + "\n" + key + "\n" << QStringLiteral("does not hold a key");
    QTest::newRow("a folder in its place") << QByteArray("folder") << QStringLiteral("a folder stands in its place");
}

// A key file that cannot be read stops the gift operations, as a missing one does,
// while card, debit and ACH work goes on; the file is left as it is for the clerk.
void TestSimulator::damagedKeyStopsOnlyGiftOperations()
{
    QFETCH(QByteArray, keyFile);
    QFETCH(QString, reason);
    vtl::test::WorkingFolder folder;
    const QString keyName = QStringLiteral("SimulatorJournal.txt.key");
    // The relative name lands in the working folder, where the simulator looks for its key.
    if (keyFile == "folder")
        QVERIFY(QDir().mkdir(keyName));
    else
        folder.write(keyName, keyFile);
    const QString v = QStringLiteral("4242424242424242");

    // Credit, debit and ACH must all be approved with the damaged key in place.
    Rig rig(QStringLiteral("Prompt=No"));
    QVERIFY2(rig.sale(v, 1), qPrintable(rig.sim->ErrorDescription()));
    rig.sim->PrepareTransaction();
    rig.sim->Request().Amount = 2;
    rig.entry->answers.append(card(v, QStringLiteral("12/34"), QStringLiteral("Pat"), QStringLiteral("1234")));
    QVERIFY2(rig.run(Op::DebitSale), qPrintable(rig.sim->ErrorDescription()));
    rig.sim->PrepareTransaction();
    rig.sim->Request().Amount = 3;
    rig.entry->answers.append(bank(QStringLiteral("110000000"), QStringLiteral("000123456789")));
    QVERIFY2(rig.run(Op::AchSale), qPrintable(rig.sim->ErrorDescription()));

    // Each gift operation fails, names the key's full path and the reason, and gets no id.
    for (const Op op : {Op::GiftAddValue, Op::GiftRedeem, Op::GiftBalance}) {
        QVERIFY(!rig.gift(op, QStringLiteral("6006491234567890"), 5));
        const QString said = rig.sim->ErrorDescription();
        QVERIFY2(said.contains(folder.filePath(keyName)) && said.contains(reason), qPrintable(said));
        QVERIFY(rig.sim->Result().TransactionId.isEmpty());
    }
    // Only the three non-gift transactions are journaled.
    QCOMPARE(rig.sim->journalEntries().size(), 3);
    // The damaged file must be byte-for-byte as written. A directory has no content to compare.
    if (keyFile != "folder")
        QCOMPARE(folder.read(keyName), keyFile);
}

void TestSimulator::voidOfEachState()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    const auto &r = rig.sim->Result();

    // Open: voided, with an id of its own.
    QVERIFY(rig.sale(QStringLiteral("4242424242424242"), 12, Op::CreditAuth));
    const QString auth = r.TransactionId;
    QVERIFY(rig.voidId(auth));
    QCOMPARE(r.Approved, true);
    QCOMPARE(r.TransactionType, QStringLiteral("Void"));
    QCOMPARE(r.Message, QStringLiteral("Transaction %1 voided.").arg(auth));
    QVERIFY(r.TransactionId.toLongLong() > auth.toLongLong());
    QCOMPARE(r.ApprovalNumber.size(), 6);
    QCOMPARE(r.AccountNumber, QStringLiteral("XXXXXXXXXXXX4242"));
    const QString voidId = r.TransactionId;

    // Already voided.
    QVERIFY(!rig.voidId(auth));
    QCOMPARE(r.Message, QStringLiteral("Transaction %1 is already voided.").arg(auth));
    QCOMPARE(r.TransactionType, QStringLiteral("Void"));

    // A void cannot itself be voided.
    QVERIFY(!rig.voidId(voidId));
    QCOMPARE(r.Message, QStringLiteral("Transaction %1 cannot be voided.").arg(voidId));

    // Not in the journal; not a number; a declined transaction.
    QVERIFY(!rig.voidId(QStringLiteral("999999999999")));
    QCOMPARE(r.Message, QStringLiteral("Transaction 999999999999 not found."));
    // A non-numeric id is reported as not found, like an unknown number.
    QVERIFY(!rig.voidId(QStringLiteral("abc")));
    QCOMPARE(r.Message, QStringLiteral("Transaction abc not found."));
    QVERIFY(!rig.sale(QStringLiteral("4000000000000002"), 3));
    const QString declined = r.TransactionId;
    // A declined transaction is not voidable, and the message treats it as not found.
    QVERIFY(!rig.voidId(declined));
    QCOMPARE(r.Message, QStringLiteral("Transaction %1 not found.").arg(declined));

    // Settled by a batch close.
    QVERIFY(rig.sale(QStringLiteral("4242424242424242"), 8));
    const QString sale = r.TransactionId;
    // A batch close settles the open sale, and settled transactions cannot be voided.
    rig.sim->RunCloseBatch();
    QVERIFY(!rig.voidId(sale));
    QCOMPARE(r.Message, QStringLiteral("Transaction %1 is already settled.").arg(sale));

    // The automatic void of the program: no PrepareTransaction, Interactive 0.
    QVERIFY(rig.sale(QStringLiteral("4242424242424242"), 0.05, Op::CreditAuth));
    rig.sim->Request().TransactionIdToVoid = r.TransactionId;
    rig.sim->Options().Interactive = 0;
    QVERIFY(rig.sim->RunVoid());
    rig.sim->Options().Interactive = 1;
    QCOMPARE(rig.sim->Request().Amount, 0.05);
}

void TestSimulator::voidOfGiftGivesValueBack()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    const QString number = QStringLiteral("6006491234567890");
    // Add 30, then ask to redeem 50: the cap takes the full 30 and leaves 0.
    QVERIFY(rig.gift(Op::GiftAddValue, number, 30));
    const QString added = rig.sim->Result().TransactionId;
    QVERIFY(rig.gift(Op::GiftRedeem, number, 50)); // redeems all 30
    const QString redeemed = rig.sim->Result().TransactionId;

    // The value added is gone already: that void is declined.
    QVERIFY(!rig.voidId(added));
    QCOMPARE(rig.sim->Result().Message, QStringLiteral("Insufficient balance."));

    // The order matters: voiding the redeem first restores 30, and then voiding the addition
    // brings it back to 0.
    QVERIFY(rig.voidId(redeemed));
    QCOMPARE(rig.sim->Result().Balance, 30.0);
    QVERIFY(rig.voidId(added));
    QCOMPARE(rig.sim->Result().Balance, 0.0);
    QCOMPARE(rig.sim->giftBalance(number), std::optional<double>(0.0));

    QVERIFY(rig.gift(Op::GiftBalance, number, 0));
    const QString inquiry = rig.sim->Result().TransactionId;
    // A balance inquiry moves no value and cannot be voided.
    QVERIFY(!rig.voidId(inquiry));
    QVERIFY2(rig.sim->Result().Message.endsWith(QStringLiteral("cannot be voided.")),
             qPrintable(rig.sim->Result().Message));

    // Value given back may not take a card past the largest balance the journal holds.
    QVERIFY(rig.gift(Op::GiftAddValue, number, 100));
    QVERIFY(rig.gift(Op::GiftRedeem, number, 100));
    const QString redeemedAll = rig.sim->Result().TransactionId;
    QVERIFY(rig.gift(Op::GiftAddValue, number, 99999.99));
    QVERIFY(!rig.voidId(redeemedAll));
    QCOMPARE(rig.sim->Result().Message, QStringLiteral("Amount exceeds limit."));
    QVERIFY(rig.sim->giftBalance(number) == 99999.99); // and the journal still reads
}

void TestSimulator::closeBatch()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    // A close with nothing open still succeeds and reports zero.
    QCOMPARE(rig.sim->RunCloseBatch(), QStringLiteral("Batch closed: 0 transactions."));
    QVERIFY(rig.sale(QStringLiteral("4242424242424242"), 1));
    QVERIFY(rig.sale(QStringLiteral("5555555555554444"), 2));
    QVERIFY(!rig.sale(QStringLiteral("4000000000000002"), 3));
    // Only the two approved sales are settled. The declined one is not counted and keeps its
    // declined state.
    QCOMPARE(rig.sim->RunCloseBatch(), QStringLiteral("Batch closed: 2 transactions."));
    QCOMPARE(rig.sim->Result().Message, QStringLiteral("Batch closed: 2 transactions."));
    // Settled transactions are not counted again by a later close.
    QCOMPARE(rig.sim->RunCloseBatch(), QStringLiteral("Batch closed: 0 transactions."));
    const QList<JournalEntry> entries = rig.sim->journalEntries();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).state, kSettledState);
    QCOMPARE(entries.at(1).state, kSettledState);
    QCOMPARE(entries.at(2).state, kDeclinedState);
}

void TestSimulator::journalSurvivesReload()
{
    vtl::test::WorkingFolder folder;
    QString saleId;
    QList<JournalEntry> before;
    {
        // A journal named "Training.txt" is kept in "Training.db". journalPath still reports the
        // name the setup gave.
        Rig rig(QStringLiteral("Journal=Training.txt"));
        QVERIFY(rig.sale(QStringLiteral("4242424242424242"), 12.34));
        saleId = rig.sim->Result().TransactionId;
        QVERIFY(rig.gift(Op::GiftAddValue, QStringLiteral("6006491234567890"), 40));
        QVERIFY(rig.gift(Op::GiftRedeem, QStringLiteral("6006491234567890"), 15));
        before = rig.sim->journalEntries();
        QCOMPARE(before.size(), 3);
        QCOMPARE(rig.sim->journalPath(), folder.filePath(QStringLiteral("Training.txt")));
    }
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Training.db"))));
    // A named journal leaves the default database uncreated.
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("SimulatorJournal.db"))));

    Rig again(QStringLiteral("Journal=Training.txt"));
    const QList<JournalEntry> after = again.sim->journalEntries();
    QCOMPARE(after.size(), 3);
    // Every stored field must come back unchanged after the reload, in the same order.
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(after.at(i).id, before.at(i).id);
        QCOMPARE(after.at(i).type, before.at(i).type);
        QCOMPARE(after.at(i).cents, before.at(i).cents);
        QCOMPARE(after.at(i).account, before.at(i).account);
        QCOMPARE(after.at(i).approval, before.at(i).approval);
        QCOMPARE(after.at(i).state, before.at(i).state);
        QCOMPARE(after.at(i).time, before.at(i).time);
    }
    QCOMPARE(after.first().cents, qint64(1234));
    // 40 added, 15 redeemed: the reloaded balance is 25.
    QCOMPARE(again.sim->giftBalance(QStringLiteral("6006491234567890")), std::optional<double>(25.0));
    QVERIFY(again.gift(Op::GiftBalance, QStringLiteral("6006491234567890"), 0));
    QCOMPARE(again.sim->Result().Balance, 25.0);
    // The sale is still open after the reload, so it can be voided.
    QVERIFY(again.voidId(saleId));
}

void TestSimulator::journalHoldsNoSecrets()
{
    vtl::test::WorkingFolder folder;
    Rig rig;
    const QString pin = QStringLiteral("975310");
    rig.sim->Request().Amount = 9;
    // A debit sale with a six-digit PIN and an expiry different from card()'s default, so each
    // secret has its own text.
    rig.entry->answers.append(card(QStringLiteral("5555555555554444"), QStringLiteral("11/31"), QStringLiteral("Kim Lee"), pin));
    QVERIFY(rig.sim->RunDebitSale());
    QVERIFY(leaksNothing(rig.sim->Result(), {QStringLiteral("5555555555554444"), QStringLiteral("11/31"), pin}));
    QVERIFY(rig.sale(QStringLiteral("4000000000000002"), 2) == false);
    const QByteArray bytes = journalBytes(folder);
    QVERIFY(!bytes.isEmpty());
    // The expiry is searched with and without its slash, and card()'s default expiry from the
    // declined sale is searched too.
    for (const char *secret : {"5555555555554444", "4000000000000002", "11/31", "1131", "12/34", "975310"})
        QVERIFY2(!bytes.contains(secret), secret);
    QVERIFY(bytes.contains("XXXXXXXXXXXX4444"));
    QCOMPARE(rig.sim->journalEntries().first().cents, qint64(900));
    // Nor an ACH account or routing number.
    rig.sim->PrepareTransaction();
    rig.sim->Request().Amount = 7;
    const CardEntryData account = bank(QStringLiteral("110000000"), QStringLiteral("000123456789"));
    rig.entry->answers.append(account);
    QVERIFY(rig.sim->RunACHSale());
    QVERIFY(leaksNothing(rig.sim->Result(), secretsOf(account)));
    const QByteArray withAch = journalBytes(folder);
    for (const char *secret : {"110000000", "000123456789"})
        QVERIFY2(!withAch.contains(secret), secret);
    QVERIFY(withAch.contains("XXXXXXXX6789"));
    // The decline message is journaled, while nothing the clerk typed is.
    QVERIFY(bytes.contains("Card declined."));
    QCOMPARE(vtl::test::modeOf(folder.filePath(QStringLiteral("SimulatorJournal.db"))), 0600u);
}

void TestSimulator::enteredNumbersAreWipedFromMemory_data()
{
    QTest::addColumn<Op>("operation");
    // Rows name numbers that no other test uses, so a copy left by another test cannot be found
    // here.
    QTest::addColumn<QByteArray>("number"); // Latin-1: the table holds no UTF-16 copy

    // Numbers no other test uses: their copies, freed as they may be, stay unseen here.
    QTest::newRow("card number") << Op::CreditSale << QByteArray("4000056655665556");
    QTest::newRow("bank account") << Op::AchSale << QByteArray("000987654321");
    QTest::newRow("bank account, declined") << Op::AchReturn << QByteArray("98765432101234567");
    QTest::newRow("gift card") << Op::GiftAddValue << QByteArray("6035770123456789");
}

// What the clerk typed is overwritten once the operation is over: a core dump of the
// program must not hold it.
void TestSimulator::enteredNumbersAreWipedFromMemory()
{
    QFETCH(Op, operation);
    QFETCH(QByteArray, number);
    vtl::test::WorkingFolder folder;
    Rig rig;
    rig.sim->Request().Amount = 12;
    CardEntryData data;
    if (operation == Op::AchSale || operation == Op::AchReturn) {
        // The return's routing number fails its checksum: the refusal wipes as well.
        data.routing = QString::fromLatin1(operation == Op::AchSale ? "021000021" : "021000022");
        data.account = QString::fromLatin1(number);
    } else {
        data.cardNumber = QString::fromLatin1(number);
        data.expiry = QStringLiteral("12/34");
    }
    data.name = QStringLiteral("Pat Example");
    // Before the run, the number must be found in `data`'s QString. This shows that the search can
    // see such a copy.
    QVERIFY(memoryHoldsUtf16(number)); // the search finds what is there
    rig.entry->answers.append(std::move(data));
    // Every operation but the refused ACH return is approved.
    QCOMPARE(rig.run(operation), operation != Op::AchReturn);
    // After the run, no UTF-16 copy of the number may remain anywhere in writable memory, freed
    // blocks included.
    QVERIFY(!memoryHoldsUtf16(number));
}

// The gift card's journal key is made from the number's bytes; those are overwritten too.
void TestSimulator::giftKeyLeavesNoCopyOfTheNumber()
{
    vtl::test::WorkingFolder folder;
    // The number exists only as UTF-16, so any one-byte-per-digit copy found must come from making
    // the gift key.
    const QString number = QStringLiteral("6035779876543210"); // UTF-16 only, and used by no other test
    Rig rig;
    QVERIFY(rig.gift(Op::GiftAddValue, number, 12));
    QVERIFY(rig.gift(Op::GiftBalance, number, 0));
    QCOMPARE(rig.sim->Result().Balance, 12.0);
    // The key was made twice, once for the add and once for the inquiry, and neither left the
    // digits behind as single bytes.
    QVERIFY(!memoryHoldsBytes(number));
}

void TestSimulator::unreadableJournalIsAFaultAndStaysUntouched()
{
    vtl::test::WorkingFolder folder;
    // A valid empty journal followed by one line the reader does not understand.
    const QByteArray garbage = writeJournal({}) + "This is not a journal line\n";
    folder.write(QStringLiteral("SimulatorJournal.txt"), garbage);
    Rig rig(QStringLiteral("Prompt=No"));
    rig.sim->Request().Amount = 5;
    // An unreadable journal stops the sale. The message points at the line that could not be read.
    QVERIFY(!rig.sim->RunCreditSale());
    QVERIFY(rig.sim->ErrorDescription().contains(QStringLiteral("line 6 is not understood")));
    QCOMPARE(rig.sim->Result().Approved, false);
    // Closing the batch reports the same fault instead of settling anything.
    QVERIFY(rig.sim->RunCloseBatch().contains(QStringLiteral("could not be read")));
    // The unreadable file stays byte-for-byte as it was, so its entries are not lost.
    QCOMPARE(folder.read(QStringLiteral("SimulatorJournal.txt")), garbage);

    // A journal that cannot be written: nothing is approved.
    Rig elsewhere(QStringLiteral("Prompt=No;Journal=missing-folder/j.txt"));
    elsewhere.sim->Request().Amount = 5;
    QVERIFY(!elsewhere.sim->RunCreditSale());
    QVERIFY(elsewhere.sim->ErrorDescription().contains(QStringLiteral("could not be written")));
    QVERIFY(elsewhere.sim->Result().ApprovalNumber.isEmpty());
    // The next call runs normally again (the unreadable journal above is named at each
    // LoadSetup that names it).
    elsewhere.sim->LoadSetup(QStringLiteral("Prompt=No;Journal=other.txt"));
    QVERIFY(elsewhere.sim->ErrorDescription().isEmpty());
}

// In a folder other users can write, a journal or key file that is another user's link
// is not followed: the journal stops every operation, the key only gift operations, and
// the files the links lead to stay as they are.
void TestSimulator::anotherUsersLinksAreNotFollowed()
{
    // Only root can give a link to another owner, so the test is skipped for any other user.
    if (::geteuid() != 0)
        QSKIP("only root can give a link to another user");
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target.txt"));
    const QByteArray original = "someone else's file\n";
    {
        QFile out(target);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(original);
    }
    // The target's mode is recorded here so that the end of the test can show it was not changed.
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    vtl::test::WorkingFolder folder;
    // Creates a symbolic link to the target in the working folder and gives the link itself, not
    // the target, to a uid other than root's.
    const auto linkOfAnother = [&](const QString &name) {
        const QByteArray link = QFile::encodeName(folder.filePath(name));
        return ::symlink(QFile::encodeName(target).constData(), link.constData()) == 0
               && ::lchown(link.constData(), 65534, 65534) == 0;
    };
    const QString v = QStringLiteral("4242424242424242");
    // The working folder is made writable by everyone, the case in which a link owned by another
    // user is refused.
    QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);

    QVERIFY(linkOfAnother(QStringLiteral("SimulatorJournal.txt.key")));
    // Only the key is a link, so card sales go on and gift operations stop with a message naming
    // the key.
    Rig rig(QStringLiteral("Prompt=No"));
    QVERIFY2(rig.sale(v, 1), qPrintable(rig.sim->ErrorDescription()));
    QVERIFY(!rig.gift(Op::GiftAddValue, QStringLiteral("6006491234567890"), 5));
    QVERIFY2(rig.sim->ErrorDescription().contains(QStringLiteral("SimulatorJournal.txt.key is a link made by another user")),
             qPrintable(rig.sim->ErrorDescription()));

    // The journal that the first sale created is replaced by a link, after which every operation
    // must stop.
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("SimulatorJournal.db"))));
    QVERIFY(linkOfAnother(QStringLiteral("SimulatorJournal.db")));
    QVERIFY(!rig.sale(v, 2));
    QVERIFY2(rig.sim->ErrorDescription().contains(QStringLiteral("SimulatorJournal.db is a link made by another user")),
             qPrintable(rig.sim->ErrorDescription()));
    ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
    // Neither the content nor the mode of the linked-to file may have changed.
    QCOMPARE(vtl::test::readFile(target), original);
    QCOMPARE(vtl::test::modeOf(target), 0644u);
}

// Runs the tests with a non-GUI application object. The moc file included below supplies the
// Q_OBJECT code for the class declared in this file.
QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
