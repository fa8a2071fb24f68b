/*
 * Cleans a typed name into something usable as a file name, and picks the path a save dialog first
 * offers.
 */
#include "FileNames.h"

#include <QDir>
#include <QStandardPaths>

namespace calvora::platform {

QString fileNamePart(QString name, const QString &fallback)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name) {
        if (refused.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    // Trimmed only after the replacing, so "  " gives fallback and " a/b " gives "a_b".
    name = name.trimmed();
    return name.isEmpty() ? fallback : name;
}

QString suggestedSavePath(const QString &fileName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(fileName);
}

} // namespace calvora::platform
