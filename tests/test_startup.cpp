// Where the program finds its database at start-up, on a real file system:
// a file named on the command line, the file beside the executable, or the
// person's own data file, made the first time and never anywhere else; and
// the window's command line, read before any window exists.

#include "DatabaseLocation.h"
#include "Errors.h"
#include "MainWindowFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sys/stat.h>
#include <unistd.h>

using namespace calvora;

namespace {

// Files and folders for one start: a named file, the executable's folder and
// the data home, all in one temporary folder.
struct Places
{
    // Everything under it is removed when the Places goes out of scope, so each start begins from
    // an empty folder.
    QTemporaryDir root;
    // Its name has a space, and its folder exists only once makeDatabase creates it.
    QString named() const { return root.filePath(QStringLiteral("named/My loans.mdb")); }
    QString program() const { return root.filePath(QStringLiteral("bin")); }
    // It lies in the folder passed to LocateDatabase as the program's folder, which makes it the
    // file beside the executable.
    QString beside() const { return root.filePath(QStringLiteral("bin/Mortgage.mdb")); }
    QString dataHome() const { return root.filePath(QStringLiteral("data")); }
    // The window is expected to open or make this file under the data home when neither a named
    // file nor a file beside the program is used.
    QString dataFile() const { return root.filePath(QStringLiteral("data/calvora/Mortgage.mdb")); }
};

// Creates a database with store::createDatabase and gives it one mortgage row named by the caller.
// The window's current MortgageName then shows which file it opened.
void makeDatabase(const QString &path, const QString &mortgage)
{
    // createDatabase is always given a folder that already exists; a failed mkpath ends the test
    // here.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    store::createDatabase(path);
    // A fresh connection name on each call keeps this connection apart from any other open
    // connection.
    const QString name = QUuid::createUuid().toString();
    {
        // The inner block destroys the database and query objects before removeDatabase, which Qt
        // otherwise reports as a connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        query.prepare(QStringLiteral("INSERT INTO tblMortgage (NameSequence, MortgageName) VALUES (1, ?)"));
        query.addBindValue(mortgage);
        QVERIFY(query.exec());
    }
    QSqlDatabase::removeDatabase(name);
}

// The tables and month rows of a file, read without ever making it.
QStringList tablesOf(const QString &path)
{
    // A missing file gives an empty list without opening anything, since an open could create the
    // file.
    if (!QFileInfo::exists(path))
        return {};
    const QString name = QUuid::createUuid().toString();
    QStringList tables;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Read-only, so this check never changes an existing file, even while the program under
        // test has it open.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(path);
        if (db.open()) {
            // Each row is a table name, a colon and a suffix. section keeps the part before the
            // first colon, so only tbl-prefixed names are listed, in name order.
            QSqlQuery query(QStringLiteral("SELECT name || ':' || (SELECT 0) FROM sqlite_master WHERE type='table' "
                                           "AND name LIKE 'tbl%' ORDER BY name"),
                            db);
            while (query.next())
                tables << query.value(0).toString().section(u':', 0, 0);
            // Appends "N months" with the row count of tblMonth. Without that table the query
            // fails, next() is false and nothing is added, so a new file made in full gives four
            // entries: three tables and the count.
            QSqlQuery months(QStringLiteral("SELECT count(*) FROM tblMonth"), db);
            if (months.next())
                tables << QStringLiteral("%1 months").arg(months.value(0).toInt());
        }
    }
    QSqlDatabase::removeDatabase(name);
    return tables;
}

// Everything under a folder, for "nothing half-made".
QStringList entriesUnder(const QString &folder)
{
    QStringList entries;
    // Hidden entries and subfolders are included, so a stray hidden or nested file would show in
    // the list.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    // Sorted so that two listings compare equal whatever order the iterator walks the folder.
    entries.sort();
    return entries;
}

// The data home on a disk that allows no changes (root), or a folder that
// does not allow new files (a person who is not root).
class ClosedDataHome
{
public:
    // Creates the folder first so it can be mounted over or have its mode changed. If neither step
    // works, isClosed stays false.
    explicit ClosedDataHome(const QString &folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        // Root can write into a folder whatever its mode bits, so for root a small read-only tmpfs
        // is mounted over the folder instead of changing its mode.
        if (::geteuid() == 0) {
            m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                                    QStringLiteral("-o"),
                                                                    QStringLiteral("size=64k,ro"),
                                                                    QStringLiteral("tmpfs"), folder}) == 0;
            m_closed = m_mounted;
        } else {
            // Mode 0555 keeps reading and entering the folder but removes write permission, so
            // nothing can be made inside it.
            m_closed = ::chmod(QFile::encodeName(folder).constData(), 0555) == 0;
        }
    }
    // Undoes the closing with a lazy unmount, or by setting mode 0755 again, so that the temporary
    // folder can be removed.
    ~ClosedDataHome()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
        else
            ::chmod(QFile::encodeName(m_folder).constData(), 0755);
    }
    bool isClosed() const { return m_closed; }

