#pragma once

#include "platform/paymentcomponent.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vtl::checker {

// One rule's verdict, as the checker prints it.
struct RuleOutcome
{
    QString rule;
    bool passed = false;
    QString reason; // why it failed; empty when it passed
};

// One call of an operation as the checker saw it.
struct CallRecord
{
    QString operation; // the member called, e.g. "RunCreditSale"
    bool returnsApproval = true; // false for the gift calls and RunCloseBatch, which return nothing to compare
    bool returned = false; // what a Boolean call returned
    PaymentResult result;
    QString errorDescription;
    bool usesAmount = true; // false where the amount means nothing (a balance, a void)
    QStringList expectedTypes; // what an approval may report
    double amountBefore = 0.0;
    double amountAfter = 0.0;
    qint64 elapsedMs = 0;
};

// The rules every operation's result keeps, one outcome per rule, each named after the
// operation.
QList<RuleOutcome> resultRules(const CallRecord &call, qint64 limitMs);

// True when `account` holds no more than four digits: the last four of the number.
bool showsAtMostLastFour(const QString &account);

// A step of the suite runs in a child process of its own, so that a component that
// crashes or hangs there fails the step's rule and the suite goes on.
struct Step
{
    QString id;
    QString rule; // failed with the reason when the step's process crashes or is stopped
    QString prompt; // what a person does at the component's windows when the suite is run interactively
};
const QList<Step> &steps();

struct StepContext
{
    QString componentPath;
    QString setupText;
    qint64 limitMs = 60000;
    bool interactive = false;
    // Told the name of each call before it is made: the parent names the call that hung.
    std::function<void(const QString &call)> calling;
    std::function<void(const RuleOutcome &outcome)> report;
};

// Runs one step of steps() on a component freshly loaded from ctx.componentPath, in the
// current folder. False for an id that is not a step.
bool runStep(const QString &id, const StepContext &ctx);

} // namespace vtl::checker
