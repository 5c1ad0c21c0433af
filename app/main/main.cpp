// SPDX-License-Identifier: GPL-3.0-or-later
// Ohmix: program entry.
#include "app/mainwin.h"
#include "app/mainwid.h"
#include "app/messagehandler.h"
#include "core/settings/settings.h"
#include "app/tipdlg.h"
#include "app/translations.h"
#include "app/welcome.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTranslator>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    qInstallMessageHandler(ohmixMessageHandler);
    // A file-size limit makes an export fail with "File too large", and an export into a
    // pipe whose reader has gone fails with "Broken pipe", instead of ending the program
    // together with the recording it holds.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 scales by the screen's device pixel ratio by itself; Qt 5 only when asked, so that
    // icons, the LCD digits and the graph grow with the text on a high-density screen.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ohmix"));
    QApplication::setApplicationVersion(QStringLiteral(OHMIX_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Ohmix"));
    // The window belongs to its launcher (desktop entry org.ohmix.Ohmix.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ohmix.Ohmix"));

    // The tips keep their source language: they are built before any translator exists.
    TipDlg::tips();

    const QString locale = QLocale::system().name();
    QTranslator qtTranslator;
    QTranslator appTranslator;
    const bool qtLoaded = qtTranslator.load(QStringLiteral("qt_%1").arg(locale),
                                            ohmix::frameworkTranslationsDir());
    // "./" first, then the installed translations of the program.
    const bool appLoaded = ohmix::loadProgramTranslation(appTranslator, locale);
    // Half a translation would mix languages: either both or neither.
    if (qtLoaded && appLoaded && !qtTranslator.isEmpty() && !appTranslator.isEmpty()) {
        QApplication::installTranslator(&qtTranslator);
        QApplication::installTranslator(&appTranslator);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QApplication::translate("main", "Reads, shows and records a digital multimeter."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption console(QStringLiteral("console"),
                                     QApplication::translate("main", "Dump every received frame as hexadecimal bytes on standard output."));
    parser.addOption(console);
    const QCommandLineOption profile(
        QStringLiteral("profile"),
        QApplication::translate("main", "Use the configuration file, journal and window title of profile NAME, so that "
                                        "several meters record side by side."),
        QStringLiteral("NAME"));
    parser.addOption(profile);
    // The profile names the configuration file that the window reads as it is built; the
    // rest of the command line is judged once it is.
    parser.parse(QApplication::arguments());
    // Help and version need no window, nor its configuration.
    if (parser.isSet(help))
        parser.showHelp(0);
    if (parser.isSet(version))
        parser.showVersion();
    if (parser.isSet(profile)) {
        const QString name = parser.value(profile);
        if (!Settings::validProfileName(name)) {
            const int bytes = QFile::encodeName(name).size();
            const QString text = bytes > Settings::MaxProfileNameBytes
                ? QApplication::translate("main", "Invalid profile name '%1': it has %2 bytes, at most %3 are allowed.")
                      .arg(name)
                      .arg(bytes)
                      .arg(Settings::MaxProfileNameBytes)
                : QApplication::translate("main", "Invalid profile name '%1': a plain file name is needed.").arg(name);
            std::fprintf(stderr, "%s\n", qPrintable(text));
            return 1;
        }
        Settings::setProfile(name);
    }

    // The one configuration store of the run, lent to the window and its dialogs: an old
    // ~/.ohmixrc is converted into it, then the start-up notices (first run, upgrade,
    // conversion) are shown before any window.
    Settings settings(nullptr, QDir::homePath() + QLatin1String("/.ohmixrc"));
    welcome::show(settings);
    MainWin window(settings);

    parser.process(app); // an unknown option ends the program with exit code 1
    if (parser.isSet(console))
        window.setConsoleLogging(true);

    window.show();
    // A fixed start position, unless the window has just been put where the user left it.
    if (!window.positionRestored())
        window.move(100, 100);
    window.controller()->offerRestore();

    return app.exec();
}
