// Texts of money, numbers and dates in given regional settings, and the
// reading of numbers a person types.

#include "Format.h"
#include "RegionalSettings.h"

#include <QTest>

#include <cfloat>
#include <clocale>
#include <cstdint>
#include <limits>

using namespace calvora;

Q_DECLARE_METATYPE(long double)
Q_DECLARE_METATYPE(calvora::RegionalSettings)
Q_DECLARE_METATYPE(calvora::ParseResult)

namespace {

// Raw amounts count ten-thousandths, so these two limits are the widest amounts a Currency can
// hold. The rows at the limits check that formatting and parsing reach them without wrapping or
// dropping the last digit.
constexpr qint64 RawMax = std::numeric_limits<qint64>::max();
constexpr qint64 RawMin = std::numeric_limits<qint64>::min();

// Each settings helper starts from US English. A row then differs from the default only in the
// field the helper names, so a failure points at that one field.
RegionalSettings us()
{
    return RegionalSettings::usEnglish();
}

// Only the negative placement changes. The symbol, separators and two decimals stay US, so the
// expected texts in the placements table differ only in where the sign, symbol and blank go.
RegionalSettings withNegativeFormat(int code)
{
    RegionalSettings s = us();
    s.negativeCurrencyFormat = code;
    return s;
}

// Four codes exist for positive amounts: symbol before or after the number, each with or without a
// blank, as the positives table lists.
RegionalSettings withPositiveFormat(int code)
{
    RegionalSettings s = us();
    s.positiveCurrencyFormat = code;
    return s;
}

// The currency decimals decide how many of the four stored decimals formatMoney shows, and so
// where its ties-to-even rounding cuts.
RegionalSettings withDecimals(int decimals)
{
    RegionalSettings s = us();
    s.currencyDecimals = decimals;
    return s;
}

// "1.234,50 €" and "-1.234,50 €".
RegionalSettings euro()
{
    // Built on us() so month names and digits stay US. Code 3 puts the symbol after the number
    // with a blank, as in positives[3]. Code 8 adds a leading minus, as in placements[8].
    RegionalSettings s = us();
    s.currencySymbol = "\u20ac";
    s.positiveCurrencyFormat = 3;
    s.negativeCurrencyFormat = 8;
    // The separators are byte strings. assign replaces the whole US value with the single
    // character, so nothing of the old separator remains.
    s.decimalSeparator.assign(1, ',');
    s.thousandSeparator.assign(1, '.');
    return s;
}

// Groups set off by a no-break space, a separator of two bytes in UTF-8.
RegionalSettings noBreakSpaceGroups()
{
    // Built on euro() so the comma decimals and trailing symbol remain. Only the grouping changes,
    // and the multi-byte row checks that the whole sequence goes between each group.
    RegionalSettings s = euro();
    s.thousandSeparator = "\u00a0";
    return s;
}

// The formatters return UTF-8 bytes. Turning them into QString lets QCOMPARE compare characters
// against the literals, and print readable text when a row fails.
QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

} // namespace

// Every test but the last is data-driven. A _data slot fills a table, QtTest runs the slot of the
// same name once per row, and QFETCH reads that row's columns.
class TestFormat : public QObject
{
    Q_OBJECT

private slots:
    void formatMoney_data();
    void formatMoney();
    void formatFixed_data();
    void formatFixed();
    void formatFloat_data();
    void formatFloat();
    void formatFloatOfMoney_data();
    void formatFloatOfMoney();
    void formatMoneyPattern_data();
    void formatMoneyPattern();
    void formatDate_data();
    void formatDate();
    void parseCurrency_data();
    void parseCurrency();
    void parseDouble_data();
    void parseDouble();
    void parseInteger_data();
    void parseInteger();
    void numberCharacters_data();
    void numberCharacters();
    // Has no data table. It switches the process locale to C and restores it around a single read.
    void cLocaleGivesUsEnglish();
};

