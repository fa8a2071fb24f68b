// A mortgage's payoff plan in the database file: its own tables made when a
// plan is first stored, the plan stored whole or not at all, deleted with its
// mortgage and put back with it, and values another program wrote that do not
// fit named, never misread.

#include "Command.h"
#include "Connection.h"
#include "DeletedMortgage.h"
#include "PlanStore.h"
#include "Query.h"
#include "StoreFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace calvora;
using namespace calvora::store;

using Event = StoredPlanEvent;

// Lets StoredPlan travel through QTest data columns.
Q_DECLARE_METATYPE(StoredPlan)

namespace {

// Amounts are given raw in ten-thousandths, so 2000000 is 200.0000. Without `to`, the extra has no
// last month.
Event monthly(qint64 raw, PlanMonth from, std::optional<PlanMonth> to = {})
{
    Event event;
    event.kind = Event::Kind::Monthly;
    event.amount = Currency::fromRaw(raw);
    event.from = from;
    event.to = to;
    return event;
}

Event yearly(qint64 raw, int calendarMonth, int fromYear, std::optional<int> toYear = {})
{
    Event event;
    event.kind = Event::Kind::Yearly;
    event.amount = Currency::fromRaw(raw);
    event.calendarMonth = calendarMonth;
    event.fromYear = fromYear;
    event.toYear = toYear;
    return event;
}

// Defaults to Shorten, so a plain once() stores the effect 'shorten'.
Event once(qint64 raw, PlanMonth at, Event::Effect effect = Event::Effect::Shorten)
{
    Event event;
    event.kind = Event::Kind::Once;
    event.amount = Currency::fromRaw(raw);
    event.at = at;
    event.effect = effect;
    return event;
}

// Defaults to Repay, stored as 'repay'.
Event rateChange(double rate, PlanMonth at, Event::Mode mode = Event::Mode::Repay)
{
    Event event;
    event.kind = Event::Kind::Rate;
    event.rate = rate;
    event.at = at;
    event.mode = mode;
    return event;
}

StoredPlan planOf(std::vector<Event> events, std::optional<PlanMonth> target = {})
{
    StoredPlan plan;
    plan.events = std::move(events);
    plan.target = target;
    return plan;
}

// One of each kind with a month to pay off by.
StoredPlan everyKind()
{
    return planOf({monthly(2000000, {2028, 1}, PlanMonth{2030, 12}), yearly(10000000, 12, 2027, 2040),
                   once(300000000, {2030, 6}, Event::Effect::Recast),
                   rateChange(7.5, {2029, 1}, Event::Mode::Keep)},
                  PlanMonth{2045, 12});
}

// The plan's rows as the file holds them: each value quoted, as SQL shows it.
const QString EventRows = QStringLiteral(
    "SELECT quote(Position) || ' ' || quote(Kind) || ' ' || quote(Amount) || ' ' || quote(Rate) || ' ' || "
    "quote(FromMonth) || ' ' || quote(ToMonth) || ' ' || quote(AtMonth) || ' ' || quote(CalendarMonth) || ' "
    "' || "
    "quote(FromYear) || ' ' || quote(ToYear) || ' ' || quote(Effect) || ' ' || quote(Mode) "
    "FROM tblPlanEvent WHERE MortgageID = 7 ORDER BY Position");

// Returns the what() text of any std::exception thrown by action, or an empty string when none is
// thrown. Other throws are not caught.
QString message(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// A file with the mortgages 7 ("House A", three schedule rows) and 8
// ("Other", one), and a connection and the system's command on it.
class PlanFixture : public StoreFixture
{
public:
    PlanFixture()
    {
        // Gives the file mortgages 7 and 8 as the comment above the class describes, before the
        // connection points at it.
        addMortgageAsAnotherProgramWroteIt();
        connection.setDatabasePath(path());
        // US English settings shape the amounts in messages, such as $1.00.
        connection.setRegionalSettings(RegionalSettings::usEnglish());
    }

    QByteArray fileBytes() const
    {
        QFile file(path());
        // An empty array when the file cannot be opened. Comparing bytes proves that nothing at
        // all was written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList tables() const
    {
        return rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    }
    // What the file says of its designed tables and their indexes.
    QStringList designedSchema() const
    {
        // Type, name, owning table and SQL of the designed tables and their indexes, so any change
        // to their schema shows.
        return rows(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE tbl_name IN "
                                   "('tblMortgage', 'tblAmortization', 'tblMonth') ORDER BY name"));
    }
    qint64 planRowsOf(int mortgageId) const
    {
        // Counts the mortgage's rows in both plan tables together, so one plan row plus N events
        // gives N + 1.
        return value(QStringLiteral("SELECT (SELECT count(*) FROM tblPlan WHERE MortgageID=%1) + "
                                    "(SELECT count(*) FROM tblPlanEvent WHERE MortgageID=%1)")
                         .arg(mortgageId))
            .toLongLong();
    }

    Connection connection;
    // Declared after connection so that connection exists when the command is built on it; members
    // are built in declaration order.
    Command command{connection, QStringLiteral("MainCom")};
};

} // namespace

class TestPlanStore : public QObject
{
    Q_OBJECT

private slots:
    void planGoesInAndComesBack_data();
    void planGoesInAndComesBack();
    void storingReplacesOnlyThatMortgagesPlan();
    void tablesAreMadeOnlyWhenAPlanIsFirstStored();
    void fileWithoutPlanTablesStaysAsItWas_data();
    void fileWithoutPlanTablesStaysAsItWas();
    void deletingAMortgageTakesItsPlan_data();
    void deletingAMortgageTakesItsPlan();
    void undoBringsThePlanBackAsStored_data();
    void undoBringsThePlanBackAsStored();
    void failedStoreKeepsTheOldPlan_data();
    void failedStoreKeepsTheOldPlan();
    void foreignValuesAreNamedAndKept_data();
    void foreignValuesAreNamedAndKept();
    void foreignTargetIsNamedAndKept();
    void planTableWithoutAColumnIsNamed();
};

void TestPlanStore::planGoesInAndComesBack_data()
{
    QTest::addColumn<StoredPlan>("plan");
    // Each value is as quote() prints it, so texts carry quotes and absent values read NULL.
    QTest::addColumn<QStringList>("rows"); // Position Kind Amount Rate FromMonth ToMonth AtMonth
                                           // CalendarMonth FromYear ToYear Effect Mode
    QTest::addColumn<QString>("target");
    // An empty readBack means the plan must read back as it was stored.
    QTest::addColumn<StoredPlan>("readBack");

    QTest::newRow("a monthly extra to the end")
        << planOf({monthly(2000000, {2028, 1})})
        << QStringList{QStringLiteral(
               "0 'monthly' 2000000 NULL '2028-01-01' NULL NULL NULL NULL NULL NULL NULL")}
        << QStringLiteral("NULL") << StoredPlan();
    // The lowest and highest months the file can hold, with the smallest amount.
    QTest::newRow("a monthly extra to its last month")
        << planOf({monthly(1, {1, 1}, PlanMonth{9999, 12})})
        << QStringList{QStringLiteral(
               "0 'monthly' 1 NULL '0001-01-01' '9999-12-01' NULL NULL NULL NULL NULL NULL")}
        << QStringLiteral("NULL") << StoredPlan();
    QTest::newRow("a yearly extra to the end")
        << planOf({yearly(10000000, 1, 2027)})
        << QStringList{QStringLiteral("0 'yearly' 10000000 NULL NULL NULL NULL 1 2027 NULL NULL NULL")}
        << QStringLiteral("NULL") << StoredPlan();
    QTest::newRow("a yearly extra to its last year")
        << planOf({yearly(0, 12, 2027, 2040)})
        << QStringList{QStringLiteral("0 'yearly' 0 NULL NULL NULL NULL 12 2027 2040 NULL NULL")}
        << QStringLiteral("NULL") << StoredPlan();
    // The largest qint64 must be stored as an integer, unchanged.
    QTest::newRow("a one-off extra, shorter term")
        << planOf({once(std::numeric_limits<qint64>::max(), {2030, 6})})
        << QStringList{QStringLiteral(
               "0 'once' 9223372036854775807 NULL NULL NULL '2030-06-01' NULL NULL NULL 'shorten' NULL")}
        << QStringLiteral("NULL") << StoredPlan();
    QTest::newRow("a one-off extra, recast")
        << planOf({once(0, {2030, 6}, Event::Effect::Recast)})
        << QStringList{QStringLiteral("0 'once' 0 NULL NULL NULL '2030-06-01' NULL NULL NULL 'recast' NULL")}
        << QStringLiteral("NULL") << StoredPlan();
    QTest::newRow("a rate change, new payment")
        << planOf({rateChange(6.125, {2029, 1})})
        << QStringList{QStringLiteral(
               "0 'rate' NULL 6.125 NULL NULL '2029-01-01' NULL NULL NULL NULL 'repay'")}
        << QStringLiteral("NULL") << StoredPlan();
    // 100 is accepted as a rate and stored as a real, which quote() prints as 100.0.
    QTest::newRow("a rate change, payment kept")
        << planOf({rateChange(100, {2029, 1}, Event::Mode::Keep)})
        << QStringList{QStringLiteral(
               "0 'rate' NULL 100.0 NULL NULL '2029-01-01' NULL NULL NULL NULL 'keep'")}
        << QStringLiteral("NULL") << StoredPlan();
    // A plan with no events still gets its row in tblPlan, holding the month to pay off by.
    QTest::newRow("only a month to pay off by")
        << planOf({}, PlanMonth{2045, 12}) << QStringList() << QStringLiteral("'2045-12-01'") << StoredPlan();
    QTest::newRow("every kind in its order, with a month to pay off by")
        << everyKind()
        << QStringList{QStringLiteral("0 'monthly' 2000000 NULL '2028-01-01' '2030-12-01' NULL NULL NULL "
                                      "NULL NULL NULL"),
                       QStringLiteral("1 'yearly' 10000000 NULL NULL NULL NULL 12 2027 2040 NULL NULL"),
                       QStringLiteral(
                           "2 'once' 300000000 NULL NULL NULL '2030-06-01' NULL NULL NULL 'recast' NULL"),
                       QStringLiteral("3 'rate' NULL 7.5 NULL NULL '2029-01-01' NULL NULL NULL NULL 'keep'")}
        << QStringLiteral("'2045-12-01'") << StoredPlan();
    // Values a kind does not use are not stored.
    Event stray = monthly(5, {2028, 2});
    // These fields belong to other kinds: rate to rate changes, at to once and rate, calendarMonth
    // to yearly extras and effect to one-off extras.
    stray.rate = 3;
    stray.at = {2030, 1};
    stray.calendarMonth = 4;
    stray.effect = Event::Effect::Recast;
    QTest::newRow("values the kind does not use")
        << planOf({stray})
        << QStringList{QStringLiteral("0 'monthly' 5 NULL '2028-02-01' NULL NULL NULL NULL NULL NULL NULL")}
        << QStringLiteral("NULL") << planOf({monthly(5, {2028, 2})});
}

void TestPlanStore::planGoesInAndComesBack()
{
    QFETCH(StoredPlan, plan);
    QFETCH(QStringList, rows);
    QFETCH(QString, target);
    QFETCH(StoredPlan, readBack);
    if (readBack.isEmpty())
        readBack = plan;
    PlanFixture f;
    savePlan(f.connection, 7, plan);
    // savePlan opens the connection itself and closes it again.
    QVERIFY(!f.connection.isConnected());
    QCOMPARE(f.rows(EventRows), rows);
    // Exactly one tblPlan row for the mortgage, with NULL when there is no target.
    QCOMPARE(f.rows(QStringLiteral("SELECT quote(TargetMonth) FROM tblPlan WHERE MortgageID = 7")),
             QStringList{target});
    // Amounts are only ever integers or NULL, never reals or texts.
    QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM tblPlanEvent WHERE typeof(Amount) NOT IN "
                                    "('integer', 'null')"))
                 .toInt(),
             0);

    const StoredPlan read = readPlan(f.connection, 7);
    QVERIFY(read.foreignValues().isEmpty());
    QVERIFY(read == readBack);
    // Mortgage 8 has no plan, which reads as an empty plan.
    QVERIFY(readPlan(f.connection, 8).isEmpty());
    QVERIFY(!f.connection.isConnected());
}

