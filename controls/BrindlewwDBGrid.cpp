/*
 * Implements the framed record grid on top of DBGrid. A transparent child canvas paints the frame
 * over the grid, and a cell delegate marks multi-selected rows and remembers the in-place editor.
 * Selected records are kept as values of the query's key field rather than in the view's selection
 * model, and a model reset with a different query clears them. Frame setters store a value and
 * call RepaintFrame, which also applies the RowPlus rule. RowPlus keeps the row count at the
 * record count plus two, both on each model re-read and through a queued call after a paint.
 * SuperSelect switches the grid between row-selection mode (clicks in column 0) and cell editing,
 * and Delete, after confirmation, deletes the selected records from last to first.
 */
#include "BrindlewwDBGrid.h"

#include "FlagScope.h"

#include "ErrorHandler.h"
#include "Field.h"
#include "Query.h"
#include "StoreError.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QStyledItemDelegate>

#include <exception>

using calvora::platform::guarded;
using calvora::store::Query;
using calvora::store::StoreError;

// The canvas the frame is drawn on: a widget over the whole grid, above its
// cells, titles and scroll bars, that lets every mouse event through and
// paints nothing but the frame.
class TBrindlewwDBGrid::FrameCanvas : public QWidget
{
public:
    explicit FrameCanvas(TBrindlewwDBGrid &grid) : QWidget(&grid), m_grid(grid)
    {
        // Mouse events pass through to the grid beneath, so the canvas can sit on top of
        // everything without taking clicks or hovering away from the cells.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(grid.rect());
        // Starts hidden; FFrameVisible starts false, so the first setFrameVisible(true) is a
        // change and shows the canvas.
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_grid.PaintFrame(painter);
    }

private:
    TBrindlewwDBGrid &m_grid;
};

// Cells show selected records as selected while several can be selected,
// and the grid knows the editor it shows in a cell.
class TBrindlewwDBGrid::CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(TBrindlewwDBGrid &grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The grid keeps this for InplaceEditor and EditorHoldsFocus; FFrameCanvas aside,
        // FInplaceEditor is a QPointer, so it reads null once the editor is destroyed.
        m_grid.FInplaceEditor = editor;
        return editor;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Multi-selection lives in FSelected as record keys, so the selected look is added cell by
        // cell here rather than coming from the view's selection model.
        if ((m_grid.FOptions & dgMultiSelect) && m_grid.IsRowSelected(index.row()))
            option->state |= QStyle::State_Selected;
    }

private:
    TBrindlewwDBGrid &m_grid;
};

TBrindlewwDBGrid::TBrindlewwDBGrid(QWidget *parent) : DBGrid(parent)
{
    FFrameCanvas = new FrameCanvas(*this);
    setItemDelegate(new CellDelegate(*this));
    // Turns the default dgEditing into the view's edit triggers and item selection from the start.
    setOptions(FOptions);
    // The RowPlus rule follows every re-read of the rows, in the same reset.
    tableModel().setBlankRowsOnRead([this] {
        const Query *q = tableModel().query();
        if (!FRowPlus || !q || q->state() != Query::State::Browse)
            return 0;
        // Blank rows needed for a total of recordCount + 2 grid rows. Example: 5 records, titles
        // shown, 5 record rows gives 5 + 2 - 1 - 5 = 1 blank row; with titles hidden it gives 2.
        return q->recordCount() + 2 - TitleRows() - tableModel().recordRows();
    });
    // Selected records are those of one query: another query's records are
    // not selected.
    connect(&tableModel(), &QAbstractItemModel::modelReset, this, [this] {
        Query *q = tableModel().query();
        // Compares query pointers only, so re-reading the same query keeps the selected keys.
        if (q && q != FSelectionQuery) {
            FSelected.clear();
            FSelectionQuery = q;
        }
    });
}

TBrindlewwDBGrid::~TBrindlewwDBGrid()
{
    // A controller does not own its controls, so the grid unregisters itself; the QPointer skips
    // this when the controller is already gone.
    if (FFrameController)
        FFrameController->RemoveControl(this);
}

// ---- the frame ----

void TBrindlewwDBGrid::setFrameController(IFrameController *controller)
{
    if (FFrameController && FFrameController != controller)
        FFrameController->RemoveControl(this);
    FFrameController = controller;
    if (controller) {
        controller->AddControl(this);
        // The settings are copied straight into the fields, with no RepaintFrame here.
        FFrameColor = controller->FrameColor();
        FFrameStyle = controller->FrameStyle();
        FFrameSides = controller->FrameSides();
    }
}

