// The record-set layer on a real database file: reading, moving, editing and
// storing records, the events the forms rely on, and the file's faults.

#include "Command.h"
#include "Connection.h"
#include "DataSource.h"
#include "DeletedMortgage.h"
#include "Errors.h"
#include "Field.h"
#include "Query.h"
#include "StoreError.h"
#include "StoreFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace calvora;
using namespace calvora::store;

namespace {

const QString kMortgageSql = QStringLiteral("SELECT * FROM tblMortgage\nORDER BY NameSequence");

// A connection and the mortgage query over a fixture's file, counting the
// after-scroll events.
struct MortgageQuery
{
    // Points the connection at the fixture's file and gives the query the list SQL, but does not
    // open anything. Each test calls open itself, so the scroll count starts at zero and counts
    // only what the test does. The expected money texts in moneyColumnTexts are written for the US
    // English settings set here.
    explicit MortgageQuery(const StoreFixture &fixture)
    {
        connection.setDatabasePath(fixture.path());
        connection.setRegionalSettings(RegionalSettings::usEnglish());
        query.setSql(kMortgageSql);
        // The handler captures this, so every after-scroll of the query adds to this object's
        // count. Tests reset the count to zero when they want to measure only one later step.
        query.afterScroll = [this](Query &) { ++scrolls; };
    }
    // Reads the current record's name. Tests compare it with a row's name to tell which row is
    // current after a move, a post, a cancel or a delete.
    QString name() const { return query.field(u"MortgageName").asString(); }

