// The framed record grid on a window offscreen, over the mortgages of a real
// database file, driven by real mouse and key events.

#include "BrindlewwDBGrid.h"
#include "Connection.h"
#include "DataSource.h"
#include "ErrorHandler.h"
#include "FormSupport.h"
#include "Query.h"
#include "StoreFixture.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>

using namespace calvora;
using calvora::store::Query;

// A left click on a cell of the grid: its data row and column, with or
// without Shift held.
struct Click
{
    int row;
    int column;
    bool shift = false;
};
using Clicks = QList<Click>;
using Rows = QList<int>;

Q_DECLARE_METATYPE(Clicks)
Q_DECLARE_METATYPE(Frame::TFrameStyle)
Q_DECLARE_METATYPE(Frame::TSides)

namespace {

// A window with the grid over the mortgages "Loan 1" ... "Loan n" in their
// order, with the columns MortgageName and NameSequence, and a line edit
// beside it to take the focus.
class GridFixture
{
public:
    // Each record i gets the name "Loan i" at sequence i, so grid row r holds "Loan r+1". The
    // order of steps matters: the database path is set before the query opens, the data source is
    // attached before query.open() so the grid sees the opened records, and the window is shown
    // and active before any test sends mouse or key events. With records 0 the loop adds nothing
    // and the grid starts over an empty table.
    explicit GridFixture(int records = 5)
    {
        for (int i = 1; i <= records; ++i)
            store.addMortgages({{i, QStringLiteral("Loan %1").arg(i)}});
        connection.setDatabasePath(store.path());
        connection.setRegionalSettings(RegionalSettings::usEnglish());
        // Sorting by NameSequence keeps the grid's rows in the same order that storedNames reads
        // back from the file.
        query.setSql(QStringLiteral("SELECT * FROM tblMortgage\nORDER BY NameSequence"));
        source.setDataSet(&query);
        window.resize(320, 320);
        grid = new TBrindlewwDBGrid(&window);
        grid->setObjectName(QStringLiteral("dgMortgage"));
        grid->setGeometry(10, 10, 220, 200);
        // With no QFrame border, the outermost pixels that the frame tests read are expected to
        // come from the grid's own Frame settings.
        grid->setFrameShape(QFrame::NoFrame);
        // With the horizontal scroll bar always off, it never takes height from the viewport. That
        // keeps the row arithmetic in fitRows exact and leaves the vertical bar as the only one
        // the tests look at.
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Column 0 is the name column and column 1 the sequence. The selection tests treat clicks
        // in column 0 as clicks on the first column.
        grid->addColumn(QStringLiteral("MortgageName"), QStringLiteral("Mortgages"), 12);
        grid->addColumn(QStringLiteral("NameSequence"), QStringLiteral("No."), 4);
        // The line edit is the place that focus and the mouse move to when they leave the grid.
        other = new QLineEdit(&window);
        other->setGeometry(10, 260, 200, 24);
        grid->setDataSource(&source);
        query.open();
        window.show();
        window.activateWindow();
        // A timeout only warns, so the test carries on and any focus or hover problem shows up
        // later as a failed comparison.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the test window did not become active");
        // The sink captures this. Copying is deleted and the destructor resets the sink, so the
        // captured pointer never outlives the fixture.
        platform::setErrorSink([this](const QString &message) { errors << message; });
    }
    // Resetting the sink stops later messages from reaching a dead fixture. Clearing the queued
    // modal answers keeps an answer that was never used, as in the "not asked while editing" case,
    // from reaching the next test.
    ~GridFixture()
    {
        platform::resetErrorSink();
        platform::setNextModalResults({});
    }
    GridFixture(const GridFixture &) = delete;
    GridFixture &operator=(const GridFixture &) = delete;

    // Makes the grid exactly as high as its titles and this many data rows.
    void fitRows(int rows)
    {
        // The header's default section size is the height of one data row. Everything in the grid
        // that is not viewport (titles and borders) is kept, and the viewport is sized to whole
        // rows. Example: a grid 200 high with a 180-high viewport and 30-pixel rows becomes 200 -
        // 180 + 6 * 30 = 200 for six rows.
        const int rowHeight = grid->verticalHeader()->defaultSectionSize();
        grid->resize(grid->width(), grid->height() - grid->viewport()->height() + rows * rowHeight);
    }