void TBrindlewwDBGrid::setFrameColor(const QColor &color)
{
    if (color == FFrameColor)
        return;
    FFrameColor = color;
    RepaintFrame();
}

void TBrindlewwDBGrid::setFrameFlatStyle(Frame::TFrameStyle style)
{
    if (style == FFrameFlatStyle)
        return;
    FFrameFlatStyle = style;
    RepaintFrame();
}

void TBrindlewwDBGrid::setFrameFocusStyle(Frame::TFrameStyle style)
{
    if (style == FFrameFocusStyle)
        return;
    FFrameFocusStyle = style;
    RepaintFrame();
}

void TBrindlewwDBGrid::setFrameSides(Frame::TSides sides)
{
    if (sides == FFrameSides)
        return;
    FFrameSides = sides;
    RepaintFrame();
}

void TBrindlewwDBGrid::setFrameStyle(Frame::TFrameStyle style)
{
    if (style == FFrameStyle)
        return;
    FFrameStyle = style;
    RepaintFrame();
}

void TBrindlewwDBGrid::setFrameVisible(bool visible)
{
    if (visible == FFrameVisible)
        return;
    FFrameVisible = visible;
    // The canvas shows or hides with the next painting.
    FFrameCanvas->setVisible(visible);
    // Raised so the canvas stays above cells, titles and scroll bars created after it.
    if (visible)
        FFrameCanvas->raise();
}

void TBrindlewwDBGrid::setFrameFlat(bool flat)
{
    if (flat == FFrameFlat)
        return;
    FFrameFlat = flat;
    if (flat) {
        setFrameVisible(true);
        // While loading, the sides and style read from the form description are kept.
        if (!FLoading) {
            FFrameSides = Frame::AllSides;
            FFrameStyle = FFrameFlatStyle;
        }
    }
    RepaintFrame();
    // Both the grid and its viewport are updated so the cells redraw under the new frame as well.
    update();
    viewport()->update();
}

void TBrindlewwDBGrid::RepaintFrame()
{
    ApplyRowPlus();
    // repaint() paints at once, not with the next event cycle; a hidden canvas is not painted.
    if (FFrameVisible && FFrameCanvas->isVisible())
        FFrameCanvas->repaint();
}

void TBrindlewwDBGrid::PaintFrame(QPainter &painter)
{
    if (!FFrameVisible)
        return;
    // The canvas covers the grid's rect, so the grid's width and height are the canvas's; the
    // grid's base colour is passed as the background.
    Frame::DrawFrame(painter, width(), height(), FFrameStyle, Color(), FFrameColor, FFrameSides, true);
}

void TBrindlewwDBGrid::UpdateFrameState(bool viaMouse, bool over)
{
    if (viaMouse)
        FMouseOver = over;
    if (!FFrameFlat)
        return;
    // Example: flat mode, no focus, mouse leaves gives FFrameFlatStyle; focus still held keeps
    // FFrameFocusStyle even after the mouse leaves.
    FFrameStyle = hasFocus() || FMouseOver ? FFrameFocusStyle : FFrameFlatStyle;
    RepaintFrame();
}

void TBrindlewwDBGrid::resizeEvent(QResizeEvent *event)
{
    DBGrid::resizeEvent(event);
    // The canvas must cover the whole grid after every resize, and is raised again above the
    // children.
    FFrameCanvas->setGeometry(rect());
    FFrameCanvas->raise();
}

// ---- the mouse and the focus ----

void TBrindlewwDBGrid::DoMouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TBrindlewwDBGrid::DoMouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

QWidget *TBrindlewwDBGrid::InplaceEditor() const
{
    // A hidden editor counts as no editor.
    return FInplaceEditor && FInplaceEditor->isVisible() ? FInplaceEditor.data() : nullptr;
}

bool TBrindlewwDBGrid::EditorHoldsFocus() const
{
    const QWidget *editor = InplaceEditor();
    if (!editor)
        return false;
    const QWidget *focused = QApplication::focusWidget();
    // Focus counts as the editor's when it is on the editor or on any widget inside it.
    return focused && (focused == editor || editor->isAncestorOf(focused));
}

