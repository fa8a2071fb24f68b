// The schedule chart window over the main window's schedule views on a real
// database file: the balance series month by month against the stored rows,
// the yearly bars against sums taken from the file, the payoff mark, a redraw
// when another mortgage is selected or a schedule generated, the empty
// schedule, months that do not fit their columns, the picture written to a
// file, and closing.

#include "DBGrid.h"
#include "Errors.h"
#include "MainWindowFixture.h"
#include "ScheduleChart.h"

#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QDir>
#include <QPushButton>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QTemporaryDir>

using namespace calvora;

namespace {

// 100,000.00 at 6 % over 360 months, the payment already calculated.
const QString WorkedExample = QStringLiteral(
    "UPDATE tblMortgage SET HouseAmount=1000000000, DownPayment=0, LoanAmount=1000000000, InterestRate=6, "
    "TermInMonth=360, MonthlyPayment=5995505, TotalPayment=2158381800, TotalInterest=1158381800");

// A stored amount (ten-thousandths) as the chart plots it.
double plotted(const QString &raw)
{
    // Amounts are stored as whole ten-thousandths, so "990000" plots as 99.0. Text that is not a
    // number converts to 0 here.
    return double(raw.toLongLong()) / 10000.0;
}

// Where the chart puts a month ("2004-03-01") on its time axis, in years.
double yearsOf(const QString &isoDate)
{
    // The day is ignored and each month adds a twelfth of a year: "2004-03-01" gives 2004 + 2/12,
    // about 2004.1667. Because this is the chart's own formula, the tests below can compare its x
    // values exactly.
    const QDate date = QDate::fromString(isoDate, Qt::ISODate);
    return date.year() + (date.month() - 1) / 12.0;
}

// Builds on the main window fixture: two mortgages carrying the worked-example loan, plus one
// chart window that is opened on demand.
class ChartFixture : public MainWindowFixture
{
public:
    // "First" is the worked example from January 2004 prepaying prepayment
    // ten-thousandths a month; "Other" the same loan from June 2010, without
    // a schedule until one is generated.
    explicit ChartFixture(qint64 prepayment = 1000000)
    {
        // Mortgage ids 1 and 2 with their names and the starting year and month of their
        // schedules.
        store.addMortgages({{1, QStringLiteral("First"), 2004, 1}, {2, QStringLiteral("Other"), 2010, 6}});
        // The UPDATE has no WHERE clause, so both mortgages get the same loan and the same
        // prepayment. The default of 1000000 ten-thousandths is 100.00 a month.
        store.exec({WorkedExample + QStringLiteral(", Prepayment=%1").arg(prepayment)});
    }

    // Generates the schedule of whichever mortgage is currently selected in the main window.
    void schedule() { button("btnGenerate")->click(); }
    TfrmChart &openChart()
    {
        // Assigning to the unique_ptr destroys any earlier chart. The lambda reads the selected
        // mortgage's name each time it is called, which is how the title can follow a new
        // selection.
        chart = std::make_unique<TfrmChart>(
            window->tvAmort, window->amortColumns, window->tvPrepay, window->prepayColumns,
            [this] { return window->qMortgage.field(u"MortgageName").asString(); },
            RegionalSettings::usEnglish(), window->keptFiles(), window.get());
        chart->show();
        return *chart;
    }
    QStringList storedMonths(const QString &columns, int mortgageId = 1) const
    {
        // Each row comes back as one string with its columns joined by '|', as the callers split
        // it. SQLite sorts NULL PayDates before every date.
        return store.rows(
            QStringLiteral("SELECT %1 FROM tblAmortization WHERE MortgageID=%2 ORDER BY PayDate")
                .arg(columns)
                .arg(mortgageId));
    }

