/*
 * Recovers from a schedule view's months the inputs the schedule was made with and compares them
 * with the mortgage record's current inputs. ReadScheduleBasis walks the months in their shown
 * order through MonthReader. It stops at the first value it cannot read and leaves the reason in
 * basis.unreadable. The rate is not stored in the months, so interestRate and madeAtRate infer it
 * from the first months' interest. StaleScheduleText names only the inputs that differ.
 * StaleScheduleNote gathers the record's inputs and regional settings and turns any Error into no
 * note.
 */
#include "ScheduleBasis.h"
#include "QtText.h"

#include "Connection.h"
#include "Errors.h"
#include "Extended.h"
#include "Field.h"
#include "Format.h"
#include "GroupedTableModel.h"
#include "Query.h"
#include "ScheduleViews.h"

#include <cmath>

namespace calvora::report {

using views::GroupedTableModel;

namespace {

// The months whose interest tells the rate.
constexpr std::size_t RateMonths = 3;

QString money(Currency amount, const RegionalSettings &settings) { return qt(formatMoney(amount, settings)); }

// One month's columns of a schedule view, read or said unreadable.
class MonthReader
{
public:
    // The month column's bound field index is found once; it is -1 when the column has no bound
    // field, and date then reports every month as having no date.
    MonthReader(const GroupedTableModel &view, int monthColumn) : m_view(view), m_payDateColumn(monthColumn)
    {
        const store::Field *payDate = view.boundField(monthColumn);
        m_payDate = payDate ? payDate->index() : -1;
    }

    // The month's date, or the text saying why it cannot be read.
    std::optional<DateTime> date(int record, QString &unreadable) const
    {
        const QVariant value = m_payDate >= 0 ? m_view.query()->viewValue(record, m_payDate) : QVariant();
        // A valid, non-foreign value is the date as its stored double; otherwise the reason goes
        // to unreadable, quoting the cell as shown when something is stored.
        if (value.isValid() && !store::Field::isForeign(value))
            return value.toDouble();
        unreadable = value.isValid() ? QStringLiteral("the month stored as \"%1\" cannot be read as a month")
                                           .arg(m_view.cellText(record, m_payDateColumn))
                                     : QStringLiteral("a month of it has no date");
        return std::nullopt;
    }

