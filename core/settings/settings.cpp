// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cstring>

namespace {
QString &profileName()
{
    static QString name;
    return name;
}
} // namespace

void Settings::setProfile(const QString &name) { profileName() = name; }

QString Settings::profile() { return profileName(); }

bool Settings::validProfileName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && QFile::encodeName(name).size() <= MaxProfileNameBytes;
}

Settings::Settings(QObject *parent)
    : QObject(parent)
    , m_settings(profile().isEmpty() ? new QSettings(this)
                                     : new QSettings(QCoreApplication::organizationName(), profile(), this))
{
    m_fileName = m_settings->fileName();
    m_existed = QFile::exists(m_fileName);
}

Settings::Settings(QObject *parent, const QString &oldFilePath)
    : Settings(parent)
{
    convertOldFile(oldFilePath);
}

void Settings::convertOldFile(const QString &oldFilePath)
{
    if (oldFilePath.isEmpty() || !QFile::exists(oldFilePath))
        return;
    auto *old = new QSettings(oldFilePath, QSettings::IniFormat, this);
    // Copied straight into the store: the old values must survive even if the
    // first preferences apply is cancelled.
    const QStringList keys = old->allKeys();
    for (const QString &key : keys)
        m_settings->setValue(key, old->value(key));
    old->deleteLater();
    m_existed = true;

    const QString renamed = oldFilePath + QLatin1String(".old");
    // Failures here are not reported: the user is told about the rename either way.
    if (QFile::exists(renamed))
        QFile::remove(renamed);
    QFile::rename(oldFilePath, renamed);
    m_converted = true;
}

int Settings::getInt(const QString &key, int defaultValue) const
{
    return m_settings->value(key, QVariant(defaultValue)).toInt();
}

bool Settings::getBool(const QString &key, bool defaultValue) const
{
    return m_settings->value(key, QVariant(defaultValue)).toBool();
}

QString Settings::getString(const QString &key, const QString &defaultValue) const
{
    return m_settings->value(key, QVariant(defaultValue)).toString();
}

namespace {
// The framework reads a stored colour's model number without checking it, so a damaged
// file can leave a number that names no model; every use of such a colour (even a copy)
// is undefined. The number is looked at in the stored bytes (a QColor starts with its
// colour model, an int-sized enumeration) before the colour is taken out of the variant.
bool hasKnownColorModel(const QVariant &color)
{
    using ColorModel = decltype(QColor::Rgb);
    static_assert(sizeof(ColorModel) == sizeof(int), "the colour model is int-sized");
    int model;
    std::memcpy(&model, color.constData(), sizeof model);
    return model >= QColor::Invalid && model <= QColor::ExtendedRgb;
}
} // namespace

QColor Settings::getColor(const QString &key, const QColor &defaultValue) const
{
    const QVariant value = m_settings->value(key);
    if (!value.isValid())
        return defaultValue;
    if (value.userType() == QMetaType::QColor)
        return hasKnownColorModel(value) ? value.value<QColor>() : QColor();
    // A stored brush converts to its colour, which the framework read just as unchecked.
    QVariant converted = value;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const bool convertible = converted.convert(QMetaType(QMetaType::QColor));
#else
    const bool convertible = converted.convert(QMetaType::QColor);
#endif
    if (!convertible || !hasKnownColorModel(converted))
        return QColor();
    return converted.value<QColor>();
}

void Settings::set(const QString &key, int value) { m_pending.insert(key, QVariant(value)); }

void Settings::set(const QString &key, bool value) { m_pending.insert(key, QVariant(value)); }

void Settings::set(const QString &key, const QString &value) { m_pending.insert(key, QVariant(value)); }

void Settings::set(const QString &key, const QColor &value) { m_pending.insert(key, QVariant(value)); }

void Settings::flush()
{
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    m_pending.clear();
}

void Settings::discardPending() { m_pending.clear(); }

