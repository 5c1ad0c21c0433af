// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/executeprefs.h"

#include "core/settings/settings.h"
#include "ui/preferences/engnumbervalidator.h"
#include "ui/resources/resources.h"

#include "ui_UIExecutePrefs.h"

#include <QFileDialog>

// Moves the external command's settings between the configuration store, the form's widgets and
// the callers. Values come in through setValues(), from the store or the factory set, and go back
// to the store through values() when applySLOT() runs. In between, the widgets are the only copy,
// so the single getters see edits that have not been applied yet. The store must be set before
// defaultsSLOT() or applySLOT() is called.
ExecutePrefs::ExecutePrefs(QWidget *parent)
    : PrefWidget(parent)
    , ui(new Ui::UIExecutePrefs)
    , m_validator(new EngNumberValidator(this))
{
    ohmix::initResources(); // the browse button's icon and the page icon
    ui->setupUi(this);
    ui->ui_execRaisingThreshold->setValidator(m_validator);
    ui->ui_execFallingThreshold->setValidator(m_validator);
    m_label = tr("External application");
    m_description = tr("<b>Here you can configure if an external command is to be started and when.</b>");
    m_pixmap = new QPixmap(QStringLiteral(":/Symbols/execute.xpm"));
}

// Defined here because unique_ptr needs the complete Ui type, which only the generated header
// supplies. The widgets are children of the page and go with it.
ExecutePrefs::~ExecutePrefs()
{
    delete m_pixmap;
    m_pixmap = nullptr;
}

void ExecutePrefs::setValues(const ExternalSettings &v)
{
    ui->ui_executeCommand->setChecked(v.enabled);
    // The wanted edge's button is checked and the other is not cleared, so this relies on the two
    // excluding each other; values() looks at the falling button alone.
    if (v.raising)
        ui->ui_execRaising->setChecked(true);
    else
        ui->ui_execFalling->setChecked(true);
    ui->ui_execRaisingThreshold->setText(v.raisingThreshold);
    ui->ui_execFallingThreshold->setText(v.fallingThreshold);
    ui->ui_disconnectExec->setChecked(v.disconnect);
    ui->ui_commandExec->setText(v.command);
}

ExternalSettings ExecutePrefs::values() const
{
    ExternalSettings v;
    v.enabled = ui->ui_executeCommand->isChecked();
    // With neither edge button checked the result is raising, in agreement with externalFalling().
    v.raising = !ui->ui_execFalling->isChecked();
    // The thresholds are handed back as typed, suffix included ("10k").
    v.raisingThreshold = ui->ui_execRaisingThreshold->text();
    v.fallingThreshold = ui->ui_execFallingThreshold->text();
    v.disconnect = ui->ui_disconnectExec->isChecked();
    v.command = ui->ui_commandExec->text();
    return v;
}

void ExecutePrefs::defaultsSLOT()
{
    Q_ASSERT_X(m_config, "ExecutePrefs::defaultsSLOT", "the page has no configuration store");
    setValues(m_config->external());
}

// Uses factory() and not a default-constructed struct, so the factory set can differ from the
// struct's plain defaults.
void ExecutePrefs::factoryDefaultsSLOT() { setValues(ExternalSettings::factory()); }

void ExecutePrefs::applySLOT()
{
    Q_ASSERT_X(m_config, "ExecutePrefs::applySLOT", "the page has no configuration store");
    m_config->setExternal(values());
}

void ExecutePrefs::setThreshold(bool raising, double value)
{
    QLineEdit *field = raising ? ui->ui_execRaisingThreshold : ui->ui_execFallingThreshold;
    // Changes only the text of the field; the selected edge stays, and the store sees the value at
    // the next applySLOT().
    field->setText(EngNumberValidator::toString(value));
}

// setupUi() connects this slot by its name, so renaming either the slot or the ui_browseExec
// button breaks the connection without a compile error.
void ExecutePrefs::on_ui_browseExec_clicked()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*"));
    // The picked path replaces the whole line, including any arguments typed after the old
    // command.
    if (!file.isEmpty())
        ui->ui_commandExec->setText(file);
}

bool ExecutePrefs::startExternal() const { return ui->ui_executeCommand->isChecked(); }
bool ExecutePrefs::externalFalling() const { return ui->ui_execFalling->isChecked(); }

double ExecutePrefs::externalThreshold() const
{
    const QLineEdit *field = externalFalling() ? ui->ui_execFallingThreshold : ui->ui_execRaisingThreshold;
    return EngNumberValidator::toDouble(field->text()); // an empty text is 0
}

bool ExecutePrefs::disconnectExternal() const { return ui->ui_disconnectExec->isChecked(); }
QString ExecutePrefs::externalCommand() const { return ui->ui_commandExec->text(); }
