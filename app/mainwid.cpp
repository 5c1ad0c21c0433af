// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwid.h"

#include "app/tipdlg.h"
#include "ui/preferences/configdlg.h"
#include "ui/preferences/scaleprefs.h"
#include "core/settings/settings.h"
#include "ui/display/displaywid.h"
#include "core/meter/dmm.h"
#include "core/remote/remotemeter.h"
#include "ui/plot/dmmgraph.h"
#include "core/meter/metermodels.h"
#include "core/mqtt/mqtturl.h"
#include "core/remote/publisher.h"
#include "ui/recording/printdlg.h"
#include "ui/recording/recordingactions.h"
#include "ui/resources/resources.h"

#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QHBoxLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <algorithm>
#include <initializer_list>

namespace {
// The recorder samples every tick of this period (the recorder counts in tenths of a second).
constexpr int SamplingTickMs = 100;
// On the way out the publisher has this long to hand what it holds to a broker it is connected
// to; the rest waits in its outbox for the next start.
constexpr int QuitDrainMs = 2000;

} // namespace

MainWid::MainWid(Settings &store, QWidget *parent)
    : QFrame(parent)
    , m_settings(store)
{
    ohmix::initResources();

    setObjectName(QStringLiteral("UIMainWid"));
    resize(605, 496);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);

    m_vLayout = new QVBoxLayout(this);
    m_vLayout->setSpacing(5);
    m_vLayout->setContentsMargins(0, 0, 0, 0);
    m_hLayout = new QHBoxLayout;
    m_hLayout->setSpacing(5);
    m_hLayout->setContentsMargins(0, 0, 0, 0);

    // The recorder first: the view and the recording's actions are lent it.
    m_recorder = new ohmix::Recorder(this);
    m_graph = new DMMGraph(*m_recorder, this);
    m_graph->setObjectName(QStringLiteral("ui_graph"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(m_graph->sizePolicy().hasHeightForWidth());
    m_graph->setSizePolicy(policy);
    m_graph->setMinimumSize(0, 60);
    m_graph->setCursor(Qt::ArrowCursor);
    m_hLayout->addWidget(m_graph);
    m_vLayout->addLayout(m_hLayout);
    m_graph->setWhatsThis(
        tr("This is the plotting area for the transient recorder. It is widely configurable by clicking the "
           "<b>config ...</b> button to the right. Data aquisition may be started by hand, at a specific time "
           "or automatically triggered by the measured value itself <i>(See configuration dialog)</i><p>\n"
           "The finest sampling period is one second, but it may also be configured to "
           "sample once a week or what ever you want.\n<p>\n<b>Note:</b> Connecting to the DMM as well as a "
           "change of the measuring unit automatically clears the graph."));

    QMetaObject::connectSlotsByName(this);
    setWindowIcon(QIcon(QStringLiteral(":/Symbols/icon.xpm")));

    m_dmm = new DMM(this);
    // A port "mqtt://..." is a meter another Ohmix publishes: its readings come through a broker.
    m_dmm->setFeedMaker(RemoteMeter::make);
    m_process = new QProcess(this);
    // Unattended, nobody reads what the command writes nor types anything for it: its output
    // goes nowhere (a pipe nobody reads would grow without bound) and its input is empty.
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_configDlg = new ConfigDlg(m_settings, this);
    m_configDlg->hide();
    m_current = m_configDlg->current();
    m_session = m_settings.session();
    restoreCustomColors();
    m_printDlg = new ohmix::PrintDlg(this);
    m_printDlg->hide();
    // Export, import, printing and the questions about unsaved samples; a printout shows
    // the view's picture.
    m_actions = new ohmix::RecordingActions(
        *m_recorder, this,
        [this](QPainter &p, const QSize &size, bool colour, bool print) { m_graph->drawGraph(p, size, colour, print); },
        this);
    connect(m_actions, &ohmix::RecordingActions::error, this, &MainWid::error);
    ohmix::applyPrinterSettings(m_settings.printer(), m_printer);

    // The road of a reading: the meter hands each one to the display, to the recorder's feed
    // (which tells the recorder of a new measurement at once) and to the min/max memory, in
    // this order; a meter that falls silent or is lost is a gap for each of them.
    m_feed.setMeasurementHandler(
        [this](const QString &unit, const QString &mode) { m_recorder->setMeasurement(unit, mode); });
    for (ReadingSink *sink : sinks())
        m_dmm->readings().addSink(sink);
    connect(m_dmm, &DMM::error, this, &MainWid::error);
    connect(m_dmm, &DMM::connectionLost, this, &MainWid::connectionLostSLOT);
    connect(m_recorder, &ohmix::Recorder::info, this, &MainWid::info);
    connect(m_recorder, &ohmix::Recorder::error, this, &MainWid::error);
    connect(m_recorder, &ohmix::Recorder::running, this, &MainWid::runningSLOT);
    connect(m_recorder, &ohmix::Recorder::beep, this, [] { QApplication::beep(); });
    connect(m_configDlg, &ConfigDlg::changed, this, [this](const ProgramSettings &s, SettingsAreas areas) {
        m_current = s;
        applySettings(m_current, areas);
    });
    connect(m_configDlg, &ConfigDlg::accepted, this, &MainWid::preferencesAppliedSLOT);
    // A Cancel gives the colour dialog the custom colours stored again.
    connect(m_configDlg, &QDialog::rejected, this, &MainWid::restoreCustomColors);
    connect(m_recorder, &ohmix::Recorder::externalTriggered, this, &MainWid::startExternalSLOT);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &MainWid::exitedSLOT);
    connect(m_process, &QProcess::errorOccurred, this, &MainWid::processErrorSLOT);
    connect(m_process, &QProcess::started, this, &MainWid::launchedSLOT);
    connect(m_graph, &DMMGraph::configure, this, &MainWid::configSLOT);
    connect(m_graph, &DMMGraph::exportData, m_actions, &ohmix::RecordingActions::exportDataSLOT);
    connect(m_graph, &DMMGraph::importData, m_actions, &ohmix::RecordingActions::importDataSLOT);
    connect(m_graph, &DMMGraph::startRecording, m_actions, &ohmix::RecordingActions::confirmStartSLOT);
    connect(m_graph, &DMMGraph::clearRecording, m_actions, &ohmix::RecordingActions::confirmClearSLOT);
    connect(m_graph, &DMMGraph::stopRecording, m_recorder, &ohmix::Recorder::stop);
    connect(m_graph, &DMMGraph::connectDMM, this, &MainWid::connectDMM);
    connect(m_graph, &DMMGraph::zoomOut, this, &MainWid::zoomOutSLOT);
    connect(m_graph, &DMMGraph::zoomIn, this, &MainWid::zoomInSLOT);
    connect(m_graph, &DMMGraph::thresholdChanged, this, [this](DMMGraph::CursorMode mode, double value) {
        switch (mode) {
        case DMMGraph::TriggerCursor:
            thresholdDraggedSLOT(ConfigDlg::Threshold::StartTrigger, value);
            break;
        case DMMGraph::ExternalCursor:
            thresholdDraggedSLOT(ConfigDlg::Threshold::External, value);
            break;
        case DMMGraph::IntegrationCursor:
            thresholdDraggedSLOT(ConfigDlg::Threshold::Integration, value);
            break;
        default:
            qWarning("A threshold was dragged without a threshold cursor (mode %d)", int(mode));
            break;
        }
    });

    // The recording's file dialogs remember their last file in the store.
    m_actions->setSettings(&m_settings);

    // The recording goes into a journal of this instance, named after the profile; what the
    // journal has to say goes to the status bar.
    const QString profile = Settings::profile();
    connect(m_recorder, &ohmix::Recorder::journalNotice, this, &MainWid::error);
    m_recorder->openJournal(ohmix::Journal::defaultFolder(),
                            profile.isEmpty() ? QCoreApplication::applicationName() : profile);

    // A quit agreed to retires the journal when the event loop has ended.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWid::programEndsSLOT);

    // The sampling tick runs only while the recorder uses it.
    connect(m_recorder, &ohmix::Recorder::running, this, &MainWid::updateSamplingTicks);
    updateSamplingTicks();

    if (settings().gui.showTip)
        showTipsSLOT();
}