// Each row gives a raw count of ten-thousandths, so 2345650 is 234.565. With two decimals the last
// two raw digits are dropped, and exactly 50 is a tie.
void TestFormat::formatMoney_data()
{
    QTest::addColumn<RegionalSettings>("settings");
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("expected");

    // Two decimals from four: the last two digits decide, 50 exactly is a tie.
    QTest::newRow("234.565 ties down to even") << us() << qint64(2345650) << QStringLiteral("$234.56");
    // 234.575 keeps 234.57, whose last digit is odd, and drops exactly 50. The tie goes up to the
    // even 234.58.
    QTest::newRow("234.575 ties up to even") << us() << qint64(2345750) << QStringLiteral("$234.58");
    // The dropped digits 51 are past half, so 234.5651 rounds up whatever the parity of the kept
    // digit.
    QTest::newRow("234.5651 rounds up") << us() << qint64(2345651) << QStringLiteral("$234.57");
    // The magnitude rounds as a positive amount would, to 234.56. The default negative placement
    // then wraps it in parentheses.
    QTest::newRow("-234.565 ties to even") << us() << qint64(-2345650) << QStringLiteral("($234.56)");
    QTest::newRow("zero") << us() << qint64(0) << QStringLiteral("$0.00");
    // -0.005 is a tie between -0.00 and -0.01 and goes to the even 0.00. The sign is decided after
    // rounding, so a zero result takes no negative placement.
    QTest::newRow("-0.005 rounds to zero, no sign") << us() << qint64(-50) << QStringLiteral("$0.00");
    // One raw unit past the tie pulls the amount to -0.01, which stays negative and gets
    // parentheses.
    QTest::newRow("-0.0051 stays negative") << us() << qint64(-51) << QStringLiteral("($0.01)");
    QTest::newRow("three digits, no group") << us() << qint64(9999900) << QStringLiteral("$999.99");
    QTest::newRow("four digits, one group") << us() << qint64(10000000) << QStringLiteral("$1,000.00");
    // 999.9999 rounds up to 1000.00. Grouping is applied after rounding, so the carry adds a
    // fourth whole digit and a comma.
    QTest::newRow("rounding carries into a group") << us() << qint64(9999999) << QStringLiteral("$1,000.00");
    // 1234567.8900 groups the whole part in threes from the right.
    QTest::newRow("millions") << us() << qint64(12345678900) << QStringLiteral("$1,234,567.89");

    // -1234.5 in every negative placement, built from the pattern of each code.
    const qint64 negative = -12345000;
    // The array index is the code. For example, code 5 puts the minus before the number and the
    // symbol after it, and code 8 adds a blank before the symbol.
    const char *placements[16] = {"($1,234.50)", "-$1,234.50",  "$-1,234.50",   "$1,234.50-",
                                  "(1,234.50$)", "-1,234.50$",  "1,234.50-$",   "1,234.50$-",
                                  "-1,234.50 $", "-$ 1,234.50", "1,234.50 $-",  "$ 1,234.50-",
                                  "$ -1,234.50", "1,234.50- $", "($ 1,234.50)", "(1,234.50 $)"};
    // addRow formats the row name from the code, so a failure names the placement that broke.
    for (int code = 0; code < 16; ++code)
        QTest::addRow("negative code %d", code)
            << withNegativeFormat(code) << negative << QString::fromUtf8(placements[code]);
    const char *positives[4] = {"$1,234.50", "1,234.50$", "$ 1,234.50", "1,234.50 $"};
    for (int code = 0; code < 4; ++code)
        QTest::addRow("positive code %d", code)
            << withPositiveFormat(code) << qint64(12345000) << QString::fromUtf8(positives[code]);
    // Raw -1 is -0.0001 and rounds to 0.00. Because the result is not negative, positive code 3 is
    // used, putting the symbol after with a blank.
    QTest::newRow("positive code applies to zero")
        << withPositiveFormat(3) << qint64(-1) << QStringLiteral("0.00 $");

    // The group mark is a point, the decimal mark a comma, and code 3 puts the symbol after the
    // number with a blank.
    QTest::newRow("euro positive") << euro() << qint64(12345000) << QStringLiteral("1.234,50 \u20ac");
    // Code 8 puts the minus first and keeps the trailing symbol and blank.
    QTest::newRow("euro negative") << euro() << qint64(-12345000) << QStringLiteral("-1.234,50 \u20ac");
    // 1234567.89 with the two-byte separator between each group of three.
    QTest::newRow("multi-byte group separator")
        << noBreakSpaceGroups() << qint64(12345678900) << QStringLiteral("1\u00a0234\u00a0567,89 \u20ac");

    // Whole amounts: 1234.5 ties to 1234, 1235.5 to 1236; no decimal separator.
    QTest::newRow("0 decimals tie down") << withDecimals(0) << qint64(12345000) << QStringLiteral("$1,234");
    // 1235.5 is a tie, and the kept 1235 is odd, so it goes up to 1236. With zero decimals no
    // decimal separator is written.
    QTest::newRow("0 decimals tie up") << withDecimals(0) << qint64(12355000) << QStringLiteral("$1,236");
    // -0.5 ties to the even 0, which prints without parentheses.
    QTest::newRow("0 decimals, -0.5 is zero") << withDecimals(0) << qint64(-5000) << QStringLiteral("$0");
    // -0.5001 is past half, so it rounds to -1 and keeps the negative placement.
    QTest::newRow("0 decimals, -0.5001") << withDecimals(0) << qint64(-5001) << QStringLiteral("($1)");
    // Three decimals: the last digit decides, 5 is a tie.
    QTest::newRow("3 decimals tie down") << withDecimals(3) << qint64(12345) << QStringLiteral("$1.234");
    // 1.2355 keeps 1.235, which is odd, and the dropped 5 is a tie, so it becomes 1.236.
    QTest::newRow("3 decimals tie up") << withDecimals(3) << qint64(12355) << QStringLiteral("$1.236");
    // Four decimals match the stored precision, so nothing rounds and the digits print as stored.
    QTest::newRow("4 decimals exact") << withDecimals(4) << qint64(12345) << QStringLiteral("$1.2345");

    // 2^63 - 1 ten-thousandths are 922,337,203,685,477.5807.
    QTest::newRow("max") << us() << RawMax << QStringLiteral("$922,337,203,685,477.58");
    // RawMin's magnitude, 2^63 ten-thousandths, has no positive qint64. This row formats the one
    // amount whose sign cannot simply be flipped. Its dropped 08 is below half, so it shows .58.
    QTest::newRow("min") << us() << RawMin << QStringLiteral("($922,337,203,685,477.58)");
    // With four decimals nothing is dropped, so the extra unit of RawMin shows as a final 8.
    QTest::newRow("min, 4 decimals") << withDecimals(4) << RawMin
                                     << QStringLiteral("($922,337,203,685,477.5808)");
    // Rounded to fewer decimals an amount within half a unit of the limits
    // would leave the range: it keeps the decimals it has, so that its text
    // reads back as the amount itself.
    QTest::newRow("max, 0 decimals, keeps its decimals")
        << withDecimals(0) << RawMax << QStringLiteral("$922,337,203,685,477.5807");
    // The lambda builds settings inline because no helper combines zero decimals with code 1. Code
    // 1 writes the minus before the symbol.
    QTest::newRow("min, 0 decimals, code 1, keeps its decimals") << [] {
        RegionalSettings s = withDecimals(0);
        s.negativeCurrencyFormat = 1;
        return s;
    }() << RawMin << QStringLiteral("-$922,337,203,685,477.5808");
    // The amount is 922,337,203,685,477.4999. The dropped digits are below half, so it rounds down
    // to a whole amount still in range and prints with no decimals.
    QTest::newRow("0 decimals, highest amount rounding within range")
        << withDecimals(0) << qint64(9223372036854774999) << QStringLiteral("$922,337,203,685,477");
    // The amount is ...477.5000, a tie. The kept 477 is odd, so it would round up to 478, past
    // RawMax. The amount is therefore kept as stored, with its trailing zeros left off, which
    // leaves ".5".
    QTest::newRow("0 decimals, tie rounding beyond range, only its own decimal")
        << withDecimals(0) << qint64(9223372036854775000) << QStringLiteral("$922,337,203,685,477.5");
    // RawMax - 2 is ...477.5805. Keeping three decimals drops a tying 5 after the even 580, which
    // stays and fits the range, so the normal three decimals print.
    QTest::newRow("3 decimals, tie near max stays even")
        << withDecimals(3) << RawMax - 2 << QStringLiteral("$922,337,203,685,477.580");
    // ...477.5807 to three decimals would round up to .581, past RawMax. It keeps all four
    // decimals instead.
    QTest::newRow("3 decimals, max keeps its decimals")
        << withDecimals(3) << RawMax << QStringLiteral("$922,337,203,685,477.5807");
}

// Each row builds its amount straight from the raw count. The expected text then depends only on
// the formatter's rounding and placement.
void TestFormat::formatMoney()
{
    QFETCH(RegionalSettings, settings);
    QFETCH(qint64, raw);
    QFETCH(QString, expected);
    QCOMPARE(text(calvora::formatMoney(Currency::fromRaw(raw), settings)), expected);
}

