/*
 * Checks how the install path is recorded and read back, how a version item is read from a DA
 * configuration file, and how the configuration editor changes and saves such a file. init gives
 * each test row a fresh temporary folder and points ZANDREL_COMMON_APPDATA into it, so that
 * recordFile and the code under test name the same file. The tests lay out input files, call the
 * library and compare results, output arguments, file bytes and warnings. Where a Common.cfg or a
 * second program matters, the probe runs from its own folder with the same variable set. Expected
 * warnings have to be announced with ignoreMessage before the call that gives them.
 */
#include "hdaconfig.h"
#include "hdasysconfigreader.h"
#include "hzandrelsysinfo.h"
#include "scopedenvironment.h"
#include "smalldisk.h"
#include "testsupport.h"

#include <QRegularExpression>

#include <sys/stat.h>

// The install-path record, the Download Manager's version item and its configuration editor.
class tst_DARecords : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void recordPath_data();
    void recordPath();
    void setInstallPathCreatesFolderChain();
    void recordAndItsFoldersHaveTheStandardModes_data();
    void recordAndItsFoldersHaveTheStandardModes();
    void getInstallPath_data();
    void getInstallPath();
    void recordRoundTrips_data();
    void recordRoundTrips();
    void missingRecord();
    void namedPipeRecordIsNoRecord();
    void setInstallPathReportsAFullDisk();
    void setInstallPathOnAFullDiskKeepsTheOldRecord();
    void getAppVersion_data();
    void getAppVersion();
    void getSystemVersion();
    void versionNumber_data();
    void versionNumber();
    void configEditSetsCountryAndSaves();
    void invalidConfigIsNeverWritten();

private:
    // Returns the full path of the written file, or an empty string when the write failed.
    QString write(const QString &relative, const QByteArray &bytes)
    {
        const QString path = m_dir->filePath(relative);
        return TestSupport::writeFile(path, bytes) ? path : QString();
    }
    // Built from m_appData at each call, so a test that moves m_appData moves this path too. It
    // spells out the default relative path, which holds only while no Common.cfg beside the
    // program names another one.
    QString recordFile() const
    {
        return m_appData + QStringLiteral("/Zandrel/DA/InstallPath/DAInstallationPath.xml");
    }
    // The probe is a process of its own: the variable is set here from m_appData, so that it looks
    // for the record where this test put it.
    QProcessEnvironment probeEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZANDREL_COMMON_APPDATA"), m_appData);
        return environment;
    }

    // Replaced in init, which removes the folder of the row before; a path kept from an earlier
    // row is no longer valid.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Has to name the same folder as ZANDREL_COMMON_APPDATA: recordFile uses this field, the
    // library the variable.
    QString m_appData;
};

// appVersion goes in as markup, unescaped, so a row can pass a broken or misspelled item: root
// "Settings" with "<appversion/>" gives the declaration line and then
// <Settings><appversion/></Settings>.
static QByteArray versionConfig(const QByteArray &root, const QByteArray &appVersion)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">" + appVersion + "</" + root + ">\n";
}

void tst_DARecords::init()
{
    // Every look-up reads Common.cfg beside this program afresh; there is none here, and
    // its open warning is expected.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!.*Common\\.cfg).*$")));
    // Qt Test calls init before every data row as well, so no row sees a record that another one
    // wrote.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_appData = m_dir->filePath(QStringLiteral("appdata"));
    QVERIFY(QDir().mkpath(m_appData));
    // Set before any look-up, since the tests call the library in this very process.
    qputenv("ZANDREL_COMMON_APPDATA", m_appData.toLocal8Bit());
}