MainWid::~MainWid()
{
    // The meter is a child and outlives the members: it must not hand a reading to a sink gone.
    for (ReadingSink *sink : sinks())
        m_dmm->readings().removeSink(sink);
    m_dmm->readings().removeSink(m_publisher);
    // The publisher, a child, stops as it goes: the window's fields are gone by then.
    if (m_publisher)
        disconnect(m_publisher, nullptr, this, nullptr);
    // The view draws the recorder, a child made before it: it goes first.
    delete m_graph;
}

std::array<ReadingSink *, 3> MainWid::sinks() { return {&m_displaySink, &m_feed, &m_minMaxSink}; }

void MainWid::restoreCustomColors()
{
    const QVector<QColor> stored = m_settings.customColors();
    for (int n = 0; n < std::min(int(stored.size()), QColorDialog::customCount()); ++n)
        QColorDialog::setCustomColor(n, stored.at(n));
}

void MainWid::setDisplay(DisplayWid *display)
{
    m_display = display;
    m_displaySink.setDisplay(display);
    m_minMaxSink.setDisplay(display);
}

void MainWid::setConsoleLogging(bool on) { m_dmm->setConsoleLogging(on); }

void MainWid::setToolbarVisibility(bool display, bool dmm, bool graph, bool file, bool help)
{
    GuiSettings gui = m_current.gui;
    gui.showDisplay = display;
    gui.dmmToolbar = dmm;
    gui.graphToolbar = graph;
    gui.fileToolbar = file;
    gui.helpToolbar = help;
    if (gui == m_current.gui)
        return;
    m_current.gui = gui;
    storeAreas(SettingsArea::Gui);
    m_configDlg->takeGui(m_current.gui);
}

