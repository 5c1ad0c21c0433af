// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes reading the configuration: the input is the text of the configuration file
// (Ohmix/Ohmix.conf). Every stored key is read with each typed getter, then every
// preference page shows the stored values and applies them through the slots the
// preferences dialog drives, and the structs the window stores at its close are read and
// written back. The applied values must be valid, and doing it all a second time must store
// the same values again.

#include "app/welcome.h"
#include "core/meter/readevent.h"
#include "core/settings/settings.h"
#include "ui/preferences/executeprefs.h"
#include "ui/preferences/graphprefs.h"
#include "ui/preferences/guiprefs.h"
#include "ui/preferences/integrationprefs.h"
#include "fuzz/fuzzsupport.h"
#include "ui/preferences/dmmprefs.h"
#include "ui/preferences/recorderprefs.h"
#include "ui/preferences/scaleprefs.h"
#include "core/settings/timeunit.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

using fuzzsupport::check;

namespace {
// Every page, built on one store.
struct Pages
{
    Pages() { all = {&dmm, &recorder, &scale, &gui, &graph, &integration, &execute}; }
    void showAndApply(Settings *config)
    {
        for (PrefWidget *page : all)
            page->setConfig(config);
        for (PrefWidget *page : all)
            page->defaultsSLOT();
        for (PrefWidget *page : all)
            page->applySLOT();
    }
    DmmPrefs dmm;
    RecorderPrefs recorder;
    ScalePrefs scale;
    GuiPrefs gui;
    GraphPrefs graph;
    IntegrationPrefs integration;
    ExecutePrefs execute;
    std::vector<PrefWidget *> all;
};

QVariantMap storedValues()
{
    QSettings store;
    QVariantMap values;
    for (const QString &key : store.allKeys())
        values.insert(key, store.value(key));
    return values;
}

// Whether two stored configurations hold the same: compared by their serialized bytes, since
// QVariant's own comparison calls values of types without an equality (a pixmap left in a
// damaged file) different from themselves.
bool sameStored(const QVariantMap &a, const QVariantMap &b)
{
    const auto bytes = [](const QVariant &v) {
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        stream << v;
        return out;
    };
    if (a.keys() != b.keys())
        return false;
    bool same = true;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (bytes(it.value()) != bytes(b.value(it.key()))) {
            std::fprintf(stderr, "changed on the second apply: %s\n", qPrintable(it.key()));
            same = false;
        }
    }
    return same;
}

// The line and protocol settings that the meter page applied are ones the meter can use.
void checkMeterSettings(const PortSettings &port)
{
    check(port.baudIndex >= 0 && port.baudIndex <= 6, "applied baud index outside 0..6");
    check(port.bits >= 5 && port.bits <= 8, "applied data bits outside 5..8");
    check(port.stopBits == 1 || port.stopBits == 2, "applied stop bits neither 1 nor 2");
    check(port.parity == 0 || port.parity == 2 || port.parity == 3, "applied parity code not 0, 2 or 3");
    check(port.displayIndex >= 0 && port.displayIndex <= 9, "applied display index outside 0..9");
    check(port.dataFormat >= 0 && port.dataFormat < ReadEvent::FormatCount, "applied data format names no protocol");
    check(port.numValues >= 1 && port.numValues <= 4, "applied number of values outside 1..4");
}

// What the window stores beside the pages when it closes: every struct of the table as read.
void storeTheRest(Settings &config)
{
    config.setSession(config.session());
    config.setPrinter(config.printer());
    config.setRecent(config.recent());
    config.setCustomColors(config.customColors());
}

// What the recorder and scale pages offer the recorder: a sampling period of at least one
// tick, spans whose ticks fit an int, and finite scale limits.
void checkRecorderSettings(const Pages &pages)
{
    check(pages.recorder.sampleRate() >= 1, "a sampling period below one tick");
    check(pages.recorder.sampleTime() >= 0, "a negative sampling time");
    check(std::isfinite(pages.recorder.raisingThreshold()) && std::isfinite(pages.recorder.fallingThreshold()),
          "a start threshold that is not finite");
    check(pages.scale.windowSize() >= 1 && pages.scale.windowSize() <= timeunit::MaxSeconds,
          "a window size outside 1 s .. the recorder's span");
    check(pages.scale.windowLength() >= 1 && pages.scale.windowLength() <= timeunit::MaxSeconds,
          "a window length outside 1 s .. the recorder's span");
    check(std::isfinite(pages.scale.scaleMin()) && std::isfinite(pages.scale.scaleMax()),
          "a scale limit that is not finite");
}

