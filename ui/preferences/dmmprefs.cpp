// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/dmmprefs.h"

#include "core/settings/settings.h"
#include "core/mqtt/mqtturl.h"
#include "ui/preferences/detectdialog.h"
#include "ui/preferences/comboindex.h"
#include "core/meter/metermodels.h"
#include "core/transport/portname.h"
#include "core/transport/transportfactory.h"
#include "ui/resources/resources.h"
#include "ui_UIDmmPrefs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace {
// Keys of the meter description files (the configuration's names for the same values).
const char keyDevice[] = "Port settings/device";
// loadDescription and saveDescription share these keys. Renaming one makes the files already saved
// fall back to the default for that value.
const char keyBaud[] = "Port settings/baud";
const char keyBits[] = "Port settings/bits";
const char keyStopBits[] = "Port settings/stop-bits";
const char keyParity[] = "Port settings/parity";
const char keyDisplay[] = "DMM/display";
const char keyExternalSetup[] = "DMM/external-setup";
const char keyDataFormat[] = "DMM/data-format";
const char keyNumValues[] = "DMM/number-of-values";
const char keyRts[] = "DMM/rts";
const char keyCts[] = "DMM/cts";
const char keyDsr[] = "DMM/dsr";
const char keyDtr[] = "DMM/dtr";

// The name stored for the manual settings. It is kept apart from the combo's translated text, so
// the configuration doesn't depend on the interface language.
const char manualModel[] = "Manual";

// Parity combo index of a QSerialPort::Parity code; -1 for a code the combo does not offer.
int parityIndexForCode(int code)
{
    // The table has no count here: the first index with a negative code marks its end.
    for (int index = 0; metermodels::parityCodeForIndex(index) >= 0; ++index) {
        if (metermodels::parityCodeForIndex(index) == code)
            return index;
    }
    return -1;
}

QString key(const char *name) { return QString::fromLatin1(name); }

// Combo index of a stored count whose list starts at first (data bits from 5, stop bits
// from 1); -1 for a count below the list, without overflowing on huge negative values.
int indexFrom(int value, int first) { return value < first ? -1 : value - first; }

// The context must be the class name, because the tr() calls that translate this text run inside
// DmmPrefs.
const char fileFilter[] = QT_TRANSLATE_NOOP("DmmPrefs", "DMM description (*.ini)");
} // namespace