private:
    QString m_folder;
    bool m_mounted = false;
    bool m_closed = false;
};

// Each value is one row of startUpTable: what is on disk, and whether a file is named, before the
// window starts.
enum class Given
{
    NamedFile,
    NamedFileMissing,
    FileBesideProgram,
    Neither,
    NeitherDataHomeClosed
};

} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any test function.
    void initTestCase() { platform::initApplication(); }
    void dataHomeFollowsTheEnvironment_data();
    void dataHomeFollowsTheEnvironment();
    void startUpTable_data();
    void startUpTable();
    void theProgramItself();
    void commandLineWithoutADisplay_data();
    void commandLineWithoutADisplay();
};

// Each row gives XDG_DATA_HOME and the folder store::DataHome must return for it.
void TestStartUp::dataHomeFollowsTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("xdgDataHome"); // empty: unset
    QTest::addColumn<QString>("expected");
    QTest::newRow("set") << QByteArray("/srv/people/ann/data") << QStringLiteral("/srv/people/ann/data");
    QTest::newRow("set with a trailing slash") << QByteArray("/srv/data/") << QStringLiteral("/srv/data");
    QTest::newRow("unset") << QByteArray() << QDir::homePath() + QStringLiteral("/.local/share");
    // A relative value is treated the same as an unset one.
    QTest::newRow("relative, which does not count")
        << QByteArray("data") << QDir::homePath() + QStringLiteral("/.local/share");
}

