// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/settings.h"

#include "core/mqtt/mqtturl.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cstring>

namespace {
// One name per process, shared by all Settings objects. As a function-local static it is built on
// the first call, so code that runs during static initialisation can use it too; the reference is
// what lets setProfile assign to it.
QString &profileName()
{
    static QString name;
    return name;
}
} // namespace

// Takes effect only for Settings objects built afterwards, since the constructor reads the profile
// once to choose its store. The name is not checked here; validProfileName is a separate step for
// the caller.
void Settings::setProfile(const QString &name) { profileName() = name; }

QString Settings::profile() { return profileName(); }

// The name stands where QSettings expects an application name and so ends up in a file name: a
// separator would lead into another folder, and an empty name means the default store. Length is
// counted in encoded bytes, not characters; in UTF-8 an "ä" takes two of them.
bool Settings::validProfileName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && QFile::encodeName(name).size() <= MaxProfileNameBytes;
}

// Without a profile QSettings takes both names from QCoreApplication, so these must be set before
// the first Settings is built. With one, the profile replaces the application name and gets a
// store of its own. The store is a child of this object and is deleted with it.
Settings::Settings(QObject *parent)
    : QObject(parent)
    , m_settings(profile().isEmpty() ? new QSettings(this)
                                     : new QSettings(QCoreApplication::organizationName(), profile(), this))
{
    m_fileName = m_settings->fileName();
    // Looked up before this object stores anything, so it tells whether there was a file at the
    // start and not whether there is one now.
    m_existed = QFile::exists(m_fileName);
}

// Delegates first, so the new store is open and m_existed is set before the conversion writes to
// the one and overrides the other.
Settings::Settings(QObject *parent, const QString &oldFilePath)
    : Settings(parent)
{
    convertOldFile(oldFilePath);
}

// Imports the file of an older location into the current store. Moving the file to another name at
// the end is what keeps the next start from importing it again over newer values.
void Settings::convertOldFile(const QString &oldFilePath)
{
    if (oldFilePath.isEmpty() || !QFile::exists(oldFilePath))
        return;
    auto *old = new QSettings(oldFilePath, QSettings::IniFormat, this);
    // Copied straight into the store: the old values must survive even if the
    // first preferences apply is cancelled.
    const QStringList keys = old->allKeys();
    // An old value replaces one already in the store under the same key; keys the old file lacks
    // stay as they are. The copies bypass m_pending, so discardPending cannot drop them, and they
    // do not enter m_written, which shownColor relies on.
    for (const QString &key : keys)
        m_settings->setValue(key, old->value(key));
    // The old store was only read, so its deletion writes nothing back. It is also a child of this
    // object and goes with it at the latest, even if no event loop runs.
    old->deleteLater();
    // Imported settings count as an existing configuration, even if the new file was not there
    // when the constructor looked.
    m_existed = true;

    const QString renamed = oldFilePath + QLatin1String(".old");
    // Failures here are not reported: the user is told about the rename either way.
    if (QFile::exists(renamed))
        QFile::remove(renamed);
    // QFile::rename does not overwrite, so a ".old" left from before has to be gone by now.
    QFile::rename(oldFilePath, renamed);
    m_converted = true;
}

// Reads the store and not m_pending: a value given to set() is not seen here until flush. The
// default stands in only for a missing key; a stored text that is not a number gives 0.
int Settings::getInt(const QString &key, int defaultValue) const
{
    return m_settings->value(key, QVariant(defaultValue)).toInt();
}

// Values from an INI file come back as text. QVariant takes an empty text, "0" and "false" as
// false and any other text as true.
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
    // The check below copies exactly an int's worth of bytes. Should the enumeration get another
    // size in some Qt, the build stops here instead of reading the wrong bytes.
    static_assert(sizeof(ColorModel) == sizeof(int), "the colour model is int-sized");
    int model;
    // Copying bytes leaves the QColor itself untouched: no copy constructor or accessor runs on a
    // value that may be damaged. The caller must make sure that the variant holds a QColor.
    std::memcpy(&model, color.constData(), sizeof model);
    // Both ends belong to the range: Invalid is the first model and ExtendedRgb the last, and an
    // invalid colour is still one that may be copied.
    return model >= QColor::Invalid && model <= QColor::ExtendedRgb;
}
} // namespace

