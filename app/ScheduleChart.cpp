/*
 * Shows a mortgage's figures as two charts in one dialog: the balance month by month with and
 * without the prepayment, with a dot at the payoff month, and each year's principal and interest
 * as stacked bars. The figures come from m_source, a function either built over the two schedule
 * views or given by the caller. rebuild() calls it, keeps the result in m_data, refills the series
 * and axes through fillBalance and fillYears, and lays the charts out at once. setUp builds the
 * widgets, charts and redraw timer once and must run before the first rebuild.
 */
#include "ScheduleChart.h"
#include "QtText.h"

#include "ColourScheme.h"
#include "ErrorHandler.h"
#include "FileNames.h"
#include "WholeFile.h"
#include "Errors.h"
#include "Field.h"
#include "Format.h"
#include "GroupedTableModel.h"
#include "Query.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QBuffer>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <optional>

using calvora::Currency;
using calvora::views::GroupedTableModel;

using calvora::qt;

namespace {

// The schedule grids' lines, and the chart's own colours.
const QColor &GridLine = calvora::platform::gridColours().gridLine;
const QColor &AxisLine = calvora::platform::chartColours().axisLine;
const QColor &PlainBalance = calvora::platform::chartColours().plainBalance;
const QColor &PrepaidBalance = calvora::platform::chartColours().prepaidBalance;
const QColor &PrincipalBar = calvora::platform::chartColours().principalBar;
const QColor &InterestBar = calvora::platform::chartColours().interestBar;

double plotted(Currency amount)
{
    return double(amount.toExtended());
}

// A step of 1, 2, 2.5 or 5 times a power of ten that divides 0..top into at
// most `most` parts.
double roundStep(double top, int most)
{
    // The negated test also catches 0, negatives and NaN. Example: top 180,000 in at most 5 parts
    // gives rough 36,000 and power 10,000; 1, 2 and 2.5 times that fall short, so the step is
    // 50,000.
    if (!(top > 0))
        return 1;
    const double rough = top / most;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (factor * power >= rough)
            return factor * power;
    }
    return 10 * power;
}

// Years between labelled ticks of a time axis spanning `years` years.
int yearStep(int years)
{
    // Example: a 30-year span labels every 5 years; 200 years gives 50 * (0 + 1) = 50, and 700
    // years gives 50 * (1 + 1) = 100.
    if (years <= 12)
        return 1;
    if (years <= 24)
        return 2;
    if (years <= 60)
        return 5;
    if (years <= 120)
        return 10;
    return 50 * (years / 600 + 1);
}

// One look for every axis of both charts: black labels and the grid's own line colour.
void styleAxis(QAbstractAxis &axis, const QFont &font)
{
    axis.setLabelsFont(font);
    axis.setLabelsColor(Qt::black);
    axis.setGridLineColor(GridLine);
    axis.setLinePenColor(AxisLine);
    axis.setShadesVisible(false);
}

QChart *newChart(const QFont &font, const QString &title)
{
    // The chart is made without a parent; the view it is later set on takes it over.
    auto *chart = new QChart;
    chart->setTheme(QChart::ChartThemeLight);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundPen(QPen(GridLine));
    chart->setMargins(QMargins(4, 0, 12, 4));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    QFont titleFont = font;
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setTitle(title);
    chart->legend()->setFont(font);
    chart->legend()->setAlignment(Qt::AlignTop);
    return chart;
}

} // namespace

TfrmChart::TfrmChart(const GroupedTableModel &payment, const calvora::report::PaymentView &paymentColumns,
                     const GroupedTableModel &prepayment,
                     const calvora::report::PrepaymentView &prepaymentColumns,
                     std::function<QString()> mortgageName, const calvora::RegionalSettings &settings,
                     calvora::platform::KeptFiles kept, QWidget *parent)
    : QDialog(parent), m_mortgageName(std::move(mortgageName)), m_settings(settings), m_kept(std::move(kept))
{
    // Guarded pointers: if either view is destroyed, m_source gives empty figures instead of
    // reading a dead model.
    QPointer<const GroupedTableModel> paymentView(&payment);
    QPointer<const GroupedTableModel> prepaymentView(&prepayment);
    // Copies the column descriptions, so the function needs nothing from the constructor's
    // arguments after it returns.
    m_source = [paymentView, paymentColumns, prepaymentView, prepaymentColumns] {
        return paymentView && prepaymentView ? calvora::report::ChartDataOf(*paymentView, paymentColumns,
                                                                            *prepaymentView, prepaymentColumns)
                                             : calvora::report::ScheduleChartData();
    };
    // Must come before the connections below, which need m_rebuildSoon to exist.
    setUp();
    // The views announce every re-read of their rows (a new mortgage
    // selected, a schedule generated) as a model reset.
    for (const GroupedTableModel *view : {&payment, &prepayment})
        connect(view, &QAbstractItemModel::modelReset, m_rebuildSoon, qOverload<>(&QTimer::start));
    // The first drawing happens here at once; later ones come through the timer.
    rebuild();
}

