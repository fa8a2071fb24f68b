// The comparison of the saved mortgages, without a window, over a real
// database file: the figures of two mortgages calculated and scheduled as the
// main window stores them and their differences, mortgages whose inputs
// changed afterwards or that were never calculated, values that do not fit
// their column, and values not given.

#include "Connection.h"
#include "Field.h"
#include "Format.h"
#include "LoanMath.h"
#include "MortgageComparison.h"
#include "Query.h"
#include "Schedule.h"
#include "ScheduleBasis.h"
#include "StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace calvora;
using report::ComparisonTable;
using Standing = ComparisonTable::Standing;

namespace {

// The text a difference cell shows when no difference can be given.
const QString Dash = QStringLiteral("\u2014");

// Three mortgages in list order: "Home" (the worked example, 100.00
// prepaid), "Condo" (120,000.00 at 5.5 %, 50.00 prepaid) and "Cabin", whose
// inputs were entered but which was never calculated.
const QStringList Inputs{
    QStringLiteral(
        "UPDATE tblMortgage SET HouseAmount=1200000000, DownPayment=200000000, LoanAmount=1000000000, "
        "InterestRate=6, TermInMonth=360, Prepayment=1000000 WHERE MortgageID=1"),
    QStringLiteral(
        "UPDATE tblMortgage SET HouseAmount=1500000000, DownPayment=300000000, LoanAmount=1200000000, "
        "InterestRate=5.5, TermInMonth=360, Prepayment=500000 WHERE MortgageID=2"),
    QStringLiteral(
        "UPDATE tblMortgage SET HouseAmount=800000000, DownPayment=100000000, LoanAmount=700000000, "
        "InterestRate=7, TermInMonth=180 WHERE MortgageID=3"),
};

QString money(Currency value)
{
    return QString::fromStdString(formatMoney(value, RegionalSettings::usEnglish()));
}
// Zero is shown without a sign. A negative value gets the U+2212 minus sign before its magnitude,
// so −50.00 reads "−$50.00", and a positive value gets '+'.
QString signedMoney(Currency value)
{
    if (value.isZero())
        return money(value);
    return value < Currency() ? QStringLiteral("\u2212") + money(-value) : QLatin1Char('+') + money(value);
}
// Moves later months past the given year and month, then formats the result. For example,
// month(2006, 1, 0) is "Jan 2006".
QString month(int year, int month, int later)
{
    return QString::fromStdString(
        formatDate("mmm yyyy", incMonth(encodeDate(year, month, 1), later), RegionalSettings::usEnglish()));
}

// Writes each result of a calculation into its column of the current record,
// as the main window's Calculate does.
class RecordResultWriter : public PaymentResultWriter
{
public:
    explicit RecordResultWriter(store::Query &query) : m_query(query) {}
    void writeMoney(const char *column, Currency value) override
    {
        // Only changes the field; the caller must have put the query into edit and must post it
        // afterwards.
        m_query.field(QString::fromLatin1(column)).setCurrency(value);
    }
    void writeInteger(const char *column, std::int32_t value) override
    {
        m_query.field(QString::fromLatin1(column)).setInteger(value);
    }

private:
    store::Query &m_query;
};

// Adds up the generated months as the prepayment view's footer does.
class MonthSums : public ScheduleRowWriter
{
public:
    void writeRow(const ScheduleRow &row) override
    {
        // actualTotal adds up principal and interest paid each month; actualInterest adds up the
        // interest alone.
        actualTotal += row.actualPrincipal + row.actualInterest;
        actualInterest += row.actualInterest;
    }
    Currency actualTotal;
    Currency actualInterest;
};

// Calculate, then Schedule, on the current mortgage record, storing what the
// main window stores: the eight figures of the calculation and the five
// results of the schedule from the sums of its months.
void calculateAndSchedule(store::Query &mortgage)
{
    // Editing must start before the writer sets any field, and post at the end stores all thirteen
    // figures at once.
    mortgage.edit();
    RecordResultWriter writer(mortgage);
    CalculatePayments({mortgage.field(u"LoanAmount").asCurrency(), mortgage.field(u"InterestRate").asDouble(),
                       std::int32_t(mortgage.field(u"TermInMonth").asInteger())},
                      writer);
    // Read after the calculation has written its figures into the record.
    const ScheduleInputs inputs = report::ScheduleInputsOf(mortgage);
    MonthSums sums;
    const std::int32_t payoff = GenerateSchedule(inputs, sums);
    const PrepaymentResults results = PrepaymentResultsOf(
        inputs, mortgage.field(u"TotalInterest").asCurrency(), payoff, sums.actualTotal, sums.actualInterest);
    mortgage.field(u"ActualMonthly").setCurrency(results.actualMonthly);
    mortgage.field(u"ActualTerm").setInteger(results.actualTerm);
    mortgage.field(u"ActualTotal").setCurrency(results.actualTotal);
    mortgage.field(u"ActualTotalInterest").setCurrency(results.actualTotalInterest);
    mortgage.field(u"InterestSaved").setCurrency(results.interestSaved);
    mortgage.post();
}

// A copy of the file with the mortgages calculated and scheduled, to change at will.
class CompareFixture
{
public:
    explicit CompareFixture(const QString &master)
    {
        // QFile::copy does not overwrite, so any earlier copy is removed first, and the copy is
        // then made writable.
        QFile::remove(store.path());
        QFile::copy(master, store.path());
        QFile::setPermissions(store.path(), QFile::ReadOwner | QFile::WriteOwner);
        connection.setDatabasePath(store.path());
        connection.setRegionalSettings(RegionalSettings::usEnglish());
    }

