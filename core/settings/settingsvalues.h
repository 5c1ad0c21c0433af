// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's settings as plain values, one struct per area. Settings reads and writes
// them under their configuration keys; each preference page edits a copy of its struct;
// the dialog compares the copies with the settings in force and the controller applies
// only the areas that changed. The one table of settings.cpp names each member's key; the
// structs' comparisons walk it too. Member initialisers are the read defaults (what a missing
// key gives); factory() gives the Factory defaults button's values where they differ.
// Widget-free: Qt Core only.

#include "core/settings/engnumber.h"
#include "core/settings/timeunit.h"

#include <QColor>
#include <QFlags>
#include <QMetaType>
#include <QRect>
#include <QString>
#include <QTime>
#include <QVector>

struct MqttUrl;

// The meter page: serial line, protocol, model and what the meter sends.
struct PortSettings
{
    QString device;            // as typed or chosen; empty: none stored
    QString model;             // a model name of the table, or "Manual"
    int baudIndex = 0;         // index into the baud list (600 baud)
    int bits = 7;              // 5..8
    int stopBits = 2;          // 1..2
    int parity = 0;            // QSerialPort::Parity code: 0 none, 2 even, 3 odd
    bool externalSetup = false;
    int dataFormat = 0;        // ReadEvent::DataFormat
    int displayIndex = 1;      // display combo index (4000 counts)
    int numValues = 1;
    bool rts = true;
    bool cts = false;
    bool dsr = false;
    bool dtr = false;
    bool reconnect = true;     // open a lost meter again by itself

    // Whether two settings open the port the same way: device, line, modem lines and
    // protocol. Model name, display, number of values and reconnecting need no new
    // connection.
    bool sameConnection(const PortSettings &o) const
    {
        return device == o.device && baudIndex == o.baudIndex && bits == o.bits && stopBits == o.stopBits
            && parity == o.parity && externalSetup == o.externalSetup && dataFormat == o.dataFormat
            && rts == o.rts && cts == o.cts && dsr == o.dsr && dtr == o.dtr;
    }
    // Every member of the key table alike.
    bool operator==(const PortSettings &o) const;
    bool operator!=(const PortSettings &o) const { return !(*this == o); }
};

// The LCD display's look (which digits it has comes with the meter).
struct DisplaySettings
{
    bool showBar = true;
    bool showMinMax = true;
    QColor background = QColor(212, 220, 207);
    QColor text = QColor(0, 0, 0);

    // Every member of the key table alike.
    bool operator==(const DisplaySettings &o) const;
    bool operator!=(const DisplaySettings &o) const { return !(*this == o); }
};

// The recorder page: sampling and what starts the recorder.
struct RecorderSettings
{
    enum StartMode { Manual = 0, AtTime = 1, RaisingThreshold = 2, FallingThreshold = 3 };

    int rate = 1;                      // sampling period, count of rateUnit
    int rateUnit = timeunit::Minutes;
    int time = 500;                    // maximum sampling time, count of timeUnit; 0 unlimited
    int timeUnit = timeunit::Seconds;
    int startMode = Manual;
    int hour = 0;
    int minute = 0;
    int second = 0;
    QString raisingThreshold = QStringLiteral("0.0"); // engineering text, as typed
    QString fallingThreshold = QStringLiteral("0.0");

    int sampleRateTenths() const { return timeunit::toTenths(rate, rateUnit); }
    int sampleTimeTenths() const { return timeunit::toTenths(time, timeUnit); }
    QTime startTime() const { return QTime(hour, minute, second, 0); }
    double raising() const { return engnumber::toDouble(raisingThreshold); }
    double falling() const { return engnumber::toDouble(fallingThreshold); }

    // Every member of the key table alike.
    bool operator==(const RecorderSettings &o) const;
    bool operator!=(const RecorderSettings &o) const { return !(*this == o); }
};

// The scale page: vertical scale and time window.
struct ScaleSettings
{
    bool automatic = true;
    bool includeZero = true;
    QString minimum = QStringLiteral("-3.999"); // engineering text, as typed
    QString maximum = QStringLiteral("3.999");
    int size = 600;                             // visible window, count of sizeUnit
    int sizeUnit = timeunit::Seconds;
    int length = 3600;                          // recorder length, count of lengthUnit
    int lengthUnit = timeunit::Seconds;