// formatFixed takes the decimal count per call and writes no symbol and no grouping. Only the
// decimal separator comes from the settings.
void TestFormat::formatFixed_data()
{
    QTest::addColumn<RegionalSettings>("settings");
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("234.50") << us() << qint64(2345000) << 2 << QStringLiteral("234.50");
    QTest::newRow("negative") << us() << qint64(-2345000) << 2 << QStringLiteral("-234.50");
    // No group marks, even though the US settings have one.
    QTest::newRow("no grouping") << us() << qint64(12345678900) << 2 << QStringLiteral("1234567.89");
    // 234.565 ties to the even 234.56, as formatMoney does.
    QTest::newRow("tie down to even") << us() << qint64(2345650) << 2 << QStringLiteral("234.56");
    // The magnitude 234.575 ties up to the even 234.58, and the minus goes in front.
    QTest::newRow("negative tie up to even") << us() << qint64(-2345750) << 2 << QStringLiteral("-234.58");
    // -0.0049 is below half and rounds to zero, which prints without a minus.
    QTest::newRow("negative rounding to zero") << us() << qint64(-49) << 2 << QStringLiteral("0.00");
    // Raw 25000 is 2.5. With zero decimals it ties to the even 2.
    QTest::newRow("0 decimals") << us() << qint64(25000) << 0 << QStringLiteral("2");
    // Raw -1 shown at full precision is -0.0001.
    QTest::newRow("4 decimals") << us() << qint64(-1) << 4 << QStringLiteral("-0.0001");
    // Six decimals go beyond the four stored and are padded with zeros: 1.2345 becomes 1.234500.
    QTest::newRow("6 decimals pad") << us() << qint64(12345) << 6 << QStringLiteral("1.234500");
    // The euro settings change only the decimal mark here. Their point group mark is not used.
    QTest::newRow("comma separator") << euro() << qint64(12345000) << 2 << QStringLiteral("1234,50");
    QTest::newRow("min") << us() << RawMin << 4 << QStringLiteral("-922337203685477.5808");
    // Rounding RawMax to zero decimals would give ...478, out of range, so all four decimals stay,
    // as in formatMoney.
    QTest::newRow("0 decimals, max keeps its decimals")
        << us() << RawMax << 0 << QStringLiteral("922337203685477.5807");
}

void TestFormat::formatFixed()
{
    QFETCH(RegionalSettings, settings);
    QFETCH(qint64, raw);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(text(calvora::formatFixed(Currency::fromRaw(raw), decimals, settings)), expected);
}

// Patterns use ';' to separate positive, negative and zero sections. '0' is a required digit, '#'
// an optional one, a comma in the digits asks for grouping, and quoted text is copied as written.
void TestFormat::formatFloat_data()
{
    QTest::addColumn<RegionalSettings>("settings");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("expected");

    // The comma before the digit placeholder turns on thousands grouping, so 1234 prints as 1,234.
    const QString grouped = QStringLiteral(",0;(,0)");
    QTest::newRow("sections, positive") << us() << grouped << 1234.0L << QStringLiteral("1,234");
    QTest::newRow("sections, negative") << us() << grouped << -1234.0L << QStringLiteral("(1,234)");
    QTest::newRow("sections, zero") << us() << grouped << 0.0L << QStringLiteral("0");
    // -0.4 rounds to 0 at zero places. The positive section is used, so no parentheses appear: the
    // section is chosen after rounding.
    QTest::newRow("negative rounding to zero") << us() << grouped << -0.4L << QStringLiteral("0");
    // -1234.5 ties to the even 1234. The negative section supplies the parentheses, so no minus is
    // added to the digits.
    QTest::newRow("negative section rounds") << us() << grouped << -1234.5L << QStringLiteral("(1,234)");
    const QString withZero = QStringLiteral(",0;(,0);'nothing'");
    // A third section is used for a value of zero.
    QTest::newRow("zero section") << us() << withZero << 0.0L << QStringLiteral("nothing");
    // 0.4 rounds to 0 at zero places, so the zero section applies here too.
    QTest::newRow("zero section after rounding") << us() << withZero << 0.4L << QStringLiteral("nothing");
    // -0.4 also rounds to zero and takes the zero section rather than the negative one.
    QTest::newRow("zero section, negative") << us() << withZero << -0.4L << QStringLiteral("nothing");
    // The negative section is empty, so the positive section "0.0" is used with a minus in front:
    // -2 prints as "-2.0".
    QTest::newRow("empty negative section signs")
        << us() << QStringLiteral("0.0;;z") << -2.0L << QStringLiteral("-2.0");

    // Characters that are not placeholders, including the letters and '$', are copied as written.
    // Only the digit part is formatted.
    QTest::newRow("summary P&I") << us() << QStringLiteral("P&I = $,0.00") << 1234.5L
                                 << QStringLiteral("P&I = $1,234.50");
    // The schedule total that the first-use test reads from the amortisation footer.
    QTest::newRow("summary sum") << us() << QStringLiteral("P&I = $,0.00") << 215838.18L
                                 << QStringLiteral("P&I = $215,838.18");
    // 12345.678 is past the tie at two decimals, so it rounds up to .68.
    QTest::newRow("year summary") << us() << QStringLiteral("Payment this year (P&I) = $,0.00") << 12345.678L
                                  << QStringLiteral("Payment this year (P&I) = $12,345.68");
    // With one section, a negative value gets a minus before the whole text, ahead of the literal
    // '$'.
    QTest::newRow("single section negative")
        << us() << QStringLiteral("$,0.00") << -1234.5L << QStringLiteral("-$1,234.50");
    // -0.001 rounds to 0.00, which takes no minus.
    QTest::newRow("single section, tiny negative")
        << us() << QStringLiteral("$,0.00") << -0.001L << QStringLiteral("$0.00");
    // 0.125 and 0.375 are exact in binary: true ties.
    QTest::newRow("0.125 ties to 0.12") << us() << QStringLiteral("0.00") << 0.125L << QStringLiteral("0.12");
    // 0.375 keeps 0.37, whose last digit is odd, and the exact tie goes up to 0.38.
    QTest::newRow("0.375 ties to 0.38") << us() << QStringLiteral("0.00") << 0.375L << QStringLiteral("0.38");
    // Whole numbers tie to even as well: 2.5 goes down to 2.
    QTest::newRow("2.5 ties to 2") << us() << QStringLiteral("0") << 2.5L << QStringLiteral("2");
    // 3.5 goes up to the even 4.
    QTest::newRow("3.5 ties to 4") << us() << QStringLiteral("0") << 3.5L << QStringLiteral("4");
    // Ties round the magnitude, so -2.5 becomes -2.
    QTest::newRow("-2.5 ties to -2") << us() << QStringLiteral("0") << -2.5L << QStringLiteral("-2");
    // '#' places show digits only when there are any, the '0' forces at least one whole digit, and
    // the comma groups the result.
    QTest::newRow("#,##0.00") << us() << QStringLiteral("#,##0.00") << 1234567.5L
                              << QStringLiteral("1,234,567.50");
    // The single '0' keeps a whole digit, so 0.5 prints as 0.50.
    QTest::newRow("#,##0.00 small") << us() << QStringLiteral("#,##0.00") << 0.5L << QStringLiteral("0.50");
    // With no required digit, zero produces an empty text.
    QTest::newRow("# of zero is empty") << us() << QStringLiteral("#") << 0.0L << QString();
    // Optional decimal places show the digits the value needs.
    QTest::newRow("optional decimals shown")
        << us() << QStringLiteral("0.##") << 1.5L << QStringLiteral("1.5");
    // Once the optional decimals are all zero they are dropped, together with the decimal
    // separator.
    QTest::newRow("optional decimals dropped")
        << us() << QStringLiteral("0.##") << 1.0L << QStringLiteral("1");
    // Each '0' is a required place, so 7 pads to three digits.
    QTest::newRow("leading zeros") << us() << QStringLiteral("000") << 7.0L << QStringLiteral("007");
    // The whole part is never cut to the number of placeholders.
    QTest::newRow("more digits than places")
        << us() << QStringLiteral("0") << 123456.0L << QStringLiteral("123456");
    // Without a whole placeholder the whole digit 1 still prints.
    QTest::newRow("no whole places") << us() << QStringLiteral(".00") << 1.5L << QStringLiteral("1.50");
    // 2.25 is exact in binary; one decimal ties to even.
    QTest::newRow("quoted text") << us() << QStringLiteral("'Total: '0.0") << 2.25L
                                 << QStringLiteral("Total: 2.2");
    // Double quotes quote too, so "#,0" and the blank are literal text and only the final 0 is a
    // placeholder.
    QTest::newRow("double-quoted pattern characters")
        << us() << QStringLiteral("\"#,0\" 0") << 5.0L << QStringLiteral("#,0 5");
    // 10^15 is exact in long double, so every digit and group mark is checked.
    QTest::newRow("large number") << us() << QStringLiteral(",0") << 1e15L
                                  << QStringLiteral("1,000,000,000,000,000");
    // The pattern's ',' and '.' mark roles, not characters. The output uses the settings' group
    // and decimal marks.
    QTest::newRow("euro separators") << euro() << QStringLiteral(",0.00") << 1234.5L
                                     << QStringLiteral("1.234,50");
    // In formatFloat the '$' stays a literal dollar under euro settings. formatMoneyPattern, by
    // contrast, replaces it with the locale's symbol.
    QTest::newRow("euro literal dollar kept")
        << euro() << QStringLiteral("$,0.00") << 1234567.25L << QStringLiteral("$1.234.567,25");
}

