#pragma once

#include <QList>
#include <QStringList>
#include <QString>
#include <utility>

namespace vtl::simulator {

// The simulator's setup text: one line of "Key=Value" pairs separated by ";".
// Known keys are matched without regard to case; unknown keys are kept as they are.
struct SimulatorSetup
{
    bool prompt = true;
    QString testCard = QStringLiteral("4242424242424242");
    QString testExpiry = QStringLiteral("12/34");
    QString testName = QStringLiteral("TEST CARDHOLDER");
    QString journal = QStringLiteral("SimulatorJournal.txt");

    // Every pair of the text in its order, unknown keys included, as read.
    QList<std::pair<QString, QString>> pairs;

    bool operator==(const SimulatorSetup &other) const = default;
};

enum SetupStatus {
    SetupRead = 0,
    SetupMalformed = 1,  // a piece without "=" or with an empty key
    SetupBadValue = 2,   // a known key with a value it cannot take
    SetupUnknownKey = 3, // a key the simulator does not know
};

// What was read from a setup text. Every piece the simulator cannot use is named in
// `problems` and left out: a known key with a bad value keeps its default.
struct SetupReading
{
    SimulatorSetup setup;
    int status = SetupRead; // the first problem's
    QStringList problems;   // for the clerk, each naming the key and the value
};

inline const QString kFallbackAchRouting = QStringLiteral("110000000");
inline const QString kFallbackAchAccount = QStringLiteral("000123456789");

SetupReading readSetup(const QString &text);

// The text for `setup`: the pairs in their order with the known keys' values replaced,
// then the known keys that were missing. Never holds a line break; ";" and line
// breaks in values are dropped.
QString setupText(const SimulatorSetup &setup);

} // namespace vtl::simulator