// Three outcomes: a missing key gives the default, a good colour is returned as stored, and a
// value that is damaged or no colour gives an invalid QColor. Callers tell the last case by
// isValid(), as shownColor does.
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
    // The order matters: only after a successful conversion does the variant surely hold a QColor
    // whose bytes can be examined.
    if (!convertible || !hasKnownColorModel(converted))
        return QColor();
    return converted.value<QColor>();
}

// The set overloads only stage a value. A later one for the same key replaces the earlier, and
// nothing reaches the store before flush, so a cancelled change can still be dropped.
void Settings::set(const QString &key, int value) { m_pending.insert(key, QVariant(value)); }

void Settings::set(const QString &key, bool value) { m_pending.insert(key, QVariant(value)); }

void Settings::set(const QString &key, const QString &value) { m_pending.insert(key, QVariant(value)); }

void Settings::set(const QString &key, const QColor &value) { m_pending.insert(key, QVariant(value)); }

// Hands the staged values to QSettings, which keeps them in memory and writes them in its own
// time; writeFile adds the sync that forces them out. Every key passed on is noted in m_written,
// from when shownColor takes its stored colour even after a conversion.
void Settings::flush()
{
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        m_settings->setValue(it.key(), it.value());
        m_written.insert(it.key());
    }
    m_pending.clear();
}

// Drops whatever was staged since the last flush, a version stamp included. Values already flushed
// stay in the store.
void Settings::discardPending() { m_pending.clear(); }

// After a conversion the imported colours are held back: a key gives the default until a flush of
// this object has written it. Otherwise the stored colour counts, and an invalid one from getColor
// is replaced by the default, so the result is valid whenever the default is.
QColor Settings::shownColor(const QString &key, const QColor &defaultValue) const
{
    if (m_converted && !m_written.contains(key))
        return defaultValue;
    const QColor stored = getColor(key, defaultValue);
    return stored.isValid() ? stored : defaultValue;
}