TfrmChart::TfrmChart(std::function<calvora::report::ScheduleChartData()> data, Words words,
                     std::function<QString()> mortgageName, const calvora::RegionalSettings &settings,
                     calvora::platform::KeptFiles kept, QWidget *parent)
    : QDialog(parent), m_source(std::move(data)), m_words(std::move(words)), m_mortgageName(std::move(mortgageName)),
      m_settings(settings), m_kept(std::move(kept))
{
    // No views are followed here: the owner calls rebuild() when its figures change.
    setUp();
    rebuild();
}

void TfrmChart::setUp()
{
    setObjectName(QStringLiteral("frmChart"));
    resize(720, 600);

    pnlCharts = new QWidget(this);
    pnlCharts->setObjectName(QStringLiteral("pnlCharts"));
    chvBalance = new QChartView(pnlCharts);
    chvBalance->setObjectName(QStringLiteral("chvBalance"));
    chvBalance->setAccessibleName(QStringLiteral("Balance"));
    chvYears = new QChartView(pnlCharts);
    chvYears->setObjectName(QStringLiteral("chvYears"));
    chvYears->setAccessibleName(QStringLiteral("Principal and interest by year"));
    for (QChartView *view : {chvBalance, chvYears}) {
        view->setRenderHint(QPainter::Antialiasing);
        view->setFrameShape(QFrame::NoFrame);
    }
    // Its text is the Words' nothing; the views' constructor uses the default Words.
    lblNoSchedule = new QLabel(
        m_words.nothing, pnlCharts);
    lblNoSchedule->setObjectName(QStringLiteral("lblNoSchedule"));
    lblNoSchedule->setAlignment(Qt::AlignCenter);
    // Lets clicks through to the charts under the overlay.
    lblNoSchedule->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblUnreadable = new QLabel(pnlCharts);
    lblUnreadable->setObjectName(QStringLiteral("lblUnreadable"));
    lblUnreadable->hide();
    auto *charts = new QGridLayout(pnlCharts);
    charts->setContentsMargins(0, 0, 0, 0);
    charts->setSpacing(6);
    charts->addWidget(chvBalance, 0, 0);
    charts->addWidget(chvYears, 1, 0);
    charts->addWidget(lblNoSchedule, 0, 0, 2, 1); // over both charts while there is nothing to draw
    charts->addWidget(lblUnreadable, 2, 0);
    // The balance chart gets three parts of the height to the bar chart's two.
    charts->setRowStretch(0, 3);
    charts->setRowStretch(1, 2);

    chkPrepaidYears = new QCheckBox(m_words.prepaidYears, this);
    chkPrepaidYears->setObjectName(QStringLiteral("chkPrepaidYears"));
    btnSave = new QPushButton(QStringLiteral("Save as PNG…"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    // Keeps Enter for Close, the default button, even while Save has focus.
    btnSave->setAutoDefault(false);
    btnSave->setMinimumWidth(90);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    btnClose->setMinimumWidth(75);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkPrepaidYears);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(pnlCharts, 1);
    layout->addLayout(buttons);

    // The charts, series and axes are made once here; each rebuild only refills them.
    buildBalanceChart();
    buildYearChart();

    m_rebuildSoon = new QTimer(this);
    m_rebuildSoon->setSingleShot(true);
    // A zero interval fires once the event loop is free, after every pending reset has restarted
    // it.
    m_rebuildSoon->setInterval(0);
    connect(m_rebuildSoon, &QTimer::timeout, this,
            [this] { calvora::platform::guarded([this] { rebuild(); }); });
    connect(btnSave, &QPushButton::clicked, this,
            [this] { calvora::platform::guarded([this] { btnSaveClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // toggled fires on every change of the box, by click or by code, and redraws the year chart.
    connect(chkPrepaidYears, &QCheckBox::toggled, this,
            [this] { calvora::platform::guarded([this] { chkPrepaidYearsClick(); }); });
}

TfrmChart::~TfrmChart() = default;

void TfrmChart::buildBalanceChart()
{
    m_balanceChart = newChart(font(), QStringLiteral("Balance"));
    m_balance = new QLineSeries;
    m_balance->setObjectName(QStringLiteral("serBalance"));
    m_balance->setName(m_words.plainBalance);
    m_balance->setPen(QPen(PlainBalance, 2));
    m_prepaidBalance = new QLineSeries;
    m_prepaidBalance->setObjectName(QStringLiteral("serPrepaidBalance"));
    m_prepaidBalance->setName(m_words.prepaidBalance);
    m_prepaidBalance->setPen(QPen(PrepaidBalance, 2));
    // Holds at most one point, the payoff month on the prepaid line; fillBalance sets it and its
    // label.
    m_payoff = new QScatterSeries;
    m_payoff->setObjectName(QStringLiteral("serPayoff"));
    m_payoff->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    m_payoff->setMarkerSize(9);
    m_payoff->setColor(PrepaidBalance);
    m_payoff->setBorderColor(Qt::white);
    m_payoff->setPointLabelsVisible(true);
    m_payoff->setPointLabelsClipping(false);
    m_payoff->setPointLabelsFont(font());
    m_payoff->setPointLabelsColor(Qt::black);

    m_balanceTime = new QValueAxis;
    m_balanceTime->setObjectName(QStringLiteral("axBalanceTime"));
    // x values are years with the month as a fraction, so whole-number labels show years.
    m_balanceTime->setLabelFormat(QStringLiteral("%.0f"));
    // Dynamic ticks start from the anchor and step by the interval that fillBalance sets.
    m_balanceTime->setTickType(QValueAxis::TicksDynamic);
    // A category axis so that each label can be currency text at its value.
    m_balanceMoney = new QCategoryAxis;
    m_balanceMoney->setObjectName(QStringLiteral("axBalanceMoney"));
    m_balanceMoney->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    styleAxis(*m_balanceTime, font());
    styleAxis(*m_balanceMoney, font());
    m_balanceChart->addAxis(m_balanceTime, Qt::AlignBottom);
    m_balanceChart->addAxis(m_balanceMoney, Qt::AlignLeft);
    // Each series is attached to both axes, so all three share one scale.
    for (QXYSeries *series : std::initializer_list<QXYSeries *>{m_balance, m_prepaidBalance, m_payoff}) {
        m_balanceChart->addSeries(series);
        series->attachAxis(m_balanceTime);
        series->attachAxis(m_balanceMoney);
    }
    // The payoff point names itself by its label.
    for (QLegendMarker *marker : m_balanceChart->legend()->markers(m_payoff))
        marker->setVisible(false);
    chvBalance->setChart(m_balanceChart);
}

void TfrmChart::buildYearChart()
{
    m_yearChart = newChart(font(), QString());
    m_principalSet = new QBarSet(QStringLiteral("Principal"));
    m_principalSet->setObjectName(QStringLiteral("setPrincipal"));
    m_principalSet->setColor(PrincipalBar);
    m_principalSet->setBorderColor(PrincipalBar.darker(125));
    m_interestSet = new QBarSet(QStringLiteral("Interest"));
    m_interestSet->setObjectName(QStringLiteral("setInterest"));
    m_interestSet->setColor(InterestBar);
    m_interestSet->setBorderColor(InterestBar.darker(125));
    m_yearBars = new QStackedBarSeries;
    m_yearBars->setObjectName(QStringLiteral("serYears"));
    m_yearBars->setBarWidth(0.7);
    // Appended in this order, principal stacks below interest in each bar.
    m_yearBars->append(m_principalSet);
    m_yearBars->append(m_interestSet);

    // The bars stand at 0, 1, 2, ... for the schedule's years in turn; the
    // axis labels some of them with their year.
    m_yearAxis = new QCategoryAxis;
    m_yearAxis->setObjectName(QStringLiteral("axYears"));
    m_yearAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_yearAxis->setGridLineVisible(false);
    m_yearMoney = new QCategoryAxis;
    m_yearMoney->setObjectName(QStringLiteral("axYearMoney"));
    m_yearMoney->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    styleAxis(*m_yearAxis, font());
    styleAxis(*m_yearMoney, font());
    m_yearAxis->setGridLineVisible(false);
    m_yearChart->addAxis(m_yearAxis, Qt::AlignBottom);
    m_yearChart->addAxis(m_yearMoney, Qt::AlignLeft);
    m_yearChart->addSeries(m_yearBars);
    m_yearBars->attachAxis(m_yearAxis);
    m_yearBars->attachAxis(m_yearMoney);
    chvYears->setChart(m_yearChart);
}

// Formats with a copy of the settings that has no decimals. When formatMoney throws calvora::Error
// for an amount Currency cannot hold, the symbol is put before the number grouped by formatFloat
// instead.
QString TfrmChart::moneyAxisText(double amount) const
{
    // The currency format without decimals: "$100,000". An axis above the
    // largest amount money holds (the last step past a balance near it)
    // shows the symbol before the grouped digits.
    calvora::RegionalSettings whole = m_settings;
    whole.currencyDecimals = 0;
    try {
        return qt(calvora::formatMoney(Currency::fromAmount(amount), whole));
    } catch (const calvora::Error &) {
        return qt(m_settings.currencySymbol + calvora::formatFloat(",0", static_cast<long double>(amount), m_settings));
    }
}

void TfrmChart::setMoneyAxis(QCategoryAxis &axis, double top) const
{
    // Removes the previous labels first, so a redraw never mixes old and new steps.
    for (const QString &label : axis.categoriesLabels())
        axis.remove(label);
    const double step = roundStep(top, 5);
    // The small allowance keeps an exact multiple from gaining an extra step. Top 200,000 with
    // step 50,000 gives 4 steps, and top 180,000 gives ceil(3.6) = 4 too, labelled 0 to 200,000.
    // At least one step is kept.
    const int steps = std::max(1, int(std::ceil(top / step - 1e-9)));
    // Labels stand on the values; the first category ends at 0 so that 0
    // has its label too.
    axis.setStartValue(-step / 1000);
    for (int i = 0; i <= steps; ++i) {
        const double value = i * step;
        axis.append(moneyAxisText(value), value);
    }
    axis.setRange(0, steps * step);
}

void TfrmChart::rebuild()
{
    // An empty function gives no name, and the title ends with its dash.
    const QString name = m_mortgageName ? m_mortgageName() : QString();
    setWindowTitle(m_words.title + QStringLiteral(" – ") + name);
    // The figures are read afresh each time; m_data keeps them for the fills and for chartData().
    m_data = m_source();
    fillBalance();
    fillYears();
    // Runs after both fills so the layout measures the new axis labels.
    settleLayout();
    lblNoSchedule->setVisible(m_data.months.empty());
    lblUnreadable->setVisible(m_data.unreadableMonths > 0);
    // One month gets the singular sentence; any other count goes into %1.
    lblUnreadable->setText(
        m_data.unreadableMonths == 1
            ? QStringLiteral(
                  "1 month of the schedule is not shown: its date or an amount does not fit its column.")
            : QStringLiteral(
                  "%1 months of the schedule are not shown: their date or an amount does not fit its column.")
                  .arg(m_data.unreadableMonths));
}

void TfrmChart::fillBalance()
{
    QList<QPointF> plain;
    QList<QPointF> prepaid;
    plain.reserve(qsizetype(m_data.months.size()));
    prepaid.reserve(qsizetype(m_data.months.size()));
    double top = 0;
    for (const calvora::report::ChartMonth &month : m_data.months) {
        // Each month sits at its year plus a twelfth for each month past January: March 2030 is at
        // 2030 + 2/12, about 2030.17.
        const double x = month.year + (month.month - 1) / 12.0;
        plain.append(QPointF(x, plotted(month.principalLeft)));
        prepaid.append(QPointF(x, plotted(month.actualLeft)));
        // The highest balance of either line decides the money axis.
        top = std::max({top, plain.back().y(), prepaid.back().y()});
    }
    m_balance->replace(plain);
    m_prepaidBalance->replace(prepaid);

    // A non-negative payoffIndex must index a month; the prepaid list has one point per month, so
    // it indexes both.
    if (m_data.payoffIndex >= 0) {
        const calvora::report::ChartMonth &paidOff = m_data.months[std::size_t(m_data.payoffIndex)];
        m_payoff->replace(QList<QPointF>{prepaid[m_data.payoffIndex]});
        m_payoff->setPointLabelsFormat(QStringLiteral("Paid off ") +
                                       qt(calvora::formatDate("mmm yyyy", paidOff.payDate, m_settings)));
    } else {
        // No payoff month: no dot and no label.
        m_payoff->clear();
        m_payoff->setPointLabelsFormat(QString());
    }

    // With no months the axis spans 0 to 1, so it never has an empty range while it is hidden.
    const int firstYear = m_data.months.empty() ? 0 : m_data.months.front().year;
    const int endYear = m_data.months.empty() ? 1 : m_data.months.back().year + 1;
    const int step = yearStep(endYear - firstYear);
    m_balanceTime->setRange(firstYear, endYear);
    // The anchor is the first multiple of the step at or after the first year. With step 5 and
    // first year 2023, ceil(404.6) * 5 = 2025, so ticks fall on 2025, 2030 and so on.
    m_balanceTime->setTickAnchor(std::ceil(double(firstYear) / step) * step);
    m_balanceTime->setTickInterval(step);
    m_balanceTime->setVisible(!m_data.months.empty());
    m_balanceMoney->setVisible(!m_data.months.empty());
    m_balanceChart->legend()->setVisible(!m_data.months.empty());
    // An empty chart still gets an axis from 0 to 1 rather than none.
    setMoneyAxis(*m_balanceMoney, top > 0 ? top : 1);
}

void TfrmChart::fillYears()
{
    // The box only chooses between the plain and the with-prepayment amounts of the same years.
    const bool prepaid = chkPrepaidYears->isChecked();
    m_yearChart->setTitle(prepaid ? m_words.prepaidYearsTitle
                                  : QStringLiteral("Principal and interest by year"));
    QList<qreal> principal;
    QList<qreal> interest;
    double top = 0;
    for (const calvora::report::ChartYear &year : m_data.years) {
        principal.append(plotted(prepaid ? year.actualPrincipal : year.principal));
        interest.append(plotted(prepaid ? year.actualInterest : year.interest));
        // One scale for both schedules, so that switching compares them.
        top = std::max({top, plotted(year.principal) + plotted(year.interest),
                        plotted(year.actualPrincipal) + plotted(year.actualInterest)});
    }
    // The sets are emptied and filled again, keeping the series and its axes.
    m_principalSet->remove(0, m_principalSet->count());
    m_principalSet->append(principal);
    m_interestSet->remove(0, m_interestSet->count());
    m_interestSet->append(interest);

    for (const QString &label : m_yearAxis->categoriesLabels())
        m_yearAxis->remove(label);
    const int years = int(m_data.years.size());
    if (years > 0) {
        const int step = yearStep(years);
        // Bar i stands at i, so the range from -0.5 gives the first bar its full width.
        m_yearAxis->setStartValue(-0.5);
        for (int i = 0; i < years; ++i) {
            const int year = m_data.years[std::size_t(i)].year;
            // Only years divisible by the step get a label, at the bar's position: with step 5,
            // 2025 is labelled at its index while 2026 to 2029 are not.
            if (year % step == 0)
                m_yearAxis->append(QString::number(year), i);
        }
    }
    // With no years the range is -0.5 to 0.5, never empty.
    m_yearAxis->setRange(-0.5, std::max(years, 1) - 0.5);
    m_yearAxis->setVisible(years > 0);
    m_yearMoney->setVisible(years > 0);
    m_yearChart->legend()->setVisible(years > 0);
    setMoneyAxis(*m_yearMoney, top > 0 ? top : 1);
}

void TfrmChart::saveImage(const QString &path)
{
    // The picture must show the current labels, which the layout places only when forced.
    settleLayout();
    // The panel holds both charts and the notes, but not the buttons.
    const QPixmap picture = pnlCharts->grab();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Nothing is written when the picture cannot be encoded.
    if (!picture.save(&buffer, "PNG"))
        throw calvora::Error("The chart could not be made into a PNG picture.");
    // The kept files go along with the bytes; "chart" is what writeWholeFile is told it writes.
    calvora::platform::writeWholeFile(path, bytes, QStringLiteral("chart"), m_kept);
}

void TfrmChart::btnSaveClick()
{
    // The picture goes to exactly the file chosen (the dialog asked about
    // replacing that one); it is PNG whatever the name ends in.
    const QString name = m_mortgageName ? m_mortgageName() : QString();
    // The suggested name is built by fileNamePart from the mortgage's name and Schedule, followed
    // by " - Chart.png".
    const QString path = calvora::platform::askSaveTarget(
        this, QStringLiteral("Save as PNG"),
        calvora::platform::suggestedSavePath(calvora::platform::fileNamePart(name, QStringLiteral("Schedule")) +
                                             QStringLiteral(" - Chart.png")),
        QStringLiteral("PNG pictures (*.png);;All files (*)"), m_kept);
    // An empty path: nothing is saved.
    if (path.isEmpty())
        return;
    saveImage(path);
}

void TfrmChart::chkPrepaidYearsClick()
{
    // Only the year chart depends on the box; m_data is not read again.
    fillYears();
    settleLayout();
}

void TfrmChart::settleLayout()
{
    // A chart lays out its axes and legend when the event loop comes round;
    // a picture taken before that shows the old layout with the new labels.
    for (QChart *chart : {m_balanceChart, m_yearChart}) {
        // invalidate drops the old geometry, and activate lays the chart out again now rather than
        // on a later event.
        chart->layout()->invalidate();
        chart->layout()->activate();
    }
}
