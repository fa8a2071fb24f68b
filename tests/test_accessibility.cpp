// What a screen reader hears of the windows, read through the accessibility
// interfaces the windows give it: every control a person can work with has
// a name (a field its label's text, a picture button its hint, a grid or a
// page what it shows), every label is the label of its field, and a result
// field reads out the figure it shows, also once it has changed.

#include "About.h"
#include "MainWindowFixture.h"
#include "fFinal.h"
#include "fSideBar.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

using namespace calvora;

namespace {

// The roles of the controls a person works with.
bool isControl(QAccessible::Role role)
{
    // Roles left out of the list, such as static text, groupings and windows, count as no control,
    // so labels and frames are never reported for lacking a name.
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::List:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::MenuItem:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// The interfaces labelling a control, or labelled by a label.
QList<QAccessibleInterface *> related(QAccessibleInterface *iface, QAccessible::Relation relation)
{
    // The pairs are filtered again by their flags, so only interfaces standing in the asked
    // relation come back, in the order the interface gives them; an interface with no such
    // relation gives an empty list.
    QList<QAccessibleInterface *> found;
    for (const auto &[other, kind] : iface->relations(relation))
        if (kind & relation)
            found << other;
    return found;
}

// What a control says it is for. On Linux a combo box's name is the item it
// shows, as the desktop's screen readers expect: its purpose is the name of
// the label that labels it.
QString purposeOf(QAccessibleInterface *iface)
{
    // This branch is taken on every platform. The first related label whose name is not blank
    // wins; a combo box without such a label has no purpose, whatever item it shows, so
    // collectUnnamed reports it.
    if (iface->role() == QAccessible::ComboBox) {
        for (QAccessibleInterface *label : related(iface, QAccessible::Label))
            if (!label->text(QAccessible::Name).trimmed().isEmpty())
                return label->text(QAccessible::Name);
        return {};
    }
    // Every other control answers with its own name, whatever gave it.
    return iface->text(QAccessible::Name);
}

// A page of a tab widget.
bool isPage(const QObject *object)
{
    // A QTabWidget keeps its pages in a QStackedWidget child, so a page's parent is the stack and
    // the stack's parent is the tab widget. An interface with no QObject, or a widget with no
    // parent, is no page.
    const QObject *stack = object ? object->parent() : nullptr;
    return stack && qobject_cast<const QStackedWidget *>(stack) &&
           qobject_cast<const QTabWidget *>(stack->parent());
}

// Gives the object name, its class and its role in hexadecimal, so a failing list says which
// widget to look at, e.g. "unnamed object (QLineEdit, role 0x2a)" for a nameless line edit.
QString describe(QAccessibleInterface *iface)
{
    const QObject *object = iface->object();
    return QStringLiteral("%1 (%2, role 0x%3)")
        .arg(object && !object->objectName().isEmpty() ? object->objectName()
                                                       : QStringLiteral("unnamed object"),
             object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("no object"))
        .arg(int(iface->role()), 0, 16);
}

// Walks the interfaces under iface and lists the controls and pages that
// have no name. The cells of grids and lists are their grid's.
void collectUnnamed(QAccessibleInterface *iface, QStringList &unnamed)
{
    // A child index can yield no interface; it is skipped, not reported.
    if (!iface)
        return;
    const QAccessible::Role role = iface->role();
    // The grid, list or tree itself is still checked here, before the walk stops below it.
    if ((isControl(role) || isPage(iface->object())) && purposeOf(iface).trimmed().isEmpty())
        unnamed << describe(iface);
    if (role == QAccessible::Table || role == QAccessible::Tree || role == QAccessible::List)
        return;
    // Depth first, so the list of unnamed controls comes out in the order of the accessibility
    // tree.
    for (int i = 0; i < iface->childCount(); ++i)
        collectUnnamed(iface->child(i), unnamed);
}

} // namespace

// One main window and its side windows are built once in initTestCase and shared by every test. Qt
// Test runs the private slots in the order they are declared, which matters:
// resultFieldsFollowTheirFigures changes the rate and the year that resultFieldsReadTheirFigures
// expects, so it has to stay last.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all the tests; cleanupTestCase runs once after them.
    void initTestCase();
    void cleanupTestCase();

    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void labelsNameTheirFields_data();
    void labelsNameTheirFields();
    void controlsWithoutLabelsAreNamed_data();
    void controlsWithoutLabelsAreNamed();
    void resultFieldsReadTheirFigures_data();
    void resultFieldsReadTheirFigures();
    void resultFieldsFollowTheirFigures();

private:
    // Finds a window by object name among those the tests opened, or nullptr, on which the calling
    // test fails at its QVERIFY.
    QWidget *windowNamed(const QString &name) const;
    void showPage(int page) const;

