// The schedules taken out of the window: the CSV export of each view as
// shown (grouped, flat, with a closed year), read back as a spreadsheet
// would; the same bytes from calvora-calc --export; the reconciliation line
// under each schedule; and the entry points (menus, shortcuts, tool buttons).

#include "GroupedTableView.h"
#include "CsvReader.h"
#include "MainWindowFixture.h"
#include "SchedulePrint.h"
#include "ScratchSchedule.h"
#include "TableExport.h"
#include "DBGrid.h"
#include "fSideBar.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace calvora;
using calvora::views::GroupedTableModel;

namespace {

// 100,000.00 at 6 % over 360 months, the payment already calculated.
const QString WorkedExample = QStringLiteral(
    "UPDATE tblMortgage SET HouseAmount=1000000000, DownPayment=0, LoanAmount=1000000000, InterestRate=6, "
    "TermInMonth=360, MonthlyPayment=5995505, TotalPayment=2158381800, TotalInterest=1158381800");

// A plain figure with four decimals as ten-thousandths ("-12.3400" → -123400).
qint64 tenThousandths(const QString &figure, bool *ok)
{
    // The figure must have a point after at least one digit and exactly four digits after it;
    // otherwise ok is false and zero comes back. For "-12.3400" the point is at 3 and the size is
    // 8, so the check passes, and "-123400" is parsed.
    const qsizetype point = figure.indexOf(u'.');
    *ok = point > 0 && figure.size() - point == 5;
    QString digits = figure;
    digits.remove(point, 1);
    return *ok ? digits.toLongLong(ok) : 0;
}

// Main window over a store with two mortgages, of which only the first has a schedule, generated
// before any test step runs.
class ExportFixture : public MainWindowFixture
{
public:
    // The prepayment is in the same raw units as the worked example, where 1000000000 is
    // 100,000.00, so the default 1000000 is 100.00 a month.
    explicit ExportFixture(qint64 prepayment = 1000000)
    {
        // Mortgage 2 gets no figures and no schedule, so moving the selection to it leaves the
        // reconciliation line empty.
        store.addMortgages({{1, QStringLiteral("First"), 2004, 1}, {2, QStringLiteral("Other"), 2010, 6}});
        // The prepayment joins the worked example's UPDATE and applies only to mortgage 1.
        store.exec({WorkedExample + QStringLiteral(", Prepayment=%1 WHERE MortgageID=1").arg(prepayment)});
        show();
        // Generating here means every test starts from a schedule made for exactly the worked
        // example's figures.
        button("btnGenerate")->click();
    }

    // Page 1 is the payment schedule; any other page number, in practice 4, picks the prepayment
    // schedule.
    GroupedTableModel &view(int page) { return page == 1 ? window->tvAmort : window->tvPrepay; }

    // Exports the page's view through Ctrl+E, answering the save dialog with path.
    QByteArray exportPage(int page, const QString &name = QStringLiteral("export.csv"))
    {
        // Ctrl+E exports the page on screen, so the page is shown first.
        showPage(page);
        // The file goes in the store's folder, so an export never leaves files outside the test's
        // own directory.
        const QString path = store.folder() + QLatin1Char('/') + name;
        // Queues the path for the next save dialog to return, so no dialog waits for a person.
        platform::setNextSaveFileNames({path});
        QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
        QFile file(path);
        // An empty array stands for a file that was never written, for example when the export
        // failed.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The text of the reconciliation label under the page's grid, chosen the same way as view().
    QString line(int page) const
    {
        return child<QLabel>(page == 1 ? "lblAmortReconciliation" : "lblPrepayReconciliation")->text();
    }
};

} // namespace

// Each slot drives the real main window, or the command-line calculator, and checks the exported
// bytes, labels and dialogs against the worked example.
class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void csvOfTheWorkedExample_data();
    void csvOfTheWorkedExample();
    void figuresStayPlainInEveryLocale();
    void closedYearExportsItsGroupRowOnly();
    void storedTextsStayTexts();
    void sameBytesFromTheCommandLine_data();
    void sameBytesFromTheCommandLine();
    void exportThatCannotBeWritten();
    void reconciliation_data();
    void reconciliation();
    void staleScheduleSaysSoWhereverItGoes_data();
    void staleScheduleSaysSoWhereverItGoes();
    void entryPoints();
    void entryPointsWithoutAMortgage_data();
    void entryPointsWithoutAMortgage();
};

// Runs once before any test, so every fixture finds the application set up.
void TestExport::initTestCase() { platform::initApplication(); }

