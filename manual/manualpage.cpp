/*
 * Builds the program's manual page as man(7) roff text from the same description and option help
 * that --help prints, and adds sections for the files, the environment and the exit statuses.
 * Small helpers each emit one roff construct: a section heading, a paragraph, a tagged item, or a
 * bold or italic run. Each helper passes plain text through roffText, so backslashes, hyphens and
 * leading dots cannot be read as markup. manualPage joins the sections in man-page order, and
 * ManualFacts supplies the version, date and plug-in path fixed by the build.
 */
#include "manual/manualpage.h"

#include "app/commandline.h"
#include "history/historystore.h"
#include "platform/folderlock.h"
#include "settings/settingsfiles.h"

#include <QStringList>

namespace vtl {

namespace {

// How the page shows the per-user data folder: where it is, not where it is on the
// machine the page was built on.
QString dataFolderAsDocumented()
{
    return QStringLiteral("$XDG_DATA_HOME/%1, by default ~/.local/share/%1").arg(applicationName());
}

QString bold(const QString &text)
{
    // \fB switches to bold and \fR back to roman; the text between is escaped first, so a
    // backslash in it cannot end the font early.
    return QStringLiteral("\\fB") + roffText(text) + QStringLiteral("\\fR");
}

QString italic(const QString &text)
{
    return QStringLiteral("\\fI") + roffText(text) + QStringLiteral("\\fR");
}

// "A, B, C", each in bold.
QString boldList(const QStringList &texts)
{
    QStringList shown;
    for (const QString &text : texts)
        shown.append(bold(text));
    return shown.join(QStringLiteral(", "));
}

// A tagged paragraph: `tag` is markup already, `text` plain text.
QString item(const QString &tag, const QString &text)
{
    // In a .TP item the line after the request is the tag, taken as markup as given, and the next
    // line is the indented body.
    return QStringLiteral(".TP\n") + tag + u'\n' + roffText(text) + u'\n';
}

QString optionTag(const OptionHelp &option)
{
    QStringList names;
    for (const QString &name : option.names)
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString tag = boldList(names);
    if (!option.valueName.isEmpty())
        tag += u' ' + italic(option.valueName);
    return tag;
}

// "Vantrel Client 2: what it does." gives the page's one-line summary.
QString summary(const QString &firstLine)
{
    // Index 1 keeps everything after the first ": ", so "Vantrel Client 2: what it does." gives
    // "what it does."; text without that separator gives an empty summary.
    QString text = firstLine.section(QStringLiteral(": "), 1);
    // Only one trailing period is removed.
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString section(const QString &name)
{
    // .SH takes the rest of its line as the heading, so the name is not escaped and callers pass
    // fixed words.
    return QStringLiteral(".SH ") + name + u'\n';
}

QString paragraph(const QString &text)
{
    return QStringLiteral(".PP\n") + roffText(text) + u'\n';
}

QString filesSection(const ManualFacts &facts)
{
    QString text = section(QStringLiteral("FILES"));
    text += paragraph(QStringLiteral("In the folder the files are kept in, each created with its defaults when "
                                     "it is missing. A rewrite replaces a file whole, so a crash or a full disk "
                                     "never leaves half of one."));
    text += item(bold(kSetupFile), QStringLiteral("The payment component's setup text, one line. Readable by "
                                                  "its owner only, since it may hold credentials."));
    text += item(bold(kReceiptHeaderFooterFile),
                 QStringLiteral("The receipt's header and footer lines, the printer, the copies, which "
                                "transaction buttons show and the tip settings."));
    text += item(bold(kEmailSettingsFile), QStringLiteral("Whether receipts are also e-mailed, to whom and how."));
    text += item(bold(kLastReceiptFile),
                 QStringLiteral("The last approved transaction, from which every receipt is printed. Created "
                                "readable by its owner only: it holds the cardholder's name."));
    text += item(bold(kHistoryFile),
                 QStringLiteral("Every recorded transaction, for the Transactions window, kept for the days "
                                "the HistoryDays setting gives. Readable by its owner only."));
    // The lock file's name comes from FolderLock itself, so the page names the file the program
    // actually creates.
    text += item(bold(FolderLock::fileName()),
                 QStringLiteral("Held while the program runs, so that a second program on the same folder is "
                                "refused. Empty; it may stay after the program ends."));
    text += paragraph(QStringLiteral("The simulator keeps its journal in the same folder, under the name the "
                                     "Journal key of its setup text gives."));
    text += item(bold(facts.pluginFile),
                 QStringLiteral("The payment component. It is loaded from the program's own folder, else from "
                                "here; never from the working folder."));
    return text;
}

QString environmentSection()
{
    QString text = section(QStringLiteral("ENVIRONMENT"));
    text += item(boldList({QStringLiteral("XDG_DATA_HOME"), QStringLiteral("HOME")}),
                 QStringLiteral("Where --user-folder keeps the files."));
    text += item(boldList({QStringLiteral("LC_ALL"), QStringLiteral("LC_NUMERIC"), QStringLiteral("LC_MONETARY"),
                           QStringLiteral("LC_TIME"), QStringLiteral("LANG")}),
                 QStringLiteral("The regional formats of numbers, amounts, dates and times, in the window and on "
                                "the receipt."));
    text += item(bold(QStringLiteral("PATH")),
                 QStringLiteral("Where sendmail (for receipts sent at once, else /usr/sbin/sendmail or "
                                "/usr/lib/sendmail) and xdg-email (for receipts opened in the mail program) are "
                                "looked for."));
    text += item(bold(QStringLiteral("CUPS_SERVER")), QStringLiteral("The CUPS server receipts are printed through."));
    text += item(boldList({QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")}),
                 QStringLiteral("The display the window opens on. --help and --version need none."));
    return text;
}

QString exitStatusSection()
{
    QString text = section(QStringLiteral("EXIT STATUS"));
    text += item(bold(QStringLiteral("0")), QStringLiteral("The main window was closed, or --help or --version "
                                                           "answered."));
    text += item(bold(QStringLiteral("1")),
                 QStringLiteral("The command line was wrong, or the folder the files are to be kept in cannot be "
                                "created or entered. One line on standard error says why."));
    return text;
}

} // namespace


QString roffText(const QString &text)
{
    QString out;
    // Reserves a little room beyond the input for the added escapes; the string still grows if
    // more are needed.
    out.reserve(text.size() + 16);
    bool lineStart = true;
    for (const QChar c : text) {
        // A line starting with . or ' would be read as a roff request, so the zero-width \& goes
        // before it; ".x" becomes "\&.x".
        if (lineStart && (c == u'.' || c == u'\''))
            out += QStringLiteral("\\&");
        // A backslash becomes \e, the printed backslash, and - becomes \-, so "a-b" prints its
        // hyphen as a minus and keeps it whole.
        if (c == u'\\')
            out += QStringLiteral("\\e");
        else if (c == u'-')
            out += QStringLiteral("\\-");
        else
            out += c;
        // Only a newline makes the next character a line start; the first character counts as one
        // because lineStart begins true.
        lineStart = c == u'\n';
    }
    return out;
}

QString manualPage(const ManualFacts &facts)
{
    // The first line of the description becomes the NAME summary, and every later line becomes its
    // own paragraph under DESCRIPTION.
    const QStringList description = programDescription().split(u'\n');
    // The .TH fields are the title, section 1, the date and the version line. The version is
    // escaped; the date goes in as given, inside quotes.
    QString page = QStringLiteral(".TH VANTREL\\-CLIENT 1 \"%1\" \"Vantrel Client 2 %2\" \"User Commands\"\n")
                       .arg(facts.date, roffText(facts.version));
    page += QStringLiteral(".nh\n"); // file names and variables are not split at a line's end
    page += section(QStringLiteral("NAME"));
    // The escaped dash separates the command's name from its summary on the NAME line.
    page += QStringLiteral("vantrel\\-client \\- ") + roffText(summary(description.constFirst())) + u'\n';
    page += section(QStringLiteral("SYNOPSIS"));
    page += QStringLiteral(".B vantrel\\-client\n[\\fIoptions\\fR]\n");

    page += section(QStringLiteral("DESCRIPTION"));
    page += paragraph(QStringLiteral(
        "A counter program for a shop clerk: type an amount, press one of the transaction buttons, and the "
        "customer gets a printed or e-mailed receipt. Payments go through a payment component loaded at run "
        "time; the one that comes with the program is a simulator, so a new installation runs complete "
        "transactions without any account."));
    // Starts at 1 because the first line already went into NAME.
    for (qsizetype i = 1; i < description.size(); ++i)
        page += paragraph(description.at(i));

    page += section(QStringLiteral("OPTIONS"));
    // optionHelp is given the documented folder text, so an option that mentions the data folder
    // reads as it would on any user's machine.
    for (const OptionHelp &option : optionHelp(dataFolderAsDocumented()))
        page += item(optionTag(option), option.description);

    page += filesSection(facts);
    page += environmentSection();
    page += exitStatusSection();
    page += section(QStringLiteral("SEE ALSO"));
    // SEE ALSO is raw markup. .BR alternates bold and roman, so each command name is bold and its
    // section number plain.
    page += QStringLiteral(".BR lpadmin (8),\n.BR sendmail (8),\n.BR xdg\\-email (1)\n");
    return page;
}

} // namespace vtl