void tst_DARecords::recordPath_data()
{
    // A null array and an empty one differ here: null lays no file at all, while an empty array
    // would lay an empty Common.cfg.
    QTest::addColumn<QByteArray>("commonCfg"); // null: no Common.cfg beside the program
    QTest::addColumn<QString>("relative");

    QTest::newRow("no Common.cfg") << QByteArray() << "Zandrel/DA/InstallPath/DAInstallationPath.xml";
    // The element is there but holds nothing, which has to count as not set: the default path
    // comes back, not the bare application data folder.
    QTest::newRow("empty value")
        << QByteArray("<CommonCfg><InstallPathRecordFileRelativePath></InstallPathRecordFileRelativePath></CommonCfg>")
        << "Zandrel/DA/InstallPath/DAInstallationPath.xml";
    // The value replaces the whole default, file name included: the answer is the application data
    // folder, a slash and Other/Record.xml.
    QTest::newRow("value joined as it is")
        << QByteArray("<CommonCfg><InstallPathRecordFileRelativePath>Other/Record.xml</InstallPathRecordFileRelativePath></CommonCfg>")
        << "Other/Record.xml";
}

// Asked of the probe and not of this program, because Common.cfg is looked for beside the running
// program. The probe is copied into programDir, so each row can lay a Common.cfg of its own there.
void tst_DARecords::recordPath()
{
    QFETCH(QByteArray, commonCfg);
    QFETCH(QString, relative);

    const QString programDir = m_dir->filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(programDir));
    if (!commonCfg.isNull())
        QVERIFY(TestSupport::writeFile(programDir + QStringLiteral("/Common.cfg"), commonCfg));

    // A warning in the probe goes to its standard error and is out of reach of failOnWarning here,
    // so the row without Common.cfg needs no announcement.
    const auto result = TestSupport::runProbe(programDir, {QStringLiteral("record-path")}, probeEnvironment());
    // runProbe leaves exitCode at -1 when the copy fails or the probe does not finish in time, so
    // those cases fail here too.
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, m_appData + QLatin1Char('/') + relative + QLatin1Char('\n'));
}

