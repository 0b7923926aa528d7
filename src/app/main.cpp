#include "app/NXMenuBar.h"
#include "app/Nutrofex2.h"
#include "app/Splash.h"
#include "platform/files/SafeFile.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // A save past the file-size limit is reported like any failed save; the diet stays.
    nx::KeepFileSizeLimitFromEndingTheProgram();
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nutrofex 2"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));
    QApplication::setOrganizationName(QStringLiteral("Kestrelbay Software"));
    // Closing the splash on "Continue" leaves no window until the main window shows.
    QApplication::setQuitOnLastWindowClosed(false);
    Nutrofex2::Instance();
    NXMenuBar::Instance();
    Splash::Instance();
    return QApplication::exec();
}
