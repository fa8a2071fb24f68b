// calvora-calc run as a script runs it: the JSON and CSV it prints, its exit
// codes and what it says on standard error.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "Format.h"
#include "Plan.h"

#include <charconv>

namespace {

// The result of one run. exitCode stays -1, and out and err stay empty, when the program did not
// start, did not finish or crashed, so any test comparing them fails.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program at CALC_PATH with the arguments. A null input, the default, writes nothing and
// leaves standard input open; any other input, even an empty one, is written in full and the
// channel is closed, so the program sees the end of its input.
Run calc(const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QProcess process;
    process.start(QStringLiteral(CALC_PATH), arguments);
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    Run run;
    // The program gets ten seconds to start and thirty to finish.
    if (!process.waitForStarted(10000)) {
        qWarning("calvora-calc did not start: %s", qPrintable(process.errorString()));
        return run;
    }
    if (!process.waitForFinished(30000)) {
        // A program that hangs is killed and then waited for, so it does not outlive the test.
        process.kill();
        process.waitForFinished();
        qWarning("calvora-calc did not finish");
        return run;
    }
    // After a crash the exit code means nothing, so none is reported.
    if (process.exitStatus() != QProcess::NormalExit) {
        qWarning("calvora-calc crashed");
        return run;
    }
    run.exitCode = process.exitCode();
    // Standard output and standard error are read separately after the program has finished.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The order in which the results appear in the printed text, which keysInTextOrder checks;
// QJsonObject itself keeps its keys sorted.
const QStringList ResultKeys{
    QStringLiteral("MonthlyPayment"),        QStringLiteral("TotalPayment"),  QStringLiteral("TotalInterest"),
    QStringLiteral("BiweeklyPayment"),       QStringLiteral("BiweeklyTerm"),  QStringLiteral("BiweeklyTotal"),
    QStringLiteral("BiweeklyTotalInterest"), QStringLiteral("BiweeklyInterestSaved"),
};

// With --start the five prepayment results and the months follow the eight.
const QStringList ScheduleKeys = ResultKeys + QStringList{
    QStringLiteral("ActualMonthly"),       QStringLiteral("ActualTerm"),    QStringLiteral("ActualTotal"),
    QStringLiteral("ActualTotalInterest"), QStringLiteral("InterestSaved"), QStringLiteral("rows"),
};

// The columns of a month, in the order of a row object and of the CSV.
const QStringList RowKeys{
    QStringLiteral("PayDate"),        QStringLiteral("Interest"),        QStringLiteral("Principal"),
    QStringLiteral("PrincipalLeft"),  QStringLiteral("ActualInterest"), QStringLiteral("ActualPrincipal"),
    QStringLiteral("ActualLeft"),
};

// The keys of the JSON objects nesting `depth` levels deep in the order the
// text has them: 1 the outermost object, 3 the objects of an array in it.
// The program's strings hold no quotes, braces or brackets.
QStringList keysInTextOrder(const QString &text, int depth = 1)
{
    // Counts nesting over braces and brackets alike. For {"a":1,"rows":[{"b":2}]} the keys at
    // depth 1 are a and rows; at depth 2 are only array elements, which are not keys, and b is at
    // depth 3. A string counts as a key only if a colon follows it at once, so this relies on
    // output without a space before the colon.
    QStringList keys;
    int level = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'{' || c == u'[') {
            ++level;
        } else if (c == u'}' || c == u']') {
            --level;
        } else if (c == u'"') {
            // A quote with no closing quote ends the scan; the keys found up to it are returned.
            const qsizetype end = text.indexOf(u'"', i + 1);
            if (end < 0)
                break;
            if (level == depth && end + 1 < text.size() && text.at(end + 1) == u':')
                keys << text.mid(i + 1, end - i - 1);
            // Jumps past the string, so that its closing quote is not taken as the start of
            // another one.
            i = end;
        }
    }
    return keys;
}

// Text that is not a JSON object gives an empty object, so size checks on it fail rather than
// crash.
QJsonObject parsedObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The texts of a row object in column order.
QStringList rowTexts(const QJsonObject &row)
{
    QStringList texts;
    for (const QString &key : RowKeys)
        texts << row.value(key).toString();
    return texts;
}

// 100,000 at 6 % over 360 months, first paid in March 2005, with 100 paid on top of each month.
const char *const WorkedExample = "--loan 100000 --rate 6 --term 360 --start 2005-03 --prepayment 100";

// Splits on spaces and drops empty parts, so doubled spaces do no harm.
QStringList args(const char *line) { return QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// The issue's example plan: one event of each kind and a target.
const char *const ExamplePlan =
    R"({"loan": "300000", "rate": "6.5", "term": 360, "start": "2027-01", "prepayment": "0",
 "events": [{"kind": "monthly", "amount": "200", "from": "2028-01", "to": "2030-12"},
            {"kind": "yearly", "amount": "1000", "month": 12, "from": 2027, "to": 2040},
            {"kind": "once", "amount": "30000", "at": "2030-06", "effect": "recast"},
            {"kind": "rate", "rate": "7.5", "at": "2029-01", "mode": "keep"}],
 "target": "2045-12"})";

