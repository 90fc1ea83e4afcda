#pragma once

#include "app/session.h"
#include "platform/paymentcomponent.h"
#include "tests/support/fakecomponent.h"

#include <memory>

namespace vtl::bench {

// One printer that takes every job and keeps none of them.
class NullPrinter final : public PrinterService
{
public:
    Result<QStringList> installedPrinters() override { return QStringList{QStringLiteral("Receipt Printer")}; }
    QString defaultPrinter() override { return QStringLiteral("Receipt Printer"); }
    Status printDocument(const QString &, const QString &, const QByteArray &, DocumentFormat) override { return {}; }
};

class FixedClock final : public Clock
{
public:
    QDate currentDate() override { return QDate(2026, 1, 2); }
    QTime currentTime() override { return QTime(9, 30); }
};

// The services the main window runs on, every one answering at once.
struct IdlePlatform
{
    NullPrinter printer;
    FixedClock clock;

    Platform platform()
    {
        return Platform{
            // Answers every call at once and approves nothing.
            []() -> Result<std::unique_ptr<PaymentComponent>> {
                return std::unique_ptr<PaymentComponent>(std::make_unique<test::FakeComponent>());
            },
            &printer,
            &clock,
        };
    }
};

} // namespace vtl::bench
