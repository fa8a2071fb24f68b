// What the program does with a file that other programs share or have
// written: a second copy of the program changing or deleting a mortgage, a
// table that lost its key, values that do not fit their columns, a file
// locked at start-up, a list that could not be opened. Every case runs the
// real window on a real file and ends with SQLite's integrity check and the
// stored rows compared with what must be there.

#include "CvDBCurrencyEdit.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "MainWindowFixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringDecoder>

#include <cstdio>
#include <memory>

#include <unistd.h>

using namespace calvora;
using calvora::platform::DBEdit;

namespace {

// The mortgages as stored: one text per row, in the order of the file.
QStringList storedMortgages(const StoreFixture &store)
{
    // quote() keeps each value's SQLite type visible: NULL comes back as NULL, text in quotes and
    // numbers bare, so a money column that came back as text would not equal the expected strings.
    // As those strings show, rows() returns each row with its columns joined by '|'. ORDER BY
    // rowid keeps the file's order even when MortgageID is duplicated or is not a key.
    return store.rows(QStringLiteral("SELECT MortgageID, NameSequence, MortgageName, quote(HouseAmount), "
                                     "quote(DownPayment), quote(LoanAmount), quote(TermInMonth) FROM tblMortgage "
                                     "ORDER BY rowid"));
}

QString integrity(const StoreFixture &store)
{
    // SQLite answers a sound file with the single row 'ok', and any other text lists what it found
    // wrong, so each test compares with 'ok' after the window has done its work.
    return store.value(QStringLiteral("PRAGMA integrity_check")).toString();
}

// Runs this test program as a second copy of the calculator on the same file,
// doing one thing and storing it; returns what it reported.
QString otherCopy(const StoreFixture &store, const QString &action)
{
    // The child is this same test executable: main() sees CALVORA_OTHER_COPY and runs runOtherCopy
    // instead of the tests.
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The copy opens the file in the fixture's folder, so both processes work on one database
    // file.
    environment.insert(QStringLiteral("CALVORA_OTHER_COPY"), store.folder());
    environment.insert(QStringLiteral("CALVORA_OTHER_ACTION"), action);
    copy.setProcessEnvironment(environment);
    copy.start(QCoreApplication::applicationFilePath(), {});
    // A copy that is still running after 30 seconds, or that crashes, yields a text no test
    // expects, so the calling QCOMPARE fails instead of the test waiting forever.
    if (!copy.waitForFinished(30000) || copy.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("the other copy did not finish");
    // The copy prints 'stored' when it raised no message and otherwise prints its messages, one
    // per line; trimming drops the final newline.
    return QString::fromUtf8(copy.readAllStandardOutput()).trimmed();
}

// Types a text into an edit as a paste would and leaves it with Tab.
void enter(DBEdit *edit, const QString &text)
{
    // Focus comes first, so the Tab below is sent from this edit and moves focus away from it.
    edit->setFocus();
    // Selecting all and then inserting replaces the whole text in one change, as a paste over a
    // selection would, instead of typing key by key.
    edit->selectAll();
    edit->insert(text);
    // Leaving with Tab is when the tests expect the value to be checked and put into the field.
    // Errors are counted right after enter(), and a refused value keeps the focus, as
    // loanAmountThatCannotBeComputedIsRefused checks.
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Amounts are stored in ten-thousandths: 2500000000 shows as 250,000.00, 500000000 as 50,000.00,
// and the loan 2000000000 is price less down payment. With no WHERE, the statement prices every
// mortgage the fixture added.
const QString Priced = QStringLiteral(
    "UPDATE tblMortgage SET HouseAmount=2500000000, DownPayment=500000000, LoanAmount=2000000000, "
    "InterestRate=6, TermInMonth=360");

} // namespace

// Each slot builds its own MainWindowFixture, so every case starts from a new file; each _data
// slot lists the rows that QTest runs the slot of the same name once for.
class TestFileFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void otherCopyChangedTheMortgage();
    void otherCopyDeletedTheMortgage();
    void tableWithoutItsKey_data();
    void tableWithoutItsKey();
    void foreignValues_data();
    void foreignValues();
    void textColumns_data();
    void textColumns();
    void lockedStartOffersRetry_data();
    void lockedStartOffersRetry();
    void closedListWritesNothing();
    void keyCounterAtItsLimit_data();
    void keyCounterAtItsLimit();
    void longNameStaysValidText();
    void loanAmountThatCannotBeComputedIsRefused();
    void unnumberedFirstRecordTakesNoNumber();
    void fileSystemFaults_data();
    void fileSystemFaults();
};

// Runs once before any test slot, so the application setup is in place before the first window is
// shown.
void TestFileFaults::initTestCase() { platform::initApplication(); }

void TestFileFaults::otherCopyChangedTheMortgage()
{
    MainWindowFixture f;
    // Two mortgages give next() below a row to move to and back from.
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}, {2, QStringLiteral("Second"), 2020, 1}});
    f.store.exec({Priced});
    // show() returns the window with the first mortgage loaded, so this copy holds the values it
    // read before the other copy writes.
    TfrmMain &window = f.show();

    // Copy A stores a new price; this copy, which read the mortgage before,
    // changes the down payment and saves.
    QCOMPARE(otherCopy(f.store, QStringLiteral("price 300000")), QStringLiteral("stored"));
    // The other copy stored price 300000, so the file holds 3000000000 and a loan of 3000000000 -
    // 500000000 = 2500000000; this copy's down payment of 60000 is made against the values it read
    // before.
    enter(f.child<DBEdit>("edtDown"), QStringLiteral("60000"));
    f.button("btnSave")->click();
    // Exactly one message: the save is refused rather than overwriting the other copy's price.
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors.first().contains(QStringLiteral("mortgage \"First\" was changed by another program")),
             qPrintable(f.errors.first()));
    // The row is as the other copy left it: the new price, the old down payment, and the loan
    // recomputed from both.
    QCOMPARE(storedMortgages(f.store).first(), QStringLiteral("1|1|First|3000000000|500000000|2500000000|360"));
    // The changes stay on screen.
    QVERIFY(window.qMortgage.isEditing());
    // The refused down payment is still shown as 60000.00, not the 50,000.00 in the file.
    QCOMPARE(f.current("DownPayment"), QStringLiteral("60000.00"));

    // Saving again stores nothing either; moving on drops the changes and
    // reads the mortgage again.
    f.button("btnSave")->click();
    // The second refused save adds one more message; nothing is read again while the record stays
    // in edit.
    QCOMPARE(f.errors.size(), 2);
    // Moving away and back cancels the edit and loads the row again, with no further message.
    window.qMortgage.next();
    window.qMortgage.first();
    QCOMPARE(f.errors.size(), 2);
    // Values read again: 3000000000 shows as 300000.00, and the loan 2500000000 as $250,000.00 in
    // the formatted loan edit.
    QCOMPARE(f.current("HouseAmount"), QStringLiteral("300000.00"));
    QCOMPARE(f.child<QLineEdit>("edtLoanAmt")->text(), QStringLiteral("$250,000.00"));

    // From there on everything works as usual.
    enter(f.child<DBEdit>("edtDown"), QStringLiteral("60000"));
    // With the fresh values the same 60000 is stored as 600000000, the loan becomes 3000000000 -
    // 600000000 = 2400000000, and the error count stays at 2.
    f.button("btnSave")->click();
    QCOMPARE(f.errors.size(), 2);
    QCOMPARE(storedMortgages(f.store).first(), QStringLiteral("1|1|First|3000000000|600000000|2400000000|360"));
    QCOMPARE(integrity(f.store), QStringLiteral("ok"));
}

