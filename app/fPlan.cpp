/*
 * Edits a mortgage's plan of monthly extras, yearly extras, lump sums and rate changes, plus an
 * optional pay-off month, and shows what the plan does to the mortgage. The window pulls a
 * snapshot of the mortgage from the callback it was given. refresh compares that snapshot with the
 * one it holds, reads the stored plan again only when the mortgage's key changes, and compute
 * rebuilds the report and refills the event list, results, schedule tree, calendar years and any
 * open chart. Every edit copies m_plan, changes the copy and hands it to storePlan, which writes
 * it and recomputes. m_filling marks controls being set by the code, so handlers that check it
 * ignore those changes.
 */
#include "fPlan.h"

#include "Connection.h"
#include "ErrorHandler.h"
#include "Errors.h"
#include "FileNames.h"
#include "Format.h"
#include "FormSupport.h"
#include "ScheduleChart.h"
#include "PlanPrint.h"
#include "QtText.h"
#include "ScheduleBasis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

using namespace calvora;
using calvora::platform::guarded;
using calvora::report::PlanColumn;
using calvora::report::PlanShownRow;
using calvora::store::PlanMonth;
using calvora::store::StoredPlan;
using calvora::store::StoredPlanEvent;

namespace {

// A grid of the window: small type, no editing, the designed row height.
template <typename Grid> void setUpGrid(Grid *grid)
{
    // Used for the tree grid, whose header is reached through header(); the QTableWidget version
    // below handles the table grids.
    QFont font = grid->font();
    font.setPixelSize(11);
    grid->setFont(font);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    // Tab leaves the grid for the next control; the arrows walk it.
    grid->setTabKeyNavigation(false);
    grid->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}
template <> void setUpGrid(QTableWidget *grid)
{
    QFont font = grid->font();
    font.setPixelSize(11);
    grid->setFont(font);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->setVisible(false);
    // Rows are the font's height plus 6 pixels, with row numbers hidden.
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setHighlightSections(false);
}

// The editor's rows that hold a layout of two controls: the last month of a
// monthly extra and the last year of a yearly one, each with the end box.
constexpr int UntilRow = 3;
// Indices follow the addRow order in the constructor: Kind 0, Amount 1, Month 2, Until 3, Each 4,
// From year 5, To year 6. Reordering the rows must change these.
constexpr int ToYearRow = 6;

} // namespace

