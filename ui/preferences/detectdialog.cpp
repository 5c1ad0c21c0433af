// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/detectdialog.h"

#include "core/meter/metermodels.h"
#include "core/transport/transportfactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Runs a meter search in a modal dialog and writes the result into the widgets of a settings page.
// The search starts when the dialog is first shown, and the detector's progress signals drive the
// bar and the text. A found line fills the list with matching table rows plus a manual entry and
// enables OK; other outcomes leave OK disabled. After acceptance the caller calls fillPage, which
// looks the page's widgets up by object name and skips those it doesn't find.
template <typename T> T *child(QWidget *page, const char *name) { return page->findChild<T *>(QLatin1String(name)); }
} // namespace

DetectDialog::DetectDialog(const QString &port, QWidget *parent)
    : QDialog(parent)
    , m_port(port)
    , m_detector(new MeterDetector(this))
    , m_text(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_choices(new QListWidget(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(tr("Detect meter"));
    m_text->setWordWrap(true);
    // No port typed: every serial port and USB-HID cable in turn, as ohmix-log --detect does.
    const QStringList ports = port.trimmed().isEmpty() ? transports::listPortNames() : QStringList{port};
    m_text->setText(tr("Listening on %1 ...").arg(ports.join(QStringLiteral(", "))));
    m_choices->hide();
    // Room for the answer's sentences and a handful of models without scrolling sideways: the
    // dialog is laid out before either is known.
    setMinimumWidth(fontMetrics().averageCharWidth() * 64);
    m_choices->setMinimumHeight(fontMetrics().height() * 8);
    // OK stays off until finished() has a meter to offer, so the dialog cannot be accepted through
    // it without a result.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_progress);
    layout->addWidget(m_choices);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Goes to the override, so that Cancel stops the detector before the dialog closes.
    connect(m_buttons, &QDialogButtonBox::rejected, this, &DetectDialog::reject);
    connect(m_choices, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    m_detector->setPorts(ports);
    connect(m_detector, &MeterDetector::progress, this, &DetectDialog::progressed);
    connect(m_detector, &MeterDetector::finished, this, &DetectDialog::finished);
}

void DetectDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    start();
}

// A dialog can be shown more than once and this slot is public, so m_started keeps a second call
// from starting another search.
void DetectDialog::start()
{
    if (m_started)
        return;
    m_started = true;
    m_detector->start();
}

void DetectDialog::reject()
{
    // The detector must stop first: a search still running would go on behind a closed dialog.
    m_detector->cancel();
    QDialog::reject();
}

void DetectDialog::progressed(int step, int steps, const QString &text)
{
    m_progress->setRange(0, steps);
    m_progress->setValue(step);
    m_text->setText(text);
}

void DetectDialog::finished(const detection::Result &result)
{
    // A cancelled search leaves m_result and m_done as they were, so hasResult() stays false.
    if (result.outcome == detection::Result::Cancelled)
        return;
    m_result = result;
    m_done = true;
    m_progress->setValue(m_progress->maximum());
    // Without a meter the text says why, the list stays hidden and OK stays disabled.
    if (result.outcome != detection::Result::Found) {
        m_text->setText(result.text);
        return;
    }
    m_text->setText(tr("Found %1 at %2 baud, %3 data bits, parity %4, %5 stop bits, values per measurement: %6. "
                       "Pick your meter:")
                        .arg(ReadEvent::formatText(result.protocol))
                        .arg(result.line.baud())
                        .arg(result.line.dataBits)
                        .arg(metermodels::parityName(result.line.parityIndex))
                        .arg(result.line.stopBits)
                        .arg(result.numValues));
    for (int row : result.models) {
        auto *item = new QListWidgetItem(QString::fromLatin1(metermodels::at(row).name), m_choices);
        // The table row travels with the item, so chosenModel() doesn't depend on the item's
        // position in the list.
        item->setData(Qt::UserRole, row);
    }
    auto *manual = new QListWidgetItem(tr("None of these: the found settings by hand"), m_choices);
    // -1 stands for no table row; fillPage turns it into combo position 0, the manual settings.
    manual->setData(Qt::UserRole, -1);
    // Preselecting an entry gives OK something to act on. With no matching model this is the
    // manual entry.
    m_choices->setCurrentRow(0);
    m_choices->show();
    adjustSize(); // the list and the longer answer need more room than the progress did
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(true);
}

int DetectDialog::chosenModel() const
{
    const QListWidgetItem *item = m_choices->currentItem();
    return m_result.outcome == detection::Result::Found && item ? item->data(Qt::UserRole).toInt() : -1;
}

void DetectDialog::fillPage(QWidget *page) const
{
    if (m_result.outcome != detection::Result::Found)
        return;
    auto *model = child<QComboBox>(page, "ui_model");
    if (!model)
        return;
    const int row = chosenModel();
    // The page's own handler of the model combo sets (or frees) the line widgets.
    model->setCurrentIndex(row + 1);
    // setCurrentIndex doesn't emit activated, which Qt reserves for user picks, so it is emitted
    // here to run the page's handler.
    emit model->activated(row + 1);
    // For a table model the handler has already set the line; the rest is for manual settings.
    if (row >= 0)
        return;
    const detection::LineSetting &line = m_result.line;
    // The combos count from their first entry: 8 data bits give index 3 and 2 stop bits give index
    // 1.
    const struct {
        const char *name;
        int index;
    } combos[] = {{"baudRate", line.baudIndex},
                  {"bitsCombo", line.dataBits - 5},
                  {"parityCombo", line.parityIndex},
                  {"stopBitsCombo", line.stopBits - 1},
                  {"protocolCombo", int(m_result.protocol)}};
    for (const auto &c : combos)
        if (auto *combo = child<QComboBox>(page, c.name))
            combo->setCurrentIndex(c.index);
    if (auto *values = child<QSpinBox>(page, "ui_numValues"))
        values->setValue(m_result.numValues);
    if (auto *dtr = child<QCheckBox>(page, "uidtr"))
        dtr->setChecked(line.dtr);
    if (auto *rts = child<QCheckBox>(page, "uirts"))
        rts->setChecked(line.rts);
}