    Connection connection;
    // Declared after connection, so members are built in declaration order and the connection
    // already exists when the query is constructed with it.
    Query query{connection, QStringLiteral("qMortgage")};
    int scrolls = 0;
};

// Records what a data source tells its controls.
struct RecordingLink : DataLink
{
    void dataSetChanged() override { events << QStringLiteral("changed"); }
    void dataSetScrolled() override { events << QStringLiteral("scrolled"); }
    void recordChanged(const Field *field) override
    {
        // A null field stands for a change of the whole record and is logged as "*".
        events << QStringLiteral("record:") + (field ? field->name() : QStringLiteral("*"));
    }
    void editingChanged() override { events << QStringLiteral("editing"); }
    // updateData is the point where a control writes its unsaved text back into its field. When
    // pendingField is set, this link behaves like an edit control whose text has not reached the
    // record yet.
    void updateData() override
    {
        events << QStringLiteral("update");
        if (pendingField)
            pendingField->setText(pendingText);
    }
    QStringList events;
    // Not owned. It points at a field of the linked query and is only set once that query is open.
    Field *pendingField = nullptr;
    QString pendingText;
};

// Runs the action and returns the what() text of any std::exception it throws, or an empty string
// when it throws nothing. Tests read an empty result as success. An exception not derived from
// std::exception is not caught here.
QString message(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot with the same name. Every test builds its own StoreFixture, so no rows or schema changes
// carry over from one test to the next.
class TestStore : public QObject
{
    Q_OBJECT

private slots:
    void createDatabaseWritesTablesAndMonths();
    void createDatabaseRefusesAnExistingFile();

    void openMakesFirstRowCurrentInListOrder();
    void openOnAnEmptyTableRaisesNoScroll();
    void movesRaiseAfterScrollButPostDoesNot();
    void locateFindsFirstMatchOrStays_data();
    void locateFindsFirstMatchOrStays();
    void nullColumnsReadAsZero();
    void moneyColumnTexts_data();
    void moneyColumnTexts();
    void textsThatAreNotValuesAreRefused_data();
    void textsThatAreNotValuesAreRefused();

    void requeryStoresAPendingEdit();
    void requeryTakesPendingTextFromControls();
    void requeryOnAnEmptyResultStillScrolls();
    void closeDropsAPendingEdit();
    void editOnAnEmptyQueryBeginsAnInsert();
    void postOfAnInsertAddsTheRowWithItsKey();
    void cancelOfAnInsertRemovesTheRecord();
    void cursorSkipsANewRecordNotStoredYet();
    void parameterSelectsRows();
    void disabledControlsAreRefreshedOnEnable();
    void storingIntoADeletedRowFails();
    void deleteCurrentTakesTheRowsItOwns_data();
    void deleteCurrentTakesTheRowsItOwns();

    void missingFileIsNamedAndNotCreated();
    void readOnlyFileKeepsTheEdit();
    void lockedFileFailsWithinBoundedTime();
    void missingColumnOrTableIsNamed_data();
    void missingColumnOrTableIsNamed();
    void damagedFileFailsWithMessage();
    void commandReportsFailures();

    void deletedMortgageGoesBackAsStored_data();
    void deletedMortgageGoesBackAsStored();
    void failedStepsWriteNothing_data();
    void failedStepsWriteNothing();
    void restoreRefusesATakenKey_data();
    void restoreRefusesATakenKey();
    void fileVersionTellsAChange_data();
    void fileVersionTellsAChange();
    void fileVersionDoesNotWaitForAnotherProgram();
};

// A freshly created file has twelve month rows, Jan at MonthID 1 and Dec at 12, and an empty
// mortgage table and schedule table.
void TestStore::createDatabaseWritesTablesAndMonths()
{
    StoreFixture fixture;
    QCOMPARE(fixture.value(QStringLiteral("SELECT COUNT(*) FROM tblMonth")).toInt(), 12);
    QCOMPARE(fixture.value(QStringLiteral("SELECT MonthName FROM tblMonth WHERE MonthID=1")).toString(),
             QStringLiteral("Jan"));
    QCOMPARE(fixture.value(QStringLiteral("SELECT MonthName FROM tblMonth WHERE MonthID=12")).toString(),
             QStringLiteral("Dec"));
    QCOMPARE(fixture.value(QStringLiteral("SELECT COUNT(*) FROM tblMortgage")).toInt(), 0);
    QCOMPARE(fixture.value(QStringLiteral("SELECT COUNT(*) FROM tblAmortization")).toInt(), 0);
}

// The fixture's file already exists, so createDatabase must fail with a message that names the
// path. The row stored before the call must still be there afterwards.
void TestStore::createDatabaseRefusesAnExistingFile()
{
    StoreFixture fixture;
    fixture.addMortgages({{1, QStringLiteral("Kept")}});
    const QString text = message([&] { createDatabase(fixture.path()); });
    QVERIFY2(text.contains(fixture.path()), qPrintable(text));
    QCOMPARE(fixture.value(QStringLiteral("SELECT MortgageName FROM tblMortgage")).toString(), QStringLiteral("Kept"));
}

// Rows are inserted as 3, 1, 2, so only ORDER BY NameSequence can put "First" first. Opening
// counts as one scroll. The connection is held while the query is open and released by close.
void TestStore::openMakesFirstRowCurrentInListOrder()
{
    StoreFixture fixture;
    fixture.addMortgages({{3, QStringLiteral("Third")}, {1, QStringLiteral("First")}, {2, QStringLiteral("Second")}});
    MortgageQuery m(fixture);
    m.query.open();
    QCOMPARE(m.query.recordCount(), 3);
    QCOMPARE(m.name(), QStringLiteral("First"));
    QCOMPARE(m.scrolls, 1);
    QVERIFY(m.connection.isConnected());
    m.query.close();
    QVERIFY(!m.connection.isConnected());
}

// With no rows there is no current row, so currentRow is -1 and open raises no after-scroll.
void TestStore::openOnAnEmptyTableRaisesNoScroll()
{
    StoreFixture fixture;
    MortgageQuery m(fixture);
    m.query.open();
    QVERIFY(m.query.isEmpty());
    QCOMPARE(m.scrolls, 0);
    QCOMPARE(m.query.currentRow(), -1);
}

// The scroll count goes like this: open gives 1, next gives 2, edit and post leave it at 2 because
// storing does not move, and first gives 3. The final read checks that post wrote the new name to
// the file.
void TestStore::movesRaiseAfterScrollButPostDoesNot()
{
    StoreFixture fixture;
    fixture.addMortgages({{1, QStringLiteral("A")}, {2, QStringLiteral("B")}});
    MortgageQuery m(fixture);
    m.query.open();
    m.query.next();
    QCOMPARE(m.name(), QStringLiteral("B"));
    QCOMPARE(m.scrolls, 2);
    m.query.edit();
    m.query.field(u"MortgageName").setString(QStringLiteral("Bee"));
    m.query.post();
    QCOMPARE(m.scrolls, 2);
    m.query.first();
    QCOMPARE(m.scrolls, 3);
    QCOMPARE(fixture.value(QStringLiteral("SELECT MortgageName FROM tblMortgage WHERE NameSequence=2")).toString(),
             QStringLiteral("Bee"));
}

void TestStore::locateFindsFirstMatchOrStays_data()
{
    QTest::addColumn<qint64>("sequence");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("scrolls");
    // Rows in list order: 1 A, 2 B, 2 C, 3 D; the query starts on D.
    QTest::newRow("match") << qint64(3) << true << QStringLiteral("D") << 1;
    QTest::newRow("first of two matches in list order") << qint64(2) << true << QStringLiteral("B") << 1;
    // A locate that finds nothing leaves the query on D and raises no after-scroll.
    QTest::newRow("no match stays") << qint64(9) << false << QStringLiteral("D") << 0;
}

void TestStore::locateFindsFirstMatchOrStays()
{
    QFETCH(qint64, sequence);
    QFETCH(bool, found);
    QFETCH(QString, current);
    QFETCH(int, scrolls);
    StoreFixture fixture;
    // The rows are inserted out of list order, so the query opens on A. Locating by name moves it
    // to D first, and then the scroll count is reset so only the locate under test is counted.
    fixture.addMortgages({{3, QStringLiteral("D")}, {2, QStringLiteral("B")}, {1, QStringLiteral("A")}, {2, QStringLiteral("C")}});
    MortgageQuery m(fixture);
    m.query.open();
    QVERIFY(m.query.locate(u"MortgageName", QStringLiteral("D")));
    m.scrolls = 0;
    QCOMPARE(m.query.locate(u"NameSequence", sequence), found);
    QCOMPARE(m.name(), current);
    QCOMPARE(m.scrolls, scrolls);
}

// The row holds only a name. Its empty numeric columns read as zero through the typed getters,
// while the money column's display and string texts stay empty rather than showing a zero amount.
void TestStore::nullColumnsReadAsZero()
{
    StoreFixture fixture;
    fixture.addMortgages({{1, QStringLiteral("Only a name")}});
    MortgageQuery m(fixture);
    m.query.open();
    QCOMPARE(m.query.field(u"InterestRate").asDouble(), 0.0);
    QCOMPARE(m.query.field(u"TermInMonth").asInteger(), 0);
    QVERIFY(m.query.field(u"LoanAmount").asCurrency().isZero());
    QCOMPARE(m.query.field(u"StartYear").asInteger(), 0);
    QVERIFY(m.query.field(u"LoanAmount").displayText().isEmpty());
    QVERIFY(m.query.field(u"LoanAmount").asString().isEmpty());
}

void TestStore::moneyColumnTexts_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("edit");
    // Raw values are in ten-thousandths: 2345000 is 234.5000, which a money column shows as
    // $234.50 and edits as 234.50.
    QTest::newRow("shown as money") << QStringLiteral("HouseAmount") << qint64(2345000) << QStringLiteral("$234.50")
                                    << QStringLiteral("234.50");
    // -500000000 is -50000.0000. The display text uses grouping and parentheses, while the edit
    // text uses a minus sign and no grouping.
    QTest::newRow("negative money") << QStringLiteral("LoanAmount") << qint64(-500000000)
                                    << QStringLiteral("($50,000.00)") << QStringLiteral("-50000.00");
    // 2345650 is 234.5650. Cutting to two decimals leaves the tie 234.565, and the tie goes to the
    // even digit, giving 234.56.
    QTest::newRow("more decimals round ties to even") << QStringLiteral("HouseAmount") << qint64(2345650)
                                                      << QStringLiteral("$234.56") << QStringLiteral("234.56");
    // 2997752 is 299.7752. A column not shown as money keeps all four decimals in both texts.
    QTest::newRow("plain number keeps every decimal") << QStringLiteral("BiweeklyPayment") << qint64(2997752)
                                                      << QStringLiteral("299.7752") << QStringLiteral("299.7752");
    // 1000000 is 100.0000. Trailing zeros are dropped, so both texts read "100".
    QTest::newRow("plain whole number") << QStringLiteral("BiweeklyTotal") << qint64(1000000)
                                        << QStringLiteral("100") << QStringLiteral("100");
}

void TestStore::moneyColumnTexts()
{
    QFETCH(QString, column);
    QFETCH(qint64, raw);
    QFETCH(QString, display);
    QFETCH(QString, edit);
    StoreFixture fixture;
    fixture.addMortgages({{1, QStringLiteral("A")}});
    // The raw integer is written straight into the column with SQL, so the test checks only how a
    // stored value is read and shown, not how it is stored.
    fixture.exec({QStringLiteral("UPDATE tblMortgage SET %1=%2").arg(column).arg(raw)});
    MortgageQuery m(fixture);
    m.query.open();
    const Field &field = m.query.field(column);
    QCOMPARE(field.asCurrency().raw(), raw);
    QCOMPARE(field.displayText(), display);
    QCOMPARE(field.editText(), edit);
}

void TestStore::textsThatAreNotValuesAreRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // Each row gives a column, a text that is not a valid value for it, and the exact message that
    // setText must throw.
    QTest::newRow("letters in an amount") << QStringLiteral("HouseAmount") << QStringLiteral("12a")
                                          << QStringLiteral("'12a' is not a valid amount");
    // In ten-thousandths this text would need a raw value near 10^21, well past what a 64-bit raw
    // amount holds.
    QTest::newRow("amount beyond the money range") << QStringLiteral("HouseAmount")
                                                   << QStringLiteral("99999999999999999")
                                                   << QStringLiteral("'99999999999999999' is too large for an amount");
    // TermInMonth takes 16-bit values, -32768 to 32767, so 40000 is outside the range.
    QTest::newRow("term beyond 16 bits") << QStringLiteral("TermInMonth") << QStringLiteral("40000")
                                         << QStringLiteral("40000 is not a valid value for TermInMonth. The allowed "
                                                           "range is -32768 to 32767.");
    QTest::newRow("two points in a rate") << QStringLiteral("InterestRate") << QStringLiteral("6.5.1")
                                          << QStringLiteral("'6.5.1' is not a valid floating point value");
}

