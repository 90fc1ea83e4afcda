/*
 * Pure helpers for the simulator's card checks: they normalise and validate numbers, name the card
 * type, mask numbers for display, parse expiry dates and convert amounts between doubles and whole
 * cents.
 */
#include "simulator/cardrules.h"

#include "simulator/cardentry.h"

#include <QRegularExpression>
#include <cmath>

namespace vtl::simulator {

QString digitsOnly(const QString &text)
{
    // Reserved at once: a buffer that grew would leave the digits so far behind it.
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        // Spaces and hyphens are skipped; any other character wipes the digits gathered so far and
        // yields empty. So "4111-1111 1111 1111" gives 16 digits, and "4111a" gives "".
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.append(c);
        } else if (c != QLatin1Char(' ') && c != QLatin1Char('-')) {
            wipeText(digits);
            return {};
        }
    }
    return digits;
}

bool luhnValid(const QString &digits)
{
    // Lengths outside 12 to 19 fail before any sum is taken.
    if (digits.size() < 12 || digits.size() > 19)
        return false;
    int sum = 0;
    bool doubled = false;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar c = digits.at(i);
        if (!c.isDigit())
            return false;
        int d = c.digitValue();
        // Every second digit from the right is doubled, and a result over 9 loses 9: 7 becomes 14,
        // then 5. For 4000000000000002, the undoubled 2 and the doubled leading 4 (8) sum to 10,
        // which passes.
        if (doubled) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

bool abaValid(const QString &routing)
{
    if (routing.size() != 9)
        return false;
    int d[9];
    for (int i = 0; i < 9; ++i) {
        const QChar c = routing.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        d[i] = c.digitValue();
    }
    // Nine zeros sum to 0 and would pass the checksum, so they are refused first.
    if (routing == QStringLiteral("000000000"))
        return false;
    // For 011000015 the sum is 3·0 + 7·2 + 6 = 20, a multiple of 10.
    const int sum = 3 * (d[0] + d[3] + d[6]) + 7 * (d[1] + d[4] + d[7]) + (d[2] + d[5] + d[8]);
    return sum % 10 == 0;
}

QString cardTypeFor(const QString &digits)
{
    const auto prefix = [&digits](int length) { return digits.left(length).toInt(); };
    // The tests run in order, so a leading 4 is VISA whatever follows. prefix() reads the leading
    // digits as a number, and 2221 through 2720 is the second MC range.
    if (digits.startsWith(QLatin1Char('4')))
        return QStringLiteral("VISA");
    if (digits.size() >= 2 && prefix(2) >= 51 && prefix(2) <= 55)
        return QStringLiteral("MC");
    if (digits.size() >= 4 && prefix(4) >= 2221 && prefix(4) <= 2720)
        return QStringLiteral("MC");
    if (digits.startsWith(QStringLiteral("34")) || digits.startsWith(QStringLiteral("37")))
        return QStringLiteral("AMEX");
    if (digits.startsWith(QStringLiteral("6011")) || digits.startsWith(QStringLiteral("65")))
        return QStringLiteral("DISC");
    return QStringLiteral("CARD");
}

QString maskAccount(const QString &number)
{
    if (number.size() <= 4)
        return number;
    // "123456" becomes "XX3456"; four characters or fewer come back unchanged.
    return QString(number.size() - 4, QLatin1Char('X')) + number.right(4);
}

QString maskTypedDigits(const QString &text)
{
    QString masked = text;
    int kept = 0;
    for (qsizetype i = masked.size() - 1; i >= 0; --i) {
        // Counting digits from the right, the fifth and every earlier one become X: "4111 1111
        // 2222" becomes "XXXX XXXX 2222".
        if (masked.at(i).isDigit() && ++kept > 4)
            masked[i] = QLatin1Char('X');
    }
    return masked;
}

std::optional<Expiry> parseExpiry(const QString &text)
{
    // The year alternative first tries two digits and backtracks to four when the end does not
    // follow. So "12/2025" reads month 12 and year 2025, and "0525" reads month 5 and year 2025.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{2})\\s*[/-]?\\s*(\\d{2}|\\d{4})\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    Expiry expiry;
    expiry.month = match.captured(1).toInt();
    expiry.year = match.captured(2).toInt();
    if (match.captured(2).size() == 2)
        expiry.year += 2000;
    // The month is checked only after the year is widened; "13/25" fails here.
    if (expiry.month < 1 || expiry.month > 12)
        return std::nullopt;
    return expiry;
}

bool expiryPassed(const Expiry &expiry, const QDate &today)
{
    // With today in June 2025, 05/2025 has passed and 06/2025 has not.
    return expiry.year < today.year() || (expiry.year == today.year() && expiry.month < today.month());
}

std::optional<qint64> toCents(double amount)
{
    // The 1e13 bound keeps amount·100 at most 1e15, well inside the qint64 range that llround
    // returns.
    if (!std::isfinite(amount) || std::fabs(amount) > 1e13)
        return std::nullopt;
    // Rounding rather than truncation is what turns 19.99·100, which as a double falls just under
    // 1999, into 1999.
    return static_cast<qint64>(std::llround(amount * 100.0));
}

double toAmount(qint64 cents)
{
    return double(cents) / 100.0;
}

} // namespace vtl::simulator
