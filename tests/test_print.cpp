// Printing the schedule pages: the worked example's schedule generated
// through the window's own button, printed to a PDF file on a fixed page and
// read back with pdfinfo and pdftotext; the title block of a mortgage with
// values that do not fit their columns; a PDF file that cannot be written;
// the print preview.

#include "Format.h"
#include "GroupedTableView.h"
#include "MainWindowFixture.h"
#include "SchedulePrint.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>

#include <map>
#include <set>

using namespace calvora;
using calvora::views::GroupedTableModel;

namespace {

// 100,000.00 at 6 % over 360 months from January 2004, the payment already
// calculated, 100.00 prepaid every month.
const QString WorkedExample = QStringLiteral(
    "UPDATE tblMortgage SET HouseAmount=1000000000, DownPayment=0, LoanAmount=1000000000, InterestRate=6, "
    "TermInMonth=360, MonthlyPayment=5995505, TotalPayment=2158381800, TotalInterest=1158381800, "
    "Prepayment=1000000 WHERE MortgageID=1");

// Which schedule is printed: the payment schedule or the prepayment schedule, each on its own tab
// of the window.
enum class Page
{
    Payment,
    Prepayment
};
// The grouping the grid is left in before printing: grouped by year with every year open, not
// grouped, or grouped with the 2004 group closed.
enum class Shape
{
    ByYear,
    Flat,
    FirstYearClosed
};

// SHA-256 of a file's whole content, compared before and after printing to show the store's file
// did not change; an unreadable file gives an empty array.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Runs a tool and returns its standard output as UTF-8. A failure to start, a run longer than 30
// seconds or a nonzero exit code all give an empty string, so the checks on what was read back
// fail instead of hanging the test.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What pdfinfo and pdftotext read from a PDF file.
struct PrintedFile
{
    int pageCount = 0;
    QStringList pages; // the text of each page, laid out
};

// Reads back a printed PDF: the page count from pdfinfo's "Pages:" line and each page's text from
// pdftotext, which separates pages with form feeds.
PrintedFile readBack(const QString &path)
{
    PrintedFile printed;
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(info);
    // A missing "Pages:" line gives -1, which can never equal the count returned by PrintSchedule.
    printed.pageCount = pages.hasMatch() ? pages.captured(1).toInt() : -1;
    // "-layout" keeps the columns side by side on each line so a whole table row can be matched;
    // "-" sends the text to standard output. If pdftotext fails, the empty output splits into one
    // empty piece, which the step below removes, leaving no pages.
    printed.pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                        .split(QLatin1Char('\f'));
    // A form feed ends every page, the last one too.
    if (!printed.pages.isEmpty() && printed.pages.last().trimmed().isEmpty())
        printed.pages.removeLast();
    return printed;
}

// A table line of a month: the month text first ("Mar 2005"), then figures.
const QRegularExpression MonthLine(QStringLiteral("^\\s*([A-Z][a-z]{2}) (\\d{4})\\s+\\S"));
// A group row begins with "Year : " and the year, which is captured to check that the months below
// it belong to that year.
const QRegularExpression GroupLine(QStringLiteral("^\\s*Year : (\\d{4})"));

// The main window over a store holding mortgage 1, "First", whose figures WorkedExample then sets.
// The constructor writes to the store before show() is called, so the window loads these figures.
class PrintFixture : public MainWindowFixture
{
public:
    PrintFixture()
    {
        store.addMortgages({{1, QStringLiteral("First"), 2004, 1}});
        store.exec({WorkedExample});
    }

    // Clicks the window's generate button, so that both schedule grids hold the 360 months before
    // anything is printed.
    TfrmMain &showWithSchedule()
    {
        TfrmMain &window = show();
        button("btnGenerate")->click();
        return window;
    }

    // The PDF goes into the store's own folder, next to the file that must stay unchanged.
    QString pdfPath() const { return store.folder() + QStringLiteral("/schedule.pdf"); }
};

} // namespace

class TestPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void printedSchedule_data();
    void printedSchedule();
    void titleShowsWhatTheRecordHolds_data();
    void titleShowsWhatTheRecordHolds();
    void unwritablePdfFileGivesAMessage();
    void staleScheduleSaysSoOnItsFirstPage();
    void previewShowsEveryPage();
};