void TestStartUp::dataHomeFollowsTheEnvironment()
{
    QFETCH(QByteArray, xdgDataHome);
    QFETCH(QString, expected);
    // Saved so the value can be put back before the comparison, which returns from the function if
    // it fails.
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    if (xdgDataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", xdgDataHome);
    const QString home = store::DataHome();
    // Restored before QCOMPARE, so a failed row does not leave the changed variable for later rows
    // and functions.
    qputenv("XDG_DATA_HOME", before);
    QCOMPARE(home, expected);
}

void TestStartUp::startUpTable_data()
{
    QTest::addColumn<Given>("given");
    QTest::newRow("FILE given") << Given::NamedFile;
    QTest::newRow("FILE given, missing") << Given::NamedFileMissing;
    QTest::newRow("the file beside the executable") << Given::FileBesideProgram;
    QTest::newRow("neither: the person's data file") << Given::Neither;
    QTest::newRow("neither, the data folder closed") << Given::NeitherDataHomeClosed;
}

// Lays out the files for one row, locates the database and starts the window. It then checks which
// file the window opened or what it reported, and what changed on disk.
void TestStartUp::startUpTable()
{
    QFETCH(Given, given);
    Places places;
    QVERIFY(QDir().mkpath(places.program()));
    QString named;
    switch (given) {
    case Given::NamedFile:
        makeDatabase(places.named(), QStringLiteral("Named"));
        named = places.named();
        // A file beside the program does not count when one is named.
        makeDatabase(places.beside(), QStringLiteral("Beside"));
        break;
    case Given::NamedFileMissing:
        named = places.named();
        // The file beside the program exists here too, but it must not be opened in place of the
        // missing named file.
        makeDatabase(places.beside(), QStringLiteral("Beside"));
        break;
    case Given::FileBesideProgram:
        makeDatabase(places.beside(), QStringLiteral("Beside"));
        break;
    case Given::Neither:
    case Given::NeitherDataHomeClosed:
        break;
    }
    // Declared after places and before the window fixture, so at the end the window is destroyed
    // first, then the folder is reopened, then the temporary folder is removed.
    std::optional<ClosedDataHome> closed;
    if (given == Given::NeitherDataHomeClosed) {
        closed.emplace(places.dataHome());
        // If neither a mount nor a chmod worked, the row cannot be tested and is skipped.
        if (!closed->isClosed())
            QSKIP("a data folder that allows no new files could not be made here");
    }
    // The snapshot is taken after all setup, so the later comparisons catch only what locating and
    // opening the database made.
    const QStringList before = entriesUnder(places.root.path());

    // The named path is empty in every row except the two named-file rows, which means no file was
    // given.
    const store::DatabaseLocation location = store::LocateDatabase(named, places.program(), places.dataHome());
    MainWindowFixture f;
    // The fixture's errors list collects the messages the window shows; each row checks it below.
    f.window = std::make_unique<TfrmMain>(RegionalSettings::usEnglish(), location);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));

    switch (given) {
    case Given::NamedFile:
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
        QCOMPARE(f.window->MainConnection.databasePath(), places.named());
        QCOMPARE(f.current("MortgageName"), QStringLiteral("Named"));
        // Opening the named file adds nothing to any folder, the data home included.
        QCOMPARE(entriesUnder(places.root.path()), before);
        break;
    case Given::NamedFileMissing:
        // The missing file's message; nothing made, nothing else opened.
        QCOMPARE(f.errors.size(), 1);
        QCOMPARE(f.errors.first(),
                 QStringLiteral("The database file %1 was not found. The program makes no new file in its place; "
                                "calvora-newdb writes a fresh one.")
                     .arg(places.named()));
        // No query is active, so no other file was opened in place of the missing one.
        QVERIFY(!f.window->qMortgage.isActive());
        QCOMPARE(entriesUnder(places.root.path()), before);
        break;
    case Given::FileBesideProgram:
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
        QCOMPARE(f.window->MainConnection.databasePath(), places.beside());
        QCOMPARE(f.current("MortgageName"), QStringLiteral("Beside"));
        // The data home folder is not even created when the file beside the program is used.
        QVERIFY(!QFileInfo::exists(places.dataHome()));
        break;
    case Given::Neither: {
        // Made silently; a first start shows an empty list with a new record.
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
        QCOMPARE(f.window->MainConnection.databasePath(), places.dataFile());
        // The three tables and twelve month rows show that the file was made in full.
        QCOMPARE(tablesOf(places.dataFile()),
                 (QStringList{QStringLiteral("tblAmortization"), QStringLiteral("tblMonth"),
                              QStringLiteral("tblMortgage"), QStringLiteral("12 months")}));
        // The new folder that holds the data file is not readable by other users.
        QCOMPARE(QFileInfo(QFileInfo(places.dataFile()).absolutePath()).permissions() & QFileDevice::ReadOther,
                 QFileDevice::Permissions());
        // Only the folder and the file exist under the data home, so no journal or temporary file
        // was left behind.
        QCOMPARE(entriesUnder(places.dataHome()),
                 (QStringList{QStringLiteral("calvora"), QStringLiteral("calvora/Mortgage.mdb")}));
        QCOMPARE(f.window->qMortgage.recordCount(), 0);
        // A first start offers a new record in insert state rather than an empty form.
        QCOMPARE(f.window->qMortgage.state(), store::Query::State::Insert);
        // A mortgage typed and saved is there at the next start, from the same file.
        f.window->qMortgage.field(u"MortgageName").setString(QStringLiteral("House A"));
        f.button("btnSave")->click();
        // The save must report no error before the second start is checked.
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
        struct stat first {};
        // Records the inode of the saved file. After the restart it is compared to show that the
        // same file was reopened and not replaced.
        QCOMPARE(::stat(QFile::encodeName(places.dataFile()).constData(), &first), 0);
        // Destroying the window closes its connection before the file is located and opened again.
        f.window.reset();
        // A second locate, with nothing named and nothing beside the program, must find the file
        // made by the first start.
        const store::DatabaseLocation again = store::LocateDatabase(QString(), places.program(), places.dataHome());
        QCOMPARE(again.path, places.dataFile());
        f.window = std::make_unique<TfrmMain>(RegionalSettings::usEnglish(), again);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
        QCOMPARE(f.current("MortgageName"), QStringLiteral("House A"));
        struct stat second {};
        QCOMPARE(::stat(QFile::encodeName(places.dataFile()).constData(), &second), 0);
        // An equal inode means the second start neither recreated nor replaced the file.
        QCOMPARE(second.st_ino, first.st_ino);
        break;
    }
    case Given::NeitherDataHomeClosed:
        // A clear message naming the folder; nothing half-made.
        QCOMPARE(f.errors.size(), 1);
        // The message must start by naming the file it could not create, and its further text must
        // include the data home folder.
        QVERIFY2(f.errors.first().startsWith(
                     QStringLiteral("Could not create the database file %1. ").arg(places.dataFile())),
                 qPrintable(f.errors.first()));
        QVERIFY2(f.errors.first().contains(places.dataHome()), qPrintable(f.errors.first()));
        QVERIFY(!f.window->qMortgage.isActive());
        // The closed data home stays empty: no folder and no partial file.
        QCOMPARE(entriesUnder(places.dataHome()), QStringList());
        break;
    }
}