// The pattern goes to the formatter as UTF-8 bytes.
void TestFormat::formatFloat()
{
    QFETCH(RegionalSettings, settings);
    QFETCH(QString, pattern);
    QFETCH(long double, value);
    QFETCH(QString, expected);
    QCOMPARE(text(calvora::formatFloat(pattern.toStdString(), value, settings)), expected);
}

// The same patterns, formatted from a Currency rather than a long double, so the decimal digits
// come from the exact raw count.
void TestFormat::formatFloatOfMoney_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("expected");

    // A decimal tie has no exact binary value; money rounds it to even, as
    // the money format does, whichever side its nearest binary value lies.
    const QString principal = QStringLiteral("Principal = $,0.00");
    // 1384.165 keeps 1384.16, which is even, so the tie goes down.
    QTest::newRow("1,384.165 ties down") << principal << qint64(13841650) << QStringLiteral("Principal = $1,384.16");
    // 1384.175 keeps 1384.17, which is odd, so the tie goes up to 1384.18.
    QTest::newRow("1,384.175 ties up") << principal << qint64(13841750) << QStringLiteral("Principal = $1,384.18");
    // One raw unit past the tie rounds up whatever the parity.
    QTest::newRow("above the tie") << principal << qint64(13841651) << QStringLiteral("Principal = $1,384.17");
    // With one section the minus comes before the whole text, ahead of "Principal".
    QTest::newRow("negative, single section") << principal << qint64(-13841650) << QStringLiteral("-Principal = $1,384.16");
    // Raw -1 at four decimals is -0.0001. The negative section gives it parentheses and no minus.
    QTest::newRow("negative section") << QStringLiteral(",0.0000;(,0.0000)") << qint64(-1) << QStringLiteral("(0.0001)");
    // -0.0049 rounds to 0.00 and takes no sign.
    QTest::newRow("rounds to zero") << QStringLiteral(",0.00") << qint64(-49) << QStringLiteral("0.00");
    // Raw 999999769 is 99999.9769. Four decimals show it exactly, with grouping.
    QTest::newRow("four decimals") << QStringLiteral(",0.0000") << qint64(999999769) << QStringLiteral("99,999.9769");
    // Raw 5 is 0.0005, padded to six decimals.
    QTest::newRow("six decimals") << QStringLiteral("0.000000") << qint64(5) << QStringLiteral("0.000500");
    // Raw 25000 is 2.5, which ties to the even 2.
    QTest::newRow("whole, tie to even") << QStringLiteral("0") << qint64(25000) << QStringLiteral("2");
    // The magnitude of the most negative raw value has no positive qint64, yet all its digits
    // print.
    QTest::newRow("most negative") << QStringLiteral(",0.0000") << std::numeric_limits<qint64>::min()
                                   << QStringLiteral("-922,337,203,685,477.5808");
    // The largest amount's dropped 07 is below half, so it prints as .58 with no overflow.
    QTest::newRow("largest") << QStringLiteral(",0.00") << std::numeric_limits<qint64>::max()
                             << QStringLiteral("922,337,203,685,477.58");
}

