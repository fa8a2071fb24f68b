#include "WindowBench.h"

#include "ShownWindow.h"
#include "Timing.h"

#include "DBEdit.h"
#include "Field.h"
#include "GroupedTableView.h"
#include "LoanMath.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QSet>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace calvora::bench {

namespace {

// The widgets bound to the eight result columns, some of them twice: on the
// Monthly Payment page and on the Biweekly Payment page.
constexpr const char *ResultFields[] = {
    "edtMonthly",         "edtInterest",        "edtTotal",           "CvDBCurrencyEdit6",
    "CvDBCurrencyEdit8",  "CvDBCurrencyEdit9",  "CvDBCurrencyEdit10", "CvDBCurrencyEdit11",
    "CvDBCurrencyEdit12", "CvDBCurrencyEdit13", "RzDBNumericEdit2",
};

// Whether the column holds the figure the calculation gives for it.
bool holdsResult(const store::Field &column, const PaymentResults &results)
{
    const QString &name = column.name();
    if (name == QLatin1String("BiweeklyTerm"))
        return column.asInteger() == results.biweeklyTerm;
    const struct
    {
        const char *name;
        Currency value;
    } figures[] = {
        {"MonthlyPayment", results.monthlyPayment},
        {"TotalPayment", results.totalPayment},
        {"TotalInterest", results.totalInterest},
        {"BiweeklyPayment", results.biweeklyPayment},
        {"BiweeklyTotal", results.biweeklyTotal},
        {"BiweeklyTotalInterest", results.biweeklyTotalInterest},
        {"BiweeklyInterestSaved", results.biweeklyInterestSaved},
    };
    for (const auto &figure : figures) {
        if (name == QLatin1String(figure.name))
            return column.asCurrency() == figure.value;
    }
    throw Error("the field is bound to " + name.toStdString() + ", not to a result of the calculation");
}

// Throws unless every edit shows the new figure: its column holds the
// calculated value and its text is the one it loads from the column (loading
// it once more leaves the text as it is).
void requireShown(const std::vector<std::pair<const char *, platform::DBEdit *>> &edits,
                  const PaymentResults &results, double rate)
{
    for (const auto &[name, edit] : edits) {
        const store::Field *column = edit->field();
        if (!column)
            throw Error(std::string(name) + " is bound to no column");
        if (!holdsResult(*column, results))
            throw Error(std::string(name) + ": " + column->name().toStdString() +
                        " does not hold the figure for " + std::to_string(rate) + " %");
        const QString shown = edit->text();
        edit->reset();
        if (edit->text() != shown)
            throw Error(std::string(name) + " showed \"" + shown.toStdString() + "\" instead of \"" +
                        edit->text().toStdString() + "\"");
    }
}

// Whether the grid shows its last row whole at the bottom of its rows area:
// the lowest row drawn has none below it. Scrolled to the end, the rows area
// may reach below the last row by less than a row's height.
bool showsLastRow(const platform::GroupedTableView &grid)
{
    const QWidget *rows = grid.viewport();
    const int x = rows->width() / 2;
    for (int y = rows->height() - 1; y >= 0; --y) {
        const QModelIndex lowest = grid.indexAt(QPoint(x, y));
        if (lowest.isValid())
            return !grid.indexBelow(lowest).isValid() && grid.visualRect(lowest).bottom() < rows->height();
    }
    return false;
}

// Whether the image has text in the band from x to x + width: a pixel as
// dark as the grid's black text, which no background, line or fill of the
// grid is.
bool hasTextIn(const QImage &image, int x, int width)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int dx = 0; dx < width; ++dx) {
            const QRgb pixel = image.pixel(std::clamp(x + dx, 0, image.width() - 1), y);
            if (qRed(pixel) < 0x60 && qGreen(pixel) < 0x60 && qBlue(pixel) < 0x60)
                return true;
        }
    }
    return false;
}

