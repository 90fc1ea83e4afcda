/*
 * Parses and writes the simulator's one-line setup text. readSetup splits the text on ";" and
 * records every Key=Value pair in order in SimulatorSetup::pairs. It matches known keys by case
 * through canonicalKey, applies values with takeValue and collects problems for the clerk.
 * setupText goes the other way: it replays the recorded pairs, writes each known key once with the
 * setup's current value and unknown pairs as they were read, then appends any known keys that
 * never appeared. knownValue produces text that takeValue accepts, which is how a bad value is
 * reset to its default.
 */
#include "simulator/setuptext.h"

#include "simulator/cardrules.h"

#include <QStringList>

namespace vtl::simulator {

namespace {

const QString kPrompt = QStringLiteral("Prompt");
const QString kTestCard = QStringLiteral("TestCard");
const QString kTestExpiry = QStringLiteral("TestExpiry");
const QString kTestName = QStringLiteral("TestName");
const QString kJournal = QStringLiteral("Journal");

const QStringList &knownKeys()
{
    // This order decides the order in which missing known keys are appended by setupText.
    static const QStringList keys{kPrompt, kTestCard, kTestExpiry, kTestName, kJournal};
    return keys;
}

QString canonicalKey(const QString &key)
{
    // Returns the known spelling, so "prompt" and "PROMPT" both give "Prompt"; an empty result
    // means the key is unknown.
    for (const QString &known : knownKeys())
        if (key.compare(known, Qt::CaseInsensitive) == 0)
            return known;
    return {};
}

QString knownValue(const SimulatorSetup &setup, const QString &key)
{
    if (key == kPrompt)
        return setup.prompt ? QStringLiteral("Yes") : QStringLiteral("No");
    if (key == kTestCard)
        return setup.testCard;
    if (key == kTestExpiry)
        return setup.testExpiry;
    if (key == kTestName)
        return setup.testName;
    // Any key not matched above falls through to the journal name, so callers pass only canonical
    // keys.
    return setup.journal;
}

// Sets the known `key` from `value`; false (leaving it as it was) when it cannot be used.
bool takeValue(SimulatorSetup *setup, const QString &key, const QString &value)
{
    // Any control character refuses the value, including a tab or a line break.
    for (const QChar c : value)
        if (c.category() == QChar::Other_Control)
            return false;
    if (key == kPrompt) {
        if (value.compare(QStringLiteral("Yes"), Qt::CaseInsensitive) == 0)
            setup->prompt = true;
        else if (value.compare(QStringLiteral("No"), Qt::CaseInsensitive) == 0)
            setup->prompt = false;
        else
            return false;
    } else if (key == kTestCard) {
        // A value left with no digits is refused.
        const QString digits = digitsOnly(value);
        if (digits.isEmpty())
            return false;
        setup->testCard = digits;
    } else if (key == kTestExpiry) {
        // Once parseExpiry accepts the value, it is stored as typed, not in parsed form.
        if (!parseExpiry(value))
            return false;
        setup->testExpiry = value;
    } else if (key == kTestName) {
        // Any name without control characters is taken, including an empty one.
        setup->testName = value;
    } else if (key == kJournal) {
        // An empty journal name is refused. Keys other than the five known ones return true
        // without changing anything.
        if (value.isEmpty())
            return false;
        setup->journal = value;
    }
    return true;
}

// Problems beyond this many are counted, not listed.
constexpr int kShownProblems = 5;

// A piece of the setup text as a message shows it: shortened, control characters as "?".
QString shown(const QString &text)
{
    constexpr qsizetype kLongest = 40;
    // A 50-character piece shows its first 40 characters and an ellipsis.
    QString result = text.size() > kLongest ? text.left(kLongest) + QChar(0x2026) : text;
    for (QChar &c : result)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return result;
}

// Dropping ";" and line breaks keeps a value from splitting into another pair or breaking the
// single line: "a;b" is written as "ab".
QString clean(QString value)
{
    value.remove(QLatin1Char(';'));
    value.remove(QLatin1Char('\r'));
    value.remove(QLatin1Char('\n'));
    return value;
}

} // namespace

SetupReading readSetup(const QString &text)
{
    SetupReading reading;
    SimulatorSetup &read = reading.setup;
    int problemCount = 0;
    // The status keeps the kind of the first problem only; messages beyond kShownProblems are
    // counted but not kept.
    const auto problem = [&reading, &problemCount](int status, const QString &message) {
        if (reading.status == SetupRead)
            reading.status = status;
        if (++problemCount <= kShownProblems)
            reading.problems.append(message);
    };
    for (const QString &piece : text.split(QLatin1Char(';'))) {
        // Blank pieces, such as those left by a trailing ";" or by ";;", are skipped without a
        // problem.
        if (piece.trimmed().isEmpty())
            continue;
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        // "=x" gives an empty key, and so does "abc", which has no "="; both count as malformed.
        const QString key = equals < 0 ? QString() : piece.left(equals).trimmed();
        if (key.isEmpty()) {
            problem(SetupMalformed, QStringLiteral("The setup text's part \"%1\" is not Key=Value; it is ignored.")
                                        .arg(shown(piece)));
            continue;
        }
        const QString value = piece.mid(equals + 1);
        // The raw, untrimmed key is recorded even for unknown keys and bad values, so that
        // setupText can replay every pair in its place. Of repeated known keys, each good value
        // overwrites the one before it.
        read.pairs.append({piece.left(equals), value});
        const QString known = canonicalKey(key);
        if (known.isEmpty()) {
            problem(SetupUnknownKey,
                    QStringLiteral("The setup key \"%1\" is not known to the simulator; it is ignored.").arg(shown(key)));
        } else if (!takeValue(&read, known, value.trimmed())) {
            // A bad value resets the key to its default rather than keeping an earlier good value:
            // "Prompt=No;Prompt=maybe" ends with prompt true.
            takeValue(&read, known, knownValue(SimulatorSetup(), known));
            problem(SetupBadValue, QStringLiteral("The setup key \"%1\" cannot take the value \"%2\"; its default "
                                                  "\"%3\" is used.")
                                       .arg(known, shown(value.trimmed()), knownValue(SimulatorSetup(), known)));
        }
    }
    // With 8 problems, 5 are listed and this line adds "3 more".
    if (problemCount > kShownProblems)
        reading.problems.append(QStringLiteral("The setup text holds %1 more such parts.").arg(problemCount - kShownProblems));
    return reading;
}

QString setupText(const SimulatorSetup &setup)
{
    QStringList pieces;
    QStringList written;
    for (const auto &[key, value] : setup.pairs) {
        // Keys are trimmed here because pairs hold the raw key text.
        const QString known = canonicalKey(key.trimmed());
        if (known.isEmpty()) {
            pieces.append(clean(key) + QLatin1Char('=') + clean(value));
        } else if (!written.contains(known)) {
            pieces.append(known + QLatin1Char('=') + clean(knownValue(setup, known)));
            written.append(known);
        }
    }
    for (const QString &known : knownKeys())
        if (!written.contains(known))
            pieces.append(known + QLatin1Char('=') + clean(knownValue(setup, known)));
    return pieces.join(QLatin1Char(';'));
}

} // namespace vtl::simulator
