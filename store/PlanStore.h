#pragma once

#include "Currency.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace calvora::store {

class Connection;

// A month of a plan: its year (1 to 9999) and its month of the year (1 to 12).
struct PlanMonth
{
    int year = 0;
    int month = 0;
    friend bool operator==(const PlanMonth &, const PlanMonth &) = default;
};

// One event of a mortgage's payoff plan as the file keeps it. Each kind uses
// its own values; the others are left as they are and not stored.
struct StoredPlanEvent
{
    enum class Kind
    {
        Monthly,
        Yearly,
        Once,
        Rate
    };
    enum class Effect
    {
        Shorten,
        Recast
    };
    enum class Mode
    {
        Repay,
        Keep
    };

    Kind kind = Kind::Monthly;
    Currency amount;                 // monthly, yearly, once: the extra paid, never below 0
    double rate = 0;                 // rate: the new annual rate in percent, above 0 and at most 100
    PlanMonth from;                  // monthly: the first month
    std::optional<PlanMonth> to;     // monthly: the last month; none: to the end
    PlanMonth at;                    // once, rate: the month it falls in
    int calendarMonth = 0;           // yearly: the month of each year it falls in, 1 to 12
    int fromYear = 0;                // yearly: the first year
    std::optional<int> toYear;       // yearly: the last year; none: to the end
    Effect effect = Effect::Shorten; // once: a shorter term, or a lower payment after it
    Mode mode = Mode::Repay;         // rate: a new payment for the months left, or the payment kept

    // An event whose row holds values that do not fit (written by another
    // program): one text for each, naming the table, the column and the row
    // as foreign values are named. Such an event is not to be computed; the
    // values above hold only what could be read. Its row is kept in the file
    // exactly as stored (keptRow, its PlanEventID): storing the plan with the
    // event still in the list keeps the row, given its new place; leaving it
    // out of the list, or putting a new event in its place, deletes it.
    QStringList foreignValues;
    qint64 keptRow = 0;
    bool fits() const { return foreignValues.isEmpty(); }

    friend bool operator==(const StoredPlanEvent &, const StoredPlanEvent &) = default;
};

// The payoff plan of a mortgage: its events in the order of the list and the
// month it is to be paid off by.
struct StoredPlan
{
    std::vector<StoredPlanEvent> events;
    std::optional<PlanMonth> target;
    // A "pay off by" month the file holds that does not fit, named as foreign
    // values are; target is then not set. While this is not empty and no
    // target is set, storing the plan keeps the stored month as it is.
    QStringList targetForeignValues;

    bool isEmpty() const { return events.empty() && !target && targetForeignValues.isEmpty(); }
    // Every value of the plan that does not fit: the target's, then the
    // events' in their order.
    QStringList foreignValues() const;

    friend bool operator==(const StoredPlan &, const StoredPlan &) = default;
};

// Reads the plan of a mortgage, its events in their order. A file without the
// plan's tables, or a mortgage without a plan, gives an empty plan; nothing is
// written. Throws StoreError when the file cannot be read, or its plan tables
// lack a column the program reads.
StoredPlan readPlan(Connection &connection, qint64 mortgageId);

// Stores the whole plan of a mortgage in place of the one the file holds, in
// one transaction: all of it or nothing. The plan's tables are made in the
// file when it has none yet, unless the plan is empty (then nothing is
// written at all). An event whose values are not a plan's (a month 13, an
// amount below 0, a rate of 0) is refused before anything is written; throws
// StoreError saying which.
//
// With expected (the plan as it was read), the file must still hold exactly
// that plan when the store begins, under the write lock: a plan another copy
// of the program changed meanwhile is never overwritten; throws StoreError
// saying so, and nothing is written.
void savePlan(Connection &connection, qint64 mortgageId, const StoredPlan &plan,
              const StoredPlan *expected = nullptr);

} // namespace calvora::store