// The plan's keys in the order the printed text has them.
const QStringList PlanKeys{
    QStringLiteral("MonthlyPayment"),
    QStringLiteral("PayoffMonth"),
    QStringLiteral("Months"),
    QStringLiteral("TotalInterest"),
    QStringLiteral("TotalExtra"),
    QStringLiteral("TotalPaid"),
    QStringLiteral("BaselineTotalInterest"),
    QStringLiteral("BaselineMonths"),
    QStringLiteral("InterestSaved"),
    QStringLiteral("MonthsSaved"),
    QStringLiteral("Payments"),
    QStringLiteral("NotApplied"),
    QStringLiteral("Target"),
    QStringLiteral("Years"),
    QStringLiteral("rows"),
};

// The columns of a plan month, in the order each row object has them.
const QStringList PlanRowKeys{
    QStringLiteral("PayDate"),   QStringLiteral("Rate"),
    QStringLiteral("Payment"),   QStringLiteral("Interest"),
    QStringLiteral("Principal"), QStringLiteral("Extra"),
    QStringLiteral("Balance"),   QStringLiteral("NegativeAmortization"),
};

// Reads an amount the program printed, as US English text. A text that does not parse gives a
// warning and Currency as default construction leaves it.
calvora::Currency planMoney(const QJsonValue &value)
{
    calvora::Currency amount;
    if (calvora::parseCurrency(value.toString().toStdString(), calvora::RegionalSettings::usEnglish(),
                               amount) != calvora::ParseResult::Ok)
        qWarning("not an amount: %s", qPrintable(value.toString()));
    return amount;
}

// Formats money the way the program prints it, with four decimals, e.g. 599.5505.
QString planFixed(calvora::Currency value)
{
    return QString::fromStdString(calvora::formatFixed(value, 4, calvora::RegionalSettings::usEnglish()));
}

} // namespace

// Each test runs the program as its own process and reads what it prints.
class TestCalc : public QObject
{
    Q_OBJECT

private slots:
    void results_data();
    void results();
    void schedule();
    void scheduleRows_data();
    void scheduleRows();
    void csv();
    void badArguments_data();
    void badArguments();
    void calculationFaults_data();
    void calculationFaults();
    void help_data();
    void help();
    void planExample();
    void planFromFile();
    void planBadInput_data();
    void planBadInput();
};

void TestCalc::results_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The keys to compare; every row also checks that all eight are there.
    QTest::addColumn<QJsonObject>("expected");

    // 599.5505 × 360 = 215838.18, less the loan is 115838.18 interest; biweekly, 91026.1721
    // interest over 295 months saves 115838.18 − 91026.1721 = 24812.0079.
    const QJsonObject sixPercent{
        {QStringLiteral("MonthlyPayment"), QStringLiteral("599.5505")},
        {QStringLiteral("TotalPayment"), QStringLiteral("215838.1800")},
        {QStringLiteral("TotalInterest"), QStringLiteral("115838.1800")},
        {QStringLiteral("BiweeklyPayment"), QStringLiteral("299.7752")},
        {QStringLiteral("BiweeklyTerm"), 295},
        {QStringLiteral("BiweeklyTotal"), QStringLiteral("191026.1721")},
        {QStringLiteral("BiweeklyTotalInterest"), QStringLiteral("91026.1721")},
        {QStringLiteral("BiweeklyInterestSaved"), QStringLiteral("24812.0079")},
    };
    // The same results must come whether the values follow their options or are joined with "=",
    // and whatever order the options are in.
    QTest::newRow("100000 at 6 % over 360 months") << args("--loan 100000 --rate 6 --term 360") << sixPercent;
    QTest::newRow("options in another order, with =") << args("--term=360 --rate=6 --loan=100000") << sixPercent;
    QTest::newRow("amount with decimals") << args("--loan 100000.00 --rate 6.0 --term 360") << sixPercent;
    // The rate goes through single precision, as the program stores it.
    QTest::newRow("5.99 %") << args("--loan 100000 --rate 5.99 --term 360")
                            << QJsonObject{{QStringLiteral("MonthlyPayment"), QStringLiteral("598.9077")},
                                           {QStringLiteral("BiweeklyPayment"), QStringLiteral("299.4538")},
                                           {QStringLiteral("BiweeklyTerm"), 295}};
    // The sign carries through: a negative loan gives a negative payment and total.
    QTest::newRow("negative loan") << args("--loan -100000 --rate 6 --term 360")
                                   << QJsonObject{{QStringLiteral("MonthlyPayment"), QStringLiteral("-599.5505")},
                                                  {QStringLiteral("TotalPayment"), QStringLiteral("-215838.1800")}};
    // An empty object compares nothing, so only the key order and the number formats are checked.
    QTest::newRow("longest term the column holds") << args("--loan 100000 --rate 6 --term 32767") << QJsonObject{};
}

