// The main window's ways out of its pages: a schedule exported as CSV or
// printed, the selected mortgage as a chart, the mortgages side by side, and
// the line under each schedule that shows it adds up to its loan.

#include "fMain.h"

#include "DBGrid.h"
#include "ErrorHandler.h"
#include "FileNames.h"
#include "WholeFile.h"
#include "Errors.h"
#include "Field.h"
#include "ScheduleViews.h"
#include "ScheduleBasis.h"
#include "TableExport.h"
#include "ScheduleChart.h"
#include "SchedulePrint.h"
#include "fCompare.h"
#include "fPlan.h"
#include "fSideBar.h"
#include "ui_fMain.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QToolButton>

using namespace calvora;
using calvora::platform::guarded;
using calvora::store::Field;
using calvora::views::GroupedTableModel;

namespace {

// The three small pictures of the schedule tool bars' own buttons, drawn in
// the colours of the other tool pictures.
QIcon reportIcon(char kind)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(0x33, 0x4d, 0x80);
    switch (kind) {
    case 'e': // a sheet with rows, and an arrow out of it
        painter.setPen(ink);
        painter.setBrush(Qt::white);
        painter.drawRect(1, 1, 10, 13);
        for (int y = 4; y <= 11; y += 3)
            painter.drawLine(3, y, 9, y);
        painter.setPen(QPen(QColor(0x2e, 0x8b, 0x57), 2));
        painter.drawLine(8, 8, 14, 8);
        painter.drawLine(12, 5, 15, 8);
        painter.drawLine(12, 11, 15, 8);
        break;
    case 'p': // a printer
        painter.setPen(ink);
        painter.setBrush(Qt::white);
        painter.drawRect(4, 1, 8, 5);
        painter.setBrush(QColor(0xb0, 0xb8, 0xc8));
        painter.drawRect(1, 6, 14, 6);
        painter.setBrush(Qt::white);
        painter.drawRect(4, 10, 8, 5);
        break;
    case 'l': // a plan: a calendar page with a falling line across it
        painter.setPen(ink);
        painter.setBrush(Qt::white);
        painter.drawRect(1, 2, 13, 12);
        painter.setBrush(QColor(0xb0, 0xb8, 0xc8));
        painter.drawRect(1, 2, 13, 3);
        painter.setPen(QPen(QColor(0x2e, 0x8b, 0x57), 2));
        painter.drawLine(3, 7, 8, 10);
        painter.drawLine(8, 10, 12, 12);
        break;
    default: // a chart: a falling balance as bars over an axis
        painter.setPen(ink);
        painter.drawLine(1, 1, 1, 15);
        painter.drawLine(1, 15, 15, 15);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x5b, 0x8d, 0xc9));
        painter.drawRect(3, 3, 3, 11);
        painter.drawRect(7, 7, 3, 7);
        painter.setBrush(QColor(0x2e, 0x8b, 0x57));
        painter.drawRect(11, 11, 3, 3);
        break;
    }
    return QIcon(picture);
}

} // namespace

