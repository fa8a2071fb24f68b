#pragma once

// The main window driven as a person drives it: shown on a database folder,
// a page brought to the front, a mortgage chosen in the list, text typed into
// a field, buttons clicked, keys pressed to the control that has the focus,
// and what the program said through its error handler read back. Shared by
// the tests, calvora-bench and calvora-shots.

#include "DateTime.h"
#include "Errors.h"
#include "RegionalSettings.h"
#include "fMain.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QStringList>

#include <functional>
#include <memory>

class QDateEdit;
class QLineEdit;
class TfrmPlan;

namespace calvora::support {

// Records every message the program hands its error handler while it lives,
// and gives the handler back afterwards.
class ErrorRecorder
{
public:
    ErrorRecorder();
    ~ErrorRecorder();
    ErrorRecorder(const ErrorRecorder &) = delete;
    ErrorRecorder &operator=(const ErrorRecorder &) = delete;

    QStringList errors;
};

class WindowDriver
{
public:
    WindowDriver() = default;
    // Closes no dialog: the window is deleted, the error handler and the
    // modal answers are handed back.
    ~WindowDriver();
    WindowDriver(const WindowDriver &) = delete;
    WindowDriver &operator=(const WindowDriver &) = delete;

    // Creates the main window on the database file in folder and shows it as
    // the active window; a clock, when given, is its today.
    TfrmMain &show(const RegionalSettings &settings, const QString &folder,
                   std::function<DateTime()> clock = {});

    // A control of the main window by its name; none when it has none.
    template <class T> T *child(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    // The same, for those that cannot go on without it: throws calvora::Error.
    template <class T> T &require(const char *name) const { return require<T>(*window, name); }
    template <class T> static T &require(const QWidget &parent, const char *name)
    {
        T *found = parent.findChild<T *>(QString::fromLatin1(name));
        if (!found)
            throw Error(parent.objectName().toStdString() + " has no " + name);
        return *found;
    }
    QAbstractButton *button(const char *name) const { return child<QAbstractButton>(name); }
    // A column of the current mortgage, as text.
    QString current(const char *column) const;

    // Brings a page of the main window to the front, as the program does.
    void showPage(int page) const;
    // Clicks a page's tab.
    void clickPage(int page) const;
    // Makes the mortgage at that row of the list current, as a click does.
    void choose(int row) const;

    // Types into an edit as a person does: a click into it, Ctrl+A, the keys,
    // and Tab to leave it, which hands the text to its column.
    void type(const char *edit, const QString &text) const;
    static void type(QLineEdit *edit, const QString &text);
    // The focus put into the edit, its text selected and the keys typed; the
    // edit keeps the focus, so the text stays pending there.
    void typePending(const char *edit, const QString &text) const;

    // Clicks a button of a window with the mouse; throws when it is missing
    // or not enabled.
    void click(const char *button) const { click(*window, button); }
    static void click(const QWidget &parent, const char *button);

    // Makes the main window the active one, as a click on it does: keys and
    // shortcuts go to the active window only.
    void activateMain() const;
    // Keys as a person presses them, to the control that has the focus.
    void press(const QKeySequence &keys) const;
    // One of the main window's shortcuts, the window made active first.
    void pressShortcut(const QKeySequence &keys) const;
    // Lets the windows lay themselves out and paint: posted events, layouts,
    // and the charts' own layout pass, which runs when the event loop comes round.
    static void settle();

    // Opens the Plan window by its shortcut on the main window.
    TfrmPlan *openPlan() const;
    // Fills the Plan window's editor by keys: the kind by its combo, the
    // amount typed, the month typed into its date edit as "MM/yyyy".
    static void enterPlanEvent(TfrmPlan *plan, int kind, const QString &amount, const QString &month);
    // Types a month into a month edit as "MM/yyyy", a section at a time, and
    // leaves it with Tab.
    static void typeMonth(QDateEdit *date, const QString &month);

    std::unique_ptr<TfrmMain> window;
    ErrorRecorder recorder;
    // What the program said through its error handler, in order.
    QStringList &errors = recorder.errors;
};

} // namespace calvora::support
