// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/recording/filejob.h"
#include "core/recording/recorder.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QMessageBox;
class QPainter;
class QPrinter;
class QProgressDialog;
class QSize;
class QWidget;
class Settings;

namespace ohmix {

// What the user does with a recording besides watching it: export, import and printing, and
// every question asked before unsaved samples would go (start, clear, a new timing, connect,
// quit, a restore). Works on the recorder it is given; its dialogs belong to the window of
// the widget it is given. One asker answers every question, so that tests replace one function.
class RecordingActions : public QObject
{
    Q_OBJECT

public:
    // Draws the recording into an area of `size` with the painter's font: the view's picture.
    // colour false draws black and grey; print leaves out what only the screen shows.
    using Drawing = std::function<void(QPainter &painter, const QSize &size, bool colour, bool print)>;

    // `dialogs`: the widget whose window the dialogs and questions belong to (may be null).
    // `drawing`: what a printout shows under its texts; without one the page holds the texts only.
    RecordingActions(Recorder &recorder, QWidget *dialogs, Drawing drawing = {}, QObject *parent = nullptr);
    ~RecordingActions() override;

    Recorder &recorder() const { return m_rec; }
    // Where both file dialogs start: the last file exported or imported is kept in it (may be null).
    void setSettings(Settings *settings) { m_settings = settings; }
    // Whether unsaved samples are asked about before they go (on by default).
    void setAlertUnsaved(bool on) { m_alertUnsaved = on; }
    bool alertUnsaved() const { return m_alertUnsaved; }

    // --- Questions ---
    // Every question goes through this; it returns the button chosen (a
    // QMessageBox::StandardButton). Without one the box runs modally; tests answer it.
    using Asker = std::function<int(QMessageBox &box)>;
    void setAsker(Asker asker) { m_asker = std::move(asker); }
    int ask(QMessageBox &box);
    // The unsaved-data question with the buttons "Export data first" (Yes), `goOn` (No)
    // and Cancel (also Escape); returns the button chosen and does nothing else.
    int askUnsaved(const QString &text, const QString &goOn);
    // The same question, acted on: true when the caller may go on (the data were
    // exported, or `goOn` was chosen).
    bool askExportFirst(const QString &text, const QString &goOn);
    // As askExportFirst, but only when unsaved samples are held and the alert is on.
    bool mayDiscardUnsaved(const QString &text, const QString &goOn);
    // The question before an import overwrites unsaved samples; the caller owns the box.
    static QMessageBox *createUnsavedQuestion();

    // The user's sampling period (ticks, at least one), window and length (seconds). A change
    // that would discard unsaved samples asks first when the alert is on; declined, the
    // recording keeps its own period and length until the next start or clear.
    void setTiming(const Recorder::Timing &timing);

    // --- Files and printing ---
    // Export and import run on a worker thread while the event loop goes on; after
    // ProgressDelayMs a window-modal progress dialog with Cancel shows how far they are.
    // Both return when the work has ended. While one runs, another is refused (false).
    static constexpr int ProgressDelayMs = 500;
    // Writes every sample (as they were when it began) to path. A file that cannot be
    // written completely is reported through error(); the samples then stay unsaved and
    // the result is false. Cancelled: false, an existing file left as it was.
    bool exportToFile(const QString &path);
    // Replaces the samples by those of the file at path with its start, unit and period,
    // for these samples alone. A file that is not a valid recording is refused through the
    // recorder's error() and leaves the recorder exactly as it was (false); so does a cancel.
    bool importFromFile(const QString &path);
    // Prints title, sampling start and resolution, comment and the graph on one page.
    void print(QPrinter *printer, const QString &title, const QString &comment);

public slots:
    // Start and Clear of the window and the pop-up: ask first when unsaved samples would
    // go and the alert is on. True when done.
    bool confirmStartSLOT();
    bool confirmClearSLOT();
    // Asks for a file and exports into it; true when a file was written.
    bool exportDataSLOT();
    // Asks before unsaved samples are overwritten, then for a file, and imports it.
    void importDataSLOT();

signals:
    // What went wrong with an export or a printout (an import refused is told by the recorder).
    void error(const QString &text);
    // An export or import began; its progress dialog (shown after ProgressDelayMs) lives
    // until the work has ended.
    void fileProgress(QProgressDialog *dialog);

protected:
    // The dialogs of export and import (a null name means cancelled).
    virtual QString askExportFileName(const QString &startPath);
    virtual QString askImportFileName(const QString &startPath);
    // QMessageBox::Yes (export first), No (import and overwrite) or Cancel.
    virtual int askUnsavedData();

private:
    // Shows the job's progress and waits for its end in an event loop of its own.
    // The outcome, and the reason of a failure in *reason.
    FileJob::Outcome runFileJob(FileJob *job, const QString &label, QString *reason);
    QWidget *dialogWindow() const;
    QString lastPath() const;
    void rememberPath(const QString &path);

    Recorder &m_rec;
    QPointer<QWidget> m_dialogs;
    Drawing m_drawing;
    Settings *m_settings = nullptr;
    Asker m_asker;
    bool m_alertUnsaved = true;
    bool m_fileBusy = false; // an export or import is running
};

} // namespace ohmix
