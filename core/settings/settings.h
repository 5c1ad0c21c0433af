// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/settingsvalues.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QPageSize>
#include <QRect>
#include <QString>
#include <QSet>
#include <QVariant>
#include <QVector>

#include <optional>

class QSettings;

// The program's one access point to its persistent configuration: typed reads with
// defaults straight from the store, and writes that wait in a queue until flush().
// The native per-user store of the application's organisation and name is used
// (on Linux Ohmix/Ohmix.conf in the user's configuration directory). Reads and writes
// the value structs of settingsvalues.h under their keys. Qt Core only.
class Settings : public QObject
{
    Q_OBJECT

public:
    // Configuration format written with every apply (0.8.4); the start-up check
    // compares the stored pair with it.
    static constexpr int ConfigVersion = 0;
    static constexpr int ConfigRevision = 84;

    explicit Settings(QObject *parent = nullptr);
    // As above, then copies every key of an old-format INI file at oldFilePath into the
    // store and renames that file to oldFilePath + ".old".
    Settings(QObject *parent, const QString &oldFilePath);

    // A stored value that does not convert gives the conversion's result (0, false, ...),
    // not the default; the default applies only to a missing key.
    int getInt(const QString &key, int defaultValue) const;
    bool getBool(const QString &key, bool defaultValue) const;
    QString getString(const QString &key, const QString &defaultValue) const;
    // Missing key: the default. A colour value: that colour. Anything else is converted
    // (a colour name, "#rrggbb"); what does not convert gives an invalid colour.
    QColor getColor(const QString &key, const QColor &defaultValue) const;
    // The colour a page shows for a colour key: the default during a run that has
    // converted an old file (its colours cannot be converted) until the key is written
    // in this run, and for a stored value that is no colour, so that the next apply
    // repairs the key.
    QColor shownColor(const QString &key, const QColor &defaultValue) const;

    // Queue a value; a later set of the same key replaces it. Reads do not see it
    // until flush().
    void set(const QString &key, int value);
    void set(const QString &key, bool value);
    void set(const QString &key, const QString &value);
    void set(const QString &key, const QColor &value);
    // Without this a string literal would silently pick the bool overload.
    void set(const QString &key, const char *value) { set(key, QString::fromUtf8(value)); }

    // The value structs as stored (missing keys give the structs' read defaults). The
    // setters queue every key of their struct. One table in settings.cpp names each key
    // and the member it fills; reads and writes both walk it.
    PortSettings port() const;
    void setPort(const PortSettings &s);
    DisplaySettings display() const;
    void setDisplay(const DisplaySettings &s);
    RecorderSettings recorder() const;
    void setRecorder(const RecorderSettings &s);
    ScaleSettings scale() const;
    void setScale(const ScaleSettings &s);
    GraphStyle graph() const;
    void setGraph(const GraphStyle &s);
    IntegrationSettings integration() const;
    void setIntegration(const IntegrationSettings &s);
    ExternalSettings external() const;
    void setExternal(const ExternalSettings &s);
    GuiSettings gui() const;
    void setGui(const GuiSettings &s);
    PublishSettings publish() const;
    void setPublish(const PublishSettings &s);
    ProgramSettings all() const;
    // Queues the areas named (all keys of each), and the format version.
    void setAreas(const ProgramSettings &s, SettingsAreas areas);

    // What the window keeps beside the pages, the recording's last file, the printer's
    // setup and the format stamp (Ohmix/version, Ohmix/revision).
    SessionSettings session() const;
    void setSession(const SessionSettings &s);
    RecentFiles recent() const;
    void setRecent(const RecentFiles &s);
    PrinterSettings printer() const;
    void setPrinter(const PrinterSettings &s);
    FormatStamp stamp() const;
    void setStamp(const FormatStamp &s);

    // The colour dialog's custom colours: at most MaxCustomColors are read; a colour that
    // is missing reads as white.
    static constexpr int MaxCustomColors = 16;
    QVector<QColor> customColors() const;
    void setCustomColors(const QVector<QColor> &colors);

    // Every key the structs above are stored under, with the value a missing key reads as
    // (a colour key of a page: its colour; the custom colours: all MaxCustomColors of them).
    struct KeyRow {
        QString key;
        QVariant defaultValue;
    };
    static QVector<KeyRow> keyTable();

    // The printer's page size (Printer/page-size) is stored in the numbering that the
    // files of older versions and the Qt 5 builds have (0 A4, 1 B5, 2 Letter, ...), which
    // Qt 6 reordered, so that a file reads the same in either build. A number that names
    // no size gives nothing.
    static int storedPageSizeNumber(QPageSize::PageSizeId id);
    static std::optional<QPageSize::PageSizeId> pageSizeOfStoredNumber(int number);

    // Queues this program's configuration format (ConfigVersion, ConfigRevision).
    void stampVersion();

    // Write every queued value to the store in key order, then empty the queue.
    void flush();
    // Drop every queued value.
    void discardPending();
    // Flushes, stamps the format version and writes the file to disk now, so that it
    // exists; false when it could not be written, and writeError() then says why.
    bool writeFile();
    // Why the last writeFile() failed, in words for the user ("/home/u/.config/Ohmix is
    // not a folder"); empty when it succeeded or none was tried.
    QString writeError() const { return m_writeError; }

    // The settings file existed at construction, or an old file was converted.
    bool existed() const { return m_existed; }
    // An old-format file was converted in this run.
    bool converted() const { return m_converted; }
    QString fileName() const { return m_fileName; }

    // The profile of `ohmix --profile NAME`: its own file NAME.conf beside the default one.
    // Set before the first Settings is made; empty for the default file.
    static void setProfile(const QString &name);
    static QString profile();
    // The most bytes a profile name may have in the file names' encoding: the longest file
    // named after it, the lock of its 99th journal "NAME-99.journal.lock", must fit the 255
    // bytes that a file name may have.
    static constexpr int MaxProfileNameBytes = 239;
    // A profile name is a plain file name: not empty, no folder separator, no leading dot,
    // at most MaxProfileNameBytes bytes.
    static bool validProfileName(const QString &name);

private:
    void convertOldFile(const QString &oldFilePath);

    bool m_existed = false;
    bool m_converted = false;
    QString m_fileName;
    QString m_writeError;
    QSettings *m_settings = nullptr;
    QMap<QString, QVariant> m_pending; // ordered by key, so flush writes in key order
    QSet<QString> m_written;           // keys flushed in this run
};
