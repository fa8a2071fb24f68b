#pragma once

#include "PlanReport.h"
#include "PlanStore.h"
#include "RegionalSettings.h"
#include "Schedule.h"
#include "WholeFile.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTreeWidget;
class TfrmChart;

namespace calvora::store {
class Connection;
}

// The payoff plan of the current mortgage: its events (extras each month or
// each year, lump sums, rate changes) to add, change and remove, a month to
// be free by, the plan's results beside the mortgage without extras, its
// months grouped by year and its calendar years. Every change of the plan is
// stored with the mortgage at once, so closing never loses one.
class TfrmPlan : public QDialog
{
    Q_OBJECT

public:
    // The mortgage the plan is for, as the main window has it now.
    struct Mortgage
    {
        qint64 id = -1; // -1: none stored (a new mortgage, or none at all)
        QString name;
        calvora::ScheduleInputs inputs;
        // Why no plan can be made for it (not stored, a value that does not
        // fit); empty when one can.
        QString problem;
    };

    TfrmPlan(calvora::store::Connection &connection, const calvora::RegionalSettings &settings,
             std::function<Mortgage()> current, calvora::platform::KeptFiles kept, QWidget *parent = nullptr);
    ~TfrmPlan() override;

    // Reads the current mortgage again (its plan too, when it is another
    // one) and computes the plan.
    void refresh();

    qint64 mortgageId() const { return m_mortgage.id; }
    const calvora::store::StoredPlan &storedPlan() const { return m_plan; }
    // The computed plan; none when it cannot be computed.
    const std::optional<calvora::report::PlanReport> &planReport() const { return m_report; }

    // Handlers.
    void cmbKindChange();
    void lstEventsRowChange();
    void btnAddClick();
    void btnChangeClick();
    void btnRemoveClick();
    void chkTargetClick();
    void edtTargetChange();
    void btnExportClick();
    void btnPrintClick();
    void btnChartClick();

    // Writes the plan's schedule as CSV; throws with a clear message when the
    // file may not or cannot be written.
    void exportTo(const QString &path) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    // The event the editor holds; throws calvora::Error naming the value
    // that is not right.
    calvora::store::StoredPlanEvent editedEvent() const;
    void showInEditor(const calvora::store::StoredPlanEvent &event);
    // Stores the plan in place of the one in the file; on a refusal the
    // message is shown and the file's plan is read again.
    void storePlan(const calvora::store::StoredPlan &plan);
    void readPlan();
    void compute();
    void fillEvents();
    void fillResults();
    void fillSchedule();
    void fillYears();
    calvora::store::PlanMonth monthOf(const QDateEdit &edit) const;
    void setMonth(QDateEdit &edit, const calvora::store::PlanMonth &month);

    calvora::store::Connection &m_connection;
    calvora::RegionalSettings m_settings;
    std::function<Mortgage()> m_current;
    calvora::platform::KeptFiles m_kept;
    Mortgage m_mortgage;
    calvora::store::StoredPlan m_plan;
    std::optional<calvora::report::PlanReport> m_report;
    QString m_problem; // why the plan cannot be computed
    bool m_filling = false;
    QPointer<TfrmChart> m_chart;

    QLabel *lblMortgage;
    QListWidget *lstEvents;
    QFormLayout *m_editor;
    QComboBox *cmbKind;
    QLineEdit *edtAmount;
    QDateEdit *edtMonth;
    QDateEdit *edtToMonth;
    QComboBox *cmbCalendarMonth;
    QSpinBox *spnFromYear;
    QSpinBox *spnToYear;
    QCheckBox *chkToEnd;
    QComboBox *cmbEffect;
    QComboBox *cmbMode;
    QPushButton *btnAdd;
    QPushButton *btnChange;
    QPushButton *btnRemove;
    QCheckBox *chkTarget;
    QDateEdit *edtTarget;
    QTableWidget *grdResults;
    QLabel *lblProblem;
    QTabWidget *pgPlan;
    QTreeWidget *grdPlan;
    QTableWidget *grdYears;
    QPushButton *btnExport;
    QPushButton *btnPrint;
    QPushButton *btnChart;
    QPushButton *btnClose;
};
