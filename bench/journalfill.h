#pragma once

#include <QDir>

// Fills the simulator's journal in `folder` with `count` settled credit sales in one
// transaction, straight through SQL: far faster than a million sales through the
// simulator. False when the journal could not be made.
bool fillJournal(const QDir &folder, qint64 count);