void TestFileFaults::otherCopyDeletedTheMortgage()
{
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}, {2, QStringLiteral("Second"), 2020, 1}});
    f.store.exec({Priced});
    TfrmMain &window = f.show();
    // The other copy deletes the first mortgage, the one this window shows.
    QCOMPARE(otherCopy(f.store, QStringLiteral("delete")), QStringLiteral("stored"));
    enter(f.child<DBEdit>("edtName"), QStringLiteral("Renamed"));

    f.button("btnSave")->click();
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors.first().contains(QStringLiteral("mortgage \"First\" was deleted by another program")),
             qPrintable(f.errors.first()));
    // The rename of a row that no longer exists is refused and does not insert the row again: only
    // Second remains.
    QCOMPARE(storedMortgages(f.store).size(), 1);

    // Add stores one mortgage and reads the list again; so do the next ones.
    for (int i = 0; i < 3; ++i)
        f.button("btnNew")->click();
    // The three Adds raise no message and each adds a row, so Second plus three new ones make 4;
    // group_concat lists the names as the file holds them.
    QCOMPARE(f.errors.size(), 1);
    QCOMPARE(window.qMortgage.recordCount(), 4);
    QCOMPARE(f.store.value(QStringLiteral("SELECT group_concat(MortgageName, ',') FROM tblMortgage")).toString(),
             QStringLiteral("Second,Loan 1,Loan 3,Loan 4"));
    // Moving, Delete and Save work.
    window.qMortgage.first();
    // Delete after first() removes one of the four rows. The rename that follows is saved on the
    // row then current, so three rows remain and exactly one is named Kept.
    f.button("btnDelete")->click();
    enter(f.child<DBEdit>("edtName"), QStringLiteral("Kept"));
    f.button("btnSave")->click();
    QCOMPARE(f.errors.size(), 1);
    QCOMPARE(f.store.value(QStringLiteral("SELECT count(*) FROM tblMortgage")).toInt(), 3);
    QCOMPARE(f.store.value(QStringLiteral("SELECT count(*) FROM tblMortgage WHERE MortgageName='Kept'")).toInt(), 1);
    QCOMPARE(integrity(f.store), QStringLiteral("ok"));
}

void TestFileFaults::tableWithoutItsKey_data()
{
    QTest::addColumn<QString>("twin");       // how the second row with the same MortgageID differs
    QTest::addColumn<bool>("stored");
    // Identical rows cannot be told apart by their values, so the update is expected to be
    // refused; once one of them differs, the save goes through.
    QTest::newRow("two identical rows") << QString() << false;
    QTest::newRow("rows that differ") << QStringLiteral("UPDATE tblMortgage SET MortgageName='Twin' WHERE rowid=2")
                                      << true;
}

void TestFileFaults::tableWithoutItsKey()
{
    QFETCH(QString, twin);
    QFETCH(bool, stored);
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    // CREATE TABLE ... AS SELECT copies the row without any PRIMARY KEY or AUTOINCREMENT, and the
    // INSERT adds the same row again, so two rows carry MortgageID 1. The copy gets rowid 1 and
    // the duplicate rowid 2, which the twin statement relies on.
    f.store.exec({Priced,
                  // The table as another tool may leave it: the same columns, no key.
                  QStringLiteral("CREATE TABLE loose AS SELECT * FROM tblMortgage"),
                  QStringLiteral("INSERT INTO loose SELECT * FROM tblMortgage"), QStringLiteral("DROP TABLE tblMortgage"),
                  QStringLiteral("ALTER TABLE loose RENAME TO tblMortgage")});
    // In the 'rows that differ' case the duplicate at rowid 2 is renamed Twin, so only rowid 1 is
    // still named First.
    if (!twin.isEmpty())
        f.store.exec({twin});
    const QStringList before = storedMortgages(f.store);
    TfrmMain &window = f.show();
    // locate() makes the row named First current, whichever of the two rows the window loaded
    // first.
    window.qMortgage.locate(u"MortgageName", QStringLiteral("First"));
    enter(f.child<DBEdit>("edtDown"), QStringLiteral("60000"));
    f.button("btnSave")->click();
    if (stored) {
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
        QStringList after = before;
        // Only the first row changes: the down payment becomes 600000000 and the loan 2500000000 -
        // 600000000 = 1900000000, while the Twin row stays as before.
        after[0] = QStringLiteral("1|1|First|2500000000|600000000|1900000000|360");
        QCOMPARE(storedMortgages(f.store), after);
    } else {
        // With identical rows, one update would match both, so the save is refused with one
        // message and both rows stay as they were.
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.first().contains(QStringLiteral("more than one row")), qPrintable(f.errors.first()));
        QCOMPARE(storedMortgages(f.store), before);
    }
    QCOMPARE(integrity(f.store), QStringLiteral("ok"));
}

