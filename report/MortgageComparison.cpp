/*
 * Reads the compared columns of every stored mortgage in the order of the mortgage list, then
 * builds a table with one column per chosen mortgage and, after each one but the first, a
 * Difference column measured against the first. checkMortgage recomputes the loan amount, the
 * Calculate figures and, once a schedule or prepayment exists, the prepayment figures from the
 * stored inputs, and records which stored figures differ. That check sets the column header, the
 * notes, and which difference cells become a dash. figureOf turns each row's stored value into
 * text and a number, and differenceText subtracts the first mortgage's number from the other's.
 */
#include "MortgageComparison.h"
#include "QtText.h"
#include "Statements.h"

#include "Connection.h"
#include "Currency.h"
#include "DateTime.h"
#include "Field.h"
#include "Format.h"
#include "LoanMath.h"
#include "Query.h"
#include "Schedule.h"

#include <exception>
#include <initializer_list>
#include <optional>

namespace calvora::report {

using store::Field;
using Standing = ComparisonTable::Standing;

namespace {

using enum ComparedColumn;

// The column names in the file, by ComparedColumn.
constexpr std::array<const char16_t *, std::size_t(ComparedColumn::Count)> ColumnNames{
    u"HouseAmount",   u"DownPayment",           u"LoanAmount",
    u"InterestRate",  u"TermInMonth",           u"StartYear",
    u"StartMonth",    u"MonthlyPayment",        u"TotalPayment",
    u"TotalInterest", u"BiweeklyPayment",       u"BiweeklyTerm",
    u"BiweeklyTotal", u"BiweeklyTotalInterest", u"BiweeklyInterestSaved",
    u"Prepayment",    u"ActualMonthly",         u"ActualTerm",
    u"ActualTotal",   u"ActualTotalInterest",   u"InterestSaved",
};

// How the notes name a stored figure or an input.
QString figureName(ComparedColumn column)
{
    // StartYear and StartMonth both give "First Payment", so a missing first payment is named once
    // in the notes; columns without a case here (house price, down payment, prepayment) fall back
    // to their name in the file.
    switch (column) {
    case MonthlyPayment:
        return QStringLiteral("Monthly Payment");
    case TotalPayment:
        return QStringLiteral("Total Payment");
    case TotalInterest:
        return QStringLiteral("Total Interest");
    case BiweeklyPayment:
        return QStringLiteral("Biweekly Payment");
    case BiweeklyTerm:
        return QStringLiteral("Biweekly Term");
    case BiweeklyTotal:
        return QStringLiteral("Biweekly Total");
    case BiweeklyTotalInterest:
        return QStringLiteral("Biweekly Total Interest");
    case BiweeklyInterestSaved:
        return QStringLiteral("Biweekly Interest Saved");
    case ActualMonthly:
        return QStringLiteral("Monthly Payment with Prepayment");
    case ActualTerm:
        return QStringLiteral("Payoff Month");
    case ActualTotal:
        return QStringLiteral("Total Payment with Prepayment");
    case ActualTotalInterest:
        return QStringLiteral("Total Interest with Prepayment");
    case InterestSaved:
        return QStringLiteral("Interest Saved");
    case LoanAmount:
        return QStringLiteral("Loan Amount");
    case InterestRate:
        return QStringLiteral("Interest Rate");
    case TermInMonth:
        return QStringLiteral("Term in Months");
    case StartYear:
    case StartMonth:
        return QStringLiteral("First Payment");
    default:
        return QString::fromUtf16(ColumnNames[std::size_t(column)]);
    }
}

bool isForeign(const QVariant &value)
{
    return Field::isForeign(value);
}
// A column without a value (NULL): shown as not given, never as 0.
bool isMissing(const QVariant &value)
{
    return !value.isValid();
}
// In the checks a column without a value reads as 0, as the window reads it.
Currency moneyOf(const QVariant &value)
{
    // The stored integer is taken as Currency's raw value, not as an amount in whole units.
    return value.isValid() ? Currency::fromRaw(value.toLongLong()) : Currency();
}
qint64 integerOf(const QVariant &value)
{
    return value.isValid() ? value.toLongLong() : 0;
}
double doubleOf(const QVariant &value)
{
    return value.isValid() ? value.toDouble() : 0;
}

// What is computed from a mortgage's stored inputs, against its stored figures.
struct Check
{
    // Stays Current unless a zero monthly payment makes it NotCalculated or a differing figure
    // makes it Changed.
    Standing standing = Standing::Current;
    bool loanChanged = false;
    QList<ComparedColumn> calculation; // figures Calculate would change
    QList<ComparedColumn> schedule;    // figures Schedule would change
    bool unchecked = false;            // a value that does not fit its column stood in the way
    QStringList missing;               // inputs not given that stood in the way, by name

