#include "fuzz/fuzzchecks.h"

#include "simulator/setuptext.h"

namespace vtl::fuzz {

using simulator::SimulatorSetup;

namespace {

QString knownValues(const SimulatorSetup &s)
{
    return QStringLiteral("Prompt=%1 TestCard=%2 TestExpiry=%3 TestName=%4 Journal=%5")
        .arg(s.prompt ? QStringLiteral("Yes") : QStringLiteral("No"), s.testCard, s.testExpiry, s.testName,
             s.journal);
}

} // namespace

QString checkSetupText(QByteArrayView input)
{
    const QString text = QString::fromUtf8(input);
    const simulator::SetupReading reading = simulator::readSetup(text);
    const QString written = simulator::setupText(reading.setup);
    if (written.contains(u'\r') || written.contains(u'\n'))
        return QStringLiteral("the written setup text holds a line break: ") + written;

    // The setup text comes from the first line of Setup1.txt, so it holds no line break;
    // the writer drops any.
    if (text.contains(u'\r') || text.contains(u'\n'))
        return {};

    // What was read, written and read again, gives the same values, and the writer adds
    // no problem of its own (unknown keys are kept, and named again).
    const simulator::SetupReading again = simulator::readSetup(written);
    if (again.status != simulator::SetupRead && again.status != simulator::SetupUnknownKey)
        return QStringLiteral("the written setup text \"%1\" reads with a problem: %2")
            .arg(written, again.problems.join(u' '));
    if (knownValues(again.setup) != knownValues(reading.setup))
        return QStringLiteral("a rewrite changed \"%1\" into \"%2\"")
            .arg(knownValues(reading.setup), knownValues(again.setup));
    if (simulator::setupText(again.setup) != written)
        return QStringLiteral("a second write changed \"%1\"").arg(written);
    return {};
}

} // namespace vtl::fuzz