DmmPrefs::DmmPrefs(QWidget *parent)
    : PrefWidget(parent)
    , ui(new Ui::UIDmmPrefs)
    , m_ports(new QStandardItemModel(0, 2, this))
{
    ohmix::initResources();
    ui->setupUi(this);

    // The field shows the name; the popup lists name and description side by side. A name
    // typed in (a network port, a device not listed) is taken as it is.
    ui->port->setModel(m_ports);
    // Column 0 is the name, so the text of the field and findText() work on names and not on
    // descriptions.
    ui->port->setModelColumn(0);
    auto *view = new QTreeView(ui->port);
    view->setRootIsDecorated(false);
    view->setHeaderHidden(true);
    view->setAllColumnsShowFocus(true);
    view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->port->setView(view);
    QList<ListedPort> listed;
    const QList<transports::PortEntry> ports = transports::listPorts();
    for (const transports::PortEntry &entry : ports)
        listed.append({entry.name, entry.description});
    setPorts(listed);
    ui->port->setToolTip(tr("A serial device, hid:VID:PID, hid:VID:PID:SERIAL, /dev/hidrawN, socket://HOST:PORT, "
                            "rfc2217://HOST:PORT, or mqtt://[USER@]HOST[:PORT]/PREFIX (mqtts:// with TLS) for a "
                            "meter another Ohmix publishes; its password comes from the environment variable "
                            "OHMIX_MQTT_PASSWORD"));

    // Items are added in the order of the format codes, so that a combo index is the format
    // itself; format() and setValues() rely on this.
    for (int format = 0; format < ReadEvent::FormatCount; ++format)
        ui->protocolCombo->addItem(ReadEvent::formatText(format));

    m_label = tr("Multimeter settings");
    m_description = tr("<b>Here you can configure the serial port and protocol for your DMM. There is also a number "
                       "of predefined models.</b>");
    m_pixmap = new QPixmap(QStringLiteral(":/Symbols/dmm.xpm"));
    ui->ui_load->setIcon(QIcon(QStringLiteral(":/Symbols/import.xpm")));
    ui->ui_save->setIcon(QIcon(QStringLiteral(":/Symbols/export.xpm")));

    // The manual entry takes position 0, which shifts the table by one: row 0 of the table is at
    // position 1. Code that converts between the two adds or subtracts 1.
    ui->ui_model->addItem(tr("Manual settings"));
    for (int row = 0; row < metermodels::count(); ++row)
        ui->ui_model->addItem(QString::fromLatin1(metermodels::at(row).name));
    ui->message2->hide();

    // Not a property of the meter: it stays out of the description files and the model table.
    m_reconnect = new QCheckBox(tr("Reconnect automatically"), this);
    m_reconnect->setObjectName(QStringLiteral("ui_reconnect"));
    m_reconnect->setToolTip(tr("When the connection to the meter is lost (a cable pulled out), open the same "
                               "device again every 2 seconds. A running recording goes on, the outage stays a gap."));
    m_reconnect->setChecked(true);
    // rowCount() as the row puts the check box below whatever the form already holds; the error
    // label below it is added the same way.
    ui->ui_portLayout->addWidget(m_reconnect, ui->ui_portLayout->rowCount(), 0, 1, 4);
    // Shown only while the port field names a broker address with a password.
    m_portError = new QLabel(this);
    m_portError->setObjectName(QStringLiteral("ui_portError"));
    m_portError->setTextFormat(Qt::PlainText);
    m_portError->hide();
    ui->ui_portLayout->addWidget(m_portError, ui->ui_portLayout->rowCount(), 0, 1, 4);
    // Choosing a listed port changes the edit text as well, so the message follows both typing and
    // picking.
    connect(ui->port, &QComboBox::editTextChanged, this, &DmmPrefs::updatePortError);

    auto *detect = new QPushButton(tr("Detect"), this);
    detect->setObjectName(QStringLiteral("ui_detect"));
    detect->setToolTip(tr("Listen on the port and find out which meter talks there."));
    // Column 4 lies to the right of the four columns that the check box and the error label span.
    ui->ui_portLayout->addWidget(detect, 1, 4);
    connect(detect, &QPushButton::clicked, this, &DmmPrefs::detectSLOT);

    // Publishing: the message under the address follows every keystroke.
    connect(ui->ui_broker, &QLineEdit::textChanged, this, &DmmPrefs::updatePublishError);
    connect(ui->ui_prefix, &QLineEdit::textChanged, this, &DmmPrefs::updatePublishError);
    connect(ui->ui_publish, &QGroupBox::toggled, this, &DmmPrefs::updatePublishError);
    const QIcon browse(QStringLiteral(":/Symbols/import.xpm"));
    // The titles are marked for translation here and translated by tr() when the button is
    // clicked.
    const struct {
        QToolButton *button;
        QLineEdit *field;
        const char *title;
    } files[] = {
        {ui->ui_caBrowse, ui->ui_caFile, QT_TR_NOOP("CA file")},
        {ui->ui_certBrowse, ui->ui_certFile, QT_TR_NOOP("Client certificate")},
        {ui->ui_keyBrowse, ui->ui_keyFile, QT_TR_NOOP("Client key")},
    };
    for (const auto &file : files) {
        file.button->setIcon(browse);
        // The pointers are copied for the lambda: the array is a local and is gone by the time a
        // button is clicked.
        QLineEdit *field = file.field;
        const char *title = file.title;
        connect(file.button, &QToolButton::clicked, this, [this, field, title] { browseFile(field, tr(title)); });
    }
    // Shows the default group from the start and brings the message under the address in line with
    // it.
    setPublishValues(PublishSettings());
}

// Hands over the port text as shown, typed or chosen; an empty one makes the dialog search the
// listed ports. The page changes after OK, when fillPage sets the widgets, and the settings store
// stays untouched until applySLOT().
void DmmPrefs::detectSLOT()
{
    DetectDialog dialog(port(), this);
    if (dialog.exec() == QDialog::Accepted)
        dialog.fillPage(this);
}