    // Being a derived-class member, the chart is destroyed before the base fixture's members, and
    // so before the main window it is parented to.
    std::unique_ptr<TfrmChart> chart;
};

// Finds a series by its objectName. The result is null when no series has that name or when the
// series is not of type T.
template <class T> T *seriesNamed(QChart *chart, const char *name)
{
    for (QAbstractSeries *series : chart->series()) {
        if (series->objectName() == QLatin1String(name))
            return qobject_cast<T *>(series);
    }
    return nullptr;
}

// Looks only inside the stacked bar series "serYears". If that series is missing, the loop runs
// over an empty list and returns null.
QBarSet *barSet(QChart *chart, const char *name)
{
    auto *bars = seriesNamed<QStackedBarSeries>(chart, "serYears");
    for (QBarSet *set : bars ? bars->barSets() : QList<QBarSet *>()) {
        if (set->objectName() == QLatin1String(name))
            return set;
    }
    return nullptr;
}

} // namespace

class TestChart : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any test, to set up the application the windows need.
    void initTestCase();

    void balanceFollowsTheStoredMonths_data();
    void balanceFollowsTheStoredMonths();
    void yearBarsSumTheStoredMonths_data();
    void yearBarsSumTheStoredMonths();
    void payoffMarksTheLastPayingMonth_data();
    void payoffMarksTheLastPayingMonth();
    void followsSelectionAndGeneration();
    void leavesOutMonthsThatDoNotFit();
    void savesThePicture();
    void unwritablePictureGivesAMessage();
    void saveButtonWritesTheChosenFile();
    void balanceNearTheLargestAmount();
    void closes_data();
    void closes();
};

void TestChart::initTestCase()
{
    platform::initApplication();
}

// Each row names a chart series and the tblAmortization column it must match month by month.
void TestChart::balanceFollowsTheStoredMonths_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("grouped");
    QTest::newRow("payment schedule, by year")
        << QStringLiteral("serBalance") << QStringLiteral("PrincipalLeft") << true;
    QTest::newRow("prepayment schedule, by year")
        << QStringLiteral("serPrepaidBalance") << QStringLiteral("ActualLeft") << true;
    // Without grouping, and with every year closed, the months keep their order.
    QTest::newRow("payment schedule, flat")
        << QStringLiteral("serBalance") << QStringLiteral("PrincipalLeft") << false;
}

// The chart must read every stored month from the views, whatever their grouping, collapsing or
// current row, and then put the current row back.
void TestChart::balanceFollowsTheStoredMonths()
{
    QFETCH(QString, series);
    QFETCH(QString, column);
    QFETCH(bool, grouped);
    ChartFixture f;
    TfrmMain &window = f.show();
    f.schedule();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    if (!grouped) {
        auto *group = f.child<QCheckBox>("chkGroup");
        // The click lands 5 pixels from the left edge, on the box itself rather than its label, so
        // that it toggles.
        QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(5, group->height() / 2));
        QVERIFY(!window.tvAmort.isGrouped());
    }
    // Collapsing every prepayment group checks that hidden months are still plotted, not only the
    // visible rows.
    for (int g = 0; g < window.tvPrepay.groupCount(); ++g)
        window.tvPrepay.setExpanded(g, false);
    // Row 17 is a month in the middle of the schedule. The comparison after opening shows that the
    // chart's reading did not move the current row.
    window.qAmortization.moveTo(17);

    TfrmChart &chart = f.openChart();
    // Reading the schedule leaves the schedule's current month where it was.
    QCOMPARE(window.qAmortization.currentRow(), 17);
    QCOMPARE(chart.windowTitle(), QStringLiteral("Schedule Chart – First"));

    auto *line = seriesNamed<QLineSeries>(chart.balanceChart(), series.toLatin1().constData());
    QVERIFY(line);
    // ifnull turns a NULL amount into 0, the same value the chart would plot for it.
    const QStringList stored = f.storedMonths(QStringLiteral("PayDate, ifnull(%1, 0)").arg(column));
    // 360 months, one for each month of the 360-month term.
    QCOMPARE(stored.size(), 360);
    const QList<QPointF> points = line->points();
    QCOMPARE(points.size(), stored.size());
    for (int i = 0; i < stored.size(); ++i) {
        const QStringList row = stored[i].split(QLatin1Char('|'));
        // Exact double comparison holds because yearsOf and plotted use the chart's own
        // arithmetic.
        QCOMPARE(points[i].x(), yearsOf(row[0]));
        QCOMPARE(points[i].y(), plotted(row[1]));
    }
    // The "no schedule" note stays hidden once the schedule has months.
    QVERIFY(chart.findChild<QLabel *>(QStringLiteral("lblNoSchedule"))->isHidden());
}

