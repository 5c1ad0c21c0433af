// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The local time zone of the test process, set for a while.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Sets TZ for the formatters made while it lives (an empty zone leaves TZ as it is); the zone
// in force before comes back.
class ZoneScope
{
public:
    explicit ZoneScope(const QByteArray &zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        if (!zone.isEmpty())
            qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZoneScope(const ZoneScope &) = delete;
    ZoneScope &operator=(const ZoneScope &) = delete;

private:
    bool m_had;
    QByteArray m_old;
};
