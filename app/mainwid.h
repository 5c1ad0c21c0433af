// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/displaysinks.h"
#include "app/recorderfeed.h"
#include "ui/preferences/configdlg.h"
#include "core/settings/settingsvalues.h"
#include "core/meter/reading.h"
#include "core/recording/journal.h"

#include <QFrame>
#include <QPrinter>
#include <QProcess>
#include <QRect>
#include <QString>

#include <array>
#include <functional>

class ConfigDlg;
class Settings;
class DisplayWid;
class DMM;
class DMMGraph;
class Publisher;
namespace ohmix {
class Recorder;
}
class QHBoxLayout;
class QMessageBox;
class QVBoxLayout;
class TipDlg;

namespace ohmix {
class PrintDlg;
class RecordingActions;
}

// The controller in the middle of the main window: plugs the display, the min/max memory of
// the main value and the recorder's feed into the meter as sinks of its readings, feeds the
// main value to the recorder every 100 ms (or tells it that there is none), opens and closes
// the meter, blanks the display while no meter speaks, pushes the settings of the preferences
// dialog that changed into meter, display, recorder and window, launches the external
// command on the recorder's threshold, and guards the way out against unsaved data.
class MainWid : public QFrame
{
    Q_OBJECT

public:
    // The configuration store is lent: it outlives the controller.
    explicit MainWid(Settings &settings, QWidget *parent = nullptr);
    ~MainWid() override;

    void setDisplay(DisplayWid *display);
    void setConsoleLogging(bool on);

    // The stored window rectangle and the settings in force.
    QRect winRect() const { return m_session.rect(); }
    const ProgramSettings &settings() const { return m_current; }
    // The window's toolbars as the user left them; in force and stored at once.
    void setToolbarVisibility(bool display, bool dmm, bool graph, bool file, bool help);

    // Says whether the program may end, asking first when unsaved recorder data would be
    // lost. Only when it may: the recording stops, the meter closes and every setting is
    // stored with the window rectangle, so that the file holds every key with its value;
    // the journal is retired once the program has really ended.
    // Otherwise nothing changes.
    bool closeWin();

    // After unclean ends of earlier runs of this profile (this window's journal and those of
    // other windows no longer running): one question for each recording, the newest first.
    // The first can be restored, saved to a file (restored, then exported) or discarded;
    // once one is restored, the others can be saved to files, discarded or kept for the next
    // start. Called once at start, after the asker. Every question goes through the asker
    // of the recording's actions.
    void offerRestore();

    // The file name for a recording saved from another window's journal, given a suggested
    // one; an empty name is a cancel. The default asks with a file dialog; tests answer.
    using SaveNameAsker = std::function<QString(const QString &suggested)>;
    void setSaveNameAsker(SaveNameAsker asker) { m_saveNameAsker = std::move(asker); }

