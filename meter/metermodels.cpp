#include "meter/metermodels.h"

#include <iterator>

namespace {
// The model table. Columns: name, baud index, protocol, data bits, stop bits,
// values per measurement, parity index, display index, external setup, RTS, CTS, DSR, DTR.
const MeterModel models[] = {
    {"", 0, ReadEvent::Metex14Polling, 7, 2, 1, 0, 1, false, false, true, true, true}, // terminator
};

// Baud rates by combo index.
const int baudRates[] = {600, 1200, 1800, 2400, 4800, 9600, 19200};
// Display counts by combo index (the list is not sorted: 6000 and 40000 came later).
const int displayCounts[] = {2000, 4000, 20000, 50000, 100000, 200000, 400000, 1000000, 6000, 40000};
} // namespace

namespace metermodels {
// The table ends in a row with an empty name, which is left out here: 68 entries give 67 models.
// The loops in find() and confirmedModelsText() rely on that, so the empty row has to stay last.
int count() { return int(std::size(models)) - 1; }

// The row counts from 0, one less than the position noted beside each table row: at(0) is the
// model at position 1, the Digitek DT4000ZC. The index is not checked, so it must lie between 0
// and count(); at(count()) gives the empty end row. The reference points into the static table and
// stays valid while the program runs.
const MeterModel &at(int row) { return models[row]; }

// Looks a model up by its full table name, going through the rows in order and returning the first
// match. The comparison is exact: case counts, and so does the leading asterisk of the names that
// have one, so "Voltcraft ME-42" does not find "*Voltcraft ME-42". The result points into the
// static table, so the caller must not delete it.
const MeterModel *find(const QString &name)
{
    // Stopping at count() keeps the empty end row out of the search; otherwise an empty name would
    // match it and return its settings as if they were a model's.
    for (int i = 0; i < count(); ++i)
        if (name == QLatin1String(models[i].name))
            return &models[i];
    // An unknown or empty name ends here, so callers have to test the pointer before using it.
    return nullptr;
}

// Translates the baud index column of the model table into a rate: index 3 gives 2400 and index 6
// gives 19200.
int baudRateForIndex(int index)
{
    // An index outside the list gives 600, the same as index 0, so a caller cannot tell a bad
    // index from a real 600 baud setting.
    return index >= 0 && index < int(std::size(baudRates)) ? baudRates[index] : 600;
}

// Turns the parity index of a model row into the numeric value of the QSerialPort enumerator. The
// two differ because QSerialPort has no parity with the value 1: index 1 (ELV M9803R) becomes 2
// for even, and index 2 (Iso-Tech IDM 73) becomes 3 for odd.
int parityCodeForIndex(int index)
{
    // The numbers are written out, so nothing but these cases ties them to the Qt enumeration. The
    // case order must also agree with the names in parityName().
    switch (index) {
    case 0: return 0; // QSerialPort::NoParity
    case 1: return 2; // QSerialPort::EvenParity
    case 2: return 3; // QSerialPort::OddParity
    // No valid parity has this value, so unlike the baud rate fallback it can be told apart from a
    // real setting.
    default: return -1;
    }
}

// Display text for the same index that parityCodeForIndex() takes.
QString parityName(int index)
{
    static const char *const names[] = {"None", "Even", "Odd"};
    // The limit 3 is the length of the names array and has to change along with it. Any other
    // index gives a null string.
    return index >= 0 && index < 3 ? QString::fromLatin1(names[index]) : QString();
}

int displayCountsForIndex(int index)
{
    return index >= 0 && index < int(std::size(displayCounts)) ? displayCounts[index] : 0;
}
} // namespace metermodels
