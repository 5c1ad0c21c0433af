// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recording/datafile.h"

#include "core/recording/gap.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include <cerrno>

#if defined(Q_OS_UNIX)
#include <ctime>
#include <unistd.h>
#endif

namespace ohmix {

namespace {

// ---------------------------------------------------------------- writing

// Output is collected in chunks of this size before it goes to the device.
constexpr int WriteChunk = 64 * 1024;

// Room for one value: sign, 309 digits before the point, the point and seven decimals.
constexpr int MaxValueText = 320;

// An import asks its progress every this many lines (about 2.5 MB of rows).
constexpr int ProgressLines = 65536;

// Latest second that QDateTime converts to local time with the C library; later
// (and pre-1970) times take its own path, so rows there are left to QDateTime.
constexpr qint64 LastLibcLocalSecond = 2145916799;  // 2037-12-31 23:59:59 UTC

inline char *putTwoDigits(char *p, int v)
{
    *p++ = char('0' + v / 10 % 10);
    *p++ = char('0' + v % 10);
    return p;
}

// "dd.MM.yyyy\tHH:mm:ss" for a local date and time; the year has at least four digits.
char *putDateTime(char *p, int year, int month, int day, int hour, int minute, int second)
{
    p = putTwoDigits(p, day);
    *p++ = '.';
    p = putTwoDigits(p, month);
    *p++ = '.';
    if (year < 0) {
        *p++ = '-';
        year = -year;
    }
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + year % 10);
        year /= 10;
    } while (year > 0);
    while (n < 4)
        digits[n++] = '0';
    while (n > 0)
        *p++ = digits[--n];
    *p++ = '\t';
    p = putTwoDigits(p, hour);
    *p++ = ':';
    p = putTwoDigits(p, minute);
    *p++ = ':';
    return putTwoDigits(p, second);
}

// Local date and time of start + offsetSecs, exactly as start.addSecs(offsetSecs) gives it.
// For local start times inside the C library's range the conversion is done here with
// localtime_r, which is what QDateTime itself uses there but without its per-call overhead
// (an export of a million rows would otherwise spend seconds in it).
char *putRowTime(char *p, const QDateTime &start, qint64 startMSecs, qint64 offsetSecs)
{
#if defined(Q_OS_UNIX)
    if (start.timeSpec() == Qt::LocalTime) {
        const qint64 msecs = startMSecs + offsetSecs * 1000;
        if (msecs >= 0 && msecs / 1000 <= LastLibcLocalSecond) {
            const time_t secs = time_t(msecs / 1000);
            struct tm local;
            if (localtime_r(&secs, &local))
                return putDateTime(p, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                   local.tm_hour, local.tm_min, local.tm_sec);
        }
    }
#else
    Q_UNUSED(startMSecs)
#endif
    const QDateTime t = start.addSecs(offsetSecs);
    const QDate d = t.date();
    const QTime tm = t.time();
    return putDateTime(p, d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second());
}

// A finite value with six decimals and a decimal point, the text of printf's "%f" as Qt
// writes it (QByteArray::number(v, 'f', 6)), without Qt's per-call allocation: an export of
// many rows spent more than half of its time there. Qt and std::to_chars differ in two places
// only: Qt writes -0 without its sign, and an exact half of the last place is rounded away
// from zero where to_chars rounds to even. The only doubles that are such a half are odd
// multiples of 1/128 (0.0078125): their seventh decimal is a final 5 and their sixth a 2 or
// a 7, so rounding away raises the sixth by one and never carries.
char *putValue(char *p, char *end, double v)
{
    if (v == 0.0)
        v = 0.0;
    const double scaled = v * 128.0;  // exact: a power of two
    const bool half = std::isfinite(scaled) && std::floor(scaled) == scaled && std::fmod(scaled, 2.0) != 0.0;
    if (!half)
        return std::to_chars(p, end, v, std::chars_format::fixed, 6).ptr;
    char *const stop = std::to_chars(p, end, v, std::chars_format::fixed, 7).ptr - 1;  // without the 5
    ++stop[-1];
    return stop;
}

