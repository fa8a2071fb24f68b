/*
 * Runs one query's rows against a table the program knows and keeps them in memory, with a current
 * row, a state (inactive, browsing, editing or inserting) and an edit buffer that is written to
 * the file only on post. open and requery read the rows through readRows, then let onCalcFields
 * fill each row's calculated columns. Moving, inserting, locating and closing first finish a
 * pending edit through checkBrowseMode. Writes go through m_writer; a refused update is remembered
 * in m_conflict, and the next checkBrowseMode drops it and deletes or re-reads the row. Every
 * change is told to the linked data sources' DataLinks unless controls are disabled.
 */
#include "Query.h"

#include "Connection.h"
#include "DataSource.h"
#include "FileValues.h"
#include "StoreError.h"

#include <QRegularExpression>

namespace calvora::store {

namespace {

// The table a query's text reads: the name after FROM.
QString tableNameOf(const QString &sql)
{
    // Compiled once. Takes the first word after FROM, in any case: "SELECT * FROM Loans WHERE ..."
    // gives "Loans"; a text without FROM gives an empty string.
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = from.match(sql);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Two nulls match, and a null never matches a value. Otherwise the values are compared as the
// column's type reads them, so for an Integer column a stored 5 and a wanted "5" match.
bool sameValue(const QVariant &stored, const QVariant &wanted, FieldType type)
{
    if (!stored.isValid() || !wanted.isValid())
        return stored.isValid() == wanted.isValid();
    switch (type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Money:
        return stored.toLongLong() == wanted.toLongLong();
    case FieldType::Double:
    case FieldType::Date:
        return stored.toDouble() == wanted.toDouble();
    case FieldType::Text:
        return stored.toString() == wanted.toString();
    }
    return false;
}

} // namespace

Query::Query(Connection &connection, QString objectName)
    : m_connection(connection), m_objectName(std::move(objectName)), m_writer(connection)
{
}

// Each data source loses its pointer to the query, so none reaches it after it is gone; the
// connection is released only if open took it.
Query::~Query()
{
    m_writer.reset();
    for (DataSource *source : m_sources)
        source->m_query = nullptr;
    if (m_holdsConnection)
        m_connection.release();
}

// An unknown table name leaves the QueryText without a table, and the overload below then throws
// naming it.
void Query::setSql(const QString &sql) { setSql(QueryText{findTable(tableNameOf(sql)), sql}); }

void Query::setSql(const QueryText &text)
{
    if (isActive())
        throw StoreError(QStringLiteral("%1: cannot change the query while it is open").arg(m_objectName));
    const TableDef *table = text.table;
    if (!table)
        throw StoreError(
            QStringLiteral("%1: no table %2 is known to the program").arg(m_objectName, tableNameOf(text.sql)));
    m_sql = text.sql;
    // Fields are rebuilt only for a new table; with the same table the fields and their handlers
    // stay and only the text changes. Calculated columns are put back before the column they were
    // first placed before.
    if (table != m_table) {
        m_table = table;
        m_fields.clear();
        for (const ColumnDef &column : table->columns)
            m_fields.push_back(std::make_unique<Field>(*this, int(m_fields.size()), QString::fromLatin1(column.name),
                                                       column.type, column.asMoney, column.size, false));
        for (const auto &[column, before] : m_calculated)
            addCalculatedField(column, before.isEmpty() ? nullptr : before.toLatin1().constData());
        m_keyField = findField(QString::fromLatin1(table->keyColumn));
    }
}

// Puts the column before the named one, or at the end when no name is given or none matches. A
// name already present adds nothing, and each name is remembered once so setSql can rebuild it.
void Query::addCalculatedField(const ColumnDef &column, const char *before)
{
    if (isActive())
        throw StoreError(QStringLiteral("%1: cannot add a column while the query is open").arg(m_objectName));
    const QString beforeName = before ? QString::fromLatin1(before) : QString();
    auto position = m_fields.end();
    if (!beforeName.isEmpty()) {
        position = std::find_if(m_fields.begin(), m_fields.end(),
                                [&](const auto &field) { return field->name() == beforeName; });
    }
    const QString name = QString::fromLatin1(column.name);
    if (!findField(name)) {
        m_fields.insert(position, std::make_unique<Field>(*this, 0, name, column.type, column.asMoney, 0, true));
        bool known = false;
        for (const auto &entry : m_calculated)
            known = known || entry.first.name == column.name;
        if (!known)
            m_calculated.emplace_back(column, beforeName);
    }
    // Renumbers every field, since an insert shifts the ones after it: A, B, C with X put before B
    // gives A 0, X 1, B 2, C 3.
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_fields[i]->m_index = i;
}

void Query::setParameter(const QString &name, const QVariant &value) { m_parameters[name] = value; }

Field *Query::findField(QStringView name) const { return findFieldIn(m_fields, name); }


Field &Query::field(QStringView name) const
{
    if (Field *found = findField(name))
        return *found;
    throw StoreError(QStringLiteral("%1: Field '%2' not found").arg(m_objectName, name.toString()));
}

// The blank row of an insert is in m_rows but not counted: 3 stored rows plus a new one give 3.
int Query::recordCount() const { return int(m_rows.size()) - (m_state == State::Insert ? 1 : 0); }

void Query::checkActive() const
{
    if (!isActive())
        throw StoreError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(m_objectName));
}

void Query::fetch(std::vector<Row> &rows)
{
    bool foreignFound = false;
    readRows(m_connection, *m_table, m_fields, m_sql, m_parameters, rows, foreignFound);
    // Foreign value texts are built only when readRows found some; otherwise the last read's list
    // is cleared.
    m_foreignValues = foreignFound ? foreignValueTexts(*m_table, m_fields, rows) : QStringList();
}

// Points m_readRow at the row, so field reads and calculated-column writes in the handler go to
// it; both are put back even when the handler throws.
void Query::calculateRow(int row)
{
    if (!onCalcFields)
        return;
    const int savedRead = m_readRow;
    m_readRow = row;
    m_calculating = true;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_calculating = false;
        m_readRow = savedRead;
        throw;
    }
    m_calculating = false;
    m_readRow = savedRead;
}