void TestExport::csvOfTheWorkedExample_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("lines");
    // Only these lines are checked, each by exact text and in order; the lines between them are
    // free.
    QTest::addColumn<QStringList>("expected"); // lines that must stand in this order

    // The payment view's captions; its one summed column is filled only on the total row.
    const QString payment = QStringLiteral("Row,Month,Principal,Interest,Principal Paid,Interest Paid,Principal Left,"
                                           "Sum of TotalPayment");
    // The prepayment view has three summed columns, filled on year totals and the total row.
    const QString prepayment = QStringLiteral("Row,Month,Principal,Interest,Principal Paid,Interest Paid,"
                                              "Principal Left,Sum of Principal,Sum of Interest,Sum of ActualTotal");
    // Header, 30 years of a group row, 12 months and a year total, the total.
    QTest::newRow("payment, by year")
        << 1 << true << payment << 1 + 30 * 14 + 1
        << QStringList{
               QStringLiteral("group,\"Year : 2004 (Payment this year (P&I) = $7,194.61, Principal = $1,228.01, "
                              "Interest = $5,966.59)\",,,,,,"),
               QStringLiteral("month,Jan 2004,99.5505,500.0000,99.5505,500.0000,99900.4495,"),
               QStringLiteral("month,Feb 2004,100.0483,499.5022,199.5988,999.5022,99800.4012,"),
               QStringLiteral("month,Dec 2004,105.1647,494.3858,1228.0114,5966.5946,98771.9886,"),
               QStringLiteral("year total,,1228.0114,5966.5946,,,,"),
               QStringLiteral("month,Jan 2005,105.6906,493.8599,105.6906,493.8599,98666.2980,"),
               QStringLiteral("month,Mar 2005,106.7501,492.8004,318.6597,1479.9918,98453.3289,"),
               // 1,384.165 in the group row rounds to even, as under the column.
               QStringLiteral("group,\"Year : 2006 (Payment this year (P&I) = $7,194.61, Principal = $1,384.16, "
                              "Interest = $5,810.44)\",,,,,,"),
               QStringLiteral("year total,,1384.1650,5810.4410,,,,"),
               QStringLiteral("month,Dec 2033,596.5675,2.9830,6966.1351,228.4709,0.0231,"),
               QStringLiteral("total,,99999.9769,115838.2031,,,,215838.1800"),
           };
    // Flat: one header line, 360 month lines and the total, with no group or year total lines, so
    // Principal Paid and Interest Paid run on across years.
    QTest::newRow("payment, flat")
        << 1 << false << payment << 1 + 360 + 1
        << QStringList{
               QStringLiteral("month,Jan 2004,99.5505,500.0000,99.5505,500.0000,99900.4495,"),
               QStringLiteral("month,Mar 2005,106.7501,492.8004,1546.6711,7446.5864,98453.3289,"),
               QStringLiteral("month,Dec 2033,596.5675,2.9830,99999.9769,115838.2031,0.0231,"),
               QStringLiteral("total,,99999.9769,115838.2031,,,,215838.1800"),
           };
    // With 100.00 prepaid a month, Jan 2004's principal is 99.5505 + 100 = 199.5505; the year
    // total carries the plain payment schedule's yearly figures in its Sum of Principal and Sum of
    // Interest columns.
    QTest::newRow("prepayment, by year")
        << 4 << true << prepayment << 1 + 30 * 14 + 1
        << QStringList{
               QStringLiteral("group,\"Year : 2004 (Payment this year (P&I) = $8,394.61, Principal = $2,461.57, "
                              "Interest = $5,933.04)\",,,,,,,,"),
               QStringLiteral("month,Jan 2004,199.5505,500.0000,199.5505,500.0000,99800.4495,,,"),
               QStringLiteral("year total,,2461.5675,5933.0385,,,,1228.0114,5966.5946,"),
               QStringLiteral("month,Jan 2025,0.0000,0.0000,0.0000,0.0000,0.0000,,,"),
               QStringLiteral("total,,,75937.9433,,,,99999.9769,115838.2031,175937.9433"),
           };
    // Prepaid in full by Dec 2024; the remaining months to Dec 2033 still appear, all zero, and
    // the running totals stay at 100,000.0000 and 75,937.9433.
    QTest::newRow("prepayment, flat")
        << 4 << false << prepayment << 1 + 360 + 1
        << QStringList{
               QStringLiteral("month,Dec 2024,349.0227,1.7451,100000.0000,75937.9433,0.0000,,,"),
               QStringLiteral("month,Dec 2033,0.0000,0.0000,100000.0000,75937.9433,0.0000,,,"),
               QStringLiteral("total,,,75937.9433,,,,99999.9769,115838.2031,175937.9433"),
           };
}

