/*
 * Saves a whole file so that the target is either left as it was or replaced by the complete new
 * bytes. The bytes go to a new file beside the target, are flushed, take the old file's
 * permissions and are renamed over it, and then the folder is flushed too. The target is checked
 * before writing and again just before the rename: links are followed to the real file, anything
 * but a regular file is refused, and KeptFiles refuses the database and the companion files SQLite
 * keeps beside it. Every refusal or failure is thrown as an Error.
 */
#include "WholeFile.h"

#include "ErrorHandler.h"
#include "Errors.h"
#include "FileErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace calvora::platform {

namespace {

// The companions SQLite keeps beside a database while it works.
const char *const CompanionSuffixes[] = {"-journal", "-wal", "-shm"};

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void refuse(const QString &message) { throw Error(message.toStdString()); }

std::optional<struct stat> statOf(const QString &path)
{
    struct stat status {};
    // A missing file and one stat cannot reach both give nullopt, and callers treat both as not
    // there.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// Device and inode together name one file, so hard links and differently spelled paths compare
// equal.
bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The file a path names once every symbolic link on the way is followed; a
// link to nothing gives the path it points to, where a save creates the file.
QString resolvedPath(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    // After 40 links, or at a link whose target cannot be read, the loop gives up and the refusal
    // below is thrown.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        // A missing file also returns here, so a dangling link resolves to the place where the
        // save would create the file.
        if (::lstat(QFile::encodeName(current).constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return QDir::cleanPath(current);
        current = QFileInfo(current).symLinkTarget();
        if (current.isEmpty())
            break;
    }
    refuse(QStringLiteral("%1 is a symbolic link that leads nowhere; choose another file.").arg(native(path)));
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("not a regular file");
}

// A file opened beside the target under a name of its own, removed again
// unless it took the target's place.
class NewFile
{
public:
    explicit NewFile(const QString &folder, const QString &name)
    {
        // Up to 100 random names are tried; only a name that already exists leads to another try,
        // and any other error stops at once with errno kept for the caller.
        for (int attempt = 0; attempt < 100; ++attempt) {
            // Example: the name report.csv gives a hidden file such as ".report.csv.0000a1f3.part"
            // in the target's own folder, so the later rename stays within that folder.
            const QString candidate = QDir(folder).filePath(
                QStringLiteral(".%1.%2.part").arg(name).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                             QLatin1Char('0')));
            m_path = QFile::encodeName(candidate);
            // Created with the permissions a new file gets (0666 less the umask).
            m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0 || errno != EEXIST)
                return;
        }
    }
    ~NewFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_placed && !m_path.isEmpty())
            ::unlink(m_path.constData());
    }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const QByteArray &path() const { return m_path; }

    // Closes the file; a failure to close is a failure to write.
    bool close()
    {
        // m_fd is cleared first, so the destructor never closes the descriptor a second time, even
        // when this close fails.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }
    void placed() { m_placed = true; }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_placed = false;
};

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    // A write may be partial: each round advances by what was written, and an interrupted call is
    // simply repeated.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            // A write of zero bytes is reported as a full disk, so the caller's message has an
            // errno to describe.
            errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

KeptFiles KeptFiles::ofDatabase(const QString &databasePath)
{
    KeptFiles kept;
    // An empty path leaves m_database empty, and check then refuses nothing.
    kept.m_database = databasePath.isEmpty() ? QString() : QFileInfo(databasePath).absoluteFilePath();
    return kept;
}

void KeptFiles::check(const QString &path) const
{
    if (m_database.isEmpty())
        return;
    const QString target = resolvedPath(path);
    const std::optional<struct stat> targetStatus = statOf(target);
    const QString database = resolvedPath(m_database);
    const QFileInfo databaseFile(database);
    const std::optional<struct stat> databaseFolder = statOf(databaseFile.absolutePath());
    const std::optional<struct stat> targetFolder = statOf(QFileInfo(target).absolutePath());
    // The folders are compared by device and inode, so a target reached through another path to
    // the database's folder still counts as that folder.
    const bool sameFolder = databaseFolder && targetFolder && sameFile(*databaseFolder, *targetFolder);

    // An existing kept file matches only that very file; one not there yet matches a target of the
    // same name in the same folder, case ignored, so with no data.db-wal yet, saving to
    // DATA.DB-WAL beside data.db is refused.
    auto matches = [&](const QString &kept) {
        if (const std::optional<struct stat> keptStatus = statOf(kept))
            return targetStatus && sameFile(*targetStatus, *keptStatus);
        // Not there yet: the same name in the same folder would become it.
        return sameFolder && QFileInfo(target).fileName().compare(QFileInfo(kept).fileName(), Qt::CaseInsensitive) == 0;
    };
    if (matches(database))
        refuse(QStringLiteral("%1 is the mortgage database; choose another file.").arg(native(path)));
    for (const char *suffix : CompanionSuffixes) {
        if (matches(database + QLatin1String(suffix)))
            refuse(QStringLiteral("%1 is a file SQLite keeps beside the mortgage database %2; choose another file.")
                       .arg(native(path), native(database)));
    }
}

