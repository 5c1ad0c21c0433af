// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/dmmprefs.h"

#include "core/settings/settings.h"
#include "ui/preferences/configdlg.h"
#include "ui/preferences/detectdialog.h"
#include "core/meter/metermodels.h"
#include "tests/support/simmeter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <limits>
#include <memory>

namespace {
const QStringList listedPorts{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0"), QStringLiteral("ttyUSB1")};
}

// Each test gets its own configuration directory, store and page; the page lists a
// fixed set of ports so that the machine's serial devices do not matter.
class TstDmmPrefs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<DmmPrefs> m_page;

    template <typename T> T *w(const char *name) const
    {
        T *widget = m_page->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QComboBox *combo(const char *name) const { return w<QComboBox>(name); }
    // The user picks a model in the combo box.
    void chooseModel(const QString &name)
    {
        QComboBox *model = combo("ui_model");
        const int position = model->findText(name);
        QVERIFY2(position >= 0, qPrintable(name));
        model->setCurrentIndex(position);
        emit model->activated(position);
    }
    // Calls answer with the open Detect dialog every 20 ms until it closes; a dialog still open
    // after 40 s is cancelled so that a failing test does not hang.
    void answerDetectDialog(std::function<void(DetectDialog *)> answer)
    {
        auto *timer = new QTimer(m_page.get());
        auto *clock = new QElapsedTimer;
        clock->start();
        connect(timer, &QTimer::timeout, timer, [this, timer, clock, answer] {
            auto *dialog = m_page->findChild<DetectDialog *>();
            if (!dialog || !dialog->isVisible())
                return;
            if (clock->elapsed() > 40000)
                dialog->reject();
            else
                answer(dialog);
            if (!dialog->isVisible()) {
                timer->deleteLater();
                delete clock;
            }
        });
        timer->start(20);
    }
    bool shown(const char *name) const { return w<QWidget>(name)->isVisibleTo(m_page.get()); }
    // On the publishing tab, whichever tab is in front.
    bool publishShown(const char *name) const { return w<QWidget>(name)->isVisibleTo(w<QWidget>("ui_publishTab")); }
    // Fills the store with a complete manual configuration, as an earlier apply did.
    void storeManual(int parityCode)
    {
        m_settings->set(QStringLiteral("Port settings/device"), QStringLiteral("ttyUSB1"));
        m_settings->set(QStringLiteral("Port settings/baud"), 5);
        m_settings->set(QStringLiteral("Port settings/bits"), 8);
        m_settings->set(QStringLiteral("Port settings/stop-bits"), 1);
        m_settings->set(QStringLiteral("Port settings/parity"), parityCode);
        m_settings->set(QStringLiteral("DMM/display"), 9);
        m_settings->set(QStringLiteral("DMM/external-setup"), false);
        m_settings->set(QStringLiteral("DMM/data-format"), int(ReadEvent::VC870));
        m_settings->set(QStringLiteral("DMM/number-of-values"), 2);
        m_settings->set(QStringLiteral("DMM/model"), QStringLiteral("Manual"));
        m_settings->flush();
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Ohmix"));
        QCoreApplication::setApplicationName(QStringLiteral("Ohmix"));
    }

    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->path() + QLatin1String("/config"));
        m_settings.reset(new Settings);
        m_page.reset(new DmmPrefs);
        m_page->setConfig(m_settings.get());
        m_page->setPortNames(listedPorts);
    }

    void cleanup()
    {
        m_page.reset();
        m_settings.reset();
        m_dir.reset();
    }

    // Detect on the page: the dialog (answered here instead of by a user) listens on the port
    // field's device, and the pick fills the page; the store stays as it was until OK.
    void detectFillsThePage_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("pick"); // a model, or empty for the found settings by hand
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("bits");
        QTest::newRow("a model that fits") << "VC820" << "Voltcraft VC 820" << "Voltcraft VC 820" << int(ReadEvent::VC820)
                                           << 2400 << 8;
        QTest::newRow("the found settings by hand") << "QM1537" << QString() << "Manual settings"
                                                    << int(ReadEvent::QM1537) << 2400 << 8;
    }

    void detectFillsThePage()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, pick);
        SimMeter sim;
        const QString link = m_dir->filePath(QStringLiteral("meter"));
        QVERIFY(sim.start(link, {QStringLiteral("--protocol"), protocol, QStringLiteral("--strict-line")}));
        combo("port")->setEditText(link);
        storeManual(3);
        const QVariant storedBaud = QSettings().value(QStringLiteral("Port settings/baud"));

        // The dialog is modal: it is answered from within its own event loop.
        detection::Result result;
        int picked = 0;
        answerDetectDialog([&](DetectDialog *dialog) {
            if (!dialog->hasResult())
                return;
            result = dialog->result();
            auto *choices = dialog->findChild<QListWidget *>();
            const QList<QListWidgetItem *> items = !choices ? QList<QListWidgetItem *>()
                                                   : pick.isEmpty() ? QList<QListWidgetItem *>{choices->item(choices->count() - 1)}
                                                                    : choices->findItems(pick, Qt::MatchExactly);
            picked = items.size();
            if (picked == 1) {
                choices->setCurrentItem(items.first());
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        w<QPushButton>("ui_detect")->click();
        QCOMPARE(result.outcome, detection::Result::Found);
        QCOMPARE(picked, 1);

        QTEST(m_page->model(), "model");
        QTEST(int(m_page->format()), "format");
        QTEST(m_page->speed(), "speed");
        QTEST(m_page->bits(), "bits");
        QCOMPARE(m_page->parity(), 0);
        QCOMPARE(m_page->stopBits(), 1);
        QCOMPARE(m_page->port(), link);
        QCOMPARE(QSettings().value(QStringLiteral("Port settings/baud")), storedBaud);
        QCOMPARE(QSettings().value(QStringLiteral("DMM/data-format")), QVariant(int(ReadEvent::VC870)));
    }

    // Cancel while listening leaves the page as it was.
    void detectCancelledChangesNothing()
    {
        m_page->defaultsSLOT();
        bool running = false;
        answerDetectDialog([&](DetectDialog *dialog) {
            running = dialog->detector()->isRunning();
            dialog->reject();
        });
        w<QPushButton>("ui_detect")->click();
        QVERIFY(running);
        QCOMPARE(m_page->speed(), 600);
        QCOMPARE(m_page->format(), ReadEvent::Metex14Polling);
    }

    void pageDescribesItself()
    {
        QCOMPARE(m_page->label(), QStringLiteral("Multimeter settings"));
        QCOMPARE(m_page->description(),
                 QStringLiteral("<b>Here you can configure the serial port and protocol for your DMM. There is also "
                                "a number of predefined models.</b>"));
        QVERIFY(m_page->pixmap() != nullptr);
        QComboBox *model = combo("ui_model");
        QCOMPARE(model->count(), metermodels::count() + 1);
        QCOMPARE(model->itemText(0), QStringLiteral("Manual settings"));
        QCOMPARE(model->itemText(38), QStringLiteral("TekPower TP4000ZC"));
        QCOMPARE(combo("protocolCombo")->count(), ReadEvent::FormatCount);
        QCOMPARE(combo("protocolCombo")->itemText(ReadEvent::VC820), ReadEvent::formatText(ReadEvent::VC820));
        QCOMPARE(combo("displayCombo")->itemText(8), QStringLiteral("6000"));
        QVERIFY(!shown("message2"));
        QVERIFY(!w<QLineEdit>("ui_filename")->isEnabled());
        QVERIFY(w<QLineEdit>("ui_filename")->isReadOnly());
        QCOMPARE(m_page->deviceListText(), metermodels::confirmedModelsText());
    }

    void missingKeysShowReadDefaults()
    {
        m_page->defaultsSLOT();
        QCOMPARE(m_page->port(), QStringLiteral("ttyS0")); // no stored device: the first listed port stays
        QCOMPARE(m_page->speed(), 600);
        QCOMPARE(m_page->bits(), 7);
        QCOMPARE(m_page->stopBits(), 2);
        QCOMPARE(m_page->parity(), 0);
        QCOMPARE(m_page->display(), 1);
        QCOMPARE(m_page->externalSetup(), false);
        QCOMPARE(m_page->format(), ReadEvent::Metex14Polling);
        QCOMPARE(m_page->numValues(), 1);
        QCOMPARE(m_page->model(), QStringLiteral("Manual settings"));
        QVERIFY(m_page->reconnect());
        QVERIFY(shown("message"));
        QVERIFY(!shown("message2"));
    }

    // Reconnecting is the user's choice, not the meter's: any model leaves it alone, it is
    // stored in the configuration and no description file carries it.
    void reconnectIsTheUsersChoice()
    {
        m_page->defaultsSLOT();
        QCheckBox *reconnect = w<QCheckBox>("ui_reconnect");
        QCOMPARE(reconnect->text(), QStringLiteral("Reconnect automatically"));
        reconnect->setChecked(false);
        chooseModel(QStringLiteral("Voltcraft VC 870"));
        QVERIFY(reconnect->isEnabled());
        QVERIFY(!m_page->reconnect());
        m_page->applySLOT();
        m_settings->flush();
        QCOMPARE(m_settings->getBool(QStringLiteral("DMM/reconnect"), true), false);

        const QString path = m_dir->path() + QLatin1String("/meter.ini");
        QVERIFY(m_page->saveDescription(path));
        QVERIFY(!QSettings(path, QSettings::IniFormat).contains(QStringLiteral("DMM/reconnect")));
        reconnect->setChecked(true);
        QVERIFY(m_page->loadDescription(path));
        QVERIFY(m_page->reconnect());

        m_page->defaultsSLOT();
        QVERIFY(!m_page->reconnect());
        m_page->factoryDefaultsSLOT();
        QVERIFY(m_page->reconnect());
    }

    void offeredLineValues_data()
    {
        QTest::addColumn<int>("baudIndex");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("bitsIndex");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("stopIndex");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("parityIndex");
        QTest::addColumn<int>("parityCode");
        QTest::newRow("600 5N1") << 0 << 600 << 0 << 5 << 0 << 1 << 0 << 0;
        QTest::newRow("1800 6E2") << 2 << 1800 << 1 << 6 << 1 << 2 << 1 << 2;
        QTest::newRow("19200 8O1") << 6 << 19200 << 3 << 8 << 0 << 1 << 2 << 3;
        QTest::newRow("9600 7N2") << 5 << 9600 << 2 << 7 << 1 << 2 << 0 << 0;
    }

    void offeredLineValues()
    {
        QFETCH(int, baudIndex);
        QFETCH(int, baud);
        QFETCH(int, bitsIndex);
        QFETCH(int, bits);
        QFETCH(int, stopIndex);
        QFETCH(int, stopBits);
        QFETCH(int, parityIndex);
        QFETCH(int, parityCode);
        combo("baudRate")->setCurrentIndex(baudIndex);
        combo("bitsCombo")->setCurrentIndex(bitsIndex);
        combo("stopBitsCombo")->setCurrentIndex(stopIndex);
        combo("parityCombo")->setCurrentIndex(parityIndex);
        QCOMPARE(m_page->speed(), baud);
        QCOMPARE(m_page->bits(), bits);
        QCOMPARE(m_page->stopBits(), stopBits);
        QCOMPARE(m_page->parity(), parityCode);
    }

    void choosingModelCopiesRowAndLocksForm()
    {
        m_page->defaultsSLOT();
        w<QCheckBox>("uirts")->setChecked(true);
        w<QLineEdit>("ui_filename")->setText(QStringLiteral("old.ini"));
        chooseModel(QStringLiteral("Radioshack 22-812"));
        QCOMPARE(combo("baudRate")->currentText(), QStringLiteral("4800 baud"));
        QCOMPARE(m_page->format(), ReadEvent::RS22812);
        QCOMPARE(combo("bitsCombo")->currentText(), QStringLiteral("8 bits"));
        QCOMPARE(combo("stopBitsCombo")->currentText(), QStringLiteral("1 Stop bit"));
        QCOMPARE(combo("parityCombo")->currentText(), QStringLiteral("None"));
        QCOMPARE(combo("displayCombo")->currentText(), QStringLiteral("4000"));
        QCOMPARE(m_page->numValues(), 1);
        QVERIFY(m_page->cts() && m_page->dsr() && m_page->dtr());
        QVERIFY(!m_page->rts());
        QVERIFY(!m_page->externalSetup());
        QVERIFY(w<QLineEdit>("ui_filename")->text().isEmpty());
        for (const char *name : {"baudRate", "bitsCombo", "parityCombo", "stopBitsCombo", "displayCombo",
                                 "ui_baudLabel", "ui_protocol", "ui_numValues", "ui_externalSetup", "uirts", "uicts",
                                 "uidsr", "uidtr", "ui_load", "ui_save", "ui_filename"})
            QVERIFY2(!w<QWidget>(name)->isEnabled(), name);
        QVERIFY(combo("port")->isEnabled());
        QVERIFY(!shown("message"));
        QVERIFY(!shown("message2"));
    }

    void unconfirmedAndManualNotices()
    {
        chooseModel(QStringLiteral("*Voltcraft VC 655"));
        QVERIFY(shown("message2"));
        QVERIFY(!shown("message"));
        QCOMPARE(m_page->format(), ReadEvent::Voltcraft15);

        chooseModel(QStringLiteral("Manual settings"));
        QVERIFY(shown("message"));
        QVERIFY(!shown("message2"));
        for (const char *name : {"baudRate", "bitsCombo", "parityCombo", "stopBitsCombo", "displayCombo",
                                 "ui_protocol", "ui_numValues", "ui_externalSetup", "uirts", "uicts", "uidsr",
                                 "uidtr", "ui_load", "ui_save", "ui_filename"})
            QVERIFY2(w<QWidget>(name)->isEnabled(), name);
        // Manual settings keep what the model put there.
        QCOMPARE(m_page->format(), ReadEvent::Voltcraft15);
    }

    void externalSetupLocksLineCombosOnlyForManual()
    {
        const char *const lineCombos[] = {"baudRate", "bitsCombo", "stopBitsCombo", "parityCombo"};
        m_page->defaultsSLOT();
        w<QCheckBox>("ui_externalSetup")->setChecked(true);
        for (const char *name : lineCombos)
            QVERIFY2(!w<QWidget>(name)->isEnabled(), name);
        QVERIFY(combo("displayCombo")->isEnabled());
        w<QCheckBox>("ui_externalSetup")->setChecked(false);
        for (const char *name : lineCombos)
            QVERIFY2(w<QWidget>(name)->isEnabled(), name);

        chooseModel(QStringLiteral("Voltcraft VC 820"));
        w<QCheckBox>("ui_externalSetup")->setChecked(true);
        w<QCheckBox>("ui_externalSetup")->setChecked(false);
        for (const char *name : lineCombos)
            QVERIFY2(!w<QWidget>(name)->isEnabled(), name);

        // Back to manual with the box checked: the line combos stay locked.
        w<QCheckBox>("ui_externalSetup")->setChecked(true);
        chooseModel(QStringLiteral("Manual settings"));
        for (const char *name : lineCombos)
            QVERIFY2(!w<QWidget>(name)->isEnabled(), name);
    }

    void storedExternalSetupLocksCombosAfterReload()
    {
        storeManual(0);
        m_settings->set(QStringLiteral("DMM/external-setup"), true);
        m_settings->flush();
        m_page->defaultsSLOT();
        QVERIFY(m_page->externalSetup());
        QVERIFY(!combo("baudRate")->isEnabled());
        QVERIFY(!combo("parityCombo")->isEnabled());
    }

    void storedParity_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("warns");
        QTest::newRow("none") << 0 << "None" << false;
        QTest::newRow("even") << 2 << "Even" << false;
        QTest::newRow("odd") << 3 << "Odd" << false;
        QTest::newRow("combo index 1 is no parity code") << 1 << "None" << true;
        QTest::newRow("mark parity") << 5 << "None" << true;
    }

    void storedParity()
    {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(bool, warns);
        storeManual(stored);
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, "Wrong parity value. Using None");
        m_page->defaultsSLOT();
        QCOMPARE(combo("parityCombo")->currentText(), shown);
    }

    void applyOddParityStoresCode3()
    {
        m_page->defaultsSLOT();
        combo("parityCombo")->setCurrentIndex(2);
        m_page->applySLOT();
        m_settings->flush();
        QCOMPARE(m_settings->getInt(QStringLiteral("Port settings/parity"), -1), 3);
        combo("parityCombo")->setCurrentIndex(0);
        m_page->defaultsSLOT();
        QCOMPARE(combo("parityCombo")->currentText(), QStringLiteral("Odd"));
    }

    void storedManualSettingsShowAgain()
    {
        storeManual(2);
        m_page->defaultsSLOT();
        QCOMPARE(m_page->port(), QStringLiteral("ttyUSB1"));
        QCOMPARE(combo("port")->currentIndex(), 2);
        QCOMPARE(m_page->speed(), 9600);
        QCOMPARE(m_page->bits(), 8);
        QCOMPARE(m_page->stopBits(), 1);
        QCOMPARE(m_page->parity(), 2);
        QCOMPARE(m_page->display(), 9);
        QCOMPARE(m_page->format(), ReadEvent::VC870);
        QCOMPARE(m_page->numValues(), 2);
        QCOMPARE(m_page->model(), QStringLiteral("Manual settings"));
    }

    void appliedModelIsSelectedAgainAndOverridesStoredLine()
    {
        m_page->defaultsSLOT();
        chooseModel(QStringLiteral("*Voltcraft ME-42"));
        m_page->applySLOT();
        m_settings->flush();
        QCOMPARE(m_settings->getString(QStringLiteral("DMM/model"), QString()), QStringLiteral("*Voltcraft ME-42"));

        // Line values edited behind the page's back give way to the model's row.
        m_settings->set(QStringLiteral("Port settings/baud"), 6);
        m_settings->set(QStringLiteral("DMM/data-format"), int(ReadEvent::VC940));
        m_settings->flush();
        chooseModel(QStringLiteral("Manual settings"));
        m_page->defaultsSLOT();
        QCOMPARE(m_page->model(), QStringLiteral("*Voltcraft ME-42"));
        QCOMPARE(m_page->speed(), 600);
        QCOMPARE(m_page->format(), ReadEvent::Metex14Polling);
        QVERIFY(shown("message2"));
    }

    void unknownStoredModelMeansManual_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("Manual") << "Manual";
        QTest::newRow("other case") << "voltcraft vc 820";
        QTest::newRow("without the star") << "Voltcraft VC 630";
        QTest::newRow("removed model") << "Acme 1";
    }

    void unknownStoredModelMeansManual()
    {
        QFETCH(QString, stored);
        chooseModel(QStringLiteral("Voltcraft VC 820"));
        m_settings->set(QStringLiteral("DMM/model"), stored);
        m_settings->flush();
        m_page->defaultsSLOT();
        QCOMPARE(combo("ui_model")->currentIndex(), 0);
        QVERIFY(combo("baudRate")->isEnabled());
    }

    void factoryValuesApplyAndReadBack()
    {
        storeManual(3);
        m_page->defaultsSLOT();
        m_page->factoryDefaultsSLOT();
        // Nothing stored yet: reloading brings the stored state back.
        m_page->defaultsSLOT();
        QCOMPARE(m_page->speed(), 9600);
        QCOMPARE(m_page->parity(), 3);

        m_page->factoryDefaultsSLOT();
        m_page->applySLOT();
        m_settings->flush();
        chooseModel(QStringLiteral("Voltcraft VC 870"));
        m_page->defaultsSLOT();
        QCOMPARE(m_page->port(), QStringLiteral("ttyS0"));
        QCOMPARE(m_page->speed(), 600);
        QCOMPARE(m_page->bits(), 7);
        QCOMPARE(m_page->stopBits(), 2);
        QCOMPARE(m_page->parity(), 0);
        QCOMPARE(m_page->display(), 1);
        QCOMPARE(m_page->externalSetup(), false);
        QCOMPARE(m_page->format(), ReadEvent::Metex14Polling);
        QCOMPARE(m_page->numValues(), 1);
        QCOMPARE(m_page->model(), QStringLiteral("Manual settings"));
        QCOMPARE(m_settings->getString(QStringLiteral("DMM/model"), QString()), QStringLiteral("Manual"));
        QCOMPARE(m_settings->getInt(QStringLiteral("Port settings/bits"), 0), 7);
        QCOMPARE(m_settings->getInt(QStringLiteral("Port settings/stop-bits"), 0), 2);
    }

    // A device that is not enumerated right now (unplugged adapter, pseudo-terminal,
    // by-id path) must survive a reload and the apply that runs at every exit.
    void storedPortSurvives_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("listIndex");
        QTest::newRow("listed port is selected") << "ttyUSB0" << 1;
        QTest::newRow("unplugged adapter") << "ttyUSB7" << -1;
        QTest::newRow("by-id path") << "/dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0" << -1;
        QTest::newRow("pseudo-terminal") << "/dev/pts/4" << -1;
    }

    void storedPortSurvives()
    {
        QFETCH(QString, device);
        QFETCH(int, listIndex);
        m_settings->set(QStringLiteral("Port settings/device"), device);
        m_settings->flush();
        m_page->defaultsSLOT();
        QCOMPARE(m_page->port(), device);
        if (listIndex >= 0)
            QCOMPARE(combo("port")->currentIndex(), listIndex);
        m_page->applySLOT();
        m_settings->flush();
        QCOMPARE(m_settings->getString(QStringLiteral("Port settings/device"), QString()), device);
        // The device shows up later (adapter plugged in, list refreshed): still the same.
        m_page->setPortNames(listedPorts + QStringList{device});
        QCOMPARE(m_page->port(), device);
    }

    // Any port name may be typed in: a device not listed, a network port, a cable by serial.
    void typedPortIsApplied_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("device not listed") << "/dev/rfcomm0";
        QTest::newRow("network port") << "rfc2217://lab-pi:4001";
        QTest::newRow("hid cable by serial") << "hid:1a86:e008:0042";
        QTest::newRow("remote meter") << "mqtt://lab@broker.lan/bench1/dmm";
    }

    void typedPortIsApplied()
    {
        QFETCH(QString, typed);
        m_page->defaultsSLOT();
        QComboBox *port = combo("port");
        QVERIFY(port->isEditable());
        port->setFocus();
        port->lineEdit()->selectAll();
        QTest::keyClicks(port->lineEdit(), typed);
        QTest::keyClick(port->lineEdit(), Qt::Key_Return);
        m_page->applySLOT();
        m_settings->flush();
        QCOMPARE(m_settings->getString(QStringLiteral("Port settings/device"), QString()), typed);
        QCOMPARE(port->count(), listedPorts.size()); // typing does not add to the enumerated list
    }

    // A remote meter's broker address with a password is refused: the message says why under
    // the field, the device in force stays, and the password never reaches the settings file.
    void portWithPasswordIsRefused()
    {
        const QString inForce = QStringLiteral("/dev/ttyUSB3");
        m_settings->set(QStringLiteral("Port settings/device"), inForce);
        m_settings->flush();
        m_page->defaultsSLOT();
        QVERIFY(m_page->portError().isEmpty());

        QComboBox *port = combo("port");
        port->setEditText(QStringLiteral("mqtt://lab:s3cret@broker.lan/bench1"));
        QVERIFY2(m_page->portError().contains(QStringLiteral("OHMIX_MQTT_PASSWORD")), qPrintable(m_page->portError()));
        QVERIFY(!m_page->portError().contains(QStringLiteral("s3cret")));
        auto *message = m_page->findChild<QLabel *>(QStringLiteral("ui_portError"));
        QVERIFY(message);
        QVERIFY(message->isVisibleTo(m_page.get()));
        QCOMPARE(message->text(), m_page->portError());
        m_page->applySLOT();
        m_settings->flush();
        QCOMPARE(m_settings->getString(QStringLiteral("Port settings/device"), QString()), inForce);
        QFile file(QSettings().fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("s3cret"));

        // Without the password the name is taken, and the message goes.
        port->setEditText(QStringLiteral("mqtt://lab@broker.lan/bench1"));
        QVERIFY(m_page->portError().isEmpty());
        QVERIFY(!message->isVisibleTo(m_page.get()));
        m_page->applySLOT();
        m_settings->flush();
        QCOMPARE(m_settings->getString(QStringLiteral("Port settings/device"), QString()),
                 QStringLiteral("mqtt://lab@broker.lan/bench1"));
    }

    // The list shows what each port is beside its name; the field and the store take the name.
    void listedPortsShowWhatTheyAre()
    {
        m_page->setPorts({{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FTDI FT232R USB UART")},
                          {QStringLiteral("hid:1a86:e008:0042"), QStringLiteral("WCH HID UART (CH9325)")}});
        QComboBox *port = combo("port");
        QCOMPARE(port->count(), 2);
        QCOMPARE(port->itemText(1), QStringLiteral("hid:1a86:e008:0042"));
        const QModelIndex description = port->model()->index(1, 1);
        QCOMPARE(description.data().toString(), QStringLiteral("WCH HID UART (CH9325)"));
        auto *view = qobject_cast<QTreeView *>(port->view());
        QVERIFY(view);
        QVERIFY(!view->isColumnHidden(1));
        port->setCurrentIndex(1);
        QCOMPARE(m_page->port(), QStringLiteral("hid:1a86:e008:0042"));
        m_page->applySLOT();
        m_settings->flush();
        QCOMPARE(m_settings->getString(QStringLiteral("Port settings/device"), QString()),
                 QStringLiteral("hid:1a86:e008:0042"));
    }

    void descriptionRoundTrip()
    {
        m_page->defaultsSLOT();
        combo("port")->setCurrentIndex(2);
        combo("baudRate")->setCurrentIndex(4);
        combo("bitsCombo")->setCurrentIndex(3);
        combo("stopBitsCombo")->setCurrentIndex(0);
        combo("parityCombo")->setCurrentIndex(2);
        combo("displayCombo")->setCurrentIndex(9);
        combo("protocolCombo")->setCurrentIndex(ReadEvent::VC940);
        w<QSpinBox>("ui_numValues")->setValue(3);
        w<QCheckBox>("uirts")->setChecked(false);
        w<QCheckBox>("uicts")->setChecked(true);
        w<QCheckBox>("uidsr")->setChecked(true);
        w<QCheckBox>("uidtr")->setChecked(true);
        w<QCheckBox>("ui_externalSetup")->setChecked(true);

        const QString path = m_dir->path() + QLatin1String("/meter.ini");
        QVERIFY(m_page->saveDescription(path));
        QCOMPARE(w<QLineEdit>("ui_filename")->text(), QStringLiteral("meter.ini"));
        {
            // Port and parity are kept as list positions in a description file.
            QSettings file(path, QSettings::IniFormat);
            QCOMPARE(file.value(QStringLiteral("Port settings/device")).toInt(), 2);
            QCOMPARE(file.value(QStringLiteral("Port settings/parity")).toInt(), 2);
            QCOMPARE(file.value(QStringLiteral("Port settings/bits")).toInt(), 8);
            QCOMPARE(file.value(QStringLiteral("Port settings/stop-bits")).toInt(), 1);
            QCOMPARE(file.value(QStringLiteral("DMM/dtr")).toBool(), true);
        }

        m_page->factoryDefaultsSLOT();
        w<QCheckBox>("uirts")->setChecked(true);
        w<QCheckBox>("uicts")->setChecked(false);
        w<QLineEdit>("ui_filename")->clear();
        QVERIFY(m_page->loadDescription(path));
        QCOMPARE(w<QLineEdit>("ui_filename")->text(), QStringLiteral("meter.ini"));
        QCOMPARE(m_page->port(), QStringLiteral("ttyUSB1"));
        QCOMPARE(m_page->speed(), 4800);
        QCOMPARE(m_page->bits(), 8);
        QCOMPARE(m_page->stopBits(), 1);
        QCOMPARE(m_page->parity(), 3);
        QCOMPARE(m_page->display(), 9);
        QCOMPARE(m_page->format(), ReadEvent::VC940);
        QCOMPARE(m_page->numValues(), 3);
        QVERIFY(!m_page->rts());
        QVERIFY(m_page->cts() && m_page->dsr() && m_page->dtr());
        QVERIFY(m_page->externalSetup());
        QCOMPARE(m_page->model(), QStringLiteral("Manual settings"));
    }

    void descriptionWithMissingKeysUsesFileDefaults()
    {
        const QString path = m_dir->path() + QLatin1String("/sparse.ini");
        {
            QSettings file(path, QSettings::IniFormat);
            file.setValue(QStringLiteral("DMM/data-format"), int(ReadEvent::VC820));
        }
        combo("port")->setCurrentIndex(1);
        w<QCheckBox>("uirts")->setChecked(false);
        w<QCheckBox>("uidtr")->setChecked(true);
        QVERIFY(m_page->loadDescription(path));
        QCOMPARE(m_page->format(), ReadEvent::VC820);
        QCOMPARE(m_page->port(), QStringLiteral("ttyS0"));
        QCOMPARE(m_page->speed(), 600);
        QCOMPARE(m_page->bits(), 7);
        QCOMPARE(m_page->stopBits(), 2);
        QCOMPARE(m_page->display(), 1);
        QVERIFY(m_page->rts());
        QVERIFY(!m_page->cts() && !m_page->dsr() && !m_page->dtr());
    }

    void unreadableDescriptionChangesNothing()
    {
        combo("baudRate")->setCurrentIndex(3);
        QVERIFY(!m_page->loadDescription(m_dir->path() + QLatin1String("/missing.ini")));
        QCOMPARE(m_page->speed(), 2400);
        QVERIFY(w<QLineEdit>("ui_filename")->text().isEmpty());
        // A plain file where a directory should be: not writable, even for root.
        QFile blocker(m_dir->path() + QLatin1String("/blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!m_page->saveDescription(blocker.fileName() + QLatin1String("/meter.ini")));
        QVERIFY(w<QLineEdit>("ui_filename")->text().isEmpty());
    }

    void descriptionPortOutsideListKeepsField()
    {
        const QString path = m_dir->path() + QLatin1String("/far.ini");
        {
            QSettings file(path, QSettings::IniFormat);
            file.setValue(QStringLiteral("Port settings/device"), 9);
        }
        m_settings->set(QStringLiteral("Port settings/device"), QStringLiteral("/dev/pts/3"));
        m_settings->flush();
        m_page->defaultsSLOT();
        QVERIFY(m_page->loadDescription(path));
        QCOMPARE(m_page->port(), QStringLiteral("/dev/pts/3"));
    }

    // A damaged or hand-edited configuration or description file: values that name no
    // list entry show the read default, and the next apply stores valid values again.
    void outOfRangeValuesShowDefaults_data()
    {
        QTest::addColumn<bool>("fromDescription");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("appliedKey");
        QTest::addColumn<int>("applied");
        for (bool description : {false, true}) {
            const char *source = description ? "description" : "store";
            auto row = [&](const char *what, const char *key, const QVariant &stored, int applied) {
                QTest::addRow("%s: %s", source, what) << description << QString::fromLatin1(key) << stored
                                                      << QString::fromLatin1(key) << applied;
            };
            row("baud index 99", "Port settings/baud", 99, 0);
            row("baud index -1", "Port settings/baud", -1, 0);
            row("display 42", "DMM/display", 42, 1);
            row("data format 77", "DMM/data-format", 77, 0);
            row("data format -3", "DMM/data-format", -3, 0);
            row("data bits 42", "Port settings/bits", 42, 7);
            row("data bits INT_MIN", "Port settings/bits", std::numeric_limits<int>::min(), 7);
            row("stop bits 0", "Port settings/stop-bits", 0, 2);
            row("number of values 9", "DMM/number-of-values", 9, 4);
            row("number of values 0", "DMM/number-of-values", 0, 1);
            row("data format not a number", "DMM/data-format", QStringLiteral("VC820"), 0);
        }
        // The description keeps the parity as an index; the store keeps its code.
        QTest::newRow("description: parity index 5")
            << true << "Port settings/parity" << QVariant(5) << "Port settings/parity" << 0;
    }

    void outOfRangeValuesShowDefaults()
    {
        QFETCH(bool, fromDescription);
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, appliedKey);
        QFETCH(int, applied);
        if (fromDescription) {
            const QString path = m_dir->path() + QLatin1String("/odd.ini");
            {
                QSettings file(path, QSettings::IniFormat);
                file.setValue(key, stored);
            }
            m_page->factoryDefaultsSLOT();
            QVERIFY(m_page->loadDescription(path));
        } else {
            {
                QSettings store;
                store.setValue(key, stored);
            }
            m_page->defaultsSLOT();
        }
        for (const char *name : {"baudRate", "bitsCombo", "stopBitsCombo", "parityCombo", "displayCombo",
                                 "protocolCombo"})
            QVERIFY2(combo(name)->currentIndex() >= 0, name);
        QVERIFY(m_page->format() >= 0 && m_page->format() < ReadEvent::FormatCount);
        m_page->applySLOT();
        m_settings->flush();
        QCOMPARE(QSettings().value(appliedKey).toInt(), applied);
    }

    // The publishing group shows what is stored, hands it back unchanged and shows the read
    // defaults for the factory values; whatever the user types is what the store gets.
    void publishGroupRoundTrips()
    {
        const QVariantMap stored{{QStringLiteral("Publish/enabled"), true},
                                 {QStringLiteral("Publish/broker"), QStringLiteral("mqtts://lab@broker.lan:8884")},
                                 {QStringLiteral("Publish/prefix"), QStringLiteral("bench1/dmm")},
                                 {QStringLiteral("Publish/ca-file"), QStringLiteral("/etc/lab/ca.pem")},
                                 {QStringLiteral("Publish/cert-file"), QStringLiteral("/etc/lab/me.pem")},
                                 {QStringLiteral("Publish/key-file"), QStringLiteral("/etc/lab/me.key")},
                                 {QStringLiteral("Publish/ha-discovery"), true}};
        {
            QSettings store;
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                store.setValue(it.key(), it.value());
        }
        m_page->defaultsSLOT();
        QVERIFY(w<QGroupBox>("ui_publish")->isChecked());
        QCOMPARE(w<QLineEdit>("ui_broker")->text(), QStringLiteral("mqtts://lab@broker.lan:8884"));
        QCOMPARE(w<QLineEdit>("ui_prefix")->text(), QStringLiteral("bench1/dmm"));
        QCOMPARE(w<QLineEdit>("ui_caFile")->text(), QStringLiteral("/etc/lab/ca.pem"));
        QCOMPARE(w<QLineEdit>("ui_certFile")->text(), QStringLiteral("/etc/lab/me.pem"));
        QCOMPARE(w<QLineEdit>("ui_keyFile")->text(), QStringLiteral("/etc/lab/me.key"));
        QVERIFY(w<QCheckBox>("ui_haDiscovery")->isChecked());
        QVERIFY(m_page->publishError().isEmpty());
        QVERIFY(!publishShown("ui_publishError"));

        m_page->applySLOT();
        m_settings->flush();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            QCOMPARE(QSettings().value(it.key()).toString(), it.value().toString());

        // Typed in by the user.
        w<QLineEdit>("ui_broker")->setText(QStringLiteral("mqtt://10.0.0.7"));
        w<QLineEdit>("ui_prefix")->setText(QStringLiteral("lab/bench2"));
        w<QCheckBox>("ui_haDiscovery")->setChecked(false);
        w<QLineEdit>("ui_keyFile")->clear();
        m_page->applySLOT();
        m_settings->flush();
        const PublishSettings applied = m_settings->publish();
        QCOMPARE(applied.broker, QStringLiteral("mqtt://10.0.0.7"));
        QCOMPARE(applied.prefix, QStringLiteral("lab/bench2"));
        QVERIFY(!applied.haDiscovery);
        QVERIFY(applied.keyFile.isEmpty());
        QCOMPARE(applied.caFile, QStringLiteral("/etc/lab/ca.pem"));
        QVERIFY(applied.enabled);

        m_page->factoryDefaultsSLOT();
        QVERIFY(m_page->publishValues() == PublishSettings());
        QVERIFY(!w<QGroupBox>("ui_publish")->isChecked());
        QCOMPARE(w<QLineEdit>("ui_prefix")->text(), QStringLiteral("ohmix"));
        QVERIFY(!publishShown("ui_publishError"));
    }

    // An address that does not parse, or holds a password, is refused: the message says why
    // under the field, the settings in force stay (the password never reaches the settings
    // file), and publishing can still be turned off.
    void refusedAddress_data()
    {
        QTest::addColumn<QString>("broker");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("message"); // a part of the message shown
        QTest::newRow("password in the address") << "mqtt://lab:s3cret@broker.lan"
                                                 << "bench1"
                                                 << "set the environment variable OHMIX_MQTT_PASSWORD";
        QTest::newRow("password and port") << "mqtts://lab:s3cret@broker.lan:8884"
                                           << "bench1"
                                           << "OHMIX_MQTT_PASSWORD";
        QTest::newRow("no scheme") << "broker.lan:1883"
                                   << "bench1"
                                   << "broker.lan:1883";
        QTest::newRow("port 0") << "mqtt://broker.lan:0"
                                << "bench1"
                                << "";
        QTest::newRow("wildcard in the prefix") << "mqtt://broker.lan"
                                                << "bench/+"
                                                << "";
        QTest::newRow("no prefix") << "mqtt://broker.lan"
                                   << ""
                                   << "";
    }

    void refusedAddress()
    {
        QFETCH(QString, broker);
        QFETCH(QString, prefix);
        QFETCH(QString, message);
        PublishSettings inForce;
        inForce.enabled = true;
        inForce.broker = QStringLiteral("mqtt://old.lan:1884");
        inForce.prefix = QStringLiteral("old/prefix");
        inForce.caFile = QStringLiteral("/old/ca.pem");
        m_settings->setPublish(inForce);
        m_settings->flush();
        m_page->defaultsSLOT();
        QVERIFY(m_page->publishError().isEmpty());

        w<QLineEdit>("ui_broker")->setText(broker);
        w<QLineEdit>("ui_prefix")->setText(prefix);
        w<QLineEdit>("ui_caFile")->setText(QStringLiteral("/new/ca.pem"));
        QVERIFY(!m_page->publishError().isEmpty());
        QVERIFY2(m_page->publishError().contains(message), qPrintable(m_page->publishError()));
        QVERIFY(!m_page->publishError().contains(QStringLiteral("s3cret")));
        QVERIFY(publishShown("ui_publishError"));
        QCOMPARE(w<QLabel>("ui_publishError")->text(), m_page->publishError());

        m_page->applySLOT();
        m_settings->flush();
        QVERIFY(m_settings->publish() == inForce);
        QFile file(QSettings().fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("s3cret"));

        // Turned off, the group applies that much.
        w<QGroupBox>("ui_publish")->setChecked(false);
        QVERIFY(!m_page->publishError().isEmpty()); // the field still holds what is refused
        m_page->applySLOT();
        m_settings->flush();
        PublishSettings off = inForce;
        off.enabled = false;
        QVERIFY(m_settings->publish() == off);

        // Mended, it applies.
        w<QLineEdit>("ui_broker")->setText(QStringLiteral("mqtt://lab@broker.lan"));
        w<QLineEdit>("ui_prefix")->setText(QStringLiteral("bench1"));
        QVERIFY(m_page->publishError().isEmpty());
        QVERIFY(!publishShown("ui_publishError"));
        m_page->applySLOT();
        m_settings->flush();
        QCOMPARE(m_settings->publish().broker, QStringLiteral("mqtt://lab@broker.lan"));
        QCOMPARE(m_settings->publish().caFile, QStringLiteral("/new/ca.pem"));
    }

    // Turned on without a broker the group says what is missing; an empty field is no
    // address, so it is stored as empty, and unchecked it is no fault at all.
    void noAddressYet()
    {
        m_page->defaultsSLOT();
        QVERIFY(!publishShown("ui_publishError"));
        w<QGroupBox>("ui_publish")->setChecked(true);
        QVERIFY(publishShown("ui_publishError"));
        QVERIFY2(m_page->publishError().contains(QStringLiteral("broker's address")),
                 qPrintable(m_page->publishError()));
        m_page->applySLOT();
        m_settings->flush();
        QVERIFY(m_settings->publish().enabled);
        QVERIFY(m_settings->publish().broker.isEmpty());
        w<QGroupBox>("ui_publish")->setChecked(false);
        QVERIFY(!publishShown("ui_publishError"));
    }

    // Through the dialog: what changed on the group is the publishing area alone, and a change
    // of the meter's port is not one of publishing; a refused address changes nothing.
    void onlyTheChangedAreaIsApplied_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("areas");
        QTest::newRow("prefix") << "ui_prefix"
                                << "lab/other" << int(SettingsArea::Publish);
        QTest::newRow("broker") << "ui_broker"
                                << "mqtt://other.lan" << int(SettingsArea::Publish);
        QTest::newRow("ca file") << "ui_caFile"
                                 << "/etc/ca.pem" << int(SettingsArea::Publish);
        QTest::newRow("refused broker") << "ui_broker"
                                        << "mqtt://u:pw@other.lan" << 0;
        QTest::newRow("same prefix again") << "ui_prefix"
                                           << "lab/dmm" << 0;
    }

    void onlyTheChangedAreaIsApplied()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, areas);
        PublishSettings stored;
        stored.enabled = true;
        stored.broker = QStringLiteral("mqtt://broker.lan");
        stored.prefix = QStringLiteral("lab/dmm");
        m_settings->setPublish(stored);
        m_settings->flush();
        qRegisterMetaType<SettingsAreas>();
        ConfigDlg dialog(*m_settings);
        QCOMPARE(dialog.current().publish.broker, stored.broker);
        QSignalSpy changed(&dialog, &ConfigDlg::changed);
        auto *page = dialog.findChild<DmmPrefs *>();
        QVERIFY(page);
        auto *edit = page->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        edit->setText(text);
        dialog.on_ui_buttonBox_accepted();
        if (areas == 0) {
            QCOMPARE(changed.count(), 0);
        } else {
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.at(0).at(1).value<SettingsAreas>(), SettingsAreas(SettingsArea(areas)));
            QCOMPARE(dialog.current().publish, m_settings->publish());
        }

        // The port's change is the port's alone.
        changed.clear();
        page->findChild<QComboBox *>(QStringLiteral("port"))->setEditText(QStringLiteral("/dev/ttyACM3"));
        dialog.on_ui_buttonBox_accepted();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(1).value<SettingsAreas>(), SettingsAreas(SettingsArea::Port));
    }
};

QTEST_MAIN(TstDmmPrefs)
#include "tst_dmmprefs.moc"