void TestCalc::results()
{
    QFETCH(QStringList, arguments);
    QFETCH(QJsonObject, expected);

    const Run run = calc(arguments);
    // A successful run writes nothing to standard error.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // The whole result is one line of JSON, ending in a newline.
    QVERIFY2(run.out.endsWith(QLatin1Char('\n')), qPrintable(run.out));
    QCOMPARE(run.out.count(QLatin1Char('\n')), 1);

    // The order has to be read from the text, because the parsed object keeps its keys sorted.
    QCOMPARE(keysInTextOrder(run.out), ResultKeys);

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QVERIFY(document.isObject());
    const QJsonObject object = document.object();
    // No key beyond the eight.
    QCOMPARE(object.size(), ResultKeys.size());
    for (const QString &key : ResultKeys) {
        // Money as text with four decimals, the term as a number.
        if (key == QLatin1String("BiweeklyTerm")) {
            QVERIFY2(object.value(key).isDouble(), qPrintable(key));
        } else {
            QVERIFY2(object.value(key).isString(), qPrintable(key));
            // An optional minus, digits, a point and exactly four decimals: "-599.5505" matches,
            // "599.55" and "1e5" do not.
            static const QRegularExpression fourDecimals(QStringLiteral("^-?\\d+\\.\\d{4}$"));
            QVERIFY2(fourDecimals.match(object.value(key).toString()).hasMatch(),
                     qPrintable(key + QLatin1String(": ") + object.value(key).toString()));
        }
    }
    // QJsonValue compares types as well, so a term printed as "295", in quotes, would not equal
    // the number 295.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QCOMPARE(object.value(it.key()), it.value());
}

void TestCalc::schedule()
{
    const Run run = calc(args(WorkedExample));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.endsWith(QLatin1Char('\n')), qPrintable(run.out.right(200)));
    QCOMPARE(run.out.count(QLatin1Char('\n')), 1);

    QCOMPARE(keysInTextOrder(run.out), ScheduleKeys);
    // The row objects sit inside the rows array inside the outer object: the brace makes level 1,
    // the bracket level 2, each row's brace level 3.
    const QStringList rowKeys = keysInTextOrder(run.out, 3);
    // 360 months of seven columns each give 2520 keys.
    QCOMPARE(rowKeys.size(), 360 * RowKeys.size());
    // Every group of seven has to follow the column order, not only the first.
    for (qsizetype i = 0; i < rowKeys.size(); i += RowKeys.size())
        QCOMPARE(rowKeys.mid(i, RowKeys.size()), RowKeys);

    const QJsonObject object = parsedObject(run.out);
    QCOMPARE(object.size(), ScheduleKeys.size());

    // The payment results are those of the run without a schedule.
    const QJsonObject payments = parsedObject(calc(args("--loan 100000 --rate 6 --term 360")).out);
    QCOMPARE(payments.size(), ResultKeys.size());
    for (const QString &key : ResultKeys)
        QCOMPARE(object.value(key), payments.value(key));

    // 599.5505 + 100 = 699.5505 a month; the loan is paid off in 252 months, and 175937.9433 −
    // 100000 gives 75937.9433 interest, which is 39900.2367 less than 115838.18.
    QCOMPARE(object.value(QStringLiteral("ActualMonthly")), QJsonValue(QStringLiteral("699.5505")));
    QCOMPARE(object.value(QStringLiteral("ActualTerm")), QJsonValue(252));
    QCOMPARE(object.value(QStringLiteral("ActualTotal")), QJsonValue(QStringLiteral("175937.9433")));
    QCOMPARE(object.value(QStringLiteral("ActualTotalInterest")), QJsonValue(QStringLiteral("75937.9433")));
    QCOMPARE(object.value(QStringLiteral("InterestSaved")), QJsonValue(QStringLiteral("39900.2367")));
    QCOMPARE(object.value(QStringLiteral("rows")).toArray().size(), 360);
}