// The application must be set up before any fixture creates the main window.
void TestPrint::initTestCase()
{
    platform::initApplication();
}

// One row per page shape and grouping. The title column lists text expected on page 1 and the
// totals column lists text expected on the last page.
void TestPrint::printedSchedule_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<QPageSize>("paper");
    QTest::addColumn<QStringList>("title");  // texts of page 1
    QTest::addColumn<QStringList>("totals"); // texts of the last page
    QTest::addColumn<bool>("splitsYears");   // a year is taller than a page

    const QStringList paymentTitle{QStringLiteral("First"),
                                   QStringLiteral("Payment Schedule"),
                                   QStringLiteral("Loan amount: $100,000.00"),
                                   QStringLiteral("Interest rate: 6%"),
                                   QStringLiteral("Term: 360 months"),
                                   QStringLiteral("First payment: Jan 2004"),
                                   QStringLiteral("Monthly payment: $599.55")};
    // The sums of the 360 months: 360 × 599.5505 paid, of which 0.0231 of
    // the loan is never paid off.
    const QStringList paymentTotals{QStringLiteral("P&I = $215,838.18"), QStringLiteral("P = $99,999.98"),
                                    QStringLiteral("I = $115,838.20")};
    // The paper sizes are given exactly so the number of pages, and whether a year fits on one,
    // does not depend on the printer's default size.
    const QPageSize letter(QPageSize::Letter);

    QTest::newRow("payment schedule by year")
        << Page::Payment << Shape::ByYear << letter << paymentTitle << paymentTotals << false;
    // With 100.00 prepaid, the loan is paid off in month 252: Jan 2004 plus 251 months is Dec
    // 2024. The saving is the record's total interest less the interest paid with the prepayment:
    // 115,838.18 − 75,937.94 = 39,900.24. The paid total 175,937.94 is the 100,000.00 principal
    // plus that interest.
    QTest::newRow("prepayment schedule by year")
        << Page::Prepayment << Shape::ByYear << QPageSize(QPageSize::A4)
        << QStringList{QStringLiteral("First"),
                       QStringLiteral("Prepayment Schedule"),
                       QStringLiteral("Loan amount: $100,000.00"),
                       QStringLiteral("Monthly payment: $599.55"),
                       QStringLiteral("Prepayment: $100.00"),
                       QStringLiteral("Paid off: Dec 2024 (252 months)"),
                       QStringLiteral("Interest saved: $39,900.24")}
        // Its shown columns carry the sums of what was paid with the prepayment.
        << QStringList{QStringLiteral("P&I = $175,937.94"), QStringLiteral("I = $75,937.94")} << false;
    QTest::newRow("payment schedule without grouping")
        << Page::Payment << Shape::Flat << letter << paymentTitle << paymentTotals << false;
    QTest::newRow("payment schedule with 2004 closed")
        << Page::Payment << Shape::FirstYearClosed << letter << paymentTitle << paymentTotals << false;
    // Half a letter's height holds fewer rows than a year has.
    QTest::newRow("pages shorter than a year")
        << Page::Payment << Shape::ByYear
        << QPageSize(QSizeF(612, 260), QPageSize::Point, QString(), QPageSize::ExactMatch)
        << QStringList{QStringLiteral("First"), QStringLiteral("Payment Schedule")} << paymentTotals << true;
}

