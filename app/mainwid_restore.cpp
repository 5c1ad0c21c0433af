// SPDX-License-Identifier: GPL-3.0-or-later
// MainWid: what earlier runs of this profile left in their journals, offered back at start.
#include "app/mainwid.h"

#include "core/settings/settings.h"
#include "core/recording/datafile.h"
#include "ui/plot/dmmgraph.h"
#include "core/recording/journal.h"
#include "core/recording/recorder.h"
#include "ui/recording/recordingactions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A journal's sample i is this many milliseconds of its period in ticks after its start
// (the recorder counts in tenths of a second).
constexpr qint64 TickMs = 100;

QPixmap programIcon() { return QPixmap(QStringLiteral(":/Symbols/icon.xpm")); }

QDateTime sampleTime(const ohmix::Journal::Contents &c, int i)
{
    return c.header.start.addMSecs(qint64(i) * c.header.periodTicks * TickMs);
}

// Takes back the default button that the box's button row picks for itself when it is
// shown (the first button that accepts).
class NoDefaultButton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            for (QPushButton *button : watched->findChildren<QPushButton *>())
                button->setDefault(false);
        return false;
    }
};

// A question that only an answer given after it appeared closes: no button is the default
// and none has the focus when it shows, so a Return, Enter or Space typed ahead (into the
// window it covers, or before it was drawn) answers nothing. Escape picks the escape
// button as before, and Tab leads to the buttons.
void answerOnlyOnceSeen(QMessageBox &box)
{
    for (QAbstractButton *b : box.buttons())
        if (auto *button = qobject_cast<QPushButton *>(b)) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
    box.installEventFilter(new NoDefaultButton(&box));
    box.setFocusPolicy(Qt::StrongFocus);
    box.setFocus();
}

// A journal left behind, and when its last sample was taken.
struct Offer {
    ohmix::Journal *journal;
    std::unique_ptr<ohmix::Journal> held; // its lock, for another window's; null for this window's own
    QDateTime end;
};

} // namespace

QString MainWid::askSaveName(const QString &suggested)
{
    if (m_saveNameAsker)
        return m_saveNameAsker(suggested);
    return QFileDialog::getSaveFileName(this, tr("Save the recording"), suggested);
}

