#pragma once

#include <QColor>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

class QMessageBox;
class QSettings;
class QWidget;

// The program's one access point to its persistent configuration: typed reads with
// defaults straight from the store, and writes that wait in a queue until flush().
// The native per-user store of the application's organisation and name is used
// (on Linux Ohmix/Ohmix.conf in the user's configuration directory).
class Settings : public QObject
{
    Q_OBJECT

public:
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

    // Queue a value; a later set of the same key replaces it. Reads do not see it
    // until flush().
    void set(const QString &key, int value);
    void set(const QString &key, bool value);
    void set(const QString &key, const QString &value);
    void set(const QString &key, const QColor &value);
    // Without this a string literal would silently pick the bool overload.
    void set(const QString &key, const char *value) { set(key, QString::fromUtf8(value)); }

    // Write every queued value to the store in key order, then empty the queue.
    void flush();
    // Drop every queued value.
    void discardPending();

    // The settings file existed at construction, or an old file was converted.
    bool existed() const { return m_existed; }
    // An old-format file was converted in this run.
    bool converted() const { return m_converted; }
    QString fileName() const { return m_fileName; }

    // The profile of `ohmix --profile NAME`: its own file NAME.conf beside the default one.
    // Set before the first Settings is made; empty for the default file.
    static void setProfile(const QString &name);
    static QString profile();
    // A profile name is a plain file name: not empty, no folder separator, no leading dot.
    static bool validProfileName(const QString &name);

private:
    void convertOldFile(const QString &oldFilePath);

    bool m_existed = false;
    bool m_converted = false;
    QString m_fileName;
    QSettings *m_settings = nullptr;
    QMap<QString, QVariant> m_pending; // ordered by key, so flush writes in key order
};

// The welcome notices shown once at start-up, before any preference page exists.
namespace welcome {
enum Notice { FirstRun, Upgrade, Conversion };

// Which notices to show for this store, in the order they are shown.
QVector<Notice> notices(const Settings &settings);
// The message box of one notice, not yet shown; the caller owns it.
QMessageBox *createBox(Notice notice, const Settings &settings, QWidget *parent = nullptr);
// Shows the notices of notices(settings) one after another, each modal.
void show(const Settings &settings);
} // namespace welcome
