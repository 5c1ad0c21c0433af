// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/readevent.h"

#include "core/meter/protocol.h"

#include <QCoreApplication>

namespace {
// Looks up a protocol's properties by its number in the descriptors. A caller's number passes this
// range test first, because the descriptor pointer is dereferenced without a null check.
bool inRange(int format) { return format >= 0 && format < ReadEvent::FormatCount; }
} // namespace

namespace ReadEvent {
int frameLength(int format) { return inRange(format) ? protocol::descriptor(format)->length : 0; }

int frameIntervalMs(int format) { return inRange(format) ? protocol::descriptor(format)->intervalMs : 0; }

QString formatName(int format) { return inRange(format) ? QString::fromLatin1(protocol::descriptor(format)->name) : QString(); }

QString formatText(int format)
{
    // The context must match the one in the descriptors' QT_TRANSLATE_NOOP, or the translation is
    // not found.
    return inRange(format) ? QCoreApplication::translate("ReadEvent", protocol::descriptor(format)->text) : QString();
}

int formatFromString(const QString &text)
{
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    // Numeric text is settled here: "-5" gives -1 and is never compared with the names.
    if (isNumber)
        return inRange(number) ? number : -1;
    for (int i = 0; i < FormatCount; ++i)
        if (text.compare(QLatin1String(protocol::descriptor(i)->name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace ReadEvent
