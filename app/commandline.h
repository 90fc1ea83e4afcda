#pragma once

#include "core/result.h"

#include <QString>
#include <QStringList>

namespace vtl {

// What the program was asked to do on its command line.
struct StartOptions
{
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // The folder the four files and the simulator's journal are kept in; empty keeps
    // them in the working folder the program was started in.
    QString folder;
    // The per-user data folder: created readable by its owner only.
    bool privateFolder = false;
    // With Error: the one message to show.
    QString error;
};

// Reads the arguments (the program's path first, as in argv). Needs no display.
StartOptions parseCommandLine(const QStringList &arguments);

// The name the per-user data folder is named after.
inline QString applicationName()
{
    return QStringLiteral("VantrelClient2");
}

// One option as --help and the manual page describe it.
struct OptionHelp
{
    QStringList names;  // without dashes: "h", "help"
    QString valueName;  // empty for an option without a value
    QString description;
};

// The program's options in the order --help lists them; `dataFolder` is put in the
// --user-folder text where it names the folder.
QList<OptionHelp> optionHelp(const QString &dataFolder);

// The lines --help shows below its usage line.
QString programDescription();

// The --help text; the usage line names the running program when a
// QCoreApplication exists.
QString helpText();

// "Vantrel Client 2 " and the version text.
QString versionText();

// Creates `folder` where it is missing (its last part mode 0700 when
// `privateFolder`; an existing folder keeps its mode) and makes it the working
// folder. A failure is the one message saying why it cannot be used.
Status enterFolder(const QString &folder, bool privateFolder);

} // namespace vtl
