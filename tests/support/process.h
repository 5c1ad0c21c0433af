// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small observations of the test process itself.

#include <QByteArray>

#include <cstdio>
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
