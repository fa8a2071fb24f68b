/*
 * Deletes a mortgage and its schedule rows while keeping an exact copy of them, and can put them
 * back. remove reads both tables' rows for the id inside one transaction, taking every column the
 * file holds and each value's storage class, and then runs the two deletes. restore, also in one
 * transaction, first checks that no kept key has been taken again. Only then does it insert the
 * rows, giving each value its original storage class.
 */
#include "DeletedMortgage.h"

#include "Command.h"
#include "Connection.h"
#include "Schema.h"
#include "Statements.h"
#include "StoreError.h"
#include "Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <map>
#include <memory>

namespace calvora::store {

namespace {

QString quotedName(QString name)
{
    // Embedded double quotes are doubled, so a column named a"b becomes "a""b".
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

bool isText(const QString &type)
{
    return type == QLatin1String("text");
}

} // namespace

DeletedMortgage DeletedMortgage::remove(Command &command, qint64 mortgageId)
{
    Connection &connection = command.connection();
    DeletedMortgage deleted;
    deleted.m_mortgageId = mortgageId;
    // The write lock is taken first: no other program changes the rows
    // between their reading and their deletion.
    Transaction transaction(connection);
    deleted.m_mortgage = read(connection, mortgageTable(), mortgageId);
    deleted.m_schedule = read(connection, amortizationTable(), mortgageId);
    // Schedule rows are deleted before the mortgage row. The commit below is reached only when
    // both statements ran.
    for (const QString &statement : {deleteScheduleStatement(mortgageId), deleteMortgageStatement(mortgageId)}) {
        command.setCommandText(statement);
        command.execute();
    }
    transaction.commit();
    return deleted;
}

DeletedMortgage::KeptRows DeletedMortgage::read(Connection &connection, const TableDef &table,
                                                qint64 mortgageId)
{
    KeptRows kept;
    kept.table = &table;
    const QString tableName = QString::fromLatin1(table.name);
    const QString what =
        QStringLiteral("Could not read %1 from %2").arg(tableName, connection.databasePath());
    QSqlQuery sql(connection.database());
    sql.setForwardOnly(true);

    // Every column the table has in the file, those the program does not
    // know included.
    sql.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"));
    sql.addBindValue(tableName);
    if (!sql.exec())
        throw connection.failure(what, sql.lastError());
    while (sql.next())
        kept.columns << sql.value(0).toString();
    sql.finish();
    const QString key = QString::fromLatin1(table.keyColumn);
    // Column names are matched ignoring case, as SQLite matches them, and the first match becomes
    // the key.
    for (int i = 0; i < kept.columns.size() && kept.key < 0; ++i) {
        if (kept.columns[i].compare(key, Qt::CaseInsensitive) == 0)
            kept.key = i;
    }
    const bool hasMortgageId = kept.columns.contains(QStringLiteral("MortgageID"), Qt::CaseInsensitive);
    // Both the key and MortgageID must exist. The message names the key when that is missing, and
    // MortgageID otherwise.
    if (kept.key < 0 || !hasMortgageId)
        throw StoreError(
            QStringLiteral("The table %1 in %2 has no column %3; the file does not fit this program.")
                .arg(tableName, connection.databasePath(),
                     kept.key < 0 ? key : QStringLiteral("MortgageID")));

    // Each value with its storage class; a text as its bytes.
    QStringList selected;
    for (const QString &column : kept.columns) {
        const QString name = quotedName(column);
        // Each table column yields two selected columns: its storage class at 2*i and its value at
        // 2*i+1. Text is cast to BLOB so its bytes come back as stored; three columns give six
        // selected values.
        selected << QStringLiteral("typeof(%1)").arg(name)
                 << QStringLiteral("CASE typeof(%1) WHEN 'text' THEN CAST(%1 AS BLOB) ELSE %1 END").arg(name);
    }
    // Rows are ordered by the key, so they are kept in a fixed order.
    sql.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE MortgageID = ? ORDER BY %3")
                    .arg(selected.join(QStringLiteral(", ")), tableName, quotedName(key)));
    sql.addBindValue(mortgageId);
    if (!sql.exec())
        throw connection.failure(what, sql.lastError());
    while (sql.next()) {
        std::vector<StoredValue> row;
        row.reserve(std::size_t(kept.columns.size()));
        for (int i = 0; i < kept.columns.size(); ++i) {
            const QString type = sql.value(2 * i).toString();
            // A null keeps an invalid QVariant, whatever the driver returns in the value column.
            row.push_back({type, type == QLatin1String("null") ? QVariant() : sql.value(2 * i + 1)});
        }
        kept.rows.push_back(std::move(row));
    }
    // The error is checked after the loop because next() also returns false when stepping fails.
    if (sql.lastError().isValid())
        throw connection.failure(what, sql.lastError());
    return kept;
}

QString DeletedMortgage::name() const
{
    if (m_mortgage.rows.empty())
        return {};
    // Here the column name must match exactly in case, unlike the key lookup in read.
    const int column = int(m_mortgage.columns.indexOf(QStringLiteral("MortgageName"), 0));
    if (column < 0)
        return {};
    const StoredValue &value = m_mortgage.rows.front()[std::size_t(column)];
    // Text was kept as its UTF-8 bytes and is decoded; other storage classes are converted by
    // QVariant.
    if (isText(value.type))
        return QString::fromUtf8(value.value.toByteArray());
    return value.value.toString();
}

void DeletedMortgage::restore(Connection &connection) const
{
    if (isEmpty())
        return;
    Transaction transaction(connection);
    const QString mortgage = name().isEmpty()
                                 ? QStringLiteral("The mortgage with MortgageID %1").arg(m_mortgageId)
                                 : QStringLiteral("\"%1\"").arg(name());
    // Both tables are checked before anything is inserted, so a taken key throws before any row is
    // written.
    requireFreeKeys(connection, m_mortgage, mortgage);
    requireFreeKeys(connection, m_schedule, mortgage);
    insert(connection, m_mortgage);
    insert(connection, m_schedule);
    transaction.commit();
}

namespace {

// The place of a kept value in a statement: a text goes in as its bytes and
// is made a text again there.
QString placeOf(const QString &type)
{
    return isText(type) ? QStringLiteral("CAST(? AS TEXT)") : QStringLiteral("?");
}

} // namespace

void DeletedMortgage::requireFreeKeys(Connection &connection, const KeptRows &kept, const QString &mortgage)
{
    const QString tableName = QString::fromLatin1(kept.table->name);
    const QString keyName = kept.columns.at(kept.key);
    // There is one prepared count per placeholder form: texts use CAST(? AS TEXT) and every other
    // class uses a plain ?, so there are at most two.
    std::map<QString, std::unique_ptr<QSqlQuery>> counts; // by the key's storage class
    for (const std::vector<StoredValue> &row : kept.rows) {
        const StoredValue &key = row[std::size_t(kept.key)];
        std::unique_ptr<QSqlQuery> &count = counts[placeOf(key.type)];
        if (!count) {
            count = std::make_unique<QSqlQuery>(connection.database());
            count->setForwardOnly(true);
            // IS is used instead of =, so a null key matches a null in the table.
            if (!count->prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS %3")
                                    .arg(tableName, quotedName(keyName), placeOf(key.type))))
                throw connection.failure(QStringLiteral("Could not read %1").arg(tableName),
                                         count->lastError());
        }
        count->addBindValue(key.value);
        if (!count->exec() || !count->next())
            throw connection.failure(QStringLiteral("Could not read %1").arg(tableName), count->lastError());
        const bool taken = count->value(0).toLongLong() > 0;
        // The statement is finished so the same prepared count can run again for the next key.
        count->finish();
        if (taken) {
            const QString keyText =
                isText(key.type) ? QString::fromUtf8(key.value.toByteArray()) : key.value.toString();
            throw StoreError(
                QStringLiteral("%1 was not put back: %2 holds a %3 with %4 %5 again, the key of %6. "
                               "Nothing was changed.")
                    .arg(mortgage, tableName, QString::fromLatin1(kept.table->rowNoun), keyName, keyText,
                         kept.table == &mortgageTable() ? QStringLiteral("the mortgage")
                                                        : QStringLiteral("one of its schedule rows")));
        }
    }
}

