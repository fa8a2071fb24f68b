// A seeded run of random keys, pastes and clicks on the real main window over
// a real file. After every step: nothing crashed, and every money field that
// is not being typed into shows the amount its column holds. At the end the
// file passes SQLite's integrity check and every stored mortgage's loan
// amount is its price less its down payment.

#include "CvDBCurrencyEdit.h"
#include "Field.h"
#include "Format.h"
#include "GroupedTableView.h"
#include "MainWindowFixture.h"
#include "Query.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QMessageBox>
#include <QDialog>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTabWidget>

using namespace calvora;
using calvora::views::GroupedTableModel;

namespace {

// What a money field must show for its column, or a reason it cannot say.
std::optional<QString> expectedText(const TCvDBCurrencyEdit &edit)
{
    // Gives no answer when the edit has no field, its query is not active, the field is foreign or
    // the field does not hold money.
    const store::Field *field = edit.field();
    if (!field || !field->query().isActive() || field->isForeign() || field->type() != store::FieldType::Money)
        return std::nullopt;
    const Currency amount = field->asCurrency();
    // An edit set to blank zeros shows an empty text for 0.00.
    if (edit.BlankZero() && amount.isZero())
        return QString();
    // Uses the regional settings of the field's own connection, the same settings the edit formats
    // with.
    return QString::fromStdString(formatMoney(amount, field->query().connection().regionalSettings()));
}

} // namespace

class TestRandomUse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::initApplication(); }
    void randomSteps_data();
    void randomSteps();
};

// A fixed seed replays the same 1500 steps on every run, so a failure can be reproduced from its
// seed.
void TestRandomUse::randomSteps_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << quint32(1);
    QTest::newRow("seed 7") << quint32(7);
    QTest::newRow("seed 20261211") << quint32(20261211);
}

