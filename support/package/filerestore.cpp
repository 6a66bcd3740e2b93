#include "filerestore.h"

#include "fileguard.h"
#include "installstop.h"
#include "logging.h"
#include "platform.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <vector>

namespace {

// "ZFRJ": the journal's first four bytes, then its format version.
constexpr quint32 JournalMagic = 0x5A46524A;
constexpr quint32 JournalVersion = 1;

// Record kinds. A replaced file has an old copy; a new file had nothing at its path; a
// blocked one had a folder there (only journals of earlier versions hold it); a folder is new.
constexpr char ReplacedFile = 'R';
constexpr char NewFile = 'N';
constexpr char BlockedFile = 'B';
constexpr char NewFolder = 'D';
constexpr char EndOfJournal = 'E';

const char JournalName[] = "journal";
const char UnfinishedJournalName[] = "journal.new";

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// The folder part and the name of a path below the target ("" for the target itself).
QByteArray folderPart(const QByteArray &relative)
{
    const qsizetype slash = relative.lastIndexOf('/');
    return slash < 0 ? QByteArray() : relative.left(slash);
}

QByteArray namePart(const QByteArray &relative)
{
    return relative.mid(relative.lastIndexOf('/') + 1);
}

bool isGone(int error)
{
    // "Not a folder" on the way to a path means that nothing is there either.
    return error == ENOENT || error == ENOTDIR;
}

// A journal path comes from the target folder's own backup folder, which only the installer
// can write; still, nothing it names may lie outside the target folder.
bool isInsideRelative(const QByteArray &relative)
{
    if (relative.isEmpty() || relative.contains('\0'))
        return false;
    // Every name between separators is neither empty, "." nor "..". Read once for every
    // file of the installation, so without splitting the path into copies.
    qsizetype start = 0;
    while (start <= relative.size()) {
        qsizetype end = relative.indexOf('/', start);
        if (end < 0)
            end = relative.size();
        const QByteArrayView name(relative.constData() + start, end - start);
        if (name.isEmpty() || name == ".." || name == ".")
            return false;
        start = end + 1;
    }
    return true;
}

struct JournalRecord
{
    char kind = 0;
    quint64 index = 0;
    QByteArray relative;
};

// Reads a journal record by record, so that memory does not grow with it. An unfinished
// journal (no end record) is read as far as its records are whole.
class JournalReader
{
public:
    JournalReader(int folderFd, const char *name, bool unfinished)
        : m_unfinished(unfinished)
    {
        // An unfinished journal that is missing or cut before its first record lists nothing.
        m_valid = unfinished;
        m_empty = unfinished;
        const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat info;
        if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
            || !m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        m_stream.setDevice(&m_file);
        m_stream.setVersion(QDataStream::Qt_5_15);
        quint32 magic = 0;
        quint32 version = 0;
        m_stream >> magic >> version >> m_token;
        m_valid = m_stream.status() == QDataStream::Ok && magic == JournalMagic && version == JournalVersion
            && !m_token.isEmpty() && !m_token.contains('/');
        m_empty = !m_valid && unfinished && m_stream.status() != QDataStream::Ok;
        m_valid = m_valid || m_empty;
    }

    bool isValid() const { return m_valid; }
    QByteArray token() const { return m_token; }

    // The next record; false at the end of the journal or when it is damaged (isValid tells).
    bool next(JournalRecord &record)
    {
        if (!m_valid || m_empty)
            return false;
        quint8 kind = 0;
        m_stream >> kind >> record.index >> record.relative;
        record.kind = char(kind);
        if (m_stream.status() != QDataStream::Ok) {
            // A kill cuts an unfinished journal anywhere: what is whole counts.
            m_valid = m_unfinished;
            return false;
        }
        if (record.kind == EndOfJournal)
            return false;
        if ((record.kind != ReplacedFile && record.kind != NewFile && record.kind != BlockedFile
             && record.kind != NewFolder)
            || !isInsideRelative(record.relative)) {
            m_valid = false;
            return false;
        }
        return true;
    }

private:
    QFile m_file;
    QDataStream m_stream;
    QByteArray m_token;
    bool m_unfinished = false;
    bool m_empty = false;
    bool m_valid = false;
};

} // namespace

