#pragma once

#include "platform/mailservice.h"

#include <QObject>
#include <QStringList>
#include <chrono>

namespace vtl {

struct SystemMailOptions
{
    // How long a mail program may take to answer before the hand-over counts as failed.
    std::chrono::milliseconds timeLimit{30000};
    // Where sendmail is looked for when it is not on PATH.
    QStringList sendmailFallbacks{QStringLiteral("/usr/sbin/sendmail"), QStringLiteral("/usr/lib/sendmail")};
};

// The mail programs every Linux desktop has, started with argument vectors (no shell):
// sending pipes the message to `sendmail -i -- ADDRESS…` (the interface of postfix,
// exim, msmtp-mta and the others), with the recipients on the command line only;
// displaying starts `xdg-email`, which opens the desktop's mailto handler.
class SystemMailService final : public QObject, public MailService
{
public:
    explicit SystemMailService(SystemMailOptions options = {});
    // Waits for mails still being handed over (within their time limits) without
    // reporting; a mail program opened for display is left running.
    ~SystemMailService() override;

    void send(const MailMessage &message, FailureReport failed) override;
    void display(const MailMessage &message, FailureReport failed) override;
    void finishHandovers() override;

    // sendmail on PATH, else the first executable fallback; empty when there is none.
    QString findSendmail() const;

private:
    class Handover;
    Handover *start(const QString &program, const QStringList &arguments, bool sending, FailureReport failed);
    void conclude(Handover *handover, const QString &failure);
    void onFinished(Handover *handover);
    void onTimeout(Handover *handover);
    void reportLater(FailureReport failed, const QString &reason);

    SystemMailOptions m_options;
    QList<Handover *> m_handovers;
};

} // namespace vtl
