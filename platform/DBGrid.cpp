/*
 * Shows a query's rows in a table view and keeps the view's current row and the query's current
 * record in step, in both directions. The model's currentRowChanged and modelReset signals drive
 * followQuery, which moves the view. The selection model's currentRowChanged drives the query's
 * moveTo. The m_following flag stops the two directions feeding each other.
 */
#include "DBGrid.h"

#include "ErrorHandler.h"
#include "Query.h"

#include <QHeaderView>

namespace calvora::platform {

DBGrid::DBGrid(QWidget *parent) : QTableView(parent)
{
    setModel(&m_model);
    // An edit typed into a cell is a handler Qt calls.
    m_model.setEditGuard([](const std::function<void()> &edit) { guarded(edit); });
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(true);

    connect(&m_model, &QueryTableModel::currentRowChanged, this, &DBGrid::followQuery);
    // A reset leaves the view without a current index, so it is put back on the query's current
    // row.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { followQuery(m_model.currentRow()); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Skips changes that followQuery itself is making and the clearing of the current
                // index, so a move the query reported is not sent back to it.
                if (m_following || !current.isValid())
                    return;
                guarded([&] {
                    if (store::Query *q = m_model.query())
                        q->moveTo(current.row());
                });
                // A move that failed (a record that could not be stored)
                // leaves the grid on the query's current row.
                followQuery(m_model.currentRow());
            });
}

void DBGrid::setDataSource(store::DataSource *source) { m_model.setDataSource(source); }

void DBGrid::addColumn(const QString &field, const QString &title, int widthInCharacters)
{
    m_columns << QueryTableModel::Column{field, title};
    m_model.setColumns(m_columns);
    m_widths << widthInCharacters;
    // Every column's width is set again after each addition, as characters times the font's
    // average character width plus 8 pixels; 10 characters at an average of 7 pixels gives 78.
    for (int i = 0; i < m_widths.size(); ++i)
        setColumnWidth(i, m_widths.at(i) * fontMetrics().averageCharWidth() + 8);
}

void DBGrid::followQuery(int row)
{
    if (m_following)
        return;
    m_following = true;
    // A negative row, meaning the query has no current record, clears the view's current index
    // rather than selecting a row.
    if (row < 0)
        selectionModel()->clearCurrentIndex();
    else if (currentIndex().row() != row)
        setCurrentIndex(m_model.index(row, qMax(0, currentIndex().column())));
    m_following = false;
}

} // namespace calvora::platform