void tst_DARecords::setInstallPathCreatesFolderChain()
{
    // Makes sure the folders are really absent first; otherwise the test would pass without any
    // folder being made.
    QVERIFY(!QFileInfo::exists(QFileInfo(recordFile()).absolutePath()));
    QVERIFY(HZandrelSysInfo::set_install_path(QStringLiteral("/opt/Zandrel/DownloadManager")));
    // Compared byte for byte: the declaration, the root element with the path as its text, and a
    // line feed after each of the two lines.
    QCOMPARE(TestSupport::readFile(recordFile()),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<DAInstallationPath>/opt/Zandrel/DownloadManager</DAInstallationPath>\n"));
    QCOMPARE(HZandrelSysInfo::get_install_path(), QStringLiteral("/opt/Zandrel/DownloadManager"));

    // A later write replaces the record.
    QVERIFY(HZandrelSysInfo::set_install_path(QStringLiteral("/srv/DA")));
    QCOMPARE(HZandrelSysInfo::get_install_path(), QStringLiteral("/srv/DA"));
}

void tst_DARecords::recordAndItsFoldersHaveTheStandardModes_data()
{
    QTest::addColumn<int>("mask");
    // With no mask nothing is taken away: a file created with 0666 would stay writable for
    // everyone, so 0644 has to come from the writer itself.
    QTest::newRow("mask 000") << 0;
    // This mask takes away all rights of group and others: 0644 would become 0600 and 0755 would
    // become 0700, and other users could not read the record.
    QTest::newRow("mask 077") << 077;
}

// Root's record under /var/lib is read by every user and written by root alone, whatever mask
// the process had.
void tst_DARecords::recordAndItsFoldersHaveTheStandardModes()
{
    QFETCH(int, mask);
    // The mask belongs to the whole process. It is put back before the first check, because a
    // failing QVERIFY leaves the function at once and would carry the mask into later tests.
    const mode_t previousMask = ::umask(mode_t(mask));
    const bool saved = HZandrelSysInfo::set_install_path(QStringLiteral("/opt/Zandrel/DownloadManager"));
    ::umask(previousMask);
    QVERIFY(saved);

    // Gives -1 when the path cannot be examined, which equals no mode. The mask 07777 keeps the
    // set-id and sticky bits, so a folder with such a bit shows as different from 0755. lstat
    // looks at the entry itself and does not follow a symbolic link.
    const auto modeOf = [](const QString &path) {
        struct stat info;
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    QCOMPARE(modeOf(recordFile()), 0644);
    // The application data folder is left out: init made it before the mask was changed.
    for (const QString &folder : {QStringLiteral("/Zandrel"), QStringLiteral("/Zandrel/DA"),
                                  QStringLiteral("/Zandrel/DA/InstallPath")})
        QCOMPARE(modeOf(m_appData + folder), 0755);
}

void tst_DARecords::getInstallPath_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("warning");

    // "/" is the separator here; "\\" is a letter a folder's name may hold.
    QTest::newRow("backslashes are letters of a name")
        << QByteArray("<?xml version=\"1.0\"?><DAInstallationPath>/opt/Pro\\grams\\Zandrel/DownloadManager</DAInstallationPath>")
        << "/opt/Pro\\grams\\Zandrel/DownloadManager" << QString();
    // A record with an empty path is well formed: the result is empty, but no warning may be
    // given.
    QTest::newRow("empty element") << QByteArray("<DAInstallationPath/>") << "" << QString();
    // Only the letter i after DA differs in case. The record's root is compared exactly, unlike
    // the root of a DA configuration file in getAppVersion_data.
    QTest::newRow("root differs in case")
        << QByteArray("<DAinstallationPath>/x</DAinstallationPath>") << ""
        << "[HZandrelSysInfo::get_install_path] Error installation path record file format!";
    // The element is never closed, so parsing fails before the root's name is judged, and the
    // warning is a different one.
    QTest::newRow("not XML") << QByteArray("<DAInstallationPath>") << ""
        << "[HZandrelSysInfo::get_install_path] Failed to parse the installation path record file!";
}

void tst_DARecords::getInstallPath()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, expected);
    QFETCH(QString, warning);

    // init makes only the application data folder, so this relies on writeFile to make the folders
    // between it and the record.
    QVERIFY(TestSupport::writeFile(recordFile(), record));
    // An announced message that does not arrive fails the test, and so does an unannounced
    // warning. Each row thus checks that its warning comes, or that there is none.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    const QString path = HZandrelSysInfo::get_install_path();
    QCOMPARE(path, expected);
    QVERIFY(path.isEmpty() == expected.isEmpty());
}

void tst_DARecords::recordRoundTrips_data()
{
    // Every folder ends in a slash, which has to come back as well.
    QTest::addColumn<QString>("folder");
    QTest::newRow("a backslash in a name") << QStringLiteral("/opt/Pro\\grams/Zandrel/DownloadManager/");
    // The backslash stands right before the separator: a reader that turned it into a slash would
    // return /opt/Tools//DownloadManager/.
    QTest::newRow("a name ending in a backslash") << QStringLiteral("/opt/Tools\\/DownloadManager/");
    // The ampersand and angle brackets are markup in XML, so the writer has to escape them and the
    // reader has to undo it; written raw, the record would not parse.
    QTest::newRow("letters of markup") << QStringLiteral("/opt/R&D <Tools> \"new\" 'x'/DownloadManager/");
    // Two blanks in a row and one before a slash show whether the reader trims or merges white
    // space.
    QTest::newRow("blanks and letters beyond ASCII") << QStringLiteral("/opt/Z\u00e4ndrel  Werkzeuge /DM/");
}

// What the install path page records is what every program reads back, in this program and
// in another one (as Brevanta reads it).
void tst_DARecords::recordRoundTrips()
{
    QFETCH(QString, folder);
    QVERIFY(HZandrelSysInfo::set_install_path(folder));
    // Read back in this process first, so that a failure further down points at the probe's side
    // of the round trip.
    QCOMPARE(HZandrelSysInfo::get_install_path(), folder);

    const QString programDir = m_dir->filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(programDir));
    const auto result = TestSupport::runProbe(programDir, {QStringLiteral("install-path")}, probeEnvironment());
    QCOMPARE(result.exitCode, 0);
    // The probe ends its answer with a line feed, which is not part of the recorded path.
    QCOMPARE(result.out, folder + QLatin1Char('\n'));
}

