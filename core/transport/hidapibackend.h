// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/transport/hidcable.h"

namespace hid {

// The system's HID devices through hidapi's hidraw backend (paths are /dev/hidrawN). hidapi
// gives no descriptor to watch, so each open device has a reader thread that waits in
// hid_read_timeout and hands the reports to the device's own thread by a queued call:
// the event loop never waits for a report. A write or feature report from the device's
// thread takes the handle between two reads (a few milliseconds at most), as hidapi's calls
// on one device are not made for two threads at once. Not exercised by the tests (no HID device here);
// the chip code above it is, through a fake backend.
Backend &systemBackend();

} // namespace hid
