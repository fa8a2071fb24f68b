// Undo and Redo of Delete in the main window, over a real database file: the
// mortgage goes back as the file held it, byte for byte, and is deleted again;
// the offer ends with any other change of the file; the line under the pages.

#include "DBEdit.h"
#include "DBGrid.h"
#include "MainWindowFixture.h"
#include "PlanStore.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTextDocumentFragment>

using namespace calvora;
using calvora::store::Query;

namespace {

// 100,000.00 at 6 % over 360 months, the payment already calculated.
const QString WorkedExample = QStringLiteral(
    "UPDATE tblMortgage SET HouseAmount=1000000000, DownPayment=0, LoanAmount=1000000000, InterestRate=6, "
    "TermInMonth=360, MonthlyPayment=5995505, TotalPayment=2158381800, TotalInterest=1158381800");

// Rows picks how the fixture fills the file. Generated leaves House A's schedule to the window's
// Generate button, and the first data row then expects 360 schedule rows.
// AsAnotherProgramWroteThem adds House A through the store helper instead, and that data row
// expects 3 schedule rows.
enum class Rows
{
    Generated,
    AsAnotherProgramWroteThem
};

// "First" and, second in the list, "House A" with its schedule: generated
// by the window, or as another program wrote them; a third mortgage after it.
class UndoFixture : public MainWindowFixture
{
public:
    // All rows are written to the file before show(), so the window opens on them. After
    // construction the tests expect "House A" to be the current mortgage, with an empty error
    // list.
    explicit UndoFixture(Rows rows)
    {
        if (rows == Rows::Generated) {
            store.addMortgages({{1, QStringLiteral("First"), 2020, 1},
                                {2, QStringLiteral("House A"), 2004, 1},
                                {3, QStringLiteral("Other"), 2010, 6}});
            // Mortgages 1 and 2 get the worked example plus a prepayment. Mortgage 3 keeps only
            // what addMortgages wrote.
            store.exec({WorkedExample + QStringLiteral(", Prepayment=1000000 WHERE MortgageID IN (1, 2)")});
        } else {
            store.addMortgages({{1, QStringLiteral("First"), 2020, 1}});
            store.exec({WorkedExample + QStringLiteral(" WHERE MortgageID=1")});
            store.addMortgageAsAnotherProgramWroteIt();
        }
        show();
        if (rows == Rows::Generated) {
            choose(1);
            // Generate is clicked after choose(1) has made House A current, so it writes House A's
            // schedule. With TermInMonth=360 the tests then count 360 schedule rows.
            button("btnGenerate")->click();
        }
        choose(1);
        // What the file holds that does not fit is said once; not looked at here.
        errors.clear();
    }

    // The label named lblUndo carries the offer. lineText() reduces its rich text to plain words,
    // so it can be compared with DeletedLine and RestoredLine.
    QLabel *line() const { return child<QLabel>("lblUndo"); }
    // The line as it reads.
    QString lineText() const { return QTextDocumentFragment::fromHtml(line()->text()).toPlainText(); }
    // Reads the MortgageID of the record the window's mortgage query is on, which is the mortgage
    // the window shows as current.
    qint64 currentId() const { return window->qMortgage.field(u"MortgageID").asInteger(); }
    // Counts the mortgage row and its schedule rows together. A result of 0 means Delete removed
    // both.
    qint64 rowsOf(qint64 id) const
    {
        return store
            .value(QStringLiteral("SELECT (SELECT count(*) FROM tblMortgage WHERE MortgageID=%1) + "
                                  "(SELECT count(*) FROM tblAmortization WHERE MortgageID=%1)")
                       .arg(id))
            .toLongLong();
    }
    // Clicks a word of the line, where a person sees it.
    void clickLine(const QString &word)
    {
        // The click point is computed from the plain text. x is the left of the contents, plus the
        // width of the text before the word, plus half the word's width. For "Undo" in
        // DeletedLine, that is the width of "Deleted \"House A\". " plus half of "Undo". This
        // holds only while the label draws its text from the left of its contents on one line.
        QLabel *label = line();
        const QString text = lineText();
        const QFontMetrics metrics(label->font());
        const int x = label->contentsRect().left() +
                      metrics.horizontalAdvance(text.left(text.indexOf(word))) +
                      metrics.horizontalAdvance(word) / 2;
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(x, label->contentsRect().center().y()));
    }
};

using UndoState = QList<QVariant>;
// Builds the argument list that undoStateChanged carries, canUndo first and canRedo second, so it
// compares directly with told.last().
UndoState state(bool canUndo, bool canRedo)
{
    return {canUndo, canRedo};
}

