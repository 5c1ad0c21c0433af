#include "app/mainwid.h"

#include "app/settings.h"
#include "app/tipdlg.h"
#include "config/configdlg.h"
#include "display/displaywid.h"
#include "meter/dmm.h"
#include "recorder/dmmgraph.h"
#include "recorder/printdlg.h"
#include "resources/resources.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {
// The recorder samples every tick of this period (the recorder counts in tenths of a second).
constexpr int SamplingTickMs = 100;
} // namespace

MainWid::MainWid(QWidget *parent)
    : QFrame(parent)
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

    m_graph = new DMMGraph(this);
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
           "The maximum resolution for data aquisition is 1/10th of a second, but may also be configured to "
           "sample once a week or what ever you want.\n<p>\n<b>Note:</b> Connecting to the DMM as well as a "
           "change of the measuring unit automatically clears the graph."));

    QMetaObject::connectSlotsByName(this);
    setWindowIcon(QIcon(QStringLiteral(":/Symbols/icon.xpm")));

    m_dmm = new DMM(this);
    m_process = new QProcess(this);
    // Unattended, nobody reads what the command writes nor types anything for it: its output
    // goes nowhere (a pipe nobody reads would grow without bound) and its input is empty.
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_configDlg = new ConfigDlg(this);
    m_configDlg->hide();
    m_printDlg = new ohmix::PrintDlg(this);
    m_printDlg->hide();
    m_configDlg->setPrinter(&m_printer);

    connect(m_dmm, &DMM::reading, this, &MainWid::valueSLOT);
    connect(m_dmm, &DMM::error, this, &MainWid::error);
    connect(m_dmm, &DMM::connectionLost, this, &MainWid::connectionLostSLOT);
    connect(m_dmm, &DMM::noData, this, &MainWid::noDataSLOT);
    connect(m_graph, &DMMGraph::info, this, &MainWid::info);
    connect(m_graph, &DMMGraph::error, this, &MainWid::error);
    connect(m_graph, &DMMGraph::running, this, &MainWid::runningSLOT);
    connect(m_configDlg, &ConfigDlg::accepted, this, &MainWid::applySLOT);
    connect(m_configDlg, &ConfigDlg::zoomed, this, &MainWid::zoomedSLOT);
    connect(m_graph, &DMMGraph::externalTriggered, this, &MainWid::startExternalSLOT);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &MainWid::exitedSLOT);
    connect(m_process, &QProcess::errorOccurred, this, &MainWid::processErrorSLOT);
    connect(m_process, &QProcess::started, this, &MainWid::launchedSLOT);
    connect(m_graph, &DMMGraph::configure, this, &MainWid::configSLOT);
    connect(m_graph, &DMMGraph::exportData, this, &MainWid::exportSLOT);
    connect(m_graph, &DMMGraph::importData, this, &MainWid::importSLOT);
    connect(m_graph, &DMMGraph::connectDMM, this, &MainWid::connectDMM);
    connect(m_graph, &DMMGraph::zoomOut, m_configDlg, &ConfigDlg::zoomOutSLOT);
    connect(m_graph, &DMMGraph::zoomIn, m_configDlg, &ConfigDlg::zoomInSLOT);
    connect(m_graph, &DMMGraph::thresholdChanged, m_configDlg, &ConfigDlg::thresholdChangedSLOT);

    // The store is the dialog's child; the recorder remembers its last file path in it.
    m_graph->setSettings(m_configDlg->findChild<Settings *>(QString(), Qt::FindDirectChildrenOnly));

    m_timerId = startTimer(SamplingTickMs, Qt::CoarseTimer);

    if (m_configDlg->showTip())
        showTipsSLOT();
}

MainWid::~MainWid() = default;

void MainWid::setConsoleLogging(bool on) { m_dmm->setConsoleLogging(on); }

QRect MainWid::winRect() const { return m_configDlg->winRect(); }

bool MainWid::saveWindowPosition() const { return m_configDlg->saveWindowPosition(); }

bool MainWid::saveWindowSize() const { return m_configDlg->saveWindowSize(); }

void MainWid::setToolbarVisibility(bool display, bool dmm, bool graph, bool file, bool help)
{
    m_configDlg->setToolbarVisibility(display, dmm, graph, file, help);
}

QString MainWid::deviceListText() const { return m_configDlg->deviceListText(); }

void MainWid::setAsker(Asker asker)
{
    m_graph->setAsker(std::move(asker));
}

void MainWid::valueSLOT(const Reading &reading)
{
    if (m_display)
        m_display->showReading(reading);
    if (reading.id != 0)
        return;

    // Another quantity, base unit or mode: the recorder takes the new unit, and the memory
    // starts afresh by itself.
    if (!m_haveMain || !reading.sameScale(m_main))
        m_graph->setUnit(units::shownSymbol(reading.unit));
    m_main = reading;
    m_haveMain = true;
    m_feed.take(reading);
    if (m_minMax.update(reading) && m_display)
        m_display->showMinMax(m_minMax);
}

