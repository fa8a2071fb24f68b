/*
 * Turns the edit buffers of a query into SQL on the connection's database. insert keeps one
 * prepared INSERT, keyed by table and column list, until reset or a different column set replaces
 * it. update guards its UPDATE with the values read: it succeeds only if exactly one row still
 * holds them. It runs inside a savepoint, and on refusal a count by key tells which Refusal
 * applies. refusalError turns a Refusal into the message shown. remove deletes a row, and the rows
 * it owns, inside a savepoint.
 */
#include "RecordWriter.h"

#include "Connection.h"
#include "EditBuffer.h"
#include "Schema.h"
#include "StoreError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace calvora::store {

RecordWriter::RecordWriter(Connection &connection) : m_connection(connection) {}

RecordWriter::~RecordWriter() = default;

// Clears the statement, its table and its columns together, so the next insert compares against
// nothing and prepares afresh.
void RecordWriter::reset()
{
    m_insertStatement.reset();
    m_insertTable = nullptr;
    m_insertColumns.clear();
}

// written holds field indices, which also index fields directly, so fields[i] must be the field
// whose index() is i. AutoInc and calculated columns are never written, nor are columns whose
// value is invalid.
qint64 RecordWriter::insert(const TableDef &table, const Fields &fields, const EditBuffer &record)
{
    const QString tableName = QString::fromLatin1(table.name);
    // Every stored column with a value; the file gives the key.
    std::vector<int> written;
    for (const auto &field : fields) {
        if (!field->isCalculated() && field->type() != FieldType::AutoInc && record[field->index()].isValid())
            written.push_back(field->index());
    }

    // Reuse needs the same table object, compared by address, and the same indices in the same
    // order. A record that leaves one more column empty gets a new statement.
    if (!m_insertStatement || m_insertTable != &table || m_insertColumns != written) {
        QStringList columns;
        for (int at : written)
            columns << fields[at]->name();
        // With no column to write, DEFAULT VALUES lets the file fill every column, the auto-number
        // key included.
        const QString text =
            columns.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tableName)
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(tableName, columns.join(QLatin1Char(',')),
                           QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        // Reset runs before preparing. A failed prepare then leaves m_insertTable null, so the
        // next call prepares again instead of reusing the failed statement.
        reset();
        m_insertStatement = std::make_unique<QSqlQuery>(m_connection.database());
        if (!m_insertStatement->prepare(text))
            throw m_connection.failure(QStringLiteral("Could not add the record to %1").arg(tableName),
                                       m_insertStatement->lastError());
        m_insertTable = &table;
        m_insertColumns = written;
    }
    QSqlQuery &insert = *m_insertStatement;
    // Placeholders are bound by position in the order of written, the same order the column list
    // was built in.
    for (int i = 0; i < int(written.size()); ++i)
        insert.bindValue(i, toFile(record[written[i]], fields[written[i]]->type()));
    const bool stored = insert.exec();
    // The error and the new id are taken before finish(), which ends this execution while the
    // statement stays prepared for the next record.
    const QSqlError failure = insert.lastError();
    const QVariant id = insert.lastInsertId();
    insert.finish();
    if (!stored)
        throw m_connection.failure(QStringLiteral("Could not add the record to %1").arg(tableName), failure);
    // In SQLite this is the rowid, which is the key itself for an INTEGER PRIMARY KEY column such
    // as the AutoInc keys of Schema. An invalid id gives 0.
    return id.toLongLong();
}

