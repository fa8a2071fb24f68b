/*
 * Holds the values of the record being edited, with a written flag for each column and one
 * modified flag for the record; start sizes both vectors, so write needs a start first.
 */
#include "EditBuffer.h"

namespace calvora::store {

void EditBuffer::start(const std::vector<QVariant> &row)
{
    m_values = row;
    m_written.assign(row.size(), false);
    m_modified = false;
}

void EditBuffer::reset()
{
    m_values.clear();
    m_written.clear();
    m_modified = false;
}

void EditBuffer::write(int column, const QVariant &value)
{
    m_values[std::size_t(column)] = value;
    m_written[std::size_t(column)] = true;
    m_modified = true;
}

} // namespace calvora::store