DmmPrefs::~DmmPrefs()
{
    // Neither object is a QObject, so no parent deletes them. The widgets that ui points to are
    // children of the page and go with it.
    delete m_pixmap;
    delete ui;
}

void DmmPrefs::setPorts(const QList<ListedPort> &ports)
{
    // Read before the rows go, because removing them changes the combo's current item and with it
    // the text.
    const QString shown = ui->port->currentText();
    m_ports->removeRows(0, m_ports->rowCount());
    for (const ListedPort &port : ports) {
        auto *name = new QStandardItem(port.name);
        auto *description = new QStandardItem(port.description);
        name->setToolTip(port.description);
        description->setToolTip(port.description);
        name->setEditable(false);
        description->setEditable(false);
        m_ports->appendRow({name, description});
    }
    // Puts the remembered text back, even when the new list no longer has that port.
    setPortText(shown);
}

void DmmPrefs::setPortNames(const QStringList &names)
{
    QList<ListedPort> ports;
    for (const QString &name : names)
        ports.append({name, QString()});
    setPorts(ports);
}

// Shows a device in the port field. A listed device is selected; one that is not
// listed (unplugged adapter, pseudo-terminal, /dev/serial/by-id path) is shown as
// typed text, so the next apply stores it again instead of the first listed port.
void DmmPrefs::setPortText(const QString &device)
{
    // An empty name changes nothing, so a new page keeps the entry the combo selected when its
    // list was filled.
    if (device.isEmpty())
        return;
    // The lookup needs the exact name. When it fails the combo's index still points at another
    // entry, which is why port() reads the text and not the index.
    const int index = ui->port->findText(device);
    if (index >= 0)
        ui->port->setCurrentIndex(index);
    ui->port->setEditText(device);
}

QString DmmPrefs::port() const { return ui->port->currentText(); }

QString DmmPrefs::model() const { return ui->ui_model->currentText(); }

int DmmPrefs::speed() const { return metermodels::baudRateForIndex(ui->baudRate->currentIndex()); }

// The first entry stands for 5 data bits, so index 3 reads as 8. setValues() and
// on_ui_model_activated() subtract the same 5.
int DmmPrefs::bits() const { return ui->bitsCombo->currentIndex() + 5; }

// Index 0 is 1 stop bit and index 1 is 2.
int DmmPrefs::stopBits() const { return ui->stopBitsCombo->currentIndex() + 1; }

// Returns the serial port's parity code and not the combo index; the description files store the
// index instead.
int DmmPrefs::parity() const
{
    const int code = metermodels::parityCodeForIndex(ui->parityCombo->currentIndex());
    // A negative code means that the index has no parity assigned, for example when nothing is
    // selected; 0 is no parity.
    if (code < 0) {
        qWarning("Wrong parity value. Using None");
        return 0;
    }
    return code;
}

bool DmmPrefs::rts() const { return ui->uirts->isChecked(); }

bool DmmPrefs::cts() const { return ui->uicts->isChecked(); }

bool DmmPrefs::dsr() const { return ui->uidsr->isChecked(); }

bool DmmPrefs::dtr() const { return ui->uidtr->isChecked(); }

bool DmmPrefs::externalSetup() const { return ui->ui_externalSetup->isChecked(); }

bool DmmPrefs::reconnect() const { return m_reconnect->isChecked(); }

ReadEvent::DataFormat DmmPrefs::format() const
{
    return static_cast<ReadEvent::DataFormat>(ui->protocolCombo->currentIndex());
}

int DmmPrefs::display() const { return ui->displayCombo->currentIndex(); }

int DmmPrefs::numValues() const { return ui->ui_numValues->value(); }

QString DmmPrefs::deviceListText() const { return metermodels::confirmedModelsText(); }