void TestPlanStore::storingReplacesOnlyThatMortgagesPlan()
{
    PlanFixture f;
    const StoredPlan other = planOf({once(10000, {2011, 1})}, PlanMonth{2020, 1});
    savePlan(f.connection, 8, other);
    savePlan(f.connection, 7, everyKind());
    const StoredPlan shorter = planOf({rateChange(5, {2030, 1})});
    savePlan(f.connection, 7, shorter);
    QVERIFY(readPlan(f.connection, 7) == shorter);
    // One tblPlan row plus the single rate event; the four events of everyKind are gone.
    QCOMPARE(f.planRowsOf(7), 2);
    QVERIFY(readPlan(f.connection, 8) == other);

    // An empty plan leaves nothing of the mortgage's plan.
    savePlan(f.connection, 7, StoredPlan());
    QCOMPARE(f.planRowsOf(7), 0);
    QVERIFY(readPlan(f.connection, 7).isEmpty());
    QVERIFY(readPlan(f.connection, 8) == other);
}

void TestPlanStore::tablesAreMadeOnlyWhenAPlanIsFirstStored()
{
    PlanFixture f;
    const QStringList tables = f.tables();
    const QStringList designed = f.designedSchema();
    const QStringList rows = f.dump();
    QVERIFY(!tables.contains(QStringLiteral("tblPlan")));

    // Reading, and storing an empty plan, leave the file as it was.
    const QByteArray bytes = f.fileBytes();
    QVERIFY(readPlan(f.connection, 7).isEmpty());
    savePlan(f.connection, 7, StoredPlan());
    QCOMPARE(f.fileBytes(), bytes);

    savePlan(f.connection, 7, everyKind());
    // tables() sorts by name, and both new names sort after those of the fixture.
    QCOMPARE(f.tables(), QStringList(tables) << QStringLiteral("tblPlan") << QStringLiteral("tblPlanEvent"));
    QCOMPARE(f.designedSchema(), designed);
    // The designed tables' rows and key counters are untouched.
    const QRegularExpression designedRows(QStringLiteral("^(tblMortgage|tblAmortization)\\b"));
    QCOMPARE(f.dump().filter(designedRows), rows.filter(designedRows));
    QVERIFY(readPlan(f.connection, 7) == everyKind());
}

