#include "DatabaseLocation.h"
#include "FormSupport.h"
#include "RegionalSettings.h"
#include "WindowPlace.h"
#include "fMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <clocale>
#include <cstdio>
#include <optional>

namespace {

const char *const Usage =
    "Usage: cvMortgage [FILE]\n"
    "The Calvora Mortgage Calculator: a list of named mortgages with their monthly\n"
    "payment, totals, biweekly plan and payment schedules, kept in one database file.\n"
    "\n"
    "  FILE       the database file to open; it must exist (calvora-newdb writes a\n"
    "             fresh one). Without FILE the program opens Mortgage.mdb beside\n"
    "             itself when that is there, else the person's own file\n"
    "             $XDG_DATA_HOME/calvora/Mortgage.mdb (~/.local/share/calvora when\n"
    "             XDG_DATA_HOME is not set), which it makes the first time.\n"
    "  --help     print this text and exit\n"
    "  --version  print the program's name and version and exit\n"
    "\n"
    "Exit status: 0 after the window closes, --help or --version; 2 for an option\n"
    "or argument it does not know.\n";

// What the command line asks for: a file to open (empty: none), or an exit
// status after the text printed.
struct Request
{
    QString file;
    std::optional<int> exitStatus;
};

// Options the Qt application reads itself (the window system, the style),
// left for it; the first ones take a value.
bool isQtOption(const QString &argument, bool &takesValue)
{
    static const QStringList withValue{
        QStringLiteral("-platform"),  QStringLiteral("-platformpluginpath"), QStringLiteral("-platformtheme"),
        QStringLiteral("-plugin"),    QStringLiteral("-style"),              QStringLiteral("-stylesheet"),
        QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowtitle"), QStringLiteral("-qwindowicon"),
        QStringLiteral("-display"),   QStringLiteral("-session"),            QStringLiteral("-name"),
        QStringLiteral("-title")};
    static const QStringList flags{QStringLiteral("-reverse"), QStringLiteral("-widgetcount"),
                                   QStringLiteral("-nograb"), QStringLiteral("-dograb"), QStringLiteral("-sync")};
    QString option = argument;
    if (option.startsWith(QLatin1String("--")))
        option.remove(0, 1);
    takesValue = withValue.contains(option.section(QLatin1Char('='), 0, 0)) && !option.contains(QLatin1Char('='));
    return withValue.contains(option.section(QLatin1Char('='), 0, 0)) || flags.contains(option);
}

// Read before the application is made, so that --help and --version work in
// a terminal without a display.
Request parse(int argc, char *argv[])
{
    QStringList arguments{QStringLiteral("cvMortgage")};
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        bool takesValue = false;
        if (isQtOption(argument, takesValue)) {
            i += takesValue ? 1 : 0;
            continue;
        }
        arguments << argument;
    }
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FILE"), QString());
    Request request;
    if (!parser.parse(arguments) || parser.positionalArguments().size() > 1) {
        const QString reason = parser.errorText().isEmpty()
                                   ? QStringLiteral("only one database file can be opened")
                                   : parser.errorText();
        std::fprintf(stderr, "cvMortgage: %s\nTry 'cvMortgage --help' for more information.\n",
                     reason.toLocal8Bit().constData());
        request.exitStatus = 2;
    } else if (parser.isSet(help)) {
        std::fputs(Usage, stdout);
        request.exitStatus = 0;
    } else if (parser.isSet(version)) {
        std::puts("Calvora Mortgage Calculator 4.0");
        request.exitStatus = 0;
    } else if (!parser.positionalArguments().isEmpty()) {
        request.file = parser.positionalArguments().constFirst();
    }
    return request;
}

} // namespace

int main(int argc, char *argv[])
{
    const Request request = parse(argc, argv);
    if (request.exitStatus)
        return *request.exitStatus;

    QApplication application(argc, argv);
    calvora::platform::initApplication();
    // The desktop's icon in every size it is drawn in, and the menu entry the
    // windows belong to.
    QIcon icon;
    for (const QFileInfo &picture : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(picture.filePath());
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.calvora.MortgageCalculator"));
    // The window opens where the person left it last time.
    calvora::platform::usePersonalSettings();

    // Money, numbers and month names follow the user's regional settings.
    std::setlocale(LC_ALL, "");
    const calvora::RegionalSettings settings = calvora::RegionalSettings::fromProcessLocale();
    std::setlocale(LC_NUMERIC, "C");

    // The database file is decided once, here.
    TfrmMain window(settings, calvora::store::LocateDatabase(request.file, QCoreApplication::applicationDirPath(),
                                                             calvora::store::DataHome()));
    frmMain = &window;
    window.show();
    return application.exec();
}
