#pragma once

// Reading the CSV the program writes, as a spreadsheet reads it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// A CSV text read as a spreadsheet reads it: quoted fields may hold commas,
// quotes (doubled) and line ends. Fails the test on a malformed text.
inline QList<QStringList> readCsv(const QByteArray &bytes)
{
    QList<QStringList> rows;
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        qWarning("no byte order mark");
        return rows;
    }
    const QString text = QString::fromUtf8(bytes.mid(3));
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            row << field;
            field.clear();
            rows << row;
            row.clear();
            ++i;
        } else if (c == u'\n' || c == u'\r') {
            qWarning("a line end that is not CRLF");
            return {};
        } else {
            field += c;
        }
    }
    if (!row.isEmpty() || !field.isEmpty())
        qWarning("the last line has no line end");
    return rows;
}

