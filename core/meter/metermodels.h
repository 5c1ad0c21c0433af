// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/meter/readevent.h"

#include <QString>

// The built-in table of known meter models. Indices are those of the meter page's
// combo boxes (baud, parity, display).
struct MeterModel {
    const char *name; // a leading "*" marks settings no user has confirmed
    int baudIndex;
    ReadEvent::DataFormat protocol;
    int dataBits;
    int stopBits;
    int numValues;
    int parityIndex;
    int displayIndex;
    bool externalSetup;
    bool rts;
    bool cts;
    bool dsr;
    bool dtr;
};

namespace metermodels {
// Rows in table order; the model combo box shows row i at position i + 1.
int count();
const MeterModel &at(int row);
// The row with exactly this name, or null.
const MeterModel *find(const QString &name);

// Combo index conversions shared by the meter page and the tools.
int baudRateForIndex(int index);        // 0..6 -> 600 .. 19200; anything else 600
int indexForBaudRate(int baud);         // 600 .. 19200 -> 0..6; -1 for a rate not in the list
int parityCodeForIndex(int index);      // QSerialPort::Parity code: 0 none, 2 even, 3 odd; anything else -1
QString parityName(int index);          // "None", "Even", "Odd"; empty for anything else
int parityIndexForLetter(char letter);  // 'N', 'E', 'O' -> 0, 1, 2; -1 for anything else
int displayCountsForIndex(int index);   // 2000 .. 1000000, 0 for anything else

// Rich-text table rows of the confirmed models for the about box: one row per maker
// (first word of the name, in bold), its models comma-separated; rows whose name
// starts with "*" are left out. Ends without the last "</td></tr>"; the caller puts
// it between "<table>" and "</table>".
QString confirmedModelsText();
} // namespace metermodels
