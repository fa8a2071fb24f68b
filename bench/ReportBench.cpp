#include "ReportBench.h"

#include "ScheduleBench.h"
#include "ShownWindow.h"
#include "Timing.h"

#include "Field.h"
#include "MortgageComparison.h"
#include "ScheduleChart.h"
#include "TableExport.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace calvora::bench {

namespace {

// How many lines of a view's CSV say they show a month, and how many lines
// it has in all.
struct CsvLines
{
    int months = 0;
    int all = 0;
};

CsvLines csvLines(const QByteArray &csv)
{
    CsvLines lines;
    lines.all = int(csv.count("\r\n"));
    lines.months = int(csv.count("\r\nmonth,"));
    return lines;
}

// The least any CSV writer does for rows of figures: every field of each
// line written as plain text with snprintf into one growing string, the
// figures as ten-thousandths with their four decimals. Writes `lines` lines
// of `fields` fields from the months' raw figures, month after month.
std::size_t writePlainCsv(const std::vector<ScheduleRow> &months, int lines, int fields, std::string &out)
{
    out.clear();
    char buffer[32];
    for (int line = 0; line < lines; ++line) {
        const ScheduleRow &month = months[std::size_t(line) % months.size()];
        const std::int64_t figures[] = {month.principal.raw(),      month.interest.raw(),
                                        month.principalLeft.raw(),  month.actualPrincipal.raw(),
                                        month.actualInterest.raw(), month.actualLeft.raw()};
        out.append("month,");
        int length = std::snprintf(buffer, sizeof buffer, "%d", line);
        out.append(buffer, std::size_t(length));
        for (int field = 2; field < fields; ++field) {
            const std::int64_t figure = figures[std::size_t(field) % std::size(figures)];
            length =
                std::snprintf(buffer, sizeof buffer, ",%lld.%04lld", static_cast<long long>(figure / 10000),
                              static_cast<long long>(std::llabs(figure % 10000)));
            out.append(buffer, std::size_t(length));
        }
        out.append("\r\n");
    }
    return out.size();
}

// Throws unless the comparison shows every one of the mortgages, each after
// the first with its difference column, all up to date.
void requireCompared(const report::ComparisonTable &table, const std::vector<ScheduledMortgage> &mortgages)
{
    const int columns = 2 * ComparedCount - 1;
    if (!table.hint.isEmpty() || table.columnCaptions.size() != columns || table.cells.empty() ||
        table.cells.front().size() != std::size_t(columns))
        throw Error("the comparison has " + std::to_string(table.columnCaptions.size()) +
                    " columns, expected " + std::to_string(columns));
    for (int column = 0; column < columns; ++column) {
        const ScheduledMortgage &expected = mortgages.at(std::size_t((column + 1) / 2));
        if (table.mortgageIds[std::size_t(column)] != expected.mortgageId)
            throw Error("column " + std::to_string(column) + " of the comparison is not its mortgage's");
        if (table.stale(column))
            throw Error("the comparison finds the figures of column " + std::to_string(column) +
                        " out of date");
    }
}

} // namespace

// Exporting the payment view of a schedule of term months as CSV
// (report::ExportCsv, what Export writes to its file), grouped by year with
// every year open as the window shows it after generation, then without the
// grouping, where every "Principal Paid" and "Interest Paid" cell is a
// running total from the first month. Each is against the plain snprintf
// writer of as many lines and fields (header and totals included), on the
// same schedule's raw figures.
void scheduleExportCsv(const QString &folder, std::int32_t term)
{
    ShownWindow shown(folder);
    TfrmMain &form = shown.form;
    const QStringList &errors = shown.errors();
    shown.showScheduleOf(term);
    auto *group = &shown.driver.require<QAbstractButton>("chkGroup");

    std::vector<ScheduleRow> months;
    months.reserve(std::size_t(term));
    ScheduleRowCollector collector(months);
    GenerateSchedule(scheduleInputs(term), collector);

    auto exportOf = [&](bool grouped, const char *name) {
        if (group->isChecked() != grouped)
            group->click(); // chkGroupClick
        QCoreApplication::processEvents();
        if (!errors.isEmpty())
            throw Error("Summary each year failed: " + errors.join(QStringLiteral("; ")).toStdString());
        if (form.tvAmort.isGrouped() != grouped)
            throw Error(std::string("the payment view is ") + (grouped ? "not " : "") + "grouped");

        QByteArray csv;
        // A run over the longest schedule takes long: fewer runs.
        const double exportMs = medianMs(
            [&] {
                Stopwatch watch;
                csv = report::ExportCsv(form.tvAmort); // the previous text is freed here
                return watch.elapsedMs();
            },
            1, 7);
        const CsvLines lines = csvLines(csv);
        if (lines.months != term)
            throw Error(std::string(name) + ": the CSV holds " + std::to_string(lines.months) +
                        " months, expected " + std::to_string(term));
        const int fields = int(csv.left(csv.indexOf("\r\n")).count(',')) + 1;

        std::string plain;
        const double baselineMs = medianMs(
            [&] {
                Stopwatch watch;
                g_sink = g_sink + std::int64_t(writePlainCsv(months, lines.all, fields, plain));
                return watch.elapsedMs();
            },
            1, 7);
        report(name, exportMs, baselineMs);
    };
    exportOf(true, "schedule_export_csv_32767");
    exportOf(false, "schedule_export_csv_32767_flat");
}