    ComparisonTable compare(const QList<qint32> &ids)
    {
        // The ids set the column order, and the first mortgage is the one every difference is
        // taken from.
        return report::CompareMortgages(connection, ids, RegionalSettings::usEnglish());
    }

    StoreFixture store;
    store::Connection connection;
};

} // namespace

class TestComparison : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void figures_data();
    void figures();
    void standing_data();
    void standing();
    void foreignValues_data();
    void foreignValues();
    void missingValues_data();
    void missingValues();

private:
    QTemporaryDir m_masterDir;
    QString m_master;
};

void TestComparison::initTestCase()
{
    // Home and Condo calculated and scheduled, Cabin only entered.
    StoreFixture store;
    store.addMortgages({{1, QStringLiteral("Home"), 2005, 3},
                        {2, QStringLiteral("Condo"), 2006, 1},
                        {3, QStringLiteral("Cabin"), 2007, 7}});
    for (const QString &statement : Inputs)
        store.exec({statement});
    {
        store::Connection connection;
        connection.setDatabasePath(store.path());
        connection.setRegionalSettings(RegionalSettings::usEnglish());
        // Ordered by NameSequence, which is the list order, so rows 0 and 1 are Home and Condo.
        store::Query mortgages(connection, QStringLiteral("qMortgage"));
        mortgages.setSql(QStringLiteral("SELECT * FROM tblMortgage\nORDER BY NameSequence"));
        mortgages.open();
        for (int row : {0, 1}) {
            mortgages.moveTo(row);
            calculateAndSchedule(mortgages);
        }
        // The query is closed before the store is checked and the file copied to become the
        // master.
        mortgages.close();
    }
    // Only Home and Condo carry a schedule result; Cabin does not.
    QCOMPARE(store.value(QStringLiteral("SELECT count(*) FROM tblMortgage WHERE ActualTerm > 0")).toInt(), 2);
    m_master = m_masterDir.filePath(QStringLiteral("Mortgage.mdb"));
    QVERIFY(QFile::copy(store.path(), m_master));
}

