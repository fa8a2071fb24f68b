/*
 * Manages one named Qt SQLite connection that opens by use count. acquire opens the file for the
 * first user and records its device and inode and whether it can be written; release closes it
 * with the last user. failure uses that recorded identity and the file permissions to explain
 * failed writes. fileVersion reads SQLite's change counters so callers can compare two readings of
 * the file.
 */
#include "Connection.h"

#include "StoreError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace calvora::store {

// The UUID in the name keeps this instance's registration in Qt's connection list apart from every
// other instance's.
Connection::Connection() : m_name(QStringLiteral("calvora-") + QUuid::createUuid().toString()) {}

Connection::~Connection()
{
    if (QSqlDatabase::contains(m_name)) {
        // The temporary handle is gone before removeDatabase runs, so this scope holds no copy of
        // the connection when it is removed.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
}

void Connection::setDatabasePath(const QString &path) { m_path = path; }

QSqlDatabase Connection::database() const { return QSqlDatabase::database(m_name, false); }

void Connection::acquire()
{
    // Further users only raise the count; the file is checked and opened just once.
    if (m_users > 0) {
        ++m_users;
        return;
    }
    const QFileInfo file(m_path);
    // A missing file fails here, so the driver is never asked to open a path that does not exist.
    if (m_path.isEmpty() || !file.exists())
        throw StoreError(QStringLiteral("The database file %1 was not found. The program makes no new file in its "
                                        "place; calvora-newdb writes a fresh one.")
                             .arg(m_path.isEmpty() ? QStringLiteral("(no path)") : file.absoluteFilePath()));
    if (!file.isFile())
        throw StoreError(QStringLiteral("%1 is not a database file.").arg(file.absoluteFilePath()));

    // A registration left from an earlier opening is reused, so the name stays the same across
    // openings.
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // Opened as a URI in read-write mode: SQLite never creates the file, even
    // if it disappears between the check above and this open.
    QUrl uri = QUrl::fromLocalFile(file.absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!db.open())
        throw StoreError(QStringLiteral("Could not open the database file %1").arg(file.absoluteFilePath()),
                         db.lastError());
    m_users = 1;
    // Each real opening gets a new number, so a FileVersion taken in one opening never matches one
    // taken in a later opening.
    ++m_openings;

    struct stat status {};
    // When stat fails, m_identified stays false; failure can then still detect a removed file, but
    // not a replaced one.
    m_identified = ::stat(QFile::encodeName(file.absoluteFilePath()).constData(), &status) == 0;
    m_device = quint64(status.st_dev);
    m_inode = quint64(status.st_ino);
    const QString folder = file.absolutePath();
    // The file is checked before the folder and only the first problem is reported. A writable
    // file in a writable folder clears the warning from an earlier opening.
    if (::access(QFile::encodeName(file.absoluteFilePath()).constData(), W_OK) != 0)
        m_warning = QStringLiteral("The database file %1 is read-only: the mortgages can be read, but no change "
                                   "can be stored. Make the file writable and start the program again.")
                        .arg(file.absoluteFilePath());
    else if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        m_warning = QStringLiteral("The folder %1 does not allow the journal file that SQLite writes beside the "
                                   "database while it stores a change: the mortgages can be read, but no change can "
                                   "be stored. Make the folder writable and start the program again.")
                        .arg(folder);
    else
        m_warning.clear();
}

StoreError Connection::failure(const QString &what, const QSqlError &error) const
{
    // Only failures to write or to reach the file are looked into; any other
    // keeps the database's own words.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    constexpr int ReadOnly = 8, IoError = 10, CannotOpen = 14;
    if (code != ReadOnly && code != IoError && code != CannotOpen)
        return StoreError(what, error);
    const QString path = QFileInfo(m_path).absoluteFilePath();
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status {};
    const bool exists = ::stat(encoded.constData(), &status) == 0;
    QString cause;
    // The file counts as replaced when its device or inode differs from those recorded at opening.
    // A path that no longer stats counts as removed.
    if (!exists || (m_identified && (quint64(status.st_dev) != m_device || quint64(status.st_ino) != m_inode)))
        cause = QStringLiteral("the database file %1 was removed or replaced while the program ran. Nothing was "
                               "stored; start the program again to open the file that is there now.")
                    .arg(path);
    else if (::access(encoded.constData(), W_OK) != 0)
        cause = QStringLiteral("the database file %1 is read-only. Nothing was stored; make the file writable and "
                               "try again.")
                    .arg(path);
    else if (::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) != 0)
        cause = QStringLiteral("the folder %1 does not allow the journal file that SQLite writes beside the "
                               "database while it stores a change. Nothing was stored; make the folder writable "
                               "and try again.")
                    .arg(QFileInfo(path).absolutePath());
    // When the file system shows none of these causes, the database's own error text is kept.
    if (cause.isEmpty())
        return StoreError(what, error);
    return StoreError(what + QStringLiteral(": ") + cause);
}

FileVersion Connection::fileVersion() const
{
    if (m_users == 0)
        return {};
    QSqlQuery sql(database());
    // Reading the data version takes a read lock, which another program
    // storing a change holds off: asked without waiting, so the window never
    // stands still for it.
    sql.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    FileVersion version;
    if (sql.exec(QStringLiteral("SELECT total_changes(), data_version FROM pragma_data_version")) && sql.next()) {
        // These fields are set only when the query returns a row; otherwise opening stays 0 and
        // the version is not known.
        version.opening = m_openings;
        version.ownChanges = sql.value(0).toLongLong();
        version.dataVersion = sql.value(1).toLongLong();
    }
    // The statement is finished before the usual busy timeout is set again, so the next statement
    // on the connection waits as before.
    sql.finish();
    sql.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(BusyTimeoutMs));
    return version;
}

void Connection::release()
{
    // A release with no users is ignored, so the count never drops below zero.
    if (m_users == 0)
        return;
    if (--m_users == 0)
        database().close();
}

} // namespace calvora::store
