// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/protocols/segmentdisplay.h"

#include "core/meter/decoderhelpers.h"

#include <cstring>

namespace segments {
using namespace decoders;

namespace {
// Digit of a segment pattern, -1 for the blank digit, -2 for a pattern that is no digit.
int digitOfPattern(const SegmentLayout &layout, unsigned pattern)
{
    // The first digit with an exactly equal pattern wins. The test for a dark place comes after
    // the loop, so pattern 0 means blank only if the layout gives it to no digit.
    for (int d = 0; d < 10; ++d)
        if (layout.digits[d] == pattern)
            return d;
    return pattern == 0 ? -1 : -2;
}

DigitTable digitTableOf(const SegmentLayout &layout)
{
    DigitTable table{};
    // The results run from -2 to 9, so the entries are signed char: plain char may be unsigned and
    // would lose the two negative marks.
    for (unsigned p = 0; p < 256; ++p)
        table.digit[p] = static_cast<signed char>(digitOfPattern(layout, p));
    return table;
}

// Slot 0 on either axis means no annunciator, hence the p - 1 and u - 1 when reading the layout.
// Units start at 1, so slot[p][0] stays unknown and finish() rejects it unless the protocol's
// Extra supplies a meaning. With prefix letter 'm' and unit "V" the slot's text is "mV".
ShownUnits shownUnitsOf(const SegmentLayout &layout)
{
    ShownUnits table;
    for (int p = 0; p < PrefixSlots; ++p) {
        for (int u = 1; u < UnitSlots && u <= layout.unitCount; ++u) {
            const UnitFlag &flag = layout.units[u - 1];
            ShownUnit &s = table.slot[p][u];
            if (p > 0)
                s.text += QLatin1Char(layout.prefixes[p - 1].letter);
            s.text += QLatin1String(flag.unit);
            // Only a base unit goes through the parser. The others keep BaseUnit::None and
            // exponent 0, so their number stays unscaled; a Plain unit is known only without a
            // prefix, a TakesPrefix one with any.
            if (flag.own == OwnUnit::No)
                s.known = helpers::parseShownUnit(s.text, &s.unit, &s.exponent);
            else
                s.known = p == 0 || flag.own == OwnUnit::TakesPrefix;
        }
    }
    for (int u = 0; u < layout.unitCount; ++u) {
        // A separate flag tells a null mode from an empty one, which the QString alone could not.
        table.namesMode[1 + u] = layout.units[u].mode != nullptr;
        table.mode[1 + u] = QLatin1String(layout.units[u].mode);
    }
    return table;
}

} // namespace

// The initialiser order must follow the fields of DecodeTables: digits, then units.
DecodeTables decodeTablesOf(const SegmentLayout &layout) { return {digitTableOf(layout), shownUnitsOf(layout)}; }

// Characters are added as they are decoded, so on false the text may already hold the places
// before the bad pattern. The caller must leave room for count more characters in the buffer.
bool appendDigits(DisplayText &text, const DecodeTables &tables, const unsigned *patterns, int count)
{
    const DigitTable &table = tables.digits;
    for (int k = 0; k < count; ++k) {
        const unsigned p = patterns[k];
        // Patterns are wider than a byte by type; the range test keeps a larger one from indexing
        // past the table and treats it as no digit.
        const int d = p < 256 ? table.digit[p] : -2;
        if (d == -2)
            return false;
        text.chars[text.size++] = d >= 0 ? char('0' + d) : ' ';
    }
    return true;
}

int pointsSet(const QByteArray &frame, const SegmentLayout &layout)
{
    int n = 0;
    for (const PointFlag &p : layout.points)
        n += flagSet(frame, p.flag);
    return n;
}

// The sign field takes two characters, so n digits before the point end at index n + 2. For "
// -1234" with digitsBefore 1, head is 3 and tail is 3, which gives " -1.234". The split is exact
// for a text of six characters; without a point bit the text comes back unchanged.
DisplayText withPoint(const QByteArray &frame, const SegmentLayout &layout, const DisplayText &display)
{
    for (const PointFlag &p : layout.points) {
        if (!flagSet(frame, p.flag))
            continue;
        DisplayText text;
        const int head = std::min(p.digitsBefore + 2, display.size);
        const int tail = std::min(4 - p.digitsBefore, display.size);
        std::memcpy(text.chars, display.chars, size_t(head));
        text.chars[head] = '.';
        std::memcpy(text.chars + head + 1, display.chars + display.size - tail, size_t(tail));
        text.size = head + 1 + tail;
        return text;
    }
    return display;
}

// With four digit places, 3 decimals select the point after digit 1.
void setPoint(QByteArray &f, const SegmentLayout &layout, int decimals)
{
    for (const PointFlag &p : layout.points)
        if (p.digitsBefore == 4 - decimals)
            setFlag(f, p.flag);
}

Result finish(const QByteArray &frame, int id, const SegmentLayout &layout, const DecodeTables &tables,
              const DisplayText &display, bool overload, const Extra &extra)
{
    Result result;
    const ShownUnits &units = tables.units;
    int unitSlot = 0;
    // A unit letter in a digit place counts as a lit unit, so together with a unit annunciator it
    // is a conflict too.
    int unitsLit = extra.letterUnit.isEmpty() ? 0 : 1;
    for (int i = 0; i < layout.unitCount; ++i) {
        if (flagSet(frame, layout.units[i].flag)) {
            ++unitsLit;
            if (unitSlot == 0)
                unitSlot = 1 + i;
        }
    }
    if (unitsLit > 1) {
        result.diagnostics << QStringLiteral("Flags name two units");
        return result;
    }
    int prefixSlot = 0;
    for (int i = 0; i < PrefixSlots - 1; ++i) {
        if (flagSet(frame, layout.prefixes[i].flag)) {
            if (prefixSlot != 0) {
                result.diagnostics << QStringLiteral("Flags name two prefixes");
                return result;
            }
            prefixSlot = 1 + i;
        }
    }
    if (pointsSet(frame, layout) > 1) {
        result.diagnostics << QStringLiteral("Segments show two decimal points");
        return result;
    }
    if (flagSet(frame, layout.ac) && flagSet(frame, layout.dc)) {
        result.diagnostics << QStringLiteral("Flags name both AC and DC");
        return result;
    }

    // A copy, because the branches below change it while the tables are shared by all frames of
    // the layout.
    ShownUnit unit = units.slot[prefixSlot][unitSlot];
    QString mode = flagSet(frame, layout.diode) ? QStringLiteral("DI")
                 : flagSet(frame, layout.ac)    ? QStringLiteral("AC")
                                                : QStringLiteral("DC");
    // A mode named by the unit annunciator overrides diode and coupling.
    if (units.namesMode[unitSlot])
        mode = units.mode[unitSlot];
    // At most one unit is lit here, so a letter unit implies unitSlot 0, whose table entry is
    // unknown. The letter's unit replaces it, and a lit prefix makes it unknown again.
    if (!extra.letterUnit.isEmpty()) {
        unit.text = extra.letterUnit;
        unit.unit = extra.letterBase;
        unit.exponent = 0;
        unit.known = prefixSlot == 0;
        mode = QStringLiteral("TE");
    } else if (unitSlot == 0 && prefixSlot == 0 && extra.unitless) {
        // Slot [0][0] already has empty text, no base unit and exponent 0, so only known has to
        // change.
        unit.known = true;
        mode = extra.unitlessMode;
    }
    if (!unit.known) {
        result.diagnostics << QStringLiteral("Unknown unit!");
        return result;
    }

    Reading &r = result.records.add(); // filled in place; a check that fails below drops it
    r.id = id;
    r.mode = mode;
    r.flags |= decoders::helpers::statesOf(frame, layout.states, layout.stateCount);
    // The display text keeps every digit place as the meter shows it; a dark place after the
    // sign field needs a number text of its own.
    const QString shown = display.toString();
    // Index 2 is the first digit place. For "   12.3" the number is read from "12.3", while the
    // reading shows the full text.
    const bool darkLead = !overload && display.size > 2 && display.chars[2] == ' ';
    if (!helpers::makeReading(r, darkLead ? display.numberText() : shown, unit.unit, unit.exponent, unit.text, overload,
                              result)) {
        helpers::drop(result);
        return result;
    }
    if (darkLead)
        r.display = shown;
    // Set only here, so no early return above reports a connected meter.
    result.status = Status::Connected;
    return result;
}

// Works the way back from finish(): the range's unit is split into prefix letter and base, so "mV"
// with letter 'm' looks for "V" among the units.
void setAnnunciators(QByteArray &f, const SegmentLayout &layout, const encoders::Reading &reading,
                     const encoders::Display &d)
{
    const char letter = encoders::prefixLetter(*d.range);
    const QByteArray base = QByteArray(d.range->unit).mid(letter ? 1 : 0);
    for (int i = 0; i < layout.unitCount; ++i) {
        if (base == layout.units[i].unit) {
            setFlag(f, layout.units[i].flag);
            // Stopping at the first match lights one unit even if the layout lists the same text
            // twice; finish() refuses two.
            break;
        }
    }
    for (const PrefixFlag &p : layout.prefixes)
        if (p.letter == letter)
            setFlag(f, p.flag);
    // A layout without a DC annunciator (byte -1) lights none.
    const encoders::Coupling coupling = encoders::couplingOf(reading.mode);
    if (coupling == encoders::Coupling::Ac)
        setFlag(f, layout.ac);
    else if (coupling == encoders::Coupling::Dc)
        setFlag(f, layout.dc);
    // The diode bit is set in addition to any coupling bit; finish() tests it first, so the mode
    // still reads "DI".
    if (reading.mode == encoders::Mode::Diode)
        setFlag(f, layout.diode);
    if (d.negative)
        setFlag(f, layout.minus);
}

} // namespace segments