// Counts the paint events a widget receives from the moment it is watched.
class PaintCounter : public QObject
{
public:
    void watch(QWidget &widget) { widget.installEventFilter(this); }
    int count() const { return m_count; }
    void reset() { m_count = 0; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// Throws unless the window shows the selected mortgage of the list (its row
// in mortgages) with its whole schedule in both schedule views, and no error
// was reported.
void requireSelected(const TfrmMain &form, const QStringList &errors,
                     const std::vector<ScheduledMortgage> &mortgages, int row)
{
    if (!errors.isEmpty())
        throw Error("the main window reported: " + errors.join(QStringLiteral("; ")).toStdString());
    if (form.qMortgage.recordCount() != ScheduledMortgageCount)
        throw Error("the mortgage list read " + std::to_string(form.qMortgage.recordCount()) +
                    " rows, expected " + std::to_string(ScheduledMortgageCount));
    if (form.qMortgage.currentRow() != row)
        throw Error("the current mortgage is row " + std::to_string(form.qMortgage.currentRow()) + ", not " +
                    std::to_string(row));
    const ScheduledMortgage &expected = mortgages.at(std::size_t(row));
    if (form.qMortgage.field(u"MortgageID").asInteger() != expected.mortgageId)
        throw Error("the current mortgage is not the mortgage of row " + std::to_string(row));
    if (form.qAmortization.recordCount() != ScheduledTerm ||
        form.qAmortization.field(u"MortgageID").asInteger() != expected.mortgageId)
        throw Error("the schedule query does not hold the 360 months of the mortgage of row " +
                    std::to_string(row));
    for (const views::GroupedTableModel *view : {&form.tvAmort, &form.tvPrepay}) {
        if (view->recordCount() != ScheduledTerm)
            throw Error("a schedule view holds " + std::to_string(view->recordCount()) +
                        " months, expected " + std::to_string(ScheduledTerm));
    }
    // The sums tell one mortgage's months from another's.
    if (form.tvAmort.footerValue(form.amortColumns.interestSum) != expected.interest)
        throw Error("the payment view's Interest sum is not that of the mortgage of row " +
                    std::to_string(row));
    if (form.tvPrepay.footerValue(form.prepayColumns.actualInterestSum) != expected.actualInterest)
        throw Error("the prepayment view's ActualInterest sum is not that of the mortgage of row " +
                    std::to_string(row));
}

// Notes which windows of the program receive a paint event while it lives.
class WindowPaintWatcher : public QObject
{
public:
    WindowPaintWatcher() { QCoreApplication::instance()->installEventFilter(this); }
    ~WindowPaintWatcher() override { QCoreApplication::instance()->removeEventFilter(this); }
    WindowPaintWatcher(const WindowPaintWatcher &) = delete;
    WindowPaintWatcher &operator=(const WindowPaintWatcher &) = delete;

    bool painted(const QWidget &window) const { return m_painted.contains(&window); }
    // Whether every shown window of the program has painted (and one is shown).
    bool everyShownWindowPainted() const
    {
        bool anyShown = false;
        for (const QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            anyShown = true;
            if (!painted(*window))
                return false;
        }
        return anyShown;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow())
            m_painted.insert(watched);
        return false;
    }

private:
    QSet<const QObject *> m_painted;
};

} // namespace

