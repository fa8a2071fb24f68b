// calvora-bench: times the program's hot paths on a database file of 10,000
// mortgages and prints one line per figure:
//
//   NAME: median_ms=X
//   NAME: median_ms=X baseline_ms=Y ratio=Z
//
// Each figure is the median of the measured runs (see Timing.h). The file is
// built afresh in a temporary folder and removed at the end.
//
// payment_calculation is per call, from batches of calls, and printed with six
// decimals: a single call takes microseconds, which three would show as 0.000.
// plan_360 and plan_goal_360 (PlanBench) time the payoff planner's engine
// alone, right after it.
//
// The schedule figures give the first mortgage of the list a loan, a rate, a
// prepayment and a term, and generate its schedule through the main window:
// 360 months, then 32,767 (the longest term the column holds), whose payment
// grid is then painted at the end of the list with and without the grouping
// by year and exported as CSV the same two ways. Its schedule is removed again
// before mortgage_add.
//
// The window figures use a second, smaller file of their own: 100
// mortgages, each with its stored schedule of 360 months. They time the main
// window's start until it has painted, and the selection of another mortgage
// in the list until the payment grid shows its schedule. The chart and
// comparison figures, last, use a third file holding the first ten of them.
//
// The figures live by area: StoreBench, ScheduleBench, WindowBench,
// ReportBench and PlanBench, around the plain SQLite baseline (PlainSqlite)
// and the files they run on (BenchFiles).

#include "BenchFiles.h"
#include "PlanBench.h"
#include "ReportBench.h"
#include "ScheduleBench.h"
#include "StoreBench.h"
#include "Timing.h"
#include "WindowBench.h"

#include "Connection.h"
#include "Errors.h"
#include "FormSupport.h"
#include "RegionalSettings.h"
#include "Schema.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>

using namespace calvora;
using namespace calvora::bench;

int main(int argc, char *argv[])
{
    using calvora::bench::report;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::initApplication();
    // Figures are printed with a decimal point whatever the locale.
    std::setlocale(LC_NUMERIC, "C");

    try {
        QTemporaryDir folder;
        if (!folder.isValid())
            throw Error("no temporary folder: " + folder.errorString().toStdString());
        // The name the main window looks for in its database folder.
        const QString path = QDir(folder.path()).filePath(QStringLiteral("Mortgage.mdb"));
        // Needs no file: first, on a quiet process.
        paymentCalculation();
        reportPlanFigures();

        store::createDatabase(path);
        fillMortgages(path);

        {
            store::Connection connection;
            connection.setRegionalSettings(RegionalSettings::usEnglish());
            connection.setDatabasePath(path);
            report("mortgage_list_open", mortgageListOpen(connection));
            mortgageListRequery(connection, path);
        }
        report("calculate_click", calculateClick(folder.path()));
        {
            scheduleGenerate("schedule_generate_360", folder.path(), path, 360, bench::WarmupRuns,
                             bench::MeasuredRuns);
            // One run of the longest term takes long: fewer runs.
            constexpr std::int32_t LongestTerm = 32767;
            const std::int64_t mortgageId =
                scheduleGenerate("schedule_generate_32767", folder.path(), path, LongestTerm, 1, 5);
            schedulePaintFlatEnd(folder.path(), LongestTerm);
            scheduleExportCsv(folder.path(), LongestTerm);
            removeSchedule(path, mortgageId);
        }
        mortgageSave(folder.path(), path);
        // Last, as it adds rows to the file.
        report("mortgage_add", mortgageAdd(folder.path()));

        // The window figures, on a file of their own.
        QTemporaryDir scheduledFolder;
        if (!scheduledFolder.isValid())
            throw Error("no temporary folder: " + scheduledFolder.errorString().toStdString());
        const QString scheduledPath = QDir(scheduledFolder.path()).filePath(QStringLiteral("Mortgage.mdb"));
        store::createDatabase(scheduledPath);
        const std::vector<ScheduledMortgage> scheduled = fillScheduledMortgages(scheduledPath);
        report("window_start_first_paint", windowStartFirstPaint(scheduledFolder.path(), scheduled));
        report("select_mortgage", selectMortgage(scheduledFolder.path(), scheduled));

        // The chart and the comparison, on a file of the first ten of them.
        QTemporaryDir comparedFolder;
        if (!comparedFolder.isValid())
            throw Error("no temporary folder: " + comparedFolder.errorString().toStdString());
        const QString comparedPath = QDir(comparedFolder.path()).filePath(QStringLiteral("Mortgage.mdb"));
        store::createDatabase(comparedPath);
        const std::vector<ScheduledMortgage> compared = fillScheduledMortgages(comparedPath, ComparedCount);
        chartBuild(comparedFolder.path());
        compareMortgages(comparedFolder.path(), compared);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "calvora-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