void TestExport::csvOfTheWorkedExample()
{
    QFETCH(int, page);
    QFETCH(bool, grouped);
    QFETCH(QString, header);
    QFETCH(int, lines);
    QFETCH(QStringList, expected);
    // A fresh window for each row of the table, with the default 100.00 prepayment.
    ExportFixture f;
    // Unticking the page's group box makes the view flat, and the export follows the view as
    // shown.
    if (!grouped)
        f.child<QCheckBox>(page == 1 ? "chkGroup" : "chkGrp")->click();
    const QByteArray bytes = f.exportPage(page);
    // The export must report no error, even where the file was written.
    QVERIFY(f.errors.isEmpty());

    // The first three bytes are the UTF-8 byte order mark. Every line ends in CRLF, so splitting
    // on the line feed leaves a trailing '\r' on each piece and one empty piece after the last.
    const QList<QByteArray> raw = bytes.mid(3).split('\n');
    QCOMPARE(raw.size() - 1, lines); // every line ends in CRLF
    QCOMPARE(QString::fromUtf8(raw.first()).chopped(1), header);
    qsizetype from = 0;
    for (const QString &line : expected) {
        // Searching from just past the previous match makes a line found earlier in the file count
        // as missing, which is how the order is enforced.
        const qsizetype at = raw.indexOf(line.toUtf8() + '\r', from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing or out of order: ") + line));
        from = at + 1;
    }
    // The last expected line must also be the last line of the file, so nothing follows the total.
    QCOMPARE(QString::fromUtf8(raw.at(raw.size() - 2)).chopped(1), expected.last());

    // Read back as a spreadsheet reads it: every line has the header's
    // fields, and every figure of the total row is the sum of the figures
    // above it: of the months under a column, of the year totals in a
    // "Sum of" column.
    const QList<QStringList> rows = readCsv(bytes);
    // readCsv returns one row per line, so quoted commas in group captions do not split fields.
    QCOMPARE(rows.size(), lines);
    const QStringList captions = rows.first();
    for (const QStringList &row : rows)
        QCOMPARE(row.size(), captions.size());
    const QStringList &total = rows.last();
    QCOMPARE(total.first(), QStringLiteral("total"));
    int summed = 0;
    // Fields 0 and 1 are the row kind and the month, never summed.
    for (qsizetype column = 2; column < captions.size(); ++column) {
        if (total.at(column).isEmpty())
            continue;
        // A "Sum of" column is the sum of the year totals above it; every other column is the sum
        // of the month rows. In the grouped payment export, Principal adds 360 months to
        // 99999.9769, while Sum of TotalPayment is empty on every year total and is skipped.
        const bool sumColumn = captions.at(column).startsWith(QLatin1String("Sum of "));
        const QLatin1String addend = sumColumn ? QLatin1String("year total") : QLatin1String("month");
        const auto hasAddend = [&](const QStringList &row) { return row.first() == addend && !row.at(column).isEmpty(); };
        // Without this skip, a flat view's "Sum of" columns would sum no rows to zero and fail
        // against the figure in the total row.
        if (std::none_of(rows.begin(), rows.end(), hasAddend))
            continue; // flat, or a sum with no year totals under it
        qint64 sum = 0;
        // Every row of the addend kind must hold a four-decimal figure in this column; an empty
        // field fails the check.
        for (const QStringList &row : rows) {
            if (row.first() != addend)
                continue;
            bool ok = false;
            sum += tenThousandths(row.at(column), &ok);
            QVERIFY2(ok, qPrintable(row.join(u',')));
        }
        bool ok = false;
        // Adding whole ten-thousandths as integers compares the figures exactly, with no
        // floating-point rounding.
        QCOMPARE(sum, tenThousandths(total.at(column), &ok));
        ++summed;
    }
    // Grouped payment sums Principal and Interest, and grouped prepayment adds its two filled "Sum
    // of" columns, so both reach two. A flat prepayment view has only Interest to sum, hence at
    // least one.
    QVERIFY(summed >= (grouped ? 2 : 1));
}

void TestExport::figuresStayPlainInEveryLocale()
{
    // Where "," is the decimal separator and months have other names, the
    // texts follow the locale and the figures stay plain, for any
    // spreadsheet to add up.
    RegionalSettings german = RegionalSettings::usEnglish();
    // Starts from US English and changes only the currency, the separators and the month names, so
    // every difference in the output comes from these.
    german.currencySymbol = "\u20ac";
    german.decimalSeparator = ",";
    german.thousandSeparator = ".";
    german.shortMonthNames = {"Jan", "Feb", "M\u00e4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    ScheduleInputs inputs;
    inputs.loanAmount = Currency::fromRaw(1000000000);
    inputs.monthlyPayment = Currency::fromRaw(5995505);
    inputs.interestRate = 6;
    inputs.startYear = 2004;
    inputs.startMonth = 1;
    inputs.termInMonth = 360;
    // The schedule is built from the inputs alone, without the window or the store, and exported
    // straight from its payment view.
    report::ScratchSchedule schedule(inputs, german);
    const QList<QStringList> rows = readCsv(report::ExportCsv(schedule.paymentView()));
    QCOMPARE(rows.size(), 1 + 30 * 14 + 1);
    // The group row's money in the locale's currency, written where these
    // settings write it: right before the number.
    QCOMPARE(rows.at(1).at(1), QStringLiteral("Year : 2004 (Payment this year (P&I) = \u20ac7.194,61, Principal = "
                                              "\u20ac1.228,01, Interest = \u20ac5.966,59)"));
    // Row 4 is Mar 2004, after the header, the group row, Jan and Feb. Its principal paid is
    // 99.5505 + 100.0483 + 100.5485 = 300.1473, written with a point and no thousand separator.
    QCOMPARE(rows.at(4), (QStringList{QStringLiteral("month"), QStringLiteral("M\u00e4r 2004"),
                                      QStringLiteral("100.5485"), QStringLiteral("499.0020"),
                                      QStringLiteral("300.1473"), QStringLiteral("1498.5042"),
                                      QStringLiteral("99699.8527"), QString()}));
    // The total keeps plain figures as well, in the same columns as the English export.
    QCOMPARE(rows.last(), (QStringList{QStringLiteral("total"), QString(), QStringLiteral("99999.9769"),
                                       QStringLiteral("115838.2031"), QString(), QString(), QString(),
                                       QStringLiteral("215838.1800")}));
}

void TestExport::closedYearExportsItsGroupRowOnly()
{
    ExportFixture f;
    f.showPage(1);
    // The grid needs focus and a current group row for the Left key to close the year.
    auto *grid = f.child<platform::GroupedTableView>("grdAmort");
    grid->setFocus();
    // Group 0 is the year 2004.
    grid->setCurrentIndex(f.window->tvAmort.groupIndex(0));
    QTest::keyClick(grid, Qt::Key_Left);
    QVERIFY(!f.window->tvAmort.isExpanded(0));

    const QList<QStringList> rows = readCsv(f.exportPage(1));
    // Header, the closed 2004 group row alone, 29 open years of a group row, 12 months and a year
    // total each, then the total: 1 + 1 + 406 + 1 lines.
    QCOMPARE(rows.size(), 1 + 1 + 29 * 14 + 1);
    QCOMPARE(rows.at(1).at(0), QStringLiteral("group"));
    QVERIFY(rows.at(1).at(1).startsWith(QLatin1String("Year : 2004 (")));
    // The second line is the group row of 2005, so no months or year total of 2004 follow its
    // group row.
    QCOMPARE(rows.at(2).at(0), QStringLiteral("group"));
    QVERIFY(rows.at(2).at(1).startsWith(QLatin1String("Year : 2005 (")));
    // The total still holds every month, as the footer on screen does.
    QCOMPARE(rows.last().at(2), QStringLiteral("99999.9769"));
}

void TestExport::storedTextsStayTexts()
{
    // Another program wrote a text where a date belongs; the export shows
    // it as the grid does, and a spreadsheet keeps it a text rather than
    // running it as a formula.
    ExportFixture f;
    // Writes the text into the store behind the window's back, so only the requery below brings it
    // into the grid.
    f.store.exec({QStringLiteral("UPDATE tblAmortization SET PayDate='=1+2' WHERE MortgageID=1 AND "
                                 "PayDate='2004-02-01'")});
    f.window->qAmortization.requery();
    f.errors.clear();
    // Flat, so each month line carries the stored date text in field 1 where it can be checked.
    f.child<QCheckBox>("chkGroup")->click();
    const QList<QStringList> rows = readCsv(f.exportPage(1));
    bool found = false;
    for (const QStringList &row : rows) {
        // The export puts an apostrophe before the text, which a spreadsheet reads as a text
        // marker and does not evaluate. The Principal of 100.0483 shows this is the Feb 2004 row.
        if (row.at(1) == QStringLiteral("'=1+2")) {
            found = true;
            QCOMPARE(row.at(2), QStringLiteral("100.0483"));
        }
        // No Month field in the file, header and total included, may begin with the equals sign.
        QVERIFY2(!row.at(1).startsWith(u'='), qPrintable(row.join(u',')));
    }
    QVERIFY(found);
}

void TestExport::sameBytesFromTheCommandLine_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("grouped");
    QTest::newRow("payment, by year") << 1 << true;
    QTest::newRow("payment, flat") << 1 << false;
    QTest::newRow("prepayment, by year") << 4 << true;
    QTest::newRow("prepayment, flat") << 4 << false;
}

void TestExport::sameBytesFromTheCommandLine()
{
    QFETCH(int, page);
    QFETCH(bool, grouped);
    ExportFixture f;
    if (!grouped)
        f.child<QCheckBox>(page == 1 ? "chkGroup" : "chkGrp")->click();
    const QByteArray fromWindow = f.exportPage(page);
    // An empty array would mean the export failed, and comparing two empty outputs would prove
    // nothing.
    QVERIFY(!fromWindow.isEmpty());

    // The same loan as the fixture, in plain units: 100,000 at 6 % over 360 months from Jan 2004,
    // with 100.00 prepaid each month.
    QStringList arguments{QStringLiteral("--loan"),   QStringLiteral("100000"),  QStringLiteral("--rate"),
                          QStringLiteral("6"),        QStringLiteral("--term"),  QStringLiteral("360"),
                          QStringLiteral("--start"),  QStringLiteral("2004-01"), QStringLiteral("--prepayment"),
                          QStringLiteral("100"),      QStringLiteral("--export"),
                          page == 1 ? QStringLiteral("payment") : QStringLiteral("prepayment")};
    // --flat stands for the unticked group box.
    if (!grouped)
        arguments << QStringLiteral("--flat");
    QProcess calc;
    calc.start(QStringLiteral(CALC_PATH), arguments);
    // Waits at most 30 seconds; a hung process fails here instead of stopping the run.
    QVERIFY(calc.waitForFinished(30000));
    QCOMPARE(calc.exitCode(), 0);
    QCOMPARE(calc.readAllStandardError(), QByteArray());
    // Byte for byte, byte order mark and CRLF line ends included.
    QCOMPARE(calc.readAllStandardOutput(), fromWindow);
}

void TestExport::exportThatCannotBeWritten()
{
    ExportFixture f;
    const QString existing = f.store.folder() + QStringLiteral("/kept.csv");
    {
        QFile file(existing);
        // A file already in the folder, so the last export can show it is replaced and not
        // appended to.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("what was there");
    }
    // A folder that is not there: a clear message, nothing written.
    f.showPage(1);
    const QString missing = f.store.folder() + QStringLiteral("/no such folder/export.csv");
    platform::setNextSaveFileNames({missing});
    QTest::keyClick(f.window.get(), Qt::Key_E, Qt::ControlModifier);
    // Exactly one message, and it names the path that was chosen.
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors.first().startsWith(QStringLiteral("Cannot write the schedule to ") + missing),
             qPrintable(f.errors.first()));
    // A failed export leaves no file, not even an empty one.
    QVERIFY(!QFile::exists(missing));

    // Cancelling the dialog writes nothing; choosing a file replaces it whole.
    f.errors.clear();
    // An empty file name is the dialog answer for Cancel.
    platform::setNextSaveFileNames({QString()});
    QTest::keyClick(f.window.get(), Qt::Key_E, Qt::ControlModifier);
    // After Cancel, only the file written earlier is in the folder.
    QCOMPARE(QDir(f.store.folder()).entryList({QStringLiteral("*.csv")}), QStringList{QStringLiteral("kept.csv")});
    const QByteArray written = f.exportPage(1, QStringLiteral("kept.csv"));
    // The old text is gone: the file opens with the byte order mark and the header.
    QVERIFY(written.startsWith("\xEF\xBB\xBFRow,"));
    // It ends with the grand total of the payment view, so the whole schedule was written.
    QVERIFY(written.endsWith("215838.1800\r\n"));
    QVERIFY(f.errors.isEmpty());
}