void TestFileFaults::foreignValues_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored"); // an SQL literal
    QTest::addColumn<QString>("shown");  // in the column's edit
    QTest::addColumn<QString>("edit");
    // Each row puts one value of the wrong kind into one column of the first mortgage. 'shown' is
    // what the column's edit must display, and an empty edit name means there is no edit to check
    // for that column.
    QTest::newRow("text in a money column") << QStringLiteral("HouseAmount") << QStringLiteral("'abc'")
                                            << QStringLiteral("abc") << QStringLiteral("edtPrice");
    QTest::newRow("formatted money text") << QStringLiteral("HouseAmount") << QStringLiteral("'250,000.00'")
                                          << QStringLiteral("250,000.00") << QStringLiteral("edtPrice");
    QTest::newRow("fraction of a ten-thousandth") << QStringLiteral("DownPayment") << QStringLiteral("250000.5")
                                                  << QStringLiteral("250000.5") << QStringLiteral("edtDown");
    // 1e300 is stored as a REAL, and SQLite gives it back as 1e+300, the text the edit must show.
    QTest::newRow("beyond the money type") << QStringLiteral("LoanAmount") << QStringLiteral("1e300")
                                           << QStringLiteral("1e+300") << QStringLiteral("edtLoanAmt");
    // 4294967656 is 2^32 + 360, so keeping only its low 16 or 32 bits would read as a 360-month
    // term; the edit must show the full number instead.
    QTest::newRow("term beyond 16 bits") << QStringLiteral("TermInMonth") << QStringLiteral("4294967656")
                                         << QStringLiteral("4294967656") << QStringLiteral("edtTermInMonth");
    // 9223372036854775807 is the largest integer SQLite stores.
    QTest::newRow("term of the largest integer") << QStringLiteral("TermInMonth")
                                                 << QStringLiteral("9223372036854775807")
                                                 << QStringLiteral("9223372036854775807")
                                                 << QStringLiteral("edtTermInMonth");
    QTest::newRow("text in the rate") << QStringLiteral("InterestRate") << QStringLiteral("'six'")
                                      << QStringLiteral("six") << QStringLiteral("edtInterestRate");
    QTest::newRow("text as the first payment year") << QStringLiteral("StartYear") << QStringLiteral("'soon'")
                                                    << QString() << QString();
    QTest::newRow("text as the first payment month") << QStringLiteral("StartMonth") << QStringLiteral("'March'")
                                                     << QString() << QString();
}

void TestFileFaults::foreignValues()
{
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, edit);
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("Odd"), 2020, 1}, {2, QStringLiteral("Plain"), 2020, 1}});
    // Priced runs first, then the odd value replaces that column of mortgage 1 only. %2 is
    // inserted as an SQL literal, which is why the text cases carry quotes.
    f.store.exec({Priced, QStringLiteral("UPDATE tblMortgage SET %1=%2 WHERE NameSequence=1").arg(column, stored)});
    // raw keeps the value exactly as SQLite holds it, type included, for the check after the save.
    const QString raw = f.store.value(QStringLiteral("SELECT quote(%1) FROM tblMortgage WHERE NameSequence=1").arg(column)).toString();
    TfrmMain &window = f.show();

    // Reported once, naming the table, the column and the mortgage.
    QCOMPARE(f.errors.size(), 1);
    // The single message comes from show(): the odd value is reported when it is read, and the
    // count checked after the save shows that it is not reported again.
    QVERIFY2(f.errors.first().contains(QStringLiteral("tblMortgage, column %1 of the mortgage \"Odd\"").arg(column)),
             qPrintable(f.errors.first()));
    // Shown as stored, never as another value, and not used in a figure.
    if (!edit.isEmpty())
        QCOMPARE(f.child<QLineEdit>(edit.toLatin1().constData())->text(), shown);
    // Calculate reads the rate, the term and the loan amount: with one of
    // them unreadable it is not offered.
    const bool readByCalculate = QStringList{QStringLiteral("InterestRate"), QStringLiteral("TermInMonth"),
                                             QStringLiteral("LoanAmount")}
                                     .contains(column);
    // Calculate uses the rate, the term and the loan amount, so an unreadable one of these
    // disables it; an odd price, down payment, start year or month leaves it enabled.
    QCOMPARE(f.button("btnCalculate")->isEnabled(), !readByCalculate);

    // The other mortgages go on as usual; a change to another column of the
    // odd one stores that change and leaves the odd value as it is.
    window.qMortgage.next();
    QCOMPARE(f.current("MortgageName"), QStringLiteral("Plain"));
    window.qMortgage.first();
    // The rename is stored, while the odd column, compared through quote() with raw, keeps both
    // its stored value and its type.
    enter(f.child<DBEdit>("edtName"), QStringLiteral("Odd, renamed"));
    f.button("btnSave")->click();
    QCOMPARE(f.errors.size(), 1);
    QCOMPARE(f.store.value(QStringLiteral("SELECT MortgageName FROM tblMortgage WHERE NameSequence=1")).toString(),
             QStringLiteral("Odd, renamed"));
    QCOMPARE(f.store.value(QStringLiteral("SELECT quote(%1) FROM tblMortgage WHERE NameSequence=1").arg(column)).toString(), raw);
    QCOMPARE(integrity(f.store), QStringLiteral("ok"));
}

