#include "app/commandline.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vtl {

namespace {

const QString kFolderOption = QStringLiteral("folder");
const QString kUserFolderOption = QStringLiteral("user-folder");

// The parser's own help and version options are not used: they would offer Qt's
// options (which this program does not take) and print the application name.
struct Parser
{
    QCommandLineParser parser;
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits.")};
    const QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and exits.")};
    const QCommandLineOption folder{kFolderOption,
                                    QStringLiteral("Keeps the settings files, the last transaction and the "
                                                   "simulator's journal in <dir>, created if missing."),
                                    QStringLiteral("dir")};
    const QCommandLineOption userFolder{kUserFolderOption,
                                        QStringLiteral("Keeps them in your own data folder (%1), created "
                                                       "readable by you alone.")
                                            .arg(QDir::toNativeSeparators(QStandardPaths::writableLocation(
                                                QStandardPaths::AppDataLocation)))};

    Parser()
    {
        parser.setApplicationDescription(
            QStringLiteral("Vantrel Client 2: card, debit, ACH and gift-card payments at the counter.\n"
                           "Without --folder or --user-folder the files are kept in the working folder."));
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version, folder, userFolder});
    }
};

// mkdir -p, with `lastMode` for the folder itself and the usual mode for the ones
// above it; fails with the reason.
Status createFolder(const QString &path, mode_t lastMode)
{
    QStringList missing;
    for (QString p = path; !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (QFileInfo(p).path() == p)
            break;
    }
    for (const QString &p : std::as_const(missing)) {
        const mode_t mode = p == path ? lastMode : 0777;
        if (::mkdir(QFile::encodeName(p).constData(), mode) == 0)
            continue;
        const int error = errno;
        if (error != EEXIST)
            return Failure{QStringLiteral("it cannot be created (%1: %2)")
                               .arg(QDir::toNativeSeparators(p), systemFailure(error).message)};
    }
    return {};
}

} // namespace

StartOptions parseCommandLine(const QStringList &arguments)
{
    Parser p;
    StartOptions options;
    const auto fail = [&options](QString message) {
        if (message.endsWith(u'.'))
            message.chop(1);
        options.action = StartOptions::Action::Error;
        options.error = message + QStringLiteral(" (see --help).");
        return options;
    };
    if (!p.parser.parse(arguments))
        return fail(p.parser.errorText());
    if (!p.parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("Unexpected argument: %1").arg(p.parser.positionalArguments().constFirst()));
    if (p.parser.isSet(p.help)) {
        options.action = StartOptions::Action::Help;
        return options;
    }
    if (p.parser.isSet(p.version)) {
        options.action = StartOptions::Action::Version;
        return options;
    }
    const bool folder = p.parser.isSet(p.folder);
    const bool userFolder = p.parser.isSet(p.userFolder);
    if (folder && userFolder)
        return fail(QStringLiteral("--folder and --user-folder cannot be used together"));
    if (folder) {
        const QStringList values = p.parser.values(p.folder);
        if (values.size() > 1)
            return fail(QStringLiteral("--folder is given more than once"));
        if (values.constFirst().isEmpty())
            return fail(QStringLiteral("--folder needs a folder name"));
        options.folder = values.constFirst();
    }
    if (userFolder) {
        options.folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        options.privateFolder = true;
        if (options.folder.isEmpty())
            return fail(QStringLiteral("Your data folder is not known (is HOME set?)"));
    }
    return options;
}

QString helpText()
{
    return Parser().parser.helpText();
}

QString versionText()
{
    return QStringLiteral("Vantrel Client 2 ") + QStringLiteral(VTL_VERSION_TEXT);
}

Status enterFolder(const QString &folder, bool privateFolder)
{
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    const auto cannot = [&path](const QString &why) {
        return Failure{
            QStringLiteral("Cannot keep the files in the folder %1: %2.").arg(QDir::toNativeSeparators(path), why)};
    };
    if (!QFileInfo::exists(path)) {
        if (const Status created = createFolder(path, privateFolder ? 0700 : 0777); !created)
            return cannot(created.error());
    }
    if (::chdir(QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        return cannot(QStringLiteral("it cannot be entered (%1)").arg(systemFailure(error).message));
    }
    return {};
}

} // namespace vtl
