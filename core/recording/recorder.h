// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/recording/journal.h"
#include "core/recording/samplestore.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace ohmix {

struct DataFileContents;
class FileJob;

// The recorder without any widget: the samples and their times, the sampling state
// machine of the 100 ms tick (start conditions, averaging over the period, gaps, the
// integral, the external-command trigger, the automatic stop), the automatic vertical
// range, whether the samples are exported, and the connection state. The view
// (DMMGraph) draws it; the controller feeds it.
//
// The user's settings (period, window, length) and the recording's own period and
// capacity are kept apart: samples always keep the period they were taken with. The
// user's timing reaches the recording when it can keep every sample, when the caller
// says so (after asking), and at every start or clear.
class Recorder : public QObject
{
    Q_OBJECT

public:
    // The largest number of samples the store holds (two arrays of doubles: 160 MB).
    static constexpr int kMaxCapacity = 10000000;

    // What starts a recording; the numbers are stored in the configuration.
    enum StartMode { ManualStart = 0, TimeOfDayStart = 1, RaisingStart = 2, FallingStart = 3 };

    // The window's and the pop-up's actions; actionEnabled is the one rule for both.
    enum class Action { Start, Stop, Clear, Export, Import, Print };

    // The user's sampling settings: the period in ticks of 1/10 s, the visible window
    // and the longest recording in seconds.
    struct Timing {
        int periodTicks = 1;
        int windowSeconds = 60;
        int lengthSeconds = 360;
        bool operator==(const Timing &o) const
        {
            return periodTicks == o.periodTicks && windowSeconds == o.windowSeconds && lengthSeconds == o.lengthSeconds;
        }
        bool operator!=(const Timing &o) const { return !(*this == o); }
    };

    // The vertical scale: automatic (with or without zero) or a fixed minimum and maximum.
    struct Scale {
        bool automatic = true;
        bool includeZero = false;
        double minimum = 0.0;
        double maximum = 0.0;
        bool operator==(const Scale &o) const
        {
            return automatic == o.automatic && includeZero == o.includeZero && minimum == o.minimum
                && maximum == o.maximum;
        }
    };

    explicit Recorder(QObject *parent = nullptr);
    ~Recorder() override;

    // --- Sampling (one call per 100 ms tick) ---
    // A tick with a fresh finite reading: it may start a recording or fire the external
    // command (crossing from the reading of the tick before, if that had one). A `relative`
    // reading is a difference to the meter's own reference (REL): it is recorded like any
    // other, and the status line says from then on that the recording holds such readings.
    void addValue(double value, bool relative = false);
    // A tick without a usable reading: it counts for the period and the sampling time but
    // adds nothing to the average; nothing starts or fires on it. A period without any
    // value is stored as a gap.
    void addNoValue();
    // A tick whose reading the meter holds on its display (HOLD): the same number again, no
    // new measurement. It counts as a tick without a value, so a period of only such ticks
    // is a gap, and while it lasts the status line says that the meter holds.
    void addHeldValue();

    // Starts a new recording with the user's timing (the caller has asked about unsaved
    // samples); the first tick stores its raw value.
    void start();
    void stop();
    // Forgets the samples and takes the user's timing; a running recording goes on.
    void clear();
    void setConnected(bool on);

    bool isRunning() const { return m_recording; }
    bool isConnected() const { return m_connected; }
    bool actionEnabled(Action action) const;

    // --- Timing ---
    const Timing &timing() const { return m_user; }
    // Whether taking `t` into the recording now would lose samples: a new period while
    // samples are held, or a length too short for them. False when `t` is no change.
    bool timingDiscards(const Timing &t) const;
    // Takes the user's timing. With `adopt` (or when nothing would be lost) the recording
    // takes it at once: a new period clears it, a shorter length keeps the newest samples.
    // Without, the recording keeps its period and capacity until the next start or clear.
    void setTiming(const Timing &t, bool adopt);
    int periodTicks() const { return m_period; } // the recording's own, >= 1
    int capacity() const { return m_store.capacity(); }
    int windowSamples() const { return m_window; }

    // --- Start, stop and trigger settings ---
    void setSampleDuration(int ticks); // 0: no automatic stop
    void setStartMode(int mode);
    void setStartTime(const QTime &time);
    void setThresholds(double falling, double raising);
    // The start threshold of the current mode (the raising one in RaisingStart).
    void setTriggerThreshold(double value);
    void setExternal(bool enabled, bool falling, double threshold);
    void setExternalThreshold(double value);
    void setIntegrationThreshold(double value);
    int startMode() const { return m_startMode; }
    bool triggerDrawn() const { return m_startMode == RaisingStart || m_startMode == FallingStart; }
    double triggerThreshold() const { return m_startMode == RaisingStart ? m_raising : m_falling; }
    bool externalEnabled() const { return m_externalEnabled; }
    double externalThreshold() const { return m_externalThreshold; }
    double integrationThreshold() const { return m_intThreshold; }
    int remainingTicks() const { return m_remaining; }

