#pragma once

#include "app/session.h"
#include "tests/support/fakecomponent.h"
#include "tests/support/fakemail.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/testsupport.h"

namespace vtl::test {

// A session in a fresh working folder with a fake component, printer and clock, and
// the messages collected.
struct SessionFixture
{
    WorkingFolder folder;
    MessageRecorder messages;
    FakePrinter printer;
    FakeClock clock;
    FakeMail mail;
    FakeFileOperations fileOperations;
    FakeComponent *component = nullptr; // owned by the session once created
    bool componentMissing = false;

    Platform platform()
    {
        return Platform{
            [this](ComponentError *error) -> std::unique_ptr<PaymentComponent> {
                if (componentMissing) {
                    if (error)
                        *error = {ComponentFileMissing, QStringLiteral("VTLWIN32.ocx was not found.")};
                    return nullptr;
                }
                auto fake = std::make_unique<FakeComponent>();
                component = fake.get();
                return fake;
            },
            &printer,
            &clock,
            &mail,
            &fileOperations,
        };
    }
};

} // namespace vtl::test
