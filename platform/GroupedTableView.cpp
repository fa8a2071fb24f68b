/*
 * Draws a GroupedTableModel as a read-only tree: group rows are painted across the full width, the
 * other rows get alternate shading and grid lines, and a footer widget below the viewport shows
 * each column's footer text. Expansion is kept in step both ways. The person's expand or collapse
 * goes to the model, the model's reset or expansionChanged makes the tree follow, and m_syncing
 * stops the tree's own setExpanded calls from echoing back. Column visibility and widths come from
 * the model's column descriptions and are scaled to the viewport width on every reset and resize.
 */
#include "GroupedTableView.h"

#include "ColourScheme.h"
#include "TableLayout.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace calvora::platform {

using views::GroupedTableModel;

// The footer line: one cell under each shown column with its footer text.
class GroupedTableView::Footer : public QWidget
{
public:
    // The footer is a child of the view and reads the view's model, header and styles directly, so
    // it keeps no state of its own.
    explicit Footer(GroupedTableView &view) : QWidget(&view), m_view(view)
    {
        setObjectName(QStringLiteral("footer"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The background and the top rule are drawn even without a model, so an empty grid still
        // shows its footer line.
        painter.fillRect(rect(), m_view.m_styles.footer);
        painter.setPen(m_view.m_styles.gridLine);
        painter.drawLine(0, 0, width(), 0);
        GroupedTableModel *model = m_view.m_model;
        if (!model)
            return;
        const QHeaderView *header = m_view.header();
        painter.setPen(m_view.m_styles.footerText);
        const QFontMetrics metrics = painter.fontMetrics();
        // The shown columns in order, each with its footer text, 2 pixels in
        // from either edge; a text keeps 6 pixels clear of a neighbour's.
        constexpr int inset = 2;
        constexpr int keepClear = 6;
        QStringList texts;
        std::vector<views::FooterCell> cells;
        // Hidden columns get no cell at all, so texts and cells share one index, and so does the
        // result of FooterTextAreas below.
        for (int column = 0; column < model->columnCountTotal(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            texts << model->footerText(column);
            // Example: a column at viewport x 100 and 80 pixels wide gives a cell starting at 102
            // that is 76 wide.
            views::FooterCell cell{double(header->sectionViewportPosition(column) + inset),
                                   double(header->sectionSize(column) - 2 * inset),
                                   std::nullopt};
            // An empty text leaves textWidth as nullopt.
            if (!texts.back().isEmpty())
                cell.textWidth = metrics.horizontalAdvance(texts.back());
            cells.push_back(cell);
        }
        // The painting below reads the result with the same index as texts.
        const std::vector<views::FooterCell> areas = views::FooterTextAreas(cells, inset, keepClear);
        for (std::size_t i = 0; i < areas.size(); ++i) {
            if (texts[qsizetype(i)].isEmpty())
                continue;
            // The area stays one pixel clear of the top rule and the bottom edge; the text is
            // right-aligned and elided to the area's width.
            const QRect area(int(areas[i].left), 1, int(areas[i].width), height() - 2);
            painter.drawText(area, int(Qt::AlignRight | Qt::AlignVCenter) | Qt::TextSingleLine,
                             metrics.elidedText(texts[qsizetype(i)], Qt::ElideRight, area.width()));
        }
    }

private:
    GroupedTableView &m_view;
};

// The cells without the style's focus frame: the selection colours alone
// mark the current row, and where they are off nothing does.
class GroupedTableView::CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Clearing the focus state here removes the focus frame from every cell this delegate
        // paints.
        option->state &= ~QStyle::State_HasFocus;
    }
};

// The footer is created in the initializer list, so it already exists when setStyles below calls
// its update.
GroupedTableView::GroupedTableView(QWidget *parent) : QTreeView(parent), m_footer(new Footer(*this))
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformRowHeights(true);
    // The tree would frame the focused row across every column, over the
    // selection colours (some styles fill that frame with a tint).
    setAllColumnsShowFocus(false);
    setItemDelegate(new CellDelegate(this));
    // Columns are always scaled to the viewport width, so a horizontal scroll bar is never needed.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::ClickFocus);
    // The indentation is also the width of the open/close button zone that drawRow paints and that
    // the mouse handlers test.
    setIndentation(14);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setMinimumSectionSize(8);
    // Also builds the palette and the header style sheet from the default grid colours.
    setStyles(gridColours());

