// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opening and creating the files that Ohmix keeps for itself (the journal, its temporary
// file and its lock, the recordings it saves by itself) so that whatever else lies at their names is never used: a FIFO or a
// device would block the program on open, and a symbolic link would lead a write to a file
// of somebody else's choice. POSIX only; widget-free.

#include <QString>

#include <sys/types.h>

namespace ohmix {
namespace safefile {

// What lies at a name, without following a symbolic link.
enum class Kind { Absent, Regular, Link, Other, Unknown };
Kind kindAt(const QString &path);

// "<path> is not a regular file: it is left alone.", translated.
QString notRegularText(const QString &path);

// Opens an existing regular file for reading, neither through a symbolic link nor waiting
// on a FIFO or a device. The descriptor, or -1 with the reason (for anything but a regular
// file the text of notRegularText).
int openForReading(const QString &path, QString *reason);

// Creates path as a new file for writing with the given mode (O_CREAT | O_EXCL |
// O_NOFOLLOW). A regular file or a symbolic link left at the name is removed first: it is
// a stale copy of the file, and removing a link never touches its target. Anything else
// there is left alone. The descriptor, or -1 with the reason.
int createFresh(const QString &path, mode_t mode, QString *reason);

// Creates path as a new file for writing with the given mode, only where nothing lies
// (O_CREAT | O_EXCL | O_NOFOLLOW): a file, a link (even one to nowhere), a FIFO or anything
// else at the name is an error and stays as it was. The descriptor, or -1 with the reason.
int createNew(const QString &path, mode_t mode, QString *reason);

// Makes the folder with mode 0700, and any missing folder above it the same way. A folder
// that exists must be a folder of this user; it loses any access of group and others.
// False with the reason.
bool makePrivateFolder(const QString &path, QString *reason);

} // namespace safefile
} // namespace ohmix
