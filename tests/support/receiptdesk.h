#pragma once

#include "receipt/receiptprinter.h"
#include "settings/settingsfiles.h"
#include "tests/support/receiptsamples.h"

#include <utility>

namespace vtl::test {

// A receipt printer on the printing system `Service` (made from `args`), the fresh
// file's settings and a recorded credit sale.
template <typename Service>
struct ReceiptDesk
{
    template <typename... Args>
    explicit ReceiptDesk(Args &&...args) : service(std::forward<Args>(args)...)
    {
    }

    Service service;
    ReceiptPrinter printer{service};
    SettingsTable settings = SettingsFiles::defaultReceiptHeaderFooter();
    SettingsTable record = creditSaleRecord();

    // The failure's message; empty when the receipt printed.
    QString print() { return printer.PrintReceipt(settings, record).error(); }
};

} // namespace vtl::test
