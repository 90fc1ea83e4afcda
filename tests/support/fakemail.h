#pragma once

#include "platform/mailservice.h"

#include <QList>

namespace vtl::test {

// A mail service that keeps every hand-over; the test reports failures through it.
class FakeMail final : public MailService
{
public:
    struct Handover
    {
        bool sent = false; // false: displayed
        MailMessage message;
        FailureReport failed;
    };

    QList<Handover> handovers;
    int finishCalls = 0;

    void send(const MailMessage &message, FailureReport failed) override
    {
        handovers.append({true, message, std::move(failed)});
    }
    void display(const MailMessage &message, FailureReport failed) override
    {
        handovers.append({false, message, std::move(failed)});
    }
    void finishHandovers() override { ++finishCalls; }
};

} // namespace vtl::test
