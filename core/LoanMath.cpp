/*
 * Computes a mortgage's level monthly payment and its biweekly alternative in extended precision,
 * and hands the results to a PaymentResultWriter. CalculatePayments derives each figure from the
 * earlier ones and passes it to the writer at once. The monthly payment comes from
 * CalcMonthlyPayment, and the biweekly count from CalcBiweeklyPeriods. CeilingToInt32 turns that
 * count into whole months. The second CalculatePayments overload gathers the stream into a
 * PaymentResults through a private collecting writer.
 */
#include "LoanMath.h"

#include "Errors.h"
#include "Extended.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace calvora {

using ext::Extended;

double CalcMonthlyPayment(std::int32_t term, float rate, Currency loan)
{
    // The monthly rate, divided by 100 first, then by 12, kept as a double.
    const double c = ext::toDouble(ext::div(ext::div(rate, 100), 12));

    // (1 + c) to the power −term by repeated squaring over the bits of |term|,
    // from the lowest; a term of 0 gives 1.
    Extended f = 1;
    if (term != 0) {
        // Negating in unsigned arithmetic gives the magnitude even for the most negative int32,
        // whose negation does not fit in int32.
        std::uint32_t bits = term < 0 ? std::uint32_t{0} - std::uint32_t(term) : std::uint32_t(term);
        Extended product = 1;
        Extended square = ext::add(1, c);
        // Term 5 (binary 101) multiplies in s, squares twice to s^4, and multiplies that in,
        // giving s^5.
        for (;;) {
            if (bits & 1u)
                product = ext::mul(product, square);
            bits >>= 1;
            if (bits == 0)
                break;
            square = ext::mul(square, square);
        }
        // A negative term already yields (1 + c)^|term|, which is (1 + c)^−term.
        f = term > 0 ? ext::div(1, product) : product;
    }

    // The loan enters as its raw count of ten-thousandths, so the quotient is divided by 10000 to
    // give an amount. A 100,000 loan is raw 1,000,000,000.
    const Extended payment = ext::div(ext::div(ext::mul(c, Extended(loan.raw())), ext::sub(1, f)), 10000);
    return ext::toDouble(payment);
}

double CalcBiweeklyPeriods(float rate, Currency loan, double payment)
{
    const double d = ext::toDouble(ext::div(ext::div(rate, 100), 26));
    // 1 − d × Loan ÷ Payment, with the raw loan's scale taken out.
    const Extended x = ext::div(ext::sub(10000, ext::div(ext::mul(d, Extended(loan.raw())), payment)), 10000);
    // The ratio of two base-2 logarithms equals the ratio of the natural ones.
    const Extended n = -ext::div(ext::log2(x), ext::log2(ext::add(1, d)));
    return ext::toDouble(n);
}

std::int32_t CeilingToInt32(Extended t)
{
    if (std::isnan(t))
        throw FloatError(FloatFault::InvalidOperation);
    const Extended whole = std::trunc(t);
    // The upper bound leaves room for the increment below, so 2147483646.5 still gives 2147483647.
    if (whole < Extended(std::numeric_limits<std::int32_t>::min()) ||
        whole > Extended(std::numeric_limits<std::int32_t>::max()) - 1)
        throw FloatError(FloatFault::InvalidOperation);
    std::int32_t result = std::int32_t(whole);
    // 2.3 truncates to 2 and rounds up to 3. −2.3 truncates to −2, whose cut-off fraction −0.3 is
    // not above 0, so the result stays −2.
    if (ext::sub(t, whole) > 0)
        ++result;
    return result;
}

namespace {

class CollectingWriter : public PaymentResultWriter
{
public:
    void writeMoney(const char *column, Currency value) override
    {
        struct Slot
        {
            const char *name;
            Currency PaymentResults::*member;
        };
        static constexpr Slot slots[] = {
            {"MonthlyPayment", &PaymentResults::monthlyPayment},
            {"TotalPayment", &PaymentResults::totalPayment},
            {"TotalInterest", &PaymentResults::totalInterest},
            {"BiweeklyPayment", &PaymentResults::biweeklyPayment},
            {"BiweeklyTotal", &PaymentResults::biweeklyTotal},
            {"BiweeklyTotalInterest", &PaymentResults::biweeklyTotalInterest},
            {"BiweeklyInterestSaved", &PaymentResults::biweeklyInterestSaved},
        };
        // A column name that matches no slot is ignored.
        for (const Slot &slot : slots) {
            if (std::strcmp(slot.name, column) == 0)
                results.*slot.member = value;
        }
    }
    // BiweeklyTerm is the only integer column CalculatePayments writes, so the name is not
    // checked.
    void writeInteger(const char *, std::int32_t value) override { results.biweeklyTerm = value; }

    PaymentResults results;
};

} // namespace

Currency CalculateMonthlyPayment(const PaymentInputs &inputs)
{
    // The stored double rate narrowed to single precision (5.99 becomes
    // 5.9899997711181640625).
    const float rate = ext::toSingle(inputs.interestRate);
    return Currency::fromAmount(CalcMonthlyPayment(inputs.termInMonth, rate, inputs.loanAmount));
}

void CalculatePayments(const PaymentInputs &inputs, PaymentResultWriter &writer)
{
    const Currency loan = inputs.loanAmount;
    const std::int32_t term = inputs.termInMonth;
    const float rate = ext::toSingle(inputs.interestRate);

    const Currency monthly = CalculateMonthlyPayment(inputs);
    writer.writeMoney("MonthlyPayment", monthly);
    const Currency total = monthly.multipliedBy(term);
    writer.writeMoney("TotalPayment", total);
    const Currency interest = total - loan;
    writer.writeMoney("TotalInterest", interest);
    // Half the raw payment, an odd raw value going to the even neighbour.
    const Currency biweekly = monthly.dividedBy(2);
    writer.writeMoney("BiweeklyPayment", biweekly);

    // The rounded biweekly payment is used, not half the unrounded monthly one.
    const double periods = CalcBiweeklyPeriods(rate, loan, ext::toDouble(biweekly.toExtended()));
    // Biweekly payments are converted to months and rounded up: 600.5 payments × 12 ÷ 26 is
    // 277.15, which gives 278.
    writer.writeInteger("BiweeklyTerm", CeilingToInt32(ext::div(ext::mul(periods, 12), 26)));
    // The fractional number of payments, not the whole months.
    const Currency biweeklyTotal = biweekly.multipliedBy(periods);
    writer.writeMoney("BiweeklyTotal", biweeklyTotal);
    const Currency biweeklyInterest = biweeklyTotal - loan;
    writer.writeMoney("BiweeklyTotalInterest", biweeklyInterest);
    writer.writeMoney("BiweeklyInterestSaved", interest - biweeklyInterest);
}

PaymentResults CalculatePayments(const PaymentInputs &inputs)
{
    CollectingWriter writer;
    // A fault thrown part-way propagates, so no partial PaymentResults is returned.
    CalculatePayments(inputs, writer);
    return writer.results;
}

} // namespace calvora