// Drawing the chart of the selected mortgage, the first of the list (the
// worked example: 100,000.00 at 6 % over 360 months from January 2004, 100.00
// prepaid every month), in a chart window over the main window's two
// schedule views, shown: TfrmChart::rebuild reads the months and years from
// the views, fills the balance lines, the payoff point and the year bars,
// sets the axes and lays the charts out. The baseline is the reading alone
// (ChartDataOf).
void chartBuild(const QString &folder)
{
    ShownWindow shown(folder, ComparedCount);
    TfrmMain &form = shown.form;
    const QStringList &errors = shown.errors();
    if (form.tvAmort.recordCount() != ScheduledTerm)
        throw Error("the payment view holds " + std::to_string(form.tvAmort.recordCount()) +
                    " months, expected " + std::to_string(ScheduledTerm));

    TfrmChart chart(
        form.tvAmort, form.amortColumns, form.tvPrepay, form.prepayColumns,
        [&form] { return form.qMortgage.field(u"MortgageName").asString(); }, RegionalSettings::usEnglish(),
        form.keptFiles(), &form);
    chart.show();
    QCoreApplication::processEvents();

    const double buildMs = medianMs([&] {
        Stopwatch watch;
        chart.rebuild();
        const double elapsed = watch.elapsedMs();
        if (!errors.isEmpty())
            throw Error("drawing the chart failed: " + errors.join(QStringLiteral("; ")).toStdString());
        const report::ScheduleChartData &data = chart.chartData();
        if (data.months.size() != std::size_t(ScheduledTerm) || data.years.size() != 30 ||
            data.payoffIndex < 0 || data.unreadableMonths != 0)
            throw Error("the chart holds " + std::to_string(data.months.size()) + " months and " +
                        std::to_string(data.years.size()) + " years, payoff month " +
                        std::to_string(data.payoffIndex) + ", expected 360 months, 30 years and a payoff");
        // Repaints run outside the timed part.
        QCoreApplication::processEvents();
        return elapsed;
    });

    const double baselineMs = medianMs([&] {
        Stopwatch watch;
        const report::ScheduleChartData data =
            ChartDataOf(form.tvAmort, form.amortColumns, form.tvPrepay, form.prepayColumns);
        const double elapsed = watch.elapsedMs();
        g_sink = g_sink + std::int64_t(data.months.size()) + data.payoffIndex;
        return elapsed;
    });
    report("chart_build_360", buildMs, baselineMs);
}

// Comparing the ten stored mortgages side by side, as the Compare Mortgages
// window does when they are ticked: CompareMortgages building the table (the
// figures formatted, the differences against the first, the checks of each
// mortgage's figures against its inputs) from the records already read; then
// the same from the file, as Refresh does: the stored mortgages read
// (ReadStoredMortgages, through the main window's open connection) and the
// table built.
void compareMortgages(const QString &folder, const std::vector<ScheduledMortgage> &mortgages)
{
    ShownWindow shown(folder, ComparedCount);
    TfrmMain &form = shown.form;
    const RegionalSettings settings = RegionalSettings::usEnglish();
    QList<qint32> ids;
    for (const ScheduledMortgage &mortgage : mortgages)
        ids << qint32(mortgage.mortgageId);

    const std::vector<report::StoredMortgage> stored = report::ReadStoredMortgages(form.MainConnection);
    if (stored.size() != mortgages.size())
        throw Error("the file holds " + std::to_string(stored.size()) + " mortgages, expected " +
                    std::to_string(mortgages.size()));
    const double buildMs = medianMs([&] {
        Stopwatch watch;
        const report::ComparisonTable table = report::CompareMortgages(stored, settings);
        const double elapsed = watch.elapsedMs();
        requireCompared(table, mortgages);
        return elapsed;
    });
    report("compare_10", buildMs);

    const double fromFileMs = medianMs([&] {
        Stopwatch watch;
        const report::ComparisonTable table = report::CompareMortgages(form.MainConnection, ids, settings);
        const double elapsed = watch.elapsedMs();
        requireCompared(table, mortgages);
        return elapsed;
    });
    report("compare_10_from_file", fromFileMs);
}

} // namespace calvora::bench
