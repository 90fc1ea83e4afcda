#pragma once

#include <QList>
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
    SetupMalformed = 1, // a line break, a piece without "=" or an empty key
    SetupBadValue = 2,  // a known key with a value it cannot take
};

inline const QString kFallbackAchRouting = QStringLiteral("110000000");
inline const QString kFallbackAchAccount = QStringLiteral("000123456789");

// Reads `text` into `setup`. On a non-zero status `setup` holds the defaults.
int parseSetup(const QString &text, SimulatorSetup *setup);

// The text for `setup`: the pairs in their order with the known keys' values replaced,
// then the known keys that were missing. Never holds a line break; ";" and line
// breaks in values are dropped.
QString setupText(const SimulatorSetup &setup);

} // namespace vtl::simulator