// Both texts are the plain text of the line, as lineText() returns it, not its HTML.
const QString DeletedLine = QStringLiteral("Deleted \"House A\". Undo (Ctrl+Z)");
const QString RestoredLine = QStringLiteral("Restored \"House A\". Redo (Ctrl+Shift+Z)");

} // namespace

using Step = void (*)(UndoFixture &);
// Step must be a metatype to serve as a data column. The captureless lambdas in the data rows
// convert to this function pointer.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Rows)

class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::initApplication(); }

    void undoPutsTheMortgageBackAndRedoDeletesIt_data();
    void undoPutsTheMortgageBackAndRedoDeletesIt();
    void changeAfterDeleteEndsTheOffer_data();
    void changeAfterDeleteEndsTheOffer();
    void anotherDeleteTakesTheOffer();
    void undoAfterAnotherProgramTookTheKeyIsRefused();
    void theLineUndoesAndRedoes();
    void pendingChanges_data();
    void pendingChanges();
};

// scheduleRows is the count the window's schedule query must show for House A, both before Delete
// and again after Undo.
void TestUndo::undoPutsTheMortgageBackAndRedoDeletesIt_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("scheduleRows");
    QTest::addColumn<bool>("withPlan");
    QTest::newRow("a generated schedule") << Rows::Generated << 360 << false;
    QTest::newRow("values another program wrote") << Rows::AsAnotherProgramWroteThem << 3 << false;
    QTest::newRow("a generated schedule and a plan") << Rows::Generated << 360 << true;
}

void TestUndo::undoPutsTheMortgageBackAndRedoDeletesIt()
{
    QFETCH(Rows, rows);
    QFETCH(int, scheduleRows);
    QFETCH(bool, withPlan);
    UndoFixture f(rows);
    TfrmMain &window = *f.window;
    // The spy is made before Delete, so told.last() is always the latest change of the offer.
    QSignalSpy told(&window, &TfrmMain::undoStateChanged);
    QCOMPARE(f.current("MortgageName"), QStringLiteral("House A"));
    const qint64 id = f.currentId();
    store::StoredPlan plan;
    // The same plan is saved for House A and for the mortgage before it. After Delete only House
    // A's plan must be gone, and Undo must bring back one equal to it.
    if (withPlan) {
        // Stored as the plan's window stores it, for "House A" and for "First".
        store::StoredPlanEvent lumpSum;
        lumpSum.kind = store::StoredPlanEvent::Kind::Once;
        lumpSum.amount = Currency::fromRaw(100000000);
        lumpSum.at = {2010, 6};
        lumpSum.effect = store::StoredPlanEvent::Effect::Recast;
        plan.events = {lumpSum};
        plan.target = store::PlanMonth{2025, 12};
        store::savePlan(window.MainConnection, id, plan);
        store::savePlan(window.MainConnection, id - 1, plan);
    }
    QCOMPARE(window.qAmortization.recordCount(), scheduleRows);
    // Taken after the plans are saved, so the comparison after Undo covers everything written so
    // far.
    const QStringList before = f.store.dump();
    QVERIFY(!window.canUndo());
    QVERIFY(!f.line()->isVisible());

    // A Delete with the line hidden and nothing offered, checked just above.
    f.button("btnDelete")->click();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    // Both the mortgage row and its schedule rows are gone, not only the row the window shows.
    QCOMPARE(f.rowsOf(id), 0);
    QVERIFY(store::readPlan(window.MainConnection, id).isEmpty());
    QCOMPARE(f.current("MortgageName"), QStringLiteral("First"));
    // Redo must give back exactly this state.
    const QStringList afterDelete = f.store.dump();
    QVERIFY(window.canUndo());
    QVERIFY(!window.canRedo());
    QVERIFY(f.line()->isVisible());
    QCOMPARE(f.lineText(), DeletedLine);
    QCOMPARE(told.last(), state(true, false));

    // Undo must reproduce the whole file as it was before Delete, and make House A current again
    // under its old id.
    window.undoDelete();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    QCOMPARE(f.store.dump(), before);
    QVERIFY(store::readPlan(window.MainConnection, id) == plan);
    QCOMPARE(f.current("MortgageName"), QStringLiteral("House A"));
    QCOMPARE(f.currentId(), id);
    QCOMPARE(window.qAmortization.recordCount(), scheduleRows);
    // After Undo only Redo is offered. The spy's last report says the same.
    QVERIFY(!window.canUndo());
    QVERIFY(window.canRedo());
    QCOMPARE(f.lineText(), RestoredLine);
    QCOMPARE(told.last(), state(false, true));

    window.redoDelete();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    QCOMPARE(f.store.dump(), afterDelete);
    QCOMPARE(f.current("MortgageName"), QStringLiteral("First"));
    QVERIFY(window.canUndo());
    QCOMPARE(f.lineText(), DeletedLine);
    QCOMPARE(told.last(), state(true, false));

    // And back once more; what is not offered does nothing.
    window.redoDelete();
    window.undoDelete();
    window.undoDelete();
    QCOMPARE(f.store.dump(), before);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
}