void TestFileFaults::textColumns_data()
{
    QTest::addColumn<bool>("keysToo");
    QTest::addColumn<QString>("scheduleRefused"); // what Schedule says of the second mortgage
    // With keys kept, MortgageID stays an INTEGER key and Generate's message names StartYear; with
    // keys declared TEXT too, it names MortgageID '2' instead.
    QTest::newRow("keys kept") << false
                               << QStringLiteral(
                                      "The column StartYear holds '2021', which is not a whole number; "
                                      "replace it to use it.");
    QTest::newRow("every column, keys too")
        << true
        << QStringLiteral(
               "The column MortgageID holds '2', which is not a whole number; replace it to use it.");
}

void TestFileFaults::textColumns()
{
    QFETCH(bool, keysToo);
    QFETCH(QString, scheduleRefused);
    MainWindowFixture f;
    // The tables as another tool writes them: the same names, each column
    // declared TEXT, so that every number is stored as its text.
    for (const store::TableDef *table : {&store::mortgageTable(), &store::amortizationTable()}) {
        QStringList columns;
        for (const store::ColumnDef &column : table->columns)
            columns << QString::fromLatin1(column.name) +
                           (column.type == store::FieldType::AutoInc && !keysToo
                                ? QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")
                                : QStringLiteral(" TEXT"));
        const QString name = QString::fromLatin1(table->name);
        // The tables are dropped and created under the same names, so the window finds them by
        // name but reads the new declarations.
        f.store.exec({QStringLiteral("DROP TABLE %1").arg(name),
                      QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns.join(QStringLiteral(", ")))});
    }
    // First carries amounts and a two-row schedule. Second carries only its keys, name and start
    // date, so its amounts are NULL and only those columns hold text.
    f.store.exec(
        {QStringLiteral(
             "INSERT INTO tblMortgage (MortgageID, NameSequence, MortgageName, StartYear, StartMonth, "
             "HouseAmount, DownPayment, LoanAmount, InterestRate, TermInMonth, MonthlyPayment) "
             "VALUES (1, 1, 'First', 2020, 1, 2500000000, 500000000, 2000000000, 6, 360, 11991010)"),
         QStringLiteral(
             "INSERT INTO tblMortgage (MortgageID, NameSequence, MortgageName, StartYear, StartMonth) "
             "VALUES (2, 2, 'Second', 2021, 2)"),
         QStringLiteral("INSERT INTO tblAmortization (AmortID, MortgageID, PayDate, Principal, Interest, "
                        "PrincipalLeft, ActualPrincipal, ActualInterest, ActualLeft) VALUES "
                        "(1, 1, '2020-01-01', 1991010, 10000000, 1998008990, 1991010, 10000000, 1998008990), "
                        "(2, 1, '2020-02-01', 2000966, 9990045, 1996008024, 2000966, 9990045, 1996008024)")});
    // Both reads use quote(), so a text value rewritten as a number, or the reverse, shows up as a
    // difference.
    const QString firstMortgage = QStringLiteral(
        "SELECT quote(MortgageID), quote(NameSequence), quote(HouseAmount), quote(DownPayment), "
        "quote(LoanAmount), "
        "quote(InterestRate), quote(TermInMonth), quote(MonthlyPayment), quote(StartYear), quote(StartMonth) "
        "FROM tblMortgage WHERE MortgageName='First'");
    const QString firstSchedule = QStringLiteral(
        "SELECT quote(AmortID), quote(MortgageID), quote(PayDate), quote(Principal), quote(Interest), "
        "quote(PrincipalLeft), quote(ActualPrincipal), quote(ActualInterest), quote(ActualLeft) FROM "
        "tblAmortization");
    const QStringList mortgageBefore = f.store.rows(firstMortgage);
    const QStringList scheduleBefore = f.store.rows(firstSchedule);
    QCOMPARE(mortgageBefore.size(), 1);
    QCOMPARE(scheduleBefore.size(), 2);

    // Each action says what it finds once, in one message.
    qsizetype said = 0;
    // Returns only the messages added since the last call and moves the mark, so each step checks
    // what it alone reported.
    auto saidNow = [&] {
        const QStringList fresh = f.errors.mid(said);
        said = f.errors.size();
        return fresh;
    };
    TfrmMain &window = f.show();
    // Opening reports exactly one message for First, naming HouseAmount; the other text values of
    // that row add no second message.
    QStringList fresh = saidNow();
    QCOMPARE(fresh.size(), 1);
    QVERIFY2(
        fresh.first().contains(QStringLiteral(
            "tblMortgage, column HouseAmount of the mortgage \"First\": '2500000000' is not an amount.")),
        qPrintable(fresh.first()));
    // Despite the message the window still opens its month list and shows the price as stored.
    QVERIFY(window.qMonth.isActive());
    QCOMPARE(f.child<QLineEdit>("edtPrice")->text(), QStringLiteral("2500000000"));
    // The schedule the file holds for it is shown as stored.
    QCOMPARE(window.qAmortization.recordCount(), 2);

    // Moving to Second says nothing: its amounts are NULL, and the file holds no schedule for it.
    platform::guarded([&] { window.qMortgage.moveTo(1); });
    QCOMPARE(saidNow(), QStringList());
    QCOMPARE(f.current("MortgageName"), QStringLiteral("Second"));
    QCOMPARE(window.qAmortization.recordCount(), 0);

    // The values typed into Second are numbers the window writes itself, so Calculate is enabled.
    // Its result matches the usual annuity payment for 300,000 at 6% a year over 360 months, which
    // is 1,798.65.
    enter(f.child<DBEdit>("edtPrice"), QStringLiteral("300000"));
    enter(f.child<DBEdit>("edtInterestRate"), QStringLiteral("6"));
    enter(f.child<DBEdit>("edtTermInMonth"), QStringLiteral("360"));
    QVERIFY(f.button("btnCalculate")->isEnabled());
    f.button("btnCalculate")->click();
    QCOMPARE(saidNow(), QStringList());
    QCOMPARE(f.child<QLineEdit>("edtMonthly")->text(), QStringLiteral("$1,798.65"));

    // Generate must read Second's keys and start date, which are still text in the file, and it
    // refuses once with the message from the data row.
    f.button("btnGenerate")->click();
    QCOMPARE(saidNow(), QStringList{scheduleRefused});

    // The save works and stores the new price as 3000000000 ten-thousandths; toString() reads it
    // the same whether the TEXT column kept it as text or not.
    f.button("btnSave")->click();
    QCOMPARE(saidNow(), QStringList());
    QCOMPARE(f.store.value(QStringLiteral("SELECT HouseAmount FROM tblMortgage WHERE MortgageName='Second'"))
                 .toString(),
             QStringLiteral("3000000000"));

    // Moving over rows that were already reported does not repeat their messages.
    for (int row : {0, 1, 0}) {
        platform::guarded([&] { window.qMortgage.moveTo(row); });
        QCOMPARE(saidNow(), QStringList());
    }

    // Add stores a third row and reports once, with a message beginning 'Some values in'.
    f.button("btnNew")->click();
    fresh = saidNow();
    QCOMPARE(fresh.size(), 1);
    QVERIFY2(fresh.first().startsWith(QStringLiteral("Some values in")), qPrintable(fresh.first()));
    QCOMPARE(f.store.value(QStringLiteral("SELECT count(*) FROM tblMortgage")).toInt(), 3);

    // Nothing the file held was lost or rewritten.
    f.window.reset();
    // The window is destroyed before reading, so anything written as it closes is covered too;
    // First and its schedule must read back exactly, types included.
    QCOMPARE(f.store.rows(firstMortgage), mortgageBefore);
    QCOMPARE(f.store.rows(firstSchedule), scheduleBefore);
    QCOMPARE(integrity(f.store), QStringLiteral("ok"));
}

