#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <memory>

namespace vtl::test {

// A CUPS scheduler of the test's own: its configuration, logs, spool and state in a
// temporary folder, reached through a unix socket there, with one raw queue
// "Receipt_Printer" described as "Receipt Printer" (the default destination) whose
// device is a loopback socket that keeps whatever the queue sends. While it runs, CUPS_SERVER points libcups in this
// process (and in the programs it starts) at it.
class PrivateCups : public QObject
{
    Q_OBJECT
public:
    static inline const QString kQueue = QStringLiteral("Receipt_Printer");
    // The queue's description, as printer settings show and the settings name it.
    static inline const QString kDescription = QStringLiteral("Receipt Printer");

    PrivateCups();
    ~PrivateCups() override;

    // True when the scheduler binary is installed; tests skip without it.
    static bool available();

    // Starts the scheduler and the sink and creates the queue. Returns "" when ready,
    // else what went wrong (with the end of the scheduler's error log).
    QString start();
    void stop();

    QString socketPath() const;
    QByteArray received() const { return m_received; }
    void clearReceived() { m_received.clear(); }
    // Processes events until `bytes` bytes arrived or `timeoutMs` passed.
    bool waitForBytes(qsizetype bytes, int timeoutMs = 15000);
    // Runs lpadmin, lpstat or another client program against this scheduler.
    QString runClient(const QString &program, const QStringList &arguments, QByteArray *output = nullptr);
    QByteArray errorLog() const;

private:
    QString writeConfiguration();
    bool waitForScheduler(int timeoutMs);

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QTcpServer m_sink;
    QByteArray m_received;
    QByteArray m_previousServer;
    bool m_hadPreviousServer = false;
    bool m_running = false;
};

} // namespace vtl::test
