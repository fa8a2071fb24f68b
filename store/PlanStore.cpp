/*
 * Reads and stores a mortgage's repayment plan: a row in the plan table holding the month to pay
 * off by, and one row per event in the event table. readPlan checks every value against the rules
 * of its event kind in kKinds. A value that breaks them becomes a ForeignValue, and the event
 * keeps its PlanEventID so that its row is left in the file untouched. savePlan checks every event
 * that fits, and the target month, before writing anything. It then works in one transaction: it
 * compares with the plan the caller expects, creates the tables, deletes rows not kept, inserts
 * the fitting events afresh, renumbers the kept ones and replaces the plan row. The same problem
 * functions serve both reading and storing.
 */
#include "PlanStore.h"

#include "Connection.h"
#include "DateTime.h"
#include "FileValues.h"
#include "Format.h"
#include "Query.h"
#include "Schema.h"
#include "Statements.h"
#include "StoreError.h"
#include "Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <set>

namespace calvora::store {

namespace {

using Event = StoredPlanEvent;

// What each kind of event is called and which of the event's columns it
// uses: those it needs, and the one it may leave empty.
struct KindDef
{
    Event::Kind kind;
    const char *text; // in the Kind column
    const char *noun; // in messages
    // Kinds that need only two columns pad the list with nullptr.
    std::array<const char *, 3> needed;
    const char *optional;
};

// For example, a yearly extra needs Amount, CalendarMonth and FromYear and may leave ToYear empty;
// a rate change may leave Mode empty.
constexpr std::array<KindDef, 4> kKinds{{
    {Event::Kind::Monthly, "monthly", "a monthly extra", {"Amount", "FromMonth", nullptr}, "ToMonth"},
    {Event::Kind::Yearly, "yearly", "a yearly extra", {"Amount", "CalendarMonth", "FromYear"}, "ToYear"},
    {Event::Kind::Once, "once", "a one-off extra", {"Amount", "AtMonth", nullptr}, "Effect"},
    {Event::Kind::Rate, "rate", "a rate change", {"Rate", "AtMonth", nullptr}, "Mode"},
}};

// The columns that hold an event's values, each used by some kinds only.
constexpr std::array<const char *, 10> kValueColumns{"Amount",  "Rate",          "FromMonth", "ToMonth",
                                                     "AtMonth", "CalendarMonth", "FromYear",  "ToYear",
                                                     "Effect",  "Mode"};

const KindDef &kindDef(Event::Kind kind)
{
    // This dereferences the found entry without a check, so kind must be one of the four in
    // kKinds.
    return *std::find_if(kKinds.begin(), kKinds.end(),
                         [kind](const KindDef &def) { return def.kind == kind; });
}

const KindDef *kindNamed(const QString &text)
{
    // The match is exact and case-sensitive; for example "Monthly" matches no kind.
    for (const KindDef &def : kKinds) {
        if (text == QLatin1StringView(def.text))
            return &def;
    }
    return nullptr;
}

bool uses(const KindDef &def, const char *column)
{
    return qstrcmp(def.optional, column) == 0 ||
           std::any_of(def.needed.begin(), def.needed.end(),
                       [column](const char *needed) { return needed && qstrcmp(needed, column) == 0; });
}

QString effectText(Event::Effect effect)
{
    // Any effect other than Recast is written as "shorten", and any mode other than Keep as
    // "repay".
    return effect == Event::Effect::Recast ? QStringLiteral("recast") : QStringLiteral("shorten");
}

QString modeText(Event::Mode mode)
{
    return mode == Event::Mode::Keep ? QStringLiteral("keep") : QStringLiteral("repay");
}

// Why a value cannot be a plan's, or empty when it can: the same rules for
// what is read and what is stored.
QString amountProblem(Currency amount)
{
    // Zero is accepted; only a negative amount is refused.
    return amount < Currency() ? QStringLiteral("is below 0: an extra is never negative") : QString();
}

QString rateProblem(double rate)
{
    // For example, 0 is refused, 100 is accepted and 100.5 is refused.
    return rate > 0 && rate <= 100 ? QString() : QStringLiteral("is not a rate above 0 and at most 100");
}

QString monthOfYearProblem(qint64 month)
{
    return month >= 1 && month <= 12 ? QString() : QStringLiteral("is not a month of the year (1 to 12)");
}

QString yearProblem(qint64 year)
{
    return year >= 1 && year <= 9999 ? QString() : QStringLiteral("is not a year from 1 to 9999");
}

QString monthProblem(PlanMonth month)
{
    const QString year = yearProblem(month.year);
    // The year is checked first, so a bad year is reported even when the month is also bad.
    return year.isEmpty() ? monthOfYearProblem(month.month) : year;
}

// A month as the file keeps it: the ISO date of its first day.
QString monthToFile(PlanMonth month)
{
    // Only year and month are kept; the day written is always 1.
    return QString::fromStdString(toIsoDate(encodeDate(month.year, month.month, 1)));
}

// A month read from the file, or why the date read is not one.
QString monthFromFile(DateTime date, PlanMonth &month)
{
    const DateParts parts = decodeDate(date);
    // Any day other than the first is refused, and month is then left unchanged.
    if (parts.day != 1)
        return QStringLiteral("is not a month: the first day of a month, written as YYYY-MM-01");
    month = {parts.year, parts.month};
    return {};
}

// One row of a plan table as read, its values checked one by one: a value
// that does not fit becomes a ForeignValue with the reason, and is named as
// FileValues names the values that do not fit their column type.
class CheckedRow
{
public:
    CheckedRow(const Query &query, int row) : m_query(query)
    {
        // Copies every column of the row, calculated ones included; refusing a value changes only
        // this copy, never the query.
        for (int i = 0; i < int(query.fields().size()); ++i)
            m_row.push_back(query.viewValue(row, i));
    }

