// The main window's menu bar, above the designed client area: every action of
// the window by name, with its shortcut, running the same handler as its
// button; the page keys; Help with the keyboard shortcuts and the about box.

#include "fMain.h"

#include "About.h"
#include "DBGrid.h"
#include "ErrorHandler.h"
#include "GroupedTableView.h"
#include "fSideBar.h"
#include "ui_fMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

using calvora::platform::guarded;

namespace {

// Keeps an action enabled exactly while its button is, so that the menu
// offers what the window offers.
class EnabledLikeButton : public QObject
{
public:
    // Parented to the action, so it is deleted with it; the action takes the button's state at
    // once because the filter only sees later changes.
    EnabledLikeButton(QAction *action, QAbstractButton *button) : QObject(action), m_action(action), m_button(button)
    {
        m_action->setEnabled(m_button->isEnabled());
        m_button->installEventFilter(this);
    }

protected:
    // Returns false in every case, so the button still gets each event it watches; only an
    // EnabledChange of the watched button is copied to the action.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_button && event->type() == QEvent::EnabledChange)
            m_action->setEnabled(m_button->isEnabled());
        return false;
    }

private:
    QAction *m_action;
    QAbstractButton *m_button;
};

} // namespace

// The entry is owned by the window and shows up in the menu; with empty keys no shortcut is set,
// which is how entries reached only through the menu or by setShortcuts afterwards are made. The
// handler is run through guarded rather than called directly.
QAction *TfrmMain::addMenuEntry(QMenu *menu, const char *name, const QString &text, const QKeySequence &keys,
                                std::function<void()> handler)
{
    auto *entry = new QAction(text, this);
    entry->setObjectName(QString::fromLatin1(name));
    if (!keys.isEmpty())
        entry->setShortcut(keys);
    connect(entry, &QAction::triggered, this, [handler = std::move(handler)] { guarded(handler); });
    menu->addAction(entry);
    return entry;
}

