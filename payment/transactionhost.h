#pragma once

#include "platform/paymentcomponent.h"
#include "settings/settingstable.h"

#include <QString>

namespace vtl {

// What the transaction commands and the void window need from the main window: the
// component, the settings, the shared procedures and a way to tell the clerk.
class TransactionHost
{
public:
    virtual ~TransactionHost() = default;

    virtual PaymentComponent &component() = 0;
    virtual SettingsTable &receiptSettings() = 0;

    // Primes the component with the setup text and the entry fields.
    virtual void SetTransFields() = 0;
    // Records the approved transaction and rewrites the record file.
    virtual void SaveData() = 0;
    // Prints the receipt of the transaction just approved and recorded.
    virtual void PrintReceipt() = 0;
    virtual void message(const QString &text) = 0;
};

} // namespace vtl
