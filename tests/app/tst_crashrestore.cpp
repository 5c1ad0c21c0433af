// SPDX-License-Identifier: GPL-3.0-or-later
// A window recording from a simulated meter in a child process is killed with SIGKILL;
// the next start offers its journal back. Two profiles record side by side.
//
// The child is this program started again with --record-child: an offscreen window that
// connects, starts the recorder and prints one line per stored sample.
#include "app/mainwid.h"
#include "app/mainwin.h"
#include "core/settings/settings.h"
#include "ui/plot/dmmgraph.h"
#include "ui/recording/recordingactions.h"
#include "core/recording/datafile.h"
#include "core/recording/journal.h"
#include "tests/support/simmeter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <memory>

using ohmix::Journal;
using ohmix::Recorder;

namespace {

// Has to be the first argument of the child, because main compares argv[1] only.
const char *const ChildOption = "--record-child";

// One line per stored sample: count, newest value, start of the recording (ms since the
// epoch), window title.
int recordChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ohmix"));
    QApplication::setOrganizationName(QStringLiteral("Ohmix"));
    const int at = QApplication::arguments().indexOf(QStringLiteral("--profile"));
    if (at > 0)
        Settings::setProfile(QApplication::arguments().value(at + 1));
    Settings windowSettings;
    MainWin window(windowSettings);
    window.controller()->actions()->setAsker([](QMessageBox &) { return int(QMessageBox::No); });
    window.show();
    Recorder *rec = window.controller()->recorder();
    QObject::connect(rec, &Recorder::sampleAdded, [&] {
        std::printf("%d %.17g %lld %s\n", rec->count(), rec->value(rec->count() - 1),
                    static_cast<long long>(rec->startDateTime().toMSecsSinceEpoch()),
                    qPrintable(window.windowTitle()));
        std::fflush(stdout);
    });
    window.action("action_Connect")->trigger();
    window.controller()->startSLOT();
    return app.exec();
}

// The fields of one printed line, in the order of the printf in recordChild.
struct ChildLine {
    int count = 0;
    double value = 0;
    qint64 startMs = 0;
    QString title;
};

// The recording child of one profile (empty: the default) on the meter at link.
class RecordingChild
{
public:
    // The meter's link is not passed on: the child finds it in its configuration, so writeConfig
    // has to run first. Standard error is forwarded, which leaves only standard output to be
    // parsed.
    bool start(const QString &profile)
    {
        QStringList args{QLatin1String(ChildOption)};
        if (!profile.isEmpty())
            args << QStringLiteral("--profile") << profile;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), args);
        return m_process.waitForStarted(10000);
    }
    // Reads lines until `count` samples have been stored.
    bool waitForSamples(int count)
    {
        // The count is a total over all calls, since lines keeps what was read earlier.
        while (lines.size() < count) {
            // Data may arrive in the middle of a line, so waiting goes on until a whole one is
            // there. Silence for 15 s, or the end of the child, counts as failure.
            while (!m_process.canReadLine())
                if (!m_process.waitForReadyRead(15000))
                    return false;
            const QStringList f = QString::fromUtf8(m_process.readLine().trimmed()).split(QLatin1Char(' '));
            if (f.size() < 4)
                return false;
            // The split also cut the title at its spaces; everything from the fourth field on is
            // joined again.
            lines.append({f.at(0).toInt(), f.at(1).toDouble(), f.at(2).toLongLong(), f.mid(3).join(QLatin1Char(' '))});
        }
        return true;
    }
    // SIGKILL cannot be caught, so no destructor or closing code runs in the child and its journal
    // stays as last written.
    void kill()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        // Waits until the process is gone, so that the journal no longer changes when the test
        // reads it.
        m_process.waitForFinished(10000);
    }
    // A failed QVERIFY returns from the test early; this keeps the child from outliving it. After
    // an explicit kill there is nothing left to do.
    ~RecordingChild()
    {
        if (m_process.state() != QProcess::NotRunning)
            kill();
    }

    QVector<ChildLine> lines;

private:
    QProcess m_process;
};

// Holds one journal per profile, named after it, and Ohmix.journal for the default.
QString stateFolder() { return Journal::defaultFolder(); }

// Follows the layout QSettings uses for an organization named Ohmix, and relies on main having set
// XDG_CONFIG_HOME.
QString configFile(const QString &name)
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Ohmix/%1.conf").arg(name);
}

