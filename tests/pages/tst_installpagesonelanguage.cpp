// With a single language installed, neither installation page writes a country or a
// language: the Download Manager's and the product's configuration keep their bytes.
#include "wizardtestsupport.h"

#include "installsandbox.h"

#include "installwizard.h"

#include <QTest>

using namespace WizardTest;
using namespace InstallTest;

// Enters the two installation pages with one language available and compares the configuration
// files byte for byte afterwards. Each test builds its own sandbox, and the product test also puts
// files into the program's own folder, which cleanup() clears.
class InstallPagesOneLanguageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // With more languages the pages would write the chosen one and both comparisons would
        // fail.
        QCOMPARE(LanguageEnumerator::instance()->count(), 1);
        QVERIFY(useCurrentLanguage());
    }

    void init()
    {
        failOnUnexpectedWarnings(true);
    }

    void cleanup()
    {
        // These lie outside the sandbox and would outlive it. A leftover Brevanta.exe would keep
        // the other test from getting the warning it expects. Files that do not exist are passed
        // over.
        for (const char *name : {"Brevanta.exe", "data.bin"})
            QFile::remove(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name));
    }

    void downloadManagerConfigurationUntouched();
    void productConfigurationUntouched();
};

void InstallPagesOneLanguageTest::downloadManagerConfigurationUntouched()
{
    Sandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.install(sandbox.daFolder()));
    const QString config = sandbox.daFolder() + QStringLiteral("/System/DASysConfiguration.xml");
    const QByteArray before = configuration("DASysConfiguration", "Zandrel Download Manager", "130");
    QVERIFY(writeFile(config, before));
    const QString setup = sandbox.tempDir() + QStringLiteral("/qt_temp.Xy12Zq");
    // No extension tool is placed in this test, so no command line is logged.
    QVERIFY(placeTool(setup, package(QStringLiteral("System/DASysConfiguration.xml"))));
    // Page 8 follows and finds no Brevanta.exe in this folder.
    QTest::ignoreMessage(QtWarningMsg, "[PackageChecker::PackageChecker] Failed to open the package file!");

    InstallWizard wizard;
    wizard.setWizardValue(QStringLiteral("DASetupFilePath"), setup);
    wizard.setStartId(InstallWizard::InstallDAPageId);
    wizard.show();
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(InstallWizard::InstallProdPageId), EventTimeoutMs);
    QVERIFY(hasRun(setup));
    // The page has been left by now, so its language step is behind it.
    QCOMPARE(readFile(config), before);
}

void InstallPagesOneLanguageTest::productConfigurationUntouched()
{
    Sandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(sandbox.install(sandbox.daFolder()));
    const QString folder = QCoreApplication::applicationDirPath();
    const QString config = sandbox.daFolder() + QStringLiteral("/Plugins/plugin.xml");
    const QByteArray before = configuration("DAAppConfiguration", "1.0", "4");
    QVERIFY(writeFile(config, before));
    // The product's package is a file beside the program, here naming a configuration in the
    // Plugins folder.
    QVERIFY(writeFile(folder + QStringLiteral("/data.bin"), package(QStringLiteral("Plugins/plugin.xml"))));
    QVERIFY(placeTool(folder + QStringLiteral("/Brevanta.exe")));
    // The tool starts right after the language step.
    const QString cordelix = sandbox.daFolder() + QStringLiteral("/Plugins/Cordelix.exe");
    QVERIFY(placeTool(cordelix));

    InstallWizard wizard;
    wizard.setStartId(InstallWizard::InstallProdPageId);
    wizard.show();
    // Waiting for the tool, not for the page's end, is enough, as the language step comes before
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(hasRun(cordelix), EventTimeoutMs);
    QCOMPARE(readFile(config), before);
}

QTEST_MAIN(InstallPagesOneLanguageTest)
#include "tst_installpagesonelanguage.moc"