    // An amount of the month in a column; none when the view has no such
    // column. Says why when the month's value cannot be read.
    std::optional<Currency> amount(int record, int column, QString &unreadable) const
    {
        // A column the view lacks gives none without writing a reason.
        if (column < 0)
            return std::nullopt;
        if (std::optional<Currency> value = m_view.recordAmount(record, column))
            return value;
        // When recordAmount gives nothing, the message tells an empty value from stored text that
        // is not an amount, naming the month as shown and the column's field.
        const QString &field = m_view.column(column).field;
        const store::Field *bound = m_view.boundField(column);
        const bool empty = !bound || !m_view.query()->viewValue(record, bound->index()).isValid();
        const QString month = m_view.cellText(record, m_payDateColumn);
        unreadable = empty ? QStringLiteral("the month %1 cannot be read (its %2 has no value)").arg(month, field)
                           : QStringLiteral("the month %1 cannot be read (its %2 is stored as \"%3\")")
                                 .arg(month, field, m_view.cellText(record, column));
        return std::nullopt;
    }

private:
    const GroupedTableModel &m_view;
    int m_payDate = -1;
    int m_payDateColumn = -1;
};

} // namespace

// Converts the annual rate with ScheduleMonthlyRate and requires every kept month's opening
// balance times it to give exactly the stored interest; one mismatch, or an Error from the
// conversion or the product, means no.
bool ScheduleBasis::madeAtRate(double interestRate) const
{
    try {
        const double rate = ScheduleMonthlyRate(interestRate);
        for (const auto &[balance, interest] : interestOn) {
            if (balance.multipliedBy(rate) != interest)
                return false;
        }
        return true;
    } catch (const Error &) {
        return false;
    }
}

double ScheduleBasis::interestRate() const
{
    if (interestOn.empty() || interestOn.front().first.isZero())
        return 0;
    const auto &[balance, interest] = interestOn.front();
    // Both raw values share the money type's scale, so their ratio is the monthly rate, and × 1200
    // makes it an annual percent: interest 1,250.00 on 200,000.00 gives 7.5.
    const long double estimate = static_cast<long double>(interest.raw()) / balance.raw() * 1200;
    // The estimate is rounded to 0, then 1, up to 6 decimals, and the first rounding that
    // madeAtRate accepts is returned, so the shortest rate that reproduces the interest wins; with
    // none, the unrounded estimate is returned.
    for (int decimals = 0; decimals <= 6; ++decimals) {
        const long double scale = std::pow(10.0L, decimals);
        const double candidate = double(std::nearbyint(estimate * scale) / scale);
        if (madeAtRate(candidate))
            return candidate;
    }
    return double(estimate);
}

Currency ScheduleBasis::interestSaved() const
{
    // The plain schedule's payments over its months, less the loan, are its interest; taking away
    // the interest actually paid with the prepayment leaves the saving. Callers catch the Error
    // thrown when these sums leave the money type's range.
    return monthlyPayment.multipliedBy(ext::Extended(months)) - loanAmount - prepaidInterest;
}

ScheduleBasis ReadScheduleBasis(const GroupedTableModel &view, const ScheduleColumns &columns)
{
    ScheduleBasis basis;
    // No query or no rows leaves the default basis.
    if (!view.query() || view.recordCount() == 0)
        return basis;
    const MonthReader reader(view, columns.month);
    // sortedRecords gives the months in their shown order, which the first month, the payoff
    // position and the rate months all depend on.
    const std::vector<int> &records = view.sortedRecords();
    const bool prepayment = columns.prepayment;
    const int principalColumn = columns.principal, interestColumn = columns.interest,
              leftColumn = columns.principalLeft, actualPrincipalColumn = columns.actualPrincipal,
              actualInterestColumn = columns.actualInterest, actualLeftColumn = columns.actualLeft;
    try {
        Currency balanceBefore;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const int record = records[i];
            // Each reader call writes its reason straight into basis.unreadable, so the first
            // unreadable value ends the walk with that reason kept and months not set.
            QString &unreadable = basis.unreadable;
            const std::optional<DateTime> date = reader.date(record, unreadable);
            if (!date)
                return basis;
            const auto principal = reader.amount(record, principalColumn, unreadable);
            const auto interest = reader.amount(record, interestColumn, unreadable);
            const auto left = reader.amount(record, leftColumn, unreadable);
            if (!principal || !interest || !left)
                return basis;
            std::optional<Currency> actualPrincipal, actualInterest, actualLeft;
            if (prepayment) {
                actualPrincipal = reader.amount(record, actualPrincipalColumn, unreadable);
                actualInterest = reader.amount(record, actualInterestColumn, unreadable);
                actualLeft = reader.amount(record, actualLeftColumn, unreadable);
                if (!actualPrincipal || !actualInterest || !actualLeft)
                    return basis;
                // Actual interest is summed over all months for interestSaved; the payoff month is
                // the 1-based position of the first month whose actual balance is zero.
                basis.prepaidInterest += *actualInterest;
                if (basis.payoffMonth == 0 && actualLeft->isZero())
                    basis.payoffMonth = int(i) + 1;
            }
            // Principal 398.43, interest 1,000.00 and 199,601.57 left give a loan of 200,000.00
            // and a payment of 1,398.43. The prepayment is what was actually paid above that
            // payment. When the first month already leaves nothing, it stays empty, standing for a
            // payoff at once.
            if (i == 0) {
                basis.firstMonth = *date;
                basis.loanAmount = *principal + *left;
                basis.monthlyPayment = *principal + *interest;
                balanceBefore = basis.loanAmount;
                if (prepayment && !actualLeft->isZero())
                    basis.prepayment = *actualPrincipal + *actualInterest - basis.monthlyPayment;
            }
            // Only the first RateMonths months are kept, each with the balance before it: the loan
            // for the first, then the previous month's balance left.
            if (i < RateMonths)
                basis.interestOn.emplace_back(balanceBefore, *interest);
            balanceBefore = *left;
        }
    } catch (const Error &) {
        // Sums beyond the money type: the months read, but say nothing more.
        basis.unreadable = QStringLiteral("its amounts add up beyond the largest amount the program holds");
        return basis;
    }
    // Reached only when every month was read.
    basis.months = int(records.size());
    return basis;
}

QString MonthsText(std::int64_t count, const RegionalSettings &settings)
{
    // ",0" groups thousands; a count of exactly 1 takes the singular.
    return qt(formatFloat(",0", static_cast<long double>(count), settings)) +
           (count == 1 ? QStringLiteral(" month") : QStringLiteral(" months"));
}

QString RateText(double interestRate, const RegionalSettings &settings)
{
    // Up to six decimals, with no trailing zeros.
    return qt(formatFloat("0.######", static_cast<long double>(interestRate), settings)) + QStringLiteral(" %");
}