QColor Settings::shownColor(const QString &key, const QColor &defaultValue) const
{
    if (m_converted)
        return defaultValue;
    const QColor stored = getColor(key, defaultValue);
    return stored.isValid() ? stored : defaultValue;
}

void Settings::stampVersion()
{
    set(QStringLiteral("Ohmix/version"), ConfigVersion);
    set(QStringLiteral("Ohmix/revision"), ConfigRevision);
}

bool Settings::writeFile()
{
    stampVersion();
    flush();
    m_settings->sync();
    const QSettings::Status status = m_settings->status();
    if (status == QSettings::NoError && QFileInfo(m_fileName).isFile()) {
        m_writeError.clear();
        return true;
    }
    // The store says only that it failed; what stands in its way is looked up here: the
    // nearest part of the file's path that exists is where writing stopped.
    const QFileInfo file(m_fileName);
    QString existing = file.absolutePath();
    while (!QFileInfo::exists(existing)) {
        const QString up = QFileInfo(existing).absolutePath();
        if (up == existing)
            break;
        existing = up;
    }
    const QFileInfo stop(existing);
    if (status == QSettings::FormatError)
        m_writeError = tr("%1 is not in the settings format").arg(m_fileName);
    else if (stop.exists() && !stop.isDir())
        m_writeError = tr("%1 is not a folder").arg(existing);
    else if (file.exists() && !file.isWritable())
        m_writeError = tr("%1 is read-only").arg(m_fileName);
    else if (!stop.isWritable())
        m_writeError = tr("the folder %1 cannot be written").arg(existing);
    else
        m_writeError = tr("%1 could not be saved").arg(m_fileName);
    return false;
}