void TestStore::textsThatAreNotValuesAreRefused()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, error);
    StoreFixture fixture;
    fixture.addMortgages({{1, QStringLiteral("A")}});
    // The columns get values first, so the edit text before the refused setText is not empty and
    // the test can see that it was kept.
    fixture.exec({QStringLiteral("UPDATE tblMortgage SET HouseAmount=10000, TermInMonth=360, InterestRate=6")});
    MortgageQuery m(fixture);
    m.query.open();
    m.query.edit();
    const QString before = m.query.field(column).editText();
    QCOMPARE(message([&] { m.query.field(column).setText(text); }), error);
    // A refused text throws before anything changes, so the field still shows its earlier edit
    // text.
    QCOMPARE(m.query.field(column).editText(), before);
}

// An edit still pending when requery is called is posted first: the new rate reaches the file and
// the state goes back to Browse.
void TestStore::requeryStoresAPendingEdit()
{
    StoreFixture fixture;
    fixture.addMortgages({{1, QStringLiteral("A")}, {2, QStringLiteral("B")}});
    MortgageQuery m(fixture);
    m.query.open();
    m.query.next();
    m.query.edit();
    m.query.field(u"InterestRate").setDouble(6.5);
    // This row is written through the fixture, not through the query. Its NameSequence 0 sorts
    // before A, so after the requery it is the first row. The requery lands on it with a single
    // scroll rather than staying on B.
    fixture.addMortgages({{0, QStringLiteral("Added elsewhere")}});
    m.scrolls = 0;
    m.query.requery();
    QCOMPARE(m.query.state(), Query::State::Browse);
    QCOMPARE(m.query.recordCount(), 3);
    QCOMPARE(m.name(), QStringLiteral("Added elsewhere"));
    QCOMPARE(m.scrolls, 1);
    QCOMPARE(fixture.value(QStringLiteral("SELECT InterestRate FROM tblMortgage WHERE NameSequence=2")).toDouble(), 6.5);
}

// Before requery stores the pending edit, it collects text from the linked controls through
// updateData. The text "1234.5" reaches the file as the raw value 12345000.
void TestStore::requeryTakesPendingTextFromControls()
{
    StoreFixture fixture;
    fixture.addMortgages({{1, QStringLiteral("A")}});
    MortgageQuery m(fixture);
    DataSource source;
    source.setDataSet(&m.query);
    RecordingLink link;
    link.setDataSource(&source);
    m.query.open();
    m.query.edit();
    link.pendingField = &m.query.field(u"HouseAmount");
    link.pendingText = QStringLiteral("1234.5");
    m.query.requery();
    QVERIFY(link.events.contains(QStringLiteral("update")));
    QCOMPARE(fixture.value(QStringLiteral("SELECT HouseAmount FROM tblMortgage")).toLongLong(), 12345000);
}