bool Settings::writeFile()
{
    // The stamp is only staged, so it has to come before flush, and the status means something for
    // this save only after sync has tried to write.
    stampVersion();
    flush();
    m_settings->sync();
    const QSettings::Status status = m_settings->status();
    // A status without error is not enough; the file must also be there as a regular file before
    // the save counts as done.
    if (status == QSettings::NoError && QFileInfo(m_fileName).isFile()) {
        m_writeError.clear();
        return true;
    }
    // The store says only that it failed; what stands in its way is looked up here: the
    // nearest part of the file's path that exists is where writing stopped.
    const QFileInfo file(m_fileName);
    QString existing = file.absolutePath();
    // Climbs from the file's folder towards the root. For /a/b/c/x.conf where only /a exists, it
    // goes from /a/b/c over /a/b to /a and stops there. The root is its own parent, so the
    // comparison ends the loop if nothing at all is found.
    while (!QFileInfo::exists(existing)) {
        const QString up = QFileInfo(existing).absolutePath();
        if (up == existing)
            break;
        existing = up;
    }
    // The tests below run from the most specific cause to the least. If /a/b is a plain file and
    // the settings belong in /a/b/x.conf, the climb stops at /a/b, which exists but is no folder,
    // and that is reported before any question of permissions.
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
// The one list of the stored keys: each row names its key and the member of its struct that
// it fills. A missing key gives the member's initialiser (the struct's read default); both
// the reads and the writes below walk these rows, so a new key is one member and one row.
// The meter description files use the port and DMM names too (with DMM/rts ... DMM/dtr).
template <typename S> struct Field {
    // Must outlive the table; the rows pass string literals. keyText turns it into a QString as
    // Latin-1.
    const char *key;
    // The defaults come as a second struct, so that readFields builds them once for a whole table.
    void (*read)(const Settings &settings, const QString &key, S &s, const S &defaults);
    void (*write)(Settings &settings, const QString &key, const S &s);
    // Serves keyTable, which lists defaults without reading any settings.
    QVariant (*defaultValue)();
    bool (*same)(const S &a, const S &b);
};

// Gets the struct out of a member pointer's type: for int PortSettings::* it is PortSettings. The
// general form has no definition, so a row for anything but a data member does not compile.
template <typename> struct MemberOf;
template <typename S, typename T> struct MemberOf<T S::*> {
    using Struct = S;
};

// A colour is read as a page shows it (shownColor), every other type as stored.
bool readValue(const Settings &st, const QString &key, bool d) { return st.getBool(key, d); }
// The overload is chosen by the member's type. A member of a further type needs a readValue here
// and a matching Settings::set, since a row uses both.
int readValue(const Settings &st, const QString &key, int d) { return st.getInt(key, d); }
QString readValue(const Settings &st, const QString &key, const QString &d) { return st.getString(key, d); }
QColor readValue(const Settings &st, const QString &key, const QColor &d) { return st.shownColor(key, d); }

// The row of the member M under key.
template <auto M> Field<typename MemberOf<decltype(M)>::Struct> row(const char *key)
{
    using S = typename MemberOf<decltype(M)>::Struct;
    // M is a template argument, so the lambdas capture nothing and convert to the plain function
    // pointers of Field. The default is taken from a freshly built S, which keeps the struct's
    // initialisers the one place where defaults are written.
    return {key, [](const Settings &st, const QString &k, S &s, const S &d) { s.*M = readValue(st, k, d.*M); },
            [](Settings &st, const QString &k, const S &s) { st.set(k, s.*M); },
            [] { return QVariant::fromValue(S().*M); }, [](const S &a, const S &b) { return a.*M == b.*M; }};
}

// One row per key, as in a table.
// clang-format off
const Field<PortSettings> portFields[] = {
    row<&PortSettings::device>("Port settings/device"),
    row<&PortSettings::baudIndex>("Port settings/baud"),
    row<&PortSettings::bits>("Port settings/bits"),
    row<&PortSettings::stopBits>("Port settings/stop-bits"),
    row<&PortSettings::parity>("Port settings/parity"),
    row<&PortSettings::rts>("Port settings/rts"),
    row<&PortSettings::cts>("Port settings/cts"),
    row<&PortSettings::dsr>("Port settings/dsr"),
    row<&PortSettings::dtr>("Port settings/dtr"),
    row<&PortSettings::displayIndex>("DMM/display"),
    row<&PortSettings::externalSetup>("DMM/external-setup"),
    row<&PortSettings::dataFormat>("DMM/data-format"),
    row<&PortSettings::numValues>("DMM/number-of-values"),
    row<&PortSettings::model>("DMM/model"),
    row<&PortSettings::reconnect>("DMM/reconnect"),
};

// The key texts are the file format: after a change to one, values stored under the old text are
// no longer found and the default is read instead.
const Field<DisplaySettings> displayFields[] = {
    row<&DisplaySettings::showBar>("Display/display-bar"),
    row<&DisplaySettings::showMinMax>("Display/display-min-max"),
    row<&DisplaySettings::background>("Display/display-background"),
    row<&DisplaySettings::text>("Display/display-text"),
};

const Field<RecorderSettings> recorderFields[] = {
    row<&RecorderSettings::rate>("Sample/rate"),
    row<&RecorderSettings::rateUnit>("Sample/rate-unit"),
    row<&RecorderSettings::time>("Sample/time"),
    row<&RecorderSettings::timeUnit>("Sample/time-unit"),
    row<&RecorderSettings::startMode>("Start/mode"),
    row<&RecorderSettings::hour>("Start/hour"),
    row<&RecorderSettings::minute>("Start/minute"),
    row<&RecorderSettings::second>("Start/second"),
    row<&RecorderSettings::raisingThreshold>("Start/raising-threshold"),
    row<&RecorderSettings::fallingThreshold>("Start/falling-threshold"),
};

const Field<ScaleSettings> scaleFields[] = {
    row<&ScaleSettings::automatic>("Scale/automatic"),
    row<&ScaleSettings::includeZero>("Scale/automatic-include-zero"),
    row<&ScaleSettings::minimum>("Scale/minimum"),
    row<&ScaleSettings::maximum>("Scale/maximum"),
    row<&ScaleSettings::size>("Window/size"),
    row<&ScaleSettings::sizeUnit>("Window/size-unit"),
    row<&ScaleSettings::length>("Window/length"),
    row<&ScaleSettings::lengthUnit>("Window/length-unit"),
};

const Field<GraphStyle> graphFields[] = {
    row<&GraphStyle::background>("Graph/background"),
    row<&GraphStyle::grid>("Graph/grid"),
    row<&GraphStyle::data>("Graph/data"),
    row<&GraphStyle::cursor>("Graph/cursor"),
    row<&GraphStyle::startTrigger>("Graph/start-trigger"),
    row<&GraphStyle::externalTrigger>("Graph/external-trigger"),
    row<&GraphStyle::lineMode>("Graph/line-mode"),
    row<&GraphStyle::pointMode>("Graph/point-mode"),
    row<&GraphStyle::crosshair>("Graph/crosshair-cursor"),
    row<&GraphStyle::lineWidth>("Graph/line-width"),
};

// Shares the "Graph" group with graphFields, so the names after the slash must differ:
// "Graph/line-mode" is the graph's, "Graph/int-line-mode" the integration's.
const Field<IntegrationSettings> integrationFields[] = {
    row<&IntegrationSettings::color>("Graph/integration"),
    row<&IntegrationSettings::thresholdColor>("Graph/integration-threshold"),
    row<&IntegrationSettings::lineMode>("Graph/int-line-mode"),
    row<&IntegrationSettings::pointMode>("Graph/int-point-mode"),
    row<&IntegrationSettings::show>("Graph/show-integration"),
    row<&IntegrationSettings::scale>("Graph/int-scale"),
    row<&IntegrationSettings::offset>("Graph/int-offset"),
    row<&IntegrationSettings::threshold>("Graph/int-threshold"),
    row<&IntegrationSettings::lineWidth>("Graph/int-line-width"),
};

const Field<ExternalSettings> externalFields[] = {
    row<&ExternalSettings::enabled>("External/exec"),
    row<&ExternalSettings::raising>("External/raising"),
    row<&ExternalSettings::raisingThreshold>("External/raising-threshold"),
    row<&ExternalSettings::fallingThreshold>("External/falling-threshold"),
    row<&ExternalSettings::disconnect>("External/disconnect"),
    row<&ExternalSettings::command>("External/command"),
};

const Field<GuiSettings> guiFields[] = {
    row<&GuiSettings::saveWindowPosition>("Save/window-pos"),
    row<&GuiSettings::saveWindowSize>("Save/window-size"),
    row<&GuiSettings::showDisplay>("Display/show"),
    row<&GuiSettings::alertUnsavedData>("Alert/unsaved-file"),
    row<&GuiSettings::textLabels>("Icons/text-label"),
    row<&GuiSettings::dmmToolbar>("Toolbar/dmm"),
    row<&GuiSettings::graphToolbar>("Toolbar/graph"),
    row<&GuiSettings::fileToolbar>("Toolbar/file"),
    row<&GuiSettings::helpToolbar>("Toolbar/help"),
    row<&GuiSettings::showTip>("Ohmix/show-tip"),
};

// The broker text is stored as typed. There is no row for a password, and PublishSettings::parse
// refuses an address that contains one.
const Field<PublishSettings> publishFields[] = {
    row<&PublishSettings::enabled>("Publish/enabled"),
    row<&PublishSettings::broker>("Publish/broker"),
    row<&PublishSettings::prefix>("Publish/prefix"),
    row<&PublishSettings::caFile>("Publish/ca-file"),
    row<&PublishSettings::certFile>("Publish/cert-file"),
    row<&PublishSettings::keyFile>("Publish/key-file"),
    row<&PublishSettings::haDiscovery>("Publish/ha-discovery"),
};

const Field<SessionSettings> sessionFields[] = {
    row<&SessionSettings::x>("Position/x"),
    row<&SessionSettings::y>("Position/y"),
    row<&SessionSettings::width>("Position/width"),
    row<&SessionSettings::height>("Position/height"),
    row<&SessionSettings::lastPage>("Config/LastItem"),
    row<&SessionSettings::tipId>("Ohmix/tip-id"),
};

const Field<RecentFiles> recentFields[] = {
    row<&RecentFiles::lastPath>("Ohmix/LastUsesPath"),
};

// The page size goes through as it is in the struct, without renumbering. Translating between a
// stored number and a QPageSize id is done with storedPageSizeNumber and pageSizeOfStoredNumber.
const Field<PrinterSettings> printerFields[] = {
    row<&PrinterSettings::pageSize>("Printer/page-size"),
    row<&PrinterSettings::orientation>("Printer/page-orientation"),
    row<&PrinterSettings::colorMode>("Printer/color"),
    row<&PrinterSettings::name>("Printer/name"),
    row<&PrinterSettings::fileName>("Printer/filename"),
    row<&PrinterSettings::printToFile>("Printer/print-file"),
};

const Field<FormatStamp> stampFields[] = {
    row<&FormatStamp::version>("Ohmix/version"),
    row<&FormatStamp::revision>("Ohmix/revision"),
};

// clang-format on

// The colour dialog's custom colours: how many, then each under its number.
const char customColorCountKey[] = "Custom colors/count";
// Numbers start at 0, so the first colour is "Custom colors/color_0".
QString customColorKey(int n) { return QStringLiteral("Custom colors/color_%1").arg(n); }
const QColor customColorDefault = Qt::white;

QString keyText(const char *key) { return QString::fromLatin1(key); }

// S and the row count are deduced from the table, so a table cannot be read into the wrong struct
// or past its end. Members without a row keep their initialisers.
template <typename S, std::size_t N> S readFields(const Settings &st, const Field<S> (&fields)[N])
{
    const S defaults;
    S s;
    for (const Field<S> &field : fields)
        field.read(st, keyText(field.key), s, defaults);
    return s;
}

// Goes through Settings::set, so the values are staged in m_pending and need a flush.
template <typename S, std::size_t N> void writeFields(Settings &st, const Field<S> (&fields)[N], const S &s)
{
    for (const Field<S> &field : fields)
        field.write(st, keyText(field.key), s);
}

// Stops at the first difference. Colours are compared with QColor's own ==, which also looks at
// the colour model: the same red given as RGB and as HSV counts as different.
template <typename S, std::size_t N> bool sameFields(const Field<S> (&fields)[N], const S &a, const S &b)
{
    for (const Field<S> &field : fields)
        if (!field.same(a, b))
            return false;
    return true;
}

template <typename S, std::size_t N> void listFields(QVector<Settings::KeyRow> &rows, const Field<S> (&fields)[N])
{
    for (const Field<S> &field : fields)
        rows.append({keyText(field.key), field.defaultValue()});
}
} // namespace