void MainWid::storeAreas(SettingsAreas areas)
{
    m_settings.setAreas(m_current, areas);
    m_settings.flush();
}

void MainWid::storeSession()
{
    m_settings.setSession(m_session);
    m_settings.flush();
}

void MainWid::preferencesAppliedSLOT()
{
    // Where the window is now, so that a crash does not lose it.
    const QWidget *win = window();
    if (win->isVisible())
        m_session.setRect(QRect(win->pos(), win->size()));
    m_session.lastPage = m_configDlg->shownPage();
    storeDialogState();
}

void MainWid::storeDialogState()
{
    QVector<QColor> colors;
    for (int n = 0; n < QColorDialog::customCount(); ++n)
        colors.append(QColorDialog::customColor(n));
    m_settings.setCustomColors(colors);
    m_settings.setPrinter(ohmix::printerSettings(m_printer));
    storeSession();
}

void MainWid::storeEverything()
{
    m_settings.setRecent(m_settings.recent());
    m_settings.setAreas(m_current, ProgramSettings::all());
    storeDialogState();
}

void MainWid::zoomInSLOT(double fac)
{
    m_current.scale = ScalePrefs::zoomedIn(m_current.scale, fac);
    storeAreas(SettingsArea::Scale);
    m_configDlg->takeWindowSize(m_current.scale);
    zoomedSLOT();
}

void MainWid::zoomOutSLOT(double fac)
{
    m_current.scale = ScalePrefs::zoomedOut(m_current.scale, fac);
    storeAreas(SettingsArea::Scale);
    m_configDlg->takeWindowSize(m_current.scale);
    zoomedSLOT();
}

void MainWid::thresholdDraggedSLOT(ConfigDlg::Threshold which, double value)
{
    switch (which) {
    case ConfigDlg::Threshold::StartTrigger:
        m_recorder->setTriggerThreshold(value);
        break;
    case ConfigDlg::Threshold::External:
        m_recorder->setExternalThreshold(value);
        break;
    case ConfigDlg::Threshold::Integration:
        m_recorder->setIntegrationThreshold(value);
        break;
    }
    storeAreas(ConfigDlg::withThreshold(m_current, which, value));
    m_configDlg->takeThreshold(which, m_current);
}

void MainWid::setShowTipsSLOT(bool show)
{
    m_current.gui.showTip = show;
    storeAreas(SettingsArea::Gui);
    m_configDlg->takeGui(m_current.gui);
}

void MainWid::setCurrentTipSLOT(int tip)
{
    m_session.tipId = tip;
    storeSession();
}

void MainWid::resetSLOT() { m_minMaxSink.reset(); }

// The controller ends or begins the connection itself here: a close on purpose marks no gap
// of its own (a reopen for new port settings goes on where it stopped).
void MainWid::blankReadings() { m_dmm->readings().publishGap(ReadingGap::Ended); }

