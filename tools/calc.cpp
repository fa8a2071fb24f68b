// calvora-calc --loan AMOUNT --rate PERCENT --term MONTHS [--start YYYY-MM
// [--prepayment AMOUNT] [--csv | --export payment|prepayment [--flat]]]: the
// payment calculation of the main
// window's Calculate button, and with --start the payment schedule the core
// generates from its results, for scripts. Prints the results as one JSON
// object on one line, keyed by their column names:
//
//   {"MonthlyPayment":"599.5505",...,"BiweeklyTerm":295,...}
//
// With --start the object goes on with the five prepayment results and the
// months of the schedule:
//
//   {...,"ActualMonthly":"699.5505","ActualTerm":252,...,
//    "rows":[{"PayDate":"2005-03-01","Interest":"500.0000",...},...]}
//
// and --csv prints the months alone as CSV instead: a header line of the
// column names, then one line a month with the same texts. --export prints
// a schedule view as the window exports it (grouped by year, or with --flat
// without grouping), built by the same code from a scratch database file.
//
// Money is a string with exactly four decimals and "." (the stored precision,
// so nothing is lost to a binary float on the way); terms are numbers, dates
// "YYYY-MM-DD". Scripts rely on the key names, their order and the money
// format.
//
// --plan FILE reads a payoff plan as one JSON object (FILE "-" for standard
// input) and prints the plan, its baseline, the calendar years and the
// months as one JSON object, keys in a fixed order (see --help).
//
// Exit codes: 0 done (or --help), 1 the calculation or the schedule faulted
// (nothing on standard output), 2 bad arguments.

#include "Currency.h"
#include "DateTime.h"
#include "Errors.h"
#include "Format.h"
#include "LoanMath.h"
#include "Plan.h"
#include "RegionalSettings.h"
#include "Schedule.h"
#include "ScratchSchedule.h"
#include "TableExport.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <array>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace calvora;

