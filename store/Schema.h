#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace calvora::store {

class Connection;

// How a column's value is kept and read.
enum class FieldType {
    AutoInc,  // 32-bit key assigned by the database; read-only
    Integer,  // 32-bit signed
    SmallInt, // 16-bit signed
    Double,   // IEEE binary64
    Money,    // Currency: INTEGER count of ten-thousandths in the file
    Date,     // day serial; ISO-8601 text in the file
    Text,     // Unicode text of at most Size characters
};

struct ColumnDef
{
    const char *name;
    FieldType type;
    bool asMoney = false; // display text in the currency format
    int size = 0;         // characters, for text columns
};

struct TableDef
{
    const char *name;
    const char *keyColumn;
    std::span<const ColumnDef> columns;
    // How messages name a row: the column holding its name and what a row
    // is called; without a name column a row is named by its key.
    const char *nameColumn = nullptr;
    const char *rowNoun = "row";
    // The rows of another table that belong to a row of this one, found by
    // its key in a column of theirs (a mortgage's schedule rows): deleting
    // the row deletes them with it.
    const char *ownedTable = nullptr;
    const char *ownedByColumn = nullptr;
};

// The three tables of the database file, their columns in the order the
// queries list them.
const TableDef &mortgageTable();
const TableDef &amortizationTable();
const TableDef &monthTable();
// The table of that name, or nullptr.
const TableDef *findTable(QStringView name);

// The SQL that creates the three tables.
QStringList schemaStatements();

// The month names offered for the first payment month, January first. Short
// enough for the 56-pixel month boxes of the schedule pages.
QStringList monthNames();

// Refuses a new row of the table, before anything is written, when the key
// the file would give it lies beyond the largest the program reads (a 32-bit
// integer): an auto number is one more than the largest key the table holds
// or the file ever gave it (its AUTOINCREMENT counter). Throws StoreError
// saying so; does nothing for a table without an auto number.
void requireNextKey(Connection &connection, const TableDef &table);

// Writes a fresh database file at path with the three tables and the twelve
// month rows. Refuses to touch an existing file; throws calvora::Error with a
// message naming the path on any failure (and removes what it began).
void createDatabase(const QString &path);

} // namespace calvora::store