void TestComparison::figures_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("cells"); // Home, Condo, Condo less Home

    // Condo's figures come from the same library calls the program uses, while Home's are fixed by
    // hand below.
    const PaymentResults condo = CalculatePayments({Currency::fromAmount(120000), 5.5, 360});
    ScheduleInputs condoSchedule;
    condoSchedule.loanAmount = Currency::fromAmount(120000);
    condoSchedule.monthlyPayment = condo.monthlyPayment;
    condoSchedule.prepayment = Currency::fromAmount(50);
    condoSchedule.interestRate = 5.5;
    condoSchedule.startYear = 2006;
    condoSchedule.startMonth = 1;
    condoSchedule.termInMonth = 360;
    const PrepaymentResults condoPrepaid = GeneratePrepaymentResults(condoSchedule, condo.totalInterest);
    // The worked example by hand: 599.5505 a month, 252 months with 100.00 prepaid.
    const Currency homeMonthly = Currency::fromRaw(5995505);
    // Raw ten-thousandths: 215,838.18 total and 115,838.18 interest. The saving of 39,900.2367 is
    // shown rounded as $39,900.24.
    const Currency homeTotal = Currency::fromRaw(2158381800);
    const Currency homeInterest = Currency::fromRaw(1158381800);
    const Currency homeSaved = Currency::fromRaw(399002367);
    const PaymentResults home = CalculatePayments({Currency::fromAmount(100000), 6, 360});
    // The caption serves both as the data row's name and as the row caption that figures looks up.
    auto row = [](const char *caption, QStringList cells) {
        QTest::newRow(caption) << QString::fromLatin1(caption) << cells;
    };

    row("House Price",
        {QStringLiteral("$120,000.00"), QStringLiteral("$150,000.00"), QStringLiteral("+$30,000.00")});
    row("Down Payment",
        {QStringLiteral("$20,000.00"), QStringLiteral("$30,000.00"), QStringLiteral("+$10,000.00")});
    row("Loan Amount",
        {QStringLiteral("$100,000.00"), QStringLiteral("$120,000.00"), QStringLiteral("+$20,000.00")});
    // 5.5 − 6 gives −0.5, written with the U+2212 minus sign as signedMoney does.
    row("Interest Rate (%)", {QStringLiteral("6"), QStringLiteral("5.5"), QStringLiteral("\u22120.5")});
    row("Term in Months", {QStringLiteral("360"), QStringLiteral("360"), QStringLiteral("0")});
    // Counting from March 2005 to January 2006 gives ten months.
    row("First Payment",
        {QStringLiteral("Mar 2005"), QStringLiteral("Jan 2006"), QStringLiteral("+10 months")});
    row("Monthly Payment (P&I)", {QStringLiteral("$599.55"), money(condo.monthlyPayment),
                                  signedMoney(condo.monthlyPayment - homeMonthly)});
    row("Total Payment (P&I)", {QStringLiteral("$215,838.18"), money(condo.totalPayment),
                                signedMoney(condo.totalPayment - homeTotal)});
    row("Total Interest Paid", {QStringLiteral("$115,838.18"), money(condo.totalInterest),
                                signedMoney(condo.totalInterest - homeInterest)});
    row("Biweekly Payment (P&I)", {money(home.biweeklyPayment), money(condo.biweeklyPayment),
                                   signedMoney(condo.biweeklyPayment - home.biweeklyPayment)});
    row("Biweekly Interest Saved", {money(home.biweeklyInterestSaved), money(condo.biweeklyInterestSaved),
                                    signedMoney(condo.biweeklyInterestSaved - home.biweeklyInterestSaved)});
    row("Prepayment", {QStringLiteral("$100.00"), QStringLiteral("$50.00"), QStringLiteral("\u2212$50.00")});
    // Home pays off in its 252nd month, February 2026.
    const int condoPayoff = condoPrepaid.actualTerm;
    // Each month is counted as year × 12 plus a month index from 0. Home's payoff is 2005 × 12 + 2
    // + 251 = 24313, which is 2026 × 12 + 1, February 2026.
    const int monthsApart = (2006 * 12 + condoPayoff - 1) - (2005 * 12 + 2 + 251);
    // The sign is '+' when Condo's payoff falls after Home's and the U+2212 minus sign otherwise,
    // followed by the count of months.
    row("Payoff Month", {QStringLiteral("Feb 2026"), month(2006, 1, condoPayoff - 1),
                         (monthsApart > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) +
                             QString::number(std::abs(monthsApart)) + QStringLiteral(" months")});
    row("Interest Saved", {QStringLiteral("$39,900.24"), money(condoPrepaid.interestSaved),
                           signedMoney(condoPrepaid.interestSaved - homeSaved)});
}