namespace {

// Exit status for a calculation, schedule or plan that faults, or a failed write of the result.
// Success returns 0 directly.
constexpr int ExitFault = 1;
// Exit status for arguments or plan input that cannot be used. It is returned with the reason, and
// for command-line arguments with Usage, on standard error.
constexpr int ExitUsage = 2;

// Printed after the reason on every argument error, and first in the --help output.
constexpr const char *Usage = "usage: calvora-calc --loan AMOUNT --rate PERCENT --term MONTHS\n"
                              "                    [--start YYYY-MM [--prepayment AMOUNT]\n"
                              "                     [--csv | --export payment|prepayment [--flat]]]\n"
                              "       calvora-calc --plan FILE|-\n"
                              "       calvora-calc --help\n";

// The --help text, printed after Usage and a blank line. The key orders it lists are the orders
// json() and planJson() write in.
constexpr const char *Help =
    "Computes the monthly payment of a mortgage, its totals and the biweekly plan, as the\n"
    "Calculate button of the mortgage calculator does; with --start also the payment\n"
    "schedule month by month, with and without a monthly prepayment.\n"
    "\n"
    "Options (--loan, --rate and --term required; each at most once, in any order,\n"
    "also as --option=VALUE):\n"
    "  --loan AMOUNT        the loan amount, a plain number with \".\" for decimals and no\n"
    "                       grouping (250000 or 250000.50)\n"
    "  --rate PERCENT       the annual interest rate in percent (6 or 5.99)\n"
    "  --term MONTHS        the term in whole months, -32768 to 32767 (360)\n"
    "  --start YYYY-MM      the year and month of the first payment, a four-digit year\n"
    "                       0001 to 9999 and a two-digit month 01 to 12 (2005-03);\n"
    "                       adds the schedule to the output\n"
    "  --prepayment AMOUNT  paid every month on top of the monthly payment, an amount\n"
    "                       as for --loan (100); 0 when not given; needs --start\n"
    "  --csv                print the months of the schedule as CSV instead of the JSON\n"
    "                       object; needs --start\n"
    "  --export VIEW        print the \"Payment Schedule\" (payment) or \"Prepayment\n"
    "                       Schedule\" (prepayment) view as the window's Export writes\n"
    "                       it, instead of the JSON object; needs --start\n"
    "  --flat               with --export: the view without the yearly summary, running\n"
    "                       totals from the first month\n"
    "  --plan FILE          compute a payoff plan read as one JSON object from FILE (\"-\"\n"
    "                       for standard input) and print it as one JSON object; takes\n"
    "                       no other option (see \"Plans\" below)\n"
    "  --help               this text\n"
    "\n"
    "Output: one JSON object on one line with these keys, in this order:\n"
    "  MonthlyPayment         the level monthly payment of principal and interest\n"
    "  TotalPayment           the monthly payment times the term\n"
    "  TotalInterest          total payment less the loan\n"
    "  BiweeklyPayment        half the monthly payment, paid every two weeks\n"
    "  BiweeklyTerm           the months the biweekly payments take to retire the loan\n"
    "  BiweeklyTotal          the sum of the biweekly payments\n"
    "  BiweeklyTotalInterest  biweekly total less the loan\n"
    "  BiweeklyInterestSaved  total interest less biweekly total interest\n"
    "With --start these follow, in this order:\n"
    "  ActualMonthly          the monthly payment plus the prepayment\n"
    "  ActualTerm             the month the prepayments retire the loan in, 0 when they\n"
    "                         do not within the term\n"
    "  ActualTotal            the sum of the months' actual principal and interest\n"
    "  ActualTotalInterest    the sum of the months' actual interest\n"
    "  InterestSaved          total interest less actual total interest\n"
    "  rows                   the months of the term, first month first, each an object\n"
    "                         with these keys, in this order:\n"
    "    PayDate              the first day of the payment's month (\"2005-03-01\")\n"
    "    Interest             interest of the month without prepayment\n"
    "    Principal            principal paid that month without prepayment\n"
    "    PrincipalLeft        the balance after it\n"
    "    ActualInterest       interest of the month with prepayment\n"
    "    ActualPrincipal      principal paid that month with prepayment\n"
    "    ActualLeft           the balance after it\n"
    "Amounts are strings with exactly four decimals (\"599.5505\", \"-50000.0000\");\n"
    "BiweeklyTerm and ActualTerm are numbers.\n"
    "\n"
    "With --csv the output is the months alone: the header line\n"
    "  PayDate,Interest,Principal,PrincipalLeft,ActualInterest,ActualPrincipal,ActualLeft\n"
    "then one line a month with the same texts as in the JSON rows, unquoted\n"
    "(2005-03-01,500.0000,99.5505,...).\n"
    "\n"
    "With --export the output is the CSV file the window's Export writes for that view:\n"
    "UTF-8 with a byte order mark, CRLF line ends; a header of \"Row\", the shown\n"
    "captions and \"Sum of ...\" columns for sums under hidden columns; then the rows as\n"
    "shown (\"group\", \"month\", \"year total\") and a last \"total\" row. Month texts\n"
    "follow the locale, as in the window.\n"
    "\n"
    "Plans (--plan): the input is an object with the keys loan, rate, term, start\n"
    "(\"YYYY-MM\", the first payment's month) and optionally prepayment (a monthly extra\n"
    "from the first month), events and target (\"YYYY-MM\": the extra needed to be free\n"
    "by then). Amounts and rates are strings as --loan and --rate take them, or numbers.\n"
    "Each event is an object with a kind:\n"
    "  {\"kind\": \"monthly\", \"amount\": A, \"from\": \"YYYY-MM\", \"to\": \"YYYY-MM\"}\n"
    "  {\"kind\": \"yearly\", \"amount\": A, \"month\": 1-12, \"from\": YEAR, \"to\": YEAR}\n"
    "  {\"kind\": \"once\", \"amount\": A, \"at\": \"YYYY-MM\", \"effect\": \"shorten\"|\"recast\"}\n"
    "  {\"kind\": \"rate\", \"rate\": PERCENT, \"at\": \"YYYY-MM\", \"mode\": \"repay\"|\"keep\"}\n"
    "to, effect (shorten) and mode (repay) are optional. The output has these keys, in\n"
    "this order: MonthlyPayment, PayoffMonth (\"YYYY-MM\", null when it never pays off),\n"
    "Months, TotalInterest, TotalExtra, TotalPaid, BaselineTotalInterest,\n"
    "BaselineMonths, InterestSaved, MonthsSaved (against the plan without events and\n"
    "prepayment), Payments (the payment in force: {\"from\", \"amount\"} each time it\n"
    "changes), NotApplied (indexes of the events none of whose months fall in the\n"
    "plan), Target (with target: {\"month\", \"extra\", \"payoffMonth\"}), Years (each\n"
    "calendar year: {\"year\", \"interest\", \"principal\", \"extra\", \"paid\",\n"
    "\"balance\"}) and rows (each month: {\"PayDate\", \"Rate\", \"Payment\", \"Interest\",\n"
    "\"Principal\", \"Extra\", \"Balance\", \"NegativeAmortization\"}). Amounts are strings\n"
    "with four decimals, Rate the shortest text of the rate (\"6.5\"). Exit status 1\n"
    "when the plan cannot be computed (a zero rate or loan, a term of 0 or less, a\n"
    "month outside the years 1 to 9999, a target before the start, an overflow); 2 for\n"
    "bad input (malformed JSON, an unknown key or kind, a negative amount, an event's\n"
    "rate not above 0 or above 100, a term above 32767, a month not \"YYYY-MM\", a\n"
    "yearly month outside 1-12), the message naming the key and the event's index.\n"
    "\n"
    "Exit status: 0 done, 1 the calculation or the schedule failed (a zero term, rate\n"
    "or loan, a schedule reaching outside the years 1 to 9999, an amount out of range;\n"
    "the reason is printed on standard error and nothing on standard output), 2 bad\n"
    "arguments.\n";

// The program's term column is a 16-bit integer.
constexpr std::int64_t MinTerm = -32768;
// Both readInputs and PlanReader::read check --term and the plan's term against this range before
// narrowing to 32 bits. A term outside it is a usage error.
constexpr std::int64_t MaxTerm = 32767;

// Keeps the option texts as given. Parsing and range checks come later, in readInputs or
// PlanReader, so that readArguments checks only form, presence and combinations.
struct Arguments
{
    std::optional<std::string> loan;
    std::optional<std::string> rate;
    std::optional<std::string> term;
    std::optional<std::string> start;
    std::optional<std::string> prepayment;
    std::optional<std::string> exportView;
    std::optional<std::string> plan;
    bool csv = false;
    bool flat = false;
    bool help = false;
};

// Reads the options into their slots. Returns the reason the arguments are
// unusable, or an empty text. --help wins over any mistake in the others.
std::string readArguments(int argc, char *argv[], Arguments &arguments)
{
    // Only the first reason is kept. The loop still runs to the end, so a --help later on the line
    // is always seen.
    std::string problem;
    auto fail = [&problem](std::string reason) {
        if (problem.empty())
            problem = std::move(reason);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Only the exact text "--help" counts. "--help=x" falls through to the unknown-option
        // branch, because its name matches no slot.
        if (argument == "--help") {
            arguments.help = true;
            continue;
        }
        // A bare word is refused only when it is not consumed as the value of the option before
        // it.
        if (!argument.starts_with("--")) {
            fail("unexpected argument '" + std::string(argument) + "'");
            continue;
        }
        // Without "=", find gives npos and substr keeps the whole argument as the name.
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        // A flag given a value, or given twice, records a problem. Setting the flag anyway is
        // harmless, since a problem ends the run.
        if (name == "--csv" || name == "--flat") {
            bool &flag = name == "--csv" ? arguments.csv : arguments.flat;
            if (equals != std::string_view::npos)
                fail("option " + std::string(name) + " takes no value");
            else if (flag)
                fail("option " + std::string(name) + " is given more than once");
            flag = true;
            continue;
        }
        std::optional<std::string> *slot = nullptr;
        if (name == "--loan")
            slot = &arguments.loan;
        else if (name == "--rate")
            slot = &arguments.rate;
        else if (name == "--term")
            slot = &arguments.term;
        else if (name == "--start")
            slot = &arguments.start;
        else if (name == "--prepayment")
            slot = &arguments.prepayment;
        else if (name == "--export")
            slot = &arguments.exportView;
        else if (name == "--plan")
            slot = &arguments.plan;
        else {
            fail("unknown option " + std::string(name));
            continue;
        }

        // The value comes after "=", or is the next argument unless that begins with "--". So
        // "--term -12" takes "-12", while "--loan --rate" says --loan needs a value. "--loan="
        // gives an empty text, which readInputs later rejects.
        std::string value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) {
            value = argv[++i];
        } else {
            fail("option " + std::string(name) + " needs a value");
            continue;
        }
        // The check comes after the value is taken, so a repeated option's value is consumed and
        // not reported again as an unexpected argument.
        if (slot->has_value()) {
            fail("option " + std::string(name) + " is given more than once");
            continue;
        }
        *slot = std::move(value);
    }
    // The combination checks run only while no problem is recorded. --plan is checked first, so
    // its JSON never meets the option checks below.
    if (problem.empty() && arguments.plan) {
        // The plan's inputs all come from its JSON.
        if (arguments.loan || arguments.rate || arguments.term || arguments.start || arguments.prepayment ||
            arguments.exportView || arguments.csv || arguments.flat)
            fail("option --plan takes no other option");
    } else if (problem.empty()) {
        // One chain, so only the first missing or conflicting option is named. For example, with
        // --csv but no --start and no --term, the message is "missing option --term".
        if (!arguments.loan)
            fail("missing option --loan");
        else if (!arguments.rate)
            fail("missing option --rate");
        else if (!arguments.term)
            fail("missing option --term");
        // Without a schedule these would be silently ignored.
        else if (arguments.prepayment && !arguments.start)
            fail("option --prepayment needs --start");
        else if (arguments.csv && !arguments.start)
            fail("option --csv needs --start");
        else if (arguments.exportView && !arguments.start)
            fail("option --export needs --start");
        else if (arguments.exportView && arguments.csv)
            fail("options --csv and --export exclude each other");
        else if (arguments.flat && !arguments.exportView)
            fail("option --flat needs --export");
        else if (arguments.exportView && *arguments.exportView != "payment" && *arguments.exportView != "prepayment")
            fail("option --export takes payment or prepayment, not '" + *arguments.exportView + "'");
    }
    // Empty when the arguments are usable.
    return problem;
}

