// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recording/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ohmix {
namespace safefile {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray native(const QString &path) { return QFile::encodeName(path); }

int openRetrying(const QByteArray &path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(path.constData(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

Kind kindAt(const QString &path)
{
    struct stat st;
    if (::lstat(native(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Kind::Absent : Kind::Unknown;
    if (S_ISREG(st.st_mode))
        return Kind::Regular;
    return S_ISLNK(st.st_mode) ? Kind::Link : Kind::Other;
}

QString notRegularText(const QString &path)
{
    return QCoreApplication::translate("ohmix::SafeFile", "%1 is not a regular file: it is left alone.").arg(path);
}

int openForReading(const QString &path, QString *reason)
{
    // O_NONBLOCK: opening a FIFO without a writer would wait for one, a device might wait
    // for its line. O_NOFOLLOW: a link fails with ELOOP instead of being followed.
    const int fd = openRetrying(native(path), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        *reason = error == ELOOP ? notRegularText(path) : systemReason(error);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        *reason = systemReason(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        *reason = notRegularText(path);
        return -1;
    }
    // Reads of a regular file never wait anyway; the flag goes so that nothing else sees it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

int createFresh(const QString &path, mode_t mode, QString *reason)
{
    const QByteArray name = native(path);
    switch (kindAt(path)) {
    case Kind::Absent:
        break;
    case Kind::Regular:
    case Kind::Link:
        if (::unlink(name.constData()) != 0 && errno != ENOENT) {
            *reason = systemReason(errno);
            return -1;
        }
        break;
    case Kind::Other:
        *reason = notRegularText(path);
        return -1;
    case Kind::Unknown:
        *reason = systemReason(errno);
        return -1;
    }
    // Whatever appeared at the name since is an error, never a file to write into.
    return createNew(path, mode, reason);
}

int createNew(const QString &path, mode_t mode, QString *reason)
{
    // With O_CREAT, O_EXCL fails on anything at the name and never follows a symbolic link
    // there; a FIFO is never opened, so nothing waits.
    const int fd = openRetrying(native(path), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0) {
        *reason = systemReason(errno);
        return -1;
    }
    return fd;
}

bool makePrivateFolder(const QString &path, QString *reason)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // The missing folders from the top down, each 0700 (what the XDG base folders want too).
    QStringList missing;
    struct stat st;
    QString at = clean;
    while (::stat(native(at).constData(), &st) != 0) {
        if (errno != ENOENT) {
            *reason = systemReason(errno);
            return false;
        }
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        if (up == at)
            break;
        at = up;
    }
    for (const QString &folder : qAsConst(missing)) {
        if (::mkdir(native(folder).constData(), 0700) != 0 && errno != EEXIST) {
            *reason = systemReason(errno);
            return false;
        }
    }
    if (::stat(native(clean).constData(), &st) != 0) {
        *reason = systemReason(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *reason = systemReason(ENOTDIR);
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        *reason = QCoreApplication::translate("ohmix::SafeFile", "%1 belongs to another user.").arg(clean);
        return false;
    }
    // An older Ohmix made it with the umask's mode; nobody else needs to look inside.
    if ((st.st_mode & 077) != 0 && ::chmod(native(clean).constData(), 0700) != 0) {
        *reason = systemReason(errno);
        return false;
    }
    return true;
}

} // namespace safefile
} // namespace ohmix
