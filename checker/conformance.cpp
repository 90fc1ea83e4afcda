/*
 * Runs conformance steps against a payment component loaded from a path and reports each outcome
 * through the step context. steps() builds the fixed list, with one step per entry of
 * operations(), whose transaction type doubles as the step id. runStep finds a step by id and
 * loads the component, once or, for create-destroy, a hundred times. Every other step goes to
 * runOnComponent, which dispatches on the id. Each component call runs through StepRunner, which
 * names the call to the context before timing it, and call() reports the result-rule outcomes at
 * once, ahead of the step's own verdict.
 */
#include "checker/conformance.h"

#include "core/transactiontypes.h"
#include "platform/componentloader.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cmath>
#include <memory>

namespace vtl::checker {

namespace {

// The amount every operation is run with; small enough for any test limit.
constexpr double kTestAmount = 1.00;
// An id no component hands out: long, and not the form of a real one.
const QString kUnknownId = QStringLiteral("987654321098765");
// Number of load rounds in the create-destroy step; the same number appears in that step's rule
// text.
constexpr int kCreateDestroyRounds = 100;

// One operation step: runStep and runOnComponent find it by matching `type` against the step id,
// so each type must appear once here.
struct Operation
{
    QString type; // the transaction type an approval reports, and the step's id
    // Name used in the call record, in every rule text of resultRules and in the notice to
    // ctx.calling.
    QString member;
    bool returnsApproval;
    bool usesAmount;
    // The gift entries call the member and then read Result().Approved, so their `returned`
    // mirrors the result; returnsApproval is false for them, so the rule comparing the two is
    // skipped.
    std::function<bool(PaymentComponent &)> run;
    // Becomes the step's instruction as "<type> of 1.00: <prompt>".
    QString prompt;
};

// Built once, on the first call; its order is the order of the operation steps in steps().
const QList<Operation> &operations()
{
    using C = PaymentComponent;
    const QString card = QStringLiteral("present a card the component approves");
    // Value goes onto the gift card before it is redeemed and asked for its balance.
    static const QList<Operation> list{
        {TransactionType::CreditSale, QStringLiteral("RunCreditSale"), true, true, &C::RunCreditSale, card},
        {TransactionType::CreditReturn, QStringLiteral("RunCreditReturn"), true, true, &C::RunCreditReturn, card},
        {TransactionType::DebitSale, QStringLiteral("RunDebitSale"), true, true, &C::RunDebitSale, card},
        {TransactionType::DebitReturn, QStringLiteral("RunDebitReturn"), true, true, &C::RunDebitReturn, card},
        {TransactionType::ACHSale, QStringLiteral("RunACHSale"), true, true, &C::RunACHSale,
         QStringLiteral("enter a test bank account")},
        {TransactionType::ACHReturn, QStringLiteral("RunACHReturn"), true, true, &C::RunACHReturn,
         QStringLiteral("enter a test bank account")},
        {TransactionType::GiftAddValue, QStringLiteral("RunGiftAddValue"), false, true,
         [](C &c) { c.RunGiftAddValue(); return c.Result().Approved; }, QStringLiteral("present a test gift card")},
        {TransactionType::GiftRedeem, QStringLiteral("RunGiftRedeem"), false, true,
         [](C &c) { c.RunGiftRedeem(); return c.Result().Approved; }, QStringLiteral("present the same gift card")},
        {TransactionType::GiftBalance, QStringLiteral("RunGiftBalance"), false, false,
         [](C &c) { c.RunGiftBalance(); return c.Result().Approved; }, QStringLiteral("present the same gift card")},
    };
    return list;
}

// Types a declined result may report; CreditAuth, GiftRedeemMax and Void are here though no
// Operation has them, because auth-void and the redeem step can return them.
const QStringList &knownTypes()
{
    using namespace TransactionType;
    static const QStringList types{CreditSale, CreditAuth, CreditReturn, DebitSale, DebitReturn, ACHSale,
                                   ACHReturn, GiftRedeem, GiftRedeemMax, GiftAddValue, GiftBalance, Void};
    return types;
}

// A redeem may be reported as GiftRedeemMax as well: an approved RunGiftRedeem reporting
// GiftRedeemMax passes the type rule. Every other type expects only itself.
QStringList expectedTypes(const QString &type)
{
    if (type == TransactionType::GiftRedeem)
        return {TransactionType::GiftRedeem, TransactionType::GiftRedeemMax};
    return {type};
}

// Rounds to whole cents so amount comparisons ignore floating error; 0.99999999 and 1.00 both give
// 100.
qint64 cents(double amount)
{
    return std::llround(amount * 100.0);
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// Control characters, a lone surrogate, pieces without keys or values, keys no component
// knows and one very long line; nothing that names a file or folder.
QString garbageSetupText()
{
    QString text = QStringLiteral("\x01\x02\x7f;;;===;=;Prompt=Maybe;Prompt;%s%n%x;\t\r\n\n");
    text += QChar(0xD800);
    text += QStringLiteral("k\u00e9y=\u2603;");
    // Each entry's value is i equals signs, so i = 3 gives "Unknown3====;" and the longest value
    // has 199.
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("Unknown%1=%2;").arg(i).arg(QString(i, u'='));
    // 100,000 characters with no separator after them make the one very long line.
    text += QString(100000, u'x');
    return text;
}

// Runs the calls of one step on one loaded component.
class StepRunner
{
public:
    // Keeps references only; the context and the component must outlive the runner.
    StepRunner(const StepContext &ctx, PaymentComponent &component) : m_ctx(ctx), m_component(component) {}

    // Tells the context the call's name before it starts, then returns whole milliseconds spent in
    // body alone.
    qint64 timed(const QString &call, const std::function<void()> &body) const
    {
        m_ctx.calling(call);
        QElapsedTimer timer;
        timer.start();
        body();
        return timer.elapsed();
    }

    // Reports only a failure; a call that takes exactly the limit passes and adds no outcome.
    void checkTime(const QString &call, qint64 elapsedMs) const
    {
        if (elapsedMs > m_ctx.limitMs)
            m_ctx.report({call + QStringLiteral(": answers within the time limit"), false,
                          QStringLiteral("took %1 ms, the limit is %2 ms").arg(elapsedMs).arg(m_ctx.limitMs)});
    }

    // As the program readies every transaction: the setup text, then a fresh request.
    void prepare(double amount)
    {
        // Written again after PrepareTransaction, so the operation runs with the context's choice
        // whatever LoadSetup or PrepareTransaction left in the option.
        m_component.Options().Interactive = m_ctx.interactive ? 1 : 0;
        checkTime(QStringLiteral("LoadSetup"),
                  timed(QStringLiteral("LoadSetup"), [this] { m_component.LoadSetup(m_ctx.setupText); }));
        checkTime(QStringLiteral("PrepareTransaction"),
                  timed(QStringLiteral("PrepareTransaction"), [this] { m_component.PrepareTransaction(); }));
        m_component.Options().Interactive = m_ctx.interactive ? 1 : 0;
        m_component.Request().Amount = amount;
        m_component.Request().Cashier = QStringLiteral("Checker");
        m_component.Request().ReceiptNumber = QStringLiteral("1");
        // Emptied on every prepare; auth-void and void-unknown set the void id only after prepare
        // returns.
        m_component.Request().TransactionIdToVoid.clear();
        m_component.Customer().CustomerNumber.clear();
    }

    // Reads the amount before and after the call so resultRules can tell whether the component
    // changed it, and snapshots Result and ErrorDescription straight after; each rule outcome is
    // reported here, so one step yields several outcomes besides its verdict.
    CallRecord call(const QString &member, bool returnsApproval, bool usesAmount, const QStringList &types,
                    const std::function<bool(PaymentComponent &)> &run)
    {
        CallRecord record;
        record.operation = member;
        record.returnsApproval = returnsApproval;
        record.usesAmount = usesAmount;
        record.expectedTypes = types;
        record.amountBefore = m_component.Request().Amount;
        // The time covers only the operation, not the reads of the result that follow.
        record.elapsedMs = timed(member, [&] { record.returned = run(m_component); });
        record.result = m_component.Result();
        record.errorDescription = m_component.ErrorDescription();
        record.amountAfter = m_component.Request().Amount;
        for (const RuleOutcome &outcome : resultRules(record, m_ctx.limitMs))
            m_ctx.report(outcome);
        return record;
    }

private:
    const StepContext &m_ctx;
    PaymentComponent &m_component;
};

// A passing outcome always carries an empty reason.
RuleOutcome verdict(const QString &rule, bool passed, const QString &reason)
{
    return {rule, passed, passed ? QString() : reason};
}

// Unknown ids end in "no such step". The two setup steps pass whenever their calls return; only
// LoadSetup is held to the time limit.
RuleOutcome runOnComponent(const Step &step, const StepContext &ctx, PaymentComponent &component)
{
    StepRunner runner(ctx, component);
    if (step.id == u"setup-empty" || step.id == u"setup-garbage") {
        const QString text = step.id == u"setup-empty" ? QString() : garbageSetupText();
        component.Options().Interactive = 0;
        runner.checkTime(QStringLiteral("LoadSetup"),
                         runner.timed(QStringLiteral("LoadSetup"), [&] { component.LoadSetup(text); }));
        // Timed so the context learns the call's name, but neither this call nor the Result read
        // is checked against the limit.
        runner.timed(QStringLiteral("PrepareTransaction"), [&] { component.PrepareTransaction(); });
        runner.timed(QStringLiteral("Result"), [&] { (void)component.Result().Approved; });
        return verdict(step.rule, true, {});
    }
    if (step.id == u"auth-void") {
        runner.prepare(kTestAmount);
        // The authorisation must be approved first, since its TransactionId is what the void is
        // asked to cancel.
        const CallRecord auth = runner.call(QStringLiteral("RunCreditAuth"), true, true,
                                            {TransactionType::CreditAuth}, &PaymentComponent::RunCreditAuth);
        if (!auth.result.Approved)
            return verdict(step.rule, false,
                           QStringLiteral("the authorisation was declined: ") + quoted(auth.result.Message));
        runner.prepare(kTestAmount);
        component.Request().TransactionIdToVoid = auth.result.TransactionId;
        const CallRecord voided = runner.call(QStringLiteral("RunVoid"), true, false, {TransactionType::Void},
                                              &PaymentComponent::RunVoid);
        return verdict(step.rule, voided.result.Approved,
                       QStringLiteral("the void of %1 was not approved: %2")
                           .arg(quoted(auth.result.TransactionId), quoted(voided.result.Message)));
    }
    if (step.id == u"void-unknown") {
        runner.prepare(kTestAmount);
        component.Request().TransactionIdToVoid = kUnknownId;
        const CallRecord voided = runner.call(QStringLiteral("RunVoid"), true, false, {TransactionType::Void},
                                              &PaymentComponent::RunVoid);
        // The return value counts too: a void that returns true while its result is not approved
        // still fails here.
        if (voided.result.Approved || voided.returned)
            return verdict(step.rule, false, QStringLiteral("the void of an unknown id was approved"));
        // A fault fails the step even if a message is also present; only a plain decline with a
        // non-blank message passes.
        if (!voided.errorDescription.isEmpty())
            return verdict(step.rule, false,
                           QStringLiteral("it raised a fault: ") + quoted(voided.errorDescription));
        return verdict(step.rule, !voided.result.Message.trimmed().isEmpty(), QStringLiteral("it has no message"));
    }
    if (step.id == u"close-batch") {
        runner.prepare(kTestAmount);
        QString status;
        // The status text is kept but not judged; only a non-empty ErrorDescription fails the
        // step.
        const qint64 elapsed = runner.timed(QStringLiteral("RunCloseBatch"), [&] { status = component.RunCloseBatch(); });
        runner.checkTime(QStringLiteral("RunCloseBatch"), elapsed);
        const QString fault = component.ErrorDescription();
        return verdict(step.rule, fault.isEmpty(), QStringLiteral("it raised a fault: ") + quoted(fault));
    }
    // Remaining ids are matched against the operation types; the first match runs and returns.
    for (const Operation &operation : operations()) {
        if (operation.type != step.id)
            continue;
        runner.prepare(kTestAmount);
        const CallRecord record = runner.call(operation.member, operation.returnsApproval, operation.usesAmount,
                                              expectedTypes(operation.type), operation.run);
        // A decline is an answer too; the result rules above judge it.
        Q_UNUSED(record);
        // Passes whether the operation was approved or declined.
        return verdict(step.rule, true, {});
    }
    return verdict(step.rule, false, QStringLiteral("no such step"));
}

} // namespace

// Counts digits anywhere in the text: "XXXX1234" has four and passes, "4111XXXX1234" has eight and
// fails; an empty account passes.
bool showsAtMostLastFour(const QString &account)
{
    qsizetype digits = 0;
    for (const QChar c : account)
        digits += c.isDigit() ? 1 : 0;
    return digits <= 4;
}

// Builds the outcomes in a fixed order; the first rule is added only when the operation returns an
// approval, so the count varies by one.
QList<RuleOutcome> resultRules(const CallRecord &call, qint64 limitMs)
{
    QList<RuleOutcome> out;
    const PaymentResult &r = call.result;
    const auto rule = [&](const char *text, bool passed, const QString &reason) {
        out.append(verdict(call.operation + QStringLiteral(": ") + QString::fromUtf8(text), passed, reason));
    };
    const auto yesNo = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    if (call.returnsApproval)
        rule("returns what Result.Approved says", call.returned == r.Approved,
             QStringLiteral("it returned %1, Result.Approved is %2").arg(yesNo(call.returned), yesNo(r.Approved)));
    rule("an approval has an id and an approval number",
         !r.Approved || (!r.TransactionId.trimmed().isEmpty() && !r.ApprovalNumber.trimmed().isEmpty()),
         QStringLiteral("approved with TransactionId %1 and ApprovalNumber %2")
             .arg(quoted(r.TransactionId), quoted(r.ApprovalNumber)));
    rule("a decline has a message, a fault an ErrorDescription",
         r.Approved || !r.Message.trimmed().isEmpty() || !call.errorDescription.trimmed().isEmpty(),
         QStringLiteral("not approved, with neither a Result.Message nor an ErrorDescription"));
    rule("an approval raises no ErrorDescription", !r.Approved || call.errorDescription.isEmpty(),
         QStringLiteral("approved with the ErrorDescription ") + quoted(call.errorDescription));
    // An approval must report one of the expected types; a decline may report none or any type in
    // knownTypes().
    const bool typeFits = r.Approved ? call.expectedTypes.contains(r.TransactionType)
                                     : r.TransactionType.isEmpty() || knownTypes().contains(r.TransactionType);
    rule("the transaction type is one the receipt knows for this operation", typeFits,
         QStringLiteral("TransactionType is %1, expected %2")
             .arg(quoted(r.TransactionType), call.expectedTypes.join(QStringLiteral(" or "))));
    // The reason gives the count, never the digits: the checker's output is no place for them either.
    const qsizetype digits = std::count_if(r.AccountNumber.cbegin(), r.AccountNumber.cend(),
                                           [](QChar c) { return c.isDigit(); });
    rule("the account number shows no more than the last four digits", showsAtMostLastFour(r.AccountNumber),
         QStringLiteral("AccountNumber shows %1 digits").arg(digits));
    // For GiftRedeemMax the amount may fall to anything from zero up to the amount sent: 1.00
    // becoming 0.40 passes, 1.01 fails. Otherwise an operation using the amount must leave it
    // equal to the cent, and one not using it always passes.
    bool amountKept = true;
    if (r.TransactionType == TransactionType::GiftRedeemMax)
        amountKept = call.amountAfter >= 0.0 && cents(call.amountAfter) <= cents(call.amountBefore);
    else if (call.usesAmount)
        amountKept = cents(call.amountAfter) == cents(call.amountBefore);
    rule("the amount is not changed behind the program's back", amountKept,
         QStringLiteral("Request.Amount went from %1 to %2")
             .arg(call.amountBefore, 0, 'f', 2)
             .arg(call.amountAfter, 0, 'f', 2));
    // The same test as checkTime: equal to the limit passes.
    rule("answers within the time limit", call.elapsedMs <= limitMs,
         QStringLiteral("took %1 ms, the limit is %2 ms").arg(call.elapsedMs).arg(limitMs));
    return out;
}

// Built once: four fixed steps, one per operation, then auth-void, void-unknown and close-batch;
// the third field is the instruction, empty for the first four.
const QList<Step> &steps()
{
    static const QList<Step> list = [] {
        QList<Step> all{
            {QStringLiteral("entry-points"), QStringLiteral("entry points and interface version"), {}},
            {QStringLiteral("create-destroy"),
             QStringLiteral("created and destroyed %1 times").arg(kCreateDestroyRounds), {}},
            {QStringLiteral("setup-empty"), QStringLiteral("LoadSetup with empty text answers without crashing"), {}},
            {QStringLiteral("setup-garbage"), QStringLiteral("LoadSetup with garbage text answers without crashing"),
             {}},
        };
        for (const Operation &operation : operations())
            all.append({operation.type, operation.member + QStringLiteral(" answers"),
                        operation.type + QStringLiteral(" of 1.00: ") + operation.prompt});
        all.append({QStringLiteral("auth-void"), QStringLiteral("an approved authorisation is voided by its id"),
                    QStringLiteral("CreditAuth of 1.00, then its void: present a card the component approves")});
        all.append({QStringLiteral("void-unknown"),
                    QStringLiteral("a void of an unknown id is a decline with a message, not a fault"),
                    QStringLiteral("a void of an id no component knows")});
        all.append({QStringLiteral("close-batch"), QStringLiteral("RunCloseBatch answers without a fault"),
                    QStringLiteral("the close of the batch")});
        return all;
    }();
    return list;
}

// Returns false only for an unknown id; a failing step still returns true, its verdict having gone
// through ctx.report.
bool runStep(const QString &id, const StepContext &ctx)
{
    const auto step = std::find_if(steps().cbegin(), steps().cend(), [&id](const Step &s) { return s.id == id; });
    if (step == steps().cend())
        return false;
    if (step->id == u"create-destroy") {
        for (int round = 0; round < kCreateDestroyRounds; ++round) {
            ctx.calling(QStringLiteral("create and destroy, round %1").arg(round + 1));
            auto created = ComponentLoader::load(ctx.componentPath);
            // The first failed load ends the rounds and is the step's verdict.
            if (!created) {
                ctx.report(verdict(step->rule, false, created.error()));
                return true;
            }
        }
        ctx.report(verdict(step->rule, true, {}));
        return true;
    }
    ctx.calling(QStringLiteral("loading"));
    auto created = ComponentLoader::load(ctx.componentPath);
    if (!created) {
        ctx.report(verdict(step->rule, false, created.error()));
        return true;
    }
    // Passes as soon as the component loads.
    if (step->id == u"entry-points") {
        ctx.report(verdict(step->rule, true, {}));
        return true;
    }
    ctx.report(runOnComponent(*step, ctx, **created));
    return true;
}

} // namespace vtl::checker