// Builds everything this file adds to the main window, in an order that matters: the two
// reconciliation labels exist before the model-reset connections that fill them, the actions exist
// before they are added to lists, grids and tool bars, and the first enable state is set only once
// all are in place.
void TfrmMain::setUpReports()
{
    // The reconciliation line under each schedule grid.
    auto line = [this](QBoxLayout *layout, const char *name) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        QFont font = label->font();
        font.setPixelSize(11);
        label->setFont(font);
        label->setContentsMargins(6, 2, 6, 2);
        // Selectable so the figures can be copied, though not edited or focused by Tab.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setStyleSheet(QStringLiteral("color: #404040; background: #F7F7F8;"));
        layout->addWidget(label);
        return label;
    };
    m_amortReconciliation = line(ui->tsAmortizationLayout, "lblAmortReconciliation");
    m_prepayReconciliation = line(ui->tsPrepaymentAmortLayout, "lblPrepayReconciliation");
    // Called inside other handlers (a generation re-reads the schedule): it
    // never throws, so it needs no guard of its own.
    connect(&tvAmort, &QAbstractItemModel::modelReset, this, [this] { UpdateReconciliation(); });
    // Both schedule models refresh both labels on a reset, since UpdateReconciliation always walks
    // the two views together.
    connect(&tvPrepay, &QAbstractItemModel::modelReset, this, [this] { UpdateReconciliation(); });

    // The entries of the context menus and tool buttons; the menu bar holds
    // them too, and their shortcuts work through it, window-wide.
    auto action = [this](const char *name, const QString &text, const QKeySequence &keys, char icon,
                         std::function<void()> handler) {
        // Every report entry is owned by the window, takes a window-wide shortcut, and runs its
        // handler through guarded. An icon code of 0 leaves the entry without a picture, as the
        // Compare entry is.
        auto *entry = new QAction(text, this);
        entry->setObjectName(QString::fromLatin1(name));
        entry->setShortcut(keys);
        entry->setShortcutContext(Qt::WindowShortcut);
        if (icon)
            entry->setIcon(reportIcon(icon));
        connect(entry, &QAction::triggered, this, [handler = std::move(handler)] { guarded(handler); });
        return entry;
    };
    // Acts only while a schedule page is shown. Elsewhere currentScheduleView returns null and
    // nothing happens; pageChanged also disables the entry there.
    QAction *exportEntry = action("actExport", QStringLiteral("Export…"), QKeySequence(Qt::CTRL | Qt::Key_E), 'e', [this] {
        if (GroupedTableModel *view = currentScheduleView())
            exportSchedule(*view);
    });
    exportEntry->setToolTip(QStringLiteral("Export the schedule as shown to a CSV file (Ctrl+E)"));
    QAction *printEntry = action("actPrint", QStringLiteral("Print…"), QKeySequence::Print, 'p', [this] {
        if (GroupedTableModel *view = currentScheduleView())
            printSchedule(*view);
    });
    printEntry->setToolTip(QStringLiteral("Print the schedule as shown, or save it as PDF (Ctrl+P)"));
    // 'c' matches no case in reportIcon, so the chart gets the default picture of bars.
    QAction *chartEntry = action("actChart", QStringLiteral("Chart…"), QKeySequence(Qt::CTRL | Qt::Key_G), 'c',
                                 [this] { showChart(); });
    chartEntry->setToolTip(QStringLiteral("Chart the balance and each year's principal and interest (Ctrl+G)"));
    QAction *compareEntry = action("actCompare", QStringLiteral("Compare…"), QKeySequence(Qt::CTRL | Qt::Key_M), 0,
                                   [this] { showCompare(); });
    compareEntry->setToolTip(QStringLiteral("Compare the saved mortgages side by side (Ctrl+M)"));
    QAction *planEntry = action("actPlan", QStringLiteral("&Plan…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
                                'l', [this] { showPlan(); });
    planEntry->setToolTip(QStringLiteral("Plan lump sums, yearly extras, recasts and rate changes, or find the extra "
                                         "that pays the mortgage off by a month (Ctrl+Shift+P)"));

    // Export and Print work on a shown schedule; Compare, Chart and Plan work on the mortgage
    // list. Chart is in both groups.
    const QList<QAction *> scheduleEntries{exportEntry, printEntry};
    const QList<QAction *> listEntries{compareEntry, chartEntry, planEntry};
    std::vector<QWidget *> lists{ui->dgMortgage};
    // The side bar is optional. When it is absent, only the main mortgage grid gets the list menu.
    if (frmSideBar)
        lists.push_back(&frmSideBar->listGrid());
    for (QWidget *list : lists) {
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        list->addActions(listEntries);
    }
    // The schedule grids offer Export, Print and Chart, but not Compare or Plan.
    for (QWidget *grid : {static_cast<QWidget *>(ui->grdAmort), static_cast<QWidget *>(ui->grdPrepay)}) {
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        grid->addActions(scheduleEntries);
        grid->addAction(chartEntry);
    }

    // The schedule tool bars' own buttons, at their free right ends.
    for (int bar = 0; bar < 2; ++bar) {
        QWidget *toolBar = bar == 0 ? ui->tbSchedule : ui->RzToolbar2;
        // Four buttons per bar, in this left-to-right order: Export, Print, Chart, Plan.
        for (QAction *entry : scheduleEntries + QList<QAction *>{chartEntry, planEntry}) {
            auto *button = new QToolButton(toolBar);
            // Replaces the leading "act" of the action's name. For example, "actExport" becomes
            // "btnAmortExport" on bar 0 and "btnPrepayExport" on bar 1.
            button->setObjectName(entry->objectName().replace(0, 3, bar == 0 ? QStringLiteral("btnAmort")
                                                                            : QStringLiteral("btnPrepay")));
            button->setDefaultAction(entry);
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::NoFocus);
            button->setIconSize(QSize(16, 16));
            // Four buttons in the room the prepayment bar leaves after its
            // "Summary each year" box: 18 pixels each around 16-pixel pictures.
            button->resize(18, 22);
            // The buttons are kept in left-to-right order; placeReportButtons walks them from the
            // right.
            m_reportButtons[bar].push_back(button);
        }
        toolBar->installEventFilter(this);
    }
    // Only Export and Print depend on the page; Chart and Plan stay enabled everywhere. The list
    // of entries is captured by value, since the lambda outlives this function.
    auto pageChanged = [this, scheduleEntries] {
        guarded([&] {
            const bool onSchedule = currentScheduleView() != nullptr;
            for (QAction *entry : scheduleEntries)
                entry->setEnabled(onSchedule);
        });
    };
    connect(ui->pgMort, &QTabWidget::currentChanged, this, pageChanged);
    // Sets the enable state for the page shown at start, before any page change has happened.
    pageChanged();
}