// Formats count rows into chunks and hands each chunk to put(data, size), which returns
// false when the chunk could not be written; the rows stop there.
// After each chunk, progress (when set) hears how many rows are done; false from it stops
// the rows there as well.
template <typename Put>
bool formatRows(const double *values, int count, const QDateTime &start, int sampleRate, const QString &unit,
                Put put, const FileProgress &progress = FileProgress())
{
#if defined(Q_OS_UNIX)
    tzset();  // as QDateTime does before it asks the C library for local time
#endif
    const QByteArray unitBytes = unit.toLocal8Bit();
    const qint64 step = exportStepSeconds(sampleRate);
    const qint64 startMSecs = start.toMSecsSinceEpoch();

    // Room for one row beyond the chunk: date and time, a value, the unit and three separators.
    QByteArray buffer(WriteChunk + 64 + MaxValueText + unitBytes.size(), Qt::Uninitialized);
    char *const base = buffer.data();
    char *p = base;
    for (int i = 0; i < count; ++i) {
        p = putRowTime(p, start, startMSecs, i * step);
        *p++ = '\t';
        // Six decimals with a decimal point in every locale; at most 318 characters for the
        // largest double. A gap leaves the field empty.
        if (std::isfinite(values[i]))
            p = putValue(p, p + MaxValueText, values[i]);
        *p++ = '\t';
        std::memcpy(p, unitBytes.constData(), size_t(unitBytes.size()));
        p += unitBytes.size();
        *p++ = '\n';
        if (p - base >= WriteChunk) {
            if (!put(base, p - base) || (progress && !progress(i + 1, count)))
                return false;
            p = base;
        }
    }
    return p == base || put(base, p - base);
}

// The text for an export or import that the caller stopped.
QString cancelledReason() { return QStringLiteral("cancelled"); }

// The system's text for an error number, as the rest of the program shows it.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes the rows through the descriptor of an open file. QFileDevice loses the reason
// when a write is cut short (a disk that fills in the middle of a chunk, a file-size
// limit): it reports the short count and "Unknown error". Here errno is taken at the
// call that failed.
bool writeRowsToFile(QFileDevice &file, const double *values, int count, const QDateTime &start, int sampleRate,
                     const QString &unit, QString *reason, const FileProgress &progress)
{
    // A stop asked for through progress is told apart from a refused write by its reason.
    bool stopped = false;
    FileProgress watched;
    if (progress)
        watched = [&](qint64 done, qint64 total) { return !(stopped = !progress(done, total)); };
#if defined(Q_OS_UNIX)
    const int fd = file.handle();
    const bool written = formatRows(values, count, start, sampleRate, unit, [fd, reason](const char *data, qint64 size) {
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                *reason = n < 0 ? systemReason(errno) : QStringLiteral("the file took no more bytes");
                return false;
            }
            data += n;
            size -= n;
        }
        return true;
    }, watched);
#else
    const bool written = formatRows(values, count, start, sampleRate, unit, [&file](const char *data, qint64 size) {
        return file.write(data, size) == size;
    }, watched) && file.flush();
    if (!written && !stopped)
        *reason = file.errorString();
#endif
    if (stopped)
        *reason = cancelledReason();
    return written;
}

// Brings the written rows to the disk before the file is committed. QSaveFile syncs as
// well but ignores a failure there, and a disk that fills up can first say so here.
bool syncToDisk(QFileDevice &file, QString *reason)
{
#if defined(Q_OS_UNIX)
    // EINVAL and EROFS: the file system has no sync; there is nothing to wait for.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        *reason = systemReason(errno);
        return false;
    }
#else
    Q_UNUSED(file)
    Q_UNUSED(reason)