void TBrindlewwDBGrid::enterEvent(QEnterEvent *event)
{
    DBGrid::enterEvent(event);
    guarded([this] {
        // Moving focus into the cell editor must not count as leaving: the frame keeps its focus
        // style and no handler fires.
        if (EditorHoldsFocus())
            return;
        UpdateFrameState(true, true);
        DoMouseEnter();
    });
}

void TBrindlewwDBGrid::leaveEvent(QEvent *event)
{
    DBGrid::leaveEvent(event);
    guarded([this] {
        if (EditorHoldsFocus())
            return;
        UpdateFrameState(true, false);
        DoMouseLeave();
    });
}

void TBrindlewwDBGrid::focusOutEvent(QFocusEvent *event)
{
    DBGrid::focusOutEvent(event);
    guarded([this] {
        if (EditorHoldsFocus())
            return;
        // Losing the focus is treated as the mouse leaving, for both the frame state and
        // OnMouseLeave.
        UpdateFrameState(true, false);
        DoMouseLeave();
    });
}

// ---- the grid underneath ----

void TBrindlewwDBGrid::setOptions(TGridOptions options)
{
    // Only a change from editing to not editing closes an open editor, after the new triggers are
    // set.
    const bool editingEnds = (FOptions & dgEditing) && !(options & dgEditing);
    FOptions = options;
    EditTriggers triggers = NoEditTriggers;
    if (options & dgEditing) {
        triggers = DoubleClicked | EditKeyPressed | AnyKeyPressed;
        if (options & dgAlwaysShowEditor)
            triggers |= CurrentChanged | SelectedClicked;
    }
    setEditTriggers(triggers);
    setSelectionBehavior(options & dgRowSelect ? SelectRows : SelectItems);
    if (editingEnds) {
        if (QWidget *editor = InplaceEditor()) {
            // The edit in progress is committed before the editor closes, so turning editing off
            // keeps it.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    viewport()->update();
}

QColor TBrindlewwDBGrid::Color() const
{
    return palette().color(QPalette::Base);
}

void TBrindlewwDBGrid::setColor(const QColor &color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color);
    setPalette(colours);
}

bool TBrindlewwDBGrid::ShowVertScrollBar() const
{
    // Only ScrollBarAlwaysOff counts as hidden; AsNeeded counts as shown.
    return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void TBrindlewwDBGrid::setShowVertScrollBar(bool show)
{
    setVerticalScrollBarPolicy(show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

int TBrindlewwDBGrid::TitleRows() const
{
    return horizontalHeader()->isHidden() ? 0 : 1;
}

int TBrindlewwDBGrid::RowCount() const
{
    return TitleRows() + tableModel().rowCount();
}

void TBrindlewwDBGrid::setRowCount(int rows)
{
    calvora::platform::QueryTableModel &model = tableModel();
    // Example: rows 8, titles shown, 5 record rows asks for 8 - 1 - 5 = 2 blank rows.
    model.setBlankRows(rows - TitleRows() - model.recordRows());
}

int TBrindlewwDBGrid::VisibleDataRowCount() const
{
    const int rowHeight = verticalHeader()->defaultSectionSize();
    // Integer division counts only whole rows: a 200-pixel viewport with 30-pixel rows gives 6. A
    // row height of 0 gives 0 instead of dividing by zero.
    return rowHeight > 0 ? viewport()->height() / rowHeight : 0;
}

int TBrindlewwDBGrid::CurrentDataRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TBrindlewwDBGrid::MoveToDataRow(int row)
{
    Query *q = tableModel().query();
    // The row must have a record both in the model and in the query's view.
    if (!q || row < 0 || row >= tableModel().recordRows() || row >= q->viewRowCount())
        throw StoreError(QStringLiteral("There is no record at row %1 of the list.").arg(row + 1));
    q->moveTo(row);
    // The query may end on another row than asked; that is a failure rather than a grid showing a
    // different record as current.
    if (q->currentRow() != row)
        throw StoreError(
            QStringLiteral("The record at row %1 of the list could not be made current.").arg(row + 1));
    // While FMovingRows is set, edit below refuses, so the CurrentChanged trigger of
    // dgAlwaysShowEditor opens no editor on each row walked.
    const calvora::platform::FlagScope moving(FMovingRows);
    setCurrentIndex(tableModel().index(row, qMax(0, currentIndex().column())));
}

bool TBrindlewwDBGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (FMovingRows)
        return false;
    return DBGrid::edit(index, trigger, event);
}

// ---- selected records ----

QVariant TBrindlewwDBGrid::RecordKey(int dataRow) const
{
    const Query *q = tableModel().query();
    // An invalid QVariant means there is no key; the selection methods treat it as not selectable.
    if (!q || !q->isActive() || dataRow < 0 || dataRow >= q->viewRowCount())
        return {};
    const calvora::store::Field *key = q->keyField();
    return key ? q->viewValue(dataRow, key->index()) : QVariant();
}

QVariant TBrindlewwDBGrid::CurrentKey() const
{
    const Query *q = tableModel().query();
    return q ? RecordKey(q->currentRow()) : QVariant();
}

bool TBrindlewwDBGrid::IsRowSelected(int dataRow) const
{
    // Blank rows past the records are never selected.
    if (FSelected.isEmpty() || dataRow >= tableModel().recordRows())
        return false;
    const QVariant key = RecordKey(dataRow);
    return key.isValid() && FSelected.contains(key);
}

void TBrindlewwDBGrid::SelectRecord()
{
    const QVariant key = CurrentKey();
    // A key already selected is not added twice.
    if (key.isValid() && !FSelected.contains(key))
        FSelected << key;
    viewport()->update();
}

void TBrindlewwDBGrid::UnselectRecord()
{
    // An invalid key matches nothing stored, since SelectRecord never adds one.
    FSelected.removeAll(CurrentKey());
    viewport()->update();
}

void TBrindlewwDBGrid::UnselectAll()
{
    FSelected.clear();
    viewport()->update();
}

bool TBrindlewwDBGrid::IsSelectedRecord() const
{
    const QVariant key = CurrentKey();
    return key.isValid() && FSelected.contains(key);
}

QList<int> TBrindlewwDBGrid::SelectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < tableModel().recordRows(); ++row) {
        if (IsRowSelected(row))
            rows << row;
    }
    return rows;
}

// ---- SuperSelect and RowPlus ----

void TBrindlewwDBGrid::setSuperSelect(bool on)
{
    if (on == FSuperSelect)
        return;
    FSuperSelect = on;
    if (!on) {
        // Leaving SuperSelect puts the grid back into cell editing and drops the selection.
        setOptions((FOptions & ~TGridOptions(dgRowSelect | dgMultiSelect)) | dgEditing | dgAlwaysShowEditor);
        UnselectAll();
    }
}

void TBrindlewwDBGrid::setRowPlus(bool on)
{
    FRowPlus = on;
    // The rule is applied with the next painting.
    viewport()->update();
}

void TBrindlewwDBGrid::ApplyRowPlus()
{
    if (!FRowPlus)
        return;
    const Query *q = tableModel().query();
    // Only in Browse state, so the row count is not forced while a record is being edited or
    // inserted.
    if (q && q->state() == Query::State::Browse)
        setRowCount(q->recordCount() + 2);
}

void TBrindlewwDBGrid::ApplyRowPlusLater()
{
    // FRowPlusQueued folds the requests of successive paints into a single queued call.
    if (!FRowPlus || FRowPlusQueued)
        return;
    FRowPlusQueued = true;
    // Queued, so the row count changes after the current painting finishes and not inside
    // paintEvent.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FRowPlusQueued = false;
            guarded([this] { ApplyRowPlus(); });
        },
        Qt::QueuedConnection);
}