// Opening an empty table raises no after-scroll, but a requery on the same empty result still
// raises one.
void TestStore::requeryOnAnEmptyResultStillScrolls()
{
    StoreFixture fixture;
    MortgageQuery m(fixture);
    m.query.open();
    m.query.requery();
    QCOMPARE(m.scrolls, 1);
}

// close throws away the pending edit rather than posting it, so the file keeps "A".
void TestStore::closeDropsAPendingEdit()
{
    StoreFixture fixture;
    fixture.addMortgages({{1, QStringLiteral("A")}});
    MortgageQuery m(fixture);
    m.query.open();
    m.query.edit();
    m.query.field(u"MortgageName").setString(QStringLiteral("Changed"));
    m.query.close();
    QCOMPARE(fixture.value(QStringLiteral("SELECT MortgageName FROM tblMortgage")).toString(), QStringLiteral("A"));
}

// edit with no current row starts an insert and raises one after-scroll. The new record is not
// counted in recordCount, and its key reads 0 until it is stored.
void TestStore::editOnAnEmptyQueryBeginsAnInsert()
{
    StoreFixture fixture;
    MortgageQuery m(fixture);
    m.query.open();
    m.query.edit();
    QCOMPARE(m.query.state(), Query::State::Insert);
    QCOMPARE(m.scrolls, 1);
    QCOMPARE(m.query.recordCount(), 0);
    QCOMPARE(m.query.field(u"MortgageID").asInteger(), 0);
}

// After post, the inserted record is counted, has a key above zero, and its raw money value is in
// the file under that key.
void TestStore::postOfAnInsertAddsTheRowWithItsKey()
{
    StoreFixture fixture;
    MortgageQuery m(fixture);
    m.query.open();
    m.query.insert();
    m.query.field(u"MortgageName").setString(QStringLiteral("New"));
    m.query.field(u"HouseAmount").setCurrency(Currency::fromRaw(25000000));
    m.query.post();
    QCOMPARE(m.query.recordCount(), 1);
    const qint64 id = m.query.field(u"MortgageID").asInteger();
    QVERIFY(id > 0);
    QCOMPARE(fixture.value(QStringLiteral("SELECT HouseAmount FROM tblMortgage WHERE MortgageID=%1").arg(id)).toLongLong(),
             25000000);
}

// insert adds a row to the view, so one stored row makes two view rows. cancel removes it again
// and returns to A.
void TestStore::cancelOfAnInsertRemovesTheRecord()
{
    StoreFixture fixture;
    fixture.addMortgages({{1, QStringLiteral("A")}});
    MortgageQuery m(fixture);
    m.query.open();
    m.query.insert();
    QCOMPARE(m.query.viewRowCount(), 2);
    m.query.cancel();
    QCOMPARE(m.query.viewRowCount(), 1);
    QCOMPARE(m.name(), QStringLiteral("A"));

    // Moving away from an unchanged new record drops it, and the move still
    // lands on the row that was chosen.
    fixture.addMortgages({{2, QStringLiteral("B")}});
    m.query.requery();
    m.query.insert(); // shown before A: the rows are new, A, B
    // Index 2 means B in the view new, A, B. Moving away drops the unchanged new record, which
    // shrinks the view to A, B. The move still ends on B, not on whatever sits at index 2 after
    // the drop.
    m.query.moveTo(2);
    QCOMPARE(m.query.viewRowCount(), 2);
    QCOMPARE(m.name(), QStringLiteral("B"));
}

