// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/preferences/prefwidget.h"
#include "core/settings/settingsvalues.h"
#include "core/meter/readevent.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
namespace Ui {
class UIDmmPrefs;
}

// The meter settings page: a model from the built-in table, or the serial line and
// protocol set by hand; meter description files can be loaded and saved.
class DmmPrefs : public PrefWidget
{
    Q_OBJECT

public:
    explicit DmmPrefs(QWidget *parent = nullptr);
    ~DmmPrefs() override;

    // The page's copy: shown (a model of the table then sets its line and protocol;
    // an index that names no item shows the read default), and handed back as the
    // widgets hold it now.
    void setValues(const PortSettings &values);
    PortSettings values() const;

    // The "Publish readings" group's copy, shown and handed back. Its address (broker and
    // prefix together) must parse as a broker address without a password
    // (PublishSettings::parse); while it does not, and is not left empty, publishError() says
    // why under the field, and the group hands back the settings in force (the store's)
    // instead, but for the check box turned off: so a password typed in never reaches the
    // settings file, and publishing can always be turned off.
    void setPublishValues(const PublishSettings &values);
    PublishSettings publishValues() const;
    // Why the address is refused; also why a group turned on cannot publish (no broker
    // address). Empty otherwise.
    QString publishError() const;

    // Why the port field's name is refused: a remote meter's broker address with a password,
    // which the settings file would keep. values() then hands back the device in force.
    // Empty otherwise.
    QString portError() const;

    // The values the page offers, read from its widgets.
    QString port() const;     // the device the port field shows, typed or chosen
    QString model() const;    // the model combo's text
    int speed() const;        // baud rate
    int bits() const;         // 5..8
    int stopBits() const;     // 1..2
    int parity() const;       // QSerialPort::Parity code: 0 none, 2 even, 3 odd
    bool rts() const;
    bool cts() const;
    bool dsr() const;
    bool dtr() const;
    bool externalSetup() const;
    bool reconnect() const;   // open a lost meter again by itself
    ReadEvent::DataFormat format() const;
    int display() const;      // display combo index
    int numValues() const;
    // Table rows of the confirmed models for the about box.
    QString deviceListText() const;

    // Replaces the list of enumerated ports (construction lists those present then: the
    // serial ports and the USB-HID cables known by their IDs, core/transport/transportfactory.h).
    // The popup shows each port's description beside its name. The port the field shows is kept.
    struct ListedPort {
        QString name;
        QString description;
    };
    void setPorts(const QList<ListedPort> &ports);
    void setPortNames(const QStringList &names); // ports without descriptions

    // File work of the load and save buttons, without their dialogs. Both remember the
    // file's directory and show its name. Return false when the file cannot be read
    // or written; the form is then unchanged.
    bool loadDescription(const QString &path);
    bool saveDescription(const QString &path);

public slots:
    void defaultsSLOT() override;
    void factoryDefaultsSLOT() override;
    void applySLOT() override;

private slots:
    void on_ui_model_activated(int position);
    void on_ui_load_clicked();
    void on_ui_save_clicked();
    void on_ui_externalSetup_toggled();
    // The address or the group's check box changed: the message under the address follows.
    void updatePublishError();
    // The port field's text changed: the message under it follows.
    void updatePortError();
    // Listens on the port field's device and, on a pick, fills the page from what it found.
    void detectSLOT();

private:
    void setPortText(const QString &device);
    void updateLineSettingsEnabled();
    // The group as the widgets hold it, refused address or not.
    PublishSettings shownPublishValues() const;
    // A browse button's file dialog for a TLS file field.
    void browseFile(QLineEdit *field, const QString &title);

    Ui::UIDmmPrefs *ui;
    QStandardItemModel *m_ports; // name, description
    QCheckBox *m_reconnect;
    QLabel *m_portError; // under the port field, shown while its name is refused
    QString m_lastDir;
};
