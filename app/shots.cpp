// calvora-shots FOLDER: the pictures of a first use of the program. Writes a
// fresh database FOLDER/Mortgage.mdb (left there afterwards), starts the
// windows offscreen on it and enters a sample mortgage through the windows'
// own controls, with real key and mouse events: 100,000.00 at 6 % over 360
// months from January 2004, Calculate, Schedule, 100.00 prepaid every month
// and the Prepayment page's Calculate, Save. Then it renders each page, the
// side bar collapsed and expanded over the window, the File menu open, the
// window under a dark desktop palette, and the closing dialog to
// PNG files in FOLDER; then, through the main window's shortcuts, the print
// preview of the Payment Schedule page (Ctrl+P), the chart (Ctrl+G), and,
// once a second mortgage is added and calculated (150,000.00 at 5.5 % over
// 180 months), the two side by side (Ctrl+M); last, the first mortgage's
// payoff plan (Ctrl+Shift+P) with three events typed into the Plan window
// (200.00 more each month from January 2006 to December 2010, a lump sum of
// 10,000.00 in June 2012 with a lower payment, the rate at 7 % from January
// 2015 with a new payment) and "Pay off by" December 2020 ticked, and its
// chart. The windows are driven through the tests' window driver.

#include "ErrorHandler.h"
#include "FormSupport.h"
#include "RegionalSettings.h"
#include "ScheduleChart.h"
#include "Schema.h"
#include "WindowDriver.h"
#include "fCompare.h"
#include "fFinal.h"
#include "fMain.h"
#include "fPlan.h"
#include "fSideBar.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using calvora::support::WindowDriver;

// Brings a page of the main window to the front and lets it lay itself out.
void showPage(const WindowDriver &driver, int page)
{
    driver.showPage(page);
    QApplication::processEvents();
}

// The first payment of the current mortgage: January 2004, chosen and
// stepped on the Payment Schedule page.
void startJanuary2004(const WindowDriver &driver)
{
    showPage(driver, 1);
    auto &month = driver.require<QComboBox>("cbMonth");
    month.setFocus();
    QTest::keyClick(&month, Qt::Key_Home);
    auto &year = driver.require<QAbstractSpinBox>("edtYear");
    year.setFocus();
    while (driver.window->qMortgage.field(u"StartYear").asInteger() > 2013)
        QTest::keyClick(&year, Qt::Key_PageDown);
    while (driver.window->qMortgage.field(u"StartYear").asInteger() > 2004)
        QTest::keyClick(&year, Qt::Key_Down);
}

// Types a mortgage into the Monthly Payment page's fields (no down payment),
// clicks Calculate and sets its first payment to January 2004.
void enterMortgage(const WindowDriver &driver, const QString &name, const QString &rate, const QString &term,
                   const QString &price)
{
    showPage(driver, 0);
    driver.type("edtName", name);
    driver.type("edtInterestRate", rate);
    driver.type("edtTermInMonth", term);
    driver.type("edtPrice", price);
    driver.type("edtDown", QStringLiteral("0"));
    driver.click("btnCalculate");
    startJanuary2004(driver);
}

// Ends the program with what its error handler was told.
void failOnErrors(const WindowDriver &driver, const char *what)
{
    if (driver.errors.isEmpty())
        return;
    QTextStream(stderr) << "calvora-shots: " << what << ": " << driver.errors.join(QLatin1Char('\n')) << '\n';
    std::exit(1);
}

// Runs `take` on the modal dialog named `name` from inside its own event
// loop once it is shown, then rejects the dialog; sets `taken` when done.
// Looks again every 10 ms, for at most `tries` times.
void whenModalShown(const QString &name, const std::function<void(QDialog &)> &take,
                    const std::shared_ptr<bool> &taken, int tries = 300)
{
    QTimer::singleShot(10, [name, take, taken, tries] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->objectName() == name && dialog->isVisible()) {
            take(*dialog);
            *taken = true;
            dialog->reject();
        } else if (tries > 0) {
            whenModalShown(name, take, taken, tries - 1);
        }
    });
}

// The main window with the side bar drawn over it where it floats, as
// translucent as it is.
QImage withSideBar(QWidget &window)
{
    QImage picture = window.grab().toImage();
    if (frmSideBar && frmSideBar->isVisible()) {
        QPainter painter(&picture);
        painter.setOpacity(frmSideBar->windowOpacity());
        painter.drawPixmap(window.mapFromGlobal(frmSideBar->pos()), frmSideBar->grab());
    }
    return picture;
}