// The Export, Print, Plan, Chart and Compare entries are the window's existing actions, found by
// object name, so they must already exist as children of the window when this runs.
void TfrmMain::setUpMenus()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("mnuMain"));
    // Setting it as the layout's menu bar places it above every widget of the layout rather than
    // among them.
    layout()->setMenuBar(m_menuBar);

    // An entry that clicks a button of the window runs exactly its handler,
    // and is offered while the button is.
    auto clicks = [this](QMenu *menu, const char *name, const QString &text, const QKeySequence &keys,
                         QAbstractButton *button) {
        // Clicking the button runs whatever is connected to its clicked signal, so menu, shortcut
        // and button cannot drift apart.
        QAction *entry = addMenuEntry(menu, name, text, keys, [button] { button->click(); });
        new EnabledLikeButton(entry, button);
        return entry;
    };

    QMenu *file = m_menuBar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    clicks(file, "actNew", QStringLiteral("&New Mortgage"), QKeySequence(Qt::CTRL | Qt::Key_N), ui->btnNew);
    clicks(file, "actSave", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), ui->btnSave);
    // Delete is the Delete key while a mortgage list has the focus: a text
    // field keeps its own Delete key.
    QAction *remove =
        clicks(file, "actDelete", QStringLiteral("&Delete Mortgage"), QKeySequence(Qt::Key_Delete), ui->btnDelete);
    // With a widget context the Delete key fires only while the widget holding the action has the
    // focus, which is why the action is also added to the docked list grid.
    remove->setShortcutContext(Qt::WidgetShortcut);
    ui->dgMortgage->addAction(remove);
    // The side bar's list grid gets its own Delete action, parented to that grid and in no menu,
    // so it is not listed in the shortcuts table apart from the menu's Delete entry.
    if (frmSideBar) {
        auto *sideBarDelete = new QAction(remove->text(), &frmSideBar->listGrid());
        sideBarDelete->setObjectName(QStringLiteral("actSideBarDelete"));
        sideBarDelete->setShortcut(QKeySequence(Qt::Key_Delete));
        sideBarDelete->setShortcutContext(Qt::WidgetShortcut);
        connect(sideBarDelete, &QAction::triggered, this, [this] { ui->btnDelete->click(); });
        frmSideBar->listGrid().addAction(sideBarDelete);
    }
    file->addSeparator();
    file->addAction(findChild<QAction *>(QStringLiteral("actExport")));
    file->addAction(findChild<QAction *>(QStringLiteral("actPrint")));
    file->addSeparator();
    addMenuEntry(file, "actQuit", QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });

    QMenu *edit = m_menuBar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    m_undoEntry = addMenuEntry(edit, "actUndo", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                               [this] { undoDelete(); });
    m_redoEntry = addMenuEntry(edit, "actRedo", QStringLiteral("&Redo"),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { redoDelete(); });
    // Offered while the Delete (or its Undo) can be taken back; looked at
    // again whenever the menu opens.
    auto offer = [this](bool undo, bool redo) {
        // Undo and Redo follow no button, so they are enabled from the window's own undo state
        // instead of EnabledLikeButton.
        m_undoEntry->setEnabled(undo);
        m_redoEntry->setEnabled(redo);
    };
    connect(this, &TfrmMain::undoStateChanged, this, offer);
    // Reads the state again each time the menu opens, so the entries are right even if no
    // undoStateChanged signal came after a change.
    connect(edit, &QMenu::aboutToShow, this, [this, offer] { offer(canUndo(), canRedo()); });
    // Sets the starting state, since no signal has been sent yet.
    offer(canUndo(), canRedo());

    QMenu *calculate = m_menuBar->addMenu(QStringLiteral("&Calculate"));
    calculate->setObjectName(QStringLiteral("mnuCalculate"));
    clicks(calculate, "actCalculate", QStringLiteral("&Calculate"), QKeySequence(Qt::Key_F9), ui->btnCalculate);
    clicks(calculate, "actSchedule", QStringLiteral("&Schedule"), QKeySequence(Qt::Key_F5), ui->btnGenerate);
    calculate->addSeparator();
    calculate->addAction(findChild<QAction *>(QStringLiteral("actPlan")));

    QMenu *view = m_menuBar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    // One entry per tab, keyed Alt plus the digit one above the index: page 2 gets Qt::Key_1 + 2,
    // which is Key_3, so Alt+3, and the name actPage3.
    for (int page = 0; page < ui->pgMort->count(); ++page) {
        const QByteArray name = "actPage" + QByteArray::number(page + 1);
        addMenuEntry(view, name.constData(), ui->pgMort->tabText(page), QKeySequence(Qt::ALT | (Qt::Key_1 + page)),
                     [this, page] { showPage(page); });
    }
    // Every control passes the page keys on, the month combo included.
    addMenuEntry(view, "actNextPage", QStringLiteral("Ne&xt Page"), QKeySequence(), [this] { stepPage(1); })
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    // Ctrl+Shift+Backtab because Qt reports Shift+Tab as Backtab, so Ctrl+Shift+Tab is seen under
    // that key.
    addMenuEntry(view, "actPreviousPage", QStringLiteral("P&revious Page"), QKeySequence(), [this] { stepPage(-1); })
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
    view->addSeparator();
    addMenuEntry(view, "actMortgageList", QStringLiteral("&Mortgage List"), QKeySequence(Qt::CTRL | Qt::Key_L),
                 [this] { focusMortgageList(); });
    view->addAction(findChild<QAction *>(QStringLiteral("actChart")));
    view->addAction(findChild<QAction *>(QStringLiteral("actCompare")));

    QMenu *help = m_menuBar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addMenuEntry(help, "actShortcuts", QStringLiteral("&Keyboard Shortcuts"), QKeySequence(),
                 [this] { showKeyboardShortcuts(); });
    addMenuEntry(help, "actAbout", QStringLiteral("&About Calvora Mortgage Calculator"), QKeySequence(),
                 [this] { showAbout(); });

    // F10 opens the first menu, as on most desktops.
    auto *menuKey = new QAction(this);
    // Added to the window rather than to a menu, so it stays out of the shortcuts table, which
    // names F10 in a row of its own instead.
    menuKey->setObjectName(QStringLiteral("actMenuKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    connect(menuKey, &QAction::triggered, this, [this] {
        // Making the first top-level entry active opens the File menu.
        m_menuBar->setActiveAction(m_menuBar->actions().constFirst());
    });
    addAction(menuKey);

    // Above the designed client area: the window grows by the menu's height
    // and every designed position inside stays.
    resize(width(), height() + m_menuBar->heightForWidth(width()));
}