void Query::open()
{
    if (isActive())
        return;
    if (!m_table)
        throw StoreError(QStringLiteral("%1: no query text").arg(m_objectName));
    // The connection is held while the query is open; any failure while reading or calculating
    // clears the rows, releases it and leaves the query inactive.
    m_connection.acquire();
    m_holdsConnection = true;
    try {
        fetch(m_rows);
        for (int i = 0; i < int(m_rows.size()); ++i)
            calculateRow(i);
    } catch (...) {
        m_rows.clear();
        m_holdsConnection = false;
        m_connection.release();
        throw;
    }
    // The first row becomes current; an empty result is at eof with no current row.
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    m_state = State::Browse;
    notify(&DataLink::activeChanged);
    notify(&DataLink::dataSetChanged);
    if (!m_rows.empty())
        doAfterScroll();
}

void Query::close()
{
    if (!isActive())
        return;
    // A pending edit is dropped, not stored.
    m_writer.reset();
    // Clears the buffer and any remembered conflict before the rows go.
    endEdit();
    m_rows.clear();
    m_current = -1;
    m_eof = true;
    m_state = State::Inactive;
    if (m_holdsConnection) {
        m_holdsConnection = false;
        m_connection.release();
    }
    notify(&DataLink::activeChanged);
    notify(&DataLink::dataSetChanged);
}

void Query::requery()
{
    // A pending edit is first posted or dropped. Reading into a local vector leaves the old rows
    // in place when the read throws.
    checkActive();
    checkBrowseMode();
    std::vector<Row> rows;
    fetch(rows);
    m_rows = std::move(rows);
    for (int i = 0; i < int(m_rows.size()); ++i)
        calculateRow(i);
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    notify(&DataLink::dataSetChanged);
    doAfterScroll();
}

void Query::doAfterScroll()
{
    if (afterScroll)
        afterScroll(*this);
}

void Query::completeEdit() { checkBrowseMode(); }

void Query::checkBrowseMode()
{
    if (!isEditing())
        return;
    // The row index is taken before cancel; cancelling an Edit removes no row, so it still names
    // the refused row.
    if (m_conflict != RecordWriter::Refusal::None) {
        // The person was told the changes could not be stored: they are
        // dropped, a row another program deleted leaves the rows, and a row
        // it changed is read again.
        const RecordWriter::Refusal conflict = m_conflict;
        const int row = m_current;
        cancel();
        if (conflict == RecordWriter::Refusal::Deleted && row >= 0 && row < int(m_rows.size())) {
            m_rows.erase(m_rows.begin() + row);
            if (m_current >= int(m_rows.size()))
                m_current = int(m_rows.size()) - 1;
            m_eof = m_rows.empty();
            notify(&DataLink::dataSetChanged);
        }
        if (conflict == RecordWriter::Refusal::Changed) {
            try {
                refreshRow(row);
            } catch (const Error &) {
                // The file cannot be read now; the next re-read brings the row.
            }
            notify(&DataLink::dataSetChanged);
        }
        return;
    }
    // Links first hand in the values their controls hold; a record nobody changed is cancelled,
    // which removes the blank row of an unchanged insert.
    notify(&DataLink::updateData);
    if (m_edit.isModified())
        postRecord();
    else
        cancel();
}