#endif
    return true;
}

// ---------------------------------------------------------------- reading

// Reads a device line by line through a fixed buffer; a line never costs more
// memory than MaxDataLineLength, whatever the file holds.
class LineReader
{
public:
    enum Status { Line, End, TooLong, ReadError };

    explicit LineReader(QIODevice &device)
        : m_device(device), m_size(256 * 1024 + MaxDataLineLength + 1), m_buffer(new char[m_size])
    {
    }

    // Next line without its "\n" (a "\r" before it is dropped as well).
    Status next(const char *&begin, const char *&end)
    {
        for (;;) {
            const char *data = m_buffer.get();
            const int rest = m_length - m_pos;
            const char *newline = static_cast<const char *>(std::memchr(data + m_pos, '\n', size_t(rest)));
            if (newline) {
                if (newline - (data + m_pos) > MaxDataLineLength)
                    return TooLong;
                return take(data + m_pos, newline, int(newline - data) + 1, begin, end);
            }
            if (rest > MaxDataLineLength)
                return TooLong;
            if (m_atEnd) {
                if (rest == 0)
                    return End;
                return take(data + m_pos, data + m_length, m_length, begin, end);
            }
            std::memmove(m_buffer.get(), data + m_pos, size_t(rest));
            m_pos = 0;
            m_length = rest;
            const qint64 n = m_device.read(m_buffer.get() + m_length, m_size - m_length);
            if (n < 0)
                return ReadError;
            if (n == 0)
                m_atEnd = true;
            m_length += int(n);
        }
    }

private:
    Status take(const char *b, const char *e, int nextPos, const char *&begin, const char *&end)
    {
        if (e > b && e[-1] == '\r')
            --e;
        begin = b;
        end = e;
        m_pos = nextPos;
        return Line;
    }

    QIODevice &m_device;
    const int m_size;
    std::unique_ptr<char[]> m_buffer;
    int m_pos = 0;
    int m_length = 0;
    bool m_atEnd = false;
};

// Local wall-clock times of the rows turned into instants. Around a change of the UTC
// offset a local time has two instants (the hour that repeats when the clocks go back) or
// none (the hour skipped when they go forward). The offsets are looked up once for each
// local day and the change between them found by bisection, so a row costs a few
// comparisons.
class LocalClock
{
public:
    // Seconds from 1970-01-01 00:00 to the given local date and time, counted as if the
    // local time had no offset.
    static qint64 wallSeconds(const QDate &date, int hour, int minute, int second)
    {
        return (date.toJulianDay() - UnixEpochJulianDay) * SecondsPerDay + hour * 3600 + minute * 60 + second;
    }

    // The instant (seconds since the epoch) of the wall time: of its instants the earliest
    // that is not before notBefore, else the latest. A wall time in a skipped hour counts
    // with the offset from before the change, as a clock that has not yet been put forward.
    qint64 instant(qint64 wall, qint64 notBefore)
    {
        const qint64 day = floorDiv(wall, SecondsPerDay);
        if (day != m_day)
            prepare(day);
        const qint64 before = wall - m_offsetBefore;
        if (m_offsetBefore == m_offsetAfter)
            return before;
        const qint64 after = wall - m_offsetAfter;
        const bool beforeValid = before < m_change;
        const bool afterValid = after >= m_change;
        if (beforeValid && afterValid) {
            const qint64 early = qMin(before, after);
            const qint64 late = qMax(before, after);
            return early >= notBefore ? early : late;
        }
        return afterValid ? after : before;
    }

private:
    static constexpr qint64 SecondsPerDay = 86400;
    static constexpr qint64 UnixEpochJulianDay = 2440588;

    static qint64 floorDiv(qint64 a, qint64 b) { return a / b - (a % b < 0 ? 1 : 0); }

    static int offsetAt(qint64 secs)
    {
        return QDateTime::fromSecsSinceEpoch(secs, Qt::LocalTime).offsetFromUtc();
    }