void MainWid::offerRestore()
{
    ohmix::Recorder *rec = m_recorder;
    ohmix::Journal *own = rec->journal();
    if (!own) {
        emit error(tr("No journal can be kept in %1: a crash would lose the recording.")
                       .arg(ohmix::Journal::defaultFolder()));
        return;
    }
    const QString folder = QFileInfo(own->path()).absolutePath();
    const QString profile = Settings::profile();
    const QString name = profile.isEmpty() ? QCoreApplication::applicationName() : profile;

    // What earlier runs of this profile left behind: this window's own journal and those of
    // other windows that no longer run, each held under its lock while it is asked about.
    std::vector<Offer> offers;
    const auto consider = [&](ohmix::Journal *journal, std::unique_ptr<ohmix::Journal> held) {
        ohmix::Journal::Contents left;
        QString reason;
        if (!journal->leftover(&left, &reason)) {
            if (QFile::exists(journal->path())) {
                const QString text = tr("Nothing to restore from %1: %2").arg(journal->path(), reason);
                qWarning("%s", qPrintable(text));
                emit error(text);
            }
            return;
        }
        offers.push_back({journal, std::move(held), sampleTime(left, left.values.size() - 1)});
    };
    consider(own, nullptr);
    for (std::unique_ptr<ohmix::Journal> &other : ohmix::Journal::leftBehind(folder, name)) {
        ohmix::Journal *journal = other.get();
        if (journal->path() != own->path())
            consider(journal, std::move(other));
    }
    // The newest recording first: the one most likely wanted back in the window.
    std::stable_sort(offers.begin(), offers.end(), [](const Offer &a, const Offer &b) { return a.end > b.end; });

    bool restored = false;
    const QLocale locale;
    for (std::size_t k = 0; k < offers.size(); ++k) {
        Offer &offer = offers[k];
        ohmix::Journal::Contents left;
        QString reason;
        if (!offer.journal->leftover(&left, &reason))
            continue; // gone since it was looked at: nothing to ask
        const int n = left.values.size();
        const QString from = locale.toString(left.header.start, QLocale::ShortFormat);
        const QString to = locale.toString(sampleTime(left, n - 1), QLocale::ShortFormat);
        // One recording comes back into this window; the others can go to files, or wait
        // for the next start.
        QMessageBox box(QMessageBox::Question, tr("Ohmix: Restore"),
                        restored ? tr("Another window of Ohmix was not closed properly. Save its recording of %1 to %2 "
                                      "(%3 samples) to a file?")
                                       .arg(from, to)
                                       .arg(n)
                                 : tr("Ohmix was not closed properly. Restore the recording of %1 to %2 (%3 samples)?")
                                       .arg(from, to)
                                       .arg(n),
                        restored ? QMessageBox::Save | QMessageBox::Discard | QMessageBox::Ignore
                                 : QMessageBox::Yes | QMessageBox::Save | QMessageBox::Discard,
                        window());
        box.setIconPixmap(programIcon());
        box.button(QMessageBox::Save)->setText(tr("Save to file..."));
        box.button(QMessageBox::Discard)->setText(tr("Discard"));
        if (restored) {
            box.button(QMessageBox::Ignore)->setText(tr("Keep for the next start"));
            // Escape and closing the box lose nothing: the journal is offered again next time.
            box.setEscapeButton(QMessageBox::Ignore);
        } else {
            box.button(QMessageBox::Yes)->setText(tr("Restore"));
            // Escape and closing the box lose nothing: the recording comes back as unsaved data.
            box.setEscapeButton(QMessageBox::Yes);
        }
        answerOnlyOnceSeen(box);
        // Nothing is restored, saved or discarded before the answer.
        const int answer = m_actions->ask(box);
        if (answer == QMessageBox::Discard) {
            offer.journal->retire();
            continue;
        }
        if (restored) {
            if (answer == QMessageBox::Save && saveLeftover(left))
                offer.journal->retire();
            continue; // kept: its lock goes at the end, the file stays for the next start
        }

        // Restoring writes this window's journal anew. An earlier recording still in it, to
        // be asked about later, first moves to a journal name of its own.
        if (offer.held) {
            const auto ownOffer = std::find_if(offers.begin() + std::ptrdiff_t(k) + 1, offers.end(),
                                               [](const Offer &o) { return !o.held; });
            if (ownOffer != offers.end()) {
                QString why;
                std::unique_ptr<ohmix::Journal> moved = own->moveAside(folder, name, &why);
                if (!moved) {
                    // Both stay on disk; this window's own recording can still come back.
                    emit error(tr("Could not restore %1: the journal %2 cannot be moved aside: %3")
                                   .arg(offer.journal->path(), own->path(), why));
                    continue;
                }
                ownOffer->journal = moved.get();
                ownOffer->held = std::move(moved);
            }
        }
        rec->restore(left);
        restored = true;
        // Another window's journal goes once its samples are in this window's journal; if
        // that could not be written, it stays for the next start.
        if (offer.held && own->isOpen())
            offer.journal->retire();
        if (left.damaged)
            emit error(tr("The journal was damaged: the %1 complete samples before the damage were restored.").arg(n));
        // Written like an export; a cancelled file dialog leaves the samples restored and unsaved.
        if (answer == QMessageBox::Save)
            m_actions->exportDataSLOT();
    }
}

bool MainWid::saveLeftover(const ohmix::Journal::Contents &left)
{
    // Proposed where the recorder saves by itself, named after the recording's start.
    const QString suggested = QDir(m_recorder->recordingsFolder())
                                  .filePath(left.header.start.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"))
                                            + QLatin1String(".dat"));
    const QString path = askSaveName(suggested);
    if (path.isEmpty())
        return false;
    QString reason;
    if (!ohmix::exportDataFile(path, left.values.constData(), left.values.size(), left.header.start,
                               left.header.periodTicks, left.header.unit, &reason)) {
        emit error(tr("Could not write %1: %2").arg(path, reason));
        return false;
    }
    emit info(tr("The recording of another window was saved in %1").arg(path));
    return true;
}