// Builds every control and connection first, then sets the editor for the first kind and reads the
// mortgage. refresh fills widgets that must already exist.
TfrmPlan::TfrmPlan(store::Connection &connection, const RegionalSettings &settings, std::function<Mortgage()> current,
                   platform::KeptFiles kept, QWidget *parent)
    : QDialog(parent), m_connection(connection), m_settings(settings), m_current(std::move(current)),
      m_kept(std::move(kept))
{
    setObjectName(QStringLiteral("frmPlan"));
    setWindowTitle(QStringLiteral("Plan"));
    setSizeGripEnabled(true);
    resize(860, 600);

    // Plain text, so a mortgage name is never read as markup.
    lblMortgage = new QLabel(this);
    lblMortgage->setObjectName(QStringLiteral("lblMortgage"));
    lblMortgage->setWordWrap(true);
    lblMortgage->setTextFormat(Qt::PlainText);

    // The events, and the editor of the one selected or the next one.
    auto *lblEvents = new QLabel(QStringLiteral("&Events"), this);
    lblEvents->setObjectName(QStringLiteral("lblEvents"));
    lstEvents = new QListWidget(this);
    lstEvents->setObjectName(QStringLiteral("lstEvents"));
    lstEvents->setToolTip(QStringLiteral("The plan's events, in the order they apply within a month"));
    lblEvents->setBuddy(lstEvents);

    cmbKind = new QComboBox(this);
    cmbKind->setObjectName(QStringLiteral("cmbKind"));
    // The item order must match StoredPlanEvent::Kind: the index is cast to Kind and back again.
    // The same holds for cmbEffect with Effect and cmbMode with Mode.
    cmbKind->addItems({QStringLiteral("Monthly extra"), QStringLiteral("Yearly extra"), QStringLiteral("Lump sum"),
                       QStringLiteral("Rate change")});
    edtAmount = new QLineEdit(this);
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    // Month editors show month and year only. Their day is ignored by monthOf and set to 1 by
    // setMonth.
    auto monthEdit = [this](const char *name) {
        auto *edit = new QDateEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDisplayFormat(QStringLiteral("MM/yyyy"));
        edit->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 1));
        return edit;
    };
    edtMonth = monthEdit("edtMonth");
    edtToMonth = monthEdit("edtToMonth");
    chkToEnd = new QCheckBox(QStringLiteral("to the &end"), this);
    chkToEnd->setObjectName(QStringLiteral("chkToEnd"));
    cmbCalendarMonth = new QComboBox(this);
    cmbCalendarMonth->setObjectName(QStringLiteral("cmbCalendarMonth"));
    // Month names in the regional format, taken from the 1st of each month in 2000. Index 0 is the
    // first month; editedEvent adds 1.
    for (int m = 1; m <= 12; ++m)
        cmbCalendarMonth->addItem(qt(formatDate("mmmm", encodeDate(2000, m, 1), m_settings)));
    spnFromYear = new QSpinBox(this);
    spnFromYear->setObjectName(QStringLiteral("spnFromYear"));
    spnFromYear->setRange(1, 9999);
    spnToYear = new QSpinBox(this);
    spnToYear->setObjectName(QStringLiteral("spnToYear"));
    spnToYear->setRange(1, 9999);
    cmbEffect = new QComboBox(this);
    cmbEffect->setObjectName(QStringLiteral("cmbEffect"));
    cmbEffect->addItems({QStringLiteral("a shorter term"), QStringLiteral("a lower payment (recast)")});
    cmbMode = new QComboBox(this);
    cmbMode->setObjectName(QStringLiteral("cmbMode"));
    cmbMode->addItems({QStringLiteral("a new payment, same end"), QStringLiteral("the payment kept")});

    // The Until and To year rows are layouts, so that cmbKindChange can move chkToEnd into
    // whichever of them is shown.
    auto *toMonth = new QHBoxLayout;
    toMonth->addWidget(edtToMonth, 1);
    auto *toYear = new QHBoxLayout;
    toYear->addWidget(spnToYear, 1);
    toYear->addWidget(chkToEnd);
    m_editor = new QFormLayout;
    m_editor->addRow(QStringLiteral("&Kind"), cmbKind);
    m_editor->addRow(QStringLiteral("&Amount"), edtAmount);
    m_editor->addRow(QStringLiteral("&Month"), edtMonth);
    m_editor->addRow(QStringLiteral("&Until"), toMonth);
    m_editor->addRow(QStringLiteral("Each"), cmbCalendarMonth);
    m_editor->addRow(QStringLiteral("&From year"), spnFromYear);
    m_editor->addRow(QStringLiteral("To &year"), toYear);
    m_editor->addRow(QStringLiteral("T&hen"), cmbEffect);
    m_editor->addRow(QStringLiteral("&Payment"), cmbMode);

    btnAdd = new QPushButton(QStringLiteral("A&dd"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setToolTip(QStringLiteral("Add the event as the editor holds it"));
    btnChange = new QPushButton(QStringLiteral("Chan&ge"), this);
    btnChange->setObjectName(QStringLiteral("btnChange"));
    btnChange->setToolTip(QStringLiteral("Put the editor's event in place of the selected one"));
    btnRemove = new QPushButton(QStringLiteral("&Remove"), this);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnRemove->setToolTip(QStringLiteral("Remove the selected event (Delete)"));
    auto *eventButtons = new QHBoxLayout;
    // Not auto-default, so Enter in a field does not press a button.
    for (QPushButton *button : {btnAdd, btnChange, btnRemove}) {
        button->setAutoDefault(false);
        eventButtons->addWidget(button);
    }

    chkTarget = new QCheckBox(QStringLiteral("Pay off &by"), this);
    chkTarget->setObjectName(QStringLiteral("chkTarget"));
    chkTarget->setToolTip(QStringLiteral("Find the least monthly extra that pays the mortgage off by this month"));
    edtTarget = monthEdit("edtTarget");
    edtTarget->setAccessibleName(QStringLiteral("Pay off by"));
    auto *target = new QHBoxLayout;
    target->addWidget(chkTarget);
    target->addWidget(edtTarget, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(lblEvents);
    left->addWidget(lstEvents, 1);
    left->addLayout(m_editor);
    left->addLayout(eventButtons);
    left->addLayout(target);

    // Three columns: caption, the figure with the plan, and the figure without extras.
    grdResults = new QTableWidget(0, 3, this);
    grdResults->setObjectName(QStringLiteral("grdResults"));
    grdResults->setAccessibleName(QStringLiteral("Results"));
    grdResults->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("With the plan"), QStringLiteral("Without extras")});
    setUpGrid(grdResults);
    grdResults->setSelectionMode(QAbstractItemView::NoSelection);
    grdResults->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdResults->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The mortgage's own figures are short; the plan's (its payments, the
    // pay-off answer) take the room left.
    grdResults->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    lblProblem = new QLabel(this);
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    lblProblem->setWordWrap(true);
    lblProblem->setTextFormat(Qt::PlainText);
    lblProblem->setStyleSheet(QStringLiteral("color: #A00000;"));

    grdPlan = new QTreeWidget(this);
    grdPlan->setObjectName(QStringLiteral("grdPlan"));
    grdPlan->setAccessibleName(QStringLiteral("Plan schedule"));
    setUpGrid(grdPlan);
    grdPlan->setUniformRowHeights(true);
    // The last column takes the room left, so that a year's row, which spans
    // the columns, has the grid's whole width for its text.
    grdPlan->header()->setStretchLastSection(true);
    // Columns and captions come from the report's plan columns, in their enum order.
    grdPlan->setColumnCount(report::PlanColumnCount);
    QStringList captions;
    for (int c = 0; c < report::PlanColumnCount; ++c)
        captions << report::PlanColumnCaption(PlanColumn(c));
    grdPlan->setHeaderLabels(captions);
    // Year, then the five money figures in the order fillYears writes them.
    grdYears = new QTableWidget(0, 6, this);
    grdYears->setObjectName(QStringLiteral("grdYears"));
    grdYears->setAccessibleName(QStringLiteral("Calendar years"));
    grdYears->setHorizontalHeaderLabels({QStringLiteral("Year"), QStringLiteral("Interest"),
                                         QStringLiteral("Principal"), QStringLiteral("Extra"), QStringLiteral("Paid"),
                                         QStringLiteral("Balance at its end")});
    setUpGrid(grdYears);
    grdYears->setSelectionBehavior(QAbstractItemView::SelectRows);
    pgPlan = new QTabWidget(this);
    pgPlan->setObjectName(QStringLiteral("pgPlan"));
    pgPlan->addTab(grdPlan, QStringLiteral("&Schedule"));
    pgPlan->addTab(grdYears, QStringLiteral("&Calendar Years"));

    auto *right = new QVBoxLayout;
    right->addWidget(grdResults);
    right->addWidget(lblProblem);
    right->addWidget(pgPlan, 1);

    btnExport = new QPushButton(QStringLiteral("E&xport…"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setToolTip(QStringLiteral("Export the plan's schedule to a CSV file"));
    btnPrint = new QPushButton(QStringLiteral("Pri&nt…"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setToolTip(QStringLiteral("Print the plan, or save it as PDF"));
    btnChart = new QPushButton(QStringLiteral("C&hart…"), this);
    btnChart->setObjectName(QStringLiteral("btnChart"));
    btnChart->setToolTip(QStringLiteral("Chart the balance with and without the plan"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *button : {btnExport, btnPrint, btnChart, btnClose}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(75);
        buttons->addWidget(button);
    }

    auto *body = new QHBoxLayout;
    // The editor side takes 2 parts of the width and the results side 5.
    body->addLayout(left, 2);
    body->addLayout(right, 5);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMortgage);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // Wraps a member handler in a slot that runs it through guarded, so an Error it throws is
    // handled there and does not leave the slot.
    auto handle = [this](void (TfrmPlan::*handler)()) { return [this, handler] { guarded([&] { (this->*handler)(); }); }; };
    connect(cmbKind, &QComboBox::currentIndexChanged, this, handle(&TfrmPlan::cmbKindChange));
    connect(lstEvents, &QListWidget::currentRowChanged, this, handle(&TfrmPlan::lstEventsRowChange));
    connect(btnAdd, &QPushButton::clicked, this, handle(&TfrmPlan::btnAddClick));
    connect(btnChange, &QPushButton::clicked, this, handle(&TfrmPlan::btnChangeClick));
    connect(btnRemove, &QPushButton::clicked, this, handle(&TfrmPlan::btnRemoveClick));
    connect(chkTarget, &QCheckBox::clicked, this, handle(&TfrmPlan::chkTargetClick));
    connect(edtTarget, &QDateEdit::editingFinished, this, handle(&TfrmPlan::edtTargetChange));
    // Disables both end controls whichever row is shown, since the one box serves the monthly and
    // the yearly rows.
    connect(chkToEnd, &QCheckBox::toggled, this, [this](bool toEnd) {
        edtToMonth->setEnabled(!toEnd);
        spnToYear->setEnabled(!toEnd);
    });
    connect(btnExport, &QPushButton::clicked, this, handle(&TfrmPlan::btnExportClick));
    connect(btnPrint, &QPushButton::clicked, this, handle(&TfrmPlan::btnPrintClick));
    connect(btnChart, &QPushButton::clicked, this, handle(&TfrmPlan::btnChartClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // The Delete key removes the selected event while the list has the focus.
    auto *removeKey = new QShortcut(QKeySequence::Delete, lstEvents, nullptr, nullptr, Qt::WidgetShortcut);
    connect(removeKey, &QShortcut::activated, this, handle(&TfrmPlan::btnRemoveClick));

    platform::nameControls(this);
    cmbKindChange();
    refresh();
}

TfrmPlan::~TfrmPlan() { delete m_chart; }

void TfrmPlan::changeEvent(QEvent *event)
{
    // Coming back to the window shows the plan of the mortgage as it is now.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded([this] { refresh(); });
    QDialog::changeEvent(event);
}

void TfrmPlan::refresh()
{
    // Compares the fresh snapshot with the held one: key, name, problem and six schedule inputs.
    Mortgage now = m_current();
    const bool another = now.id != m_mortgage.id;
    const ScheduleInputs &a = now.inputs;
    const ScheduleInputs &b = m_mortgage.inputs;
    const bool same = !another && now.name == m_mortgage.name && now.problem == m_mortgage.problem &&
                      a.loanAmount == b.loanAmount && a.prepayment == b.prepayment &&
                      a.interestRate == b.interestRate && a.startYear == b.startYear &&
                      a.startMonth == b.startMonth && a.termInMonth == b.termInMonth;
    // Nothing changed: the grids keep their open years and places.
    if (same && (m_report || !m_problem.isEmpty()))
        return;
    m_mortgage = std::move(now);
    // The plan is read only for another mortgage. Changed inputs of the same mortgage keep the
    // events held and recompute with them.
    if (another)
        readPlan();
    compute();
}

void TfrmPlan::readPlan()
{
    // Without a stored key the plan is empty and nothing is read.
    m_plan = m_mortgage.id >= 0 ? store::readPlan(m_connection, m_mortgage.id) : StoredPlan();
    const QStringList foreign = m_plan.foreignValues();
    // Unreadable values are reported but do not stop the window.
    if (!foreign.isEmpty())
        platform::showError(QStringLiteral("Some of the plan's values cannot be read; they are left out of the "
                                           "plan until they are changed or removed:\n") +
                            foreign.join(QLatin1Char('\n')));
    m_filling = true;
    chkTarget->setChecked(m_plan.target.has_value());
    if (m_plan.target)
        setMonth(*edtTarget, *m_plan.target);
    m_filling = false;
    // A new event starts where the mortgage does.
    if (m_mortgage.inputs.startYear > 0 && m_mortgage.inputs.startMonth > 0 && lstEvents->currentRow() < 0) {
        const PlanMonth first{m_mortgage.inputs.startYear, m_mortgage.inputs.startMonth};
        for (QDateEdit *edit : {edtMonth, edtToMonth})
            setMonth(*edit, first);
        // A stored target keeps its own month.
        if (!m_plan.target)
            setMonth(*edtTarget, first);
        spnFromYear->setValue(first.year);
        spnToYear->setValue(first.year);
    }
}

void TfrmPlan::compute()
{
    // Starts with no report and with the mortgage's own problem, if it has one.
    m_report.reset();
    m_problem = m_mortgage.problem;
    const ScheduleInputs &given = m_mortgage.inputs;
    // Checked only for a stored mortgage without a problem. A loan of 0, a rate that is not above
    // 0 (NaN included) or a term of 0 months each set the problem and skip the computation.
    if (m_problem.isEmpty() && m_mortgage.id >= 0 &&
        (given.loanAmount <= Currency() || !(given.interestRate > 0) || given.termInMonth <= 0))
        m_problem = QStringLiteral("The plan needs a loan amount, an interest rate and a term above 0: enter them "
                                   "on the Monthly Payment page.");
    if (m_problem.isEmpty()) {
        try {
            std::vector<int> listIndex;
            // listIndex is filled to map each computed event back to its row in the list;
            // fillEvents and the report use it.
            const PlanInputs inputs = report::PlanInputsOf(m_mortgage.inputs, m_plan, &listIndex);
            const std::optional<std::int32_t> target = report::PlanTargetOf(inputs, m_plan);
            try {
                m_report = report::MakePlanReport(inputs, target, listIndex);
            } catch (const Error &failure) {
                if (!target)
                    throw;
                // The plan stands without its target; the target says why.
                m_report = report::MakePlanReport(inputs, std::nullopt, listIndex);
                m_problem = QStringLiteral("Pay off by: %1").arg(QString::fromUtf8(failure.what()));
            }
        } catch (const Error &failure) {
            m_problem = QStringLiteral("The plan cannot be computed: %1").arg(QString::fromUtf8(failure.what()));
        }
    }
    const QString name = m_mortgage.name.isEmpty() ? QStringLiteral("the mortgage") : m_mortgage.name;
    if (m_mortgage.id < 0) {
        lblMortgage->setText(QStringLiteral("No stored mortgage is selected."));
    } else {
        const ScheduleInputs &in = m_mortgage.inputs;
        QString facts = QStringLiteral("Plan for \"%1\"").arg(name);
        // The loan facts are shown only when the mortgage has no problem; otherwise the line is
        // just the quoted name.
        if (m_mortgage.problem.isEmpty()) {
            facts += QStringLiteral(": %1 at %2 over %3 months from %4")
                         .arg(qt(formatMoney(in.loanAmount, m_settings)),
                              report::RateText(in.interestRate, m_settings),
                              QString::number(in.termInMonth),
                              in.startYear > 0 && in.startMonth > 0 && in.startMonth <= 12
                                  ? qt(formatDate("mmm yyyy", encodeDate(in.startYear, in.startMonth, 1), m_settings))
                                  : QStringLiteral("?"));
            if (in.prepayment != Currency())
                facts += QStringLiteral(", with %1 extra each month").arg(qt(formatMoney(in.prepayment, m_settings)));
        }
        lblMortgage->setText(facts + QLatin1Char('.'));
    }
    lblProblem->setText(m_problem);
    lblProblem->setVisible(!m_problem.isEmpty());
    // Adding and the target need a stored mortgage without a problem. Change and Remove also need
    // a selected event, so fillEvents sets them.
    const bool stored = m_mortgage.id >= 0 && m_mortgage.problem.isEmpty();
    for (QWidget *control : {static_cast<QWidget *>(btnAdd), static_cast<QWidget *>(chkTarget)})
        control->setEnabled(stored);
    for (QWidget *control : {btnExport, btnPrint, btnChart})
        control->setEnabled(m_report.has_value());
    fillEvents();
    fillResults();
    fillSchedule();
    fillYears();
    // An open chart is rebuilt from the new report.
    if (m_chart)
        m_chart->rebuild();
}

void TfrmPlan::fillEvents()
{
    // The selected row is kept across the refill when it still exists.
    const int keep = lstEvents->currentRow();
    m_filling = true;
    lstEvents->clear();
    std::vector<bool> notApplied(m_plan.events.size(), false);
    if (m_report) {
        for (const std::int32_t index : m_report->result.notApplied) {
            // Not-applied indices count computed events; listIndex turns them into list rows. An
            // index past listIndex is taken as is, and rows out of range are ignored. For example,
            // listIndex {0, 2} with notApplied {1} marks list row 2.
            const int listed = index < std::int32_t(m_report->listIndex.size())
                                   ? m_report->listIndex[std::size_t(index)]
                                   : index;
            if (listed >= 0 && listed < int(notApplied.size()))
                notApplied[std::size_t(listed)] = true;
        }
    }
    for (std::size_t i = 0; i < m_plan.events.size(); ++i) {
        QString line = report::PlanEventText(m_plan.events[i], m_settings);
        if (notApplied[i])
            line += QStringLiteral(" (not applied: no month of it falls inside the plan)");
        auto *item = new QListWidgetItem(line, lstEvents);
        // Events not applied, or ones that do not fit, are shown in red.
        if (notApplied[i] || !m_plan.events[i].fits())
            item->setForeground(QColor(0xA0, 0x00, 0x00));
    }
    // Reselecting happens while m_filling is set, so lstEventsRowChange ignores it and the editor
    // keeps its text. This is also why the buttons' states are set below.
    if (keep >= 0 && keep < lstEvents->count())
        lstEvents->setCurrentRow(keep);
    m_filling = false;
    const bool selected = lstEvents->currentRow() >= 0;
    btnChange->setEnabled(selected && m_mortgage.id >= 0);
    btnRemove->setEnabled(selected && m_mortgage.id >= 0);
}

void TfrmPlan::fillResults()
{
    grdResults->setRowCount(0);
    if (!m_report)
        return;
    const std::vector<report::PlanResultLine> lines = report::PlanResultLines(*m_report, m_settings);
    grdResults->setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r) {
        const report::PlanResultLine &line = lines[std::size_t(r)];
        grdResults->setItem(r, 0, new QTableWidgetItem(line.caption));
        grdResults->setItem(r, 1, new QTableWidgetItem(line.plan));
        grdResults->setItem(r, 2, new QTableWidgetItem(line.baseline));
        grdResults->item(r, 1)->setToolTip(line.plan);
    }
    // The grid is sized to show every result row without scrolling. For example, a 20-pixel header
    // and five 19-pixel rows give 20 + 95 + 4 = 119.
    grdResults->setFixedHeight(grdResults->horizontalHeader()->height() +
                               grdResults->verticalHeader()->defaultSectionSize() * grdResults->rowCount() + 4);
}

void TfrmPlan::fillSchedule()
{
    grdPlan->clear();
    if (!m_report)
        return;
    QList<QTreeWidgetItem *> top;
    QTreeWidgetItem *year = nullptr;
    const QColor negative(0xA0, 0x00, 0x00);
    // The longest text of each column among the months and totals (a
    // year's spanned row aside): with figures of even width, the widest.
    QStringList longest(report::PlanColumnCount);
    // Month and year-total rows are put under the latest year row, so each year's row must come
    // before its months and total.
    for (const PlanShownRow &row : report::PlanShownRows(*m_report)) {
        auto *item = new QTreeWidgetItem;
        for (int c = 0; c < report::PlanColumnCount; ++c) {
            const QString text = report::PlanCellText(*m_report, row, PlanColumn(c), m_settings);
            if (row.kind != PlanShownRow::Kind::Year && text.size() > longest[c].size())
                longest[c] = text;
            item->setText(c, text);
        }
        // The payment column and every one after it hold figures and align right.
        for (int c = int(PlanColumn::Payment); c < report::PlanColumnCount; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        switch (row.kind) {
        case PlanShownRow::Kind::Year:
            year = item;
            top << item;
            break;
        case PlanShownRow::Kind::Month:
            year->addChild(item);
            // row.month indexes the computed rows, where each month's negative amortization is
            // flagged.
            if (m_report->result.rows[std::size_t(row.month)].negativeAmortization) {
                for (int c = 0; c < report::PlanColumnCount; ++c) {
                    item->setForeground(c, negative);
                    item->setToolTip(c, QStringLiteral("Negative amortization: the payment is less than the "
                                                       "month's interest, so the balance grows"));
                }
            }
            break;
        case PlanShownRow::Kind::YearTotal:
        case PlanShownRow::Kind::Total: {
            QFont bold = item->font(0);
            bold.setBold(true);
            for (int c = 0; c < report::PlanColumnCount; ++c)
                item->setFont(c, bold);
            if (row.kind == PlanShownRow::Kind::YearTotal)
                year->addChild(item);
            else
                top << item;
            break;
        }
        }
    }
    grdPlan->addTopLevelItems(top);
    for (QTreeWidgetItem *item : top)
        item->setFirstColumnSpanned(item->childCount() > 0);
    // The columns fit whichever year is opened later: measured over the
    // shown rows and, in bold as the totals are, a row of each column's
    // longest text, which goes again (measuring every month of a long plan
    // would take a noticeable moment at every change).
    if (!top.isEmpty()) {
        top.front()->setExpanded(true);
        auto *probe = new QTreeWidgetItem(longest);
        QFont bold = probe->font(0);
        bold.setBold(true);
        for (int c = 0; c < report::PlanColumnCount; ++c)
            probe->setFont(c, bold);
        top.front()->addChild(probe);
        grdPlan->header()->resizeSections(QHeaderView::ResizeToContents);
        delete probe;
    }
    // The first column is kept at least 90 pixels wide.
    grdPlan->setColumnWidth(0, std::max(grdPlan->columnWidth(0), 90));
}

void TfrmPlan::fillYears()
{
    grdYears->setRowCount(0);
    if (!m_report)
        return;
    grdYears->setRowCount(int(m_report->years.size()));
    for (int r = 0; r < int(m_report->years.size()); ++r) {
        const PlanYear &year = m_report->years[std::size_t(r)];
        // Same order as the grid's captions after Year.
        const Currency figures[] = {year.interest, year.principal, year.extra, year.paid, year.balance};
        grdYears->setItem(r, 0, new QTableWidgetItem(QString::number(year.year)));
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(qt(formatMoney(figures[c], m_settings)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdYears->setItem(r, c + 1, item);
        }
    }
    grdYears->resizeColumnsToContents();
}

void TfrmPlan::cmbKindChange()
{
    using Kind = StoredPlanEvent::Kind;
    // Relies on the combo's items following the Kind enum's order.
    const Kind kind = Kind(cmbKind->currentIndex());
    const bool yearly = kind == Kind::Yearly;
    // The amount row serves every kind; only its caption changes, to a rate in percent for a rate
    // change.
    m_editor->setRowVisible(edtAmount, true);
    m_editor->labelForField(edtAmount)->setProperty("text", kind == Kind::Rate ? QStringLiteral("&Rate (%)")
                                                                               : QStringLiteral("&Amount"));
    m_editor->labelForField(edtMonth)->setProperty("text", kind == Kind::Monthly ? QStringLiteral("&From")
                                                                                 : QStringLiteral("&Month"));
    m_editor->setRowVisible(edtMonth, !yearly);
    // Rows holding a layout are addressed by index; the others by their widget.
    m_editor->setRowVisible(UntilRow, kind == Kind::Monthly);
    m_editor->setRowVisible(cmbCalendarMonth, yearly);
    m_editor->setRowVisible(spnFromYear, yearly);
    m_editor->setRowVisible(ToYearRow, yearly);
    m_editor->setRowVisible(cmbEffect, kind == Kind::Once);
    m_editor->setRowVisible(cmbMode, kind == Kind::Rate);
    // The end box sits in the row that is shown.
    if (yearly)
        static_cast<QHBoxLayout *>(m_editor->itemAt(ToYearRow, QFormLayout::FieldRole)->layout())->addWidget(chkToEnd);
    else
        static_cast<QHBoxLayout *>(m_editor->itemAt(UntilRow, QFormLayout::FieldRole)->layout())->addWidget(chkToEnd);
    // The end box is hidden for lump sums and rate changes, which have no end.
    chkToEnd->setVisible(kind == Kind::Monthly || yearly);
}

void TfrmPlan::lstEventsRowChange()
{
    // Selection changes made while the list is refilled are ignored.
    if (m_filling)
        return;
    const int row = lstEvents->currentRow();
    btnChange->setEnabled(row >= 0 && m_mortgage.id >= 0);
    btnRemove->setEnabled(row >= 0 && m_mortgage.id >= 0);
    // Showing the event also switches cmbKind, which sets the editor's rows for that kind through
    // cmbKindChange.
    if (row >= 0 && row < int(m_plan.events.size()))
        showInEditor(m_plan.events[std::size_t(row)]);
}

PlanMonth TfrmPlan::monthOf(const QDateEdit &edit) const
{
    const QDate date = edit.date();
    return PlanMonth{date.year(), date.month()};
}

void TfrmPlan::setMonth(QDateEdit &edit, const PlanMonth &month)
{
    // A month outside the editor's range, such as a zero month, leaves the editor as it was.
    if (month.year >= 1 && month.year <= 9999 && month.month >= 1 && month.month <= 12)
        edit.setDate(QDate(month.year, month.month, 1));
}

void TfrmPlan::showInEditor(const StoredPlanEvent &event)
{
    using Kind = StoredPlanEvent::Kind;
    cmbKind->setCurrentIndex(int(event.kind));
    if (event.kind == Kind::Rate)
        edtAmount->setText(qt(formatFloat("0.######", static_cast<long double>(event.rate), m_settings)));
    else
        edtAmount->setText(qt(formatFixed(event.amount, 2, m_settings)));
    switch (event.kind) {
    case Kind::Monthly:
        setMonth(*edtMonth, event.from);
        // No end month means to the end, so the box is checked.
        chkToEnd->setChecked(!event.to);
        if (event.to)
            setMonth(*edtToMonth, *event.to);
        break;
    case Kind::Yearly:
        // A calendar month outside 1 to 12 leaves the combo as it was.
        if (event.calendarMonth >= 1 && event.calendarMonth <= 12)
            cmbCalendarMonth->setCurrentIndex(event.calendarMonth - 1);
        spnFromYear->setValue(event.fromYear);
        chkToEnd->setChecked(!event.toYear);
        if (event.toYear)
            spnToYear->setValue(*event.toYear);
        break;
    case Kind::Once:
        setMonth(*edtMonth, event.at);
        cmbEffect->setCurrentIndex(int(event.effect));
        break;
    case Kind::Rate:
        setMonth(*edtMonth, event.at);
        cmbMode->setCurrentIndex(int(event.mode));
        break;
    }
}

// Builds the event the editor holds, throwing an Error on bad input before anything is stored.
StoredPlanEvent TfrmPlan::editedEvent() const
{
    using Kind = StoredPlanEvent::Kind;
    StoredPlanEvent event;
    event.kind = Kind(cmbKind->currentIndex());
    const std::string typed = edtAmount->text().trimmed().toStdString();
    if (event.kind == Kind::Rate) {
        double rate = 0;
        if (parseDouble(typed, m_settings, rate) != ParseResult::Ok)
            throw Error("'" + typed + "' is not a valid rate: type the new annual rate in percent, such as 6.5.");
        // The accepted range is above 0 up to 100 inclusive, so "0" is refused and "100" accepted.
        if (!(rate > 0) || rate > 100)
            throw Error("A new rate must be above 0 and at most 100 percent.");
        event.rate = rate;
    } else {
        Currency amount;
        if (parseCurrency(typed, m_settings, amount) != ParseResult::Ok)
            throw Error("'" + typed + "' is not a valid amount: type the extra payment, such as 200.");
        // An amount of 0 is accepted; only negative amounts are refused.
        if (amount < Currency())
            throw Error("An extra payment cannot be below 0.");
        event.amount = amount;
    }
    switch (event.kind) {
    case Kind::Monthly:
        event.from = monthOf(*edtMonth);
        // With the end box checked, the end stays unset, meaning the extra runs to the end.
        if (!chkToEnd->isChecked())
            event.to = monthOf(*edtToMonth);
        break;
    case Kind::Yearly:
        event.calendarMonth = cmbCalendarMonth->currentIndex() + 1;
        event.fromYear = spnFromYear->value();
        if (!chkToEnd->isChecked())
            event.toYear = spnToYear->value();
        break;
    case Kind::Once:
        event.at = monthOf(*edtMonth);
        event.effect = StoredPlanEvent::Effect(cmbEffect->currentIndex());
        break;
    case Kind::Rate:
        event.at = monthOf(*edtMonth);
        event.mode = StoredPlanEvent::Mode(cmbMode->currentIndex());
        break;
    }
    return event;
}

// Writes the given plan and shows it. On any failure the window reads the stored plan again,
// recomputes and rethrows, so the guarded handler reports why nothing changed. Only after a
// successful write does m_plan take the new plan.
void TfrmPlan::storePlan(const StoredPlan &plan)
{
    if (m_mortgage.id < 0)
        throw Error("Select a stored mortgage first: a plan is stored with its mortgage.");
    try {
        // Only over the plan this window read: a change another copy of the
        // program made meanwhile is never overwritten.
        store::savePlan(m_connection, m_mortgage.id, plan, &m_plan);
    } catch (...) {
        // The file keeps its plan; the window shows it again.
        readPlan();
        compute();
        throw;
    }
    m_plan = plan;
    compute();
}

void TfrmPlan::btnAddClick()
{
    // The edit goes to a copy, so m_plan stays as stored if the write fails.
    StoredPlan plan = m_plan;
    plan.events.push_back(editedEvent());
    storePlan(plan);
    // After the store, the list has been refilled with the new event last, and it is selected.
    lstEvents->setCurrentRow(lstEvents->count() - 1);
}

void TfrmPlan::btnChangeClick()
{
    const int row = lstEvents->currentRow();
    if (row < 0 || row >= int(m_plan.events.size()))
        throw Error("Select the event to change first.");
    StoredPlan plan = m_plan;
    plan.events[std::size_t(row)] = editedEvent();
    storePlan(plan);
}

void TfrmPlan::btnRemoveClick()
{
    const int row = lstEvents->currentRow();
    // Nothing is selected: the Delete key then does nothing, quietly.
    if (row < 0 || row >= int(m_plan.events.size()))
        return;
    StoredPlan plan = m_plan;
    plan.events.erase(plan.events.begin() + row);
    storePlan(plan);
    // Keeps the same row, or the new last one. For example, removing row 2 of 3 selects row 1;
    // removing the only event gives -1, no selection.
    lstEvents->setCurrentRow(std::min(row, lstEvents->count() - 1));
}

void TfrmPlan::chkTargetClick()
{
    if (m_filling)
        return;
    StoredPlan plan = m_plan;
    if (chkTarget->isChecked())
        plan.target = monthOf(*edtTarget);
    else
        plan.target.reset();
    // Unreadable target values are dropped with the old target, whether it is set again or
    // cleared.
    plan.targetForeignValues.clear();
    storePlan(plan);
}

void TfrmPlan::edtTargetChange()
{
    // Stores only when the box is checked and the month differs from the stored target, so leaving
    // the editor unchanged writes nothing.
    if (m_filling || !chkTarget->isChecked() || (m_plan.target && *m_plan.target == monthOf(*edtTarget)))
        return;
    chkTargetClick();
}

// Writes without a dialog; when there is no report, the error carries the reason the plan has
// none.
void TfrmPlan::exportTo(const QString &path) const
{
    if (!m_report)
        throw Error("There is no plan to export: " + m_problem.toStdString());
    platform::writeWholeFile(path, report::PlanCsv(*m_report, m_settings), QStringLiteral("plan"), m_kept);
}

void TfrmPlan::btnExportClick()
{
    if (!m_report)
        throw Error("There is no plan to export.");
    // The suggested name is built from the mortgage's name, with "Mortgage" passed along for an
    // empty one.
    const QString suggested = platform::suggestedSavePath(
        platform::fileNamePart(m_mortgage.name, QStringLiteral("Mortgage")) + QStringLiteral(" - Plan.csv"));
    const QString path = platform::askSaveTarget(this, QStringLiteral("Export Plan"), suggested,
                                                 QStringLiteral("CSV files (*.csv);;All files (*)"), m_kept);
    if (!path.isEmpty())
        exportTo(path);
}

void TfrmPlan::btnPrintClick()
{
    if (!m_report)
        throw Error("There is no plan to print.");
    std::vector<QString> events;
    for (const StoredPlanEvent &event : m_plan.events)
        events.push_back(report::PlanEventText(event, m_settings));
    // The unique_ptr deletes the preview dialog once its modal run ends or an exception leaves.
    std::unique_ptr<QPrintPreviewDialog> preview(
        PreviewPlan(this, *m_report, m_mortgage.name, events, m_settings, m_kept));
    platform::execModal(*preview);
}

void TfrmPlan::btnChartClick()
{
    if (!m_report)
        throw Error("There is no plan to chart.");
    // The chart is created once. Its data callback reads m_report each time, so the rebuild in
    // compute shows the current plan, or empty data when there is no report.
    if (!m_chart) {
        TfrmChart::Words words;
        words.title = QStringLiteral("Plan Chart");
        words.plainBalance = QStringLiteral("Balance without extras");
        words.prepaidBalance = QStringLiteral("Balance with the plan");
        words.prepaidYears = QStringLiteral("Years with the plan");
        words.prepaidYearsTitle = QStringLiteral("Principal and interest by year, with the plan");
        words.nothing = QStringLiteral("No plan: the mortgage's inputs cannot be computed.");
        m_chart = new TfrmChart(
            [this] { return m_report ? report::PlanChartData(*m_report) : report::ScheduleChartData(); }, words,
            [this] { return m_mortgage.name; }, m_settings, m_kept, this);
        m_chart->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_chart->show();
    m_chart->raise();
    m_chart->activateWindow();
}