namespace {
// Keys of the value structs. The meter description files use the port and DMM names too.
namespace key {
const QString device = QStringLiteral("Port settings/device");
const QString baud = QStringLiteral("Port settings/baud");
const QString bits = QStringLiteral("Port settings/bits");
const QString stopBits = QStringLiteral("Port settings/stop-bits");
const QString parity = QStringLiteral("Port settings/parity");
const QString rts = QStringLiteral("Port settings/rts");
const QString cts = QStringLiteral("Port settings/cts");
const QString dsr = QStringLiteral("Port settings/dsr");
const QString dtr = QStringLiteral("Port settings/dtr");
const QString display = QStringLiteral("DMM/display");
const QString externalSetup = QStringLiteral("DMM/external-setup");
const QString dataFormat = QStringLiteral("DMM/data-format");
const QString numValues = QStringLiteral("DMM/number-of-values");
const QString model = QStringLiteral("DMM/model");
const QString reconnect = QStringLiteral("DMM/reconnect");

const QString showBar = QStringLiteral("Display/display-bar");
const QString showMinMax = QStringLiteral("Display/display-min-max");
const QString displayBackground = QStringLiteral("Display/display-background");
const QString displayText = QStringLiteral("Display/display-text");

const QString rate = QStringLiteral("Sample/rate");
const QString rateUnit = QStringLiteral("Sample/rate-unit");
const QString time = QStringLiteral("Sample/time");
const QString timeUnit = QStringLiteral("Sample/time-unit");
const QString startMode = QStringLiteral("Start/mode");
const QString hour = QStringLiteral("Start/hour");
const QString minute = QStringLiteral("Start/minute");
const QString second = QStringLiteral("Start/second");
const QString raisingThreshold = QStringLiteral("Start/raising-threshold");
const QString fallingThreshold = QStringLiteral("Start/falling-threshold");

const QString automatic = QStringLiteral("Scale/automatic");
const QString includeZero = QStringLiteral("Scale/automatic-include-zero");
const QString minimum = QStringLiteral("Scale/minimum");
const QString maximum = QStringLiteral("Scale/maximum");
const QString size = QStringLiteral("Window/size");
const QString sizeUnit = QStringLiteral("Window/size-unit");
const QString length = QStringLiteral("Window/length");
const QString lengthUnit = QStringLiteral("Window/length-unit");

const QString background = QStringLiteral("Graph/background");
const QString grid = QStringLiteral("Graph/grid");
const QString data = QStringLiteral("Graph/data");
const QString cursor = QStringLiteral("Graph/cursor");
const QString startTrigger = QStringLiteral("Graph/start-trigger");
const QString externalTrigger = QStringLiteral("Graph/external-trigger");
const QString lineMode = QStringLiteral("Graph/line-mode");
const QString pointMode = QStringLiteral("Graph/point-mode");
const QString crosshair = QStringLiteral("Graph/crosshair-cursor");
const QString lineWidth = QStringLiteral("Graph/line-width");

const QString intColor = QStringLiteral("Graph/integration");
const QString intThresholdColor = QStringLiteral("Graph/integration-threshold");
const QString intLineMode = QStringLiteral("Graph/int-line-mode");
const QString intPointMode = QStringLiteral("Graph/int-point-mode");
const QString intShow = QStringLiteral("Graph/show-integration");
const QString intScale = QStringLiteral("Graph/int-scale");
const QString intOffset = QStringLiteral("Graph/int-offset");
const QString intThreshold = QStringLiteral("Graph/int-threshold");
const QString intLineWidth = QStringLiteral("Graph/int-line-width");

const QString exec = QStringLiteral("External/exec");
const QString execRaising = QStringLiteral("External/raising");
const QString execRaisingThreshold = QStringLiteral("External/raising-threshold");
const QString execFallingThreshold = QStringLiteral("External/falling-threshold");
const QString execDisconnect = QStringLiteral("External/disconnect");
const QString execCommand = QStringLiteral("External/command");

const QString saveWindowPos = QStringLiteral("Save/window-pos");
const QString saveWindowSize = QStringLiteral("Save/window-size");
const QString showDisplay = QStringLiteral("Display/show");
const QString alertUnsaved = QStringLiteral("Alert/unsaved-file");
const QString textLabel = QStringLiteral("Icons/text-label");
const QString dmmToolbar = QStringLiteral("Toolbar/dmm");
const QString graphToolbar = QStringLiteral("Toolbar/graph");
const QString fileToolbar = QStringLiteral("Toolbar/file");
const QString helpToolbar = QStringLiteral("Toolbar/help");
const QString showTip = QStringLiteral("Ohmix/show-tip");

const QString x = QStringLiteral("Position/x");
const QString y = QStringLiteral("Position/y");
const QString width = QStringLiteral("Position/width");
const QString height = QStringLiteral("Position/height");
} // namespace key
} // namespace

PortSettings Settings::port() const
{
    const PortSettings d;
    PortSettings s;
    s.device = getString(key::device, d.device);
    s.baudIndex = getInt(key::baud, d.baudIndex);
    s.bits = getInt(key::bits, d.bits);
    s.stopBits = getInt(key::stopBits, d.stopBits);
    s.parity = getInt(key::parity, d.parity);
    s.rts = getBool(key::rts, d.rts);
    s.cts = getBool(key::cts, d.cts);
    s.dsr = getBool(key::dsr, d.dsr);
    s.dtr = getBool(key::dtr, d.dtr);
    s.displayIndex = getInt(key::display, d.displayIndex);
    s.externalSetup = getBool(key::externalSetup, d.externalSetup);
    s.dataFormat = getInt(key::dataFormat, d.dataFormat);
    s.numValues = getInt(key::numValues, d.numValues);
    s.model = getString(key::model, d.model);
    s.reconnect = getBool(key::reconnect, d.reconnect);
    return s;
}

void Settings::setPort(const PortSettings &s)
{
    set(key::device, s.device);
    set(key::baud, s.baudIndex);
    set(key::bits, s.bits);
    set(key::stopBits, s.stopBits);
    set(key::parity, s.parity);
    set(key::rts, s.rts);
    set(key::cts, s.cts);
    set(key::dsr, s.dsr);
    set(key::dtr, s.dtr);
    set(key::display, s.displayIndex);
    set(key::externalSetup, s.externalSetup);
    set(key::dataFormat, s.dataFormat);
    set(key::numValues, s.numValues);
    set(key::model, s.model);
    set(key::reconnect, s.reconnect);
}