    // --- Unit and measuring mode ---
    // The meter's unit (an SI prefix is removed); the measuring mode stays as it was.
    void setUnit(const QString &unit);
    // What the meter measures: the unit the samples are stored with, taken as it is (the
    // base unit's symbol, or a unit text of the meter's own that has no base unit), and the
    // measuring mode ("DC", "AC", "AC+DC", ...). While recording values of another unit or
    // mode, the readings of the period that has not ended yet become the last sample, the
    // samples so far are saved when unexported, the graph clears and recording goes on with
    // a new period in the new measurement; no sample mixes two. A stopped recording keeps
    // its unit and mode until the next start.
    void setMeasurement(const QString &unit, const QString &mode);
    QString unit() const { return m_unit; }
    QString mode() const { return m_mode; }
    // Some sample of the recording averages readings the meter showed as relative (REL).
    bool holdsRelativeReadings() const { return m_relative; }
    // The latest tick of the recording was one the meter held (HOLD).
    bool meterHolds() const { return m_recording && m_holding; }

    // --- Range ---
    // An unchanged scale leaves the automatic range of an import in force.
    void setScale(const Scale &scale);
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    bool haveRange() const;
    QString labelPrefix() const { return m_prefix; }
    double labelPrefixFactor() const { return m_prefixFactor; }

    // --- Samples ---
    const SampleStore &store() const { return m_store; }
    int count() const { return m_store.count(); }
    double value(int i) const { return m_store.value(i); }
    double integral(int i) const { return m_store.integral(i); }
    // Wall-clock time of sample 0; sample i was taken i periods later.
    QDateTime startDateTime() const { return m_startDateTime; }
    void setStartDateTime(const QDateTime &start) { m_startDateTime = start; }
    // Replaces the samples by `values` (as many as fit) with a zero integral.
    void replaceSamples(const QVector<double> &values);
    bool unsaved() const { return m_unsaved; }
    // The samples are safe elsewhere: the journal goes.
    void markSaved();

    // --- Files ---
    // Writes every sample to path; false with the reason when it could not be written
    // completely (the samples then stay unsaved).
    bool exportToFile(const QString &path, QString *reason);
    // Replaces the recording by a valid data file: its start, unit, period and rows, every
    // one of them, with an automatic range around them and zero. The user's timing is
    // untouched; a running recording stops. Anything else is refused through error() and
    // leaves the recorder as it was.
    bool importFromFile(const QString &path);
    // The same two on a worker thread (FileJob, owned by parent, already started), for files
    // that take long. The export writes a copy of the samples taken in this thread at the next
    // turn of its event loop; when it is done the samples count as saved, unless samples came
    // or went after the copy. The import reads and checks the file and lays out its samples
    // on the worker; only when it is done and was not cancelled does it replace the
    // recording, at once and in this thread; a refused file gives the error() of
    // importFromFile, a cancelled one nothing. The recorder connects to the job's finished()
    // first, so the caller's own connections see the recorder already changed.
    FileJob *startExport(const QString &path, QObject *parent);
    FileJob *startImport(const QString &path, QObject *parent);
    // Where unexported recordings are saved before an automatic start or a change of
    // unit discards them: <generic data location>/Ohmix/recordings by default.
    void setRecordingsFolder(const QString &folder) { m_recordingsFolder = folder; }
    QString recordingsFolder() const;
    // Saves the samples into a file of their own in the recordings folder, named by their
    // start time; the path, or an empty string with the reason.
    QString saveRecording(QString *reason);

    // --- Journal ---
    // How often a journal that could not be claimed or written is tried again.
    static constexpr int kJournalRetryMs = 10000;

    // While samples are unsaved, every stored one goes into the journal as well; saving
    // (export, markSaved), forgetting (start, clear, a new unit) or importing retires it.
    // A journal that cannot be written is reported once through error(), and the recording
    // goes on in memory: protectionProblem() says why a crash would lose it, and
    // retryJournal() runs every kJournalRetryMs until a fresh journal holds every sample.
    void setJournal(std::unique_ptr<Journal> journal);
    // Claims the journal of `name` in `folder` (Journal::claim), whose notices go out through
    // journalNotice. One that cannot be claimed is a protection problem, and the retries
    // claim it again.
    void openJournal(const QString &folder, const QString &name);
    Journal *journal() const { return m_journal.get(); }
    // Why a crash would lose the recording now (no journal could be claimed, or the journal
    // cannot be written); empty while the journal keeps every sample or there is none.
    QString protectionProblem() const { return m_protectionProblem; }
    // Every notice the journal gave so far, each once, oldest first.
    QStringList journalNotices() const { return m_journalNotices; }
    // The meter's name and port, for the journal's header.
    void setSource(const QString &meter, const QString &port);
    // Puts a journal's samples back as an unsaved recording: start, period, unit and
    // every value and gap; a running recording stops. They are journaled anew.
    void restore(const Journal::Contents &contents);
    // The end of a clean run: the journal goes, whatever the samples.
    void retireJournal();