void TestChart::yearBarsSumTheStoredMonths_data()
{
    QTest::addColumn<bool>("withPrepayment");
    QTest::addColumn<QString>("principal");
    QTest::addColumn<QString>("interest");
    QTest::newRow("payment schedule") << false << QStringLiteral("Principal") << QStringLiteral("Interest");
    QTest::newRow("prepayment schedule")
        << true << QStringLiteral("ActualPrincipal") << QStringLiteral("ActualInterest");
}

// The bars for each calendar year must equal SQLite's integer sums of the principal and interest
// columns, taken from the scheduled or the prepaid figures depending on the check box.
void TestChart::yearBarsSumTheStoredMonths()
{
    QFETCH(bool, withPrepayment);
    QFETCH(QString, principal);
    QFETCH(QString, interest);
    ChartFixture f;
    f.show();
    f.schedule();
    TfrmChart &chart = f.openChart();
    if (withPrepayment) {
        auto *box = chart.findChild<QCheckBox *>(QStringLiteral("chkPrepaidYears"));
        // Checking "chkPrepaidYears" switches the bars to the Actual columns.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QVERIFY(box->isChecked());
    }

    // SQLite sums the stored integers exactly.
    const QStringList sums = f.store.rows(
        QStringLiteral(
            "SELECT substr(PayDate, 1, 4), sum(ifnull(%1, 0)), sum(ifnull(%2, 0)) FROM tblAmortization "
            "WHERE MortgageID=1 GROUP BY substr(PayDate, 1, 4) ORDER BY 1")
            .arg(principal, interest));
    // 360 months starting January 2004 end in December 2033, which spans 30 calendar years.
    QCOMPARE(sums.size(), 30); // January 2004 to December 2033
    QBarSet *principalBars = barSet(chart.yearChart(), "setPrincipal");
    QBarSet *interestBars = barSet(chart.yearChart(), "setInterest");
    QVERIFY(principalBars && interestBars);
    QCOMPARE(principalBars->count(), sums.size());
    QCOMPARE(interestBars->count(), sums.size());
    const std::vector<report::ChartYear> &years = chart.chartData().years;
    QCOMPARE(int(years.size()), sums.size());
    for (int i = 0; i < sums.size(); ++i) {
        const QStringList row = sums[i].split(QLatin1Char('|'));
        const report::ChartYear &year = years[std::size_t(i)];
        QCOMPARE(year.year, row[0].toInt());
        // The chart data is compared in raw ten-thousandths, so its totals must be exact. The bars
        // are compared as plotted doubles.
        QCOMPARE((withPrepayment ? year.actualPrincipal : year.principal).raw(), row[1].toLongLong());
        QCOMPARE((withPrepayment ? year.actualInterest : year.interest).raw(), row[2].toLongLong());
        QCOMPARE(principalBars->at(i), plotted(row[1]));
        QCOMPARE(interestBars->at(i), plotted(row[2]));
    }
}

void TestChart::payoffMarksTheLastPayingMonth_data()
{
    QTest::addColumn<qint64>("prepayment");
    QTest::addColumn<bool>("paysOff");
    QTest::newRow("100.00 prepaid") << qint64(1000000) << true;
    // Without prepayment the last month leaves a remainder: no payoff.
    QTest::newRow("nothing prepaid") << qint64(0) << false;
}

