// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwin.h"

#include "app/mainwid.h"
#include "app/statusfield.h"
#include "core/settings/settings.h"
#include "ui/display/displaywid.h"
#include "ui/plot/dmmgraph.h"
#include "ui/recording/recordingactions.h"
#include "core/meter/metermodels.h"
#include "ui/resources/resources.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>

namespace {
const char *const ProgramName = "Ohmix";
const char *const ProgramVersion = OHMIX_VERSION;

// The available area of the screen that shows the middle of rect, else of the primary screen.
QRect availableAreaFor(const QRect &rect)
{
    // screenAt() gives null when the middle lies on no screen, as after a monitor was unplugged;
    // the primary screen then takes the window.
    QScreen *screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the rectangle is its own area, so fitIntoArea() returns it unchanged.
    return screen ? screen->availableGeometry() : rect;
}
} // namespace

// Shrinks the rectangle to the area if needed, then shifts it by the least distance that brings it
// inside. In an area of 1920x1080 at (0, 0), a rectangle of 640x480 at (1800, 900) keeps its size
// and moves to (1280, 600).
QRect fitIntoArea(const QRect &rect, const QRect &area)
{
    // The size has to be cut before the clamps: std::clamp needs its lower bound not to exceed the
    // upper one. A width of 2500 in an area 1920 wide is cut to 1920, which makes both bounds of x
    // equal to area.left(); uncut, the upper bound would lie 580 below the lower.
    const QSize size = rect.size().boundedTo(area.size());
    // QRect::right() is left + width - 1, hence the + 1: with right() at 1919 and a width of 640
    // the largest x is 1280. The same goes for bottom() below.
    const int x = std::clamp(rect.x(), area.left(), area.right() - size.width() + 1);
    const int y = std::clamp(rect.y(), area.top(), area.bottom() - size.height() + 1);
    return QRect(QPoint(x, y), size);
}

