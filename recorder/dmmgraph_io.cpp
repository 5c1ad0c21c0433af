// DMMGraph: export and import of the samples, and the printout of the graph.

#include "recorder/dmmgraph.h"

#include "config/settings.h"
#include "recorder/datafile.h"
#include "resources/resources.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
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
    // Without a settings object the dialog starts from an empty path, and nothing is remembered
    // afterwards.
    const QString last = settings ? settings->getString(LastPathKey, QString()) : QString();
    const QString name = askExportFileName(last);
    // The file dialog returns a null string when it is cancelled, so a cancel counts as "not
    // exported" for the caller.
    if (name.isNull())
        return false;
    // Stored before the writing starts, so a failed or cancelled export still moves the starting
    // point of the next dialog.
    if (settings)
        settings->set(LastPathKey, QFileInfo(name).absoluteFilePath());
    return exportToFile(name);
}

bool DMMGraph::exportToFile(const QString &path)
{
    // The store is a ring; the file wants the samples oldest first in one piece.
    const int n = store.count();
    QVector<double> values(n);
    for (int i = 0; i < n; ++i)
        values[i] = store.value(i);

    QString reason;
    if (!ohmix::exportDataFile(path, values.constData(), n, startDateTime, period(), unit, &reason)) {
        emit error(tr("Could not write %1: %2").arg(path, reason));
        return false;
    }
    unsaved = false;
    return true;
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
    // Has no parent, so the caller owns it; askUnsavedData() puts it into a unique_ptr.
    auto *box = new QMessageBox(
        QMessageBox::Information, tr("Ohmix: Unsaved data"),
        tr("<font size=+2><b>Unsaved data</b></font><p>Importing data will overwrite your measured data"
           "<p>Do you want to export your unsaved data first?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, nullptr);
    box->setIconPixmap(QPixmap(QStringLiteral(":/Symbols/icon.xpm")));
    // Only the captions change. The buttons keep their standard codes, which the switch in
    // importDataSLOT() compares.
    box->button(QMessageBox::Yes)->setText(tr("Export data first"));
    box->button(QMessageBox::No)->setText(tr("Import & overwrite data"));
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

int DMMGraph::askUnsavedData()
{
    const std::unique_ptr<QMessageBox> box(createUnsavedQuestion());
    return box->exec();
}

QString DMMGraph::askImportFileName(const QString &startPath)
{
    return QFileDialog::getOpenFileName(this, tr("Import data"), startPath);
}

void DMMGraph::importDataSLOT()
{
    if (unsaved && alertUnsaved) {
        switch (askUnsavedData()) {
        case QMessageBox::Yes:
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

bool DMMGraph::importFromFile(const QString &path)
{
    // Everything is checked before the recorder changes: the whole file, and that its
    // samples and span fit into the store with the current window.
    ohmix::DataFileContents file;
    QString problem;
    bool valid = ohmix::readDataFile(path, &file, &problem);
    const qint64 rows = file.values.size();
    const qint64 p = file.period;
    if (valid && rows > kMaxCapacity) {
        problem = QStringLiteral("more than %1 rows").arg(kMaxCapacity);
        valid = false;
    }
    if (valid && p * windowCount > INT_MAX / 10) {
        problem = QStringLiteral("the window would span more time than the recorder can hold");
        valid = false;
    }
    if (!valid) {
        qWarning("Import of %s refused: %s", qPrintable(path), qPrintable(problem));
        emit error(tr("Oops! Seems not to be a valid file") + QLatin1Char('\n') + problem);
        return false;
    }

    // Sampling into the imported samples would mix two time bases.
    if (recording)
        stopSLOT();

    startDateTime = file.start;
    setUnit(file.unit);
    sampleRate = int(10 * p);
    emit sampleTime(int(p));
    // The receivers of sampleTime may have changed the recorder's settings.
    sampleRate = int(10 * p);

    minimum = 1e40;
    maximum = -1e40;
    // The window keeps its number of samples; the store holds the rows and one more.
    const int size = int(p * windowCount);
    const int length = int(rows * p);
    setGraphSize(size, length);
    replaceSamples(file.values);

    // An automatic range around the imported values and zero, until the preferences apply again.
    setScale(true, true, 0.0, 0.0);
    unsaved = false;
    emit error(path);
    update();
    computePrefix();
    emit graphSize(size, length);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Printing

void DMMGraph::print(QPrinter *printer, const QString &title, const QString &comment)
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
    const QRect titleRect = p.boundingRect(page, titleFlags, title);
    p.drawText(titleRect, titleFlags, title);
    const int th = titleRect.height();

    // Two rows of sampling information in two columns.
    p.setFont(QFont(QStringLiteral("Helvetica"), 10));
    const QFontMetrics fm = p.fontMetrics();
    const int lh = fm.height();
    const QString startLabel = tr("Sampling start:");
    const QString resolutionLabel = tr("Sampling resolution:");
    const int lw = qMax(fm.horizontalAdvance(resolutionLabel), fm.horizontalAdvance(startLabel));
    const int rowFlags = Qt::AlignLeft | Qt::AlignVCenter;
    int y = th + 10;
    p.drawText(QRect(0, y, lw, lh), rowFlags, startLabel);
    p.drawText(QRect(lw + 10, y, w - lw - 10, lh), rowFlags, startDateTime.toString(Qt::TextDate));
    y = th + 10 + lh;
    p.drawText(QRect(0, y, lw, lh), rowFlags, resolutionLabel);
    p.drawText(QRect(lw + 10, y, w - lw - 10, lh), rowFlags, tr("%1 Seconds").arg(sampleRate / 10));

    // The comment, wrapped, under the information.
    const int commentFlags = Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft;
    const int ch = p.boundingRect(page, commentFlags, comment).height();
    p.drawText(QRect(0, th + 2 * lh + 20, w, ch), commentFlags, comment);

    // The graph fills the rest of the page, laid out for that area; the widget's own
    // layout is not touched.
    const int y0 = th + 2 * lh + 30 + ch;
    const int m = h - y0;
    if (m > 0) {
        p.setClipRect(QRect(0, y0, w, m));
        p.translate(0, y0);
        drawGraph(p, QSize(w, m), printer->colorMode() == QPrinter::Color, true);
    }
    p.end();
}
