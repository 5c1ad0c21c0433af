// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/displaywid.h"

#include "core/meter/minmax.h"
#include "core/meter/reading.h"
#include "core/meter/siprefix.h"
#include "ui/resources/resources.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lcd {

namespace {
// One row per digits mode: count range, digit cells, bar scale intervals.
struct ModeRow {
    int countRange;
    int cells;
    int ticks;
};
const ModeRow kModes[] = {
    {2000, 4, 20},    // 0: 3 1/2 digits
    {4000, 4, 40},    // 1: 3 3/4 digits
    {20000, 5, 20},   // 2: 4 1/2 digits
    {50000, 5, 40},   // 3: 4 3/4 digits (50000)
    {100000, 5, 50},  // 4: 100000 counts
    {200000, 6, 50},  // 5: 5 1/2 digits
    {400000, 6, 50},  // 6: 5 3/4 digits
    {1000000, 6, 50}, // 7: 1000000 counts
    {6000, 4, 60},    // 8: 6000 counts
    {40000, 5, 40},   // 9: 4 3/4 digits (40000)
};
const int kModeCount = int(sizeof kModes / sizeof kModes[0]);
} // namespace

DigitsMode digitsMode(int mode, int previousCountRange)
{
    int countRange = previousCountRange;
    int cells = 4;
    int ticks = 50;
    if (mode >= 0 && mode < kModeCount) {
        countRange = kModes[mode].countRange;
        cells = kModes[mode].cells;
        ticks = kModes[mode].ticks;
    }
    return {countRange, cells, cells * 49 + 60, cells * 18 + 40, ticks};
}

int minMaxColumnWidth(int cells, bool showMinMax)
{
    return showMinMax ? cells * 18 + 54 : 10;
}

QSize displaySize(const DigitsMode &mode, bool showMinMax, bool showBar, int numValues)
{
    numValues = std::clamp(numValues, 1, 4);
    const int width = std::max(mode.mainWidth + minMaxColumnWidth(mode.cells, showMinMax),
                               mode.secondaryWidth * (numValues - 1));
    int height = 126;
    if (numValues == 1)
        height -= 24;
    if (!showBar)
        height -= 24;
    return {width, height};
}

BarScale barScale(int width, int ticks)
{
    BarScale s{0, 0, 0};
    if (ticks <= 0)
        return s;
    s.step = (width - 18) / ticks;
    s.left = (width - ticks * s.step) / 2 - 2;
    if (s.step <= 0)
        return s;
    // Ticks run as long as they stay within the right margin, which mirrors the left one.
    while (s.tickX(s.tickCount) <= width - s.left)
        ++s.tickCount;
    return s;
}

int textCells(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    if (i < text.size() && text.at(i) == QLatin1Char('-'))
        ++i; // the sign has its own place left of the first cell
    int end = int(text.size());
    while (end > i && text.at(end - 1) == QLatin1Char(' '))
        --end;
    int cells = 0;
    for (; i < end; ++i)
        cells += text.at(i) != QLatin1Char('.');
    return cells;
}

DigitsMode widened(const DigitsMode &mode, int cells)
{
    cells = std::min(cells, MaxCells);
    if (cells <= mode.cells)
        return mode;
    DigitsMode wide = mode;
    for (int c = mode.cells; c < cells; ++c)
        wide.countRange *= 10;
    wide.cells = cells;
    wide.mainWidth = cells * 49 + 60;
    wide.secondaryWidth = cells * 18 + 40;
    return wide;
}

QPoint mainOrigin(int cells, bool showMinMax)
{
    return {showMinMax ? cells * 18 + 52 : 6, 8};
}

QPoint markOrigin(int cells, bool showMinMax)
{
    return mainOrigin(cells, showMinMax) + QPoint(cells * 49 + 24, 6);
}

QPoint unitOrigin(int cells, bool showMinMax)
{
    return mainOrigin(cells, showMinMax) + QPoint(cells * 49 + 24, 42);
}