void checkSaveTarget(const QString &path, const KeptFiles &kept)
{
    if (path.isEmpty())
        refuse(QStringLiteral("No file was named; choose a file to save to."));
    kept.check(path);
    const QString target = resolvedPath(path);
    // A path that does not exist yet passes; an existing folder, pipe, socket or device is
    // refused.
    if (const std::optional<struct stat> status = statOf(target); status && !S_ISREG(status->st_mode))
        refuse(QStringLiteral("%1 is %2, not a file a save can replace; choose another file.")
                   .arg(native(path), kindOf(status->st_mode)));
}

void writeWholeFile(const QString &path, const QByteArray &bytes, const QString &what, const KeptFiles &kept)
{
    const QString shown = native(path);
    auto fail = [&](const QString &cause) {
        refuse(QStringLiteral("Cannot write the %1 to %2. %3").arg(what, shown, cause));
    };
    try {
        // The check's message is wrapped with what was being written and where.
        checkSaveTarget(path, kept);
    } catch (const Error &refused) {
        fail(QString::fromStdString(refused.what()));
    }
    const QString target = resolvedPath(path);
    const QFileInfo targetFile(target);
    const QString folder = targetFile.absolutePath();
    const std::optional<struct stat> existing = statOf(target);
    // EROFS is let through here, so a file on a read-only file system fails later, at the create,
    // with that failure's own message.
    if (existing && ::access(QFile::encodeName(target).constData(), W_OK) != 0 && errno != EROFS)
        fail(QStringLiteral("%1 is read-only; choose another file, or make it writable.").arg(native(target)));

    // The new file goes in the resolved target's folder, so the rename replaces the file a link
    // points to rather than the link.
    NewFile file(folder, targetFile.fileName());
    if (!file.isOpen())
        fail(store::FileFailureText(errno, target, folder));
    // Flushed before the rename, so the bytes are on disk before the name points at them.
    if (!writeAll(file.fd(), bytes) || ::fsync(file.fd()) != 0)
        fail(store::FileFailureText(errno, target, folder));
    // A replaced file keeps its permissions.
    if (existing && ::fchmod(file.fd(), existing->st_mode & 07777) != 0)
        fail(store::FileFailureText(errno, target, folder));
    if (!file.close())
        fail(store::FileFailureText(errno, target, folder));
    // The target may have changed while the bytes were written.
    try {
        checkSaveTarget(path, kept);
    } catch (const Error &refused) {
        fail(QString::fromStdString(refused.what()));
    }
    // rename replaces the target in one step, so a reader sees either the old file or the whole
    // new one.
    if (::rename(file.path().constData(), QFile::encodeName(target).constData()) != 0)
        fail(store::FileFailureText(errno, target, folder));
    // From here on the destructor keeps the file, which now carries the target's name.
    file.placed();
    // The new name reaches the disk too.
    if (const int directory = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

QString askSaveTarget(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter,
                      const KeptFiles &kept)
{
    QString proposal = suggested;
    // Repeats until the person cancels or names a file the check accepts; a refused path is shown
    // and then offered again as the next proposal.
    for (;;) {
        const QString path = askSaveFileName(parent, caption, proposal, filter);
        // An empty path means the person cancelled, and it is returned unchanged.
        if (path.isEmpty())
            return path;
        try {
            checkSaveTarget(path, kept);
            return path;
        } catch (const Error &refused) {
            showError(QString::fromStdString(refused.what()));
            proposal = path;
        }
    }
}

} // namespace calvora::platform
