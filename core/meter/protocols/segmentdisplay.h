// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the protocols that send the meter's LCD segments share (VC820, RS22812): a layout names
// where a protocol's digit patterns, annunciators and points sit, and the functions here read a
// display from it and light one for the simulated meter. Each protocol's own file holds its
// layout and puts the pieces together.

#include "core/meter/decoderhelpers.h"
#include "core/meter/decoders.h"
#include "core/meter/encoders.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace segments {
using decoders::Result;
using decoders::helpers::FlagBit;
using decoders::helpers::flagSet;
using decoders::helpers::setFlag;
using decoders::helpers::StateFlag;

// How a unit annunciator reads when Ohmix has no base unit for it.
enum class OwnUnit {
    No,          // a base unit ("V", "Ohm", ...)
    Plain,       // a plain number shown with the meter's text ("hFE"); no prefix
    TakesPrefix, // the number as shown, in the meter's unit with its prefix ("ms")
};

// A unit annunciator: the unit text and, when the annunciator names one, the mode.
struct UnitFlag {
    FlagBit flag;
    const char *unit;
    const char *mode; // nullptr: keep the mode of the coupling bits
    OwnUnit own;
};

// A decimal point: the bit that puts it after the given number of digits.
struct PointFlag {
    FlagBit flag;
    int digitsBefore;
};

// A prefix annunciator: the letter put in front of the unit.
struct PrefixFlag {
    FlagBit flag;
    char letter;
};

// The segments of one protocol: digit patterns, the letter L, unit and prefix annunciators and
// decimal points, the state annunciators, and the coupling and sign bits. A meter lights at
// most one unit, one prefix, one point and one coupling; a frame with more is damaged.
struct SegmentLayout {
    unsigned digits[10];
    unsigned letterL;
    UnitFlag units[9];
    int unitCount;
    PrefixFlag prefixes[5];
    PointFlag points[3];
    StateFlag states[6];
    int stateCount;
    FlagBit minus, ac, dc, diode;
};

// A display text as it is built, on the stack: the sign field, four digit places (a dark digit
// is a blank), a point.
struct DisplayText {
    char chars[16];
    int size = 0;

    void append(const char *text)
    {
        while (*text)
            chars[size++] = *text++;
    }
    QString toString() const { return QString::fromLatin1(chars, size); }
    // The number the display shows: the sign and the digits from the first lit place on. Dark
    // places before the first digit are the meter's suppressed zeros; one between two digits
    // leaves a text that is no number.
    QString numberText() const
    {
        const bool negative = size > 1 && chars[1] == '-';
        int i = std::min(2, size);
        while (i < size && chars[i] == ' ')
            ++i;
        QString text = negative ? QStringLiteral("-") : QString();
        return text + QString::fromLatin1(chars + i, size - i);
    }
};

// digitOfPattern() for every pattern a byte can hold.
struct DigitTable {
    signed char digit[256];
};

// What a combination of prefix and unit annunciators means, worked out once per layout: the
// unit as shown, its base unit and exponent, or no unit at all ("Unknown unit!"). A unit Ohmix
// has no base unit for is shown as the meter shows it, the number unscaled.
struct ShownUnit {
    QString text;
    BaseUnit unit = BaseUnit::None;
    int exponent = 0;
    bool known = false;
};
// None, then the layout's prefixes; none, then the layout's units.
constexpr int PrefixSlots = 1 + int(sizeof(SegmentLayout::prefixes) / sizeof(PrefixFlag));
constexpr int UnitSlots = 1 + int(sizeof(SegmentLayout::units) / sizeof(UnitFlag));
struct ShownUnits {
    ShownUnit slot[PrefixSlots][UnitSlots];
    QString mode[UnitSlots]; // the mode a unit annunciator names; empty: the coupling's
    bool namesMode[UnitSlots] = {};
};

// What decoding a frame looks up, worked out once per layout.
struct DecodeTables {
    DigitTable digits;
    ShownUnits units;
};

// The tables of a layout.
DecodeTables decodeTablesOf(const SegmentLayout &layout);

// The tables of a protocol's layout, made once, on the first frame.
template <const SegmentLayout &layout> const DecodeTables &tablesOf()
{
    static const DecodeTables tables = decodeTablesOf(layout);
    return tables;
}

// The characters of the segment patterns after the sign field, a blank for a dark digit; false
// for a pattern that is no digit.
bool appendDigits(DisplayText &text, const DecodeTables &tables, const unsigned *patterns, int count);
// The number of point bits that are set; a meter lights one at most.
int pointsSet(const QByteArray &frame, const SegmentLayout &layout);
// The display text with the point where the point bit puts it: after the sign field and n digit
// places, dark ones included, as insertPoint4() places it.
DisplayText withPoint(const QByteArray &frame, const SegmentLayout &layout, const DisplayText &display);
// Sets the point bit of a range with the given digits after the point; none for 0.
void setPoint(QByteArray &f, const SegmentLayout &layout, int decimals);

// What a protocol's decoder adds to the annunciators of the layout.
struct Extra {
    // The unit shown in a digit place (the RS22812's temperature letter); empty: none.
    QString letterUnit;
    BaseUnit letterBase = BaseUnit::None;
    // Whether a frame without a unit annunciator is a plain number (a mode that shows none),
    // and its mode then.
    bool unitless = false;
    QString unitlessMode;
};

// Mode, unit and prefix from the annunciators, the reading from the display text. A frame whose
// annunciators name two units, two prefixes, two points or both couplings gives no reading: its
// number would be read in whichever came first.
Result finish(const QByteArray &frame, int id, const SegmentLayout &layout, const DecodeTables &tables,
              const DisplayText &display, bool overload, const Extra &extra = Extra());
// Sets the annunciators of the reading's unit, prefix and coupling.
void setAnnunciators(QByteArray &f, const SegmentLayout &layout, const encoders::Reading &reading,
                     const encoders::Display &d);

} // namespace segments