// From a click on Calculate until every field bound to a result shows the new
// figure, repaints included. The current mortgage gets fixed inputs, and each
// run a rate 0.01 % above the last, so that every click changes the figures.
// The record is never stored: the file stays as it was.
double calculateClick(const QString &folder)
{
    ShownWindow shown(folder);
    TfrmMain &form = shown.form;
    const QStringList &errors = shown.errors();

    auto *calculate = &shown.driver.require<QAbstractButton>("btnCalculate");
    std::vector<std::pair<const char *, platform::DBEdit *>> edits;
    for (const char *name : ResultFields) {
        QWidget *widget = form.findChild<QWidget *>(QString::fromLatin1(name));
        if (!widget) {
            std::fprintf(stderr, "calvora-bench: calculate_click: the main window has no %s yet, left out\n",
                         name);
            continue;
        }
        auto *edit = qobject_cast<platform::DBEdit *>(widget);
        if (!edit)
            throw Error(std::string(name) + " is not a data-aware edit");
        edits.emplace_back(name, edit);
    }
    auto *monthly = &shown.driver.require<platform::DBEdit>("edtMonthly");

    store::Query &mortgage = form.qMortgage;
    const Currency loan = Currency::fromRaw(money(200000.0));
    constexpr std::int32_t term = 360;
    mortgage.edit();
    mortgage.field(u"LoanAmount").setCurrency(loan);
    mortgage.field(u"TermInMonth").setInteger(term);

    int run = 0;
    const double ms = medianMs([&] {
        const double rate = 6.0 + 0.01 * run++;
        mortgage.field(u"InterestRate").setDouble(rate);
        const PaymentResults expected = CalculatePayments(PaymentInputs{loan, rate, term});
        // The inputs' own repaints run before the timed part.
        QCoreApplication::processEvents();
        if (!calculate->isEnabled())
            throw Error("Calculate is not enabled at " + std::to_string(rate) + " %");
        const QString before = monthly->text();

        Stopwatch watch;
        calculate->click();
        QCoreApplication::processEvents();
        const double elapsed = watch.elapsedMs();

        // Nothing runs between the stop and these checks: what they find is
        // what the fields showed when the time was taken.
        if (!errors.isEmpty())
            throw Error("Calculate failed: " + errors.join(QStringLiteral("; ")).toStdString());
        if (monthly->text() == before)
            throw Error("edtMonthly still shows \"" + before.toStdString() + "\" after Calculate at " +
                        std::to_string(rate) + " %");
        requireShown(edits, expected, rate);
        return elapsed;
    });

    mortgage.cancel();
    return ms;
}