    // The offsets that can apply on the local day: UTC offsets stay within a day, so every
    // instant of the day lies within a day before its start and a day after its end. One
    // change at most falls into those three days.
    void prepare(qint64 day)
    {
        m_day = day;
        qint64 lo = (day - 1) * SecondsPerDay;
        qint64 hi = (day + 2) * SecondsPerDay;
        m_offsetBefore = offsetAt(lo);
        m_offsetAfter = offsetAt(hi);
        if (m_offsetBefore == m_offsetAfter)
            return;
        while (hi - lo > 1) {
            const qint64 mid = lo + (hi - lo) / 2;
            (offsetAt(mid) == m_offsetBefore ? lo : hi) = mid;
        }
        m_change = hi;
        m_offsetAfter = offsetAt(hi);
    }

    qint64 m_day = std::numeric_limits<qint64>::min();
    int m_offsetBefore = 0;
    int m_offsetAfter = 0;
    qint64 m_change = 0;  // first instant with m_offsetAfter
};

// The first line: date, time, a value with a decimal point or nothing (a gap), and a unit
// (possibly empty).
const QString FirstLinePattern = QStringLiteral(
    "[0-9]+\\.[0-9]+\\.[0-9]+\\t[0-9]+:[0-9]+:[0-9]+\\t([-]?[0-9]*\\.[0-9]+)?\\t.*");

// Start of the next field: just past the next TAB, or nullptr when there is none.
inline const char *nextField(const char *b, const char *e)
{
    const char *tab = static_cast<const char *>(std::memchr(b, '\t', size_t(e - b)));
    return tab ? tab + 1 : nullptr;
}

// Three unsigned numbers separated by sep ("24.12.2024", "3:4:5"), each 1 to 9 digits.
bool parseTriple(const char *b, const char *e, char sep, int out[3])
{
    for (int part = 0; part < 3; ++part) {
        int v = 0;
        int digits = 0;
        while (b < e && *b >= '0' && *b <= '9') {
            if (++digits > 9)
                return false;
            v = v * 10 + (*b++ - '0');
        }
        if (digits == 0)
            return false;
        out[part] = v;
        if (part < 2) {
            if (b == e || *b != sep)
                return false;
            ++b;
        }
    }
    return b == e;
}

// A value as QString::toDouble reads it, refused unless it is a finite number; an empty
// field is a gap. Plain decimal numbers go through std::from_chars (both round correctly,
// so the results are the same); anything else (signs, spaces around it) through Qt.
bool parseValue(const char *b, const char *e, double *value)
{
    if (b == e) {
        *value = kGap;
        return true;
    }
    double v = 0.0;
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e) {
        bool ok = false;
        v = QString::fromLatin1(b, int(e - b)).toDouble(&ok);
        if (!ok)
            return false;
    }
    if (!std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// Field 3 of a row whose fields start at b: the text up to the next TAB or the line end.
inline const char *valueEnd(const char *b, const char *e)
{
    const char *tab = static_cast<const char *>(std::memchr(b, '\t', size_t(e - b)));
    return tab ? tab : e;
}

QString readProblem(LineReader::Status status, const QIODevice &in, int line)
{
    if (status == LineReader::TooLong)
        return QStringLiteral("line %1 is longer than %2 bytes").arg(line).arg(MaxDataLineLength);
    return QStringLiteral("read error: %1").arg(in.errorString());
}

} // namespace

int exportStepSeconds(int sampleRate)
{
    return qRound(sampleRate / 10.0);
}

bool writeDataRows(QIODevice &out, const double *values, int count, const QDateTime &start,
                   int sampleRate, const QString &unit)
{
    return formatRows(values, count, start, sampleRate, unit,
                      [&out](const char *data, qint64 size) { return out.write(data, size) == size; });
}

