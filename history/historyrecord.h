#pragma once

#include "history/historystore.h"

namespace vtl {

class SettingsTable;

// What `days` of ReceiptHeaderFooter's HistoryDays keep: absent or not a whole number
// reads as 90; 0 keeps nothing.
int historyDays(const SettingsTable &receiptHeaderFooter);

// A history row for the transaction record `record` (LastReceipt.txt's bytes),
// recorded at `time`, with the settings its receipt was printed with.
HistoryEntry historyEntry(const QByteArray &record, const QDateTime &time, const SettingsTable &receiptHeaderFooter,
                          const SettingsTable &emailSettings);

} // namespace vtl
