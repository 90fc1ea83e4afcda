#pragma once

#include "core/result.h"
#include "simulator/journalformat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace vtl::simulator {

// The simulator's journal file (see journalformat.h) with the key for its gift cards
// (see journalkey.h). Both files are readable by their owner only; the journal is
// rewritten whole through writeAtomically.
class Journal
{
public:
    // Reads the journal at `path` (a missing file is an empty journal) and its key
    // file when there is one. Fails when the journal cannot be read or holds what the
    // simulator does not write; the journal is then never rewritten. A key file that
    // cannot be read fails only ensureKey(), so that it stops gift operations alone.
    Status load(const QString &path);
    Status save() const;

    QString path() const { return m_path; }

    QList<JournalEntry> &entries() { return m_data.entries; }
    const QList<JournalEntry> &entries() const { return m_data.entries; }
    const QList<GiftCard> &giftCards() const { return m_data.gifts; }

    JournalEntry *find(qint64 id);

    // Makes the gift card key ready, creating its file on first use. Fails when the key
    // file could not be read, or is gone while the journal holds gift cards: a new key
    // would lose them.
    Status ensureKey();
    bool hasKey() const { return !m_key.isEmpty(); }
    // The key of a gift card number in this journal; needs the key.
    QString giftKey(const QString &number) const;
    // The card of `key`, or nullptr.
    GiftCard *giftCard(const QString &key);
    // The card of `key`, added at 0 with `masked` when it is new.
    GiftCard &giftCardFor(const QString &key, const QString &masked);

    // A new id above every one given before: the last id + 1, or `floor` when higher;
    // std::nullopt once the ids are used up.
    std::optional<qint64> takeId(qint64 floor);

private:
    bool holdsGiftCards() const;

    QString m_path;
    QByteArray m_key;
    std::optional<Failure> m_keyFailure;
    JournalData m_data;
};

// When `path` holds a journal of the first format, renames it beside itself (readable
// by its owner only), starts a new journal that goes on from its last id and returns a
// message for the clerk saying so; an empty text when there was nothing to do.
Result<QString> retireOldJournal(const QString &path);

} // namespace vtl::simulator