    // A mortgage never calculated counts as stale for both checks, so every calculated and
    // scheduled row of it gets a dash as its difference.
    bool calculationStale() const { return standing == Standing::NotCalculated || !calculation.isEmpty(); }
    bool scheduleStale() const { return standing == Standing::NotCalculated || !schedule.isEmpty(); }
};

Check checkMortgage(const StoredMortgage &mortgage)
{
    // Foreign or missing inputs never make a figure count as changed; they only set unchecked or
    // add names to missing, and the figures they feed stay as they were.
    Check check;
    auto anyForeign = [&](std::initializer_list<ComparedColumn> columns) {
        for (const ComparedColumn column : columns)
            if (isForeign(mortgage.value(column)))
                return true;
        return false;
    };
    // Inputs not given: the stored figures cannot be checked against them.
    auto anyMissing = [&](std::initializer_list<ComparedColumn> columns) {
        // Every missing column in the list is recorded, not only the first, and a name already
        // recorded is not added again.
        bool found = false;
        for (const ComparedColumn column : columns) {
            if (!isMissing(mortgage.value(column)))
                continue;
            found = true;
            if (!check.missing.contains(figureName(column)))
                check.missing << figureName(column);
        }
        return found;
    };
    auto money = [&](ComparedColumn column) { return moneyOf(mortgage.value(column)); };
    // A stored figure against the one computed; a foreign one is not compared.
    auto compare = [&](QList<ComparedColumn> &changed, ComparedColumn column, auto computed) {
        const QVariant &stored = mortgage.value(column);
        if (isForeign(stored)) {
            check.unchecked = true;
            return;
        }
        bool same = false;
        if constexpr (std::is_same_v<decltype(computed), Currency>)
            same = moneyOf(stored) == computed;
        else
            same = integerOf(stored) == computed;
        if (!same)
            changed << column;
    };

    // The loan amount follows the price and the down payment (either read
    // as 0 when not given, as the window derives it); a loan amount not
    // given holds nothing to check.
    if (anyForeign({HouseAmount, DownPayment, LoanAmount})) {
        check.unchecked = true;
    } else if (!isMissing(mortgage.value(LoanAmount))) {
        try {
            // Example: price 300000 less down payment 60000 is 240000, so a stored loan of 250000
            // sets loanChanged. A subtraction that throws counts as changed too.
            check.loanChanged = money(HouseAmount) - money(DownPayment) != money(LoanAmount);
        } catch (const std::exception &) {
            check.loanChanged = true;
        }
    }

    // Without a readable monthly payment it cannot be told whether Calculate ran, so nothing more
    // is checked and the standing stays Current.
    if (isForeign(mortgage.value(MonthlyPayment))) {
        check.unchecked = true;
        return check;
    }
    // A NULL monthly payment reads as 0 here too. Returning now leaves the standing NotCalculated
    // even when loanChanged is set, and the notes still report that loan.
    if (money(MonthlyPayment).isZero()) {
        check.standing = Standing::NotCalculated;
        return check;
    }

    static constexpr std::array CalculationFigures{MonthlyPayment,        TotalPayment,         TotalInterest,
                                                   BiweeklyPayment,       BiweeklyTerm,         BiweeklyTotal,
                                                   BiweeklyTotalInterest, BiweeklyInterestSaved};
    if (anyForeign({LoanAmount, InterestRate, TermInMonth})) {
        check.unchecked = true;
    } else if (!anyMissing({LoanAmount, InterestRate, TermInMonth})) {
        // CalculatePayments works from the stored loan, rate and term; when it throws, all eight
        // calculated figures are marked out of date at once.
        try {
            const PaymentResults results =
                CalculatePayments({money(LoanAmount), doubleOf(mortgage.value(InterestRate)),
                                   std::int32_t(integerOf(mortgage.value(TermInMonth)))});
            compare(check.calculation, MonthlyPayment, results.monthlyPayment);
            compare(check.calculation, TotalPayment, results.totalPayment);
            compare(check.calculation, TotalInterest, results.totalInterest);
            compare(check.calculation, BiweeklyPayment, results.biweeklyPayment);
            compare(check.calculation, BiweeklyTerm, qint64(results.biweeklyTerm));
            compare(check.calculation, BiweeklyTotal, results.biweeklyTotal);
            compare(check.calculation, BiweeklyTotalInterest, results.biweeklyTotalInterest);
            compare(check.calculation, BiweeklyInterestSaved, results.biweeklyInterestSaved);
        } catch (const std::exception &) {
            // The inputs no longer give figures at all (a zero rate, term or loan).
            check.calculation = QList<ComparedColumn>(CalculationFigures.begin(), CalculationFigures.end());
        }
    }

    // The prepayment results, once a schedule was made (or a prepayment
    // entered that no schedule has taken in yet).
    static constexpr std::array ScheduleFigures{ActualMonthly, ActualTerm, ActualTotal, ActualTotalInterest,
                                                InterestSaved};
    // Only a payoff term, an actual monthly payment or a prepayment that is not zero shows that a
    // schedule matters; otherwise the schedule list stays empty and those rows count as current.
    if (anyForeign({ActualTerm, ActualMonthly, Prepayment})) {
        check.unchecked = true;
    } else if (integerOf(mortgage.value(ActualTerm)) != 0 || !money(ActualMonthly).isZero() ||
               !money(Prepayment).isZero()) {
        // The stored Total Interest is passed to the schedule, so a foreign one also blocks this
        // check; one that is not given reads as 0.
        if (anyForeign({LoanAmount, InterestRate, TermInMonth, StartYear, StartMonth, TotalInterest})) {
            check.unchecked = true;
        } else if (!anyMissing({LoanAmount, InterestRate, TermInMonth, StartYear, StartMonth})) {
            ScheduleInputs inputs;
            inputs.loanAmount = money(LoanAmount);
            // The stored Monthly Payment, not the one recomputed above, goes into the schedule.
            inputs.monthlyPayment = money(MonthlyPayment);
            inputs.prepayment = money(Prepayment);
            inputs.interestRate = doubleOf(mortgage.value(InterestRate));
            inputs.startYear = std::int32_t(integerOf(mortgage.value(StartYear)));
            inputs.startMonth = std::int32_t(integerOf(mortgage.value(StartMonth)));
            inputs.termInMonth = std::int32_t(integerOf(mortgage.value(TermInMonth)));
            try {
                const PrepaymentResults results = GeneratePrepaymentResults(inputs, money(TotalInterest));
                compare(check.schedule, ActualMonthly, results.actualMonthly);
                compare(check.schedule, ActualTerm, qint64(results.actualTerm));
                compare(check.schedule, ActualTotal, results.actualTotal);
                compare(check.schedule, ActualTotalInterest, results.actualTotalInterest);
                compare(check.schedule, InterestSaved, results.interestSaved);
            } catch (const std::exception &) {
                // When the schedule throws, all five prepayment figures are marked out of date.
                check.schedule = QList<ComparedColumn>(ScheduleFigures.begin(), ScheduleFigures.end());
            }
        }
    }
    // Reached only when a monthly payment exists; loanChanged alone is enough to make the standing
    // Changed.
    if (check.loanChanged || !check.calculation.isEmpty() || !check.schedule.isEmpty())
        check.standing = Standing::Changed;
    return check;
}

// How a row shows its values and their difference.
enum class Shown
{
    Money,
    Rate,
    Count,
    FirstMonth,
    PayoffMonth
};
// Which check a row's figure depends on.
enum class Source
{
    // Input rows are never stale; Loan rows follow loanChanged; Calculation and Schedule rows
    // follow calculationStale and scheduleStale.
    Input,
    Loan,
    Calculation,
    Schedule
};

struct RowDef
{
    const char *caption;
    ComparedColumn column;
    Shown shown;
    Source source;
};

// The rows are fixed, and table.cells holds one list per row in this order. The First Payment row
// names StartMonth, but figureOf reads both start columns for it.
constexpr std::array<RowDef, 15> Rows{{
    {"House Price", HouseAmount, Shown::Money, Source::Input},
    {"Down Payment", DownPayment, Shown::Money, Source::Input},
    {"Loan Amount", LoanAmount, Shown::Money, Source::Loan},
    {"Interest Rate (%)", InterestRate, Shown::Rate, Source::Input},
    {"Term in Months", TermInMonth, Shown::Count, Source::Input},
    {"First Payment", StartMonth, Shown::FirstMonth, Source::Input},
    {"Monthly Payment (P&I)", MonthlyPayment, Shown::Money, Source::Calculation},
    {"Total Payment (P&I)", TotalPayment, Shown::Money, Source::Calculation},
    {"Total Interest Paid", TotalInterest, Shown::Money, Source::Calculation},
    {"Biweekly Payment (P&I)", BiweeklyPayment, Shown::Money, Source::Calculation},
    {"Biweekly Term in Months", BiweeklyTerm, Shown::Count, Source::Calculation},
    {"Biweekly Interest Saved", BiweeklyInterestSaved, Shown::Money, Source::Calculation},
    {"Prepayment", Prepayment, Shown::Money, Source::Input},
    {"Payoff Month", ActualTerm, Shown::PayoffMonth, Source::Schedule},
    {"Interest Saved", InterestSaved, Shown::Money, Source::Schedule},
}};

// The dash shown where no figure or difference can be given.
const QString NoFigure = QStringLiteral("\u2014");
// A value the file holds no value for.
const QString NotGiven = QStringLiteral("not given");
// The typographic minus sign, used in place of a hyphen in differences.
const QString Minus = QStringLiteral("\u2212");

// A value of a row as shown, and the number a difference is made of (none
// when the value is foreign or missing).
struct Figure
{
    QString text;
    std::optional<Currency> money;
    std::optional<double> rate;
    // Example: March 2024 is 2024 * 12 + 3 - 1 = 24290.
    std::optional<qint64> count; // a count, or a month as months since year 0
};

// The month of the first payment as months since year 0, when it forms a date.
std::optional<qint64> firstMonthOf(const StoredMortgage &mortgage)
{
    const QVariant &year = mortgage.value(StartYear);
    const QVariant &month = mortgage.value(StartMonth);
    if (isForeign(year) || isForeign(month))
        return std::nullopt;
    // Only whether the year and month form a date matters; the encoded date itself is dropped.
    DateTime date = 0;
    if (!tryEncodeDate(int(integerOf(year)), int(integerOf(month)), 1, date))
        return std::nullopt;
    return integerOf(year) * 12 + integerOf(month) - 1;
}

QString monthText(qint64 months, const RegionalSettings &settings)
{
    DateTime date = 0;
    // The reverse of firstMonthOf: 24290 gives year 2024 and month 24290 % 12 + 1 = 3, shown as a
    // short month name and year in the given settings.
    if (!tryEncodeDate(int(months / 12), int(months % 12) + 1, 1, date))
        return NoFigure;
    return qt(formatDate("mmm yyyy", date, settings));
}

Figure figureOf(const StoredMortgage &mortgage, const RowDef &row, const RegionalSettings &settings)
{
    Figure figure;
    // A foreign start column is shown as stored (the year wins when both are foreign), then a
    // missing one gives "not given"; a year and month that form no date leave empty text and no
    // count.
    if (row.shown == Shown::FirstMonth) {
        for (const ComparedColumn column : {StartMonth, StartYear})
            if (isForeign(mortgage.value(column)))
                figure.text = mortgage.value(column).value<store::ForeignValue>().stored.toString();
        if (figure.text.isEmpty() &&
            (isMissing(mortgage.value(StartYear)) || isMissing(mortgage.value(StartMonth))))
            figure.text = NotGiven;
        if (!figure.text.isEmpty())
            return figure;
        figure.count = firstMonthOf(mortgage);
        if (figure.count)
            figure.text = monthText(*figure.count, settings);
        return figure;
    }
    const QVariant &value = mortgage.value(row.column);
    if (isForeign(value)) {
        figure.text = value.value<store::ForeignValue>().stored.toString();
        return figure;
    }
    if (isMissing(value)) {
        figure.text = NotGiven;
        return figure;
    }
    switch (row.shown) {
    case Shown::Money:
        figure.money = moneyOf(value);
        figure.text = qt(formatMoney(*figure.money, settings));
        break;
    case Shown::Rate:
        // As the rate edit shows it: every significant digit, the locale's separator.
        figure.rate = doubleOf(value);
        figure.text =
            QString::number(*figure.rate, 'g', 15).replace(QLatin1Char('.'), qt(settings.decimalSeparator));
        break;
    case Shown::Count:
        figure.count = integerOf(value);
        figure.text = qt(formatFloat(",0;-,0", *figure.count, settings));
        break;
    case Shown::PayoffMonth: {
        // The stored payoff term counts months from the first payment. Example: first payment
        // March 2024 (24290) and term 360 give 24290 + 360 - 1 = 24649, February 2054. A term of 0
        // means no payoff, shown as a dash.
        const qint64 term = integerOf(value);
        const std::optional<qint64> first = firstMonthOf(mortgage);
        if (term == 0 || !first || isForeign(mortgage.value(ActualTerm))) {
            figure.text = NoFigure;
        } else {
            figure.count = *first + term - 1;
            figure.text = monthText(*figure.count, settings);
        }
        break;
    }
    case Shown::FirstMonth:
        break;
    }
    return figure;
}

// A zero difference carries no sign.
QString signedText(int sign, const QString &magnitude)
{
    return sign > 0 ? QLatin1Char('+') + magnitude : sign < 0 ? Minus + magnitude : magnitude;
}

// Only the magnitude is written, as the sign comes from signedText; a difference of 1 or -1 takes
// the singular.
QString monthsText(qint64 months)
{
    return QString::number(months < 0 ? -months : months) +
           (months == 1 || months == -1 ? QStringLiteral(" month") : QStringLiteral(" months"));
}

// other − base, signed; a dash when either has no number.
QString differenceText(const Figure &base, const Figure &other, Shown shown, const RegionalSettings &settings)
{
    // A row fills only one of money, rate and count, so only one branch can apply. For month rows
    // the difference is in months: March 2024 against May 2024 gives "+2 months".
    try {
        if (base.money && other.money) {
            const Currency difference = *other.money - *base.money;
            const int sign = difference.isZero() ? 0 : difference < Currency() ? -1 : 1;
            return signedText(sign, qt(formatMoney(sign < 0 ? -difference : difference, settings)));
        }
        if (base.rate && other.rate) {
            // Twelve significant digits leave out what binary fractions add (5.99 − 6).
            const double difference = *other.rate - *base.rate;
            const QString magnitude = QString::number(difference < 0 ? -difference : difference, 'g', 12)
                                          .replace(QLatin1Char('.'), qt(settings.decimalSeparator));
            return signedText(difference == 0 ? 0 : difference < 0 ? -1 : 1, magnitude);
        }
        if (base.count && other.count) {
            const qint64 difference = *other.count - *base.count;
            const int sign = difference == 0 ? 0 : difference < 0 ? -1 : 1;
            if (shown == Shown::Count)
                return signedText(sign,
                                  qt(formatFloat(",0", difference < 0 ? -difference : difference, settings)));
            return signedText(sign, monthsText(difference));
        }
    } catch (const std::exception &) {
        // A difference beyond the range of money has no figure.
    }
    return NoFigure;
}

// A dash is shown for a row when either mortgage is stale for that row's source.
bool staleFor(const Check &check, Source source)
{
    switch (source) {
    case Source::Input:
        return false;
    case Source::Loan:
        return check.loanChanged;
    case Source::Calculation:
        return check.calculationStale();
    case Source::Schedule:
        return check.scheduleStale();
    }
    return false;
}

QString quotedName(const QString &name)
{
    // The name is set in typographic double quotes.
    return QStringLiteral("\u201C%1\u201D").arg(name);
}

// "A is", "A and B are", "A, B and C are".
QString nameList(QStringList names)
{
    // Callers pass only lists that are not empty, so names always has at least one entry.
    if (names.size() == 1)
        return names.front() + QStringLiteral(" is");
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last + QStringLiteral(" are");
}

QString figureList(const QList<ComparedColumn> &columns)
{
    QStringList names;
    for (const ComparedColumn column : columns)
        names << figureName(column);
    return nameList(names);
}

// A changed loan amount is reported with Calculate, as recalculating is what takes in a new loan.
QString headerOf(const StoredMortgage &mortgage, const Check &check)
{
    if (check.standing == Standing::NotCalculated)
        return mortgage.name + QStringLiteral("\n(not calculated)");
    if (check.standing == Standing::Changed) {
        const bool calculation = check.loanChanged || !check.calculation.isEmpty();
        const bool schedule = !check.schedule.isEmpty();
        return mortgage.name + (calculation && schedule
                                    ? QStringLiteral("\n(changed since last Calculate and Schedule)")
                                : calculation ? QStringLiteral("\n(changed since last Calculate)")
                                              : QStringLiteral("\n(changed since last Schedule)"));
    }
    return mortgage.name;
}

// Notes come in a fixed order: not calculated, loan, Calculate figures, Schedule figures, missing
// inputs, and values that do not fit their column.
QStringList notesOf(const StoredMortgage &mortgage, const Check &check)
{
    QStringList notes;
    const QString name = quotedName(mortgage.name);
    if (check.standing == Standing::NotCalculated)
        notes << QStringLiteral("%1 has not been calculated; Calculate gives its figures.").arg(name);
    if (check.loanChanged)
        notes << QStringLiteral("%1: Loan Amount is not House Price less Down Payment.").arg(name);
    if (!check.calculation.isEmpty())
        notes << QStringLiteral("%1: %2 out of date; Calculate brings them up to date.")
                     .arg(name, figureList(check.calculation));
    if (!check.schedule.isEmpty())
        notes << QStringLiteral("%1: %2 out of date; Schedule brings them up to date.")
                     .arg(name, figureList(check.schedule));
    if (!check.missing.isEmpty())
        notes << QStringLiteral("%1: %2 not given; the figures that depend on %3 could not be checked.")
                     .arg(name, nameList(check.missing),
                          check.missing.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    if (check.unchecked)
        notes << QStringLiteral(
                     "%1: a stored value does not fit its column; it is shown as stored and has no "
                     "difference, and the figures that depend on it could not be checked.")
                     .arg(name);
    return notes;
}

} // namespace

// Field indexes are looked up once by name, and each value is kept as a QVariant so that NULL and
// values not fitting their column survive to the checks.
std::vector<StoredMortgage> ReadStoredMortgages(store::Connection &connection)
{
    // The order of the mortgage list.
    store::Query query(connection, QStringLiteral("qCompare"));
    query.setSql(store::mortgageListQuery().sql);
    query.open();
    std::array<int, std::size_t(ComparedColumn::Count)> indexes{};
    for (std::size_t i = 0; i < ColumnNames.size(); ++i)
        indexes[i] = query.field(ColumnNames[i]).index();
    const int id = query.field(u"MortgageID").index();
    const int name = query.field(u"MortgageName").index();

    std::vector<StoredMortgage> mortgages;
    // The row count is read once here for the reserve and again on each pass of the loop.
    mortgages.reserve(std::size_t(query.viewRowCount()));
    for (int row = 0; row < query.viewRowCount(); ++row) {
        StoredMortgage mortgage;
        mortgage.id = qint32(query.viewValue(row, id).toLongLong());
        mortgage.name = query.viewText(row, name);
        for (std::size_t i = 0; i < indexes.size(); ++i)
            mortgage.values[i] = query.viewValue(row, indexes[i]);
        mortgages.push_back(std::move(mortgage));
    }
    query.close();
    return mortgages;
}

// Row captions and one cell list per row are set up before the count test, so even the hint table
// has every row. Columns run: first mortgage, second, Difference, third, Difference, and so on.
ComparisonTable CompareMortgages(const std::vector<StoredMortgage> &mortgages,
                                 const RegionalSettings &settings)
{
    ComparisonTable table;
    for (const RowDef &row : Rows)
        table.rowCaptions << QString::fromLatin1(row.caption);
    table.cells.resize(Rows.size());
    if (mortgages.size() < 2) {
        table.hint = QStringLiteral("Tick two or more mortgages to compare them.");
        return table;
    }

    // The first mortgage is checked and read once; its check and figures serve every Difference
    // column.
    const Check baseCheck = checkMortgage(mortgages.front());
    std::vector<Figure> base;
    base.reserve(Rows.size());
    for (const RowDef &row : Rows)
        base.push_back(figureOf(mortgages.front(), row, settings));

    for (std::size_t m = 0; m < mortgages.size(); ++m) {
        const StoredMortgage &mortgage = mortgages[m];
        const Check check = m == 0 ? baseCheck : checkMortgage(mortgage);
        const QString header = headerOf(mortgage, check);
        table.columnCaptions << header;
        table.mortgageIds.push_back(mortgage.id);
        table.difference.push_back(false);
        table.standing.push_back(check.standing);
        // mortgageIds, difference and standing gain one entry per column, so they stay in step
        // with columnCaptions; a Difference column carries the id and standing of the mortgage on
        // its left.
        if (m > 0) {
            table.columnCaptions << QStringLiteral("Difference");
            table.mortgageIds.push_back(mortgage.id);
            table.difference.push_back(true);
            table.standing.push_back(check.standing);
        }
        table.notes << notesOf(mortgage, check);

        // Each row gets the mortgage's value and, after each mortgage but the first, a difference,
        // which is a dash when either side is stale for that row.
        for (std::size_t r = 0; r < Rows.size(); ++r) {
            const RowDef &row = Rows[r];
            const Figure figure = m == 0 ? base[r] : figureOf(mortgage, row, settings);
            table.cells[r].push_back(figure.text);
            if (m == 0)
                continue;
            // Figures out of date on either side make no difference worth reading.
            table.cells[r].push_back(staleFor(baseCheck, row.source) || staleFor(check, row.source)
                                         ? NoFigure
                                         : differenceText(base[r], figure, row.shown, settings));
        }
    }
    return table;
}

// The compared order is the order of mortgageIds, so the first id given is the base; an id not
// stored is dropped, and an id given twice is compared twice.
ComparisonTable CompareMortgages(store::Connection &connection, const QList<qint32> &mortgageIds,
                                 const RegionalSettings &settings)
{
    const std::vector<StoredMortgage> stored = ReadStoredMortgages(connection);
    std::vector<StoredMortgage> chosen;
    for (const qint32 id : mortgageIds)
        for (const StoredMortgage &mortgage : stored)
            if (mortgage.id == id)
                chosen.push_back(mortgage);
    return CompareMortgages(chosen, settings);
}

} // namespace calvora::report