    // The status line: samples/capacity - time left - Sampling or Stopped.
    QString statusText() const;

public slots:
    // While protectionProblem() is not empty: claims the journal if there is none, and
    // writes every sample held into a fresh one; the problem goes when that worked or when
    // nothing unsaved is held. Run by a timer; callable at any time.
    void retryJournal();

signals:
    void info(const QString &text);
    void error(const QString &text);
    void running(bool on);
    // Connected or running changed: every action state may have changed.
    void stateChanged();
    void externalTriggered();
    // An automatic start or stop: the view sounds the bell.
    void beep();
    // A sample was stored.
    void sampleAdded();
    // The samples were replaced or forgotten (start, clear, import): a new recording.
    void restarted();
    // Range, prefix, window, capacity or thresholds changed.
    void layoutChanged();
    // protectionProblem() changed (empty: the recording is protected again).
    void protectionChanged(const QString &problem);
    // A sentence of the journal for the user (a name left alone), each at most once.
    void journalNotice(const QString &text);

private:
    // A copy of the samples, oldest first in one array.
    QVector<double> snapshotValues() const;
    // An import's file work (any thread), its refusal and its taking over (see importFromFile).
    struct ImportedFile;
    static bool readImport(const QString &path, ImportedFile *imported, QString *problem,
                           const std::function<bool(qint64, qint64)> &progress = nullptr);
    void refuseImport(const QString &path, const QString &problem);
    void takeImport(const QString &path, ImportedFile &imported);
    // The automatic range's step for one more value: true when min or max grew.
    static bool growAutoRange(double v, double &min, double &max);
    void sampleTick(bool valued);
    // Stores v as the next sample, with its integral (reset by the period's last reading).
    void storeSample(double v);
    // Whether the store or the period being sampled holds a measured value.
    bool holdsValues() const;
    void setHolding(bool on);
    // An automatic start (time of day, trigger): unexported samples are saved first.
    bool startAutomatically();
    void adoptTiming();
    int capacityFor(const Timing &t, bool warn);
    void updateWindow();
    void forgetSamples();
    bool autoScaleValue(double v);
    void resetAutoRange();
    void refitRange();
    void computePrefix();
    void emitStatus();
    Scale effectiveScale() const;
    void journalSample(double v);
    // The store changed other than by one more sample: the journal is written anew.
    void rejournal();
    bool writeJournal(QString *reason);
    void journalFailed(const QString &reason);
    void setProtectionProblem(const QString &problem);
    // Journal::claim in the folder and name of openJournal; false when none was had (the
    // protection problem says why). `late`: this run may hold samples already.
    bool claimJournal(bool late);

    SampleStore m_store;
    Timing m_user;
    int m_period = 1;
    bool m_adopted = true; // the recording's period and capacity are the user's timing
    int m_window = 600;
    int m_duration = 0;
    int m_remaining = 0;
    int m_tickCounter = 0;
    int m_statusTicks = 0;    // ticks since the last status line
    double m_sum = 0.0;       // of the period's ticks that had a value
    int m_valuedTicks = 0;    // how many of them
    double m_lastInPeriod = 0.0;
    bool m_firstSample = false;
    bool m_recording = false;
    bool m_connected = false;
    int m_startMode = ManualStart;
    QTime m_startTime;
    QDateTime m_startDateTime;
    double m_raising = 0.0;
    double m_falling = 0.0;
    double m_previous = 0.0;
    bool m_havePrevious = false;
    bool m_externalEnabled = false;
    bool m_externalFalling = false;
    double m_externalThreshold = 0.0;
    bool m_externalFired = false;
    double m_intThreshold = 0.0;
    Scale m_scale;
    bool m_importScale = false; // the imported samples' automatic range is in force
    double m_min = 0.0;
    double m_max = 0.0;
    QString m_unit;
    QString m_liveUnit;
    QString m_mode;
    QString m_liveMode;
    bool m_told = false;        // the meter (or a file) told the recording's unit and mode
    bool m_liveTold = false;    // the meter told its unit and mode
    bool m_holding = false;     // the latest tick's reading was held by the meter
    bool m_relative = false;    // the recording holds relative readings
    bool m_statusStale = false; // the status line says something that no longer holds
    QString m_prefix;
    double m_prefixFactor = 1.0;
    bool m_unsaved = false;
    QString m_recordingsFolder;
    std::unique_ptr<Journal> m_journal;
    bool m_journalFailed = false; // reported; no more writes until a retry or the next recording
    QString m_journalFolder;      // where openJournal claims, again on a retry
    QString m_journalName;
    QString m_protectionProblem;
    QStringList m_journalNotices;
    QTimer *m_journalRetry; // every kJournalRetryMs while the recording is not protected
    std::vector<std::unique_ptr<Journal>> m_asideJournals; // earlier runs' journals, kept locked
    QString m_meter;
    QString m_port;
};

} // namespace ohmix