// A cursor walks only stored rows. The new record that is not stored yet is skipped both in
// iteration and in count(), and walking the cursor leaves the query in Insert.
void TestStore::cursorSkipsANewRecordNotStoredYet()
{
    StoreFixture fixture;
    fixture.addMortgages({{1, QStringLiteral("A")}, {2, QStringLiteral("B")}});
    MortgageQuery m(fixture);
    m.query.open();
    m.query.insert();
    QStringList names;
    for (Query::Cursor rows = m.query.cursor(); !rows.eof(); rows.next())
        names << rows.value(u"MortgageName").toString();
    QCOMPARE(names, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    QCOMPARE(m.query.cursor().count(), 2);
    QCOMPARE(m.query.state(), Query::State::Insert);
}

void TestStore::parameterSelectsRows()
{
    StoreFixture fixture;
    fixture.exec({QStringLiteral("INSERT INTO tblAmortization (MortgageID, PayDate, Principal) VALUES "
                                 "(7, '2025-01-01', 10000), (7, '2025-02-01', 20000), (8, '2025-01-01', 1)")});
    Connection connection;
    connection.setDatabasePath(fixture.path());
    Query schedule(connection, QStringLiteral("qAmortization"));
    schedule.setSql(QStringLiteral("SELECT * FROM tblAmortization\nWHERE MortgageID=:MortgageID"));
    // Each pass closes the query, sets :MortgageID and opens it again. MortgageID 7 selects its
    // two rows, and 0 selects none.
    for (const auto &[id, rows] : {std::pair{7, 2}, std::pair{0, 0}}) {
        schedule.close();
        schedule.setParameter(QStringLiteral("MortgageID"), id);
        schedule.open();
        QCOMPARE(schedule.recordCount(), rows);
    }
    schedule.close();
    schedule.setParameter(QStringLiteral("MortgageID"), 7);
    schedule.open();
    QCOMPARE(decodeDate(schedule.field(u"PayDate").asDate()), (DateParts{2025, 1, 1}));
}

// While controls are disabled, next and requery send the links nothing. enableControls then sends
// a single "changed", so controls refresh once instead of replaying each step.
void TestStore::disabledControlsAreRefreshedOnEnable()
{
    StoreFixture fixture;
    fixture.addMortgages({{1, QStringLiteral("A")}, {2, QStringLiteral("B")}});
    MortgageQuery m(fixture);
    DataSource source;
    source.setDataSet(&m.query);
    RecordingLink link;
    link.setDataSource(&source);
    m.query.open();
    link.events.clear();
    m.query.disableControls();
    m.query.next();
    m.query.requery();
    QVERIFY(link.events.isEmpty());
    m.query.enableControls();
    QCOMPARE(link.events, QStringList{QStringLiteral("changed")});
}

// The row is deleted through another connection while the edit is pending. post fails with a
// message, the query stays in Edit, and the count of 0 shows that no row was inserted in place of
// the deleted one.
void TestStore::storingIntoADeletedRowFails()
{
    StoreFixture fixture;
    fixture.addMortgages({{1, QStringLiteral("A")}});
    MortgageQuery m(fixture);
    m.query.open();
    m.query.edit();
    m.query.field(u"MortgageName").setString(QStringLiteral("Changed"));
    fixture.exec({QStringLiteral("DELETE FROM tblMortgage")});
    const QString text = message([&] { m.query.post(); });
    QVERIFY2(text.contains(QStringLiteral("was deleted by another program")), qPrintable(text));
    QCOMPARE(m.query.state(), Query::State::Edit);
    QCOMPARE(fixture.value(QStringLiteral("SELECT COUNT(*) FROM tblMortgage")).toInt(), 0);
}

void TestStore::deleteCurrentTakesTheRowsItOwns_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("before"); // "edit" or "insert" first, or nothing
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<int>("scheduleRows");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("scrolls");
    QTest::addColumn<QString>("failure");
    // In list order: "First" without a schedule, "House A" (MortgageID 7)
    // with three schedule rows, "Other" (8) with one.
    const QStringList all{QStringLiteral("First"), QStringLiteral("House A"), QStringLiteral("Other")};
    // The columns are the row to move to, an edit or insert made before the delete, trigger SQL to
    // add, the names left in the file in list order, the schedule rows left, the current name
    // afterwards, the scrolls caused by the delete, and the start of the expected message.
    QTest::newRow("a mortgage with its schedule")
        << 1 << QString() << QString() << QStringList{QStringLiteral("First"), QStringLiteral("Other")} << 1
        << QStringLiteral("Other") << 1 << QString();
    // Deleting Other, the last row, takes its one schedule row and leaves three. The row before
    // it, House A, becomes current.
    QTest::newRow("the last: the one before becomes current")
        << 2 << QString() << QString() << QStringList{QStringLiteral("First"), QStringLiteral("House A")} << 3
        << QStringLiteral("House A") << 1 << QString();
    QTest::newRow("its pending change goes with it")
        << 1 << QStringLiteral("edit") << QString() << QStringList{QStringLiteral("First"), QStringLiteral("Other")}
        << 1 << QStringLiteral("Other") << 1 << QString();
    // With an insert pending, deleteCurrent drops only the new record. The file keeps all three
    // mortgages and four schedule rows, and House A is current again without a scroll.
    QTest::newRow("a new record is only dropped")
        << 1 << QStringLiteral("insert") << QString() << all << 4 << QStringLiteral("House A") << 0 << QString();
    // A trigger of another program refuses the mortgage row, deleted last.
    QTest::newRow("a refused delete deletes nothing")
        << 1 << QString()
        << QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON tblMortgage BEGIN SELECT RAISE(ABORT, 'refused'); END")
        << all << 4 << QStringLiteral("House A") << 0 << QStringLiteral("Could not delete the mortgage");
}

void TestStore::deleteCurrentTakesTheRowsItOwns()
{
    QFETCH(int, row);
    QFETCH(QString, before);
    QFETCH(QString, trigger);
    QFETCH(QStringList, remaining);
    QFETCH(int, scheduleRows);
    QFETCH(QString, current);
    QFETCH(int, scrolls);
    QFETCH(QString, failure);
    StoreFixture fixture;
    // Adds House A and Other with their schedule rows, then First with NameSequence 1, so First
    // opens as row 0.
    fixture.addMortgageAsAnotherProgramWroteIt();
    fixture.addMortgages({{1, QStringLiteral("First")}});
    if (!trigger.isEmpty())
        fixture.exec({trigger});
    MortgageQuery m(fixture);
    m.query.open();
    m.query.moveTo(row);
    if (before == QLatin1String("edit")) {
        m.query.edit();
        m.query.field(u"MortgageName").setString(QStringLiteral("Renamed"));
    } else if (before == QLatin1String("insert")) {
        m.query.insert();
        m.query.field(u"MortgageName").setString(QStringLiteral("New"));
    }
    // The count is taken after any insert. A pending new record is not counted, so only a
    // successful delete of a stored row lowers it by one.
    const int rows = m.query.recordCount();
    m.scrolls = 0;

    const QString text = message([&] { m.query.deleteCurrent(); });
    QVERIFY2(failure.isEmpty() ? text.isEmpty() : text.startsWith(failure), qPrintable(text));
    // group_concat over the ordered subquery gives the remaining names in list order as one
    // comma-joined string, which is split for comparison.
    QCOMPARE(fixture.value(QStringLiteral("SELECT group_concat(MortgageName, ',') FROM "
                                          "(SELECT MortgageName FROM tblMortgage ORDER BY NameSequence)"))
                 .toString()
                 .split(QLatin1Char(',')),
             remaining);
    QCOMPARE(fixture.value(QStringLiteral("SELECT count(*) FROM tblAmortization")).toInt(), scheduleRows);
    // No schedule row is left without its mortgage.
    QCOMPARE(fixture
                 .value(QStringLiteral("SELECT count(*) FROM tblAmortization WHERE MortgageID NOT IN "
                                       "(SELECT MortgageID FROM tblMortgage)"))
                 .toInt(),
             0);
    // A refused delete or a dropped insert leaves the stored count as it was. Any other case loses
    // one row.
    QCOMPARE(m.query.recordCount(), failure.isEmpty() && before != QLatin1String("insert") ? rows - 1 : rows);
    QCOMPARE(m.query.state(), Query::State::Browse);
    QCOMPARE(m.name(), current);
    QCOMPARE(m.scrolls, scrolls);
}

