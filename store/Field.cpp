/*
 * Reads and writes one column of a query's current record, converting between the column's
 * FieldType and whole numbers, doubles, amounts, dates and text. Each getter reads through
 * Query::currentValue and throws ConvertError on a ForeignValue, while NULL reads as zero or
 * empty. The setters hand work to one another by column type: setInteger on a Money column goes
 * through setCurrency, and setDouble on a whole-number column goes through setInteger. Each path
 * ends in assign, which passes the value to Query::setCurrentValue. Text typed by a person goes in
 * through setText and comes back out through defaultText, both using the connection's regional
 * settings.
 */
#include "Field.h"
#include "QtText.h"

#include "Connection.h"
#include "Errors.h"
#include "Format.h"
#include "Query.h"
#include "StoreError.h"

#include <cmath>
#include <limits>

namespace calvora::store {

namespace {

// The whole number a double stands for, ties to even, or false when it does
// not fit a 64-bit integer.
bool roundToInteger(double value, qint64 &result)
{
    // -2^63 is itself a qint64, so it is accepted, but 2^63 is one past the largest qint64, so the
    // upper test is >=; NaN and infinities fail isfinite.
    if (!std::isfinite(value) || value < -9.2233720368547758e18 || value >= 9.2233720368547758e18)
        return false;
    // Under the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    result = std::llrint(value);
    return true;
}

// Gives the bounds that setInteger and setText check: SmallInt is 16-bit, AutoInc and Integer are
// 32-bit, and every other type uses the full qint64 range.
std::pair<qint64, qint64> rangeOf(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
        return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case FieldType::AutoInc:
    case FieldType::Integer:
        return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    default:
        return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    }
}

} // namespace

Field::Field(Query &query, int index, QString name, FieldType type, bool asMoney, int size, bool calculated)
    : m_query(query), m_index(index), m_name(std::move(name)), m_type(type), m_asMoney(asMoney), m_size(size),
      m_calculated(calculated)
{
}

bool Field::canModify() const
{
    // A value can be set only while the query is active, and never on a calculated column or an
    // AutoInc column.
    return m_query.isActive() && !m_calculated && m_type != FieldType::AutoInc;
}

// Looks the value up by this column's index in the query's current record.
QVariant Field::value() const { return m_query.currentValue(m_index); }

// A value that fromFile or CheckedRow::refuse kept as stored is recognised by its metatype alone,
// whatever value it wraps.
bool Field::isForeign(const QVariant &value) { return value.metaType() == QMetaType::fromType<ForeignValue>(); }

bool Field::isForeign() const { return isForeign(value()); }

namespace {

// A value that does not fit its column is never read as a number.
void refuseForeign(const QVariant &v, const Field &field)
{
    if (!Field::isForeign(v))
        return;
    // The message shows the value as the file stored it, together with the reason it was refused.
    const ForeignValue foreign = v.value<ForeignValue>();
    throw ConvertError(QStringLiteral("The column %1 holds '%2', which %3; replace it to use it.")
                           .arg(field.name(), foreign.stored.toString(), foreign.reason)
                           .toStdString());
}

} // namespace

qint64 Field::asInteger() const
{
    const QVariant v = value();
    refuseForeign(v, *this);
    // NULL reads as 0, not as an error.
    if (!v.isValid())
        return 0;
    switch (m_type) {
    case FieldType::Money:
        // The raw value counts ten-thousandths; dividing by Currency::Scale gives whole units,
        // rounded in whatever way Currency::dividedBy rounds.
        return qint64(Currency::fromRaw(v.toLongLong()).dividedBy(Currency::Scale).raw());
    case FieldType::Double:
    case FieldType::Date: {
        qint64 result = 0;
        // A date is a day count stored as a double, so it is rounded like any other double; a
        // value outside qint64 throws instead of wrapping.
        if (!roundToInteger(v.toDouble(), result))
            throw ConvertError(QStringLiteral("%1 of %2 does not fit a whole number").arg(v.toString(), m_name)
                                   .toStdString());
        return result;
    }
    case FieldType::Text: {
        std::int64_t result = 0;
        // The text must parse as a whole number; anything else, a decimal included, throws.
        if (parseInteger(v.toString().toStdString(), result) != ParseResult::Ok)
            throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()).toStdString());
        return result;
    }
    default:
        // The remaining types (SmallInt, Integer, AutoInc) already hold a qint64.
        return v.toLongLong();
    }
}