DisplaySettings Settings::display() const
{
    const DisplaySettings d;
    DisplaySettings s;
    s.showBar = getBool(key::showBar, d.showBar);
    s.showMinMax = getBool(key::showMinMax, d.showMinMax);
    s.background = shownColor(key::displayBackground, d.background);
    s.text = shownColor(key::displayText, d.text);
    return s;
}

void Settings::setDisplay(const DisplaySettings &s)
{
    set(key::showBar, s.showBar);
    set(key::showMinMax, s.showMinMax);
    set(key::displayBackground, s.background);
    set(key::displayText, s.text);
}

RecorderSettings Settings::recorder() const
{
    const RecorderSettings d;
    RecorderSettings s;
    s.rate = getInt(key::rate, d.rate);
    s.rateUnit = getInt(key::rateUnit, d.rateUnit);
    s.time = getInt(key::time, d.time);
    s.timeUnit = getInt(key::timeUnit, d.timeUnit);
    s.startMode = getInt(key::startMode, d.startMode);
    s.hour = getInt(key::hour, d.hour);
    s.minute = getInt(key::minute, d.minute);
    s.second = getInt(key::second, d.second);
    s.raisingThreshold = getString(key::raisingThreshold, d.raisingThreshold);
    s.fallingThreshold = getString(key::fallingThreshold, d.fallingThreshold);
    return s;
}

void Settings::setRecorder(const RecorderSettings &s)
{
    set(key::rate, s.rate);
    set(key::rateUnit, s.rateUnit);
    set(key::time, s.time);
    set(key::timeUnit, s.timeUnit);
    set(key::startMode, s.startMode);
    set(key::hour, s.hour);
    set(key::minute, s.minute);
    set(key::second, s.second);
    set(key::raisingThreshold, s.raisingThreshold);
    set(key::fallingThreshold, s.fallingThreshold);
}

ScaleSettings Settings::scale() const
{
    const ScaleSettings d;
    ScaleSettings s;
    s.automatic = getBool(key::automatic, d.automatic);
    s.includeZero = getBool(key::includeZero, d.includeZero);
    s.minimum = getString(key::minimum, d.minimum);
    s.maximum = getString(key::maximum, d.maximum);
    s.size = getInt(key::size, d.size);
    s.sizeUnit = getInt(key::sizeUnit, d.sizeUnit);
    s.length = getInt(key::length, d.length);
    s.lengthUnit = getInt(key::lengthUnit, d.lengthUnit);
    return s;
}

void Settings::setScale(const ScaleSettings &s)
{
    set(key::automatic, s.automatic);
    set(key::includeZero, s.includeZero);
    set(key::minimum, s.minimum);
    set(key::maximum, s.maximum);
    set(key::size, s.size);
    set(key::sizeUnit, s.sizeUnit);
    set(key::length, s.length);
    set(key::lengthUnit, s.lengthUnit);
}

GraphStyle Settings::graph() const
{
    const GraphStyle d;
    GraphStyle s;
    s.background = shownColor(key::background, d.background);
    s.grid = shownColor(key::grid, d.grid);
    s.data = shownColor(key::data, d.data);
    s.cursor = shownColor(key::cursor, d.cursor);
    s.startTrigger = shownColor(key::startTrigger, d.startTrigger);
    s.externalTrigger = shownColor(key::externalTrigger, d.externalTrigger);
    s.lineMode = getInt(key::lineMode, d.lineMode);
    s.pointMode = getInt(key::pointMode, d.pointMode);
    s.crosshair = getBool(key::crosshair, d.crosshair);
    s.lineWidth = getInt(key::lineWidth, d.lineWidth);
    return s;
}