    double minimumValue() const { return engnumber::toDouble(minimum); }
    double maximumValue() const { return engnumber::toDouble(maximum); }
    int windowSeconds() const { return timeunit::toSeconds(size, sizeUnit); }
    int lengthSeconds() const { return timeunit::toSeconds(length, lengthUnit); }

    // Every member of the key table alike.
    bool operator==(const ScaleSettings &o) const;
    bool operator!=(const ScaleSettings &o) const { return !(*this == o); }
};

// The graph page: the recorder's colours, the data curve's style and the crosshair.
struct GraphStyle
{
    QColor background = QColor(255, 255, 255);
    QColor grid = QColor(160, 160, 164);
    QColor data = QColor(0, 0, 255);
    QColor cursor = QColor(0, 0, 0);
    QColor startTrigger = QColor(255, 0, 255);
    QColor externalTrigger = QColor(0, 255, 255);
    int lineMode = 1;  // "Solid line"
    int pointMode = 0; // "No points"
    int lineWidth = 2;
    bool crosshair = true;

    // Every member of the key table alike.
    bool operator==(const GraphStyle &o) const;
    bool operator!=(const GraphStyle &o) const { return !(*this == o); }
};

// The integration page.
struct IntegrationSettings
{
    bool show = false;
    QColor color = QColor(0, 0, 128);
    QColor thresholdColor = QColor(0, 0, 128);
    int lineMode = 0;  // "No line"
    int pointMode = 1; // "Circle"
    int lineWidth = 2;
    QString scale = QStringLiteral("1.0"); // engineering texts, as typed
    QString offset = QStringLiteral("0.0");
    QString threshold = QStringLiteral("0.0");

    // Factory defaults: a finer scale and a thinner line than a missing key gives.
    static IntegrationSettings factory()
    {
        IntegrationSettings s;
        s.scale = QStringLiteral("0.1");
        s.lineWidth = 1;
        return s;
    }
    double scaleValue() const { return engnumber::toDouble(scale); }
    double offsetValue() const { return engnumber::toDouble(offset); }
    double thresholdValue() const { return engnumber::toDouble(threshold); }

    // Every member of the key table alike.
    bool operator==(const IntegrationSettings &o) const;
    bool operator!=(const IntegrationSettings &o) const { return !(*this == o); }
};

// The external command page.
struct ExternalSettings
{
    bool enabled = false;
    bool raising = true;      // the edge that launches: raising, else falling
    QString raisingThreshold; // engineering texts, as typed; empty is 0
    QString fallingThreshold;
    bool disconnect = false;
    QString command;

    // Factory defaults: the thresholds are filled in.
    static ExternalSettings factory()
    {
        ExternalSettings s;
        s.raisingThreshold = QStringLiteral("0");
        s.fallingThreshold = QStringLiteral("0.1");
        return s;
    }
    // The threshold of the selected edge.
    double threshold() const { return engnumber::toDouble(raising ? raisingThreshold : fallingThreshold); }

    // Every member of the key table alike.
    bool operator==(const ExternalSettings &o) const;
    bool operator!=(const ExternalSettings &o) const { return !(*this == o); }
};

// The GUI page without the display's look: behaviour, geometry, toolbars, tips.
struct GuiSettings
{
    bool saveWindowPosition = true;
    bool saveWindowSize = true;
    bool alertUnsavedData = true;
    bool textLabels = true;
    bool showDisplay = true; // the Display toolbar
    bool dmmToolbar = true;
    bool graphToolbar = true;
    bool fileToolbar = true;
    bool helpToolbar = true;
    bool showTip = true;

    // Every member of the key table alike.
    bool operator==(const GuiSettings &o) const;
    bool operator!=(const GuiSettings &o) const { return !(*this == o); }
};

// The meter page's "Publish readings": the window's meter to an MQTT broker, each reading on
// PREFIX/reading, as ohmix-log --publish does. No password is stored: a broker that asks for
// one gets it from the environment variable OHMIX_MQTT_PASSWORD, so that the settings file
// holds no secret.
struct PublishSettings {
    bool enabled = false;
    QString broker;                           // mqtt[s]://[USER@]HOST[:PORT], without the prefix
    QString prefix = QStringLiteral("ohmix"); // one or more topic levels: "lab/bench1/dmm"
    QString caFile;                           // mqtts: the CA to check the broker against; empty: the system's
    QString certFile;                         // mqtts: a client certificate and its key
    QString keyFile;
    bool haDiscovery = false; // the retained Home Assistant discovery message on every connect

