// Files written at a person's request (an exported schedule, the chart's
// picture, a PDF) never replace the database or anything that is not a
// regular file, are written whole or not at all, and a failure names its
// cause.

#include "Errors.h"
#include "MainWindowFixture.h"
#include "ScheduleChart.h"
#include "SchedulePrint.h"
#include "WholeFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace calvora;

namespace {

// Tests that saving a schedule, the chart's picture or a PDF refuses the database, its SQLite
// companions and any target that is not a regular file. They also check that a failed save leaves
// the old file and no ".*.part" file behind, and that each failure message names its cause. Some
// tests call platform::checkSaveTarget and platform::writeWholeFile directly. Others drive the
// window's three writers through SaveFixture and saveThrough, queueing the names the save dialogs
// will return. Permission failures are checked by running this same program with --write as a
// separate process. Tests that need root, to mount a tmpfs or make device nodes, skip without it.
const QString WorkedExample = QStringLiteral(
    "UPDATE tblMortgage SET HouseAmount=1000000000, DownPayment=0, LoanAmount=1000000000, InterestRate=6, "
    "TermInMonth=360, MonthlyPayment=5995505, TotalPayment=2158381800, TotalInterest=1158381800, "
    "Prepayment=1000000 WHERE MortgageID=1");

// Returns an empty array when the file cannot be opened. The SHA-256 digest lets a test compare
// the whole database before and after a save.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// An absent or unreadable file reads as an empty array, the same as an empty file.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fails the test unless the file opens and every byte is written.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A writer's failure as the person reads it; empty when it wrote.
QString failureOf(const std::function<void()> &write)
{
    // Only Error is caught; any other exception reaches the test framework.
    try {
        write();
    } catch (const Error &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Files in a folder that a writer left behind beside its target.
QStringList leftovers(const QString &folder)
{
    // QDir::Hidden is needed because the pattern's names start with a dot. Only names matching
    // ".*.part" count as leftovers.
    return QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
}

// A small disk of its own (a tmpfs), so that a write can run out of space.
// Mounting needs root, which CI has.
class SmallDisk
{
public:
    // The temporary folder is opened to 0755 so that a user other than root can reach the mount
    // point. The tmpfs itself is mounted with mode 0777, so that user can also create files on it.
    // m_mounted is true only when mount exits with 0, and tests skip on false.
    explicit SmallDisk(int kib, bool readOnly = false)
    {
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther);
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=%1k,mode=0777").arg(kib), QStringLiteral("tmpfs"),
                                       m_dir.path()}) == 0;
        m_readOnly = readOnly;
    }
    // The destructor body runs before m_dir is destroyed, so the disk is unmounted before the
    // folder is removed. "-l" detaches it even if a file on it is still open.
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir.path()});
    }
    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Makes the disk read-only from now on.
    bool remountReadOnly() const
    {
        // Returns true only when mount exits with 0.
        return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"),
                                                           m_dir.path()}) == 0;
    }
    // Fills the disk to within free bytes of its end.
    void fill(qint64 free) const
    {
        // Writes 4096-byte blocks until a write fails or writes nothing, then truncates the filler
        // by free bytes. With free = 8192, the filler ends 8 KiB short of the size that filled the
        // disk. With free = 0 the disk stays full. std::max keeps the length from going negative
        // when free exceeds what was written.
        const QByteArray filler = m_dir.filePath(QStringLiteral("filler")).toLocal8Bit();
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        const QByteArray block(4096, 'x');
        qint64 size = 0;
        for (;;) {
            const ssize_t written = ::write(fd, block.constData(), std::size_t(block.size()));
            if (written <= 0)
                break;
            size += written;
        }
        QVERIFY(::ftruncate(fd, std::max<qint64>(0, size - free)) == 0);
        ::close(fd);
    }

private:
    // This folder is the mount point; its contents before mounting are hidden while the tmpfs is
    // on it.
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_readOnly = false;
};

// The window on the worked example with its schedule made.
class SaveFixture : public MainWindowFixture
{
public:
    // The UPDATE fills mortgage 1 with the same loan as the core's worked example, its amounts as
    // whole ten-thousandths (MonthlyPayment 5995505 is 599.5505).
    SaveFixture()
    {
        store.addMortgages({{1, QStringLiteral("First"), 2004, 1}});
        store.exec({WorkedExample});
    }
    // The schedule is generated before returning, so each writer has rows to save.
    TfrmMain &showWithSchedule()
    {
        TfrmMain &shown = show();
        button("btnGenerate")->click();
        child<QTabWidget>("pgMort")->setCurrentIndex(1);
        return shown;
    }
};

