// Writes the qt.conf built into Orvisto: every path Qt's own build gave it, so that Qt, which
// finds this file first, never reads a qt.conf beside the program and still finds its own
// plug-ins, translations and data where they are installed. No application object is made
// here, so the paths read are Qt's built-in ones, whatever lies beside this tool.
#include <QLibraryInfo>
#include <QSettings>
#include <QString>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qtconf_writer OUTPUT\n");
        return 2;
    }
    struct Entry
    {
        const char *key;
        QLibraryInfo::LibraryPath path;
    };
    // The keys qt.conf knows; any one left out would count relative to the prefix.
    const Entry entries[] = {
        {"Prefix", QLibraryInfo::PrefixPath},
        {"Documentation", QLibraryInfo::DocumentationPath},
        {"Headers", QLibraryInfo::HeadersPath},
        {"Libraries", QLibraryInfo::LibrariesPath},
        {"LibraryExecutables", QLibraryInfo::LibraryExecutablesPath},
        {"Binaries", QLibraryInfo::BinariesPath},
        {"Plugins", QLibraryInfo::PluginsPath},
        {"QmlImports", QLibraryInfo::QmlImportsPath},
        {"ArchData", QLibraryInfo::ArchDataPath},
        {"Data", QLibraryInfo::DataPath},
        {"Translations", QLibraryInfo::TranslationsPath},
        {"Examples", QLibraryInfo::ExamplesPath},
        {"Tests", QLibraryInfo::TestsPath},
        {"Settings", QLibraryInfo::SettingsPath},
    };
    QSettings settings(QString::fromLocal8Bit(argv[1]), QSettings::IniFormat);
    settings.clear();
    settings.beginGroup(QStringLiteral("Paths"));
    for (const Entry &entry : entries)
        settings.setValue(QLatin1String(entry.key), QLibraryInfo::path(entry.path));
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError ? 0 : 1;
}