    // Holds the database, the main window and the recorded errors for the whole run.
    std::unique_ptr<MainWindowFixture> m_fixture;
    // Owned here so that it is deleted before the fixture and its main window.
    std::unique_ptr<TAboutBox> m_about;
};

void TestAccessibility::initTestCase()
{
    platform::initApplication();

    m_fixture = std::make_unique<MainWindowFixture>();
    // Two mortgages, so the mortgage grids have more than one row to show.
    m_fixture->store.addMortgages(
        {{1, QStringLiteral("Our house"), 2004, 1}, {2, QStringLiteral("Shorter term"), 2005, 3}});
    // With no WHERE clause the update applies to both mortgages. The money columns hold
    // ten-thousandths: 1000000000 shows as $100,000.00 and 1000000 as $100.00, the figures
    // resultFieldsReadTheirFigures expects.
    m_fixture->store.exec(
        {QStringLiteral("UPDATE tblMortgage SET InterestRate = 6, TermInMonth = 360, "
                        "HouseAmount = 1000000000, DownPayment = 0, LoanAmount = 1000000000, "
                        "Prepayment = 1000000")});
    TfrmMain &window = m_fixture->show();
    // Calculating fills the result fields that the figure tests read.
    QTest::mouseClick(m_fixture->button("btnCalculate"), Qt::LeftButton);
    // Page 3 comes to the front before btnReGenerate is clicked, so the prepayment results are
    // filled as they are when a person uses that page.
    showPage(3);
    QTest::mouseClick(m_fixture->button("btnReGenerate"), Qt::LeftButton);
    showPage(0);
    // Setup must finish without a message, so a later failure cannot come from a fault while the
    // data was prepared.
    QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join(QLatin1Char('\n'))));

    // The chart and comparison windows are opened here, so that windowNamed finds frmChart and
    // frmCompare among the top-level widgets.
    window.showChart();
    window.showCompare();
    m_about = std::make_unique<TAboutBox>();
    // The side bar and the closing dialog must exist by now, as the data rows name them.
    QVERIFY(frmFinal && frmSideBar);
    // Lets the new windows lay themselves out before their accessibility interfaces are queried.
    QApplication::processEvents();
}

void TestAccessibility::cleanupTestCase()
{
    // The about box goes first, then the fixture with the main window and the database.
    m_about.reset();
    m_fixture.reset();
}

QWidget *TestAccessibility::windowNamed(const QString &name) const
{
    // The four windows the tests hold are returned directly; any other one is looked up by object
    // name.
    if (name == QLatin1String("frmMain"))
        return m_fixture->window.get();
    if (name == QLatin1String("frmSideBar"))
        return frmSideBar.data();
    if (name == QLatin1String("frmFinal"))
        return frmFinal.data();
    if (name == QLatin1String("AboutBox"))
        return m_about.get();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == name)
            return window;
    return nullptr;
}

void TestAccessibility::showPage(int page) const
{
    // The pending events run after the page changes, so the new page is laid out before it is
    // read.
    m_fixture->showPage(page);
    QApplication::processEvents();
}