void MainWid::meterGone()
{
    // The recorded data stay, but no new values come, so the recording ends here.
    m_connected = false;
    m_recorder->stop();
    m_recorder->setConnected(false);
    blankReadings();
    emit connectionLost();
}

bool MainWid::mayClearRecording()
{
    return m_actions->mayDiscardUnsaved(tr("<font size=+2><b>Unsaved data</b></font><p>Connecting clears the "
                                           "recorder, but you still have unsaved measured data in memory.<p>Do "
                                           "you want to export your unsaved data first?"),
                                        tr("Connect and clear"));
}

void MainWid::connectSLOT(bool on)
{
    if (on && !mayClearRecording()) {
        // The recording stays. The Connect action has already been checked by the press
        // that brought us here: take it back once that press has been handled, through
        // the same path as any other disconnect, so the action states follow.
        QTimer::singleShot(0, this, [this] { emit setConnect(false); });
        return;
    }
    blankReadings();
    if (on) {
        // A new connection starts with an empty memory and takes the unit of its first reading.
        resetSLOT();
        m_feed.newConnection();
        if (!m_dmm->open()) {
            // The status bar shows why; nothing is connected and the recorder keeps its data.
            meterGone();
            return;
        }
        m_connected = true;
        m_recorder->clear();
    } else {
        m_connected = false;
        m_dmm->close();
        m_recorder->stop();
    }
    m_recorder->setConnected(on);
}

void MainWid::connectionLostSLOT()
{
    // The meter has closed the port and shown why. While it tries to open the device again
    // the connection and a running recording go on: the ticks without readings are the gap,
    // and the sinks have heard of it from the meter.
    if (m_dmm->isReconnecting())
        return;
    meterGone();
}

void MainWid::quitSLOT()
{
    // One question per quit: the window's close event asks (closeWin), and closing the
    // last window ends the program. Quitting the application directly would make Qt close
    // the window again afterwards, and so ask a second time.
    QWidget *win = window();
    if (win != this)
        win->close();
    else if (closeWin())
        QCoreApplication::quit();
}

void MainWid::helpSLOT() { QWhatsThis::enterWhatsThisMode(); }

void MainWid::clearSLOT() { m_actions->confirmClearSLOT(); }

void MainWid::startSLOT() { m_actions->confirmStartSLOT(); }

void MainWid::stopSLOT() { m_recorder->stop(); }

void MainWid::printSLOT()
{
    m_printDlg->setPrinter(&m_printer);
    if (m_printDlg->exec() != QDialog::Accepted)
        return;
    m_settings.setPrinter(ohmix::printerSettings(m_printer));
    m_settings.flush();
    m_actions->print(&m_printer, m_printDlg->title(), m_printDlg->comment());
}

void MainWid::configSLOT()
{
    m_configDlg->show();
    m_configDlg->raise();
}

void MainWid::configDmmSLOT()
{
    configSLOT();
    m_configDlg->setPage(ConfigDlg::MeterPage);
}

void MainWid::configRecorderSLOT()
{
    configSLOT();
    m_configDlg->setPage(ConfigDlg::RecorderPage);
}

void MainWid::runningSLOT(bool on) { emit running(on); }

void MainWid::applySLOT() { applySettings(settings(), ProgramSettings::all()); }

