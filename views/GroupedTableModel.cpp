/*
 * Turns the active query's rows into a read-only item model, grouped by one column, with summaries
 * and running totals. A Link listens to the data source and calls rebuild, which resets the model
 * and runs three steps in order. readAmounts caches every numeric cell as a raw Currency count and
 * sorts the records. buildGroups cuts the sorted records into groups and sums them, and
 * buildShownRows lays out the flat list of rows as a person sees them. Opening or closing a group
 * redoes only that last step, and each rebuild of the shown rows drops the running-total cache.
 * The item-model methods map QModelIndex internal ids to groups, while the text methods format
 * cells, group rows and footers from the cached amounts and sums.
 */
#include "GroupedTableModel.h"
#include "QtText.h"

#include "Connection.h"
#include "Errors.h"
#include "Field.h"
#include "Format.h"
#include "Query.h"

#include <algorithm>
#include <map>

namespace calvora::views {

namespace {

// Text and Date fields are never cached as amounts; every other field type counts as a number
// here.
bool isNumeric(store::FieldType type)
{
    return type != store::FieldType::Text && type != store::FieldType::Date;
}

} // namespace

// Any change of the query's rows or of their values rebuilds the table.
class GroupedTableModel::Link : public store::DataLink
{
public:
    // Holds a reference, not ownership: the model owns the Link through m_link, so the Link never
    // outlives it.
    explicit Link(GroupedTableModel &model) : m_model(model) {}
    // An opened query tells dataSetChanged next; only a close empties the table here.
    void activeChanged() override
    {
        // query() is also null with no data source at all, so a detached source empties the table
        // the same way.
        if (!m_model.query())
            m_model.rebuild();
    }
    void dataSetChanged() override { m_model.rebuild(); }
    void recordChanged(const store::Field *) override { m_model.rebuild(); }
    void editingChanged() override { m_model.rebuild(); }

private:
    GroupedTableModel &m_model;
};

GroupedTableModel::GroupedTableModel(QObject *parent)
    : QAbstractItemModel(parent), m_link(std::make_unique<Link>(*this))
{
}

GroupedTableModel::~GroupedTableModel() = default;

void GroupedTableModel::setDataSource(store::DataSource *source)
{
    // Setting the same source again is ignored, so attached views get no needless reset.
    if (dataSource() == source)
        return;
    m_link->setDataSource(source);
    // rebuild runs even when the new source is null, which empties every cached table.
    rebuild();
}

store::DataSource *GroupedTableModel::dataSource() const
{
    return m_link->dataSource();
}

store::Query *GroupedTableModel::query() const
{
    // A data source without an active data set counts as no query, so every reader below sees null
    // rather than an inactive query.
    store::Query *q = dataSource() ? dataSource()->dataSet() : nullptr;
    return q && q->isActive() ? q : nullptr;
}

const RegionalSettings &GroupedTableModel::settings() const
{
    // Without a data set the formatting uses one shared US English set, so no connection is
    // reached through a null data set.
    static const RegionalSettings fallback = RegionalSettings::usEnglish();
    const store::DataSource *source = dataSource();
    return source && source->dataSet() ? source->dataSet()->connection().regionalSettings() : fallback;
}

int GroupedTableModel::addColumn(Column column)
{
    // The reset around the push tells views that the column count changed; rebuild then resets
    // again, because bound fields, sort and grouping depend on the columns.
    beginResetModel();
    m_columns.push_back(std::move(column));
    endResetModel();
    rebuild();
    // The index is the column's position; columns are only ever appended, so it stays valid.
    return int(m_columns.size()) - 1;
}

QString GroupedTableModel::columnCaption(int index) const
{
    const Column &c = column(index);
    return c.caption.isEmpty() ? c.field : c.caption;
}

void GroupedTableModel::setDisplayTextHandler(int column, DisplayTextHandler handler)
{
    m_columns.at(std::size_t(column)).onGetDisplayText = std::move(handler);
}

void GroupedTableModel::addSummary(Summary summary)
{
    // The query column starts unresolved at -1; readAmounts resolves it from the summary's field
    // name on each rebuild.
    m_summaries.push_back({std::move(summary), -1});
    rebuild();
}

void GroupedTableModel::setSortColumn(int column)
{
    // There is no equality check here, so setting the same column still rebuilds.
    m_sortColumn = column;
    rebuild();
}

void GroupedTableModel::groupBy(int column)
{
    if (m_groupColumn == column)
        return;
    m_groupColumn = column;
    rebuild();
}

const store::Field *GroupedTableModel::boundField(int column) const
{
    const store::Query *q = query();
    // A negative or too-large index, an unbound column or no active query all give null, so
    // callers need only test the result.
    if (!q || column < 0 || column >= int(m_columns.size()) || m_columns[std::size_t(column)].field.isEmpty())
        return nullptr;
    return q->findField(m_columns[std::size_t(column)].field);
}

void GroupedTableModel::rebuild()
{
    // The steps depend on this order: groups need the sorted records and amounts, and the shown
    // rows need the groups.
    beginResetModel();
    readAmounts();
    buildGroups();
    buildShownRows();
    endResetModel();
    emit expansionChanged();
}

// The numeric values of every column of the query, as raw Currency counts,
// read once so that summaries and running totals add integers instead of
// asking the query for each cell.
void GroupedTableModel::readAmounts()
{
    const store::Query *q = query();
    const int records = q ? q->viewRowCount() : 0;
    m_width = q ? int(q->fields().size()) : 0;
    // Both tables are row-major, one cell per record and query column: with a width of 4, record
    // 2's field 1 is cell 2 × 4 + 1 = 9. Every cell starts as 0 and Empty, which text, date and
    // invalid values keep.
    m_amounts.assign(std::size_t(records) * std::size_t(m_width), 0);
    m_hasAmount.assign(std::size_t(records) * std::size_t(m_width), 0);
    for (int f = 0; f < m_width; ++f) {
        const store::Field &field = *q->fields().at(std::size_t(f));
        if (!isNumeric(field.type()))
            continue;
        for (int r = 0; r < records; ++r) {
            const QVariant value = q->viewValue(r, f);
            if (!value.isValid())
                continue;
            const std::size_t cell = std::size_t(r) * std::size_t(m_width) + std::size_t(f);
            // A foreign value is flagged so that sums can tell it from an empty cell; it never
            // gets an amount.
            if (store::Field::isForeign(value)) {
                m_hasAmount[cell] = Foreign;
                continue;
            }
            std::int64_t raw = 0;
            try {
                // Money values already are raw counts and doubles are converted by amount. Other
                // numeric types are whole numbers scaled up, so a value of 3 reads as 3 currency
                // units.
                if (field.type() == store::FieldType::Money)
                    raw = value.toLongLong();
                else if (field.type() == store::FieldType::Double)
                    raw = Currency::fromAmount(value.toDouble()).raw();
                else
                    raw = Currency::fromRaw(value.toLongLong()).multipliedBy(Currency::Scale).raw();
            } catch (const Error &) {
                m_hasAmount[cell] = Foreign; // outside the range of money
                continue;
            }
            m_amounts[cell] = raw;
            m_hasAmount[cell] = Amount;
        }
    }

    // Columns must be mapped to query fields before the sort below, since fieldOf reads
    // m_columnField.
    m_columnField.assign(m_columns.size(), -1);
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (const store::Field *field = boundField(int(c)))
            m_columnField[c] = field->index();
    }

