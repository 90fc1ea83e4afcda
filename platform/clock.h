/*
 * Supplies the current date and time through an abstract interface; SystemClock reads them from
 * the operating system.
 */
#pragma once

#include <QDate>
#include <QTime>

namespace vtl {

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate currentDate() = 0;
    virtual QTime currentTime() = 0;
};

class SystemClock final : public Clock
{
public:
    QDate currentDate() override { return QDate::currentDate(); }
    QTime currentTime() override { return QTime::currentTime(); }
};

} // namespace vtl