namespace {
// The unit pictures' heights, and the gap kept before what follows a unit's room.
constexpr int LargeUnitHeight = 16;
constexpr int SmallUnitHeight = 8;
constexpr int UnitGap = 2;
} // namespace

QRect mainUnitArea(int cells, bool showMinMax)
{
    // The main block ends 60 pixels after its last cell's start; the unit starts 24 after.
    const QPoint at = unitOrigin(cells, showMinMax);
    const int right = mainOrigin(cells, showMinMax).x() + cells * 49 + 60;
    return QRect(at, QSize(right - at.x(), LargeUnitHeight));
}

QRect minMaxUnitArea(int cells, int row)
{
    // After the value's cells, up to the main value's first cell (its sign lies between
    // the two rows).
    const int left = 28 + cells * 18 + 12;
    const int right = mainOrigin(cells, true).x() + 28 - UnitGap;
    return QRect(left, row == 0 ? 24 : 54, right - left, SmallUnitHeight);
}

QRect furtherUnitArea(int cells, int index)
{
    const int secondaryWidth = cells * 18 + 40;
    const int vx = 6 + (index - 1) * secondaryWidth;
    const int left = vx + cells * 18 + 12;
    return QRect(left, 76 + 12, vx + secondaryWidth - UnitGap - left, SmallUnitHeight);
}

UnitText unitTextLayout(const QString &text, const QRect &area, const QFont &base)
{
    UnitText out{base, area.topLeft(), QRect()};
    // Hard pixels in the one text colour, as the pictures have.
    out.font.setStyleStrategy(QFont::NoAntialias);
    QRect tight;
    // From twice the area's height down: a font's pixel size is about its capitals' height
    // and what reaches above and below them.
    for (int px = std::max(2 * area.height(), SmallestUnitTextPixels); px >= SmallestUnitTextPixels; --px) {
        out.font.setPixelSize(px);
        const QFontMetrics fm(out.font);
        tight = fm.tightBoundingRect(text);
        if (tight.height() <= area.height() && tight.width() <= area.width() && fm.capHeight() <= area.height())
            break;
    }
    // The ink starts at the left edge and ends on the bottom row, or higher by what reaches
    // below the baseline.
    const int below = std::max(tight.bottom() + 1, 0);
    out.baseline = QPoint(area.left() - tight.left(), area.top() + area.height() - below);
    out.ink = tight.translated(out.baseline);
    return out;
}

namespace {
// Each label's flag, width and row relative to the mark: HOLD in the room above the mark
// (whose letters fill its rows 1 to 12), REL and BAT stacked in the room between the mark
// and the unit, two blank rows or more around each.
struct AnnunciatorRow {
    Reading::Flag flag;
    int width;
    int dy;
};
const AnnunciatorRow kAnnunciators[AnnunciatorCount] = {
    {Reading::Hold, 23, -11},
    {Reading::Relative, 17, 15},
    {Reading::LowBattery, 17, 25},
};
} // namespace

int annunciatorWidth(Annunciator a)
{
    return kAnnunciators[int(a)].width;
}

QPoint annunciatorOrigin(Annunciator a, int cells, bool showMinMax)
{
    return markOrigin(cells, showMinMax) + QPoint(0, kAnnunciators[int(a)].dy);
}

Reading::Flag annunciatorFlag(Annunciator a)
{
    return kAnnunciators[int(a)].flag;
}

qint64 digitCount(const QString &text)
{
    const qint64 limit = std::numeric_limits<qint64>::max() / 10;
    qint64 count = 0;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            continue;
        if (count >= limit)
            return std::numeric_limits<qint64>::max();
        count = count * 10 + (ch.unicode() - '0');
    }
    return count;
}

int barWidth(int width, int left, qint64 count, int countRange)
{
    if (countRange <= 0 || count <= 0)
        return 0;
    const double exact = double(width - 2 * left) * double(count) / double(countRange);
    if (exact <= 0.0)
        return 0;
    if (exact >= double(width))
        return width;
    return int(std::lround(exact)); // lround rounds halves away from zero
}

} // namespace lcd

