#pragma once

#include "Command.h"
#include "Connection.h"
#include "DataSource.h"
#include "DatabaseLocation.h"
#include "DateTime.h"
#include "DeletedMortgage.h"
#include "GroupedTableModel.h"
#include "ImageList.h"
#include "Query.h"
#include "RegionalSettings.h"
#include "ScheduleViews.h"
#include "WholeFile.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Ui {
class TfrmMain;
}

class QToolButton;
class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;
class QPushButton;
class QLineEdit;
class QTimer;
class QLabel;
class TfrmCompare;
class TfrmChart;
class TfrmPlan;
namespace calvora::platform {
class MoveSizeLoop;
}

// The main window: the selected mortgage in a summary strip and five pages,
// the mortgage list, and every data component of the program.
class TfrmMain : public QWidget
{
    Q_OBJECT

public:
    // The database file is the one the location names: Mortgage.mdb in the
    // executable's folder when it names none.
    explicit TfrmMain(const calvora::RegionalSettings &settings = calvora::RegionalSettings::usEnglish(),
                      calvora::store::DatabaseLocation database = {}, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Today's date as the window reads it (the local clock unless replaced).
    void setClock(std::function<calvora::DateTime()> clock) { m_clock = std::move(clock); }

    // The store, as the form owns it.
    calvora::store::Connection MainConnection;
    calvora::store::Query qMortgage{MainConnection, QStringLiteral("qMortgage")};
    calvora::store::Query qAmortization{MainConnection, QStringLiteral("qAmortization")};
    calvora::store::Query qMonth{MainConnection, QStringLiteral("qMonth")};
    calvora::store::DataSource dsMortgage{QStringLiteral("dsMortgage")};
    calvora::store::DataSource dsAmortization{QStringLiteral("dsAmortization")};
    calvora::store::DataSource dsMonth{QStringLiteral("dsMonth")};
    calvora::store::Command MainCom{MainConnection, QStringLiteral("MainCom")};

    // The two schedule views: the rows of the schedule grouped by year with
    // their summaries, as the grids on the schedule pages show them.
    calvora::views::GroupedTableModel tvAmort;
    calvora::views::GroupedTableModel tvPrepay;
    // Their columns and footer values, as their definitions name them.
    const calvora::report::PaymentView amortColumns = calvora::report::DefinePaymentView(tvAmort);
    const calvora::report::PrepaymentView prepayColumns = calvora::report::DefinePrepaymentView(tvPrepay);

    // The pictures of the tool buttons, coloured and greyed in pairs.
    const calvora::platform::ImageList img16x16;

    // Start-up and shutdown.
    void FormCreate();
    void FormShow();
    // Returns whether the window may close.
    bool FormClose();

    // Mortgage records.
    void btnNewClick();
    void btnDeleteClick();
    void btnSaveClick();
    void qMortgageHouseAmountChange(calvora::store::Field &sender);
    void qMortgageAfterScroll(calvora::store::Query &dataSet);
    void edtFieldChange();

    // Payment calculation.
    void btnCalculateClick();

    // Schedule generation: replaces the selected mortgage's schedule and
    // stores the prepayment results in its record.
    void btnGenerateClick();

    // The schedule views.
    void qAmortizationCalcFields(calvora::store::Query &dataSet);
    QString qAmortizationPayDateGetText(const calvora::store::Field &sender, bool displayText) const;
    void chkGroupClick();
    void chkGrpClick();
    void pgMortChange();

    // Running totals: the text of a "Principal Paid" or "Interest Paid"
    // cell, as its view gives it.
    void tvAmortTotalPrincipalGetDisplayText(int record, QString &text);
    void tvAmortTotalInterestGetDisplayText(int record, QString &text);
    void tvPrepayPrincipalPaidGetDisplayText(int record, QString &text);
    void tvPrepayInterestPaidGetDisplayText(int record, QString &text);

    // Beyond the pages: the schedules taken out of the program, and the
    // mortgages seen as a chart or side by side. Each has a menu entry in
    // the grids' and lists' context menus and a shortcut.
    // The view of the schedule page shown; none on the other pages.
    calvora::views::GroupedTableModel *currentScheduleView();
    // What the readers of a schedule need of one of the two views.
    calvora::report::ScheduleColumns scheduleColumns(const calvora::views::GroupedTableModel &view) const;
    // Asks for a file and writes the view as CSV to it.
    void exportSchedule(const calvora::views::GroupedTableModel &view);
    // The files no export, picture or PDF may replace: the database file and
    // the files SQLite keeps beside it.
    calvora::platform::KeptFiles keptFiles() const;
    // Writes the view as CSV to path, replacing the file only once the whole
    // text is written; throws with the reason when it cannot.
    void exportScheduleTo(const calvora::views::GroupedTableModel &view, const QString &path) const;
    // Shows the view in a print preview, from which it prints or saves as PDF.
    void printSchedule(const calvora::views::GroupedTableModel &view);
    // Opens (or brings forward) the chart of the selected mortgage, which
    // follows the selection and every new schedule.
    void showChart();
    // Opens (or brings forward, read again) the comparison of the saved mortgages.
    void showCompare();
    // Opens (or brings forward) the payoff plan of the selected mortgage,
    // which follows the selection.
    void showPlan();
    // The reconciliation line under each schedule, for the selected mortgage.
    void UpdateReconciliation() noexcept;
    QString reconciliationText(const calvora::views::GroupedTableModel &view) const;

    // The menu bar above the designed client area (fMainMenus.cpp): the
    // designed client area's origin on the screen and its height, the page
    // keys, the list's shortcut, Help.
    QPoint clientOrigin() const;
    int clientHeight() const;
    void showPage(int page);
    void focusMortgageList();
    void showKeyboardShortcuts();
    void showAbout();
    // Whether closing would drop what the person changed in the current
    // mortgage: typed, or written by a Calculate, since it was read or
    // stored; not the first payment month start-up fills in by itself.
    bool hasPendingChanges();
    // Undo and Redo of Delete. After Delete, Undo puts the mortgage back as
    // the file held it (the same MortgageID, every column, every schedule
    // row) and makes it current; after Undo, Redo deletes it again as Delete
    // does. Each is offered for as long as nothing else was changed in the
    // file, by this program or another, and a line under the pages says so
    // with a link that does it. Both do nothing when not offered, and refuse
    // with a message when the file was changed since.
    bool canUndo() const;
    bool canRedo() const;
    void undoDelete();
    void redoDelete();

    // A click into an input amount selects its whole text, so typing replaces it.
    void edtPriceClick(QLineEdit *sender);

    // The docked mortgage list grows under the mouse.
    void pnlMortgagesMouseEnter();
    void pnlMortgagesMouseLeave();

    // The side bar: kept at the client origin; hidden while the window is
    // moved or sized, with the docked list shown in its place.
    void FormResize();
    void WMEnterSizeMove();
    void WMExitSizeMove();
    // Another window of the program became modal (blocked) or went: the side
    // bar gives way to the docked list meanwhile, as during a move.
    void WMModalChange(bool blocked);
    // The window was minimised or restored: the side bar goes and comes with it.
    void FormWindowStateChange();
    // Whether the mortgage list floats in the side bar (else it is docked:
    // a window system that cannot place a window of its own).
    bool usesSideBar() const { return m_usesSideBar; }
    // The height of the summary strip, to which the side bar shrinks.
    int summaryStripHeight() const;
    // Clicks one of the main window's list buttons (New, Delete, Save).
    void clickMainButton(const char *name);

signals:
    // Undo or Redo was offered, or the offer ended: what canUndo() and
    // canRedo() now say.
    void undoStateChanged(bool canUndo, bool canRedo);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpMenus();
    QAction *addMenuEntry(QMenu *menu, const char *name, const QString &text, const QKeySequence &keys,
                          std::function<void()> handler);
    void stepPage(int step);
    int NextNameSequence(const calvora::store::Query &query) const;
    bool InputIncomplete() const;
    void SetCalculateEnabled(bool enabled);
    // Re-reads the mortgage list with the main list grid detached.
    void requeryMortgages();
    // Deletes the current mortgage, whose key this is, with its schedule, as
    // Delete does, and offers Undo.
    void deleteCurrentMortgage(qint32 id);
    // The line under the pages and the watch over the file while Undo or
    // Redo is offered.
    void setUpUndo();
    enum class UndoOffer { None, Undo, Redo };
    // Offers Undo or Redo of m_deleted from the file as it is now.
    void offerUndo(UndoOffer offer);
    // Ends the offer once the file was changed; tells the menu.
    void refreshUndoOffer();
    void endUndoOffer();
    // Whether the file is as the offer left it.
    bool undoOfferStands() const;
    void tellUndoState();
    // Tells the person, once, of stored values that do not fit their columns:
    // at once, or, while an action runs (ForeignValueReport), in one message
    // when it ends.
    void reportForeignValues(const calvora::store::Query &query);
    class ForeignValueReport;
    void sayForeignValues() noexcept;
    // The steps that open the mortgage list: the list, the month list, a
    // missing first payment month filled in, the year groups opened. The
    // start takes them, and so does an action that finds the list closed.
    void openMortgageList();
    // Add, Delete, Save, Calculate, Schedule and Compare act only on an open
    // list: one that could not be opened at the start is opened now, or the
    // action ends with the reason and changes nothing.
    void requireMortgageList();
    // What finds the current mortgage's schedule rows: its MortgageID, or a
    // key that does not fit the column as the file holds it.
    QVariant currentMortgageKey() const;
    void setUpSchedules();
    // After a page change: the page of an edit that kept the focus is shown.
    void showFocusedPage();
    // The menu entries, shortcuts, tool buttons and reconciliation lines.
    void setUpReports();
    // Places the schedule tool bars' own buttons at their right ends.
    void placeReportButtons();
    // Opens every year group of the payment view, then of the prepayment view.
    void ExpandYearGroups();
    // The steps of a schedule generation that change the file; run inside
    // one transaction by btnGenerateClick.
    void replaceSchedule();
    // After a failed generation: the mortgage record and the schedule on
    // screen as they were before the click.
    void restoreAfterFailedGeneration(const calvora::store::Query::RecordSnapshot &before) noexcept;

    std::unique_ptr<Ui::TfrmMain> ui;
    QMenuBar *m_menuBar = nullptr;
    QAction *m_undoEntry = nullptr;
    QAction *m_redoEntry = nullptr;
    // The current record as start-up left it after filling in a missing first
    // payment month: not a change of the person's.
    std::optional<calvora::store::Query::RecordSnapshot> m_filledIn;
    std::function<calvora::DateTime()> m_clock;
    calvora::store::DatabaseLocation m_database;
    bool m_shown = false;
    // Places the side bar at the main window's client origin.
    void placeSideBar();
    // Whether the side bar may be seen: the main window is on the screen,
    // neither minimised nor under a modal window of the program, and not
    // being moved or sized.
    bool sideBarMayShow() const;
    // Shows the side bar where it may be seen; the first time only once the
    // main window has been on the screen, so that the window system knows
    // the side bar belongs to it.
    void showSideBar();
    // The start: the window placed on the screen, and where the person left it last time.
    void placeOnScreen();
    // A move or resize of the window: where the window system tells the
    // move/size loop, the side bar goes along outside it; elsewhere the
    // start, or the going on, of a loop.
    void sizeMoveActivity();
    bool m_usesSideBar = true;
    bool m_inSizeMove = false;
    bool m_blocked = false;
    bool m_closing = false;
    bool m_exposed = false; // the window has been on the screen
    bool m_sideBarWhenExposed = false;
    bool m_fitWhenExposed = false;
    QRect m_placedGeometry;
    calvora::platform::MoveSizeLoop *m_moveSizeLoop = nullptr;
    QTimer *m_sizeMoveQuiet = nullptr;
    std::map<QString, QStringList> m_reportedForeignValues;
    int m_foreignReportDepth = 0;
    QStringList m_unreportedForeignValues[2]; // the mortgage list's first, then the schedules'
    QPointer<TfrmCompare> m_compare;
    QPointer<TfrmChart> m_chart;
    QPointer<TfrmPlan> m_plan;
    QLabel *m_amortReconciliation = nullptr;
    QLabel *m_prepayReconciliation = nullptr;
    std::vector<QWidget *> m_reportButtons[2]; // right ends of the two schedule tool bars
    // The mortgage last deleted, as the file held it, and what is offered for it.
    std::optional<calvora::store::DeletedMortgage> m_deleted;
    UndoOffer m_undoOffer = UndoOffer::None;
    calvora::store::FileVersion m_undoVersion;
    std::pair<bool, bool> m_toldUndoState{false, false};
    QLabel *m_undoLine = nullptr;
    QTimer *m_undoWatch = nullptr;
};

// The one main window of the program.
extern TfrmMain *frmMain;