// Lets a test step that takes the fixture travel through a data column.
Q_DECLARE_METATYPE(std::function<void(PlanFixture &)>)

void TestPlanStore::fileWithoutPlanTablesStaysAsItWas_data()
{
    using Action = std::function<void(PlanFixture &)>;
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("changes"); // the file's bytes
    // Mortgage 99 does not exist and must still read as an empty plan.
    QTest::newRow("reading a plan") << Action([](PlanFixture &f) {
        QVERIFY(readPlan(f.connection, 7).isEmpty());
        QVERIFY(readPlan(f.connection, 99).isEmpty());
    }) << false;
    QTest::newRow("storing an empty plan")
        << Action([](PlanFixture &f) { savePlan(f.connection, 7, StoredPlan()); }) << false;
    // Deleting and restoring does write the file, but it must not create plan tables. With no
    // tables there are no events to keep.
    QTest::newRow("deleting a mortgage, and undoing it") << Action([](PlanFixture &f) {
        const QStringList before = f.dump();
        const DeletedMortgage deleted = DeletedMortgage::remove(f.command, 7);
        QCOMPARE(deleted.planEventCount(), 0);
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM tblMortgage WHERE MortgageID=7")).toInt(), 0);
        deleted.restore(f.connection);
        QCOMPARE(f.dump(), before);
    }) << true;
    // Deleting through a query also takes the mortgage's schedule rows.
    QTest::newRow("deleting the current mortgage of a query") << Action([](PlanFixture &f) {
        Query query(f.connection, QStringLiteral("qMortgage"));
        query.setSql(mortgageListQuery());
        query.open();
        QVERIFY(query.locate(u"MortgageID", 7));
        query.deleteCurrent();
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM tblAmortization WHERE MortgageID=7")).toInt(),
                 0);
    }) << true;
}

