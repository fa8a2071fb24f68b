#pragma once

#include "Field.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

namespace calvora::store {

class Connection;
struct TableDef;

// The columns of a query, calculated ones included, in its order.
using Fields = std::vector<std::unique_ptr<Field>>;
// One row of a query: a value for each of its columns.
using Row = std::vector<QVariant>;

// The value written into the file for a column: a foreign value as it was
// stored, a date as ISO text, no value as NULL of the column's kind.
QVariant toFile(const QVariant &value, FieldType type);

// Reads the rows a statement on the table returns into rows of the query's
// columns (calculated ones left without a value). A value is taken only if it
// reads back exactly as it is stored; anything else (a text in a money
// column, a fraction of a ten-thousandth, a term beyond 16 bits) is kept as a
// ForeignValue and foreignFound is set, so it is never read as another value
// and a record is stored against exactly what the file holds. Every column
// the program knows must be in the file; columns it does not know are left
// alone. Throws StoreError saying what could not be read.
void readRows(Connection &connection, const TableDef &table, const Fields &fields, const QString &text,
              const std::map<QString, QVariant> &parameters, std::vector<Row> &rows, bool &foreignFound);

// The values of rows that do not fit their columns, one text each naming the
// table, the column and the row.
QStringList foreignValueTexts(const TableDef &table, const Fields &fields, const std::vector<Row> &rows);

// How messages name a row: by its name column ("mortgage \"Loan 1\""), else
// by its key ("schedule row with AmortID 40").
QString rowName(const TableDef &table, const Fields &fields, const Row &row);

// The column of that name, or nullptr.
Field *findFieldIn(const Fields &fields, QStringView name);

} // namespace calvora::store