// Right-aligns each bar's buttons with a 2-pixel margin, placing the last button first and each
// earlier one to its left. For example, on a bar 400 wide and 30 high with 18-by-22 buttons: Plan
// at x 380, Chart 362, Print 344, Export 326, all at y (30-22)/2 = 4.
void TfrmMain::placeReportButtons()
{
    for (int bar = 0; bar < 2; ++bar) {
        const QWidget *toolBar = bar == 0 ? ui->tbSchedule : ui->RzToolbar2;
        int x = toolBar->width() - 2;
        for (auto button = m_reportButtons[bar].rbegin(); button != m_reportButtons[bar].rend(); ++button) {
            x -= (*button)->width();
            (*button)->move(x, (toolBar->height() - (*button)->height()) / 2);
        }
    }
}

// Kept files are derived from the open database's path, so export, print and the report windows
// share them.
platform::KeptFiles TfrmMain::keptFiles() const { return platform::KeptFiles::ofDatabase(MainConnection.databasePath()); }

report::ScheduleColumns TfrmMain::scheduleColumns(const GroupedTableModel &view) const
{
    // Picks by address: only the prepayment model gets the prepayment columns, and any other view
    // gets the amortization ones.
    return &view == &tvPrepay ? prepayColumns.schedule() : amortColumns.schedule();
}

// Returns the schedule model behind the shown page, or null on every other page. This null is what
// disables Export and Print and makes their handlers do nothing.
GroupedTableModel *TfrmMain::currentScheduleView()
{
    const QWidget *page = ui->pgMort->currentWidget();
    if (page == ui->tsAmortization)
        return &tvAmort;
    if (page == ui->tsPrepaymentAmort)
        return &tvPrepay;
    return nullptr;
}