void TestComparison::figures()
{
    QFETCH(QString, caption);
    QFETCH(QStringList, cells);
    CompareFixture f(m_master);
    const ComparisonTable table = f.compare({1, 2});
    // An empty hint means the table is shown rather than the tick prompt.
    QVERIFY(table.hint.isEmpty());
    QCOMPARE(table.columnCaptions,
             (QStringList{QStringLiteral("Home"), QStringLiteral("Condo"), QStringLiteral("Difference")}));
    // On an unchanged copy no figure is out of date, so there are no notes.
    QCOMPARE(table.notes, QStringList());
    const int row = int(table.rowCaptions.indexOf(caption));
    QVERIFY(row >= 0);
    // The three cells are Home, Condo and Condo less Home.
    QCOMPARE(QStringList(table.cells[row].begin(), table.cells[row].end()), cells);
}

void TestComparison::standing_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QList<qint32>>("ids");
    QTest::addColumn<int>("column"); // the mortgage column expected marked
    QTest::addColumn<QString>("header");
    // Caption names of the rows whose difference at column 2 is Dash.
    QTest::addColumn<QStringList>("dashed"); // rows whose difference is a dash
    QTest::addColumn<QStringList>("notes");

    const QStringList calculation{
        QStringLiteral("Monthly Payment (P&I)"),   QStringLiteral("Total Payment (P&I)"),
        QStringLiteral("Total Interest Paid"),     QStringLiteral("Biweekly Payment (P&I)"),
        QStringLiteral("Biweekly Term in Months"), QStringLiteral("Biweekly Interest Saved")};
    const QStringList schedule{QStringLiteral("Payoff Month"), QStringLiteral("Interest Saved")};
    const QString calculateNote = QStringLiteral("Calculate brings them up to date.");
    const QString scheduleNote = QStringLiteral("Schedule brings them up to date.");

    // An untouched copy: the header carries no stale line, there are no notes, and every
    // difference has a figure.
    QTest::newRow("as calculated") << QString() << QList<qint32>{1, 2} << 1 << QStringLiteral("Condo")
                                   << QStringList() << QStringList();
    // The rate feeds both the calculation and the schedule, so both sets of stored results are out
    // of date, with one note each.
    QTest::newRow("rate changed")
        << QStringLiteral("UPDATE tblMortgage SET InterestRate=7 WHERE MortgageID=2") << QList<qint32>{1, 2}
        << 1 << QStringLiteral("Condo\n(changed since last Calculate and Schedule)") << calculation + schedule
        << QStringList{
               QStringLiteral(
                   "\u201CCondo\u201D: Monthly Payment, Total Payment, Total Interest, Biweekly Payment, "
                   "Biweekly Term, Biweekly Total, Biweekly Total Interest and Biweekly Interest Saved "
                   "are out of date; ") +
                   calculateNote,
               QStringLiteral(
                   "\u201CCondo\u201D: Payoff Month, Total Payment with Prepayment, Total Interest "
                   "with Prepayment and Interest Saved are out of date; ") +
                   scheduleNote};
    // Only the schedule is out of date, and its note adds the monthly payment with prepayment.
    QTest::newRow("prepayment changed")
        << QStringLiteral("UPDATE tblMortgage SET Prepayment=2000000 WHERE MortgageID=2")
        << QList<qint32>{1, 2} << 1 << QStringLiteral("Condo\n(changed since last Schedule)") << schedule
        << QStringList{
               QStringLiteral(
                   "\u201CCondo\u201D: Monthly Payment with Prepayment, Payoff Month, Total Payment "
                   "with Prepayment, Total Interest with Prepayment and Interest Saved are out of date; ") +
               scheduleNote};
    // Only the payoff month follows the first payment month; nothing is out of date.
    QTest::newRow("first payment moved")
        << QStringLiteral("UPDATE tblMortgage SET StartYear=2008 WHERE MortgageID=2") << QList<qint32>{1, 2}
        << 1 << QStringLiteral("Condo") << QStringList() << QStringList();
    // 160,000.00 less 30,000.00 is 130,000.00, not the stored 120,000.00. Only the Loan Amount
    // difference is withheld, and the header names only Calculate.
    QTest::newRow("price changed")
        << QStringLiteral("UPDATE tblMortgage SET HouseAmount=1600000000 WHERE MortgageID=2")
        << QList<qint32>{1, 2} << 1 << QStringLiteral("Condo\n(changed since last Calculate)")
        << QStringList{QStringLiteral("Loan Amount")}
        << QStringList{
               QStringLiteral("\u201CCondo\u201D: Loan Amount is not House Price less Down Payment.")};
    // Home is the base, so once its figures are out of date, Condo's differences from them are
    // dashed too, and the marked column is 0.
    QTest::newRow("base changed")
        << QStringLiteral("UPDATE tblMortgage SET TermInMonth=240 WHERE MortgageID=1") << QList<qint32>{1, 2}
        << 0 << QStringLiteral("Home\n(changed since last Calculate and Schedule)") << calculation + schedule
        << QStringList{
               QStringLiteral(
                   "\u201CHome\u201D: Monthly Payment, Total Payment, Total Interest, Biweekly Payment, "
                   "Biweekly Term, Biweekly Total, Biweekly Total Interest and Biweekly Interest Saved "
                   "are out of date; ") +
                   calculateNote,
               QStringLiteral("\u201CHome\u201D: Payoff Month, Total Payment with Prepayment, Total Interest "
                              "with Prepayment and Interest Saved are out of date; ") +
                   scheduleNote};
    // Cabin was given no prepayment: not given, so no difference either.
    QTest::newRow("never calculated")
        << QString() << QList<qint32>{1, 3} << 1 << QStringLiteral("Cabin\n(not calculated)")
        << calculation + QStringList{QStringLiteral("Prepayment")} + schedule
        << QStringList{QStringLiteral("\u201C"
                                      "Cabin\u201D has not been calculated; Calculate gives its figures.")};
    // Ids {2, 1} make Condo column 0 and the base. TotalInterest rises by one ten-thousandth,
    // which also puts the Interest Saved derived from it out of date.
    QTest::newRow("payment changed by another program")
        << QStringLiteral("UPDATE tblMortgage SET TotalInterest=TotalInterest+1 WHERE MortgageID=2")
        << QList<qint32>{2, 1} << 0 << QStringLiteral("Condo\n(changed since last Calculate and Schedule)")
        << calculation + schedule
        << QStringList{QStringLiteral("\u201CCondo\u201D: Total Interest is out of date; ") + calculateNote,
                       QStringLiteral("\u201CCondo\u201D: Interest Saved is out of date; ") + scheduleNote};
}