// open on a file that does not exist fails with a message naming the path. It leaves the query
// inactive and must not create the file.
void TestStore::missingFileIsNamedAndNotCreated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mortgage.mdb"));
    Connection connection;
    connection.setDatabasePath(path);
    Query query(connection, QStringLiteral("qMortgage"));
    query.setSql(kMortgageSql);
    const QString text = message([&] { query.open(); });
    QVERIFY2(text.contains(path), qPrintable(text));
    QVERIFY(!query.isActive());
    QVERIFY(!QFile::exists(path));
    query.close(); // closing a query that is not open does nothing
}

// If the fixture cannot make its file read-only for this user, the test is skipped.
void TestStore::readOnlyFileKeepsTheEdit()
{
    StoreFixture fixture;
    fixture.addMortgages({{1, QStringLiteral("A")}});
    if (!fixture.setReadOnly(true))
        QSKIP("this machine cannot make a file read-only for this user");
    MortgageQuery m(fixture);
    m.query.open();
    m.query.edit();
    m.query.field(u"MortgageName").setString(QStringLiteral("Changed"));
    // Against a read-only file, post fails and the query stays in Edit with the changed name still
    // in the record. After close, the file still holds "A".
    const QString text = message([&] { m.query.post(); });
    QVERIFY2(text.contains(QStringLiteral("is read-only")), qPrintable(text));
    QCOMPARE(m.query.state(), Query::State::Edit);
    QCOMPARE(m.name(), QStringLiteral("Changed"));
    m.query.close();
    QVERIFY(fixture.setReadOnly(false));
    QCOMPARE(fixture.value(QStringLiteral("SELECT MortgageName FROM tblMortgage")).toString(), QStringLiteral("A"));
}

// post fails with "in use by another program" while another connection holds the write lock. It
// fails within 10 seconds rather than waiting indefinitely, and the query stays in Edit.
void TestStore::lockedFileFailsWithinBoundedTime()
{
    StoreFixture fixture;
    fixture.addMortgages({{1, QStringLiteral("A")}});
    MortgageQuery m(fixture);
    m.query.open();
    m.query.edit();
    m.query.field(u"MortgageName").setString(QStringLiteral("Changed"));

    // Another connection, as another program would, holds the write lock.
    {
        OtherProgramLock lock(fixture.path());
        QVERIFY(lock.isHeld());

        QElapsedTimer timer;
        timer.start();
        const QString text = message([&] { m.query.post(); });
        QVERIFY2(text.contains(QStringLiteral("in use by another program")), qPrintable(text));
        QVERIFY(timer.elapsed() < 10000);
        QCOMPARE(m.query.state(), Query::State::Edit);
    }
    // The lock was released at the end of the block, so this post stores the edit that the failed
    // post kept.
    m.query.post();
    QCOMPARE(fixture.value(QStringLiteral("SELECT MortgageName FROM tblMortgage")).toString(), QStringLiteral("Changed"));
}

void TestStore::missingColumnOrTableIsNamed_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("named");
    // Each row alters the file's schema, and gives the text the open error must contain.
    QTest::newRow("missing column") << QStringLiteral("ALTER TABLE tblMortgage DROP COLUMN InterestRate")
                                    << QStringLiteral("no column InterestRate");
    QTest::newRow("missing table") << QStringLiteral("DROP TABLE tblMortgage") << QStringLiteral("tblMortgage");
}

// open fails with a message naming the missing column or table. The query is left inactive and the
// connection is released.
void TestStore::missingColumnOrTableIsNamed()
{
    QFETCH(QString, statement);
    QFETCH(QString, named);
    StoreFixture fixture;
    fixture.exec({statement});
    MortgageQuery m(fixture);
    const QString text = message([&] { m.query.open(); });
    QVERIFY2(text.contains(named), qPrintable(text));
    QVERIFY(!m.query.isActive());
    QVERIFY(!m.connection.isConnected());
}

void TestStore::damagedFileFailsWithMessage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mortgage.mdb"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 4096 filler bytes do not make a database header, so open reports "not a database" and the
    // query stays inactive.
    file.write(QByteArray(4096, 'x'));
    file.close();
    Connection connection;
    connection.setDatabasePath(path);
    Query query(connection, QStringLiteral("qMortgage"));
    query.setSql(kMortgageSql);
    const QString text = message([&] { query.open(); });
    QVERIFY2(text.contains(QStringLiteral("not a database")), qPrintable(text));
    QVERIFY(!query.isActive());
}

// ExecuteSql on a missing table throws a message naming the table and releases the connection. The
// later valid statement on the same connection must run without throwing.
void TestStore::commandReportsFailures()
{
    StoreFixture fixture;
    Connection connection;
    connection.setDatabasePath(fixture.path());
    const QString text = message([&] { ExecuteSql(connection, QStringLiteral("DELETE FROM tblNothing WHERE MortgageID=1")); });
    QVERIFY2(text.contains(QStringLiteral("tblNothing")), qPrintable(text));
    QVERIFY(!connection.isConnected());
    ExecuteSql(connection, QStringLiteral("DELETE FROM tblAmortization WHERE MortgageID=1"));
}

// --------------------------------------------------- a deleted mortgage kept

