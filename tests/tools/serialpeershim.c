/* SPDX-License-Identifier: GPL-3.0-or-later */
/*
 * Preloaded into the peer decoder of tst_simpeer so that its serial-port library accepts a
 * pseudo-terminal as a serial port. The library refuses one in three places, which this shim
 * answers as a plain serial port would:
 *  - it looks the port up in sysfs (/sys/class/tty/pts/N is no entry there): the lookup sees a
 *    link to a virtual tty device;
 *  - it reads and sets the modem lines (TIOCMGET, TIOCMSET, TIOCMBIS, TIOCMBIC), which a
 *    pseudo-terminal does not have: they read as all off, and setting them succeeds;
 *  - it checks that the data bits and parity it set are in force, while a pseudo-terminal keeps
 *    eight bits without parity: the terminal gets what it can take, and reading the settings
 *    back shows what the library asked for.
 * Nothing else changes; every other call goes to the C library.
 */
#undef _FORTIFY_SOURCE /* its inline wrappers would clash with the definitions below */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

/* The stat family is passed through by pointer only: no header of it, so that the definitions
 * below never meet the C library's own inline wrappers of older versions. */
struct stat;

#define SYSFS_PTS "/sys/class/tty/pts/"
/* A path that always exists and is a symbolic link, as sysfs entries of ttys are. */
#define SOME_LINK "/proc/self/exe"
/* Where the sysfs entry of a virtual terminal device points. */
#define VIRTUAL_TTY "../../devices/virtual/tty/pts"

static int isPtsEntry(const char *path)
{
    return path && strncmp(path, SYSFS_PTS, sizeof SYSFS_PTS - 1) == 0;
}

static void *next(const char *name)
{
    return dlsym(RTLD_NEXT, name);
}

static int isPseudoTerminal(int fd)
{
    char name[64];
    return ttyname_r(fd, name, sizeof name) == 0 && strncmp(name, "/dev/pts/", 9) == 0;
}

typedef int (*XstatFn)(int, const char *, struct stat *);
typedef int (*StatFn)(const char *, struct stat *);

static int callXstat(const char *name, int version, const char *path, struct stat *st)
{
    XstatFn real = (XstatFn)next(name);
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(version, isPtsEntry(path) ? SOME_LINK : path, st);
}

static int callStat(const char *name, const char *path, struct stat *st)
{
    StatFn real = (StatFn)next(name);
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(isPtsEntry(path) ? SOME_LINK : path, st);
}

int __lxstat(int version, const char *path, struct stat *st)
{
    return callXstat("__lxstat", version, path, st);
}

int __lxstat64(int version, const char *path, struct stat *st)
{
    return callXstat("__lxstat64", version, path, st);
}

int lstat(const char *path, struct stat *st)
{
    return callStat("lstat", path, st);
}

int lstat64(const char *path, struct stat *st)
{
    return callStat("lstat64", path, st);
}

ssize_t readlink(const char *path, char *buffer, size_t size)
{
    if (isPtsEntry(path)) {
        size_t n = strlen(VIRTUAL_TTY);
        if (n > size)
            n = size;
        memcpy(buffer, VIRTUAL_TTY, n);
        return (ssize_t)n;
    }
    ssize_t (*real)(const char *, char *, size_t) = (ssize_t(*)(const char *, char *, size_t))next("readlink");
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(path, buffer, size);
}

/* The character size and parity the library set, per descriptor, for reading them back. */
#define MAX_FD 1024
#define LINE_BITS (CSIZE | PARENB | PARODD | CMSPAR)
static tcflag_t wantedLine[MAX_FD];
static char haveWanted[MAX_FD];

static void showWanted(int fd, tcflag_t *cflag)
{
    if (fd >= 0 && fd < MAX_FD && haveWanted[fd])
        *cflag = (*cflag & ~(tcflag_t)LINE_BITS) | wantedLine[fd];
}

int tcsetattr(int fd, int when, const struct termios *t)
{
    int (*real)(int, int, const struct termios *) = (int (*)(int, int, const struct termios *))next("tcsetattr");
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    int result = real(fd, when, t);
    if (result != 0 && errno == EINVAL && isPseudoTerminal(fd)) {
        struct termios plain = *t;
        plain.c_cflag = (plain.c_cflag & ~(tcflag_t)LINE_BITS) | CS8;
        result = real(fd, when, &plain);
    }
    if (result == 0 && fd >= 0 && fd < MAX_FD && isPseudoTerminal(fd)) {
        wantedLine[fd] = t->c_cflag & LINE_BITS;
        haveWanted[fd] = 1;
    }
    return result;
}

int tcgetattr(int fd, struct termios *t)
{
    int (*real)(int, struct termios *) = (int (*)(int, struct termios *))next("tcgetattr");
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    const int result = real(fd, t);
    if (result == 0)
        showWanted(fd, &t->c_cflag);
    return result;
}

int close(int fd)
{
    int (*real)(int) = (int (*)(int))next("close");
    if (fd >= 0 && fd < MAX_FD)
        haveWanted[fd] = 0;
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd);
}

int ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void *argument = va_arg(args, void *);
    va_end(args);
    int (*real)(int, unsigned long, ...) = (int (*)(int, unsigned long, ...))next("ioctl");
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    const int result = real(fd, request, argument);
    const int modemLines = request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
    if (result != 0 && modemLines && isPseudoTerminal(fd)) {
        if (request == TIOCMGET && argument)
            *(int *)argument = 0;
        return 0;
    }
    /* The kernel's termios has c_cflag where the C library's has it. */
    if (result == 0 && request == TCGETS && argument)
        showWanted(fd, &((struct termios *)argument)->c_cflag);
    return result;
}
