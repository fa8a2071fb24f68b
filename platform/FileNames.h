#pragma once

#include <QString>

// Files the program writes at a person's request (an exported schedule, a
// chart picture): the name it suggests. WholeFile writes them.
namespace calvora::platform {

// A file name from a name a person typed (a mortgage's name): characters no
// file system takes become "_"; an empty name gives fallback.
QString fileNamePart(QString name, const QString &fallback);

// Where a save dialog first points: the person's documents folder (the home
// folder when there is none) with this file name.
QString suggestedSavePath(const QString &fileName);

} // namespace calvora::platform