// Sets the widgets from the stored values first and picks the model last, because a table model
// then overwrites the line and protocol with its own. The port and the reconnect check box are not
// part of the table and keep the stored values.
void DmmPrefs::setValues(const PortSettings &v)
{
    if (v.device.isEmpty()) {
        // No device stored: the first port listed, as a new page shows, so that a Cancel
        // on a fresh configuration drops a device typed since.
        ui->port->setCurrentIndex(ui->port->count() > 0 ? 0 : -1);
        ui->port->setEditText(ui->port->count() > 0 ? ui->port->itemText(0) : QString());
    } else {
        setPortText(v.device);
    }
    // A default-constructed copy that supplies the fallback for each combo below.
    const PortSettings read;
    // A stored index that names no item (a damaged or hand-edited file) shows the read
    // default, so the page never offers a setting the meter cannot use.
    setComboIndex(ui->baudRate, v.baudIndex, read.baudIndex);
    // 8 stored bits give index 3. A stored 4 gives -1, which names no item, so the default's index
    // is used.
    setComboIndex(ui->bitsCombo, indexFrom(v.bits, 5), read.bits - 5);
    setComboIndex(ui->stopBitsCombo, indexFrom(v.stopBits, 1), read.stopBits - 1);

    // Parity is stored as a code where baud is stored as an index, so it has to be looked up. An
    // unknown code gives -1, which becomes index 0 below.
    const int parityIndex = parityIndexForCode(v.parity);
    if (parityIndex < 0)
        qWarning("Wrong parity value. Using None");
    ui->parityCombo->setCurrentIndex(std::max(parityIndex, 0));

    setComboIndex(ui->displayCombo, v.displayIndex, read.displayIndex);
    ui->ui_externalSetup->setChecked(v.externalSetup);
    setComboIndex(ui->protocolCombo, v.dataFormat, read.dataFormat);
    ui->ui_numValues->setValue(v.numValues);
    ui->uirts->setChecked(v.rts);
    ui->uicts->setChecked(v.cts);
    ui->uidsr->setChecked(v.dsr);
    ui->uidtr->setChecked(v.dtr);
    m_reconnect->setChecked(v.reconnect);

    // Starts from the manual entry, so a model name that the table doesn't have ends up as manual
    // settings with the stored line.
    ui->ui_model->setCurrentIndex(0);
    for (int row = 0; row < metermodels::count(); ++row) {
        if (v.model == QLatin1String(metermodels::at(row).name)) {
            ui->ui_model->setCurrentIndex(row + 1);
            break;
        }
    }
    // Setting the index from code doesn't emit activated, so the handler is called directly to
    // apply the row and enable or disable the widgets.
    on_ui_model_activated(ui->ui_model->currentIndex());
}

// Collects the widgets into one value for applySLOT(). The device is the exception: while
// portError() refuses the typed name, the stored device is returned, or an empty one when there is
// no store.
PortSettings DmmPrefs::values() const
{
    PortSettings v;
    // A refused name is not handed on: the settings file would keep its password.
    v.device = portError().isEmpty() ? port() : m_config ? m_config->port().device : QString();
    v.baudIndex = ui->baudRate->currentIndex();
    v.bits = bits();
    v.stopBits = stopBits();
    v.parity = parity();
    v.displayIndex = display();
    v.externalSetup = externalSetup();
    v.dataFormat = ui->protocolCombo->currentIndex();
    v.numValues = numValues();
    v.rts = rts();
    v.cts = cts();
    v.dsr = dsr();
    v.dtr = dtr();
    v.reconnect = reconnect();
    // Position 0, or -1 when nothing is selected, is stored under the fixed manual name; position
    // 3 is table row 2.
    const int position = ui->ui_model->currentIndex();
    v.model = position <= 0 ? QLatin1String(manualModel) : QString::fromLatin1(metermodels::at(position - 1).name);
    return v;
}

void DmmPrefs::setPublishValues(const PublishSettings &v)
{
    ui->ui_publish->setChecked(v.enabled);
    ui->ui_broker->setText(v.broker);
    ui->ui_prefix->setText(v.prefix);
    ui->ui_caFile->setText(v.caFile);
    ui->ui_certFile->setText(v.certFile);
    ui->ui_keyFile->setText(v.keyFile);
    ui->ui_haDiscovery->setChecked(v.haDiscovery);
    // A setter whose value doesn't change emits no signal, so the message is refreshed here in any
    // case.
    updatePublishError();
}

