/*
 * Describes the three tables of the file as constant column lists, each wrapped in a TableDef
 * naming its key, row noun and any owned table. From these it builds the CREATE statements and the
 * indexes. Tables can be looked up by name. requireNextKey checks before an insert that an
 * auto-number key still has room. createDatabase builds a new file under a scratch name in one
 * transaction, then links it to its path so a half-made or replaced file never appears there.
 */
#include "Schema.h"

#include "Connection.h"
#include "Errors.h"
#include "FileErrors.h"
#include "StoreError.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace calvora::store {

namespace {

using enum FieldType;

// The order here is the column order that createStatement writes into CREATE TABLE.
constexpr std::array<ColumnDef, 25> kMortgageColumns{{
    {"MortgageName", Text, false, 50},
    {"NameSequence", Integer},
    {"MortgageID", AutoInc},
    {"InterestRate", Double},
    {"TermInMonth", SmallInt},
    {"HouseAmount", Money, true},
    {"DownPayment", Money, true},
    {"LoanAmount", Money, true},
    {"StartYear", Integer},
    {"StartMonth", SmallInt},
    {"MonthlyPayment", Money, true},
    {"TotalPayment", Money, true},
    {"TotalInterest", Money, true},
    {"Prepayment", Money, true},
    {"ActualMonthly", Money, true},
    {"ActualTerm", Integer},
    {"ActualTotal", Money, true},
    {"ActualInterest", Money, true},
    {"InterestSaved", Money, true},
    {"ActualTotalInterest", Money, false},
    {"BiweeklyTerm", Integer},
    {"BiweeklyPayment", Money, false},
    {"BiweeklyTotal", Money, false},
    {"BiweeklyTotalInterest", Money, false},
    {"BiweeklyInterestSaved", Money, false},
}};

constexpr std::array<ColumnDef, 10> kAmortizationColumns{{
    {"AmortID", AutoInc},
    {"MortgageID", Integer},
    {"PayDate", Date},
    {"Principal", Money, true},
    {"Interest", Money, true},
    {"PrincipalLeft", Money, true},
    {"Prepayment", Money, true},
    {"ActualPrincipal", Money, false},
    {"ActualInterest", Money, false},
    {"ActualLeft", Money, false},
}};

constexpr std::array<ColumnDef, 2> kMonthColumns{{
    {"MonthID", Integer},
    {"MonthName", Text, false, 50},
}};

// tblMortgage owns the tblAmortization rows whose MortgageID equals its key, so
// RecordWriter::remove deletes them with the mortgage. The other two tables name no owned table.
const TableDef kMortgage{"tblMortgage", "MortgageID",      kMortgageColumns, "MortgageName",
                         "mortgage",    "tblAmortization", "MortgageID"};
const TableDef kAmortization{"tblAmortization", "AmortID", kAmortizationColumns, nullptr, "schedule row"};
const TableDef kMonth{"tblMonth", "MonthID", kMonthColumns, "MonthName", "month"};

// Returns an empty text only for a type value outside the enum.
QString sqlType(const ColumnDef &column)
{
    switch (column.type) {
    case AutoInc:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case Integer:
    case SmallInt:
    case Money: // exact count of ten-thousandths, never REAL
        return QStringLiteral("INTEGER");
    case Double:
        return QStringLiteral("REAL");
    case Date:
    case Text:
        return QStringLiteral("TEXT");
    }
    return {};
}

// Example: kMonth gives "CREATE TABLE tblMonth (MonthID INTEGER PRIMARY KEY, MonthName TEXT)". The
// size given to Text columns does not reach the SQL.
QString createStatement(const TableDef &table)
{
    QStringList columns;
    for (const ColumnDef &column : table.columns) {
        QString line = QString::fromLatin1(column.name) + QLatin1Char(' ') + sqlType(column);
        // The month key is the month number itself, not an auto number.
        if (column.type != AutoInc && qstrcmp(column.name, table.keyColumn) == 0)
            line += QStringLiteral(" PRIMARY KEY");
        columns << line;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(QString::fromLatin1(table.name), columns.join(QStringLiteral(", ")));
}

} // namespace

const TableDef &mortgageTable() { return kMortgage; }
const TableDef &amortizationTable() { return kAmortization; }
const TableDef &monthTable() { return kMonth; }

// Compared without case, so "TBLMONTH" finds tblMonth. Returns nullptr for any other name.
const TableDef *findTable(QStringView name)
{
    for (const TableDef *table : {&kMortgage, &kAmortization, &kMonth}) {
        if (name.compare(QLatin1StringView(table->name), Qt::CaseInsensitive) == 0)
            return table;
    }
    return nullptr;
}

// The tables come first because each index names a table that must already exist.
QStringList schemaStatements()
{
    return {createStatement(kMortgage), createStatement(kAmortization), createStatement(kMonth),
            // The schedule of a mortgage is always read by its MortgageID.
            QStringLiteral("CREATE INDEX idxAmortizationMortgage ON tblAmortization (MortgageID)"),
            QStringLiteral("CREATE INDEX idxMortgageNameSequence ON tblMortgage (NameSequence)")};
}

QStringList monthNames()
{
    return {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
            QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
            QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
}

// Acts only when the key column is AutoInc, that is for tblMortgage and tblAmortization; tblMonth
// returns at once. It throws when the highest key already given reaches 2147483647, since the next
// one could not be read back. A highest key of 2147483646 still passes.
void requireNextKey(Connection &connection, const TableDef &table)
{
    const auto key = std::find_if(table.columns.begin(), table.columns.end(), [&](const ColumnDef &column) {
        return column.type == AutoInc && qstrcmp(column.name, table.keyColumn) == 0;
    });
    if (key == table.columns.end())
        return;
    const QString tableName = QString::fromLatin1(table.name);
    const QString keyName = QString::fromLatin1(key->name);

    ConnectionUse use(connection);
    QSqlQuery sql(connection.database());
    // The one number a query gives.
    auto number = [&](const QString &text, const QVariantList &values = {}) {
        sql.prepare(text);
        for (const QVariant &value : values)
            sql.addBindValue(value);
        // A failed statement or an empty result throws. coalesce makes an empty table count as 0
        // rather than NULL.
        if (!sql.exec() || !sql.next())
            throw connection.failure(QStringLiteral("Could not read the keys of %1").arg(tableName),
                                     sql.lastError());
        const qint64 found = sql.value(0).toLongLong();
        sql.finish();
        return found;
    };
    // Keys another program wrote as text or fractions are not auto numbers.
    qint64 highest = number(QStringLiteral("SELECT coalesce(max(%2), 0) FROM %1 WHERE typeof(%2) = 'integer'")
                                .arg(tableName, keyName));
    // The counter keeps the largest key ever given, also after its row was deleted.
    if (number(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'")) > 0) {
        const QString counter = QStringLiteral("SELECT coalesce(max(seq), 0) FROM sqlite_sequence "
                                               "WHERE name = ? COLLATE NOCASE AND typeof(seq) = 'integer'");
        // NOCASE matches the way findTable compares table names.
        highest = std::max(highest, number(counter, {tableName}));
    }
    constexpr qint64 Largest = std::numeric_limits<qint32>::max();
    if (highest >= Largest)
        throw StoreError(
            QStringLiteral("No %1 was added: the file has given out the keys of %2 up to %3, and this "
                           "program reads keys only up to %4, so a new %1 could not be read back. "
                           "Nothing was stored.")
                .arg(QString::fromLatin1(table.rowNoun), tableName)
                .arg(highest)
                .arg(Largest));
}

void createDatabase(const QString &path)
{
    const QFileInfo target(path);
    const QString fullPath = target.absoluteFilePath();
    const QString folder = target.absolutePath();
    // Checked again at link time, since a file may appear in between.
    if (QFileInfo::exists(fullPath))
        throw Error(QStringLiteral("%1 already exists; it was left as it is.").arg(fullPath).toStdString());
    auto fail = [&fullPath](const QString &cause) {
        throw Error(QStringLiteral("Could not create the database file %1. %2").arg(fullPath, cause).toStdString());
    };

    // The file is made under a name of its own beside its place and linked
    // there only when whole: a failure, or the program killed part-way, never
    // leaves half a database at path, and a file that appeared there in the
    // meantime is never replaced.
    const QString scratch = QDir(folder).filePath(QStringLiteral(".%1.%2.part")
                                                      .arg(target.fileName())
                                                      .arg(QRandomGenerator::global()->generate(), 8, 16,
                                                           QLatin1Char('0')));
    const QByteArray scratchName = QFile::encodeName(scratch);
    // O_EXCL claims the scratch name or fails, so no existing file is reused. The empty file is
    // closed and SQLite then opens it as a new database.
    const int fd = ::open(scratchName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        fail(FileFailureText(errno, fullPath, folder));
    ::close(fd);
    // The journal is SQLite's rollback journal beside the scratch file. Removing both leaves
    // nothing of a failed attempt.
    auto removeScratch = [&scratch] {
        QFile::remove(scratch);
        QFile::remove(scratch + QStringLiteral("-journal"));
    };

    // A unique connection name keeps this connection apart from the program's own. It is removed
    // only after the scope ends, once db and query are gone.
    const QString connectionName = QStringLiteral("calvora-create-") + QUuid::createUuid().toString();
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(scratch);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            // Schema and month rows go in one transaction, rolled back on the first failure.
            db.transaction();
            QSqlQuery query(db);
            QStringList statements = schemaStatements();
            for (const QString &statement : statements) {
                if (!query.exec(statement)) {
                    failure = query.lastError().text();
                    break;
                }
            }
            if (failure.isEmpty()) {
                // Months 1 to 12 are stored with the twelve names in order, so MonthID 1 is Jan.
                query.prepare(QStringLiteral("INSERT INTO tblMonth (MonthID, MonthName) VALUES (?, ?)"));
                const QStringList names = monthNames();
                for (int month = 1; month <= 12 && failure.isEmpty(); ++month) {
                    query.addBindValue(month);
                    query.addBindValue(names.at(month - 1));
                    if (!query.exec())
                        failure = query.lastError().text();
                }
            }
            if (failure.isEmpty() && !db.commit())
                failure = db.lastError().text();
            if (!failure.isEmpty())
                db.rollback();
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (!failure.isEmpty()) {
        removeScratch();
        fail(failure);
    }
    // link fails with EEXIST when the path exists, so a file that appeared meanwhile is never
    // replaced.
    if (::link(scratchName.constData(), QFile::encodeName(fullPath).constData()) != 0) {
        const int error = errno;
        if (error == EEXIST) {
            removeScratch();
            throw Error(QStringLiteral("%1 already exists; it was left as it is.").arg(fullPath).toStdString());
        }
        // A file system without hard links: the name is taken only if still free.
        if ((error != EPERM && error != ENOTSUP) || QFileInfo::exists(fullPath) ||
            ::rename(scratchName.constData(), QFile::encodeName(fullPath).constData()) != 0) {
            removeScratch();
            fail(FileFailureText(error, fullPath, folder));
        }
    }
    // After a link the data stays under the full path and only the scratch name goes. After a
    // rename the scratch name is already gone.
    removeScratch();
    // Syncing the folder makes the new name itself reach the disk. A folder that cannot be opened
    // is skipped silently.
    if (const int directory = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

} // namespace calvora::store