void TestComparison::standing()
{
    QFETCH(QString, statement);
    QFETCH(QList<qint32>, ids);
    QFETCH(int, column);
    QFETCH(QString, header);
    QFETCH(QStringList, dashed);
    QFETCH(QStringList, notes);
    CompareFixture f(m_master);
    // An empty statement leaves the copy exactly as the master was calculated.
    if (!statement.isEmpty())
        f.store.exec({statement});
    const ComparisonTable table = f.compare(ids);

    QCOMPARE(table.columnCaptions.at(column), header);
    // A column counts as stale exactly when its header carries a second line.
    QCOMPARE(table.stale(column), header.contains(QLatin1Char('\n')));
    QCOMPARE(table.notes, notes);
    // The difference column of the second mortgage.
    QVERIFY(table.difference.at(2));
    QStringList dashedRows;
    for (int row = 0; row < table.rowCaptions.size(); ++row)
        if (table.cells[row][2] == Dash)
            dashedRows << table.rowCaptions[row];
    QCOMPARE(dashedRows, dashed);
}

void TestComparison::foreignValues_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("unrelated"); // a row whose difference still has its figure

    // Money columns hold raw ten-thousandths, so text cannot be read as money and is shown exactly
    // as stored.
    QTest::newRow("text in a money column")
        << QStringLiteral("UPDATE tblMortgage SET DownPayment='thirty thousand' WHERE MortgageID=2")
        << QStringLiteral("Down Payment") << QStringLiteral("thirty thousand")
        << QStringLiteral("Monthly Payment (P&I)");
    QTest::newRow("fraction of a ten-thousandth")
        << QStringLiteral("UPDATE tblMortgage SET TotalInterest=1.5 WHERE MortgageID=2")
        << QStringLiteral("Total Interest Paid") << QStringLiteral("1.5") << QStringLiteral("House Price");
    // 70000 exceeds both 32767 and 65535, so it fits no 16-bit term.
    QTest::newRow("term beyond 16 bits")
        << QStringLiteral("UPDATE tblMortgage SET TermInMonth=70000 WHERE MortgageID=2")
        << QStringLiteral("Term in Months") << QStringLiteral("70000") << QStringLiteral("Interest Rate (%)");
}

