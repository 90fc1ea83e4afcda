#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace vtl::simulator {

// The sandbox rules of the simulator, free of any state.

// The digits of `text` when it holds only digits, spaces and hyphens; else empty.
QString digitsOnly(const QString &text);

bool luhnValid(const QString &digits);
// The ABA routing number checksum: 3·(d1+d4+d7) + 7·(d2+d5+d8) + (d3+d6+d9) ≡ 0 (mod 10).
bool abaValid(const QString &routing);

// "VISA", "MC", "AMEX", "DISC" or "CARD" by the number's prefix.
QString cardTypeFor(const QString &digits);

// Every character but the last four replaced by "X".
QString maskAccount(const QString &number);
// Every digit but the last four replaced by "X", the other characters kept: typed text
// as a screen reader may read it back.
QString maskTypedDigits(const QString &text);

struct Expiry
{
    int month = 0;
    int year = 0; // four digits
};
// "MM/YY", "MM/YYYY", "MMYY" or "MM-YY".
std::optional<Expiry> parseExpiry(const QString &text);
// A card is good through the last day of its expiry month.
bool expiryPassed(const Expiry &expiry, const QDate &today);

// The largest amount (and gift card balance) the simulator takes: 99,999.99.
inline constexpr qint64 kAmountLimitCents = 9'999'999;

// The sandbox card numbers.
inline const QString kCardDeclined = QStringLiteral("4000000000000002");
inline const QString kCardInsufficientFunds = QStringLiteral("4000000000009995");
inline const QString kCardExpired = QStringLiteral("4000000000000069");

// The amount in cents, or std::nullopt when it is not a finite number.
std::optional<qint64> toCents(double amount);
// The amount of `cents` in currency units, the double nearest to it.
double toAmount(qint64 cents);

} // namespace vtl::simulator
