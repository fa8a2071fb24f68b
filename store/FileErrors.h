#pragma once

#include <QString>

namespace calvora::store {

// What a failed file system call (its errno) means for a person who asked
// for target to be written in folder: "There is not enough space on the disk
// for …", "The folder … does not allow new files", ... One sentence, ending
// with a full stop.
QString FileFailureText(int error, const QString &target, const QString &folder);

} // namespace calvora::store