void tst_DARecords::missingRecord()
{
    // Announced with the full path, which also proves that the look-up went to the file recordFile
    // names.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("[HZandrelSysInfo::get_install_path] Failed to open the installation path record file \"%1\"").arg(recordFile())));
    QVERIFY(HZandrelSysInfo::get_install_path().isEmpty());

    // A value no configuration holds, so a write to either argument on the failing way would show.
    QString name = QStringLiteral("untouched");
    QString number = QStringLiteral("untouched");
    // get_system_version needs the install path first and so meets the same missing record. An
    // announcement covers one message only, hence a second one. No warning about a configuration
    // file may follow.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Failed to open the installation path record file")));
    QVERIFY(!HZandrelSysInfo::get_system_version(name, number));
    QCOMPARE(name, QStringLiteral("untouched"));
    QCOMPARE(number, QStringLiteral("untouched"));
}

// A named pipe at the record's path (nobody writing at the other end) reads and writes as
// a file that does not open, instead of waiting for ever.
void tst_DARecords::namedPipeRecordIsNoRecord()
{
    QVERIFY(TestSupport::makeFifo(recordFile()));
    // Filled by the two-argument form of arg, which replaces both places in one pass, so a percent
    // sign in the path cannot be taken for a place.
    const QString openWarning = QStringLiteral("[HZandrelSysInfo::%1] Failed to open the installation path record file \"%2\"");
    QTest::ignoreMessage(QtWarningMsg, qPrintable(openWarning.arg(QStringLiteral("get_install_path"), recordFile())));
    QVERIFY(HZandrelSysInfo::get_install_path().isEmpty());
    QTest::ignoreMessage(QtWarningMsg, qPrintable(openWarning.arg(QStringLiteral("set_install_path"), recordFile())));
    QVERIFY(!HZandrelSysInfo::set_install_path(QStringLiteral("/opt/Zandrel/DownloadManager")));
    // Still there and still no regular file: the refused write did not put a new file in place of
    // the pipe.
    QVERIFY(QFileInfo(recordFile()).exists() && !QFileInfo(recordFile()).isFile());

    // The same holds for a configuration file: the version reader and the editor each have to give
    // up with their own warning for opening.
    const QString config = m_dir->filePath(QStringLiteral("DASysConfiguration.xml"));
    QVERIFY(TestSupport::makeFifo(config));
    QString name = QStringLiteral("old");
    QString number = QStringLiteral("old");
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[HDASysConfigReader::setup] Failed to open the DA configuration file \"%1\"").arg(config)));
    QVERIFY(!HDASysConfigReader::get_app_version(config, name, number));
    QCOMPARE(name, QStringLiteral("old"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[SimpleXml::init] Failed to open the xml file \"%1\"").arg(config)));
    QVERIFY(!HDAConfig(config).is_valid());
}

void tst_DARecords::setInstallPathReportsAFullDisk()
{
    // Written before the limit is set, so that there is an old record to lose.
    QVERIFY(HZandrelSysInfo::set_install_path(QStringLiteral("/opt/Zandrel/DownloadManager")));
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("[HZandrelSysInfo::set_install_path] Failed to write the installation path record file \"%1\"").arg(recordFile())));
    // Declared outside the block, so the result can be checked after the limit is lifted; it
    // starts as true, the value that would fail the check.
    bool written = true;
    {
        // Ten bytes end inside the XML declaration, which alone takes 38, so the write starts and
        // then fails part way. The limit holds for every file of this process, so the block keeps
        // it to this one call.
        const TestSupport::FileSizeLimit fullDisk(10);
        written = HZandrelSysInfo::set_install_path(QStringLiteral("/srv/Zandrel/DownloadManager"));
    }
    QVERIFY(!written);
    // The old record is whole, and nothing of the failed write is left beside it.
    QCOMPARE(HZandrelSysInfo::get_install_path(), QStringLiteral("/opt/Zandrel/DownloadManager"));
    // Hidden entries are listed too, since a temporary file may have a name starting with a dot.
    QCOMPARE(QDir(QFileInfo(recordFile()).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("DAInstallationPath.xml")});
}