void TfrmMain::exportSchedule(const GroupedTableModel &view)
{
    // An empty schedule is refused with an Error before any dialog opens; the guarded action
    // reports it.
    if (view.recordCount() == 0)
        throw Error("There is no schedule to export: click Schedule on the Payment Schedule page first.");
    // The name is used only when the mortgage query is active and its name field reads as text.
    // Otherwise an empty name goes to fileNamePart along with "Mortgage".
    const QString name = qMortgage.isActive() && !qMortgage.field(u"MortgageName").isForeign()
                             ? qMortgage.field(u"MortgageName").asString()
                             : QString();
    const QString title = scheduleColumns(view).title();
    const QString suggested = platform::suggestedSavePath(platform::fileNamePart(name, QStringLiteral("Mortgage")) +
                                                          QStringLiteral(" - ") + title + QStringLiteral(".csv"));
    const QString path = platform::askSaveTarget(this, QStringLiteral("Export ") + title, suggested,
                                                 QStringLiteral("CSV files (*.csv);;All files (*)"), keptFiles());
    // A cancelled dialog gives an empty path, and nothing is written.
    if (path.isEmpty())
        return;
    exportScheduleTo(view, path);
}

void TfrmMain::exportScheduleTo(const GroupedTableModel &view, const QString &path) const
{
    // The CSV is built from the view as shown, with the stale-schedule note computed against the
    // current mortgage record.
    platform::writeWholeFile(
        path, report::ExportCsv(view, report::StaleScheduleNote(view, scheduleColumns(view), qMortgage)),
        QStringLiteral("schedule"), keptFiles());
}

void TfrmMain::printSchedule(const GroupedTableModel &view)
{
    // A new mortgage not yet stored still prints: its title shows what is typed.
    if (!qMortgage.isActive() || (qMortgage.isEmpty() && qMortgage.state() != store::Query::State::Insert))
        throw Error("There is no mortgage to print.");
    // The unique_ptr deletes the preview dialog when the function returns, after the modal run or
    // on an exception.
    std::unique_ptr<QPrintPreviewDialog> preview(PreviewSchedule(
        this, view,
        ScheduleTitleOf(qMortgage, view, scheduleColumns(view), MainConnection.regionalSettings()),
        keptFiles()));
    platform::execModal(*preview);
}

