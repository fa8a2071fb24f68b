/*
 * Builds what a printed schedule needs without a printer: the title block of the current mortgage
 * record, and the view's shown rows split into blocks and placed on pages. ScheduleTitleOf reads
 * the schedule's basis from the view and compares it with the record through StaleScheduleNote.
 * When they differ, the items describe the basis instead of the record. PrintedBlocksOf turns the
 * view's rows into runs that should stay together. PaginateSchedule then places those runs on
 * pages, so it must be given the output of PrintedBlocksOf.
 */
#include "PrintLayout.h"
#include "QtText.h"

#include "DateTime.h"
#include "Errors.h"
#include "Field.h"
#include "Format.h"
#include "Query.h"
#include "ScheduleBasis.h"

namespace calvora::report {

using store::Field;
using store::Query;
using views::GroupedTableModel;
using RowKind = GroupedTableModel::RowKind;

namespace {

// A field whose stored value does not fit a money value (isForeign) shows its stored text; any
// other is formatted in the settings' currency.
QString moneyText(const Field &field, const RegionalSettings &settings)
{
    if (field.isForeign())
        return field.displayText();
    return qt(formatMoney(field.asCurrency(), settings));
}

// The month of the first payment, when the record's year and month form one.
bool firstPaymentMonth(const Query &mortgage, DateTime &month)
{
    const Field &year = mortgage.field(u"StartYear");
    const Field &monthOfYear = mortgage.field(u"StartMonth");
    if (year.isForeign() || monthOfYear.isForeign())
        return false;
    const qint64 y = year.asInteger();
    const qint64 m = monthOfYear.asInteger();
    // The range checks keep the casts to int sound and leave only real calendar months to
    // tryEncodeDate; any failure makes the title fall back to the stored texts.
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && tryEncodeDate(int(y), int(m), 1, month);
}

// The payoff as "mmm yyyy (n months)", month n being n − 1 months after the first payment: a first
// payment in Jan 2025 and 12 months read "Dec 2025 (12 months)". Zero or fewer months means no
// payoff within the term. Without a usable first month, or past 12 × 9999 months, only the count
// shows.
QString payoffText(qint64 months, bool hasFirst, DateTime first, const RegionalSettings &settings)
{
    if (months <= 0)
        return QStringLiteral("Not within the term");
    if (hasFirst && months <= 12 * 9999)
        return qt(formatDate("mmm yyyy", incMonth(first, int(months - 1)), settings)) + QStringLiteral(" (") +
               MonthsText(months, settings) + QLatin1Char(')');
    return MonthsText(months, settings);
}

// The items of a schedule made for other inputs than the record's: the
// inputs it was made for, read from its months.
std::vector<std::pair<QString, QString>> itemsMadeFor(const ScheduleBasis &basis, bool prepaymentView,
                                                      const RegionalSettings &settings)
{
    auto money = [&settings](Currency amount) { return qt(formatMoney(amount, settings)); };
    std::vector<std::pair<QString, QString>> items{
        {QStringLiteral("Loan amount"), money(basis.loanAmount)},
        {QStringLiteral("Interest rate"),
         qt(formatFloat("0.######", static_cast<long double>(basis.interestRate()), settings)) +
             QLatin1Char('%')},
        {QStringLiteral("Term"), MonthsText(basis.months, settings)},
        {QStringLiteral("First payment"), qt(formatDate("mmm yyyy", basis.firstMonth, settings))},
        {QStringLiteral("Monthly payment"), money(basis.monthlyPayment)},
    };
    if (prepaymentView) {
        QString saved;
        // interestSaved throws Error when its sums leave the money type's range; the item then
        // says so instead of failing the whole print.
        try {
            saved = money(basis.interestSaved());
        } catch (const Error &) {
            saved = QStringLiteral("beyond the largest amount");
        }
        // A basis without a prepayment is one whose first month already paid the loan off; a
        // payoff month of 0 reads "Not within the term".
        items.insert(
            items.end(),
            {
                {QStringLiteral("Prepayment"),
                 basis.prepayment ? money(*basis.prepayment) : QStringLiteral("paid off in the first month")},
                {QStringLiteral("Paid off"), payoffText(basis.payoffMonth, true, basis.firstMonth, settings)},
                {QStringLiteral("Interest saved"), saved},
            });
    }
    return items;
}

} // namespace

ScheduleTitle ScheduleTitleOf(const Query &mortgage, const GroupedTableModel &view,
                              const ScheduleColumns &columns, const RegionalSettings &settings)
{
    // A closed query or one with no current row has no record to title, so the print stops with a
    // message.
    if (!mortgage.isActive() || mortgage.currentRow() < 0)
        throw Error("There is no mortgage to print.");
    const bool prepaymentView = columns.prepayment;
    ScheduleTitle title;
    title.heading = mortgage.field(u"MortgageName").displayText();
    title.schedule = columns.title();
    const ScheduleBasis basis = ReadScheduleBasis(view, columns);
    title.warning = StaleScheduleNote(basis, columns, mortgage);
    // A non-empty warning means the record's figures no longer describe the printed rows, so the
    // items are taken from the basis the rows were made with.
    if (!title.warning.isEmpty()) {
        title.items = itemsMadeFor(basis, prepaymentView, settings);
        return title;
    }

    const Field &rate = mortgage.field(u"InterestRate");
    const Field &term = mortgage.field(u"TermInMonth");
    DateTime first = 0;
    const bool hasFirst = firstPaymentMonth(mortgage, first);
    // Without a valid first month the stored month and year texts are joined; trimmed drops the
    // space left when one of them is empty.
    const QString firstText = hasFirst ? qt(formatDate("mmm yyyy", first, settings))
                                       : QStringLiteral("%1 %2")
                                             .arg(mortgage.field(u"StartMonth").displayText(),
                                                  mortgage.field(u"StartYear").displayText())
                                             .trimmed();
    auto months = [&settings](qint64 count) { return MonthsText(count, settings); };

    title.items = {
        {QStringLiteral("Loan amount"), moneyText(mortgage.field(u"LoanAmount"), settings)},
        {QStringLiteral("Interest rate"),
         rate.isForeign() ? rate.displayText() : rate.displayText() + QLatin1Char('%')},
        {QStringLiteral("Term"), term.isForeign() ? term.displayText() : months(term.asInteger())},
        {QStringLiteral("First payment"), firstText},
        {QStringLiteral("Monthly payment"), moneyText(mortgage.field(u"MonthlyPayment"), settings)},
    };
    if (prepaymentView) {
        const Field &actualTerm = mortgage.field(u"ActualTerm");
        // ActualTerm is a count of months, turned into the payoff month by payoffText unless it is
        // foreign.
        const QString payoff = actualTerm.isForeign()
                                   ? actualTerm.displayText()
                                   : payoffText(actualTerm.asInteger(), hasFirst, first, settings);
        title.items.insert(
            title.items.end(),
            {
                {QStringLiteral("Prepayment"), moneyText(mortgage.field(u"Prepayment"), settings)},
                {QStringLiteral("Paid off"), payoff},
                {QStringLiteral("Interest saved"), moneyText(mortgage.field(u"InterestSaved"), settings)},
            });
    }
    return title;
}

std::vector<std::vector<PrintedRow>> PrintedBlocksOf(const GroupedTableModel &view)
{
    std::vector<std::vector<PrintedRow>> blocks;
    // shade counts data rows since the last group row, so each year's first month is unshaded and
    // every second one shaded; without grouping it runs on across the whole schedule.
    int shade = 0;
    for (int position = 0; position < view.shownRowCount(); ++position) {
        const int index = view.shownRowIndex(position);
        switch (view.shownRowKind(position)) {
        case RowKind::Group:
            // A closed group prints its group row alone, as on screen.
            blocks.push_back({{RowKind::Group, index}});
            shade = 0;
            break;
        case RowKind::Data:
            // With grouping, each month joins the block its group row opened, so this relies on a
            // group row coming before any month.
            if (view.isGrouped())
                blocks.back().push_back({RowKind::Data, index, shade++ % 2 == 1});
            else
                blocks.push_back({{RowKind::Data, index, shade++ % 2 == 1}});
            break;
        case RowKind::GroupFooter:
            // The footer joins its group's block, keeping the year's total with its months.
            blocks.back().push_back({RowKind::GroupFooter, index});
            break;
        }
    }
    return blocks;
}

std::vector<PrintedPage> PaginateSchedule(const std::vector<std::vector<PrintedRow>> &blocks, int firstRows,
                                          int rows, bool totals)
{
    // The first page holds firstRows rows; newPage gives every later page rows.
    std::vector<PrintedPage> pages(1);
    int used = 0;
    int capacity = firstRows;
    auto newPage = [&] {
        pages.emplace_back();
        used = 0;
        capacity = rows;
    };
    auto add = [&](const PrintedRow &line) {
        pages.back().rows.push_back(line);
        ++used;
    };
    for (const std::vector<PrintedRow> &block : blocks) {
        const int size = int(block.size());
        if (used + size <= capacity) {
            for (const PrintedRow &line : block)
                add(line);
            continue;
        }
        // A block no taller than a whole page, but taller than what is left, moves entire to a
        // fresh page, leaving the rest of the current page blank.
        if (size <= rows) {
            newPage();
            for (const PrintedRow &line : block)
                add(line);
            continue;
        }
        // A group row with at least one of its rows under it, on every page.
        if (capacity - used < 2)
            newPage();
        for (std::size_t i = 0; i < block.size(); ++i) {
            // The year's last month goes with its group footer.
            const bool lastMonth =
                i > 0 && i + 2 == block.size() && block.back().kind == RowKind::GroupFooter;
            // Example with 10 rows a page, 3 used and a block of a group row, 10 months and a
            // footer: the group row and six months fill the page, the next page starts with the
            // repeated group row, and the last month, with room for two, takes its footer along.
            if (used == capacity || (lastMonth && used + 2 > capacity)) {
                newPage();
                PrintedRow repeated = block.front();
                repeated.continued = true;
                add(repeated);
            }
            add(block[i]);
        }
    }
    if (totals) {
        // The totals line takes one row; it only goes to a page of its own when the last page is
        // full.
        if (used + 1 > capacity)
            newPage();
        pages.back().totals = true;
    }
    return pages;
}

} // namespace calvora::report