void TestComparison::foreignValues()
{
    QFETCH(QString, statement);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(QString, unrelated);
    CompareFixture f(m_master);
    f.store.exec({statement});
    const ComparisonTable table = f.compare({1, 2});
    const int row = int(table.rowCaptions.indexOf(caption));
    // Column 1 is Condo, and the foreign value appears there unchanged.
    QCOMPARE(table.cells[row][1], shown);
    QCOMPARE(table.cells[row][2], Dash);
    const int other = int(table.rowCaptions.indexOf(unrelated));
    // Only the row holding the foreign value loses its difference; other rows keep theirs.
    QVERIFY(table.cells[other][2] != Dash);
    QVERIFY(table.notes.join(QLatin1Char('\n'))
                .contains(QStringLiteral("\u201CCondo\u201D: a stored value does not fit its column")));
}

void TestComparison::missingValues_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("note");

    // The shared ending of each note, after the mortgage's name and the caption of the missing
    // value.
    const QString checked =
        QStringLiteral(" is not given; the figures that depend on it could not be checked.");
    QTest::newRow("no interest rate")
        << QStringLiteral("UPDATE tblMortgage SET InterestRate=NULL WHERE MortgageID=2")
        << QStringLiteral("Interest Rate (%)")
        << QStringLiteral("\u201CCondo\u201D: Interest Rate") + checked;
    QTest::newRow("no term") << QStringLiteral("UPDATE tblMortgage SET TermInMonth=NULL WHERE MortgageID=2")
                             << QStringLiteral("Term in Months")
                             << QStringLiteral("\u201CCondo\u201D: Term in Months") + checked;
    QTest::newRow("no loan amount") << QStringLiteral(
                                           "UPDATE tblMortgage SET LoanAmount=NULL WHERE MortgageID=2")
                                    << QStringLiteral("Loan Amount")
                                    << QStringLiteral("\u201CCondo\u201D: Loan Amount") + checked;
    // Without a year, the first payment month cannot be formed, so this case is treated like the
    // missing inputs above.
    QTest::newRow("no first payment year")
        << QStringLiteral("UPDATE tblMortgage SET StartYear=NULL WHERE MortgageID=2")
        << QStringLiteral("First Payment") << QStringLiteral("\u201CCondo\u201D: First Payment") + checked;
}

void TestComparison::missingValues()
{
    QFETCH(QString, statement);
    QFETCH(QString, caption);
    QFETCH(QString, note);
    CompareFixture f(m_master);
    f.store.exec({statement});
    const ComparisonTable table = f.compare({1, 2});
    // Shown as missing, never as 0, and nothing is subtracted from it.
    const int row = int(table.rowCaptions.indexOf(caption));
    QVERIFY(row >= 0);
    QCOMPARE(table.cells[row][1], QStringLiteral("not given"));
    QCOMPARE(table.cells[row][2], Dash);
    // The stored figures cannot be checked against it: they are not called
    // out of date, and their differences stay.
    QCOMPARE(table.columnCaptions.at(1), QStringLiteral("Condo"));
    // The header stays bare, with no stale line, because nothing could be checked against the
    // missing value.
    QVERIFY(!table.stale(1));
    QCOMPARE(table.notes, QStringList{note});
    // Rows that do not depend on the missing value keep their differences.
    for (const QString &other : {QStringLiteral("House Price"), QStringLiteral("Monthly Payment (P&I)")})
        QVERIFY(table.cells[table.rowCaptions.indexOf(other)][2] != Dash);
}

QTEST_GUILESS_MAIN(TestComparison)
#include "test_comparison.moc"