void TfrmMain::showChart()
{
    // The chart window is created on first use and reused after that. It is deleted on close,
    // after which the next call builds a new one.
    if (!m_chart) {
        m_chart = new TfrmChart(
            tvAmort, amortColumns, tvPrepay, prepayColumns,
            [this] {
                // The name is read each time the chart asks for it, so it follows the mortgage
                // currently selected, not the one selected at creation.
                const bool named = qMortgage.isActive() && !qMortgage.field(u"MortgageName").isForeign();
                return named ? qMortgage.field(u"MortgageName").asString() : QString();
            },
            MainConnection.regionalSettings(), keptFiles(), this);
        m_chart->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_chart->show();
    m_chart->raise();
    m_chart->activateWindow();
}

void TfrmMain::showCompare()
{
    requireMortgageList();
    // A mortgage being inserted, or an empty list, has no stored key and is passed as -1.
    const bool stored = qMortgage.state() != store::Query::State::Insert && !qMortgage.isEmpty();
    const qint32 current = stored ? qint32(qMortgage.field(u"MortgageID").asInteger()) : -1;
    // An open comparison is refreshed with the current key. A new one gets the key in its
    // constructor and then refreshes without one.
    if (m_compare) {
        m_compare->refresh(current);
    } else {
        m_compare = new TfrmCompare(MainConnection, MainConnection.regionalSettings(), current, this);
        m_compare->setAttribute(Qt::WA_DeleteOnClose);
        // The comparison shows what is stored and never stores anything; a
        // mortgage changed on screen is named under the table instead.
        m_compare->setUnsavedMortgage([this]() -> qint32 {
            // Only a record in Edit state counts as changed on screen. A key that is not a number
            // also gives -1.
            if (qMortgage.state() != store::Query::State::Edit)
                return -1;
            const Field &id = qMortgage.field(u"MortgageID");
            return id.isForeign() ? -1 : qint32(id.asInteger());
        });
        m_compare->refresh();
    }
    m_compare->show();
    m_compare->raise();
    m_compare->activateWindow();
}

void TfrmMain::showPlan()
{
    requireMortgageList();
    // An open plan window only refreshes; its current-mortgage callback was bound when it was
    // built.
    if (m_plan) {
        m_plan->refresh();
    } else {
        // The plan is computed from the mortgage as the window holds it now,
        // typed changes included; it is stored under the mortgage's key.
        auto current = [this] {
            TfrmPlan::Mortgage mortgage;
            // Checks go from no mortgage, to one not yet stored, to a key that is not a number.
            // Each sets a problem and returns early, before the key and name are read.
            if (!qMortgage.isActive() || qMortgage.isEmpty()) {
                mortgage.problem = QStringLiteral("There is no mortgage to plan: add one first.");
                return mortgage;
            }
            if (qMortgage.state() == store::Query::State::Insert) {
                mortgage.problem = QStringLiteral("Save the new mortgage first: a plan is stored with its mortgage.");
                return mortgage;
            }
            const Field &id = qMortgage.field(u"MortgageID");
            if (id.isForeign()) {
                mortgage.problem = QStringLiteral("The mortgage's key is not a number, so no plan can be stored with it.");
                return mortgage;
            }
            mortgage.id = id.asInteger();
            const Field &name = qMortgage.field(u"MortgageName");
            mortgage.name = name.isForeign() ? QString() : name.asString();
            // A failure to read the inputs becomes the problem text, while the key and name stay
            // set, so the window still shows and stores this mortgage's plan.
            try {
                mortgage.inputs = report::ScheduleInputsOf(qMortgage);
            } catch (const Error &failure) {
                mortgage.problem = QStringLiteral("The plan cannot be computed: %1").arg(QString::fromUtf8(failure.what()));
            }
            return mortgage;
        };
        m_plan = new TfrmPlan(MainConnection, MainConnection.regionalSettings(), current, keptFiles(), this);
        m_plan->setAttribute(Qt::WA_DeleteOnClose);
        // It follows the selection: another mortgage's schedule is read.
        connect(&tvAmort, &QAbstractItemModel::modelReset, m_plan, [this] {
            guarded([this] {
                if (m_plan)
                    m_plan->refresh();
            });
        });
    }
    m_plan->show();
    m_plan->raise();
    m_plan->activateWindow();
}

QString TfrmMain::reconciliationText(const GroupedTableModel &view) const
{
    // No active mortgage or an empty schedule gives an empty label.
    if (!qMortgage.isActive() || view.recordCount() == 0)
        return QString();
    const report::ScheduleColumns columns = scheduleColumns(view);
    const report::ScheduleBasis basis = report::ReadScheduleBasis(view, columns);
    // An unreadable schedule is reported first; a stale one comes next. Either replaces the
    // reconciliation itself.
    if (!basis.isReadable())
        return QStringLiteral("This schedule cannot be reconciled: %1.").arg(basis.unreadable);
    if (const QString stale = report::StaleScheduleNote(basis, columns, qMortgage); !stale.isEmpty())
        return stale;
    const Field &loan = qMortgage.field(u"LoanAmount");
    if (loan.isForeign())
        return QStringLiteral("This schedule cannot be reconciled: the loan amount is not an amount.");
    // Compares the schedule's figures with the loan amount as a currency value.
    const report::Reconciliation reconciliation = report::ReconcileSchedule(view, columns, loan.asCurrency());
    return report::ReconciliationText(reconciliation, MainConnection.regionalSettings());
}

void TfrmMain::UpdateReconciliation() noexcept
{
    // Each label is filled on its own. A failure on one view writes its reason there and still
    // lets the other be filled. Labels not yet created are skipped.
    for (auto [label, view] : {std::pair{m_amortReconciliation, &tvAmort}, std::pair{m_prepayReconciliation, &tvPrepay}}) {
        if (!label)
            continue;
        try {
            label->setText(reconciliationText(*view));
        } catch (const std::exception &e) {
            label->setText(QStringLiteral("This schedule cannot be reconciled: %1").arg(QString::fromUtf8(e.what())));
        }
    }
}
