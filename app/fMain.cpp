#include "fMain.h"

#include "FormSupport.h"
#include "ErrorHandler.h"
#include "Field.h"
#include "FlagScope.h"
#include "Format.h"
#include "LoanMath.h"
#include "MoveSizeLoop.h"
#include "Schedule.h"
#include "Statements.h"
#include "BrindlewwDBGrid.h"
#include "Images16.h"
#include "SchedulePages.h"
#include "ScheduleViews.h"
#include "ScheduleBasis.h"
#include "Transaction.h"
#include "StoreError.h"
#include "WindowPlace.h"
#include "WindowStacking.h"
#include "About.h"
#include "fFinal.h"
#include "fSideBar.h"
#include "ScheduleChart.h"
#include "fCompare.h"
#include "fPlan.h"
#include "ui_fMain.h"

#include <QCheckBox>
#include <QTabWidget>

#include <QCloseEvent>
#include <QMessageBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHideEvent>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <optional>

using namespace calvora;
using calvora::platform::guarded;
using calvora::store::Field;
using calvora::store::Query;

TfrmMain *frmMain = nullptr;

namespace {

// Re-attaches a grid when the scope ends, also when a re-read fails.
class DetachedGrid
{
public:
    DetachedGrid(calvora::platform::DBGrid &grid, store::DataSource &source) : m_grid(grid), m_source(source)
    {
        m_grid.setDataSource(nullptr);
    }
    ~DetachedGrid() { m_grid.setDataSource(&m_source); }
    DetachedGrid(const DetachedGrid &) = delete;
    DetachedGrid &operator=(const DetachedGrid &) = delete;

private:
    calvora::platform::DBGrid &m_grid;
    store::DataSource &m_source;
};

} // namespace

