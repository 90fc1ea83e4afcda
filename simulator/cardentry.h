#pragma once

#include "simulator/setuptext.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <optional>

class QWidget;

namespace vtl::simulator {

// What an operation needs from the clerk.
enum class EntryKind {
    Credit, // card number, expiry, cardholder name
    Debit,  // the same plus PIN
    Ach,    // routing number, account number, name
    Gift,   // gift card number
};

struct CardEntryRequest
{
    EntryKind kind = EntryKind::Credit;
    QString operation; // the window's title, e.g. "Credit Sale"
    double amount = 0.0;
};

// What the clerk entered. Lives only for one operation and is overwritten when it
// goes; it never reaches Result, the journal or the host program.
struct CardEntryData
{
    QString cardNumber;
    QString expiry;
    QString name;
    QString pin;
    QString routing;
    QString account;

    CardEntryData() = default;
    CardEntryData(const CardEntryData &) = default;
    CardEntryData(CardEntryData &&) = default;
    CardEntryData &operator=(const CardEntryData &) = default;
    CardEntryData &operator=(CardEntryData &&) = default;
    ~CardEntryData() { wipe(); }

    // Overwrites the sensitive texts in place, then empties them.
    void wipe();
};

// Overwrites `text` in place where it is not shared, then empties it.
void wipeText(QString &text);
// Overwrites the characters of `text` where they are stored, shared or not: every copy
// sharing them reads "0"s afterwards. Read-only (literal) text is left alone.
void overwriteShared(const QString &text);

// What stands in for the clerk's entry when the window is not shown: the setup's test
// card, or the fallback bank account.
CardEntryData testCardEntry(EntryKind kind, const SimulatorSetup &setup);

// The seam through which the simulator meets the clerk: the plug-in uses its modal
// windows, tests a script.
class CardEntry
{
public:
    virtual ~CardEntry() = default;
    // std::nullopt when the clerk cancelled.
    virtual std::optional<CardEntryData> enter(const CardEntryRequest &request) = 0;
    // Tells the clerk why `request` was declined; returns once they acknowledged it.
    virtual void showDecline(const CardEntryRequest &request, const QString &message) = 0;
};

// Answers from a queue; an empty queue cancels. Keeps the requests it was asked and
// the declines it was told.
class ScriptedCardEntry final : public CardEntry
{
public:
    QList<std::optional<CardEntryData>> answers;
    QList<CardEntryRequest> requests;
    QStringList declines;

    std::optional<CardEntryData> enter(const CardEntryRequest &request) override
    {
        requests.append(request);
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
    void showDecline(const CardEntryRequest &, const QString &message) override { declines.append(message); }
};

} // namespace vtl::simulator