// Equality follows the tables: a member takes part only if it has a row, so one added without a
// row would change unnoticed by these comparisons.
bool PortSettings::operator==(const PortSettings &o) const { return sameFields(portFields, *this, o); }
bool DisplaySettings::operator==(const DisplaySettings &o) const { return sameFields(displayFields, *this, o); }
bool RecorderSettings::operator==(const RecorderSettings &o) const { return sameFields(recorderFields, *this, o); }
bool ScaleSettings::operator==(const ScaleSettings &o) const { return sameFields(scaleFields, *this, o); }
bool GraphStyle::operator==(const GraphStyle &o) const { return sameFields(graphFields, *this, o); }
bool IntegrationSettings::operator==(const IntegrationSettings &o) const
{
    return sameFields(integrationFields, *this, o);
}
bool ExternalSettings::operator==(const ExternalSettings &o) const { return sameFields(externalFields, *this, o); }
bool GuiSettings::operator==(const GuiSettings &o) const { return sameFields(guiFields, *this, o); }
bool PublishSettings::operator==(const PublishSettings &o) const { return sameFields(publishFields, *this, o); }
bool SessionSettings::operator==(const SessionSettings &o) const { return sameFields(sessionFields, *this, o); }
bool PrinterSettings::operator==(const PrinterSettings &o) const { return sameFields(printerFields, *this, o); }

