#include "platform/systemmailservice.h"

#include "platform/mailmessage.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include <unistd.h>

namespace vtl {

namespace {

const QString kNotSent = QStringLiteral("The receipt was not e-mailed");
const QString kNotOpened = QStringLiteral("The receipt was not opened in a mail program");

// The first line of a program's error output that says something, kept short.
QString firstLine(const QByteArray &output)
{
    for (const QByteArray &line : output.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.isEmpty())
            return text.size() > 200 ? text.left(200) + QChar(0x2026) : text;
    }
    return QString();
}

// Why a mail program that ended with `exitCode` did not take the mail, in plain words.
QString exitInWords(bool sending, int exitCode)
{
    if (sending)
        return QStringLiteral("the mail transfer agent did not accept it.");
    switch (exitCode) {
    case 3: // xdg-email: a required tool could not be found, i.e. no mailto handler
        return QStringLiteral("no mail program is set up to open new mail. Choose one as the desktop's default "
                              "e-mail application (in the desktop's settings, under default applications), "
                              "then try again.");
    case 4: // xdg-email: the action failed
        return QStringLiteral("the desktop's default e-mail application did not open. Check that it starts, or "
                              "choose another one in the desktop's settings, then try again.");
    default:
        return QStringLiteral("the desktop's mail program could not be asked to open it.");
    }
}

QString withoutNul(QString text)
{
    return text.replace(QChar(0), u' '); // an argument cannot carry it
}

} // namespace

// One mail program at work on one mail.
class SystemMailService::Handover : public QObject
{
public:
    explicit Handover(QObject *parent) : QObject(parent) {}

    QProcess *process = new QProcess(this);
    QTimer *timer = new QTimer(this);
    // The error output of a mail program opened for display goes to a file rather than
    // a pipe, so that the program may outlive this one.
    QTemporaryFile *errorFile = nullptr;
    QDeadlineTimer deadline;
    FailureReport failed;
    bool sending = false;

    QString failurePrefix() const { return sending ? kNotSent : kNotOpened; }
    // The program in the clerk's words, its file name after them for whoever helps.
    QString programInWords() const
    {
        const QString name = QFileInfo(process->program()).fileName();
        return sending ? QStringLiteral("the mail transfer agent (%1)").arg(name)
                       : QStringLiteral("the desktop's mail program (%1)").arg(name);
    }
    QByteArray errorOutput()
    {
        if (!errorFile)
            return process->readAllStandardError();
        errorFile->seek(0);
        return errorFile->readAll();
    }
};

SystemMailService::SystemMailService(SystemMailOptions options) : m_options(std::move(options)) {}

SystemMailService::~SystemMailService()
{
    for (Handover *handover : std::as_const(m_handovers))
        handover->failed = nullptr; // whoever asked may be gone
    finishHandovers();
    for (Handover *handover : QList<Handover *>(m_handovers))
        conclude(handover, QString());
}

QString SystemMailService::findSendmail() const
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("sendmail"));
    if (!onPath.isEmpty())
        return onPath;
    for (const QString &path : m_options.sendmailFallbacks) {
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable())
            return path;
    }
    return QString();
}

void SystemMailService::send(const MailMessage &message, FailureReport failed)
{
    const QString program = findSendmail();
    if (program.isEmpty()) {
        reportLater(std::move(failed), kNotSent + QStringLiteral(": no sendmail program was found. Install a mail "
                                                                 "transfer agent, for example msmtp-mta."));
        return;
    }
    // The recipients go on the command line, after "--" and without -t: nothing in the
    // message can add one. -i: a line holding only "." does not end the message.
    QStringList arguments{QStringLiteral("-i"), QStringLiteral("--")};
    arguments += message.to;
    Handover *handover = start(program, arguments, true, std::move(failed));
    if (!m_handovers.contains(handover))
        return; // it could not be started, and said so
    handover->process->write(composeMessage(message, QDateTime::currentDateTime(), newMessageId()));
    handover->process->closeWriteChannel();
}

void SystemMailService::display(const MailMessage &message, FailureReport failed)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        reportLater(std::move(failed), kNotOpened + QStringLiteral(": xdg-email was not found. Install xdg-utils and "
                                                                   "a mail program."));
        return;
    }
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), withoutNul(message.subject),
                          QStringLiteral("--body"), withoutNul(message.body)};
    arguments += message.to;
    start(program, arguments, false, std::move(failed));
}