void TestRandomUse::randomSteps()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    MainWindowFixture f;
    f.store.addMortgages({{1, QStringLiteral("First"), 2004, 1}, {2, QStringLiteral("Second"), 2010, 6}});
    // With no WHERE clause, both mortgages get these figures.
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET HouseAmount=1000000000, DownPayment=0, LoanAmount=1000000000, "
                                 "InterestRate=6, TermInMonth=360, Prepayment=1000000")});
    TfrmMain &window = f.show();
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("pgMort"));
    // Buttons are picked by name; a disabled one is left alone and a hidden one is clicked through
    // click().
    const QStringList buttons{QStringLiteral("btnNew"),       QStringLiteral("btnDelete"),   QStringLiteral("btnSave"),
                              QStringLiteral("btnCalculate"), QStringLiteral("btnGenerate"), QStringLiteral("btnReGenerate")};
    // Typed as keys (ASCII) or pasted whole.
    const QStringList texts{QStringLiteral("1+2"),    QStringLiteral("-5"),       QStringLiteral("99999999999999999"),
                            QStringLiteral("0"),      QStringLiteral("12.3456"),  QStringLiteral("abc"),
                            QStringLiteral("6e"),     QStringLiteral("360"),      QStringLiteral("250000"),
                            QStringLiteral("7.25"),   QStringLiteral("-0"),       QStringLiteral("120")};
    // Pasted whole, bypassing key validation: a currency-formatted amount, a character outside the
    // BMP, very long digits, padded digits and an exponent.
    const QStringList pastes{QStringLiteral("$1,000.00"), QStringLiteral("\U0001F600"), QStringLiteral("922337203685477"),
                             QStringLiteral("  42  "), QStringLiteral("1e400")};
    // The first six keys are navigation keys; the grid step picks only from those.
    const Qt::Key keys[] = {Qt::Key_Up,  Qt::Key_Down,     Qt::Key_Left,   Qt::Key_Right,  Qt::Key_PageUp,
                            Qt::Key_PageDown, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Escape, Qt::Key_Return,
                            Qt::Key_Home, Qt::Key_End,     Qt::Key_Space,  Qt::Key_Backspace, Qt::Key_Delete};
    // Found once before the loop and checked after every step.
    const QList<TCvDBCurrencyEdit *> moneyEdits = window.findChildren<TCvDBCurrencyEdit *>();
    QTemporaryDir folder;

    for (int step = 0; step < 1500; ++step) {
        // Taken before the step acts, so typing and keys go to whatever had focus when the step
        // began.
        QWidget *focus = QApplication::focusWidget();
        QString did;
        // Values 0 to 9 pick the numbered cases and 10 falls to the combo box case.
        switch (random.bounded(11)) {
        case 0:
            // Picks one of the first five tabs of the page control.
            pages->setCurrentIndex(random.bounded(5));
            did = QStringLiteral("page %1").arg(pages->currentIndex());
            break;
        case 1: {
            const QString name = buttons.at(random.bounded(buttons.size()));
            auto *button = f.button(name.toLatin1().constData());
            if (button->isEnabled())
                button->isVisible() ? QTest::mouseClick(button, Qt::LeftButton) : button->click();
            did = QStringLiteral("click ") + name;
            break;
        }
        case 2: {
            const QList<QLineEdit *> edits = window.findChildren<QLineEdit *>();
            QLineEdit *edit = edits.at(random.bounded(edits.size()));
            // Clicking a hidden edit or one that takes no focus would do nothing, so only its name
            // is recorded.
            if (edit->isVisible() && edit->focusPolicy() != Qt::NoFocus)
                QTest::mouseClick(edit, Qt::LeftButton);
            did = QStringLiteral("click into ") + edit->objectName();
            break;
        }
        case 3:
            if (focus) {
                const QString text = texts.at(random.bounded(texts.size()));
                QTest::keyClicks(focus, text);
                did = QStringLiteral("type ") + text;
            }
            break;
        case 4:
            if (focus) {
                const Qt::Key key = keys[random.bounded(int(std::size(keys)))];
                QTest::keyClick(focus, key);
                did = QStringLiteral("key %1").arg(int(key));
            }
            break;
        case 5:
            // selectAll then insert replaces the whole text, as a paste over a selection would.
            if (auto *edit = qobject_cast<QLineEdit *>(focus); edit && !edit->isReadOnly()) {
                const QString text = pastes.at(random.bounded(pastes.size()));
                edit->selectAll();
                edit->insert(text);
                did = QStringLiteral("paste ") + text;
            }
            break;
        case 6: {
            const QList<QCheckBox *> boxes = window.findChildren<QCheckBox *>();
            QCheckBox *box = boxes.at(random.bounded(boxes.size()));
            if (box->isVisible())
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            did = QStringLiteral("check ") + box->objectName();
            break;
        }
        case 7: {
            const QList<platform::GroupedTableView *> grids = window.findChildren<platform::GroupedTableView *>();
            platform::GroupedTableView *grid = grids.at(random.bounded(grids.size()));
            if (grid->isVisible()) {
                // Clicks near the left of the grid, within its first 200 pixels, then sends a
                // navigation key.
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(random.bounded(20), random.bounded(200)));
                QTest::keyClick(grid, keys[random.bounded(6)]);
                // Repainting at once runs the paint code for the new state inside this step.
                grid->viewport()->repaint();
            }
            did = QStringLiteral("grid ") + grid->objectName();
            break;
        }
        case 8: {
            const QList<QAbstractSpinBox *> spins = window.findChildren<QAbstractSpinBox *>();
            QAbstractSpinBox *spin = spins.at(random.bounded(spins.size()));
            if (spin->isVisible()) {
                spin->setFocus();
                QTest::keyClick(spin, random.bounded(2) ? Qt::Key_Up : Qt::Key_PageDown);
            }
            did = QStringLiteral("step ") + spin->objectName();
            break;
        }
        case 9: {
            // The menu entries: what is exported is what the grid shows.
            const char *names[] = {"actExport", "actPrint", "actChart", "actCompare"};
            const char *name = names[random.bounded(4)];
            auto *entry = window.findChild<QAction *>(QString::fromLatin1(name));
            const QString path = folder.filePath(QStringLiteral("step%1.csv").arg(step));
            // The next save dialog gets this path and the next modal dialog is rejected, so no
            // dialog waits for a person.
            platform::setNextSaveFileNames({path});
            platform::setNextModalResults({QDialog::Rejected});
            const qsizetype errorsBefore = f.errors.size();
            if (entry->isEnabled())
                entry->trigger();
            // Both queues are cleared so an entry left unused cannot answer a dialog in a later
            // step.
            platform::setNextSaveFileNames({});
            platform::setNextModalResults({});
            // Only a menu entry that saved the file leaves it at the step's path.
            if (QFile::exists(path)) {
                GroupedTableModel *view = window.currentScheduleView();
                QVERIFY(view);
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                // If the file ends in a newline, splitting leaves an empty last piece, which the
                // lines.size() − 1 below leaves out of the count.
                const QList<QByteArray> lines = file.readAll().split('\n');
                // A schedule made for other inputs carries a note after the header.
                const int notes = lines.size() > 1 && lines[1].startsWith("note,") ? 1 : 0;
                // A line per shown row: group rows, months and open groups' footers.
                QCOMPARE(lines.size() - 1, 1 + notes + view->shownRowCount() + 1);
            } else if (entry->objectName() == QLatin1String("actExport") && entry->isEnabled()) {
                QCOMPARE(f.errors.size(), errorsBefore + 1); // nothing to export says so
            }
            // Dialogs left open by the menu entry are closed, because they would take key input
            // from later steps.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top != &window && top->isVisible() && qobject_cast<QDialog *>(top))
                    top->close();
            // The main window active again, as a click on it would make it.
            window.activateWindow();
            // Key steps go to the focus widget, so the main window must be active again before the
            // next step.
            QVERIFY(QTest::qWaitForWindowActive(&window));
            did = QStringLiteral("menu ") + QLatin1String(name);
            break;
        }
        default: {
            const QList<QComboBox *> boxes = window.findChildren<QComboBox *>();
            QComboBox *box = boxes.at(random.bounded(boxes.size()));
            if (box->isVisible()) {
                box->setFocus();
                QTest::keyClick(box, random.bounded(2) ? Qt::Key_Down : Qt::Key_Up);
            }
            did = QStringLiteral("choose ") + box->objectName();
            break;
        }
        }
        // Lets queued updates reach the fields before they are compared.
        QApplication::processEvents();

        for (TCvDBCurrencyEdit *edit : moneyEdits) {
            // The edit being typed into keeps its text while another window
            // is active too.
            if (edit->hasFocus() || edit == window.focusWidget())
                continue;
            // Edits with no checkable column are skipped.
            const std::optional<QString> expected = expectedText(*edit);
            if (expected)
                QVERIFY2(edit->text() == *expected,
                         qPrintable(QStringLiteral("step %1 (%2): %3 shows '%4', its column holds %5")
                                        .arg(step)
                                        .arg(did, edit->objectName(), edit->text(), *expected)));
        }
    }

    // Closing asks about changes not stored yet: they are dropped.
    bool pending = false;
    // Asks the window, inside platform::guarded, whether changes are still waiting to be stored.
    platform::guarded([&] { pending = window.hasPendingChanges(); });
    // Answers the close question with Discard when changes are waiting; otherwise the value 1 is
    // queued.
    platform::setNextModalResults({pending ? int(QMessageBox::Discard) : 1});
    QVERIFY(window.close());
    // The window is destroyed before the file is checked, so it no longer holds the file open.
    f.window.reset();
    // SQLite's integrity check returns the single text "ok" when it finds no problem.
    QCOMPARE(f.store.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // coalesce counts NULL as 0, so a row with a price of 250000 and no down payment must have a
    // loan amount of 250000.
    QCOMPARE(f.store.value(QStringLiteral("SELECT count(*) FROM tblMortgage WHERE "
                                          "coalesce(LoanAmount,0) != coalesce(HouseAmount,0) - coalesce(DownPayment,0)"))
                 .toInt(),
             0);
}

QTEST_MAIN(TestRandomUse)
#include "test_randomuse.moc"
