#include "payment/transactionrecord.h"

#include "settings/lastreceiptkeys.h"

#include "settings/numberformat.h"

namespace vtl {

namespace {

// One piece of a regional time format: a field such as "mm" or "AP", kept as written,
// or literal text, kept unquoted.
struct FormatPiece
{
    QString text;
    bool field = false;
};

bool isFieldLetter(QChar c)
{
    return QStringView(u"hHmszaAtdMyB").contains(c);
}

QChar charAt(const QString &text, qsizetype i)
{
    return i < text.size() ? text.at(i) : QChar();
}

// Splits a format into fields and literals; quoted text is unquoted, and "''" is a quote.
QList<FormatPiece> splitFormat(const QString &format)
{
    QList<FormatPiece> pieces;
    auto literal = [&pieces](const QString &text) {
        if (pieces.isEmpty() || pieces.last().field)
            pieces.append(FormatPiece{});
        pieces.last().text += text;
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            QString text;
            qsizetype end = i + 1;
            for (; end < format.size(); ++end) {
                if (format.at(end) == u'\'' && charAt(format, end + 1) != u'\'')
                    break;
                text += format.at(end);
                if (format.at(end) == u'\'')
                    ++end;
            }
            literal(end == i + 1 ? QStringLiteral("'") : text);
            i = end + 1;
        } else if (isFieldLetter(c)) {
            qsizetype end = i;
            while (end < format.size() && format.at(end) == c)
                ++end;
            if ((c == u'A' || c == u'a') && charAt(format, end).toLower() == u'p')
                ++end;
            pieces.append({format.mid(i, end - i), true});
            i = end;
        } else {
            literal(QString(c));
            ++i;
        }
    }
    return pieces;
}

// What only frames a removed field: spaces, brackets and commas.
bool framesField(QChar c)
{
    return c.isSpace() || c.category() == QChar::Punctuation_Open || c.category() == QChar::Punctuation_Close
           || QStringView(u",\u060C\uFF0C\u3001").contains(c);
}

// Drops the time zone field with the spaces, brackets and commas around it: "H:mm:ss (t)",
// "HH:mm:ss, t", "APh:mm:ss [t]" and "t HH:mm:ss" keep only the time.
void dropTimeZone(QList<FormatPiece> &pieces)
{
    for (qsizetype i = 0; i < pieces.size();) {
        if (!pieces.at(i).field || !pieces.at(i).text.startsWith(u't')) {
            ++i;
            continue;
        }
        const bool between = i > 0 && i + 1 < pieces.size();
        bool spaced = false;
        if (i > 0 && !pieces.at(i - 1).field) {
            QString &before = pieces[i - 1].text;
            spaced = before.endsWith(u' ');
            while (!before.isEmpty() && framesField(before.back()))
                before.chop(1);
        }
        if (i + 1 < pieces.size() && !pieces.at(i + 1).field) {
            QString &after = pieces[i + 1].text;
            spaced = spaced || after.startsWith(u' ');
            while (!after.isEmpty() && framesField(after.front()))
                after.remove(0, 1);
        }
        pieces.removeAt(i);
        if (between && spaced)
            pieces.insert(i, FormatPiece{QStringLiteral(" "), false});
    }
}

// The regional long time format carries the time zone; the record wants the time with
// seconds and nothing more.
QString timeWithSeconds(const QTime &time, const QLocale &locale)
{
    QList<FormatPiece> pieces = splitFormat(locale.timeFormat(QLocale::LongFormat));
    dropTimeZone(pieces);
    // Literals are quoted whole: two quoted ones side by side would read as one holding
    // a quote.
    QString format;
    QString literal;
    const auto flushLiteral = [&format, &literal] {
        if (!literal.isEmpty())
            format += u'\'' + literal.replace(u'\'', QStringLiteral("''")) + u'\'';
        literal.clear();
    };
    for (const FormatPiece &piece : std::as_const(pieces)) {
        if (!piece.field) {
            literal += piece.text;
            continue;
        }
        flushLiteral();
        // "B", the day period that this toolkit cannot format, is read as AM/PM.
        format += piece.text.startsWith(u'B') ? QStringLiteral("AP") : piece.text;
    }
    flushLiteral();
    return locale.toString(time, format);
}

// Regional short date, one space, regional time with seconds; date and time come from
// separate readings of the clock.
QString recordDateText(Clock &clock, const QLocale &locale)
{
    const QString date = locale.toString(clock.currentDate(), QLocale::ShortFormat);
    return date + u' ' + timeWithSeconds(clock.currentTime(), locale);
}

} // namespace

void recordTransaction(SettingsTable &lastReceipt, const QString &cashier, const QString &receiptNo,
                       PaymentComponent &component, Clock &clock, const QLocale &locale)
{
    const PaymentResult &result = component.Result();
    lastReceipt.set(RecordKey::SavedCashier, cashier);
    lastReceipt.set(RecordKey::SavedReceiptNo, receiptNo);
    lastReceipt.set(RecordKey::SavedDate, recordDateText(clock, locale));
    lastReceipt.set(RecordKey::SavedAmountTotal, formatTwoDecimals(component.Request().Amount, locale));
    lastReceipt.set(RecordKey::SavedMaskedAccount, result.AccountNumber.right(6));
    lastReceipt.set(RecordKey::SavedAccountCardType, result.CardType);
    lastReceipt.set(RecordKey::SavedTransactionType, result.TransactionType);
    lastReceipt.set(RecordKey::SavedApprovalNumberResult, result.ApprovalNumber);
    lastReceipt.set(RecordKey::SavedBillingName, result.BillingName);
    lastReceipt.set(RecordKey::SavedTransID, result.TransactionId);
    lastReceipt.set(RecordKey::SavedAmountBalance, result.Balance);
}

} // namespace vtl
