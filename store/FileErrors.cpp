/*
 * Turns the errno of a failed file call into one sentence for a person. A problem with the file
 * itself names the file; a problem with the folder or disk names the folder. Both paths use native
 * separators. Any other code falls back to the system's strerror text plus a full stop.
 */
#include "FileErrors.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace calvora::store {

QString FileFailureText(int error, const QString &target, const QString &folder)
{
    const QString file = QDir::toNativeSeparators(target);
    const QString place = QDir::toNativeSeparators(folder);
    switch (error) {
    case ENOSPC:
    // Running out of a disk quota is reported the same way as a full disk.
    case EDQUOT:
        return QStringLiteral("There is not enough space on the disk for %1.").arg(file);
    case EFBIG:
        return QStringLiteral("%1 would be larger than the disk or the system allows.").arg(file);
    case EROFS:
        // A read-only disk is named by the folder, since no file on it can be written.
        return QStringLiteral("%1 is read-only: the disk it is on does not allow changes.").arg(place);
    case EACCES:
    case EPERM:
        return QStringLiteral("The folder %1 does not allow new files.").arg(place);
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("The folder %1 does not exist.").arg(place);
    case EIO:
        return QStringLiteral("The disk reported an error while %1 was written.").arg(file);
    default:
        return QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.');
    }
}

} // namespace calvora::store