bool exportDataFile(const QString &path, const double *values, int count, const QDateTime &start,
                    int sampleRate, const QString &unit, QString *reason, const FileProgress &progress)
{
    // QSaveFile writes a temporary file next to the target and renames it over the
    // target. For a device or a pipe that would replace the node with a plain file,
    // so such targets are written directly.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            *reason = file.errorString();
            return false;
        }
        if (!writeRowsToFile(file, values, count, start, sampleRate, unit, reason, progress))
            return false;
        file.close();
        if (file.error() != QFileDevice::NoError) {
            *reason = file.errorString();
            return false;
        }
        return true;
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.errorString();
        return false;
    }
    if (!writeRowsToFile(file, values, count, start, sampleRate, unit, reason, progress) || !syncToDisk(file, reason)) {
        file.cancelWriting();
        return false;
    }
    // The last moment to stop: until the commit the target is untouched.
    if (progress && !progress(count, count)) {
        file.cancelWriting();
        *reason = cancelledReason();
        return false;
    }
    if (!file.commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

bool writeDataFile(int fd, const double *values, int count, const QDateTime &start, int sampleRate,
                   const QString &unit, QString *reason)
{
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        *reason = file.errorString();
        return false;
    }
    return writeRowsToFile(file, values, count, start, sampleRate, unit, reason, FileProgress())
        && syncToDisk(file, reason);
}