namespace {

// A picture's black pixels become the set bits of a mask; everything else, transparent
// ground included, stays clear. A missing picture gives an empty mask that draws nothing.
QBitmap loadMask(const QString &name)
{
    const QImage picture = QImage(QStringLiteral(":/Symbols/") + name).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull())
        return QBitmap();
    QImage mono(picture.size(), QImage::Format_MonoLSB);
    mono.setColorCount(2);
    mono.setColor(0, qRgb(255, 255, 255)); // clear
    mono.setColor(1, qRgb(0, 0, 0));       // set: painted in the pen colour
    mono.fill(0);
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(line[x]) >= 128 && qGray(line[x]) < 128)
                mono.setPixel(x, y, 1);
        }
    }
    return QBitmap::fromImage(mono);
}

const QString kLetters = QStringLiteral("abdehlnoprsty");

} // namespace

const QPixmap &DisplayWid::Glyph::inColour(const QColor &colour) const
{
    if (m_mask.isNull() || (!m_coloured.isNull() && m_colour == colour.rgba()))
        return m_coloured;
    // Drawn as the mask itself would be drawn, onto nothing: the same pixels, once.
    QImage image(m_mask.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setPen(colour);
        p.drawPixmap(0, 0, m_mask);
    }
    m_coloured = QPixmap::fromImage(image);
    m_colour = colour.rgba();
    return m_coloured;
}

const QPixmap &DisplayWid::ink(const QPainter &p, const Glyph &g)
{
    return g.inColour(p.pen().color());
}

namespace {

// The unit texts with a picture, and the picture's base name.
struct UnitRow {
    const char *unit;
    const char *picture;
};
const UnitRow kUnits[] = {
    {"Ohm", "Ohm"},       // ohm sign
    {"C", "deg"},         // degree Celsius
    {"Hz", "Hz"},         // hertz
    {"F", "F"},           // farad
    {"H", "H"},           // henry
    {"W", "W"},           // watt
    {"dBm", "DBM"},       // decibel-milliwatt
    {"A", "A"},           // ampere
    {"V", "V"},           // volt
    {"VA", "VA"},         // volt-ampere
    {"cosphi", "cosphi"}, // power factor
    {"%", "percent"},     // per cent
};

// The prefixes with a picture on the display: nano to giga, keyed by their ASCII letter (u for
// micro) and drawn from the picture of their display letter (µ for micro). There is a pico
// picture too, but p is not a prefix letter here: "pF" matches no unit and shows nothing.
constexpr int SmallestShownPrefix = -9;
constexpr int LargestShownPrefix = 9;

} // namespace

DisplayWid::DisplayWid(QWidget *parent)
    : QWidget(parent)
{
    ohmix::initResources();
    loadGlyphs(m_large, true);
    loadGlyphs(m_small, false);
    m_minLabel = loadMask(QStringLiteral("min_str.xpm"));
    m_maxLabel = loadMask(QStringLiteral("max_str.xpm"));
    m_diode = loadMask(QStringLiteral("diode.xpm"));
    m_ac = loadMask(QStringLiteral("ac.xpm"));
    m_dc = loadMask(QStringLiteral("dc.xpm"));
    m_annunciators[int(lcd::Annunciator::Hold)] = loadMask(QStringLiteral("hold_str.xpm"));
    m_annunciators[int(lcd::Annunciator::Relative)] = loadMask(QStringLiteral("rel_str.xpm"));
    m_annunciators[int(lcd::Annunciator::LowBattery)] = loadMask(QStringLiteral("bat_str.xpm"));
    const char *const barLabels[7] = {"null", "ten", "twenty", "thirty", "fourty", "fifty", "sixty"};
    for (int i = 0; i < 7; ++i)
        m_barLabels[i] = loadMask(QLatin1String(barLabels[i]) + QStringLiteral("_bar.xpm"));

    setAttribute(Qt::WA_OpaquePaintEvent);
    setDisplayMode(1, true, true, 1);
}