// Builds the message for a rejected text. For example, --term '40000' with OutOfRange gives
// "--term '40000' is out of range", and --rate 'x' with Invalid gives "--rate 'x' is not a valid
// number".
std::string rejected(const char *option, const std::string &text, ParseResult result, const char *what)
{
    return std::string(option) + " '" + text + "' " +
           (result == ParseResult::OutOfRange ? std::string("is out of range") : "is not " + std::string(what));
}

// "YYYY-MM" with a four-digit year and a two-digit month; out of range
// outside the years and months a date holds.
ParseResult parseYearMonth(std::string_view text, std::int32_t &year, std::int32_t &month)
{
    // The text must be exactly seven characters with '-' at index 4 and digits elsewhere, so
    // "2005-3" is Invalid. "0000-05" and "2005-13" pass the form but give OutOfRange. The year
    // cannot exceed 9999 with four digits. year and month are written only on Ok.
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.size() != 7 || text[4] != '-')
        return ParseResult::Invalid;
    std::int32_t y = 0;
    for (const char c : text.substr(0, 4)) {
        if (!isDigit(c))
            return ParseResult::Invalid;
        y = y * 10 + (c - '0');
    }
    std::int32_t m = 0;
    for (const char c : text.substr(5, 2)) {
        if (!isDigit(c))
            return ParseResult::Invalid;
        m = m * 10 + (c - '0');
    }
    if (y < 1 || m < 1 || m > 12)
        return ParseResult::OutOfRange;
    year = y;
    month = m;
    return ParseResult::Ok;
}

// payment alone serves the JSON without a schedule. schedule is filled only when --start was
// given.
struct Inputs
{
    PaymentInputs payment;
    // With --start; the monthly payment is the one the payment calculation gives.
    std::optional<ScheduleInputs> schedule;
};