TfrmMain::TfrmMain(const RegionalSettings &settings, store::DatabaseLocation database, QWidget *parent)
    : QWidget(parent), img16x16(makeImages16x16()), ui(std::make_unique<Ui::TfrmMain>()), m_clock(&calvora::today),
      m_database(std::move(database))
{
    initFormResources();
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmMain"));
    platform::autoSizeLabels(this);
    move(263, 165);

    // The store as the form describes it.
    MainConnection.setRegionalSettings(settings);
    qMortgage.setSql(store::mortgageListQuery());
    qAmortization.setSql(store::scheduleQuery());
    qMonth.setSql(store::monthQuery());
    dsMortgage.setDataSet(&qMortgage);
    dsAmortization.setDataSet(&qAmortization);
    dsMonth.setDataSet(&qMonth);

    qMortgage.afterScroll = [this](Query &dataSet) { qMortgageAfterScroll(dataSet); };
    qMortgage.field(u"HouseAmount").onChange = [this](Field &sender) { qMortgageHouseAmountChange(sender); };
    qMortgage.field(u"DownPayment").onChange = [this](Field &sender) { qMortgageHouseAmountChange(sender); };
    // Calculate follows the rate and the term as soon as they reach their
    // columns, also when the edit's text does not change on the way (a rate
    // typed and left shows the same text it was typed as).
    qMortgage.field(u"InterestRate").onChange = [this](Field &) {
        edtFieldChange();
        UpdateReconciliation();
    };
    qMortgage.field(u"TermInMonth").onChange = [this](Field &) {
        edtFieldChange();
        UpdateReconciliation();
    };
    // The line under each schedule says when the schedule no longer matches
    // what the mortgage reads.
    for (const char16_t *column : {u"StartYear", u"StartMonth", u"MonthlyPayment", u"Prepayment"})
        qMortgage.field(column).onChange = [this](Field &) { UpdateReconciliation(); };

    ui->dgMortgage->addColumn(QStringLiteral("MortgageName"), QStringLiteral("Mortgages"), 20);
    // The docked list: names edited in place, no frame shown.
    ui->dgMortgage->setOptions(TBrindlewwDBGrid::dgEditing);
    ui->dgMortgage->setColor(QColor(0xEC, 0xEA, 0xFF));
    ui->dgMortgage->setFrameColor(QColor(0xD1, 0xCC, 0xB3));
    ui->dgMortgage->setFrameVisible(false);
    ui->btnNew->setIcon(img16x16.icon(0, 1));
    ui->btnDelete->setIcon(img16x16.icon(2, 3));
    ui->btnSave->setIcon(img16x16.icon(24, 25));
    ui->btnGenerate->setIcon(img16x16.icon(26, 27));
    platform::bindDataControls(this, {&dsMortgage, &dsAmortization, &dsMonth});

    setUpSchedules();

    // Nothing can be calculated or generated until a mortgage is open.
    ui->btnCalculate->setEnabled(false);
    ui->btnGenerate->setEnabled(false);
    ui->btnReGenerate->setEnabled(false);

    auto onClick = [this](QAbstractButton *button, void (TfrmMain::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    onClick(ui->btnNew, &TfrmMain::btnNewClick);
    onClick(ui->btnDelete, &TfrmMain::btnDeleteClick);
    onClick(ui->btnSave, &TfrmMain::btnSaveClick);
    onClick(ui->btnCalculate, &TfrmMain::btnCalculateClick);
    onClick(ui->btnGenerate, &TfrmMain::btnGenerateClick);
    onClick(ui->btnReGenerate, &TfrmMain::btnGenerateClick);
    onClick(ui->chkGroup, &TfrmMain::chkGroupClick);
    onClick(ui->chkGrp, &TfrmMain::chkGrpClick);
    connect(ui->pgMort, &QTabWidget::currentChanged, this, [this] {
        guarded([this] { pgMortChange(); });
        guarded([this] { showFocusedPage(); });
    });
    for (platform::DBEdit *edit :
         std::initializer_list<platform::DBEdit *>{ui->edtPrice, ui->edtDown, ui->edtPrepmt, ui->edtPrepayment})
        connect(edit, &platform::DBEdit::clicked, this, [this, edit] { guarded([this, edit] { edtPriceClick(edit); }); });
    for (platform::DBEdit *edit : std::initializer_list<platform::DBEdit *>{ui->edtInterestRate, ui->edtTermInMonth, ui->edtLoanAmt})
        connect(edit, &platform::DBEdit::changed, this, [this] { guarded([this] { edtFieldChange(); }); });

    ui->pnlMortgages->installEventFilter(this);
    ui->pnlMortgages->raise();

    // Without a window system that places windows of their own (some Wayland
    // compositors), the list stays docked rather than float out of place.
    m_usesSideBar = QGuiApplication::platformName() != QLatin1String("wayland");
    ui->pnlMortgages->setVisible(!m_usesSideBar);
    // The move/size loop: on X11 the window manager's grab for the drag
    // tells its start and end.
    m_moveSizeLoop = new platform::MoveSizeLoop(*this);
    connect(m_moveSizeLoop, &platform::MoveSizeLoop::entered, this, [this] {
        guarded([this] {
            if (m_usesSideBar && m_shown && frmSideBar && !m_inSizeMove)
                WMEnterSizeMove();
        });
    });
    connect(m_moveSizeLoop, &platform::MoveSizeLoop::exited, this, [this] {
        guarded([this] {
            if (m_inSizeMove)
                WMExitSizeMove();
        });
    });
    // Elsewhere a move or size of the window comes as a burst of events; a
    // short quiet spell after the last one ends it.
    m_sizeMoveQuiet = new QTimer(this);
    m_sizeMoveQuiet->setSingleShot(true);
    m_sizeMoveQuiet->setInterval(250);
    connect(m_sizeMoveQuiet, &QTimer::timeout, this, [this] { guarded([this] { WMExitSizeMove(); }); });

    guarded([this] { FormCreate(); });
    // After FormCreate: the side bar's list gets the lists' menu too.
    setUpReports();
    setUpUndo();
    setUpMenus();
    // The docked list stays over the left end of the summary strip, below the menu bar.
    ui->splMain->installEventFilter(this);
    platform::nameControls(this);
}

// The schedule query's calculated columns and month text, and the two
// schedule views with their running-total handlers.
void TfrmMain::setUpSchedules()
{
    report::AddScheduleCalculatedFields(qAmortization);
    qAmortization.onCalcFields = [this](Query &dataSet) { qAmortizationCalcFields(dataSet); };
    qAmortization.field(u"PayDate").onGetText = [this](const Field &sender, bool displayText) {
        return qAmortizationPayDateGetText(sender, displayText);
    };

    SchedulePages::setUpPaymentView(tvAmort, *ui->grdAmort);
    SchedulePages::setUpPrepaymentView(tvPrepay, *ui->grdPrepay);
    auto onDisplayText = [this](views::GroupedTableModel &view, int column,
                                void (TfrmMain::*handler)(int, QString &)) {
        view.setDisplayTextHandler(
            column, [this, handler](int record, QString &text) { (this->*handler)(record, text); });
    };
    onDisplayText(tvAmort, amortColumns.totalPrincipal, &TfrmMain::tvAmortTotalPrincipalGetDisplayText);
    onDisplayText(tvAmort, amortColumns.totalInterest, &TfrmMain::tvAmortTotalInterestGetDisplayText);
    onDisplayText(tvPrepay, prepayColumns.principalPaid, &TfrmMain::tvPrepayPrincipalPaidGetDisplayText);
    onDisplayText(tvPrepay, prepayColumns.interestPaid, &TfrmMain::tvPrepayInterestPaidGetDisplayText);
    tvAmort.setDataSource(&dsAmortization);
    tvPrepay.setDataSource(&dsAmortization);
}

TfrmMain::~TfrmMain()
{
    // The chart, the comparison and the plan read this window's views and
    // connection: they go before the members they read.
    delete m_chart;
    delete m_compare;
    delete m_plan;
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::FormCreate()
{
    if (!frmFinal)
        frmFinal = new TfrmFinal(this);
    if (m_usesSideBar && !frmSideBar) {
        frmSideBar = new TfrmSideBar(*this);
        frmSideBar->bindList(dsMortgage);
    }
    if (!m_database.path.isEmpty()) {
        MainConnection.setDatabasePath(m_database.path);
        return;
    }
    // The folder with its trailing separator, then the file name: a folder
    // at the root of a drive keeps its one separator.
    QString path = QDir::cleanPath(QCoreApplication::applicationDirPath());
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    MainConnection.setDatabasePath(path + QStringLiteral("Mortgage.mdb"));
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_shown) {
        // Shown again after it was hidden: the side bar comes back with it.
        guarded([this] {
            placeSideBar();
            showSideBar();
        });
        return;
    }
    // What the window system tells once the window is on the screen.
    if (QWindow *window = windowHandle())
        window->installEventFilter(this);
    // Placed before it counts as shown: this is no move of the person's.
    guarded([this] { placeOnScreen(); });
    m_shown = true;
    guarded([this] { FormShow(); });
}

void TfrmMain::placeOnScreen()
{
    // Where the person left the window last time, while that is still on a
    // screen; else where it was designed to open.
    platform::restoreWindowPlace(*this, QStringLiteral("MainWindow"));
    // The whole window on the screen, at any scale. Once more when the window
    // is on the screen: only then does the window system tell the size of its
    // frame.
    platform::fitOnScreen(*this);
    m_fitWhenExposed = true;
}

void TfrmMain::FormShow()
{
    // The side bar first, at the client origin with its designed size.
    if (m_usesSideBar && frmSideBar) {
        frmSideBar->resize(155, 49);
        placeSideBar();
        showSideBar();
    }

    // The person's own data file is made the first time, as an empty list.
    if (m_database.createWhenMissing)
        store::CreateDataFileWhenMissing(MainConnection.databasePath());

    // A file that another program holds locked may be free in a moment: the
    // person can try again, and the start goes on as usual once it opens.
    for (;;) {
        try {
            openMortgageList();
            return;
        } catch (const store::StoreError &failure) {
            if (!failure.isLocked())
                throw;
            if (!platform::askRetry(failure.text() + QStringLiteral("\n\nRetry opens the file again.")))
                return;
        }
    }
}

// Collects the foreign values found while an action runs; the outermost says
// them in one message when it ends, also when the action fails part-way.
class TfrmMain::ForeignValueReport
{
public:
    explicit ForeignValueReport(TfrmMain &form) : m_form(form) { ++m_form.m_foreignReportDepth; }
    ~ForeignValueReport()
    {
        if (--m_form.m_foreignReportDepth == 0)
            m_form.sayForeignValues();
    }
    ForeignValueReport(const ForeignValueReport &) = delete;
    ForeignValueReport &operator=(const ForeignValueReport &) = delete;

private:
    TfrmMain &m_form;
};

void TfrmMain::openMortgageList()
{
    ForeignValueReport report(*this);
    if (!qMortgage.isActive()) {
        qMortgage.open();
        if (!MainConnection.openingWarning().isEmpty())
            platform::showError(MainConnection.openingWarning());
    }
    reportForeignValues(qMortgage);
    qMonth.open();

    // A missing first payment month is today's; one the file holds as a
    // value that does not fit is left to the person.
    const DateParts now = decodeDate(m_clock());
    const Field &startYear = qMortgage.field(u"StartYear");
    const Field &startMonth = qMortgage.field(u"StartMonth");
    if (!startYear.isForeign() && startYear.asInteger() == 0) {
        qMortgage.edit();
        qMortgage.field(u"StartYear").setInteger(now.year);
    }
    if (!startMonth.isForeign() && startMonth.asInteger() == 0) {
        qMortgage.edit();
        qMortgage.field(u"StartMonth").setInteger(now.month);
    }
    // What start-up filled in by itself is no change of the person's.
    m_filledIn.reset();
    if (qMortgage.isEditing())
        m_filledIn = qMortgage.saveRecord();
    ExpandYearGroups();
    qAmortization.first();
}

void TfrmMain::reportForeignValues(const Query &query)
{
    QStringList &reported = m_reportedForeignValues[query.objectName()];
    QStringList &unreported = m_unreportedForeignValues[&query == &qMortgage ? 0 : 1];
    for (const QString &problem : query.foreignValues()) {
        if (!reported.contains(problem)) {
            reported << problem;
            unreported << problem;
        }
    }
    if (m_foreignReportDepth == 0)
        sayForeignValues();
}

void TfrmMain::sayForeignValues() noexcept
{
    const QStringList fresh = m_unreportedForeignValues[0] + m_unreportedForeignValues[1];
    for (QStringList &unreported : m_unreportedForeignValues)
        unreported.clear();
    if (fresh.isEmpty())
        return;
    constexpr int shown = 10;
    QStringList lines = fresh.mid(0, shown);
    if (fresh.size() > shown)
        lines << QStringLiteral("... and %1 more.").arg(fresh.size() - shown);
    try {
        platform::showError(
            QStringLiteral(
                "Some values in %1 do not fit their columns. They are shown as they are stored, used "
                "in no figure, and left in the file until you replace them:\n\n%2")
                .arg(MainConnection.databasePath(), lines.join(QLatin1Char('\n'))));
    } catch (...) {
        // The message could not be shown; the values stay as stored.
    }
}

void TfrmMain::requireMortgageList()
{
    if (qMortgage.isActive())
        return;
    // Not opened at the start (another program held the file, say): the
    // start's steps are taken again, and a failure says what failed.
    try {
        openMortgageList();
    } catch (const std::exception &failure) {
        if (qMortgage.isActive())
            throw;
        throw store::StoreError(
            QStringLiteral("The mortgage list could not be opened, so nothing was changed: %1")
                .arg(store::messageOf(failure)));
    }
}

QVariant TfrmMain::currentMortgageKey() const
{
    const Field &id = qMortgage.field(u"MortgageID");
    if (id.isForeign())
        return id.value().value<store::ForeignValue>().stored;
    return qint32(id.asInteger());
}

void TfrmMain::placeSideBar()
{
    m_placedGeometry = geometry();
    if (frmSideBar)
        frmSideBar->move(clientOrigin());
}

bool TfrmMain::sideBarMayShow() const
{
    return m_usesSideBar && frmSideBar && m_shown && isVisible() && !isMinimized() && !m_blocked &&
           !m_inSizeMove && !m_closing;
}

void TfrmMain::showSideBar()
{
    if (!sideBarMayShow())
        return;
    // A tool window shown before the window it belongs to was ever on the
    // screen is not kept with it by every window manager.
    if (!m_exposed && platform::windowManagerStacks()) {
        m_sideBarWhenExposed = true;
        return;
    }
    // The window manager minimises the side bar with the main window; shown
    // minimised, it would minimise the main window again.
    frmSideBar->setWindowState(frmSideBar->windowState() & ~Qt::WindowMinimized);
    frmSideBar->show();
}

int TfrmMain::summaryStripHeight() const { return ui->RzPanel1->height(); }

void TfrmMain::clickMainButton(const char *name)
{
    if (auto *button = findChild<QAbstractButton *>(QString::fromLatin1(name)); button && button->window() == this)
        button->click();
}

void TfrmMain::FormResize()
{
    if (m_usesSideBar && frmSideBar && frmSideBar->isVisible())
        placeSideBar();
}

void TfrmMain::WMEnterSizeMove()
{
    m_inSizeMove = true;
    if (frmSideBar)
        frmSideBar->hide();
    ui->pnlMortgages->show();
}

void TfrmMain::WMExitSizeMove()
{
    m_inSizeMove = false;
    placeSideBar();
    // Under a modal window of the program the docked list stays in the side
    // bar's place; a minimised or closed window shows neither.
    if (!m_blocked)
        ui->pnlMortgages->hide();
    showSideBar();
}

void TfrmMain::WMModalChange(bool blocked)
{
    m_blocked = blocked;
    if (!m_usesSideBar || !frmSideBar || !m_shown)
        return;
    if (blocked) {
        frmSideBar->hide();
        ui->pnlMortgages->show();
        return;
    }
    if (!m_inSizeMove)
        ui->pnlMortgages->hide();
    placeSideBar();
    showSideBar();
}

void TfrmMain::FormWindowStateChange()
{
    if (!m_usesSideBar || !frmSideBar || !m_shown)
        return;
    if (isMinimized()) {
        frmSideBar->hide();
        return;
    }
    if (!frmSideBar->isVisible()) {
        placeSideBar();
        showSideBar();
    }
}

void TfrmMain::sizeMoveActivity()
{
    if (!m_usesSideBar || !m_shown || !frmSideBar)
        return;
    if (platform::MoveSizeLoop::isReported()) {
        // The window system tells when the person drags the window: any
        // other move (the window manager's first placement, a move from
        // code) takes the side bar along.
        if (!m_inSizeMove)
            placeSideBar();
        return;
    }
    // The window where the side bar was placed last: no move, no loop.
    if (geometry() == m_placedGeometry)
        return;
    if (!m_inSizeMove)
        guarded([this] { WMEnterSizeMove(); });
    m_sizeMoveQuiet->start();
}

void TfrmMain::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    sizeMoveActivity();
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    guarded([this] { FormResize(); });
    sizeMoveActivity();
}

bool TfrmMain::event(QEvent *event)
{
    // A modal window of the program (a dialog, a message, the print preview,
    // the closing dialog) blocks the main window while it is up.
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
        const bool blocked = event->type() == QEvent::WindowBlocked;
        guarded([this, blocked] { WMModalChange(blocked); });
    }
    return QWidget::event(event);
}