void TestExport::reconciliation_data()
{
    QTest::addColumn<qint64>("prepayment");
    QTest::addColumn<QString>("change"); // made to the file by another program, then read again
    QTest::addColumn<QString>("price");  // typed as the house price after the schedule was made
    QTest::addColumn<QString>("payment");
    QTest::addColumn<QString>("prepaid");

    // 99,999.9769 paid plus 0.0231 still owing after the last payment makes the 100,000.0000
    // borrowed.
    const QString example = QStringLiteral(
        "Reconciles: Principal paid $99,999.9769 + balance left by rounding $0.0231 = loan amount $100,000.0000");
    const QString paidOff = QStringLiteral(
        "Reconciles: Principal paid $100,000.0000 + balance left by rounding $0.0000 = loan amount $100,000.0000");
    const QString outOfDate = QStringLiteral("This schedule was made for a loan of $100,000.00 at 6 %; the mortgage "
                                             "now reads $90,000.00 at 6 %. Click Schedule to make it again.");
    // Without a prepayment both schedules pay the same principal, so both labels show the same
    // line.
    QTest::newRow("no prepayment") << qint64(0) << QString() << QString() << example << example;
    QTest::newRow("100.00 prepaid") << qint64(1000000) << QString() << QString() << example << paidOff;
    // A prepayment of 1000000000 raw is the whole 100,000.00, so the loan is gone in the first
    // month and the prepayment line still reconciles, with nothing left by rounding.
    QTest::newRow("paid off in the first month") << qint64(1000000000) << QString() << QString() << example << paidOff;
    // A price typed after the schedule was made replaces the line on both pages with a note on
    // what changed; no reconciliation is shown.
    QTest::newRow("the loan changed since") << qint64(0) << QString() << QStringLiteral("90000") << outOfDate
                                            << outOfDate;
    // 10000 raw is 1.0000, so principal paid becomes 100,000.9769 and the line reports an error of
    // -1.0000. The prepayment line is expected to stay as it was, since the change touches only
    // Principal.
    QTest::newRow("a month changed by another program")
        << qint64(0) << QStringLiteral("UPDATE tblAmortization SET Principal=Principal+10000 WHERE PayDate='2004-06-01'")
        << QString() << QStringLiteral("Does not reconcile: Principal paid $100,000.9769 + balance left by rounding $0.0231 "
                          "≠ loan amount $100,000.0000, off by -$1.0000")
        << example;
    // A NULL ActualPrincipal leaves the payment line reconciled, but the prepayment line names the
    // month that cannot be read.
    QTest::newRow("a month without principal")
        << qint64(0) << QStringLiteral("UPDATE tblAmortization SET ActualPrincipal=NULL WHERE PayDate='2004-06-01'")
        << QString() << example
        << QStringLiteral("This schedule cannot be reconciled: the month Jun 2004 cannot be read (its ActualPrincipal "
                          "has no value).");
    QTest::newRow("a month whose date cannot be read")
        << qint64(0) << QStringLiteral("UPDATE tblAmortization SET PayDate='mid-2004' WHERE PayDate='2004-06-01'")
        << QString()
        << QStringLiteral("This schedule cannot be reconciled: the month stored as \"mid-2004\" cannot be read as a month.")
        << QStringLiteral("This schedule cannot be reconciled: the month stored as \"mid-2004\" cannot be read as a month.");
    // Without the first month's balance, neither schedule can be reconciled.
    QTest::newRow("a first month without its balance")
        << qint64(0) << QStringLiteral("UPDATE tblAmortization SET PrincipalLeft=NULL WHERE PayDate='2004-01-01'")
        << QString()
        << QStringLiteral("This schedule cannot be reconciled: the month Jan 2004 cannot be read (its PrincipalLeft has no value).")
        << QStringLiteral("This schedule cannot be reconciled: the month Jan 2004 cannot be read (its PrincipalLeft has no value).");
}

