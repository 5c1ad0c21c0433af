// The window for bench/window-cpu.sh, which measures what it costs while it waits on a meter:
//   window_cpu reference            an empty Qt window of the same size (what any idle Qt
//                                   program costs on this display)
//   window_cpu connected            Ohmix's window, connected to the configured meter
//   window_cpu recording SAMPLES    connected, recording, with SAMPLES samples held before
//                                   the first live one (put straight into the store, which is
//                                   what an import of that many rows leaves behind)
// The configuration comes from XDG_CONFIG_HOME as for the program itself. "ready" on
// standard output tells the script that setting up is over and the waiting has begun.
#include "app/mainwid.h"
#include "core/settings/settings.h"
#include "app/mainwin.h"
#include "core/recording/recorder.h"

#include <QAction>
#include <QApplication>
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace {

QVector<double> wave(int n)
{
    QVector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = 3 + 2 * std::sin(i * 6.2832 / 86400.0) + (i % 7) * 0.01;
    return v;
}

void ready()
{
    std::puts("ready");
    std::fflush(stdout);
}

int usage()
{
    std::fputs("usage: window_cpu reference | connected | recording SAMPLES\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ohmix"));
    QApplication::setOrganizationName(QStringLiteral("Ohmix"));
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage();

    if (args.at(0) == QLatin1String("reference")) {
        QWidget idle;
        idle.resize(1700, 800);
        idle.show();
        QTimer::singleShot(0, &ready);
        return app.exec();
    }

    const bool recording = args.at(0) == QLatin1String("recording");
    if (args.at(0) != QLatin1String("connected") && !(recording && args.size() == 2))
        return usage();
    bool ok = true;
    const int held = recording ? args.at(1).toInt(&ok) : 0;
    if (!ok || held < 0)
        return usage();

    Settings windowSettings;
    MainWin window(windowSettings);
    window.show();
    MainWid *controller = window.controller();
    auto *connectAction = window.findChild<QAction *>(QStringLiteral("action_Connect"));
    if (!connectAction) {
        std::fputs("window_cpu: the window has no Connect action\n", stderr);
        return 1;
    }
    connectAction->trigger();
    if (!controller->isConnected()) {
        std::fputs("window_cpu: the configured meter did not open\n", stderr);
        return 1;
    }
    if (recording) {
        ohmix::Recorder *recorder = controller->recorder();
        controller->startSLOT();
        if (held > recorder->capacity()) {
            std::fprintf(stderr, "window_cpu: the store holds only %d samples\n", recorder->capacity());
            return 1;
        }
        recorder->replaceSamples(wave(held));
        if (!recorder->isRunning() || recorder->count() != held) {
            std::fputs("window_cpu: the recorder did not start with the samples held\n", stderr);
            return 1;
        }
    }
    QTimer::singleShot(0, &ready);
    return app.exec();
}
