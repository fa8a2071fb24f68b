// Everything by keyboard: the menu bar and its entries, each shortcut
// reaching its handler from the control that has the focus, the page keys,
// the lists and grids walked with the arrows.

#include "DBEdit.h"
#include "DBGrid.h"
#include "GroupedTableView.h"
#include "MainWindowFixture.h"
#include "fSideBar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

using namespace calvora;

namespace {

// Only mortgage 1 gets these figures; mortgages 2 and 3 keep no rate, which
// menuEntriesFollowTheirButtons relies on. With 6% a year, the monthly rate is 0.005, so
// 1,000,000,000 × 0.005 / (1 − 1.005^−360) ≈ 5,995,505.2. That matches the raw payment F9 is
// checked against, and TermInMonth=360 is the row count F5 must produce.
const QString Example = QStringLiteral("UPDATE tblMortgage SET HouseAmount=1000000000, DownPayment=0, "
                                       "LoanAmount=1000000000, InterestRate=6, TermInMonth=360 WHERE MortgageID=1");

// Builds a QStringList from UTF-8 literals, keeping their order, so menu texts with a "…" come
// through intact. Each entry is "text|keys".
QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// Each test builds its own fixture: three mortgages, First, Second and Third with IDs 1 to 3,
// First current, and only First filled in by Example. No state carries from one test to the next.
class KeyboardFixture : public MainWindowFixture
{
public:
    KeyboardFixture()
    {
        QCursor::setPos(0, 0); // away from the side bar
        store.addMortgages({{1, QStringLiteral("First"), 2004, 1}, {2, QStringLiteral("Second"), 2004, 1},
                            {3, QStringLiteral("Third"), 2004, 1}});
        // Runs after the rows are added and before show(), so the window is shown on a mortgage
        // that already has these figures.
        store.exec({Example});
        show();
    }
    // The page tabs, indexed from 0; the tests reach index n with Alt+(n+1). stored() returns the
    // first column of a query as an int and is used for count(*) checks.
    QTabWidget *pages() const { return child<QTabWidget>("pgMort"); }
    int stored(const QString &sql) const { return store.value(sql).toInt(); }
};

} // namespace

// Drives the main window only through keys and actions, checking effects in the database, the
// current record and the focus. The fixture's error list must stay empty.
class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    // Sets up the application once, before any fixture creates a window.
    void initTestCase() { platform::initApplication(); }
    void menuBarHoldsEveryAction_data();
    void menuBarHoldsEveryAction();
    void noShortcutIsBoundTwice();
    void shortcutsReachTheirHandlers_data();
    void shortcutsReachTheirHandlers();
    void pageKeysFromEveryControl_data();
    void pageKeysFromEveryControl();
    void mortgageListByKeyboard();
    void deleteKeyBelongsToTheList();
    void undoInsideAnEditUndoesTheTyping();
    void undoAndRedoOfADeleteByKeyboard();
    void menuEntriesFollowTheirButtons();
    void aboutShowsVersionAndDatabase();
};

// One row per menu: its title, then each entry that is not a separator, in order, as
// "text|shortcut" in PortableText form. Nothing after the "|" means the entry has no shortcut.
void TestKeyboard::menuBarHoldsEveryAction_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("entries"); // text, then keys
    QTest::newRow("File") << "&File"
                          << strings({"&New Mortgage|Ctrl+N", "&Save|Ctrl+S", "&Delete Mortgage|Del", "Export…|Ctrl+E",
                                         "Print…|Ctrl+P", "&Quit|Ctrl+Q"});
    QTest::newRow("Edit") << "&Edit" << strings({"&Undo|Ctrl+Z", "&Redo|Ctrl+Shift+Z"});
    QTest::newRow("Calculate") << "&Calculate" << strings({"&Calculate|F9", "&Schedule|F5", "&Plan…|Ctrl+Shift+P"});
    QTest::newRow("View") << "&View"
                          << strings({"Monthly Payment|Alt+1", "Payment Schedule|Alt+2", "Biweekly Payment|Alt+3",
                                         "Prepayment|Alt+4", "Prepayment Schedule|Alt+5", "Ne&xt Page|Ctrl+Tab",
                                         "P&revious Page|Ctrl+Shift+Backtab", "&Mortgage List|Ctrl+L", "Chart…|Ctrl+G",
                                         "Compare…|Ctrl+M"});
    QTest::newRow("Help") << "&Help" << strings({"&Keyboard Shortcuts|", "&About Calvora Mortgage Calculator|"});
}