// The open folder of the last path asked for below the target: a walk asks for the same
// folder many times in a row, and each folder is opened name by name, never through a link.
class FolderCache
{
public:
    explicit FolderCache(int root)
        : m_root(root)
    {
    }

    // The folder relative (empty for the target itself); -1 with errno set on failure and
    // failedAt holding the path up to the name that failed.
    int open(const QByteArray &relative, QByteArray &failedAt)
    {
        if (m_fd.get() >= 0 && relative == m_path)
            return m_fd.get();
        m_fd.reset();
        m_path.clear();
        Platform::FileDescriptor current(::fcntl(m_root, F_DUPFD_CLOEXEC, 0));
        if (current.get() < 0)
            return -1;
        if (!relative.isEmpty()) {
            qsizetype start = 0;
            while (start <= relative.size()) {
                qsizetype end = relative.indexOf('/', start);
                if (end < 0)
                    end = relative.size();
                const QByteArray name = relative.mid(start, end - start);
                const int next = ::openat(current.get(), name.constData(), FolderFlags);
                if (next < 0) {
                    const int error = errno;
                    failedAt = relative.left(end);
                    errno = error;
                    return -1;
                }
                current.reset(next);
                start = end + 1;
            }
        }
        m_fd.reset(::fcntl(current.get(), F_DUPFD_CLOEXEC, 0));
        if (m_fd.get() >= 0)
            m_path = relative;
        return m_fd.get();
    }

    void forget()
    {
        m_fd.reset();
        m_path.clear();
    }

private:
    int m_root;
    QByteArray m_path;
    Platform::FileDescriptor m_fd{-1};
};

const char FileRestore::BackupFolderName[] = ".zfrtemp";

FileRestore::FileRestore(const QString &targetDir)
    // The record may name the folder with a final separator; paths into it are compared and
    // cut in one clean form.
    : m_targetDir(QDir::cleanPath(targetDir))
    , m_backupDir(m_targetDir + QLatin1Char('/') + QLatin1String(BackupFolderName))
{
}

FileRestore::~FileRestore()
{
    // A committed journal that was neither finished nor rolled back is what the next run
    // needs: it stays. An unfinished one is rolled back: only staged files and new folders.
    if (m_stage == Stage::Recording)
        rollBack(Undo::Unfinished);
}

QString FileRestore::journalPath() const
{
    return m_backupDir + QLatin1Char('/') + QLatin1String(JournalName);
}

QString FileRestore::relativePath(const QString &filePath) const
{
    return QDir::cleanPath(filePath).mid(m_targetDir.size() + 1);
}

QString FileRestore::stagingPath(const QString &relative, quint64 index) const
{
    // A short name of its own beside the target: the target's name may already be as long as
    // a name can be, and the random part keeps it from meeting anything else in the folder.
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? m_targetDir : m_targetDir + QLatin1Char('/') + relative.left(slash);
    return folder + QLatin1String("/.zfr-") + QString::fromLatin1(m_token) + QLatin1Char('-')
        + QString::number(index);
}

namespace {

QByteArray stagingName(const QByteArray &token, quint64 index)
{
    return ".zfr-" + token + '-' + QByteArray::number(index);
}

} // namespace

QString FileRestore::oldCopyPath(quint64 index) const
{
    return m_backupDir + QLatin1Char('/') + QString::number(index);
}