void MainWid::applySettings(const ProgramSettings &s, SettingsAreas areas)
{
    // An open connection is closed, reconfigured and opened again at the end, but only
    // for settings that change how the port is opened: anything else keeps the meter
    // talking (and a running recording sampling). A port merely kept open after
    // disconnecting (external setup) is not a connection.
    const bool portArea = areas.testFlag(SettingsArea::Port);
    const bool newConnection = portArea && (!m_portApplied || !m_appliedPort.sameConnection(s.port));
    const bool reopen = newConnection && m_connected && m_dmm->isOpen();
    if (reopen)
        m_dmm->close();
    // A lost meter being retried takes the new settings at its next try.
    const bool retrying = m_dmm->isReconnecting();

    if (portArea) {
        const PortSettings &port = s.port;
        m_dmm->setName(port.device);
        m_recorder->setSource(port.model, port.device);
        m_dmm->setSpeed(metermodels::baudRateForIndex(port.baudIndex));
        m_dmm->setFormat(static_cast<ReadEvent::DataFormat>(port.dataFormat));
        m_dmm->setPortSettings(port.bits, port.stopBits, port.parity, port.externalSetup, port.rts, port.cts,
                               port.dsr, port.dtr);
        m_dmm->setNumValues(port.numValues);
        m_dmm->setReconnect(port.reconnect);
        m_appliedPort = port;
        m_portApplied = true;
    }

    const SettingsAreas recorderAreas = SettingsAreas(SettingsArea::Recorder) | SettingsArea::Scale
        | SettingsArea::Graph | SettingsArea::Integration | SettingsArea::External | SettingsArea::Gui;
    if (areas & recorderAreas)
        applyRecorder(s.recorder, s.scale, s.graph, s.integration, s.external, s.gui.alertUnsavedData);

    if (areas & (SettingsAreas(SettingsArea::Display) | SettingsArea::Port))
        applyDisplay(s.display, s.port);

    // The records name the meter by its port.
    if (areas & (SettingsAreas(SettingsArea::Publish) | SettingsArea::Port))
        applyPublish(s.publish, s.port);

    if (areas.testFlag(SettingsArea::Gui)) {
        emit useTextLabel(s.gui.textLabels);
        emit toolbarVisibility(s.gui.showDisplay, s.gui.dmmToolbar, s.gui.graphToolbar, s.gui.fileToolbar,
                               s.gui.helpToolbar);
    }

    // A port that does not open again ends the connection, as a lost one does, and so does
    // turning reconnecting off while the meter is away.
    if ((reopen && !m_dmm->open()) || (retrying && !m_dmm->isReconnecting()))
        meterGone();
}

void MainWid::applyRecorder(const RecorderSettings &recorder, const ScaleSettings &scale, const GraphStyle &graph,
                            const IntegrationSettings &integration, const ExternalSettings &external,
                            bool alertUnsaved)
{
    // Period, window and length go in together; a change that would discard unsaved
    // samples asks first, so the alert setting goes in before them.
    m_actions->setAlertUnsaved(alertUnsaved);
    m_actions->setTiming({recorder.sampleRateTenths(), scale.windowSeconds(), scale.lengthSeconds()});
    m_recorder->setStartTime(recorder.startTime());
    m_recorder->setStartMode(recorder.startMode);
    updateSamplingTicks();
    m_recorder->setSampleDuration(recorder.sampleTimeTenths());
    // Before the thresholds, whose change lays the view out anew with all three lines.
    m_recorder->setIntegrationThreshold(integration.thresholdValue());
    m_recorder->setThresholds(recorder.falling(), recorder.raising());
    m_recorder->setScale({scale.automatic, scale.includeZero, scale.minimumValue(), scale.maximumValue()});
    m_recorder->setExternal(external.enabled, !external.raising, external.threshold());
    m_graph->setStyle(plotStyle(graph, integration));

    // What starts the recorder.
    switch (recorder.startMode) {
    case RecorderSettings::AtTime:
        emit info(tr("Automatic start at %1").arg(recorder.startTime().toString(Qt::TextDate)));
        break;
    case RecorderSettings::RaisingThreshold:
        emit info(tr("Raising threshold %1").arg(recorder.raising()));
        break;
    case RecorderSettings::FallingThreshold:
        emit info(tr("Falling threshold %1").arg(recorder.falling()));
        break;
    default:
        break;
    }
}

void MainWid::applyDisplay(const DisplaySettings &display, const PortSettings &port)
{
    if (!m_display)
        return;
    QPalette pal = palette();
    const QBrush background(display.background, Qt::SolidPattern);
    const QBrush text(display.text, Qt::SolidPattern);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
        pal.setBrush(group, QPalette::Window, background);
        pal.setBrush(group, QPalette::WindowText, text);
    }
    m_display->setPalette(pal);
    m_display->setDisplayMode(port.displayIndex, display.showMinMax, display.showBar, port.numValues);
}