    // Records start in query order, so the stable sort keeps that order among equal keys.
    m_records.resize(std::size_t(records));
    for (int r = 0; r < records; ++r)
        m_records[std::size_t(r)] = r;
    // Grouped, the rows of one value stand together, the groups in ascending
    // order; within a group (or without grouping) by the sort column.
    const int groupField = fieldOf(m_groupColumn);
    const int sortField = fieldOf(m_sortColumn);
    if (groupField >= 0 || sortField >= 0) {
        std::stable_sort(m_records.begin(), m_records.end(), [this, groupField, sortField](int a, int b) {
            const auto key = [this](int record, int field) {
                return amount(record, field).value_or(Currency());
            };
            // A missing or foreign amount sorts as zero. The group key is compared first, which
            // keeps each group's rows together; the sort key decides only within equal group keys.
            if (groupField >= 0 && key(a, groupField) != key(b, groupField))
                return key(a, groupField) < key(b, groupField);
            return sortField >= 0 && key(a, sortField) < key(b, sortField);
        });
    }

    // Summaries are matched by field name on every rebuild; a name the query lacks leaves -1, and
    // all that summary's sums stay empty.
    for (Slot &slot : m_summaries) {
        const store::Field *field = q ? q->findField(slot.summary.field) : nullptr;
        slot.field = field ? field->index() : -1;
    }
}