void TestExport::reconciliation()
{
    QFETCH(qint64, prepayment);
    QFETCH(QString, change);
    QFETCH(QString, price);
    QFETCH(QString, payment);
    QFETCH(QString, prepaid);
    // The prepayment goes into the stored mortgage before the schedule is generated.
    ExportFixture f(prepayment);
    if (!change.isEmpty()) {
        f.store.exec({change});
        // The window only sees a change made by another program once it reads the table again.
        f.window->qAmortization.requery();
    }
    if (!price.isEmpty()) {
        // The price is typed but never posted, so the store keeps the loan the schedule was made
        // for.
        f.window->qMortgage.edit();
        f.window->qMortgage.field(u"HouseAmount").setText(price);
    }
    QCOMPARE(f.line(1), payment);
    QCOMPARE(f.line(4), prepaid);
    // The label must sit beside the grid, under the same parent widget.
    QVERIFY(f.child<QLabel>("lblAmortReconciliation")->parentWidget() ==
            f.child<QWidget>("grdAmort")->parentWidget());

    // It follows the selection: the other mortgage has no schedule. A
    // price typed and dropped leaves the loan the schedule was made for.
    f.window->qMortgage.cancel();
    f.window->qMortgage.next();
    QCOMPARE(f.line(1), QString());
    f.window->qMortgage.first();
    // After cancelling, the stored figures match the schedule again, so a case that changed only
    // the price reconciles once more.
    if (price.isEmpty())
        QCOMPARE(f.line(1), payment);
    else
        QVERIFY(f.line(1).startsWith(QLatin1String("Reconciles: ")));
}