// The payoff mark must sit on the last month that still pays anything, and only when that month
// leaves a balance of exactly 0.
void TestChart::payoffMarksTheLastPayingMonth()
{
    QFETCH(qint64, prepayment);
    QFETCH(bool, paysOff);
    ChartFixture f(prepayment);
    f.show();
    f.schedule();
    TfrmChart &chart = f.openChart();

    // For each month this returns the date, the actual balance left, and the total actually paid.
    const QStringList paying =
        f.storedMonths(QStringLiteral("PayDate, ifnull(ActualLeft, 0)") +
                       QStringLiteral(" , ifnull(ActualPrincipal, 0) + ifnull(ActualInterest, 0)"));
    QString lastPaying;
    QString leftAfter;
    // Keeps overwriting, so after the loop lastPaying is the final month with a nonzero payment
    // and leftAfter is its balance.
    for (const QString &month : paying) {
        const QStringList row = month.split(QLatin1Char('|'));
        if (row[2].toLongLong() != 0) {
            lastPaying = row[0];
            leftAfter = row[1];
        }
    }
    // Confirms the data's premise before looking at the chart: with 100.00 prepaid the balance
    // reaches 0, with nothing prepaid it does not.
    QCOMPARE(leftAfter == QStringLiteral("0"), paysOff);

    auto *payoff = seriesNamed<QScatterSeries>(chart.balanceChart(), "serPayoff");
    QVERIFY(payoff);
    // When there is no payoff, the scatter series is empty and payoffIndex is -1.
    if (!paysOff) {
        QCOMPARE(payoff->count(), 0);
        QCOMPARE(chart.chartData().payoffIndex, -1);
        return;
    }
    QCOMPARE(payoff->count(), 1);
    // The mark lies on the time axis at height 0. Its label takes the form "Paid off" followed by
    // a three-letter month and the year.
    QCOMPARE(payoff->at(0), QPointF(yearsOf(lastPaying), 0.0));
    QCOMPARE(payoff->pointLabelsFormat(),
             QStringLiteral("Paid off ") +
                 QDate::fromString(lastPaying, Qt::ISODate).toString(QStringLiteral("MMM yyyy")));
}

// The open chart must redraw itself when another mortgage is selected or a schedule is generated,
// without being reopened.
void TestChart::followsSelectionAndGeneration()
{
    ChartFixture f;
    TfrmMain &window = f.show();
    f.choose(1); // "Other", no schedule yet
    QCOMPARE(f.current("MortgageName"), QStringLiteral("Other"));
    TfrmChart &chart = f.openChart();
    auto *balance = seriesNamed<QLineSeries>(chart.balanceChart(), "serBalance");
    auto *empty = chart.findChild<QLabel *>(QStringLiteral("lblNoSchedule"));
    QVERIFY(balance && empty);
    QCOMPARE(balance->count(), 0);
    QCOMPARE(barSet(chart.yearChart(), "setPrincipal")->count(), 0);
    // An empty schedule shows the note in place of the series, and the year bars are empty as
    // well.
    QVERIFY(empty->isVisible());
    QCOMPARE(empty->text(), QStringLiteral("No schedule yet: click Schedule on the Payment Schedule page."));
    QCOMPARE(chart.windowTitle(), QStringLiteral("Schedule Chart – Other"));

    f.schedule();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    // QTRY_COMPARE keeps processing events until the redraw arrives.
    QTRY_COMPARE(balance->count(), 360);
    QCOMPARE(balance->at(0).x(), yearsOf(QStringLiteral("2010-06-01")));
    QVERIFY(!empty->isVisible());

    f.choose(0); // "First": its schedule is not generated either
    QTRY_COMPARE(chart.windowTitle(), QStringLiteral("Schedule Chart – First"));
    QTRY_COMPARE(balance->count(), 0);
    QVERIFY(empty->isVisible());

    f.schedule();
    QTRY_COMPARE(balance->count(), 360);
    QCOMPARE(balance->at(0).x(), yearsOf(QStringLiteral("2004-01-01")));

    // A larger prepayment, generated again, pays off earlier.
    const int payoff = chart.chartData().payoffIndex;
    window.qMortgage.edit();
    // 5000000 ten-thousandths is 500.00 a month.
    window.qMortgage.field(u"Prepayment").setCurrency(Currency::fromRaw(5000000));
    QTest::mouseClick(f.button("btnReGenerate"), Qt::LeftButton);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    // A larger prepayment pays off in fewer months, so the index must be smaller, yet still later
    // than the first month.
    QTRY_VERIFY(chart.chartData().payoffIndex < payoff);
    QVERIFY(chart.chartData().payoffIndex > 0);
}

