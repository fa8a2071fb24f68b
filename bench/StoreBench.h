#pragma once

// The store's figures on the file of 10,000 mortgages: the mortgage list
// opened and re-read (against the plain SQLite baseline), a changed mortgage
// stored, a new one added.

#include "Connection.h"

#include <QString>

namespace calvora::bench {

// Opening the mortgage list: the connection is opened by the query and closed
// again with it, as when the program starts.
double mortgageListOpen(store::Connection &connection);
// Re-reading the open mortgage list, against the same rows read straight
// through the SQLite C API on a connection of its own. Prints its line.
void mortgageListRequery(store::Connection &connection, const QString &path);
// Storing one changed mortgage through Save, against the plain C API
// updating the same row by its key. Prints its line.
void mortgageSave(const QString &folder, const QString &path);
// Add as the main window does it. Adds a row to the file each run.
double mortgageAdd(const QString &folder);

} // namespace calvora::bench