// Converts the texts into the calculation's inputs, or returns the reason
// one of them is unusable.
std::string readInputs(const Arguments &arguments, const RegionalSettings &settings, Inputs &inputs)
{
    // The texts are parsed with the settings main passes in, usEnglish, so "." is the decimal mark
    // whatever the process locale.
    ParseResult result = parseCurrency(*arguments.loan, settings, inputs.payment.loanAmount);
    if (result != ParseResult::Ok)
        return rejected("--loan", *arguments.loan, result, "a valid amount");

    result = parseDouble(*arguments.rate, settings, inputs.payment.interestRate);
    if (result != ParseResult::Ok)
        return rejected("--rate", *arguments.rate, result, "a valid number");

    // Parsed as 64 bits first, so a value like 40000 is reported as out of range instead of
    // wrapping at the narrowing below.
    std::int64_t term = 0;
    result = parseInteger(*arguments.term, term);
    if (result == ParseResult::Ok && (term < MinTerm || term > MaxTerm))
        result = ParseResult::OutOfRange;
    if (result != ParseResult::Ok)
        return rejected("--term", *arguments.term, result, "a whole number of months");
    inputs.payment.termInMonth = std::int32_t(term);

    // Without --start, schedule stays empty, and json() stops after the eight payment keys.
    if (!arguments.start)
        return {};
    // Loan, rate and term are copied from the payment inputs. monthlyPayment is set later in
    // makeSchedule, once the calculation has produced it.
    ScheduleInputs schedule;
    schedule.loanAmount = inputs.payment.loanAmount;
    schedule.interestRate = inputs.payment.interestRate;
    schedule.termInMonth = inputs.payment.termInMonth;
    result = parseYearMonth(*arguments.start, schedule.startYear, schedule.startMonth);
    if (result != ParseResult::Ok)
        return rejected("--start", *arguments.start, result, "a year and month as YYYY-MM");
    // Without --prepayment, the prepayment keeps the value ScheduleInputs is built with.
    if (arguments.prepayment) {
        result = parseCurrency(*arguments.prepayment, settings, schedule.prepayment);
        if (result != ParseResult::Ok)
            return rejected("--prepayment", *arguments.prepayment, result, "a valid amount");
    }
    inputs.schedule = schedule;
    return {};
}

// The months of a schedule, kept for printing.
class ScheduleTable : public ScheduleRowWriter
{
public:
    // Keeps each month in the order GeneratePrepaymentResults writes it, which is the order json()
    // and csv() print.
    void writeRow(const ScheduleRow &row) override { rows.push_back(row); }

    std::vector<ScheduleRow> rows;
};

struct Schedule
{
    PrepaymentResults results;
    std::vector<ScheduleRow> rows;
};

// inputs is a copy, so the monthly payment is written into it alone. The payment calculation's
// total interest goes in with the table that collects the months.
Schedule makeSchedule(ScheduleInputs inputs, const PaymentResults &payments)
{
    inputs.monthlyPayment = payments.monthlyPayment;
    ScheduleTable table;
    const PrepaymentResults results = GeneratePrepaymentResults(inputs, payments.totalInterest, &table);
    return {results, std::move(table.rows)};
}

// The columns of a month, in the order of the JSON row objects and the CSV.
constexpr std::array<const char *, 7> RowColumns{
    "PayDate", "Interest", "Principal", "PrincipalLeft", "ActualInterest", "ActualPrincipal", "ActualLeft",
};

// The seven texts in RowColumns order: an ISO date, then money with four decimals. Both json() and
// csv() use them, so the two outputs hold the same texts.
std::array<std::string, 7> rowTexts(const ScheduleRow &row, const RegionalSettings &settings)
{
    auto money = [&settings](Currency value) { return formatFixed(value, 4, settings); };
    return {toIsoDate(row.payDate),   money(row.interest),       money(row.principal),
            money(row.principalLeft), money(row.actualInterest), money(row.actualPrincipal),
            money(row.actualLeft)};
}

// Writes JSON by hand, so that keys keep the order they are written in:
// objects and lists open and close around their members, each member after
// the first separated by a comma; money with four decimals as a string.
class JsonWriter
{
public:
    // Writes into one string in call order. m_first marks the first member of the open object or
    // list, which gets no comma. m_afterKey marks a key just written, whose value gets no comma
    // either.
    explicit JsonWriter(const RegionalSettings &settings) : m_settings(settings) {}

    // separate() puts a comma before the key unless it opens its object. Setting m_afterKey keeps
    // the value that follows from getting one of its own.
    void key(const char *name)
    {
        separate();
        m_out += '"';
        m_out += name;
        m_out += "\":";
        m_afterKey = true;
    }
    // The value is put between quotes as it stands.
    void text(const char *name, const std::string &value)
    {
        key(name);
        bare(std::string("\"") + value + '"');
    }
    void money(const char *name, Currency value) { text(name, formatFixed(value, 4, m_settings)); }
    void number(const char *name, std::int64_t value)
    {
        key(name);
        bare(std::to_string(value));
    }
    void boolean(const char *name, bool value)
    {
        key(name);
        bare(value ? "true" : "false");
    }
    void null(const char *name)
    {
        key(name);
        bare("null");
    }
    // A bare value in a list.
    void bare(const std::string &raw)
    {
        separate();
        m_out += raw;
    }
    // separate() takes the place of a comma, or of the value after a key. m_first is set so the
    // first field gets no comma. After '}' m_first is cleared so a sibling that follows does get
    // one. Two objects in a list therefore give "[{...},{...}]".
    template <class Fields> void object(Fields fields)
    {
        separate();
        m_out += '{';
        m_first = true;
        fields();
        m_out += '}';
        m_first = false;
    }
    // separate() here consumes the m_afterKey left by key(), so no comma falls between ':' and
    // '['.
    template <class Items> void list(const char *name, Items items)
    {
        key(name);
        separate();
        m_out += '[';
        m_first = true;
        items();
        m_out += ']';
        m_first = false;
    }
    // Moves the text out and ends it with a newline. The writer is left without its text, so this
    // is the last call.
    std::string take() { return std::move(m_out) + "\n"; }

private:
    // Trace of {"a":1,"b":2}: key a finds m_first set and writes no comma; bare 1 finds m_afterKey
    // and clears it; key b finds neither and writes ','.
    void separate()
    {
        if (m_afterKey)
            m_afterKey = false;
        else if (!m_first)
            m_out += ',';
        m_first = false;
    }

    const RegionalSettings &m_settings;
    std::string m_out;
    bool m_first = true;
    bool m_afterKey = false;
};