void TestCalc::scheduleRows_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("month"); // 1-based
    QTest::addColumn<QStringList>("expected");

    // Interest 100000 × 6 % ÷ 12 = 500; 599.5505 − 500 = 99.5505 principal leaves 99900.4495; with
    // the 100 prepaid the principal is 199.5505 and 99800.4495 is left.
    QTest::newRow("first month") << args(WorkedExample) << 1
                                 << QStringList{QStringLiteral("2005-03-01"), QStringLiteral("500.0000"),
                                                QStringLiteral("99.5505"),    QStringLiteral("99900.4495"),
                                                QStringLiteral("500.0000"),   QStringLiteral("199.5505"),
                                                QStringLiteral("99800.4495")};
    // Month 252 is March 2005 plus 251 months, February 2026. The prepaid balance reaches 0 there
    // with a smaller last payment, while the plain schedule still owes 49938.6281.
    QTest::newRow("payoff month") << args(WorkedExample) << 252
                                  << QStringList{QStringLiteral("2026-02-01"), QStringLiteral("251.4337"),
                                                 QStringLiteral("348.1168"),   QStringLiteral("49938.6281"),
                                                 QStringLiteral("1.7451"),     QStringLiteral("349.0227"),
                                                 QStringLiteral("0.0000")};
    // Month 360 is February 2035; after the payoff the prepayment columns stay 0, and the plain
    // schedule ends 0.0231 above zero.
    QTest::newRow("last month") << args(WorkedExample) << 360
                                << QStringList{QStringLiteral("2035-02-01"), QStringLiteral("2.9830"),
                                               QStringLiteral("596.5675"),   QStringLiteral("0.0231"),
                                               QStringLiteral("0.0000"),     QStringLiteral("0.0000"),
                                               QStringLiteral("0.0000")};
    // No prepayment: both schedules pay 598.9077. The schedule takes the rate
    // at double precision: 100000 × 5.99 % ÷ 12 = 499.16667, where the single
    // precision rate of the payment calculation would give 499.16665.
    QTest::newRow("5.99 %, no prepayment")
        << args("--loan 100000 --rate 5.99 --term 360 --start 2024-12") << 1
        << QStringList{QStringLiteral("2024-12-01"), QStringLiteral("499.1667"), QStringLiteral("99.7410"),
                       QStringLiteral("99900.2590"), QStringLiteral("499.1667"), QStringLiteral("99.7410"),
                       QStringLiteral("99900.2590")};
    // The first month the calendar holds: the month before it is never formed.
    QTest::newRow("first payment in January of year 1")
        << args("--loan 100000 --rate 6 --term 360 --start 0001-01") << 1
        << QStringList{QStringLiteral("0001-01-01"), QStringLiteral("500.0000"), QStringLiteral("99.5505"),
                       QStringLiteral("99900.4495"), QStringLiteral("500.0000"), QStringLiteral("99.5505"),
                       QStringLiteral("99900.4495")};
    // January of year 1 plus 359 months is December of year 30; with no prepayment both schedules
    // match month for month.
    QTest::newRow("last month from January of year 1")
        << args("--loan 100000 --rate 6 --term 360 --start 0001-01") << 360
        << QStringList{QStringLiteral("0030-12-01"), QStringLiteral("2.9830"), QStringLiteral("596.5675"),
                       QStringLiteral("0.0231"),     QStringLiteral("2.9830"), QStringLiteral("596.5675"),
                       QStringLiteral("0.0231")};
}

void TestCalc::scheduleRows()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, month);
    QFETCH(QStringList, expected);

    const Run run = calc(arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QJsonArray rows = parsedObject(run.out).value(QStringLiteral("rows")).toArray();
    // Checked first so that a short schedule fails with its size, rather than through an index
    // that is out of range.
    QVERIFY2(month <= rows.size(), qPrintable(QString::number(rows.size())));
    // The row index is the month less one.
    QCOMPARE(rowTexts(rows.at(month - 1).toObject()), expected);
}

void TestCalc::csv()
{
    const Run json = calc(args(WorkedExample));
    QCOMPARE(json.exitCode, 0);
    const QJsonArray rows = parsedObject(json.out).value(QStringLiteral("rows")).toArray();
    QCOMPARE(rows.size(), 360);

    const Run run = calc(args(WorkedExample) << QStringLiteral("--csv"));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.endsWith(QLatin1Char('\n')), qPrintable(run.out.right(200)));
    // The final newline is dropped before splitting, so no empty last line is counted.
    const QStringList lines = run.out.chopped(1).split(QLatin1Char('\n'));
    // A header line followed by one line per month.
    QCOMPARE(lines.size(), 1 + 360);
    QCOMPARE(lines.first(), RowKeys.join(QLatin1Char(',')));
    for (qsizetype i = 0; i < rows.size(); ++i)
        QCOMPARE(lines.at(i + 1).split(QLatin1Char(',')), rowTexts(rows.at(i).toObject()));
}