// One row per window; each one is walked in full.
void TestAccessibility::everyControlIsNamed_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << QStringLiteral("frmMain");
    QTest::newRow("side bar") << QStringLiteral("frmSideBar");
    QTest::newRow("closing dialog") << QStringLiteral("frmFinal");
    QTest::newRow("about box") << QStringLiteral("AboutBox");
    QTest::newRow("chart") << QStringLiteral("frmChart");
    QTest::newRow("comparison") << QStringLiteral("frmCompare");
}

void TestAccessibility::everyControlIsNamed()
{
    QFETCH(QString, window);
    QWidget *top = windowNamed(window);
    QVERIFY(top);
    QStringList unnamed;
    // Comparing with an empty list makes a failure print every unnamed control at once, not just
    // the first one.
    collectUnnamed(QAccessible::queryAccessibleInterface(top), unnamed);
    QCOMPARE(unnamed, QStringList());
}

void TestAccessibility::labelsNameTheirFields_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");

    // Row names read, e.g., "lblLoanAmount names edtLoan".
    auto pair = [](const char *window, const char *label, const char *field, const QString &name) {
        QTest::newRow(
            qPrintable(QStringLiteral("%1 names %2").arg(QLatin1String(label), QLatin1String(field))))
            << QString::fromLatin1(window) << QString::fromLatin1(label) << QString::fromLatin1(field)
            << name;
    };
    // The summary strip.
    pair("frmMain", "lblLoanAmount", "edtLoan", QStringLiteral("Loan Amount"));
    pair("frmMain", "RzLabel2", "edtRate", QStringLiteral("Interest Rate"));
    pair("frmMain", "RzLabel3", "edtTerm", QStringLiteral("Term in Months"));
    // Monthly Payment.
    pair("frmMain", "lblName", "edtName", QStringLiteral("Mortgage Name"));
    pair("frmMain", "lblRate", "edtInterestRate", QStringLiteral("Interest Rate"));
    pair("frmMain", "lblTerm", "edtTermInMonth", QStringLiteral("Term in Months"));
    pair("frmMain", "lblHouseAmount", "edtPrice", QStringLiteral("House Price"));
    pair("frmMain", "lblDownPayment", "edtDown", QStringLiteral("Down Payment"));
    pair("frmMain", "lblMonthly", "edtMonthly", QStringLiteral("Monthly Payment (P&I)"));
    // Two labels read "Loan Amount": lblLoanAmount names the strip's edtLoan, while RzLabel1 names
    // edtLoanAmt on the Monthly Payment page.
    pair("frmMain", "RzLabel1", "edtLoanAmt", QStringLiteral("Loan Amount"));
    pair("frmMain", "lblInterest", "edtInterest", QStringLiteral("Total Interest Paid"));
    pair("frmMain", "lblTotal", "edtTotal", QStringLiteral("Total Payment (P&I)"));
    // The schedule pages' tool bars.
    pair("frmMain", "lblStart", "cbMonth", QStringLiteral("First Payment"));
    // Each schedule page has its own label and combo box, both named "First Payment".
    pair("frmMain", "lblActualStart", "cbActualMonth", QStringLiteral("First Payment"));
    pair("frmMain", "lblPrepayment", "edtPrepayment", QStringLiteral("Prepayment"));
    // Biweekly Payment.
    pair("frmMain", "RzLabel12", "CvDBCurrencyEdit6", QStringLiteral("Monthly Payment (P&I)"));
    pair("frmMain", "RzLabel13", "CvDBCurrencyEdit8", QStringLiteral("Total Interest Paid"));
    pair("frmMain", "RzLabel14", "CvDBCurrencyEdit9", QStringLiteral("Total Payment (P&I)"));
    pair("frmMain", "RzLabel15", "CvDBCurrencyEdit10", QStringLiteral("Biweekly Payment (P&I)"));
    pair("frmMain", "RzLabel16", "CvDBCurrencyEdit11", QStringLiteral("New Total Interest Paid"));
    pair("frmMain", "RzLabel17", "CvDBCurrencyEdit12", QStringLiteral("New Total Payment (P&I)"));
    pair("frmMain", "RzLabel18", "CvDBCurrencyEdit13", QStringLiteral("Interest Saved"));
    pair("frmMain", "RzLabel19", "RzDBNumericEdit2", QStringLiteral("New Term in Months"));
    // Prepayment.
    pair("frmMain", "lblPrepmt", "edtPrepmt", QStringLiteral("Prepayment"));
    // The Prepayment page's texts differ from the Biweekly page's in case ("Interest saved"
    // against "Interest Saved"), and QCOMPARE matches case exactly.
    pair("frmMain", "RzLabel5", "CvDBCurrencyEdit1", QStringLiteral("Total Interest"));
    pair("frmMain", "RzLabel6", "CvDBCurrencyEdit2", QStringLiteral("Total Payment (P&I)"));
    pair("frmMain", "RzLabel7", "CvDBCurrencyEdit3", QStringLiteral("New monthly payment (P&I)"));
    pair("frmMain", "RzLabel8", "CvDBCurrencyEdit4", QStringLiteral("New total interest"));
    pair("frmMain", "RzLabel9", "CvDBCurrencyEdit5", QStringLiteral("New total payment (P&I)"));
    pair("frmMain", "RzLabel11", "CvDBCurrencyEdit7", QStringLiteral("Interest saved"));
    pair("frmMain", "RzLabel10", "RzDBNumericEdit1", QStringLiteral("New term in months"));
    // The comparison's list.
    pair("frmCompare", "lblMortgages", "lstMortgages", QStringLiteral("Mortgages"));
}