void DeletedMortgage::insert(Connection &connection, const KeptRows &kept)
{
    const QString tableName = QString::fromLatin1(kept.table->name);
    const QString what = QStringLiteral("Could not put the rows back into %1").arg(tableName);
    QStringList columns;
    for (const QString &column : kept.columns)
        columns << quotedName(column);
    // One statement for each way the values of a row are stored; a schedule
    // usually needs one for all its rows.
    std::map<QStringList, std::unique_ptr<QSqlQuery>> statements;
    for (const std::vector<StoredValue> &row : kept.rows) {
        QStringList places;
        for (const StoredValue &value : row)
            places << placeOf(value.type);
        std::unique_ptr<QSqlQuery> &insert = statements[places];
        if (!insert) {
            insert = std::make_unique<QSqlQuery>(connection.database());
            if (!insert->prepare(
                    QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(tableName, columns.join(QLatin1Char(',')), places.join(QLatin1Char(',')))))
                throw connection.failure(what, insert->lastError());
        }
        // Values are bound in column order, matching both the column list and the placeholders.
        for (const StoredValue &value : row)
            insert->addBindValue(value.value);
        if (!insert->exec())
            throw connection.failure(what, insert->lastError());
        // The statement is finished so the next row with the same placeholder list can reuse it.
        insert->finish();
    }
}

} // namespace calvora::store
