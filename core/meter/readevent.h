// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QString>

// The eleven wire protocols. The numbers are stored in the configuration and in
// meter description files, so they never change.
namespace ReadEvent {
enum DataFormat {
    Metex14Polling = 0,
    PeakTech11 = 1,
    Voltcraft14 = 2,
    Voltcraft15 = 3,
    M9803R = 4,
    VC820 = 5,
    IsoTech22 = 6,
    VC940 = 7,
    QM1537 = 8,
    RS22812 = 9,
    VC870 = 10
};

constexpr int FormatCount = 11;

// Bytes in one frame of the format; 0 for a number outside 0..10.
int frameLength(int format);
// Usual time between two frames of a meter of the format, in milliseconds; 0 outside 0..10.
int frameIntervalMs(int format);
// Enumerator name ("VC820"), or an empty string outside 0..10.
QString formatName(int format);
// Text of the protocol list on the meter page (translated), empty outside 0..10.
QString formatText(int format);
// Accepts an enumerator name (case-insensitive) or a number 0..10; -1 otherwise.
int formatFromString(const QString &text);
} // namespace ReadEvent

Q_DECLARE_METATYPE(ReadEvent::DataFormat)
