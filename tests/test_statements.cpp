// The statement texts the store builds: the formatting of the system's fixed
// statements, and those statements as the file receives them.

#include "Errors.h"
#include "Statements.h"

#include <QTest>

#include <cstdint>
#include <limits>

using namespace calvora;
using namespace calvora::store;

namespace {

// The extremes of qint64, used to check that every digit is written, with no grouping.
constexpr qint64 RawMax = std::numeric_limits<qint64>::max();
constexpr qint64 RawMin = std::numeric_limits<qint64>::min();

// Turns the store's std::string results into QString for QCOMPARE, reading them as UTF-8.
QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

} // namespace

class TestStatements : public QObject
{
    Q_OBJECT

private slots:
    void formatStatement_data();
    void formatStatement();
    void formatStatementRejects_data();
    void formatStatementRejects();
    void quotedText_data();
    void quotedText();
    void fixedStatements_data();
    void fixedStatements();
};

void TestStatements::formatStatement_data()
{
    QTest::addColumn<QString>("format");
    // statementArgs turns a value of type qint64 into an integer argument and passes any other
    // value as text.
    QTest::addColumn<QVariantList>("args"); // qint64 or QString
    QTest::addColumn<QString>("expected");

    QTest::newRow("integer") << QStringLiteral("DELETE FROM tblAmortization WHERE MortgageID = %d")
                             << QVariantList{qint64(42)}
                             << QStringLiteral("DELETE FROM tblAmortization WHERE MortgageID = 42");
    // The argument is inserted as given: the quotes and the doubled quote come from the argument,
    // not from formatStatement.
    QTest::newRow("quoted text") << QStringLiteral("SELECT * FROM tblMortgage WHERE Name = %s")
                                 << QVariantList{QStringLiteral("'O''Brien'")}
                                 << QStringLiteral("SELECT * FROM tblMortgage WHERE Name = 'O''Brien'");
    QTest::newRow("both kinds") << QStringLiteral("%d:%s:%d")
                                << QVariantList{qint64(-7), QStringLiteral("x"), qint64(0)}
                                << QStringLiteral("-7:x:0");
    // The smallest value, whose negation does not fit in qint64, is still written in full.
    QTest::newRow("largest integers, no grouping")
        << QStringLiteral("%d %d") << QVariantList{qint64(RawMin), qint64(RawMax)}
        << QStringLiteral("-9223372036854775808 9223372036854775807");
    // %% writes one percent sign and takes no argument.
    QTest::newRow("percent sign") << QStringLiteral("100%% of %d") << QVariantList{qint64(5)}
                                  << QStringLiteral("100% of 5");
    // Arguments left over after the last placeholder are ignored, not rejected.
    QTest::newRow("extra argument ignored")
        << QStringLiteral("%d") << QVariantList{qint64(1), qint64(2)} << QStringLiteral("1");
    QTest::newRow("no placeholder") << QStringLiteral("SELECT 1") << QVariantList{}
                                    << QStringLiteral("SELECT 1");
    // The inserted text is not scanned again, so a %d inside it stays as written.
    QTest::newRow("text with percent inside")
        << QStringLiteral("%s") << QVariantList{QStringLiteral("%d")} << QStringLiteral("%d");
}

namespace {

// Only a QVariant whose type is LongLong becomes an integer StatementArg; any other value goes in
// as its string form.
std::vector<StatementArg> statementArgs(const QVariantList &args)
{
    std::vector<StatementArg> result;
    for (const QVariant &arg : args) {
        if (arg.typeId() == QMetaType::LongLong)
            result.emplace_back(std::int64_t{arg.toLongLong()});
        else
            result.emplace_back(arg.toString().toStdString());
    }
    return result;
}

} // namespace

void TestStatements::formatStatement()
{
    QFETCH(QString, format);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QCOMPARE(text(calvora::store::formatStatement(format.toStdString(), statementArgs(args))), expected);
}

// Each row must make formatStatement throw ConvertError: a kind mismatch, too few arguments, an
// unknown placeholder, or a percent sign with nothing after it.
void TestStatements::formatStatementRejects_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariantList>("args");
    QTest::newRow("text for %d") << QStringLiteral("ID = %d") << QVariantList{QStringLiteral("42")};
    QTest::newRow("integer for %s") << QStringLiteral("Name = %s") << QVariantList{qint64(42)};
    QTest::newRow("missing argument") << QStringLiteral("%d") << QVariantList{};
    QTest::newRow("second argument missing") << QStringLiteral("%d and %d") << QVariantList{qint64(1)};
    QTest::newRow("unknown placeholder") << QStringLiteral("%x") << QVariantList{qint64(1)};
    QTest::newRow("lone percent at the end") << QStringLiteral("50%") << QVariantList{};
}

void TestStatements::formatStatementRejects()
{
    QFETCH(QString, format);
    QFETCH(QVariantList, args);
    // The message stays empty if nothing is thrown, so the comparison below fails for a format
    // that was accepted. An exception of another type is not caught here.
    QString message;
    try {
        calvora::store::formatStatement(format.toStdString(), statementArgs(args));
    } catch (const ConvertError &error) {
        message = QString::fromUtf8(error.what());
    }
    // The message quotes the whole format text.
    QCOMPARE(message, QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

// quotedText wraps its input in single quotes and doubles every quote inside it.
void TestStatements::quotedText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("Home") << QStringLiteral("'Home'");
    QTest::newRow("inner quote") << QStringLiteral("O'Brien") << QStringLiteral("'O''Brien'");
    // A null QString becomes an empty std::string, which is quoted as two quotes.
    QTest::newRow("empty") << QString() << QStringLiteral("''");
    // The two quotes are doubled to four, and the wrapping adds two more: six in all.
    QTest::newRow("only quotes") << QStringLiteral("''") << QStringLiteral("''''''");
}

void TestStatements::quotedText()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(text(calvora::store::quotedText(input.toStdString())), expected);
}

// Each row compares a builder's statement with the exact expected text, spacing and final
// semicolon included.
void TestStatements::fixedStatements_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the fourth mortgage added in May 2024")
        << addMortgageStatement(4, QStringLiteral("Loan 4"), 2024, 5)
        << QStringLiteral("INSERT INTO tblMortgage (NameSequence,MortgageName,StartYear,StartMonth) "
                          "VALUES (4,'Loan 4',2024,5);");
    QTest::newRow("a name with a quote")
        << addMortgageStatement(12, QStringLiteral("O'Brien"), 1999, 12)
        << QStringLiteral("INSERT INTO tblMortgage (NameSequence,MortgageName,StartYear,StartMonth) "
                          "VALUES (12,'O''Brien',1999,12);");
    QTest::newRow("a mortgage's schedule deleted")
        << deleteScheduleStatement(7) << QStringLiteral("DELETE FROM tblAmortization WHERE MortgageID=7;");
    QTest::newRow("then the mortgage")
        << deleteMortgageStatement(7) << QStringLiteral("DELETE FROM tblMortgage WHERE MortgageID=7;");
    // Unlike the other fixed statements, this one ends without a semicolon; the large id is
    // written in full, with no grouping.
    QTest::newRow("the schedule cleared before a new one, no semicolon")
        << clearScheduleStatement(2147483647)
        << QStringLiteral("DELETE FROM tblAmortization WHERE MortgageID=2147483647");
}

void TestStatements::fixedStatements()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QCOMPARE(statement, expected);
}

// No application object is created, since these tests only build strings.
QTEST_APPLESS_MAIN(TestStatements)
#include "test_statements.moc"
