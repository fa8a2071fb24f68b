#pragma once

#include <QString>

namespace calvora::store {

// Where the program's one database file is, decided once at start-up.
struct DatabaseLocation
{
    QString path; // the file to open; empty: Mortgage.mdb beside the executable
    // The person's own data file, which the program makes (with its folder)
    // the first time; every other file must already exist.
    bool createWhenMissing = false;

    // Mortgage.mdb in a folder, which must hold it.
    static DatabaseLocation inFolder(const QString &folder);
};

// The file named on the command line when there is one (it must exist;
// nothing falls back to another file); else Mortgage.mdb in programFolder
// when it is there (the portable use); else the person's data file
// Mortgage.mdb in the folder calvora of dataHome.
DatabaseLocation LocateDatabase(const QString &named, const QString &programFolder, const QString &dataHome);

// The folder for a person's data files: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share.
QString DataHome();

// Makes the person's data file and its folder when they are not there yet,
// as calvora-newdb makes a file: whole or not at all. Throws calvora::Error
// naming the folder that does not allow it; a folder it made is removed again.
void CreateDataFileWhenMissing(const QString &path);

} // namespace calvora::store
