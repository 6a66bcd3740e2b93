#include "filerestore.h"

#include "filedescriptor.h"
#include "installstop.h"
#include "logging.h"
#include "platform.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// "ZFRJ": the journal's first four bytes, then its format version.
constexpr quint32 JournalMagic = 0x5A46524A;
constexpr quint32 JournalVersion = 1;

// Record kinds. A replaced file has an old copy; a new file had nothing at its path; a
// blocked one had a folder there, which the rename cannot replace; a folder is new.
constexpr char ReplacedFile = 'R';
constexpr char NewFile = 'N';
constexpr char BlockedFile = 'B';
constexpr char NewFolder = 'D';
constexpr char EndOfJournal = 'E';

const char JournalName[] = "journal";
const char UnfinishedJournalName[] = "journal.new";

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

bool syncPath(const QString &path, bool wholeFileSystem)
{
    Platform::FileDescriptor fd(::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        return false;
    return (wholeFileSystem ? ::syncfs(fd.get()) : ::fsync(fd.get())) == 0;
}

bool removeIfThere(const QString &path)
{
    return ::unlink(encoded(path).constData()) == 0 || errno == ENOENT;
}

// A journal path comes from the target folder's own backup folder, which only the installer
// can write; still, nothing it names may lie outside the target folder.
bool isInsideRelative(const QByteArray &relative)
{
    if (relative.isEmpty() || relative.startsWith('/') || relative.contains('\0'))
        return false;
    const QList<QByteArray> parts = relative.split('/');
    return !parts.contains("..") && !parts.contains(".") && !parts.contains(QByteArray());
}

struct JournalRecord
{
    char kind = 0;
    quint64 index = 0;
    QByteArray relative;
};

// Reads a committed journal record by record, so that memory does not grow with it.
class JournalReader
{
public:
    explicit JournalReader(const QString &path)
        : m_file(path)
    {
        if (!Platform::openRegularFile(m_file, QIODevice::ReadOnly))
            return;
        m_stream.setDevice(&m_file);
        m_stream.setVersion(QDataStream::Qt_5_15);
        quint32 magic = 0;
        quint32 version = 0;
        m_stream >> magic >> version >> m_token;
        m_valid = m_stream.status() == QDataStream::Ok && magic == JournalMagic && version == JournalVersion
            && !m_token.isEmpty() && !m_token.contains('/');
    }

    bool isValid() const { return m_valid; }
    QByteArray token() const { return m_token; }

    // The next record; false at the end of the journal or when it is damaged (isValid tells).
    bool next(JournalRecord &record)
    {
        if (!m_valid)
            return false;
        quint8 kind = 0;
        m_stream >> kind >> record.index >> record.relative;
        record.kind = char(kind);
        if (m_stream.status() != QDataStream::Ok) {
            m_valid = false;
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
    bool m_valid = false;
};

} // namespace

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
    // needs: it stays.
    if (m_stage == Stage::Recording)
        removeBackupFolder();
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

QString FileRestore::oldCopyPath(quint64 index) const
{
    return m_backupDir + QLatin1Char('/') + QString::number(index);
}

bool FileRestore::begin()
{
    if (::mkdir(encoded(m_backupDir).constData(), 0700) != 0 || !Platform::isOwnedPrivateDir(m_backupDir)) {
        qWarning() << "[FileRestore::begin] Failed to make the backup folder" << quoted(m_backupDir);
        return false;
    }
    m_stage = Stage::Recording;
    m_token = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    m_journal.setFileName(m_backupDir + QLatin1Char('/') + QLatin1String(UnfinishedJournalName));
    // Private, as the folder that holds it.
    if (!m_journal.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qWarning() << "[FileRestore::begin] Failed to open the journal" << quoted(m_journal.fileName());
        return false;
    }
    m_stream = std::make_unique<QDataStream>(&m_journal);
    m_stream->setVersion(QDataStream::Qt_5_15);
    *m_stream << JournalMagic << JournalVersion << m_token;
    return true;
}

void FileRestore::writeRecord(char kind, quint64 index, const QString &relative)
{
    if (m_stream)
        *m_stream << quint8(kind) << index << encoded(relative);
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
    const QByteArray path = encoded(filePath);
    struct stat info;
    const bool found = ::lstat(path.constData(), &info) == 0;
    const int error = errno;
    char kind = NewFile;
    if (found && S_ISREG(info.st_mode)) {
        // The old file itself stays, under a second name: nothing is copied, and its bytes,
        // mode, owner and times come back whole with it.
        if (::link(path.constData(), encoded(oldCopyPath(index)).constData()) != 0) {
            qWarning() << "[FileRestore::storeFile] Failed to back up the existing file" << quoted(filePath);
            return false;
        }
        kind = ReplacedFile;
    } else if (found && !S_ISDIR(info.st_mode)) {
        // Writing a file over a link writes its target, which no restore would put back.
        qWarning() << "[FileRestore::storeFile] Refused to replace what is not a regular file:" << quoted(filePath);
        return false;
    } else if (!found && error != ENOENT && error != ENOTDIR) {
        qWarning() << "[FileRestore::storeFile] Failed to back up the existing file" << quoted(filePath);
        return false;
    } else {
        // A file the installation creates anew has nothing to copy; it is still recorded,
        // so that a failed installation deletes it again. A folder in the way cannot be
        // written over, so it needs no copy either.
        qWarning() << "[FileRestore::storeFile] Failed to store the file" << quoted(filePath);
        if (found)
            kind = BlockedFile;
    }
    writeRecord(kind, index, relativePath(filePath));
    ++m_recorded;
    return true;
}

void FileRestore::storeNewFolder(const QString &folderPath)
{
    writeRecord(NewFolder, 0, relativePath(folderPath));
}

bool FileRestore::commit()
{
    if (m_stage != Stage::Recording || !m_stream)
        return false;
    *m_stream << quint8(EndOfJournal) << m_recorded << QByteArray();
    const bool written = m_stream->status() == QDataStream::Ok && m_journal.flush()
        && ::fdatasync(m_journal.handle()) == 0;
    m_stream.reset();
    m_journal.close();
    // Under its final name only when whole: a later run finds either nothing to roll back
    // or the complete list. The folder's own entry must reach the disk as well.
    if (!written || m_journal.error() != QFileDevice::NoError
        || ::rename(encoded(m_journal.fileName()).constData(), encoded(journalPath()).constData()) != 0
        || !syncPath(m_backupDir, false) || !syncPath(m_targetDir, false)) {
        qWarning() << "[FileRestore::commit] Failed to write the journal" << quoted(journalPath());
        return false;
    }
    m_stage = Stage::Committed;
    return true;
}

QString FileRestore::nextStagingPath(const QString &filePath)
{
    InstallStop::stepDone();
    return stagingPath(relativePath(filePath), m_staged++);
}

bool FileRestore::flushStaged()
{
    if (!syncPath(m_targetDir, true)) {
        qWarning() << "[FileRestore::flushStaged] Failed to flush the installed files to disk in" << quoted(m_targetDir);
        return false;
    }
    return true;
}

bool FileRestore::replaceAll(bool (*stopRequested)())
{
    JournalReader journal(journalPath());
    JournalRecord record;
    while (journal.next(record)) {
        if (record.kind == NewFolder)
            continue;
        if (stopRequested && stopRequested())
            return false;
        InstallStop::stepDone();
        const QString relative = QFile::decodeName(record.relative);
        const QString target = m_targetDir + QLatin1Char('/') + relative;
        if (::rename(encoded(stagingPath(relative, record.index)).constData(), encoded(target).constData()) != 0) {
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
    if (m_stage != Stage::Committed) {
        // Nothing was replaced yet: only the old copies and the unfinished journal go.
        removeBackupFolder();
        m_stage = Stage::Finished;
        return true;
    }
    const bool restored = rollBack(false);
    m_stage = Stage::Finished;
    return restored;
}

bool FileRestore::rollBack(bool recovering)
{
    JournalReader journal(journalPath());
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
        InstallStop::stepDone();
        const QString relative = QFile::decodeName(record.relative);
        const QString target = m_targetDir + QLatin1Char('/') + relative;
        const bool stagingGone = removeIfThere(stagingPath(relative, record.index));
        if (record.kind == ReplacedFile) {
            const QString oldCopy = oldCopyPath(record.index);
            // Missing after a commit only when an earlier rollback already put it back.
            struct stat info;
            if (::lstat(encoded(oldCopy).constData(), &info) != 0 && errno == ENOENT)
                continue;
            // A rename over the same file (the replacement had not happened) does nothing and
            // leaves the old copy's name, which then goes.
            if (stagingGone && ::rename(encoded(oldCopy).constData(), encoded(target).constData()) == 0
                && removeIfThere(oldCopy)) {
                qDebug() << "[FileRestore::restoreAllFiles] Restored the file" << quoted(target);
                continue;
            }
            qWarning() << "[FileRestore::restoreAllFiles] Failed to restore the file" << quoted(target);
            qWarning() << "[FileRestore::restoreAllFiles] Kept the backup" << quoted(oldCopy) << "of the file"
                       << quoted(target);
            complete = false;
        } else if (record.kind == NewFile) {
            if (!recovering)
                qWarning() << "[FileRestore::restoreAllFiles] Failed to restore the file" << quoted(target);
            // A folder there is none of this installation's files: renames only put files.
            if (stagingGone && (removeIfThere(target) || errno == EISDIR)) {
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
        qWarning() << "[FileRestore::restoreAllFiles] Failed to read the journal" << quoted(journalPath());
        complete = false;
    }
    // Deepest first; a folder that still holds something not of this installation stays.
    for (auto it = newFolders.rbegin(); it != newFolders.rend(); ++it) {
        const QString folder = m_targetDir + QLatin1Char('/') + QFile::decodeName(*it);
        if (::rmdir(encoded(folder).constData()) == 0)
            qDebug() << "[FileRestore::restoreAllFiles] Removed the new folder" << quoted(folder);
    }
    // The old files must be back on disk before the journal that could bring them back goes.
    if (complete && !syncPath(m_targetDir, true)) {
        qWarning() << "[FileRestore::restoreAllFiles] Failed to flush the restored files to disk in"
                   << quoted(m_targetDir);
        complete = false;
    }
    if (!complete) {
        qWarning() << "[FileRestore::restoreAllFiles] Kept the journal" << quoted(journalPath())
                   << "and the old copies in" << quoted(m_backupDir);
        return false;
    }
    removeBackupFolder();
    return true;
}

void FileRestore::removeAllBackups()
{
    if (m_stage == Stage::Committed) {
        // The replacement must be on disk before the journal goes; until the journal goes, a
        // kill rolls the whole installation back.
        flushStaged();
        InstallStop::stepDone();
    }
    removeBackupFolder();
    m_stage = Stage::Finished;
}

void FileRestore::removeBackupFolder()
{
    m_stream.reset();
    m_journal.close();
    // The journal first and on disk: old copies without a journal are only leftovers.
    if (::unlink(encoded(journalPath()).constData()) == 0)
        syncPath(m_backupDir, false);
    QDirIterator entries(m_backupDir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext())
        ::unlink(encoded(entries.next()).constData());
    if (::rmdir(encoded(m_backupDir).constData()) == 0)
        syncPath(m_targetDir, false);
}

bool FileRestore::recover(const QString &targetDir)
{
    FileRestore restore(targetDir);
    struct stat info;
    if (::lstat(encoded(restore.m_backupDir).constData(), &info) != 0)
        return true;
    if (!Platform::isOwnedPrivateDir(restore.m_backupDir)) {
        qWarning() << "[FileRestore::recover] Refused the backup folder that is not a private folder:"
                   << quoted(restore.m_backupDir);
        return false;
    }
    if (!QFileInfo::exists(restore.journalPath())) {
        // The run ended before it replaced anything, or after its journal was gone: its old
        // copies are only second names of files that stay as they are.
        qDebug() << "[FileRestore::recover] Removed the leftovers of an earlier installation in"
                 << quoted(restore.m_backupDir);
        restore.removeBackupFolder();
        return true;
    }
    qWarning() << "[FileRestore::recover] Rolling back the interrupted installation recorded in"
               << quoted(restore.journalPath());
    restore.m_stage = Stage::Committed;
    const bool rolledBack = restore.rollBack(true);
    restore.m_stage = Stage::Finished;
    if (rolledBack)
        qDebug() << "[FileRestore::recover] Rolled back the interrupted installation into" << quoted(targetDir);
    return rolledBack;
}