// Blanks around the broker and the prefix are dropped, since pasted text often carries them; the
// file paths are taken exactly as entered.
PublishSettings DmmPrefs::shownPublishValues() const
{
    PublishSettings v;
    v.enabled = ui->ui_publish->isChecked();
    v.broker = ui->ui_broker->text().trimmed();
    v.prefix = ui->ui_prefix->text().trimmed();
    v.caFile = ui->ui_caFile->text();
    v.certFile = ui->ui_certFile->text();
    v.keyFile = ui->ui_keyFile->text();
    v.haDiscovery = ui->ui_haDiscovery->isChecked();
    return v;
}

// Hands back the group as shown when the address parses or is empty. Otherwise the stored group is
// returned whole, so a refused address never gets mixed with the other fields typed beside it.
PublishSettings DmmPrefs::publishValues() const
{
    const PublishSettings shown = shownPublishValues();
    MqttUrl url;
    QString error;
    // An empty address is no address yet, and stays one.
    if (shown.broker.isEmpty() || shown.parse(&url, &error))
        return shown;
    PublishSettings inForce = m_config ? m_config->publish() : PublishSettings();
    // Under a refused address publishing can be switched off but not on: stored on and shown off
    // gives off, stored off and shown on stays off.
    inForce.enabled = inForce.enabled && shown.enabled;
    return inForce;
}

// Reads the label itself, so it is as current as the last updatePublishError(), which clears the
// text when the address is accepted.
QString DmmPrefs::publishError() const { return ui->ui_publishError->text(); }

QString DmmPrefs::portError() const
{
    PortName name;
    QString error;
    // Only a name that parses as a broker address and carries a password is refused. A name that
    // doesn't parse gives no message here and is handed on by values() as typed.
    if (!PortName::parse(port(), &name, &error) || name.kind != PortName::Kind::Mqtt || !name.broker.hasPassword)
        return QString();
    // One short line: the page has no room for more under the port group.
    return tr("No password here (the settings would keep it): set OHMIX_MQTT_PASSWORD.");
}

void DmmPrefs::updatePortError()
{
    const QString error = portError();
    m_portError->setText(error);
    m_portError->setVisible(!error.isEmpty());
}

void DmmPrefs::updatePublishError()
{
    const PublishSettings shown = shownPublishValues();
    MqttUrl url;
    QString error;
    // An empty broker is fine while publishing is off, but reported once it is switched on. A
    // broker that was filled in is checked even when the group is off.
    if ((shown.enabled || !shown.broker.isEmpty()) && !shown.parse(&url, &error)) {
        ui->ui_publishError->setText(error);
        ui->ui_publishError->show();
    } else {
        ui->ui_publishError->clear();
        ui->ui_publishError->hide();
    }
}

void DmmPrefs::browseFile(QLineEdit *field, const QString &title)
{
    // The dialog opens in the folder of the file already entered; without one the start folder is
    // left to Qt.
    const QString folder = field->text().isEmpty() ? QString() : QFileInfo(field->text()).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, title, folder);
    // A cancelled dialog returns an empty path, which must not wipe the field.
    if (!path.isEmpty())
        field->setText(path);
}

// Shows the stored settings again, dropping edits that were not applied. It reads through
// m_config, which has to be set by then.
void DmmPrefs::defaultsSLOT()
{
    setValues(m_config->port());
    setPublishValues(m_config->publish());
}

void DmmPrefs::factoryDefaultsSLOT()
{
    // Fields not named below keep the defaults of PortSettings.
    PortSettings factory;
    // With no ports listed this is an empty string, which setValues() treats as no device stored.
    factory.device = ui->port->itemText(0); // the first port listed
    factory.dataFormat = ReadEvent::Metex14Polling;
    // The manual name keeps setValues() from picking a table row, which would overwrite the
    // protocol set above.
    factory.model = QLatin1String(manualModel);
    setValues(factory);
    setPublishValues(PublishSettings());
}

// Both getters replace refused input with what the store holds, so a password typed into an
// address is not written. m_config must be set.
void DmmPrefs::applySLOT()
{
    m_config->setPort(values());
    m_config->setPublish(publishValues());
}