// The keys come in a fixed order that scripts rely on. Without a schedule, the object ends after
// the eight payment keys.
std::string json(const PaymentResults &results, const Schedule *schedule, const RegionalSettings &settings)
{
    JsonWriter out(settings);
    out.object([&] {
        out.money("MonthlyPayment", results.monthlyPayment);
        out.money("TotalPayment", results.totalPayment);
        out.money("TotalInterest", results.totalInterest);
        out.money("BiweeklyPayment", results.biweeklyPayment);
        out.number("BiweeklyTerm", results.biweeklyTerm);
        out.money("BiweeklyTotal", results.biweeklyTotal);
        out.money("BiweeklyTotalInterest", results.biweeklyTotalInterest);
        out.money("BiweeklyInterestSaved", results.biweeklyInterestSaved);
        if (!schedule)
            return;
        out.money("ActualMonthly", schedule->results.actualMonthly);
        out.number("ActualTerm", schedule->results.actualTerm);
        out.money("ActualTotal", schedule->results.actualTotal);
        out.money("ActualTotalInterest", schedule->results.actualTotalInterest);
        out.money("InterestSaved", schedule->results.interestSaved);
        out.list("rows", [&] {
            for (const ScheduleRow &row : schedule->rows) {
                out.object([&] {
                    const std::array<std::string, 7> texts = rowTexts(row, settings);
                    for (std::size_t i = 0; i < texts.size(); ++i)
                        out.text(RowColumns[i], texts[i]);
                });
            }
        });
    });
    return out.take();
}

// A header line of the column names, then one line a month with the same texts as the JSON rows.
// Fields are unquoted and lines end with '\n'.
std::string csv(const Schedule &schedule, const RegionalSettings &settings)
{
    std::string out;
    // Generic, so the same lambda prints both the array of const char * names and the array of
    // strings.
    auto line = [&out](const auto &fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += ',';
            out += fields[i];
        }
        out += '\n';
    };
    line(RowColumns);
    for (const ScheduleRow &row : schedule.rows)
        line(rowTexts(row, settings));
    return out;
}

// --plan: one JSON object in, one out.

// Why a plan's input is refused, with the exit status it gives.
struct PlanProblem
{
    // 0 means no problem has been recorded yet. fail() fills the struct only while it is 0.
    int status = 0;
    std::string message;
};

// What a JSON value holds as the text an option would have: a string as it
// is, a number as the shortest text that reads back as it.
bool valueText(const QJsonValue &value, std::string &text)
{
    // A number becomes the shortest fixed text that reads back as it, so 250000 in JSON is parsed
    // like --loan 250000. Booleans, null, lists and objects are refused.
    if (value.isString())
        text = value.toString().toStdString();
    else if (value.isDouble())
        text = formatShortestFixed(value.toDouble());
    else
        return false;
    return true;
}

class PlanReader
{
public:
    explicit PlanReader(const RegionalSettings &settings) : m_settings(settings) {}

    PlanProblem problem;

    // Fails with the first problem only; every reader returns false once
    // there is one.
    bool fail(int status, std::string message)
    {
        // Later failures keep the first message and status, so the reported key is the first bad
        // one found.
        if (problem.status == 0)
            problem = {status, std::move(message)};
        return false;
    }

    // Every key of the object must be in known. The first key that is not fails with ExitUsage.
    bool keysKnown(const QJsonObject &object, std::initializer_list<const char *> known,
                   const std::string &where)
    {
        for (const QString &key : object.keys()) {
            bool found = false;
            for (const char *name : known)
                found = found || key == QLatin1String(name);
            if (!found)
                return fail(ExitUsage, where + "unknown key '" + key.toStdString() + "'");
        }
        return true;
    }

    bool present(const QJsonObject &object, const char *key, const std::string &where)
    {
        if (object.contains(QLatin1String(key)))
            return true;
        return fail(ExitUsage, where + "missing key '" + key + "'");
    }

    // Parsed like --loan. Any value below a default Currency is refused as negative: "-5" gives
    // "loan '-5' is negative".
    bool amount(const QJsonValue &value, const std::string &name, Currency &result)
    {
        std::string text;
        if (!valueText(value, text))
            return fail(ExitUsage, name + " is not a valid amount");
        const ParseResult parsed = parseCurrency(text, m_settings, result);
        if (parsed != ParseResult::Ok)
            return fail(ExitUsage, rejected(name.c_str(), text, parsed, "a valid amount"));
        if (result < Currency())
            return fail(ExitUsage, name + " '" + text + "' is negative");
        return true;
    }

    // No range is checked here. Only events check their rate, at the rate event below.
    bool rate(const QJsonValue &value, const std::string &name, double &result)
    {
        std::string text;
        if (!valueText(value, text))
            return fail(ExitUsage, name + " is not a valid number");
        const ParseResult parsed = parseDouble(text, m_settings, result);
        if (parsed != ParseResult::Ok)
            return fail(ExitUsage, rejected(name.c_str(), text, parsed, "a valid number"));
        return true;
    }

    bool whole(const QJsonValue &value, const std::string &name, std::int64_t &result)
    {
        std::string text;
        if (!valueText(value, text))
            return fail(ExitUsage, name + " is not a whole number");
        const ParseResult parsed = parseInteger(text, result);
        if (parsed != ParseResult::Ok)
            return fail(ExitUsage, rejected(name.c_str(), text, parsed, "a whole number"));
        return true;
    }

    // "YYYY-MM"; the year 0 is a month outside the calendar, not a bad text.
    bool month(const QJsonValue &value, const std::string &name, std::int32_t &year, std::int32_t &month)
    {
        const std::string text = value.isString() ? value.toString().toStdString() : std::string();
        const ParseResult parsed = parseYearMonth(text, year, month);
        if (parsed == ParseResult::Ok)
            return true;
        if (!value.isString())
            return fail(ExitUsage, name + " is not a year and month as \"YYYY-MM\"");
        const bool monthOk = parsed == ParseResult::OutOfRange &&
                             (text[5] == '0' ? text[6] >= '1' : text[5] == '1' && text[6] <= '2');
        if (monthOk)
            return fail(ExitFault, name + " '" + text + "' is outside the years 1 to 9999");
        return fail(ExitUsage,
                    rejected(name.c_str(), text, ParseResult::Invalid, "a year and month as YYYY-MM"));
    }