void TestFileFaults::lockedStartOffersRetry_data()
{
    QTest::addColumn<bool>("retry");
    QTest::addColumn<bool>("freed");      // the other program lets go while the person reads the message
    QTest::addColumn<QString>("clicked"); // after Cancel
    // retry picks the answer to the locked-file message; clicked is the button used after Cancel,
    // and it is empty when Retry was chosen.
    QTest::newRow("Retry once it is free") << true << true << QString();
    QTest::newRow("Cancel, then Add once it is free") << false << true << QStringLiteral("btnNew");
    QTest::newRow("Cancel, then Add while it is still locked") << false << false << QStringLiteral("btnNew");
    QTest::newRow("Cancel, then Delete once it is free") << false << true << QStringLiteral("btnDelete");
}

void TestFileFaults::lockedStartOffersRetry()
{
    QFETCH(bool, retry);
    QFETCH(bool, freed);
    QFETCH(QString, clicked);
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    const QStringList before = storedMortgages(f.store);
    QStringList after = before;
    {
        // The block ends before the final reads, so those reads run after the lock object is gone.
        OtherProgramLock lock(f.store.path());
        QVERIFY(lock.isHeld());
        // This sink still collects every message into f.errors. When freed is set, it also
        // releases the lock as a message is given, which stands for the other program letting go
        // while the person reads it.
        platform::setErrorSink([&](const QString &message) {
            f.errors << message;
            if (freed)
                lock.release();
        });
        // Queues the answer to the next modal question, the one show() asks because the file is
        // locked.
        platform::setNextModalResults({retry ? QMessageBox::Retry : QMessageBox::Cancel});
        TfrmMain &window = f.show();
        // One message in every case at this point: after Retry on a freed file, nothing more is
        // said.
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.first().contains(QStringLiteral("in use by another program")), qPrintable(f.errors.first()));
        QCOMPARE(window.qMortgage.isActive(), retry);
        QCOMPARE(f.button("btnCalculate")->isEnabled(), false);
        if (retry) {
            QCOMPARE(f.current("MortgageName"), QStringLiteral("First"));
            QVERIFY(window.qMonth.isActive());
        } else if (clicked == QLatin1String("btnDelete")) {
            // The person saw no list, so chose no mortgage: the list is
            // opened, and nothing is deleted.
            f.button("btnDelete")->click();
            // Delete on the closed list opens it and then refuses with a second message, since no
            // mortgage had been chosen; the row stays.
            QCOMPARE(f.errors.size(), 2);
            QVERIFY2(f.errors.last().contains(QStringLiteral("Nothing was deleted")),
                     qPrintable(f.errors.last()));
            QVERIFY(window.qMortgage.isActive());
            QVERIFY(window.qMonth.isActive());
            QCOMPARE(f.current("MortgageName"), QStringLiteral("First"));
        } else {
            // Add opens the list as the start would have; while the file is
            // still locked it says so, and nothing is changed.
            f.button("btnNew")->click();
            // While the file is still locked, Add says so without changing anything, leaves the
            // list closed, and its message does not mention Mend. Releasing the lock by hand and
            // pressing Add again then goes through.
            if (!freed) {
                QCOMPARE(f.errors.size(), 2);
                QVERIFY2(f.errors.last().contains(QStringLiteral("in use by another program")),
                         qPrintable(f.errors.last()));
                QVERIFY2(f.errors.last().contains(QStringLiteral("nothing was changed")),
                         qPrintable(f.errors.last()));
                QVERIFY2(!f.errors.last().contains(QStringLiteral("Mend")), qPrintable(f.errors.last()));
                QVERIFY(!window.qMortgage.isActive());
                lock.release();
                f.button("btnNew")->click();
            }
            // With a freed file the first Add succeeded without a new message; with a held one,
            // the refused Add left one extra message.
            QCOMPARE(f.errors.size(), freed ? 1 : 2);
            QVERIFY(window.qMortgage.isActive());
            QVERIFY(window.qMonth.isActive());
            QCOMPARE(window.qMortgage.recordCount(), 2);
            QCOMPARE(f.current("MortgageName"), QStringLiteral("Loan 2"));
            // The added row has only its key, sequence and name, so quote() shows its amounts and
            // term as NULL.
            after << QStringLiteral("2|2|Loan 2|NULL|NULL|NULL|NULL");
        }
    }
    QCOMPARE(storedMortgages(f.store), after);
    QCOMPARE(integrity(f.store), QStringLiteral("ok"));
}