// Lists every key with its default, independent of what is stored. Tables are not found by
// themselves: a new one has to be added here as well as to its getter and setter.
QVector<Settings::KeyRow> Settings::keyTable()
{
    QVector<KeyRow> rows;
    listFields(rows, portFields);
    listFields(rows, displayFields);
    listFields(rows, recorderFields);
    listFields(rows, scaleFields);
    listFields(rows, graphFields);
    listFields(rows, integrationFields);
    listFields(rows, externalFields);
    listFields(rows, guiFields);
    listFields(rows, publishFields);
    listFields(rows, sessionFields);
    listFields(rows, recentFields);
    listFields(rows, printerFields);
    listFields(rows, stampFields);
    rows.append({keyText(customColorCountKey), QVariant(0)});
    // Lists the keys for as many colours as the dialog can hold, although the default count is 0.
    for (int n = 0; n < MaxCustomColors; ++n)
        rows.append({customColorKey(n), QVariant(customColorDefault)});
    return rows;
}

// The getters below build a new struct from the store at each call, and the setters only stage.
// Reading an area right after setting it therefore still gives the old values until flush.
PortSettings Settings::port() const { return readFields(*this, portFields); }
void Settings::setPort(const PortSettings &s) { writeFields(*this, portFields, s); }
DisplaySettings Settings::display() const { return readFields(*this, displayFields); }
void Settings::setDisplay(const DisplaySettings &s) { writeFields(*this, displayFields, s); }
RecorderSettings Settings::recorder() const { return readFields(*this, recorderFields); }
void Settings::setRecorder(const RecorderSettings &s) { writeFields(*this, recorderFields, s); }
ScaleSettings Settings::scale() const { return readFields(*this, scaleFields); }
void Settings::setScale(const ScaleSettings &s) { writeFields(*this, scaleFields, s); }
GraphStyle Settings::graph() const { return readFields(*this, graphFields); }
void Settings::setGraph(const GraphStyle &s) { writeFields(*this, graphFields, s); }
IntegrationSettings Settings::integration() const { return readFields(*this, integrationFields); }
void Settings::setIntegration(const IntegrationSettings &s) { writeFields(*this, integrationFields, s); }
ExternalSettings Settings::external() const { return readFields(*this, externalFields); }
void Settings::setExternal(const ExternalSettings &s) { writeFields(*this, externalFields, s); }
GuiSettings Settings::gui() const { return readFields(*this, guiFields); }
void Settings::setGui(const GuiSettings &s) { writeFields(*this, guiFields, s); }
PublishSettings Settings::publish() const { return readFields(*this, publishFields); }
void Settings::setPublish(const PublishSettings &s) { writeFields(*this, publishFields, s); }
SessionSettings Settings::session() const { return readFields(*this, sessionFields); }
void Settings::setSession(const SessionSettings &s) { writeFields(*this, sessionFields, s); }
RecentFiles Settings::recent() const { return readFields(*this, recentFields); }
void Settings::setRecent(const RecentFiles &s) { writeFields(*this, recentFields, s); }
PrinterSettings Settings::printer() const { return readFields(*this, printerFields); }
void Settings::setPrinter(const PrinterSettings &s) { writeFields(*this, printerFields, s); }
FormatStamp Settings::stamp() const { return readFields(*this, stampFields); }
void Settings::setStamp(const FormatStamp &s) { writeFields(*this, stampFields, s); }