    // Read access for the window and for tests.
    DMM *dmm() const { return m_dmm; }
    // The recorder the controller feeds and drives; the view draws it.
    ohmix::Recorder *recorder() const { return m_recorder; }
    DMMGraph *graph() const { return m_graph; }
    // Export, import, printing and every question about the recording (with their asker).
    ohmix::RecordingActions *actions() const { return m_actions; }
    ConfigDlg *configDlg() const { return m_configDlg; }
    TipDlg *tipDlg() const { return m_tipDlg; }
    QProcess *process() const { return m_process; }
    const MinMax &minMax() const { return m_minMaxSink.memory(); }
    // The latest main reading (value index 0); a default reading before the first one.
    const Reading &mainReading() const { return m_feed.latest(); }
    const RecorderFeed &recorderFeed() const { return m_feed; }
    bool isConnected() const { return m_connected; }
    // Launches of the external command skipped because it was still running.
    int skippedLaunches() const { return m_skippedLaunches; }
    // The meter's readings to a broker (PublishSettings): made at the first apply that turns
    // publishing on; null before. publishStatus() is its status text while it publishes, empty
    // while it does not.
    Publisher *publisher() const { return m_publisher; }
    QString publishStatus() const { return m_publishStatus; }

signals:
    void running(bool on);
    void info(const QString &text);
    void error(const QString &text);
    void useTextLabel(bool on);
    // Asks the window to put its Connect action into this state; the window connects or
    // disconnects the meter with it, as the action itself does.
    void setConnect(bool on);
    void toolbarVisibility(bool display, bool dmm, bool graph, bool file, bool help);
    // The recorder's pop-up menu asks to connect (true) or disconnect (false).
    void connectDMM(bool on);
    // The meter vanished while connected, or its port would not open; the port is closed,
    // the recorder stopped and the reason shown.
    void connectionLost();
    // The publisher's status text changed (Publisher::statusText); empty: not publishing.
    void publishStatusChanged(const QString &text);

public slots:
    void resetSLOT();
    void connectSLOT(bool on);
    void quitSLOT();
    void helpSLOT();
    void clearSLOT();
    void startSLOT();
    void stopSLOT();
    void printSLOT();
    void configSLOT();
    void configDmmSLOT();
    void configRecorderSLOT();
    void runningSLOT(bool on);
    // Pushes every setting in force into meter, display, recorder and window.
    void applySLOT();
    // Pushes the areas named: the port is reopened only when the connection's settings
    // changed, the recorder set only when one of its areas did.
    void applySettings(const ProgramSettings &settings, SettingsAreas areas);
    void showTipsSLOT();
    // The recorder's own changes of the settings in force, stored at once: a wheel step of
    // the window size, a threshold line dragged to value.
    void zoomInSLOT(double fac);
    void zoomOutSLOT(double fac);
    // (The recorder takes the threshold too.)
    void thresholdDraggedSLOT(ConfigDlg::Threshold which, double value);
    // The tip dialog's "show tips" box and the tip it shows, stored at once.
    void setShowTipsSLOT(bool show);
    void setCurrentTipSLOT(int tip);

protected slots:
    void startExternalSLOT();
    void exitedSLOT();
    void zoomedSLOT();

protected:
    void timerEvent(QTimerEvent *event) override;

private slots:
    // The application's event loop has ended: after a close agreed to, the journal goes.
    void programEndsSLOT();
    void connectionLostSLOT();
    void processErrorSLOT(QProcess::ProcessError processError);
    void launchedSLOT();

private:
    // The recorder's part of an apply: every DMMGraph setter, in the order they depend on.
    void applyRecorder(const RecorderSettings &recorder, const ScaleSettings &scale, const GraphStyle &graph,
                       const IntegrationSettings &integration, const ExternalSettings &external,
                       bool alertUnsaved);
    void applyDisplay(const DisplaySettings &display, const PortSettings &port);
    // Publishing's part of an apply: started when turned on with an address that parses,
    // started again only when what it was started with changed (the address, the files, the
    // meter's name or model), stopped when turned off.
    void applyPublish(const PublishSettings &publish, const PortSettings &port);
    // Takes the publisher out of the meter's sinks and stops it; with drain, while the broker
    // has the connection, first waits up to QuitDrainMs (in the event loop) for what is
    // queued to reach it. What does not stays in the outbox for the next start.
    void stopPublishing(bool drain);
    void updatePublishStatus();
    // Stores the areas of the settings in force now.
    void storeAreas(SettingsAreas areas);
    // Stores the window rectangle, the dialog's page and the tip now.
    void storeSession();
    // After OK or Apply of the preferences: the window's rectangle, the page shown, the
    // printer and the colour dialog's custom colours go into the store too.
    void preferencesAppliedSLOT();
    // The printer and the colour dialog's custom colours into the store, then the session.
    void storeDialogState();
    // The colour dialog's custom colours from the store.
    void restoreCustomColors();
    // Stores every setting: the file then holds every key with its value.
    void storeEverything();
    QString askSaveName(const QString &suggested);
    // Writes a journal's recording to a file the user names; true when it was written.
    bool saveLeftover(const ohmix::Journal::Contents &left);
    // No meter speaks: a gap for every sink of the meter, so the display and the recorder's
    // feed lose their reading; the min/max memory stays until Reset or the next connect.
    void blankReadings();
    // The connection ended without the user (lost, or the port would not open again).
    void meterGone();
    // A launch that failed goes to the status bar, once for each cause.
    void reportLaunchFailure(const QString &command);
    // Starts the 100 ms sampling tick while the recorder records or waits for a start by
    // time or threshold, and stops it otherwise: a window that only shows the meter is not
    // woken ten times a second for ticks that would be thrown away.
    void updateSamplingTicks();
    // Before connecting clears the recorder: asks whether to export unsaved data first;
    // false keeps the recording and leaves the meter disconnected.
    bool mayClearRecording();

    QVBoxLayout *m_vLayout = nullptr;
    QHBoxLayout *m_hLayout = nullptr;
    ohmix::Recorder *m_recorder = nullptr;
    DMMGraph *m_graph = nullptr;
    ohmix::RecordingActions *m_actions = nullptr;
    DMM *m_dmm = nullptr;
    // The meter's sinks, plugged in at construction in this order and taken out at destruction.
    std::array<ReadingSink *, 3> sinks();
    DisplaySink m_displaySink;
    RecorderFeed m_feed;
    MinMaxSink m_minMaxSink;
    Settings &m_settings;
    ProgramSettings m_current; // the settings in force
    SessionSettings m_session; // window rectangle, last preferences page, tip
    ConfigDlg *m_configDlg = nullptr;
    ohmix::PrintDlg *m_printDlg = nullptr;
    QPrinter m_printer{QPrinter::ScreenResolution};
    QProcess *m_process = nullptr;
    DisplayWid *m_display = nullptr;
    TipDlg *m_tipDlg = nullptr;
    PortSettings m_appliedPort; // the meter's settings since the last apply of the port
    bool m_portApplied = false;
    bool m_connected = false; // the user (or a path acting for the user) connected the meter
    bool m_starting = false; // inside QProcess::start: a failure there is reported by the caller
    bool m_mayRetireJournal = false; // closeWin agreed that the program ends
    int m_timerId = 0;
    int m_skippedLaunches = 0;
    QString m_launchFailure; // the last launch failure shown
    Publisher *m_publisher = nullptr; // a child; plugged into the meter while started
    // What the publisher was started with: the settings, the meter's name and model.
    PublishSettings m_publishedWith;
    QString m_publishedMeter;
    QString m_publishedModel;
    QString m_publishStatus; // the status text last told
    bool m_closing = false;  // closeWin is waiting for the publisher to drain
    SaveNameAsker m_saveNameAsker;
};