void TestPrint::printedSchedule()
{
    QFETCH(Page, page);
    QFETCH(Shape, shape);
    QFETCH(QPageSize, paper);
    QFETCH(QStringList, title);
    QFETCH(QStringList, totals);
    QFETCH(bool, splitsYears);
    // Both tools are needed because the page count and the page texts are checked against each
    // other.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the printed file back");

    PrintFixture f;
    TfrmMain &window = f.showWithSchedule();
    // Generating must not have reported anything before printing starts.
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    const bool prepayment = page == Page::Prepayment;
    // Shows the tab for the chosen page, because the window prints from the schedule that tab
    // displays.
    window.findChild<QTabWidget *>(QStringLiteral("pgMort"))->setCurrentIndex(prepayment ? 3 : 1);
    // The model of the chosen grid. The grouping, collapsing and column checks below all read it.
    GroupedTableModel &view = prepayment ? window.tvPrepay : window.tvAmort;
    if (shape == Shape::Flat) {
        auto *group = f.child<QCheckBox>("chkGroup");
        // Clicks 5 pixels from the left edge, on the check box's indicator, as a person would,
        // rather than calling setChecked.
        QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(5, group->height() / 2));
        QVERIFY(!view.isGrouped());
    }
    if (shape == Shape::FirstYearClosed) {
        // The person closes 2004 with the keyboard on its group row.
        auto *grid = f.child<platform::GroupedTableView>("grdAmort");
        grid->setFocus();
        // Group 0 is the first year, 2004. Key_Left on a group row closes it, the same as the
        // keyboard in the window.
        grid->setCurrentIndex(view.groupIndex(0));
        QTest::keyClick(grid, Qt::Key_Left);
        QVERIFY(!view.isExpanded(0));
    }

    // Taken before printing, so the comparison after printing shows that printing wrote nothing to
    // the mortgage file.
    const QByteArray fileBefore = fileHash(f.store.path());
    // 36 points on every side is half an inch, the same margins for every paper size in the data.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(f.pdfPath());
    printer.setPageLayout(
        QPageLayout(paper, QPageLayout::Portrait, QMarginsF(36, 36, 36, 36), QPageLayout::Point));
    // PrintSchedule returns the number of pages it laid out, which the PDF's own page count must
    // equal.
    const int count =
        PrintSchedule(printer, view,
                      ScheduleTitleOf(window.qMortgage, prepayment ? window.tvPrepay : window.tvAmort,
                                      window.scheduleColumns(prepayment ? window.tvPrepay : window.tvAmort),
                                      window.MainConnection.regionalSettings()),
                      window.keptFiles());
    QCOMPARE(fileHash(f.store.path()), fileBefore); // printing only reads
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));

    const PrintedFile printed = readBack(f.pdfPath());
    // Checked against both pdfinfo and the number of form-feed pages, so no blank or missing page
    // slips through.
    QCOMPARE(printed.pageCount, count);
    QCOMPARE(printed.pages.size(), count);
    // At least two pages are needed to test that headers and group rows repeat and that pages are
    // numbered.
    QVERIFY(count > 1);

    QStringList captions;
    // The captions of the visible columns in model order, which is the order the printout lays
    // them out.
    for (int c = 0; c < view.columnCountTotal(); ++c) {
        if (view.column(c).visible)
            captions << view.columnCaption(c);
    }
    // The column headers: the shown columns' captions in order, on one line.
    QStringList escaped;
    for (const QString &caption : captions)
        escaped << QRegularExpression::escape(caption);
    // Builds a whole-line match of the captions in order with any spacing between them. For
    // example, the captions "Date" and "P&I" give ^\s*Date\s+P&I\s*$. Escaping keeps characters
    // such as parentheses in a caption literal.
    const QRegularExpression headers(QStringLiteral("^\\s*") + escaped.join(QStringLiteral("\\s+")) +
                                         QStringLiteral("\\s*$"),
                                     QRegularExpression::MultilineOption);

    // Every month of the schedule found on the pages: its page and its line.
    std::map<QString, std::pair<int, QString>> months;
    // Becomes true once any group row on any page is marked "(continued)", and is compared at the
    // end with whether the row's paper is expected to split years.
    bool continued = false;
    for (int p = 0; p < count; ++p) {
        const QString &text = printed.pages.at(p);
        // Every page carries its own "Page n of N" with the true total.
        QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(count)), qPrintable(text));
        QVERIFY2(headers.match(text).hasMatch(),
                 qPrintable(QStringLiteral("page %1 lacks the column headers").arg(p + 1)));
        // With grouping, every month stands under its own year's group row on
        // the same page: a year split across pages repeats its group row.
        QString groupYear;
        // groupYear starts empty on each page, so with grouping a month that appears on a page
        // before any group row fails the check below. That forces a split year to repeat its group
        // row.
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            if (const QRegularExpressionMatch group = GroupLine.match(line); group.hasMatch()) {
                groupYear = group.captured(1);
                continued = continued || line.contains(QStringLiteral("(continued)"));
            }
            const QRegularExpressionMatch month = MonthLine.match(line);
            if (!month.hasMatch())
                continue;
            const QString name = month.captured(1) + QLatin1Char(' ') + month.captured(2);
            // emplace leaves the map unchanged and returns false for a name already present, which
            // catches a month printed twice, for example at a page break.
            QVERIFY2(months.emplace(name, std::make_pair(p, line)).second,
                     qPrintable(name + QStringLiteral(" printed twice")));
            // A flat schedule has no group rows, so it is not checked against a group year.
            if (shape != Shape::Flat)
                QVERIFY2(groupYear == month.captured(2),
                         qPrintable(QStringLiteral("page %1: %2 under the group row of '%3'")
                                        .arg(p + 1)
                                        .arg(name, groupYear)));
        }
    }
    // The title's captions and values, however far apart they are laid out.
    for (const QString &text : title)
        QVERIFY2(printed.pages.first().simplified().contains(text),
                 qPrintable(text + QStringLiteral(" not on page 1")));
    // The totals are matched on the raw laid-out text of the last page only, so totals printed
    // earlier would not count.
    for (const QString &text : totals)
        QVERIFY2(printed.pages.last().contains(text),
                 qPrintable(text + QStringLiteral(" not on the last page")));
    // Only the page too short for a year may continue a year; for every other row, "(continued)"
    // appearing anywhere is a failure.
    QCOMPARE(continued, splitsYears);

    // Each year shown whole: its twelve months, with grouping all on one page
    // where the year fits.
    const std::array<const char *, 12> monthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // 2004 to 2033 are the 30 years of a 360-month term starting in January 2004.
    for (int year = 2004; year <= 2033; ++year) {
        std::set<int> pages;
        for (const char *month : monthNames) {
            const QString name = QStringLiteral("%1 %2").arg(QLatin1String(month)).arg(year);
            const auto found = months.find(name);
            // Months of the closed year must not be printed at all, only its group row.
            if (shape == Shape::FirstYearClosed && year == 2004) {
                QVERIFY2(found == months.end(),
                         qPrintable(name + QStringLiteral(" printed inside a closed year")));
                continue;
            }
            QVERIFY2(found != months.end(), qPrintable(name + QStringLiteral(" not printed")));
            // Collects the page indices of the year's months; a year kept together leaves a single
            // index.
            pages.insert(found->second.first);
        }
        // The closed year's group row still shows its sum: 12 × 599.5505 = 7,194.606, printed as
        // $7,194.61.
        if (shape == Shape::FirstYearClosed && year == 2004)
            QVERIFY(printed.pages.first().contains(
                QStringLiteral("Year : 2004 (Payment this year (P&I) = $7,194.61")));
        else if (shape != Shape::Flat && !splitsYears)
            QVERIFY2(pages.size() == 1,
                     qPrintable(QStringLiteral("%1 printed across %2 pages").arg(year).arg(pages.size())));
    }
    // All 360 months, or 360 − 12 = 348 when 2004 is closed.
    QCOMPARE(int(months.size()), shape == Shape::FirstYearClosed ? 348 : 360);

    // Each printed month must show the principal paid so far, summed here from the store's rows in
    // date order.
    if (shape == Shape::Flat) {
        // Without grouping the running totals add up from the first month.
        const QStringList principal = f.store.rows(QStringLiteral(
            "SELECT PayDate, Principal FROM tblAmortization WHERE MortgageID=1 ORDER BY PayDate"));
        // The store must hold exactly one row per month of the term, so the loop below covers
        // every printed month.
        QCOMPARE(principal.size(), 360);
        Currency paid;
        for (const QString &row : principal) {
            const QStringList values = row.split(QLatin1Char('|'));
            // The rows come back joined with '|'. The principal column is a raw Currency amount,
            // added without rounding as in the store.
            paid += Currency::fromRaw(values.at(1).toLongLong());
            const QDate date = QDate::fromString(values.at(0), Qt::ISODate);
            const QString name = QStringLiteral("%1 %2")
                                     .arg(QLatin1String(monthNames.at(std::size_t(date.month() - 1))))
                                     .arg(date.year());
            // Formatted in US English, matching the "$" amounts the printout is checked for
            // everywhere else in this test.
            const QString expected = QString::fromStdString(formatMoney(paid, RegionalSettings::usEnglish()));
            QVERIFY2(months[name].second.contains(expected),
                     qPrintable(QStringLiteral("%1 lacks %2: %3").arg(name, expected, months[name].second)));
        }
        // The last running total equals the schedule's total principal "P = $99,999.98", since
        // 0.0231 of the loan is never paid off.
        QVERIFY(months[QStringLiteral("Dec 2033")].second.contains(QStringLiteral("$99,999.98")));
    }
}

