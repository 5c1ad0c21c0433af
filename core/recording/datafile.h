// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The recorder's data file: plain text, one sample per line,
//   date TAB time TAB value TAB unit LF
// for example "24.12.2024\t13:05:09\t-0.012300\tV\n". A period in which the meter
// gave no reading (a gap) has an empty value field: "24.12.2024\t13:05:10\t\tV\n".
// Widget-free so that the file work can be tested and benchmarked without the recorder
// widget.

#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>

class QIODevice;

namespace ohmix {

// Longest line (without its line end) that an import accepts. Real rows are
// about 40 bytes; anything longer is not a data file, and the bound keeps
// the reader from pulling a huge line into memory.
constexpr int MaxDataLineLength = 4096;

// Most rows of a data file: as many samples as the recorder holds, so that everything it
// records exports to a file that imports back.
constexpr int MaxDataRows = 10000000;

// Told how far a long export or import has come: done of total (rows written, bytes read).
// Returning false stops the work there; the function then fails with the reason "cancelled".
using FileProgress = std::function<bool(qint64 done, qint64 total)>;

// Seconds between two exported rows for a sampling period in ticks of 1/10 s,
// rounded to whole seconds.
int exportStepSeconds(int sampleRate);

// Writes count rows of values to out. Row i carries start + i * exportStepSeconds(sampleRate)
// seconds, the value with six decimals and a decimal point (nothing for a gap or any
// other value that is not a finite number), and unit in the locale's 8-bit encoding. Returns false as soon as the device refuses a write (its
// errorString() tells why).
bool writeDataRows(QIODevice &out, const double *values, int count, const QDateTime &start,
                   int sampleRate, const QString &unit);

// Writes a whole data file. A regular or new file is written through QSaveFile, so
// an existing file is replaced only by a complete export; an existing device or pipe
// is written directly. Returns false with the reason in *reason when the file could
// not be written completely: the system's text for the call that failed ("No space
// left on device", "File too large"); an existing file is then left as it was.
// progress hears of every written chunk, and once more just before a regular file is
// committed: a stop until then leaves the target as it was (a device or pipe keeps what
// was written so far).
bool exportDataFile(const QString &path, const double *values, int count, const QDateTime &start,
                    int sampleRate, const QString &unit, QString *reason,
                    const FileProgress &progress = FileProgress());

// Writes a whole data file into a file that the caller has just created and opened for
// writing (its descriptor), and brings it to the disk; the descriptor stays open. False with
// the system's reason for the call that failed; the caller then removes the file.
bool writeDataFile(int fd, const double *values, int count, const QDateTime &start, int sampleRate,
                   const QString &unit, QString *reason);

// What a valid data file holds.
struct DataFileContents
{
    QDateTime start;         // local date and time of the first row (its earlier instant in a repeated hour)
    QString unit;            // fourth column of the first row, as written
    int period = 0;          // seconds between two rows, at least 1
    QVector<double> values;  // third column of every non-empty row; an empty one is a gap
};

// Reads and checks a whole data file from a seekable device in two passes: the first
// checks every row and finds the period, the second reads the values into a vector
// sized once. Returns false, with a short description of the first problem in
// *problem, for anything that is not a complete valid file or has more than maxRows
// rows; *contents is then untouched.
//
// The period is the time from the first row to the last, divided by the rows between.
// Row times are local times; where the clocks went back, a time of the repeated hour
// is taken at its first instant that is not before the previous row's, so a recording
// across the change keeps the period it was recorded with. A time that the clocks
// skipped counts with the offset from before the change.
// progress hears of the bytes read (every 65536 lines, each pass counting the file once)
// and of the end; a stop leaves *contents untouched.
bool readDataFile(QIODevice &in, DataFileContents *contents, QString *problem, int maxRows = MaxDataRows,
                  const FileProgress &progress = FileProgress());

// As above for the file at path (which cannot be opened: false).
bool readDataFile(const QString &path, DataFileContents *contents, QString *problem, int maxRows = MaxDataRows,
                  const FileProgress &progress = FileProgress());

} // namespace ohmix