    // The person opening or closing a group tells the model.
    auto follow = [this](const QModelIndex &index, bool expanded) {
        // While followExpansion pushes the model's state into the tree these signals are ignored,
        // so the model is never told what it already says.
        if (m_syncing || !m_model)
            return;
        m_model->setExpanded(m_model->groupOf(index), expanded);
    };
    connect(this, &QTreeView::expanded, this, [follow](const QModelIndex &index) { follow(index, true); });
    connect(this, &QTreeView::collapsed, this, [follow](const QModelIndex &index) { follow(index, false); });
    // Footer cells follow section positions and sizes, so each resize repaints it.
    connect(header(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
}

GroupedTableView::~GroupedTableView() = default;

QWidget *GroupedTableView::footerWidget() const { return m_footer; }

void GroupedTableView::setGroupedModel(GroupedTableModel *model)
{
    // Only the old model's connections to this view are dropped; the model object is left alone.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    // setModel receives null too, which clears the tree before the early return.
    setModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, &GroupedTableView::followModel);
    connect(model, &GroupedTableModel::expansionChanged, this, &GroupedTableView::followExpansion);
    // Applied once now, since the reset signal covers only later changes.
    followModel();
}

void GroupedTableView::setStyles(const Styles &styles)
{
    m_styles = styles;
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::Text, styles.text);
    p.setColor(QPalette::Inactive, QPalette::Text, styles.text);
    // With invertSelect off the active highlight is transparent and the highlighted text plain, so
    // a selected row looks like any other.
    p.setColor(QPalette::Active, QPalette::Highlight, m_invertSelect ? styles.selection : QColor(Qt::transparent));
    p.setColor(QPalette::Active, QPalette::HighlightedText,
               m_invertSelect ? styles.selectionText : styles.text);
    // No selection is painted while the grid does not have the focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(Qt::transparent));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, styles.text);
    setPalette(p);
    // The three colours fill %1, %2 and %3 in order: header background, grid line, text.
    header()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: %3; border: none; "
                       "border-right: 1px solid %2; border-bottom: 1px solid %2; "
                       "padding-left: 3px; }")
            .arg(styles.header.name(), styles.gridLine.name(), styles.text.name()));
    m_footer->update();
    viewport()->update();
}

void GroupedTableView::setInvertSelect(bool on)
{
    m_invertSelect = on;
    // The palette is rebuilt from the current styles because the selection colours depend on this
    // flag.
    setStyles(m_styles);
}

void GroupedTableView::setColumnSizing(bool on)
{
    // Fixed only stops the person dragging section edges; scaleColumns still sizes sections from
    // code.
    header()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void GroupedTableView::followModel()
{
    applyColumns();
    // Branch decorations appear only when the model groups rows; an ungrouped model shows a flat
    // list.
    setRootIsDecorated(m_model && m_model->isGrouped());
    followExpansion();
    m_footer->update();
}

void GroupedTableView::followExpansion()
{
    if (!m_model)
        return;
    m_syncing = true;
    // Only groups whose state differs are changed, so a reset that changes nothing sends no
    // expanded or collapsed signal.
    for (int group = 0; group < m_model->groupCount(); ++group) {
        const QModelIndex index = m_model->groupIndex(group);
        if (isExpanded(index) != m_model->isExpanded(group))
            setExpanded(index, m_model->isExpanded(group));
    }
    m_syncing = false;
}

void GroupedTableView::applyColumns()
{
    if (!m_model)
        return;
    // Every column's hidden state is set from its visible flag before the widths are computed.
    for (int column = 0; column < m_model->columnCountTotal(); ++column)
        header()->setSectionHidden(column, !m_model->column(column).visible);
    scaleColumns();
}

void GroupedTableView::scaleColumns()
{
    if (!m_model)
        return;
    std::vector<int> shown;
    std::vector<views::ColumnSize> sizes;
    for (int column = 0; column < m_model->columnCountTotal(); ++column) {
        const GroupedTableModel::Column &c = m_model->column(column);
        if (c.visible) {
            shown.push_back(column);
            sizes.push_back({c.width, c.minWidth});
        }
    }
    // The widths are read with the same index as shown, which maps each one back to its model
    // column.
    const std::vector<int> widths = views::ScaledColumnWidths(sizes, viewport()->width());
    for (std::size_t i = 0; i < widths.size(); ++i)
        header()->resizeSection(shown[i], widths[i]);
}

void GroupedTableView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // Recomputed after the base class has resized the viewport, so the new width is used.
    scaleColumns();
}