void TfrmMain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        guarded([this] { FormWindowStateChange(); });
}

void TfrmMain::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The side bar goes with the main window; nothing shows it again while
    // the main window is not on the screen.
    if (!event->spontaneous() && frmSideBar)
        frmSideBar->hide();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    bool mayClose = false;
    {
        // The closing dialog's answer decides whether the side bar comes back.
        const platform::FlagScope closing(m_closing);
        guarded([&] { mayClose = FormClose(); });
    }
    if (!mayClose) {
        event->ignore();
        guarded([this] {
            placeSideBar();
            showSideBar();
        });
        return;
    }
    event->accept();
    guarded([this] { platform::saveWindowPlace(*this, QStringLiteral("MainWindow")); });
    // Closed with consent, the main window ends the program: not only when
    // it happens to be the last window on the screen, and also should a
    // window of the program be shown before the end comes.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TfrmMain::FormClose()
{
    if (hasPendingChanges()) {
        // Asked in place of the closing dialog: a typed change is never
        // dropped without a word.
        const QString name = qMortgage.field(u"MortgageName").displayText();
        QMessageBox ask(QMessageBox::Question, platform::applicationTitle(),
                        name.isEmpty() ? QStringLiteral("Save the changes to this mortgage before closing?")
                                       : QStringLiteral("Save the changes to \"%1\" before closing?").arg(name),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        ask.setObjectName(QStringLiteral("dlgSaveChanges"));
        ask.setDefaultButton(QMessageBox::Save);
        ask.setEscapeButton(QMessageBox::Cancel);
        switch (platform::execModal(ask)) {
        case QMessageBox::Save:
            btnSaveClick(); // a failure keeps the window open, with its message
            break;
        case QMessageBox::Discard:
            break;
        default:
            return false;
        }
    } else if (platform::execModal(*frmFinal) != 1) {
        return false;
    }
    // A pending edit of the current mortgage is dropped, not stored.
    qMortgage.close();
    qAmortization.close();
    qMonth.close();
    return true;
}

bool TfrmMain::hasPendingChanges()
{
    if (!qMortgage.isActive() || !qMortgage.isEditing())
        return false;
    // A text typed and not yet handed to its column counts; one the column
    // refuses ends the closing with its message, the text kept.
    dsMortgage.tellLinks([](store::DataLink &link) { link.updateData(); });
    if (!qMortgage.isModified())
        return false;
    if (!m_filledIn)
        return true;
    // Unchanged since start-up filled in the first payment month.
    const Query::RecordSnapshot now = qMortgage.saveRecord();
    auto same = [](const QVariant &a, const QVariant &b) {
        if (Field::isForeign(a) || Field::isForeign(b))
            return Field::isForeign(a) && Field::isForeign(b) &&
                   a.value<store::ForeignValue>().stored == b.value<store::ForeignValue>().stored;
        return a == b;
    };
    return now.state != m_filledIn->state || now.current != m_filledIn->current ||
           !std::equal(now.buffer.begin(), now.buffer.end(), m_filledIn->buffer.begin(), m_filledIn->buffer.end(), same);
}

int TfrmMain::NextNameSequence(const Query &query) const
{
    // The first number from 1 up that the numbered rows, in their order,
    // leave out; a row without a number (a record stored before it got one)
    // takes no place.
    int position = 1;
    for (Query::Cursor rows = query.cursor(); !rows.eof(); rows.next()) {
        const QVariant number = rows.value(u"NameSequence");
        if (!number.isValid() || Field::isForeign(number))
            continue;
        if (number.toLongLong() != position)
            return position;
        ++position;
    }
    return position;
}

void TfrmMain::requeryMortgages()
{
    ForeignValueReport report(*this);
    {
        // Both lists, the docked one and the side bar's, are read again once, afterwards.
        DetachedGrid detached(*ui->dgMortgage, dsMortgage);
        std::optional<DetachedGrid> sideBar;
        if (frmSideBar)
            sideBar.emplace(frmSideBar->listGrid(), dsMortgage);
        qMortgage.requery();
    }
    reportForeignValues(qMortgage);
}

void TfrmMain::btnNewClick()
{
    ForeignValueReport report(*this);
    requireMortgageList();
    // A key the program could not read refuses the new mortgage before
    // anything, the pending edit included, is written.
    store::requireNextKey(MainConnection, store::mortgageTable());
    // The record being edited is stored first: if that fails, nothing is added.
    qMortgage.completeEdit();
    const DateParts now = decodeDate(m_clock());
    const int sequence = NextNameSequence(qMortgage);
    MainCom.setCommandText(
        store::addMortgageStatement(sequence, QStringLiteral("Loan %1").arg(sequence), now.year, now.month));
    MainCom.execute();
    requeryMortgages();
    qMortgage.locate(u"NameSequence", qint64(qint32(sequence)));
}

void TfrmMain::btnDeleteClick()
{
    // A list that was not open showed no mortgage to delete: it is opened,
    // and nothing is deleted.
    if (!qMortgage.isActive()) {
        requireMortgageList();
        throw store::StoreError(QStringLiteral("Nothing was deleted: the mortgage list was not open, so no "
                                               "mortgage was chosen. It is open now; choose the mortgage and "
                                               "click Delete again."));
    }
    deleteCurrentMortgage(qint32(qMortgage.field(u"MortgageID").asInteger()));
}

void TfrmMain::deleteCurrentMortgage(qint32 id)
{
    // Its rows are kept as the file holds them, then the schedule rows and
    // the mortgage row are deleted, all in one transaction: Undo can put
    // them back.
    store::DeletedMortgage deleted = store::DeletedMortgage::remove(MainCom, id);
    if (!deleted.isEmpty()) {
        m_deleted = std::move(deleted);
        offerUndo(UndoOffer::Undo);
    }
    // The changes of the mortgage just deleted have no row left to go to:
    // drop them rather than write them back. A new record that was never
    // stored is kept and stored by the re-read.
    if (qMortgage.state() == Query::State::Edit)
        qMortgage.cancel();
    requeryMortgages();
}

void TfrmMain::btnSaveClick()
{
    requireMortgageList();
    if (qMortgage.isEditing())
        qMortgage.post();
}

void TfrmMain::qMortgageHouseAmountChange(Field &)
{
    if (!qMortgage.isActive())
        return;
    qMortgage.field(u"LoanAmount")
        .setCurrency(qMortgage.field(u"HouseAmount").asCurrency() - qMortgage.field(u"DownPayment").asCurrency());
    // The schedules' reconciliation lines read the loan amount.
    UpdateReconciliation();
}

void TfrmMain::qMortgageAfterScroll(Query &)
{
    qAmortization.close();
    qAmortization.setParameter(QStringLiteral("MortgageID"), currentMortgageKey());
    qAmortization.open();
    reportForeignValues(qAmortization);
    SetCalculateEnabled(!InputIncomplete());
    const Field &monthly = qMortgage.field(u"MonthlyPayment");
    const bool calculated = !monthly.isForeign() && !monthly.asCurrency().isZero();
    ui->btnGenerate->setEnabled(calculated);
    ui->btnReGenerate->setEnabled(calculated);
    ExpandYearGroups();
    UpdateReconciliation();
}

bool TfrmMain::InputIncomplete() const
{
    if (!qMortgage.isActive())
        return true;
    // A value that does not fit its column counts as not given.
    for (const char16_t *column : {u"InterestRate", u"TermInMonth", u"LoanAmount"}) {
        if (qMortgage.field(column).isForeign())
            return true;
    }
    return qMortgage.field(u"InterestRate").asDouble() == 0 || qMortgage.field(u"TermInMonth").asInteger() == 0 ||
           qMortgage.field(u"LoanAmount").asCurrency().isZero();
}

void TfrmMain::SetCalculateEnabled(bool enabled) { ui->btnCalculate->setEnabled(enabled); }

void TfrmMain::edtFieldChange() { SetCalculateEnabled(!InputIncomplete()); }

namespace {

// Writes each result of a calculation into its column of the current record
// as soon as it is computed, so that every bound field shows it at once and a
// fault part-way leaves the earlier columns written.
class RecordResultWriter : public PaymentResultWriter
{
public:
    explicit RecordResultWriter(Query &query) : m_query(query) {}
    void writeMoney(const char *column, Currency value) override
    {
        m_query.field(QString::fromLatin1(column)).setCurrency(value);
    }
    void writeInteger(const char *column, std::int32_t value) override
    {
        m_query.field(QString::fromLatin1(column)).setInteger(value);
    }

private:
    Query &m_query;
};

} // namespace

void TfrmMain::btnCalculateClick()
{
    requireMortgageList();
    if (!qMortgage.isEditing())
        qMortgage.edit();
    const PaymentInputs inputs{qMortgage.field(u"LoanAmount").asCurrency(), qMortgage.field(u"InterestRate").asDouble(),
                               std::int32_t(qMortgage.field(u"TermInMonth").asInteger())};
    RecordResultWriter writer(qMortgage);
    CalculatePayments(inputs, writer);
    // The record stays unposted; the schedule can now be generated.
    ui->btnGenerate->setEnabled(true);
    ui->btnReGenerate->setEnabled(true);
}

void TfrmMain::edtPriceClick(QLineEdit *sender) { sender->selectAll(); }

void TfrmMain::pnlMortgagesMouseEnter() { ui->pnlMortgages->resize(ui->pnlMortgages->width(), clientHeight() - 2); }

void TfrmMain::pnlMortgagesMouseLeave()
{
    const QPoint at = ui->pnlMortgages->mapFromGlobal(QCursor::pos());
    // Strictly inside: a point on the left or top edge counts as outside.
    const bool inside = at.x() > 0 && at.x() < ui->pnlMortgages->width() && at.y() > 0 &&
                        at.y() < ui->pnlMortgages->height();
    if (!inside)
        ui->pnlMortgages->resize(ui->pnlMortgages->width(), ui->RzPanel1->height());
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        // On the screen, in its frame.
        m_exposed = true;
        if (m_fitWhenExposed) {
            m_fitWhenExposed = false;
            guarded([this] { platform::fitOnScreen(*this); });
        }
        if (m_sideBarWhenExposed) {
            m_sideBarWhenExposed = false;
            guarded([this] {
                placeSideBar();
                showSideBar();
            });
        }
    }
    if (watched == ui->splMain && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        ui->pnlMortgages->move(ui->splMain->pos());
    if ((watched == ui->tbSchedule || watched == ui->RzToolbar2) && event->type() == QEvent::Resize)
        guarded([this] { placeReportButtons(); });
    if (watched == ui->pnlMortgages) {
        if (event->type() == QEvent::Enter)
            guarded([this] { pnlMortgagesMouseEnter(); });
        else if (event->type() == QEvent::Leave)
            guarded([this] { pnlMortgagesMouseLeave(); });
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::ExpandYearGroups()
{
    tvAmort.expandAll();
    tvPrepay.expandAll();
}

namespace {


// A footer sum as money; a sum over no rows has no value.
Currency footerAmount(const views::GroupedTableModel &view, int index)
{
    const std::optional<Currency> value = view.footerValue(index);
    if (!value)
        throw ConvertError("Could not convert variant of type (Null) into type (Currency)");
    return *value;
}

} // namespace

void TfrmMain::btnGenerateClick()
{
    requireMortgageList();
    // The old schedule goes and the new one comes in one change of the file:
    // a failure anywhere, or the program killed part-way, leaves the old
    // schedule whole and the mortgage record as it was before the click.
    const Query::RecordSnapshot before = qMortgage.saveRecord();
    store::Transaction transaction(MainConnection);
    try {
        replaceSchedule();
        transaction.commit();
    } catch (...) {
        transaction.rollback();
        restoreAfterFailedGeneration(before);
        throw;
    }
    ExpandYearGroups();
}

void TfrmMain::replaceSchedule()
{
    // A new mortgage that was never stored has no MortgageID yet: store it
    // first, so that the schedule rows belong to it.
    if (qMortgage.state() == Query::State::Insert)
        qMortgage.post();
    const qint32 id = qint32(qMortgage.field(u"MortgageID").asInteger());
    store::ExecuteSql(MainConnection, store::clearScheduleStatement(id));

    const ScheduleInputs inputs = report::ScheduleInputsOf(qMortgage);
    // A start that forms no date fails before any row is written.
    ScheduleStartDate(inputs);

    std::int32_t payoffMonth = 0;
    {
        Query::DisabledControls detached(qAmortization);
        qAmortization.setParameter(QStringLiteral("MortgageID"), id);
        qAmortization.requery();
        report::ScheduleRowInserter writer(qAmortization, id);
        payoffMonth = GenerateSchedule(inputs, writer);
        qAmortization.first();
    }

    if (!qMortgage.isEditing())
        qMortgage.edit();
    const PrepaymentResults results =
        PrepaymentResultsOf(inputs, qMortgage.field(u"TotalInterest").asCurrency(), payoffMonth,
                            footerAmount(tvPrepay, prepayColumns.actualTotalSum),
                            footerAmount(tvPrepay, prepayColumns.actualInterestSum));
    qMortgage.field(u"ActualMonthly").setCurrency(results.actualMonthly);
    qMortgage.field(u"ActualTerm").setInteger(results.actualTerm);
    qMortgage.field(u"ActualTotal").setCurrency(results.actualTotal);
    qMortgage.field(u"ActualTotalInterest").setCurrency(results.actualTotalInterest);
    qMortgage.field(u"InterestSaved").setCurrency(results.interestSaved);
    qMortgage.post();
}

void TfrmMain::restoreAfterFailedGeneration(const Query::RecordSnapshot &before) noexcept
{
    try {
        qMortgage.restoreRecord(before);
    } catch (...) {
        // The record's rows changed under it; what is on screen is what the query holds.
    }
    try {
        // The file holds the old schedule again: show it.
        Query::DisabledControls detached(qAmortization);
        qAmortization.close();
        qAmortization.setParameter(QStringLiteral("MortgageID"),
                                   qMortgage.isActive() ? currentMortgageKey() : QVariant(qint32(0)));
        qAmortization.open();
    } catch (...) {
        // The schedule could not be read back; the grids stay attached and empty.
    }
    try {
        ExpandYearGroups();
    } catch (...) {
    }
}

void TfrmMain::qAmortizationCalcFields(Query &dataSet)
{
    const Field &monthly = qMortgage.field(u"MonthlyPayment");
    report::CalculateScheduleRow(dataSet, monthly.isForeign() ? std::nullopt : std::optional(monthly.asCurrency()));
}

QString TfrmMain::qAmortizationPayDateGetText(const Field &sender, bool) const
{
    return report::ScheduleMonthText(sender, MainConnection.regionalSettings());
}

void TfrmMain::chkGroupClick()
{
    if (ui->chkGroup->isChecked()) {
        tvAmort.groupBy(amortColumns.year);
        tvAmort.expandAll();
    } else {
        tvAmort.groupBy(-1);
    }
}

void TfrmMain::chkGrpClick()
{
    if (ui->chkGrp->isChecked()) {
        tvPrepay.groupBy(prepayColumns.year);
        tvPrepay.expandAll();
    } else {
        tvPrepay.groupBy(-1);
    }
}

void TfrmMain::pgMortChange()
{
    if (calvora::views::GroupedTableModel *view = currentScheduleView())
        view->expandAll();
}

void TfrmMain::showFocusedPage()
{
    // An amount the column refused keeps the focus in its edit, also when the
    // person switched pages: the page that holds it comes back, so that the
    // text can be seen and corrected.
    QWidget *focus = focusWidget();
    if (!focus || focus->isVisibleTo(this) || !ui->pgMort->isAncestorOf(focus))
        return;
    for (int page = 0; page < ui->pgMort->count(); ++page) {
        if (ui->pgMort->widget(page)->isAncestorOf(focus)) {
            ui->pgMort->setCurrentIndex(page);
            return;
        }
    }
}

void TfrmMain::tvAmortTotalPrincipalGetDisplayText(int record, QString &text)
{
    text = tvAmort.runningTotalText(record, amortColumns.totalPrincipal).value_or(text);
}

void TfrmMain::tvAmortTotalInterestGetDisplayText(int record, QString &text)
{
    text = tvAmort.runningTotalText(record, amortColumns.totalInterest).value_or(text);
}

void TfrmMain::tvPrepayPrincipalPaidGetDisplayText(int record, QString &text)
{
    text = tvPrepay.runningTotalText(record, prepayColumns.principalPaid).value_or(text);
}

void TfrmMain::tvPrepayInterestPaidGetDisplayText(int record, QString &text)
{
    text = tvPrepay.runningTotalText(record, prepayColumns.interestPaid).value_or(text);
}