// The comparison is exact, so adding, moving, renaming or rebinding an entry fails the row for
// that menu.
void TestKeyboard::menuBarHoldsEveryAction()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, entries);
    KeyboardFixture f;
    auto *bar = f.child<QMenuBar>("mnuMain");
    QVERIFY(bar);
    // Above the designed client area.
    QCOMPARE(bar->geometry().top(), 0);
    // The splitter must start right under the bar, so the bar takes its own strip and does not
    // cover the client area.
    QCOMPARE(f.child<QWidget>("splMain")->geometry().top(), bar->height());
    QMenu *found = nullptr;
    // If two titles matched, the last one would win; none of the expected titles repeat.
    for (QAction *entry : bar->actions()) {
        if (entry->text() == menu)
            found = entry->menu();
    }
    QVERIFY(found);
    QStringList shown;
    for (QAction *entry : found->actions()) {
        if (!entry->isSeparator())
            shown << entry->text() + QLatin1Char('|') + entry->shortcut().toString(QKeySequence::PortableText);
    }
    QCOMPARE(shown, entries);
}

// Collects every action of the window, plus those of the side bar when it exists. It maps each key
// sequence to the first action that owns it, and fails on a second owner.
void TestKeyboard::noShortcutIsBoundTwice()
{
    KeyboardFixture f;
    QMap<QString, QString> owners;
    QList<QAction *> actions = f.window->findChildren<QAction *>();
    if (frmSideBar)
        actions += frmSideBar->findChildren<QAction *>();
    for (QAction *action : actions) {
        for (const QKeySequence &keys : action->shortcuts()) {
            const QString text = keys.toString(QKeySequence::PortableText);
            // The Delete key is bound once per list, each in its own list alone.
            if (action->shortcutContext() == Qt::WidgetShortcut)
                continue;
            QVERIFY2(!owners.contains(text),
                     qPrintable(QStringLiteral("%1 is bound to %2 and %3").arg(text, owners.value(text), action->objectName())));
            owners.insert(text, action->objectName());
        }
    }
    // A floor of 20 distinct sequences keeps the test from passing when few or no actions are
    // found.
    QVERIFY(owners.size() >= 20);
}

// `from` is the object name of the control given the focus before the keys; `effect` selects both
// the setup and the check below.
void TestKeyboard::shortcutsReachTheirHandlers_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("from"); // the control that has the focus
    QTest::addColumn<QString>("effect");
    QTest::newRow("Ctrl+N from the name") << QKeySequence(Qt::CTRL | Qt::Key_N) << "edtName" << "added";
    QTest::newRow("Ctrl+N from the rate") << QKeySequence(Qt::CTRL | Qt::Key_N) << "edtInterestRate" << "added";
    QTest::newRow("Ctrl+S stores a typed name") << QKeySequence(Qt::CTRL | Qt::Key_S) << "edtName" << "saved";
    QTest::newRow("F9 calculates") << QKeySequence(Qt::Key_F9) << "edtName" << "calculated";
    QTest::newRow("F5 makes the schedule") << QKeySequence(Qt::Key_F5) << "edtName" << "scheduled";
    QTest::newRow("F5 from the month combo") << QKeySequence(Qt::Key_F5) << "cbMonth" << "scheduled";
    QTest::newRow("Ctrl+Q asks to close") << QKeySequence(Qt::CTRL | Qt::Key_Q) << "edtName" << "closed";
    QTest::newRow("Ctrl+G opens the chart") << QKeySequence(Qt::CTRL | Qt::Key_G) << "edtName" << "chart";
    QTest::newRow("Ctrl+M opens the comparison") << QKeySequence(Qt::CTRL | Qt::Key_M) << "edtName" << "compare";
    QTest::newRow("Ctrl+P previews the schedule") << QKeySequence(Qt::CTRL | Qt::Key_P) << "grdAmort" << "preview";
    QTest::newRow("Ctrl+L gives the list the focus") << QKeySequence(Qt::CTRL | Qt::Key_L) << "edtName" << "list";
    QTest::newRow("F10 opens the first menu") << QKeySequence(Qt::Key_F10) << "edtName" << "menu";
}