    // Any whole number is accepted first. A year outside 1 to 9999 is a fault (status 1), not a
    // usage error, matching the month case above.
    bool calendarYear(const QJsonValue &value, const std::string &name, std::int32_t &result)
    {
        std::int64_t year = 0;
        if (!whole(value, name, year))
            return false;
        if (year < 1 || year > 9999)
            return fail(ExitFault, name + " " + std::to_string(year) + " is outside the years 1 to 9999");
        result = std::int32_t(year);
        return true;
    }

    // where names the event by its index, as "events[2]", and named() adds the key, as
    // "events[2].from". For each kind, the checks run in order: unknown keys, then required keys,
    // then values. A kind that is not a string reads as an empty text and ends in the unknown-kind
    // message.
    bool event(const QJsonValue &value, std::size_t index, PlanInputs &inputs)
    {
        const std::string where = "events[" + std::to_string(index) + "]";
        if (!value.isObject())
            return fail(ExitUsage, where + " is not an object");
        const QJsonObject object = value.toObject();
        if (!present(object, "kind", where + ": "))
            return false;
        const std::string kind = object.value(QLatin1String("kind")).toString().toStdString();
        auto key = [&](const char *name) { return object.value(QLatin1String(name)); };
        auto named = [&](const char *name) { return where + "." + name; };
        auto has = [&](const char *name) { return object.contains(QLatin1String(name)); };
        PlanEvent event;
        std::int32_t y = 0, m = 0;
        if (kind == "monthly") {
            event.kind = PlanEventKind::Monthly;
            if (!keysKnown(object, {"kind", "amount", "from", "to"}, where + ": ") ||
                !present(object, "amount", where + ": ") || !present(object, "from", where + ": ") ||
                !amount(key("amount"), named("amount"), event.amount) ||
                !month(key("from"), named("from"), y, m))
                return false;
            // PlanMonthOf receives inputs, whose start read() has already filled before it reads
            // any event.
            event.month = PlanMonthOf(inputs, y, m);
            if (has("to")) {
                if (!month(key("to"), named("to"), y, m))
                    return false;
                event.lastMonth = PlanMonthOf(inputs, y, m);
            }
        } else if (kind == "yearly") {
            event.kind = PlanEventKind::Yearly;
            std::int64_t calendarMonth = 0;
            if (!keysKnown(object, {"kind", "amount", "month", "from", "to"}, where + ": ") ||
                !present(object, "amount", where + ": ") || !present(object, "month", where + ": ") ||
                !present(object, "from", where + ": ") ||
                !amount(key("amount"), named("amount"), event.amount) ||
                !whole(key("month"), named("month"), calendarMonth))
                return false;
            // The month is read as a whole number and then limited to 1 to 12 as a usage error.
            if (calendarMonth < 1 || calendarMonth > 12)
                return fail(ExitUsage,
                            named("month") + " " + std::to_string(calendarMonth) + " is not 1 to 12");
            event.calendarMonth = std::int32_t(calendarMonth);
            if (!calendarYear(key("from"), named("from"), event.firstYear))
                return false;
            // Without "to", lastYear keeps the PlanEvent default.
            if (has("to") && !calendarYear(key("to"), named("to"), event.lastYear))
                return false;
        } else if (kind == "once") {
            event.kind = PlanEventKind::Once;
            if (!keysKnown(object, {"kind", "amount", "at", "effect"}, where + ": ") ||
                !present(object, "amount", where + ": ") || !present(object, "at", where + ": ") ||
                !amount(key("amount"), named("amount"), event.amount) || !month(key("at"), named("at"), y, m))
                return false;
            event.month = PlanMonthOf(inputs, y, m);
            // Only "recast" changes the effect. "shorten" leaves the PlanEvent default. Any other
            // value, a non-string included, is refused.
            if (has("effect")) {
                const QJsonValue effect = key("effect");
                if (effect == QJsonValue(QStringLiteral("recast")))
                    event.effect = PlanEffect::Recast;
                else if (effect != QJsonValue(QStringLiteral("shorten")))
                    return fail(ExitUsage, named("effect") + " is not \"shorten\" or \"recast\"");
            }
        } else if (kind == "rate") {
            event.kind = PlanEventKind::Rate;
            if (!keysKnown(object, {"kind", "rate", "at", "mode"}, where + ": ") ||
                !present(object, "rate", where + ": ") || !present(object, "at", where + ": ") ||
                !rate(key("rate"), named("rate"), event.rate))
                return false;
            // Written as !(rate > 0), so any value that does not compare above 0 is refused with
            // the rest.
            if (!(event.rate > 0) || event.rate > 100)
                return fail(ExitUsage, named("rate") + " '" + formatShortestFixed(event.rate) +
                                           "' is not above 0 and at most 100");
            if (!month(key("at"), named("at"), y, m))
                return false;
            event.month = PlanMonthOf(inputs, y, m);
            if (has("mode")) {
                const QJsonValue mode = key("mode");
                if (mode == QJsonValue(QStringLiteral("keep")))
                    event.mode = PlanRateMode::Keep;
                else if (mode != QJsonValue(QStringLiteral("repay")))
                    return fail(ExitUsage, named("mode") + " is not \"repay\" or \"keep\"");
            }
        } else {
            // Reached also when kind is missing as a string.
            return fail(ExitUsage, named("kind") + " '" + kind + "' is not monthly, yearly, once or rate");
        }
        // Events are appended in input order, so an event keeps the index it had in the input
        // list.
        inputs.events.push_back(event);
        return true;
    }