// Selects a branch of saveThrough and the row-tag word from writerName.
enum class Writer
{
    Export,
    Picture,
    Pdf
};

// Saves through one of the window's three writers, the file names queued
// for its save dialog (the print dialog names the PDF's first file).
void saveThrough(Writer writer, SaveFixture &f, const QString &path, const QStringList &thenAsked)
{
    // For Export and Picture, path is the first name the save dialog returns and the queue answers
    // any dialog that comes back. For the PDF the printer already holds path, so the queue answers
    // only the dialogs that follow a refusal.
    TfrmMain &window = *f.window;
    QStringList queue = thenAsked;
    switch (writer) {
    case Writer::Export:
        platform::setNextSaveFileNames(QStringList{path} + queue);
        QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
        break;
    case Writer::Picture: {
        window.showChart();
        auto *chart = window.findChild<TfrmChart *>();
        QVERIFY(chart);
        platform::setNextSaveFileNames(QStringList{path} + queue);
        QTest::mouseClick(chart->findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
        chart->close();
        break;
    }
    case Writer::Pdf: {
        // The preview's print dialog with "print to file": the printer names
        // the file and prints.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        platform::setNextSaveFileNames(queue);
        platform::guarded([&] {
            PrintRequested(printer, &window, window.tvAmort,
                           ScheduleTitleOf(window.qMortgage, window.tvAmort,
                                           window.scheduleColumns(window.tvAmort),
                                           window.MainConnection.regionalSettings()),
                           window.keptFiles());
        });
        break;
    }
    }
}

// Gives the lowercase word used in data-row tags such as "pdf, hardlink". An empty string is
// returned only for a value outside the three cases.
const char *writerName(Writer writer)
{
    switch (writer) {
    case Writer::Export:
        return "export";
    case Writer::Picture:
        return "picture";
    case Writer::Pdf:
        return "pdf";
    }
    return "";
}

} // namespace

class TestSaveFiles : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test in this class.
    void initTestCase() { platform::initApplication(); }

    void neverOverTheDatabase_data();
    void neverOverTheDatabase();
    void onlyRegularFilesAreReplaced_data();
    void onlyRegularFilesAreReplaced();
    void eachWriterRefusesTheDatabaseAndAsksAgain_data();
    void eachWriterRefusesTheDatabaseAndAsksAgain();
    void aFullDiskLeavesTheOldFileWhole_data();
    void aFullDiskLeavesTheOldFileWhole();
    void writeFailuresNameTheirCause_data();
    void writeFailuresNameTheirCause();
};

// Paths that reach the database itself expect the database message. The -journal, -wal and -shm
// names expect the companion message, even when that file does not exist or is spelled in another
// case.
void TestSaveFiles::neverOverTheDatabase_data()
{
    // How the target is made from the database's folder and path, and what
    // the refusal says.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("said");
    const QString database = QStringLiteral("is the mortgage database; choose another file.");
    const QString companion = QStringLiteral("is a file SQLite keeps beside the mortgage database");
    QTest::newRow("by its name") << "name" << database;
    QTest::newRow("through ./") << "dot" << database;
    QTest::newRow("through ..") << "dotdot" << database;
    QTest::newRow("a symbolic link") << "symlink" << database;
    QTest::newRow("a link to a link") << "symlink2" << database;
    QTest::newRow("a hard link") << "hardlink" << database;
    QTest::newRow("the journal, there") << "journal-hardlink" << companion;
    QTest::newRow("the journal's name, not there") << "journal-name" << companion;
    QTest::newRow("the WAL's name in other case") << "wal-case" << companion;
    QTest::newRow("a link to the shared memory's name") << "shm-dangling" << companion;
}

