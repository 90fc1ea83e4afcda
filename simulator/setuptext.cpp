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
    static const QStringList keys{kPrompt, kTestCard, kTestExpiry, kTestName, kJournal};
    return keys;
}

QString canonicalKey(const QString &key)
{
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
    return setup.journal;
}

QString clean(QString value)
{
    value.remove(QLatin1Char(';'));
    value.remove(QLatin1Char('\r'));
    value.remove(QLatin1Char('\n'));
    return value;
}

} // namespace

int parseSetup(const QString &text, SimulatorSetup *setup)
{
    SimulatorSetup read;
    int status = SetupRead;
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        status = SetupMalformed;
    const QStringList pieces = text.split(QLatin1Char(';'));
    for (const QString &piece : pieces) {
        if (status != SetupRead)
            break;
        if (piece.trimmed().isEmpty())
            continue;
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? QString() : piece.left(equals).trimmed();
        if (key.isEmpty()) {
            status = SetupMalformed;
            break;
        }
        const QString value = piece.mid(equals + 1);
        read.pairs.append({piece.left(equals), value});
        const QString known = canonicalKey(key);
        const QString trimmed = value.trimmed();
        if (known == kPrompt) {
            if (trimmed.compare(QStringLiteral("Yes"), Qt::CaseInsensitive) == 0)
                read.prompt = true;
            else if (trimmed.compare(QStringLiteral("No"), Qt::CaseInsensitive) == 0)
                read.prompt = false;
            else
                status = SetupBadValue;
        } else if (known == kTestCard) {
            const QString digits = digitsOnly(trimmed);
            if (digits.isEmpty())
                status = SetupBadValue;
            read.testCard = digits;
        } else if (known == kTestExpiry) {
            if (!parseExpiry(trimmed))
                status = SetupBadValue;
            read.testExpiry = trimmed;
        } else if (known == kTestName) {
            read.testName = trimmed;
        } else if (known == kJournal) {
            if (trimmed.isEmpty())
                status = SetupBadValue;
            read.journal = trimmed;
        }
    }
    *setup = status == SetupRead ? read : SimulatorSetup();
    return status;
}

QString setupText(const SimulatorSetup &setup)
{
    QStringList pieces;
    QStringList written;
    for (const auto &[key, value] : setup.pairs) {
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
