// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A scripted HID backend for the cable tests: lists the devices it is given, records every
// feature and output report sent, replays input reports and fails on demand.

#include "core/transport/hidcable.h"

#include <QMap>
#include <QPointer>

#include <functional>
#include <memory>

class FakeHidDevice : public hid::Device
{
    Q_OBJECT
public:
    QList<QByteArray> features; // sent, in order
    QList<QByteArray> writes;
    QList<QByteArray> input;     // the reports to be read, in order
    bool failAfterInput = false; // a read error once the input is read (the cable pulled out)
    bool refuseFeatures = false;
    QList<QByteArray> *featureLog = nullptr; // the backend's, across opens

    bool sendFeatureReport(const QByteArray &report) override
    {
        if (refuseFeatures)
            return false;
        features.append(report);
        if (featureLog)
            featureLog->append(report);
        return true;
    }
    bool writeReport(const QByteArray &report) override
    {
        writes.append(report);
        return true;
    }
    ReadResult readReport(QByteArray *report) override
    {
        if (!input.isEmpty()) {
            *report = input.takeFirst();
            return ReadResult::Report;
        }
        return failAfterInput ? ReadResult::Error : ReadResult::None;
    }
    QString errorText() const override { return QStringLiteral("device gone"); }

    // Queues reports and says so, as the reader thread of the real backend does.
    void deliver(const QList<QByteArray> &reports)
    {
        input += reports;
        emit reportsWaiting();
    }
    void unplug()
    {
        failAfterInput = true;
        emit reportsWaiting();
    }
};

class FakeHidBackend : public hid::Backend
{
public:
    QList<hid::DeviceInfo> devices;
    QMap<QString, OpenFailure> refusals; // paths that will not open, and why
    QPointer<FakeHidDevice> device;      // the last one opened
    QString openedPath;                  // and its path
    QList<QByteArray> featureLog;        // the feature reports of every device opened
    // Called with each device right after it is made, before the cable uses it.
    std::function<void(FakeHidDevice *)> prepare;

    QList<hid::DeviceInfo> enumerate() override { return devices; }
    std::unique_ptr<hid::Device> open(const QString &path, OpenFailure *failure, QString *text) override
    {
        if (refusals.contains(path)) {
            *failure = refusals.value(path);
            *text = QStringLiteral("refused");
            return nullptr;
        }
        auto made = std::make_unique<FakeHidDevice>();
        made->featureLog = &featureLog;
        if (prepare)
            prepare(made.get());
        device = made.get();
        openedPath = path;
        return made;
    }

    void plug(quint16 vendorId, quint16 productId, const QString &path, const QString &serial = {})
    {
        hid::DeviceInfo info;
        info.vendorId = vendorId;
        info.productId = productId;
        info.path = path;
        info.serial = serial;
        info.manufacturer = QStringLiteral("Maker");
        info.product = QStringLiteral("USB serial");
        devices.append(info);
    }
};