SystemMailService::Handover *SystemMailService::start(const QString &program, const QStringList &arguments,
                                                      bool sending, FailureReport failed)
{
    auto *handover = new Handover(this);
    handover->sending = sending;
    handover->failed = std::move(failed);
    QProcess *process = handover->process;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardOutputFile(QProcess::nullDevice());
    if (!sending) {
        process->setStandardInputFile(QProcess::nullDevice());
        handover->errorFile = new QTemporaryFile(handover);
        process->setStandardErrorFile(handover->errorFile->open() ? handover->errorFile->fileName()
                                                                  : QProcess::nullDevice());
        // Its own session: the mail program stays open when this program or its
        // terminal goes away.
        process->setChildProcessModifier([] { ::setsid(); });
    }
    connect(process, &QProcess::finished, handover, [this, handover] { onFinished(handover); });
    connect(process, &QProcess::errorOccurred, handover, [this, handover](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            conclude(handover, QStringLiteral("%1: %2 could not be started (%3).")
                                   .arg(handover->failurePrefix(), handover->programInWords(),
                                        handover->process->errorString()));
    });
    handover->timer->setSingleShot(true);
    connect(handover->timer, &QTimer::timeout, handover, [this, handover] { onTimeout(handover); });
    handover->timer->start(m_options.timeLimit);
    handover->deadline = QDeadlineTimer(m_options.timeLimit);
    m_handovers.append(handover);
    process->start();
    return handover;
}

void SystemMailService::onFinished(Handover *handover)
{
    const QProcess *process = handover->process;
    if (process->exitStatus() == QProcess::CrashExit) {
        conclude(handover, QStringLiteral("%1: %2 stopped unexpectedly.")
                               .arg(handover->failurePrefix(), handover->programInWords()));
        return;
    }
    if (process->exitCode() == 0) {
        conclude(handover, QString());
        return;
    }
    // What the program printed (often about its own inner workings) only follows the
    // plain sentence, for whoever looks after the computer.
    const QString reason = firstLine(handover->errorOutput());
    const QString details = QStringLiteral(" Details: %1 ended with exit code %2")
                                .arg(QFileInfo(process->program()).fileName(), QString::number(process->exitCode()))
                            + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + u')') + u'.';
    conclude(handover, handover->failurePrefix() + QStringLiteral(": ")
                           + exitInWords(handover->sending, process->exitCode()) + details);
}

void SystemMailService::onTimeout(Handover *handover)
{
    if (!handover->sending) {
        conclude(handover, QString()); // still running: the mail program is open
        return;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_options.timeLimit).count();
    conclude(handover, QStringLiteral("%1: %2 gave no answer within %3 seconds.")
                           .arg(handover->failurePrefix(), handover->programInWords(), QString::number(seconds)));
}

void SystemMailService::conclude(Handover *handover, const QString &failure)
{
    if (!m_handovers.removeOne(handover))
        return; // concluded before: each hand-over is told once
    handover->timer->stop();
    QProcess *process = handover->process;
    disconnect(process, nullptr, handover, nullptr);
    if (process->state() != QProcess::NotRunning) {
        if (handover->sending) {
            process->kill();
            process->waitForFinished(1000);
        } else {
            // The mail program the clerk is editing in is left alone.
            process->setParent(nullptr);
            connect(process, &QProcess::finished, process, &QObject::deleteLater);
        }
    }
    handover->deleteLater();
    if (!failure.isEmpty() && handover->failed)
        handover->failed(failure);
}

void SystemMailService::finishHandovers()
{
    for (Handover *handover : QList<Handover *>(m_handovers)) {
        if (!m_handovers.contains(handover) || !handover->sending)
            continue;
        const qint64 left = handover->deadline.remainingTime();
        if (!handover->process->waitForFinished(static_cast<int>(std::max<qint64>(left, 0)))
            && m_handovers.contains(handover))
            onTimeout(handover);
    }
}

void SystemMailService::reportLater(FailureReport failed, const QString &reason)
{
    QMetaObject::invokeMethod(
        this, [failed = std::move(failed), reason] {
            if (failed)
                failed(reason);
        },
        Qt::QueuedConnection);
}

} // namespace vtl