// Overload resolution picks formatFloat's Currency version from the argument type. Every row uses
// US settings because only the pattern and amount vary.
void TestFormat::formatFloatOfMoney()
{
    QFETCH(QString, pattern);
    QFETCH(qint64, raw);
    QFETCH(QString, expected);
    QCOMPARE(text(calvora::formatFloat(pattern.toStdString(), Currency::fromRaw(raw), us())), expected);
}

// Here the pattern's own '$' becomes the locale's currency symbol. Its placement and blank follow
// the positive currency format, while the separators follow the settings.
void TestFormat::formatMoneyPattern_data()
{
    QTest::addColumn<RegionalSettings>("settings");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("expected");

    const QString principal = QStringLiteral("Principal = $,0.00");
    const qint64 amount = 12345000; // 1,234.50
    // Where the locale writes "$" right before the number, the text is the pattern's own.
    RegionalSettings usMinus = us();
    // Code 1 writes "-$1,234.50", which lets the next rows compare it with the default placement.
    usMinus.negativeCurrencyFormat = 1;
    QTest::newRow("en_US") << us() << principal << amount << QStringLiteral("Principal = $1,234.50");
    // A negative amount gets a minus before the whole text, whatever the negative currency format.
    QTest::newRow("en_US negative, parentheses format") << us() << principal << -amount
                                                        << QStringLiteral("-Principal = $1,234.50");
    // The same text as with the parentheses format, which shows the negative code does not change
    // the result here.
    QTest::newRow("en_US negative, minus format") << usMinus << principal << -amount
                                                  << QStringLiteral("-Principal = $1,234.50");
    // The pattern's own negative section wins, so its parentheses are used rather than a minus.
    QTest::newRow("en_US negative section") << us() << QStringLiteral("$,0.00;($,0.00)") << -amount
                                            << QStringLiteral("($1,234.50)");
    // Zero takes the positive form with its two decimals.
    QTest::newRow("en_US zero") << us() << QStringLiteral("P&I = $,0.00") << qint64(0)
                                << QStringLiteral("P&I = $0.00");
    // The locale's symbol after the number, with its blank.
    QTest::newRow("de_DE") << euro() << principal << amount << QStringLiteral("Principal = 1.234,50 \u20ac");
    // Raw 71946060 is 7194.6060. The dropped 60 is past half, so it becomes 7.194,61 with the
    // symbol after.
    QTest::newRow("de_DE group row item") << euro() << QStringLiteral("Payment this year (P&I) = $,0.00")
                                          << qint64(71946060) << QStringLiteral("Payment this year (P&I) = 7.194,61 \u20ac");
    // The minus goes first, and the symbol keeps its place after the number.
    QTest::newRow("de_DE negative") << euro() << principal << -amount
                                    << QStringLiteral("-Principal = 1.234,50 \u20ac");
    // -0.0049 rounds to zero, so there is no minus.
    QTest::newRow("de_DE rounds to zero") << euro() << principal << qint64(-49) << QStringLiteral("Principal = 0,00 \u20ac");
    // The pattern's negative section wraps the symbol and number in its parentheses.
    QTest::newRow("de_DE negative section") << euro() << QStringLiteral("$,0.00;($,0.00)") << -amount
                                            << QStringLiteral("(1.234,50 \u20ac)");
    // The no-break space groups the whole part.
    QTest::newRow("de_DE no-break space groups")
        << noBreakSpaceGroups() << principal << amount << QStringLiteral("Principal = 1\u00a0234,50 \u20ac");
    // The pattern keeps its two decimals where the locale's money has none.
    RegionalSettings yen = us();
    // The locale's money has zero decimals, yet the pattern's ".00" still gives two. The US
    // positive code puts the symbol before the number with no blank.
    yen.currencySymbol = "\uffe5";
    yen.currencyDecimals = 0;
    QTest::newRow("ja_JP") << yen << principal << amount << QStringLiteral("Principal = \uffe51,234.50");
    // Before the number with a blank; after it without one.
    RegionalSettings franc = us();
    // Code 2 puts the symbol before the number with a blank.
    franc.currencySymbol = "Fr.";
    franc.positiveCurrencyFormat = 2;
    franc.negativeCurrencyFormat = 1; // "-Fr.1": no blank for a negative amount
    // The group mark is an apostrophe.
    franc.thousandSeparator = "'";
    // The symbol, a blank, then the number grouped with apostrophes.
    QTest::newRow("symbol and blank before") << franc << principal << amount << QStringLiteral("Principal = Fr. 1'234.50");
    // For a negative amount the symbol stands next to the number as code 1 gives it, and the minus
    // moves to the front of the whole text.
    QTest::newRow("negative placement") << franc << principal << -amount << QStringLiteral("-Principal = Fr.1'234.50");
    RegionalSettings after = euro();
    // Code 1 puts the symbol after the number with no blank.
    after.positiveCurrencyFormat = 1;
    QTest::newRow("symbol after, no blank") << after << principal << amount << QStringLiteral("Principal = 1.234,50\u20ac");
    // A symbol holding a "$" is the symbol, not the pattern's mark.
    RegionalSettings real = euro();
    // The symbol is put in once. The '$' inside it is not replaced a second time.
    real.currencySymbol = "R$";
    // Code 2 places the symbol before the number with a blank.
    real.positiveCurrencyFormat = 2;
    QTest::newRow("symbol with a dollar sign") << real << principal << amount << QStringLiteral("Principal = R$ 1.234,50");
    // Only the pattern's own "$" is money.
    QTest::newRow("no dollar sign") << euro() << QStringLiteral(",0.00") << amount << QStringLiteral("1.234,50");
    // The quoted '$' is literal text, so it stays a dollar and is not replaced by the euro symbol.
    QTest::newRow("quoted dollar sign") << euro() << QStringLiteral("'$',0.00") << amount << QStringLiteral("$1.234,50");
}

// The pattern goes in as UTF-8, and the amount comes straight from its raw count.
void TestFormat::formatMoneyPattern()
{
    QFETCH(RegionalSettings, settings);
    QFETCH(QString, pattern);
    QFETCH(qint64, raw);
    QFETCH(QString, expected);
    QCOMPARE(text(calvora::formatMoneyPattern(pattern.toStdString(), Currency::fromRaw(raw), settings)), expected);
}