void Settings::setGraph(const GraphStyle &s)
{
    set(key::background, s.background);
    set(key::grid, s.grid);
    set(key::data, s.data);
    set(key::cursor, s.cursor);
    set(key::startTrigger, s.startTrigger);
    set(key::externalTrigger, s.externalTrigger);
    set(key::lineMode, s.lineMode);
    set(key::pointMode, s.pointMode);
    set(key::crosshair, s.crosshair);
    set(key::lineWidth, s.lineWidth);
}

IntegrationSettings Settings::integration() const
{
    const IntegrationSettings d;
    IntegrationSettings s;
    s.color = shownColor(key::intColor, d.color);
    s.thresholdColor = shownColor(key::intThresholdColor, d.thresholdColor);
    s.lineMode = getInt(key::intLineMode, d.lineMode);
    s.pointMode = getInt(key::intPointMode, d.pointMode);
    s.show = getBool(key::intShow, d.show);
    s.scale = getString(key::intScale, d.scale);
    s.offset = getString(key::intOffset, d.offset);
    s.threshold = getString(key::intThreshold, d.threshold);
    s.lineWidth = getInt(key::intLineWidth, d.lineWidth);
    return s;
}

void Settings::setIntegration(const IntegrationSettings &s)
{
    set(key::intColor, s.color);
    set(key::intThresholdColor, s.thresholdColor);
    set(key::intLineMode, s.lineMode);
    set(key::intPointMode, s.pointMode);
    set(key::intShow, s.show);
    set(key::intScale, s.scale);
    set(key::intOffset, s.offset);
    set(key::intThreshold, s.threshold);
    set(key::intLineWidth, s.lineWidth);
}

ExternalSettings Settings::external() const
{
    const ExternalSettings d;
    ExternalSettings s;
    s.enabled = getBool(key::exec, d.enabled);
    s.raising = getBool(key::execRaising, d.raising);
    s.raisingThreshold = getString(key::execRaisingThreshold, d.raisingThreshold);
    s.fallingThreshold = getString(key::execFallingThreshold, d.fallingThreshold);
    s.disconnect = getBool(key::execDisconnect, d.disconnect);
    s.command = getString(key::execCommand, d.command);
    return s;
}

void Settings::setExternal(const ExternalSettings &s)
{
    set(key::exec, s.enabled);
    set(key::execRaising, s.raising);
    set(key::execRaisingThreshold, s.raisingThreshold);
    set(key::execFallingThreshold, s.fallingThreshold);
    set(key::execDisconnect, s.disconnect);
    set(key::execCommand, s.command);
}

GuiSettings Settings::gui() const
{
    const GuiSettings d;
    GuiSettings s;
    s.saveWindowPosition = getBool(key::saveWindowPos, d.saveWindowPosition);
    s.saveWindowSize = getBool(key::saveWindowSize, d.saveWindowSize);
    s.showDisplay = getBool(key::showDisplay, d.showDisplay);
    s.alertUnsavedData = getBool(key::alertUnsaved, d.alertUnsavedData);
    s.textLabels = getBool(key::textLabel, d.textLabels);
    s.dmmToolbar = getBool(key::dmmToolbar, d.dmmToolbar);
    s.graphToolbar = getBool(key::graphToolbar, d.graphToolbar);
    s.fileToolbar = getBool(key::fileToolbar, d.fileToolbar);
    s.helpToolbar = getBool(key::helpToolbar, d.helpToolbar);
    s.showTip = getBool(key::showTip, d.showTip);
    return s;
}

void Settings::setGui(const GuiSettings &s)
{
    set(key::saveWindowPos, s.saveWindowPosition);
    set(key::saveWindowSize, s.saveWindowSize);
    set(key::showDisplay, s.showDisplay);
    set(key::alertUnsaved, s.alertUnsavedData);
    set(key::textLabel, s.textLabels);
    set(key::dmmToolbar, s.dmmToolbar);
    set(key::graphToolbar, s.graphToolbar);
    set(key::fileToolbar, s.fileToolbar);
    set(key::helpToolbar, s.helpToolbar);
    set(key::showTip, s.showTip);
}

