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
    SimulatorSetup setup;
    if (simulator::parseSetup(text, &setup) != simulator::SetupRead) {
        if (!(setup == SimulatorSetup()))
            return QStringLiteral("a refused setup text left values other than the defaults");
        return {};
    }

    const QString written = simulator::setupText(setup);
    if (written.contains(u'\r') || written.contains(u'\n'))
        return QStringLiteral("the written setup text holds a line break: ") + written;
    SimulatorSetup again;
    if (const int status = simulator::parseSetup(written, &again); status != simulator::SetupRead)
        return QStringLiteral("the written setup text \"%1\" is refused (%2)").arg(written).arg(status);
    if (knownValues(again) != knownValues(setup))
        return QStringLiteral("a rewrite changed \"%1\" into \"%2\"").arg(knownValues(setup), knownValues(again));
    if (simulator::setupText(again) != written)
        return QStringLiteral("a second write changed \"%1\"").arg(written);
    return {};
}

} // namespace vtl::fuzz
