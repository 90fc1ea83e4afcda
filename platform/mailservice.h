#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vtl {

// One plain-text mail: plain addresses (see mailaddress.h), a one-line subject and a
// body whose lines end in CR LF.
struct MailMessage
{
    QStringList to;
    QString subject;
    QString body;
};

// The desktop's mail programs as the program uses them. Both hand-overs return at
// once; the work goes on in the background and `failed` is called at most once, later,
// with the reason for the clerk when the mail did not get through.
class MailService
{
public:
    using FailureReport = std::function<void(const QString &reason)>;

    virtual ~MailService() = default;

    // Hands the mail to the system's mail transfer agent for delivery to `to` only.
    virtual void send(const MailMessage &message, FailureReport failed) = 0;

    // Opens the mail in the desktop's mail program for the clerk to edit and send.
    virtual void display(const MailMessage &message, FailureReport failed) = 0;

    // Waits until every mail handed over for sending has been taken by the transfer
    // agent or has failed (each within its own time limit), reporting as it goes.
    // Called before the program ends.
    virtual void finishHandovers() = 0;
};

} // namespace vtl
