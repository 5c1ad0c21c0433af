// SPDX-License-Identifier: GPL-3.0-or-later
// DMMGraph: export and import of the samples, and the printout of the graph.

#include "ui/plot/dmmgraph.h"

#include "core/settings/settings.h"
#include "core/recording/datafile.h"
#include "core/recording/filejob.h"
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

#include <climits>
#include <memory>

namespace {

// Where both file dialogs start: the last exported or imported file.
const QString LastPathKey = QStringLiteral("Ohmix/LastUsesPath");

} // namespace

// ---------------------------------------------------------------------------------------------
// Export

bool DMMGraph::exportDataSLOT()
{
    const QString last = settings ? settings->getString(LastPathKey, QString()) : QString();
    const QString name = askExportFileName(last);
    // A cancelled dialog yields a null name. It ends here, before the remembered path is touched,
    // and counts as not exported for askExportFirst().
    if (name.isNull())
        return false;
    // Stored before the file is written, so the next dialog starts at this path even if the export
    // fails or is cancelled. Without settings nothing is remembered and the dialog gets an empty
    // start path.
    if (settings)
        settings->set(LastPathKey, QFileInfo(name).absoluteFilePath());
    return exportToFile(name);
}

// Returns true only when the job ran to its end. Of the other outcomes only a failure emits
// error(); a cancelled job or a call while another one runs returns false silently.
bool DMMGraph::exportToFile(const QString &path)
{
    // Tested before startExport(), because runFileJob() spins an event loop in which this method
    // can be called again while a job is still running.
    if (fileBusy)
        return false;
    QString reason;
    switch (runFileJob(rec->startExport(path, this), tr("Exporting data ..."), &reason)) {
    case ohmix::FileJob::Outcome::Done:
        return true;
    case ohmix::FileJob::Outcome::Failed:
        // The two-argument arg() fills both places in one pass, so a path that itself contains
        // "%2" is printed as it is and does not swallow the reason.
        emit error(tr("Could not write %1: %2").arg(path, reason));
        return false;
    default: // cancelled: nothing to tell
        return false;
    }
}

bool DMMGraph::importFromFile(const QString &path)
{
    if (fileBusy)
        return false;
    // A refused file is told about by the recorder (error()).
    QString problem;
    return runFileJob(rec->startImport(path, this), tr("Importing data ..."), &problem)
        == ohmix::FileJob::Outcome::Done;
}

// Waits for the job while the event loop keeps the window alive, then takes its outcome and
// deletes it: the caller hands over ownership and must not use the job afterwards. The reason
// pointer is written unconditionally, so it must not be null.
ohmix::FileJob::Outcome DMMGraph::runFileJob(ohmix::FileJob *job, const QString &label, QString *reason)
{
    using ohmix::FileJob;
    fileBusy = true;
    QProgressDialog dialog(label, tr("Cancel"), 0, FileJob::ProgressSteps, window());
    dialog.setWindowModality(Qt::WindowModal);
    // Without these two the dialog would reset and hide itself on reaching ProgressSteps, though
    // the job may not have reported its end yet.
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setMinimumDuration(ProgressDelayMs);
    dialog.setValue(0);
    connect(job, &FileJob::progressChanged, &dialog, &QProgressDialog::setValue);
    // Cancelling only asks the job to stop; the loop below still waits for finished(), so the
    // outcome is read from a job that has ended.
    connect(&dialog, &QProgressDialog::canceled, job, &FileJob::cancel);
    QEventLoop loop;
    connect(job, &FileJob::finished, &loop, &QEventLoop::quit);
    // The dialog lives on this stack frame, so a receiver may use the pointer only until this call
    // returns.
    emit fileProgress(&dialog);
    // A job that has already ended will not emit finished() again, and entering the loop then
    // would wait forever.
    if (job->isRunning())
        loop.exec();
    // Outcome and reason are copied out before the delete below.
    const FileJob::Outcome outcome = job->outcome();
    *reason = job->reason();
    delete job;
    fileBusy = false;
    return outcome;
}

QString DMMGraph::askExportFileName(const QString &startPath)
{
    return QFileDialog::getSaveFileName(this, tr("Export data"), startPath);
}

// ---------------------------------------------------------------------------------------------
// Import