    QPoint cellCenter(int row, int column) const
    {
        // visualRect is in viewport coordinates, which is why click sends its event to the
        // viewport rather than to the grid.
        return grid->visualRect(grid->model()->index(row, column)).center();
    }
    void click(const Click &c)
    {
        // When shift is false, an empty Qt::KeyboardModifiers() sends the click with no modifier
        // at all.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton,
                          c.shift ? Qt::ShiftModifier : Qt::KeyboardModifiers(), cellCenter(c.row, c.column));
    }

    // Moves the mouse from the line edit onto the grid, or away again.
    void mouseOntoGrid() { QTest::mouseMove(&window, grid->geometry().center()); }
    // Both points come from geometries in window coordinates, so the moves go to the window.
    // Leaving for the line edit moves the pointer out of the grid.
    void mouseAway() { QTest::mouseMove(&window, other->geometry().center()); }

    // The names in the file, in their order.
    QStringList storedNames() const
    {
        // The names are read straight from the file through the store, not through the query, so
        // the tests see what was really written or deleted. For example, the result can be "Loan
        // 1,Loan 3,Loan 5".
        const QString names =
            store
                .value(QStringLiteral("SELECT group_concat(MortgageName, ',') FROM "
                                      "(SELECT MortgageName FROM tblMortgage ORDER BY NameSequence)"))
                .toString();
        // group_concat over no rows yields NULL, which becomes an empty string. Splitting that
        // would give one empty name, so an empty result is mapped to an empty list.
        return names.isEmpty() ? QStringList() : names.split(QLatin1Char(','));
    }

    // Members are built in this order and destroyed in reverse. The store exists before the
    // connection points at it, and the window, together with its child widgets, goes away before
    // the source, query and connection it shows.
    StoreFixture store;
    store::Connection connection;
    Query query{connection, QStringLiteral("qMortgage")};
    store::DataSource source;
    QWidget window;
    // The grid and the line edit are children of the window and are deleted with it.
    TBrindlewwDBGrid *grid = nullptr;
    QLineEdit *other = nullptr;
    // Each message sent to the error sink during a test lands here. Most tests require the list to
    // stay empty.
    QStringList errors;
};

// Counts the Down-arrow key presses that reach a widget.
class DownKeyCounter : public QObject
{
public:
    int presses = 0;

protected:
    // Returning false lets the key reach the grid as usual; the filter only counts.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down)
            ++presses;
        return false;
    }
};

// A frame controller that assigns its settings to the controls it frames
// through their properties.
class TestFrameController : public IFrameController
{
public:
    // The fixed colour, style and sides are what frameControllerSetsTheFrame compares the grid
    // against.
    QColor FrameColor() const override { return Qt::blue; }
    Frame::TFrameStyle FrameStyle() const override { return Frame::fsFlatBold; }
    Frame::TSides FrameSides() const override { return Frame::sdLeft | Frame::sdRight; }
    // Each added control is recorded and then given the settings as dynamic properties. The test
    // expects the grid to end up in the list exactly once.
    void AddControl(QWidget *control) override
    {
        controls << control;
        control->setProperty("FrameVisible", true);
        control->setProperty("FrameColor", FrameColor());
        control->setProperty("FrameStyle", QVariant::fromValue(FrameStyle()));
        control->setProperty("FrameSides", QVariant::fromValue(FrameSides()));
    }
    // removeAll drops every entry for the control, so a control that was added twice still leaves
    // an empty list.
    void RemoveControl(QWidget *control) override { controls.removeAll(control); }

    QList<QWidget *> controls;
};