void tst_DARecords::setInstallPathOnAFullDiskKeepsTheOldRecord()
{
    // Mounting is not possible everywhere; the test above, which needs only a size limit, still
    // covers a failed write there.
    if (!TestFiles::SmallDisk::canMount())
        QSKIP(TestFiles::SmallDisk::skipReason());
    // 65536 bytes: room for the first record, yet quickly filled. The disk is declared before
    // appData and so is destroyed after it.
    const TestFiles::SmallDisk disk(m_dir->filePath(QStringLiteral("disk")), 64 * 1024);
    QVERIFY(disk.isMounted());
    m_appData = disk.path();
    // The field and the variable have to move together: otherwise the library would write to the
    // old folder while recordFile looks on the small disk.
    const ScopedEnvironment appData{{"ZANDREL_COMMON_APPDATA", m_appData.toLocal8Bit()}};
    QVERIFY(HZandrelSysInfo::set_install_path(QStringLiteral("/opt/Zandrel/DownloadManager")));
    const QByteArray before = TestSupport::readFile(recordFile());
    // Only after the first record is stored; on a disk already full there would be no old record
    // to keep.
    QVERIFY(disk.fill());

    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("[HZandrelSysInfo::set_install_path] Failed to write the installation path record file \"%1\"").arg(recordFile())));
    // Longer than the block the record takes: rewritten in place, it would be cut off.
    QVERIFY(!HZandrelSysInfo::set_install_path(QStringLiteral("/srv/") + QString(5000, QLatin1Char('d'))));

    // Compared with the bytes read before the disk was filled, so a cut or emptied record fails as
    // well as a missing one.
    QCOMPARE(TestSupport::readFile(recordFile(), "<missing>"), before);
    QCOMPARE(QDir(QFileInfo(recordFile()).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("DAInstallationPath.xml")});
}