// A date is a double whose whole part counts days and whose fraction is the time of day.
void TestFormat::formatDate_data()
{
    QTest::addColumn<RegionalSettings>("settings");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("date");
    QTest::addColumn<QString>("expected");

    // Only the short month names change, and 'mmm' takes its text from them, multi-byte letters
    // included.
    RegionalSettings french = us();
    french.shortMonthNames = {"janv.", "f\u00e9vr.", "mars",  "avr.", "mai",  "juin",
                              "juil.", "ao\u00fbt",  "sept.", "oct.", "nov.", "d\u00e9c."};

    QTest::newRow("month text") << us() << QStringLiteral("mmm yyyy") << encodeDate(2025, 1, 15)
                                << QStringLiteral("Jan 2025");
    QTest::newRow("December") << us() << QStringLiteral("mmm yyyy") << encodeDate(2004, 12, 1)
                              << QStringLiteral("Dec 2004");
    // A time late in the day must not roll the date into the next year.
    QTest::newRow("time of day ignored") << us() << QStringLiteral("mmm yyyy")
                                         << encodeDate(2004, 12, 31) + 0.99 << QStringLiteral("Dec 2004");
    QTest::newRow("locale month names") << french << QStringLiteral("mmm yyyy") << encodeDate(2024, 2, 1)
                                        << QStringLiteral("f\u00e9vr. 2024");
    // Upper-case codes read the same as lower-case ones.
    QTest::newRow("upper case letters")
        << us() << QStringLiteral("MMM YYYY") << encodeDate(2024, 8, 1) << QStringLiteral("Aug 2024");
    // Doubled codes pad to two digits, and "yy" gives the last two digits of the year.
    QTest::newRow("two digits") << us() << QStringLiteral("dd/mm/yy") << encodeDate(2024, 2, 5)
                                << QStringLiteral("05/02/24");
    // Single codes write the day and month without padding.
    QTest::newRow("one digit") << us() << QStringLiteral("d.m.yyyy") << encodeDate(2024, 2, 5)
                               << QStringLiteral("5.2.2024");
    // Single codes never cut a two-digit day or month.
    QTest::newRow("two-digit days stay two")
        << us() << QStringLiteral("d-m") << encodeDate(2024, 11, 23) << QStringLiteral("23-11");
    // Single and double quotes both keep words such as "month" and "day" from being read as codes.
    QTest::newRow("quoted letters") << us() << QStringLiteral("'month' mmm, \"day\" d")
                                    << encodeDate(2024, 3, 9) << QStringLiteral("month Mar, day 9");
    // "yyyy" pads year 5 to four digits, and "yy" to two.
    QTest::newRow("year below 1000") << us() << QStringLiteral("yyyy yy") << encodeDate(5, 6, 7)
                                     << QStringLiteral("0005 05");
    // A value before day 0 still yields a full date.
    QTest::newRow("before day 0") << us() << QStringLiteral("yyyy-mm-dd") << -1.25
                                  << QStringLiteral("1899-12-29");
}

void TestFormat::formatDate()
{
    QFETCH(RegionalSettings, settings);
    QFETCH(QString, pattern);
    QFETCH(double, date);
    QFETCH(QString, expected);
    QCOMPARE(text(calvora::formatDate(pattern.toStdString(), date, settings)), expected);
}

// The raw column is checked only for Ok rows. Failing rows carry 0 only to fill the table.
void TestFormat::parseCurrency_data()
{
    QTest::addColumn<RegionalSettings>("settings");
    QTest::addColumn<QString>("input");
    QTest::addColumn<ParseResult>("result");
    QTest::addColumn<qint64>("raw");

    // Short names keep each row on one line.
    const auto ok = ParseResult::Ok;
    const auto invalid = ParseResult::Invalid;
    const auto outOfRange = ParseResult::OutOfRange;
    // 234.50 reads as 2345000 ten-thousandths.
    QTest::newRow("amount") << us() << QStringLiteral("234.50") << ok << qint64(2345000);
    // Blanks and tabs around the text are skipped, but a blank between the sign and the digits is
    // not.
    QTest::newRow("blanks and minus") << us() << QStringLiteral(" \t-234.5 \t") << ok << qint64(-2345000);
    QTest::newRow("plus sign") << us() << QStringLiteral("+1") << ok << qint64(10000);
    // Either side of the separator may be empty, but not both, as the separator-only row shows.
    QTest::newRow("no whole digits") << us() << QStringLiteral(".5") << ok << qint64(5000);
    QTest::newRow("no decimals after separator") << us() << QStringLiteral("5.") << ok << qint64(50000);
    // Leading zeros do not count toward the digit limit: 22 characters still read as 12.
    QTest::newRow("leading zeros") << us() << QStringLiteral("0000000000000000000012") << ok
                                   << qint64(120000);
    // The smallest unit is raw 1.
    QTest::newRow("four decimals") << us() << QStringLiteral("0.0001") << ok << qint64(1);
    // Fifth decimal and beyond: exactly 5 is a tie to the even count.
    QTest::newRow("0.00005 ties to 0") << us() << QStringLiteral("0.00005") << ok << qint64(0);
    // 0.00015 keeps 1, which is odd, and the dropped 5 is a tie, so it goes up to 2.
    QTest::newRow("0.00015 ties to 2") << us() << QStringLiteral("0.00015") << ok << qint64(2);
    // 0.00025 keeps the even 2 on a tie.
    QTest::newRow("0.00025 ties to 2") << us() << QStringLiteral("0.00025") << ok << qint64(2);
    // Any non-zero digit after the 5 puts the value past half, so it rounds up to 3.
    QTest::newRow("0.000250000001 rounds up") << us() << QStringLiteral("0.000250000001") << ok << qint64(3);
    // Digits below half round down to 1.
    QTest::newRow("0.000149999 rounds down") << us() << QStringLiteral("0.000149999") << ok << qint64(1);
    // The magnitude ties from the odd 3 up to 4, and the sign is then applied.
    QTest::newRow("-0.00035 ties to -4") << us() << QStringLiteral("-0.00035") << ok << qint64(-4);
    QTest::newRow("-0.00025 ties to -2") << us() << QStringLiteral("-0.00025") << ok << qint64(-2);
    // Zeros after the 5 leave it an exact tie.
    QTest::newRow("trailing zeros after the tie") << us() << QStringLiteral("0.000150000") << ok << qint64(2);
    QTest::newRow("max") << us() << QStringLiteral("922337203685477.5807") << ok << RawMax;
    QTest::newRow("min") << us() << QStringLiteral("-922337203685477.5808") << ok << RawMin;
    // One unit past the largest amount is reported as OutOfRange rather than wrapped.
    QTest::newRow("just above max") << us() << QStringLiteral("922337203685477.5808") << outOfRange
                                    << qint64(0);
    QTest::newRow("just below min") << us() << QStringLiteral("-922337203685477.5809") << outOfRange
                                    << qint64(0);
    // ...5807|5 is a tie; 5807 is odd, so it rounds to 5808, out of range.
    QTest::newRow("tie rounding out of range")
        << us() << QStringLiteral("922337203685477.58075") << outOfRange << qint64(0);
    // ...5806|5 is a tie; 5806 is even and stays.
    QTest::newRow("tie staying in range")
        << us() << QStringLiteral("922337203685477.58065") << ok << RawMax - 1;
    // Sixteen whole digits exceed the fifteen the range allows.
    QTest::newRow("sixteen whole digits")
        << us() << QStringLiteral("1000000000000000") << outOfRange << qint64(0);
    // A well-formed amount that is too large reports OutOfRange, not Invalid.
    QTest::newRow("huge") << us() << QStringLiteral("-99999999999999999999999999") << outOfRange << qint64(0);
    QTest::newRow("empty") << us() << QString() << invalid << qint64(0);
    QTest::newRow("blanks only") << us() << QStringLiteral("  ") << invalid << qint64(0);
    QTest::newRow("sign only") << us() << QStringLiteral("-") << invalid << qint64(0);
    QTest::newRow("separator only") << us() << QStringLiteral(".") << invalid << qint64(0);
    QTest::newRow("two separators") << us() << QStringLiteral("1.2.3") << invalid << qint64(0);
    // Group marks are not accepted in typed amounts.
    QTest::newRow("grouped") << us() << QStringLiteral("1,234.50") << invalid << qint64(0);
    QTest::newRow("letter") << us() << QStringLiteral("12a") << invalid << qint64(0);
    // Unlike parseDouble, currency input takes no exponent.
    QTest::newRow("exponent") << us() << QStringLiteral("1e5") << invalid << qint64(0);
    QTest::newRow("blank after sign") << us() << QStringLiteral("- 5") << invalid << qint64(0);
    // A currency symbol in the input makes it Invalid.
    QTest::newRow("currency symbol") << us() << QStringLiteral("$5") << invalid << qint64(0);
    QTest::newRow("inner blank") << us() << QStringLiteral("1 000") << invalid << qint64(0);
    QTest::newRow("two signs") << us() << QStringLiteral("+-1") << invalid << qint64(0);
    // Under euro settings the comma is the decimal mark.
    QTest::newRow("comma separator") << euro() << QStringLiteral("1234,5") << ok << qint64(12345000);
    QTest::newRow("comma separator, tie") << euro() << QStringLiteral("-0,00015") << ok << qint64(-2);
    // Only the settings' decimal mark is accepted, so a point is Invalid here.
    QTest::newRow("point with comma separator") << euro() << QStringLiteral("1234.5") << invalid << qint64(0);
}

