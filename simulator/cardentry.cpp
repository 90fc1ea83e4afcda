#include "simulator/cardentry.h"

namespace vtl::simulator {

void wipeText(QString &text)
{
    if (!text.isDetached()) {
        text = QString();
        return;
    }
    text.fill(QLatin1Char('0'));
    text.clear();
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