void TestExport::staleScheduleSaysSoWhereverItGoes_data()
{
    // Each entry is split at the first '=' into a column of qMortgage and the text typed into it,
    // without posting.
    QTest::addColumn<QStringList>("typed"); // column=text, typed after the schedule was made
    QTest::addColumn<QString>("payment");   // the note of the payment schedule; empty: none
    QTest::addColumn<QString>("prepaid");   // of the prepayment schedule

    const QString end = QStringLiteral(". Click Schedule to make it again.");
    const QString made = QStringLiteral("This schedule was made for a loan of $100,000.00 at 6 %");
    // With nothing typed, neither page shows a note.
    QTest::newRow("nothing changed") << QStringList() << QString() << QString();
    const QString priceAndRate = made + QStringLiteral("; the mortgage now reads $250,000.00 at 9 %") + end;
    QTest::newRow("price and rate") << QStringList{QStringLiteral("HouseAmount=250000"), QStringLiteral("InterestRate=9")}
                                    << priceAndRate << priceAndRate;
    const QString rate = made + QStringLiteral("; the mortgage now reads $100,000.00 at 6.001 %") + end;
    // Even a change of one thousandth in the rate counts as a change.
    QTest::newRow("a rate a thousandth higher") << QStringList{QStringLiteral("InterestRate=6.001")} << rate << rate;
    // A field is named in the note only when it differs; here the term is named on both sides.
    const QString term =
        made + QStringLiteral(" over 360 months; the mortgage now reads $100,000.00 at 6 % over 240 months") + end;
    QTest::newRow("term") << QStringList{QStringLiteral("TermInMonth=240")} << term << term;
    const QString first = made + QStringLiteral(" from Jan 2004; the mortgage now reads $100,000.00 at 6 % from Mar 2004") + end;
    QTest::newRow("first month") << QStringList{QStringLiteral("StartMonth=3")} << first << first;
    const QString payment = made + QStringLiteral(" paying $599.55 a month; the mortgage now reads $100,000.00 at 6 % "
                                                  "paying $700.00 a month") +
                            end;
    QTest::newRow("monthly payment") << QStringList{QStringLiteral("MonthlyPayment=700")} << payment << payment;
    // Only the prepayment schedule depends on the prepayment, so the payment page has no note and
    // still reconciles.
    QTest::newRow("prepayment")
        << QStringList{QStringLiteral("Prepayment=200")} << QString()
        << made + QStringLiteral(" with $100.00 prepaid each month; the mortgage now reads $100,000.00 at 6 % with "
                                 "$200.00 prepaid each month") +
               end;
}