void DisplayWid::loadGlyphs(GlyphSet &set, bool large)
{
    const QString suffix = large ? QStringLiteral(".xpm") : QStringLiteral("_small.xpm");
    set.digits = loadMask(QStringLiteral("numbers") + suffix);
    set.letters = loadMask(QStringLiteral("specialchars") + suffix);
    set.point = loadMask(QStringLiteral("decimal") + suffix);
    set.minus = loadMask(QStringLiteral("minus") + suffix);
    for (int exponent = SmallestShownPrefix; exponent <= LargestShownPrefix; exponent += 3) {
        if (exponent != 0)
            set.prefixes.insert(siprefix::letter(exponent).at(0), loadMask(siprefix::displayLetter(exponent) + suffix));
    }
    set.pico = loadMask(QStringLiteral("p") + suffix);
    for (const UnitRow &row : kUnits)
        set.units.insert(QLatin1String(row.unit), loadMask(QLatin1String(row.picture) + suffix));
    if (large) {
        set.cell = QSize(34, 60);
        set.advance = 49;
        set.firstCell = 28;
        set.cellOffset = QPoint(2, 2);
        set.minusPos = QPoint(0, 0);
        set.pointLead = 11;
        set.prefixGap = 2;
    } else {
        set.cell = QSize(12, 21);
        set.advance = 18;
        set.firstCell = 12;
        set.cellOffset = QPoint(0, 0);
        set.minusPos = QPoint(0, 9);
        set.pointLead = 5;
        set.prefixGap = 1;
    }
}

void DisplayWid::setDisplayMode(int mode, bool showMinMax, bool showBar, int numValues)
{
    m_mode = mode;
    m_showMinMax = showMinMax;
    m_showBar = showBar;
    m_numValues = std::clamp(numValues, 1, 4);
    // An unknown mode keeps the count range in force, the mode's own, not a widened one.
    m_modeLayout = lcd::digitsMode(mode, m_modeLayout.countRange);
    // The texts shown now keep their room.
    int cells = 0;
    for (int i = 0; i < m_numValues; ++i)
        cells = std::max(cells, lcd::textCells(m_values[i]));
    cells = std::max({cells, lcd::textCells(m_minValue), lcd::textCells(m_maxValue)});
    m_layout = lcd::widened(m_modeLayout, cells);
    applyLayout();
}

void DisplayWid::applyLayout()
{
    m_minMaxWidth = lcd::minMaxColumnWidth(m_layout.cells, m_showMinMax);
    m_secondaryWidth = m_layout.secondaryWidth;
    setFixedSize(lcd::displaySize(m_layout, m_showMinMax, m_showBar, m_numValues));
    update();
}

void DisplayWid::fitText(const QString &text)
{
    const int cells = lcd::textCells(text);
    if (cells <= m_layout.cells || m_layout.cells >= lcd::MaxCells)
        return;
    m_layout = lcd::widened(m_modeLayout, cells);
    applyLayout();
}

void DisplayWid::showReading(const Reading &reading)
{
    if (reading.id < 0 || reading.id >= 4)
        return;
    setValue(reading.id, reading.display);
    m_units[reading.id] = reading.displayUnit;
    m_specials[reading.id] = reading.mode;
    if (reading.id == 0) {
        m_barFill = reading.showBar;
        m_flags = reading.flags;
    }
    m_repaint.changed();
}

void DisplayWid::showMinMax(const MinMax &memory)
{
    if (memory.isEmpty()) {
        m_minValue.clear();
        m_minUnit.clear();
        m_maxValue.clear();
        m_maxUnit.clear();
    } else {
        setMinValue(memory.minimum().display);
        m_minUnit = memory.minimum().displayUnit;
        setMaxValue(memory.maximum().display);
        m_maxUnit = memory.maximum().displayUnit;
    }
    m_repaint.changed();
}

void DisplayWid::clearReadings()
{
    for (int i = 0; i < 4; ++i) {
        m_values[i].clear();
        m_units[i].clear();
        m_specials[i].clear();
    }
    m_flags = 0;
    m_repaint.changed();
}

void DisplayWid::setShowBar(bool on)
{
    m_barFill = on;
}

void DisplayWid::setFlags(Reading::Flags flags)
{
    m_flags = flags;
}