    // Unknown keys are refused first, then missing required ones, then values. start is read
    // before events and target, because both go through PlanMonthOf with these inputs.
    bool read(const QJsonObject &object, PlanInputs &inputs, std::optional<std::int32_t> &target)
    {
        if (!keysKnown(object, {"loan", "rate", "term", "start", "prepayment", "events", "target"}, ""))
            return false;
        for (const char *key : {"loan", "rate", "term", "start"}) {
            if (!present(object, key, ""))
                return false;
        }
        auto key = [&](const char *name) { return object.value(QLatin1String(name)); };
        std::int64_t term = 0;
        if (!amount(key("loan"), "loan", inputs.loanAmount) ||
            !rate(key("rate"), "rate", inputs.interestRate) || !whole(key("term"), "term", term))
            return false;
        // The same range as --term, but stated as "term N is out of range".
        if (term < MinTerm || term > MaxTerm)
            return fail(ExitUsage, "term " + std::to_string(term) + " is out of range");
        inputs.termInMonth = std::int32_t(term);
        if (!month(key("start"), "start", inputs.startYear, inputs.startMonth))
            return false;
        if (object.contains(QLatin1String("prepayment")) &&
            !amount(key("prepayment"), "prepayment", inputs.prepayment))
            return false;
        if (object.contains(QLatin1String("events"))) {
            if (!key("events").isArray())
                return fail(ExitUsage, "events is not a list");
            const QJsonArray events = key("events").toArray();
            for (qsizetype i = 0; i < events.size(); ++i) {
                if (!event(events.at(i), std::size_t(i), inputs))
                    return false;
            }
        }
        if (object.contains(QLatin1String("target"))) {
            std::int32_t y = 0, m = 0;
            if (!month(key("target"), "target", y, m))
                return false;
            // target holds a value only when the key is present. runPlan uses it to decide whether
            // to add the Target object.
            target = PlanMonthOf(inputs, y, m);
        }
        return true;
    }

private:
    const RegionalSettings &m_settings;
};

// "YYYY-MM" of plan month k, counted from the first payment's month.
std::string planMonthText(const PlanInputs &inputs, std::int32_t k)
{
    // A month count from year 0, month 1. For start 2005-03: k=1 gives index 24062, so "2005-03";
    // k=11 gives 24072, so "2006-01". The %04lld and %02lld fields keep the YYYY-MM form.
    const std::int64_t index = std::int64_t{inputs.startYear} * 12 + (inputs.startMonth - 1) + (k - 1);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02lld", static_cast<long long>(index / 12),
                  static_cast<long long>(index % 12 + 1));
    return text;
}

// month is the target as a plan month. extra comes from PayOffBy. payoffMonth is where the plan
// ends with that extra added.
struct PlanTarget
{
    std::int32_t month = 0;
    Currency extra;
    std::optional<std::int32_t> payoffMonth;
};

// The keys come in the order the help text lists. Plan months are written as "YYYY-MM" through
// planMonthText, or as null when missing.
std::string planJson(const PlanInputs &inputs, const PlanResult &plan,
                     const std::optional<PlanTarget> &target, const RegionalSettings &settings)
{
    JsonWriter out(settings);
    auto month = [&](const char *name, std::optional<std::int32_t> k) {
        if (k)
            out.text(name, planMonthText(inputs, *k));
        else
            out.null(name);
    };
    out.object([&] {
        out.money("MonthlyPayment", plan.monthlyPayment);
        month("PayoffMonth", plan.payoffMonth);
        out.number("Months", plan.months);
        out.money("TotalInterest", plan.totalInterest);
        out.money("TotalExtra", plan.totalExtra);
        out.money("TotalPaid", plan.totalPaid);
        out.money("BaselineTotalInterest", plan.baselineTotalInterest);
        out.number("BaselineMonths", plan.baselineMonths);
        out.money("InterestSaved", plan.interestSaved);
        out.number("MonthsSaved", plan.monthsSaved);
        out.list("Payments", [&] {
            for (const PlanPayment &payment : plan.payments) {
                out.object([&] {
                    month("from", payment.fromMonth);
                    out.money("amount", payment.amount);
                });
            }
        });
        out.list("NotApplied", [&] {
            for (const std::int32_t index : plan.notApplied)
                out.bare(std::to_string(index));
        });
        // key() and then object(). The object's separate() consumes m_afterKey, so the '{' follows
        // ':' directly.
        if (target) {
            out.key("Target");
            out.object([&] {
                month("month", target->month);
                out.money("extra", target->extra);
                month("payoffMonth", target->payoffMonth);
            });
        }
        // The yearly statement is derived from the computed plan before the list is written.
        const std::vector<PlanYear> years = CalendarYearStatement(plan);
        out.list("Years", [&] {
            for (const PlanYear &year : years) {
                out.object([&] {
                    out.number("year", year.year);
                    out.money("interest", year.interest);
                    out.money("principal", year.principal);
                    out.money("extra", year.extra);
                    out.money("paid", year.paid);
                    out.money("balance", year.balance);
                });
            }
        });
        out.list("rows", [&] {
            for (const PlanRow &row : plan.rows) {
                out.object([&] {
                    out.text("PayDate", toIsoDate(row.payDate));
                    out.text("Rate", formatShortestFixed(row.rate));
                    // Payment is interest plus principal. Extra is written apart and is not
                    // included in it.
                    out.money("Payment", row.interest + row.principal);
                    out.money("Interest", row.interest);
                    out.money("Principal", row.principal);
                    out.money("Extra", row.extra);
                    out.money("Balance", row.balance);
                    out.boolean("NegativeAmortization", row.negativeAmortization);
                });
            }
        });
    });
    return out.take();
}

