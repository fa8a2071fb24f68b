/*
 * Keeps a Qt table model in step with a query through a data link: the link's notifications reset
 * the model, report the current row, or mark one row's cells as changed. Reads look up each
 * column's field by name and take the query's view text for that field. Writes move the query to
 * the row, put the source into edit state and set the field's text, optionally run through the
 * edit guard. The row count is the query's view rows plus trailing blank rows that show nothing.
 */
#include "QueryTableModel.h"

#include "Field.h"
#include "Query.h"

namespace calvora::views {

// Forwards the data source's notifications to the model it belongs to; the model owns it, so the
// reference stays valid while the link lives.
class QueryTableModel::Link : public store::DataLink
{
public:
    explicit Link(QueryTableModel &model) : m_model(model) {}
    void activeChanged() override { m_model.refresh(); }
    void dataSetChanged() override { m_model.refresh(); }
    void dataSetScrolled() override { emit m_model.currentRowChanged(m_model.currentRow()); }
    void recordChanged(const store::Field *) override
    {
        const int row = m_model.currentRow();
        // Skips the case of no current record (-1), a row past the read rows, and an empty column
        // list, where the last column index would be -1.
        if (row >= 0 && row < m_model.m_rowCount && !m_model.m_columns.isEmpty())
            emit m_model.dataChanged(m_model.index(row, 0),
                                     m_model.index(row, int(m_model.m_columns.size()) - 1));
    }
    void editingChanged() override
    {
        // Only an insert or a cancelled insert changes the rows.
        const store::Query *q = m_model.query();
        // A view row count that differs from the model's means rows were added or dropped, which
        // needs a reset; otherwise only the current record's cells are redrawn.
        if (!q || q->viewRowCount() != m_model.m_rowCount)
            m_model.refresh();
        else
            recordChanged(nullptr);
    }

private:
    QueryTableModel &m_model;
};

QueryTableModel::QueryTableModel(QObject *parent)
    : QAbstractTableModel(parent), m_link(std::make_unique<Link>(*this))
{
}

QueryTableModel::~QueryTableModel() = default;

store::DataSource *QueryTableModel::dataSource() const
{
    return m_link->dataSource();
}

void QueryTableModel::setDataSource(store::DataSource *source)
{
    // Setting the same source again does not reset the model.
    if (dataSource() == source)
        return;
    m_link->setDataSource(source);
    refresh();
}

store::Query *QueryTableModel::query() const
{
    return dataSource() ? dataSource()->dataSet() : nullptr;
}

void QueryTableModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void QueryTableModel::refresh()
{
    const store::Query *q = query();
    beginResetModel();
    // An absent or inactive query shows no record rows.
    m_rowCount = q && q->isActive() ? q->viewRowCount() : 0;
    m_blankRows = 0;
    if (m_blankRowsOnRead)
        m_blankRows = qMax(0, m_blankRowsOnRead());
    endResetModel();
    // Emitted after the reset so views can select the current row again.
    emit currentRowChanged(currentRow());
}

int QueryTableModel::currentRow() const
{
    const store::Query *q = query();
    // With no record rows nothing is reported as current, whatever the query holds.
    return q && q->isActive() && m_rowCount > 0 ? q->currentRow() : -1;
}

int QueryTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount + m_blankRows;
}

void QueryTableModel::setBlankRows(int count)
{
    count = qMax(0, count);
    if (count > m_blankRows) {
        // With 5 records and 2 blank rows, a count of 4 inserts rows 7 to 8; a count of 1 removes
        // row 6.
        beginInsertRows({}, m_rowCount + m_blankRows, m_rowCount + count - 1);
        m_blankRows = count;
        endInsertRows();
    } else if (count < m_blankRows) {
        beginRemoveRows({}, m_rowCount + count, m_rowCount + m_blankRows - 1);
        m_blankRows = count;
        endRemoveRows();
    }
}

int QueryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

int QueryTableModel::fieldIndex(int column) const
{
    const store::Query *q = query();
    // Gives -1 for no query, a column out of range, or a name the query has no field for.
    if (!q || column < 0 || column >= m_columns.size())
        return -1;
    const store::Field *field = q->findField(m_columns.at(column).field);
    return field ? field->index() : -1;
}

QVariant QueryTableModel::data(const QModelIndex &index, int role) const
{
    // Blank rows and roles other than display and edit give no value; viewText is asked with a
    // flag that is true only for the display role.
    if (!index.isValid() || index.row() >= m_rowCount || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int field = fieldIndex(index.column());
    if (field < 0)
        return {};
    return query()->viewText(index.row(), field, role == Qt::DisplayRole);
}

bool QueryTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rowCount)
        return false;
    const int fieldAt = fieldIndex(index.column());
    store::Query *q = query();
    if (fieldAt < 0 || !q)
        return false;
    bool done = false;
    // Runs directly or through the guard; done is set only after a changed text was written.
    const auto edit = [&] {
        q->moveTo(index.row());
        // If the query could not move to the row, nothing is edited and setData returns false.
        if (q->currentRow() != index.row())
            return;
        store::Field &field = *q->fields().at(fieldAt);
        // An unchanged text leaves the record out of edit state.
        if (field.editText() == value.toString())
            return;
        dataSource()->edit();
        field.setText(value.toString());
        done = true;
    };
    if (m_editGuard)
        m_editGuard(edit);
    else
        edit();
    return done;
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex &index) const
{
    // Blank rows get no flags, so they can be neither selected nor edited.
    if (index.isValid() && index.row() >= m_rowCount)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    const int field = fieldIndex(index.column());
    // fieldIndex is non-negative only when there is a query, so query() is not null here.
    if (field >= 0 && query()->fields().at(field)->canModify())
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace calvora::views
