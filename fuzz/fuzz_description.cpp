// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes loading a meter description file: the input is the file's text. The meter page
// must end up with settings a meter can use, whatever the file says, and saving and
// loading them again must give the same settings.

#include "fuzz/fuzzsupport.h"
#include "core/meter/readevent.h"
#include "ui/preferences/dmmprefs.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using fuzzsupport::check;

namespace {
struct Shown
{
    int speed, bits, stopBits, parity, display, format, numValues;
    bool externalSetup, rts, cts, dsr, dtr;
    bool operator==(const Shown &o) const
    {
        return speed == o.speed && bits == o.bits && stopBits == o.stopBits && parity == o.parity
            && display == o.display && format == o.format && numValues == o.numValues
            && externalSetup == o.externalSetup && rts == o.rts && cts == o.cts && dsr == o.dsr && dtr == o.dtr;
    }
};

Shown shown(const DmmPrefs &page)
{
    return {page.speed(), page.bits(), page.stopBits(), page.parity(), page.display(), int(page.format()),
            page.numValues(), page.externalSetup(), page.rts(), page.cts(), page.dsr(), page.dtr()};
}

void checkUsable(const Shown &s)
{
    static const int speeds[] = {600, 1200, 1800, 2400, 4800, 9600, 19200};
    bool knownSpeed = false;
    for (int speed : speeds)
        knownSpeed = knownSpeed || s.speed == speed;
    check(knownSpeed, "baud rate not in the list");
    check(s.bits >= 5 && s.bits <= 8, "data bits outside 5..8");
    check(s.stopBits == 1 || s.stopBits == 2, "stop bits neither 1 nor 2");
    check(s.parity == 0 || s.parity == 2 || s.parity == 3, "parity code not 0, 2 or 3");
    check(s.display >= 0 && s.display <= 9, "display index outside 0..9");
    check(s.format >= 0 && s.format < ReadEvent::FormatCount, "protocol outside the protocol list");
    check(s.numValues >= 1 && s.numValues <= 4, "number of values outside 1..4");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureWidgetApplication();
    static QTemporaryDir dir;
    static DmmPrefs *page = new DmmPrefs; // kept for the whole run, as in the program
    static int run = 0;
    check(dir.isValid(), "no temporary directory");

    // A file name of its own for every input: the framework caches settings files by path.
    const QString path = dir.path() + QStringLiteral("/meter%1.ini").arg(run++);
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly), "cannot write the description file");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    page->factoryDefaultsSLOT();
    if (page->loadDescription(path)) {
        const Shown loaded = shown(*page);
        checkUsable(loaded);
        const QString again = path + QLatin1String(".saved.ini");
        check(page->saveDescription(again), "cannot save the description");
        page->factoryDefaultsSLOT();
        check(page->loadDescription(again), "cannot load the saved description");
        check(shown(*page) == loaded, "saving and loading a description changed it");
        QFile::remove(again);
    }
    QFile::remove(path);
    return 0;
}