// Each row overwrites one column of the record with a value that does not fit its column, then
// names the title caption and the text it must show.
void TestPrint::titleShowsWhatTheRecordHolds_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("prepayment");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a text as loan amount") << QStringLiteral("LoanAmount='lots'") << false
                                           << QStringLiteral("Loan amount") << QStringLiteral("lots");
    // A value that is not a whole raw amount is shown as stored rather than rounded.
    QTest::newRow("a fraction of a cent as payment")
        << QStringLiteral("MonthlyPayment=5995505.5") << false << QStringLiteral("Monthly payment")
        << QStringLiteral("5995505.5");
    // The start year 2004 is still shown after the month text stored in the record.
    QTest::newRow("a text as first month") << QStringLiteral("StartMonth='soon'") << false
                                           << QStringLiteral("First payment") << QStringLiteral("soon 2004");
    QTest::newRow("a term of one month")
        << QStringLiteral("TermInMonth=1") << false << QStringLiteral("Term") << QStringLiteral("1 month");
    // -231 raw is −0.0231, which rounds to 0.02 and is shown in parentheses as a negative amount.
    QTest::newRow("a negative saving") << QStringLiteral("InterestSaved=-231") << true
                                       << QStringLiteral("Interest saved") << QStringLiteral("($0.02)");
    QTest::newRow("never paid off") << QStringLiteral("ActualTerm=0") << true << QStringLiteral("Paid off")
                                    << QStringLiteral("Not within the term");
    QTest::newRow("paid off in the first month")
        << QStringLiteral("ActualTerm=1") << true << QStringLiteral("Paid off")
        << QStringLiteral("Jan 2004 (1 month)");
    // Month 13 counted from Jan 2004 is Jan 2005.
    QTest::newRow("paid off across a year end")
        << QStringLiteral("ActualTerm=13") << true << QStringLiteral("Paid off")
        << QStringLiteral("Jan 2005 (13 months)");
}