std::vector<std::optional<Currency>> GroupedTableModel::sumsOver(const std::vector<int> &records) const
{
    std::vector<std::optional<Currency>> sums(m_summaries.size());
    for (std::size_t s = 0; s < m_summaries.size(); ++s) {
        const int field = m_summaries[s].field;
        // An unresolved field or an empty record list leaves the sum empty, so a summary over no
        // rows shows nothing rather than zero.
        if (field < 0 || records.empty())
            continue;
        Currency total;
        bool overflow = false;
        for (int record : records) {
            const std::size_t cell = std::size_t(record) * std::size_t(m_width) + std::size_t(field);
            // A value that does not fit its column leaves the sum empty
            // rather than counting as nothing.
            if (m_hasAmount[cell] == Foreign) {
                overflow = true;
                break;
            }
            try {
                // Empty cells add zero; only a foreign cell or an overflow makes the sum empty.
                total += amount(record, field).value_or(Currency());
            } catch (const Error &) {
                overflow = true; // a sum the money type cannot hold shows nothing
                break;
            }
        }
        if (!overflow)
            sums[s] = total;
    }
    return sums;
}

void GroupedTableModel::buildGroups()
{
    // Expansion is remembered by group key, so open groups stay open across a rebuild; a key not
    // seen before starts closed.
    std::map<std::int64_t, bool> wasExpanded;
    for (const Group &group : m_groups)
        wasExpanded[group.key] = group.expanded;
    m_groups.clear();
    if (m_groupColumn >= 0) {
        for (int record : m_records) {
            const std::int64_t key = amount(record, fieldOf(m_groupColumn)).value_or(Currency()).raw();
            // The records are sorted by group key, so equal keys are adjacent and one comparison
            // with the last group suffices: keys 1, 1, 2 give a group of two records and a group
            // of one. A group column without numeric amounts gives every record key 0, and so one
            // group.
            if (m_groups.empty() || m_groups.back().key != key) {
                Group group;
                group.key = key;
                const auto known = wasExpanded.find(key);
                group.expanded = known != wasExpanded.end() && known->second;
                m_groups.push_back(std::move(group));
            }
            m_groups.back().records.push_back(record);
        }
        for (Group &group : m_groups)
            group.sums = sumsOver(group.records);
    }
    // Grand totals always cover every record, whatever the grouping.
    m_totals = sumsOver(m_records);
}

void GroupedTableModel::buildShownRows()
{
    // Clearing the running-total cache here keeps it in step with the shown positions it is
    // indexed by.
    m_running.clear();
    m_shown.clear();
    // Records left at -1 are those inside closed groups, which shownPosition then reports as not
    // shown.
    m_positionOfRecord.assign(m_records.size(), -1);
    auto addRecord = [this](int record) {
        m_positionOfRecord[std::size_t(record)] = int(m_shown.size());
        m_shown.emplace_back(RowKind::Data, record);
    };
    if (m_groupColumn < 0) {
        for (int record : m_records)
            addRecord(record);
        return;
    }
    for (int g = 0; g < groupCount(); ++g) {
        // A closed group still shows its group row; only its data rows and footer are skipped.
        m_shown.emplace_back(RowKind::Group, g);
        if (!m_groups[std::size_t(g)].expanded)
            continue;
        for (int row = 0; row < groupRowCount(g); ++row) {
            const auto [kind, index] = groupRow(g, row);
            if (kind == RowKind::Data)
                addRecord(index);
            else
                m_shown.emplace_back(kind, index);
        }
    }
}

std::pair<GroupedTableModel::RowKind, int> GroupedTableModel::groupRow(int group, int row) const
{
    const std::vector<int> &records = m_groups.at(std::size_t(group)).records;
    // Row numbers past the group's records name the footer, so in a group of 3 records rows 0 to 2
    // are data and row 3 is the footer.
    if (row < int(records.size()))
        return {RowKind::Data, records[std::size_t(row)]};
    return {RowKind::GroupFooter, group};
}

