#pragma once

#include <QString>
#include <cstdint>
#include <variant>

namespace vtl {

// One value of a settings table: empty, text, a 16-bit integer (what a check box
// stores) or a double (the gift balance).
class SettingsValue
{
public:
    SettingsValue() = default;
    SettingsValue(const QString &text) : m_value(text) {}
    SettingsValue(const char *text) : m_value(QString::fromUtf8(text)) {}
    SettingsValue(std::int16_t number) : m_value(number) {}
    SettingsValue(double number) : m_value(number) {}

    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_value); }
    bool isText() const { return std::holds_alternative<QString>(m_value); }
    bool isInteger() const { return std::holds_alternative<std::int16_t>(m_value); }
    bool isDouble() const { return std::holds_alternative<double>(m_value); }

    // The value as the files and receipts show it: text as is, integers in decimal,
    // doubles in general format with the regional decimal separator, empty as "".
    QString toText() const;

    // On when the value converts to a true Boolean: "True" in any letter case or a
    // non-zero number; anything else (empty, "False", other words) is off.
    bool toFlag() const;

    // A count setting: a number rounded half to even; not a number reads 0.
    // `ok` is false when the value is a number outside the 16-bit range.
    std::int16_t toCount(bool *ok = nullptr) const;

    // The value as a double by the regional number rules; not a number reads 0.
    double toDouble(bool *ok = nullptr) const;

    bool operator==(const SettingsValue &other) const = default;

private:
    std::variant<std::monostate, QString, std::int16_t, double> m_value;
};

} // namespace vtl