QString StaleScheduleText(const ScheduleBasis &basis, const ScheduleInputs &now, bool prepaymentSchedule,
                          const RegionalSettings &settings)
{
    // An unreadable basis has nothing to compare, so it gives no note.
    if (!basis.isReadable())
        return QString();
    DateTime nowFirst = 0;
    // A start outside the calendar or one tryEncodeDate rejects counts as a changed first month.
    const bool nowFirstValid = now.startYear >= 1 && now.startYear <= 9999 && now.startMonth >= 1 &&
                               now.startMonth <= 12 && tryEncodeDate(now.startYear, now.startMonth, 1, nowFirst);
    const bool loan = basis.loanAmount != now.loanAmount;
    // The rate is judged by whether it reproduces the schedule's interest, since the basis only
    // has the rate it infers.
    const bool rate = !basis.madeAtRate(now.interestRate);
    const bool term = basis.months != now.termInMonth;
    const bool first = !nowFirstValid || nowFirst != basis.firstMonth;
    const bool payment = basis.monthlyPayment != now.monthlyPayment;
    bool prepaid = false;
    if (prepaymentSchedule) {
        if (basis.prepayment) {
            prepaid = *basis.prepayment != now.prepayment;
        } else {
            // The first month paid the loan off: so must the prepayment now.
            try {
                // due is the loan plus one month's interest at the current rate; unless payment
                // plus prepayment now exceed it, the first month would no longer pay the loan off,
                // and that counts as changed, as does an Error.
                const ext::Extended due =
                    ext::mul(ext::add(1, ScheduleMonthlyRate(now.interestRate)), ext::Extended(basis.loanAmount.raw()));
                prepaid = !(ext::Extended((now.monthlyPayment + now.prepayment).raw()) > due);
            } catch (const Error &) {
                prepaid = true;
            }
        }
    }
    // No difference, no note.
    if (!(loan || rate || term || first || payment || prepaid))
        return QString();

    // details adds only the inputs that changed, the same ones on both sides, while the loan and
    // rate always show.
    auto details = [&](std::int64_t months, const QString &month, Currency monthly, const QString &prepayment) {
        QString text;
        if (term)
            text += QStringLiteral(" over ") + MonthsText(months, settings);
        if (first)
            text += QStringLiteral(" from ") + month;
        if (payment)
            text += QStringLiteral(" paying ") + money(monthly, settings) + QStringLiteral(" a month");
        if (prepaid)
            text += QStringLiteral(" with ") + prepayment + QStringLiteral(" prepaid each month");
        return text;
    };
    const QString thenPrepayment = basis.prepayment ? money(*basis.prepayment, settings)
                                                    : QStringLiteral("enough to pay it off in the first month");
    const QString then = QStringLiteral("a loan of ") + money(basis.loanAmount, settings) + QStringLiteral(" at ") +
                         RateText(basis.interestRate(), settings) +
                         details(basis.months, qt(formatDate("mmm yyyy", basis.firstMonth, settings)),
                                 basis.monthlyPayment, thenPrepayment);
    // A start that is not a valid month shows its stored numbers.
    const QString nowMonth = nowFirstValid ? qt(formatDate("mmm yyyy", nowFirst, settings))
                                           : QStringLiteral("month %1 of year %2").arg(now.startMonth).arg(now.startYear);
    const QString nowText = money(now.loanAmount, settings) + QStringLiteral(" at ") +
                            RateText(now.interestRate, settings) +
                            details(now.termInMonth, nowMonth, now.monthlyPayment, money(now.prepayment, settings));
    return QStringLiteral("This schedule was made for ") + then + QStringLiteral("; the mortgage now reads ") + nowText +
           QStringLiteral(". Click Schedule to make it again.");
}

ScheduleInputs ScheduleInputsOf(const store::Query &mortgage)
{
    ScheduleInputs inputs;
    // A field that does not hold a value of its type makes these reads throw Error, which
    // StaleScheduleNote catches.
    inputs.loanAmount = mortgage.field(u"LoanAmount").asCurrency();
    inputs.monthlyPayment = mortgage.field(u"MonthlyPayment").asCurrency();
    inputs.prepayment = mortgage.field(u"Prepayment").asCurrency();
    inputs.interestRate = mortgage.field(u"InterestRate").asDouble();
    inputs.startYear = std::int32_t(mortgage.field(u"StartYear").asInteger());
    inputs.startMonth = std::int32_t(mortgage.field(u"StartMonth").asInteger());
    inputs.termInMonth = std::int32_t(mortgage.field(u"TermInMonth").asInteger());
    return inputs;
}

QString StaleScheduleNote(const ScheduleBasis &basis, const ScheduleColumns &columns,
                          const store::Query &mortgage)
{
    // Without a readable basis or a current record there is nothing to compare.
    if (!basis.isReadable() || !mortgage.isActive() || mortgage.currentRow() < 0)
        return QString();
    try {
        return StaleScheduleText(basis, ScheduleInputsOf(mortgage), columns.prepayment,
                                 mortgage.connection().regionalSettings());
    } catch (const Error &) {
        return QString(); // an input that is not a value: the window says so on its own
    }
}

QString StaleScheduleNote(const GroupedTableModel &view, const ScheduleColumns &columns,
                          const store::Query &mortgage)
{
    // Reads the basis from the view first, for callers that do not have one.
    return StaleScheduleNote(ReadScheduleBasis(view, columns), columns, mortgage);
}

} // namespace calvora::report
