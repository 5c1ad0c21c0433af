// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/recording/recordingactions.h"

#include "core/settings/settings.h"
#include "ui/resources/resources.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSize>
#include <QWidget>

#include <memory>

namespace ohmix {

namespace {

// Guards unsaved samples with questions, runs export and import as jobs with a progress dialog,
// and prints the recording on one page. Actions that would discard samples go through the
// unsaved-data question first and touch the recorder after the answer. Both file operations end up
// in runFileJob(), which waits in a nested event loop; a busy flag shared by them refuses a second
// job started from within that loop. Printing lays out its texts from the top and hands the
// remaining area to the drawing function.
QPixmap programIcon()
{
    initResources();
    return QPixmap(QStringLiteral(":/Symbols/icon.xpm"));
}

} // namespace

// The recorder is held by reference and must outlive this object. The dialog widget is held in a
// QPointer, so it may be destroyed earlier; dialogs then open without a parent.
RecordingActions::RecordingActions(Recorder &recorder, QWidget *dialogs, Drawing drawing, QObject *parent)
    : QObject(parent)
    , m_rec(recorder)
    , m_dialogs(dialogs)
    , m_drawing(std::move(drawing))
{
}

RecordingActions::~RecordingActions() = default;

QWidget *RecordingActions::dialogWindow() const { return m_dialogs ? m_dialogs->window() : nullptr; }

QString RecordingActions::lastPath() const { return m_settings ? m_settings->recent().lastPath : QString(); }

// The path is stored as absolute, so the next file dialog starts in the same place even if the
// working directory has changed.
void RecordingActions::rememberPath(const QString &path)
{
    if (m_settings)
        m_settings->setRecent(RecentFiles{QFileInfo(path).absoluteFilePath()});
}

// ---------------------------------------------------------------------------------------------
// Questions

int RecordingActions::ask(QMessageBox &box)
{
    if (m_asker)
        return m_asker(box);
    // With standard buttons exec() returns the button chosen (the escape button on Escape).
    return box.exec();
}

QMessageBox *RecordingActions::createUnsavedQuestion()
{
    auto *box = new QMessageBox(
        QMessageBox::Information, tr("Ohmix: Unsaved data"),
        tr("<font size=+2><b>Unsaved data</b></font><p>Importing data will overwrite your measured data"
           "<p>Do you want to export your unsaved data first?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, nullptr);
    box->setIconPixmap(programIcon());
    // New texts leave the standard button codes alone, so callers still compare the answer with
    // Yes, No and Cancel.
    box->button(QMessageBox::Yes)->setText(tr("Export data first"));
    box->button(QMessageBox::No)->setText(tr("Import & overwrite data"));
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

int RecordingActions::askUnsavedData()
{
    // The box is created without a parent, so nothing else would delete it.
    const std::unique_ptr<QMessageBox> box(createUnsavedQuestion());
    return ask(*box);
}

int RecordingActions::askUnsaved(const QString &text, const QString &goOn)
{
    QMessageBox box(QMessageBox::Information, tr("Ohmix: Unsaved data"), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setIconPixmap(programIcon());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText(tr("Export data first"));
    box.button(QMessageBox::No)->setText(goOn);
    return ask(box);
}

bool RecordingActions::askExportFirst(const QString &text, const QString &goOn)
{
    switch (askUnsaved(text, goOn)) {
    case QMessageBox::Yes:
        // The export's result is the answer: a cancelled file dialog or a failed write gives
        // false, and the caller keeps the samples.
        return exportDataSLOT();
    case QMessageBox::No:
        return true;
    default: // Cancel or Escape
        return false;
    }
}

bool RecordingActions::mayDiscardUnsaved(const QString &text, const QString &goOn)
{
    if (!m_rec.unsaved() || !m_alertUnsaved)
        return true;
    return askExportFirst(text, goOn);
}

bool RecordingActions::confirmStartSLOT()
{
    if (!mayDiscardUnsaved(tr("<font size=+2><b>Unsaved data</b></font><p>Starting clears the recorder, but you "
                              "still have unsaved measured data in memory.<p>Do you want to export your unsaved "
                              "data first?"),
                           tr("Start and clear")))
        return false;
    m_rec.start();
    return true;
}

bool RecordingActions::confirmClearSLOT()
{
    if (!mayDiscardUnsaved(tr("<font size=+2><b>Unsaved data</b></font><p>Clearing the graph discards your unsaved "
                              "measured data.<p>Do you want to export your unsaved data first?"),
                           tr("Clear graph")))
        return false;
    m_rec.clear();
    return true;
}

void RecordingActions::setTiming(const Recorder::Timing &timing)
{
    // A period of 0 (or less) would never store a sample and divides by zero: one tick instead.
    Recorder::Timing t = timing;
    t.periodTicks = qMax(t.periodTicks, 1);
    bool adopt = true;
    // Tested with the corrected period, the same values that are applied below.
    if (m_rec.timingDiscards(t))
        adopt = mayDiscardUnsaved(
            tr("<font size=+2><b>Unsaved data</b></font><p>The new sampling period or the shorter window length "
               "clears the recorder, but you still have unsaved measured data in memory.<p>Do you want to export "
               "your unsaved data first?"),
            tr("Apply and clear"));
    // Called even when the user declines; adopt then tells the recorder not to take over the
    // change that would discard samples.
    m_rec.setTiming(t, adopt);
}

// ---------------------------------------------------------------------------------------------
// Export and import

bool RecordingActions::exportDataSLOT()
{
    const QString name = askExportFileName(lastPath());
    // A cancelled file dialog returns a null string.
    if (name.isNull())
        return false;
    // Remembered before writing, so a failed export also moves the place where the next dialog
    // starts.
    rememberPath(name);
    return exportToFile(name);
}

void RecordingActions::importDataSLOT()
{
    if (m_rec.unsaved() && m_alertUnsaved) {
        switch (askUnsavedData()) {
        case QMessageBox::Yes:
            // Unlike in askExportFirst(), Yes ends the action here: the data are exported and no
            // import follows until the user asks for it again.
            exportDataSLOT();
            return;
        case QMessageBox::No:
            break;
        default: // Cancel or Escape
            return;
        }
    }
    const QString name = askImportFileName(lastPath());
    if (name.isNull())
        return;
    rememberPath(name);
    importFromFile(name);
}

bool RecordingActions::exportToFile(const QString &path)
{
    // The event loop keeps running during a job, so a second request can arrive before the first
    // has returned.
    if (m_fileBusy)
        return false;
    QString reason;
    switch (runFileJob(m_rec.startExport(path, this), tr("Exporting data ..."), &reason)) {
    case FileJob::Outcome::Done:
        return true;
    case FileJob::Outcome::Failed:
        emit error(tr("Could not write %1: %2").arg(path, reason));
        return false;
    default: // cancelled: nothing to tell
        return false;
    }
}

bool RecordingActions::importFromFile(const QString &path)
{
    if (m_fileBusy)
        return false;
    // A refused file is told about by the recorder (error()).
    QString problem;
    // The reason is received because runFileJob() writes it unconditionally, but it is not used
    // here.
    return runFileJob(m_rec.startImport(path, this), tr("Importing data ..."), &problem) == FileJob::Outcome::Done;
}

// Takes ownership of the job and deletes it before returning.
FileJob::Outcome RecordingActions::runFileJob(FileJob *job, const QString &label, QString *reason)
{
    m_fileBusy = true;
    QProgressDialog dialog(label, tr("Cancel"), 0, FileJob::ProgressSteps, dialogWindow());
    dialog.setWindowModality(Qt::WindowModal);
    // With auto reset or auto close the dialog would reset or hide itself on reaching its maximum,
    // possibly before the job has finished.
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setMinimumDuration(ProgressDelayMs);
    // Setting the minimum starts the dialog's timing, on which the delay before it appears
    // depends.
    dialog.setValue(0);
    connect(job, &FileJob::progressChanged, &dialog, &QProgressDialog::setValue);
    connect(&dialog, &QProgressDialog::canceled, job, &FileJob::cancel);
    QEventLoop loop;
    connect(job, &FileJob::finished, &loop, &QEventLoop::quit);
    // The dialog is a local object, so receivers must not keep the pointer beyond the end of the
    // job.
    emit fileProgress(&dialog);
    // A job that has already ended would send no further finished(), and the loop would wait
    // forever.
    if (job->isRunning())
        loop.exec();
    // Outcome and reason are read before the job is deleted.
    const FileJob::Outcome outcome = job->outcome();
    *reason = job->reason();
    delete job;
    m_fileBusy = false;
    return outcome;
}

QString RecordingActions::askExportFileName(const QString &startPath)
{
    return QFileDialog::getSaveFileName(m_dialogs, tr("Export data"), startPath);
}

QString RecordingActions::askImportFileName(const QString &startPath)
{
    return QFileDialog::getOpenFileName(m_dialogs, tr("Import data"), startPath);
}

// ---------------------------------------------------------------------------------------------
// Printing

void RecordingActions::print(QPrinter *printer, const QString &title, const QString &comment)
{
    if (!printer)
        return;
    printer->setDocName(title.isEmpty()
                            ? tr("Ohmix: %1").arg(QDateTime::currentDateTime().toString(Qt::TextDate))
                            : title);
    printer->setCreator(QStringLiteral("Ohmix recorder"));

    QPainter p;
    if (!p.begin(printer)) {
        emit error(tr("Could not print to %1")
                       .arg(printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName()
                                                                           : printer->printerName()));
        return;
    }
    const int w = printer->width();
    const int h = printer->height();
    const QRect page(0, 0, w, h);

    // Title, centred and wrapped at the top.
    p.setFont(QFont(QStringLiteral("Helvetica"), 16));
    const int titleFlags = Qt::TextWordWrap | Qt::AlignTop | Qt::AlignHCenter;
    // Measured with the font and flags used for drawing, so the wrapped height matches what is
    // printed. Each font must be set before its texts are measured.
    const QRect titleRect = p.boundingRect(page, titleFlags, title);
    p.drawText(titleRect, titleFlags, title);
    const int th = titleRect.height();

    // Two rows of sampling information in two columns.
    p.setFont(QFont(QStringLiteral("Helvetica"), 10));
    const QFontMetrics fm = p.fontMetrics();
    const int lh = fm.height();
    const QString startLabel = tr("Sampling start:");
    const QString resolutionLabel = tr("Sampling resolution:");
    // The wider label sets the column, so both values start at the same position in every
    // translation.
    const int lw = qMax(fm.horizontalAdvance(resolutionLabel), fm.horizontalAdvance(startLabel));
    const int rowFlags = Qt::AlignLeft | Qt::AlignVCenter;
    // With a title height of 40 and a line height of 20 the rows start at 50 and 70, the comment
    // at 100 and, if that is 30 high, the graph at 140.
    int y = th + 10;
    p.drawText(QRect(0, y, lw, lh), rowFlags, startLabel);
    p.drawText(QRect(lw + 10, y, w - lw - 10, lh), rowFlags, m_rec.startDateTime().toString(Qt::TextDate));
    y = th + 10 + lh;
    p.drawText(QRect(0, y, lw, lh), rowFlags, resolutionLabel);
    p.drawText(QRect(lw + 10, y, w - lw - 10, lh), rowFlags, tr("%1 Seconds").arg(m_rec.periodTicks() / 10));

    // The comment, wrapped, under the information.
    const int commentFlags = Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft;
    const int ch = p.boundingRect(page, commentFlags, comment).height();
    p.drawText(QRect(0, th + 2 * lh + 20, w, ch), commentFlags, comment);

    // The graph fills the rest of the page, laid out for that area; the view's own
    // layout is not touched.
    const int y0 = th + 2 * lh + 30 + ch;
    const int m = h - y0;
    // Long texts can use up the page; m is then 0 or negative and the graph is left out.
    if (m > 0 && m_drawing) {
        // The clip is given in page coordinates and so comes before the translation. It keeps the
        // graph off the texts, while the translation lets the drawing function start at 0,0. The
        // 10 point font of the rows is still set and is the one the graph is drawn with.
        p.setClipRect(QRect(0, y0, w, m));
        p.translate(0, y0);
        m_drawing(p, QSize(w, m), printer->colorMode() == QPrinter::Color, true);
    }
    p.end();
}

} // namespace ohmix
