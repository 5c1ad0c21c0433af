// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/transport/hidapibackend.h"

#include <QMutex>
#include <QMutexLocker>

#include <hidapi/hidapi.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cerrno>
#include <thread>
#include <unistd.h>

namespace hid {

namespace {

// Large enough for the largest report of a known chip (CP2110: 64 bytes) and a report id.
constexpr int ReportBufferSize = 65;
// How long the reader thread waits for a report before it looks whether it is to stop or the
// device's thread wants the handle: the longest a close, a write or a feature report waits.
constexpr int ReadWaitMs = 20;

QString fromWide(const wchar_t *text) { return text ? QString::fromWCharArray(text) : QString(); }

class HidapiDevice : public Device
{
public:
    explicit HidapiDevice(hid_device *handle)
        : m_handle(handle)
    {
        m_reader = std::thread([this] { readLoop(); });
    }

    ~HidapiDevice() override
    {
        m_stop = true;
        m_callerDone.notify_all();
        m_reader.join();
        hid_close(m_handle);
    }

    bool sendFeatureReport(const QByteArray &report) override
    {
        return call([&] { return hid_send_feature_report(m_handle, bytes(report), size(report)); });
    }

    bool writeReport(const QByteArray &report) override
    {
        return call([&] { return hid_write(m_handle, bytes(report), size(report)); });
    }

    ReadResult readReport(QByteArray *report) override
    {
        QMutexLocker lock(&m_mutex);
        if (!m_reports.isEmpty()) {
            *report = m_reports.takeFirst();
            return ReadResult::Report;
        }
        return m_readFailed ? ReadResult::Error : ReadResult::None;
    }

    QString errorText() const override
    {
        QMutexLocker lock(&m_mutex);
        return m_errorText;
    }

private:
    static const unsigned char *bytes(const QByteArray &report)
    {
        return reinterpret_cast<const unsigned char *>(report.constData());
    }

    static size_t size(const QByteArray &report) { return static_cast<size_t>(report.size()); }

    // A call on the handle from the device's thread: the reader gives way after its current read.
    template <typename Call> bool call(Call hidCall)
    {
        ++m_callers;
        std::unique_lock<std::mutex> handle(m_handleMutex);
        const int result = hidCall();
        const QString error = result < 0 ? fromWide(hid_error(m_handle)) : QString();
        --m_callers;
        handle.unlock();
        m_callerDone.notify_all();
        if (result >= 0)
            return true;
        QMutexLocker lock(&m_mutex);
        m_errorText = error;
        return false;
    }

    // The reader thread: each report goes into the queue; one queued call per batch tells the
    // device's thread. A read error (the cable pulled out) ends the thread.
    void readLoop()
    {
        unsigned char buffer[ReportBufferSize];
        while (!m_stop) {
            int got = 0;
            QString error;
            {
                std::unique_lock<std::mutex> handle(m_handleMutex);
                m_callerDone.wait(handle, [this] { return m_callers == 0 || m_stop; });
                if (m_stop)
                    return;
                got = hid_read_timeout(m_handle, buffer, sizeof buffer, ReadWaitMs);
                if (got < 0)
                    error = fromWide(hid_error(m_handle));
            }
            if (got == 0)
                continue;
            QMutexLocker lock(&m_mutex);
            if (got < 0) {
                m_readFailed = true;
                m_errorText = error;
            } else {
                m_reports.append(QByteArray(reinterpret_cast<const char *>(buffer), got));
            }
            if (!m_notifying) {
                m_notifying = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                    {
                        QMutexLocker lock(&m_mutex);
                        m_notifying = false;
                    }
                    emit reportsWaiting();
                    },
                    Qt::QueuedConnection);
            }
            if (m_readFailed)
                return;
        }
    }

    hid_device *m_handle;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    // hidapi keeps one error text per device and is not made for calls from two threads at
    // once: every call on the handle holds m_handleMutex. m_callers counts the calls of the
    // device's thread waiting for it, for which the reader waits between two reads.
    std::mutex m_handleMutex;
    std::condition_variable m_callerDone;
    std::atomic<int> m_callers{0};
    mutable QMutex m_mutex; // guards the members below
    QList<QByteArray> m_reports;
    bool m_readFailed = false;
    bool m_notifying = false; // a queued call is on its way
    QString m_errorText;
};

class HidapiBackend : public Backend
{
public:
    HidapiBackend() { hid_init(); }
    ~HidapiBackend() override { hid_exit(); }

    QList<DeviceInfo> enumerate() override
    {
        QList<DeviceInfo> devices;
        hid_device_info *list = hid_enumerate(0, 0);
        for (const hid_device_info *entry = list; entry; entry = entry->next) {
            DeviceInfo info;
            info.vendorId = entry->vendor_id;
            info.productId = entry->product_id;
            info.serial = fromWide(entry->serial_number);
            info.manufacturer = fromWide(entry->manufacturer_string);
            info.product = fromWide(entry->product_string);
            info.path = QString::fromLocal8Bit(entry->path);
            devices.append(info);
        }
        hid_free_enumeration(list);
        return devices;
    }

    std::unique_ptr<Device> open(const QString &path, OpenFailure *failure, QString *text) override
    {
        const QByteArray name = path.toLocal8Bit();
        if (hid_device *handle = hid_open_path(name.constData())) {
            *failure = OpenFailure::None;
            return std::make_unique<HidapiDevice>(handle);
        }
        *text = fromWide(hid_error(nullptr));
        // hidapi's text does not tell an absent node from a locked one: the node does.
        if (::access(name.constData(), F_OK) != 0)
            *failure = OpenFailure::NotFound;
        else if (::access(name.constData(), R_OK | W_OK) != 0 && errno == EACCES)
            *failure = OpenFailure::NoAccess;
        else
            *failure = OpenFailure::Other;
        return nullptr;
    }
};

} // namespace

Backend &systemBackend()
{
    static HidapiBackend backend;
    return backend;
}

} // namespace hid
