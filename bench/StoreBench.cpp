#include "StoreBench.h"

#include "BenchFiles.h"
#include "PlainSqlite.h"
#include "ShownWindow.h"
#include "Timing.h"

#include "Field.h"
#include "Query.h"
#include "Statements.h"

#include <QCoreApplication>

#include <string>

namespace calvora::bench {

namespace {

const QString MortgageListSql = store::mortgageListQuery().sql;

} // namespace

// Opening the mortgage list: the connection is opened by the query and closed
// again with it, as when the program starts.
double mortgageListOpen(store::Connection &connection)
{
    store::Query query(connection, QStringLiteral("qMortgage"));
    query.setSql(MortgageListSql);
    return medianMs([&] {
        Stopwatch watch;
        query.open();
        const double ms = watch.elapsedMs();
        requireRows(query);
        query.close();
        return ms;
    });
}

// Re-reading the open mortgage list, against the same rows read straight
// through the SQLite C API on a connection of its own.
void mortgageListRequery(store::Connection &connection, const QString &path)
{
    store::Query query(connection, QStringLiteral("qMortgage"));
    query.setSql(MortgageListSql);
    query.open();
    const double requeryMs = medianMs([&] {
        Stopwatch watch;
        query.requery();
        const double ms = watch.elapsedMs();
        requireRows(query);
        return ms;
    });
    query.close();

    PlainDatabase db(path);
    const QByteArray sql = MortgageListSql.toUtf8();
    std::vector<PlainRow> rows;
    const double baselineMs = medianMs([&] {
        Stopwatch watch;
        rows = readPlain(db, sql); // the previous rows are freed here, as a re-read frees its old ones
        const double ms = watch.elapsedMs();
        g_sink = g_sink + checksum(rows);
        return ms;
    });
    if (rows.size() < std::size_t(MortgageCount))
        throw Error("the baseline read " + std::to_string(rows.size()) + " rows");

    report("mortgage_list_requery", requeryMs, baselineMs);
}

// Add as the main window does it: the INSERT through its command, the list
// re-read with its grid detached, and the new row made current. Every run
// adds a row ("Loan 10001", "Loan 10002", ...), so the file grows by one row
// a run; against 10,000 rows that does not move the figure.
double mortgageAdd(const QString &folder)
{
    ShownWindow shown(folder);
    TfrmMain &form = shown.form;

    const int before = form.qMortgage.recordCount();
    const double ms = medianMs([&] {
        Stopwatch watch;
        form.btnNewClick();
        const double elapsed = watch.elapsedMs();
        // Repaints and other posted work run outside the timed part.
        QCoreApplication::processEvents();
        return elapsed;
    });
    const int added = form.qMortgage.recordCount() - before;
    if (added != bench::WarmupRuns + bench::MeasuredRuns)
        throw Error("Add stored " + std::to_string(added) + " rows, expected " +
                    std::to_string(bench::WarmupRuns + bench::MeasuredRuns));

    return ms;
}

// Storing one changed mortgage: the down payment of the current one changed
// in memory, then Save, which stores it only into its own row as it was read.
// Baseline: the plain SQLite C API updating the same row by its key.
void mortgageSave(const QString &folder, const QString &path)
{
    ShownWindow shown(folder);
    TfrmMain &form = shown.form;
    const QStringList &errors = shown.errors();

    std::int64_t down = 0;
    const double saveMs = medianMs([&] {
        form.qMortgage.edit();
        form.qMortgage.field(u"DownPayment").setCurrency(Currency::fromRaw(down += 10000));
        Stopwatch watch;
        form.btnSaveClick();
        const double elapsed = watch.elapsedMs();
        QCoreApplication::processEvents();
        if (form.qMortgage.isEditing() || !errors.isEmpty())
            throw Error("Save did not store the mortgage: " +
                        errors.join(QStringLiteral("; ")).toStdString());
        return elapsed;
    });
    const std::int64_t id = form.qMortgage.field(u"MortgageID").asInteger();

    PlainDatabase db(path);
    PlainStatement update(db, "UPDATE tblMortgage SET DownPayment=? WHERE MortgageID=?");
    const double baselineMs = medianMs([&] {
        Stopwatch watch;
        sqlite3_bind_int64(update.get(), 1, down += 10000);
        sqlite3_bind_int64(update.get(), 2, id);
        update.run("update the mortgage");
        return watch.elapsedMs();
    });
    report("mortgage_save", saveMs, baselineMs);
}

} // namespace calvora::bench
