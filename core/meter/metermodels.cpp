// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/metermodels.h"

#include <QStringList>

#include <iterator>

namespace {
// The model table, in the order of the meter page's model combo box; the comment is
// the row's position there (0 is "Manual settings"). Columns: name, baud index,
// protocol, data bits, stop bits, values per measurement, parity index, display index,
// external setup, RTS, CTS, DSR, DTR.
const MeterModel models[] = {
    {"Digitek DT4000ZC", 3, ReadEvent::VC820, 8, 1, 1, 0, 1, false, false, true, true, true}, // 1: 14-byte segment frames without CR, so VC820 and not QM1537
    {"Digitek DT-9062", 3, ReadEvent::VC820, 8, 1, 1, 0, 1, false, false, true, true, true}, // 2
    {"Digitek INO2513", 3, ReadEvent::VC820, 8, 1, 1, 0, 1, false, false, true, true, true}, // 3
    {"Digitech QM1350", 0, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 4
    {"Digitech QM1462", 3, ReadEvent::VC820, 8, 1, 1, 0, 1, false, false, true, true, true}, // 5
    {"Digitech QM1538", 3, ReadEvent::VC820, 8, 1, 1, 0, 1, false, false, true, true, true}, // 6
    {"Digitech QM1537", 3, ReadEvent::QM1537, 8, 1, 1, 0, 1, false, false, true, true, true}, // 7
    {"ELV M9803R", 5, ReadEvent::M9803R, 7, 1, 1, 1, 1, false, false, true, true, true}, // 8
    {"HoldPeak HP-90EPC", 3, ReadEvent::VC820, 8, 1, 1, 0, 1, false, false, true, true, true}, // 9
    {"Iso-Tech IDM 73", 6, ReadEvent::IsoTech22, 7, 1, 1, 2, 8, false, false, true, true, true}, // 10
    {"MASTECH MAS-343", 0, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 11
    {"MASTECH MAS-345", 0, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 12
    {"MASTECH M9803R", 5, ReadEvent::M9803R, 7, 1, 1, 1, 1, false, false, true, true, true}, // 13
    {"McVoice M-345pro", 0, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 14
    {"McVoice M-980T", 5, ReadEvent::M9803R, 7, 1, 1, 0, 1, false, false, true, true, true}, // 15
    {"Metex M-3660D", 1, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 16
    {"Metex M-3830D", 1, ReadEvent::Metex14Polling, 7, 2, 4, 0, 1, false, false, true, true, true}, // 17
    {"Metex M-3840D", 1, ReadEvent::Metex14Polling, 7, 2, 4, 0, 1, false, false, true, true, true}, // 18
    {"Metex M-3850D", 1, ReadEvent::Metex14Polling, 7, 2, 4, 0, 1, false, false, true, true, true}, // 19
    {"Metex M-3850M", 5, ReadEvent::Metex14Polling, 7, 2, 4, 0, 1, false, false, true, true, true}, // 20
    {"Metex M-3870D", 1, ReadEvent::Metex14Polling, 7, 1, 1, 0, 1, false, false, true, true, true}, // 21
    {"Metex M-4650C", 1, ReadEvent::Metex14Polling, 7, 2, 4, 0, 2, false, false, true, true, true}, // 22
    {"Metex ME-11", 0, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 23
    {"Metex ME-22", 3, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 24
    {"Metex ME-32", 0, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 25
    {"Metex ME-42", 0, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 26
    {"Metex universal system 9160", 1, ReadEvent::Metex14Polling, 7, 2, 4, 0, 1, false, false, true, true, true}, // 27
    {"PeakTech 3330", 3, ReadEvent::VC820, 8, 1, 1, 0, 1, false, false, true, true, true}, // 28
    {"PeakTech 3430", 6, ReadEvent::QM1537, 7, 2, 1, 0, 1, false, false, true, true, true}, // 29
    {"PeakTech 4010", 5, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 30
    {"PeakTech 4015A", 5, ReadEvent::Metex14Polling, 7, 2, 4, 0, 4, false, false, true, true, true}, // 31
    {"PeakTech 4360", 0, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 32
    {"PeakTech 4390", 5, ReadEvent::Metex14Polling, 7, 2, 4, 0, 1, false, false, true, true, true}, // 33
    {"PeakTech 451", 0, ReadEvent::PeakTech11, 7, 2, 1, 0, 1, false, false, true, true, true}, // 34
    {"Radioshack 22-805 DMM", 0, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 35
    {"Radioshack RS22-168A", 1, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 36
    {"Radioshack 22-812", 4, ReadEvent::RS22812, 8, 1, 1, 0, 1, false, false, true, true, true}, // 37
    {"TekPower TP4000ZC", 3, ReadEvent::VC820, 8, 1, 1, 0, 1, false, false, true, true, true}, // 38: same chipset as row 1, VC820 frames
    {"Tenma 72-7745", 3, ReadEvent::VC820, 8, 1, 1, 0, 1, false, false, true, true, true}, // 39
    {"Tenma 72-1016", 6, ReadEvent::IsoTech22, 7, 1, 2, 2, 8, false, false, true, true, true}, // 40
    {"Sinometer MAS-343", 0, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 41
    {"Uni-Trend UT30A", 3, ReadEvent::VC820, 8, 1, 1, 0, 1, false, false, true, true, true}, // 42
    {"Uni-Trend UT30E", 3, ReadEvent::VC820, 8, 1, 1, 0, 1, false, false, true, true, true}, // 43
    {"Uni-Trend UT61B", 3, ReadEvent::QM1537, 8, 1, 1, 0, 1, false, false, true, true, true}, // 44
    {"Uni-Trend UT61D", 3, ReadEvent::QM1537, 8, 1, 1, 0, 8, false, false, false, false, true}, // 45: CTS and DSR off
    {"Voltcraft M-3610D", 1, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 46
    {"Voltcraft M-3650D", 1, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 47
    {"Voltcraft M-3860", 5, ReadEvent::Metex14Polling, 7, 2, 4, 0, 2, false, false, true, true, true}, // 48
    {"Voltcraft M-4650CR", 1, ReadEvent::Voltcraft14, 7, 2, 1, 0, 2, false, false, true, true, true}, // 49
    {"Voltcraft M-4660", 1, ReadEvent::Metex14Polling, 7, 2, 4, 0, 3, false, false, true, true, true}, // 50
    {"Voltcraft ME-11", 0, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 51
    {"Voltcraft ME-22T", 3, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 52
    {"Voltcraft ME-32", 0, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 53
    {"Voltcraft VC 670", 4, ReadEvent::Voltcraft14, 7, 1, 1, 0, 3, false, false, true, true, true}, // 54
    {"Voltcraft VC 820", 3, ReadEvent::VC820, 8, 1, 1, 0, 1, false, false, true, true, true}, // 55
    {"Voltcraft VC 840", 3, ReadEvent::VC820, 8, 1, 1, 0, 1, false, false, true, true, true}, // 56
    {"Voltcraft VC 870", 5, ReadEvent::VC870, 8, 1, 2, 0, 9, false, false, true, true, true}, // 57
    {"Voltcraft VC 920", 3, ReadEvent::VC940, 7, 1, 1, 2, 9, false, false, true, true, true}, // 58
    {"Voltcraft VC 940", 3, ReadEvent::VC940, 7, 1, 1, 2, 9, false, false, true, true, true}, // 59
    {"*Voltcraft ME-42", 0, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // 60
    {"*Voltcraft M-4660A", 5, ReadEvent::Metex14Polling, 7, 2, 4, 0, 3, false, false, true, true, true}, // 61
    {"*Voltcraft M-4660M", 5, ReadEvent::Metex14Polling, 7, 2, 4, 0, 3, false, false, true, true, true}, // 62
    {"*Voltcraft MXD-4660A", 5, ReadEvent::Metex14Polling, 7, 2, 4, 0, 3, false, false, true, true, true}, // 63
    {"*Voltcraft VC 630", 4, ReadEvent::Voltcraft14, 7, 1, 1, 0, 3, false, false, true, true, true}, // 64
    {"*Voltcraft VC 650", 4, ReadEvent::Voltcraft14, 7, 1, 1, 0, 3, false, false, true, true, true}, // 65
    {"*Voltcraft VC 635", 3, ReadEvent::Voltcraft15, 7, 1, 1, 0, 3, false, false, true, true, true}, // 66
    {"*Voltcraft VC 655", 3, ReadEvent::Voltcraft15, 7, 1, 1, 0, 3, false, false, true, true, true}, // 67
    {"", 0, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // terminator
};

// Baud rates by combo index.
const int baudRates[] = {600, 1200, 1800, 2400, 4800, 9600, 19200};
// Display counts by combo index (the list is not sorted: 6000 and 40000 came later).
const int displayCounts[] = {2000, 4000, 20000, 50000, 100000, 200000, 400000, 1000000, 6000, 40000};
} // namespace

namespace metermodels {
// The array ends in a terminator row with an empty name, which the subtraction leaves out: 68
// entries give 67 models, so the valid rows are 0 to 66.
int count() { return int(std::size(models)) - 1; }

// The row is not range-checked, so a caller keeps it within 0 to count() - 1; a combo position has
// to be lowered by one first, since position 0 is the manual entry. The reference points into the
// constant table and stays valid for the whole run.
const MeterModel &at(int row) { return models[row]; }

// Compares whole names, case included, and a leading star is part of the name: "*Voltcraft ME-42"
// finds its row while "Voltcraft ME-42" finds none. The pointer leads into the constant table, so
// the caller must not free it.
const MeterModel *find(const QString &name)
{
    // Stopping at count() keeps the terminator out of the search; otherwise an empty name would
    // match it and return its placeholder settings as a model.
    for (int i = 0; i < count(); ++i)
        if (name == QLatin1String(models[i].name))
            return &models[i];
    return nullptr;
}

// Turns a row's baudIndex into a rate: index 3 gives 2400. The fallback is itself a listed rate,
// so the result does not tell a bad index from index 0; a caller that cares has to check the index
// beforehand.
int baudRateForIndex(int index)
{
    // Both bounds are tested before the array is read, and the cast keeps the comparison signed,
    // as std::size returns an unsigned type.
    return index >= 0 && index < int(std::size(baudRates)) ? baudRates[index] : 600;
}

// Only an exact rate matches, with no rounding to the nearest: 9600 gives 5, 14400 gives -1. Test
// for -1 before passing the result on, because baudRateForIndex would turn it into 600.
int indexForBaudRate(int baud)
{
    for (int i = 0; i < int(std::size(baudRates)); ++i)
        if (baudRates[i] == baud)
            return i;
    return -1;
}

// The combo index cannot be cast to the Qt enumeration directly, since QSerialPort::Parity has no
// value 1: even is index 1 but code 2, and odd is index 2 but code 3.
int parityCodeForIndex(int index)
{
    switch (index) {
    case 0: return 0; // QSerialPort::NoParity
    case 1: return 2; // QSerialPort::EvenParity
    case 2: return 3; // QSerialPort::OddParity
    // Zero would mean no parity here, so an unknown index needs a value outside the codes.
    default: return -1;
    }
}

// The names follow the same index order as parityCodeForIndex and parityIndexForLetter; reordering
// one means reordering all three.
QString parityName(int index)
{
    static const char *const names[] = {"None", "Even", "Odd"};
    // The bound 3 is the length of the names array written out, so it has to grow along with the
    // list.
    return index >= 0 && index < 3 ? QString::fromLatin1(names[index]) : QString();
}

// Takes the letters that protocol::Line uses for its parity, upper case only: the 'O' of the
// IsoTech22 line gives 2, while a lower-case 'o' gives -1.
int parityIndexForLetter(char letter)
{
    switch (letter) {
    case 'N':
        return 0;
    case 'E':
        return 1;
    case 'O':
        return 2;
    default:
        return -1;
    }
}

// The model rows store these indices, so new counts go at the end of the array: index 8 is 6000
// and 9 is 40000, although both are smaller than the 1000000 at index 7. No display has 0 counts,
// so 0 marks a bad index.
int displayCountsForIndex(int index)
{
    return index >= 0 && index < int(std::size(displayCounts)) ? displayCounts[index] : 0;
}

// Makes one pass in table order and starts a new table row whenever the maker differs from the
// previous one. Models of one maker therefore have to stand together in the table; a maker that
// came back later would get a second row.
QString confirmedModelsText()
{
    QString text;
    QString maker;
    for (int i = 0; i < count(); ++i) {
        QStringList words = QString::fromLatin1(models[i].name).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The emptiness test has to come first, as first() needs a non-empty list. The star is
        // attached to the maker's word, so looking at that word is enough, and a skipped row
        // leaves the current maker unchanged.
        if (words.isEmpty() || words.first().startsWith(QLatin1Char('*')))
            continue;
        // Taking the maker out leaves the model's own words: "Metex universal system 9160" keeps
        // "universal system 9160".
        const QString first = words.takeFirst();
        // The maker starts empty and a first word never is, so the first model listed always takes
        // the other branch and opens a row.
        if (first == maker) {
            text += QLatin1String(", ");
        } else {
            // Closes the previous maker's row; before the first maker the text is empty and there
            // is nothing to close.
            if (!text.isEmpty())
                text += QLatin1String("</td></tr>");
            // The name goes in without HTML escaping, so names in the table have to stay free of
            // markup characters.
            text += QLatin1String("<tr><td><b>") + first + QLatin1String("</b></td><td>");
            maker = first;
        }
        text += words.join(QLatin1Char(' '));
    }
    return text;
}
} // namespace metermodels