void Query::first()
{
    checkActive();
    checkBrowseMode();
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    notify(&DataLink::dataSetScrolled);
    doAfterScroll();
}

void Query::next()
{
    checkActive();
    checkBrowseMode();
    // At the last row only eof is set: with 3 rows and row 2 current, current stays 2 and no link
    // or afterScroll is told.
    if (m_current + 1 >= int(m_rows.size())) {
        m_eof = true;
        return;
    }
    ++m_current;
    m_eof = false;
    notify(&DataLink::dataSetScrolled);
    doAfterScroll();
}

void Query::moveTo(int row)
{
    checkActive();
    // A row out of range, or the current one, does nothing, not even finishing the edit.
    if (row < 0 || row >= int(m_rows.size()) || row == m_current)
        return;
    // A new record that is cancelled on the way, or a record another program
    // deleted, leaves the rows; the rows after it move up by one.
    const int leaving = m_current;
    const std::size_t rowsBefore = m_rows.size();
    checkBrowseMode();
    // Rows 0 to 4, an unchanged new row 1 left for row 3: cancel removes row 1, so the target is
    // now row 2.
    if (m_rows.size() < rowsBefore && row > leaving)
        --row;
    if (row >= int(m_rows.size()))
        return;
    m_current = row;
    m_eof = false;
    notify(&DataLink::dataSetScrolled);
    doAfterScroll();
}

bool Query::locate(QStringView column, const QVariant &value)
{
    checkActive();
    checkBrowseMode();
    // An unknown column throws. Rows are searched from the first, the first match becomes current;
    // with no match the current row stays, though a pending edit has already been finished.
    const Field &key = field(column);
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (sameValue(m_rows[row][key.index()], value, key.type())) {
            m_current = row;
            m_eof = false;
            notify(&DataLink::dataSetScrolled);
            doAfterScroll();
            return true;
        }
    }
    return false;
}

void Query::edit()
{
    checkActive();
    if (isEditing())
        return;
    // Editing an empty set starts an insert of a blank row at 0 instead.
    if (m_rows.empty()) {
        insertRow(0);
        return;
    }
    m_edit.start(m_rows[m_current]);
    setState(State::Edit);
}

void Query::insert()
{
    checkActive();
    checkBrowseMode();
    // A new row goes before the current one, or at 0 when there is none.
    insertRow(m_current < 0 ? 0 : m_current);
}

void Query::append()
{
    checkActive();
    checkBrowseMode();
    insertRow(int(m_rows.size()));
}

void Query::insertRow(int at)
{
    // The blank row holds one null per field; the state is set directly so editingChanged is told
    // here after dataSetChanged.
    m_rows.insert(m_rows.begin() + at, Row(m_fields.size()));
    m_current = at;
    m_eof = false;
    m_edit.start(m_rows[at]);
    m_state = State::Insert;
    notify(&DataLink::dataSetChanged);
    notify(&DataLink::editingChanged);
    doAfterScroll();
}

void Query::post()
{
    checkActive();
    if (!isEditing())
        return;
    notify(&DataLink::updateData);
    postRecord();
}

void Query::postRecord()
{
    // If storing throws, the row, the buffer and the editing state stay as they were, so the edit
    // can be retried or cancelled.
    storeRecord();
    m_rows[m_current] = m_edit.values();
    calculateRow(m_current);
    endEdit();
    setState(State::Browse);
    notify(&DataLink::dataSetChanged);
}

void Query::storeRecord()
{
    if (m_state == State::Insert) {
        // The file gives an auto number key.
        const qint64 rowId = m_writer.insert(*m_table, m_fields, m_edit);
        // Only an AutoInc key takes the number the insert gave; it goes into the buffer so
        // postRecord copies it into the row.
        if (m_keyField && m_keyField->type() == FieldType::AutoInc)
            m_edit.set(m_keyField->index(), rowId);
        return;
    }
    const Row &read = m_rows[m_current];
    // The update is checked against the row as it was read; a refusal is remembered so the next
    // checkBrowseMode handles it after the error is shown.
    const RecordWriter::Refusal refusal = m_writer.update(*m_table, m_fields, m_edit, read);
    if (refusal == RecordWriter::Refusal::None)
        return;
    m_conflict = refusal;
    throw RecordWriter::refusalError(refusal, *m_table, rowName(*m_table, m_fields, read));
}

