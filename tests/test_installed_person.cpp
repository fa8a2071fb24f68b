// A person who is not root, with an installed copy in folders they cannot
// write (as /usr/bin is): the program starts on their own data file, a
// mortgage typed and saved by keyboard is there again after a restart, and
// nothing is written beside the program. Runs on an X display with a real
// window manager (tests/x11session.sh), driven by real keys through XTest.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

QString run(const QString &program, const QStringList &arguments, int *status = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (status)
        *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

bool xdotool(const QStringList &arguments)
{
    int status = 0;
    run(QStringLiteral("xdotool"), arguments, &status);
    return status == 0;
}

// The mortgage names in a data file, read without changing it.
QStringList namesIn(const QString &path)
{
    QStringList names;
    if (!QFileInfo::exists(path))
        return names;
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT coalesce(MortgageName, '') FROM tblMortgage ORDER BY MortgageID"), db);
            while (query.next())
                names << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return names;
}

} // namespace

class TestInstalledPerson : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keepsMortgagesInTheirOwnDataFile();
    void cleanupTestCase();

private:
    // Starts the installed program as the person and waits for its window;
    // returns its X window id.
    QString start();
    // Ctrl+Q and the closing dialog's OK; the process must end by itself.
    void quit();

    QTemporaryDir m_work;
    QString m_prefix;
    QString m_home;
    QProcess m_program;
};

void TestInstalledPerson::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "runs under tests/x11session.sh");
    // Reachable by the person: the work folder, and a home of their own.
    QVERIFY(::chmod(QFile::encodeName(m_work.path()).constData(), 0755) == 0);
    m_prefix = m_work.filePath(QStringLiteral("usr"));
    m_home = m_work.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(m_home));
    int status = 0;
    run(QStringLiteral(CMAKE_PATH), {QStringLiteral("--install"), QStringLiteral(BUILD_PATH), QStringLiteral("--prefix"),
                                     m_prefix},
        &status);
    QCOMPARE(status, 0);
    if (::geteuid() == 0) {
        QVERIFY(::chown(QFile::encodeName(m_home).constData(), Nobody, Nobody) == 0);
    } else {
        // The install belongs to this user: it is made read-only, as /usr is to a person.
        run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"), m_prefix}, &status);
        QCOMPARE(status, 0);
    }
}

void TestInstalledPerson::cleanupTestCase()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(5000);
    }
    run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), m_work.path()});
}

QString TestInstalledPerson::start()
{
    QStringList command;
    if (::geteuid() == 0)
        command << QStringLiteral("setpriv") << QStringLiteral("--reuid=%1").arg(Nobody)
                << QStringLiteral("--regid=%1").arg(Nobody) << QStringLiteral("--clear-groups");
    command << QStringLiteral("env") << QStringLiteral("HOME=") + m_home
            << QStringLiteral("XDG_DATA_HOME=") + m_home + QStringLiteral("/.local/share")
            << QStringLiteral("XDG_CONFIG_HOME=") + m_home + QStringLiteral("/.config")
            << QStringLiteral("QT_QPA_PLATFORM=xcb") << m_prefix + QStringLiteral("/bin/cvMortgage");
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(command.first(), command.mid(1));
    if (!m_program.waitForStarted(10000))
        return {};
    QString window;
    (void)QTest::qWaitFor(
        [&] {
            window = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                     QStringLiteral("--name"),
                                                     QStringLiteral("^Calvora Mortgage Calculator 4.0$")})
                         .section(u'\n', 0, 0);
            return !window.isEmpty();
        },
        20000);
    if (!window.isEmpty())
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    QTest::qWait(500);
    return window;
}

void TestInstalledPerson::quit()
{
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")});
    QTest::qWait(700);
    // The closing dialog's OK is its default button.
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY2(m_program.waitForFinished(15000), "the program did not end after the closing dialog's OK");
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
}

void TestInstalledPerson::keepsMortgagesInTheirOwnDataFile()
{
    const QString data = m_home + QStringLiteral("/.local/share/calvora/Mortgage.mdb");

    // A first start makes the person's own file and shows an empty list,
    // the name field first in line for typing.
    QVERIFY(!start().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(data), 10000);
    QCOMPARE(QFileInfo(data).ownerId(), ::geteuid() == 0 ? Nobody : ::geteuid());
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("House A")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    QTRY_COMPARE_WITH_TIMEOUT(namesIn(data), QStringList{QStringLiteral("House A")}, 10000);
    quit();

    // After a restart it is there, from the same file, and can be changed.
    QVERIFY(!start().isEmpty());
    xdotool({QStringLiteral("key"), QStringLiteral("End")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral(" again")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    QTRY_COMPARE_WITH_TIMEOUT(namesIn(data), QStringList{QStringLiteral("House A again")}, 10000);
    quit();

    // Nothing was written beside the installed program.
    QCOMPARE(QDir(m_prefix + QStringLiteral("/bin")).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("calvora-calc"), QStringLiteral("calvora-newdb"), QStringLiteral("cvMortgage")}));
}

QTEST_GUILESS_MAIN(TestInstalledPerson)
#include "test_installed_person.moc"