// The colour of the pixel a given distance inside the middle of one side.
QColor edgePixel(const QImage &image, Frame::TSide side, int inset)
{
    // Inset 0 is the outermost pixel. Right and bottom are counted back from w - 1 and h - 1, so
    // inset 1 on the right of a 220-wide image reads x = 218 at half the height.
    const int w = image.width(), h = image.height();
    switch (side) {
    case Frame::sdLeft:
        return image.pixelColor(inset, h / 2);
    case Frame::sdTop:
        return image.pixelColor(w / 2, inset);
    case Frame::sdRight:
        return image.pixelColor(w - 1 - inset, h / 2);
    case Frame::sdBottom:
        return image.pixelColor(w / 2, h - 1 - inset);
    }
    // This is reached only for a value that is not one of the four single sides, and it returns an
    // invalid QColor.
    return {};
}

QImage picture(QWidget *widget)
{
    // Converting to RGB32 makes every pixel opaque, so pixelColor can be compared directly with
    // opaque QColor values.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The order left, top, right, bottom matches the order of the counts in the framed column of
// frameIsDrawnOnlyWhenVisible_data.
const QList<Frame::TSide> everySide{Frame::sdLeft, Frame::sdTop, Frame::sdRight, Frame::sdBottom};

} // namespace

class TestFramedGrid : public QObject
{
    Q_OBJECT

private slots:
    // This runs once before the first test. Every test then builds its own fixture, and with it a
    // fresh file.
    void initTestCase() { platform::initApplication(); }

    void verticalScrollBarOnlyWhileRecordsDoNotFit_data();
    void verticalScrollBarOnlyWhileRecordsDoNotFit();
    void verticalScrollBarFollowsAddedAndRemovedRecords();
    void frameIsDrawnOnlyWhenVisible_data();
    void frameIsDrawnOnlyWhenVisible();
    void flatFrameRestsAndTakesTheFocusStyle();
    void frameControllerSetsTheFrame();
    void mouseEnterAndLeaveReachTheHandlers();
    void focusedCellEditorSilencesMouseEnterAndLeave();
    void superSelectClicks_data();
    void superSelectClicks();
    void clickOnTheLastRowPressesDown_data();
    void clickOnTheLastRowPressesDown();
    void deleteSelectedRecords_data();
    void deleteSelectedRecords();
    void deletedMortgagesTakeTheirSchedules();
    void rowPlusKeepsTwoRowsMoreThanRecords_data();
    void rowPlusKeepsTwoRowsMoreThanRecords();
    void versionCannotBeChanged();
};

// Six rows fit, so the vertical bar should appear only once the records number at least seven.
void TestFramedGrid::verticalScrollBarOnlyWhileRecordsDoNotFit_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("shown");
    QTest::newRow("fewer records than rows") << 3 << false;
    QTest::newRow("as many records as rows") << 6 << false;
    QTest::newRow("one record more than rows") << 7 << true;
}

void TestFramedGrid::verticalScrollBarOnlyWhileRecordsDoNotFit()
{
    QFETCH(int, records);
    QFETCH(bool, shown);
    GridFixture f(records);
    // The grid is fitted to six data rows before VisibleDataRowCount and the scroll bar are
    // checked.
    f.fitRows(6);
    QCOMPARE(f.grid->VisibleDataRowCount(), 6);
    // QTRY polls while events are processed, because the bar may change only after layout or
    // painting.
    QTRY_COMPARE(f.grid->ShowVertScrollBar(), shown);
    QCOMPARE(f.grid->verticalScrollBar()->isVisible(), shown);
}

void TestFramedGrid::verticalScrollBarFollowsAddedAndRemovedRecords()
{
    GridFixture f(3);
    f.fitRows(6);
    QTRY_VERIFY(!f.grid->ShowVertScrollBar());
    // The table grows from 3 to 10 records, which is more than the 6 rows, so the bar must appear.
    // Deleting sequences above 5 then leaves 5, which fit.
    for (int i = 4; i <= 10; ++i)
        f.store.addMortgages({{i, QStringLiteral("Loan %1").arg(i)}});
    // The file is changed behind the query's back, so requery is what brings the new records into
    // the grid.
    f.query.requery();
    QTRY_VERIFY(f.grid->verticalScrollBar()->isVisible());
    f.store.exec({QStringLiteral("DELETE FROM tblMortgage WHERE NameSequence > 5")});
    f.query.requery();
    QTRY_VERIFY(!f.grid->verticalScrollBar()->isVisible());
    QVERIFY(!f.grid->ShowVertScrollBar());
    QVERIFY(f.errors.isEmpty());
}