QMessageBox *DMMGraph::createUnsavedQuestion()
{
    ohmix::initResources();
    // The box has no parent, so whoever calls this owns it; askUnsavedData() holds it in a
    // unique_ptr.
    auto *box = new QMessageBox(
        QMessageBox::Information, tr("Ohmix: Unsaved data"),
        tr("<font size=+2><b>Unsaved data</b></font><p>Importing data will overwrite your measured data"
           "<p>Do you want to export your unsaved data first?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, nullptr);
    box->setIconPixmap(QPixmap(QStringLiteral(":/Symbols/icon.xpm")));
    box->button(QMessageBox::Yes)->setText(tr("Export data first"));
    box->button(QMessageBox::No)->setText(tr("Import & overwrite data"));
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

// Every question about unsaved data passes through here, so a set asker answers in place of the
// modal box. It has to return a QMessageBox::StandardButton value, as the callers switch on those.
int DMMGraph::ask(QMessageBox &box)
{
    if (asker)
        return asker(box);
    // With standard buttons exec() returns the button chosen (the escape button on Escape).
    return box.exec();
}

int DMMGraph::askUnsavedData()
{
    const std::unique_ptr<QMessageBox> box(createUnsavedQuestion());
    return ask(*box);
}

int DMMGraph::askUnsaved(const QString &text, const QString &goOn)
{
    ohmix::initResources();
    QMessageBox box(QMessageBox::Information, tr("Ohmix: Unsaved data"), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setIconPixmap(QPixmap(QStringLiteral(":/Symbols/icon.xpm")));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText(tr("Export data first"));
    box.button(QMessageBox::No)->setText(goOn);
    return ask(box);
}

// True means the caller may go on. After choosing the export that holds only if the file was
// really written: a dismissed file dialog or a failed write gives false, and the samples stay.
bool DMMGraph::askExportFirst(const QString &text, const QString &goOn)
{
    switch (askUnsaved(text, goOn)) {
    case QMessageBox::Yes:
        return exportDataSLOT();
    case QMessageBox::No:
        return true;
    default: // Cancel or Escape
        return false;
    }
}

// Asks only if there are unsaved samples and the alert is switched on; otherwise it agrees at
// once.
bool DMMGraph::mayDiscardUnsaved(const QString &text, const QString &goOn)
{
    if (!rec->unsaved() || !alertUnsaved)
        return true;
    return askExportFirst(text, goOn);
}

QString DMMGraph::askImportFileName(const QString &startPath)
{
    return QFileDialog::getOpenFileName(this, tr("Import data"), startPath);
}

void DMMGraph::importDataSLOT()
{
    if (rec->unsaved() && alertUnsaved) {
        switch (askUnsavedData()) {
        case QMessageBox::Yes:
            // Choosing the export ends the slot whatever its result, so the import has to be
            // started again afterwards.
            exportDataSLOT();
            return;
        case QMessageBox::No:
            break;
        default:  // Cancel or Escape
            return;
        }
    }
    const QString last = settings ? settings->getString(LastPathKey, QString()) : QString();
    const QString name = askImportFileName(last);
    if (name.isNull())
        return;
    if (settings)
        settings->set(LastPathKey, QFileInfo(name).absoluteFilePath());
    importFromFile(name);
}

// ---------------------------------------------------------------------------------------------
// Printing

void DMMGraph::print(QPrinter *printer, const QString &title, const QString &comment)
{
    if (!printer)
        return;
    // Name and creator are set before begin(), since the print job takes its properties when it
    // starts.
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
    const QRect titleRect = p.boundingRect(page, titleFlags, title);
    p.drawText(titleRect, titleFlags, title);
    const int th = titleRect.height();

    // Two rows of sampling information in two columns.
    p.setFont(QFont(QStringLiteral("Helvetica"), 10));
    const QFontMetrics fm = p.fontMetrics();
    const int lh = fm.height();
    const QString startLabel = tr("Sampling start:");
    const QString resolutionLabel = tr("Sampling resolution:");
    // The wider of the two labels sets the column, so both values start at the same x, 10 units to
    // its right.
    const int lw = qMax(fm.horizontalAdvance(resolutionLabel), fm.horizontalAdvance(startLabel));
    const int rowFlags = Qt::AlignLeft | Qt::AlignVCenter;
    int y = th + 10;
    p.drawText(QRect(0, y, lw, lh), rowFlags, startLabel);
    p.drawText(QRect(lw + 10, y, w - lw - 10, lh), rowFlags, rec->startDateTime().toString(Qt::TextDate));
    y = th + 10 + lh;
    p.drawText(QRect(0, y, lw, lh), rowFlags, resolutionLabel);
    p.drawText(QRect(lw + 10, y, w - lw - 10, lh), rowFlags, tr("%1 Seconds").arg(period() / 10));

    // The comment, wrapped, under the information.
    const int commentFlags = Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft;
    // Only the height for the full page width is needed here, to place the comment and the graph
    // below it.
    const int ch = p.boundingRect(page, commentFlags, comment).height();
    p.drawText(QRect(0, th + 2 * lh + 20, w, ch), commentFlags, comment);

    // The graph fills the rest of the page, laid out for that area; the widget's own
    // layout is not touched.
    const int y0 = th + 2 * lh + 30 + ch;
    const int m = h - y0;
    // A long title or comment can use up the page; then the text is printed without a graph.
    if (m > 0) {
        // The clip is given in page coordinates, so it comes before the translation; set
        // afterwards with the same rectangle it would lie y0 too low. The graph is then drawn from
        // (0, 0) in the 10 point font still set.
        p.setClipRect(QRect(0, y0, w, m));
        p.translate(0, y0);
        drawGraph(p, QSize(w, m), printer->colorMode() == QPrinter::Color, true);
    }
    p.end();
}