bool GroupedTableModel::isExpanded(int group) const
{
    return group >= 0 && group < groupCount() && m_groups[std::size_t(group)].expanded;
}

void GroupedTableModel::setExpanded(int group, bool expanded)
{
    if (group < 0 || group >= groupCount() || m_groups[std::size_t(group)].expanded == expanded)
        return;
    m_groups[std::size_t(group)].expanded = expanded;
    // Only the shown-row list changes: the item-model tree always lists every group's children, so
    // no model reset is needed.
    buildShownRows();
    emit expansionChanged();
}

void GroupedTableModel::expandAll()
{
    // Unlike setExpanded, this rebuilds and signals even when every group was already open.
    for (Group &group : m_groups)
        group.expanded = true;
    buildShownRows();
    emit expansionChanged();
}

Currency GroupedTableModel::runningTotal(int position, int column) const
{
    auto known = m_running.find(column);
    if (known == m_running.end()) {
        // One pass down the shown rows: each month adds to the one above it,
        // a group row starts again from nothing.
        std::vector<RunningCell> cells(m_shown.size());
        const int field = fieldOf(column);
        // Example: amounts 5, 7, empty, 3 under one group row give 5, 12, Empty, Empty. Once a
        // cell is Empty or Overflow, every later cell copies it until the next group row restarts
        // from a zero sum.
        RunningCell above{0, RunningCell::Sum};
        for (std::size_t p = 0; p < m_shown.size(); ++p) {
            if (m_shown[p].first != RowKind::Data) {
                above = {0, RunningCell::Sum};
                cells[p] = above;
                continue;
            }
            RunningCell cell = above;
            if (cell.state == RunningCell::Sum) {
                if (const std::optional<Currency> value = amount(m_shown[p].second, field)) {
                    try {
                        cell.raw = (Currency::fromRaw(cell.raw) + *value).raw();
                    } catch (const Error &) {
                        cell.state = RunningCell::Overflow;
                    }
                } else {
                    cell.state = RunningCell::Empty;
                }
            }
            cells[p] = cell;
            above = cell;
        }
        known = m_running.emplace(column, std::move(cells)).first;
    }
    // A record without a shown position, one inside a closed group, gets zero, and the cache is
    // still built first.
    if (position < 0)
        return Currency();
    const RunningCell &cell = known->second.at(std::size_t(position));
    // The stored state is turned back into the error it stands for, so callers catch it as they
    // would a failed conversion or a money overflow.
    if (cell.state == RunningCell::Empty)
        throw ConvertError("Could not convert variant of type (Null) into type (Double)");
    if (cell.state == RunningCell::Overflow)
        throw FloatError(FloatFault::Overflow);
    return Currency::fromRaw(cell.raw);
}

GroupedTableModel::AmountKind GroupedTableModel::amountKind(int column) const
{
    const Column &c = m_columns.at(std::size_t(column));
    // A running-total or currency column counts as money whatever field it is bound to.
    if (c.runningTotalOf >= 0 || c.currencyCell)
        return AmountKind::Money;
    const store::Field *field = boundField(column);
    if (!field || !isNumeric(field->type()))
        return AmountKind::None;
    // Any other numeric type, such as an integer, counts as a whole number.
    return field->type() == store::FieldType::Money || field->type() == store::FieldType::Double
               ? AmountKind::Money
               : AmountKind::Whole;
}

std::optional<Currency> GroupedTableModel::cellAmount(int position, int column) const
{
    // Group rows, group footers and out-of-range positions have no figure.
    if (position < 0 || position >= shownRowCount() || shownRowKind(position) != RowKind::Data)
        return std::nullopt;
    const Column &c = m_columns.at(std::size_t(column));
    if (c.runningTotalOf < 0)
        return shownAmount(position, column);
    try {
        // A running total that would throw is reported as no figure instead.
        return runningTotal(position, c.runningTotalOf);
    } catch (const Error &) {
        return std::nullopt;
    }
}