namespace {

// A connection with the system's command on a fixture's file.
struct Store
{
    explicit Store(const StoreFixture &fixture) { connection.setDatabasePath(fixture.path()); }
    Connection connection;
    // Declared after connection, so the connection already exists when the command is built on it.
    Command command{connection, QStringLiteral("MainCom")};
};

// Counts the mortgage row plus its schedule rows for one MortgageID in a single query. 0 means
// nothing of that mortgage is left; for Other (8) the count is 1 + 1 = 2.
qint64 rowsOf(const StoreFixture &fixture, int mortgageId)
{
    return fixture
        .value(QStringLiteral("SELECT (SELECT count(*) FROM tblMortgage WHERE MortgageID=%1) + "
                              "(SELECT count(*) FROM tblAmortization WHERE MortgageID=%1)")
                   .arg(mortgageId))
        .toLongLong();
}

} // namespace

void TestStore::deletedMortgageGoesBackAsStored_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<int>("scheduleRows");
    // The columns are statements run before the test and the number of schedule rows mortgage 7
    // has when it is removed.
    QTest::newRow("values another program wrote") << QStringList() << 3;
    // With its schedule rows deleted beforehand, mortgage 7 is removed and restored as the
    // mortgage row alone.
    QTest::newRow("no schedule") << QStringList{QStringLiteral("DELETE FROM tblAmortization WHERE MortgageID=7")} << 0;
    // Keys given out beyond the mortgage's stay given out.
    QTest::newRow("a later mortgage deleted before")
        << QStringList{QStringLiteral("INSERT INTO tblMortgage (MortgageID, NameSequence) VALUES (20, 9)"),
                       QStringLiteral("DELETE FROM tblMortgage WHERE MortgageID=20")}
        << 3;
}

void TestStore::deletedMortgageGoesBackAsStored()
{
    QFETCH(QStringList, setup);
    QFETCH(int, scheduleRows);
    StoreFixture fixture;
    fixture.addMortgageAsAnotherProgramWroteIt();
    for (const QString &statement : setup)
        fixture.exec({statement});
    // The dump captures the file's whole contents, so restore is checked against every row and not
    // just the rows of mortgage 7.
    const QStringList before = fixture.dump();
    Store store(fixture);

    // remove deletes mortgage 7 and its schedule rows and returns an object holding what was
    // deleted, including its name and schedule row count.
    const DeletedMortgage deleted = DeletedMortgage::remove(store.command, 7);
    QCOMPARE(deleted.name(), QStringLiteral("House A"));
    QCOMPARE(deleted.scheduleRowCount(), scheduleRows);
    QCOMPARE(rowsOf(fixture, 7), 0);
    QCOMPARE(rowsOf(fixture, 8), 2);
    // The designed statements, the schedule's first, ran through the command.
    QCOMPARE(store.command.commandText(), QStringLiteral("DELETE FROM tblMortgage WHERE MortgageID=7;"));
    // remove releases the connection when it is done.
    QVERIFY(!store.connection.isConnected());

    // restore writes the kept rows back through the connection, and the file must match the dump
    // taken before the delete.
    deleted.restore(store.connection);
    QCOMPARE(fixture.dump(), before);

    // Deleting and restoring again goes the same way.
    DeletedMortgage::remove(store.command, 7).restore(store.connection);
    QCOMPARE(fixture.dump(), before);
}

void TestStore::failedStepsWriteNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("failsOnRestore");
    // A trigger of another program refuses one of the rows.
    QTest::newRow("the mortgage row's delete")
        << QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON tblMortgage BEGIN SELECT RAISE(ABORT, 'refused'); END")
        << false;
    // Only the insert of the schedule row with AmortID 90 is refused, so remove succeeds and
    // restore fails partway.
    QTest::newRow("a schedule row's return")
        << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblAmortization WHEN NEW.AmortID = 90 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")
        << true;
}

void TestStore::failedStepsWriteNothing()
{
    QFETCH(QString, trigger);
    QFETCH(bool, failsOnRestore);
    StoreFixture fixture;
    fixture.addMortgageAsAnotherProgramWroteIt();
    fixture.exec({trigger});
    Store store(fixture);
    const QStringList before = fixture.dump();
    if (!failsOnRestore) {
        // The mortgage delete is refused after the schedule rows were deleted, so remove throws
        // "refused" and the file must equal the dump taken before.
        const QString text = message([&] { DeletedMortgage::remove(store.command, 7); });
        QVERIFY2(text.contains(QStringLiteral("refused")), qPrintable(text));
        // The schedule rows, deleted first, are there again.
        QCOMPARE(fixture.dump(), before);
        return;
    }
    const DeletedMortgage deleted = DeletedMortgage::remove(store.command, 7);
    const QStringList afterDelete = fixture.dump();
    const QString text = message([&] { deleted.restore(store.connection); });
    QVERIFY2(text.contains(QStringLiteral("refused")), qPrintable(text));
    // Nothing from the failed restore stays: the file matches the dump taken after the delete, and
    // the connection is released.
    QCOMPARE(fixture.dump(), afterDelete);
    QVERIFY(!store.connection.isConnected());
}