void MainWid::applyPublish(const PublishSettings &publish, const PortSettings &port)
{
    MqttUrl broker;
    QString problem;
    const bool valid = publish.enabled && publish.parse(&broker, &problem);
    // The meter's name in the records is its port; a broker address as the port (a remote
    // meter) without its password.
    MqttUrl portUrl;
    QString ignored;
    const QString meter = MqttUrl::looksLike(port.device) && MqttUrl::parse(port.device, &portUrl, &ignored)
                            ? portUrl.displayText()
                            : port.device;
    const QString model = port.model == QLatin1String("Manual") || port.model.isEmpty()
                            ? ReadEvent::formatName(port.dataFormat)
                            : port.model;
    const bool started = m_publisher && m_publisher->isStarted();
    if (valid && started && publish == m_publishedWith && meter == m_publishedMeter && model == m_publishedModel)
        return;
    stopPublishing(false);
    if (!publish.enabled)
        return;
    if (!valid) {
        emit error(tr("Not publishing: %1").arg(problem));
        return;
    }

    // As for ohmix-log: a user named in the address takes the password from the environment.
    // (The settings refuse an address with a password, so none is in it here.)
    broker.takeEnvironmentPassword();
    Publisher::Options options;
    options.broker = broker;
    options.caFile = publish.caFile;
    options.certFile = publish.certFile;
    options.keyFile = publish.keyFile;
    options.meter = meter;
    options.model = model;
    options.haDiscovery = publish.haDiscovery;
    if (!m_publisher) {
        m_publisher = new Publisher(this);
        connect(m_publisher, &Publisher::statusChanged, this, &MainWid::updatePublishStatus);
        connect(m_publisher, &Publisher::failed, this, &MainWid::error);
    }
    if (!m_publisher->start(options, &problem)) {
        emit error(tr("Not publishing to %1: %2").arg(broker.displayText(), problem));
        updatePublishStatus();
        return;
    }
    m_publishedWith = publish;
    m_publishedMeter = meter;
    m_publishedModel = model;
    m_dmm->readings().addSink(m_publisher);
    updatePublishStatus();
}

void MainWid::stopPublishing(bool drain)
{
    if (!m_publisher || !m_publisher->isStarted())
        return;
    m_dmm->readings().removeSink(m_publisher);
    if (drain && m_publisher->state() == Publisher::State::Connected && m_publisher->queued() > 0) {
        // A broker that is away is not waited for. The window stays responsive meanwhile.
        QEventLoop loop;
        bool done = false;
        const QMetaObject::Connection drained = connect(m_publisher, &Publisher::drained, &loop, [&] {
            done = true;
            loop.quit();
        });
        m_publisher->drain(QuitDrainMs);
        // drained() ends the wait; the timer only guards against a publisher that never says.
        QTimer::singleShot(QuitDrainMs + 1000, &loop, &QEventLoop::quit);
        if (!done)
            loop.exec();
        disconnect(drained);
    }
    m_publisher->stop();
    updatePublishStatus();
}

void MainWid::updatePublishStatus()
{
    // Told only when the text changes: the status field is repainted for nothing else.
    const QString text = m_publisher && m_publisher->isStarted() ? m_publisher->statusText() : QString();
    if (text == m_publishStatus)
        return;
    m_publishStatus = text;
    emit publishStatusChanged(text);
}

void MainWid::showTipsSLOT()
{
    if (m_tipDlg) {
        m_tipDlg->show();
        return;
    }
    m_tipDlg = new TipDlg(this);
    m_tipDlg->setShowTipsSLOT(settings().gui.showTip);
    m_tipDlg->setCurrentTip(m_session.tipId);
    connect(m_tipDlg, &TipDlg::showTips, this, &MainWid::setShowTipsSLOT);
    connect(m_tipDlg, &TipDlg::currentTip, this, &MainWid::setCurrentTipSLOT);
    m_tipDlg->show();
}

void MainWid::startExternalSLOT()
{
    const QString command = settings().external.command;

    // Nobody may be asked on the sampling path: a command still running is left alone and
    // this launch skipped.
    if (m_process->state() != QProcess::NotRunning) {
        ++m_skippedLaunches;
        emit error(tr("%1 is still running: launch skipped (%2 skipped so far).")
                       .arg(m_process->program())
                       .arg(m_skippedLaunches));
        return;
    }

    if (settings().external.disconnect)
        emit setConnect(false);

    // The command is a program of its own: started directly, without a shell and without
    // arguments, so no text of the command is ever interpreted.
    m_process->setProgram(command);
    m_process->setArguments(QStringList());
    m_starting = true;
    m_process->start(QIODevice::ReadOnly);
    m_starting = false;

    // A start refused at once; otherwise started or errorOccurred follows.
    if (m_process->state() == QProcess::NotRunning)
        reportLaunchFailure(command);
}

