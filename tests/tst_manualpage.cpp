// The manual page: its markup, and the page as man shows it agreeing with --help.
#include "app/commandline.h"
#include "manual/manualpage.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// The page the build wrote, as the package installs it (uncompressed beside it).
const QString kPage = QStringLiteral(VTL_MANUAL_PAGE);

struct Rendered
{
    bool ran = false;
    QString text;
    QByteArray warnings;
};

// The page as man formats it for the terminal, the way lintian checks it: warnings on,
// lines wide enough that no sentence is broken.
Rendered render(const QString &page)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("1000"));
    // LC_ALL fixes the locale man formats and reports in, so the text and the warnings do not vary
    // with the machine running the tests.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Without MAN_KEEP_FORMATTING, man drops bold and underline when writing to a pipe, so the
    // text holds no backspace overstrikes that would break the contains() checks.
    env.remove(QStringLiteral("MAN_KEEP_FORMATTING"));
    QProcess man;
    man.setProcessEnvironment(env);
    // --warnings sends formatter warnings to standard error, -E UTF-8 sets the output encoding,
    // and -l reads the argument as a file path instead of looking up a page by name.
    man.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                                      QStringLiteral("-l"), page});
    Rendered rendered;
    // A run that times out after 30 s, crashes or exits nonzero returns with ran false and empty
    // text; initTestCase then fails on ran.
    if (!man.waitForFinished(30000) || man.exitStatus() != QProcess::NormalExit || man.exitCode() != 0)
        return rendered;
    rendered.ran = true;
    rendered.text = QString::fromUtf8(man.readAllStandardOutput()).simplified();
    // Standard error is kept raw so saysWhatHelpSays can require it to be exactly empty.
    rendered.warnings = man.readAllStandardError();
    return rendered;
}

// Builds an option's label as the page prints it: one-letter names get "-", longer ones "--",
// joined by ", ", then the value name after a space; e.g. names {"u", "user-folder"} with value
// name "DIR" give "-u, --user-folder DIR".
QString shownNames(const vtl::OptionHelp &option)
{
    QStringList names;
    for (const QString &name : option.names)
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString shown = names.join(QStringLiteral(", "));
    if (!option.valueName.isEmpty())
        shown += u' ' + option.valueName;
    return shown;
}

} // namespace

class TestManualPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roffText_data();
    void roffText();
    void saysWhatHelpSays();
    void hasEverySection_data();
    void hasEverySection();

private:
    // Formatted once in initTestCase and shared by every test below.
    Rendered m_page;
};

void TestManualPage::initTestCase()
{
    QCoreApplication::setApplicationName(vtl::applicationName());
    if (QStandardPaths::findExecutable(QStringLiteral("man")).isEmpty())
        VTL_NEEDS_TOOL("man (man-db) is not installed");
    m_page = render(kPage);
    QVERIFY2(m_page.ran, "man could not format the page");
}

// Each row pairs input text with the markup roffText must return: hyphens become "\-", a backslash
// becomes "\e", and a "." or "'" that starts any line gets a "\&" prefix, while a dot inside a
// line stays as it is.
void TestManualPage::roffText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("markup");
    QTest::newRow("plain words") << QStringLiteral("Shows the version.") << QStringLiteral("Shows the version.");
    QTest::newRow("an option: minus signs, not hyphens")
        << QStringLiteral("--user-folder") << QStringLiteral("\\-\\-user\\-folder");
    QTest::newRow("a backslash is printed, not an escape")
        << QStringLiteral("C:\\fB") << QStringLiteral("C:\\efB");
    QTest::newRow("a leading dot is not a request") << QStringLiteral(".local") << QStringLiteral("\\&.local");
    QTest::newRow("nor a leading quote") << QStringLiteral("'s") << QStringLiteral("\\&'s");
    QTest::newRow("a dot starting a later line")
        << QStringLiteral("files in\n.local") << QStringLiteral("files in\n\\&.local");
    QTest::newRow("a dot inside a line") << QStringLiteral("~/.local") << QStringLiteral("~/.local");
}

void TestManualPage::roffText()
{
    QFETCH(QString, text);
    QFETCH(QString, markup);
    QCOMPARE(vtl::roffText(text), markup);
}

// Every option --help lists is on the page with the same words, the data folder
// named as it is on any machine; and the page formats without a warning.
void TestManualPage::saysWhatHelpSays()
{
    QCOMPARE(m_page.warnings, QByteArray());
    const QString help = vtl::helpText().simplified();
    // optionHelp is built twice: once with this machine's data folder to match --help, and once
    // with the machine-independent wording the page prints; both lists must have the same size so
    // index i names the same option in each.
    const QString here = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString documented = QStringLiteral("$XDG_DATA_HOME/VantrelClient2, by default ~/.local/share/VantrelClient2");
    const QList<vtl::OptionHelp> helped = vtl::optionHelp(here);
    const QList<vtl::OptionHelp> paged = vtl::optionHelp(documented);
    QCOMPARE(paged.size(), helped.size());
    for (qsizetype i = 0; i < paged.size(); ++i) {
        QVERIFY2(help.contains(helped.at(i).description.simplified()), qPrintable(helped.at(i).description));
        const QString entry = shownNames(paged.at(i)) + u' ' + paged.at(i).description.simplified();
        QVERIFY2(m_page.text.contains(entry), qPrintable(entry));
    }
    // Only the description's lines after the first are checked here.
    for (const QString &line : vtl::programDescription().split(u'\n').mid(1))
        QVERIFY2(m_page.text.contains(line), qPrintable(line));
}

void TestManualPage::hasEverySection_data()
{
    QTest::addColumn<QString>("expected");
    // Each row is a section heading followed by its first words; the trailing space in "FILES "
    // requires the heading to be followed by more text.
    QTest::newRow("name") << QStringLiteral("NAME vantrel-client - card, debit, ACH and gift-card payments at the counter");
    QTest::newRow("synopsis") << QStringLiteral("SYNOPSIS vantrel-client [options]");
    QTest::newRow("files") << QStringLiteral("FILES ");
    QTest::newRow("a settings file") << QStringLiteral("LastReceipt.txt The last approved transaction");
    QTest::newRow("the installed plug-in") << QStringLiteral(VTL_PLUGIN_INSTALL_FILE " The payment component.");
    QTest::newRow("environment") << QStringLiteral("ENVIRONMENT XDG_DATA_HOME, HOME Where --user-folder");
    QTest::newRow("exit status 0") << QStringLiteral("EXIT STATUS 0 The main window was closed");
    QTest::newRow("exit status 1") << QStringLiteral("1 The command line was wrong");
}

void TestManualPage::hasEverySection()
{
    QFETCH(QString, expected);
    QVERIFY2(m_page.text.contains(expected), qPrintable(m_page.text));
}

QTEST_GUILESS_MAIN(TestManualPage)
#include "tst_manualpage.moc"