void MainWid::resetSLOT()
{
    m_minMax.reset();
    if (m_display)
        m_display->showMinMax(m_minMax);
}

void MainWid::blankReadings()
{
    m_feed.clear();
    if (m_display)
        m_display->clearReadings();
}

void MainWid::noDataSLOT() { blankReadings(); }

void MainWid::meterGone()
{
    // The recorded data stay, but no new values come, so the recording ends here.
    m_connected = false;
    m_graph->stopSLOT();
    m_graph->connectSLOT(false);
    blankReadings();
    emit connectionLost();
}

bool MainWid::exportUnsavedFirst(const QString &text, const QString &goOn)
{
    return m_graph->askExportFirst(text, goOn);
}

bool MainWid::mayClearRecording()
{
    if (!m_graph->unsavedData() || !m_configDlg->alertUnsavedData())
        return true;
    return exportUnsavedFirst(tr("<font size=+2><b>Unsaved data</b></font><p>Connecting clears the recorder, but "
                                 "you still have unsaved measured data in memory.<p>Do you want to export your "
                                 "unsaved data first?"),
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
        m_haveMain = false;
        if (!m_dmm->open()) {
            // The status bar shows why; nothing is connected and the recorder keeps its data.
            meterGone();
            return;
        }
        m_connected = true;
        m_graph->clearSLOT();
    } else {
        m_connected = false;
        m_dmm->close();
        m_graph->stopSLOT();
    }
    m_graph->connectSLOT(on);
}

void MainWid::connectionLostSLOT()
{
    // The meter has closed the port and shown why. While it tries to open the device again
    // the connection and a running recording go on: the ticks without readings are the gap.
    if (m_dmm->isReconnecting()) {
        blankReadings();
        return;
    }
    meterGone();
}

void MainWid::quitSLOT()
{
    if (closeWin())
        QCoreApplication::quit();
}

void MainWid::helpSLOT() { QWhatsThis::enterWhatsThisMode(); }

void MainWid::clearSLOT() { m_graph->confirmClearSLOT(); }

void MainWid::startSLOT() { m_graph->confirmStartSLOT(); }

void MainWid::stopSLOT() { m_graph->stopSLOT(); }

void MainWid::exportSLOT() { m_graph->exportDataSLOT(); }

void MainWid::importSLOT() { m_graph->importDataSLOT(); }

void MainWid::printSLOT()
{
    m_printDlg->setPrinter(&m_printer);
    if (m_printDlg->exec() != QDialog::Accepted)
        return;
    m_configDlg->storePrinter(&m_printer);
    m_graph->print(&m_printer, m_printDlg->title(), m_printDlg->comment());
}

void MainWid::configSLOT()
{
    m_configDlg->show();
    m_configDlg->raise();
}

void MainWid::configDmmSLOT()
{
    configSLOT();
    m_configDlg->setPage(2);
}

void MainWid::configRecorderSLOT()
{
    configSLOT();
    m_configDlg->setPage(0);
}

void MainWid::runningSLOT(bool on) { emit running(on); }

