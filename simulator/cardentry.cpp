/*
 * Clears the entered card data and supplies the test entry used when no window is shown;
 * CardEntryData's destructor calls wipe(), which runs wipeText() on each field.
 */
#include "simulator/cardentry.h"

#include <algorithm>

namespace vtl::simulator {

void wipeText(QString &text)
{
    // Filling a shared string would detach it and overwrite only a fresh copy, so a shared one is
    // just released, and the other holders keep their copy unchanged.
    if (!text.isDetached()) {
        text = QString();
        return;
    }
    text.fill(QLatin1Char('0'));
    text.clear();
}

void overwriteShared(const QString &text)
{
    // Text stored as a literal is not writable, so it is skipped rather than written through the
    // cast.
    if (!text.data_ptr().isMutable())
        return;
    // The buffer was allocated writable; sharing is what this deliberately reaches past.
    auto *chars = const_cast<QChar *>(text.constData());
    std::fill(chars, chars + text.size(), QLatin1Char('0'));
}

void CardEntryData::wipe()
{
    wipeText(cardNumber);
    wipeText(expiry);
    wipeText(name);
    wipeText(pin);
    wipeText(routing);
    wipeText(account);
}

CardEntryData testCardEntry(EntryKind kind, const SimulatorSetup &setup)
{
    CardEntryData data;
    switch (kind) {
    case EntryKind::Credit:
    case EntryKind::Debit:
        // Debit takes the same test card as Credit; its PIN stays empty.
        data.cardNumber = setup.testCard;
        data.expiry = setup.testExpiry;
        data.name = setup.testName;
        break;
    case EntryKind::Ach:
        data.routing = kFallbackAchRouting;
        data.account = kFallbackAchAccount;
        data.name = setup.testName;
        break;
    case EntryKind::Gift:
        data.cardNumber = setup.testCard;
        break;
    }
    return data;
}

} // namespace vtl::simulator