// Reads the plan's JSON from the file (standard input for "-"), computes
// the plan and prints it.
int runPlan(const std::string &file, const RegionalSettings &settings)
{
    // Every refusal goes to standard error with the status it carries. Nothing is written to
    // standard output.
    auto refuse = [](int status, const std::string &message) {
        std::fprintf(stderr, "calvora-calc: --plan: %s\n", message.c_str());
        return status;
    };
    QByteArray bytes;
    {
        // For "-", the QFile wraps standard input. Otherwise it opens the named file. Either way a
        // failure to open is a usage error.
        QFile input;
        const bool opened =
            file == "-" ? input.open(stdin, QIODevice::ReadOnly)
                        : (input.setFileName(QString::fromStdString(file)), input.open(QIODevice::ReadOnly));
        if (!opened)
            return refuse(ExitUsage, "cannot read '" + file + "': " + input.errorString().toStdString());
        bytes = input.readAll();
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // The parser's offset goes into the message so the broken spot can be found.
    if (parseError.error != QJsonParseError::NoError)
        return refuse(ExitUsage, "malformed JSON at offset " + std::to_string(parseError.offset) + ": " +
                                     parseError.errorString().toStdString());
    if (!document.isObject())
        return refuse(ExitUsage, "the input is not a JSON object");

    PlanInputs inputs;
    std::optional<std::int32_t> targetMonth;
    PlanReader reader(settings);
    // The reader's problem carries its own status, 1 or 2, into the exit code.
    if (!reader.read(document.object(), inputs, targetMonth))
        return refuse(reader.problem.status, reader.problem.message);

    std::string output;
    // All computing and formatting happen inside the try, before anything is printed. A thrown
    // std::exception leaves standard output empty and exits with ExitFault.
    try {
        const PlanResult plan = ComputePlan(inputs);
        std::optional<PlanTarget> target;
        if (targetMonth) {
            // The target plan is computed again with the monthly prepayment raised by PayOffBy's
            // extra. payoffMonth is where that plan pays off.
            target = PlanTarget{*targetMonth, PayOffBy(inputs, *targetMonth), {}};
            PlanInputs withExtra = inputs;
            withExtra.prepayment += target->extra;
            target->payoffMonth = ComputePlan(withExtra).payoffMonth;
        }
        output = planJson(inputs, plan, target, settings);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "calvora-calc: %s\n", e.what());
        return ExitFault;
    }
    // A failed write or flush of the result is reported on standard error as a fault.
    if (std::fputs(output.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fputs("calvora-calc: cannot write the result\n", stderr);
        return ExitFault;
    }
    return 0;
}

// The reason comes first, then Usage, both on standard error.
int usageError(const std::string &reason)
{
    std::fprintf(stderr, "calvora-calc: %s\n%s", reason.c_str(), Usage);
    return ExitUsage;
}

} // namespace

// A schedule view as the window's Export writes it, from a scratch file.
std::string exportView(ScheduleInputs inputs, const PaymentResults &payments, const Arguments &arguments)
{
    // Gets the calculated monthly payment, as makeSchedule's copy does.
    inputs.monthlyPayment = payments.monthlyPayment;
    // Month names follow the locale, as the window's do.
    const RegionalSettings local = RegionalSettings::fromProcessLocale();
    report::ScratchSchedule schedule(inputs, local);
    views::GroupedTableModel &view =
        *arguments.exportView == "payment" ? schedule.paymentView() : schedule.prepaymentView();
    // With --flat the view gets groupBy(-1), giving the ungrouped form the help text describes.
    if (arguments.flat)
        view.groupBy(-1);
    return report::ExportCsv(view).toStdString();
}

int main(int argc, char *argv[])
{
    // Fixed settings for parsing the options and formatting the results, so scripts see "."
    // decimals whatever the process locale.
    const RegionalSettings settings = RegionalSettings::usEnglish();

    Arguments arguments;
    const std::string problem = readArguments(argc, argv, arguments);
    // --help is answered even when other arguments were wrong, and exits with 0.
    if (arguments.help) {
        std::fputs(Usage, stdout);
        std::fputs("\n", stdout);
        std::fputs(Help, stdout);
        return 0;
    }
    if (!problem.empty())
        return usageError(problem);

    // --plan has its own inputs, so readInputs never runs for it. readArguments has already
    // refused --plan combined with any other option.
    if (arguments.plan)
        return runPlan(*arguments.plan, settings);

    Inputs inputs;
    const std::string unreadable = readInputs(arguments, settings, inputs);
    if (!unreadable.empty())
        return usageError(unreadable);

    std::string output;
    try {
        // Formatted before anything is printed: a fault leaves standard output empty.
        const PaymentResults payments = CalculatePayments(inputs.payment);
        if (arguments.exportView) {
            // The store and the views need Qt's application object.
            QCoreApplication application(argc, argv);
            std::setlocale(LC_NUMERIC, "C");
            // inputs.schedule is present here, because readArguments refuses --export without
            // --start.
            output = exportView(*inputs.schedule, payments, arguments);
        } else {
            std::optional<Schedule> schedule;
            if (inputs.schedule)
                schedule = makeSchedule(*inputs.schedule, payments);
            // --csv is accepted only with --start, so schedule holds a value whenever csv() is
            // called.
            output = arguments.csv ? csv(*schedule, settings)
                                   : json(payments, schedule ? &*schedule : nullptr, settings);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "calvora-calc: %s\n", e.what());
        return ExitFault;
    }
    // Nothing reaches standard output until the whole text exists. A failed write still exits with
    // ExitFault.
    if (std::fputs(output.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fputs("calvora-calc: cannot write the result\n", stderr);
        return ExitFault;
    }
    return 0;
}