// The "dot" and "dotdot" cases rely on the database being Mortgage.mdb in the store's folder.
// "dotdot" climbs out of the folder and back in by its own name.
void TestSaveFiles::neverOverTheDatabase()
{
    QFETCH(QString, how);
    QFETCH(QString, said);
    StoreFixture store;
    const QString folder = store.folder();
    const QString database = store.path();
    QTemporaryDir elsewhere;
    QString target;
    if (how == QLatin1String("name")) {
        target = database;
    } else if (how == QLatin1String("dot")) {
        target = folder + QStringLiteral("/./Mortgage.mdb");
    } else if (how == QLatin1String("dotdot")) {
        target = folder + QStringLiteral("/../") + QFileInfo(folder).fileName() + QStringLiteral("/Mortgage.mdb");
    } else if (how == QLatin1String("symlink")) {
        target = elsewhere.filePath(QStringLiteral("schedule.csv"));
        QVERIFY(QFile::link(database, target));
    } else if (how == QLatin1String("symlink2")) {
        QVERIFY(QFile::link(database, elsewhere.filePath(QStringLiteral("first"))));
        target = elsewhere.filePath(QStringLiteral("second.pdf"));
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("first")), target));
    } else if (how == QLatin1String("hardlink")) {
        target = folder + QStringLiteral("/schedule.csv");
        // A hard link shares the database's inode under a new name, so a check of the name alone
        // would let it through.
        QCOMPARE(::link(QFile::encodeName(database).constData(), QFile::encodeName(target).constData()), 0);
    } else if (how == QLatin1String("journal-hardlink")) {
        // The journal is created empty first, because a hard link needs an existing file.
        writeFile(database + QStringLiteral("-journal"), QByteArray());
        target = folder + QStringLiteral("/picture.png");
        QCOMPARE(::link(QFile::encodeName(database + QStringLiteral("-journal")).constData(),
                        QFile::encodeName(target).constData()),
                 0);
    } else if (how == QLatin1String("journal-name")) {
        target = database + QStringLiteral("-journal");
    } else if (how == QLatin1String("wal-case")) {
        target = folder + QStringLiteral("/MORTGAGE.MDB-WAL");
    } else if (how == QLatin1String("shm-dangling")) {
        target = elsewhere.filePath(QStringLiteral("picture.png"));
        // The -shm file is never created, so this link dangles; it must still be refused by where
        // it points.
        QVERIFY(QFile::link(database + QStringLiteral("-shm"), target));
    }
    const QByteArray before = contents(database);
    // Hidden files are listed too, so a stray temporary file shows up in the comparison.
    const QStringList filesBefore = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    const platform::KeptFiles kept = platform::KeptFiles::ofDatabase(database);

    // The refusal is checked twice: once from the check alone and once from the writer. The
    // writer's message must begin with the "schedule" word it was given and carry the same cause.
    const QString refused = failureOf([&] { platform::checkSaveTarget(target, kept); });
    QVERIFY2(refused.contains(said), qPrintable(refused));
    const QString written = failureOf([&] {
        platform::writeWholeFile(target, QByteArrayLiteral("Row,Month\r\n"), QStringLiteral("schedule"), kept);
    });
    QVERIFY2(written.startsWith(QStringLiteral("Cannot write the schedule to ")) && written.contains(said),
             qPrintable(written));
    // After both calls the database bytes and the folder's file list are unchanged, and no part
    // file remains.
    QCOMPARE(contents(database), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), filesBefore);
    QVERIFY(leftovers(folder).isEmpty());
}

// Each message names what the target is.
void TestSaveFiles::onlyRegularFilesAreReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("a folder") << "folder" << "is a folder, not a file a save can replace";
    QTest::newRow("a named pipe") << "fifo" << "is a named pipe, not a file a save can replace";
    QTest::newRow("a socket") << "socket" << "is a socket, not a file a save can replace";
    // Devices of the test's own, made like /dev/full and /dev/null: a writer
    // that replaced them must not take the machine's own with it.
    QTest::newRow("a device like /dev/full") << "full" << "is a device, not a file a save can replace";
    QTest::newRow("a device like /dev/null") << "null" << "is a device, not a file a save can replace";
    QTest::newRow("a link to a device") << "link-dev" << "is a device, not a file a save can replace";
}

// KeptFiles() is passed with no database, so only the kind of target can cause the refusal.
void TestSaveFiles::onlyRegularFilesAreReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QTemporaryDir folder;
    QString target = folder.filePath(QStringLiteral("target"));
    int socketFd = -1;
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(target));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
    } else if (kind == QLatin1String("socket")) {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(target);
        // Strictly less, so the zeroed sun_path keeps a terminating NUL after the name.
        QVERIFY(std::size_t(name.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        // bind creates the socket's file at target.
        QCOMPARE(::bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    } else {
        // Character devices 1,7 (full) and 1,3 (null); making them needs root.
        const QString device = folder.filePath(QStringLiteral("device"));
        const dev_t number = kind == QLatin1String("null") ? makedev(1, 3) : makedev(1, 7);
        // Devices are made in the test's folder, not under /dev. Without root mknod fails and the
        // row is skipped.
        if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, number) != 0)
            QSKIP("making a device node needs root");
        // For link-dev, target is a symbolic link to the device, and the message must still call
        // it a device.
        if (kind == QLatin1String("link-dev"))
            QVERIFY(QFile::link(device, target));
        else
            target = device;
    }
    struct stat before {};
    // stat follows symbolic links, so for link-dev it reads the device node itself.
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &before), 0);

    const QString message = failureOf([&] {
        platform::writeWholeFile(target, QByteArrayLiteral("bytes"), QStringLiteral("schedule"),
                                 platform::KeptFiles());
    });
    QVERIFY2(message.contains(said), qPrintable(message));
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &after), 0);
    // The same inode, mode and device number show the node was not replaced by a new regular file.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_rdev, before.st_rdev);
    QVERIFY(leftovers(folder.path()).isEmpty());
    // The socket is closed only after the checks, so its file stays bound while the writer runs.
    if (socketFd >= 0)
        ::close(socketFd);
}