// The framework reads many serialised types (lists, strings, bit arrays, polygons, text formats)
// by reserving their declared length before it reads a single element, so a variant of such a
// type declaring billions of elements asks for gigabytes of address space (untouched memory that
// a real start gets and gives back, but past the fuzzer's allocation limit). Those inputs test
// the framework's stream reader, not Ohmix, which stores colours and no other variants. Kept:
// the colour, the other paint types a damaged colour key may hold (brush, pixmap), plain numbers
// and a named map; inputs with a variant of any other type are left out.
int escapedByte(const QByteArray &text, qsizetype *at)
{
    if (*at >= text.size())
        return -1;
    const char c = text.at((*at)++);
    if (c != '\\' || *at >= text.size())
        return static_cast<unsigned char>(c);
    const char e = text.at((*at)++);
    if (e == '0')
        return 0;
    if (e != 'x')
        return static_cast<unsigned char>(e);
    int value = 0;
    for (int digits = 0; digits < 2 && *at < text.size() && std::isxdigit(static_cast<unsigned char>(text.at(*at)));
         ++digits)
        value = value * 16 + QByteArray(1, text.at((*at)++)).toInt(nullptr, 16);
    return value;
}

bool reservesDeclaredLength(const QByteArray &text)
{
    static const QByteArray variant = QByteArrayLiteral("@Variant(");
    constexpr quint32 Bool = 1, Double = 6, Pixmap = 65, Brush = 66, Colour = 67, NamedType = 127;
    for (qsizetype at = text.indexOf(variant); at >= 0; at = text.indexOf(variant, at + 1)) {
        qsizetype p = at + variant.size();
        quint32 type = 0;
        for (int i = 0; i < 4; ++i)
            type = type << 8 | quint32(qMax(0, escapedByte(text, &p)));
        const bool kept = (type >= Bool && type <= Double) || type == Pixmap || type == Brush || type == Colour
                          || (type == NamedType && text.mid(p, 32).contains("QVariantMap"));
        if (!kept)
            return true;
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureWidgetApplication();
    if (reservesDeclaredLength(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    static QTemporaryDir base;
    static int run = 0;
    check(base.isValid(), "no temporary directory");
    QCoreApplication::setOrganizationName(QStringLiteral("Ohmix"));
    QCoreApplication::setApplicationName(QStringLiteral("Ohmix"));

    // A directory of its own for every input: the framework caches settings files by path.
    const QString dir = base.path() + QLatin1Char('/') + QString::number(run++);
    check(QDir().mkpath(dir + QLatin1String("/Ohmix")), "cannot make the configuration directory");
    {
        QFile file(dir + QLatin1String("/Ohmix/Ohmix.conf"));
        check(file.open(QIODevice::WriteOnly), "cannot write the configuration file");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);

    // The pages live for the whole run, as in the program; each input gets a new store.
    static Pages *pages = new Pages;
    {
        Settings config;
        const QStringList keys = QSettings().allKeys();
        for (const QString &key : keys) {
            config.getInt(key, 1);
            config.getBool(key, true);
            config.getString(key, QStringLiteral("x"));
            config.getColor(key, Qt::red);
        }
        welcome::notices(config);

        pages->showAndApply(&config);
        storeTheRest(config);
        config.flush();
        check(config.customColors().size() <= Settings::MaxCustomColors, "more custom colours than the dialog has");
    }
    const QVariantMap first = storedValues();
    checkMeterSettings(Settings().port());
    checkRecorderSettings(*pages);

    {
        Settings config;
        pages->showAndApply(&config);
        storeTheRest(config);
        config.flush();
    }
    check(sameStored(first, storedValues()), "showing and applying the applied values changed them");

    QDir(dir).removeRecursively();
    return 0;
}
