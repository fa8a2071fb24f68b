/*
 * Decides which database file the program opens and makes a person's own data file when it is
 * missing. LocateDatabase tries a named file first, then a file beside the program, and last the
 * file under the data home. Only that last choice is marked for creation.
 * CreateDataFileWhenMissing then creates the file and its last folder, and undoes the folder when
 * creation fails.
 */
#include "DatabaseLocation.h"

#include "Errors.h"
#include "FileErrors.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace calvora::store {

namespace {

const QString FileName = QStringLiteral("Mortgage.mdb");

} // namespace

DatabaseLocation DatabaseLocation::inFolder(const QString &folder)
{
    return {QDir::cleanPath(QDir(folder).filePath(FileName)), false};
}

DatabaseLocation LocateDatabase(const QString &named, const QString &programFolder, const QString &dataHome)
{
    if (!named.isEmpty())
        return {QFileInfo(named).absoluteFilePath(), false};
    const QString beside = QDir(programFolder).filePath(FileName);
    if (QFileInfo::exists(beside))
        return {QDir::cleanPath(beside), false};
    // For example, a dataHome of /home/u/.local/share gives
    // /home/u/.local/share/calvora/Mortgage.mdb.
    return {QDir::cleanPath(QDir(dataHome).filePath(QStringLiteral("calvora/") + FileName)), true};
}

QString DataHome()
{
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored and the home-folder default is used instead.
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/share"));
}

void CreateDataFileWhenMissing(const QString &path)
{
    const QFileInfo file(path);
    if (file.exists())
        return;
    const QString folder = file.absolutePath();
    auto fail = [&](const QString &cause) {
        throw Error(QStringLiteral("Could not create the database file %1. %2")
                        .arg(QDir::toNativeSeparators(file.absoluteFilePath()), cause)
                        .toStdString());
    };
    bool madeFolder = false;
    if (!QFileInfo(folder).isDir()) {
        // The parents are made by mkpath with default permissions; only the last folder is made
        // with mkdir and mode 0700.
        const QString parent = QFileInfo(folder).absolutePath();
        if (!QDir().mkpath(parent))
            fail(QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(parent)));
        // The person's own folder, readable by them alone.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
            madeFolder = true;
        else if (errno != EEXIST)
            fail(FileFailureText(errno, folder, parent));
    }
    try {
        createDatabase(path);
    } catch (const Error &) {
        // A second copy of the program starting at the same moment made it
        // first: it is made whole, and both open it.
        if (QFileInfo::exists(path))
            return;
        // Only a folder this call made is removed; rmdir leaves a folder that is not empty.
        if (madeFolder)
            QDir().rmdir(folder);
        throw;
    }
}

} // namespace calvora::store
