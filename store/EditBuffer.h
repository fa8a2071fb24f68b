#pragma once

#include <QVariant>

#include <vector>

namespace calvora::store {

// The current record of a query while it is edited or inserted: its values,
// which stored columns were written, and whether any was. Empty while the
// record is only shown.
class EditBuffer
{
public:
    // Starts editing a record as it stands: its values, nothing written yet.
    void start(const std::vector<QVariant> &row);
    // Ends editing: no values, nothing written.
    void reset();

    const std::vector<QVariant> &values() const { return m_values; }
    std::vector<QVariant>::const_iterator begin() const { return m_values.begin(); }
    std::vector<QVariant>::const_iterator end() const { return m_values.end(); }
    const QVariant &operator[](int column) const { return m_values[std::size_t(column)]; }

    // A value of a stored column: it counts as written.
    void write(int column, const QVariant &value);
    // A value that is not a change of the record: a calculated column, or the
    // key the file gave a new record.
    void set(int column, const QVariant &value) { m_values[std::size_t(column)] = value; }

    bool isWritten(int column) const { return m_written[std::size_t(column)]; }
    bool isModified() const { return m_modified; }

private:
    std::vector<QVariant> m_values;
    std::vector<bool> m_written;
    bool m_modified = false;
};

} // namespace calvora::store
