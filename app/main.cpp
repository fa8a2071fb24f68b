#include "FormSupport.h"
#include "RegionalSettings.h"
#include "fMain.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <clocale>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    calvora::platform::initApplication();
    // The desktop's icon in every size it is drawn in, and the menu entry the
    // windows belong to.
    QIcon icon;
    for (const QFileInfo &picture : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(picture.filePath());
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.calvora.MortgageCalculator"));

    // Money, numbers and month names follow the user's regional settings.
    std::setlocale(LC_ALL, "");
    const calvora::RegionalSettings settings = calvora::RegionalSettings::fromProcessLocale();
    std::setlocale(LC_NUMERIC, "C");

    TfrmMain window(settings);
    frmMain = &window;
    window.show();
    return application.exec();
}