void TestFileFaults::closedListWritesNothing()
{
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    // Dropping the BiweeklyTerm column makes opening fail with one message, and the list stays
    // closed.
    f.store.exec({QStringLiteral("ALTER TABLE tblMortgage DROP COLUMN BiweeklyTerm")});
    const QStringList before = storedMortgages(f.store);
    f.show();
    QCOMPARE(f.errors.size(), 1);
    for (const char *name : {"btnNew", "btnDelete", "btnSave"})
        f.button(name)->click();
    for (const QString &message : f.errors.mid(1))
        QVERIFY2(message.contains(QStringLiteral("nothing was changed")), qPrintable(message));
    // One message at start plus one for each of the three buttons, each saying nothing was
    // changed, and the rows read back as before.
    QCOMPARE(f.errors.size(), 4);
    QCOMPARE(storedMortgages(f.store), before);
    QCOMPARE(integrity(f.store), QStringLiteral("ok"));
}

void TestFileFaults::keyCounterAtItsLimit_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("added");
    // sqlite_sequence holds the largest key AUTOINCREMENT has given for the table; 2147483647 is
    // the largest 32-bit signed integer.
    QTest::newRow("counter at the largest key")
        << QStringLiteral("UPDATE sqlite_sequence SET seq=2147483647 WHERE name='tblMortgage'") << false;
    // Inserting that key explicitly also raises the table's sqlite_sequence entry to it, so
    // neither of the first two cases has a key left to give.
    QTest::newRow("a row holds the largest key")
        << QStringLiteral("INSERT INTO tblMortgage (MortgageID, NameSequence, MortgageName) VALUES "
                          "(2147483647, 2, 'Last')")
        << false;
    // With the counter at 2147483646, the next key is 2147483647, the last one left.
    QTest::newRow("one key left") << QStringLiteral(
                                         "UPDATE sqlite_sequence SET seq=2147483646 WHERE name='tblMortgage'")
                                  << true;
}

void TestFileFaults::keyCounterAtItsLimit()
{
    QFETCH(QString, statement);
    QFETCH(bool, added);
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    f.store.exec({statement});
    const QString counter = QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name='tblMortgage'");
    const QVariant counterBefore = f.store.value(counter);
    const QStringList before = storedMortgages(f.store);
    TfrmMain &window = f.show();
    // The changed counter alone raises no message at start.
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    const int rows = window.qMortgage.recordCount();
    // A change on screen, not stored yet: Add would store it first.
    enter(f.child<DBEdit>("edtName"), QStringLiteral("Renamed"));

    // Add would first store the pending rename and then insert, so both must happen or neither.
    f.button("btnNew")->click();
    if (added) {
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
        QCOMPARE(window.qMortgage.recordCount(), rows + 1);
        QCOMPARE(f.current("MortgageName"), QStringLiteral("Loan 2"));
        // The key given is 2147483646 + 1 = 2147483647, and the rename of mortgage 1 was stored
        // first.
        QCOMPARE(f.current("MortgageID"), QStringLiteral("2147483647"));
        QCOMPARE(f.store.value(QStringLiteral("SELECT MortgageName FROM tblMortgage WHERE MortgageID=1"))
                     .toString(),
                 QStringLiteral("Renamed"));
    } else {
        // Refused before anything is written: not the new row, not the change on screen.
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.first().contains(QStringLiteral("No mortgage was added")),
                 qPrintable(f.errors.first()));
        // The message names the limit 2147483647, and the row count, the edit state and the typed
        // name stay as they were before Add.
        QVERIFY2(f.errors.first().contains(QStringLiteral("2147483647")), qPrintable(f.errors.first()));
        QCOMPARE(window.qMortgage.recordCount(), rows);
        QVERIFY(window.qMortgage.isEditing());
        QCOMPARE(f.current("MortgageName"), QStringLiteral("Renamed"));
        // Destroying the window before reading shows that the pending rename was not written even
        // on close, and that the counter did not move.
        f.window.reset();
        QCOMPARE(storedMortgages(f.store), before);
        QCOMPARE(f.store.value(counter), counterBefore);
    }
    QCOMPARE(integrity(f.store), QStringLiteral("ok"));
}

void TestFileFaults::longNameStaysValidText()
{
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    TfrmMain &window = f.show();
    // 49 letters and a character outside the basic plane: 51 units, cut to 49.
    const QString name = QString(49, QLatin1Char('a')) + QStringLiteral("\U0001F600");
    // Setting the field and posting bypass the edit, so only the field's own handling decides what
    // is written.
    window.qMortgage.edit();
    window.qMortgage.field(u"MortgageName").setString(name);
    window.qMortgage.post();
    // CAST to BLOB returns the stored bytes as they are, so a lone surrogate written as broken
    // UTF-8 would reach the decoder instead of being replaced on the way.
    const QByteArray bytes =
        f.store.value(QStringLiteral("SELECT CAST(MortgageName AS BLOB) FROM tblMortgage")).toByteArray();
    // Stateless decoding of the whole array; hasError() then reports any invalid sequence.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    QVERIFY(!decoder.hasError());
    QCOMPARE(decoded, QString(49, QLatin1Char('a')));
    // Half a character handed in (an edit's length limit cut it) is dropped too.
    window.qMortgage.edit();
    // 0xD83D is a high surrogate with no low one after it. Posting must drop it and keep the
    // letters around it, so 'ab' + it + 'c' is stored as 'abc'.
    window.qMortgage.field(u"MortgageName").setString(QStringLiteral("ab") + QChar(0xD83D) + QStringLiteral("c"));
    window.qMortgage.post();
    QCOMPARE(f.store.value(QStringLiteral("SELECT MortgageName FROM tblMortgage")).toString(), QStringLiteral("abc"));
    QCOMPARE(integrity(f.store), QStringLiteral("ok"));
}