// Enters the plan of the current mortgage through the Plan window's own
// controls, ticks "Pay off by" December 2020, and writes the window and its
// chart to plan.png and plan-chart.png.
void shootPlan(const WindowDriver &driver, const QDir &folder)
{
    TfrmPlan *plan = driver.openPlan();
    if (!plan || !plan->isVisible())
        qFatal("calvora-shots: Ctrl+Shift+P showed no plan");
    // 200.00 more each month from January 2006 to December 2010.
    WindowDriver::enterPlanEvent(plan, 0, QStringLiteral("200"), QStringLiteral("01/2006"));
    WindowDriver::typeMonth(&WindowDriver::require<QDateEdit>(*plan, "edtToMonth"),
                            QStringLiteral("12/2010"));
    WindowDriver::click(*plan, "btnAdd");
    // A lump sum of 10,000.00 in June 2012, then a lower payment.
    WindowDriver::enterPlanEvent(plan, 2, QStringLiteral("10000"), QStringLiteral("06/2012"));
    auto &effect = WindowDriver::require<QComboBox>(*plan, "cmbEffect");
    effect.setFocus();
    QTest::keyClick(&effect, Qt::Key_Down);
    WindowDriver::click(*plan, "btnAdd");
    // The rate at 7 % from January 2015, with a new payment.
    WindowDriver::enterPlanEvent(plan, 3, QStringLiteral("7"), QStringLiteral("01/2015"));
    WindowDriver::click(*plan, "btnAdd");
    // Paid off by December 2020.
    WindowDriver::typeMonth(&WindowDriver::require<QDateEdit>(*plan, "edtTarget"), QStringLiteral("12/2020"));
    WindowDriver::click(*plan, "chkTarget");
    failOnErrors(driver, "Plan");
    if (!plan->planReport())
        qFatal("calvora-shots: the plan could not be computed");
    WindowDriver::settle();
    plan->grab().save(folder.filePath(QStringLiteral("plan.png")));

    WindowDriver::click(*plan, "btnChart");
    auto *chart = plan->findChild<TfrmChart *>(QStringLiteral("frmChart"));
    if (!chart || !chart->isVisible())
        qFatal("calvora-shots: Chart… showed no chart of the plan");
    WindowDriver::settle();
    chart->grab().save(folder.filePath(QStringLiteral("plan-chart.png")));
    failOnErrors(driver, "Plan chart");
    WindowDriver::click(*chart, "btnClose");
    WindowDriver::click(*plan, "btnClose");
}