// Each count is the number of pixels from the edge in the frame colour. fsFlat draws one pixel,
// fsFlatBold draws two, and fsNone draws none.
void TestFramedGrid::frameIsDrawnOnlyWhenVisible_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<Frame::TFrameStyle>("style");
    QTest::addColumn<Frame::TSides>("sides");
    // The pixels, counted from the edge, in the frame colour on each side.
    QTest::addColumn<Rows>("framed");
    QTest::newRow("invisible frame draws nothing")
        << false << Frame::fsFlatBold << Frame::AllSides << Rows{0, 0, 0, 0};
    QTest::newRow("flat line on the left and the top")
        << true << Frame::fsFlat << (Frame::sdLeft | Frame::sdTop) << Rows{1, 1, 0, 0};
    QTest::newRow("bold line all round") << true << Frame::fsFlatBold << Frame::AllSides << Rows{2, 2, 2, 2};
    QTest::newRow("no style only erases the edge")
        << true << Frame::fsNone << Frame::AllSides << Rows{0, 0, 0, 0};
}

void TestFramedGrid::frameIsDrawnOnlyWhenVisible()
{
    QFETCH(bool, visible);
    QFETCH(Frame::TFrameStyle, style);
    QFETCH(Frame::TSides, sides);
    QFETCH(Rows, framed);
    GridFixture f;
    const QColor frameColor(200, 0, 0);
    f.grid->setFrameColor(frameColor);
    f.grid->setFrameStyle(style);
    f.grid->setFrameSides(sides);
    f.grid->setFrameVisible(visible);
    const QImage image = picture(f.grid);
    for (int i = 0; i < everySide.size(); ++i) {
        // Only insets 0 and 1 are checked, because the widest style tested is two pixels.
        for (int inset = 0; inset < 2; ++inset) {
            const QColor pixel = edgePixel(image, everySide.at(i), inset);
            const QString where = QStringLiteral("side %1, %2 pixels in").arg(i).arg(inset);
            // Pixels inside the drawn width must be the frame colour. With a visible frame, the
            // rest of the checked edge must be the grid's colour, and with an invisible frame it
            // must at least not be the frame colour.
            if (inset < framed.at(i))
                QVERIFY2(pixel == frameColor, qPrintable(where));
            else if (visible) // the edge is erased in the grid's colour first
                QVERIFY2(pixel == f.grid->Color(), qPrintable(where));
            else
                QVERIFY2(pixel != frameColor, qPrintable(where));
        }
    }
}

void TestFramedGrid::flatFrameRestsAndTakesTheFocusStyle()
{
    GridFixture f;
    const QColor frameColor(0, 120, 0);
    f.grid->setFrameColor(frameColor);
    // The flat style is the resting look. The focus style is expected while the mouse is over the
    // grid or the grid has the focus.
    f.grid->setFrameFlatStyle(Frame::fsFlat);
    f.grid->setFrameFocusStyle(Frame::fsFlatBold);
    f.mouseAway();
    f.other->setFocus();
    QVERIFY(!f.grid->FrameVisible());

    // Turning FrameFlat on makes the frame visible on all four sides in the resting style.
    f.grid->setFrameFlat(true);
    QVERIFY(f.grid->FrameVisible());
    QCOMPARE(f.grid->FrameSides(), Frame::AllSides);
    QCOMPARE(f.grid->FrameStyle(), Frame::fsFlat);
    // Resting: a one-pixel line; the second pixel is the grid's colour.
    QImage image = picture(f.grid);
    QCOMPARE(edgePixel(image, Frame::sdBottom, 0), frameColor);
    QCOMPARE(edgePixel(image, Frame::sdBottom, 1), f.grid->Color());

    // With the mouse over the grid the bold focus style applies, so the second pixel in from the
    // bottom also turns the frame colour.
    f.mouseOntoGrid();
    QCOMPARE(f.grid->FrameStyle(), Frame::fsFlatBold);
    image = picture(f.grid);
    QCOMPARE(edgePixel(image, Frame::sdBottom, 1), frameColor);

    f.mouseAway();
    QCOMPARE(f.grid->FrameStyle(), Frame::fsFlat);

    // Focused, the grid keeps the focus style when the mouse leaves.
    f.mouseOntoGrid();
    f.grid->setFocus(Qt::MouseFocusReason);
    QVERIFY(f.grid->hasFocus());
    f.mouseAway();
    QCOMPARE(f.grid->FrameStyle(), Frame::fsFlatBold);

    // Losing the focus rests the frame even with the mouse over the grid.
    f.mouseOntoGrid();
    // Tab focus moves to the line edit while the mouse is still over the grid.
    f.other->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.grid->FrameStyle(), Frame::fsFlat);

    // With FrameFlat off, hovering no longer switches to the focus style.
    f.grid->setFrameFlat(false);
    f.mouseOntoGrid();
    QCOMPARE(f.grid->FrameStyle(), Frame::fsFlat);
    QVERIFY(f.errors.isEmpty());
}