void TfrmMain::showPage(int page)
{
    // Index 1 is the payment schedule page and index 4 the prepayment page; any other page leaves
    // the focus where it was.
    ui->pgMort->setCurrentIndex(page);
    // A schedule page gives its grid the focus, to be walked with the arrows.
    if (QWidget *grid = page == 1 ? static_cast<QWidget *>(ui->grdAmort)
                        : page == 4 ? static_cast<QWidget *>(ui->grdPrepay)
                                    : nullptr)
        grid->setFocus(Qt::ShortcutFocusReason);
}

void TfrmMain::stepPage(int step)
{
    const int count = ui->pgMort->count();
    // Adding count keeps the sum non-negative, because % in C++ keeps the sign of a negative left
    // side: with 5 pages, index 0 and step -1 give (0 - 1 + 5) % 5 = 4, the last page, and index 4
    // with step 1 gives 0.
    showPage((ui->pgMort->currentIndex() + step + count) % count);
}

void TfrmMain::focusMortgageList()
{
    // While the side bar is visible it holds the list, so its window is activated and its grid
    // focused; otherwise the docked panel is shown before its grid gets the focus.
    if (frmSideBar && frmSideBar->isVisible()) {
        frmSideBar->activateWindow();
        frmSideBar->listGrid().setFocus(Qt::ShortcutFocusReason);
        return;
    }
    ui->pnlMortgages->show();
    ui->dgMortgage->setFocus(Qt::ShortcutFocusReason);
}

// The splitter's top-left corner in screen coordinates, below the menu bar, which is where the
// side bar is placed.
QPoint TfrmMain::clientOrigin() const { return ui->splMain->mapToGlobal(QPoint(0, 0)); }

int TfrmMain::clientHeight() const { return ui->splMain->height(); }

// The dialog is local and its table and buttons are its children, so all of them go when it
// returns.
void TfrmMain::showKeyboardShortcuts()
{
    // Read from the menus themselves, so the list never differs from them.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgShortcuts"));
    dialog.setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    auto *table = new QTableWidget(&dialog);
    table->setObjectName(QStringLiteral("tblShortcuts"));
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({QStringLiteral("Action"), QStringLiteral("Keys")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    auto add = [table](const QString &what, const QString &keys) {
        // Each call appends a row at the end, so rows keep the order of the calls.
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem(what));
        table->setItem(row, 1, new QTableWidgetItem(keys));
    };
    // Walks the top-level menus in bar order and their entries in menu order; separators and
    // entries without shortcuts, such as About, are skipped.
    for (QAction *menu : m_menuBar->actions()) {
        for (QAction *entry : menu->menu()->actions()) {
            if (entry->isSeparator() || entry->shortcuts().isEmpty())
                continue;
            QStringList keys;
            for (const QKeySequence &sequence : entry->shortcuts())
                keys << sequence.toString(QKeySequence::NativeText);
            QString what = entry->text();
            // Mnemonic ampersands are dropped, so "&File" and "&Save" become "File › Save".
            what.remove(QLatin1Char('&'));
            // An entry with several shortcuts lists them all, so Next Page shows both Ctrl+Tab and
            // Ctrl+PageDown; a widget-context entry, Delete, is marked as working only in the
            // list.
            add(QString(menu->text()).remove(QLatin1Char('&')) + QStringLiteral(" \u203A ") + what,
                keys.join(QStringLiteral(", ")) +
                    (entry->shortcutContext() == Qt::WidgetShortcut ? QStringLiteral(" (in the mortgage list)")
                                                                    : QString()));
        }
    }
    // Keys handled by no menu entry are added by hand after the menu rows.
    add(QStringLiteral("Open a menu"), QStringLiteral("Alt with the underlined letter, or F10"));
    add(QStringLiteral("Next field, previous field"), QStringLiteral("Tab, Shift+Tab"));
    add(QStringLiteral("Open or close a year in a schedule"), QStringLiteral("Right, Left"));
    table->resizeColumnsToContents();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(table);
    layout->addWidget(buttons);
    dialog.resize(460, 520);
    calvora::platform::execModal(dialog);
}

void TfrmMain::showAbout()
{
    TAboutBox about(this);
    // Shows the program name with the path of the database file the connection has open.
    about.showProgramFacts(QStringLiteral("Calvora Mortgage Calculator 4.0"), MainConnection.databasePath());
    calvora::platform::execModal(about);
}
