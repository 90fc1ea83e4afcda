#pragma once

#include <QString>

namespace vtl {

// What the manual page names that the build decides.
struct ManualFacts
{
    QString version;    // "2.0.0"
    QString date;       // of the release, "2026-12-13"
    QString pluginFile; // the installed payment component, a full path
};

// vantrel-client(1) in man(7) markup: the description and options exactly as --help
// gives them, and what --help leaves out: the files, the environment and the exit
// statuses.
QString manualPage(const ManualFacts &facts);

// `text` as roff prints it: backslashes and hyphens escaped, and a line that would
// start with a control character kept as text.
QString roffText(const QString &text);

} // namespace vtl