    // The broker address with the prefix, as MqttUrl::parse reads it: "mqtt://host/lab/dmm".
    QString address() const;
    // Takes address() apart into *url. False, and *error says why (translated), when it is
    // no broker address or holds a password (which would then stand in the settings file).
    bool parse(MqttUrl *url, QString *error) const;

    // Every member of the key table alike.
    bool operator==(const PublishSettings &o) const;
    bool operator!=(const PublishSettings &o) const { return !(*this == o); }
};

// What the program keeps between runs beside the preference pages: where the window was
// (frame position, window size), the dialog's last page and the tip shown last. Stored at
// once when they change, and again at the end.
struct SessionSettings {
    int x = 0;
    int y = 0;
    int width = 500;
    int height = 350;
    int lastPage = 2; // the preferences dialog's page id; the meter page
    int tipId = 0;

    QRect rect() const { return QRect(x, y, width, height); }
    void setRect(const QRect &r)
    {
        x = r.x();
        y = r.y();
        width = r.width();
        height = r.height();
    }
    // Every member of the key table alike.
    bool operator==(const SessionSettings &o) const;
    bool operator!=(const SessionSettings &o) const { return !(*this == o); }
};

// The recording's file dialogs: the last file saved or opened, whose folder they offer next.
struct RecentFiles {
    QString lastPath; // absolute
};

// The printer's setup as the print dialog left it, in the stored numbers.
struct PrinterSettings {
    int pageSize = 0;    // the files' page-size numbering (Settings::storedPageSizeNumber), A4
    int orientation = 0; // QPageLayout::Orientation: portrait
    int colorMode = 1;   // QPrinter::ColorMode: colour
    QString name = QStringLiteral("lp");
    QString fileName;
    bool printToFile = false; // to fileName as PDF, else to the printer name

    // Every member of the key table alike.
    bool operator==(const PrinterSettings &o) const;
    bool operator!=(const PrinterSettings &o) const { return !(*this == o); }
};

// The configuration format that wrote the file (0, 84 for this program); 0, 0 when the
// file has no stamp.
struct FormatStamp {
    int version = 0;
    int revision = 0;
};

// One flag per struct.
enum class SettingsArea {
    Port = 0x01,
    Display = 0x02,
    Recorder = 0x04,
    Scale = 0x08,
    Graph = 0x10,
    Integration = 0x20,
    External = 0x40,
    Gui = 0x80,
    Publish = 0x100,
};
Q_DECLARE_FLAGS(SettingsAreas, SettingsArea)
Q_DECLARE_OPERATORS_FOR_FLAGS(SettingsAreas)

// Every area at once.
struct ProgramSettings
{
    PortSettings port;
    DisplaySettings display;
    RecorderSettings recorder;
    ScaleSettings scale;
    GraphStyle graph;
    IntegrationSettings integration;
    ExternalSettings external;
    GuiSettings gui;
    PublishSettings publish;

    static constexpr SettingsAreas all()
    {
        return SettingsAreas(SettingsArea::Port) | SettingsArea::Display | SettingsArea::Recorder | SettingsArea::Scale
             | SettingsArea::Graph | SettingsArea::Integration | SettingsArea::External | SettingsArea::Gui
             | SettingsArea::Publish;
    }

    // The areas in which next differs from this.
    SettingsAreas changedIn(const ProgramSettings &next) const
    {
        SettingsAreas areas;
        areas.setFlag(SettingsArea::Port, port != next.port);
        areas.setFlag(SettingsArea::Display, display != next.display);
        areas.setFlag(SettingsArea::Recorder, recorder != next.recorder);
        areas.setFlag(SettingsArea::Scale, scale != next.scale);
        areas.setFlag(SettingsArea::Graph, graph != next.graph);
        areas.setFlag(SettingsArea::Integration, integration != next.integration);
        areas.setFlag(SettingsArea::External, external != next.external);
        areas.setFlag(SettingsArea::Gui, gui != next.gui);
        areas.setFlag(SettingsArea::Publish, publish != next.publish);
        return areas;
    }
};

Q_DECLARE_METATYPE(SettingsAreas)
Q_DECLARE_METATYPE(ProgramSettings)