bool FileRestore::openTarget()
{
    if (m_root.get() >= 0)
        return true;
    // The target folder itself is named by the install-path record and taken as it is; below
    // it no link is ever followed.
    m_root.reset(::open(encoded(m_targetDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (m_root.get() < 0)
        return false;
    m_folders = std::make_unique<FolderCache>(m_root.get());
    return true;
}

bool FileRestore::targetIsSafe() const
{
    // Only root's installation can be turned against others: another user who may change the
    // folder could swap what lies in it for links to anywhere.
    if (::geteuid() != 0)
        return true;
    struct stat info;
    if (::fstat(m_root.get(), &info) != 0)
        return false;
    if (info.st_uid != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        qWarning() << "[FileRestore::begin] Refused the folder that another user can write to:" << quoted(m_targetDir);
        return false;
    }
    // The folders above, as they are on disk (whatever links the path went through): each
    // must be root's and writable by no one else, but a sticky folder (like /tmp) lets no one
    // rename or remove what others own in it.
    QString shown = QFileInfo(m_targetDir).canonicalFilePath();
    Platform::FileDescriptor current(::fcntl(m_root.get(), F_DUPFD_CLOEXEC, 0));
    struct stat below = info;
    while (current.get() >= 0) {
        Platform::FileDescriptor parent(::openat(current.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat above;
        if (parent.get() < 0 || ::fstat(parent.get(), &above) != 0)
            return false;
        if (above.st_dev == below.st_dev && above.st_ino == below.st_ino)
            return true; // "/" is its own parent
        shown = QFileInfo(shown).absolutePath();
        const bool sticky = (above.st_mode & S_ISVTX) != 0;
        if (!sticky && (above.st_uid != 0 || (above.st_mode & (S_IWGRP | S_IWOTH)) != 0)) {
            qWarning() << "[FileRestore::begin] Refused the folder that another user can write to:" << quoted(shown);
            return false;
        }
        below = above;
        current.reset(parent.get() >= 0 ? ::fcntl(parent.get(), F_DUPFD_CLOEXEC, 0) : -1);
    }
    return false;
}

bool FileRestore::begin()
{
    if (!openTarget()) {
        qWarning() << "[FileRestore::begin] Failed to make the backup folder" << quoted(m_backupDir);
        return false;
    }
    if (!targetIsSafe())
        return false;
    if (::mkdirat(m_root.get(), BackupFolderName, 0700) != 0) {
        qWarning() << "[FileRestore::begin] Failed to make the backup folder" << quoted(m_backupDir);
        return false;
    }
    m_stage = Stage::Recording;
    m_backup.reset(::openat(m_root.get(), BackupFolderName, FolderFlags));
    struct stat info;
    if (m_backup.get() < 0 || ::fstat(m_backup.get(), &info) != 0 || info.st_uid != ::geteuid()) {
        qWarning() << "[FileRestore::begin] Failed to make the backup folder" << quoted(m_backupDir);
        return false;
    }
    m_token = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    m_journal.reset(::openat(m_backup.get(), UnfinishedJournalName,
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (m_journal.get() < 0) {
        qWarning() << "[FileRestore::begin] Failed to open the journal"
                   << quoted(m_backupDir + QLatin1Char('/') + QLatin1String(UnfinishedJournalName));
        return false;
    }
    QDataStream header(&m_pending, QIODevice::WriteOnly | QIODevice::Append);
    header.setVersion(QDataStream::Qt_5_15);
    header << JournalMagic << JournalVersion << m_token;
    return writePendingRecords();
}

void FileRestore::writeRecord(char kind, quint64 index, const QByteArray &relative)
{
    // The bytes QDataStream writes for a quint8, a quint64 and a QByteArray (its 32-bit
    // length, all ones when null, then its bytes), big-endian, appended without a stream:
    // a stream on the buffer for each of a million records cost more than the record.
    const quint64 number = qToBigEndian(index);
    const quint32 length = qToBigEndian(relative.isNull() ? 0xFFFFFFFFu : quint32(relative.size()));
    m_pending.append(kind);
    m_pending.append(reinterpret_cast<const char *>(&number), sizeof number);
    m_pending.append(reinterpret_cast<const char *>(&length), sizeof length);
    m_pending.append(relative);
}

bool FileRestore::writePendingRecords()
{
    if (m_pending.isEmpty())
        return !m_journalFailed;
    if (m_journal.get() < 0 || !Platform::writeAll(m_journal.get(), m_pending.constData(), size_t(m_pending.size())))
        m_journalFailed = true;
    m_pending.clear();
    if (m_journalFailed)
        qWarning() << "[FileRestore::storeFile] Failed to write the journal"
                   << quoted(m_backupDir + QLatin1Char('/') + QLatin1String(UnfinishedJournalName));
    return !m_journalFailed;
}

int FileRestore::folderOf(const QByteArray &relative, const char *origin, bool quietWhenMissing)
{
    if (!m_folders)
        return -1;
    QByteArray failedAt;
    const int fd = m_folders->open(folderPart(relative), failedAt);
    if (fd >= 0)
        return fd;
    const int error = errno;
    const QString shown = m_targetDir + QLatin1Char('/') + QFile::decodeName(failedAt);
    if (QFileInfo(shown).isSymLink()) {
        qWarning() << origin << "Refused to follow the link:" << quoted(shown);
        errno = ELOOP;
        return -1;
    }
    if (!(quietWhenMissing && isGone(error)))
        qWarning() << origin << "Failed to open the folder:" << quoted(shown);
    errno = error;
    return -1;
}

bool FileRestore::storeFile(const QString &filePath)
{
    if (m_stage != Stage::Recording) {
        qWarning() << "[FileRestore::storeFile] Failed to open a temporary file!";
        return false;
    }
    InstallStop::stepDone();
    const QString cleanPath = QDir::cleanPath(filePath);
    if (cleanPath == m_backupDir || cleanPath.startsWith(m_backupDir + QLatin1Char('/'))) {
        qWarning() << "[FileRestore::storeFile] Refused to write into the backup folder:" << quoted(filePath);
        return false;
    }
    const quint64 index = m_recorded;
    const QString relative = cleanPath.mid(m_targetDir.size() + 1);
    const QByteArray relativeBytes = encoded(relative);
    // A folder this installation made held nothing when it was made, and nobody but its
    // owner can add to it: a file there is new without a look (a first installation of many
    // files saves one call for each).
    const bool inMadeFolder = m_madeFolders.contains(folderPart(relativeBytes));
    const int folder = inMadeFolder ? -1 : folderOf(relativeBytes, "[FileRestore::storeFile]", true);
    if (!inMadeFolder && folder < 0 && !isGone(errno))
        return false;
    const QByteArray name = namePart(relativeBytes);
    struct stat info;
    // No folder on the way (or a file where one would be) is nothing at the path either.
    const bool found = folder >= 0 && ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    const int error = folder >= 0 ? errno : ENOENT;
    char kind = NewFile;
    if (found && S_ISREG(info.st_mode)) {
        // The old file itself stays, under a second name: nothing is copied, and its bytes,
        // mode, owner and times come back whole with it.
        if (::linkat(folder, name.constData(), m_backup.get(), QByteArray::number(index).constData(), 0) != 0) {
            qWarning() << "[FileRestore::storeFile] Failed to back up the existing file" << quoted(filePath);
            return false;
        }
        kind = ReplacedFile;
    } else if (found && S_ISDIR(info.st_mode)) {
        // A rename cannot put a file over a folder, and the folder's contents are not the
        // installation's to remove: refused before anything is replaced.
        qWarning() << "[FileRestore::storeFile] Refused to replace the folder by a file:" << quoted(filePath);
        return false;
    } else if (found) {
        // Writing a file over a link writes its target, which no restore would put back.
        qWarning() << "[FileRestore::storeFile] Refused to replace what is not a regular file:" << quoted(filePath);
        return false;
    } else if (error != ENOENT) {
        qWarning() << "[FileRestore::storeFile] Failed to back up the existing file" << quoted(filePath);
        return false;
    } else {
        // A file the installation creates anew has nothing to copy; it is still recorded,
        // so that a failed installation deletes it again.
        qWarning() << "[FileRestore::storeFile] Failed to store the file" << quoted(filePath);
    }
    writeRecord(kind, index, relativeBytes);
    m_toStage.push_back(relative);
    ++m_recorded;
    return true;
}

bool FileRestore::takeNextToStage(const QString &relative)
{
    // The staged file and its journal record share one number: the file must be the one
    // entered next, or a rename would put it over another file's target.
    if (m_toStage.empty() || m_toStage.front() != relative) {
        qWarning() << "[FileRestore::createStagedFile] The file is not the next one in the journal:"
                   << quoted(m_targetDir + QLatin1Char('/') + relative);
        return false;
    }
    m_toStage.pop_front();
    return true;
}

void FileRestore::storeNewFolder(const QString &folderPath)
{
    writeRecord(NewFolder, 0, encoded(relativePath(folderPath)));
}

bool FileRestore::makeFolder(const QString &folderPath)
{
    const QString relative = relativePath(folderPath);
    const QByteArray relativeBytes = encoded(relative);
    if (relative == QLatin1String(BackupFolderName)) {
        qWarning() << "[FileRestore::makeFolder] Refused to write into the backup folder:" << quoted(folderPath);
        return false;
    }
    const int parent = folderOf(relativeBytes, "[FileRestore::makeFolder]");
    if (parent < 0)
        return false;
    const QByteArray name = namePart(relativeBytes);
    struct stat info;
    if (::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        if (S_ISLNK(info.st_mode))
            qWarning() << "[FileRestore::makeFolder] Refused to follow the link:" << quoted(folderPath);
        else
            qWarning() << "[FileRestore::makeFolder] Refused to replace the file by a folder:" << quoted(folderPath);
        return false;
    }
    if (errno != ENOENT) {
        qWarning() << "[FileRestore::makeFolder] Failed to make the folder" << quoted(folderPath);
        return false;
    }
    // On record before it exists: a kill in between leaves nothing the next run cannot find.
    writeRecord(NewFolder, 0, relativeBytes);
    if (!writePendingRecords())
        return false;
    // 0755, as every folder an installation makes.
    if (::mkdirat(parent, name.constData(), 0755) != 0) {
        qWarning() << "[FileRestore::makeFolder] Failed to make the folder" << quoted(folderPath);
        return false;
    }
    m_madeFolders.insert(relativeBytes);
    return true;
}

bool FileRestore::commit()
{
    if (m_stage != Stage::Recording || m_journal.get() < 0)
        return false;
    QDataStream end(&m_pending, QIODevice::WriteOnly | QIODevice::Append);
    end.setVersion(QDataStream::Qt_5_15);
    end << quint8(EndOfJournal) << m_recorded << QByteArray();
    const bool written = writePendingRecords() && ::fdatasync(m_journal.get()) == 0 && m_journal.close();
    // Under its final name only when whole: a later run finds either the unfinished list or
    // the complete one.
    if (!written || ::renameat(m_backup.get(), UnfinishedJournalName, m_backup.get(), JournalName) != 0) {
        qWarning() << "[FileRestore::commit] Failed to write the journal" << quoted(journalPath());
        return false;
    }
    // From here on the journal is the one to roll back by, whether or not its name is on disk
    // yet; nothing may be replaced before it is.
    m_stage = Stage::Committed;
    if (!FileGuard::flushFolder(m_backup.get()) || !FileGuard::flushFolder(m_root.get())) {
        qWarning() << "[FileRestore::commit] Failed to write the journal" << quoted(journalPath());
        return false;
    }
    return true;
}

QString FileRestore::nextStagingPath(const QString &filePath)
{
    InstallStop::stepDone();
    writePendingRecords();
    const QString relative = relativePath(filePath);
    if (!takeNextToStage(relative))
        return QString();
    return stagingPath(relative, m_staged++);
}

int FileRestore::createStagedFile(const QString &filePath)
{
    InstallStop::stepDone();
    const QString relativeText = relativePath(filePath);
    if (!takeNextToStage(relativeText) || !writePendingRecords())
        return -1;
    const quint64 index = m_staged++;
    const QByteArray relative = encoded(relativeText);
    const int folder = folderOf(relative, "[FileRestore::createStagedFile]");
    if (folder < 0)
        return -1;
    const int fd = ::openat(folder, stagingName(m_token, index).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0755);
    if (fd < 0)
        qWarning() << "[FileRestore::createStagedFile] Failed to open the file"
                   << quoted(stagingPath(relativeText, index));
    return fd;
}

bool FileRestore::flushStaged()
{
    if (m_root.get() < 0 || ::syncfs(m_root.get()) != 0) {
        qWarning() << "[FileRestore::flushStaged] Failed to flush the installed files to disk in" << quoted(m_targetDir);
        return false;
    }
    return true;
}

bool FileRestore::replaceAll(bool (*stopRequested)())
{
    JournalReader journal(m_backup.get(), JournalName, false);
    JournalRecord record;
    while (journal.next(record)) {
        if (record.kind == NewFolder)
            continue;
        if (stopRequested && stopRequested())
            return false;
        InstallStop::stepDone();
        const int folder = folderOf(record.relative, "[FileRestore::replaceAll]");
        if (folder < 0
            || ::renameat(folder, stagingName(m_token, record.index).constData(), folder,
                          namePart(record.relative).constData()) != 0) {
            const QString target = m_targetDir + QLatin1Char('/') + QFile::decodeName(record.relative);
            qWarning() << "[FileRestore::replaceAll] Failed to put the file in place" << quoted(target);
            return false;
        }
    }
    if (!journal.isValid()) {
        qWarning() << "[FileRestore::replaceAll] Failed to read the journal" << quoted(journalPath());
        return false;
    }
    return true;
}

bool FileRestore::restoreAllFiles()
{
    const bool restored = rollBack(m_stage == Stage::Committed ? Undo::Committed : Undo::Unfinished);
    m_stage = Stage::Finished;
    return restored;
}

bool FileRestore::rollBack(Undo undo)
{
    const bool committed = undo == Undo::Committed;
    if (m_backup.get() < 0)
        return removeBackupFolder();
    m_pending.clear();
    m_journal.reset();
    JournalReader journal(m_backup.get(), committed ? JournalName : UnfinishedJournalName, !committed);
    if (journal.isValid())
        m_token = journal.token();
    bool complete = true;
    std::vector<QByteArray> newFolders;
    JournalRecord record;
    while (journal.next(record)) {
        if (record.kind == NewFolder) {
            newFolders.push_back(record.relative);
            continue;
        }
        if (committed)
            InstallStop::stepDone();
        const QString target = m_targetDir + QLatin1Char('/') + QFile::decodeName(record.relative);
        const QByteArray name = namePart(record.relative);
        const int folder = folderOf(record.relative, "[FileRestore::restoreAllFiles]", true);
        const bool folderGone = folder < 0 && isGone(errno);
        const bool stagingGone = folderGone
            || (folder >= 0
                && (::unlinkat(folder, stagingName(m_token, record.index).constData(), 0) == 0 || isGone(errno)));
        if (!committed) {
            // Nothing was replaced: the old copy is only a second name of the file in place.
            complete = complete && stagingGone;
            continue;
        }
        if (record.kind == ReplacedFile) {
            const QByteArray oldCopy = QByteArray::number(record.index);
            // Missing after a commit only when an earlier rollback already put it back.
            struct stat info;
            if (::fstatat(m_backup.get(), oldCopy.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
                continue;
            // A rename over the same file (the replacement had not happened) does nothing and
            // leaves the old copy's name, which then goes.
            if (folder >= 0 && stagingGone
                && ::renameat(m_backup.get(), oldCopy.constData(), folder, name.constData()) == 0
                && (::unlinkat(m_backup.get(), oldCopy.constData(), 0) == 0 || errno == ENOENT)) {
                qDebug() << "[FileRestore::restoreAllFiles] Restored the file" << quoted(target);
                continue;
            }
            qWarning() << "[FileRestore::restoreAllFiles] Failed to restore the file" << quoted(target);
            qWarning() << "[FileRestore::restoreAllFiles] Kept the backup" << quoted(oldCopyPath(record.index))
                       << "of the file" << quoted(target);
            complete = false;
        } else if (record.kind == NewFile) {
            if (m_stage != Stage::Finished)
                qWarning() << "[FileRestore::restoreAllFiles] Failed to restore the file" << quoted(target);
            // A folder there is none of this installation's files: renames only put files.
            if (stagingGone
                && (folderGone || ::unlinkat(folder, name.constData(), 0) == 0 || isGone(errno) || errno == EISDIR)) {
                qDebug() << "[FileRestore::restoreAllFiles] Removed the new file" << quoted(target);
                continue;
            }
            qWarning() << "[FileRestore::restoreAllFiles] Failed to remove the new file" << quoted(target);
            complete = false;
        } else if (!stagingGone) {
            complete = false;
        }
    }
    if (!journal.isValid()) {
        qWarning() << "[FileRestore::restoreAllFiles] Failed to read the journal"
                   << quoted(committed ? journalPath() : m_backupDir + QLatin1Char('/') + QLatin1String(UnfinishedJournalName));
        complete = false;
    }
    // Deepest first; a folder that still holds something not of this installation stays.
    for (auto it = newFolders.rbegin(); it != newFolders.rend(); ++it) {
        const int parent = folderOf(*it, "[FileRestore::restoreAllFiles]", true);
        if (parent >= 0 && ::unlinkat(parent, namePart(*it).constData(), AT_REMOVEDIR) == 0) {
            if (m_folders)
                m_folders->forget();
            qDebug() << "[FileRestore::restoreAllFiles] Removed the new folder"
                     << quoted(m_targetDir + QLatin1Char('/') + QFile::decodeName(*it));
        }
    }
    // The old files must be back on disk before the journal that could bring them back goes.
    if (complete && committed && ::syncfs(m_root.get()) != 0) {
        qWarning() << "[FileRestore::restoreAllFiles] Failed to flush the restored files to disk in"
                   << quoted(m_targetDir);
        complete = false;
    }
    if (!complete) {
        qWarning() << "[FileRestore::restoreAllFiles] Kept the journal" << quoted(journalPath())
                   << "and the old copies in" << quoted(m_backupDir);
        return false;
    }
    return removeBackupFolder();
}

bool FileRestore::reinstateJournal(int journalFd)
{
    // The journal's name is gone, its bytes are still open here: written anew under the
    // unfinished name, flushed, and renamed into place, as at the commit.
    Platform::FileDescriptor copy(::openat(m_backup.get(), UnfinishedJournalName,
                                           O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (copy.get() < 0 || ::lseek(journalFd, 0, SEEK_SET) != 0)
        return false;
    char buffer[64 * 1024];
    while (true) {
        const ssize_t got = ::read(journalFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!Platform::writeAll(copy.get(), buffer, size_t(got)))
            return false;
    }
    return ::fdatasync(copy.get()) == 0 && copy.close()
        && ::renameat(m_backup.get(), UnfinishedJournalName, m_backup.get(), JournalName) == 0
        && FileGuard::flushFolder(m_backup.get());
}

bool FileRestore::removeAllBackups()
{
    if (m_stage == Stage::Committed) {
        // The replacement must be on disk before the journal goes; until the journal goes, a
        // kill rolls the whole installation back.
        if (!flushStaged())
            return false;
        InstallStop::stepDone();
        Platform::FileDescriptor journal(::openat(m_backup.get(), JournalName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (::unlinkat(m_backup.get(), JournalName, 0) != 0 || !FileGuard::flushFolder(m_backup.get())) {
            qWarning() << "[FileRestore::removeAllBackups] Failed to remove the journal on disk" << quoted(journalPath());
            // Its removal may or may not reach the disk: it is put back, for the rollback now
            // or, failing that, for the next run.
            if (journal.get() < 0 || !reinstateJournal(journal.get()))
                qWarning() << "[FileRestore::removeAllBackups] Failed to put the journal back" << quoted(journalPath());
            return false;
        }
    }
    m_stage = Stage::Finished;
    // Without the journal the old copies are only leftovers, which the next run removes: a
    // failed flush from here on is logged and changes nothing installed.
    removeBackupFolder();
    return true;
}

bool FileRestore::removeBackupFolder()
{
    m_pending.clear();
    m_journal.reset();
    // Only a backup folder this object made or checked is emptied.
    if (m_root.get() < 0 || m_backup.get() < 0)
        return true;
    bool flushed = true;
    // The journal first and on disk: old copies without a journal are only leftovers.
    if (::unlinkat(m_backup.get(), JournalName, 0) == 0 && !FileGuard::flushFolder(m_backup.get()))
        flushed = false;
    ::unlinkat(m_backup.get(), UnfinishedJournalName, 0);
    removeOldCopies();
    m_backup.reset();
    if (::unlinkat(m_root.get(), BackupFolderName, AT_REMOVEDIR) == 0 && !FileGuard::flushFolder(m_root.get()))
        flushed = false;
    if (!flushed)
        qWarning() << "[FileRestore::removeAllBackups] Failed to flush the removal of the backup folder"
                   << quoted(m_backupDir);
    return flushed;
}

void FileRestore::removeOldCopies()
{
    // A piece of the names at a time, removed before the next piece is read: a million old
    // copies' names are never held at once. Reading on after removals may miss a name on some
    // file systems, so the folder is read again until a pass finds nothing left.
    constexpr size_t NamesAtOnce = 4096;
    DIR *entries = ::fdopendir(::fcntl(m_backup.get(), F_DUPFD_CLOEXEC, 0));
    if (!entries)
        return;
    std::vector<QByteArray> names;
    bool removedAny = true;
    while (removedAny) {
        removedAny = false;
        ::rewinddir(entries);
        bool atEnd = false;
        while (!atEnd) {
            names.clear();
            while (names.size() < NamesAtOnce) {
                const dirent *entry = ::readdir(entries);
                if (!entry) {
                    atEnd = true;
                    break;
                }
                const QByteArray name(entry->d_name);
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            for (const QByteArray &name : names)
                removedAny = ::unlinkat(m_backup.get(), name.constData(), 0) == 0 || removedAny;
        }
    }
    ::closedir(entries);
}

bool FileRestore::recover(const QString &targetDir)
{
    FileRestore restore(targetDir);
    if (!restore.openTarget())
        return true;
    struct stat info;
    if (::fstatat(restore.m_root.get(), BackupFolderName, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return true;
    restore.m_backup.reset(::openat(restore.m_root.get(), BackupFolderName, FolderFlags));
    if (restore.m_backup.get() < 0 || ::fstat(restore.m_backup.get(), &info) != 0 || info.st_uid != ::geteuid()) {
        qWarning() << "[FileRestore::recover] Refused the backup folder that is not a private folder:"
                   << quoted(restore.m_backupDir);
        return false;
    }
    if (::fstatat(restore.m_backup.get(), JournalName, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        // The run ended before it replaced anything, or after its journal was gone: its old
        // copies are only second names of files that stay as they are; its staged files and
        // the folders it made, listed in the unfinished journal, go.
        qDebug() << "[FileRestore::recover] Removed the leftovers of an earlier installation in"
                 << quoted(restore.m_backupDir);
        restore.m_stage = Stage::Finished;
        if (::fstatat(restore.m_backup.get(), UnfinishedJournalName, &info, AT_SYMLINK_NOFOLLOW) == 0)
            return restore.rollBack(Undo::Unfinished);
        return restore.removeBackupFolder();
    }
    qWarning() << "[FileRestore::recover] Rolling back the interrupted installation recorded in"
               << quoted(restore.journalPath());
    restore.m_stage = Stage::Finished;
    const bool rolledBack = restore.rollBack(Undo::Committed);
    if (rolledBack)
        qDebug() << "[FileRestore::recover] Rolled back the interrupted installation into" << quoted(targetDir);
    return rolledBack;
}