// The target starts at a raw value no row expects. An Ok result that left it unwritten therefore
// fails the comparison.
void TestFormat::parseCurrency()
{
    QFETCH(RegionalSettings, settings);
    QFETCH(QString, input);
    QFETCH(ParseResult, result);
    QFETCH(qint64, raw);
    Currency value = Currency::fromRaw(-99);
    QCOMPARE(calvora::parseCurrency(input.toStdString(), settings, value), result);
    if (result == ParseResult::Ok)
        QCOMPARE(value.raw(), raw);
}

// parseDouble reads exponents, uses the settings' decimal mark, and reports finite overflow as
// OutOfRange.
void TestFormat::parseDouble_data()
{
    QTest::addColumn<RegionalSettings>("settings");
    QTest::addColumn<QString>("input");
    QTest::addColumn<ParseResult>("result");
    QTest::addColumn<double>("value");

    const auto ok = ParseResult::Ok;
    const auto invalid = ParseResult::Invalid;
    QTest::newRow("rate") << us() << QStringLiteral(" 6.5 ") << ok << 6.5;
    QTest::newRow("exponent") << us() << QStringLiteral("1.5e3") << ok << 1500.0;
    QTest::newRow("negative exponent") << us() << QStringLiteral("-2.5E-2") << ok << -0.025;
    QTest::newRow("plus exponent") << us() << QStringLiteral("+25e+1") << ok << 250.0;
    QTest::newRow("no whole digits") << us() << QStringLiteral(".5") << ok << 0.5;
    QTest::newRow("comma separator") << euro() << QStringLiteral("1,5") << ok << 1.5;
    QTest::newRow("point with comma separator") << euro() << QStringLiteral("1.5") << invalid << 0.0;
    // 1e309 lies past the largest double.
    QTest::newRow("too large") << us() << QStringLiteral("1e309") << ParseResult::OutOfRange << 0.0;
    QTest::newRow("too large negative") << us() << QStringLiteral("-2e308") << ParseResult::OutOfRange << 0.0;
    // A value too small for a double reads as zero and counts as Ok.
    QTest::newRow("underflow reads as zero") << us() << QStringLiteral("1e-400") << ok << 0.0;
    // The largest double is reached exactly.
    QTest::newRow("largest double") << us() << QStringLiteral("1.7976931348623157e308") << ok << DBL_MAX;
    // An exponent needs at least one digit.
    QTest::newRow("exponent without digits") << us() << QStringLiteral("1e") << invalid << 0.0;
    QTest::newRow("exponent sign only") << us() << QStringLiteral("1e+") << invalid << 0.0;
    // An exponent needs a number before it.
    QTest::newRow("exponent alone") << us() << QStringLiteral("e5") << invalid << 0.0;
    // Hexadecimal input and the words for infinity and NaN are refused, so only plain decimal text
    // reads.
    QTest::newRow("hexadecimal") << us() << QStringLiteral("0x10") << invalid << 0.0;
    QTest::newRow("infinity word") << us() << QStringLiteral("inf") << invalid << 0.0;
    QTest::newRow("NaN word") << us() << QStringLiteral("nan") << invalid << 0.0;
    QTest::newRow("empty") << us() << QString() << invalid << 0.0;
}

// As in parseCurrency, the -99 start makes an unwritten Ok result fail.
void TestFormat::parseDouble()
{
    QFETCH(RegionalSettings, settings);
    QFETCH(QString, input);
    QFETCH(ParseResult, result);
    QFETCH(double, value);
    double read = -99;
    QCOMPARE(calvora::parseDouble(input.toStdString(), settings, read), result);
    if (result == ParseResult::Ok)
        QCOMPARE(read, value);
}

