/*
 * Fills benchmark database files with mortgages. `fillMortgages` writes `MortgageCount` rows whose
 * figures come from simple formulas over the row number. `fillScheduledMortgages` computes each
 * mortgage with `CalculatePayments` and `GeneratePrepaymentResults` and stores it together with
 * every month of its schedule. It returns the ids and footer sums that a window showing each
 * mortgage must match. `scheduledMortgageInputs` gives the inputs for mortgage n, and `money`
 * turns dollars into raw currency units. Each fill runs inside a single BEGIN/COMMIT transaction.
 */
#include "BenchFiles.h"

#include "PlainSqlite.h"

#include <cmath>
#include <string>

namespace calvora::bench {

// Being volatile, a write to these sinks is never dropped by the compiler.
volatile std::int64_t g_sink = 0;
volatile double g_realSink = 0;

std::int64_t money(double dollars)
{
    // Rounds to whole cents, then scales by 100 to give raw units with four decimal places:
    // 1234.56 dollars becomes 123456 cents, stored as 12345600.
    return std::llround(dollars * 100.0) * 100;
}

double monthlyPayment(double loan, double ratePercent, int months)
{
    // The annual percent divided by 1200 is the monthly rate. The annuity formula then gives, for
    // example, 100,000 at 6 % over 360 months: rate 0.005, payment about 599.55. `fillMortgages`
    // passes rates of 3.0 or more, so the rate is never zero there.
    const double rate = ratePercent / 1200.0;
    return loan * rate / (1.0 - std::pow(1.0 + rate, -months));
}

// Writes MortgageCount calculated mortgages, "Loan 1" .. "Loan 10000", into a
// fresh database file in one transaction. Every column has a value, so a read
// converts every cell.
void fillMortgages(const QString &path)
{
    PlainDatabase db(path);
    db.exec("BEGIN");
    sqlite3_stmt *insert = nullptr;
    const char *sql =
        "INSERT INTO tblMortgage (MortgageName, NameSequence, InterestRate, TermInMonth, HouseAmount, "
        "DownPayment,"
        " LoanAmount, StartYear, StartMonth, MonthlyPayment, TotalPayment, TotalInterest, Prepayment, "
        "ActualMonthly,"
        " ActualTerm, ActualTotal, ActualInterest, InterestSaved, ActualTotalInterest, BiweeklyTerm,"
        " BiweeklyPayment, BiweeklyTotal, BiweeklyTotalInterest, BiweeklyInterestSaved)"
        " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    // Prepared once and reused for every row through `sqlite3_reset` below.
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &insert, nullptr) != SQLITE_OK)
        db.fail("prepare the insert");

    static constexpr int Terms[] = {120, 180, 240, 360};
    for (int n = 1; n <= MortgageCount; ++n) {
        // Cycles through 48 rates from 3.0 to 8.875 in steps of 0.125.
        const double rate = 3.0 + (n % 48) * 0.125;
        // n = 1 gives 180 months, n = 4 gives 120.
        const int term = Terms[n % 4];
        // Adds 0 to 599 thousand, so prices run from 150,000 to 749,000. For n = 1, 7919 % 600 =
        // 119, so the price is 269,000.
        const double house = 150000.0 + (n * 7919 % 600) * 1000.0;
        // 10, 15 or 20 % down by n % 3. For n = 1 that is 15 % of 269,000, which is 40,350.
        const double down = std::round(house * (0.10 + (n % 3) * 0.05));
        const double loan = house - down;
        const double monthly = std::round(monthlyPayment(loan, rate, term) * 100.0) / 100.0;
        const double total = monthly * term;
        const double prepayment = n % 5 == 0 ? 100.0 : 0.0;
        // With a prepayment the loan is paid off sooner; a rough figure does here.
        const int actualTerm = prepayment > 0 ? term * 9 / 10 : term;
        const double actualTotal = (monthly + prepayment) * actualTerm;
        // Half the monthly payment, rounded to cents.
        const double biweekly = std::round(monthly * 50.0) / 100.0;
        // Integer steps in this order: 360 months gives 360 * 26 / 12 = 780 payments, and 85 % of
        // that is 663.
        const int biweeklyTerm = term * 26 / 12 * 85 / 100;
        const double biweeklyTotal = biweekly * biweeklyTerm;

        const std::string name = "Loan " + std::to_string(n);
        // Pre-incremented, so the parameters run 1 to 24 in the column order of the INSERT.
        int at = 0;
        // `SQLITE_TRANSIENT` makes SQLite copy the text, because `name` is destroyed at the end of
        // each pass.
        sqlite3_bind_text(insert, ++at, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, ++at, n);
        sqlite3_bind_double(insert, ++at, rate);
        sqlite3_bind_int(insert, ++at, term);
        sqlite3_bind_int64(insert, ++at, money(house));
        sqlite3_bind_int64(insert, ++at, money(down));
        sqlite3_bind_int64(insert, ++at, money(loan));
        sqlite3_bind_int(insert, ++at, 2000 + n % 25);
        sqlite3_bind_int(insert, ++at, 1 + n % 12);
        sqlite3_bind_int64(insert, ++at, money(monthly));
        sqlite3_bind_int64(insert, ++at, money(total));
        sqlite3_bind_int64(insert, ++at, money(total - loan));
        sqlite3_bind_int64(insert, ++at, money(prepayment));
        sqlite3_bind_int64(insert, ++at, money(monthly + prepayment));
        sqlite3_bind_int(insert, ++at, actualTerm);
        sqlite3_bind_int64(insert, ++at, money(actualTotal));
        sqlite3_bind_int64(insert, ++at, money(actualTotal - loan));
        sqlite3_bind_int64(insert, ++at, money(total - actualTotal));
        sqlite3_bind_int64(insert, ++at, money(actualTotal - loan));
        sqlite3_bind_int(insert, ++at, biweeklyTerm);
        sqlite3_bind_int64(insert, ++at, money(biweekly));
        sqlite3_bind_int64(insert, ++at, money(biweeklyTotal));
        sqlite3_bind_int64(insert, ++at, money(biweeklyTotal - loan));
        sqlite3_bind_int64(insert, ++at, money(total - biweeklyTotal));
        // The statement is finalized before `db.fail`, so it is released whatever `fail` does.
        if (sqlite3_step(insert) != SQLITE_DONE) {
            sqlite3_finalize(insert);
            db.fail("insert mortgage " + std::to_string(n));
        }
        // Resetting lets the same statement run for the next row; every parameter is bound again
        // each pass.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // One commit for all rows, so the whole fill is a single transaction.
    db.exec("COMMIT");
}