void tst_DARecords::getAppVersion_data()
{
    // name and number are what the arguments hold after the call, failed calls included, so the
    // rows also fix what a failure leaves behind.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name");   // after the call (starts as "old")
    QTest::addColumn<QString>("number"); // after the call (starts as "old")
    QTest::addColumn<QString>("warning");

    const QByteArray good = "<AppVersion><key name=\"Zandrel DA\"><integer>121</integer></key></AppVersion>";
    QTest::newRow("system configuration") << versionConfig("DASysConfiguration", good) << true << "Zandrel DA" << "121" << QString();
    QTest::newRow("product configuration") << versionConfig("DAAppConfiguration", good) << true << "Zandrel DA" << "121" << QString();
    const QString crlf = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<DASysConfiguration>\r\n"
        "<AppVersion><key name=\"Zandrel \u010Cesk\u00FD\"><integer>121</integer></key></AppVersion>\r\n</DASysConfiguration>\r\n");
    // The bytes FF FE announce little-endian order, while utf16() gives the units in the order of
    // the machine, so the two agree on a little-endian one. Each unit takes two bytes, hence
    // size() * 2. The letters beyond ASCII show that the text is decoded and not merely stripped
    // of zero bytes.
    QTest::newRow("UTF-16 with CR LF line ends")
        << QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(crlf.utf16()), crlf.size() * 2)
        << true << QStringLiteral("Zandrel \u010Cesk\u00FD") << "121" << QString();
    QTest::newRow("root compared without case") << versionConfig("dasysCONFIGURATION", good) << true << "Zandrel DA" << "121" << QString();
    // The reader hands on the text 12a and still succeeds; turning it into a number is left to
    // version_number.
    QTest::newRow("number returned unconverted")
        << versionConfig("DASysConfiguration", "<AppVersion><key name=\"n\"><integer>12a</integer></key></AppVersion>")
        << true << "n" << "12a" << QString();
    QTest::newRow("other root") << versionConfig("Settings", good) << false << "old" << "old"
                                << "[HDASysConfigReader::setup] Error DA configuration file format!";
    QTest::newRow("not XML") << QByteArray("<DASysConfiguration>") << false << "old" << "old"
                             << "[HDASysConfigReader::setup] Failed to parse the DA configuration file!";
    // Below the root, names are compared with case: appversion does not count as AppVersion.
    QTest::newRow("no AppVersion") << versionConfig("DASysConfiguration", "<appversion/>") << false << "old" << "old"
                                   << "[HDASysConfigReader::get_app_version] Missing a item AppVersion!";
    QTest::newRow("no key") << versionConfig("DASysConfiguration", "<AppVersion><Key name=\"n\"/></AppVersion>") << false << "old" << "old"
                            << "[HDASysConfigReader::get_app_version] Missing a item key for the item AppVersion!";
    // The attribute is looked for before the integer element: number stays "old" although a 5 is
    // there to read.
    QTest::newRow("no name attribute though integer is there")
        << versionConfig("DASysConfiguration", "<AppVersion><key Name=\"n\"><integer>5</integer></key></AppVersion>")
        << false << "old" << "old"
        << "[HDASysConfigReader::get_app_version] Missing a attribute name for the item key!";
    // name is assigned before the integer element is looked for, so after a false result the
    // caller may find name changed and number not.
    QTest::newRow("no integer: name already filled")
        << versionConfig("DASysConfiguration", "<AppVersion><key name=\"n\"><Integer>5</Integer></key></AppVersion>")
        << false << "n" << "old"
        << "[HDASysConfigReader::get_app_version] Missing a item integer for the item key!";
}

void tst_DARecords::getAppVersion()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(QString, warning);

    const QString path = write(QStringLiteral("config.xml"), content);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // Both start as "old", so an argument the reader left alone can be told from one it set to an
    // empty text.
    QString gotName = QStringLiteral("old");
    QString gotNumber = QStringLiteral("old");
    QCOMPARE(HDASysConfigReader::get_app_version(path, gotName, gotNumber), ok);
    QCOMPARE(gotName, name);
    QCOMPARE(gotNumber, number);
}

void tst_DARecords::getSystemVersion()
{
    const QString installDir = m_dir->filePath(QStringLiteral("DA"));
    // The folder does not exist yet: recording a path does not require it to be there.
    QVERIFY(HZandrelSysInfo::set_install_path(installDir));
    const QString configPath = installDir + QStringLiteral("/System/DASysConfiguration.xml");

    QString name;
    QString number;
    // One failure gives two warnings: the reader reports that the file does not open, then
    // get_system_version reports that it got no version from it.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[HDASysConfigReader::setup] Failed to open the DA configuration file \"%1\"").arg(configPath)));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[HZandrelSysInfo::get_system_version] Error get version from the config file \"%1\"").arg(configPath)));
    QVERIFY(!HZandrelSysInfo::get_system_version(name, number));

    QVERIFY(TestSupport::writeFile(configPath, versionConfig("DASysConfiguration",
        "<AppVersion><key name=\"Zandrel Download Manager\"><integer>120</integer></key></AppVersion>")));
    // Succeeds without recording the path again, so the failure before has not been remembered:
    // the configuration is read anew.
    QVERIFY(HZandrelSysInfo::get_system_version(name, number));
    QCOMPARE(name, QStringLiteral("Zandrel Download Manager"));
    QCOMPARE(number, QStringLiteral("120"));
}