// The order of the steps counts: setupUi() creates the actions and toolbars that the connects use,
// the controller has to exist before anything is connected to it, and the settings are applied
// only when the slots and status fields are in place. The settings are lent on to the controller
// and have to outlive this window.
MainWin::MainWin(Settings &settings, QWidget *parent)
    : QMainWindow(parent)
{
    ohmix::initResources();

    // 1: form and controller
    setupUi(this);
    // Done before the controller exists, so only the actions present after setupUi() lose their
    // menu icons.
    for (QAction *a : findChildren<QAction *>())
        a->setIconVisibleInMenu(false);
    m_controller = new MainWid(settings, this);
    setCentralWidget(m_controller);

    // 2: the actions
    connect(action_Connect, &QAction::triggered, m_controller, &MainWid::connectSLOT);
    // Has to stay after the controller's connect: slots run in the order they were connected, and
    // this one asks isConnected(). Run first, it would find the meter still closed and take the
    // check mark off each press that connects.
    connect(action_Connect, &QAction::triggered, this, &MainWin::connectSLOT);
    connect(action_Reset, &QAction::triggered, m_controller, &MainWid::resetSLOT);
    connect(action_Start, &QAction::triggered, m_controller, &MainWid::startSLOT);
    connect(action_Stop, &QAction::triggered, m_controller, &MainWid::stopSLOT);
    connect(action_Clear, &QAction::triggered, m_controller, &MainWid::clearSLOT);
    connect(action_Print, &QAction::triggered, m_controller, &MainWid::printSLOT);
    connect(action_Import, &QAction::triggered, m_controller->actions(), &ohmix::RecordingActions::importDataSLOT);
    connect(action_Export, &QAction::triggered, m_controller->actions(), &ohmix::RecordingActions::exportDataSLOT);
    connect(action_Configure, &QAction::triggered, m_controller, &MainWid::configSLOT);
    connect(action_ConfigureDMM, &QAction::triggered, m_controller, &MainWid::configDmmSLOT);
    connect(actionConfigureRecorder, &QAction::triggered, m_controller, &MainWid::configRecorderSLOT);
    // Connected ahead of quitSLOT, so the toolbars' state is handed over before the controller
    // begins to quit.
    connect(action_Quit, &QAction::triggered, this, &MainWin::setToolbarVisibilitySLOT);
    connect(action_Quit, &QAction::triggered, m_controller, &MainWid::quitSLOT);
    connect(action_Direct_help, &QAction::triggered, m_controller, &MainWid::helpSLOT);
    connect(action_Tip_of_the_day, &QAction::triggered, m_controller, &MainWid::showTipsSLOT);
    for (QToolBar *bar : {toolBarDisplay, toolBarDMM, toolBarRecorder, toolBarFile, toolBarHelp})
        connect(bar, &QToolBar::visibilityChanged, this, &MainWin::setToolbarVisibilitySLOT);

    // 3: the display lives in its toolbar, at its own fixed size
    m_display = new DisplayWid(toolBarDisplay);
    m_controller->setDisplay(m_display);

    // 4
    const QString title = QStringLiteral("%1 %2").arg(QLatin1String(ProgramName), QLatin1String(ProgramVersion));
    setWindowTitle(Settings::profile().isEmpty() ? title : QStringLiteral("%1 - %2").arg(title, Settings::profile()));

    // The actions follow the recording and the connection
    connect(m_controller, &MainWid::running, this, &MainWin::runningSLOT);
    connect(m_controller->recorder(), &ohmix::Recorder::stateChanged, this, &MainWin::updateActions);
    // The signals above report only later changes, so the first state is set by hand.
    updateActions();

    // 6: status fields and the rest of the controller's signals
    m_message = new QLabel(statusbar);
    m_message->setObjectName(QStringLiteral("messageField"));
    m_message->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_message->setLineWidth(1);
    // The second argument is the stretch: the message gets twice the share of the info field, 20
    // to 10. The fields added with addPermanentWidget() further down stay visible when the status
    // bar shows a temporary message.
    statusbar->addWidget(m_message, 20);
    m_info = new StatusField(statusbar); // changes every second while recording
    m_info->setObjectName(QStringLiteral("infoField"));
    m_info->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_info->setLineWidth(1);
    statusbar->addWidget(m_info, 10);
    connect(m_controller, &MainWid::error, m_message, &QLabel::setText);
    connect(m_controller, &MainWid::info, m_info, &StatusField::setText);
    // While publishing: connected, queued records, an unreachable broker. Its queue count
    // changes with every reading while the broker is away. The broker's address makes it long:
    // in a narrow window it is cut in the middle, so that the state at its end stays, and its
    // tip has all of it.
    m_publish = new StatusField(statusbar);
    m_publish->setObjectName(QStringLiteral("publishField"));
    m_publish->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_publish->setLineWidth(1);
    m_publish->setElideMode(Qt::ElideMiddle);
    m_publish->hide();
    statusbar->addPermanentWidget(m_publish, 20);
    connect(m_controller, &MainWid::publishStatusChanged, this, [this](const QString &text) {
        m_publish->setText(text);
        m_publish->setToolTip(text);
        m_publish->setVisible(!text.isEmpty());
    });
    // Lasting while the journal cannot be written, unlike the messages that follow each other.
    m_protection = new QLabel(statusbar);
    m_protection->setObjectName(QStringLiteral("protectionField"));
    m_protection->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_protection->setLineWidth(1);
    statusbar->addPermanentWidget(m_protection);
    const ohmix::Recorder *rec = m_controller->recorder();
    connect(rec, &ohmix::Recorder::protectionChanged, this, &MainWin::protectionSLOT);
    // A problem that arose while the controller was being built was signalled before this connect,
    // so it is fetched once here.
    protectionSLOT(rec->protectionProblem());
    // What the journal said while the controller was being built, before anybody listened.
    if (!rec->journalNotices().isEmpty())
        m_message->setText(rec->journalNotices().join(QLatin1Char(' ')));
    connect(m_controller, &MainWid::useTextLabel, this, &MainWin::setUseTextLabel);
    // The controller's request and the pop-up menu's connectDMM below end in the same slot, and so
    // take the path of a press of the action.
    connect(m_controller, &MainWid::setConnect, this, &MainWin::setConnectSLOT);
    connect(m_controller, &MainWid::toolbarVisibility, this, &MainWin::toolbarVisibilitySLOT);
    connect(m_controller, &MainWid::connectDMM, this, &MainWin::setConnectSLOT);
    connect(m_controller, &MainWid::connectionLost, this, &MainWin::connectionLostSLOT);

    // 7: every setting, once
    const QRect stored = m_controller->winRect();
    // The stored rectangle was copied before this call, so nothing that happens in it can change
    // what step 8 restores.
    m_controller->applySLOT();

    // 8: geometry, within the screen
    if (stored.right() >= stored.left() && stored.bottom() >= stored.top()) {
        // An empty stored rectangle, such as a default QRect with left() 0 and right() -1, fails
        // the test above; the window is then neither moved nor resized here.
        const QRect rect = fitIntoArea(stored, availableAreaFor(stored));
        const GuiSettings &gui = m_controller->settings().gui;
        if (gui.saveWindowPosition) {
            move(rect.topLeft());
            m_positionRestored = true;
        }
        if (gui.saveWindowSize)
            resize(rect.size());
        else
            resize(640, 480);
    }
}

MainWin::~MainWin() = default;

void MainWin::setConsoleLogging(bool on) { m_controller->setConsoleLogging(on); }

// Null when no child action has this object name.
QAction *MainWin::action(const char *objectName) const
{
    return findChild<QAction *>(QLatin1String(objectName));
}

void MainWin::runningSLOT(bool) { updateActions(); }