void TestCalc::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    // What the one-line reason must name.
    QTest::addColumn<QString>("names");

    QTest::newRow("missing --term") << args("--loan 100000 --rate 6") << QStringLiteral("--term");
    QTest::newRow("unknown option") << args("--loan 100000 --rate 6 --term 360 --years 30") << QStringLiteral("--years");
    QTest::newRow("amount not a number") << args("--loan abc --rate 6 --term 360") << QStringLiteral("abc");
    // Grouping separators are not taken; the value is named as it was given.
    QTest::newRow("amount with grouping") << args("--loan 1,000 --rate 6 --term 360") << QStringLiteral("1,000");
    QTest::newRow("rate not a number") << args("--loan 100000 --rate six --term 360") << QStringLiteral("six");
    QTest::newRow("term beyond the column") << args("--loan 100000 --rate 6 --term 40000") << QStringLiteral("40000");
    // The longest term that succeeds is 32767 (see results_data); one month more is refused.
    QTest::newRow("term one beyond the column") << args("--loan 100000 --rate 6 --term 32768") << QStringLiteral("32768");
    QTest::newRow("term with decimals") << args("--loan 100000 --rate 6 --term 360.5") << QStringLiteral("360.5");
    QTest::newRow("repeated option") << args("--loan 100000 --rate 6 --term 360 --rate 7") << QStringLiteral("--rate");
    // An option that is followed by another option has no value; the next option is not taken as
    // its value.
    QTest::newRow("option without value") << args("--loan --rate 6 --term 360") << QStringLiteral("--loan");
    QTest::newRow("empty value after =") << args("--loan= --rate 6 --term 360") << QStringLiteral("--loan");
    // With nothing given, the first missing option named is --loan.
    QTest::newRow("no arguments") << QStringList{} << QStringLiteral("--loan");
    // --start must be a year from 1 to 9999 written with four digits, a dash and a two-digit
    // month; the reason quotes the value given.
    QTest::newRow("month 13") << args("--loan 100000 --rate 6 --term 360 --start 2005-13")
                              << QStringLiteral("--start '2005-13'");
    QTest::newRow("month 00") << args("--loan 100000 --rate 6 --term 360 --start 2005-00")
                              << QStringLiteral("--start '2005-00'");
    QTest::newRow("year 0") << args("--loan 100000 --rate 6 --term 360 --start 0000-03")
                            << QStringLiteral("--start '0000-03'");
    QTest::newRow("year 10000") << args("--loan 100000 --rate 6 --term 360 --start 10000-03")
                                << QStringLiteral("--start '10000-03'");
    QTest::newRow("start with a slash") << args("--loan 100000 --rate 6 --term 360 --start 2005/03")
                                        << QStringLiteral("--start '2005/03'");
    QTest::newRow("start with a one-digit month") << args("--loan 100000 --rate 6 --term 360 --start 2005-3")
                                                  << QStringLiteral("--start '2005-3'");
    QTest::newRow("prepayment not a number")
        << args("--loan 100000 --rate 6 --term 360 --start 2005-03 --prepayment abc")
        << QStringLiteral("--prepayment 'abc'");
    // One digit too many for Currency is refused as an argument, with exit code 2; an amount that
    // fits but overflows in the calculation ends with exit code 1 (see calculationFaults).
    QTest::newRow("prepayment beyond Currency")
        << args("--loan 100000 --rate 6 --term 360 --start 2005-03 --prepayment 1000000000000000")
        << QStringLiteral("--prepayment '1000000000000000'");
    // --prepayment, --csv and --export each need --start.
    QTest::newRow("prepayment without start") << args("--loan 100000 --rate 6 --term 360 --prepayment 100")
                                              << QStringLiteral("--prepayment");
    QTest::newRow("csv without start") << args("--loan 100000 --rate 6 --term 360 --csv") << QStringLiteral("--csv");
    QTest::newRow("export without start") << args("--loan 100000 --rate 6 --term 360 --export payment")
                                          << QStringLiteral("--export");
    // The views accepted elsewhere in these tests are payment and prepayment; monthly is named as
    // refused.
    QTest::newRow("export of no view") << args("--loan 100000 --rate 6 --term 360 --start 2005-03 --export monthly")
                                       << QStringLiteral("monthly");
    // --csv and --export cannot be combined, and --flat needs --export.
    QTest::newRow("export and csv") << args("--loan 100000 --rate 6 --term 360 --start 2005-03 --csv --export payment")
                                    << QStringLiteral("--export");
    QTest::newRow("flat without export") << args("--loan 100000 --rate 6 --term 360 --start 2005-03 --flat")
                                         << QStringLiteral("--flat");
}

void TestCalc::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, names);

    const Run run = calc(arguments);
    // Exit code 2 and no output: the first line of standard error gives the reason and starts with
    // the program's name, and the usage follows.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    const QString reason = run.err.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(reason.startsWith(QLatin1String("calvora-calc: ")), qPrintable(run.err));
    QVERIFY2(reason.contains(names), qPrintable(run.err));
    QVERIFY2(run.err.contains(QLatin1String("usage: calvora-calc --loan AMOUNT --rate PERCENT --term MONTHS")),
             qPrintable(run.err));
}

void TestCalc::calculationFaults_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // Faults of the calculation end with exit code 1 and one line named after the floating point
    // fault: a term of 0 divides by zero, while a rate or loan of 0 is an invalid operation.
    QTest::newRow("term 0") << args("--loan 100000 --rate 6 --term 0")
                            << QStringLiteral("calvora-calc: Floating point division by zero\n");
    QTest::newRow("rate 0") << args("--loan 100000 --rate 0 --term 360")
                            << QStringLiteral("calvora-calc: Invalid floating point operation\n");
    QTest::newRow("loan 0") << args("--loan 0 --rate 6 --term 360")
                            << QStringLiteral("calvora-calc: Invalid floating point operation\n");
    // Faults of the schedule, after the payment calculation has succeeded;
    // past December 9999 after its first month has been generated.
    QTest::newRow("schedule past December 9999")
        << args("--loan 100000 --rate 6 --term 360 --start 9999-12")
        << QStringLiteral("calvora-calc: Invalid argument to date encode\n");
    QTest::newRow("CSV past December 9999")
        << args("--loan 100000 --rate 6 --term 360 --start 9999-12 --csv")
        << QStringLiteral("calvora-calc: Invalid argument to date encode\n");
    QTest::newRow("export past December 9999")
        << args("--loan 100000 --rate 6 --term 360 --start 9999-12 --export prepayment")
        << QStringLiteral("calvora-calc: Invalid argument to date encode\n");
    // The amount itself fits in Currency, but adding the monthly payment to it does not.
    QTest::newRow("payment plus prepayment beyond Currency")
        << args("--loan 100000 --rate 6 --term 360 --start 2005-03 --prepayment 922337203685477")
        << QStringLiteral("calvora-calc: Floating point overflow\n");
}

