#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// Files written at a person's request (an exported schedule, a chart picture,
// a PDF): written whole or not at all, only over a regular file, and never
// over the database the program has open.
namespace calvora::platform {

// The files no save may replace: the open database file, and the journal,
// WAL and shared-memory files SQLite keeps beside it while it works. A save
// target is compared with them by what it is on the disk (device and inode,
// after symbolic links), so another spelling of the path, a symbolic link or
// a hard link is recognised; a companion file that does not exist yet is
// compared by its folder and name, ignoring case.
class KeptFiles
{
public:
    KeptFiles() = default;
    static KeptFiles ofDatabase(const QString &databasePath);

    const QString &database() const { return m_database; }

    // Throws calvora::Error ("… is the mortgage database; choose another
    // file") when path is one of the kept files.
    void check(const QString &path) const;

private:
    QString m_database;
};

// Throws calvora::Error with a message for the person when path may not be
// written: it is one of the kept files, or it exists and is not a regular
// file (a folder, a named pipe, a device, a socket). Nothing is touched.
void checkSaveTarget(const QString &path, const KeptFiles &kept);

// Writes bytes in place of the file at path, following a symbolic link to
// the file it names. The bytes go to a new file beside it, reach the disk
// (flushed and synced) and only then take the file's place, so a full disk,
// a lost folder or any failure leaves an old file as it was and no half file
// behind. Throws calvora::Error "Cannot write the <what> to <path>. <cause>"
// naming the cause (not enough space, a read-only file or disk, a folder
// that does not allow new files).
void writeWholeFile(const QString &path, const QByteArray &bytes, const QString &what, const KeptFiles &kept);

// Asks where to save (the platform's save dialog, or the answers tests
// queue) until the person picks a file that may be written, or cancels
// (empty text). A refused choice is explained and the dialog comes back.
QString askSaveTarget(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter,
                      const KeptFiles &kept);

} // namespace calvora::platform