// A current configuration for the simulated meter at link, in the given file.
void writeConfig(const QString &file, const QString &link)
{
    QSettings s(file, QSettings::IniFormat);
    s.clear();
    s.setValue(QStringLiteral("Ohmix/version"), 0);
    s.setValue(QStringLiteral("Ohmix/revision"), 84);
    s.setValue(QStringLiteral("Ohmix/show-tip"), false);
    s.setValue(QStringLiteral("Port settings/device"), link);
    s.setValue(QStringLiteral("DMM/model"), QStringLiteral("Manual"));
    s.setValue(QStringLiteral("DMM/data-format"), int(ReadEvent::VC820));
    s.setValue(QStringLiteral("DMM/external-setup"), true);
    // One second per sample, which is the period of 10 ticks that the restored recorder is checked
    // for.
    s.setValue(QStringLiteral("Sample/rate"), 1);
    s.setValue(QStringLiteral("Sample/rate-unit"), 0);
    // Puts the file on disk before a child is started on it.
    s.sync();
}

} // namespace

class TestCrashRestore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedRecordingIsOfferedBack_data();
    void killedRecordingIsOfferedBack();
    void discardForgetsTheJournal();
    void restoreWaitsForADeliberateAnswer_data();
    void restoreWaitsForADeliberateAnswer();
    void twoProfilesRecordSideBySide();
    void everyWindowsJournalIsOffered_data();
    void everyWindowsJournalIsOffered();

private:
    // The window of a new start with the journal holding `bytes`; the restore question is
    // answered with `answer` and its text kept in m_question.
    std::unique_ptr<MainWin> restart(const QByteArray &bytes, int answer);

    QTemporaryDir m_dir;
    QByteArray m_killedJournal; // as the killed child left it
    QVector<ChildLine> m_childLines;
    QString m_question;
};

void TestCrashRestore::initTestCase()
{
    // Several samples from a meter showing 1.5 V, then the child dies without a word.
    const QString link = m_dir.filePath(QStringLiteral("meter"));
    // Declared before the child, so that on an early return the child is destroyed while the meter
    // still exists.
    SimMeter sim;
    QVERIFY(sim.start(link, {QStringLiteral("--protocol"), QStringLiteral("VC820"), QStringLiteral("--value"),
                             QStringLiteral("1.5"), QStringLiteral("--rate"), QStringLiteral("10")}));
    writeConfig(configFile(QStringLiteral("Ohmix")), link);
    RecordingChild child;
    QVERIFY(child.start(QString()));
    QVERIFY(child.waitForSamples(4));
    child.kill();
    m_childLines = child.lines;

    QFile f(QDir(stateFolder()).filePath(QStringLiteral("Ohmix.journal")));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    m_killedJournal = f.readAll();
}

// A window over a configuration store that goes with it.
static MainWin *windowWithItsOwnStore()
{
    auto *settings = new Settings;
    auto *window = new MainWin(*settings);
    settings->setParent(window);
    return window;
}

std::unique_ptr<MainWin> TestCrashRestore::restart(const QByteArray &bytes, int answer)
{
    QFile f(QDir(stateFolder()).filePath(QStringLiteral("Ohmix.journal")));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(f.fileName()));
    f.close();
    std::unique_ptr<MainWin> w(windowWithItsOwnStore());
    m_question.clear();
    w->controller()->actions()->setAsker([this, answer](QMessageBox &box) {
        m_question = box.text();
        return answer;
    });
    w->controller()->offerRestore();
    return w;
}

// The column chop is the number of bytes taken off the end. Five bytes leave the last record
// incomplete, which costs exactly that one sample.
void TestCrashRestore::killedRecordingIsOfferedBack_data()
{
    QTest::addColumn<int>("chop");
    QTest::addColumn<int>("lost"); // samples of the journal that cannot come back
    QTest::addColumn<bool>("damaged");
    QTest::newRow("as the kill left it") << 0 << 0 << false;
    QTest::newRow("cut inside its last record") << 5 << 1 << true;
}