void TestFileFaults::loanAmountThatCannotBeComputedIsRefused()
{
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    // The price is the largest 64-bit integer with no down payment, so the loan equals the price,
    // and any negative down payment would push it past that range.
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET HouseAmount=9223372036854775807, DownPayment=0, "
                                 "LoanAmount=9223372036854775807")});
    TfrmMain &window = f.show();
    auto *down = f.child<DBEdit>("edtDown");
    // A down payment of -1 is -10000 ten-thousandths, which would make the loan
    // 9223372036854775807 + 10000, past the 64-bit range; the window reports this with exactly one
    // message.
    enter(down, QStringLiteral("-1"));
    QCOMPARE(f.errors, QStringList{QStringLiteral("Floating point overflow")});
    // The refused value stays in the edit and keeps the focus, and the field's raw value stays 0.
    QVERIFY(down->hasFocus());
    QCOMPARE(down->text(), QStringLiteral("-1"));
    QCOMPARE(window.qMortgage.field(u"DownPayment").asCurrency().raw(), 0);
    // Corrected, it goes through; the stored loan amount is price less down payment.
    enter(down, QStringLiteral("1"));
    // A down payment of 1 is 10000, so the loan is 9223372036854775807 - 10000 =
    // 9223372036854765807. The term was never set, so it stays NULL, and no new message is added.
    f.button("btnSave")->click();
    QCOMPARE(f.errors.size(), 1);
    QCOMPARE(storedMortgages(f.store).first(),
             QStringLiteral("1|1|First|9223372036854775807|10000|9223372036854765807|NULL"));
    QCOMPARE(integrity(f.store), QStringLiteral("ok"));
}

void TestFileFaults::unnumberedFirstRecordTakesNoNumber()
{
    MainWindowFixture f;
    TfrmMain &window = f.show(); // a fresh file: an unnamed new record
    for (int i = 0; i < 3; ++i)
        f.button("btnNew")->click();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    // coalesce shows the unnamed first record as '-'. That record stays without a name, and the
    // three Adds are named from Loan 1 on.
    QCOMPARE(f.store.value(QStringLiteral("SELECT group_concat(coalesce(MortgageName, '-'), ',') FROM "
                                          "(SELECT MortgageName FROM tblMortgage ORDER BY rowid)"))
                 .toString(),
             QStringLiteral("-,Loan 1,Loan 2,Loan 3"));
    // The unnamed record plus the three added ones make four rows.
    QCOMPARE(window.qMortgage.recordCount(), 4);
    QCOMPARE(integrity(f.store), QStringLiteral("ok"));
}

namespace {

// Marks a file or folder so that nobody may change it, the super-user
// included, for as long as the scope lasts.
class Immutable
{
public:
    // Sets the mark on construction and records whether that worked; isSet() lets the caller
    // check, and the destructor undoes only a mark that was set.
    explicit Immutable(const QString &path) : m_path(path) { m_set = change(true); }
    ~Immutable()
    {
        if (m_set)
            change(false);
    }
    bool isSet() const { return m_set; }

private:
    // For an ordinary user, removing the owner's write bit keeps the file or folder from being
    // changed. Root ignores permission bits, so for root the immutable attribute is set with
    // chattr instead. Undoing gives the owner read, write and execute.
    bool change(bool on) const
    {
        if (geteuid() != 0)
            return QFile::setPermissions(m_path, on ? QFile::ReadOwner | QFile::ExeOwner
                                                    : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // QProcess::execute returns chattr's exit code, so a failure to start chattr or to set the
        // attribute counts as not set.
        return QProcess::execute(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), m_path}) == 0;
    }
    QString m_path;
    // Stays false until change(true) succeeds, and it decides whether the destructor undoes
    // anything.
    bool m_set = false;
};

// Leaves a journal of a write that never finished beside the file: a copy of
// this program begins one and is killed.
bool leaveJournal(const StoreFixture &store)
{
    // The child is this executable: main() sees CALVORA_UNFINISHED_WRITE and runs unfinishedWrite
    // on the file.
    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CALVORA_UNFINISHED_WRITE"), store.path());
    writer.setProcessEnvironment(environment);
    writer.start(QCoreApplication::applicationFilePath(), {});
    // The child prints only after its updates have run, so any output means the write is under
    // way; no output within 30 seconds is reported as no journal.
    if (!writer.waitForReadyRead(30000))
        return false;
    // kill() ends the child at once, with no chance to roll back, so the journal stays beside the
    // file as a hot journal.
    writer.kill();
    writer.waitForFinished();
    // SQLite's rollback journal carries the file's name plus -journal, and a non-empty one shows
    // that the write really began.
    return QFileInfo(store.path() + QStringLiteral("-journal")).size() > 0;
}

} // namespace

void TestFileFaults::fileSystemFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("atStart");  // said when the file is opened
    QTest::addColumn<QString>("onSave");   // said when a change is stored
    // fault selects the setup in fileSystemFaults. An empty atStart means opening must say
    // nothing, and an empty onSave means no save is tried.
    QTest::newRow("read-only file") << QStringLiteral("read-only file") << QStringLiteral("is read-only")
                                    << QStringLiteral("is read-only");
    QTest::newRow("read-only folder") << QStringLiteral("read-only folder")
                                      << QStringLiteral("does not allow the journal file")
                                      << QStringLiteral("does not allow the journal file");
    QTest::newRow("file replaced") << QStringLiteral("replaced") << QString()
                                   << QStringLiteral("was removed or replaced while the program ran");
    QTest::newRow("file removed") << QStringLiteral("removed") << QString()
                                  << QStringLiteral("was removed or replaced while the program ran");
    // Opening finds a hot journal in a folder where it can neither remove nor replace the journal,
    // so it reports this at start, and no save is tried.
    QTest::newRow("journal left in a read-only folder") << QStringLiteral("journal") << QStringLiteral("does not allow the journal file")
                                                        << QString();
}

