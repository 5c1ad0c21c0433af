// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small observations of the test process itself, and programs run to their end.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <signal.h>
#include <sys/resource.h>

// Everything written so far to a temporary stream (tmpfile()) that stood in for
// standard output or standard error.
inline QByteArray streamContents(std::FILE *f)
{
    std::fflush(f);
    std::rewind(f);
    QByteArray all;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        all.append(buffer, int(n));
    return all;
}

// CPU time (user and system) this process has used so far, in seconds.
inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What a program run to its end wrote, and its exit code: -1 when it did not start, crashed
// or was killed for taking longer than its time.
struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs program with args, input as its whole standard input, in env; waits up to timeoutMs
// for its end.
inline ProcessRun runProcess(const QString &program, const QStringList &args, int timeoutMs = 30000,
                             const QByteArray &input = QByteArray(),
                             const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    ProcessRun r;
    if (!p.waitForStarted(10000))
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Stops a server the test started, by its process ID: SIGTERM, and SIGKILL when it has not
// ended after termMs; then waits up to killMs for its end.
inline void stopByProcessId(QProcess &process, int termMs, int killMs)
{
    const qint64 id = process.processId();
    if (id <= 0 || process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(id), SIGTERM);
    if (!process.waitForFinished(termMs)) {
        ::kill(pid_t(id), SIGKILL);
        process.waitForFinished(killMs);
    }
}
