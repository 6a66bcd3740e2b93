/*
 * Serves a session of requests read from standard input: begin takes the lock and makes a private
 * folder, onInput splits the incoming bytes into messages, and handle matches word and field count
 * and passes the message to its step. A step that is complete when handle returns answers Done;
 * one that starts a program answers Started or NotStarted, and onChildFinished sends Finished
 * later. m_child holds the one program that may run at a time, m_privateFolder its temporary files
 * and the setup copy. Once m_ending is set no further request is handled; end sets it, stops the
 * child and then releases the lock.
 */
#include "rightshelper.h"

#include "atomicsave.h"
#include "dainterface.h"
#include "fileguard.h"
#include "hdaconfig.h"
#include "hzandrelsysinfo.h"
#include "loadersettings.h"
#include "logging.h"
#include "platform.h"
#include "trustedpath.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String InstanceKey("__ZANDREL_DALOADER_APP__");
const QLatin1String BrevantaName("Brevanta.exe");
// Looked for in the folder that startChild hands to the child as TMPDIR, so it has to be the name
// the child itself writes.
const QLatin1String ChildLogName("__mvlog.txt");
// How long a child asked to end gets before it is killed, as Orvisto gives its own.
constexpr int StopGraceMs = 30000;
// Bounds the wait after a kill: end blocks for at most 30 + 30 seconds before it gives up on a
// child.
constexpr int KillWaitMs = 30000;
// A log line of a child is cut into pieces of this many characters at most.
constexpr qsizetype MaxForwardedLine = 4000;
// The search path of every program root runs here; nothing of the user's.
const QLatin1String SafePath("/usr/sbin:/usr/bin:/sbin:/bin");

// The two pairs of element paths the installation pages write a language to: the Download
// Manager's configuration keeps them in key elements, a product's as plain elements.
bool isLanguagePair(bool downloadManager, const QString &country, const QString &language)
{
    // Both paths must match as a pair. A plain "Country" for the Download Manager, or one path of
    // each kind, is refused, so a request cannot name another element to overwrite.
    if (downloadManager)
        return country == QLatin1String("key|name=Country.value") && language == QLatin1String("key|name=Language.value");
    return country == QLatin1String("Country") && language == QLatin1String("Language");
}

