/*
 * Builds SQL text from a format with "%d" and "%s" placeholders and a list of integer or text
 * arguments, filled in order. The fixed statements first pass a mortgage name through quotedText,
 * so quotes inside it are doubled before it is spliced in. The query builders return their text
 * paired with the table definition that their records are stored into.
 */
#include "Statements.h"

#include "Errors.h"
#include "Schema.h"

namespace calvora::store {

namespace {

[[noreturn]] void throwStatementError(std::string_view format)
{
    throw ConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

QString statement(std::string_view format, const std::vector<StatementArg> &args)
{
    return QString::fromStdString(formatStatement(format, args));
}

} // namespace

// Walks the format once, with next indexing args. Each placeholder takes the next argument and
// throws unless that argument holds the matching type; upper and lower case letters act alike.
// Arguments left over are ignored.
std::string formatStatement(std::string_view format, const std::vector<StatementArg> &args)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // A lone '%' at the very end of the format has no kind letter, so it throws.
        if (++i >= format.size())
            throwStatementError(format);
        const char kind = format[i];
        if (kind == '%') {
            out += '%';
        } else if (kind == 'd' || kind == 'D') {
            if (next >= args.size() || !std::holds_alternative<std::int64_t>(args[next]))
                throwStatementError(format);
            // For example, 42 becomes "42" and -5 becomes "-5".
            out += std::to_string(std::get<std::int64_t>(args[next++]));
        } else if (kind == 's' || kind == 'S') {
            if (next >= args.size() || !std::holds_alternative<std::string>(args[next]))
                throwStatementError(format);
            out += std::get<std::string>(args[next++]);
        } else {
            throwStatementError(format);
        }
    }
    return out;
}

// For example, O'Brien becomes 'O''Brien'.
std::string quotedText(std::string_view text)
{
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    out += '\'';
    return out;
}

QString addMortgageStatement(std::int64_t nameSequence, const QString &name, std::int64_t startYear,
                             std::int64_t startMonth)
{
    // The name goes through quotedText, so "%s" inserts a complete quoted SQL literal.
    return statement(
        "INSERT INTO tblMortgage (NameSequence,MortgageName,StartYear,StartMonth) VALUES (%d,%s,%d,%d);",
        {nameSequence, quotedText(name.toStdString()), startYear, startMonth});
}

QString deleteScheduleStatement(std::int64_t mortgageId)
{
    return statement("DELETE FROM tblAmortization WHERE MortgageID=%d;", {mortgageId});
}

QString deleteMortgageStatement(std::int64_t mortgageId)
{
    return statement("DELETE FROM tblMortgage WHERE MortgageID=%d;", {mortgageId});
}

QString clearScheduleStatement(std::int64_t mortgageId)
{
    return statement("DELETE FROM tblAmortization WHERE MortgageID=%d", {mortgageId});
}

QueryText mortgageListQuery()
{
    return {&mortgageTable(), QStringLiteral("SELECT * FROM tblMortgage\nORDER BY NameSequence")};
}

QueryText scheduleQuery()
{
    // ":MortgageID" is a named parameter left in the query text; formatStatement does not fill it.
    return {&amortizationTable(),
            QStringLiteral("SELECT * FROM tblAmortization\nWHERE MortgageID=:MortgageID")};
}

QueryText monthQuery()
{
    return {&monthTable(), QStringLiteral("SELECT * FROM tblMonth")};
}

} // namespace calvora::store
