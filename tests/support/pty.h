// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A pseudo-terminal for tests: the device under test opens the slave by name like a serial
// port, the test plays the meter on the master side.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

class Pty
{
public:
    Pty()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
            closeMaster();
            return;
        }
        const char *name = ptsname(m_master);
        if (name)
            m_slave = QString::fromLocal8Bit(name);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        // A child process (the tool under test) must not keep the master open.
        fcntl(m_master, F_SETFD, FD_CLOEXEC);
    }
    ~Pty() { closeMaster(); }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    bool isValid() const { return m_master >= 0 && !m_slave.isEmpty(); }
    QString slaveName() const { return m_slave; }

    // Writes all bytes to the master side (what the meter sends).
    bool write(const QByteArray &bytes)
    {
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN) {
                pollfd p{m_master, POLLOUT, 0};
                ::poll(&p, 1, 1000);
                continue;
            }
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

    // Whatever the device wrote so far (what the meter receives); does not block.
    QByteArray readAvailable()
    {
        QByteArray result;
        char buffer[256];
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0) {
                result.append(buffer, int(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return result;
        }
    }

    // The far end goes away, like a pulled USB adapter.
    void closeMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    QString m_slave;
};

// The output baud rate a terminal device is set to now (what the far end of a pseudo-terminal
// reads as the line's speed), or speed_t(-1) when it cannot be read.
inline speed_t ptySpeedOf(const QString &device)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    struct termios t {};
    const bool ok = fd >= 0 && ::tcgetattr(fd, &t) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok ? ::cfgetospeed(&t) : speed_t(-1);
}