void TestKeyboard::shortcutsReachTheirHandlers()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, from);
    QFETCH(QString, effect);
    KeyboardFixture f;
    // These controls sit on page 1, so Alt+2 shows that page first; a control on a hidden page
    // cannot take the focus.
    if (from == QLatin1String("grdAmort") || from == QLatin1String("cbMonth")) {
        f.press(QKeySequence(Qt::ALT | Qt::Key_2));
        QTRY_COMPARE(f.pages()->currentIndex(), 1);
    }
    // The schedule and its preview need a payment first; Calculate is what enables Generate.
    if (effect == QLatin1String("scheduled") || effect == QLatin1String("preview")) {
        f.button("btnCalculate")->click();
        QVERIFY(f.button("btnGenerate")->isEnabled());
    }
    QWidget *focus = f.child<QWidget>(from.toLatin1().constData());
    QVERIFY(focus);
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());
    // Select-all then typing replaces "First", so Ctrl+S must store "Renamed" for mortgage 1.
    if (effect == QLatin1String("saved")) {
        auto *name = f.child<QLineEdit>("edtName");
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Renamed"));
    }
    // Queued answers for the next modal dialogs. lastAnsweredDialog() then tells which dialog took
    // the answer.
    if (effect == QLatin1String("closed"))
        platform::setNextModalResults({1}); // nothing pending: the closing dialog's OK
    if (effect == QLatin1String("preview"))
        platform::setNextModalResults({0});

    f.press(keys);

    // A new mortgage is added as the fourth row and becomes current, named "Loan 4".
    if (effect == QLatin1String("added")) {
        QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM tblMortgage")), 4);
        QCOMPARE(f.current("MortgageName"), QStringLiteral("Loan 4"));
    } else if (effect == QLatin1String("saved")) {
        QCOMPARE(f.store.value(QStringLiteral("SELECT MortgageName FROM tblMortgage WHERE MortgageID=1")).toString(),
                 QStringLiteral("Renamed"));
    } else if (effect == QLatin1String("calculated")) {
        // The worked figure from Example: about 5,995,505.2 a month.
        QCOMPARE(f.window->qMortgage.field(u"MonthlyPayment").asCurrency().raw(), 5995505);
    } else if (effect == QLatin1String("scheduled")) {
        // One schedule row per month of the 360-month term.
        QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM tblAmortization WHERE MortgageID=1")), 360);
    } else if (effect == QLatin1String("closed")) {
        QVERIFY(!f.window->isVisible());
        QCOMPARE(platform::lastAnsweredDialog(), QStringLiteral("frmFinal"));
    } else if (effect == QLatin1String("chart")) {
        QTRY_VERIFY(f.window->findChild<QWidget *>(QStringLiteral("frmChart")));
        QVERIFY(f.window->findChild<QWidget *>(QStringLiteral("frmChart"))->isVisible());
    } else if (effect == QLatin1String("compare")) {
        QTRY_VERIFY(f.window->findChild<QWidget *>(QStringLiteral("frmCompare")));
    } else if (effect == QLatin1String("preview")) {
        QCOMPARE(platform::lastAnsweredDialog(), QStringLiteral("dlgPrintPreview"));
    } else if (effect == QLatin1String("list")) {
        // The list is the side bar's grid when the side bar exists, otherwise the in-window
        // dgMortgage.
        QWidget *list = frmSideBar ? static_cast<QWidget *>(&frmSideBar->listGrid()) : f.child<QWidget>("dgMortgage");
        QTRY_VERIFY(list->hasFocus());
    } else if (effect == QLatin1String("menu")) {
        auto *bar = f.child<QMenuBar>("mnuMain");
        QTRY_VERIFY(bar->activeAction());
        QCOMPARE(bar->activeAction()->text(), QStringLiteral("&File"));
        // Closes the File menu that F10 opened before the fixture is torn down.
        QTest::keyClick(bar->activeAction()->menu(), Qt::Key_Escape);
    }
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
}

// `page` is the index of the page that holds the control; Alt+(page+1) shows it.
void TestKeyboard::pageKeysFromEveryControl_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("page");
    QTest::newRow("the name") << "edtName" << 0;
    QTest::newRow("the month combo") << "cbMonth" << 1;
    QTest::newRow("the year") << "edtYear" << 1;
    QTest::newRow("the payment grid") << "grdAmort" << 1;
    QTest::newRow("the prepayment") << "edtPrepmt" << 3;
    QTest::newRow("the prepayment grid") << "grdPrepay" << 4;
}