void TestFileFaults::fileSystemFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, atStart);
    QFETCH(QString, onSave);
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
    f.store.exec({Priced});
    const QStringList before = storedMortgages(f.store);
    std::unique_ptr<Immutable> locked;
    // The journal has to be written while the folder is still writable, hence before the Immutable
    // below.
    if (fault == QLatin1String("journal"))
        QVERIFY(leaveJournal(f.store));
    if (fault == QLatin1String("read-only file"))
        locked = std::make_unique<Immutable>(f.store.path());
    if (fault == QLatin1String("read-only folder") || fault == QLatin1String("journal"))
        locked = std::make_unique<Immutable>(f.store.folder());
    // A mark that could not be set would leave the case testing nothing, so it fails here.
    QVERIFY(!locked || locked->isSet());

    TfrmMain &window = f.show();
    if (atStart.isEmpty()) {
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.first().contains(atStart), qPrintable(f.errors.first()));
    }
    // A copy is renamed over the path, so the name now points at a new file with the same contents
    // while the window still has the old one open.
    if (fault == QLatin1String("replaced")) {
        QFile::copy(f.store.path(), f.store.path() + QStringLiteral(".copy"));
        QVERIFY(::rename(QFile::encodeName(f.store.path() + QStringLiteral(".copy")).constData(),
                         QFile::encodeName(f.store.path()).constData()) == 0);
    }
    // The path is removed while the window still has the file open.
    if (fault == QLatin1String("removed"))
        QVERIFY(QFile::remove(f.store.path()));

    if (!onSave.isEmpty()) {
        // The messages are counted before the save, so exactly one new message is checked whatever
        // opening said.
        const int said = int(f.errors.size());
        enter(f.child<DBEdit>("edtName"), QStringLiteral("Changed"));
        f.button("btnSave")->click();
        QCOMPARE(f.errors.size(), said + 1);
        QVERIFY2(f.errors.last().contains(onSave), qPrintable(f.errors.last()));
        // A refused save leaves the record in edit, with the typed name still on screen.
        QVERIFY(window.qMortgage.isEditing());
    }
    // The window is closed while the fault still holds, and only then is the mark removed, so the
    // final reads see the file as the run left it and can open it.
    f.window.reset();
    locked.reset();
    // A removed file leaves nothing to read. In every other case the rows must be unchanged: for
    // the journal case the folder is writable again, and SQLite rolls the hot journal back when
    // the file is next read, so the half-written names do not show.
    if (fault != QLatin1String("removed")) {
        QCOMPARE(storedMortgages(f.store), before);
        QCOMPARE(integrity(f.store), QStringLiteral("ok"));
    }
}

// The second copy of the calculator: opens the file in the folder given,
// does one thing to the first mortgage and stores it.
static int runOtherCopy(const QString &folder, const QString &action, int argc, char *argv[])
{
    // Runs in its own process with its own QApplication, and messages go to a list instead of the
    // screen so they can be printed for the parent.
    QApplication application(argc, argv);
    platform::initApplication();
    QStringList errors;
    platform::setErrorSink([&](const QString &message) { errors << message; });
    // A full window on the shared folder is shown and given one pass of events, so work queued by
    // showing has run before any button is pressed.
    TfrmMain window(RegionalSettings::usEnglish(), store::DatabaseLocation::inFolder(folder));
    window.show();
    QApplication::processEvents();
    // 'price 300000' sets HouseAmount from the text after the six-character prefix and saves;
    // 'delete' deletes the current mortgage, which is the first one.
    if (action.startsWith(QLatin1String("price "))) {
        window.qMortgage.edit();
        window.qMortgage.field(u"HouseAmount").setText(action.mid(6));
        window.findChild<QAbstractButton *>(QStringLiteral("btnSave"))->click();
    } else if (action == QLatin1String("delete")) {
        window.findChild<QAbstractButton *>(QStringLiteral("btnDelete"))->click();
    }
    // Prints 'stored' when no message was raised and the messages otherwise. The exit code is 0
    // either way, so otherCopy judges only by this text.
    std::fputs(errors.isEmpty() ? "stored\n" : qPrintable(errors.join(QLatin1Char('\n')) + QLatin1Char('\n')), stdout);
    return 0;
}

// Begins a write on the file and waits to be killed, leaving its journal.
static int unfinishedWrite(const QString &path)
{
    // Opens the file directly through Qt's SQLite driver rather than through the window, so the
    // write is plain SQL.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(path);
    if (!db.open())
        return 1;
    QSqlQuery query(db);
    // A one-page cache makes SQLite spill changed pages before COMMIT, which writes the rollback
    // journal while the transaction is still open.
    query.exec(QStringLiteral("PRAGMA cache_size=1"));
    // BEGIN with no COMMIT after it leaves the changes to both tables unfinished.
    query.exec(QStringLiteral("BEGIN"));
    query.exec(QStringLiteral("UPDATE tblMortgage SET MortgageName='half-written'"));
    query.exec(QStringLiteral("UPDATE tblMonth SET MonthName=MonthName||'x'"));
    // This line tells leaveJournal that the updates have run. Stdout to a pipe is buffered, so the
    // flush is needed, and the process then sleeps until it is killed.
    std::fputs("writing\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

int main(int argc, char *argv[])
{
    // The environment picks the role: the journal writer and the second copy are this same
    // executable started by the tests, and each returns before the test run starts.
    const QByteArray unfinished = qgetenv("CALVORA_UNFINISHED_WRITE");
    if (!unfinished.isEmpty()) {
        // The writer needs no widgets, so a QCoreApplication is enough.
        QCoreApplication application(argc, argv);
        return unfinishedWrite(QString::fromLocal8Bit(unfinished));
    }
    const QByteArray otherFolder = qgetenv("CALVORA_OTHER_COPY");
    if (!otherFolder.isEmpty())
        return runOtherCopy(QString::fromLocal8Bit(otherFolder), QString::fromLocal8Bit(qgetenv("CALVORA_OTHER_ACTION")),
                            argc, argv);
    // Only the test run creates its QApplication here; runOtherCopy creates its own.
    QApplication application(argc, argv);
    TestFileFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_filefaults.moc"