bool readDataFile(QIODevice &in, DataFileContents *contents, QString *problem, int maxRows,
                  const FileProgress &progress)
{
    maxRows = qBound(2, maxRows, INT_MAX - 1);
    if (!in.isOpen() || !in.isReadable() || in.isSequential() || !in.seek(0)) {
        *problem = QStringLiteral("not a readable file");
        return false;
    }
    // Both passes read the file: the progress counts its bytes twice. It is asked every
    // ProgressLines lines, which keeps its cost out of the row loops.
    const qint64 total = 2 * in.size();
    const auto stopAt = [&](int line, qint64 passStart) {
        if (!progress || line % ProgressLines != 0 || progress(passStart + in.pos(), total))
            return false;
        *problem = cancelledReason();
        return true;
    };

    // First pass: the first line, then every other row is checked; the period comes
    // from the first and the last time stamp. (Summing the seconds between neighbouring
    // rows gives the same number: the differences add up to last minus first.)
    LineReader pass1(in);
    const char *b = nullptr;
    const char *e = nullptr;
    LineReader::Status status = pass1.next(b, e);
    if (status == LineReader::End) {
        *problem = QStringLiteral("the file is empty");
        return false;
    }
    if (status != LineReader::Line) {
        *problem = readProblem(status, in, 1);
        return false;
    }
    // A byte order mark is not part of the first date.
    if (e - b >= 3 && std::memcmp(b, "\xEF\xBB\xBF", 3) == 0)
        b += 3;
    const QString first = QString::fromLocal8Bit(b, int(e - b));
    // The whole line must match; "." takes any character, as in the unit field before.
    static const QRegularExpression firstLine(QRegularExpression::anchoredPattern(FirstLinePattern),
                                              QRegularExpression::DotMatchesEverythingOption);
    if (!firstLine.match(first).hasMatch()) {
        *problem = QStringLiteral("line 1 is not date, time, value and unit");
        return false;
    }
    const QStringList fields = first.split(QLatin1Char('\t'));
    const QStringList date = fields.at(0).split(QLatin1Char('.'));
    const QStringList time = fields.at(1).split(QLatin1Char(':'));
    const QDate startDate(date.at(2).toInt(), date.at(1).toInt(), date.at(0).toInt());
    const QTime startTime(time.at(0).toInt(), time.at(1).toInt(), time.at(2).toInt());
    if (!startDate.isValid() || !startTime.isValid()) {
        *problem = QStringLiteral("line 1 has no valid date and time");
        return false;
    }

    // Every row's time is resolved against the one before, so that a recording across a
    // change of the clocks keeps advancing through the repeated hour.
    LocalClock clock;
    const qint64 firstInstant = clock.instant(
        LocalClock::wallSeconds(startDate, startTime.hour(), startTime.minute(), startTime.second()),
        std::numeric_limits<qint64>::min());
    qint64 last = firstInstant;
    int rows = 1;
    int line = 1;
    while ((status = pass1.next(b, e)) == LineReader::Line) {
        ++line;
        if (stopAt(line, 0))
            return false;
        if (b == e)
            continue;
        const char *timeField = nextField(b, e);
        const char *valueField = timeField ? nextField(timeField, e) : nullptr;
        if (!valueField) {
            *problem = QStringLiteral("line %1 has fewer than three fields").arg(line);
            return false;
        }
        int d[3];
        int t[3];
        double v;
        if (!parseTriple(b, timeField - 1, '.', d) || !QDate::isValid(d[2], d[1], d[0])
            || !parseTriple(timeField, valueField - 1, ':', t) || !QTime::isValid(t[0], t[1], t[2])) {
            *problem = QStringLiteral("line %1 has no valid date and time").arg(line);
            return false;
        }
        if (!parseValue(valueField, valueEnd(valueField, e), &v)) {
            *problem = QStringLiteral("line %1 holds no number").arg(line);
            return false;
        }
        if (rows == maxRows) {
            *problem = QStringLiteral("more than %1 rows").arg(maxRows);
            return false;
        }
        last = clock.instant(LocalClock::wallSeconds(QDate(d[2], d[1], d[0]), t[0], t[1], t[2]), last);
        ++rows;
    }
    if (status != LineReader::End) {
        *problem = readProblem(status, in, line + 1);
        return false;
    }
    if (rows < 2) {
        *problem = QStringLiteral("fewer than two rows");
        return false;
    }
    const qint64 period = (last - firstInstant) / (rows - 1);
    if (period < 1) {
        *problem = QStringLiteral("the times do not advance");
        return false;
    }
    // The recorder counts in ticks of 1/10 s with int: the whole span must fit.
    if (period * rows > INT_MAX / 10) {
        *problem = QStringLiteral("the rows span more time than the recorder can hold");
        return false;
    }

    // Second pass: the values, into a vector sized once.
    if (!in.seek(0)) {
        *problem = QStringLiteral("read error: %1").arg(in.errorString());
        return false;
    }
    QVector<double> values(rows);
    double *out = values.data();
    LineReader pass2(in);
    int j = 0;
    line = 0;
    while ((status = pass2.next(b, e)) == LineReader::Line) {
        ++line;
        if (stopAt(line, total / 2))
            return false;
        if (b == e)
            continue;
        const char *timeField = nextField(b, e);
        const char *valueField = timeField ? nextField(timeField, e) : nullptr;
        if (j == rows || !valueField || !parseValue(valueField, valueEnd(valueField, e), out + j)) {
            *problem = QStringLiteral("the file changed while it was read");
            return false;
        }
        ++j;
    }
    if (status != LineReader::End || j != rows) {
        *problem = status != LineReader::End ? readProblem(status, in, line + 1)
                                             : QStringLiteral("the file changed while it was read");
        return false;
    }

    if (progress && !progress(total, total)) {
        *problem = cancelledReason();
        return false;
    }
    contents->start = QDateTime::fromSecsSinceEpoch(firstInstant, Qt::LocalTime);
    contents->unit = fields.at(3);
    contents->period = int(period);
    contents->values = std::move(values);
    return true;
}

bool readDataFile(const QString &path, DataFileContents *contents, QString *problem, int maxRows,
                  const FileProgress &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *problem = QStringLiteral("cannot open: %1").arg(file.errorString());
        return false;
    }
    return readDataFile(file, contents, problem, maxRows, progress);
}

} // namespace ohmix
