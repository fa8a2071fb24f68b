#pragma once

// The files the figures run on, written through the plain SQLite baseline,
// and what the figures share: the money helper, the sinks that keep results
// from being optimised away, a writer that keeps a schedule's months.

#include "LoanMath.h"
#include "Schedule.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace calvora::bench {

// The mortgages of the main file.
constexpr int MortgageCount = 10000;

// Keeps results that are read only for the benchmark's sake from being
// optimised away.
extern volatile std::int64_t g_sink;
extern volatile double g_realSink;

std::int64_t money(double dollars);

// The bare annuity formula in double.
double monthlyPayment(double loan, double ratePercent, int months);

// Writes MortgageCount calculated mortgages, "Loan 1" .. "Loan 10000", into a
// fresh database file in one transaction. Every column has a value, so a read
// converts every cell.
void fillMortgages(const QString &path);

// Keeps every month of a schedule as it is computed.
class ScheduleRowCollector : public ScheduleRowWriter
{
public:
    explicit ScheduleRowCollector(std::vector<ScheduleRow> &rows) : m_rows(rows) {}
    void writeRow(const ScheduleRow &row) override { m_rows.push_back(row); }

private:
    std::vector<ScheduleRow> &m_rows;
};

// The file of the window figures: ScheduledMortgageCount mortgages of
// ScheduledTerm months, each with its schedule stored.
constexpr int ScheduledMortgageCount = 100;
constexpr std::int32_t ScheduledTerm = 360;

// The inputs of mortgage n (1 to 100) of that file: 100,000.00 for the first
// and 1,000.00 more for each after it, at 6 % from January 2004 over 360
// months, with 100.00 prepaid every month, and the monthly payment a
// calculation gives for it (599.5505 for the first). The loans differ, so
// that every mortgage has schedule sums of its own.
ScheduleInputs scheduledMortgageInputs(int n);

// What the schedule views of a mortgage must hold once it is selected.
struct ScheduledMortgage
{
    std::int64_t mortgageId = 0;
    Currency interest;       // the sum of Interest over its months
    Currency actualInterest; // the sum of ActualInterest over its months
};

// Writes the mortgages "Loan 1" .. "Loan <count>" into a fresh database file, each
// with the eight figures of its calculation, the five prepayment results and
// its 360 schedule rows, as Calculate and Schedule leave them, in one
// transaction. Returns the mortgages in the list's order.
std::vector<ScheduledMortgage> fillScheduledMortgages(const QString &path,
                                                      int count = ScheduledMortgageCount);

// The file of the chart and comparison figures: the first ComparedCount
// mortgages of the window figures' file, each stored with its schedule.
constexpr int ComparedCount = 10;

} // namespace calvora::bench