void MainWid::launchedSLOT()
{
    m_launchFailure.clear(); // it ran: a later failure is news again
    emit error(tr("Launched %1").arg(m_process->program()));
}

void MainWid::processErrorSLOT(QProcess::ProcessError processError)
{
    // A program that cannot be executed is only known once the start has been tried
    // in the background.
    if (!m_starting && processError == QProcess::FailedToStart && m_process->state() == QProcess::NotRunning)
        reportLaunchFailure(m_process->program());
}

void MainWid::reportLaunchFailure(const QString &command)
{
    // Once per cause: a trigger that fails again the same way adds nothing to the status bar.
    const QString text = tr("Couldn't launch %1: %2").arg(command, m_process->errorString());
    if (text == m_launchFailure)
        return;
    m_launchFailure = text;
    emit error(text);
}

void MainWid::exitedSLOT()
{
    emit error(tr("%1 terminated with exit code %2.").arg(m_process->program()).arg(m_process->exitCode()));
}

void MainWid::zoomedSLOT()
{
    ohmix::Recorder::Timing timing = m_actions->recorder().timing();
    timing.windowSeconds = settings().scale.windowSeconds();
    timing.lengthSeconds = settings().scale.lengthSeconds();
    m_actions->setTiming(timing);
}

bool MainWid::closeWin()
{
    // A second close while the publisher drains waits for the first.
    if (m_closing)
        return false;
    // The question comes first: a quit cancelled leaves the meter connected, a recording
    // running and its journal on disk, as if Quit had never been pressed.
    if (m_recorder->unsaved() && settings().gui.alertUnsavedData) {
        switch (m_actions->askUnsaved(tr("<font size=+2><b>Unsaved data</b></font><p>You still have unsaved measured "
                                         "data in memory. If you quit now it will be lost.<p>Do you want to export "
                                         "your unsaved data first?"),
                                      tr("Quit without saving"))) {
        case QMessageBox::Yes:
            // The program ends with this recording: it is finished, so that the file holds
            // every sample. A file not written keeps the program (and the samples) here.
            if (m_recorder->isRunning())
                m_recorder->stop();
            if (!m_actions->exportDataSLOT())
                return false;
            break;
        case QMessageBox::No:
            break;
        default: // Cancel or Escape
            return false;
        }
    }

    m_dmm->close();
    m_closing = true;
    stopPublishing(true);
    m_closing = false;
    m_session.setRect(QRect(window()->pos(), window()->size()));
    storeEverything();
    emit setConnect(false);
    // The journal goes only once the program has really ended (programEndsSLOT).
    m_mayRetireJournal = true;
    return true;
}

void MainWid::programEndsSLOT()
{
    // A clean end: nothing is offered back at the next start. An end that nobody agreed
    // to (no close asked, or a close refused) keeps the journal for the next start.
    if (m_mayRetireJournal)
        m_recorder->retireJournal();
}

void MainWid::updateSamplingTicks()
{
    // The ticks are of use while recording, and while a start by time of day or threshold
    // waits for them. Stopped with a manual start, a tick only forgets the reading before it.
    const bool needed = m_recorder->isRunning() || m_recorder->startMode() != ohmix::Recorder::ManualStart;
    if (needed == (m_timerId != 0))
        return;
    if (needed) {
        m_timerId = startTimer(SamplingTickMs, Qt::CoarseTimer);
        return;
    }
    killTimer(m_timerId);
    m_timerId = 0;
    // No crossing is measured from a reading taken before the pause to one after it.
    m_recorder->addNoValue();
}

void MainWid::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId) {
        // Never a value older than one sampling period, and never one for a tick without a number.
        const qint64 periodNs = qint64(m_recorder->periodTicks()) * SamplingTickMs * 1000000;
        const RecorderFeed::Tick tick = m_feed.tickAt(RecorderFeed::steadyNowNs(), periodNs);
        switch (tick.kind) {
        case RecorderFeed::Tick::Kind::Value:
            m_recorder->addValue(tick.value, tick.relative);
            break;
        case RecorderFeed::Tick::Kind::Held:
            m_recorder->addHeldValue();
            break;
        case RecorderFeed::Tick::Kind::None:
            m_recorder->addNoValue();
            break;
        }
    } else
        QFrame::timerEvent(event);
}
