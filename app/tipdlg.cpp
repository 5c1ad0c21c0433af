// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tipdlg.h"

#include "ui/resources/resources.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace {
// Pages through a fixed table of tips, whose untranslated literals tips() turns into rich text.
// Each change of tip ends in display(), which sets the text and emits the index. Closing also
// moves one tip on, so the index emitted last is that of the following tip, not of the one just
// read.
struct Tip {
    const char *heading;
    const char *content;
};

// In display order; headings and contents are rich text.
const Tip tipTable[] = {
    {QT_TRANSLATE_NOOP("TipDlg", "Welcome"),
     QT_TRANSLATE_NOOP("TipDlg",
                       "Ohmix is a small DMM (Digital Multi Meter) readout software for Linux/UNIX and since "
                       "version 0.8.11 for Mac OSX. Windows is also supported since 0.9.5.<p>If you don't want "
                       "to see these tips, tick the check box below. You can switch them on again in the "
                       "preferences dialog.")},
    {QT_TRANSLATE_NOOP("TipDlg", "Ohmix can't connect?"),
     QT_TRANSLATE_NOOP("TipDlg",
                       "Ohmix needs read and write permission for the serial device of your meter (for "
                       "example /dev/ttyS0 or /dev/ttyUSB0). On Linux, ask your administrator to add your "
                       "user to the group that owns the device (usually <b>dialout</b>: <tt>sudo usermod "
                       "-aG dialout $USER</tt>), then log in again. Under Windows the group policies decide "
                       "who may use a COM port.")},
    {QT_TRANSLATE_NOOP("TipDlg", "Quick help"),
     QT_TRANSLATE_NOOP("TipDlg",
                       "Every window of Ohmix has context help: press the context help button in the title "
                       "bar (or <b>Shift+F1</b>), then click on any control to learn what it does.")},
    {QT_TRANSLATE_NOOP("TipDlg", "Preferences"),
     QT_TRANSLATE_NOOP("TipDlg",
                       "To configure Ohmix go to the preferences dialog. The preferences dialog can be "
                       "reached by <b>File->Configure</b>")},
    {QT_TRANSLATE_NOOP("TipDlg", "Measuring averaged values"),
     QT_TRANSLATE_NOOP("TipDlg",
                       "Raise the recorder's <b>Sample every</b> value to record averages: with 10 s and a "
                       "meter that sends about one value per second, every point of the graph is the average "
                       "of the last ten measurements.")},
    {QT_TRANSLATE_NOOP("TipDlg", "Configuration file"),
     QT_TRANSLATE_NOOP("TipDlg",
                       "Ohmix writes a small configuration file (/Ohmix/Ohmix.conf) that holds the window "
                       "geometry and all other settings. Where it lives depends on your platform (on Linux "
                       "in ~/.config). Remove it together with the program.")},
};
constexpr int tipCount = int(sizeof(tipTable) / sizeof(tipTable[0]));
} // namespace

const QStringList &TipDlg::tips()
{
    // Built on the first call and then kept, so a translator installed after that no longer
    // changes the texts.
    static const QStringList list = [] {
        QStringList texts;
        for (const Tip &tip : tipTable)
            texts << QStringLiteral("<font size=+2>%1</font><p>%2")
                         .arg(QCoreApplication::translate("TipDlg", tip.heading),
                              QCoreApplication::translate("TipDlg", tip.content));
        return texts;
    }();
    return list;
}

TipDlg::TipDlg(QWidget *parent)
    : QDialog(parent)
{
    ohmix::initResources();
    setupUi(this);
    // The colour is read once, here; a later palette change does not reach the style sheet.
    const QString ground = palette().color(QPalette::Current, QPalette::Window).name();
    ui_tip->setStyleSheet(QStringLiteral("background-color: %1;").arg(ground));
    m_numTips = tips().size();
    // The currentTip signal of this call comes before a caller can connect to the dialog;
    // setCurrentTip() emits it again.
    display();
}

void TipDlg::setCurrentTip(int index)
{
    // The remainder keeps the sign of the index, hence the addition and second remainder: with six
    // tips, -1 gives -1, then 5; 7 gives 1, then 7, then 1.
    m_current = ((index % m_numTips) + m_numTips) % m_numTips;
    display();
}

// A ticked box means no tips, so the value is inverted here and back again in
// on_ui_showTip_toggled(). Setting the state the box already has emits nothing.
void TipDlg::setShowTipsSLOT(bool show) { ui_showTip->setChecked(!show); }

void TipDlg::closeEvent(QCloseEvent *event)
{
    advance();
    QDialog::closeEvent(event);
}

void TipDlg::on_ui_nextBut_clicked() { advance(); }

void TipDlg::on_ui_previousBut_clicked()
{
    m_current = m_current > 0 ? m_current - 1 : m_numTips - 1;
    display();
}

void TipDlg::on_ui_closeBut_clicked()
{
    advance();
    // Hiding sends no close event, so closeEvent() does not advance a second time; close() here
    // would skip a tip.
    hide();
}

void TipDlg::on_ui_showTip_toggled(bool checked) { emit showTips(!checked); }

void TipDlg::advance()
{
    m_current = (m_current + 1) % m_numTips;
    display();
}

void TipDlg::display()
{
    // at() needs an index inside the list, so whatever changes m_current must wrap it first.
    ui_tip->setText(tips().at(m_current));
    emit currentTip(m_current);
}

// Adding or removing a tip stops the build here until this number is changed as well.
static_assert(tipCount == 6, "the tip dialog pages through six tips");
