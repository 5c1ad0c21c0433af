/*
 * Answers questions about a protocol from its number, which is the index of its row in one table.
 * Numbers outside the table give 0 or an empty string instead of a read past its end. The way
 * back, from text to number, reports failure as -1, which the other functions then treat as out of
 * range.
 */
#include "meter/readevent.h"

#include <QCoreApplication>

namespace {
struct FormatRow {
    const char *name;
    int length;
    const char *text;
    int intervalMs; // time between two frames of a meter of this protocol
};

// One row per protocol, in enumeration order.
const FormatRow formatRows[ReadEvent::FormatCount] = {
    {"Metex14Polling", 14, QT_TRANSLATE_NOOP("ReadEvent", "14 bytes ASCII, polling (Metex/Voltcraft)")},
    {"PeakTech11", 11, QT_TRANSLATE_NOOP("ReadEvent", "11 bytes ASCII, continuous (PeakTech 451)")},
    {"Voltcraft14", 14, QT_TRANSLATE_NOOP("ReadEvent", "14 bytes ASCII, continuous (Voltcraft)")},
    {"Voltcraft15", 15, QT_TRANSLATE_NOOP("ReadEvent", "15 bytes ASCII, continuous (Voltcraft)")},
    {"M9803R", 11, QT_TRANSLATE_NOOP("ReadEvent", "11 bytes binary, continuous (M9803R)")},
    {"VC820", 14, QT_TRANSLATE_NOOP("ReadEvent", "14 bytes binary, continuous (VC820)")},
    {"IsoTech22", 22, QT_TRANSLATE_NOOP("ReadEvent", "22 bytes ASCII, continuous (IsoTech)")},
    {"VC940", 11, QT_TRANSLATE_NOOP("ReadEvent", "11 bytes binary, continuous (VC940)")},
    {"QM1537", 14, QT_TRANSLATE_NOOP("ReadEvent", "14 bytes ASCII/binary, continuous (QM1537)")},
    {"RS22812", 9, QT_TRANSLATE_NOOP("ReadEvent", "9 bytes binary, continuous (RS 22-812)")},
    {"VC870", 23, QT_TRANSLATE_NOOP("ReadEvent", "23 bytes ASCII, continuous (VC870)")},
};

bool inRange(int format) { return format >= 0 && format < ReadEvent::FormatCount; }
} // namespace

namespace ReadEvent {
int frameLength(int format) { return inRange(format) ? formatRows[format].length : 0; }

int frameIntervalMs(int format) { return inRange(format) ? formatRows[format].intervalMs : 0; }

QString formatName(int format) { return inRange(format) ? QString::fromLatin1(formatRows[format].name) : QString(); }

QString formatText(int format)
{
    // QT_TRANSLATE_NOOP only marks the table's texts, so the translation happens here on each call
    // and follows the installed translator; the context must stay "ReadEvent" as in the marks.
    return inRange(format) ? QCoreApplication::translate("ReadEvent", formatRows[format].text) : QString();
}

// Takes a row number or a protocol name in any letter case: "6" and "isotech22" both give 6.
int formatFromString(const QString &text)
{
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    // Text that parses as a number is not tried as a name, so "-3" gives -1 at once.
    if (isNumber)
        return inRange(number) ? number : -1;
    for (int i = 0; i < FormatCount; ++i)
        if (text.compare(QLatin1String(formatRows[i].name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace ReadEvent