void TestKeyboard::pageKeysFromEveryControl()
{
    QFETCH(QString, from);
    QFETCH(int, page);
    KeyboardFixture f;
    // Read at run time, so the wrap-around check follows however many pages there are.
    const int count = f.pages()->count();
    // Two key pairs for each direction: Ctrl+Tab and Ctrl+PageDown move forward,
    // Ctrl+Shift+Backtab and Ctrl+PageUp move back.
    const struct
    {
        QKeySequence keys;
        int step;
    } steps[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                 {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                 {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    // Each pair starts again from the control's own page, so every key is tried from the same
    // place.
    for (const auto &[keys, step] : steps) {
        // Key codes for 1 to 9 are consecutive, so page 3 gives Alt+4.
        f.press(QKeySequence(Qt::ALT | (Qt::Key_1 + page)));
        QTRY_COMPARE(f.pages()->currentIndex(), page);
        QWidget *control = f.child<QWidget>(from.toLatin1().constData());
        control->setFocus();
        QTRY_VERIFY(control->hasFocus());
        f.press(keys);
        // Adding count keeps the left operand of % non-negative. With five pages, page 0 and step
        // −1 give (0 − 1 + 5) % 5 = 4, the last page; page 4 and step +1 give 0.
        QTRY_COMPARE(f.pages()->currentIndex(), (page + step + count) % count);
    }
    // Alt+2 and Alt+5 give their grid the focus.
    f.press(QKeySequence(Qt::ALT | Qt::Key_5));
    // The check for Alt+2 is in undoAndRedoOfADeleteByKeyboard.
    QTRY_VERIFY(f.child<QWidget>("grdPrepay")->hasFocus());
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
}

// The list starts on First. Down moves to Second and the name field follows; Down again gives
// Third. Up returns to Second, and Return must leave Second current.
void TestKeyboard::mortgageListByKeyboard()
{
    KeyboardFixture f;
    f.press(QKeySequence(Qt::CTRL | Qt::Key_L));
    QWidget *list = frmSideBar ? static_cast<QWidget *>(&frmSideBar->listGrid()) : f.child<QWidget>("dgMortgage");
    QTRY_VERIFY(list->hasFocus());
    // The arrows make a mortgage current, as a click does.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(f.current("MortgageName"), QStringLiteral("Second"));
    QCOMPARE(f.child<QLineEdit>("edtName")->text(), QStringLiteral("Second"));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(f.current("MortgageName"), QStringLiteral("Third"));
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(f.current("MortgageName"), QStringLiteral("Second"));
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
}

// With the cursor at 0, Delete removes only the "F" of "First", giving "irst", and the count stays
// 3. From the list, after Down makes Second current, Delete removes Second alone.
void TestKeyboard::deleteKeyBelongsToTheList()
{
    KeyboardFixture f;
    // In a text field the Delete key deletes a character, never a mortgage.
    auto *name = f.child<QLineEdit>("edtName");
    name->setFocus();
    name->setCursorPosition(0);
    QTest::keyClick(name, Qt::Key_Delete);
    QCOMPARE(name->text(), QStringLiteral("irst"));
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM tblMortgage")), 3);
    // In the list it deletes the current mortgage.
    QTest::keyClick(name, Qt::Key_Escape);
    f.press(QKeySequence(Qt::CTRL | Qt::Key_L));
    QWidget *list = frmSideBar ? static_cast<QWidget *>(&frmSideBar->listGrid()) : f.child<QWidget>("dgMortgage");
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM tblMortgage")), 2);
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM tblMortgage WHERE MortgageName='Second'")), 0);
}

// One Ctrl+Z takes back the whole typed " house". The unchanged count shows the key stayed in the
// field and did not reach the window's undo.
void TestKeyboard::undoInsideAnEditUndoesTheTyping()
{
    KeyboardFixture f;
    auto *name = f.child<QLineEdit>("edtName");
    name->setFocus();
    name->end(false);
    QTest::keyClicks(name, QStringLiteral(" house"));
    QCOMPARE(name->text(), QStringLiteral("First house"));
    QTest::keySequence(name, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(name->text(), QStringLiteral("First"));
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM tblMortgage")), 3);
}

// Delete from the list with First current removes First, and Second becomes current. That is why
// the name below reads "Second".
void TestKeyboard::undoAndRedoOfADeleteByKeyboard()
{
    KeyboardFixture f;
    auto *undo = f.window->findChild<QAction *>(QStringLiteral("actUndo"));
    auto *redo = f.window->findChild<QAction *>(QStringLiteral("actRedo"));
    QVERIFY(!undo->isEnabled());
    f.press(QKeySequence(Qt::CTRL | Qt::Key_L));
    QWidget *list = frmSideBar ? static_cast<QWidget *>(&frmSideBar->listGrid()) : f.child<QWidget>("dgMortgage");
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM tblMortgage")), 2);
    QVERIFY(undo->isEnabled());

    // Typing in a field: Ctrl+Z takes the typing back, the Delete stays.
    auto *name = f.child<QLineEdit>("edtName");
    // Activates the main window so the field can take the focus back from the list.
    f.window->activateWindow();
    name->setFocus();
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("x"));
    QTest::keySequence(name, QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Only the typed "x" is taken back; the deleted mortgage stays deleted.
    QCOMPARE(name->text(), QStringLiteral("Second"));
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM tblMortgage")), 2);

    // From the page, Ctrl+Z undoes the Delete; Ctrl+Shift+Z deletes again.
    f.press(QKeySequence(Qt::ALT | Qt::Key_2));
    // The grid is not a text field, so Ctrl+Z from here reaches the window's undo and not a
    // field's.
    QTRY_VERIFY(f.child<QWidget>("grdAmort")->hasFocus());
    f.press(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM tblMortgage")), 3);
    QCOMPARE(f.current("MortgageName"), QStringLiteral("First"));
    QVERIFY(redo->isEnabled());
    f.press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM tblMortgage")), 2);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
}

// Schedule starts disabled, and F5 while it is disabled must write no schedule rows. F9 enables
// it. Moving to Second, which has no rate, must disable Calculate, and F9 must then leave the
// payment at zero.
void TestKeyboard::menuEntriesFollowTheirButtons()
{
    KeyboardFixture f;
    auto *calculate = f.window->findChild<QAction *>(QStringLiteral("actCalculate"));
    auto *schedule = f.window->findChild<QAction *>(QStringLiteral("actSchedule"));
    QVERIFY(calculate->isEnabled());
    QVERIFY(!schedule->isEnabled()); // no payment calculated yet
    f.press(QKeySequence(Qt::Key_F5));
    QCOMPARE(f.stored(QStringLiteral("SELECT count(*) FROM tblAmortization")), 0);
    f.press(QKeySequence(Qt::Key_F9));
    QVERIFY(schedule->isEnabled());
    // A mortgage without a rate: Calculate is not offered, and F9 does nothing.
    f.window->qMortgage.next();
    QVERIFY(!calculate->isEnabled());
    f.press(QKeySequence(Qt::Key_F9));
    QVERIFY(f.window->qMortgage.field(u"MonthlyPayment").asCurrency().isZero());
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
}

// trigger() opens the about box modally and does not return until it closes. A 20 ms timer,
// running inside that dialog's event loop, finds the visible AboutBox, reads its facts label and
// accepts it.
void TestKeyboard::aboutShowsVersionAndDatabase()
{
    KeyboardFixture f;
    // The about box, reachable from Help, says which file is open.
    QString facts;
    QTimer reader;
    reader.setInterval(20);
    connect(&reader, &QTimer::timeout, this, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("AboutBox") && top->isVisible()) {
                if (auto *line = top->findChild<QLabel *>(QStringLiteral("lblProgramFacts")))
                    facts = line->text();
                // Stopped before accept(), so the timer does not fire again on the dialog as it
                // closes.
                reader.stop();
                static_cast<QDialog *>(top)->accept();
            }
        }
    });
    reader.start();
    f.window->findChild<QAction *>(QStringLiteral("actAbout"))->trigger();
    QVERIFY(facts.startsWith(QStringLiteral("Calvora Mortgage Calculator 4.0\nDatabase: ")));
    QVERIFY2(facts.endsWith(QStringLiteral("Mortgage.mdb")), qPrintable(facts));
}

// A full QApplication, since every test builds widgets.
QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