void TestExport::staleScheduleSaysSoWhereverItGoes()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, payment);
    QFETCH(QString, prepaid);
    ExportFixture f;
    f.window->qMortgage.edit();
    for (const QString &change : typed) {
        const QStringList parts = change.split(u'=');
        f.window->qMortgage.field(parts[0]).setText(parts[1]);
    }
    // Page 1 is checked against the payment note and page 4 against the prepaid note.
    for (const auto &[page, note] : {std::pair{1, payment}, std::pair{4, prepaid}}) {
        // The line under the grid, the export's first row after its header
        // and the print's title say the same.
        if (!note.isEmpty())
            QCOMPARE(f.line(page), note);
        else
            QVERIFY2(f.line(page).startsWith(QLatin1String("Reconciles: ")), qPrintable(f.line(page)));
        // The export is taken while the edit is still open, so it sees the same typed, unposted
        // values as the label.
        const QList<QByteArray> lines = f.exportPage(page).split('\n');
        QVERIFY(lines.size() > 3);
        QVERIFY(lines[0].startsWith("\xEF\xBB\xBFRow,"));
        // The note, if any, is the first line after the header, quoted as one field.
        if (note.isEmpty())
            QVERIFY(!lines[1].startsWith("note,"));
        else
            QVERIFY2(lines[1].startsWith(QStringLiteral("note,\"%1\"").arg(note).toUtf8()), lines[1].constData());
        // The print title is built from the same mortgage, view, columns and regional settings the
        // window uses, so its warning must equal the label's note.
        const report::ScheduleTitle title =
            ScheduleTitleOf(f.window->qMortgage, f.view(page), f.window->scheduleColumns(f.view(page)),
                            f.window->MainConnection.regionalSettings());
        QCOMPARE(title.warning, note);
        if (!note.isEmpty()) {
            // The title shows what the schedule was made for.
            const std::map<QString, QString> items(title.items.begin(), title.items.end());
            // The title's items show the figures the schedule was made from, not the figures just
            // typed.
            QCOMPARE(items.at(QStringLiteral("Loan amount")), QStringLiteral("$100,000.00"));
            QCOMPARE(items.at(QStringLiteral("Interest rate")), QStringLiteral("6%"));
            QCOMPARE(items.at(QStringLiteral("Term")), QStringLiteral("360 months"));
            QCOMPARE(items.at(QStringLiteral("First payment")), QStringLiteral("Jan 2004"));
            QCOMPARE(items.at(QStringLiteral("Monthly payment")), QStringLiteral("$599.55"));
            if (page == 4) {
                QCOMPARE(items.at(QStringLiteral("Prepayment")), QStringLiteral("$100.00"));
                // Jan 2004 to Dec 2024 is 21 years, so 252 months.
                QCOMPARE(items.at(QStringLiteral("Paid off")), QStringLiteral("Dec 2024 (252 months)"));
                QCOMPARE(items.at(QStringLiteral("Interest saved")), QStringLiteral("$39,900.24"));
            }
        }
    }
    // Edits, exports and titles together must raise no error.
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
}