void TestSaveFiles::eachWriterRefusesTheDatabaseAndAsksAgain_data()
{
    // Three writers by three ways of reaching the database make nine rows.
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QString>("how");
    for (Writer writer : {Writer::Export, Writer::Picture, Writer::Pdf}) {
        for (const char *how : {"name", "hardlink", "symlink"})
            QTest::addRow("%s, %s", writerName(writer), how) << writer << QString::fromLatin1(how);
    }
}

// The hard link is made inside the store's folder, so leftovers there would show up. The symbolic
// link is made elsewhere.
void TestSaveFiles::eachWriterRefusesTheDatabaseAndAsksAgain()
{
    QFETCH(Writer, writer);
    QFETCH(QString, how);
    SaveFixture f;
    f.showWithSchedule();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
    const QString database = f.store.path();
    QTemporaryDir elsewhere;
    QString target = database;
    if (how == QLatin1String("hardlink")) {
        target = f.store.folder() + QStringLiteral("/schedule.out");
        QCOMPARE(::link(QFile::encodeName(database).constData(), QFile::encodeName(target).constData()), 0);
    } else if (how == QLatin1String("symlink")) {
        target = elsewhere.filePath(QStringLiteral("schedule.out"));
        QVERIFY(QFile::link(database, target));
    }
    const QByteArray before = fileHash(database);
    const QString chosen = elsewhere.filePath(QStringLiteral("chosen"));

    // The dialog comes back after the refusal; the file then chosen is written.
    saveThrough(writer, f, target, {chosen});
    // The one error is the refusal; writing the chosen file raised none.
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors.first().contains(QStringLiteral("is the mortgage database; choose another file.")),
             qPrintable(f.errors.first()));
    QCOMPARE(fileHash(database), before);
    QVERIFY(QFileInfo(chosen).size() > 0);
    QVERIFY(leftovers(f.store.folder()).isEmpty());

    // Cancelling the dialog that came back writes nothing.
    f.errors.clear();
    // The chosen file is removed first, so its absence after the cancel shows that nothing was
    // written.
    QVERIFY(QFile::remove(chosen));
    saveThrough(writer, f, target, {QString()});
    // The refusal is still reported once before the cancelled dialog.
    QCOMPARE(f.errors.size(), 1);
    QCOMPARE(fileHash(database), before);
    QVERIFY(!QFile::exists(chosen));
    // The program still reads its file.
    f.window->qMortgage.requery();
    QCOMPARE(f.current("MortgageName"), QStringLiteral("First"));
}

void TestSaveFiles::aFullDiskLeavesTheOldFileWhole_data()
{
    QTest::addColumn<Writer>("writer");
    // Each writer runs on a full disk and on one with 8192 bytes left.
    QTest::addColumn<int>("free"); // bytes left on the disk
    for (Writer writer : {Writer::Export, Writer::Picture, Writer::Pdf}) {
        QTest::addRow("%s, no space", writerName(writer)) << writer << 0;
        QTest::addRow("%s, 8 KiB", writerName(writer)) << writer << 8192;
    }
}

void TestSaveFiles::aFullDiskLeavesTheOldFileWhole()
{
    QFETCH(Writer, writer);
    QFETCH(int, free);
    // The disk holds 256 KiB.
    SmallDisk disk(256);
    if (!disk.isMounted())
        QSKIP("mounting a small disk (tmpfs) needs root");
    SaveFixture f;
    f.showWithSchedule();
    const QString target = disk.filePath(QStringLiteral("schedule.out"));
    // The old file is written before the disk is filled, so it already holds its space.
    writeFile(target, QByteArrayLiteral("the old file"));
    disk.fill(free);

    // The queue is empty, so no dialog answers again after the failure.
    saveThrough(writer, f, target, {});
    QCOMPARE(f.errors.size(), 1);
    // The message must name the target itself, and the old contents must survive whole.
    QVERIFY2(f.errors.first().contains(
                 QStringLiteral("There is not enough space on the disk for %1.").arg(target)),
             qPrintable(f.errors.first()));
    QCOMPARE(contents(target), QByteArrayLiteral("the old file"));
    QVERIFY(leftovers(disk.path()).isEmpty());
}