void TestStore::restoreRefusesATakenKey_data()
{
    QTest::addColumn<bool>("keyless");
    QTest::addColumn<QString>("taking");
    QTest::addColumn<QString>("expected");
    // The columns are whether the schedule table is rebuilt without its key, SQL that takes one of
    // the removed keys, and the exact message restore must throw.
    QTest::newRow("the mortgage's key")
        << false << QStringLiteral("INSERT INTO tblMortgage (MortgageID, MortgageName) VALUES (7, 'Someone else')")
        << QStringLiteral("\"House A\" was not put back: tblMortgage holds a mortgage with MortgageID 7 again, the key "
                          "of the mortgage. Nothing was changed.");
    // Other's schedule now holds AmortID 90, a key that belonged to one of House A's removed
    // schedule rows.
    QTest::newRow("a schedule row's key")
        << false << QStringLiteral("INSERT INTO tblAmortization (AmortID, MortgageID) VALUES (90, 8)")
        << QStringLiteral("\"House A\" was not put back: tblAmortization holds a schedule row with AmortID 90 again, "
                          "the key of one of its schedule rows. Nothing was changed.");
    // A table that lost its key holds a second row with it.
    QTest::newRow("a key in a table without one")
        << true << QStringLiteral("INSERT INTO tblAmortization (AmortID, MortgageID) VALUES (41, 8)")
        << QStringLiteral("\"House A\" was not put back: tblAmortization holds a schedule row with AmortID 41 again, "
                          "the key of one of its schedule rows. Nothing was changed.");
}

void TestStore::restoreRefusesATakenKey()
{
    QFETCH(bool, keyless);
    QFETCH(QString, taking);
    QFETCH(QString, expected);
    StoreFixture fixture;
    fixture.addMortgageAsAnotherProgramWroteIt();
    if (keyless) {
        // The schedule table as another program may have made it: no key.
        fixture.exec({QStringLiteral("CREATE TABLE keyless AS SELECT * FROM tblAmortization"),
                      QStringLiteral("DROP TABLE tblAmortization"),
                      QStringLiteral("ALTER TABLE keyless RENAME TO tblAmortization")});
    }
    Store store(fixture);
    // The mortgage is removed first, and the key is taken only after, so it is free at delete time
    // and taken at restore time.
    const DeletedMortgage deleted = DeletedMortgage::remove(store.command, 7);
    fixture.exec({taking});
    const QStringList taken = fixture.dump();
    QCOMPARE(message([&] { deleted.restore(store.connection); }), expected);
    // The refused restore writes nothing: the file equals the dump taken after the key was taken.
    QCOMPARE(fixture.dump(), taken);
}

// Q_DECLARE_METATYPE lets the step type serve as a QTest data column. It must appear at namespace
// scope, outside the test function.
Q_DECLARE_METATYPE(std::function<void(Store &, const StoreFixture &)>)

void TestStore::fileVersionTellsAChange_data()
{
    using Step = std::function<void(Store &, const StoreFixture &)>;
    // Each step runs between two reads of the file version. The changed column says whether the
    // two reads must differ.
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("changed");
    // A read leaves the version unchanged.
    QTest::newRow("a read") << Step([](Store &store, const StoreFixture &) {
        ExecuteSql(store.connection, QStringLiteral("SELECT * FROM tblMortgage"));
    }) << false;
    // A delete that matches no row writes nothing, so the version is unchanged.
    QTest::newRow("a delete of no row") << Step([](Store &store, const StoreFixture &) {
        ExecuteSql(store.connection, QStringLiteral("DELETE FROM tblMortgage WHERE MortgageID=99"));
    }) << false;
    // A write through this connection changes the version.
    QTest::newRow("a write of this program") << Step([](Store &store, const StoreFixture &) {
        ExecuteSql(store.connection, QStringLiteral("UPDATE tblMortgage SET TermInMonth=12 WHERE MortgageID=8"));
    }) << true;
    // A write through the fixture's own connection changes the version as well.
    QTest::newRow("a write of another program") << Step([](Store &, const StoreFixture &fixture) {
        fixture.exec({QStringLiteral("UPDATE tblMortgage SET TermInMonth=12 WHERE MortgageID=8")});
    }) << true;
    // Releasing and acquiring the connection counts as a change even though no row was written.
    QTest::newRow("the file opened again") << Step([](Store &store, const StoreFixture &) {
        store.connection.release();
        store.connection.acquire();
    }) << true;
}

void TestStore::fileVersionTellsAChange()
{
    using Step = std::function<void(Store &, const StoreFixture &)>;
    QFETCH(Step, step);
    QFETCH(bool, changed);
    StoreFixture fixture;
    fixture.addMortgageAsAnotherProgramWroteIt();
    Store store(fixture);
    // With no use of the connection yet, the version is not known. Once the ConnectionUse is in
    // scope the version is known, and two reads with nothing in between agree.
    QVERIFY(!store.connection.fileVersion().isKnown());
    ConnectionUse use(store.connection);
    const FileVersion before = store.connection.fileVersion();
    QVERIFY(before.isKnown());
    QVERIFY(before.isSameAs(store.connection.fileVersion()));
    step(store, fixture);
    QCOMPARE(!store.connection.fileVersion().isSameAs(before), changed);
}

void TestStore::fileVersionDoesNotWaitForAnotherProgram()
{
    StoreFixture fixture;
    Store store(fixture);
    ConnectionUse use(store.connection);
    // While another program stores a change, the version is not known, at once.
    OtherProgramLock lock(fixture.path());
    QVERIFY(lock.isHeld());
    QElapsedTimer clock;
    clock.start();
    // With another program holding the write lock, fileVersion reports an unknown version and
    // returns before the busy timeout runs out.
    QVERIFY(!store.connection.fileVersion().isKnown());
    QVERIFY(clock.elapsed() < Connection::BusyTimeoutMs);
    lock.release();
    // The lock's wait is back for every other statement.
    OtherProgramLock again(fixture.path());
    clock.restart();
    // Other statements still wait for the lock. A write under the second lock takes at least the
    // busy timeout, less 100 ms of slack, before it fails.
    QVERIFY(!message([&] { ExecuteSql(store.connection, QStringLiteral("DELETE FROM tblMonth")); }).isEmpty());
    QVERIFY(clock.elapsed() >= Connection::BusyTimeoutMs - 100);
}

// QTEST_GUILESS_MAIN gives a main with a QCoreApplication and no GUI. The .moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