// Rows whose date is NULL or whose amount is not a number are counted and left out of both the
// line and the bars.
void TestChart::leavesOutMonthsThatDoNotFit()
{
    ChartFixture f;
    // Five stored months of "First": one without a date, one whose balance
    // is text.
    f.store.exec({QStringLiteral("INSERT INTO tblAmortization (MortgageID, PayDate, Principal, Interest, "
                                 "PrincipalLeft, ActualPrincipal, "
                                 "ActualInterest, ActualLeft) VALUES "
                                 "(1, '2010-11-01', 10001, 20002, 990000, 30003, 40004, 970000), "
                                 "(1, NULL, 1, 1, 1, 1, 1, 1), "
                                 "(1, '2010-12-01', 10005, 20006, 980000, 30007, 40008, 940000), "
                                 "(1, '2011-01-01', 10009, 20010, 'lots', 30011, 40012, 910000), "
                                 "(1, '2011-02-01', 10013, 20014, 960000, 30015, 40016, 880000)")});
    // Only these five hand-written rows exist, because no schedule is generated.
    f.show();
    TfrmChart &chart = f.openChart();
    const report::ScheduleChartData &data = chart.chartData();
    // The NULL-date row and the 'lots' row make two.
    QCOMPARE(data.unreadableMonths, 2);
    auto *balance = seriesNamed<QLineSeries>(chart.balanceChart(), "serBalance");
    // 990000, 980000 and 960000 ten-thousandths plot as 99, 98 and 96.
    QCOMPARE(balance->points(), (QList<QPointF>{{yearsOf(QStringLiteral("2010-11-01")), 99.0},
                                                {yearsOf(QStringLiteral("2010-12-01")), 98.0},
                                                {yearsOf(QStringLiteral("2011-02-01")), 96.0}}));
    QCOMPARE(int(data.years.size()), 2);
    // 2010 adds only its two dated rows: 10001 + 10005 = 20006. The NULL-date row is not counted
    // toward any year.
    QCOMPARE(data.years[0].principal.raw(), 10001 + 10005);
    // For 2011 only February's 40016 counts, not 40012 + 40016, so the unreadable January is
    // dropped from the bars too.
    QCOMPARE(data.years[1].actualInterest.raw(), 40016);
    auto *note = chart.findChild<QLabel *>(QStringLiteral("lblUnreadable"));
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(),
             QStringLiteral(
                 "2 months of the schedule are not shown: their date or an amount does not fit its column."));
    // Nothing of it is written back.
    QCOMPARE(f.store.value(QStringLiteral("SELECT count(*) FROM tblAmortization WHERE PrincipalLeft='lots'"))
                 .toInt(),
             1);
}

void TestChart::savesThePicture()
{
    ChartFixture f;
    f.show();
    f.schedule();
    TfrmChart &chart = f.openChart();
    // Resizing widens the chart panel past the 700 pixels checked below.
    chart.resize(800, 640);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chart.png"));
    chart.saveImage(path);
    QImage picture;
    QVERIFY(picture.load(path, "PNG"));
    const QWidget *charts = chart.findChild<QWidget *>(QStringLiteral("pnlCharts"));
    // The picture has the panel's size in device pixels, meaning widget size times
    // devicePixelRatio.
    QCOMPARE(picture.size(), charts->size() * charts->devicePixelRatio());
    QVERIFY(charts->width() > 700);
    // The picture is the chart, not an empty panel: the balance line's blue is in it.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    int blue = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x)
            blue += rgb.pixelColor(x, y) == QColor(0x00, 0x66, 0xCC);
    }
    QVERIFY2(blue > 300, qPrintable(QString::number(blue)));
}