void DisplayWid::setValue(int id, const QString &text)
{
    if (id >= 0 && id < 4) {
        m_values[id] = text;
        if (id < m_numValues) // a value not shown needs no room
            fitText(text);
    }
}

void DisplayWid::setUnit(int id, const QString &unit)
{
    if (id >= 0 && id < 4)
        m_units[id] = unit;
}

void DisplayWid::setSpecial(int id, const QString &special)
{
    if (id >= 0 && id < 4)
        m_specials[id] = special;
}

void DisplayWid::setMinValue(const QString &text)
{
    m_minValue = text;
    fitText(text);
}

void DisplayWid::setMaxValue(const QString &text)
{
    m_maxValue = text;
    fitText(text);
}

void DisplayWid::setMinUnit(const QString &unit)
{
    m_minUnit = unit;
}

void DisplayWid::setMaxUnit(const QString &unit)
{
    m_maxUnit = unit;
}

void DisplayWid::drawValue(QPainter &p, const GlyphSet &g, const QString &text, int ox, int oy) const
{
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i; // leading blanks take no room
    if (i < text.size() && text.at(i) == QLatin1Char('-')) {
        p.drawPixmap(ox + g.minusPos.x(), oy + g.minusPos.y(), ink(p, g.minus));
        ++i; // the sign has its own place left of the first cell
    }
    int x = g.firstCell;
    for (; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('.')) {
            p.drawPixmap(ox + x - g.pointLead, oy, ink(p, g.point));
            continue; // the point sits in the gap before the next cell
        }
        const QPoint at(ox + x + g.cellOffset.x(), oy + g.cellOffset.y());
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            const int digit = ch.unicode() - '0';
            p.drawPixmap(at, ink(p, g.digits), QRect(digit * g.cell.width(), 0, g.cell.width(), g.cell.height()));
        } else if (ch.unicode() < 128) {
            const int letter = kLetters.indexOf(ch.toLower());
            if (letter >= 0)
                p.drawPixmap(at, ink(p, g.letters), QRect(letter * g.cell.width(), 0, g.cell.width(), g.cell.height()));
        }
        x += g.advance; // any other character is a blank cell
    }
}

void DisplayWid::drawUnit(QPainter &p, const GlyphSet &g, const QString &unit, const QRect &area) const
{
    if (unit.isEmpty())
        return;
    // Meters of the Metex family send kilo as a capital K ("KOhm", "KHz"): drawn as kilo
    // before a unit with a picture (a K of its own would be kelvin, which has none).
    const QString base = unit.mid(1);
    QChar letter = unit.at(0);
    if (letter == QLatin1Char('K') && g.units.contains(base))
        letter = QLatin1Char('k');
    const auto whole = g.units.constFind(unit);
    const auto prefix = g.prefixes.constFind(letter);
    const auto after = prefix != g.prefixes.constEnd() ? g.units.constFind(base) : g.units.constEnd();
    if (whole != g.units.constEnd()) {
        p.drawPixmap(area.topLeft(), ink(p, whole.value()));
    } else if (after != g.units.constEnd()) {
        const bool micro = unit.at(0) == QLatin1Char('u');
        p.drawPixmap(area.x(), area.y() + (micro ? 3 : 0), ink(p, prefix.value()));
        p.drawPixmap(area.x() + prefix.value().width() + g.prefixGap, area.y(), ink(p, after.value()));
    } else {
        // No pictures for it: the meter's own text, in a plain font in the unit's room.
        // By the whole area: the layout's baseline is a point in the widget, so two areas of one
        // size (the min and the max row) each have their own.
        const QString key = unit + QLatin1Char('\n') + QString::number(area.x()) + QLatin1Char(',')
            + QString::number(area.y()) + QLatin1Char(' ') + QString::number(area.width()) + QLatin1Char('x')
            + QString::number(area.height());
        auto layout = m_unitTexts.constFind(key);
        if (layout == m_unitTexts.constEnd()) {
            if (m_unitTexts.size() >= 64) // a meter sending ever new texts
                m_unitTexts.clear();
            layout = m_unitTexts.insert(key, lcd::unitTextLayout(unit, area, font()));
        }
        p.save();
        p.setClipRect(area);
        p.setFont(layout.value().font);
        p.drawText(layout.value().baseline, unit);
        p.restore();
    }
}