ProgramSettings Settings::all() const
{
    ProgramSettings s;
    s.port = port();
    s.display = display();
    s.recorder = recorder();
    s.scale = scale();
    s.graph = graph();
    s.integration = integration();
    s.external = external();
    s.gui = gui();
    return s;
}

void Settings::setAreas(const ProgramSettings &s, SettingsAreas areas)
{
    stampVersion();
    if (areas & SettingsArea::Port)
        setPort(s.port);
    if (areas & SettingsArea::Display)
        setDisplay(s.display);
    if (areas & SettingsArea::Recorder)
        setRecorder(s.recorder);
    if (areas & SettingsArea::Scale)
        setScale(s.scale);
    if (areas & SettingsArea::Graph)
        setGraph(s.graph);
    if (areas & SettingsArea::Integration)
        setIntegration(s.integration);
    if (areas & SettingsArea::External)
        setExternal(s.external);
    if (areas & SettingsArea::Gui)
        setGui(s.gui);
}

QRect Settings::windowRect() const
{
    return QRect(getInt(key::x, 0), getInt(key::y, 0), getInt(key::width, 500), getInt(key::height, 350));
}

void Settings::setWindowRect(const QRect &rect)
{
    set(key::x, rect.x());
    set(key::y, rect.y());
    set(key::width, rect.width());
    set(key::height, rect.height());
}

namespace {
// The page sizes that Qt 5 and Qt 6 number differently, in the stored order (Qt 5's). From
// A3Extra on both number alike.
constexpr QPageSize::PageSizeId StoredPageSizeOrder[] = {
    QPageSize::A4,     QPageSize::B5,      QPageSize::Letter, QPageSize::Legal,  QPageSize::Executive,
    QPageSize::A0,     QPageSize::A1,      QPageSize::A2,     QPageSize::A3,     QPageSize::A5,
    QPageSize::A6,     QPageSize::A7,      QPageSize::A8,     QPageSize::A9,     QPageSize::B0,
    QPageSize::B1,     QPageSize::B10,     QPageSize::B2,     QPageSize::B3,     QPageSize::B4,
    QPageSize::B6,     QPageSize::B7,      QPageSize::B8,     QPageSize::B9,     QPageSize::C5E,
    QPageSize::Comm10E, QPageSize::DLE,    QPageSize::Folio,  QPageSize::Ledger, QPageSize::Tabloid,
    QPageSize::Custom, QPageSize::A10,
};
constexpr int ReorderedPageSizes = int(sizeof StoredPageSizeOrder / sizeof StoredPageSizeOrder[0]);
static_assert(QPageSize::A3Extra == ReorderedPageSizes, "the sizes after the reordered ones number alike");

const QString printerPageSizeKey = QStringLiteral("Printer/page-size");
} // namespace

int Settings::storedPageSizeNumber(QPageSize::PageSizeId id)
{
    for (int n = 0; n < ReorderedPageSizes; ++n)
        if (StoredPageSizeOrder[n] == id)
            return n;
    return int(id);
}

std::optional<QPageSize::PageSizeId> Settings::pageSizeOfStoredNumber(int number)
{
    if (number >= 0 && number < ReorderedPageSizes)
        return StoredPageSizeOrder[number];
    if (number >= ReorderedPageSizes && number <= QPageSize::LastPageSize)
        return QPageSize::PageSizeId(number);
    return std::nullopt;
}

std::optional<QPageSize::PageSizeId> Settings::printerPageSize() const
{
    return pageSizeOfStoredNumber(getInt(printerPageSizeKey, storedPageSizeNumber(QPageSize::A4)));
}

void Settings::setPrinterPageSize(QPageSize::PageSizeId id) { set(printerPageSizeKey, storedPageSizeNumber(id)); }