void TBrindlewwDBGrid::ApplyScrollBarRule()
{
    const Query *q = tableModel().query();
    if (!q || !q->isActive())
        return;
    const int records = q->recordCount();
    const int visible = VisibleDataRowCount();
    // The policy is set only when it must change. Example: 10 records and 12 visible rows hide the
    // bar; 13 records and 12 rows show it.
    if (records <= visible && ShowVertScrollBar())
        setShowVertScrollBar(false);
    else if (records > visible && !ShowVertScrollBar())
        setShowVertScrollBar(true);
}

void TBrindlewwDBGrid::paintEvent(QPaintEvent *event)
{
    // Applied before the base paint, so this painting already uses the new bar.
    guarded([this] { ApplyScrollBarRule(); });
    DBGrid::paintEvent(event);
    // The row count follows the records after every painting; the rows
    // change once this painting is done.
    const Query *q = tableModel().query();
    if (FRowPlus && q && q->state() == Query::State::Browse && RowCount() != q->recordCount() + 2)
        ApplyRowPlusLater();
}

void TBrindlewwDBGrid::mousePressEvent(QMouseEvent *event)
{
    DBGrid::mousePressEvent(event);
    // The base grid handles the click first, so the clicked cell is already current when MouseDown
    // runs.
    guarded([&] { MouseDown(event->button(), event->modifiers(), event->position().toPoint()); });
}

void TBrindlewwDBGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &at)
{
    if (!FSuperSelect || button != Qt::LeftButton)
        return;
    const QModelIndex cell = indexAt(at);
    const int column = cell.isValid() ? cell.column() : -1;
    // Counted as a grid row, titles included, to compare with RowCount. Example: titles shown, 5
    // records, RowPlus gives 7 rows; a click on the blank data row 5 gives row 6, and 6 + 1 == 7.
    const int row = cell.isValid() ? cell.row() + TitleRows() : -1;

    // In column 0 the clicked record, already current, toggles its selection.
    if (column == 0) {
        setOptions((FOptions | dgRowSelect | dgMultiSelect) & ~TGridOptions(dgEditing | dgAlwaysShowEditor));
        if (IsSelectedRecord())
            UnselectRecord();
        else
            SelectRecord();
    } else if (FOptions & dgRowSelect) {
        setOptions((FOptions & ~TGridOptions(dgRowSelect | dgMultiSelect)) | dgEditing | dgAlwaysShowEditor);
        UnselectAll();
    }

    Query *q = tableModel().query();
    if (row + 1 == RowCount() && !(q && q->state() == Query::State::Insert)) {
        // Handled exactly as the Down-arrow key pressed by the person.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &down);
    }

    if ((shift & Qt::ShiftModifier) && q && CurrentDataRow() >= 0) {
        const Query::DisabledControls disabled(*q);
        const int current = CurrentDataRow();
        // Example: anchor 5 and current 2 select rows 2 to 5, and the walk ends with row 5
        // current.
        const int from = qMin(FAnchorRow, current), to = qMax(FAnchorRow, current);
        for (int i = from; i <= to; ++i) {
            MoveToDataRow(i);
            SelectRecord();
        }
    }
    // The row current after this click is the anchor for the next Shift+click.
    FAnchorRow = CurrentDataRow();
    ApplyRowPlus();
}

void TBrindlewwDBGrid::keyPressEvent(QKeyEvent *event)
{
    DBGrid::keyPressEvent(event);
    // Accepted so that Delete in row-select mode is not passed on to the parent.
    if (FSuperSelect && event->key() == Qt::Key_Delete && (FOptions & dgRowSelect))
        event->accept();
    guarded([&] { KeyDown(event->key()); });
}

void TBrindlewwDBGrid::KeyDown(int key)
{
    if (!FSuperSelect || key != Qt::Key_Delete || !(FOptions & dgRowSelect))
        return;
    QMessageBox question(QMessageBox::NoIcon, QStringLiteral("Confirm"), QStringLiteral("Delete records?"),
                         QMessageBox::Ok | QMessageBox::Cancel, this);
    if (calvora::platform::execModal(question) != QMessageBox::Ok)
        return;
    DeleteSelectedRecords();
    ApplyRowPlus();
}

void TBrindlewwDBGrid::DeleteSelectedRecords()
{
    Query *q = tableModel().query();
    if (!q || !q->isActive())
        return;
    // A pending change is stored (or an untouched new record dropped) first,
    // so that the rows are the stored ones.
    q->completeEdit();
    const Query::DisabledControls disabled(*q);
    int lowestDeleted = -1;
    std::exception_ptr failure;
    try {
        // From the last record to the first, so that the rows still to be
        // visited keep their positions.
        for (int i = q->recordCount() - 1; i >= 0; --i) {
            MoveToDataRow(i);
            if (IsSelectedRecord()) {
                const QVariant key = CurrentKey();
                q->deleteCurrent();
                FSelected.removeAll(key);
                lowestDeleted = i;
            }
        }
    } catch (...) {
        // The failure is kept, so the requery below still runs for the deletions already done
        // before it is thrown again.
        failure = std::current_exception();
    }
    if (lowestDeleted >= 0) {
        // The list is read again, and the record after the last one deleted
        // becomes current.
        q->requery();
        if (q->recordCount() > 0)
            q->moveTo(qMin(lowestDeleted, q->recordCount() - 1));
    }
    if (failure)
        std::rethrow_exception(failure);
}