void TestAccessibility::labelsNameTheirFields()
{
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(QString, field);
    QFETCH(QString, name);

    QWidget *top = windowNamed(window);
    QVERIFY(top);
    // findChild searches every level below the window and returns the first match, so each name
    // must be unique within its window.
    auto *labelWidget = top->findChild<QLabel *>(label);
    auto *fieldWidget = top->findChild<QWidget *>(field);
    QVERIFY(labelWidget && fieldWidget);
    QAccessibleInterface *labelIface = QAccessible::queryAccessibleInterface(labelWidget);
    QAccessibleInterface *fieldIface = QAccessible::queryAccessibleInterface(fieldWidget);

    // The label reads as shown, and labels the field; the field is labelled
    // by it.
    QCOMPARE(labelIface->text(QAccessible::Name), name);
    // The label must label exactly one interface, its field; a second field, or none, fails here.
    QCOMPARE(related(labelIface, QAccessible::Labelled), QList<QAccessibleInterface *>{fieldIface});
    // (Qt's lists and grids tell no relations of their own.)
    if (!qobject_cast<QAbstractItemView *>(fieldWidget))
        QCOMPARE(related(fieldIface, QAccessible::Label), QList<QAccessibleInterface *>{labelIface});
    // For a combo box this goes through the label relation checked above; for other fields it is
    // the field's own name.
    QCOMPARE(purposeOf(fieldIface), name);
    // Where the platform reads a combo box's name from its item, the name
    // stays for the others.
    QCOMPARE(fieldWidget->accessibleName(), name);
}