void TestChart::unwritablePictureGivesAMessage()
{
    ChartFixture f;
    f.show();
    TfrmChart &chart = f.openChart();
    QTemporaryDir folder;
    // The "missing" subfolder is never created, so the write must fail.
    const QString path = folder.filePath(QStringLiteral("missing/chart.png"));
    try {
        chart.saveImage(path);
        QFAIL("a picture in a missing folder was written");
    } catch (const Error &e) {
        // The failure is raised as an Error whose message starts with the path in a fixed
        // sentence.
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Cannot write the chart to %1. ").arg(path)),
                 e.what());
    }
    // The failure leaves no file behind.
    QVERIFY(!QFile::exists(path));
}

void TestChart::saveButtonWritesTheChosenFile()
{
    // The file chosen is the file written, as PNG, replacing one that is
    // there; cancelling writes nothing.
    ChartFixture f;
    f.show();
    f.schedule();
    TfrmChart &chart = f.openChart();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    auto *save = chart.findChild<QPushButton *>(QStringLiteral("btnSave"));
    // Queues the file name the save dialog will return. An empty name acts as Cancel.
    platform::setNextSaveFileNames({QString()});
    QTest::mouseClick(save, Qt::LeftButton);
    // After the cancel, the folder still holds only the old file.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("picture")});
    platform::setNextSaveFileNames({path});
    // The chosen name has no extension. The file is still written as PNG under exactly that name,
    // replacing the old contents, as the single entry below shows.
    QTest::mouseClick(save, Qt::LeftButton);
    QImage picture;
    QVERIFY(picture.load(path, "PNG"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("picture")});
    QVERIFY(f.errors.isEmpty());
}

void TestChart::balanceNearTheLargestAmount()
{
    // A balance near the largest amount money holds: the axis's last step
    // lies beyond it and still gets its label.
    ChartFixture f;
    // 9000000000000000000 ten-thousandths is just under the largest signed 64-bit integer.
    f.store.exec({QStringLiteral("INSERT INTO tblAmortization (MortgageID, PayDate, Principal, Interest, PrincipalLeft, "
                                 "ActualPrincipal, ActualInterest, ActualLeft) VALUES "
                                 "(1, '2004-01-01', 0, 0, 9000000000000000000, 0, 0, 9000000000000000000)")});
    f.show();
    TfrmChart &chart = f.openChart();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
    auto *balance = seriesNamed<QLineSeries>(chart.balanceChart(), "serBalance");
    QCOMPARE(balance->points().size(), 1);
    // Divided by 10000 that is 900000000000000.0. The empty error list above shows that labelling
    // the axis step beyond it raised nothing.
    QCOMPARE(balance->points().first().y(), 900000000000000.0);
}

void TestChart::closes_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("Close button") << false;
}

// Both Esc and the Close button must hide the chart while leaving the main window open.
void TestChart::closes()
{
    QFETCH(bool, escape);
    ChartFixture f;
    f.show();
    TfrmChart &chart = f.openChart();
    chart.activateWindow();
    // Esc is only delivered once the chart is the active window.
    QVERIFY(QTest::qWaitForWindowActive(&chart));
    if (escape)
        QTest::keyClick(&chart, Qt::Key_Escape);
    else
        QTest::mouseClick(chart.findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
    QVERIFY(!chart.isVisible());
    QVERIFY(f.window->isVisible());
}

QTEST_MAIN(TestChart)
#include "test_chart.moc"
