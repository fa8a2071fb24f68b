/*
 * Reads query results through the SQLite C API into PlainRow values and folds them into a
 * checksum. readPlain prepares the statement, binds the optional parameter, picks one accessor per
 * column from its declared type, steps through every row and finalizes. checksum then reduces the
 * rows to one number that the caller adds to a sink.
 */
#include "PlainSqlite.h"

#include <cstring>

namespace calvora::bench {

std::vector<PlainRow> readPlain(PlainDatabase &db, const QByteArray &sql,
                                std::optional<std::int64_t> parameter)
{
    enum class Kind
    {
        Integer,
        Real,
        Text
    };
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        db.fail("prepare the read");
    if (parameter)
        sqlite3_bind_int64(statement, 1, *parameter);

    const int columns = sqlite3_column_count(statement);
    // Columns start as text. A declared type beginning with INTEGER reads as int64, exactly REAL
    // reads as double, and anything else reads as text, including a column with no declared type
    // (null).
    std::vector<Kind> kinds(columns, Kind::Text);
    for (int i = 0; i < columns; ++i) {
        const char *declared = sqlite3_column_decltype(statement, i);
        if (declared && std::strncmp(declared, "INTEGER", 7) == 0)
            kinds[i] = Kind::Integer;
        else if (declared && std::strcmp(declared, "REAL") == 0)
            kinds[i] = Kind::Real;
    }

    std::vector<PlainRow> rows;
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        PlainRow row;
        row.integers.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            switch (kinds[i]) {
            case Kind::Integer:
                row.integers.push_back(sqlite3_column_int64(statement, i));
                break;
            case Kind::Real:
                row.reals.push_back(sqlite3_column_double(statement, i));
                break;
            case Kind::Text: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
                // The text is fetched before its byte count, so the length fits the converted
                // text. A NULL cell gives a null pointer and zero bytes, which is stored as an
                // empty string.
                row.texts.emplace_back(text ? text : "", std::size_t(sqlite3_column_bytes(statement, i)));
                break;
            }
            }
        }
        rows.push_back(std::move(row));
    }
    // Finalized before the check, so a throw from fail does not leave the statement open.
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE)
        db.fail("read the rows");
    return rows;
}

std::int64_t checksum(const std::vector<PlainRow> &rows)
{
    std::int64_t sum = 0;
    for (const PlainRow &row : rows)
        sum += row.integers.size() + row.reals.size() + (row.texts.empty() ? 0 : row.texts.front().size());
    return sum;
}

} // namespace calvora::bench
