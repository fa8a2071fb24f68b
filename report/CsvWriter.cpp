/*
 * Builds CSV bytes field by field: each field method first calls separate, which puts a comma
 * before every field but the first of a line, and endLine starts the count again; take hands the
 * bytes over.
 */
#include "CsvWriter.h"

#include "Format.h"
#include "RegionalSettings.h"

namespace calvora::report {

CsvWriter::CsvWriter() { m_out.append("\xEF\xBB\xBF"); }

void CsvWriter::text(const QString &value)
{
    separate();
    QByteArray bytes = value.toUtf8();
    // A text that a spreadsheet would take for a formula stays a text.
    if (!bytes.isEmpty() && QByteArrayView("=+-@\t\r").contains(bytes.front()))
        bytes.prepend('\'');
    // The apostrophe is added before quoting, so it lands inside the quotes; a"b is written as
    // "a""b".
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')) {
        bytes.replace("\"", "\"\"");
        m_out.append('"').append(bytes).append('"');
    } else {
        m_out.append(bytes);
    }
}

void CsvWriter::figure(const std::optional<Currency> &value, int decimals)
{
    separate();
    if (!value)
        return;
    // One fixed US English setting, made once, keeps figures the same whatever the person's
    // locale.
    static const RegionalSettings plain = RegionalSettings::usEnglish();
    m_out.append(formatFixed(*value, decimals, plain));
}

void CsvWriter::plain(const QByteArray &value)
{
    separate();
    m_out.append(value);
}

void CsvWriter::empty() { separate(); }

void CsvWriter::endLine()
{
    m_out.append("\r\n");
    m_fieldsInLine = 0;
}

void CsvWriter::separate()
{
    if (m_fieldsInLine++ > 0)
        m_out.append(',');
}

} // namespace calvora::report
