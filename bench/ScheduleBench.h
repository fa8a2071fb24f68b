#pragma once

// The calculation and schedule figures: a whole calculation against the bare
// formula, and a schedule generated through the main window's Schedule button
// against the plain SQLite baseline doing the same work.

#include "Schedule.h"

#include <QString>

#include <cstdint>

namespace calvora::bench {

// A whole calculation per call, against the bare annuity formula. Prints its line.
void paymentCalculation();

// The mortgage the schedule figures work on: 100,000.00 at 6 % from January
// 2004 with 100.00 prepaid every month, over the given term, and the monthly
// payment a calculation gives for it (599.5505 for 360 months).
ScheduleInputs scheduleInputs(std::int32_t term);

// The schedule of term months generated through the main window, against
// the plain C API doing the same work on the same file. Prints its line and
// returns the MortgageID of the schedule's mortgage.
std::int64_t scheduleGenerate(const char *name, const QString &folder, const QString &path, std::int32_t term,
                              int warmupRuns, int measuredRuns);

// Removes the schedule of a mortgage, so that the figures after the schedule
// ones read the file as it was before them.
void removeSchedule(const QString &path, std::int64_t mortgageId);

} // namespace calvora::bench