void TestCalc::calculationFaults()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const Run run = calc(arguments);
    // Exit code 1 for a fault, with standard error holding exactly the one line.
    QCOMPARE(run.exitCode, 1);
    // Not even the results computed before the fault.
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, message);
}

void TestCalc::help_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("alone") << args("--help");
    // --help wins even among other options, and with the options needed to calculate left out.
    QTest::newRow("among other options") << args("--loan 100000 --help --rate 6");
}

void TestCalc::help()
{
    QFETCH(QStringList, arguments);

    const Run run = calc(arguments);
    // Help goes to standard output with exit code 0.
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    for (const char *option : {"--loan", "--rate", "--term", "--start", "--prepayment", "--csv"})
        QVERIFY2(run.out.contains(QLatin1String(option)), option);
    // The help has to name every key and column the program can print.
    for (const QString &key : ScheduleKeys + RowKeys)
        QVERIFY2(run.out.contains(key), qPrintable(key));
}

// The issue's example through standard input: the keys in their order, the
// figures the engine gives, and the months reconciled.
void TestCalc::planExample()
{
    // "-" makes the program read the plan from standard input.
    const Run run = calc({QStringLiteral("--plan"), QStringLiteral("-")}, QByteArray(ExamplePlan));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.endsWith(u'\n'));
    QCOMPARE(run.out.count(u'\n'), 1);
    QCOMPARE(keysInTextOrder(run.out), PlanKeys);
    const QStringList rowKeys = keysInTextOrder(run.out, 3);
    // At depth 3 the first objects are the entries of Payments, from and then amount; the last are
    // the rows, so the text ends with the last row's columns.
    QCOMPARE(rowKeys.mid(0, 2), (QStringList{QStringLiteral("from"), QStringLiteral("amount")}));
    QVERIFY(rowKeys.join(u',').endsWith(PlanRowKeys.join(u',')));
    // Target is an object at depth 2, its month followed by extra; the years begin with 2027, year
    // followed by interest.
    QVERIFY(run.out.contains(QStringLiteral(R"("Target":{"month":"2045-12","extra":")")));
    QVERIFY(run.out.contains(QStringLiteral(R"("year":2027,"interest":")")));

    using namespace calvora;
    PlanInputs inputs;
    inputs.loanAmount = Currency::fromRaw(300000 * Currency::Scale);
    inputs.interestRate = 6.5;
    inputs.termInMonth = 360;
    inputs.startYear = 2027;
    inputs.startMonth = 1;
    auto amount = [](std::int64_t whole) { return Currency::fromRaw(whole * Currency::Scale); };
    // Event months are counted from the first payment, January 2027 being month 1: January 2028 is
    // 13, December 2030 is 48, June 2030 is 42 and January 2029 is 25.
    inputs.events = {PlanEvent::monthly(amount(200), 13, 48), PlanEvent::yearly(amount(1000), 12, 2027, 2040),
                     PlanEvent::once(amount(30000), 42, PlanEffect::Recast),
                     PlanEvent::rateChange(7.5, 25, PlanRateMode::Keep)};
    // The engine's own results for the same plan are the figures the program must print.
    const PlanResult plan = ComputePlan(inputs);

    const QJsonObject out = parsedObject(run.out);
    QCOMPARE(out.value(u"MonthlyPayment").toString(), planFixed(plan.monthlyPayment));
    QCOMPARE(out.value(u"Months").toInt(), plan.months);
    QCOMPARE(out.value(u"TotalInterest").toString(), planFixed(plan.totalInterest));
    QCOMPARE(out.value(u"TotalExtra").toString(), planFixed(plan.totalExtra));
    QCOMPARE(out.value(u"TotalPaid").toString(), planFixed(plan.totalPaid));
    QCOMPARE(out.value(u"BaselineTotalInterest").toString(), planFixed(plan.baselineTotalInterest));
    QCOMPARE(out.value(u"BaselineMonths").toInt(), plan.baselineMonths);
    QCOMPARE(out.value(u"InterestSaved").toString(), planFixed(plan.interestSaved));
    QCOMPARE(out.value(u"MonthsSaved").toInt(), plan.monthsSaved);
    QCOMPARE(out.value(u"NotApplied").toArray(), QJsonArray());
    const QJsonArray payments = out.value(u"Payments").toArray();
    QCOMPARE(payments.size(), qsizetype(plan.payments.size()));
    // The second payment runs from July 2030, the month after the one-off payment with its recast
    // in June 2030.
    QCOMPARE(payments.at(1).toObject().value(u"from").toString(), QStringLiteral("2030-07"));
    QCOMPARE(payments.at(1).toObject().value(u"amount").toString(), planFixed(plan.payments.at(1).amount));
    const QJsonObject target = out.value(u"Target").toObject();
    // The extra the target needs comes from the engine, with December 2045 made into a plan month.
    const Currency extra = PayOffBy(inputs, PlanMonthOf(inputs, 2045, 12));
    QCOMPARE(target.value(u"extra").toString(), planFixed(extra));

    const QJsonArray rows = out.value(u"rows").toArray();
    QCOMPARE(rows.size(), qsizetype(plan.rows.size()));
    // The payoff month is the first seven characters, "YYYY-MM", of the last row's date.
    QCOMPARE(out.value(u"PayoffMonth").toString(),
             rows.last().toObject().value(u"PayDate").toString().left(7));
    Currency principal, extras, interest;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        const PlanRow &month = plan.rows.at(std::size_t(i));
        QCOMPARE(row.value(u"Interest").toString(), planFixed(month.interest));
        QCOMPARE(row.value(u"Balance").toString(), planFixed(month.balance));
        // The payment is interest plus principal; the extra is paid besides it.
        QCOMPARE(planMoney(row.value(u"Payment")),
                 planMoney(row.value(u"Interest")) + planMoney(row.value(u"Principal")));
        // Rows 0 to 23 are January 2027 to December 2028 at 6.5 %; from row 24, January 2029, the
        // rate is 7.5 %.
        QCOMPARE(row.value(u"Rate").toString(), i < 24 ? QStringLiteral("6.5") : QStringLiteral("7.5"));
        QCOMPARE(row.value(u"NegativeAmortization").toBool(), month.negativeAmortization);
        principal += planMoney(row.value(u"Principal"));
        extras += planMoney(row.value(u"Extra"));
        interest += planMoney(row.value(u"Interest"));
    }
    // The principal and the extras must repay exactly the loan, to the ten-thousandth.
    QCOMPARE(principal + extras, inputs.loanAmount);
    QCOMPARE(planFixed(interest), out.value(u"TotalInterest").toString());
    QCOMPARE(rows.last().toObject().value(u"Balance").toString(), QStringLiteral("0.0000"));
    Currency yearsPaid;
    for (const QJsonValue &year : out.value(u"Years").toArray())
        yearsPaid += planMoney(year.toObject().value(u"paid"));
    // The yearly amounts paid must add up to the total paid.
    QCOMPARE(planFixed(yearsPaid), out.value(u"TotalPaid").toString());
}

// The same plan from a file gives the same bytes as from standard input;
// numbers are taken as the texts they read as.
void TestCalc::planFromFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("plan.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray text(ExamplePlan);
    // The pattern must match ExamplePlan's text exactly; the loan and rate then become JSON
    // numbers, and the output must still be byte for byte the same.
    text.replace(R"("loan": "300000", "rate": "6.5")", R"("loan": 300000, "rate": 6.5)");
    file.write(text);
    file.close();
    // The file is read by its path, while the same plan as it stands goes through standard input.
    const Run fromFile = calc({QStringLiteral("--plan"), file.fileName()});
    const Run fromInput = calc({QStringLiteral("--plan"), QStringLiteral("-")}, QByteArray(ExamplePlan));
    QCOMPARE(fromFile.exitCode, 0);
    QCOMPARE(fromFile.out, fromInput.out);
}

void TestCalc::planBadInput_data()
{
    QTest::addColumn<QByteArray>("input");
    // 2 for input the program refuses, 1 for a fault during the calculation.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // a part of the one line on standard error

    const QByteArray base = R"("loan": "300000", "rate": "6.5", "term": 360, "start": "2027-01")";
    // Wraps the base keys and the extra text in braces; base holds no braces of its own.
    auto plan = [&base](const char *more) { return "{" + base + more + "}"; };
    // A valid monthly event comes first, so the event under test is always events[1], counted from
    // 0.
    auto withEvent = [&base](const char *event) {
        return "{" + base + R"(, "events": [{"kind": "monthly", "amount": "1", "from": "2028-01"}, )" +
               event + "]}";
    };

    // The message gives the offset the parser reports for the doubled comma.
    QTest::newRow("malformed JSON") << QByteArray(R"({"loan": "300000",, "rate": 6})") << 2
                                    << QStringLiteral("malformed JSON at offset 19");
    QTest::newRow("not an object") << QByteArray("[1, 2]") << 2 << QStringLiteral("not a JSON object");
    QTest::newRow("unknown key") << plan(R"(, "years": 30)") << 2 << QStringLiteral("unknown key 'years'");
    QTest::newRow("missing start") << QByteArray(R"({"loan": "1000", "rate": "6", "term": 12})") << 2
                                   << QStringLiteral("missing key 'start'");
    QTest::newRow("unknown kind") << withEvent(R"({"kind": "weekly", "amount": "1"})") << 2
                                  << QStringLiteral("events[1].kind 'weekly'");
    // mode belongs to rate events, as in ExamplePlan; a once event with it is refused.
    QTest::newRow("key of another kind")
        << withEvent(R"({"kind": "once", "amount": "1", "at": "2028-01", "mode": "keep"})") << 2
        << QStringLiteral("events[1]: unknown key 'mode'");
    QTest::newRow("negative amount") << withEvent(R"({"kind": "once", "amount": "-5", "at": "2028-01"})") << 2
                                     << QStringLiteral("events[1].amount '-5' is negative");
    // A negative loan is refused here, though the command line computes one (see results_data).
    QTest::newRow("negative loan") << QByteArray(
                                          R"({"loan": -1, "rate": "6", "term": 12, "start": "2027-01"})")
                                   << 2 << QStringLiteral("loan '-1' is negative");
    QTest::newRow("amount not a number")
        << withEvent(R"({"kind": "once", "amount": "abc", "at": "2028-01"})") << 2
        << QStringLiteral("events[1].amount 'abc' is not a valid amount");
    // Refused as an event rate, with exit code 2; a plan rate of 0 instead reaches the calculation
    // and ends with exit code 1 (see zero rate below).
    QTest::newRow("event rate 0") << withEvent(R"({"kind": "rate", "rate": "0", "at": "2028-01"})") << 2
                                  << QStringLiteral("events[1].rate '0'");
    QTest::newRow("event rate above 100") << withEvent(R"({"kind": "rate", "rate": 100.5, "at": "2028-01"})")
                                          << 2 << QStringLiteral("events[1].rate '100.5'");
    QTest::newRow("term above 32767")
        << QByteArray(R"({"loan": "1000", "rate": "6", "term": 32768, "start": "2027-01"})") << 2
        << QStringLiteral("term 32768");
    QTest::newRow("month with a slash") << withEvent(R"({"kind": "once", "amount": "1", "at": "2028/01"})")
                                        << 2 << QStringLiteral("events[1].at '2028/01'");
    QTest::newRow("month 13") << plan(R"(, "target": "2040-13")") << 2 << QStringLiteral("target '2040-13'");
    QTest::newRow("yearly month 13") << withEvent(
                                            R"({"kind": "yearly", "amount": "1", "month": 13, "from": 2028})")
                                     << 2 << QStringLiteral("events[1].month 13");
    QTest::newRow("bad effect")
        << withEvent(R"({"kind": "once", "amount": "1", "at": "2028-01", "effect": "later"})") << 2
        << QStringLiteral("events[1].effect");
    QTest::newRow("missing key of an event") << withEvent(R"({"kind": "rate", "at": "2028-01"})") << 2
                                             << QStringLiteral("events[1]: missing key 'rate'");
    // The same faults and messages as on the command line.
    QTest::newRow("zero rate") << QByteArray(
                                      R"({"loan": "1000", "rate": "0", "term": 12, "start": "2027-01"})")
                               << 1 << QStringLiteral("Invalid floating point operation");
    QTest::newRow("zero loan") << QByteArray(R"({"loan": "0", "rate": "6", "term": 12, "start": "2027-01"})")
                               << 1 << QStringLiteral("Invalid floating point operation");
    QTest::newRow("term 0") << QByteArray(R"({"loan": "1000", "rate": "6", "term": 0, "start": "2027-01"})")
                            << 1 << QStringLiteral("Floating point division by zero");
    // Exit code 1 here, where a start of 0000-03 on the command line gives 2.
    QTest::newRow("year 0") << QByteArray(R"({"loan": "1000", "rate": "6", "term": 12, "start": "0000-01"})")
                            << 1 << QStringLiteral("start '0000-01' is outside the years 1 to 9999");
    // Twelve months from June 9999 would run into the year 10000.
    QTest::newRow("plan past December 9999")
        << QByteArray(R"({"loan": "1000", "rate": "6", "term": 12, "start": "9999-06"})") << 1
        << QStringLiteral("Invalid argument to date encode");
    QTest::newRow("yearly from year 10000")
        << withEvent(R"({"kind": "yearly", "amount": "1", "month": 1, "from": 10000})") << 1
        << QStringLiteral("events[1].from 10000");
    // A target of December 2026 lies before the first payment, in January 2027.
    QTest::newRow("target before the start")
        << plan(R"(, "target": "2026-12")") << 1 << QStringLiteral("before the first payment");
    QTest::newRow("overflow") << withEvent(
                                     R"({"kind": "once", "amount": "922337203685477", "at": "2028-01"})")
                              << 1 << QStringLiteral("Floating point overflow");
}

void TestCalc::planBadInput()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    const Run run = calc({QStringLiteral("--plan"), QStringLiteral("-")}, input);
    QCOMPARE(run.exitCode, exitCode);
    // A failing plan prints nothing on standard output, not even the results computed before the
    // fault.
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(QStringLiteral("calvora-calc: ")), qPrintable(run.err));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // Standard error holds exactly one line, with no usage after it.
    QCOMPARE(run.err.count(u'\n'), 1);
}

// No GUI application is needed, because the tests only start processes and parse their output.
QTEST_GUILESS_MAIN(TestCalc)
#include "test_calc.moc"
