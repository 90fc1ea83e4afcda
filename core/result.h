#pragma once

#include <QString>
#include <cstring>
#include <optional>
#include <utility>

namespace vtl {

// Why something failed: a message for the clerk and, where a caller tells failures
// apart, a code.
struct Failure
{
    QString message;
    int code = 0;
};

// A failed system call, from the errno value it left: the system's own wording, and
// the value as the code.
inline Failure systemFailure(int error)
{
    return Failure{QString::fromLocal8Bit(std::strerror(error)), error};
}

// The outcome of an operation: its value, or the failure that prevented it.
template <typename T>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const T &operator*() const { return *m_value; }
    T &operator*() { return *m_value; }
    const T *operator->() const { return &*m_value; }
    T *operator->() { return &*m_value; }

    const Failure &failure() const { return m_failure; }
    const QString &error() const { return m_failure.message; }
    int code() const { return m_failure.code; }

private:
    std::optional<T> m_value;
    Failure m_failure;
};

// An outcome without a value.
template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)), m_ok(false) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const Failure &failure() const { return m_failure; }
    const QString &error() const { return m_failure.message; }
    int code() const { return m_failure.code; }

private:
    Failure m_failure;
    bool m_ok = true;
};

using Status = Result<void>;

} // namespace vtl