std::optional<QString> GroupedTableModel::runningTotalText(int record, int column) const
{
    const int summed = m_columns.at(std::size_t(column)).runningTotalOf;
    if (summed < 0)
        return std::nullopt;
    // shownPosition gives -1 for a record in a closed group, which runningTotal turns into zero,
    // so such a record shows a formatted zero.
    try {
        // The exact sum, formatted without passing through a double.
        return qt(formatMoney(runningTotal(shownPosition(record), summed), settings()));
    } catch (const Error &) {
        return std::nullopt;
    }
}

std::optional<Currency> GroupedTableModel::groupSum(int group, int summary) const
{
    return m_groups.at(std::size_t(group)).sums.at(std::size_t(summary));
}

int GroupedTableModel::shownPosition(int record) const
{
    return record >= 0 && record < int(m_positionOfRecord.size()) ? m_positionOfRecord[std::size_t(record)]
                                                                  : -1;
}

QString GroupedTableModel::cellText(int record, int column) const
{
    const Column &c = m_columns.at(std::size_t(column));
    QString text;
    if (const store::Field *field = boundField(column)) {
        const store::Query *q = query();
        // A record beyond the query's rows keeps an empty text, which still reaches the handler
        // below.
        if (record >= 0 && record < q->viewRowCount()) {
            // Money shows in the currency format, whatever the column's own
            // display text is.
            if (field->type() == store::FieldType::Money) {
                // An empty or foreign money value leaves the text empty.
                if (const std::optional<Currency> value = amount(record, field->index()))
                    text = qt(formatMoney(*value, settings()));
            } else {
                text = q->viewText(record, field->index(), true);
            }
        }
    }
    // A handler takes precedence, so a running-total column with a handler shows the running total
    // only if the handler writes it.
    if (c.onGetDisplayText)
        c.onGetDisplayText(record, text);
    else if (c.runningTotalOf >= 0)
        text = runningTotalText(record, column).value_or(text);
    return text;
}

QString GroupedTableModel::summaryText(const Slot &slot, const std::optional<Currency> &sum) const
{
    // An empty sum (no rows, a foreign value or an overflow) shows no text.
    if (!sum)
        return {};
    // Example with no pattern: a sum of minus 12 units shows "-" followed by the currency text of
    // 12, and a positive sum shows its currency text alone.
    if (slot.summary.format.isEmpty()) {
        // The currency format, with a leading minus sign for a negative sum.
        if (*sum < Currency())
            return QLatin1Char('-') + qt(formatMoney(Currency() - *sum, settings()));
        return qt(formatMoney(*sum, settings()));
    }
    // A "$" in the pattern is the locale's currency, where the locale writes it.
    return qt(formatMoneyPattern(slot.summary.format.toStdString(), *sum, settings()));
}