// Runs when the user picks a model, which Qt connects through the slot's name, when the detect
// dialog emits activated, and when setValues() calls it. A table model locks the manual widgets
// and fills them from its row; the manual entry unlocks them.
void DmmPrefs::on_ui_model_activated(int position)
{
    const bool manual = position == 0;
    QWidget *const manualOnly[] = {
        ui->ui_filename, ui->ui_load,      ui->ui_save,         ui->baudRate,      ui->ui_baudLabel,
        ui->bitsCombo,   ui->ui_bitsLabel, ui->parityCombo,     ui->ui_parityLabel, ui->stopBitsCombo,
        ui->ui_stopLabel, ui->displayCombo, ui->ui_displayLabel, ui->ui_protocol,   ui->ui_numValues,
        ui->ui_externalSetup, ui->uirts,   ui->uicts,           ui->uidsr,         ui->uidtr,
    };
    for (QWidget *widget : manualOnly)
        widget->setEnabled(manual);

    ui->message->setVisible(manual);
    // Names that begin with an asterisk bring up the second message.
    ui->message2->setVisible(ui->ui_model->itemText(position).startsWith(QLatin1Char('*')));

    // Position 0 is left out, so switching from a model to manual keeps that model's values as a
    // starting point for changes.
    if (position >= 1 && position <= metermodels::count()) {
        const MeterModel &row = metermodels::at(position - 1);
        ui->baudRate->setCurrentIndex(row.baudIndex);
        ui->protocolCombo->setCurrentIndex(row.protocol);
        // The table holds real counts: a row with 7 data bits and 2 stop bits selects index 2 here
        // and index 1 below.
        ui->bitsCombo->setCurrentIndex(row.dataBits - 5);
        ui->stopBitsCombo->setCurrentIndex(row.stopBits - 1);
        ui->parityCombo->setCurrentIndex(row.parityIndex);
        ui->displayCombo->setCurrentIndex(row.displayIndex);
        ui->ui_numValues->setValue(row.numValues);
        ui->ui_externalSetup->setChecked(row.externalSetup);
        ui->uirts->setChecked(row.rts);
        ui->uicts->setChecked(row.cts);
        ui->uidsr->setChecked(row.dsr);
        ui->uidtr->setChecked(row.dtr);
        // The values now come from the table, so the name of a description file loaded earlier no
        // longer applies.
        ui->ui_filename->clear();
    }
    // Manual settings with external setup checked keep the line combos disabled.
    if (manual)
        updateLineSettingsEnabled();
}

void DmmPrefs::on_ui_externalSetup_toggled()
{
    // Filling in a table model can toggle this check box too. Without the test, a row that
    // unchecks it would unlock the line combos while a model is selected.
    if (ui->ui_model->currentIndex() == 0)
        updateLineSettingsEnabled();
}

// The line combos are editable when external setup is off. Callers make sure that the manual entry
// is selected.
void DmmPrefs::updateLineSettingsEnabled()
{
    const bool byHand = !ui->ui_externalSetup->isChecked();
    ui->baudRate->setEnabled(byHand);
    ui->bitsCombo->setEnabled(byHand);
    ui->stopBitsCombo->setEnabled(byHand);
    ui->parityCombo->setEnabled(byHand);
}