void TestSaveFiles::writeFailuresNameTheirCause_data()
{
    // In the expected text, %1 becomes the target and %2 its folder. It follows "Cannot write the
    // schedule to <target>. ".
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("said");
    QTest::newRow("a read-only disk") << "read-only disk" << "%2 is read-only: the disk it is on does not allow changes.";
    QTest::newRow("a folder without new files") << "closed folder" << "The folder %2 does not allow new files.";
    QTest::newRow("a read-only file") << "read-only file" << "%1 is read-only; choose another file, or make it writable.";
    QTest::newRow("a missing folder") << "missing folder" << "The folder %2 does not exist.";
}

void TestSaveFiles::writeFailuresNameTheirCause()
{
    QFETCH(QString, where);
    QFETCH(QString, said);
    // The disk holds 64 KiB. The folder and file made on it start writable by everyone (0777 and
    // 0666), and each row then takes away one thing a write needs.
    SmallDisk disk(64);
    if (!disk.isMounted())
        QSKIP("mounting a small disk (tmpfs) needs root");
    QString folder = disk.filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkdir(folder));
    QString target = folder + QStringLiteral("/schedule.csv");
    writeFile(target, QByteArrayLiteral("old"));
    // Permissions are tried by a user who is not root, as the person is.
    QStringList asPerson;
    // Under root, setpriv runs the writer as uid and gid 65534 with no extra groups, so the
    // permission bits apply. Otherwise the writer runs as the current user.
    if (::geteuid() == 0)
        asPerson = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                    QStringLiteral("--clear-groups")};
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    ::chmod(QFile::encodeName(target).constData(), 0666);
    if (where == QLatin1String("read-only disk")) {
        QVERIFY(disk.remountReadOnly());
    } else if (where == QLatin1String("closed folder")) {
        ::chmod(QFile::encodeName(folder).constData(), 0555);
        // The folder allows no new entries, so the target is a file that does not exist yet.
        target = folder + QStringLiteral("/new.csv");
    } else if (where == QLatin1String("read-only file")) {
        ::chmod(QFile::encodeName(target).constData(), 0444);
    } else if (where == QLatin1String("missing folder")) {
        // folder now names a path that is never created, and %2 in the expected message becomes
        // that path.
        folder = disk.filePath(QStringLiteral("gone"));
        target = folder + QStringLiteral("/schedule.csv");
    }
    // This test program writes as a separate process, as that person.
    QProcess writer;
    const QStringList command = asPerson + QStringList{QCoreApplication::applicationFilePath(),
                                                       QStringLiteral("--write"), target};
    writer.start(command.first(), command.mid(1));
    // The child has 20 seconds; it prints the failure on standard output and exits with 1.
    QVERIFY(writer.waitForFinished(20000));
    const QString message = QString::fromUtf8(writer.readAllStandardOutput()).trimmed();
    QCOMPARE(writer.exitCode(), 1);
    QCOMPARE(message, QStringLiteral("Cannot write the schedule to %1. ").arg(target) +
                          QString(said).replace(QLatin1String("%1"), target).replace(QLatin1String("%2"), folder));
    // A target that never existed is not checked; one that did must still hold "old".
    if (QFile::exists(target))
        QCOMPARE(contents(target), QByteArrayLiteral("old"));
    QVERIFY(leftovers(folder).isEmpty());
}

// Run with --write PATH, the program writes a file as the whole-file writer
// does and prints the message of a failure (the test above runs it as a user
// who is not root).
int main(int argc, char *argv[])
{
    // Exactly two arguments are required, so the test runner's own options never reach this
    // branch. It needs no GUI, so QCoreApplication is enough.
    if (argc == 3 && qstrcmp(argv[1], "--write") == 0) {
        QCoreApplication application(argc, argv);
        try {
            // The "schedule" word gives the message's opening "Cannot write the schedule to ".
            // KeptFiles() names no database to protect.
            platform::writeWholeFile(QString::fromLocal8Bit(argv[2]), QByteArrayLiteral("new"),
                                     QStringLiteral("schedule"), platform::KeptFiles());
        } catch (const Error &e) {
            // The message goes to standard output, which the test reads and trims.
            std::printf("%s\n", e.what());
            return 1;
        }
        return 0;
    }
    // Otherwise the program runs the tests above under a QApplication, which the window fixtures
    // need.
    QApplication application(argc, argv);
    TestSaveFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_savefiles.moc"
