// The program's loader with the built plug-in VTLWIN32.ocx (loaded, never linked) and
// with broken components.
#include "platform/componentloader.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using vtl::ComponentLoader;

namespace {

// Resolves the variant folder in the testplugins sibling of VTL_PLUGIN_DIR; absolutePath removes
// the "..".
QString testPluginFolder(const char *variant)
{
    return QDir(QStringLiteral(VTL_PLUGIN_DIR "/../testplugins/") + QString::fromLatin1(variant)).absolutePath();
}

} // namespace

class TestComponentLoader : public QObject
{
    Q_OBJECT
private slots:
    void loadsTheSimulator();
    void firstFolderHoldingTheFileWins_data();
    void firstFolderHoldingTheFileWins();
    void programFolderIsSearchedFirst();
    void missingFile();
    void fileThatIsNotALibrary();
    void libraryWithoutEntryPoints();
    void versionMismatch();
};

void TestComponentLoader::loadsTheSimulator()
{
    // The test checks that the simulator's journal file, SimulatorJournal.db, appears in this
    // folder.
    vtl::test::WorkingFolder folder;
    // The result converts to false on failure and reports code(), which is 0 on success, and
    // error() text. Dereferencing it yields the unique_ptr to the loaded component.
    auto created = ComponentLoader({QStringLiteral(VTL_PLUGIN_DIR)}).create();
    QVERIFY2(created, qPrintable(created.error()));
    QCOMPARE(created.code(), 0);
    std::unique_ptr<vtl::PaymentComponent> &component = *created;
    QCOMPARE(component->Result().Approved, false);

    // The setup text "Prompt=No" is accepted with 0, while "Prompt" without a value is answered
    // with 1 at the end of the test.
    QCOMPARE(component->LoadSetup(QStringLiteral("Prompt=No")), 0);
    component->PrepareTransaction();
    component->Request().Amount = 12.5;
    QVERIFY(component->RunCreditSale());
    QCOMPARE(component->Result().TransactionType, QStringLiteral("CreditSale"));
    QCOMPARE(component->Result().AccountNumber, QStringLiteral("XXXXXXXXXXXX4242"));
    // Only the approval number's length, six characters, is checked, not its value.
    QCOMPARE(component->Result().ApprovalNumber.size(), 6);
    QVERIFY(component->ErrorDescription().isEmpty());
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("SimulatorJournal.db"))));

    // The automatic void of an authorisation through the plug-in.
    component->PrepareTransaction();
    component->Request().Amount = 0.05;
    QVERIFY(component->RunCreditAuth());
    component->Request().TransactionIdToVoid = component->Result().TransactionId;
    component->Options().Interactive = 0;
    QVERIFY(component->RunVoid());
    QCOMPARE(component->Result().TransactionType, QStringLiteral("Void"));
    QCOMPARE(component->RunCloseBatch(), QStringLiteral("Batch closed: 2 transactions."));
    QCOMPARE(component->LoadSetup(QStringLiteral("Prompt")), 1);
}

void TestComponentLoader::firstFolderHoldingTheFileWins_data()
{
    // Folders by role: "program" holds the working plug-in (as beside the program),
    // "broken" a VTLWIN32.ocx that is no library, "empty" none.
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<int>("errorNumber"); // 0: loaded

    QTest::newRow("beside the program wins over the installed folder")
        << QStringList{u"program"_qs, u"broken"_qs} << 0;
    QTest::newRow("the first file found is the one loaded")
        << QStringList{u"broken"_qs, u"program"_qs} << int(vtl::ComponentNotLoadable);
    QTest::newRow("a folder without the file is passed over") << QStringList{u"empty"_qs, u"program"_qs} << 0;
}

// A folder holding a VTLWIN32.ocx that is plain text is written, and the row's role names are
// mapped to real paths in the row's order. A broken file found first is reported as not loadable
// rather than passed over for a later folder. The error text must name that folder.
void TestComponentLoader::firstFolderHoldingTheFileWins()
{
    QFETCH(QStringList, folders);
    QFETCH(int, errorNumber);

    QTemporaryDir empty;
    QTemporaryDir broken;
    QFile file(broken.filePath(u"VTLWIN32.ocx"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("This is not a library.\n");
    file.close();
    const QHash<QString, QString> paths{
        {u"program"_qs, QStringLiteral(VTL_PLUGIN_DIR)}, {u"broken"_qs, broken.path()}, {u"empty"_qs, empty.path()}};
    QStringList searched;
    for (const QString &role : folders)
        searched.append(paths.value(role));

    const auto component = ComponentLoader(searched).create();
    QCOMPARE(component.code(), errorNumber);
    // A non-null component is expected exactly when the row expects success.
    QCOMPARE(component.ok() && *component != nullptr, errorNumber == 0);
    if (errorNumber)
        QVERIFY2(component.error().contains(broken.path()), qPrintable(component.error()));
}

void TestComponentLoader::programFolderIsSearchedFirst()
{
    vtl::test::WorkingFolder workingFolder;
    // The application's folder comes first. The current working folder, set by WorkingFolder, must
    // not appear at all.
    const QStringList folders = ComponentLoader::defaultFolders();
    QVERIFY(!folders.isEmpty());
    QCOMPARE(folders.first(), QCoreApplication::applicationDirPath());
    QVERIFY(!folders.contains(QDir::currentPath())); // never the working folder
}

void TestComponentLoader::missingFile()
{
    // A folder without the file gives ComponentFileMissing, and the message names the file it
    // looked for.
    QTemporaryDir empty;
    const auto created = ComponentLoader({empty.path()}).create();
    QVERIFY(!created);
    QCOMPARE(created.code(), int(vtl::ComponentFileMissing));
    QVERIFY(created.error().contains(QStringLiteral("VTLWIN32.ocx")));
}

void TestComponentLoader::fileThatIsNotALibrary()
{
    // The file exists but is not a library, which gives ComponentNotLoadable rather than
    // ComponentFileMissing.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("VTLWIN32.ocx")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("This is not a library.\n");
    file.close();
    const auto created = ComponentLoader({dir.path()}).create();
    QVERIFY(!created);
    QCOMPARE(created.code(), int(vtl::ComponentNotLoadable));
    QVERIFY(created.error().contains(QStringLiteral("could not be loaded")));
}

void TestComponentLoader::libraryWithoutEntryPoints()
{
    // The noentries plug-in loads as a library but lacks the entry points, which gives
    // ComponentEntryMissing.
    const auto created = ComponentLoader({testPluginFolder("noentries")}).create();
    QVERIFY(!created);
    QCOMPARE(created.code(), int(vtl::ComponentEntryMissing));
    QVERIFY(created.error().contains(QStringLiteral("entry points are missing")));
}

void TestComponentLoader::versionMismatch()
{
    // The wrongversion plug-in reports InterfaceVersion + 1, and the error message must quote that
    // number.
    const auto created = ComponentLoader({testPluginFolder("wrongversion")}).create();
    QVERIFY(!created);
    QCOMPARE(created.code(), int(vtl::ComponentVersionMismatch));
    QVERIFY2(created.error().contains(
                 QStringLiteral("interface version %1").arg(vtl::PaymentComponent::InterfaceVersion + 1)),
             qPrintable(created.error()));
}

QTEST_MAIN(TestComponentLoader)
#include "tst_componentloader.moc"
