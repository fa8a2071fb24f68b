#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace calvora::store {

struct TableDef;

// Statement formatting: "%d" takes a signed integer in decimal without
// grouping, "%s" a text unchanged, "%%" a percent sign. A placeholder without
// a matching argument throws ConvertError.
using StatementArg = std::variant<std::int64_t, std::string>;
std::string formatStatement(std::string_view format, const std::vector<StatementArg> &args);

// Encloses a text in single quotes, doubling any quote inside.
std::string quotedText(std::string_view text);

// The system's fixed statements, run through a command. Their only
// placeholders are whole numbers and one generated name, quoted here.

// A new mortgage with its position number, its name and its first payment
// month.
QString addMortgageStatement(std::int64_t nameSequence, const QString &name, std::int64_t startYear,
                             std::int64_t startMonth);
// Deleting a mortgage: its schedule rows first, then its row.
QString deleteScheduleStatement(std::int64_t mortgageId);
QString deleteMortgageStatement(std::int64_t mortgageId);
// The schedule rows of a mortgage cleared before a new schedule is generated.
QString clearScheduleStatement(std::int64_t mortgageId);

// What a query reads: the table its records are stored into, and its text.
struct QueryText
{
    const TableDef *table;
    QString sql;
};
// The mortgage list in its order.
QueryText mortgageListQuery();
// The schedule rows of one mortgage, by the parameter MortgageID.
QueryText scheduleQuery();
// The month names of the first payment month.
QueryText monthQuery();

} // namespace calvora::store
