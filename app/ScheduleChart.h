#pragma once

#include "RegionalSettings.h"
#include "ScheduleChartData.h"
#include "ScheduleViews.h"
#include "WholeFile.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <vector>

namespace calvora::views {
class GroupedTableModel;
}

class QBarSet;
class QCategoryAxis;
class QChart;
class QChartView;
class QCheckBox;
class QLabel;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QStackedBarSeries;
class QTimer;
class QValueAxis;

// The balance of a mortgage month by month with and without the prepayment,
// its payoff month, and each year's principal and interest. Follows the two
// schedule views: whenever their rows are read again, the chart is drawn
// again.
class TfrmChart : public QDialog
{
    Q_OBJECT

public:
    // The words of a chart that is not a schedule's: its title, what its
    // second balance is, and what the window says while there is nothing.
    struct Words
    {
        QString title = QStringLiteral("Schedule Chart");
        QString plainBalance = QStringLiteral("Balance");
        QString prepaidBalance = QStringLiteral("Balance with prepayment");
        QString prepaidYears = QStringLiteral("Years with prepayment");
        QString prepaidYearsTitle = QStringLiteral("Principal and interest by year, with prepayment");
        QString nothing = QStringLiteral("No schedule yet: click Schedule on the Payment Schedule page.");
    };

    // mortgageName gives the selected mortgage's name for the title each
    // time the chart is drawn; it must not throw. A picture is never saved
    // over one of the kept files.
    TfrmChart(const calvora::views::GroupedTableModel &payment,
              const calvora::report::PaymentView &paymentColumns,
              const calvora::views::GroupedTableModel &prepayment,
              const calvora::report::PrepaymentView &prepaymentColumns, std::function<QString()> mortgageName,
              const calvora::RegionalSettings &settings, calvora::platform::KeptFiles kept,
              QWidget *parent = nullptr);
    // A chart of figures given by data each time it is drawn (a payoff plan's
    // balance without and with the plan); it is drawn again on rebuild().
    TfrmChart(std::function<calvora::report::ScheduleChartData()> data, Words words,
              std::function<QString()> mortgageName, const calvora::RegionalSettings &settings,
              calvora::platform::KeptFiles kept, QWidget *parent = nullptr);
    ~TfrmChart() override;

    // Reads the figures again and draws them.
    void rebuild();
    // Writes the window's charts to a PNG file; throws with a clear message
    // when the file cannot be written.
    void saveImage(const QString &path);

    const calvora::report::ScheduleChartData &chartData() const { return m_data; }
    QChart *balanceChart() const { return m_balanceChart; }
    QChart *yearChart() const { return m_yearChart; }

    // Handlers.
    void btnSaveClick();
    void chkPrepaidYearsClick();

private:
    void buildBalanceChart();
    void buildYearChart();
    void fillBalance();
    void fillYears();
    // Lays out the charts' axes and legends for their new labels at once.
    void settleLayout();
    QString moneyAxisText(double amount) const;
    // Sets a money axis to round steps from 0 to at least top.
    void setMoneyAxis(QCategoryAxis &axis, double top) const;

    void setUp();

    std::function<calvora::report::ScheduleChartData()> m_source;
    Words m_words;
    std::function<QString()> m_mortgageName;
    calvora::RegionalSettings m_settings;
    calvora::platform::KeptFiles m_kept;
    calvora::report::ScheduleChartData m_data;

    QChartView *chvBalance = nullptr;
    QChartView *chvYears = nullptr;
    QChart *m_balanceChart = nullptr;
    QChart *m_yearChart = nullptr;
    QLineSeries *m_balance = nullptr;
    QLineSeries *m_prepaidBalance = nullptr;
    QScatterSeries *m_payoff = nullptr;
    QValueAxis *m_balanceTime = nullptr;
    QCategoryAxis *m_balanceMoney = nullptr;
    QStackedBarSeries *m_yearBars = nullptr;
    QBarSet *m_principalSet = nullptr;
    QBarSet *m_interestSet = nullptr;
    QCategoryAxis *m_yearAxis = nullptr;
    QCategoryAxis *m_yearMoney = nullptr;
    QWidget *pnlCharts = nullptr;
    QLabel *lblNoSchedule = nullptr;
    QLabel *lblUnreadable = nullptr;
    QCheckBox *chkPrepaidYears = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;
    // Rows read again come in bursts (both views, every re-read): one redraw
    // after the burst.
    QTimer *m_rebuildSoon = nullptr;
};
