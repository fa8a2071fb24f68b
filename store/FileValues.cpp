/*
 * Converts values between the form a SQLite file stores and the form a query keeps. readRows runs
 * a statement and matches each stored column the program knows to a result column by name. It
 * passes every value through fromFile, which takes a value only if it would be written back
 * unchanged, and otherwise wraps it in a ForeignValue. toFile is the reverse: a ForeignValue goes
 * back as its stored value, and a date goes back as ISO text. foreignValueTexts and rowName build
 * the messages that name such values and their rows.
 */
#include "FileValues.h"

#include "Connection.h"
#include "DateTime.h"
#include "Schema.h"
#include "StoreError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <limits>

namespace calvora::store {

namespace {

bool isWholeNumber(const QVariant &stored)
{
    // These are the metatypes that count as integer storage; a double holding a whole value does
    // not count.
    switch (stored.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The value of a column as the file holds it, in the form a query keeps.
// Only a value that reads back exactly as it is stored is taken; anything
// else (a text in a money column, a fraction of a ten-thousandth, a term
// beyond 16 bits) is kept as a ForeignValue, and foreignFound is set, so it
// is never read as another value and a record is stored against exactly what
// the file holds.
QVariant fromFile(const QVariant &stored, FieldType type, bool &foreignFound)
{
    // Every way out below that keeps the value as stored sets foreignFound.
    auto foreign = [&](const QVariant &value, const QString &reason) {
        foreignFound = true;
        return QVariant::fromValue(ForeignValue{value, reason});
    };
    if (stored.isNull())
        return {};
    switch (type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt: {
        // A ULongLong is refused because it can exceed qint64. So is a double such as 5.0, even
        // though it is whole, because writing it back as an integer would change its storage
        // class.
        if (stored.typeId() == QMetaType::ULongLong || !isWholeNumber(stored))
            return foreign(stored, QStringLiteral("is not a whole number"));
        const qint64 value = stored.toLongLong();
        // SmallInt is checked against 16 bits, and Integer and AutoInc against 32 bits. For
        // example, 40000 in a SmallInt column is kept as foreign.
        const qint64 low = type == FieldType::SmallInt ? std::numeric_limits<qint16>::min()
                                                       : std::numeric_limits<qint32>::min();
        const qint64 high = type == FieldType::SmallInt ? std::numeric_limits<qint16>::max()
                                                        : std::numeric_limits<qint32>::max();
        if (value < low || value > high)
            return foreign(stored,
                           QStringLiteral("lies outside the column's range of %1 to %2").arg(low).arg(high));
        return value;
    }
    case FieldType::Money: {
        // Integer storage is the raw count of ten-thousandths, taken as it is.
        if (isWholeNumber(stored) && stored.typeId() != QMetaType::ULongLong)
            return stored.toLongLong();
        if (stored.typeId() == QMetaType::Double) {
            // A whole count written as a real number is that count.
            const double count = stored.toDouble();
            // For example, a real 125000.0 is taken as 125000 raw. A real 1.5 falls to the next
            // test and is foreign as a fraction. A real of 1e30, or any non-finite one, is out of
            // range.
            if (std::isfinite(count) && count == std::trunc(count) && count >= -9.2233720368547758e18 &&
                count < 9.2233720368547758e18)
                return qint64(count);
            if (std::isfinite(count) && std::fabs(count) < 9.2233720368547758e18)
                return foreign(
                    stored,
                    QStringLiteral(
                        "is not a whole count of ten-thousandths (an amount has at most four decimals)"));
            return foreign(stored, QStringLiteral("lies outside the range of amounts"));
        }
        return foreign(stored, QStringLiteral("is not an amount"));
    }
    case FieldType::Double:
        // Both integers and finite reals are numbers here; NaN, infinities, text and blobs are
        // foreign.
        if (isWholeNumber(stored) ||
            (stored.typeId() == QMetaType::Double && std::isfinite(stored.toDouble())))
            return stored.toDouble();
        return foreign(stored, QStringLiteral("is not a number"));
    case FieldType::Date: {
        if (stored.typeId() == QMetaType::QString) {
            DateTime date = 0;
            const std::string text = stored.toString().toStdString();
            // The text must parse and then print back as the very same text, so reading and
            // storing a date never changes what the file holds.
            if (fromIsoDate(text, date) && toIsoDate(date) == text)
                return date;
        }
        return foreign(stored, QStringLiteral("is not a date written as YYYY-MM-DD"));
    }
    case FieldType::Text:
        if (stored.typeId() == QMetaType::QString)
            return stored.toString();
        // A number stored in a text column is foreign even though it could be shown, because
        // writing it back as text would change its storage class.
        if (isWholeNumber(stored) || stored.typeId() == QMetaType::Double)
            return foreign(stored, QStringLiteral("is a number, not a text"));
        return foreign(stored, QStringLiteral("is not a text"));
    }
    return {};
}

} // namespace

QVariant toFile(const QVariant &value, FieldType type)
{
    if (Field::isForeign(value))
        return value.value<ForeignValue>().stored;
    // No value becomes a null QVariant of a typed kind (string for text, integer otherwise), which
    // the driver binds as NULL.
    if (!value.isValid())
        return QVariant(QMetaType(type == FieldType::Text ? QMetaType::QString : QMetaType::LongLong));
    if (type == FieldType::Date)
        return QString::fromStdString(toIsoDate(value.toDouble()));
    return value;
}

void readRows(Connection &connection, const TableDef &table, const Fields &fields, const QString &text,
              const std::map<QString, QVariant> &parameters, std::vector<Row> &rows, bool &foreignFound)
{
    const QString tableName = QString::fromLatin1(table.name);
    const QString path = connection.databasePath();
    QSqlQuery sql(connection.database());
    sql.setForwardOnly(true);
    // Preparing and executing are checked separately; each failure goes through connection.failure
    // with the table and path.
    if (!sql.prepare(text))
        throw connection.failure(QStringLiteral("Could not read %1 from %2").arg(tableName, path),
                                 sql.lastError());
    // Each parameter name gets a ':' prefix, so the key "MortgageID" binds ":MortgageID".
    for (const auto &[name, value] : parameters)
        sql.bindValue(QLatin1Char(':') + name, value);
    if (!sql.exec())
        throw connection.failure(QStringLiteral("Could not read %1 from %2").arg(tableName, path),
                                 sql.lastError());

    // Every column the program knows must be in the file; extra ones are left alone.
    const QSqlRecord record = sql.record();
    // Maps each query column to its result column; calculated columns stay at -1 and are left as
    // empty QVariants in every row.
    std::vector<int> source(fields.size(), -1);
    for (const auto &field : fields) {
        if (field->isCalculated())
            continue;
        const int at = record.indexOf(field->name());
        if (at < 0)
            throw StoreError(
                QStringLiteral("The table %1 in %2 has no column %3; the file does not fit this program.")
                    .arg(tableName, path, field->name()));
        source[field->index()] = at;
    }

    // A failure before this point leaves rows as the caller passed them; one after it leaves rows
    // partly filled.
    rows.clear();
    const int width = int(fields.size());
    // A local flag is used so that foreignFound is written only after every row has been read; it
    // is set to false when no value was foreign.
    bool foreign = false;
    while (sql.next()) {
        Row row(width);
        for (int i = 0; i < width; ++i) {
            if (source[i] >= 0)
                row[i] = fromFile(sql.value(source[i]), fields[i]->type(), foreign);
        }
        rows.push_back(std::move(row));
    }
    // next() returns false on an error as well as at the end, so lastError tells the two apart.
    if (sql.lastError().isValid())
        throw connection.failure(QStringLiteral("Could not read %1 from %2").arg(tableName, path),
                                 sql.lastError());
    foreignFound = foreign;
}

QStringList foreignValueTexts(const TableDef &table, const Fields &fields, const std::vector<Row> &rows)
{
    QStringList found;
    // Gives one text per foreign value, row by row, with each row's values in column order.
    for (const auto &row : rows) {
        for (const auto &field : fields) {
            const QVariant &value = row[field->index()];
            if (!Field::isForeign(value))
                continue;
            const ForeignValue stored = value.value<ForeignValue>();
            found << QStringLiteral("%1, column %2 of the %3: '%4' %5.")
                         .arg(QString::fromLatin1(table.name), field->name(), rowName(table, fields, row),
                              stored.stored.toString(), stored.reason);
        }
    }
    return found;
}

QString rowName(const TableDef &table, const Fields &fields, const Row &row)
{
    const QString noun = QString::fromLatin1(table.rowNoun);
    // A row is named by its name column when the table has one, then by its key column, and by the
    // noun alone when neither is among the fields.
    if (table.nameColumn) {
        if (const Field *name = findFieldIn(fields, QString::fromLatin1(table.nameColumn))) {
            const QVariant &value = row[name->index()];
            return QStringLiteral("%1 \"%2\"").arg(noun, name->defaultText(value, true));
        }
    }
    const Field *key = findFieldIn(fields, QString::fromLatin1(table.keyColumn));
    return key ? QStringLiteral("%1 with %2 %3")
                     .arg(noun, key->name(), key->defaultText(row[key->index()], true))
               : noun;
}

Field *findFieldIn(const Fields &fields, QStringView name)
{
    for (const auto &field : fields) {
        // Names are compared case-insensitively, and the first match wins.
        if (name.compare(field->name(), Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

} // namespace calvora::store