void TestPlanStore::fileWithoutPlanTablesStaysAsItWas()
{
    using Action = std::function<void(PlanFixture &)>;
    QFETCH(Action, action);
    QFETCH(bool, changes);
    PlanFixture f;
    const QStringList tables = f.tables();
    const QByteArray bytes = f.fileBytes();
    // A failed QVERIFY inside action only returns from the lambda, hence the check of
    // currentTestFailed after it.
    const QString text = message([&] { action(f); });
    QVERIFY2(text.isEmpty(), qPrintable(text));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(f.tables(), tables);
    // Whether the bytes differ must match the row's expectation.
    QCOMPARE(f.fileBytes() != bytes, changes);
}

void TestPlanStore::deletingAMortgageTakesItsPlan_data()
{
    QTest::addColumn<bool>("throughQuery"); // else DeletedMortgage
    QTest::addColumn<QString>("trigger");
    QTest::newRow("deleted with its undo kept") << false << QString();
    QTest::newRow("the current mortgage of a query") << true << QString();
    // A trigger of another program refuses the mortgage row, deleted last.
    const QString refuse = QStringLiteral(
        "CREATE TRIGGER refuse BEFORE DELETE ON tblMortgage BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QTest::newRow("a refused delete, with its undo kept") << false << refuse;
    QTest::newRow("a refused delete of a query's current mortgage") << true << refuse;
}

void TestPlanStore::deletingAMortgageTakesItsPlan()
{
    QFETCH(bool, throughQuery);
    QFETCH(QString, trigger);
    PlanFixture f;
    savePlan(f.connection, 7, everyKind());
    const StoredPlan other = planOf({once(10000, {2011, 1})});
    savePlan(f.connection, 8, other);
    if (!trigger.isEmpty())
        f.exec({trigger});
    const QStringList before = f.dump();

    QString text;
    if (throughQuery) {
        Query query(f.connection, QStringLiteral("qMortgage"));
        query.setSql(mortgageListQuery());
        query.open();
        QVERIFY(query.locate(u"MortgageID", 7));
        text = message([&] { query.deleteCurrent(); });
    } else {
        // The count is of mortgage 7's four stored events.
        text = message([&] { QCOMPARE(DeletedMortgage::remove(f.command, 7).planEventCount(), 4); });
    }
    if (!trigger.isEmpty()) {
        QVERIFY2(text.contains(QStringLiteral("refused")), qPrintable(text));
        // A refused delete leaves the file's rows exactly as they were.
        QCOMPARE(f.dump(), before);
        return;
    }
    QVERIFY2(text.isEmpty(), qPrintable(text));
    QCOMPARE(f.planRowsOf(7), 0);
    QVERIFY(readPlan(f.connection, 7).isEmpty());
    QVERIFY(readPlan(f.connection, 8) == other);
}

void TestPlanStore::undoBringsThePlanBackAsStored_data()
{
    QTest::addColumn<QStringList>("written"); // by another program, after the plan was stored
    QTest::newRow("a plan the program stored") << QStringList();
    // Another program adds a column and writes values of other types, including raw bytes.
    // Deleting and restoring must bring these back unchanged.
    QTest::newRow("values another program wrote") << QStringList{
        QStringLiteral("ALTER TABLE tblPlanEvent ADD COLUMN Memo"),
        QStringLiteral("UPDATE tblPlanEvent SET Amount = 'a lot', Memo = X'00FF' WHERE Position = 0"),
        QStringLiteral("UPDATE tblPlanEvent SET Rate = '7,5', Memo = CAST(X'41004200' AS TEXT) "
                       "WHERE Kind = 'rate'"),
        QStringLiteral("UPDATE tblPlanEvent SET Amount = 1.5, Memo = 2.25 WHERE Kind = 'yearly'"),
        QStringLiteral("UPDATE tblPlan SET TargetMonth = CAST(X'C328' AS TEXT)")};
    // Leaves mortgage 7 with a tblPlan row but no events.
    QTest::newRow("a plan without events") << QStringList{QStringLiteral("DELETE FROM tblPlanEvent")};
}

void TestPlanStore::undoBringsThePlanBackAsStored()
{
    QFETCH(QStringList, written);
    PlanFixture f;
    savePlan(f.connection, 7, everyKind());
    for (const QString &statement : written)
        f.exec({statement});
    const QStringList before = f.dump();

    const DeletedMortgage deleted = DeletedMortgage::remove(f.command, 7);
    QCOMPARE(f.planRowsOf(7), 0);
    const QStringList afterDelete = f.dump();

    deleted.restore(f.connection);
    QCOMPARE(f.dump(), before);

    // Redo deletes it again, and a second undo brings it back again.
    const DeletedMortgage again = DeletedMortgage::remove(f.command, 7);
    QCOMPARE(f.dump(), afterDelete);
    again.restore(f.connection);
    QCOMPARE(f.dump(), before);
}

void TestPlanStore::failedStoreKeepsTheOldPlan_data()
{
    // "read-only" makes the file itself read-only; any other text is run as SQL.
    QTest::addColumn<QString>("trigger"); // of another program, or "read-only"
    QTest::addColumn<StoredPlan>("plan");
    QTest::addColumn<QString>("expected"); // the message, or its start
    // %1 is filled with the file's path in the test.
    QTest::newRow("the file made read-only")
        << QStringLiteral("read-only") << planOf({monthly(1, {2030, 1})})
        << QStringLiteral("Could not store the plan: the database file %1 is read-only.");
    // The first two events are inserted before the third is refused, so those two must be rolled
    // back.
    QTest::newRow("a new event refused part-way")
        << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblPlanEvent WHEN NEW.Position = 2 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")
        << planOf({monthly(1, {2030, 1}), monthly(2, {2030, 2}), monthly(3, {2030, 3})})
        << QStringLiteral("Could not store the plan: refused");
    // The plan's own row is written after its events, and refusing it must undo the events as
    // well.
    QTest::newRow("the plan's row refused, after its events")
        << QStringLiteral(
               "CREATE TRIGGER refuse BEFORE INSERT ON tblPlan BEGIN SELECT RAISE(ABORT, 'refused'); END")
        << planOf({once(1, {2030, 1})}, PlanMonth{2040, 1})
        << QStringLiteral("Could not store the plan: refused");
    // Checks run before anything is written. Events are numbered from 1.
    QTest::newRow("a month 13, refused before anything is written")
        << QString() << planOf({monthly(1, {2030, 1}), yearly(100, 13, 2030)})
        << QStringLiteral(
               "The plan was not stored: event 2, a yearly extra has the month of the year 13, which is "
               "not a month of the year (1 to 12). Nothing was changed.");
    // -10000 raw is an amount of 1.0000 below zero, shown in the settings' money format.
    QTest::newRow("an amount below 0")
        << QString() << planOf({once(-10000, {2030, 1})})
        << QStringLiteral(
               "The plan was not stored: event 1, a one-off extra has the amount ($1.00), which is below "
               "0: an extra is never negative. Nothing was changed.");
    QTest::newRow("a rate of 0")
        << QString() << planOf({rateChange(0, {2030, 1})})
        << QStringLiteral(
               "The plan was not stored: event 1, a rate change has the rate 0, which is not a rate above 0 "
               "and at most 100. Nothing was changed.");
    // The last month must also lie in years 1 to 9999.
    QTest::newRow("a last month in the year 10000")
        << QString() << planOf({monthly(1, {2030, 1}, PlanMonth{10000, 1})})
        << QStringLiteral(
               "The plan was not stored: event 1, a monthly extra has the last month 10000-1, which is "
               "not a year from 1 to 9999. Nothing was changed.");
    QTest::newRow("a month to pay off by that is no month")
        << QString() << planOf({}, PlanMonth{2040, 0})
        << QStringLiteral(
               "The plan was not stored: the month to pay off by, 2040-0, is not a month of the year (1 "
               "to 12). Nothing was changed.");
}

void TestPlanStore::failedStoreKeepsTheOldPlan()
{
    QFETCH(QString, trigger);
    QFETCH(StoredPlan, plan);
    QFETCH(QString, expected);
    PlanFixture f;
    savePlan(f.connection, 7, everyKind());
    const bool readOnly = trigger == QLatin1String("read-only");
    if (readOnly)
        QVERIFY(f.setReadOnly(true));
    else if (!trigger.isEmpty())
        f.exec({trigger});
    const QStringList before = f.dump();
    const QByteArray bytes = f.fileBytes();

    // Every case stores over the everyKind plan saved just above.
    const QString text = message([&] { savePlan(f.connection, 7, plan); });
    QVERIFY2(text.contains(readOnly ? expected.arg(f.path()) : expected), qPrintable(text));
    QCOMPARE(f.dump(), before);
    // The bytes are compared only where nothing is written at all. Where a trigger refuses, the
    // rows are compared instead.
    if (trigger.isEmpty() || readOnly)
        QCOMPARE(f.fileBytes(), bytes);
    // The old plan is kept in full, and the connection is closed again even after an error.
    QVERIFY(readPlan(f.connection, 7) == everyKind());
    QVERIFY(!f.connection.isConnected());
    if (readOnly)
        QVERIFY(f.setReadOnly(false));
}

void TestPlanStore::foreignValuesAreNamedAndKept_data()
{
    // A row another program put between the plan's first and second events.
    QTest::addColumn<QString>("values"); // Kind, Amount, Rate, FromMonth, ToMonth, AtMonth, CalendarMonth,
                                         // FromYear, ToYear, Effect, Mode
    QTest::addColumn<QStringList>("expected");
    // The foreign row gets PlanEventID 5, which the messages name.
    const QString of = QStringLiteral("tblPlanEvent, column %1 of the plan event with PlanEventID 5: ");
    QTest::newRow("an unknown kind")
        << QStringLiteral("'weekly', 10000, NULL, '2030-01-01', NULL, NULL, NULL, NULL, NULL, NULL, NULL")
        << QStringList{
               of.arg(QStringLiteral("Kind")) +
               QStringLiteral("'weekly' is not a kind of plan event (monthly, yearly, once or rate).")};
    QTest::newRow("a text in the money column")
        << QStringLiteral("'monthly', 'a lot', NULL, '2030-01-01', NULL, NULL, NULL, NULL, NULL, NULL, NULL")
        << QStringList{of.arg(QStringLiteral("Amount")) + QStringLiteral("'a lot' is not an amount.")};
    QTest::newRow("a fraction of a ten-thousandth")
        << QStringLiteral("'once', 1.5, NULL, NULL, NULL, '2030-01-01', NULL, NULL, NULL, 'shorten', NULL")
        << QStringList{
               of.arg(QStringLiteral("Amount")) +
               QStringLiteral("'1.5' is not a whole count of ten-thousandths (an amount has at most four "
                              "decimals).")};
    QTest::newRow("a negative amount")
        << QStringLiteral("'yearly', -10000, NULL, NULL, NULL, NULL, 6, 2030, NULL, NULL, NULL")
        << QStringList{of.arg(QStringLiteral("Amount")) +
                       QStringLiteral("'-10000' is below 0: an extra is never negative.")};
    // Each faulty value gets its own message, in the order of the columns.
    QTest::newRow("a month 13 of the year, and a year 0")
        << QStringLiteral("'yearly', 10000, NULL, NULL, NULL, NULL, 13, 0, NULL, NULL, NULL")
        << QStringList{of.arg(QStringLiteral("CalendarMonth")) +
                           QStringLiteral("'13' is not a month of the year (1 to 12)."),
                       of.arg(QStringLiteral("FromYear")) +
                           QStringLiteral("'0' is not a year from 1 to 9999.")};
    QTest::newRow("a month 13")
        << QStringLiteral("'monthly', 10000, NULL, '2030-13-01', NULL, NULL, NULL, NULL, NULL, NULL, NULL")
        << QStringList{of.arg(QStringLiteral("FromMonth")) +
                       QStringLiteral("'2030-13-01' is not a date written as YYYY-MM-DD.")};
    QTest::newRow("a day that is not a month's first")
        << QStringLiteral(
               "'monthly', 10000, NULL, '2030-01-01', '2031-06-15', NULL, NULL, NULL, NULL, NULL, NULL")
        << QStringList{of.arg(QStringLiteral("ToMonth")) +
                       QStringLiteral("'2031-06-15' is not a month: the first day of a month, written as "
                                      "YYYY-MM-01.")};
    QTest::newRow("a rate of 0, and a text for a rate's mode")
        << QStringLiteral("'rate', NULL, 0, NULL, NULL, '2030-01-01', NULL, NULL, NULL, NULL, 'Keep'")
        << QStringList{of.arg(QStringLiteral("Rate")) +
                           QStringLiteral("'0' is not a rate above 0 and at most 100."),
                       of.arg(QStringLiteral("Mode")) +
                           QStringLiteral("'Keep' is not a mode of a rate change (repay or keep).")};
    QTest::newRow("a text for a rate")
        << QStringLiteral("'rate', NULL, '7,5', NULL, NULL, '2030-01-01', NULL, NULL, NULL, NULL, 'keep'")
        << QStringList{of.arg(QStringLiteral("Rate")) + QStringLiteral("'7,5' is not a number.")};
    QTest::newRow("a month missing")
        << QStringLiteral("'once', 10000, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'recast', NULL")
        << QStringList{of.arg(QStringLiteral("AtMonth")) +
                       QStringLiteral("NULL is missing: a one-off extra needs it.")};
    QTest::newRow("an effect no extra has")
        << QStringLiteral("'once', 10000, NULL, NULL, NULL, '2030-01-01', NULL, NULL, NULL, 'halve', NULL")
        << QStringList{of.arg(QStringLiteral("Effect")) +
                       QStringLiteral("'halve' is not an effect of a one-off extra (shorten or recast).")};
    QTest::newRow("a value the kind does not use")
        << QStringLiteral("'monthly', 10000, 6.5, '2030-01-01', NULL, NULL, NULL, NULL, NULL, NULL, NULL")
        << QStringList{of.arg(QStringLiteral("Rate")) +
                       QStringLiteral("'6.5' is not a value of a monthly extra.")};
    // 4294967296 is 2^32, beyond the 32-bit range the message names.
    QTest::newRow("a year beyond the column")
        << QStringLiteral("'yearly', 10000, NULL, NULL, NULL, NULL, 1, 2030, 4294967296, NULL, NULL")
        << QStringList{
               of.arg(QStringLiteral("ToYear")) +
               QStringLiteral("'4294967296' lies outside the column's range of -2147483648 to 2147483647.")};
}

void TestPlanStore::foreignValuesAreNamedAndKept()
{
    QFETCH(QString, values);
    QFETCH(QStringList, expected);
    PlanFixture f;
    const StoredPlan stored = planOf({monthly(10000, {2030, 1}), once(20000, {2031, 1})});
    savePlan(f.connection, 7, stored);
    // The foreign row goes in at Position 1, and the stored event with PlanEventID 2 moves to
    // Position 2 so that the positions stay in order.
    f.exec({QStringLiteral(
                "INSERT INTO tblPlanEvent (PlanEventID, MortgageID, Position, Kind, Amount, Rate, FromMonth, "
                "ToMonth, AtMonth, CalendarMonth, FromYear, ToYear, Effect, Mode) VALUES (5, 7, 1, %1)")
                .arg(values),
            QStringLiteral("UPDATE tblPlanEvent SET Position = 2 WHERE PlanEventID = 2")});
    const QString foreignRow = QStringLiteral("SELECT * FROM tblPlanEvent WHERE PlanEventID = 5");
    // The dump line of row 5, kept so it can be compared byte for byte later.
    const QStringList asWritten = f.dump().filter(QStringLiteral("tblPlanEvent: 5 integer"));
    QCOMPARE(asWritten.size(), 1);

    StoredPlan read = readPlan(f.connection, 7);
    QCOMPARE(read.foreignValues(), expected);
    QCOMPARE(int(read.events.size()), 3);
    QVERIFY(read.events[0] == stored.events[0]);
    // The event read from the row that does not fit carries the same messages as the plan.
    QCOMPARE(read.events[1].foreignValues, expected);
    QVERIFY(!read.events[1].fits());
    QVERIFY(read.events[2] == stored.events[1]);

    // Stored again with the event in the plan, the row stays as it was
    // written, byte for byte; moved, it keeps its values in its new place.
    savePlan(f.connection, 7, read);
    QCOMPARE(f.dump().filter(QStringLiteral("tblPlanEvent: 5 integer")), asWritten);
    QVERIFY(readPlan(f.connection, 7) == read);
    // Puts the foreign event first, so it is stored at Position 0.
    std::swap(read.events[0], read.events[1]);
    savePlan(f.connection, 7, read);
    const StoredPlan again = readPlan(f.connection, 7);
    QCOMPARE(again.events[0].foreignValues, expected);
    QVERIFY(again.events[1] == stored.events[0]);
    QCOMPARE(f.rows(QStringLiteral("SELECT Position FROM tblPlanEvent WHERE PlanEventID = 5")),
             QStringList{QStringLiteral("0")});

    // Left out of the plan, it is deleted.
    read.events.erase(read.events.begin());
    savePlan(f.connection, 7, read);
    QVERIFY(f.rows(foreignRow).isEmpty());
    QVERIFY(readPlan(f.connection, 7) == stored);
}

void TestPlanStore::foreignTargetIsNamedAndKept()
{
    PlanFixture f;
    savePlan(f.connection, 7, planOf({monthly(10000, {2030, 1})}, PlanMonth{2040, 1}));
    // A target that is not a date.
    f.exec({QStringLiteral("UPDATE tblPlan SET TargetMonth = 'soon'")});
    StoredPlan read = readPlan(f.connection, 7);
    // The foreign text is not read as a month, so the plan has no target.
    QVERIFY(!read.target);
    QCOMPARE(read.foreignValues(),
             QStringList{
                 QStringLiteral("tblPlan, column TargetMonth of the plan with MortgageID 7: 'soon' is not a "
                                "date written as YYYY-MM-DD.")});
    // Kept while no other month is given, replaced by one that is.
    read.events.push_back(once(1, {2031, 1}));
    // With no target given, the foreign text stays in the row.
    savePlan(f.connection, 7, read);
    QCOMPARE(f.value(QStringLiteral("SELECT TargetMonth FROM tblPlan")).toString(), QStringLiteral("soon"));
    QCOMPARE(int(readPlan(f.connection, 7).events.size()), 2);
    // A real month replaces it, and the plan then reads without foreign values.
    read.target = PlanMonth{2041, 2};
    savePlan(f.connection, 7, read);
    QCOMPARE(f.value(QStringLiteral("SELECT TargetMonth FROM tblPlan")).toString(),
             QStringLiteral("2041-02-01"));
    QVERIFY(readPlan(f.connection, 7).foreignValues().isEmpty());
}

void TestPlanStore::planTableWithoutAColumnIsNamed()
{
    PlanFixture f;
    // The table as another program made it, without a column the program reads.
    f.exec({QStringLiteral("CREATE TABLE tblPlanEvent (PlanEventID INTEGER PRIMARY KEY, MortgageID INTEGER, "
                           "Position INTEGER, Kind TEXT, Amount INTEGER)"),
            QStringLiteral("INSERT INTO tblPlanEvent VALUES (1, 7, 0, 'monthly', 10000)")});
    // Reading names the file and the missing column, Rate, in place of reading the row.
    QCOMPARE(
        message([&] { readPlan(f.connection, 7); }),
        QStringLiteral("The table tblPlanEvent in %1 has no column Rate; the file does not fit this program.")
            .arg(f.path()));
    // The connection is closed again after the error.
    QVERIFY(!f.connection.isConnected());
}

QTEST_GUILESS_MAIN(TestPlanStore)
#include "test_planstore.moc"
