/*
 * Runs a private cupsd from a temporary folder, together with a loopback TCP server that collects
 * whatever the queue's socket device sends. start writes the configuration, opens the sink and
 * launches cupsd in the foreground. It waits until the unix socket accepts a connection, points
 * CUPS_SERVER at it, then creates the queue and makes it the default with lpadmin. stop terminates
 * cupsd, restores CUPS_SERVER and closes the sink, and the destructor calls stop. Received bytes
 * arrive through signals, so waitForBytes pumps the event loop while it waits.
 */
#include "tests/support/privatecups.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include <cups/cups.h>
#include <csignal>
#include <sys/types.h>

namespace vtl::test {

namespace {

// The scheduler and lpadmin often live in sbin folders that a user's PATH lacks, so these are
// searched when the PATH search finds nothing.
const QStringList kSbinFolders{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/local/sbin")};

QString findProgram(const QString &name)
{
    QString path = QStandardPaths::findExecutable(name);
    return path.isEmpty() ? QStandardPaths::findExecutable(name, kSbinFolders) : path;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Succeeds only when the whole buffer was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

// QTemporaryDir replaces the XXXXXX with unique characters.
PrivateCups::PrivateCups() : m_dir(QDir::tempPath() + QStringLiteral("/vtl-cups-XXXXXX"))
{
    // Every connection appends to the same buffer, so the data of several jobs is concatenated in
    // the order it arrives.
    connect(&m_sink, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_sink.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { m_received += socket->readAll(); });
            // The socket backend waits for the device to close after its data.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

PrivateCups::~PrivateCups()
{
    stop();
}

bool PrivateCups::available()
{
    return !findProgram(QStringLiteral("cupsd")).isEmpty();
}

QString PrivateCups::socketPath() const
{
    return m_dir.filePath(QStringLiteral("cups.sock"));
}

QByteArray PrivateCups::errorLog() const
{
    QFile file(m_dir.filePath(QStringLiteral("log/error_log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString PrivateCups::writeConfiguration()
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder: ") + m_dir.errorString();
    // The backends run as the unprivileged print user and must reach the spool below.
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther;
    QFile::setPermissions(m_dir.path(), open);
    QDir root(m_dir.path());
    // The folders the file configuration below names must exist before cupsd starts.
    for (const char *folder : {"log", "spool", "spool/tmp", "cache", "state", "ppd", "ssl"}) {
        if (!root.mkpath(QString::fromLatin1(folder)))
            return QStringLiteral("cannot create the folder ") + QString::fromLatin1(folder);
    }

    const QByteArray dir = QFile::encodeName(m_dir.path());
    // cupsd listens only on the unix socket in the folder, with browsing and the web interface off
    // and an open policy, so lpadmin works without authentication.
    const QByteArray cupsd = "LogLevel info\n"
                             "MaxLogSize 0\n"
                             "Listen " + QFile::encodeName(socketPath()) + "\n"
                             "Browsing No\n"
                             "BrowseLocalProtocols none\n"
                             "WebInterface No\n"
                             "DefaultAuthType None\n"
                             "HostNameLookups Off\n"
                             "ServerAlias *\n"
                             "DefaultPolicy open\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy open>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    // Every file and folder cupsd writes is placed under the temporary folder, and file: device
    // URIs are not allowed.
    const QByteArray files = "ServerRoot " + dir + "\n"
                             "AccessLog " + dir + "/log/access_log\n"
                             "ErrorLog " + dir + "/log/error_log\n"
                             "PageLog " + dir + "/log/page_log\n"
                             "CacheDir " + dir + "/cache\n"
                             "StateDir " + dir + "/state\n"
                             "RequestRoot " + dir + "/spool\n"
                             "TempDir " + dir + "/spool/tmp\n"
                             "Printcap " + dir + "/printcap\n"
                             "FileDevice No\n"
                             "User lp\n"
                             "Group lp\n"
                             "SystemGroup root\n";
    if (!writeFile(m_dir.filePath(QStringLiteral("cupsd.conf")), cupsd)
        || !writeFile(m_dir.filePath(QStringLiteral("cups-files.conf")), files))
        return QStringLiteral("cannot write the scheduler's configuration");
    return QString();
}

bool PrivateCups::waitForScheduler(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // A scheduler that has exited cannot come up, so the wait ends early.
        if (m_cupsd.state() == QProcess::NotRunning)
            return false;
        // The socket file can exist before cupsd accepts on it, so only a successful local
        // connection, blocking for up to a second, counts as ready.
        if (QFile::exists(socketPath())) {
            http_t *http = httpConnect2(QFile::encodeName(socketPath()).constData(), 0, nullptr, AF_LOCAL,
                                        HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
            if (http) {
                httpClose(http);
                return true;
            }
        }
        QThread::msleep(50);
    }
    return false;
}

QString PrivateCups::start()
{
    const QString cupsd = findProgram(QStringLiteral("cupsd"));
    if (cupsd.isEmpty())
        return QStringLiteral("cupsd is not installed");
    if (const QString error = writeConfiguration(); !error.isEmpty())
        return error;

    // Port 0 lets the system choose a free port, which is later read back with serverPort for the
    // device URI.
    if (!m_sink.listen(QHostAddress::LocalHost, 0))
        return QStringLiteral("the printer sink cannot listen: ") + m_sink.errorString();

    m_cupsd.setProgram(cupsd);
    // "-f" keeps cupsd in the foreground, so that it remains the process QProcess started and stop
    // can signal it.
    m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), m_dir.filePath(QStringLiteral("cupsd.conf")),
                          QStringLiteral("-s"), m_dir.filePath(QStringLiteral("cups-files.conf"))});
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.start();
    if (!m_cupsd.waitForStarted(10000))
        return QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
    // This is set as soon as cupsd runs, so that stop terminates it when any later step fails.
    m_running = true;
    if (!waitForScheduler(20000)) {
        // The merged output is read before stop so that it can go into the message.
        const QByteArray output = m_cupsd.readAll();
        stop();
        return QStringLiteral("cupsd did not come up: %1\n%2").arg(QString::fromLocal8Bit(output),
                                                                   QString::fromLocal8Bit(errorLog().right(4000)));
    }

    // Whether CUPS_SERVER was set, and its value, are kept so that stop can restore it or unset
    // it.
    m_hadPreviousServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_previousServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath()));
    // A destination named in the environment or a user's options file would win over
    // the scheduler's default.
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    cupsSetServer(nullptr); // forget a server libcups may have looked up before

    const QString device = QStringLiteral("socket://127.0.0.1:%1").arg(m_sink.serverPort());
    // "-E" enables the queue and lets it accept jobs; the second call makes it the default
    // destination.
    QString error = runClient(QStringLiteral("lpadmin"), {QStringLiteral("-h"), socketPath(), QStringLiteral("-p"),
                                                           kQueue, QStringLiteral("-E"), QStringLiteral("-v"), device,
                                                           QStringLiteral("-D"), kDescription});
    if (error.isEmpty())
        error = runClient(QStringLiteral("lpadmin"), {QStringLiteral("-h"), socketPath(), QStringLiteral("-d"), kQueue});
    if (!error.isEmpty()) {
        stop();
        return error;
    }
    return QString();
}

QString PrivateCups::runClient(const QString &program, const QStringList &arguments, QByteArray *output)
{
    const QString path = findProgram(program);
    if (path.isEmpty())
        return program + QStringLiteral(" is not installed");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Each client is given the private socket explicitly, whatever this process's environment
    // holds.
    environment.insert(QStringLiteral("CUPS_SERVER"), socketPath());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    // A client still running after 30 seconds is killed and reaped before the failure is reported.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return program + QStringLiteral(" did not finish");
    }
    const QByteArray text = process.readAll();
    if (output)
        *output = text;
    // A crash or a nonzero exit code both count as failure; the message names the arguments and
    // the client's output and ends with the last 4000 bytes of the error log.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 %2 failed: %3\n%4")
            .arg(program, arguments.join(u' '), QString::fromLocal8Bit(text),
                 QString::fromLocal8Bit(errorLog().right(4000)));
    return QString();
}

bool PrivateCups::waitForBytes(qsizetype bytes, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // readyRead is delivered only through the event loop, so events are processed for up to 50 ms
    // on each pass.
    while (m_received.size() < bytes && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    // Returns true when at least `bytes` bytes have arrived, even if more did.
    return m_received.size() >= bytes;
}

void PrivateCups::stop()
{
    // The flag makes a repeated stop only close the sink.
    if (m_running) {
        m_running = false;
        const qint64 pid = m_cupsd.processId();
        // SIGTERM lets cupsd shut down on its own; SIGKILL follows only if it is still running
        // after 10 seconds.
        if (pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        if (!m_cupsd.waitForFinished(10000) && pid > 0) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
            m_cupsd.waitForFinished(5000);
        }
        if (m_hadPreviousServer)
            qputenv("CUPS_SERVER", m_previousServer);
        else
            qunsetenv("CUPS_SERVER");
        // libcups forgets the private socket, so it looks the server up again from the restored
        // environment.
        cupsSetServer(nullptr);
    }
    // The sink is closed even when cupsd never ran, such as when start fails before launching it.
    m_sink.close();
}

} // namespace vtl::test
