#pragma once

// The plain SQLite baseline: the database file through the SQLite C API on a
// connection of its own, for the benchmark's files and the reads and writes
// the program's figures are held against.

#include <QByteArray>
#include <QString>

#include "Errors.h"

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace calvora::bench {

// The database file through the plain SQLite C API, for the fixture and the
// baseline reads.
class PlainDatabase
{
public:
    explicit PlainDatabase(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_handle, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            fail("open " + path.toStdString());
    }
    ~PlainDatabase() { sqlite3_close(m_handle); }
    PlainDatabase(const PlainDatabase &) = delete;
    PlainDatabase &operator=(const PlainDatabase &) = delete;

    sqlite3 *handle() const { return m_handle; }

    void exec(const char *sql)
    {
        if (sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    }

    [[noreturn]] void fail(const std::string &what) const
    {
        throw Error("SQLite: " + what + ": " + sqlite3_errmsg(m_handle));
    }

private:
    sqlite3 *m_handle = nullptr;
};

// One prepared statement of a PlainDatabase, finalized when it goes.
class PlainStatement
{
public:
    PlainStatement(PlainDatabase &db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_statement, nullptr) != SQLITE_OK)
            db.fail(std::string("prepare ") + sql);
    }
    ~PlainStatement() { sqlite3_finalize(m_statement); }
    PlainStatement(const PlainStatement &) = delete;
    PlainStatement &operator=(const PlainStatement &) = delete;

    sqlite3_stmt *get() const { return m_statement; }

    // Runs a statement that returns no rows and makes it ready for the next
    // values.
    void run(const char *what)
    {
        if (sqlite3_step(m_statement) != SQLITE_DONE)
            m_db.fail(what);
        sqlite3_reset(m_statement);
    }

private:
    PlainDatabase &m_db;
    sqlite3_stmt *m_statement = nullptr;
};

// One row as the baseline reads it: every cell in its own type.
struct PlainRow
{
    std::vector<std::int64_t> integers;
    std::vector<double> reals;
    std::vector<std::string> texts;
};

// Reads every row of sql with the plain C API: prepare, step, and each column
// through the call that fits its declared type. A parameter, when given, is
// bound to the one placeholder of sql.
std::vector<PlainRow> readPlain(PlainDatabase &db, const QByteArray &sql,
                                std::optional<std::int64_t> parameter = std::nullopt);

std::int64_t checksum(const std::vector<PlainRow> &rows);

} // namespace calvora::bench