void tst_DARecords::configEditSetsCountryAndSaves()
{
    // The input has its elements on one line without indentation, so the expected text also shows
    // how save lays them out.
    const QString path = write(QStringLiteral("System/DASysConfiguration.xml"), versionConfig("DASysConfiguration",
        "<AppVersion><key name=\"DA\"><integer>3</integer></key></AppVersion><Other keep=\"1\">x</Other>"));
    HDAConfig config(path);
    QVERIFY(config.is_valid());
    // The path names an element key whose attribute name is Country, and its child value. Neither
    // exists, so both are made at the end of the root.
    QVERIFY(config.set_value(QStringLiteral("key|name=Country.value"), QStringLiteral("US")));
    // Selecting by attribute keeps this apart from the key made for Country: a second key element
    // appears and the first keeps US.
    QVERIFY(config.set_value(QStringLiteral("key|name=Language.value"), QStringLiteral("USeng")));
    QVERIFY(config.save());
    // The items that were not touched stay, with their attributes and text and ahead of the new
    // ones; only the white space between elements changes, to four blanks for each level.
    QCOMPARE(TestSupport::readFile(path),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<DASysConfiguration>\n"
                        "    <AppVersion>\n"
                        "        <key name=\"DA\">\n"
                        "            <integer>3</integer>\n"
                        "        </key>\n"
                        "    </AppVersion>\n"
                        "    <Other keep=\"1\">x</Other>\n"
                        "    <key name=\"Country\">\n"
                        "        <value>US</value>\n"
                        "    </key>\n"
                        "    <key name=\"Language\">\n"
                        "        <value>USeng</value>\n"
                        "    </key>\n"
                        "</DASysConfiguration>\n"));
}

void tst_DARecords::invalidConfigIsNeverWritten()
{
    // Well-formed XML under a foreign root: the file can be read, but it is no DA configuration,
    // so the editor has to refuse it.
    const QByteArray content = versionConfig("SomethingElse", "<Country>x</Country>");
    const QString path = write(QStringLiteral("product.cfg"), content);
    QTest::ignoreMessage(QtWarningMsg, "[HDAConfig::parse] Error DA configuration file format!");
    HDAConfig config(path);
    QVERIFY(!config.is_valid());
    // Country exists in this file, so the refusal comes from the invalid state and not from a path
    // that is not found.
    QVERIFY(!config.set_value(QStringLiteral("Country"), QStringLiteral("US")));
    QVERIFY(!config.save());
    // Byte for byte as before: even the layout, which a successful save would have changed, stays.
    QCOMPARE(TestSupport::readFile(path), content);

    const QString absent = m_dir->filePath(QStringLiteral("absent.cfg"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[SimpleXml::init] Failed to open the xml file \"%1\"").arg(absent)));
    HDAConfig missing(absent);
    QVERIFY(!missing.is_valid());
    QVERIFY(!missing.save());
    // A refused save must not leave a new file where there was none.
    QVERIFY(!QFile::exists(absent));
}

void tst_DARecords::versionNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("value");
    QTest::newRow("decimal") << "122" << quint32(122);
    // 4294967295 is the largest value a quint32 holds and has to come through whole.
    QTest::newRow("largest 32-bit") << "4294967295" << quint32(4294967295u);
    QTest::newRow("beyond 32 bits") << "4294967296" << quint32(0);
    // Zero, not 4294967295, which -1 would become if it were converted to an unsigned number.
    QTest::newRow("negative") << "-1" << quint32(0);
    // No digits are picked out of the text: v5 gives 0 and not 5.
    QTest::newRow("letters") << "v5" << quint32(0);
    QTest::newRow("empty") << "" << quint32(0);
}

// Text that is no number in range gives 0 and no warning, since init turns an unexpected one into
// a failure. A caller cannot tell such a text from a real 0.
void tst_DARecords::versionNumber()
{
    QFETCH(QString, text);
    QFETCH(quint32, value);
    QCOMPARE(HDASysConfigReader::version_number(text), value);
}

// Runs the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(tst_DARecords)
#include "tst_darecords.moc"