void TestFramedGrid::frameControllerSetsTheFrame()
{
    GridFixture f;
    TestFrameController controller;
    // The controller is set through the property system as an interface pointer. The grid is
    // expected to register itself with AddControl and take its settings.
    f.grid->setProperty("FrameController", QVariant::fromValue<IFrameController *>(&controller));
    QCOMPARE(controller.controls, QList<QWidget *>{f.grid});
    QVERIFY(f.grid->FrameVisible());
    QCOMPARE(f.grid->FrameColor(), QColor(Qt::blue));
    QCOMPARE(f.grid->FrameSides(), Frame::sdLeft | Frame::sdRight);
    const QImage image = picture(f.grid);
    // The second pixel on the left is framed because the style is bold. The top is not among the
    // sides, so it stays unframed.
    QCOMPARE(edgePixel(image, Frame::sdLeft, 1), QColor(Qt::blue));
    QVERIFY(edgePixel(image, Frame::sdTop, 0) != QColor(Qt::blue));

    // Clearing the controller is expected to call RemoveControl for the grid.
    f.grid->setFrameController(nullptr);
    QVERIFY(controller.controls.isEmpty());
}

void TestFramedGrid::mouseEnterAndLeaveReachTheHandlers()
{
    GridFixture f;
    QList<QObject *> entered, left;
    f.grid->OnMouseEnter = [&](QObject *sender) { entered << sender; };
    f.grid->OnMouseLeave = [&](QObject *sender) { left << sender; };
    // Moving away first makes the next move a real entry onto the grid.
    f.mouseAway();
    f.mouseOntoGrid();
    QCOMPARE(entered, QList<QObject *>{f.grid});
    QVERIFY(left.isEmpty());
    f.mouseAway();
    QCOMPARE(left, QList<QObject *>{f.grid});

    // Losing the focus counts as the mouse leaving.
    f.grid->setFocus(Qt::MouseFocusReason);
    f.other->setFocus(Qt::TabFocusReason);
    QCOMPARE(left.size(), 2);
    QCOMPARE(entered.size(), 1);
}

void TestFramedGrid::focusedCellEditorSilencesMouseEnterAndLeave()
{
    GridFixture f;
    int entered = 0, left = 0;
    f.grid->OnMouseEnter = [&](QObject *) { ++entered; };
    f.grid->OnMouseLeave = [&](QObject *) { ++left; };
    f.grid->setFrameFlatStyle(Frame::fsFlat);
    f.grid->setFrameFocusStyle(Frame::fsFlatBold);
    f.grid->setFrameFlat(true);
    // mouseAway may itself fire a leave, so the count is reset before the part under test.
    f.mouseAway();
    left = 0;

    // F2 on a name opens its editor, which takes the focus.
    f.mouseOntoGrid();
    // Clicking row 1 in the name column makes that cell current, so F2 edits the name of "Loan 2".
    f.click({1, 0});
    QTest::keyClick(f.grid, Qt::Key_F2);
    QVERIFY(f.grid->InplaceEditor() && f.grid->InplaceEditor()->hasFocus());
    QCOMPARE(left, 0); // the grid lost the focus to its own editor
    QCOMPARE(entered, 1);
    // The frame style is remembered here so the hovering below can be shown not to change it while
    // the editor is open.
    const Frame::TFrameStyle style = f.grid->FrameStyle();

    f.mouseAway();
    f.mouseOntoGrid();
    f.mouseAway();
    QCOMPARE(entered, 1);
    QCOMPARE(left, 0);
    QCOMPARE(f.grid->FrameStyle(), style);

    // With the editor closed the events come again.
    QTest::keyClick(f.grid->InplaceEditor(), Qt::Key_Escape);
    QTRY_VERIFY(!f.grid->InplaceEditor());
    f.mouseOntoGrid();
    QCOMPARE(entered, 2);
    QVERIFY(f.errors.isEmpty());
}

