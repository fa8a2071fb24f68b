#pragma once

// A fresh database file in a temporary folder, with a few mortgage rows
// written straight into it.

#include "Schema.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <initializer_list>
#include <utility>

#include <unistd.h>

// Another program holding the file's write lock, from its start until
// release() or its end.
class OtherProgramLock
{
public:
    explicit OtherProgramLock(const QString &path) : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        m_held = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~OtherProgramLock()
    {
        release();
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    OtherProgramLock(const OtherProgramLock &) = delete;
    OtherProgramLock &operator=(const OtherProgramLock &) = delete;

    bool isHeld() const { return m_held; }
    void release()
    {
        if (m_held)
            QSqlQuery(QSqlDatabase::database(m_name, false)).exec(QStringLiteral("ROLLBACK"));
        m_held = false;
    }

private:
    QString m_name;
    bool m_held = false;
};

struct MortgageRow
{
    int sequence;
    QString name;
    int startYear = 0;
    int startMonth = 0;
};

class StoreFixture
{
public:
    StoreFixture() { calvora::store::createDatabase(path()); }

    QString folder() const { return m_dir.path(); }
    QString path() const { return m_dir.filePath(QStringLiteral("Mortgage.mdb")); }

    // Runs statements on the file through a connection of its own.
    void exec(std::initializer_list<QString> statements) const
    {
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path());
            QVERIFY(db.open());
            QSqlQuery query(db);
            for (const QString &statement : statements)
                QVERIFY2(query.exec(statement), qPrintable(query.lastError().text() + QLatin1Char(' ') + statement));
        }
        QSqlDatabase::removeDatabase(name);
    }

    void addMortgages(std::initializer_list<MortgageRow> rows) const
    {
        for (const MortgageRow &row : rows)
            exec({QStringLiteral("INSERT INTO tblMortgage (NameSequence, MortgageName, StartYear, StartMonth) "
                                 "VALUES (%1, '%2', %3, %4)")
                      .arg(row.sequence)
                      .arg(row.name)
                      .arg(row.startYear ? QString::number(row.startYear) : QStringLiteral("NULL"))
                      .arg(row.startMonth ? QString::number(row.startMonth) : QStringLiteral("NULL"))});
    }

    // Mortgage 7, "House A", as another program may write it, with a column
    // of its own in each table; its schedule rows 40, 41 and 90; and mortgage
    // 8 with schedule row 91. Values of every stored type: a text in a money
    // column, a real number in an integer column, bytes that are no UTF-8, a
    // text holding a NUL, a blob, NULLs.
    void addMortgageAsAnotherProgramWroteIt() const
    {
        exec({QStringLiteral("ALTER TABLE tblMortgage ADD COLUMN Notes BLOB"),
              QStringLiteral("ALTER TABLE tblAmortization ADD COLUMN Memo"),
              QStringLiteral("INSERT INTO tblMortgage (MortgageID, NameSequence, MortgageName, InterestRate, "
                             "TermInMonth, HouseAmount, DownPayment, LoanAmount, StartYear, StartMonth, "
                             "MonthlyPayment, ActualTotal, Notes) VALUES (7, 2, 'House A', 6.25, 360, 'a lot', 12.5, "
                             "NULL, 2004, 1, 5995505, CAST(X'C328' AS TEXT), X'00FF10')"),
              QStringLiteral("INSERT INTO tblMortgage (MortgageID, NameSequence, MortgageName, StartYear, StartMonth) "
                             "VALUES (8, 3, 'Other', 2010, 6)"),
              QStringLiteral("INSERT INTO tblAmortization (AmortID, MortgageID, PayDate, Principal, Interest, "
                             "PrincipalLeft, Memo) VALUES (40, 7, '2004-01-01', 995505, 5000000, 999004495, NULL), "
                             "(41, 7, 'not a date', 1.5, NULL, 'x', CAST(X'41004200' AS TEXT)), "
                             "(90, 7, '2004-03-01', 995505, 4995022, 998004012, 12), "
                             "(91, 8, '2010-06-01', 123, 0, 0, NULL)")});
    }

    // Makes the file read-only for this process. The super-user is not bound
    // by permission bits, so for it the file is marked immutable instead.
    bool setReadOnly(bool readOnly) const
    {
        if (geteuid() != 0)
            return QFile::setPermissions(path(), readOnly ? QFile::ReadOwner
                                                          : QFile::ReadOwner | QFile::WriteOwner);
        return QProcess::execute(QStringLiteral("chattr"),
                                 {readOnly ? QStringLiteral("+i") : QStringLiteral("-i"), path()}) == 0;
    }

    // The rows of a query read straight from the file, each row's values
    // joined by separator.
    QStringList rows(const QString &sql, QChar separator = QLatin1Char('|')) const
    {
        const QString name = QUuid::createUuid().toString();
        QStringList result;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path());
            if (db.open()) {
                QSqlQuery query(db);
                query.exec(sql);
                while (query.next()) {
                    QStringList row;
                    for (int i = 0; i < query.record().count(); ++i)
                        row << query.value(i).toString();
                    result << row.join(separator);
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        return result;
    }

    // The tables of mortgages and schedules, the plan's tables where the
    // file has them, and their key counters, as SQL text: every column of
    // every row (those the program does not know too) with its value quoted,
    // its stored type and its bytes, ordered by key.
    QStringList dump() const
    {
        QStringList lines;
        const std::pair<const char *, const char *> tables[]{{"tblMortgage", "MortgageID"},
                                                             {"tblAmortization", "AmortID"},
                                                             {"tblPlan", "MortgageID"},
                                                             {"tblPlanEvent", "PlanEventID"}};
        for (const auto &[table, keyColumn] : tables) {
            const QString name = QString::fromLatin1(table);
            const QStringList columns =
                rows(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(name));
            if (columns.isEmpty())
                continue;
            QStringList cells;
            for (const QString &column : columns)
                // hex() gives a text's very bytes, which quote() may not.
                cells << QStringLiteral("quote(\"%1\") || ' ' || typeof(\"%1\") || ' ' || hex(\"%1\")").arg(column);
            const QString key = QString::fromLatin1(keyColumn);
            for (const QString &row : rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, rowid")
                                               .arg(cells.join(QStringLiteral(", ")), name, key),
                                           QLatin1Char(',')))
                lines << name + QStringLiteral(": ") + row;
        }
        lines << rows(QStringLiteral("SELECT name, seq FROM sqlite_sequence ORDER BY name"), QLatin1Char(' '));
        return lines;
    }

    // One value read straight from the file.
    QVariant value(const QString &sql) const
    {
        const QString name = QUuid::createUuid().toString();
        QVariant result;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path());
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(sql) && query.next())
                    result = query.value(0);
            }
        }
        QSqlDatabase::removeDatabase(name);
        return result;
    }

private:
    QTemporaryDir m_dir;
};
