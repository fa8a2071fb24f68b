#include "ScheduleBench.h"

#include "BenchFiles.h"
#include "PlainSqlite.h"
#include "ShownWindow.h"
#include "Timing.h"

#include "Field.h"
#include "LoanMath.h"

#include <QAbstractButton>
#include <QCoreApplication>

#include <string>

namespace calvora::bench {

namespace {

// How many calls one timed run of a single calculation makes; the figure is
// the run's time divided by this.
constexpr int CallsPerBatch = 10000;

// Inputs for a batch of calculations, varied so that no call repeats the one
// before it: rates 3 % to 8.875 % in eighths, four terms, loans 100,000 to
// 349,000.
std::vector<PaymentInputs> calculationInputs()
{
    static constexpr int Terms[] = {120, 180, 240, 360};
    std::vector<PaymentInputs> inputs;
    inputs.reserve(CallsPerBatch);
    for (int n = 0; n < CallsPerBatch; ++n) {
        PaymentInputs input;
        input.loanAmount = Currency::fromRaw(money(100000.0 + (n * 7919 % 250) * 1000.0));
        input.interestRate = 3.0 + (n % 48) * 0.125;
        input.termInMonth = Terms[n % 4];
        inputs.push_back(input);
    }
    return inputs;
}

// Stores the inputs and the eight figures of a calculation (for 360 months a
// total interest of 115,838.18) in the first mortgage of the list, the one
// the main window makes current when it opens, as if Calculate had been
// clicked and the record stored; removes its schedule. Returns its MortgageID.
std::int64_t prepareScheduleMortgage(const QString &path, const ScheduleInputs &inputs)
{
    const PaymentResults results =
        CalculatePayments(PaymentInputs{inputs.loanAmount, inputs.interestRate, inputs.termInMonth});
    const Currency down = Currency::fromRaw(money(20000.0));

    PlainDatabase db(path);
    PlainStatement update(
        db,
        "UPDATE tblMortgage SET HouseAmount=?, DownPayment=?, LoanAmount=?, InterestRate=?, TermInMonth=?,"
        " StartYear=?, StartMonth=?, Prepayment=?, MonthlyPayment=?, TotalPayment=?, TotalInterest=?,"
        " BiweeklyPayment=?, BiweeklyTerm=?, BiweeklyTotal=?, BiweeklyTotalInterest=?,"
        " BiweeklyInterestSaved=? WHERE NameSequence=1");
    int at = 0;
    sqlite3_stmt *statement = update.get();
    sqlite3_bind_int64(statement, ++at, (inputs.loanAmount + down).raw());
    sqlite3_bind_int64(statement, ++at, down.raw());
    sqlite3_bind_int64(statement, ++at, inputs.loanAmount.raw());
    sqlite3_bind_double(statement, ++at, inputs.interestRate);
    sqlite3_bind_int(statement, ++at, inputs.termInMonth);
    sqlite3_bind_int(statement, ++at, inputs.startYear);
    sqlite3_bind_int(statement, ++at, inputs.startMonth);
    sqlite3_bind_int64(statement, ++at, inputs.prepayment.raw());
    sqlite3_bind_int64(statement, ++at, results.monthlyPayment.raw());
    sqlite3_bind_int64(statement, ++at, results.totalPayment.raw());
    sqlite3_bind_int64(statement, ++at, results.totalInterest.raw());
    sqlite3_bind_int64(statement, ++at, results.biweeklyPayment.raw());
    sqlite3_bind_int(statement, ++at, results.biweeklyTerm);
    sqlite3_bind_int64(statement, ++at, results.biweeklyTotal.raw());
    sqlite3_bind_int64(statement, ++at, results.biweeklyTotalInterest.raw());
    sqlite3_bind_int64(statement, ++at, results.biweeklyInterestSaved.raw());
    update.run("store the schedule's mortgage");
    if (sqlite3_changes(db.handle()) != 1)
        throw Error("the file has no mortgage with NameSequence 1");

    const std::vector<PlainRow> rows =
        readPlain(db, "SELECT MortgageID FROM tblMortgage WHERE NameSequence=1");
    if (rows.size() != 1 || rows.front().integers.size() != 1)
        throw Error("the MortgageID of the schedule's mortgage could not be read");
    const std::int64_t id = rows.front().integers.front();
    PlainStatement remove(db, "DELETE FROM tblAmortization WHERE MortgageID=?");
    sqlite3_bind_int64(remove.get(), 1, id);
    remove.run("remove the schedule");
    return id;
}

// Throws unless the click left a whole schedule of term months, the
// prepayment view's sums and the mortgage record stored, without an error.
void requireGenerated(const TfrmMain &form, const QStringList &errors, std::int32_t term)
{
    if (!errors.isEmpty())
        throw Error("Schedule failed: " + errors.join(QStringLiteral("; ")).toStdString());
    if (form.qAmortization.recordCount() != term)
        throw Error("the schedule has " + std::to_string(form.qAmortization.recordCount()) +
                    " rows, expected " + std::to_string(term));
    if (!form.tvPrepay.footerValue(form.prepayColumns.actualTotalSum))
        throw Error("the prepayment view has no sum of ActualTotal after Schedule");
    if (form.qMortgage.isEditing())
        throw Error("the mortgage record is not stored after Schedule");
}

// From a click on Schedule until its handler returns: the old schedule of
// the current mortgage deleted and the new one stored in one transaction,
// both schedule views rebuilt with their summaries, and the mortgage record
// stored with the prepayment results. Every run replaces the schedule the run
// before made.
double scheduleGenerateClick(const QString &folder, const ScheduleInputs &inputs, int warmupRuns,
                             int measuredRuns)
{
    ShownWindow shown(folder);
    TfrmMain &form = shown.form;
    const QStringList &errors = shown.errors();
    shown.showPaymentSchedulePage();
    auto *generate = &shown.driver.require<QAbstractButton>("btnGenerate");
    if (form.qMortgage.field(u"TermInMonth").asInteger() != inputs.termInMonth)
        throw Error("the current mortgage is not the schedule's mortgage");
    if (!generate->isEnabled())
        throw Error("Schedule is not enabled");

    const double ms = medianMs(
        [&] {
            Stopwatch watch;
            generate->click();
            const double elapsed = watch.elapsedMs();
            requireGenerated(form, errors, inputs.termInMonth);
            // The grid's layout, repaints and other posted work run outside
            // the timed part.
            QCoreApplication::processEvents();
            return elapsed;
        },
        warmupRuns, measuredRuns);

    return ms;
}

// The same work as a click on Schedule, straight through the SQLite C API on
// a connection of its own: the months computed by the same GenerateSchedule
// (inside the timed part, as the window computes them too), then in one
// transaction the old schedule deleted and the months inserted with one
// prepared statement, then the schedule read back in full.
double scheduleGeneratePlain(const QString &path, std::int64_t mortgageId, const ScheduleInputs &inputs,
                             int warmupRuns, int measuredRuns)
{
    PlainDatabase db(path);
    const QByteArray readSql = QByteArrayLiteral("SELECT * FROM tblAmortization WHERE MortgageID=?");
    std::vector<ScheduleRow> months;
    months.reserve(std::size_t(inputs.termInMonth));
    std::vector<PlainRow> rows;
    return medianMs(
        [&] {
            Stopwatch watch;
            months.clear();
            ScheduleRowCollector collector(months);
            GenerateSchedule(inputs, collector);
            db.exec("BEGIN");
            {
                PlainStatement remove(db, "DELETE FROM tblAmortization WHERE MortgageID=?");
                sqlite3_bind_int64(remove.get(), 1, mortgageId);
                remove.run("delete the schedule");
                PlainStatement insert(db,
                                      "INSERT INTO tblAmortization (MortgageID, PayDate, Principal, Interest,"
                                      " PrincipalLeft, ActualPrincipal, ActualInterest, ActualLeft)"
                                      " VALUES (?,?,?,?,?,?,?,?)");
                sqlite3_stmt *statement = insert.get();
                for (const ScheduleRow &month : months) {
                    const std::string payDate = toIsoDate(month.payDate);
                    int at = 0;
                    sqlite3_bind_int64(statement, ++at, mortgageId);
                    sqlite3_bind_text(statement, ++at, payDate.c_str(), int(payDate.size()),
                                      SQLITE_TRANSIENT);
                    sqlite3_bind_int64(statement, ++at, month.principal.raw());
                    sqlite3_bind_int64(statement, ++at, month.interest.raw());
                    sqlite3_bind_int64(statement, ++at, month.principalLeft.raw());
                    sqlite3_bind_int64(statement, ++at, month.actualPrincipal.raw());
                    sqlite3_bind_int64(statement, ++at, month.actualInterest.raw());
                    sqlite3_bind_int64(statement, ++at, month.actualLeft.raw());
                    insert.run("insert a month");
                }
            }
            db.exec("COMMIT");
            rows = readPlain(db, readSql, mortgageId); // the previous rows are freed here
            const double ms = watch.elapsedMs();
            if (rows.size() != std::size_t(inputs.termInMonth))
                throw Error("the baseline read back " + std::to_string(rows.size()) + " months");
            g_sink = g_sink + checksum(rows);
            return ms;
        },
        warmupRuns, measuredRuns);
}

} // namespace

// A whole calculation, all eight figures with their rounding and fault
// checks, per call, against the bare annuity formula in double on the same
// inputs.
void paymentCalculation()
{
    const std::vector<PaymentInputs> inputs = calculationInputs();

    const double calculationMs = medianMs([&] {
        std::int64_t sum = 0;
        Stopwatch watch;
        for (const PaymentInputs &input : inputs) {
            const PaymentResults results = CalculatePayments(input);
            sum += results.monthlyPayment.raw() + results.biweeklyTerm + results.biweeklyInterestSaved.raw();
        }
        const double ms = watch.elapsedMs();
        g_sink = g_sink + sum;
        return ms / CallsPerBatch;
    });

    const double baselineMs = medianMs([&] {
        double sum = 0;
        Stopwatch watch;
        for (const PaymentInputs &input : inputs) {
            const double loan = double(input.loanAmount.raw()) / double(Currency::Scale);
            sum += monthlyPayment(loan, input.interestRate, input.termInMonth);
        }
        const double ms = watch.elapsedMs();
        g_realSink = g_realSink + sum;
        return ms / CallsPerBatch;
    });

    report("payment_calculation", calculationMs, baselineMs, 6);
}

// The mortgage the schedule figures work on: 100,000.00 at 6 % from January
// 2004 with 100.00 prepaid every month, over the given term, and the monthly
// payment a calculation gives for it (599.5505 for 360 months).
ScheduleInputs scheduleInputs(std::int32_t term)
{
    ScheduleInputs inputs;
    inputs.loanAmount = Currency::fromRaw(money(100000.0));
    inputs.interestRate = 6.0;
    inputs.termInMonth = term;
    inputs.startYear = 2004;
    inputs.startMonth = 1;
    inputs.prepayment = Currency::fromRaw(money(100.0));
    inputs.monthlyPayment =
        CalculatePayments(PaymentInputs{inputs.loanAmount, inputs.interestRate, term}).monthlyPayment;
    return inputs;
}

// The schedule of term months generated through the main window, against
// the plain C API doing the same work on the same file. Returns the
// MortgageID of the schedule's mortgage.
std::int64_t scheduleGenerate(const char *name, const QString &folder, const QString &path, std::int32_t term,
                              int warmupRuns, int measuredRuns)
{
    const ScheduleInputs inputs = scheduleInputs(term);
    const std::int64_t mortgageId = prepareScheduleMortgage(path, inputs);
    const double windowMs = scheduleGenerateClick(folder, inputs, warmupRuns, measuredRuns);
    const double baselineMs = scheduleGeneratePlain(path, mortgageId, inputs, warmupRuns, measuredRuns);
    report(name, windowMs, baselineMs);
    return mortgageId;
}

// Removes the schedule of a mortgage, so that the figures after the schedule
// ones read the file as it was before them.
void removeSchedule(const QString &path, std::int64_t mortgageId)
{
    PlainDatabase db(path);
    PlainStatement remove(db, "DELETE FROM tblAmortization WHERE MortgageID=?");
    sqlite3_bind_int64(remove.get(), 1, mortgageId);
    remove.run("remove the schedule");
}

} // namespace calvora::bench