QString GroupedTableModel::groupRowText(int group) const
{
    const Group &g = m_groups.at(std::size_t(group));
    QString keyText;
    // The key text comes from the first record, since every record in the group shares the key.
    if (!g.records.empty()) {
        const store::Field *field = boundField(m_groupColumn);
        const store::Query *q = query();
        if (field && q && g.records.front() < q->viewRowCount())
            keyText = q->viewText(g.records.front(), field->index(), true);
    }
    QStringList items;
    for (std::size_t s = 0; s < m_summaries.size(); ++s) {
        if (m_summaries[s].summary.place == SummaryPlace::GroupRow)
            items << summaryText(m_summaries[s], g.sums[s]);
    }
    // Example: caption "Year", key text "2" and two group-row summaries give "Year : 2 (a, b)",
    // where a and b are the summary texts.
    QString text = columnCaption(m_groupColumn) + QStringLiteral(" : ") + keyText;
    if (!items.isEmpty())
        text += QStringLiteral(" (") + items.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

QString GroupedTableModel::groupFooterText(int group, int column) const
{
    const Group &g = m_groups.at(std::size_t(group));
    // The first group-footer summary under this column wins; any later one for the same column is
    // never shown.
    for (std::size_t s = 0; s < m_summaries.size(); ++s) {
        const Slot &slot = m_summaries[s];
        if (slot.summary.place == SummaryPlace::GroupFooter && slot.summary.column == column)
            return summaryText(slot, g.sums[s]);
    }
    return {};
}

QString GroupedTableModel::footerText(int column) const
{
    for (std::size_t s = 0; s < m_summaries.size(); ++s) {
        const Slot &slot = m_summaries[s];
        if (slot.summary.place == SummaryPlace::Footer && slot.summary.column == column)
            return summaryText(slot, m_totals[s]);
    }
    return {};
}

int GroupedTableModel::footerValueCount() const
{
    return int(std::count_if(m_summaries.begin(), m_summaries.end(),
                             [](const Slot &slot) { return slot.summary.place == SummaryPlace::Footer; }));
}

std::optional<Currency> GroupedTableModel::footerValue(int index) const
{
    int seen = 0;
    // Only footer summaries are counted: with summaries added as group row, footer, footer, index
    // 1 returns the third summary's total.
    for (std::size_t s = 0; s < m_summaries.size(); ++s) {
        if (m_summaries[s].summary.place != SummaryPlace::Footer)
            continue;
        if (seen++ == index)
            return m_totals[s];
    }
    return std::nullopt;
}

// Item model: the internal id of a top-level item is 0, that of a group's
// child is the group's number plus one.
QModelIndex GroupedTableModel::index(int row, int column, const QModelIndex &parent) const
{
    // Bounds are checked against the parent's own row count, so children exist only under group
    // items.
    if (row < 0 || column < 0 || column >= columnCount(parent) || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, quintptr(0));
    // Storing the group number plus one keeps 0 free for top-level items; parent() subtracts the
    // one again.
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex GroupedTableModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // A child's parent is its group's top-level item, always in column 0.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int GroupedTableModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_groupColumn >= 0 ? int(m_groups.size()) : int(m_records.size());
    // Only column-0 top-level items have children, and only while grouping is on.
    if (parent.column() != 0 || parent.internalId() != 0 || m_groupColumn < 0)
        return 0;
    return groupRowCount(parent.row());
}

int GroupedTableModel::columnCount(const QModelIndex &) const
{
    return int(m_columns.size());
}

int GroupedTableModel::groupOf(const QModelIndex &index) const
{
    if (!index.isValid() || m_groupColumn < 0)
        return -1;
    // A top-level item is its own group; a child's group comes from its internal id.
    return index.internalId() == 0 ? index.row() : int(index.internalId() - 1);
}

GroupedTableModel::RowKind GroupedTableModel::kindOf(const QModelIndex &index) const
{
    if (m_groupColumn < 0)
        return RowKind::Data;
    if (index.internalId() == 0)
        return RowKind::Group;
    // A child row is either one of the group's data rows or its footer.
    return groupRow(groupOf(index), index.row()).first;
}

QModelIndex GroupedTableModel::groupIndex(int group) const
{
    return m_groupColumn >= 0 && group >= 0 && group < groupCount() ? createIndex(group, 0, quintptr(0))
                                                                    : QModelIndex();
}

QVariant GroupedTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const RowKind kind = kindOf(index);
    if (role == RowKindRole)
        return int(kind);
    const Column &c = m_columns.at(std::size_t(index.column()));
    const store::Field *field = boundField(index.column());
    // A currency column or a Money field aligns right and other columns align left; group rows get
    // no alignment.
    const bool money = c.currencyCell || (field && field->type() == store::FieldType::Money);
    if (role == Qt::TextAlignmentRole && kind != RowKind::Group)
        return money ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                     : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (kind) {
    case RowKind::Group:
        // The whole group-row text answers for every column of the group item.
        return groupRowText(index.row());
    case RowKind::GroupFooter:
        return groupFooterText(groupOf(index), index.column());
    case RowKind::Data: {
        // With grouping the record comes from the group's own list; without it, from the sorted
        // record list.
        const int record = m_groupColumn >= 0 ? groupRow(groupOf(index), index.row()).second
                                              : m_records.at(std::size_t(index.row()));
        return cellText(record, index.column());
    }
    }
    return {};
}

QVariant GroupedTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < int(m_columns.size())) {
        if (role == Qt::DisplayRole)
            return columnCaption(section);
    }
    return {};
}

Qt::ItemFlags GroupedTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Read-only: rows can be selected, never edited.
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // rowCount is nonzero only for a grouped top-level item in column 0, so only those items may
    // have children.
    if (rowCount(index) == 0)
        result |= Qt::ItemNeverHasChildren;
    return result;
}

} // namespace calvora::views