void TestFramedGrid::superSelectClicks_data()
{
    QTest::addColumn<bool>("superSelect");
    QTest::addColumn<Clicks>("clicks");
    QTest::addColumn<Rows>("selected");
    QTest::addColumn<bool>("rowSelect");
    // With SuperSelect, a click in column 0 toggles its row and switches to row select. A click
    // elsewhere clears the selection and returns to editing, and Shift selects from the last
    // clicked row in any column. Trace: in "next range starts where the last ended", clicking 4
    // then Shift-clicking 3 gives {3, 4}, and Shift-clicking 1 from 3 adds 1 to 3, giving {1, 2,
    // 3, 4}.
    QTest::newRow("first column selects") << true << Clicks{{1, 0}} << Rows{1} << true;
    QTest::newRow("second click unselects") << true << Clicks{{1, 0}, {1, 0}} << Rows{} << true;
    QTest::newRow("two records") << true << Clicks{{3, 0}, {1, 0}} << Rows{1, 3} << true;
    QTest::newRow("another column clears and edits again")
        << true << Clicks{{1, 0}, {3, 0}, {2, 1}} << Rows{} << false;
    QTest::newRow("shift range downwards") << true << Clicks{{1, 0}, {3, 0, true}} << Rows{1, 2, 3} << true;
    QTest::newRow("shift range upwards") << true << Clicks{{4, 0}, {2, 0, true}} << Rows{2, 3, 4} << true;
    QTest::newRow("shift range from the last click anywhere")
        << true << Clicks{{0, 1}, {2, 0, true}} << Rows{0, 1, 2} << true;
    QTest::newRow("next range starts where the last ended")
        << true << Clicks{{4, 0}, {3, 0, true}, {1, 0, true}} << Rows{1, 2, 3, 4} << true;
    QTest::newRow("shift range in edit mode")
        << true << Clicks{{1, 1}, {3, 1, true}} << Rows{1, 2, 3} << false;
    QTest::newRow("without SuperSelect nothing is selected")
        << false << Clicks{{1, 0}, {3, 0, true}} << Rows{} << false;
}

void TestFramedGrid::superSelectClicks()
{
    QFETCH(bool, superSelect);
    QFETCH(Clicks, clicks);
    QFETCH(Rows, selected);
    QFETCH(bool, rowSelect);
    GridFixture f;
    f.grid->setSuperSelect(superSelect);
    for (const Click &c : clicks)
        f.click(c);
    QCOMPARE(f.grid->SelectedRows(), selected);
    QCOMPARE(bool(f.grid->Options() & TBrindlewwDBGrid::dgRowSelect), rowSelect);
    QCOMPARE(bool(f.grid->Options() & TBrindlewwDBGrid::dgEditing), !rowSelect);
    // Whatever the clicks do, the grid's current row must stay on the query's current record.
    QCOMPARE(f.grid->currentIndex().row(), f.query.currentRow());
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));

    // Switching SuperSelect off returns to editing and clears the selection.
    if (superSelect) {
        f.grid->setSuperSelect(false);
        QVERIFY(f.grid->SelectedRows().isEmpty());
        // Options must be exactly editing plus the always-shown editor, with row select gone.
        QCOMPARE(f.grid->Options(), TBrindlewwDBGrid::dgEditing | TBrindlewwDBGrid::dgAlwaysShowEditor);
    }
}