double Field::asDouble() const
{
    const QVariant v = value();
    refuseForeign(v, *this);
    if (!v.isValid())
        return 0;
    switch (m_type) {
    case FieldType::Money:
        return double(Currency::fromRaw(v.toLongLong()).toExtended());
    case FieldType::Text: {
        double result = 0;
        // A text column is parsed with the connection's regional settings, so the decimal
        // separator must be the one those settings give.
        if (parseDouble(v.toString().toStdString(), m_query.connection().regionalSettings(), result) !=
            ParseResult::Ok)
            throw ConvertError(
                QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()).toStdString());
        return result;
    }
    case FieldType::Double:
    case FieldType::Date:
        return v.toDouble();
    default:
        // Whole-number columns convert exactly up to 2^53; beyond that the double may round.
        return double(v.toLongLong());
    }
}

Currency Field::asCurrency() const
{
    const QVariant v = value();
    refuseForeign(v, *this);
    if (!v.isValid())
        return {};
    switch (m_type) {
    case FieldType::Money:
        return Currency::fromRaw(v.toLongLong());
    case FieldType::Double:
    case FieldType::Date:
        // A double or a day count becomes an amount through Currency::fromAmount.
        return Currency::fromAmount(v.toDouble());
    case FieldType::Text: {
        Currency result;
        if (parseCurrency(v.toString().toStdString(), m_query.connection().regionalSettings(), result) !=
            ParseResult::Ok)
            throw ConvertError(QStringLiteral("'%1' is not a valid amount").arg(v.toString()).toStdString());
        return result;
    }
    default:
        // A whole number n becomes n × Currency::Scale raw units, so 5 gives an amount of exactly
        // 5.
        return Currency::fromRawRounded(ext::Extended(v.toLongLong()) * Currency::Scale);
    }
}

DateTime Field::asDate() const
{
    // On any other column the value goes through asDouble, so a text column is parsed as a number,
    // not as an ISO date.
    if (m_type != FieldType::Date)
        return asDouble();
    const QVariant v = value();
    refuseForeign(v, *this);
    // A Date column holds the day count that fromFile decoded from ISO text; NULL gives 0.
    return v.toDouble();
}

QString Field::asString() const
{
    const QVariant v = value();
    // No ForeignValue check is made here: defaultText shows a foreign value's stored text, so such
    // a value can still be seen and replaced.
    return v.isValid() ? defaultText(v, false) : QString();
}

// Every setter ends here, so Query::setCurrentValue is the single place a value enters the record.
void Field::assign(const QVariant &value) { m_query.setCurrentValue(*this, value); }

void Field::setInteger(qint64 value)
{
    switch (m_type) {
    case FieldType::Money:
        // The whole number is scaled to raw units, so 7 stores an amount of 7, not 7
        // ten-thousandths.
        setCurrency(Currency::fromRawRounded(ext::mul(ext::Extended(value), Currency::Scale)));
        return;
    case FieldType::Double:
    case FieldType::Date:
        assign(double(value));
        return;
    case FieldType::Text:
        // Stored as its decimal digits, then limited to m_size like any other text.
        setString(QString::number(value));
        return;
    default: {
        const auto [low, high] = rangeOf(m_type);
        // For example, 40000 on a SmallInt column throws, because the range is -32768 to 32767.
        if (value < low || value > high)
            throw ConvertError(QStringLiteral("%1 is not a valid value for %2. The allowed range is %3 to %4.")
                                   .arg(value)
                                   .arg(m_name)
                                   .arg(low)
                                   .arg(high)
                                   .toStdString());
        assign(value);
    }
    }
}