void Query::endEdit()
{
    m_edit.reset();
    m_conflict = RecordWriter::Refusal::None;
}

void Query::deleteCurrent()
{
    checkActive();
    if (m_state == State::Insert) {
        // A new record is not in the file.
        cancel();
        return;
    }
    if (m_current < 0 || m_current >= int(m_rows.size()))
        throw StoreError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(m_objectName));
    // A row whose key is null was never stored, so it cannot be deleted.
    const Field *key = keyField();
    if (!key)
        throw StoreError(
            QStringLiteral("%1 has no key to delete a record by").arg(QString::fromLatin1(m_table->name)));
    const QVariant &value = m_rows[m_current][key->index()];
    if (!value.isValid())
        throw StoreError(QStringLiteral("The %1 is not stored, so it cannot be deleted.")
                             .arg(QString::fromLatin1(m_table->rowNoun)));
    m_writer.remove(*m_table, *key, value);
    if (m_state == State::Edit) {
        endEdit();
        setState(State::Browse);
    }
    // The row after the deleted one becomes current; deleting the last row moves to the new last,
    // and an emptied set has current -1 and eof.
    m_rows.erase(m_rows.begin() + m_current);
    if (m_current >= int(m_rows.size()))
        m_current = int(m_rows.size()) - 1;
    m_eof = m_rows.empty();
    notify(&DataLink::dataSetChanged);
    doAfterScroll();
}

void Query::refreshRow(int row)
{
    const Field *key = keyField();
    if (!key || row < 0 || row >= int(m_rows.size()))
        return;
    std::vector<Row> found;
    bool foreignFound = false;
    readRows(m_connection, *m_table, m_fields,
             QStringLiteral("SELECT * FROM %1 WHERE %2 IS :key").arg(QString::fromLatin1(m_table->name), key->name()),
             {{QStringLiteral("key"), toFile(m_rows[row][key->index()], key->type())}}, found, foreignFound);
    // The row is replaced only when the key finds exactly one row; none or several leave it as it
    // is.
    if (found.size() != 1)
        return;
    m_rows[row] = std::move(found.front());
    calculateRow(row);
}

void Query::cancel()
{
    if (!isEditing())
        return;
    // A cancelled insert removes its blank row; a cancelled edit only drops the buffer.
    if (m_state == State::Insert) {
        m_rows.erase(m_rows.begin() + m_current);
        if (m_current >= int(m_rows.size()))
            m_current = int(m_rows.size()) - 1;
        m_eof = m_rows.empty();
    }
    endEdit();
    setState(State::Browse);
    notify(&DataLink::dataSetChanged);
}

void Query::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    notify(&DataLink::editingChanged);
}

const QVariant &Query::currentValue(int fieldIndex) const
{
    static const QVariant null;
    // The row being calculated or drawn comes first, then the edit buffer, then the current row;
    // with no current row a null is returned by reference.
    if (m_readRow >= 0)
        return m_rows[m_readRow][fieldIndex];
    if (isEditing())
        return m_edit[fieldIndex];
    if (m_current < 0 || m_current >= int(m_rows.size()))
        return null;
    return m_rows[m_current][fieldIndex];
}

void Query::setCurrentValue(Field &field, const QVariant &value)
{
    // During calculation only calculated columns may be set, and they go straight into the row
    // being calculated.
    if (m_calculating) {
        if (!field.isCalculated())
            throw StoreError(QStringLiteral("%1: only calculated columns can be set while they are calculated")
                                 .arg(m_objectName));
        m_rows[m_readRow][field.index()] = value;
        return;
    }
    checkActive();
    if (!isEditing())
        throw StoreError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(m_objectName));
    if (field.type() == FieldType::AutoInc)
        throw StoreError(QStringLiteral("Field '%1' cannot be modified").arg(field.name()));
    // A value whose consequences cannot be computed (an onChange handler
    // that fails) is refused whole: the record goes back to what it was.
    EditBuffer before;
    // The buffer is copied only when a handler could fail.
    if (field.onChange)
        before = m_edit;
    if (field.isCalculated())
        m_edit.set(field.index(), value);
    else
        m_edit.write(field.index(), value);
    if (field.onChange) {
        try {
            field.onChange(field);
        } catch (...) {
            // Columns the handler wrote show their old values again; the
            // control that handed in the refused value keeps its text.
            std::vector<const Field *> rewritten;
            for (int i = 0; i < int(m_fields.size()); ++i) {
                if (i != field.index() && m_edit[i] != before[i])
                    rewritten.push_back(m_fields[i].get());
            }
            m_edit = std::move(before);
            for (const Field *other : rewritten)
                notifyRecordChanged(other);
            throw;
        }
    }
    notifyRecordChanged(&field);
}