void TestCrashRestore::killedRecordingIsOfferedBack()
{
    QFETCH(int, chop);
    QFETCH(int, lost);
    QFETCH(bool, damaged);
    QByteArray bytes = m_killedJournal;
    bytes.chop(chop);
    Journal::Contents journal;
    QString reason;
    {
        QTemporaryDir copy;
        QFile f(copy.filePath(QStringLiteral("j")));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(m_killedJournal) == m_killedJournal.size());
        f.close();
        QVERIFY2(Journal::read(f.fileName(), &journal, &reason), qPrintable(reason));
    }
    const int n = journal.values.size() - lost;
    // At most the last 10 s (one sample a second) of what the child had stored are missing.
    const ChildLine &last = m_childLines.constLast();
    QVERIFY2(journal.values.size() >= last.count - 10 && journal.values.size() <= last.count + 1,
             qPrintable(QStringLiteral("%1 in the journal, %2 stored").arg(journal.values.size()).arg(last.count)));

    std::unique_ptr<MainWin> w = restart(bytes, QMessageBox::Yes);
    QVERIFY2(QRegularExpression(QStringLiteral("^Ohmix was not closed properly\\. Restore the recording of .+ to .+ "
                                               "\\(%1 samples\\)\\?$")
                                    .arg(n))
                 .match(m_question)
                 .hasMatch(),
             qPrintable(m_question));

    const Recorder *rec = w->controller()->recorder();
    QCOMPARE(rec->count(), n);
    for (int i = 0; i < n && i < m_childLines.size(); ++i)
        QCOMPARE(rec->value(i), m_childLines.at(i).value);
    for (int i = 0; i < n; ++i)
        QCOMPARE(rec->value(i), journal.values.at(i));
    QCOMPARE(rec->startDateTime().toMSecsSinceEpoch(), m_childLines.first().startMs);
    QCOMPARE(rec->periodTicks(), 10);
    QCOMPARE(rec->unit(), QStringLiteral("V"));
    QVERIFY(rec->unsaved());
    QVERIFY(!rec->isRunning());
    const QString note = QStringLiteral("The journal was damaged: the %1 complete samples before the damage were restored.").arg(n);
    QCOMPARE(w->messageField()->text() == note, damaged);

    // The restored samples are journaled again, and stay so through a close agreed to
    // until the program has ended.
    Journal::Contents again;
    QVERIFY2(w->controller()->recorder()->journal()->leftover(&again, &reason), qPrintable(reason));
    QCOMPARE(again.values.size(), n);
    w->controller()->actions()->setAsker([](QMessageBox &) { return int(QMessageBox::No); });
    QVERIFY(w->controller()->closeWin());
    QVERIFY2(w->controller()->recorder()->journal()->leftover(&again, &reason), qPrintable(reason));
    QCOMPARE(again.values.size(), n);
}

void TestCrashRestore::restoreWaitsForADeliberateAnswer_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return typed ahead") << int(Qt::Key_Return);
    QTest::newRow("Enter typed ahead") << int(Qt::Key_Enter);
    QTest::newRow("Space typed ahead") << int(Qt::Key_Space);
}

// A damaged journal is offered through the question, and nothing comes back before it is
// answered: a key that was typed before the box appeared answers nothing, and Escape then
// keeps everything (the samples come back, unsaved).
void TestCrashRestore::restoreWaitsForADeliberateAnswer()
{
    QFETCH(int, key);
    QByteArray damaged = m_killedJournal;
    damaged.chop(5); // inside the last record
    const QString path = QDir(stateFolder()).filePath(QStringLiteral("Ohmix.journal"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(damaged) == damaged.size());
    f.close();
    Journal::Contents journal;
    QString reason;
    QVERIFY2(Journal::read(path, &journal, &reason), qPrintable(reason));
    QVERIFY(journal.damaged);

    Settings wSettings;
    MainWin w(wSettings);
    w.show();
    const Recorder *rec = w.controller()->recorder();
    int questions = 0;
    bool restoredBefore = true;
    bool journalBefore = false;
    QString answeredByKey = QStringLiteral("not asked");
    w.controller()->actions()->setAsker([&](QMessageBox &box) {
        ++questions;
        restoredBefore = rec->count() != 0;
        QFile onDisk(path);
        journalBefore = onDisk.open(QIODevice::ReadOnly) && onDisk.readAll() == damaged;
        box.show();
        if (!QTest::qWaitForWindowExposed(&box))
            return int(QMessageBox::Discard);
        for (QAbstractButton *button : box.buttons())
            if (qobject_cast<QPushButton *>(button)->isDefault())
                answeredByKey = QStringLiteral("a default button: ") + button->text();
        // The key reaches what has the keyboard focus in the box, as a typed one would.
        QWidget *focus = box.focusWidget() ? box.focusWidget() : &box;
        QTest::keyClick(focus, Qt::Key(key));
        if (answeredByKey == QLatin1String("not asked"))
            answeredByKey = box.clickedButton() ? box.clickedButton()->text() : QString();
        QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Escape);
        return box.clickedButton() ? int(box.standardButton(box.clickedButton())) : int(QMessageBox::Discard);
    });
    w.controller()->offerRestore();
    QCOMPARE(questions, 1);
    QVERIFY(!restoredBefore);
    QVERIFY(journalBefore);
    QCOMPARE(answeredByKey, QString());
    // Escape is Restore, as before.
    QCOMPARE(rec->count(), journal.values.size());
    QVERIFY(rec->unsaved());
    QCOMPARE(w.messageField()->text(),
             QStringLiteral("The journal was damaged: the %1 complete samples before the damage were restored.")
                 .arg(journal.values.size()));
}