void DisplayWid::drawBar(QPainter &p) const
{
    const int w = width();
    const int bottom = height() - 1;
    const lcd::BarScale scale = lcd::barScale(w, m_layout.ticks);
    int label = 0;
    for (int k = 0; k < scale.tickCount; ++k) {
        const int x = scale.tickX(k);
        p.drawLine(x, bottom - (k % 5 == 0 ? 15 : 13), x, bottom - 11);
        if (k % 10 == 0 && label < 7)
            p.drawPixmap(x - 4, bottom - 24, ink(p, m_barLabels[label++]));
    }
    if (m_barFill) {
        const int bar = lcd::barWidth(w, scale.left, lcd::digitCount(m_values[0]), m_layout.countRange);
        if (bar > 0)
            p.fillRect(scale.left, bottom - 9, bar, 5, palette().color(QPalette::WindowText));
    }
}

void DisplayWid::paintEvent(QPaintEvent *)
{
    m_repaint.painted(); // whatever asked for it, this paint shows every change so far
    // Composed off-screen and copied in one go, so the display never flickers. The frame
    // pixmap lives as long as the widget keeps its size: a reading that comes many times a
    // second costs one background fill, not an allocation.
    if (m_frame.size() != size())
        m_frame = QPixmap(size());
    QPixmap &frame = m_frame;
    frame.fill(palette().color(QPalette::Window));

    const bool live = !m_values[0].isEmpty();
    const bool memory = !m_minValue.isEmpty() || !m_maxValue.isEmpty();
    QPainter p(&frame);
    p.setPen(palette().color(QPalette::WindowText));
    const int cells = m_layout.cells;

    if (m_showMinMax && (live || memory)) {
        p.drawPixmap(6, 16, ink(p, m_minLabel));
        drawValue(p, m_small, m_minValue, 28, 12);
        drawUnit(p, m_small, m_minUnit, lcd::minMaxUnitArea(cells, 0));
        p.drawPixmap(6, 46, ink(p, m_maxLabel));
        drawValue(p, m_small, m_maxValue, 28, 42);
        drawUnit(p, m_small, m_maxUnit, lcd::minMaxUnitArea(cells, 1));
    }

    if (live) {
        const QPoint origin = lcd::mainOrigin(cells, m_showMinMax);
        const QPoint markAt = lcd::markOrigin(cells, m_showMinMax);
        drawValue(p, m_large, m_values[0], origin.x(), origin.y());
        drawUnit(p, m_large, m_units[0], lcd::mainUnitArea(cells, m_showMinMax));
        const QString &special = m_specials[0];
        const Glyph *mark = nullptr;
        if (special == QLatin1String("DI"))
            mark = &m_diode;
        else if (special == QLatin1String("AC"))
            mark = &m_ac;
        else if (special == QLatin1String("DC"))
            mark = &m_dc;
        if (mark)
            p.drawPixmap(markAt, ink(p, *mark));
        for (int i = 0; i < lcd::AnnunciatorCount; ++i) {
            const auto a = lcd::Annunciator(i);
            if (m_flags & lcd::annunciatorFlag(a))
                p.drawPixmap(lcd::annunciatorOrigin(a, cells, m_showMinMax), ink(p, m_annunciators[i]));
        }

        if (m_showBar)
            drawBar(p);

        for (int i = 1; i < m_numValues; ++i) {
            const int vx = 6 + (i - 1) * m_secondaryWidth;
            drawValue(p, m_small, m_values[i], vx, 76);
            drawUnit(p, m_small, m_units[i], lcd::furtherUnitArea(cells, i));
        }
    }
    p.end();

    QPainter(this).drawPixmap(0, 0, frame);
}

void DisplayWid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_unitTexts.clear();
        update();
    }
    QWidget::changeEvent(event);
}