QVariant Query::viewValue(int row, int fieldIndex) const
{
    // The current row being edited shows the buffer, not the stored values.
    if (row == m_current && isEditing())
        return m_edit[fieldIndex];
    return m_rows.at(row).at(fieldIndex);
}

QString Query::viewText(int row, int fieldIndex, bool displayText) const
{
    const Field &column = *m_fields.at(fieldIndex);
    // The current row and columns without onGetText need no change of m_readRow; other rows with
    // onGetText have it pointed at them so the handler reads that row, and put back even on a
    // throw.
    if (row == m_current || !column.onGetText)
        return row == m_current ? (displayText ? column.displayText() : column.editText())
                                : column.defaultText(viewValue(row, fieldIndex), displayText);
    auto *self = const_cast<Query *>(this);
    const int saved = self->m_readRow;
    self->m_readRow = row;
    QString text;
    try {
        text = displayText ? column.displayText() : column.editText();
    } catch (...) {
        self->m_readRow = saved;
        throw;
    }
    self->m_readRow = saved;
    return text;
}

Query::Cursor::Cursor(const Query &query, int skip) : m_query(query), m_skip(skip)
{
    // The skipped row is the blank row of an insert: with rows 0 to 3 and row 1 new, the cursor
    // visits 0, 2, 3.
    if (m_pos == m_skip)
        ++m_pos;
}

void Query::Cursor::next()
{
    ++m_pos;
    if (m_pos == m_skip)
        ++m_pos;
}

QVariant Query::Cursor::value(QStringView column) const
{
    // Past the last row every column reads as null.
    if (eof())
        return {};
    return m_query.m_rows[m_pos][m_query.field(column).index()];
}

qint64 Query::Cursor::asInteger(QStringView column) const { return value(column).toLongLong(); }

// Outside an insert -1 is passed, which skips no row.
Query::Cursor Query::cursor() const { return Cursor(*this, m_state == State::Insert ? m_current : -1); }

Query::RecordSnapshot Query::saveRecord() const
{
    RecordSnapshot snapshot;
    snapshot.state = m_state;
    snapshot.current = m_current;
    snapshot.rowCount = m_rows.size();
    if (m_current >= 0 && m_current < int(m_rows.size()))
        snapshot.row = m_rows[m_current];
    snapshot.buffer = m_edit;
    return snapshot;
}

void Query::restoreRecord(const RecordSnapshot &snapshot)
{
    // The record is put back only while the rows still number and stand as when it was saved; the
    // calculated columns are computed again for it.
    if (!isActive() || snapshot.state == State::Inactive || snapshot.rowCount != m_rows.size() ||
        snapshot.current != m_current)
        throw StoreError(QStringLiteral("%1: the record cannot be put back, the rows have changed").arg(m_objectName));
    if (m_current >= 0)
        m_rows[m_current] = snapshot.row;
    m_edit = snapshot.buffer;
    m_state = snapshot.state;
    if (m_current >= 0)
        calculateRow(m_current);
    notify(&DataLink::dataSetChanged);
    notify(&DataLink::editingChanged);
}

// Calls nest: each disable needs an enable, and links hear one dataSetChanged when the last is
// undone.
void Query::disableControls() { ++m_disableCount; }

Query::DisabledControls::~DisabledControls()
{
    // Exceptions are swallowed because a throw from a destructor while another is unwinding would
    // end the program.
    try {
        m_query.enableControls();
    } catch (...) {
        // A view that fails to refresh shows what it has; the step that
        // ended the scope reports its own failure.
    }
}

void Query::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0)
        notify(&DataLink::dataSetChanged);
}

void Query::addDataSource(DataSource *source)
{
    // A source is added only once, so links are not told twice.
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        m_sources.push_back(source);
}

void Query::removeDataSource(DataSource *source) { std::erase(m_sources, source); }

void Query::tellLinks(const std::function<void(DataLink &)> &tell)
{
    // While controls are disabled the events are dropped, not queued.
    if (m_disableCount > 0)
        return;
    // The list is copied so a link that adds or removes a source while being told does not break
    // the loop.
    const std::vector<DataSource *> sources = m_sources;
    for (DataSource *source : sources)
        source->tellLinks(tell);
}

void Query::notify(void (DataLink::*event)())
{
    tellLinks([event](DataLink &link) { (link.*event)(); });
}

void Query::notifyRecordChanged(const Field *field)
{
    tellLinks([field](DataLink &link) { link.recordChanged(field); });
}

} // namespace calvora::store