void TestFramedGrid::clickOnTheLastRowPressesDown_data()
{
    QTest::addColumn<bool>("rowPlus");
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("presses");
    // A click in column 1 on the last row should send one Down key. With RowPlus, that last row is
    // the blank row after the five records (row 5), not record 4. Row 5 of a record being appended
    // sends nothing.
    QTest::newRow("last record") << false << false << 4 << 1;
    QTest::newRow("another record") << false << false << 3 << 0;
    QTest::newRow("blank row after the records") << true << false << 5 << 1;
    QTest::newRow("last record with a blank row after it") << true << false << 4 << 0;
    QTest::newRow("new record being inserted") << false << true << 5 << 0;
}

void TestFramedGrid::clickOnTheLastRowPressesDown()
{
    QFETCH(bool, rowPlus);
    QFETCH(bool, inserting);
    QFETCH(int, row);
    QFETCH(int, presses);
    GridFixture f;
    f.grid->setRowPlus(rowPlus);
    f.grid->setSuperSelect(true);
    // The records are read again once RowPlus and SuperSelect are set, before any insert begins.
    f.query.requery();
    if (inserting)
        f.query.append();
    // The counter is installed after setup, so only Down keys that follow the click are counted.
    DownKeyCounter counter;
    f.grid->installEventFilter(&counter);
    f.click({row, 1});
    QCOMPARE(counter.presses, presses);
    QVERIFY(f.errors.isEmpty());
}

void TestFramedGrid::deleteSelectedRecords_data()
{
    QTest::addColumn<Clicks>("clicks");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("remaining");
    const QStringList all{QStringLiteral("Loan 1"), QStringLiteral("Loan 2"), QStringLiteral("Loan 3"),
                          QStringLiteral("Loan 4"), QStringLiteral("Loan 5")};
    // Rows 1 and 3 hold "Loan 2" and "Loan 4", so OK leaves the other three. Rows 0 to 2 make up
    // the range, and rows 0 to 4 cover every record.
    QTest::newRow("OK deletes exactly the selected")
        << Clicks{{1, 0}, {3, 0}} << int(QMessageBox::Ok) << true
        << QStringList{QStringLiteral("Loan 1"), QStringLiteral("Loan 3"), QStringLiteral("Loan 5")};
    QTest::newRow("Cancel deletes nothing")
        << Clicks{{1, 0}, {3, 0}} << int(QMessageBox::Cancel) << true << all;
    QTest::newRow("a range") << Clicks{{0, 0}, {2, 0, true}} << int(QMessageBox::Ok) << true
                             << QStringList{QStringLiteral("Loan 4"), QStringLiteral("Loan 5")};
    QTest::newRow("all records") << Clicks{{0, 0}, {4, 0, true}} << int(QMessageBox::Ok) << true
                                 << QStringList();
    // The second click, in column 1, clears the selection and returns to editing, so Delete asks
    // nothing and deletes nothing.
    QTest::newRow("not asked while editing")
        << Clicks{{1, 0}, {3, 1}} << int(QMessageBox::Ok) << false << all;
}

void TestFramedGrid::deleteSelectedRecords()
{
    QFETCH(Clicks, clicks);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QStringList, remaining);
    GridFixture f;
    f.grid->setSuperSelect(true);
    for (const Click &c : clicks)
        f.click(c);
    // The selection is taken before Delete, so it can be compared when nothing is removed.
    const Rows selected = f.grid->SelectedRows();
    // The queued answer is what the next modal dialog returns instead of showing a real box.
    platform::setNextModalResults({answer});
    QTest::keyClick(f.grid, Qt::Key_Delete);
    // One answer was queued, so 0 left means the confirmation was shown, and 1 left means it never
    // was.
    QCOMPARE(platform::queuedModalResults(), asked ? 0 : 1);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    QCOMPARE(f.storedNames(), remaining);
    QCOMPARE(f.query.recordCount(), remaining.size());
    QCOMPARE(f.grid->model()->rowCount(), remaining.size());
    // The selection must survive when all five records remain and must be empty once any were
    // deleted.
    QCOMPARE(f.grid->SelectedRows(), remaining.size() == 5 ? selected : Rows{});
    QCOMPARE(f.grid->currentIndex().row(), f.query.currentRow());
}