// Stops at one character so that the root folder survives: "/opt/x//" gives "/opt/x", "///" gives
// "/".
QString withoutFinalSeparators(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Tests for the Unicode control category, which holds line breaks, tabs and NUL. An empty text has
// none and gives false.
bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

RightsHelper::RightsHelper(uid_t holder, QObject *parent)
    : QObject(parent)
    , m_holder(holder)
    , m_lock(InstanceKey)
    , m_input(STDIN_FILENO, QSocketNotifier::Read)
{
    // A new notifier is already enabled. It stays off until begin holds the lock and has its
    // folders, as no request may be handled before that.
    m_input.setEnabled(false);
    connect(&m_input, &QSocketNotifier::activated, this, &RightsHelper::onInput);
    m_killTimer.setSingleShot(true);
    // Runs when a child asked to stop has outlived its grace time. m_child is null when no program
    // is left, hence the test.
    connect(&m_killTimer, &QTimer::timeout, this, [this] {
        if (m_child)
            m_child->kill();
    });
}

RightsHelper::~RightsHelper()
{
    // The path is empty when begin failed before the folder was made. QDir of an empty path means
    // the current directory, which must not be deleted here.
    if (!m_privateFolder.isEmpty())
        QDir(m_privateFolder).removeRecursively();
}

// An empty encoding means the message cannot go out as it is. A log line then gets a second try
// with its text cut to 4000 characters plus "..."; a message of another kind is dropped without a
// word.
void RightsHelper::send(const QByteArray &word, const QStringList &fields)
{
    QByteArray line = RightsProtocol::encode(word, fields);
    // A log line too long for the channel is cut rather than lost.
    if (line.isEmpty() && word == RightsProtocol::Log && fields.size() == 2)
        line = RightsProtocol::encode(word, {fields[0], fields[1].left(MaxForwardedLine) + QLatin1String("...")});
    if (!line.isEmpty())
        FileGuard::writeAll(STDOUT_FILENO, line.constData(), size_t(line.size()));
}

// Takes the lock before anything is made, so a second helper leaves no folder behind. Busy is sent
// just for a held lock; a folder that cannot be made shows as a log line and exit code 1. Ready
// goes out when lock and folders are both there, and the input is switched on last.
bool RightsHelper::begin(int *exitCode)
{
    if (!m_lock.tryLock()) {
        qWarning() << "[OrvistoHelper] Another installation holds the lock" << quoted(SingleInstanceLock::lockFilePath(InstanceKey));
        send(RightsProtocol::Busy);
        *exitCode = 1;
        return false;
    }
    m_privateFolder = Platform::makePrivateTempDir(QStringLiteral("zandrel-rights-"));
    // "tmp" becomes the TMPDIR of the programs run here, "setup" holds the copied setup program;
    // kept apart, a temporary file cannot take the copy's name.
    if (m_privateFolder.isEmpty() || !QDir(m_privateFolder).mkdir(QStringLiteral("tmp"))
        || !QDir(m_privateFolder).mkdir(QStringLiteral("setup"))) {
        qWarning() << "[OrvistoHelper] Failed to make a private folder";
        *exitCode = 1;
        return false;
    }
    qDebug() << "[OrvistoHelper] Ready for the user" << m_holder;
    send(RightsProtocol::Ready);
    m_input.setEnabled(true);
    return true;
}

void RightsHelper::onInput()
{
    char chunk[4096];
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    // Neither error means the channel has ended: the notifier fires again when there is something
    // to read.
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (got <= 0) {
        // Orvisto has ended, or closed the channel: the session is over.
        end();
        return;
    }
    // One read brings at most 4096 bytes and may stop in the middle of a request, so the bytes are
    // gathered in m_buffer across calls.
    m_buffer.append(chunk, got);
    bool overlong = false;
    const QList<QByteArray> lines = RightsProtocol::takeLines(m_buffer, &overlong);
    for (const QByteArray &line : lines) {
        // A line earlier in the same read may have ended the session, through Quit or a refusal;
        // the lines behind it are dropped.
        if (m_ending)
            return;
        const std::optional<RightsProtocol::Message> message = RightsProtocol::decode(line);
        if (!message) {
            refuse(QStringLiteral("a malformed request"));
            return;
        }
        handle(*message);
    }
    // Checked after the loop, so complete requests that came before the overlong one are still
    // carried out.
    if (overlong)
        refuse(QStringLiteral("a request beyond the length limit"));
}

// Sends no reply to the request itself: Orvisto sees the warning as a log line and then the
// channel closing. The process still exits with 0, as end sets that code.
void RightsHelper::refuse(const QString &why)
{
    qWarning().noquote() << "[OrvistoHelper] Ending the session on" << why;
    end();
}

void RightsHelper::handle(const RightsProtocol::Message &message)
{
    using namespace RightsProtocol;
    const QByteArray &word = message.word;
    const QStringList &fields = message.fields;
    // Ends the session itself on a mismatch and returns false. The chain below then falls through
    // to its last branch, where m_ending keeps a second refusal from being logged.
    const auto fieldCount = [&](qsizetype wanted) {
        if (fields.size() == wanted)
            return true;
        refuse(QStringLiteral("a request with the wrong number of fields: ") + QString::fromLatin1(word));
        return false;
    };
    const bool childRuns = m_child && m_child->state() != QProcess::NotRunning;
    if (childRuns && word != Stop && word != Quit) {
        // One step at a time: Orvisto waits for a program before it asks for the next step.
        refuse(QStringLiteral("a request while a program runs: ") + QString::fromLatin1(word));
        return;
    }

    // The word is compared before fieldCount is called, as fieldCount refuses on a mismatch and
    // must not run for a word that is not its own. In the Done replies "0" stands for success and
    // "1" for failure.
    if (word == Cleanup && fieldCount(0)) {
        runCleanup();
    } else if (word == SaveRecord && fieldCount(1)) {
        send(Done, {saveRecord(fields[0]) ? QStringLiteral("0") : QStringLiteral("1")});
    } else if (word == RunSetup && fieldCount(1)) {
        runSetup(fields[0]);
    } else if (word == RunDaExtension && fieldCount(1)) {
        runExtension(fields[0], {QString::fromLatin1(DAInterface::ExtensionArguments).trimmed(),
                                 QCoreApplication::applicationDirPath()});
    } else if (word == RunBrevanta && fieldCount(0)) {
        runBrevanta();
    } else if (word == RunProductExtension && fieldCount(1)) {
        runExtension(fields[0], {QString::fromLatin1(DAInterface::ExtensionArguments).trimmed()});
    } else if ((word == StoreDaLanguage || word == StoreProductLanguage) && fieldCount(4)) {
        send(Done, {storeLanguage(word == StoreDaLanguage, fields) ? QStringLiteral("0") : QStringLiteral("1")});
    } else if (word == PutProductConfig && fieldCount(2)) {
        send(Done, {putProductConfig(fields[0], fields[1]) ? QStringLiteral("0") : QStringLiteral("1")});
    } else if (word == Stop && fieldCount(0)) {
        stopChild();
    } else if (word == Quit && fieldCount(0)) {
        end();
    } else if (!m_ending) {
        // A known word with the wrong fields has ended the session already.
        refuse(QStringLiteral("an unknown request: ") + QString::fromLatin1(word));
    }
}

void RightsHelper::end()
{
    // Makes a second call harmless, for instance a refusal after the session has already been
    // ended.
    if (m_ending)
        return;
    m_ending = true;
    m_input.setEnabled(false);
    if (m_child && m_child->state() != QProcess::NotRunning) {
        // Without this, waitForFinished would call onChildFinished, which gives m_child away, and
        // the kill below would go through a null pointer.
        m_child->disconnect(this);
        m_child->terminate();
        if (!m_child->waitForFinished(StopGraceMs)) {
            m_child->kill();
            m_child->waitForFinished(KillWaitMs);
        }
    }
    m_child.reset();
    removeSetupCopy();
    // Comes after the wait for the child, so that another installation does not get the lock while
    // this one's program is still being stopped.
    m_lock.release();
    QCoreApplication::exit(0);
}

// The folder the record names, as the system's own record gives it; empty without one.
QString RightsHelper::managerFolder() const
{
    // canonicalFilePath resolves links, so the result can be compared with other resolved paths,
    // and gives an empty string when the recorded folder does not exist.
    const QString recorded = HZandrelSysInfo::get_install_path();
    return recorded.isEmpty() ? QString() : QFileInfo(recorded).canonicalFilePath();
}

// The canonical path of a configuration file that lies in the Download Manager's folder, in a
// folder no other user may change; empty otherwise.
QString RightsHelper::configInsideManagerFolder(const QString &path) const
{
    const QString manager = managerFolder();
    QString why;
    const QString folder = TrustedPath::trustedFolder(QFileInfo(path).absolutePath(), m_holder, &why);
    // The file may lie in the Download Manager's folder itself or in one below it. Without a
    // recorded folder nothing is accepted.
    if (manager.isEmpty() || folder.isEmpty() || !(folder == manager || TrustedPath::isInside(folder, manager))) {
        qWarning().noquote() << "[OrvistoHelper] Refusing to write outside the Download Manager's folder:"
                             << quoted(path) << why;
        return QString();
    }
    // Built from the checked folder and the bare file name, not from the path as asked, so callers
    // must write to this result.
    return folder + QLatin1Char('/') + QFileInfo(path).fileName();
}

// Returns the path that passed the check, which is the one to run, or an empty string once the
// reason has been logged. Callers need no warning of their own for that case.
QString RightsHelper::trustedProgram(const QString &path) const
{
    QString why;
    const QString program = TrustedPath::trustedFile(path, m_holder, &why);
    if (program.isEmpty())
        qWarning().noquote() << "[OrvistoHelper] Refusing to run" << quoted(path) << "as root: it" << why;
    return program;
}

void RightsHelper::runCleanup()
{
    QString name;
    QString number;
    // Without a recorded version there is nothing to clean up. The reply is Done with "0" in any
    // case, so a tool that is absent, refused or fails does not hold up the start.
    if (HZandrelSysInfo::get_system_version(name, number)) {
        const QString program = trustedProgram(HZandrelSysInfo::get_install_path() + QLatin1Char('/')
                                               + QLatin1String(DAInterface::SystemFolder) + QLatin1Char('/')
                                               + QLatin1String(DAInterface::CleanupToolName));
        if (!program.isEmpty() && startChild(program, {QString::fromLatin1(DAInterface::CleanupArguments).trimmed()})) {
            // Start-up waits for the tool, as it would for its own child; Orvisto blocks meanwhile.
            m_child->disconnect(this);
            // Waits without a time limit, and the event loop stands still meanwhile, so not even
            // Stop is read. As the signals were cut first, no Finished is sent; output and log are
            // forwarded by hand below.
            m_child->waitForFinished(-1);
            onChildOutput();
            forwardChildLog();
            m_child.reset();
        }
    }
    send(RightsProtocol::Done, {QStringLiteral("0")});
}

bool RightsHelper::saveRecord(const QString &folder)
{
    // The folder the user chose with ManagerDir appended: an absolute path without "." or ".."
    // parts, as the install path page forms it.
    const QString bare = withoutFinalSeparators(folder);
    // cleanPath must leave the path unchanged: "/opt/x/" is compared as "/opt/x" and passes, while
    // "/opt/../etc" becomes "/etc" and is refused, as is "/opt//x". The root folder itself is
    // refused too.
    if (!folder.startsWith(QLatin1Char('/')) || hasControlCharacters(folder) || QDir::cleanPath(bare) != bare
        || bare == QLatin1String("/")) {
        qWarning().noquote() << "[OrvistoHelper] Refusing to record the folder" << quoted(folder);
        return false;
    }
    HZandrelSysInfo::set_install_path(folder);
    return Platform::makeFolderPath(folder);
}

void RightsHelper::runSetup(const QString &path)
{
    // The downloaded program is the user's file in the user's folder: it is copied into the
    // helper's own folder, where nobody can change it, checked there and run from there.
    removeSetupCopy();
    const QString name = QFileInfo(path).fileName();
    // Opened once, and the owner check and the copy both use this descriptor, so exchanging the
    // file behind the path afterwards changes nothing. O_NOFOLLOW refuses a link as the last part
    // of the path.
    const int source = FileGuard::openRegularFile(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW);
    struct stat info;
    // The file must belong to the user the helper acts for, or to root. The descriptor may be open
    // when one of the other tests fails, so it is closed by hand here.
    if (!path.startsWith(QLatin1Char('/')) || name.isEmpty() || source < 0 || ::fstat(source, &info) != 0
        || (info.st_uid != m_holder && info.st_uid != 0)) {
        if (source >= 0)
            ::close(source);
        qWarning().noquote() << "[OrvistoHelper] Refusing the setup program" << quoted(path);
        send(RightsProtocol::NotStarted);
        return;
    }
    QFile in;
    // AutoCloseHandle passes the descriptor to the QFile, which closes it on every return from
    // here on.
    in.open(source, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    const QString copy = m_privateFolder + QStringLiteral("/setup/") + name;
    QFile out(copy);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // NewOnly fails if the name exists; a copy from an earlier request was removed at the top.
    bool copied = out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    while (copied) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            break;
        // The hash is fed the same bytes that are written, so it describes the copy that will run,
        // not a later state of the user's file.
        hash.addData(chunk);
        copied = out.write(chunk) == chunk.size();
    }
    // An empty chunk ends the loop both at the end of the file and on a read error; in.error()
    // tells them apart. The flush brings out write errors still hidden in the buffer, such as a
    // full disk.
    copied = copied && in.error() == QFileDevice::NoError && out.flush();
    // Must be closed before the start: Linux refuses to execute a file that is open for writing.
    out.close();
    // Noted even when copying failed, so that removeSetupCopy also deletes a partial copy.
    m_setupCopy = copy;
    if (!copied) {
        qWarning().noquote() << "[OrvistoHelper] Failed to copy the setup program" << quoted(path);
        removeSetupCopy();
        send(RightsProtocol::NotStarted);
        return;
    }
    const QString pinned = LoaderSettings::instance()->daSetupSha256();
    const QString actual = QString::fromLatin1(hash.result().toHex());
    // An empty DASetupSha256 turns the comparison off. toHex gives lower-case digits, so the
    // configured value has to be in lower case to match.
    if (!pinned.isEmpty() && actual != pinned) {
        qWarning().noquote() << QStringLiteral("[OrvistoHelper] The setup program's SHA-256 is %1, DASetupSha256 asks "
                                               "for %2: it is not run").arg(actual, pinned);
        removeSetupCopy();
        send(RightsProtocol::NotStarted);
        return;
    }
    // The copy becomes executable after the hash comparison, and for root alone. It then stays
    // until the program finishes, the session ends or another setup is requested.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    send(startChild(copy, {}) ? RightsProtocol::Started : RightsProtocol::NotStarted);
}

void RightsHelper::runExtension(const QString &path, const QStringList &arguments)
{
    const QString manager = managerFolder();
    const QString program = trustedProgram(path);
    // Three conditions must hold: the file passes trustedProgram, lies inside the Download
    // Manager's folder and bears the extension tool's name. The last two are tested on the checked
    // path, not on the one in the request.
    const bool allowed = !program.isEmpty() && TrustedPath::isInside(program, manager)
        && QFileInfo(program).fileName() == QLatin1String(DAInterface::ExtensionToolName);
    if (!allowed && !program.isEmpty())
        qWarning().noquote() << "[OrvistoHelper] Refusing to run" << quoted(path)
                             << "as root: it is no extension tool of the Download Manager's folder";
    send(allowed && startChild(program, arguments) ? RightsProtocol::Started : RightsProtocol::NotStarted);
}

// The request carries no path: the program is taken from the helper's own folder, and even there
// it has to pass trustedProgram.
void RightsHelper::runBrevanta()
{
    const QString program = trustedProgram(QCoreApplication::applicationDirPath() + QLatin1Char('/') + BrevantaName);
    send(!program.isEmpty() && startChild(program, {}) ? RightsProtocol::Started : RightsProtocol::NotStarted);
}

bool RightsHelper::storeLanguage(bool downloadManager, const QStringList &fields)
{
    const QString &countryPath = fields[1];
    const QString &languagePath = fields[2];
    const QString &id = fields[3];
    // Five letters: two for the country and three for the language, so "USeng" is stored as "US"
    // and "eng". \A and \z are used because $ would also accept a line break at the end.
    static const QRegularExpression languageId(QStringLiteral("\\A[A-Za-z]{5}\\z"));
    if (!isLanguagePair(downloadManager, countryPath, languagePath) || !languageId.match(id).hasMatch()) {
        qWarning().noquote() << "[OrvistoHelper] Refusing to store the language" << quoted(id);
        return false;
    }
    const QString configFile = configInsideManagerFolder(fields[0]);
    if (configFile.isEmpty())
        return false;
    HDAConfig config(configFile);
    // The chain stops at the first failure, so save is not reached with just one of the two values
    // set.
    return config.is_valid() && config.set_value(countryPath, id.left(2)) && config.set_value(languagePath, id.right(3))
        && config.save();
}

bool RightsHelper::putProductConfig(const QString &configFilePath, const QString &productId)
{
    // Digits with an optional minus sign keep separators and dots out of the file name built
    // below: "42" can lead to nothing but Config/42.xml beside the configuration file.
    static const QRegularExpression number(QStringLiteral("\\A-?[0-9]{1,10}\\z"));
    if (!number.match(productId).hasMatch()) {
        qWarning().noquote() << "[OrvistoHelper] Refusing the product id" << quoted(productId);
        return false;
    }
    const QString configFile = configInsideManagerFolder(configFilePath);
    if (configFile.isEmpty())
        return false;
    const QString sourcePath = QFileInfo(configFile).absolutePath() + QLatin1String("/Config/") + productId
        + QLatin1String(".xml");
    // With either file absent there is nothing to replace, and that counts as success.
    if (!QFile::exists(sourcePath) || !QFile::exists(configFile))
        return true;
    QString why;
    if (TrustedPath::trustedFile(sourcePath, m_holder, &why).isEmpty()) {
        qWarning().noquote() << "[OrvistoHelper] Refusing the product configuration" << quoted(sourcePath) << why;
        return false;
    }
    QFile source(sourcePath);
    if (!Platform::openRegularFile(source, QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    // A read error would leave fewer bytes than the file holds; such a partial content must not
    // replace the configuration.
    if (bytes.size() != source.size())
        return false;
    return Platform::saveFileAtomically(configFile, bytes) == Platform::SaveResult::Saved;
}

// Sends no reply of its own: Finished follows from onChildFinished once the program is gone. If it
// has not ended after 30 seconds the timer kills it; another Stop in between starts that time
// anew.
void RightsHelper::stopChild()
{
    if (!m_child || m_child->state() == QProcess::NotRunning)
        return;
    m_child->terminate();
    m_killTimer.start(StopGraceMs);
}

bool RightsHelper::startChild(const QString &program, const QStringList &arguments)
{
    // Replaces the previous process object. handle lets no start through while a program runs, so
    // no running child is destroyed here.
    m_child = std::make_unique<QProcess>();
    m_childOutput.clear();
    // Output goes to Orvisto's log, never to the channel; input is nothing.
    m_child->setProcessChannelMode(QProcess::MergedChannels);
    m_child->setStandardInputFile(QProcess::nullDevice());
    // Starts out empty, so the child sees PATH and TMPDIR and no other variable of the helper.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), SafePath);
    environment.insert(QStringLiteral("TMPDIR"), m_privateFolder + QStringLiteral("/tmp"));
    m_child->setProcessEnvironment(environment);
    m_child->setWorkingDirectory(m_privateFolder);
    connect(m_child.get(), &QProcess::readyReadStandardOutput, this, &RightsHelper::onChildOutput);
    connect(m_child.get(), &QProcess::finished, this, &RightsHelper::onChildFinished);
    qDebug().noquote() << "[OrvistoHelper] Running" << quoted(program) << arguments.join(QLatin1Char(' '));
    m_child->start(program, arguments);
    // Blocks until the start has succeeded or failed. The caller can thus send Started before the
    // event loop delivers the finished signal, which keeps Started ahead of Finished.
    if (m_child->waitForStarted(-1))
        return true;
    qWarning().noquote() << "[OrvistoHelper] Failed to start" << quoted(program);
    m_child.reset();
    return false;
}

void RightsHelper::onChildOutput()
{
    if (!m_child)
        return;
    m_childOutput += m_child->readAllStandardOutput();
    qsizetype end;
    // Complete lines go out without their line break. Output without one is cut once it exceeds
    // 4000 bytes: 9000 bytes give two pieces of 4000, and the last 1000 wait for more output or
    // for onChildFinished.
    while ((end = m_childOutput.indexOf('\n')) >= 0 || m_childOutput.size() > MaxForwardedLine) {
        const qsizetype length = end >= 0 ? end : MaxForwardedLine;
        send(RightsProtocol::Log, {QStringLiteral("D"), QString::fromUtf8(m_childOutput.left(length))});
        m_childOutput.remove(0, end >= 0 ? end + 1 : length);
    }
}

// A child that keeps a log in its temporary folder (Brevanta) left it in the helper's folder,
// where only root can read it: its lines go to Orvisto's log.
void RightsHelper::forwardChildLog()
{
    const QString path = m_privateFolder + QStringLiteral("/tmp/") + ChildLogName;
    QFile log(path);
    if (!Platform::openRegularFile(log, QIODevice::ReadOnly))
        return;
    while (!log.atEnd()) {
        // Reads a limited piece, so a longer line is forwarded in several parts; just the part
        // that ends the line has a break to remove.
        QByteArray line = log.readLine(MaxForwardedLine);
        if (line.endsWith('\n'))
            line.chop(1);
        send(RightsProtocol::Log, {QStringLiteral("D"), QString::fromUtf8(line)});
    }
    log.close();
    // Removed so that the next program run in this session does not have these lines forwarded
    // again.
    QFile::remove(path);
}

void RightsHelper::onChildFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    // Stopped first, or a timer left from Stop could kill a program started later.
    m_killTimer.stop();
    onChildOutput();
    // Sends what the program wrote after its last line break, which onChildOutput keeps back.
    if (!m_childOutput.isEmpty())
        send(RightsProtocol::Log, {QStringLiteral("D"), QString::fromUtf8(m_childOutput)});
    forwardChildLog();
    removeSetupCopy();
    // Goes out after the log lines, so Orvisto has the program's whole output when it learns of
    // the end. The second field is 0 for a normal exit and 1 for a crash.
    send(RightsProtocol::Finished, {QString::number(exitCode), QString::number(int(exitStatus))});
    // Not destroyed inside its own signal.
    m_child.release()->deleteLater();
}

void RightsHelper::removeSetupCopy()
{
    if (m_setupCopy.isEmpty())
        return;
    QFile::remove(m_setupCopy);
    // Forgetting the name makes further calls do nothing, which runSetup, onChildFinished and end
    // rely on when they call this without knowing whether a copy exists.
    m_setupCopy.clear();
}