// Painting one screenful of the payment grid at the end of a schedule of
// term months: every shown row with its cells, each "Principal Paid" and
// "Interest Paid" cell asking the window for its running total. Without the
// grouping by year a running total adds up every month from the first; the
// baseline is the same paint with the grouping, where it adds up at most the
// twelve months of its year. The rows area is rendered into an image, as a
// repaint of the grid paints it.
void schedulePaintFlatEnd(const QString &folder, std::int32_t term)
{
    ShownWindow shown(folder);
    TfrmMain &form = shown.form;
    const QStringList &errors = shown.errors();
    shown.showScheduleOf(term);
    auto *group = &shown.driver.require<QAbstractButton>("chkGroup");
    auto *grid = &shown.driver.require<platform::GroupedTableView>("grdAmort");
    const int runningTotal = form.amortColumns.totalPrincipal;

    auto paintAtEnd = [&](bool grouped) {
        if (group->isChecked() != grouped)
            group->click(); // chkGroupClick
        QCoreApplication::processEvents();
        if (!errors.isEmpty())
            throw Error("Summary each year failed: " + errors.join(QStringLiteral("; ")).toStdString());
        if (form.tvAmort.isGrouped() != grouped)
            throw Error(std::string("the payment view is ") + (grouped ? "not " : "") + "grouped");
        grid->scrollToBottom();
        QCoreApplication::processEvents();
        if (!showsLastRow(*grid))
            throw Error("the payment grid does not show its last row");

        QImage image(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        const double ms = medianMs([&] {
            image.fill(Qt::white);
            Stopwatch watch;
            grid->viewport()->render(&image);
            return watch.elapsedMs();
        });
        if (!errors.isEmpty())
            throw Error("painting the payment grid failed: " +
                        errors.join(QStringLiteral("; ")).toStdString());
        const QHeaderView *header = grid->header();
        if (!hasTextIn(image, header->sectionViewportPosition(runningTotal),
                       header->sectionSize(runningTotal)))
            throw Error("the payment grid painted no running totals");
        return ms;
    };
    const double flatMs = paintAtEnd(false);
    const double groupedMs = paintAtEnd(true);

    report("schedule_paint_flat_end", flatMs, groupedMs);
}

// The main window's start, as when the program starts, on the file of 100
// scheduled mortgages: from constructing TfrmMain (the form set up, its
// queries, events and bound controls, FormCreate) through show() (FormShow:
// the side bar with the mortgage list placed and shown where the platform
// floats it, the list opened, the first mortgage's 360 months read and both
// schedule views built) until the main window and every other window it
// shows at start (the side bar) have been painted for the first time. The
// end is taken when the processEvents call in which the last of them
// received its first paint event returns: by then that window and every
// visible child of it are painted and the result handed to the screen. The
// window is deleted after each run, outside the timed part, without closing
// it (so no closing dialog is asked). A run takes long: fewer runs.
double windowStartFirstPaint(const QString &folder, const std::vector<ScheduledMortgage> &mortgages)
{
    support::ErrorRecorder capture;
    const QStringList &errors = capture.errors;

    const double ms = medianMs(
        [&] {
            WindowPaintWatcher painted;
            Stopwatch watch;
            auto form = std::make_unique<TfrmMain>(RegionalSettings::usEnglish(),
                                                   store::DatabaseLocation::inFolder(folder));
            frmMain = form.get();
            form->show(); // FormShow opens the store
            while (!painted.everyShownWindowPainted()) {
                QCoreApplication::processEvents();
                if (watch.elapsedMs() > 10000.0)
                    throw Error("the windows of the start were not painted within 10 s");
            }
            const double elapsed = watch.elapsedMs();

            if (!painted.painted(*form))
                throw Error("the main window was not painted at its start");
            requireSelected(*form, errors, mortgages, 0);
            if (form->width() != 632 || form->clientHeight() != 446)
                throw Error("the main window's client area is " + std::to_string(form->width()) + "x" +
                            std::to_string(form->clientHeight()) + ", not its designed 632x446");
            frmMain = nullptr;
            form.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            return elapsed;
        },
        1, 9);

    return ms;
}

// Selecting another mortgage in the list, as a click on its row does
// (Query::moveTo): the pending edit completed, the new row made current,
// qMortgageAfterScroll reopening the schedule query for its 360 months, both
// schedule views rebuilt and their year groups opened, every bound control
// reloaded; then the posted work run (processEvents: layouts and the
// window's repaint) until the payment grid on the "Payment Schedule" page,
// which is at the front, has painted its rows area with the new schedule. If
// the posted repaint did not reach that area, it is repainted at once inside
// the timed part. Runs alternate between the first two rows of the list.
double selectMortgage(const QString &folder, const std::vector<ScheduledMortgage> &mortgages)
{
    ShownWindow shown(folder, int(mortgages.size()));
    TfrmMain &form = shown.form;
    const QStringList &errors = shown.errors();
    requireSelected(form, errors, mortgages, 0);
    shown.showPaymentSchedulePage();
    auto *grid = &shown.driver.require<QTreeView>("grdAmort");
    if (!grid->isVisible())
        throw Error("the payment grid is not visible");
    PaintCounter gridPainted;
    gridPainted.watch(*grid->viewport());

    int run = 0;
    const double ms = medianMs([&] {
        const int row = run++ % 2 == 0 ? 1 : 0;
        gridPainted.reset();
        Stopwatch watch;
        form.qMortgage.moveTo(row);
        QCoreApplication::processEvents();
        if (gridPainted.count() == 0)
            grid->viewport()->repaint();
        const double elapsed = watch.elapsedMs();

        requireSelected(form, errors, mortgages, row);
        if (gridPainted.count() == 0)
            throw Error("the payment grid was not painted after the selection");
        return elapsed;
    });

    return ms;
}

} // namespace calvora::bench