// Runs after the controller has handled the same press. setChecked() emits toggled() but not
// triggered(), so taking the mark off does not call the controller again.
void MainWin::connectSLOT(bool on)
{
    // A meter that would not open leaves nothing connected, whatever the press wanted.
    if (on && !m_controller->isConnected())
        action_Connect->setChecked(false);
    updateActions();
}

// Asks the recorder afresh on each call, so callers need not pass what changed and an extra call
// does no harm.
void MainWin::updateActions()
{
    // The recorder owns the connection and recording state; its rule is the pop-up's too.
    using Action = ohmix::Recorder::Action;
    const ohmix::Recorder *rec = m_controller->recorder();
    action_Start->setEnabled(rec->actionEnabled(Action::Start));
    action_Stop->setEnabled(rec->actionEnabled(Action::Stop));
    action_Clear->setEnabled(rec->actionEnabled(Action::Clear));
    action_Print->setEnabled(rec->actionEnabled(Action::Print));
    action_Export->setEnabled(rec->actionEnabled(Action::Export));
    action_Import->setEnabled(rec->actionEnabled(Action::Import));
}

void MainWin::setConnectSLOT(bool on)
{
    // trigger() flips whatever state there is, so without this test a request to connect while
    // already checked would disconnect.
    if (action_Connect->isChecked() == on)
        return;
    // trigger() flips the check mark and emits triggered(on): the controller opens or
    // closes the meter, then the action states follow, as for a press of the action.
    action_Connect->trigger();
}

void MainWin::connectionLostSLOT()
{
    // setChecked() instead of trigger(): the controller has already closed the port and must not
    // be asked to disconnect again.
    action_Connect->setChecked(false);
    connectSLOT(false);
}

void MainWin::toolbarVisibilitySLOT(bool display, bool dmm, bool graph, bool file, bool help)
{
    // Showing or hiding a bar can emit visibilityChanged, which reports a half-changed set back to
    // the controller; the parameters are copies, so the remaining bars still get what was asked
    // and the last change reports the full set.
    toolBarDisplay->setVisible(display);
    toolBarDMM->setVisible(dmm);
    toolBarRecorder->setVisible(graph);
    toolBarFile->setVisible(file);
    toolBarHelp->setVisible(help);
}

void MainWin::setToolbarVisibilitySLOT()
{
    // isHidden() tells whether the bar itself was hidden. isVisible() would also be false for
    // every bar while the window is not on screen, and all would be stored as switched off.
    m_controller->setToolbarVisibility(!toolBarDisplay->isHidden(), !toolBarDMM->isHidden(),
                                       !toolBarRecorder->isHidden(), !toolBarFile->isHidden(),
                                       !toolBarHelp->isHidden());
}

void MainWin::protectionSLOT(const QString &problem)
{
    m_protection->setText(tr("Not protected against a crash: %1").arg(problem));
    m_protection->setVisible(!problem.isEmpty());
}

void MainWin::setUseTextLabel(bool on)
{
    const Qt::ToolButtonStyle style = on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly;
    // toolBarDisplay is left out: it houses the display widget.
    for (QToolBar *bar : {toolBarDMM, toolBarRecorder, toolBarFile, toolBarHelp})
        bar->setToolButtonStyle(style);
}

QString MainWin::aboutText() const
{
    // The arg() call with several strings replaces all markers in one pass, so a percent sign in
    // the models' text is not taken for a marker. qVersion() is the Qt version running, not the
    // one compiled against.
    return tr("<h1>Ohmix %1</h1><hr>"
              "<div align=right><i>A simple recorder for DMM's</i></div>"
              "<p align=justify>A simple display software for a variety of digital multimeter. "
              "Currently confirmed are:<table>%2</table>Other compatible models may work also.</p>"
              "<p>Ohmix features min/max memory and a configurable recorder with import/export and printing "
              "function. Sampling may be started manually, at a given time or triggered by a measured "
              "threshold. Additionally an external program may be started when given thresholds are "
              "reached.</p>"
              "<p align=justify>Ohmix is written using the platform independent toolkit Qt from The Qt "
              "Company in version %3.</p>")
        .arg(QLatin1String(ProgramVersion), metermodels::confirmedModelsText(), QLatin1String(qVersion()))
        + tr("<p>Ohmix is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License, version 3 or (at your option) any later version. It comes with NO WARRANTY.</p>");
}

// No connect() names this slot: setupUi() connects it through its name, on_<object>_<signal>.
// Renaming the action or the slot cuts the link without a compile error.
void MainWin::on_action_On_version_triggered() { QMessageBox::about(this, tr("Ohmix: Welcome!"), aboutText()); }

void MainWin::closeEvent(QCloseEvent *event)
{
    // Comes before closeWin(), which stores every setting once it agrees to the end; toolbar
    // changes handed over later would miss that. When it refuses, the event is ignored and the
    // window stays open.
    setToolbarVisibilitySLOT();
    if (m_controller->closeWin())
        event->accept();
    else
        event->ignore();
}