void MainWid::applySLOT()
{
    // 1: an open connection is closed, reconfigured and opened again at the end. A port
    // merely kept open after disconnecting (external setup) is not a connection.
    const bool reopen = m_connected && m_dmm->isOpen();
    if (reopen)
        m_dmm->close();
    // A lost meter being retried takes the new settings at its next try.
    const bool retrying = m_dmm->isReconnecting();

    // 2-5: the meter
    m_dmm->setName(m_configDlg->port());
    m_dmm->setSpeed(m_configDlg->speed());
    m_dmm->setFormat(m_configDlg->format());
    m_dmm->setPortSettings(m_configDlg->bits(), m_configDlg->stopBits(), m_configDlg->parity(),
                           m_configDlg->externalSetup(), m_configDlg->rts(), m_configDlg->cts(),
                           m_configDlg->dsr(), m_configDlg->dtr());
    m_dmm->setReconnect(m_configDlg->reconnect());

    // 6-16: the recorder. Period, window and length go in together; a change that would
    // discard unsaved samples asks first.
    m_graph->setAlertUnsaved(m_configDlg->alertUnsavedData());
    m_graph->setTiming({m_configDlg->sampleRate(), m_configDlg->windowSize(), m_configDlg->windowLength()});
    m_graph->setStartTime(m_configDlg->startTime());
    m_graph->setStartMode(m_configDlg->startMode());
    m_graph->setSampleDuration(m_configDlg->sampleTime());
    m_graph->setCrosshair(m_configDlg->crosshair());
    m_graph->setThresholds(m_configDlg->fallingThreshold(), m_configDlg->raisingThreshold());
    m_graph->setScale(m_configDlg->autoScale(), m_configDlg->includeZero(), m_configDlg->scaleMin(),
                      m_configDlg->scaleMax());
    m_graph->setColors(m_configDlg->bgColor(), m_configDlg->gridColor(), m_configDlg->dataColor(),
                       m_configDlg->cursorColor(), m_configDlg->startColor(), m_configDlg->externalColor(),
                       m_configDlg->intColor(), m_configDlg->intThresholdColor());
    m_graph->setExternal(m_configDlg->startExternal(), m_configDlg->externalFalling(),
                         m_configDlg->externalThreshold());
    m_graph->setDrawModes(m_configDlg->lineMode(), m_configDlg->pointMode(), m_configDlg->intLineMode(),
                          m_configDlg->intPointMode());

    // 17-19: the display and the number of values
    if (m_display) {
        QPalette pal = palette();
        const QBrush background(m_configDlg->displayBackgroundColor(), Qt::SolidPattern);
        const QBrush text(m_configDlg->displayTextColor(), Qt::SolidPattern);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
            pal.setBrush(group, QPalette::Window, background);
            pal.setBrush(group, QPalette::WindowText, text);
        }
        m_display->setPalette(pal);
        m_display->setDisplayMode(m_configDlg->display(), m_configDlg->showMinMax(), m_configDlg->showBar(),
                                  m_configDlg->numValues());
    }
    m_dmm->setNumValues(m_configDlg->numValues());

    // 20-21: line widths and integration
    m_graph->setLineWidths(m_configDlg->lineWidth(), m_configDlg->intLineWidth());
    m_graph->setIntegration(m_configDlg->showIntegration(), m_configDlg->intScale(),
                            m_configDlg->intThreshold(), m_configDlg->intOffset());

    // 22: what starts the recorder
    switch (m_configDlg->startMode()) {
    case 1:
        emit info(tr("Automatic start at %1").arg(m_configDlg->startTime().toString(Qt::TextDate)));
        break;
    case 2:
        emit info(tr("Raising threshold %1").arg(m_configDlg->raisingThreshold()));
        break;
    case 3:
        emit info(tr("Falling threshold %1").arg(m_configDlg->fallingThreshold()));
        break;
    default:
        break;
    }

    // 23-24: the window
    emit useTextLabel(m_configDlg->useTextLabel());
    emit toolbarVisibility(m_configDlg->showDisplay(), m_configDlg->showDmmToolbar(),
                           m_configDlg->showGraphToolbar(), m_configDlg->showFileToolbar(),
                           m_configDlg->showHelpToolbar());

    // 25: a port that does not open again ends the connection, as a lost one does, and so
    // does turning reconnecting off while the meter is away
    if ((reopen && !m_dmm->open()) || (retrying && !m_dmm->isReconnecting()))
        meterGone();
}

void MainWid::showTipsSLOT()
{
    if (m_tipDlg) {
        m_tipDlg->show();
        return;
    }
    m_tipDlg = new TipDlg(this);
    m_tipDlg->setShowTipsSLOT(m_configDlg->showTip());
    m_tipDlg->setCurrentTip(m_configDlg->tipId());
    connect(m_tipDlg, &TipDlg::showTips, m_configDlg, &ConfigDlg::setShowTipsSLOT);
    connect(m_tipDlg, &TipDlg::currentTip, m_configDlg, &ConfigDlg::setCurrentTipSLOT);
    m_tipDlg->show();
}

void MainWid::startExternalSLOT()
{
    const QString command = m_configDlg->externalCommand();

    // Nobody may be asked on the sampling path: a command still running is left alone and
    // this launch skipped.
    if (m_process->state() != QProcess::NotRunning) {
        ++m_skippedLaunches;
        emit error(tr("%1 is still running: launch skipped (%2 skipped so far).")
                       .arg(m_process->program())
                       .arg(m_skippedLaunches));
        return;
    }

    if (m_configDlg->disconnectExternal())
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

void MainWid::zoomedSLOT() { m_graph->setGraphSize(m_configDlg->windowSize(), m_configDlg->windowLength()); }

bool MainWid::closeWin()
{
    m_dmm->close();
    m_configDlg->setWinRect(QRect(window()->pos(), window()->size()));
    m_configDlg->on_ui_buttonBox_accepted();
    emit setConnect(false);

    if (!m_graph->unsavedData())
        return true;
    if (!m_configDlg->alertUnsavedData())
        return true;

    return exportUnsavedFirst(tr("<font size=+2><b>Unsaved data</b></font><p>You still have unsaved measured data "
                                 "in memory. If you quit now it will be lost.<p>Do you want to export your "
                                 "unsaved data first?"),
                              tr("Quit without saving"));
}

void MainWid::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId) {
        // Never a value older than one sampling period, and never one for a tick without a number.
        const qint64 periodNs = qint64(m_graph->sampleRateTicks()) * SamplingTickMs * 1000000;
        if (const std::optional<double> value = m_feed.valueAt(RecorderFeed::steadyNowNs(), periodNs))
            m_graph->addValue(*value);
        else
            m_graph->addNoValue();
    } else
        QFrame::timerEvent(event);
}