void TestExport::entryPoints()
{
    ExportFixture f;
    // The texts of a widget's actions, in order; with ActionsContextMenu these are its context
    // menu.
    auto texts = [](const QWidget *widget) {
        QStringList list;
        for (const QAction *action : widget->actions())
            list << action->text();
        return list;
    };
    const QStringList scheduleMenu{QStringLiteral("Export…"), QStringLiteral("Print…"), QStringLiteral("Chart…")};
    QCOMPARE(texts(f.child<QWidget>("grdAmort")), scheduleMenu);
    QCOMPARE(texts(f.child<QWidget>("grdPrepay")), scheduleMenu);
    // The lists' own Delete key is an entry of their menus too.
    const QStringList listMenu{QStringLiteral("Compare…"), QStringLiteral("Chart…"), QStringLiteral("&Plan…"),
                               QStringLiteral("&Delete Mortgage")};
    QCOMPARE(texts(f.child<QWidget>("dgMortgage")), listMenu);
    QVERIFY(frmSideBar);
    QCOMPARE(texts(&frmSideBar->listGrid()), listMenu);
    QCOMPARE(f.child<QWidget>("grdAmort")->contextMenuPolicy(), Qt::ActionsContextMenu);

    // Export and Print act on the schedule pages only.
    f.showPage(0);
    const QString path = f.store.folder() + QStringLiteral("/not.csv");
    platform::setNextSaveFileNames({path});
    QTest::keyClick(f.window.get(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(!QFile::exists(path));
    // Clears the queued name, so it cannot answer a later save dialog in this test.
    platform::setNextSaveFileNames({});

    // The tool buttons stand at the free right end of both tool bars.
    for (const char *bar : {"tbSchedule", "RzToolbar2"}) {
        // Each tool bar is visible only on its own page, and only then does it have a real
        // geometry.
        f.showPage(QByteArrayView(bar) == "tbSchedule" ? 1 : 4);
        const QWidget *toolBar = f.child<QWidget>(bar);
        const QWidget *check = toolBar->findChild<QCheckBox *>();
        const QList<QToolButton *> buttons = toolBar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
        QStringList names;
        for (const QToolButton *button : buttons) {
            // Only buttons that carry an action are checked; any other direct child button is
            // skipped.
            if (!button->defaultAction())
                continue;
            names << button->defaultAction()->text();
            // Every action button sits right of the tool bar's group box and ends inside the bar.
            QVERIFY2(button->geometry().left() > check->geometry().right(), bar);
            QVERIFY2(button->geometry().right() < toolBar->width(), bar);
        }
        QCOMPARE(names, scheduleMenu + QStringList{QStringLiteral("&Plan…")});
    }

    // Ctrl+P shows the print preview of the page's schedule.
    f.showPage(1);
    // The preview is modal; the queued Rejected closes it.
    platform::setNextModalResults({QDialog::Rejected});
    QTest::keyClick(f.window.get(), Qt::Key_P, Qt::ControlModifier);
    // The queued result was used up, so the preview really opened.
    QCOMPARE(platform::queuedModalResults(), 0);
    QVERIFY(f.errors.isEmpty());

    // Ctrl+G opens the chart, Ctrl+M the comparison, which shows what is
    // stored and says that the mortgage on screen has unsaved changes.
    QTest::keyClick(f.window.get(), Qt::Key_G, Qt::ControlModifier);
    auto *chart = f.window->findChild<QDialog *>(QStringLiteral("frmChart"));
    QVERIFY(chart && chart->isVisible());
    // An unposted rename, so the comparison has something unsaved to report.
    f.window->qMortgage.edit();
    f.window->qMortgage.field(u"MortgageName").setText(QStringLiteral("Renamed"));
    QTest::keyClick(f.window.get(), Qt::Key_M, Qt::ControlModifier);
    auto *compare = f.window->findChild<QDialog *>(QStringLiteral("frmCompare"));
    QVERIFY(compare && compare->isVisible());
    // Opening the comparison does not post the edit; the store still holds the old name.
    QCOMPARE(f.store.value(QStringLiteral("SELECT MortgageName FROM tblMortgage WHERE MortgageID=1")).toString(),
             QStringLiteral("First"));
    QVERIFY(compare->findChild<QLabel *>(QStringLiteral("lblNotes"))
                ->text()
                .contains(QStringLiteral("First has changes that are not saved; this shows it as saved.")));
    // The mortgage is still being edited, neither posted nor cancelled.
    QVERIFY(f.window->qMortgage.isEditing());

    // From another mortgage, Ctrl+M makes that one the base of the differences.
    f.window->qMortgage.cancel();
    f.window->qMortgage.next();
    // Brings the main window back in front of the open comparison, so the shortcut reaches it.
    f.window->activateWindow();
    QTest::keyClick(f.window.get(), Qt::Key_M, Qt::ControlModifier);
    auto *table = compare->findChild<QTableWidget *>();
    QVERIFY(table);
    // The comparison reopens on the selected mortgage, which now heads the first column of
    // differences.
    QVERIFY(table->horizontalHeaderItem(1)->text().startsWith(QLatin1String("Other\n")));
    QVERIFY(f.errors.isEmpty());
}

void TestExport::entryPointsWithoutAMortgage_data()
{
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("no database file") << false;
    QTest::newRow("a file without mortgages") << true;
}

void TestExport::entryPointsWithoutAMortgage()
{
    // Every entry on every page, with nothing to show: clear messages or
    // empty windows, never a crash, nothing written to the folder.
    QFETCH(bool, fileThere);
    // No mortgages are added, so the store has none.
    MainWindowFixture f;
    QTemporaryDir noFile;
    // Exports are aimed at a folder of their own, so the file check below can watch the database
    // folder unchanged.
    QTemporaryDir folder; // where the exports go
    // With fileThere the window opens the store's folder; otherwise it opens an empty directory
    // with no database file in it.
    const QString where = fileThere ? f.store.folder() : noFile.path();
    TfrmMain &window = f.show(where);
    // Files in the opened folder before any shortcut, compared once every page has been tried.
    const QStringList before = QDir(where).entryList(QDir::Files);
    f.errors.clear();
    for (int page = 0; page < 5; ++page) {
        f.child<QTabWidget>("pgMort")->setCurrentIndex(page);
        const QString csv = folder.filePath(QStringLiteral("page%1.csv").arg(page));
        // One save name and one modal answer are queued per page, enough for any dialog the four
        // shortcuts open on that page.
        platform::setNextSaveFileNames({csv});
        platform::setNextModalResults({QDialog::Rejected});
        for (Qt::Key key : {Qt::Key_E, Qt::Key_P, Qt::Key_G, Qt::Key_M}) {
            window.activateWindow();
            QTest::keyClick(&window, key, Qt::ControlModifier);
        }
        // Cleared before the next page, so nothing queued carries over.
        platform::setNextSaveFileNames({});
        platform::setNextModalResults({});
        QVERIFY(!QFile::exists(csv));
    }
    // Only the two schedule pages offer an export, so the message comes once for each of them.
    QCOMPARE(f.errors.filter(QStringLiteral("There is no schedule to export")).size(), 2);
    // Without a file there is no mortgage; an empty file opens on a new one,
    // which prints as typed.
    const QStringList printing = f.errors.filter(QStringLiteral("print"));
    // Without a file, Ctrl+P on the two schedule pages says there is no mortgage; an empty file
    // opens on a new mortgage, which prints without a message.
    QCOMPARE(printing, fileThere ? QStringList()
                                 : QStringList(2, QStringLiteral("There is no mortgage to print.")));
    // The message that the file could not be opened appears only when there is no file.
    QCOMPARE(f.errors.filter(QStringLiteral("could not be opened")).isEmpty(), fileThere);
    QCOMPARE(platform::queuedModalResults(), 0);
    // Nothing was created in the opened folder, not even a database file.
    QCOMPARE(QDir(where).entryList(QDir::Files), before);
}

QTEST_MAIN(TestExport)
#include "test_export.moc"