// Both checks come before the first widget is touched, so a failed load leaves the form as it was.
// A missing key is not a failure and takes the default given with its read.
bool DmmPrefs::loadDescription(const QString &path)
{
    const QFileInfo file(path);
    // QSettings reports no error for a file that doesn't exist and would give defaults, so the
    // file is checked first.
    if (!file.isFile() || !file.isReadable())
        return false;
    QSettings description(path, QSettings::IniFormat);
    if (description.status() != QSettings::NoError)
        return false;
    m_lastDir = file.absolutePath();
    ui->ui_filename->setText(file.fileName());

    // The port is kept by list position; a position outside the list leaves the field.
    const int portIndex = description.value(key(keyDevice), 0).toInt();
    // saveDescription writes -1 for a device that is not listed, and that value is skipped here
    // too.
    if (portIndex >= 0 && portIndex < ui->port->count())
        ui->port->setCurrentIndex(portIndex);
    // Values outside the lists fall back to the read defaults, as in defaultsSLOT.
    setComboIndex(ui->baudRate, description.value(key(keyBaud), 0).toInt(), 0);
    // The file holds the count, not the index: without the key, 7 bits give index 2, and without
    // the stop bits key, 2 give index 1.
    setComboIndex(ui->bitsCombo, indexFrom(description.value(key(keyBits), 7).toInt(), 5), 7 - 5);
    setComboIndex(ui->stopBitsCombo, indexFrom(description.value(key(keyStopBits), 2).toInt(), 1), 2 - 1);
    // The file holds the combo index of the parity, unlike PortSettings, which holds the code.
    setComboIndex(ui->parityCombo, description.value(key(keyParity), 0).toInt(), 0);
    setComboIndex(ui->displayCombo, description.value(key(keyDisplay), 1).toInt(), 1);
    // A change here reaches on_ui_externalSetup_toggled(), which locks or unlocks the line combos
    // to match.
    ui->ui_externalSetup->setChecked(description.value(key(keyExternalSetup), false).toBool());
    setComboIndex(ui->protocolCombo, description.value(key(keyDataFormat), 0).toInt(), 0);
    ui->ui_numValues->setValue(description.value(key(keyNumValues), 1).toInt());
    ui->uirts->setChecked(description.value(key(keyRts), true).toBool());
    ui->uicts->setChecked(description.value(key(keyCts), false).toBool());
    ui->uidsr->setChecked(description.value(key(keyDsr), false).toBool());
    ui->uidtr->setChecked(description.value(key(keyDtr), false).toBool());
    return true;
}

// Writes the values that loadDescription reads, in the same form: counts for data and stop bits,
// combo indexes for baud, parity, display and protocol. The reconnect choice and the model name
// are not written.
bool DmmPrefs::saveDescription(const QString &path)
{
    {
        QSettings description(path, QSettings::IniFormat);
        // The port by its list position; -1 for a typed device that is not listed.
        description.setValue(key(keyDevice), ui->port->findText(ui->port->currentText()));
        description.setValue(key(keyBaud), ui->baudRate->currentIndex());
        description.setValue(key(keyBits), bits());
        description.setValue(key(keyStopBits), stopBits());
        description.setValue(key(keyParity), ui->parityCombo->currentIndex());
        description.setValue(key(keyDisplay), display());
        description.setValue(key(keyExternalSetup), externalSetup());
        description.setValue(key(keyDataFormat), ui->protocolCombo->currentIndex());
        description.setValue(key(keyNumValues), numValues());
        description.setValue(key(keyRts), rts());
        description.setValue(key(keyCts), cts());
        description.setValue(key(keyDsr), dsr());
        description.setValue(key(keyDtr), dtr());
        // setValue() doesn't write the file at once. sync() forces the write, so that status() can
        // report a failure before the method answers.
        description.sync();
        if (description.status() != QSettings::NoError)
            return false;
    }
    // Reached after a successful write, so a failed save keeps the remembered folder and the shown
    // file name.
    const QFileInfo file(path);
    m_lastDir = file.absolutePath();
    ui->ui_filename->setText(file.fileName());
    return true;
}

void DmmPrefs::on_ui_load_clicked()
{
    // m_lastDir is empty until a load or save has succeeded; both buttons share it, so each opens
    // where the other last worked.
    const QString path = QFileDialog::getOpenFileName(this, tr("Load DMM description"), m_lastDir, tr(fileFilter));
    if (path.isEmpty())
        return;
    if (!loadDescription(path))
        QMessageBox::warning(this, tr("Ohmix: Load DMM description"), tr("Could not read %1.").arg(path));
}

void DmmPrefs::on_ui_save_clicked()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save DMM description"), m_lastDir, tr(fileFilter));
    // An empty path means that the dialog was cancelled, which is no error and gets no warning.
    if (path.isEmpty())
        return;
    if (!saveDescription(path))
        QMessageBox::warning(this, tr("Ohmix: Save DMM description"), tr("Could not write %1.").arg(path));
}