// Only the title is built, without printing, so no external tool is needed.
void TestPrint::titleShowsWhatTheRecordHolds()
{
    QFETCH(QString, change);
    QFETCH(bool, prepayment);
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    PrintFixture f;
    // The change is written before the window opens, so the window reads it with the record.
    f.store.exec({QStringLiteral("UPDATE tblMortgage SET %1 WHERE MortgageID=1").arg(change)});
    TfrmMain &window = f.show();
    const report::ScheduleTitle title =
        ScheduleTitleOf(window.qMortgage, prepayment ? window.tvPrepay : window.tvAmort,
                        window.scheduleColumns(prepayment ? window.tvPrepay : window.tvAmort),
                        window.MainConnection.regionalSettings());
    // "(none)" makes a missing caption show up in the failure message instead of an empty string.
    QString shown = QStringLiteral("(none)");
    // If a caption appeared twice, its last text would be the one compared.
    for (const auto &[itemCaption, text] : title.items) {
        if (itemCaption == caption)
            shown = text;
    }
    QCOMPARE(shown, expected);
    // The number of title items for each kind of schedule, so a bad value neither drops an item
    // nor adds one.
    QCOMPARE(int(title.items.size()), prepayment ? 8 : 5);
}

void TestPrint::unwritablePdfFileGivesAMessage()
{
    PrintFixture f;
    TfrmMain &window = f.showWithSchedule();
    // The folder does not exist, so the file cannot be created there.
    const QString path = f.store.folder() + QStringLiteral("/no such folder/schedule.pdf");
    QString message;
    // SaveSchedulePdf reports the failure by throwing Error; if nothing is thrown, the message
    // stays empty and the comparison fails.
    try {
        SaveSchedulePdf(path, window.tvAmort,
                        ScheduleTitleOf(window.qMortgage, window.tvAmort,
                                        window.scheduleColumns(window.tvAmort),
                                        window.MainConnection.regionalSettings()),
                        window.keptFiles());
    } catch (const Error &e) {
        message = QString::fromUtf8(e.what());
    }
    // The message names both the file and the folder that is missing.
    QCOMPARE(message, QStringLiteral("Cannot write the schedule to %1. The folder %2 does not exist.")
                          .arg(path, QFileInfo(path).absolutePath()));
    // No partial file is left behind at the path.
    QVERIFY(!QFile::exists(path));
}

