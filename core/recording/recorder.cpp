// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recording/recorder.h"

#include "core/recording/datafile.h"
#include "core/recording/filejob.h"
#include "core/recording/graphscale.h"
#include "core/recording/safefile.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

namespace ohmix {

namespace {

// An automatic range that the first value replaces ("no range yet").
constexpr double kEmptyMinimum = 1e40;
constexpr double kEmptyMaximum = -1e40;

// The status line is refreshed at least this often while recording (ticks of 1/10 s).
constexpr int kStatusTicks = 10;

// The capacity and window before the first settings arrive.
constexpr int kInitialCapacity = 3600;

// The scale of an imported recording: automatic, around the data and zero.
const Recorder::Scale ImportScale{true, true, 0.0, 0.0};

// How many names an automatic save tries after the one of its start time.
constexpr int kMaxSaveNames = 1000;

// A reason set into a sentence that goes on: without the full stop that a reason of its own
// ("... it is left alone.") ends with.
QString withinSentence(const QString &reason)
{
    return reason.endsWith(QLatin1Char('.')) ? reason.left(reason.size() - 1) : reason;
}

} // namespace

Recorder::Recorder(QObject *parent)
    : QObject(parent), m_store(kInitialCapacity)
{
    resetAutoRange();
    computePrefix();
    m_journalRetry = new QTimer(this);
    m_journalRetry->setObjectName(QStringLiteral("journalRetry"));
    m_journalRetry->setInterval(kJournalRetryMs);
    connect(m_journalRetry, &QTimer::timeout, this, &Recorder::retryJournal);
}

Recorder::~Recorder() = default;

// ---------------------------------------------------------------------------------------------
// Sampling

void Recorder::addValue(double x, bool relative)
{
    // Start conditions; a start here lets this very value become the first sample.
    if (!m_recording) {
        bool go = false;
        switch (m_startMode) {
        case TimeOfDayStart: {
            const int d = m_startTime.secsTo(QTime::currentTime());
            go = m_startTime.isValid() && (d == 0 || d == 1);
            break;
        }
        case RaisingStart:
            go = m_havePrevious && m_previous < m_raising && x >= m_raising;
            break;
        case FallingStart:
            go = m_havePrevious && m_previous > m_falling && x <= m_falling;
            break;
        default:
            break;
        }
        if (go)
            startAutomatically();
    }

    // External command: at most once between two starts.
    if (m_recording && m_externalEnabled && !m_externalFired && m_havePrevious) {
        const bool fire = m_externalFalling ? m_previous > m_externalThreshold && x <= m_externalThreshold
                                            : m_previous < m_externalThreshold && x >= m_externalThreshold;
        if (fire) {
            m_externalFired = true;
            emit externalTriggered();
        }
    }

    // The reading that the next tick's crossings are measured from.
    m_previous = x;
    m_havePrevious = true;

    setHolding(false);
    if (!m_recording)
        return;
    if (relative && !m_relative) {
        m_relative = true;
        m_statusStale = true;
    }
    m_sum += x;
    ++m_valuedTicks;
    m_lastInPeriod = x;
    sampleTick(true);
}

void Recorder::addNoValue()
{
    // A crossing needs two real readings in a row: none is measured across this tick.
    m_havePrevious = false;
    setHolding(false);
    if (m_recording)
        sampleTick(false);
}

void Recorder::addHeldValue()
{
    // The display shows an earlier measurement again: nothing new to average or to cross.
    m_havePrevious = false;
    setHolding(true);
    if (m_recording)
        sampleTick(false);
}

void Recorder::setHolding(bool on)
{
    if (on == m_holding)
        return;
    m_holding = on;
    m_statusStale = m_statusStale || m_recording;
}

void Recorder::sampleTick(bool valued)
{
    // One sample per period: the raw value right after a start or clear, otherwise the mean
    // of the period's ticks that had a value. Without any, the period is a gap.
    const bool store = m_tickCounter == 0;
    if (store) {
        double v = kGap;
        if (m_firstSample)
            v = valued ? m_lastInPeriod : kGap;
        else if (m_valuedTicks > 0)
            v = m_sum / m_valuedTicks;
        m_firstSample = false;
        m_sum = 0.0;
        m_valuedTicks = 0;
        storeSample(v);
    }

    // A period that was shortened below the ticks already counted ends at once.
    ++m_tickCounter;
    m_remaining = qMax(m_remaining - 1, 0);
    if (m_tickCounter >= m_period)
        m_tickCounter = 0;

    if (store || m_statusStale || ++m_statusTicks >= kStatusTicks)
        emitStatus();

    if (m_journal && !m_journalFailed) {
        QString reason;
        if (!m_journal->syncIfDue(&reason))
            journalFailed(reason);
    }

    if (m_remaining == 0 && m_duration != 0) {
        emit beep();
        stop();
    }
}

void Recorder::storeSample(double v)
{
    m_unsaved = true;
    if (m_store.isFull()) {
        // Sliding window: the oldest sample goes, and the time base moves with it so that
        // sample 0 keeps its own time stamp.
        m_store.discardOldest();
        m_startDateTime = m_startDateTime.addMSecs(qint64(m_period) * 100);
    }
    // The integral carries over a gap; until a first value it is a gap itself. It starts
    // again from zero when the period's last raw value is at or below the threshold.
    const int n = m_store.count();
    const double before = n == 0 ? kGap : m_store.integral(n - 1);
    double integ = before;
    if (!isGap(v))
        integ = isGap(before) ? qMax(v, m_intThreshold) : m_lastInPeriod <= m_intThreshold ? 0.0 : before + v;
    m_store.append(v, integ);
    journalSample(v);
    if (effectiveScale().automatic && !isGap(v) && autoScaleValue(v)) {
        computePrefix();
        emit layoutChanged();
    }
    emit sampleAdded();
}

bool Recorder::holdsValues() const
{
    // The values of the period being sampled count as well, unless no sample was stored
    // since the start or clear: that first sample is its tick's raw value alone.
    if (m_recording && !m_firstSample && m_valuedTicks > 0)
        return true;
    double lo = 0.0;
    double hi = 0.0;
    bool lowFirst = true;
    return m_store.count() > 0 && m_store.minMax(0, m_store.count() - 1, false, lo, hi, lowFirst);
}

bool Recorder::startAutomatically()
{
    // Nobody is asked here: an unexported recording goes into a file of its own first,
    // and without that file it stays and nothing starts.
    QString saved;
    if (m_unsaved && m_store.count() > 0) {
        QString reason;
        saved = saveRecording(&reason);
        if (saved.isEmpty()) {
            emit error(tr("Could not save the earlier recording in %1: %2. It is kept and the recorder did not start.")
                           .arg(recordingsFolder(), withinSentence(reason)));
            return false;
        }
    }
    emit beep();
    start();
    if (!saved.isEmpty())
        emit error(tr("The earlier recording was saved to %1").arg(saved));
    return true;
}

void Recorder::start()
{
    m_sum = 0.0;
    m_valuedTicks = 0;
    m_tickCounter = 0;
    m_statusTicks = 0;
    adoptTiming();
    forgetSamples();
    m_recording = true;
    m_holding = false;
    m_remaining = m_duration;
    m_externalFired = false;
    m_startDateTime = QDateTime::currentDateTime();
    emitStatus();
    emit running(true);
    emit stateChanged();
}

void Recorder::stop()
{
    m_recording = false;
    // No tick syncs a stopped recording: what it wrote goes to the disk now.
    if (m_journal && !m_journalFailed) {
        QString reason;
        if (!m_journal->flush(&reason))
            journalFailed(reason);
    }
    emitStatus();
    emit running(false);
    emit stateChanged();
}

void Recorder::clear()
{
    adoptTiming();
    forgetSamples();
    emitStatus();
}

void Recorder::forgetSamples()
{
    m_store.clear();
    m_importScale = false;
    if (m_unit != m_liveUnit)
        m_unit = m_liveUnit;
    m_mode = m_liveMode;
    m_told = m_liveTold;
    m_relative = false;
    refitRange();
    m_startDateTime = QDateTime::currentDateTime();
    m_firstSample = true;
    m_unsaved = false;
    if (m_journal)
        m_journal->retire();
    m_journalFailed = false;
    emit restarted();
}

void Recorder::setConnected(bool on)
{
    m_connected = on;
    emit stateChanged();
}

bool Recorder::actionEnabled(Action action) const
{
    switch (action) {
    case Action::Start:
        return m_connected && !m_recording;
    case Action::Stop:
        return m_recording;
    case Action::Clear:
        return true;
    case Action::Export:
    case Action::Import:
    case Action::Print:
        // Files and the printout take a finished recording; the meter may stay connected.
        return !m_recording;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Timing

int Recorder::capacityFor(const Timing &t, bool warn)
{
    const qint64 rate = qMax(t.periodTicks, 1);
    qint64 cap = qint64(t.lengthSeconds) * 10 / rate + 1;
    if (cap > kMaxCapacity) {
        cap = kMaxCapacity;
        if (warn)
            emit error(tr("The recorder keeps at most %1 samples: the window length is shortened to %2 s")
                           .arg(kMaxCapacity)
                           .arg(qint64(kMaxCapacity - 1) * rate / 10));
    }
    return int(qMax<qint64>(cap, 1));
}

bool Recorder::timingDiscards(const Timing &t) const
{
    if (t == m_user || m_store.count() == 0)
        return false;
    if (qMax(t.periodTicks, 1) != m_period)
        return true;
    const qint64 cap = qMin<qint64>(qint64(t.lengthSeconds) * 10 / m_period + 1, kMaxCapacity);
    return cap < m_store.count();
}

void Recorder::setTiming(const Timing &t, bool adopt)
{
    if (t == m_user)
        return;
    const bool keeps = !timingDiscards(t);
    m_user = t;
    m_user.periodTicks = qMax(t.periodTicks, 1);
    m_adopted = false;
    if (adopt || keeps)
        adoptTiming();
    else
        updateWindow();
    emitStatus();
}

void Recorder::adoptTiming()
{
    if (m_adopted)
        return;
    m_adopted = true;
    if (m_user.periodTicks != m_period) {
        if (m_store.count() > 0)
            forgetSamples();
        m_period = m_user.periodTicks;
        m_tickCounter = 0;
        m_sum = 0.0;
        m_valuedTicks = 0;
    }
    const int before = m_store.capacity();
    const int dropped = m_store.resize(capacityFor(m_user, true));
    if (dropped > 0)
        m_startDateTime = m_startDateTime.addMSecs(qint64(dropped) * m_period * 100);
    // The journal's ring is as large as the store.
    if (m_store.capacity() != before && m_store.count() > 0)
        rejournal();
    updateWindow();
}

void Recorder::updateWindow()
{
    m_window = int(qBound(qint64(1), qint64(m_user.windowSeconds) * 10 / m_period, qint64(INT_MAX)));
    emit layoutChanged();
}

void Recorder::setSampleDuration(int ticks) { m_duration = ticks; }

void Recorder::setStartMode(int mode)
{
    m_startMode = mode;
    emit layoutChanged();
}

void Recorder::setStartTime(const QTime &time) { m_startTime = time; }

void Recorder::setThresholds(double falling, double raising)
{
    m_falling = falling;
    m_raising = raising;
    emit layoutChanged();
}

void Recorder::setTriggerThreshold(double value)
{
    if (m_startMode == RaisingStart)
        m_raising = value;
    else
        m_falling = value;
}

void Recorder::setExternal(bool enabled, bool falling, double threshold)
{
    m_externalEnabled = enabled;
    m_externalFalling = falling;
    m_externalThreshold = threshold;
    emit layoutChanged();
}

void Recorder::setExternalThreshold(double value) { m_externalThreshold = value; }

void Recorder::setIntegrationThreshold(double value) { m_intThreshold = value; }

// ---------------------------------------------------------------------------------------------
// Unit

void Recorder::setUnit(const QString &u) { setMeasurement(unitWithoutPrefix(u), m_liveMode); }

void Recorder::setMeasurement(const QString &unit, const QString &mode)
{
    m_liveUnit = unit;
    m_liveMode = mode;
    m_liveTold = true;
    const bool same = unit == m_unit && mode == m_mode;
    if (same && m_told)
        return;
    // A crossing from a reading of the other measurement to one of this is none: the meter's
    // knob passing the ranges starts and fires nothing.
    if (!same)
        m_havePrevious = false;
    // Without a measured value of a told measurement there is nothing to keep apart: no
    // sample yet, only the gaps of ticks before the first reading, or values recorded before
    // anything told what they measure.
    if (!m_told || !holdsValues()) {
        m_told = true;
        if (same)
            return;
        m_unit = unit;
        m_mode = mode;
        computePrefix();
        emit layoutChanged();
        // Samples taken before the first reading told the unit were journaled without it.
        if (m_store.count() > 0)
            rejournal();
        return;
    }
    // A stopped recording keeps its unit and mode; the next start takes the new ones.
    if (!m_recording)
        return;

    const bool newUnit = unit != m_unit;
    const QString shown = newUnit || mode.isEmpty() ? unit : QStringLiteral("%1 %2").arg(unit, mode).trimmed();
    // The readings of the period that has not ended belong to the old measurement: they are
    // its last sample, not the new one's first.
    if (!m_firstSample && m_valuedTicks > 0) {
        storeSample(m_sum / m_valuedTicks);
        m_sum = 0.0;
        m_valuedTicks = 0;
    }
    QString saved;
    if (m_unsaved) {
        QString reason;
        saved = saveRecording(&reason);
        if (saved.isEmpty()) {
            stop();
            emit error(newUnit ? tr("The unit changed to %1, but the recording could not be saved in %2: %3. It is "
                                    "kept and the recorder stopped.")
                                     .arg(shown, recordingsFolder(), withinSentence(reason))
                               : tr("The measuring mode changed to %1, but the recording could not be saved in %2: "
                                    "%3. It is kept and the recorder stopped.")
                                     .arg(shown, recordingsFolder(), withinSentence(reason)));
            return;
        }
    }
    // The new measurement starts a period of its own, whose first tick stores its raw value,
    // as after a start.
    forgetSamples();
    m_tickCounter = 0;
    emitStatus();
    if (saved.isEmpty())
        emit error(newUnit ? tr("The unit changed to %1: the graph was cleared and recording goes on").arg(shown)
                           : tr("The measuring mode changed to %1: the graph was cleared and recording goes on")
                                 .arg(shown));
    else
        emit error(newUnit ? tr("The unit changed to %1: the recording so far was saved to %2, the graph was cleared "
                                "and recording goes on")
                                 .arg(shown, saved)
                           : tr("The measuring mode changed to %1: the recording so far was saved to %2, the graph "
                                "was cleared and recording goes on")
                                 .arg(shown, saved));
}

// ---------------------------------------------------------------------------------------------
// Range

Recorder::Scale Recorder::effectiveScale() const { return m_importScale ? ImportScale : m_scale; }

void Recorder::setScale(const Scale &scale)
{
    if (scale == m_scale && m_importScale)
        return;
    m_scale = scale;
    m_importScale = false;
    refitRange();
}

void Recorder::refitRange()
{
    const Scale s = effectiveScale();
    if (s.automatic) {
        resetAutoRange();
        for (int i = 0; i < m_store.count(); ++i) {
            if (!isGap(m_store.value(i)))
                autoScaleValue(m_store.value(i));
        }
    } else {
        m_min = s.minimum;
        m_max = s.maximum;
    }
    computePrefix();
    emit layoutChanged();
}

bool Recorder::autoScaleValue(double v) { return growAutoRange(v, m_min, m_max); }

bool Recorder::growAutoRange(double v, double &min, double &max)
{
    bool grown = false;
    if (v > 0.95 * max) {
        max = v > 0 ? 1.2 * v : v / 1.2;
        grown = true;
    }
    if (v < 0.95 * min) {
        min = v > 0 ? v / 1.2 : 1.2 * v;
        grown = true;
    }
    return grown;
}

void Recorder::resetAutoRange()
{
    if (effectiveScale().includeZero) {
        m_min = m_max = 0.0;
    } else {
        m_min = kEmptyMinimum;
        m_max = kEmptyMaximum;
    }
}

bool Recorder::haveRange() const { return !(m_min == m_max || m_min == kEmptyMinimum); }

void Recorder::computePrefix()
{
    const Prefix p = ohmix::labelPrefix(m_min, m_max, m_unit);
    m_prefix = p.prefix;
    m_prefixFactor = p.factor;
}

// ---------------------------------------------------------------------------------------------
// Samples and files

void Recorder::replaceSamples(const QVector<double> &values)
{
    m_store.replace(values);
    rejournal();
    emit restarted();
}

void Recorder::markSaved()
{
    m_unsaved = false;
    if (m_journal)
        m_journal->retire();
}

QVector<double> Recorder::snapshotValues() const
{
    QVector<double> values(m_store.count());
    m_store.copyValues(values.data());
    return values;
}

bool Recorder::exportToFile(const QString &path, QString *reason)
{
    const QVector<double> values = snapshotValues();
    if (!exportDataFile(path, values.constData(), values.size(), m_startDateTime, m_period, m_unit, reason))
        return false;
    markSaved();
    return true;
}

namespace {

// What an export in the background writes: the samples and their time base, copied in the
// recorder's thread into memory that the worker allocated and touched beforehand. A full
// store is 80 MB, whose fresh pages alone would hold up the event loop for tens of
// milliseconds; the copy into touched pages is a fraction of that.
struct ExportCopy
{
    std::vector<double> values;  // sized by the worker, filled by the recorder's thread
    int count = 0;
    QDateTime start;
    int period = 1;
    QString unit;
    bool changed = false;  // a sample came or went after the copy (recorder's thread only)
    QSemaphore copied;
};

// Room for the samples that may arrive between the worker's allocation and the copy.
constexpr int ExportCopySlack = 1024;

// How often the worker looks for a cancel while it waits for the copy.
constexpr int ExportCopyPollMs = 20;

} // namespace

FileJob *Recorder::startExport(const QString &path, QObject *parent)
{
    auto copy = std::make_shared<ExportCopy>();
    const int expected = m_store.count() + ExportCopySlack;
    auto *job = new FileJob([this, copy, path, expected](const FileProgress &progress, QString *reason) {
        copy->values.assign(size_t(expected), 0.0);
        QMetaObject::invokeMethod(this, [this, copy] {
            if (size_t(m_store.count()) > copy->values.size())
                copy->values.resize(size_t(m_store.count()));
            m_store.copyValues(copy->values.data());
            copy->count = m_store.count();
            copy->start = m_startDateTime;
            copy->period = m_period;
            copy->unit = m_unit;
            copy->changed = false;
            copy->copied.release();
        }, Qt::QueuedConnection);
        while (!copy->copied.tryAcquire(1, ExportCopyPollMs)) {
            if (!progress(0, 1)) {
                *reason = QStringLiteral("cancelled");
                return false;
            }
        }
        return exportDataFile(path, copy->values.data(), copy->count, copy->start, copy->period, copy->unit, reason,
                              progress);
    }, parent);
    // Samples that come or go after the copy are not in the file.
    const auto markChanged = [copy] { copy->changed = true; };
    connect(this, &Recorder::sampleAdded, job, markChanged);
    connect(this, &Recorder::restarted, job, markChanged);
    connect(job, &FileJob::finished, this, [this, copy](FileJob::Outcome outcome) {
        if (outcome == FileJob::Outcome::Done && !copy->changed)
            m_unsaved = false;
    });
    job->start();
    return job;
}

// A checked data file made ready for the recorder: its samples already in a store of their
// own and their automatic range worked out, so that taking them over costs no pass over them.
struct Recorder::ImportedFile
{
    DataFileContents file;
    SampleStore store{1};
    double minimum = 0.0;
    double maximum = 0.0;
};

bool Recorder::readImport(const QString &path, ImportedFile *imported, QString *problem,
                          const FileProgress &progress)
{
    DataFileContents &file = imported->file;
    if (!readDataFile(path, &file, problem, MaxDataRows, progress))
        return false;
    // Whatever a full recorder exports comes back in: the store takes the rows and one more.
    if (file.values.size() > kMaxCapacity) {
        *problem = QStringLiteral("more than %1 rows").arg(kMaxCapacity);
        return false;
    }
    if (qint64(file.period) > INT_MAX / 10) {
        *problem = QStringLiteral("a period longer than the recorder can count");
        return false;
    }
    imported->store = SampleStore(file.values.size() + 1);
    imported->store.replace(file.values);
    // The range refitRange gives under ImportScale: around the values and zero.
    imported->minimum = imported->maximum = 0.0;
    for (const double v : qAsConst(file.values)) {
        if (!isGap(v))
            growAutoRange(v, imported->minimum, imported->maximum);
    }
    file.values = QVector<double>();  // they are in the store
    return true;
}

void Recorder::refuseImport(const QString &path, const QString &problem)
{
    qWarning("Import of %s refused: %s", qPrintable(path), qPrintable(problem));
    // The reason goes under the message, so that the user can mend the file.
    emit error(tr("Oops! Seems not to be a valid file") + QLatin1Char('\n') + problem);
}

void Recorder::takeImport(const QString &path, ImportedFile &imported)
{
    // Sampling into the imported samples would mix two time bases.
    if (m_recording)
        stop();

    // The period and the capacity belong to these samples alone; the user's timing
    // comes back with the next start or clear.
    const DataFileContents &file = imported.file;
    m_period = 10 * file.period;
    m_adopted = false;
    m_tickCounter = 0;
    std::swap(m_store, imported.store);  // the old samples leave with the imported file
    m_startDateTime = file.start;
    m_unit = unitWithoutPrefix(file.unit);
    m_mode.clear();
    m_told = true;
    m_relative = false;
    markSaved();
    m_importScale = true;
    updateWindow();
    m_min = imported.minimum;
    m_max = imported.maximum;
    computePrefix();
    emit layoutChanged();
    emit restarted();
    emitStatus();
    emit error(path);
}

bool Recorder::importFromFile(const QString &path)
{
    // Everything is checked before the recorder changes.
    ImportedFile imported;
    QString problem;
    if (!readImport(path, &imported, &problem)) {
        refuseImport(path, problem);
        return false;
    }
    takeImport(path, imported);
    return true;
}

FileJob *Recorder::startImport(const QString &path, QObject *parent)
{
    auto imported = std::make_shared<ImportedFile>();
    auto *job = new FileJob([path, imported](const FileProgress &progress, QString *problem) {
        return readImport(path, imported.get(), problem, progress);
    }, parent);
    // A cancel that comes after the file was read still leaves the recording alone.
    job->setLateCancelDiscards(true);
    connect(job, &FileJob::finished, this, [this, path, imported](FileJob::Outcome outcome, const QString &problem) {
        if (outcome == FileJob::Outcome::Done)
            takeImport(path, *imported);
        else if (outcome == FileJob::Outcome::Failed)
            refuseImport(path, problem);
    });
    job->start();
    return job;
}

QString Recorder::recordingsFolder() const
{
    if (!m_recordingsFolder.isEmpty())
        return m_recordingsFolder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/Ohmix/recordings");
}

QString Recorder::saveRecording(QString *reason)
{
    // Nobody looks on while this runs: the folder is Ohmix's own (0700), and the file is made
    // new where nothing lies, never written through a link nor opened when it is a FIFO.
    const QString folder = recordingsFolder();
    if (!safefile::makePrivateFolder(folder, reason))
        return QString();
    const QDateTime start = m_startDateTime.isValid() ? m_startDateTime : QDateTime::currentDateTime();
    const QString stem = QDir(folder).filePath(start.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")));
    // Two recordings that started within one second get a number after the time.
    QString path;
    int fd = -1;
    for (int n = 1; fd < 0; ++n) {
        if (n > kMaxSaveNames) {
            *reason = tr("no free name for %1").arg(stem + QLatin1String(".dat"));
            return QString();
        }
        path = n == 1 ? stem + QLatin1String(".dat") : QStringLiteral("%1-%2.dat").arg(stem).arg(n);
        // An earlier recording keeps its name; anything else there is left alone and said.
        const safefile::Kind kind = safefile::kindAt(path);
        if (kind == safefile::Kind::Link || kind == safefile::Kind::Other) {
            const QString notice = safefile::notRegularText(path);
            qWarning("%s", qPrintable(notice));
            emit error(notice);
            continue;
        }
        if (kind == safefile::Kind::Regular)
            continue;
        fd = safefile::createNew(path, 0600, reason);
        // Something that came to the name meanwhile is passed over like the rest.
        if (fd < 0 && safefile::kindAt(path) == safefile::Kind::Absent)
            return QString();
    }
    const QVector<double> values = snapshotValues();
    bool ok = writeDataFile(fd, values.constData(), values.size(), m_startDateTime, m_period, m_unit, reason);
    if (::close(fd) != 0 && ok) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        // Only a complete file is a saved recording.
        ::unlink(QFile::encodeName(path).constData());
        return QString();
    }
    markSaved();
    return path;
}

// ---------------------------------------------------------------------------------------------
// Journal

void Recorder::setJournal(std::unique_ptr<Journal> journal)
{
    m_journal = std::move(journal);
    m_journalFailed = false;
    m_journalFolder.clear();
    m_journalName.clear();
    m_asideJournals.clear();
    setProtectionProblem(QString());
}

void Recorder::openJournal(const QString &folder, const QString &name)
{
    m_journal.reset();
    m_asideJournals.clear();
    m_journalFailed = false;
    m_journalFolder = folder;
    m_journalName = name;
    // What the journal holds now is an earlier run's, for the restore question to offer.
    if (!claimJournal(false))
        return;
    setProtectionProblem(QString());
    QString reason;
    if (m_unsaved && m_store.count() > 0 && !writeJournal(&reason))
        journalFailed(reason);
}

bool Recorder::claimJournal(bool late)
{
    if (m_journalFolder.isEmpty())
        return false;
    QStringList notices;
    std::unique_ptr<Journal> journal = Journal::claim(m_journalFolder, m_journalName, &notices);
    // A journal claimed while this run records may hold the recording of an earlier run
    // that nobody was offered (no journal could be had at the start): it is kept for the
    // next start under its lock, and the next name is taken.
    while (late && journal && safefile::kindAt(journal->path()) != safefile::Kind::Absent) {
        notices.append(tr("%1 holds the recording of an earlier run: it is kept for the next start.")
                           .arg(journal->path()));
        m_asideJournals.push_back(std::move(journal));
        journal = Journal::claim(m_journalFolder, m_journalName, &notices);
    }
    // Without a journal the last notice says why.
    const QString why = journal ? QString() : notices.isEmpty() ? tr("no journal could be claimed") : notices.takeLast();
    for (const QString &text : qAsConst(notices)) {
        if (m_journalNotices.contains(text))
            continue;
        m_journalNotices.append(text);
        qWarning("%s", qPrintable(text));
        emit journalNotice(text);
    }
    if (!journal) {
        if (why != m_protectionProblem)
            qWarning("No journal in %s: %s", qPrintable(m_journalFolder), qPrintable(why));
        setProtectionProblem(why);
        return false;
    }
    m_journal = std::move(journal);
    m_journalFailed = false;
    return true;
}

void Recorder::setProtectionProblem(const QString &problem)
{
    if (problem.isEmpty())
        m_journalRetry->stop();
    else if (!m_journalRetry->isActive())
        m_journalRetry->start();
    if (problem == m_protectionProblem)
        return;
    m_protectionProblem = problem;
    emit protectionChanged(problem);
}

void Recorder::retryJournal()
{
    if (m_protectionProblem.isEmpty()) {
        m_journalRetry->stop();
        return;
    }
    if (!m_journal && !claimJournal(true))
        return;
    if (!m_unsaved || m_store.count() == 0) {
        // Nothing held that a crash could lose; the next sample begins a fresh journal.
        m_journalFailed = false;
        setProtectionProblem(QString());
        return;
    }
    QString reason;
    if (!writeJournal(&reason))
        setProtectionProblem(reason);
}

void Recorder::setSource(const QString &meter, const QString &port)
{
    m_meter = meter;
    m_port = port;
}

void Recorder::journalSample(double v)
{
    if (!m_journal || m_journalFailed)
        return;
    QString reason;
    // The first sample of a recording writes the header, and the sample with it.
    const bool ok = m_journal->isOpen() ? m_journal->append(v, &reason) : writeJournal(&reason);
    if (!ok)
        journalFailed(reason);
}

bool Recorder::writeJournal(QString *reason)
{
    const QVector<double> values = snapshotValues();
    const Journal::Header header{m_startDateTime, m_period, m_store.capacity(), m_unit, m_meter, m_port};
    if (!m_journal->begin(header, values.constData(), values.size(), reason))
        return false;
    // A fresh journal with every sample held: protected again.
    m_journalFailed = false;
    setProtectionProblem(QString());
    return true;
}

void Recorder::rejournal()
{
    if (!m_journal)
        return;
    if (!m_unsaved || m_store.count() == 0) {
        m_journal->retire();
        return;
    }
    QString reason;
    if (!m_journalFailed && !writeJournal(&reason))
        journalFailed(reason);
}

void Recorder::journalFailed(const QString &reason)
{
    m_journalFailed = true;
    emit error(tr("The journal %1 cannot be written: %2. The recording goes on in memory only.")
                   .arg(m_journal->path(), withinSentence(reason)));
    setProtectionProblem(reason);
}

void Recorder::restore(const Journal::Contents &contents)
{
    if (m_recording)
        stop();
    const Journal::Header &h = contents.header;
    // Like an import, the period and capacity belong to these samples alone.
    m_period = qMax(h.periodTicks, 1);
    m_adopted = false;
    m_tickCounter = 0;
    m_store.resize(qBound(contents.values.size(), h.ringSize, kMaxCapacity));
    m_store.replace(contents.values);
    m_startDateTime = h.start;
    // The journal holds the recorder's own unit, which may be a text of the meter's that
    // merely begins like a prefix.
    m_unit = h.unit;
    m_mode.clear();
    m_told = true;
    m_relative = false;
    m_importScale = false;
    m_unsaved = true;
    m_journalFailed = false;
    rejournal();
    updateWindow();
    refitRange();
    emit restarted();
    emitStatus();
}

void Recorder::retireJournal()
{
    if (m_journal)
        m_journal->retire();
}

// ---------------------------------------------------------------------------------------------
// Status

QString Recorder::statusText() const
{
    const int s = m_remaining / 10;
    const int weeks = s / 604800;
    const int days = (s / 86400) % 7;
    const int hours = (s / 3600) % 24;
    const int minutes = (s / 60) % 60;
    const int seconds = s % 60;
    const QString state = m_recording ? tr("Sampling") : tr("Stopped");
    auto plural = [](int n) { return n > 1 ? QStringLiteral("s") : QString(); };
    const int n = m_store.count();
    const int cap = m_store.capacity();
    QString text;
    if (weeks > 0)
        text = QStringLiteral("%1/%2 - %3week%4 %5day%6 %7:%8:%9 - %10")
            .arg(n).arg(cap).arg(weeks).arg(plural(weeks)).arg(days).arg(plural(days))
            .arg(hours).arg(minutes).arg(seconds).arg(state);
    else if (days > 0)
        text = QStringLiteral("%1/%2 - %3day%4 %5:%6:%7 - %8")
            .arg(n).arg(cap).arg(days).arg(plural(days)).arg(hours).arg(minutes).arg(seconds).arg(state);
    else if (hours > 0)
        text = QStringLiteral("%1/%2 - %3:%4:%5 - %6")
            .arg(n).arg(cap).arg(hours).arg(minutes).arg(seconds).arg(state);
    else
        text = QStringLiteral("%1/%2 - %3:%4 - %5").arg(n).arg(cap).arg(minutes).arg(seconds).arg(state);
    // What the numbers of the file will not tell.
    if (meterHolds())
        text += QLatin1String(" - ") + tr("meter on HOLD: gaps are recorded");
    if (m_relative)
        text += QLatin1String(" - ") + tr("relative readings (REL)");
    return text;
}

void Recorder::emitStatus()
{
    m_statusTicks = 0;
    m_statusStale = false;
    emit info(statusText());
}

} // namespace ohmix
