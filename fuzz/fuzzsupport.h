// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers shared by the fuzz targets: the application object that Qt classes need,
// and a check that aborts with a message so that libFuzzer keeps the input.

#include <QCoreApplication>
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

// Debug lines and warnings about odd input are expected by the thousand while fuzzing;
// writing them would only slow the run. Critical and fatal messages still appear.
inline void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

inline void installQuietMessages()
{
    if (!qEnvironmentVariableIsSet("OHMIX_FUZZ_VERBOSE"))
        qInstallMessageHandler(quietMessages);
}

// A QCoreApplication for targets that need only Qt Core, created on first use and kept
// for the whole run (libFuzzer calls the target many times in one process).
inline void ensureCoreApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    installQuietMessages();
}

#ifdef QT_WIDGETS_LIB
// A QApplication on the offscreen platform for targets that build widgets.
inline void ensureWidgetApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    installQuietMessages();
}
#endif

// A broken invariant: print what broke and abort, which libFuzzer reports as a crash.
[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

inline void check(bool condition, const char *what)
{
    if (!condition)
        fail(what);
}

} // namespace fuzzsupport