void Field::setDouble(double value)
{
    switch (m_type) {
    case FieldType::Money:
        setCurrency(Currency::fromAmount(value));
        return;
    case FieldType::Double:
    case FieldType::Date:
        assign(value);
        return;
    case FieldType::Text:
        // Fifteen significant digits, so 0.1 is written as "0.1" rather than with the binary
        // remainder of the double.
        setString(QString::number(value, 'g', 15));
        return;
    default: {
        qint64 whole = 0;
        // A double goes into a whole-number column rounded (2.5 becomes 2), then setInteger checks
        // the column's range.
        if (!roundToInteger(value, whole))
            throw ConvertError(QStringLiteral("%1 is not a valid value for %2").arg(value).arg(m_name).toStdString());
        setInteger(whole);
    }
    }
}

void Field::setCurrency(Currency value)
{
    switch (m_type) {
    case FieldType::Money:
        // A Money column takes the raw count as it is, with no rounding.
        assign(qint64(value.raw()));
        return;
    case FieldType::Text:
        // Written with four decimals and the regional separator, so the text keeps every
        // ten-thousandth of the amount.
        setString(qt(formatFixed(value, 4, m_query.connection().regionalSettings())));
        return;
    case FieldType::Double:
    case FieldType::Date:
        assign(ext::toDouble(value.toExtended()));
        return;
    default:
        // A whole-number column gets the amount divided down to whole units, then setInteger's
        // range check.
        setInteger(value.dividedBy(Currency::Scale).raw());
    }
}

void Field::setDate(DateTime value)
{
    // Only a Date column keeps the day count as a date; any other column takes it as a plain
    // double through setDouble.
    if (m_type == FieldType::Date)
        assign(value);
    else
        setDouble(value);
}

void Field::setString(const QString &value)
{
    if (m_type != FieldType::Text) {
        // setText parses the text for the column's type; it sends Text columns back here, so the
        // two never call each other for the same type.
        setText(value);
        return;
    }
    // Half of a character outside the basic plane (cut off by an edit's
    // length limit or sent by another program) would be stored as bytes that
    // are not UTF-8: it is dropped.
    QString text;
    text.reserve(value.size());
    // A high surrogate with no low one after it, and a low surrogate with no high one before it,
    // both fail the tests below and are skipped.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            text += c;
            text += value.at(++i);
        } else if (!c.isSurrogate()) {
            text += c;
        }
    }
    // At most m_size units, and the cut keeps both halves of a character or neither.
    if (m_size > 0 && text.size() > m_size) {
        // The limit counts UTF-16 units. For example, with m_size 5 and four plain characters
        // followed by a surrogate pair (6 units), unit 5 is the high half, so the text is cut to 4
        // units. A size of 0 or less means no limit.
        qsizetype end = m_size;
        if (text.at(end - 1).isHighSurrogate())
            --end;
        text.truncate(end);
    }
    assign(text);
}

// An invalid QVariant is what toFile writes as NULL for the column.
void Field::clear() { assign(QVariant()); }

QString Field::defaultText(const QVariant &v, bool displayText) const
{
    if (!v.isValid())
        return {};
    if (isForeign(v))
        return v.value<ForeignValue>().stored.toString();
    const RegionalSettings &settings = m_query.connection().regionalSettings();
    switch (m_type) {
    case FieldType::Money: {
        const Currency amount = Currency::fromRaw(v.toLongLong());
        // As money, display text uses the currency format, while edit text is a fixed number with
        // the currency's decimals, so it parses back through setText.
        if (m_asMoney)
            return qt(displayText ? formatMoney(amount, settings)
                                  : formatFixed(amount, settings.currencyDecimals, settings));
        // A plain number: every decimal the amount has, and no more.
        QString text = qt(formatFixed(amount, 4, settings));
        // For example, "12.5000" becomes "12.5" and "12.0000" becomes "12". Zeros are trimmed only
        // when a separator is present, so a whole "1200" is left as it is.
        const QString separator = qt(settings.decimalSeparator);
        if (text.contains(separator)) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(separator))
                text.chop(separator.size());
        }
        return text;
    }
    case FieldType::Double: {
        QString text = QString::number(v.toDouble(), 'g', 15);
        // QString::number always writes '.', so it is replaced with the regional separator; with a
        // comma separator, 1.5 is shown as "1,5".
        return text.replace(QLatin1Char('.'), qt(settings.decimalSeparator));
    }
    case FieldType::Date:
        return qt(toIsoDate(v.toDouble()));
    case FieldType::Text:
        return v.toString();
    default:
        return QString::number(v.toLongLong());
    }
}