void TestCrashRestore::discardForgetsTheJournal()
{
    std::unique_ptr<MainWin> w = restart(m_killedJournal, QMessageBox::Discard);
    QVERIFY(!m_question.isEmpty());
    QCOMPARE(w->controller()->recorder()->count(), 0);
    QVERIFY(!QFile::exists(QDir(stateFolder()).filePath(QStringLiteral("Ohmix.journal"))));
    // Nothing is asked at the start after that.
    w.reset();
    w.reset(windowWithItsOwnStore());
    m_question.clear();
    w->controller()->actions()->setAsker([this](QMessageBox &box) {
        m_question = box.text();
        return int(QMessageBox::Yes);
    });
    w->controller()->offerRestore();
    QVERIFY(m_question.isEmpty());
}

// Starts two children, each with its own configuration, meter and journal, and checks that neither
// sees the other's data. Value and unit differ between the sides, so a mix-up would show.
void TestCrashRestore::twoProfilesRecordSideBySide()
{
    struct Side {
        QString profile, mode, value, unit;
    };
    const QVector<Side> sides{{QStringLiteral("volts"), QStringLiteral("dc-volts"), QStringLiteral("1.25"), QStringLiteral("V")},
                              {QStringLiteral("amps"), QStringLiteral("current"), QStringLiteral("0.125"), QStringLiteral("A")}};
    // Taken before the children start and compared at the end. The file exists because
    // initTestCase wrote it.
    const QByteArray defaultConfig = [] {
        QFile f(configFile(QStringLiteral("Ohmix")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The meters come before the children, so that the children are destroyed first.
    SimMeter sims[2];
    RecordingChild children[2];
    for (int k = 0; k < 2; ++k) {
        const QString link = m_dir.filePath(sides[k].profile + QStringLiteral("-meter"));
        QVERIFY(sims[k].start(link, {QStringLiteral("--protocol"), QStringLiteral("VC820"), QStringLiteral("--mode"),
                                     sides[k].mode, QStringLiteral("--value"), sides[k].value, QStringLiteral("--rate"),
                                     QStringLiteral("10")}));
        writeConfig(configFile(sides[k].profile), link);
        QVERIFY(children[k].start(sides[k].profile));
    }
    // Waiting begins only after both have been started, so that the two recordings overlap.
    for (int k = 0; k < 2; ++k)
        QVERIFY(children[k].waitForSamples(3));
    for (int k = 0; k < 2; ++k) {
        children[k].kill();
        const ChildLine &line = children[k].lines.constLast();
        QCOMPARE(line.title, QStringLiteral("Ohmix " OHMIX_VERSION " - ") + sides[k].profile);
        QCOMPARE(line.value, sides[k].value.toDouble());

        Journal::Contents c;
        QString reason;
        QVERIFY2(Journal::read(QDir(stateFolder()).filePath(sides[k].profile + QStringLiteral(".journal")), &c, &reason),
                 qPrintable(reason));
        QCOMPARE(c.header.unit, sides[k].unit);
        QCOMPARE(c.header.port, m_dir.filePath(sides[k].profile + QStringLiteral("-meter")));
        // The three samples the parent waited for must already be in the file at the moment of the
        // kill.
        QVERIFY(c.values.size() >= 3);
        for (double v : c.values)
            QCOMPARE(v, sides[k].value.toDouble());
    }
    // The default configuration is not touched by either.
    QFile f(configFile(QStringLiteral("Ohmix")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), defaultConfig);
}

using Answers = QList<int>;
using Values = QVector<double>;

void TestCrashRestore::everyWindowsJournalIsOffered_data()
{
    QTest::addColumn<int>("ownAgeS");   // this window's journal: its last sample this long ago
    QTest::addColumn<int>("otherAgeS"); // the other window's
    QTest::addColumn<bool>("otherRuns"); // the other window still holds its journal's lock
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("asked"); // each question: which one, and its number of samples
    QTest::addColumn<Values>("restored"); // what the recorder holds afterwards
    QTest::addColumn<Values>("saved");    // the file written by "Save to file...", if any
    QTest::addColumn<bool>("otherLeft");  // the other window's journal is still on disk

    const Values own{1.0, 2.0, 3.0};
    const Values other{7.0, 8.0};
    const int restore = QMessageBox::Yes, save = QMessageBox::Save, discard = QMessageBox::Discard,
              keep = QMessageBox::Ignore;
    const QStringList restoreOther{QStringLiteral("restore 2"), QStringLiteral("save 3")};
    const QStringList restoreOwn{QStringLiteral("restore 3"), QStringLiteral("save 2")};
    QTest::newRow("the other window's is newer: restored, this window's saved")
        << 7200 << 60 << false << Answers{restore, save} << restoreOther << other << own << false;
    QTest::newRow("this window's is newer: restored, the other's saved")
        << 60 << 7200 << false << Answers{restore, save} << restoreOwn << own << other << false;
    QTest::newRow("the other window's is discarded")
        << 60 << 7200 << false << Answers{restore, discard} << restoreOwn << own << Values() << false;
    QTest::newRow("the other window's kept for the next start")
        << 60 << 7200 << false << Answers{restore, keep} << restoreOwn << own << Values() << true;
    QTest::newRow("the newer discarded, the older restored")
        << 7200 << 60 << false << Answers{discard, restore}
        << QStringList{QStringLiteral("restore 2"), QStringLiteral("restore 3")} << own << Values() << false;
    QTest::newRow("a window that still runs keeps its journal")
        << 60 << 7200 << true << Answers{restore} << QStringList{QStringLiteral("restore 3")} << own << Values()
        << true;
}

// Two windows of one profile were killed while recording; the next start asks about both
// journals, the newest first, restores one and can save the other.
void TestCrashRestore::everyWindowsJournalIsOffered()
{
    QFETCH(int, ownAgeS);
    QFETCH(int, otherAgeS);
    QFETCH(bool, otherRuns);
    QFETCH(Answers, answers);
    QFETCH(QStringList, asked);
    QFETCH(Values, restored);
    QFETCH(Values, saved);
    QFETCH(bool, otherLeft);

    QDir folder(stateFolder());
    for (const QString &file : folder.entryList({QStringLiteral("Ohmix*.journal*")}, QDir::Files))
        QVERIFY(folder.remove(file));
    const Values ownValues{1.0, 2.0, 3.0};
    const Values otherValues{7.0, 8.0};
    const QDateTime now = QDateTime::currentDateTime();
    const int periodTicks = 10;
    std::unique_ptr<Journal> windows[2];
    const Values *values[2] = {&ownValues, &otherValues};
    const int ages[2] = {ownAgeS, otherAgeS};
    for (int k = 0; k < 2; ++k) {
        windows[k] = Journal::claim(stateFolder(), QStringLiteral("Ohmix"));
        QVERIFY(windows[k]);
        const QDateTime start = now.addSecs(-ages[k] - (values[k]->size() - 1) * periodTicks / 10);
        const Journal::Header header{start, periodTicks, 3600, QStringLiteral("V"), QStringLiteral("Manual"), QString()};
        QString reason;
        QVERIFY2(windows[k]->begin(header, values[k]->constData(), values[k]->size(), &reason), qPrintable(reason));
    }
    const QString ownPath = folder.filePath(QStringLiteral("Ohmix.journal"));
    const QString otherPath = folder.filePath(QStringLiteral("Ohmix-2.journal"));
    QCOMPARE(windows[0]->path(), ownPath);
    QCOMPARE(windows[1]->path(), otherPath);
    QByteArray otherBytes;
    {
        QFile f(otherPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        otherBytes = f.readAll();
    }
    // Killed: the files stay, the locks go (unless the other window still runs).
    windows[0].reset();
    if (!otherRuns)
        windows[1].reset();

    Settings wSettings;
    MainWin w(wSettings);
    QCOMPARE(w.controller()->recorder()->journal()->path(), ownPath);
    QStringList questions;
    Answers left = answers;
    w.controller()->actions()->setAsker([&](QMessageBox &box) {
        questions << box.text();
        return left.isEmpty() ? int(QMessageBox::Ignore) : left.takeFirst();
    });
    const QString savedPath = m_dir.filePath(QStringLiteral("saved.dat"));
    QFile::remove(savedPath);
    QString suggested;
    w.controller()->setSaveNameAsker([&](const QString &name) {
        suggested = name;
        return savedPath;
    });
    w.controller()->offerRestore();

    QCOMPARE(questions.size(), asked.size());
    QVERIFY(left.isEmpty());
    // The newest first; until one is restored each offers it back, then a file.
    for (int i = 0; i < asked.size(); ++i) {
        const QStringList kind = asked.at(i).split(QLatin1Char(' '));
        const bool restoring = kind.first() == QLatin1String("restore");
        const QString start = restoring ? QStringLiteral("Ohmix was not closed properly. Restore the recording of ")
                                        : QStringLiteral("Another window of Ohmix was not closed properly. Save its "
                                                         "recording of ");
        const QString end = QStringLiteral(" (%1 samples)%2").arg(kind.last(), restoring ? QStringLiteral("?") : QStringLiteral(" to a file?"));
        QVERIFY2(questions.at(i).startsWith(start) && questions.at(i).endsWith(end), qPrintable(questions.at(i)));
    }

    const Recorder *rec = w.controller()->recorder();
    QCOMPARE(rec->count(), restored.size());
    for (int i = 0; i < restored.size(); ++i)
        QCOMPARE(rec->value(i), restored.at(i));
    QVERIFY(rec->unsaved());
    // The window's journal holds what it restored, and nothing is lost on disk.
    Journal::Contents again;
    QString reason;
    QVERIFY2(Journal::read(ownPath, &again, &reason), qPrintable(reason));
    QCOMPARE(again.values, restored);

    QCOMPARE(QFile::exists(savedPath), !saved.isEmpty());
    if (!saved.isEmpty()) {
        QVERIFY2(suggested.endsWith(QStringLiteral(".dat")), qPrintable(suggested));
        QFile f(savedPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        ohmix::DataFileContents contents;
        QString problem;
        QVERIFY2(ohmix::readDataFile(f, &contents, &problem), qPrintable(problem));
        QCOMPARE(contents.values, saved);
        QCOMPARE(contents.unit, QStringLiteral("V"));
        QCOMPARE(contents.period, periodTicks / 10);
    }
    QCOMPARE(QFile::exists(otherPath), otherLeft);
    if (otherLeft) {
        QFile f(otherPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), otherBytes);
        // The question over, the journal is free for the next start again (or still the
        // running window's).
        QLockFile lock(otherPath + QStringLiteral(".lock"));
        lock.setStaleLockTime(0);
        QCOMPARE(lock.tryLock(0), !otherRuns);
    }
    // No other journal of the profile is left: each recording is in one place only.
    QStringList journals = folder.entryList({QStringLiteral("Ohmix*.journal")}, QDir::Files);
    journals.removeOne(QStringLiteral("Ohmix.journal"));
    journals.removeOne(QStringLiteral("Ohmix-2.journal"));
    QCOMPARE(journals, QStringList());
}

int main(int argc, char **argv)
{
    // Decided before the environment is changed: a child has to keep the folders inherited from
    // its parent, or the test would look for its journal in the wrong place.
    if (argc > 1 && qstrcmp(argv[1], ChildOption) == 0)
        return recordChild(argc, argv);
    // Never the user's files: configuration, state, data and home are private to this run,
    // and the children inherit them.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath(QStringLiteral("state"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    // Must be set before QApplication is constructed, which picks the platform; the children
    // inherit it as well.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ohmix"));
    QApplication::setOrganizationName(QStringLiteral("Ohmix"));
    // Created after home, so its members are gone before the private folders are removed.
    TestCrashRestore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashrestore.moc"
