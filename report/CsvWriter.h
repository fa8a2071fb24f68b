#pragma once

#include "Currency.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace calvora::report {

// Writes CSV for a spreadsheet: UTF-8 with a byte order mark, CRLF line ends,
// fields quoted where they must be, a text that a spreadsheet would take for
// a formula kept a text, figures plain with "." as decimal point.
class CsvWriter
{
public:
    CsvWriter();

    void text(const QString &value);
    // A figure with the given decimals; nothing for none.
    void figure(const std::optional<Currency> &value, int decimals);
    // Bytes written as they are (a number already in its plain text).
    void plain(const QByteArray &value);
    void empty();
    void endLine();

    QByteArray take() { return std::move(m_out); }

private:
    void separate();

    QByteArray m_out;
    int m_fieldsInLine = 0;
};

} // namespace calvora::report