    QVariant &operator[](const char *column)
    {
        return m_row[m_query.field(QString::fromLatin1(column)).index()];
    }
    bool fits(const char *column) { return !Field::isForeign((*this)[column]); }
    bool isNull(const char *column) { return !(*this)[column].isValid(); }
    // Marks a value that does not fit; a value marked already keeps its reason.
    void refuse(const char *column, const QString &reason)
    {
        QVariant &value = (*this)[column];
        if (Field::isForeign(value))
            return;
        const Field &field = m_query.field(QString::fromLatin1(column));
        // The value is converted to its file form (a date back to ISO text) so that the message
        // and the ForeignValue show what the file holds; a NULL becomes a ForeignValue with no
        // stored value.
        value = QVariant::fromValue(
            ForeignValue{value.isValid() ? toFile(value, field.type()) : QVariant(), reason});
    }
    void check(const char *column, const QString &problem)
    {
        if (!problem.isEmpty())
            refuse(column, problem);
    }
    QStringList foreignValues() const
    {
        return foreignValueTexts(*m_query.table(), m_query.fields(), {m_row});
    }

private:
    const Query &m_query;
    Row m_row;
};

// Reads a date column's month, checking it; false when it does not fit.
bool readMonth(CheckedRow &row, const char *column, PlanMonth &month)
{
    // A value already foreign is not read again. Callers test for NULL first, since a NULL would
    // read as day 0.
    if (!row.fits(column))
        return false;
    row.check(column, monthFromFile(row[column].toDouble(), month));
    return row.fits(column);
}

Event readEvent(const Query &query, int at)
{
    CheckedRow row(query, at);
    Event event;
    const KindDef *def = nullptr;
    // A Kind that is already foreign because of its storage type leaves def null with its first
    // reason. With no kind, none of the value columns are checked, but the event still does not
    // fit.
    if (row.isNull("Kind"))
        row.refuse("Kind", QStringLiteral("is missing: an event is of a kind"));
    else if (row.fits("Kind") && !(def = kindNamed(row["Kind"].toString())))
        row.refuse("Kind", QStringLiteral("is not a kind of plan event (monthly, yearly, once or rate)"));

    if (def) {
        event.kind = def->kind;
        const QString noun = QString::fromLatin1(def->noun);
        // Columns the kind does not use must be NULL, and needed ones must be present; only the
        // optional one may be NULL. For example, a monthly extra with a Rate gets Rate refused.
        for (const char *column : kValueColumns) {
            if (!uses(*def, column)) {
                if (!row.isNull(column))
                    row.refuse(column, QStringLiteral("is not a value of %1").arg(noun));
            } else if (row.isNull(column) && qstrcmp(column, def->optional) != 0) {
                row.refuse(column, QStringLiteral("is missing: %1 needs it").arg(noun));
            }
        }
        // A value refused just above (for example a missing one) is not read into the event.
        auto used = [&](const char *column) {
            return uses(*def, column) && !row.isNull(column) && row.fits(column);
        };
        if (used("Amount")) {
            // The amount is read as a raw count of ten-thousandths, as fromFile took it for a
            // Money column.
            event.amount = Currency::fromRaw(row["Amount"].toLongLong());
            row.check("Amount", amountProblem(event.amount));
        }
        if (used("Rate")) {
            event.rate = row["Rate"].toDouble();
            row.check("Rate", rateProblem(event.rate));
        }
        if (used("FromMonth"))
            readMonth(row, "FromMonth", event.from);
        if (used("AtMonth"))
            readMonth(row, "AtMonth", event.at);
        if (used("ToMonth")) {
            PlanMonth to;
            // event.to stays unset when ToMonth is NULL or not the first day of a month.
            if (readMonth(row, "ToMonth", to))
                event.to = to;
        }
        if (used("CalendarMonth")) {
            event.calendarMonth = int(row["CalendarMonth"].toLongLong());
            row.check("CalendarMonth", monthOfYearProblem(event.calendarMonth));
        }
        if (used("FromYear")) {
            event.fromYear = int(row["FromYear"].toLongLong());
            row.check("FromYear", yearProblem(event.fromYear));
        }
        if (used("ToYear")) {
            event.toYear = int(row["ToYear"].toLongLong());
            row.check("ToYear", yearProblem(*event.toYear));
        }
        // Not given: a shorter term, a new payment.
        if (used("Effect")) {
            const QString effect = row["Effect"].toString();
            // "shorten" leaves the event's default; any other text is refused.
            if (effect == effectText(Event::Effect::Recast))
                event.effect = Event::Effect::Recast;
            else if (effect != effectText(Event::Effect::Shorten))
                row.refuse("Effect",
                           QStringLiteral("is not an effect of a one-off extra (shorten or recast)"));
        }
        if (used("Mode")) {
            const QString mode = row["Mode"].toString();
            if (mode == modeText(Event::Mode::Keep))
                event.mode = Event::Mode::Keep;
            else if (mode != modeText(Event::Mode::Repay))
                row.refuse("Mode", QStringLiteral("is not a mode of a rate change (repay or keep)"));
        }
    }
    // All of the row's refused values are collected, including those refused by fromFile for their
    // storage type.
    event.foreignValues = row.foreignValues();
    if (!event.fits())
        event.keptRow = toFile(row["PlanEventID"], FieldType::AutoInc).toLongLong();
    return event;
}

// Opens a query on a plan table for one mortgage.
void openPlanQuery(Query &query, const QueryText &text, qint64 mortgageId)
{
    query.setSql(text);
    query.setParameter(QStringLiteral("MortgageID"), mortgageId);
    query.open();
}

// Why an event cannot be stored, or empty: the same rules as for reading.
QString eventProblem(const Event &event, const RegionalSettings &settings)
{
    auto problem = [](const QString &what, const QString &value, const QString &why) {
        // For example, a rate change with rate 120 gives "a rate change has the rate 120, which is
        // not a rate above 0 and at most 100".
        return why.isEmpty() ? QString() : QStringLiteral("has %1 %2, which %3").arg(what, value, why);
    };
    // Year and month are joined by '-', with no padding.
    auto monthText = [](PlanMonth month) { return QStringLiteral("%1-%2").arg(month.year).arg(month.month); };
    const KindDef &def = kindDef(event.kind);
    QStringList problems;
    if (uses(def, "Amount"))
        problems << problem(QStringLiteral("the amount"),
                            QString::fromStdString(formatMoney(event.amount, settings)),
                            amountProblem(event.amount));
    if (uses(def, "Rate"))
        problems << problem(QStringLiteral("the rate"), QString::number(event.rate), rateProblem(event.rate));
    if (uses(def, "FromMonth"))
        problems << problem(QStringLiteral("the first month"), monthText(event.from),
                            monthProblem(event.from));
    // An optional end month or end year is checked only when it is set.
    if (uses(def, "ToMonth") && event.to)
        problems << problem(QStringLiteral("the last month"), monthText(*event.to), monthProblem(*event.to));
    if (uses(def, "AtMonth"))
        problems << problem(QStringLiteral("the month"), monthText(event.at), monthProblem(event.at));
    if (uses(def, "CalendarMonth"))
        problems << problem(QStringLiteral("the month of the year"), QString::number(event.calendarMonth),
                            monthOfYearProblem(event.calendarMonth));
    if (uses(def, "FromYear"))
        problems << problem(QStringLiteral("the first year"), QString::number(event.fromYear),
                            yearProblem(event.fromYear));
    if (uses(def, "ToYear") && event.toYear)
        problems << problem(QStringLiteral("the last year"), QString::number(*event.toYear),
                            yearProblem(*event.toYear));
    // Checks that passed left empty strings; only the first remaining problem is reported.
    problems.removeAll(QString());
    return problems.isEmpty() ? QString()
                              : QStringLiteral("%1 %2").arg(QString::fromLatin1(def.noun), problems.first());
}

// Runs a prepared statement with its values bound in order.
void run(Connection &connection, const QString &text, const QVariantList &values)
{
    QSqlQuery sql(connection.database());
    if (!sql.prepare(text))
        throw connection.failure(QStringLiteral("Could not store the plan"), sql.lastError());
    // Values are bound by position, so their order must match the statement's placeholders.
    for (const QVariant &value : values)
        sql.addBindValue(value);
    if (!sql.exec())
        throw connection.failure(QStringLiteral("Could not store the plan"), sql.lastError());
}

// The values of an event's row in the order of addPlanEventStatement.
QVariantList eventValues(qint64 mortgageId, qint64 position, const Event &event)
{
    const KindDef &def = kindDef(event.kind);
    const QVariant none;
    // A column the kind does not use is written as NULL, which is what readEvent requires, so a
    // stored event reads back as fitting.
    auto value = [&](const char *column, const QVariant &given) { return uses(def, column) ? given : none; };
    // A month a kind does not use need not be one.
    auto month = [&](const char *column, const std::optional<PlanMonth> &given) {
        return uses(def, column) && given ? QVariant(monthToFile(*given)) : none;
    };
    // The value columns follow the order of kValueColumns, after the mortgage, the position and
    // the kind's text.
    return {mortgageId,
            position,
            QString::fromLatin1(def.text),
            value("Amount", qint64(event.amount.raw())),
            value("Rate", event.rate),
            month("FromMonth", event.from),
            month("ToMonth", event.to),
            month("AtMonth", event.at),
            value("CalendarMonth", event.calendarMonth),
            value("FromYear", event.fromYear),
            value("ToYear", event.toYear ? QVariant(*event.toYear) : none),
            value("Effect", effectText(event.effect)),
            value("Mode", modeText(event.mode))};
}

} // namespace

QStringList StoredPlan::foreignValues() const
{
    // Gives the target's foreign values first, then each event's in plan order.
    QStringList found = targetForeignValues;
    for (const StoredPlanEvent &event : events)
        found << event.foreignValues;
    return found;
}

StoredPlan readPlan(Connection &connection, qint64 mortgageId)
{
    StoredPlan plan;
    ConnectionUse use(connection);
    // A file without a plan table yields no target and no error; only the first row of the plan
    // query is read.
    if (hasTable(connection, planTable().name)) {
        Query query(connection, QStringLiteral("qPlan"));
        openPlanQuery(query, planQuery(), mortgageId);
        if (query.viewRowCount() > 0) {
            CheckedRow row(query, 0);
            PlanMonth target;
            // A NULL target means no target, not a foreign one.
            if (!row.isNull("TargetMonth") && readMonth(row, "TargetMonth", target))
                plan.target = target;
            plan.targetForeignValues = row.foreignValues();
        }
    }
    if (hasTable(connection, planEventTable().name)) {
        Query query(connection, QStringLiteral("qPlanEvent"));
        openPlanQuery(query, planEventQuery(), mortgageId);
        // Gives one event per row, in the order the event query returns them.
        for (int row = 0; row < query.viewRowCount(); ++row)
            plan.events.push_back(readEvent(query, row));
    }
    return plan;
}

void savePlan(Connection &connection, qint64 mortgageId, const StoredPlan &plan, const StoredPlan *expected)
{
    for (std::size_t i = 0; i < plan.events.size(); ++i) {
        const StoredPlanEvent &event = plan.events[i];
        // Events kept as the file holds them are skipped here because their rows are not
        // rewritten. The number in the message is the event's 1-based place in the plan.
        if (!event.fits())
            continue;
        const QString problem = eventProblem(event, connection.regionalSettings());
        if (!problem.isEmpty())
            throw StoreError(QStringLiteral("The plan was not stored: event %1, %2. Nothing was changed.")
                                 .arg(i + 1)
                                 .arg(problem));
    }
    // Nothing has been written yet, so either throw leaves the file unchanged.
    if (plan.target && !monthProblem(*plan.target).isEmpty())
        throw StoreError(QStringLiteral("The plan was not stored: the month to pay off by, %1-%2, %3. "
                                        "Nothing was changed.")
                             .arg(plan.target->year)
                             .arg(plan.target->month)
                             .arg(monthProblem(*plan.target)));

    // Every write below runs inside this transaction and is committed only at the end.
    Transaction transaction(connection);
    // This is read before the schema statements below, which would make the tables exist.
    const bool hasTables =
        hasTable(connection, planTable().name) || hasTable(connection, planEventTable().name);
    // The plan is read again inside the transaction, so any difference from what the caller saw
    // stops the store; a null expected skips this check.
    if (expected && !(readPlan(connection, mortgageId) == *expected))
        throw StoreError(QStringLiteral("The plan was not stored: another program changed this mortgage's plan "
                                        "in the file since it was read. It is shown as the file holds it now; "
                                        "make the change again if it is still wanted."));
    // An empty plan in a file that never had one: nothing to store.
    if (!hasTables && plan.isEmpty())
        return;
    // The plan tables are made ready before any plan row is touched.
    for (const QString &statement : planSchemaStatements())
        run(connection, statement, {});

    // The rows kept as the file holds them stay; every other row of the
    // plan goes.
    std::set<qint64> kept;
    for (const StoredPlanEvent &event : plan.events) {
        if (!event.fits())
            kept.insert(event.keptRow);
    }
    std::set<qint64> stored;
    {
        // Collects the PlanEventID of every row this mortgage has in the file now.
        QSqlQuery sql(connection.database());
        sql.prepare(QStringLiteral("SELECT PlanEventID FROM tblPlanEvent WHERE MortgageID = ?"));
        sql.addBindValue(mortgageId);
        if (!sql.exec())
            throw connection.failure(QStringLiteral("Could not store the plan"), sql.lastError());
        while (sql.next())
            stored.insert(sql.value(0).toLongLong());
    }
    if (kept.empty()) {
        // With no kept rows, every event row of the mortgage is deleted in one statement.
        run(connection, deletePlanEventsStatement(mortgageId), {});
    } else {
        // Each kept row must still belong to this mortgage in the file; if another program deleted
        // it, the store stops before changing any event row.
        for (const qint64 row : kept) {
            if (!stored.contains(row))
                throw StoreError(
                    QStringLiteral("The plan was not stored: an event kept as the file held it (the plan "
                                   "event with PlanEventID "
                                   "%1) is no longer in the plan in the file. Nothing was changed.")
                        .arg(row));
        }
        for (const qint64 row : stored) {
            // Rows not kept are deleted one by one; kept rows stay untouched apart from their
            // Position.
            if (!kept.contains(row))
                run(connection, QStringLiteral("DELETE FROM tblPlanEvent WHERE PlanEventID = ?"), {row});
        }
    }
    if (std::any_of(plan.events.begin(), plan.events.end(),
                    [](const StoredPlanEvent &event) { return event.fits(); }))
        requireNextKey(connection, planEventTable());
    // Position is the event's index in the plan, so a kept event at index 1 between two new ones
    // gets Position 1; fitting events are inserted as new rows.
    for (std::size_t i = 0; i < plan.events.size(); ++i) {
        const StoredPlanEvent &event = plan.events[i];
        if (event.fits())
            run(connection, addPlanEventStatement(), eventValues(mortgageId, qint64(i), event));
        else
            run(connection, QStringLiteral("UPDATE tblPlanEvent SET Position = ? WHERE PlanEventID = ?"),
                {qint64(i), event.keptRow});
    }

    // A month to pay off by that does not fit stays as stored until another
    // is given.
    if (plan.target || plan.targetForeignValues.isEmpty()) {
        run(connection, deletePlanStatement(mortgageId), {});
        if (!plan.isEmpty())
            run(connection, addPlanStatement(),
                {mortgageId, plan.target ? QVariant(monthToFile(*plan.target)) : QVariant()});
    }
    // Only this commit makes the deletions, inserts and updates above take effect.
    transaction.commit();
}

} // namespace calvora::store
