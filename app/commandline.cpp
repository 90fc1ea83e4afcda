/*
 * Turns the program's arguments into a StartOptions choice (run, help, version or error), and
 * creates and enters the folder the files are kept in. The kHelp, kVersion, kFolder and
 * kUserFolder entries feed both the parser built by Parser and the list optionHelp returns, so a
 * new option needs a new entry here and a place in optionHelp's list. parseCommandLine checks in a
 * fixed order: parse errors and stray arguments first, then help, then version, then the two
 * folder options. enterFolder is a separate step for the chosen folder: it creates the missing
 * parts with mkdir and then makes the folder the process's working directory, so relative file
 * names resolve inside it.
 */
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

// What --help and the manual page say of each option, written once for both.
const OptionHelp kHelp{{QStringLiteral("h"), QStringLiteral("help")}, QString(),
                       QStringLiteral("Shows this help and exits.")};
const OptionHelp kVersion{{QStringLiteral("v"), QStringLiteral("version")}, QString(),
                          QStringLiteral("Shows the version and exits.")};
const OptionHelp kFolder{{QStringLiteral("folder")}, QStringLiteral("dir"),
                         QStringLiteral("Keeps the settings files, the last transaction and the simulator's "
                                        "journal in <dir>, created if missing.")};
// %1: the data folder.
const OptionHelp kUserFolder{{QStringLiteral("user-folder")}, QString(),
                             QStringLiteral("Keeps them in your own data folder (%1), created readable by you "
                                            "alone.")};

// The name an option is asked for by.
QString nameOf(const OptionHelp &option)
{
    // In these entries the last name is the long one, so this gives "help" for {"h", "help"};
    // isSet accepts any of an option's names.
    return option.names.constLast();
}

// The parser's own help and version options are not used: they would offer Qt's
// options (which this program does not take) and print the application name.
struct Parser
{
    QCommandLineParser parser;

    Parser()
    {
        parser.setApplicationDescription(programDescription());
        // Reads "-folder x" as "--folder x" rather than as a bundle of one-letter flags, so
        // "-help" works like "--help".
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        // The data folder is looked up only to name it in the --user-folder text; nothing is
        // created here.
        const QString dataFolder =
            QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        for (const OptionHelp &option : optionHelp(dataFolder))
            parser.addOption(QCommandLineOption(option.names, option.description, option.valueName));
    }
};

// mkdir -p, with `lastMode` for the folder itself and the usual mode for the ones
// above it; fails with the reason.
Status createFolder(const QString &path, mode_t lastMode)
{
    QStringList missing;
    // Walks up from `path` to the first part that exists, prepending each missing part so the list
    // runs top-down: for /a/b/c with only /a present it ends as [/a/b, /a/b/c]. The root test ends
    // the walk where a path is its own parent, as QFileInfo("/").path() is "/".
    for (QString p = path; !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (QFileInfo(p).path() == p)
            break;
    }
    for (const QString &p : std::as_const(missing)) {
        // Only the requested folder gets `lastMode` (0700 for a private folder); the folders above
        // it get 0777, which the process umask narrows.
        const mode_t mode = p == path ? lastMode : 0777;
        if (::mkdir(QFile::encodeName(p).constData(), mode) == 0)
            continue;
        const int error = errno;
        // EEXIST is passed over, since the folder may appear between the existence test and mkdir;
        // any other error stops the walk and names the part that failed.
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
    // One trailing period is dropped before the hint, so "Unknown option 'x'." becomes "Unknown
    // option 'x' (see --help)."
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
    // Help is checked before version and before the folder checks, so "--help --folder a
    // --user-folder" shows the help and reports no error.
    if (p.parser.isSet(nameOf(kHelp))) {
        options.action = StartOptions::Action::Help;
        return options;
    }
    if (p.parser.isSet(nameOf(kVersion))) {
        options.action = StartOptions::Action::Version;
        return options;
    }
    const bool folder = p.parser.isSet(nameOf(kFolder));
    const bool userFolder = p.parser.isSet(nameOf(kUserFolder));
    if (folder && userFolder)
        return fail(QStringLiteral("--folder and --user-folder cannot be used together"));
    if (folder) {
        // One value per occurrence of --folder; with isSet true the list holds at least one, and
        // "--folder=" gives an empty one.
        const QStringList values = p.parser.values(nameOf(kFolder));
        if (values.size() > 1)
            return fail(QStringLiteral("--folder is given more than once"));
        if (values.constFirst().isEmpty())
            return fail(QStringLiteral("--folder needs a folder name"));
        options.folder = values.constFirst();
    }
    if (userFolder) {
        // The same location the --user-folder help names; privateFolder makes enterFolder create
        // its last part with mode 0700.
        options.folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        options.privateFolder = true;
        // writableLocation gives an empty string when it cannot work out the location.
        if (options.folder.isEmpty())
            return fail(QStringLiteral("Your data folder is not known (is HOME set?)"));
    }
    return options;
}

QString programDescription()
{
    return QStringLiteral("Vantrel Client 2: card, debit, ACH and gift-card payments at the counter.\n"
                          "Without --folder or --user-folder the files are kept in the working folder.");
}

QList<OptionHelp> optionHelp(const QString &dataFolder)
{
    // A copy is filled in, so kUserFolder keeps its %1 for the next call.
    OptionHelp userFolder = kUserFolder;
    userFolder.description = userFolder.description.arg(dataFolder);
    return {kHelp, kVersion, kFolder, userFolder};
}

QString helpText()
{
    // A fresh Parser adds the same options that parseCommandLine accepts, so the help and the
    // parsing cannot differ.
    return Parser().parser.helpText();
}

QString versionText()
{
    return QStringLiteral("Vantrel Client 2 ") + QStringLiteral(VTL_VERSION_TEXT);
}

Status enterFolder(const QString &folder, bool privateFolder)
{
    // A relative folder is taken from the current working directory and cleaned, so "data/../x"
    // becomes <cwd>/x; messages show this absolute path.
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    const auto cannot = [&path](const QString &why) {
        return Failure{
            QStringLiteral("Cannot keep the files in the folder %1: %2.").arg(QDir::toNativeSeparators(path), why)};
    };
    // An existing folder is used as it is. If the path names a file, chdir below fails and reports
    // the system's reason.
    if (!QFileInfo::exists(path)) {
        if (const Status created = createFolder(path, privateFolder ? 0700 : 0777); !created)
            return cannot(created.error());
    }
    // chdir changes the working directory of the whole process, so every later relative file name
    // resolves inside this folder.
    if (::chdir(QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        return cannot(QStringLiteral("it cannot be entered (%1)").arg(systemFailure(error).message));
    }
    return {};
}

} // namespace vtl