// Stages the current format numbers through setStamp. Both setAreas and writeFile call it;
// repeating it merely replaces the same two staged values.
void Settings::stampVersion()
{
    FormatStamp current;
    current.version = ConfigVersion;
    current.revision = ConfigRevision;
    setStamp(current);
}

QVector<QColor> Settings::customColors() const
{
    // A damaged count reads no more colours than the dialog has.
    const int count = std::clamp(getInt(keyText(customColorCountKey), 0), 0, int(MaxCustomColors));
    // An entry missing within the count reads as white, while a damaged one is passed on as an
    // invalid colour. The colours come from getColor and not shownColor, so imported ones are
    // returned right after a conversion.
    QVector<QColor> colors;
    for (int n = 0; n < count; ++n)
        colors.append(getColor(customColorKey(n), customColorDefault));
    return colors;
}

void Settings::setCustomColors(const QVector<QColor> &colors)
{
    set(keyText(customColorCountKey), int(colors.size()));
    // A shorter list does not remove the surplus keys. Going from five colours to three leaves
    // color_3 and color_4 in the store, but the new count keeps customColors from reading them.
    for (int n = 0; n < colors.size(); ++n)
        set(customColorKey(n), colors.at(n));
}

// Gathers the areas that setAreas can write back. Session, recent files, printer and stamp are not
// part of it and go through their own getters and setters.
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
    s.publish = publish();
    return s;
}