// Enters the sample mortgages and takes the pictures.
void shoot(WindowDriver &driver, const QDir &folder)
{
    TfrmMain &window = driver.show(calvora::RegionalSettings::usEnglish(), folder.absolutePath());
    QApplication::processEvents();

    // The first mortgage, typed in on a fresh file.
    enterMortgage(driver, QStringLiteral("Our house"), QStringLiteral("6"), QStringLiteral("360"),
                  QStringLiteral("100000"));
    driver.click("btnGenerate");

    showPage(driver, 3);
    driver.type("edtPrepmt", QStringLiteral("100"));
    driver.click("btnReGenerate");
    driver.click("btnSave");
    failOnErrors(driver, "the first mortgage");

    const struct
    {
        int page;
        const char *file;
    } pages[] = {{0, "monthly.png"},
                 {1, "schedule.png"},
                 {2, "biweekly.png"},
                 {3, "prepayment.png"},
                 {4, "prepayment-schedule.png"}};
    for (const auto &page : pages) {
        showPage(driver, page.page);
        withSideBar(window).save(folder.filePath(QString::fromLatin1(page.file)));
    }

    showPage(driver, 0);
    withSideBar(window).save(folder.filePath(QStringLiteral("sidebar-collapsed.png")));
    if (frmSideBar) {
        frmSideBar->CMMouseEnter();
        QApplication::processEvents();
        withSideBar(window).save(folder.filePath(QStringLiteral("sidebar-expanded.png")));
    }

    // The File menu open on the Payment Schedule page, as F10 opens it.
    if (frmSideBar) {
        QCursor::setPos(0, 0);
        frmSideBar->CMMouseLeave();
    }
    showPage(driver, 1);
    driver.pressShortcut(QKeySequence(Qt::Key_F10));
    WindowDriver::settle();
    if (auto *file = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        QImage picture = withSideBar(window);
        QPainter painter(&picture);
        painter.drawPixmap(window.mapFromGlobal(file->pos()), file->grab());
        painter.end();
        picture.save(folder.filePath(QStringLiteral("menu.png")));
        file->close();
    } else {
        qFatal("calvora-shots: F10 opened no menu");
    }
    WindowDriver::settle();

    // The Payment Schedule page as it shows when the desktop hands the
    // program a dark palette (the program keeps its own colours).
    {
        const QPalette ours = QApplication::palette();
        QApplication::setPalette(QPalette(QColor(0x31, 0x36, 0x3B), QColor(0x23, 0x26, 0x29)));
        WindowDriver::settle();
        withSideBar(window).save(folder.filePath(QStringLiteral("dark.png")));
        QApplication::setPalette(ours);
        WindowDriver::settle();
    }

    frmFinal->show();
    QApplication::processEvents();
    frmFinal->grab().save(folder.filePath(QStringLiteral("closing.png")));
    frmFinal->hide();

    // The print preview of the Payment Schedule page, taken from inside its
    // modal loop at a size that shows a whole page.
    showPage(driver, 1);
    const auto previewTaken = std::make_shared<bool>(false);
    whenModalShown(
        QStringLiteral("dlgPrintPreview"),
        [&folder](QDialog &preview) {
            preview.resize(900, 700);
            WindowDriver::settle();
            preview.grab().save(folder.filePath(QStringLiteral("print-preview.png")));
        },
        previewTaken);
    driver.pressShortcut(QKeySequence::Print);
    if (!*previewTaken)
        qFatal("calvora-shots: Ctrl+P showed no print preview");
    failOnErrors(driver, "Print");

    // The chart of the mortgage's schedule.
    driver.pressShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    auto *chart = window.findChild<TfrmChart *>(QStringLiteral("frmChart"));
    if (!chart || !chart->isVisible())
        qFatal("calvora-shots: Ctrl+G showed no chart");
    WindowDriver::settle();
    chart->grab().save(folder.filePath(QStringLiteral("chart.png")));
    failOnErrors(driver, "Chart");
    WindowDriver::click(*chart, "btnClose");

    // A second mortgage, and the two side by side; the second is the current
    // one, so the first is ticked in the list with a click.
    driver.activateMain();
    if (frmSideBar && frmSideBar->isVisible())
        WindowDriver::click(*frmSideBar, "btnNew");
    else
        driver.click("btnNew");
    enterMortgage(driver, QStringLiteral("Shorter term"), QStringLiteral("5.5"), QStringLiteral("180"),
                  QStringLiteral("150000"));
    // The comparison shows what is stored.
    driver.click("btnSave");
    failOnErrors(driver, "the second mortgage");
    driver.pressShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    auto *compare = window.findChild<TfrmCompare *>(QStringLiteral("frmCompare"));
    if (!compare || !compare->isVisible())
        qFatal("calvora-shots: Ctrl+M showed no comparison");
    auto &mortgages = WindowDriver::require<QListWidget>(*compare, "lstMortgages");
    const QList<QListWidgetItem *> first = mortgages.findItems(QStringLiteral("Our house"), Qt::MatchExactly);
    if (first.size() != 1)
        qFatal("calvora-shots: the comparison does not list the first mortgage");
    QTest::mouseClick(mortgages.viewport(), Qt::LeftButton, {},
                      mortgages.visualItemRect(first.front()).center());
    WindowDriver::settle();
    compare->grab().save(folder.filePath(QStringLiteral("compare.png")));
    failOnErrors(driver, "Compare");
    compare->close();

    // The first mortgage's payoff plan, and its chart.
    for (int row = 0; row < driver.window->qMortgage.recordCount(); ++row) {
        driver.choose(row);
        if (driver.current("MortgageName") == QLatin1String("Our house"))
            break;
    }
    QApplication::processEvents();
    if (driver.current("MortgageName") != QLatin1String("Our house"))
        qFatal("calvora-shots: the first mortgage could not be chosen");
    shootPlan(driver, folder);
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    calvora::platform::initApplication();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: calvora-shots FOLDER\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    QDir().mkpath(folder.absolutePath());
    const QString database = folder.filePath(QStringLiteral("Mortgage.mdb"));
    QFile::remove(database);
    try {
        calvora::store::createDatabase(database);
        WindowDriver driver;
        shoot(driver, folder);
    } catch (const std::exception &e) {
        QTextStream(stderr) << "calvora-shots: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
