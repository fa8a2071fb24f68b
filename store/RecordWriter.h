#pragma once

#include "FileValues.h"

#include <QVariant>

#include <memory>
#include <vector>

class QSqlQuery;

namespace calvora::store {

class Connection;
class EditBuffer;
class StoreError;
struct TableDef;

// Writes the records of a query into its table.
class RecordWriter
{
public:
    // Why a changed record was not stored: its row was changed or deleted by
    // another program after it was read, or is not the only one (the table
    // lost its key).
    enum class Refusal
    {
        None,
        Changed,
        Deleted,
        NotUnique
    };

    explicit RecordWriter(Connection &connection);
    ~RecordWriter();
    RecordWriter(const RecordWriter &) = delete;
    RecordWriter &operator=(const RecordWriter &) = delete;

    // Adds a new record with every stored column that has a value. Records
    // added one after another have the same columns: the INSERT is prepared
    // once for all of them. Returns the row id the file gave the new row, its
    // key when the key is an auto number.
    qint64 insert(const TableDef &table, const Fields &fields, const EditBuffer &record);

    // Stores the written columns of a stored record with one UPDATE, inside
    // a savepoint. The row is changed only if it still holds, in every stored
    // column, what was read, and only if it is the only such row; otherwise
    // the savepoint is rolled back, nothing is stored, and the result says
    // why. A record with nothing written stores nothing.
    Refusal update(const TableDef &table, const Fields &fields, const EditBuffer &record, const Row &read);

    // The message telling the person that the changes of the row were not
    // stored, and why.
    static StoreError refusalError(Refusal refusal, const TableDef &table, const QString &rowName);

    // Deletes the row with this key, and the rows of another table that
    // belong to it (a mortgage's schedule rows), all or nothing.
    void remove(const TableDef &table, const Field &key, const QVariant &keyValue);

    // Drops the prepared statement; the next record prepares its own.
    void reset();

private:
    Connection &m_connection;
    // The last INSERT prepared, kept for the next record with the same columns.
    std::unique_ptr<QSqlQuery> m_insertStatement;
    const TableDef *m_insertTable = nullptr;
    std::vector<int> m_insertColumns;
};

} // namespace calvora::store