// ends tells whether the step must withdraw the Undo offer. When it does not, a later Undo must
// still restore the file.
void TestUndo::changeAfterDeleteEndsTheOffer_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("ends");
    // After Delete, "First" is current.
    QTest::newRow("Save") << Step([](UndoFixture &f) {
        f.typePending("edtName", QStringLiteral("Renamed"));
        f.button("btnSave")->click();
    }) << true;
    QTest::newRow("Add") << Step([](UndoFixture &f) { f.button("btnNew")->click(); }) << true;
    QTest::newRow("Schedule") << Step([](UndoFixture &f) { f.button("btnGenerate")->click(); }) << true;
    // Calculate alone is not expected to end the offer. Choosing another mortgage afterwards
    // stores the calculated record, and that write ends it.
    QTest::newRow("Calculate's record stored by choosing another mortgage") << Step([](UndoFixture &f) {
        f.button("btnCalculate")->click();
        f.choose(1);
    }) << true;
    // A write to the file outside the window also ends the offer, here a change of another
    // mortgage's row.
    QTest::newRow("another program's write") << Step([](UndoFixture &f) {
        f.store.exec({QStringLiteral("UPDATE tblMortgage SET TermInMonth=12 WHERE MortgageName='Other'")});
    }) << true;
    QTest::newRow("another program's schedule row") << Step([](UndoFixture &f) {
        f.store.exec({QStringLiteral("INSERT INTO tblAmortization (MortgageID) VALUES (3)")});
    }) << true;
    // Reading writes nothing: the offer stands.
    QTest::newRow("choosing another mortgage") << Step([](UndoFixture &f) { f.choose(1); }) << false;
    // Save with no edit pending writes nothing, so the offer stands.
    QTest::newRow("Save with nothing changed")
        << Step([](UndoFixture &f) { f.button("btnSave")->click(); }) << false;
}

void TestUndo::changeAfterDeleteEndsTheOffer()
{
    QFETCH(Step, step);
    QFETCH(bool, ends);
    UndoFixture f(Rows::Generated);
    TfrmMain &window = *f.window;
    QSignalSpy told(&window, &TfrmMain::undoStateChanged);
    const QStringList before = f.store.dump();
    f.button("btnDelete")->click();
    QVERIFY(window.canUndo());

    step(f);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    QCOMPARE(window.canUndo(), !ends);
    if (!ends) {
        // Looked at again later, it still stands.
        QTest::qWait(700);
        QVERIFY(f.line()->isVisible());
        QCOMPARE(told.last(), state(true, false));
        window.undoDelete();
        QCOMPARE(f.store.dump(), before);
        return;
    }
    // QTRY_VERIFY polls, so the line may disappear some time after the step rather than at once.
    QTRY_VERIFY(!f.line()->isVisible());
    QCOMPARE(told.last(), state(false, false));
    const QStringList changed = f.store.dump();
    // With the offer ended, undoDelete leaves the file exactly as the step left it.
    window.undoDelete();
    QCOMPARE(f.store.dump(), changed);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
}

// A second Delete replaces the offer. Undo then restores only "First", House A stays deleted, and
// Redo of the second Delete is offered.
void TestUndo::anotherDeleteTakesTheOffer()
{
    UndoFixture f(Rows::Generated);
    TfrmMain &window = *f.window;
    const qint64 houseA = f.currentId();
    f.button("btnDelete")->click();
    const QStringList afterFirst = f.store.dump();
    f.button("btnDelete")->click(); // "First", current after the first Delete
    QCOMPARE(f.lineText(), QStringLiteral("Deleted \"First\". Undo (Ctrl+Z)"));
    window.undoDelete();
    QCOMPARE(f.store.dump(), afterFirst);
    QCOMPARE(f.current("MortgageName"), QStringLiteral("First"));
    QCOMPARE(f.rowsOf(houseA), 0);
    QVERIFY(window.canRedo());
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
}