void GroupedTableView::updateGeometries()
{
    // The tree reserves the top margin for the header; the bottom one is the
    // footer line's.
    QTreeView::updateGeometries();
    // Example: a font 13 pixels high gives a 19-pixel footer line.
    const int footerHeight = fontMetrics().height() + 6;
    const QMargins margins = viewportMargins();
    // Only the bottom margin is replaced, keeping the top margin the tree reserved for the header;
    // it is set only when it differs.
    if (margins.bottom() != footerHeight)
        setViewportMargins(margins.left(), margins.top(), margins.right(), footerHeight);
    const QRect area = viewport()->geometry();
    // The footer sits directly under the viewport and is exactly as wide.
    m_footer->setGeometry(area.left(), area.bottom() + 1, area.width(), footerHeight);
}

int GroupedTableView::groupRowAt(const QPoint &point) const
{
    // Gives -1 for empty space, data rows, group footers and when no model is set.
    const QModelIndex index = indexAt(point);
    if (!m_model || !index.isValid() || m_model->kindOf(index) != GroupedTableModel::RowKind::Group)
        return -1;
    return m_model->groupOf(index);
}

// A group row's open/close button is drawn at the row's left edge, whatever
// column comes first (the tree's own button belongs to the first column,
// which may be hidden), so the grid answers the clicks on it itself: a click
// on the button or a double click anywhere on the row opens or closes it.
void GroupedTableView::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const int group = groupRowAt(at);
    // Example: with indentation 14, a left press at x 10 on a group row toggles it; at x 20 the
    // press goes to the tree as usual.
    if (group >= 0 && event->button() == Qt::LeftButton && at.x() < indentation()) {
        // The model is changed, not the tree; the tree follows through followExpansion when the
        // model signals expansionChanged.
        m_model->setExpanded(group, !m_model->isExpanded(group));
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void GroupedTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const int group = groupRowAt(at);
    // Example: a double click at x 20 toggles the group; at x 10 the press before it already
    // toggled, so it is only accepted.
    if (group >= 0 && event->button() == Qt::LeftButton) {
        // On the button the press has opened or closed it already.
        if (at.x() >= indentation())
            m_model->setExpanded(group, !m_model->isExpanded(group));
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void GroupedTableView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The row kind comes from the index's data under RowKindRole, so this works without looking at
    // m_model.
    const auto kind = GroupedTableModel::RowKind(index.data(GroupedTableModel::RowKindRole).toInt());
    painter->save();
    if (kind == GroupedTableModel::RowKind::Group) {
        // A group row spans the grid: its open/close button, then its text.
        painter->fillRect(option.rect, m_styles.header);
        const QRect button(option.rect.left(), option.rect.top(), indentation(), option.rect.height());
        // The button rect is taken from the row's left edge whatever column is first, matching the
        // zone the mouse handlers test.
        drawBranches(painter, button, index);
        painter->setPen(m_styles.text);
        // The text starts 2 pixels after the button zone and stops 2 pixels short of the right
        // edge.
        const QRect textRect = option.rect.adjusted(indentation() + 2, 0, -2, 0);
        painter->drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight,
                                                            textRect.width()));
        painter->setPen(m_styles.gridLine);
        painter->drawLine(option.rect.left(), option.rect.bottom(), option.rect.right(), option.rect.bottom());
        // Group rows return here and never reach QTreeView::drawRow, so the delegate paints none
        // of their cells.
        painter->restore();
        return;
    }
    // Group footers get the footer colour; other rows with an odd row number within their parent
    // get the alternate shade.
    if (kind == GroupedTableModel::RowKind::GroupFooter)
        painter->fillRect(option.rect, m_styles.footer);
    else if (index.row() % 2 == 1)
        painter->fillRect(option.rect, m_styles.contentEven);
    // Restored before the base call, so the base class gets the painter in the state it was given.
    painter->restore();
    QTreeView::drawRow(painter, option, index);

    // Grid lines under the row and between its cells.
    painter->save();
    painter->setPen(m_styles.gridLine);
    painter->drawLine(option.rect.left(), option.rect.bottom(), option.rect.right(), option.rect.bottom());
    for (int column = 0; column < header()->count(); ++column) {
        if (header()->isSectionHidden(column))
            continue;
        // Example: a column at viewport x 100 and 80 wide gets its line at x 179, its own last
        // pixel column.
        const int x = header()->sectionViewportPosition(column) + header()->sectionSize(column) - 1;
        painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
    }
    painter->restore();
}
} // namespace calvora::platform