// No settings are involved. Integers cover the whole qint64 range with no decimal part.
void TestFormat::parseInteger_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<ParseResult>("result");
    QTest::addColumn<qint64>("value");

    QTest::newRow("term") << QStringLiteral("360") << ParseResult::Ok << qint64(360);
    QTest::newRow("blanks and minus") << QStringLiteral(" -12\t") << ParseResult::Ok << qint64(-12);
    QTest::newRow("plus") << QStringLiteral("+7") << ParseResult::Ok << qint64(7);
    QTest::newRow("max") << QStringLiteral("9223372036854775807") << ParseResult::Ok << RawMax;
    QTest::newRow("min") << QStringLiteral("-9223372036854775808") << ParseResult::Ok << RawMin;
    // Leading zeros do not count toward the digit limit.
    QTest::newRow("leading zeros") << QStringLiteral("000000000000000000000042") << ParseResult::Ok
                                   << qint64(42);
    // One past the largest qint64 is OutOfRange, not wrapped to the minimum.
    QTest::newRow("above max") << QStringLiteral("9223372036854775808") << ParseResult::OutOfRange
                               << qint64(0);
    QTest::newRow("below min") << QStringLiteral("-9223372036854775809") << ParseResult::OutOfRange
                               << qint64(0);
    // 2^64 overflows even an unsigned 64-bit count and is still reported as OutOfRange.
    QTest::newRow("twenty digits") << QStringLiteral("18446744073709551616") << ParseResult::OutOfRange
                                   << qint64(0);
    QTest::newRow("decimal") << QStringLiteral("1.5") << ParseResult::Invalid << qint64(0);
    QTest::newRow("empty") << QString() << ParseResult::Invalid << qint64(0);
    QTest::newRow("sign only") << QStringLiteral("+") << ParseResult::Invalid << qint64(0);
    QTest::newRow("letters") << QStringLiteral("12x") << ParseResult::Invalid << qint64(0);
}

// std::int64_t and qint64 have the same width, so the cast for the comparison loses nothing.
void TestFormat::parseInteger()
{
    QFETCH(QString, input);
    QFETCH(ParseResult, result);
    QFETCH(qint64, value);
    std::int64_t read = -99;
    QCOMPARE(calvora::parseInteger(input.toStdString(), read), result);
    if (result == ParseResult::Ok)
        QCOMPARE(qint64(read), value);
}

// isNumberCharacter takes one code point. It is true for the settings' digits, the two signs and a
// decimal separator of one character.
void TestFormat::numberCharacters_data()
{
    QTest::addColumn<RegionalSettings>("settings");
    QTest::addColumn<uint>("character");
    QTest::addColumn<bool>("number");

    RegionalSettings superscripts = us();
    // The digits are a UTF-32 string, so any code point listed in it counts as a digit.
    superscripts.digits = U"0123456789\u00b2\u00b3\u00b9";
    RegionalSettings twoCharacterSeparator = us();
    // A separator of two characters cannot match one code point, so the point is refused here.
    twoCharacterSeparator.decimalSeparator = "..";
    RegionalSettings multiByteSeparator = us();
    // The separator is stored as several UTF-8 bytes, yet it matches as a single code point.
    multiByteSeparator.decimalSeparator = "\u066b"; // Arabic decimal separator

    QTest::newRow("digit") << us() << uint(U'7') << true;
    QTest::newRow("plus") << us() << uint(U'+') << true;
    QTest::newRow("minus") << us() << uint(U'-') << true;
    QTest::newRow("point in US") << us() << uint(U'.') << true;
    // The group mark is not a number character, just as parseCurrency refuses grouped input.
    QTest::newRow("comma in US") << us() << uint(U',') << false;
    QTest::newRow("letter") << us() << uint(U'a') << false;
    // Blanks are not number characters, even though the parsers skip them at the ends.
    QTest::newRow("blank") << us() << uint(U' ') << false;
    QTest::newRow("comma with comma separator") << euro() << uint(U',') << true;
    QTest::newRow("point with comma separator") << euro() << uint(U'.') << false;
    QTest::newRow("superscript two as a locale digit") << superscripts << uint(U'\u00b2') << true;
    QTest::newRow("superscript two elsewhere") << us() << uint(U'\u00b2') << false;
    QTest::newRow("separator of two characters") << twoCharacterSeparator << uint(U'.') << false;
    QTest::newRow("separator of several bytes") << multiByteSeparator << uint(U'\u066b') << true;
}

// The code point travels as uint, a type QtTest columns already take, and is cast back to char32_t
// for the call.
void TestFormat::numberCharacters()
{
    QFETCH(RegionalSettings, settings);
    QFETCH(uint, character);
    QFETCH(bool, number);
    QCOMPARE(settings.isNumberCharacter(static_cast<char32_t>(character)), number);
}

// setlocale with a null locale only reports the current one. The result is copied because the next
// setlocale call may overwrite the returned text.
void TestFormat::cLocaleGivesUsEnglish()
{
    // The C locale is always there and says nothing about money.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Every C library provides the C locale, so the row runs the same everywhere.
    std::setlocale(LC_ALL, "C");
    const RegionalSettings read = RegionalSettings::fromProcessLocale();
    // The locale is restored before any QCOMPARE, since a failing compare returns early and would
    // otherwise leave the process in C.
    std::setlocale(LC_ALL, previous.c_str());

    const RegionalSettings expected = RegionalSettings::usEnglish();
    QCOMPARE(text(read.currencySymbol), QStringLiteral("$"));
    QCOMPARE(read.positiveCurrencyFormat, expected.positiveCurrencyFormat);
    QCOMPARE(read.negativeCurrencyFormat, expected.negativeCurrencyFormat);
    QCOMPARE(text(read.decimalSeparator), QStringLiteral("."));
    QCOMPARE(text(read.thousandSeparator), QStringLiteral(","));
    QCOMPARE(read.currencyDecimals, 2);
    QCOMPARE(text(read.shortMonthNames[0]), QStringLiteral("Jan"));
    QCOMPARE(text(read.shortMonthNames[11]), QStringLiteral("Dec"));
    // The digit strings are compared as a whole with ==.
    QVERIFY(read.digits == expected.digits);
    // Formatting with the read settings gives the US parentheses form, which checks the placement
    // codes end to end.
    QCOMPARE(text(calvora::formatMoney(Currency::fromRaw(-12345000), read)), QStringLiteral("($1,234.50)"));
}

// No QApplication is created, because these tests only format and parse text.
QTEST_APPLESS_MAIN(TestFormat)
#include "test_format.moc"