void TestPrint::staleScheduleSaysSoOnItsFirstPage()
{
    // Skips the test when pdftotext is missing from the path.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the printed file back");
    PrintFixture f;
    TfrmMain &window = f.showWithSchedule();
    // The record is edited but not stored after the schedule was generated for 100,000.00 at 6 %,
    // so the schedule no longer matches the mortgage.
    window.qMortgage.edit();
    window.qMortgage.field(u"HouseAmount").setText(QStringLiteral("250000"));
    window.qMortgage.field(u"InterestRate").setText(QStringLiteral("9"));
    // The prepayment schedule is saved straight to a PDF, with no print dialog.
    SaveSchedulePdf(f.pdfPath(), window.tvPrepay,
                    ScheduleTitleOf(window.qMortgage, window.tvPrepay,
                                    window.scheduleColumns(window.tvPrepay),
                                    window.MainConnection.regionalSettings()),
                    window.keptFiles());
    const PrintedFile printed = readBack(f.pdfPath());
    QVERIFY(printed.pageCount > 1);
    // The warning, wrapped across the page, then the inputs the schedule was made for.
    const QString first = printed.pages.first().simplified();
    QVERIFY2(first.contains(QStringLiteral("This schedule was made for a loan of $100,000.00 at 6 %; the mortgage now "
                                           "reads $250,000.00 at 9 %. Click Schedule to make it again.")),
             qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("Loan amount: $100,000.00")), qPrintable(first));
    // The title still shows the inputs the schedule was made for, not the edited amount.
    QVERIFY(!first.contains(QStringLiteral("250,000.00 Interest")));
    // The warning appears on page 1 only.
    for (const QString &page : printed.pages.mid(1))
        QVERIFY(!page.contains(QStringLiteral("This schedule was made for")));
}

void TestPrint::previewShowsEveryPage()
{
    PrintFixture f;
    TfrmMain &window = f.showWithSchedule();
    const report::ScheduleTitle title =
        ScheduleTitleOf(window.qMortgage, window.tvPrepay, window.scheduleColumns(window.tvPrepay),
                        window.MainConnection.regionalSettings());
    // The unique_ptr owns the dialog and deletes it when the test ends.
    std::unique_ptr<QPrintPreviewDialog> dialog(PreviewSchedule(&window, window.tvPrepay, title, window.keptFiles()));
    dialog->resize(900, 700);
    dialog->show();
    auto *preview = dialog->findChild<QPrintPreviewWidget *>();
    QVERIFY(preview);

    // The same layout on a PDF printer with the preview's page gives the
    // same pages.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(f.pdfPath());
    // Takes the page layout from the preview's own printer, so both count pages for the same paper
    // and margins.
    printer.setPageLayout(dialog->printer()->pageLayout());
    const int count = PrintSchedule(printer, window.tvPrepay, title, window.keptFiles());
    // QTRY_COMPARE retries until the preview has laid out its pages or the default timeout runs
    // out.
    QTRY_COMPARE(preview->pageCount(), count);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(QLatin1Char('\n'))));
    // A screenshot of the preview is saved in the temporary folder so it can be looked at after a
    // run.
    dialog->grab().save(QDir::temp().filePath(QStringLiteral("calvora-print-preview.png")));
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TestPrint)
#include "test_print.moc"