void TestStartUp::theProgramItself()
{
    // The real program, copied into a folder of its own: without a file
    // beside it, it makes the person's data file once; a second start opens
    // the same file; a named file that is missing is never made.
    Places places;
    QVERIFY(QDir().mkpath(places.program()));
    // The executable is copied into places.program(), so the folder beside it is one the test
    // controls, and it holds no database.
    const QString program = places.program() + QStringLiteral("/cvMortgage");
    QVERIFY(QFile::copy(QStringLiteral(CVMORTGAGE_PATH), program));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the program's data home into the temporary folder, away from the person's real data.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), places.dataHome());
    // The offscreen platform lets the window start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Runs the program until the condition holds (or for the time given
    // when there is none), then ends it.
    auto start = [&](const QStringList &arguments, const std::function<bool()> &until, int ms) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // If the program fails to start, the lambda returns false, which fails the QVERIFY around
        // the call.
        if (!process.waitForStarted(10000))
            return false;
        // With a condition, the lambda polls it for up to ms milliseconds. Without one, it waits
        // the full time and counts that as reached.
        const bool reached = until ? QTest::qWaitFor(until, ms) : (QTest::qWait(ms), true);
        // The program is always ended by force, since nothing asks it to quit.
        process.kill();
        process.waitForFinished(10000);
        return reached;
    };
    // Waits up to 20 seconds for the data file to hold its three tables and the month count.
    QVERIFY(start({}, [&] { return tablesOf(places.dataFile()).size() == 4; }, 20000));
    struct stat first {};
    QCOMPARE(::stat(QFile::encodeName(places.dataFile()).constData(), &first), 0);
    // The second start gets 1.5 seconds to open the existing file. The inode check below shows the
    // file was not replaced.
    QVERIFY(start({}, nullptr, 1500));
    struct stat second {};
    QCOMPARE(::stat(QFile::encodeName(places.dataFile()).constData(), &second), 0);
    QCOMPARE(second.st_ino, first.st_ino);
    QCOMPARE(entriesUnder(places.dataHome()),
             (QStringList{QStringLiteral("calvora"), QStringLiteral("calvora/Mortgage.mdb")}));

    // A named file that is missing: the program waits on its message, and
    // nothing is made anywhere.
    QVERIFY(QFile::remove(places.dataFile()));
    // Taken after the data file is removed, so a file made by the next start would show as a new
    // entry.
    const QStringList before = entriesUnder(places.root.path());
    // The named file's folder does not exist, and the program must create neither that folder nor
    // the data file.
    QVERIFY(start({places.named()}, nullptr, 1500));
    QCOMPARE(entriesUnder(places.root.path()), before);
}

// Each row gives the arguments, the expected exit status and the expected first line of output.
void TestStartUp::commandLineWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // the first line on standard output, or on standard error for status 2
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("Usage: cvMortgage [FILE]");
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0
                               << QStringLiteral("Calvora Mortgage Calculator 4.0");
    // The message names the option without its leading dashes.
    QTest::newRow("an unknown option") << QStringList{QStringLiteral("--colour")} << 2
                                       << QStringLiteral("cvMortgage: Unknown option 'colour'.");
    // Naming more than one file is refused with status 2.
    QTest::newRow("two files") << QStringList{QStringLiteral("a.mdb"), QStringLiteral("b.mdb")} << 2
                               << QStringLiteral("cvMortgage: only one database file can be opened");
}

void TestStartUp::commandLineWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no display variables and no platform set, any attempt to make a window would fail, so
    // these rows pass only if the command line is handled before a window exists.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CVMORTGAGE_PATH), arguments);
    // The program must end by itself within 10 seconds, since there is no window to wait on.
    QVERIFY(process.waitForFinished(10000));
    // A normal exit rules out a crash before the exit code is compared.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    // Rows with status 2 are read from standard error; the others are read from standard output.
    const QString text = QString::fromLocal8Bit(status == 2 ? process.readAllStandardError()
                                                            : process.readAllStandardOutput());
    // Only the first line is compared, so any further lines of help text do not matter.
    QCOMPARE(text.section(u'\n', 0, 0), out);
}

// QTEST_MAIN builds the application object that the window needs.
QTEST_MAIN(TestStartUp)
#include "test_startup.moc"
