/*
 * Drives the main window in tests, much as a person would. It creates the window on a folder,
 * finds widgets by object name, and sends mouse clicks and keys through QTest. ErrorRecorder
 * replaces the platform error sink with its errors list for its lifetime. show must run before any
 * member that uses window. The destructor destroys the window and then empties the queued modal
 * results.
 */
#include "WindowDriver.h"

#include "DBGrid.h"
#include "DatabaseLocation.h"
#include "ErrorHandler.h"
#include "fPlan.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace calvora::support {

ErrorRecorder::ErrorRecorder()
{
    platform::setErrorSink([this](const QString &message) { errors << message; });
}

ErrorRecorder::~ErrorRecorder()
{
    platform::resetErrorSink();
}

WindowDriver::~WindowDriver()
{
    window.reset();
    // Runs after the window is gone, so no queued answer carries over into a later test.
    platform::setNextModalResults({});
}

TfrmMain &WindowDriver::show(const RegionalSettings &settings, const QString &folder,
                             std::function<DateTime()> clock)
{
    window = std::make_unique<TfrmMain>(settings, store::DatabaseLocation::inFolder(folder));
    // The program's main window, as the program makes it.
    frmMain = window.get();
    // An empty clock is not passed on to the window.
    if (clock)
        window->setClock(std::move(clock));
    window->show();
    window->activateWindow();
    // If the window never becomes active, this only warns, and the test goes on.
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the main window did not become active");
    return *window;
}

QString WindowDriver::current(const char *column) const
{
    return window->qMortgage.field(QString::fromLatin1(column)).asString();
}

void WindowDriver::showPage(int page) const
{
    child<QTabWidget>("pgMort")->setCurrentIndex(page);
}

void WindowDriver::clickPage(int page) const
{
    QTabBar *tabs = require<QTabWidget>("pgMort").tabBar();
    // Clicks the centre of the tab, so the change goes through the tab bar as a person's click
    // would. showPage, by contrast, sets the index directly.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
}

void WindowDriver::choose(int row) const
{
    auto *grid = child<platform::DBGrid>("dgMortgage");
    // Selects the given row in the grid's model, at column 0.
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

void WindowDriver::type(const char *edit, const QString &text) const
{
    type(&require<QLineEdit>(edit), text);
}

void WindowDriver::type(QLineEdit *edit, const QString &text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    // Ctrl+A selects the old text, so the keys replace it. Tab then moves focus out, whereas
    // typePending leaves focus in the edit.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

void WindowDriver::typePending(const char *edit, const QString &text) const
{
    auto &field = require<QLineEdit>(edit);
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, text);
}

void WindowDriver::click(const QWidget &parent, const char *button)
{
    auto &target = require<QAbstractButton>(parent, button);
    // A disabled button throws an Error naming it, instead of taking a click that would do
    // nothing.
    if (!target.isEnabled())
        throw Error(std::string(button) + " is not enabled");
    QTest::mouseClick(&target, Qt::LeftButton);
    // Handles pending events, so the click's effects have run before this returns.
    QApplication::processEvents();
}

void WindowDriver::activateMain() const
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the main window did not become active");
}

void WindowDriver::press(const QKeySequence &keys) const
{
    // Keys go to the focused widget, or to the window when nothing has focus.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keySequence(target, keys);
}

void WindowDriver::pressShortcut(const QKeySequence &keys) const
{
    activateMain();
    QTest::keySequence(window.get(), keys);
}

void WindowDriver::settle()
{
    // Five rounds of event handling with 20 ms waits, about 100 ms in all, so timers and queued
    // events can run.
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

TfrmPlan *WindowDriver::openPlan() const
{
    activateMain();
    // Ctrl+Shift+P opens the plan window. It is then looked up as the child "frmPlan", and the
    // result is nullptr if no such child is found.
    press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    auto *plan = window->findChild<TfrmPlan *>(QStringLiteral("frmPlan"));
    if (plan && !QTest::qWaitForWindowExposed(plan))
        qWarning("the Plan window was not shown");
    return plan;
}

void WindowDriver::enterPlanEvent(TfrmPlan *plan, int kind, const QString &amount, const QString &month)
{
    auto &kinds = require<QComboBox>(*plan, "cmbKind");
    kinds.setFocus();
    // Steps the selection with the Down and Up keys until its index equals kind.
    while (kinds.currentIndex() != kind)
        QTest::keyClick(&kinds, kinds.currentIndex() < kind ? Qt::Key_Down : Qt::Key_Up);
    auto &edit = require<QLineEdit>(*plan, "edtAmount");
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, amount);
    if (!month.isEmpty())
        typeMonth(&require<QDateEdit>(*plan, "edtMonth"), month);
}

void WindowDriver::typeMonth(QDateEdit *date, const QString &month)
{
    date->setFocus();
    date->setSelectedSection(QDateTimeEdit::MonthSection);
    // For "03/2025", "03" goes into the month section and "2025" into the year section. The
    // character at index 2 is skipped.
    QTest::keyClicks(date, month.left(2));
    date->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(date, month.mid(3));
    QTest::keyClick(date, Qt::Key_Tab);
}

} // namespace calvora::support