void TestAccessibility::controlsWithoutLabelsAreNamed_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");

    // Row names read, e.g., "frmMain: btnNew"; the side bar's buttons share their names with the
    // main window's.
    auto named = [](const char *window, const char *object, const QString &name) {
        QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(window), QLatin1String(object))))
            << QString::fromLatin1(window) << QString::fromLatin1(object) << name;
    };
    // Pages by their captions.
    named("frmMain", "tsMonthly", QStringLiteral("Monthly Payment"));
    named("frmMain", "tsAmortization", QStringLiteral("Payment Schedule"));
    named("frmMain", "tsBiweekly", QStringLiteral("Biweekly Payment"));
    named("frmMain", "tsPrepayment", QStringLiteral("Prepayment"));
    named("frmMain", "tsPrepaymentAmort", QStringLiteral("Prepayment Schedule"));
    // Grids and lists by what they show.
    named("frmMain", "grdAmort", QStringLiteral("Payment Schedule"));
    named("frmMain", "grdPrepay", QStringLiteral("Prepayment Schedule"));
    named("frmMain", "dgMortgage", QStringLiteral("Mortgages"));
    named("frmSideBar", "dgMortgage", QStringLiteral("Mortgages"));
    named("frmCompare", "grdCompare", QStringLiteral("Comparison"));
    // Picture buttons by their hints.
    named("frmMain", "btnNew", QStringLiteral("Add new mortgage"));
    named("frmMain", "btnDelete", QStringLiteral("Delete mortgage"));
    named("frmMain", "btnSave", QStringLiteral("Save mortgage information"));
    named("frmSideBar", "btnNew", QStringLiteral("Add new mortgage"));
    named("frmSideBar", "btnDelete", QStringLiteral("Delete mortgage"));
    named("frmSideBar", "btnSave", QStringLiteral("Save mortgage information"));
    // The hint that names the picture button includes its shortcut, and the expected name includes
    // it too.
    named("frmMain", "btnAmortExport", QStringLiteral("Export the schedule as shown to a CSV file (Ctrl+E)"));
    named("frmMain", "btnPrepayChart",
          QStringLiteral("Chart the balance and each year's principal and interest (Ctrl+G)"));
    // Captioned buttons by their captions, without the shortcut's mark.
    named("frmMain", "btnGenerate", QStringLiteral("Schedule"));
    named("frmCompare", "btnRefresh", QStringLiteral("Refresh"));
    // The year edits, beside the month their label names.
    named("frmMain", "edtYear", QStringLiteral("Year of the first payment"));
    named("frmMain", "edtActualYear", QStringLiteral("Year of the first payment"));
    // The charts by their subjects.
    named("frmChart", "chvBalance", QStringLiteral("Balance"));
    named("frmChart", "chvYears", QStringLiteral("Principal and interest by year"));
}

void TestAccessibility::controlsWithoutLabelsAreNamed()
{
    QFETCH(QString, window);
    QFETCH(QString, object);
    QFETCH(QString, name);
    QWidget *top = windowNamed(window);
    QVERIFY(top);
    auto *control = top->findChild<QWidget *>(object);
    QVERIFY(control);
    // Only the name is checked here, because these controls have no label to stand in a relation
    // with.
    QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), name);
}

void TestAccessibility::resultFieldsReadTheirFigures_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("figure");

    // 100,000.00 at 6 % over 360 months from January 2004, 100.00 prepaid.
    const struct
    {
        const char *field;
        const char *figure;
    } results[] = {
        {"edtLoan", "$100,000.00"},
        {"edtRate", "6"},
        {"edtTerm", "360"},
        {"edtMonthly", "$599.55"},
        {"edtLoanAmt", "$100,000.00"},
        {"edtInterest", "$115,838.18"},
        {"edtTotal", "$215,838.18"},
        {"CvDBCurrencyEdit6", "$599.55"},
        {"CvDBCurrencyEdit8", "$115,838.18"},
        {"CvDBCurrencyEdit9", "$215,838.18"},
        {"CvDBCurrencyEdit10", "$299.78"},
        {"CvDBCurrencyEdit11", "$91,026.17"},
        {"CvDBCurrencyEdit12", "$191,026.17"},
        {"CvDBCurrencyEdit13", "$24,812.01"},
        {"RzDBNumericEdit2", "295"},
        {"CvDBCurrencyEdit1", "$115,838.18"},
        {"CvDBCurrencyEdit2", "$215,838.18"},
        {"CvDBCurrencyEdit3", "$699.55"},
        {"CvDBCurrencyEdit4", "$75,937.94"},
        {"CvDBCurrencyEdit5", "$175,937.94"},
        {"CvDBCurrencyEdit7", "$39,900.24"},
        {"RzDBNumericEdit1", "252"},
        {"edtPrepayment", "$100.00"},
        {"cbActualMonth", "Jan"},
        {"edtActualYear", "2004"},
    };
    // Each row is named after its field.
    for (const auto &result : results)
        QTest::newRow(result.field) << QString::fromLatin1(result.field)
                                    << QString::fromLatin1(result.figure);
}