ScheduleInputs scheduledMortgageInputs(int n)
{
    ScheduleInputs inputs;
    // The loan grows by 1,000 per mortgage: n = 1 gives 100,000, n = 3 gives 102,000.
    inputs.loanAmount = Currency::fromRaw(money(100000.0 + (n - 1) * 1000.0));
    inputs.interestRate = 6.0;
    inputs.termInMonth = ScheduledTerm;
    inputs.startYear = 2004;
    inputs.startMonth = 1;
    inputs.prepayment = Currency::fromRaw(money(100.0));
    // The payment comes from `CalculatePayments` with the same loan, rate and term as the inputs.
    inputs.monthlyPayment =
        CalculatePayments(PaymentInputs{inputs.loanAmount, inputs.interestRate, ScheduledTerm})
            .monthlyPayment;
    return inputs;
}

std::vector<ScheduledMortgage> fillScheduledMortgages(const QString &path, int count)
{
    PlainDatabase db(path);
    db.exec("BEGIN");
    std::vector<ScheduledMortgage> mortgages;
    {
        PlainStatement mortgage(
            db,
            "INSERT INTO tblMortgage (MortgageName, NameSequence, InterestRate, TermInMonth, HouseAmount,"
            " DownPayment, LoanAmount, StartYear, StartMonth, MonthlyPayment, TotalPayment, TotalInterest,"
            " Prepayment, ActualMonthly, ActualTerm, ActualTotal, ActualInterest, InterestSaved,"
            " ActualTotalInterest, BiweeklyTerm, BiweeklyPayment, BiweeklyTotal, BiweeklyTotalInterest,"
            " BiweeklyInterestSaved) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        PlainStatement month(db, "INSERT INTO tblAmortization (MortgageID, PayDate, Principal, Interest,"
                                 " PrincipalLeft, ActualPrincipal, ActualInterest, ActualLeft)"
                                 " VALUES (?,?,?,?,?,?,?,?)");
        // A fixed down payment, so HouseAmount is always the loan plus 20,000.
        const Currency down = Currency::fromRaw(money(20000.0));
        std::vector<ScheduleRow> months;
        for (int n = 1; n <= count; ++n) {
            const ScheduleInputs inputs = scheduledMortgageInputs(n);
            const PaymentResults results =
                CalculatePayments(PaymentInputs{inputs.loanAmount, inputs.interestRate, inputs.termInMonth});
            // The buffer is reused for every mortgage, so it is cleared before the collector
            // gathers the new schedule from `GeneratePrepaymentResults`.
            months.clear();
            ScheduleRowCollector collector(months);
            const PrepaymentResults prepayment =
                GeneratePrepaymentResults(inputs, results.totalInterest, &collector);
            // The footer sums the window must show for it.
            ScheduledMortgage expected;
            // These sums are taken over the collected months themselves, not over the stored
            // totals.
            for (const ScheduleRow &row : months) {
                expected.interest += row.interest;
                expected.actualInterest += row.actualInterest;
            }

            const std::string name = "Loan " + std::to_string(n);
            sqlite3_stmt *statement = mortgage.get();
            int at = 0;
            sqlite3_bind_text(statement, ++at, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(statement, ++at, n);
            sqlite3_bind_double(statement, ++at, inputs.interestRate);
            sqlite3_bind_int(statement, ++at, inputs.termInMonth);
            sqlite3_bind_int64(statement, ++at, (inputs.loanAmount + down).raw());
            sqlite3_bind_int64(statement, ++at, down.raw());
            sqlite3_bind_int64(statement, ++at, inputs.loanAmount.raw());
            sqlite3_bind_int(statement, ++at, inputs.startYear);
            sqlite3_bind_int(statement, ++at, inputs.startMonth);
            sqlite3_bind_int64(statement, ++at, results.monthlyPayment.raw());
            sqlite3_bind_int64(statement, ++at, results.totalPayment.raw());
            sqlite3_bind_int64(statement, ++at, results.totalInterest.raw());
            sqlite3_bind_int64(statement, ++at, inputs.prepayment.raw());
            sqlite3_bind_int64(statement, ++at, prepayment.actualMonthly.raw());
            sqlite3_bind_int(statement, ++at, prepayment.actualTerm);
            sqlite3_bind_int64(statement, ++at, prepayment.actualTotal.raw());
            sqlite3_bind_int64(statement, ++at, prepayment.actualTotalInterest.raw()); // ActualInterest
            sqlite3_bind_int64(statement, ++at, prepayment.interestSaved.raw());
            sqlite3_bind_int64(statement, ++at, prepayment.actualTotalInterest.raw());
            sqlite3_bind_int(statement, ++at, results.biweeklyTerm);
            sqlite3_bind_int64(statement, ++at, results.biweeklyPayment.raw());
            sqlite3_bind_int64(statement, ++at, results.biweeklyTotal.raw());
            sqlite3_bind_int64(statement, ++at, results.biweeklyTotalInterest.raw());
            sqlite3_bind_int64(statement, ++at, results.biweeklyInterestSaved.raw());
            mortgage.run(("insert mortgage " + std::to_string(n)).c_str());
            // The row id of the mortgage just inserted becomes the MortgageID of each of its
            // months.
            expected.mortgageId = sqlite3_last_insert_rowid(db.handle());

            statement = month.get();
            for (const ScheduleRow &row : months) {
                // Pay dates are stored as ISO date text.
                const std::string payDate = toIsoDate(row.payDate);
                at = 0;
                sqlite3_bind_int64(statement, ++at, expected.mortgageId);
                sqlite3_bind_text(statement, ++at, payDate.c_str(), int(payDate.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int64(statement, ++at, row.principal.raw());
                sqlite3_bind_int64(statement, ++at, row.interest.raw());
                sqlite3_bind_int64(statement, ++at, row.principalLeft.raw());
                sqlite3_bind_int64(statement, ++at, row.actualPrincipal.raw());
                sqlite3_bind_int64(statement, ++at, row.actualInterest.raw());
                sqlite3_bind_int64(statement, ++at, row.actualLeft.raw());
                month.run("insert a month");
            }
            // Results are pushed in insertion order, so mortgage n sits at index n - 1.
            mortgages.push_back(expected);
        }
    }
    db.exec("COMMIT");
    return mortgages;
}

} // namespace calvora::bench
