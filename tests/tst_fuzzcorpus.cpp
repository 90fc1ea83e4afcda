// Replays every kept fuzz input (seeds and the inputs that once failed) through the
// same checks the fuzz programs run, so the normal test run guards them without clang.
#include "fuzz/fuzzchecks.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

using Check = QString (*)(QByteArrayView);

// One corpus subfolder and the check that every file in it is run through.
struct Target
{
    const char *folder;
    Check check;
};

// The order here gives the order of the rows.
const Target kTargets[] = {
    {"settingsfile", vtl::fuzz::checkSettingsFile},
    {"amount", vtl::fuzz::checkAmount},
    {"setuptext", vtl::fuzz::checkSetupText},
    {"journal", vtl::fuzz::checkJournal},
};

} // namespace

// Needed so that a function pointer can be a data column.
Q_DECLARE_METATYPE(Check)

class TestFuzzCorpus : public QObject
{
    Q_OBJECT
private slots:
    void replay_data();
    void replay();
};

void TestFuzzCorpus::replay_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Check>("check");
    for (const Target &target : kTargets) {
        // VTL_FUZZ_CORPUS is the corpus root, given at build time.
        const QDir folder(QStringLiteral(VTL_FUZZ_CORPUS "/") + QLatin1String(target.folder));
        const QStringList names = folder.entryList(QDir::Files, QDir::Name);
        // A missing or empty folder fails here, so a misplaced corpus cannot pass by having no
        // rows.
        QVERIFY2(!names.isEmpty(), qPrintable(folder.path() + QStringLiteral(" holds no inputs")));
        for (const QString &name : names) {
            // The row is named "folder/file", so a failure names the input that caused it.
            const QString row = QLatin1String(target.folder) + u'/' + name;
            QTest::newRow(qPrintable(row)) << folder.filePath(name) << target.check;
        }
    }
}

void TestFuzzCorpus::replay()
{
    QFETCH(QString, path);
    QFETCH(Check, check);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    // A check returns an empty string on success and otherwise the description of what broke.
    const QString failure = check(file.readAll());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "tst_fuzzcorpus.moc"
