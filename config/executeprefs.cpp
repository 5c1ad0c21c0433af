/*
 * Edits when an external command is started and which one. The widgets hold the working state:
 * defaultsSLOT() fills them from the store, applySLOT() queues them back, and the getters read
 * them directly. Each edge has its own threshold field, and the chosen edge decides which one
 * setThreshold() writes and externalThreshold() reads. setConfig() must have supplied a store
 * before values are loaded or applied.
 */
#include "config/executeprefs.h"

#include "app/settings.h"
#include "config/engnumbervalidator.h"
#include "resources/resources.h"

#include "ui_UIExecutePrefs.h"

#include <QFileDialog>

namespace {

const char *const execKey = "External/exec";
// One flag stands for both edges: true is raising, false is falling.
const char *const raisingKey = "External/raising";
const char *const raisingThresholdKey = "External/raising-threshold";
const char *const fallingThresholdKey = "External/falling-threshold";
const char *const disconnectKey = "External/disconnect";
const char *const commandKey = "External/command";

// Read defaults, used for missing keys: the thresholds start out empty.
constexpr bool readExec = false;
constexpr bool readRaising = true;
// Thresholds are kept as text, so a field can be empty, which still counts as 0 when read as a
// number.
const char *const readRaisingThreshold = "";
const char *const readFallingThreshold = "";
constexpr bool readDisconnect = false;
const char *const readCommand = "";

// Factory values.
constexpr bool factoryExec = false;
const char *const factoryRaisingThreshold = "0";
const char *const factoryFallingThreshold = "0.1";
constexpr bool factoryDisconnect = false;
const char *const factoryCommand = "";

} // namespace

// Leaves the fields unfilled, because the store arrives only later. The dialog loads them through
// defaultsSLOT().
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

ExecutePrefs::~ExecutePrefs()
{
    delete m_pixmap;
    // Cleared so that nothing running later, the base destructor included, finds a dangling
    // pointer.
    m_pixmap = nullptr;
}

void ExecutePrefs::defaultsSLOT()
{
    Q_ASSERT_X(m_config, "ExecutePrefs::defaultsSLOT", "the page has no configuration store");
    ui->ui_executeCommand->setChecked(m_config->getBool(QLatin1String(execKey), readExec));
    if (m_config->getBool(QLatin1String(raisingKey), readRaising))
        ui->ui_execRaising->setChecked(true);
    else
        ui->ui_execFalling->setChecked(true);
    ui->ui_execRaisingThreshold->setText(
        m_config->getString(QLatin1String(raisingThresholdKey), QLatin1String(readRaisingThreshold)));
    ui->ui_execFallingThreshold->setText(
        m_config->getString(QLatin1String(fallingThresholdKey), QLatin1String(readFallingThreshold)));
    ui->ui_disconnectExec->setChecked(m_config->getBool(QLatin1String(disconnectKey), readDisconnect));
    ui->ui_commandExec->setText(m_config->getString(QLatin1String(commandKey), QLatin1String(readCommand)));
}

// Changes the widgets only, so cancelling still brings the stored values back. The thresholds
// become "0" and "0.1", whereas a missing key loads as an empty field.
void ExecutePrefs::factoryDefaultsSLOT()
{
    ui->ui_executeCommand->setChecked(factoryExec);
    ui->ui_execRaising->setChecked(true); // the raising edge
    ui->ui_execRaisingThreshold->setText(QLatin1String(factoryRaisingThreshold));
    ui->ui_execFallingThreshold->setText(QLatin1String(factoryFallingThreshold));
    ui->ui_disconnectExec->setChecked(factoryDisconnect);
    ui->ui_commandExec->setText(QLatin1String(factoryCommand));
}

void ExecutePrefs::applySLOT()
{
    Q_ASSERT_X(m_config, "ExecutePrefs::applySLOT", "the page has no configuration store");
    m_config->set(QLatin1String(execKey), ui->ui_executeCommand->isChecked());
    // Derived from the falling button, the same one externalFalling() reads, so the stored edge
    // and the live one agree.
    m_config->set(QLatin1String(raisingKey), !ui->ui_execFalling->isChecked());
    // The thresholds are stored as typed, suffix included ("10k").
    m_config->set(QLatin1String(raisingThresholdKey), ui->ui_execRaisingThreshold->text());
    m_config->set(QLatin1String(fallingThresholdKey), ui->ui_execFallingThreshold->text());
    m_config->set(QLatin1String(disconnectKey), ui->ui_disconnectExec->isChecked());
    m_config->set(QLatin1String(commandKey), ui->ui_commandExec->text());
}

void ExecutePrefs::setThreshold(double value)
{
    // Only the field of the chosen edge changes. The text is rounded to one decimal after scaling:
    // 12345 becomes "12.3k", which externalThreshold() reads back as 12300.
    QLineEdit *field = externalFalling() ? ui->ui_execFallingThreshold : ui->ui_execRaisingThreshold;
    field->setText(EngNumberValidator::toString(value));
}

void ExecutePrefs::on_ui_browseExec_clicked()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*"));
    // A cancelled file dialog returns an empty name, and the command entered before is kept.
    if (!file.isEmpty())
        ui->ui_commandExec->setText(file);
}

bool ExecutePrefs::startExternal() const { return ui->ui_executeCommand->isChecked(); }
bool ExecutePrefs::externalFalling() const { return ui->ui_execFalling->isChecked(); }

// Converts the typed text on each call, so "10k" gives 10 * 1000 = 10000. Text that is not a
// number gives 0.
double ExecutePrefs::externalThreshold() const
{
    const QLineEdit *field = externalFalling() ? ui->ui_execFallingThreshold : ui->ui_execRaisingThreshold;
    return EngNumberValidator::toDouble(field->text()); // an empty text is 0
}

bool ExecutePrefs::disconnectExternal() const { return ui->ui_disconnectExec->isChecked(); }
QString ExecutePrefs::externalCommand() const { return ui->ui_commandExec->text(); }