QString Field::displayText() const
{
    // A handler in onGetText replaces both forms; its bool says whether display text (true) or
    // edit text (false) is wanted.
    if (onGetText)
        return onGetText(*this, true);
    return defaultText(value(), true);
}

QString Field::editText() const
{
    if (onGetText)
        return onGetText(*this, false);
    return defaultText(value(), false);
}

void Field::setText(const QString &text)
{
    if (m_type == FieldType::Text) {
        setString(text);
        return;
    }
    const QString trimmed = text.trimmed();
    // Empty or blank input clears the value to NULL on every non-text column; text columns keep
    // spaces, because they leave before the trim.
    if (trimmed.isEmpty()) {
        clear();
        return;
    }
    const RegionalSettings &settings = m_query.connection().regionalSettings();
    const std::string utf8 = trimmed.toStdString();
    // fail throws, so no code after a failed check runs.
    auto fail = [&](const QString &message) { throw ConvertError(message.toStdString()); };
    switch (m_type) {
    case FieldType::Money: {
        Currency amount;
        const ParseResult result = parseCurrency(utf8, settings, amount);
        // OutOfRange is tested before the general failure so that a number too large gets its own
        // message.
        if (result == ParseResult::OutOfRange)
            fail(QStringLiteral("'%1' is too large for an amount").arg(trimmed));
        if (result != ParseResult::Ok)
            fail(QStringLiteral("'%1' is not a valid amount").arg(trimmed));
        setCurrency(amount);
        return;
    }
    case FieldType::Double: {
        double number = 0;
        const ParseResult result = parseDouble(utf8, settings, number);
        if (result == ParseResult::OutOfRange)
            fail(QStringLiteral("'%1' is out of range for %2").arg(trimmed, m_name));
        if (result != ParseResult::Ok)
            fail(QStringLiteral("'%1' is not a valid floating point value").arg(trimmed));
        setDouble(number);
        return;
    }
    case FieldType::Date: {
        DateTime date = 0;
        // Only ISO dates are accepted here; regional date formats are not.
        if (!fromIsoDate(utf8, date))
            fail(QStringLiteral("'%1' is not a valid date").arg(trimmed));
        setDate(date);
        return;
    }
    default: {
        std::int64_t number = 0;
        const ParseResult result = parseInteger(utf8, number);
        const auto [low, high] = rangeOf(m_type);
        // Two cases give the range message: the parser overflows qint64, or the number parses but
        // lies outside the column's range. For example, "70000" on a SmallInt column fails on the
        // range.
        if (result == ParseResult::OutOfRange || (result == ParseResult::Ok && (number < low || number > high)))
            fail(QStringLiteral("%1 is not a valid value for %2. The allowed range is %3 to %4.")
                     .arg(trimmed, m_name)
                     .arg(low)
                     .arg(high));
        if (result != ParseResult::Ok)
            fail(QStringLiteral("'%1' is not a valid integer value").arg(trimmed));
        // setInteger checks the range again, which this value has already passed.
        setInteger(number);
    }
    }
}

// Filters single typed characters, not their position: on Double columns 'e', the separator,
// digits and signs pass; on Money columns the separator, digits and signs; on whole-number columns
// only digits and signs. What counts as a digit is decided by the regional settings.
bool Field::isValidChar(QChar c) const
{
    const RegionalSettings &settings = m_query.connection().regionalSettings();
    const char32_t code = c.unicode();
    switch (m_type) {
    case FieldType::Text:
    case FieldType::Date:
        return true;
    case FieldType::Double:
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            return true;
        [[fallthrough]];
    case FieldType::Money:
        if (qt(settings.decimalSeparator) == QString(c))
            return true;
        [[fallthrough]];
    default:
        return settings.isDigit(code) || c == QLatin1Char('+') || c == QLatin1Char('-');
    }
}

} // namespace calvora::store