void TestAccessibility::resultFieldsReadTheirFigures()
{
    QFETCH(QString, field);
    QFETCH(QString, figure);
    // Every field here is searched in the main window.
    auto *control = m_fixture->window->findChild<QWidget *>(field);
    QVERIFY(control);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    // A result field is either read-only or left out of the Tab order, so a person cannot type
    // into it.
    QVERIFY(iface->state().readOnly || !(control->focusPolicy() & Qt::TabFocus));

    // The figure as the field shows it, also to whoever reads its text.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        QCOMPARE(edit->text(), figure);
    // The value a screen reader reads must be the text on screen, with the currency sign and
    // grouping.
    QCOMPARE(iface->text(QAccessible::Value), figure);
    // Only controls that give a text or value interface are checked through it; each one that does
    // must agree with the figure.
    if (QAccessibleTextInterface *text = iface->textInterface())
        QCOMPARE(text->text(0, text->characterCount()), figure);
    if (QAccessibleValueInterface *value = iface->valueInterface())
        QCOMPARE(value->currentValue().toString(), figure);
}

void TestAccessibility::resultFieldsFollowTheirFigures()
{
    // A new rate, calculated again: the payment read is the new one.
    m_fixture->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_fixture->window.get()));
    showPage(0);
    auto *rate = m_fixture->child<QLineEdit>("edtInterestRate");
    // The click gives the edit the focus, Ctrl+A selects the old "6", "5" replaces it and Tab
    // leaves the edit, handing the text to its column.
    QTest::mouseClick(rate, Qt::LeftButton);
    QTest::keyClick(rate, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(rate, QStringLiteral("5"));
    QTest::keyClick(rate, Qt::Key_Tab);
    QTest::mouseClick(m_fixture->button("btnCalculate"), Qt::LeftButton);
    auto *monthly = m_fixture->child<QLineEdit>("edtMonthly");
    // At 5 % the payment on 100,000.00 over 360 months drops from $599.55 to $536.82, and the
    // accessible value follows.
    QCOMPARE(monthly->text(), QStringLiteral("$536.82"));
    QCOMPARE(QAccessible::queryAccessibleInterface(monthly)->text(QAccessible::Value),
             QStringLiteral("$536.82"));

    // A year stepped on the Payment Schedule page shows on the Prepayment
    // Schedule page, and reads as a number there.
    showPage(1);
    auto *year = m_fixture->child<QAbstractSpinBox>("edtYear");
    // A click five pixels in from the left edge, at mid height, gives the spin box the focus
    // before the key is pressed.
    QTest::mouseClick(year, Qt::LeftButton, {}, QPoint(5, year->height() / 2));
    // Up steps the year from 2004 to 2005.
    QTest::keyClick(year, Qt::Key_Up);
    auto *shownYear = m_fixture->child<QAbstractSpinBox>("edtActualYear");
    // The year edit on the other page shows the new year without being touched.
    QCOMPARE(shownYear->text(), QStringLiteral("2005"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(shownYear);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("2005"));
    // The value interface gives a number, not just the text.
    QCOMPARE(iface->valueInterface()->currentValue().toInt(), 2005);
    QVERIFY(m_fixture->errors.isEmpty());
}

// QTEST_MAIN creates a full QApplication, which the windows and their accessibility interfaces
// need.
QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