void TestFramedGrid::deletedMortgagesTakeTheirSchedules()
{
    GridFixture f;
    // Schedule rows of "Loan 2", "Loan 3" and "Loan 4".
    f.store.exec({QStringLiteral("INSERT INTO tblAmortization (MortgageID, PayDate) VALUES (2, '2024-01-01'), "
                                 "(2, '2024-02-01'), (3, '2024-01-01'), (4, '2024-01-01')")});
    // Clicking rows 1 and 3 selects "Loan 2" and "Loan 4". Their schedule rows must go with them,
    // while the row for "Loan 3" stays.
    f.grid->setSuperSelect(true);
    f.click({1, 0});
    f.click({3, 0});
    platform::setNextModalResults({int(QMessageBox::Ok)});
    QTest::keyClick(f.grid, Qt::Key_Delete);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    QCOMPARE(f.storedNames(), (QStringList{QStringLiteral("Loan 1"), QStringLiteral("Loan 3"), QStringLiteral("Loan 5")}));
    // "Loan 3" keeps its schedule row.
    QCOMPARE(f.store.value(QStringLiteral("SELECT group_concat(MortgageID, ',') FROM tblAmortization")).toString(),
             QStringLiteral("3"));
}

void TestFramedGrid::rowPlusKeepsTwoRowsMoreThanRecords_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("rowPlus");
    QTest::addColumn<bool>("titles");
    QTest::addColumn<int>("rows");
    // The expected RowCount is 7 for five records with RowPlus whether or not titles are shown, 2
    // for an empty table, and 6 with RowPlus off.
    QTest::newRow("five records") << 5 << true << true << 7;
    QTest::newRow("five records without titles") << 5 << true << false << 7;
    QTest::newRow("no records") << 0 << true << true << 2;
    QTest::newRow("RowPlus off") << 5 << false << true << 6;
}

void TestFramedGrid::rowPlusKeepsTwoRowsMoreThanRecords()
{
    QFETCH(int, records);
    QFETCH(bool, rowPlus);
    QFETCH(bool, titles);
    QFETCH(int, rows);
    GridFixture f(records);
    // The model tester checks the model's consistency on every change the test causes and reports
    // problems as test failures.
    QAbstractItemModelTester tester(f.grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.grid->horizontalHeader()->setVisible(titles);
    f.grid->setRowPlus(rowPlus);
    QTRY_COMPARE(f.grid->RowCount(), rows); // from the next painting on

    // A record added in the file and read again.
    f.store.addMortgages({{99, QStringLiteral("Added")}});
    f.query.requery();
    // One more record raises RowCount by exactly one.
    QCOMPARE(f.grid->RowCount(), rows + 1);
    // Blank rows show nothing and cannot become current.
    const QModelIndex last = f.grid->model()->index(f.grid->model()->rowCount() - 1, 0);
    QCOMPARE(last.data().toString().isEmpty(), rowPlus);
    f.click({last.row(), 0});
    // A click on a blank row leaves the current record where it was, at row 0. Without RowPlus,
    // the click lands on the added record at index records.
    QCOMPARE(f.query.currentRow(), rowPlus ? 0 : records);
    QVERIFY(f.errors.isEmpty());
}

void TestFramedGrid::versionCannotBeChanged()
{
    // A bare grid, with no window or data, is enough for the property check.
    TBrindlewwDBGrid grid;
    QCOMPARE(grid.property("_Version").toString(), QStringLiteral("1.01 - 09.21.2001"));
    // Writing the property is ignored, so reading it back gives the same text as before.
    grid.setProperty("_Version", QStringLiteral("2.00"));
    QCOMPARE(grid.property("_Version").toString(), QStringLiteral("1.01 - 09.21.2001"));
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(TestFramedGrid)
#include "test_framedgrid.moc"