RecordWriter::Refusal RecordWriter::update(const TableDef &table, const Fields &fields,
                                           const EditBuffer &record, const Row &read)
{
    const QString tableName = QString::fromLatin1(table.name);
    std::vector<int> written;
    for (const auto &field : fields) {
        if (!field->isCalculated() && field->type() != FieldType::AutoInc && record.isWritten(field->index()))
            written.push_back(field->index());
    }
    // No written column means no SQL at all and no savepoint.
    if (written.empty())
        return Refusal::None;
    // The UPDATE does not use the key. It is needed afterwards, to count rows by key when the
    // update is refused.
    const Field *key = findFieldIn(fields, QString::fromLatin1(table.keyColumn));
    if (!key)
        throw StoreError(QStringLiteral("%1 has no key to store a record by").arg(tableName));

    // The changed columns are set where every stored column still holds what
    // was read.
    QStringList assignments;
    QStringList conditions;
    for (int at : written)
        assignments << fields[at]->name() + QStringLiteral("=?");
    // Every stored column is compared, the key included. IS is SQLite's null-safe equality, so a
    // column read as NULL matches only NULL. Example: InterestRate read as NULL gives
    // "InterestRate IS ?" bound to null.
    for (const auto &field : fields) {
        if (!field->isCalculated())
            conditions << field->name() + QStringLiteral(" IS ?");
    }
    const QString text =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(tableName, assignments.join(QLatin1Char(',')), conditions.join(QStringLiteral(" AND ")));
    QSqlDatabase db = m_connection.database();
    QSqlQuery sql(db);
    auto run = [&](const QString &statement) {
        if (!sql.exec(statement))
            throw m_connection.failure(QStringLiteral("Could not store the record in %1").arg(tableName),
                                       sql.lastError());
    };
    // The savepoint lets an UPDATE that matched several rows be undone before anything is kept.
    run(QStringLiteral("SAVEPOINT calvora_store"));
    int changedRows = 0;
    try {
        if (!sql.prepare(text))
            throw m_connection.failure(QStringLiteral("Could not store the record in %1").arg(tableName),
                                       sql.lastError());
        // SET values are bound first, then the read values in field order, matching the
        // placeholder order of the text.
        int bound = 0;
        for (int at : written)
            sql.bindValue(bound++, toFile(record[at], fields[at]->type()));
        for (const auto &field : fields) {
            if (!field->isCalculated())
                sql.bindValue(bound++, toFile(read[field->index()], field->type()));
        }
        if (!sql.exec())
            throw m_connection.failure(QStringLiteral("Could not store the record in %1").arg(tableName),
                                       sql.lastError());
        changedRows = sql.numRowsAffected();
        sql.finish();
        // Only exactly one changed row is kept. Zero or several fall through to the rollback
        // below.
        if (changedRows == 1) {
            run(QStringLiteral("RELEASE calvora_store"));
            return Refusal::None;
        }
    } catch (...) {
        // A separate query does the undo, and its errors are ignored, so that the original
        // exception is the one rethrown.
        QSqlQuery undo(db);
        undo.exec(QStringLiteral("ROLLBACK TO calvora_store"));
        undo.exec(QStringLiteral("RELEASE calvora_store"));
        throw;
    }
    run(QStringLiteral("ROLLBACK TO calvora_store"));
    run(QStringLiteral("RELEASE calvora_store"));

    // Nothing was stored: the rows that hold the key tell why.
    QSqlQuery count(db);
    // withKey is -1 when the count fails. Example: another program changed InterestRate, so the
    // UPDATE matched 0 rows and the count is 1, giving Changed. A count of 0 gives Deleted, and 2
    // gives NotUnique.
    count.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS ?").arg(tableName, key->name()));
    count.addBindValue(toFile(read[key->index()], key->type()));
    const int withKey = count.exec() && count.next() ? count.value(0).toInt() : -1;
    if (changedRows > 1 || withKey > 1)
        return Refusal::NotUnique;
    if (withKey == 0)
        return Refusal::Deleted;
    return Refusal::Changed;
}

// rowName fills the first place in each text and the table's rowNoun the second. None falls
// through to the Changed text.
StoreError RecordWriter::refusalError(Refusal refusal, const TableDef &table, const QString &rowName)
{
    const QString noun = QString::fromLatin1(table.rowNoun);
    switch (refusal) {
    case Refusal::NotUnique:
        return StoreError(
            QStringLiteral("The %1 is held in more than one row of %2 (the table has lost its key), "
                           "so your changes were not stored: they would change every one of them. "
                           "Repair the file with a database tool.")
                .arg(rowName, QString::fromLatin1(table.name)));
    case Refusal::Deleted:
        return StoreError(
            QStringLiteral("The %1 was deleted by another program, so your changes were not stored. "
                           "Moving to another %2 drops them.")
                .arg(rowName, noun));
    case Refusal::Changed:
    case Refusal::None:
        break;
    }
    return StoreError(
        QStringLiteral("The %1 was changed by another program after this one read it, so your changes "
                       "were not stored. They stay on screen; moving to another %2 drops them and "
                       "reads the %2 again.")
            .arg(rowName, noun));
}

void RecordWriter::remove(const TableDef &table, const Field &key, const QVariant &keyValue)
{
    const QString what = QStringLiteral("Could not delete the %1").arg(QString::fromLatin1(table.rowNoun));
    // The key is converted with toFile, as on every write, so it compares with the value stored.
    const QVariant stored = toFile(keyValue, key.type());
    QSqlDatabase db = m_connection.database();
    QSqlQuery sql(db);
    // One query serves every step. bindKey is false for the savepoint statements, which take no
    // value.
    auto run = [&](const QString &text, bool bindKey) {
        if (!sql.prepare(text))
            throw m_connection.failure(what, sql.lastError());
        if (bindKey)
            sql.addBindValue(stored);
        if (!sql.exec())
            throw m_connection.failure(what, sql.lastError());
        sql.finish();
    };
    run(QStringLiteral("SAVEPOINT calvora_delete"), false);
    try {
        // The rows that belong to it go first, as when a mortgage is deleted
        // with its schedule.
        if (table.ownedTable)
            run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                    .arg(QString::fromLatin1(table.ownedTable), QString::fromLatin1(table.ownedByColumn)),
                true);
        run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QString::fromLatin1(table.name), key.name()),
            true);
        run(QStringLiteral("RELEASE calvora_delete"), false);
    } catch (...) {
        QSqlQuery undo(db);
        // Errors of the undo are ignored so the first failure is the one reported, with neither
        // delete kept.
        undo.exec(QStringLiteral("ROLLBACK TO calvora_delete"));
        undo.exec(QStringLiteral("RELEASE calvora_delete"));
        throw;
    }
}

} // namespace calvora::store
