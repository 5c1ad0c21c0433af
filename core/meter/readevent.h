// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QString>

// The wire protocols, one enumerator for each row of the protocol list. The numbers are stored in
// the configuration and in meter description files, so they never change.
namespace ReadEvent {
enum DataFormat {
#define OHMIX_PROTOCOL(name, number) name = number,
#include "core/meter/protocols/protocollist.h"
#undef OHMIX_PROTOCOL
};

// The number of protocols: every number from 0 to FormatCount - 1 is one.
constexpr int FormatCount = 0
#define OHMIX_PROTOCOL(name, number) +1
#include "core/meter/protocols/protocollist.h"
#undef OHMIX_PROTOCOL
    ;

// Bytes in one frame of the format; 0 for a number that is no protocol.
int frameLength(int format);
// Usual time between two frames of a meter of the format, in milliseconds; 0 for a number that
// is no protocol.
int frameIntervalMs(int format);
// Enumerator name ("VC820"), or an empty string for a number that is no protocol.
QString formatName(int format);
// Text of the protocol list on the meter page (translated), empty for a number that is no protocol.
QString formatText(int format);
// Accepts an enumerator name (case-insensitive) or a number 0..FormatCount - 1; -1 otherwise.
int formatFromString(const QString &text);
} // namespace ReadEvent

Q_DECLARE_METATYPE(ReadEvent::DataFormat)