// Another program reuses House A's id after Delete. Undo must then refuse with exactly one
// message, leave the file as the other program left it, and withdraw the offer.
void TestUndo::undoAfterAnotherProgramTookTheKeyIsRefused()
{
    UndoFixture f(Rows::Generated);
    TfrmMain &window = *f.window;
    const qint64 id = f.currentId();
    f.button("btnDelete")->click();
    f.store.exec(
        {QStringLiteral("INSERT INTO tblMortgage (MortgageID, MortgageName) VALUES (%1, 'Taken')").arg(id)});
    const QStringList taken = f.store.dump();
    // At once, as the menu's shortcut may: before the window looked at the file.
    platform::guarded([&] { window.undoDelete(); });
    QCOMPARE(f.errors,
             QStringList{QStringLiteral("Nothing was put back: the file was changed after \"House A\" was "
                                        "deleted, so it can no longer be put back as it was.")});
    QCOMPARE(f.store.dump(), taken);
    QVERIFY(!window.canUndo());
    QVERIFY(!f.line()->isVisible());
}

// Drives Undo and Redo by clicking the words of the line itself, as a person would, instead of
// calling the window's methods.
void TestUndo::theLineUndoesAndRedoes()
{
    UndoFixture f(Rows::Generated);
    const QStringList before = f.store.dump();
    f.button("btnDelete")->click();
    const QStringList afterDelete = f.store.dump();
    QCOMPARE(f.lineText(), DeletedLine);
    f.clickLine(QStringLiteral("Undo"));
    QCOMPARE(f.store.dump(), before);
    QCOMPARE(f.current("MortgageName"), QStringLiteral("House A"));
    QCOMPARE(f.lineText(), RestoredLine);
    f.clickLine(QStringLiteral("Redo"));
    QCOMPARE(f.store.dump(), afterDelete);
    QCOMPARE(f.lineText(), DeletedLine);
    // The words around the link do nothing.
    f.clickLine(QStringLiteral("Deleted"));
    QCOMPARE(f.store.dump(), afterDelete);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
}

// Each row types at one point only: into House A before Delete, into "First" after Delete, or into
// the restored House A before Redo.
void TestUndo::pendingChanges_data()
{
    QTest::addColumn<bool>("typedIntoHouseA");
    QTest::addColumn<bool>("typedIntoFirst");
    QTest::addColumn<bool>("typedBeforeRedo");
    QTest::newRow("a change of the deleted mortgage is not brought back") << true << false << false;
    QTest::newRow("a change of another mortgage is stored by Undo") << false << true << false;
    QTest::newRow("Redo drops a change of the mortgage it deletes") << false << false << true;
}

void TestUndo::pendingChanges()
{
    QFETCH(bool, typedIntoHouseA);
    QFETCH(bool, typedIntoFirst);
    QFETCH(bool, typedBeforeRedo);
    UndoFixture f(Rows::Generated);
    TfrmMain &window = *f.window;
    const QStringList before = f.store.dump();
    // House A's edit is pending when Delete runs. Undo must bring House A back as the file held
    // it, so the dump below equals the one taken before the edit.
    if (typedIntoHouseA)
        f.typePending("edtName", QStringLiteral("Typed into House A"));
    f.button("btnDelete")->click();
    const QStringList afterDelete = f.store.dump();
    if (typedIntoFirst)
        f.typePending("edtName", QStringLiteral("Typed into First"));
    // The menu's entry works from anywhere, the edit keeping the focus.
    window.undoDelete();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    QCOMPARE(f.current("MortgageName"), QStringLiteral("House A"));
    // Reads the name stored for the row with NameSequence 1. It holds the typed text only when the
    // edit of "First" was pending at Undo.
    QCOMPARE(
        f.store.value(QStringLiteral("SELECT MortgageName FROM tblMortgage WHERE NameSequence=1")).toString(),
        typedIntoFirst ? QStringLiteral("Typed into First") : QStringLiteral("First"));
    // When "First" was edited, Undo stored that edit, so the file no longer matches the earlier
    // dump.
    if (!typedIntoFirst)
        QCOMPARE(f.store.dump(), before);
    // What was typed went before the mortgage came back: Redo is offered.
    QVERIFY(window.canRedo());
    if (!typedBeforeRedo)
        return;
    // A pending edit of the restored House A is dropped by Redo. The file matches the dump after
    // Delete, and the mortgage query is back in Browse state.
    f.typePending("edtName", QStringLiteral("Typed into House A"));
    window.redoDelete();
    QCOMPARE(f.store.dump(), afterDelete);
    QCOMPARE(window.qMortgage.state(), Query::State::Browse);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