// Stages only the areas whose flag is set, so the others keep their stored values whatever s holds
// for them. The stamp is staged even with no flag set. Nothing is stored until flush or writeFile.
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
    if (areas & SettingsArea::Publish)
        setPublish(s.publish);
}

QString PublishSettings::address() const
{
    // One slash between the two, however many the fields end or begin with.
    QString host = broker.trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    QString topic = prefix.trimmed();
    while (topic.startsWith(QLatin1Char('/')))
        topic.remove(0, 1);
    return host + QLatin1Char('/') + topic;
}

// Writes *url only on success and *error on failure, so both pointers must be valid. An empty
// broker is caught first because address() would turn it into a bare "/prefix", for which the
// request to enter an address is the clearer answer.
bool PublishSettings::parse(MqttUrl *url, QString *error) const
{
    if (broker.trimmed().isEmpty()) {
        *error = QCoreApplication::translate("PublishSettings",
                                             "Enter the broker's address: mqtt://HOST[:PORT] or mqtts://HOST[:PORT].");
        return false;
    }
    // Parsed into a local first, so an address that parses but is then refused for its password
    // leaves the caller's *url unchanged.
    MqttUrl parsed;
    if (!MqttUrl::parse(address(), &parsed, error))
        return false;
    if (parsed.hasPassword) {
        *error = QCoreApplication::translate("PublishSettings",
                                             "No password in the broker's address: the settings file would keep it. "
                                             "Leave it out and set the environment variable OHMIX_MQTT_PASSWORD.");
        return false;
    }
    *url = parsed;
    return true;
}

namespace {
// The page sizes that Qt 5 and Qt 6 number differently, in the stored order (Qt 5's). From
// A3Extra on both number alike.
constexpr QPageSize::PageSizeId StoredPageSizeOrder[] = {
    QPageSize::A4,      QPageSize::B5,  QPageSize::Letter, QPageSize::Legal,  QPageSize::Executive,
    QPageSize::A0,      QPageSize::A1,  QPageSize::A2,     QPageSize::A3,     QPageSize::A5,
    QPageSize::A6,      QPageSize::A7,  QPageSize::A8,     QPageSize::A9,     QPageSize::B0,
    QPageSize::B1,      QPageSize::B10, QPageSize::B2,     QPageSize::B3,     QPageSize::B4,
    QPageSize::B6,      QPageSize::B7,  QPageSize::B8,     QPageSize::B9,     QPageSize::C5E,
    QPageSize::Comm10E, QPageSize::DLE, QPageSize::Folio,  QPageSize::Ledger, QPageSize::Tabloid,
    QPageSize::Custom,  QPageSize::A10,
};
constexpr int ReorderedPageSizes = int(sizeof StoredPageSizeOrder / sizeof StoredPageSizeOrder[0]);
// Ties the table's length to Qt's numbering: its 32 entries take the numbers 0 to 31, and A3Extra
// must be 32. An entry added or lost would shift the border between looked-up and unchanged
// numbers, and the build stops here.
static_assert(QPageSize::A3Extra == ReorderedPageSizes, "the sizes after the reordered ones number alike");

} // namespace

// The stored number is the id's position in the table, whatever Qt itself calls it: A4 gives 0, B5
// gives 1 and Letter 2. A file thus means the same paper under Qt 5 and Qt 6. Ids from A3Extra on
// are not in the table and are returned unchanged.
int Settings::storedPageSizeNumber(QPageSize::PageSizeId id)
{
    for (int n = 0; n < ReorderedPageSizes; ++n)
        if (StoredPageSizeOrder[n] == id)
            return n;
    return int(id);
}

// The inverse of storedPageSizeNumber: 0 gives A4, 31 gives A10 and 32 gives A3Extra. Negative
// numbers and those above LastPageSize give no value, so a damaged file never yields an id that Qt
// does not have; the caller decides what to use instead.
std::optional<QPageSize::PageSizeId> Settings::pageSizeOfStoredNumber(int number)
{
    if (number >= 0 && number < ReorderedPageSizes)
        return StoredPageSizeOrder[number];
    if (number >= ReorderedPageSizes && number <= QPageSize::LastPageSize)
        return QPageSize::PageSizeId(number);
    return std::nullopt;
}
