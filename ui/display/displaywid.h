// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/display/repaintpacer.h"
#include "core/meter/reading.h"

#include <QBitmap>
#include <QFont>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class MinMax;
class QPainter;

// Layout arithmetic of the LCD display, kept apart from painting so that it can be
// checked with tables.
namespace lcd {

// What a digits mode (the meter's count range, 0..9) means for the layout.
struct DigitsMode {
    int countRange;     // full scale of the bar graph in display counts
    int cells;          // digit cells of the main value
    int mainWidth;      // width of the main block: cells * 49 + 60
    int secondaryWidth; // width of one further value: cells * 18 + 40
    int ticks;          // intervals of the bar scale
};

// The layout of a mode. A mode outside 0..9 keeps previousCountRange and falls back to
// four cells and a 50-interval scale.
DigitsMode digitsMode(int mode, int previousCountRange);

// Width of the minimum/maximum column: cells * 18 + 54 when it is shown, else 10.
int minMaxColumnWidth(int cells, bool showMinMax);

// The fixed widget size for a mode and the display options (numValues is clamped to 1..4).
QSize displaySize(const DigitsMode &mode, bool showMinMax, bool showBar, int numValues);

// Horizontal geometry of the bar scale in a widget of the given width.
struct BarScale {
    int step;     // pixels between two ticks
    int left;     // x of the first tick; the bar starts here too
    int tickCount; // ticks drawn: x = left + k * step for k = 0 .. tickCount - 1
    int tickX(int k) const { return left + k * step; }
};
BarScale barScale(int width, int ticks);

// The most digit cells a display is widened to, whatever a text holds.
constexpr int MaxCells = 8;

// The character cells a value text takes: leading blanks, a leading minus and decimal points
// take none, every other character one; blanks after the last character draw nothing and
// count for nothing. "  3.9999" takes five, " -1.234" four, "  0L " two.
int textCells(const QString &text);

// A mode's layout widened to at least `cells` digit cells (at most MaxCells), so that a
// meter sending more digits than its display setting says is shown whole: the widths follow
// the cells, and the count range grows tenfold per cell added, so that the bar keeps its
// scale (a 4000-count setting showing five digits acts as 40000 counts). Fewer cells than
// the mode's change nothing.
DigitsMode widened(const DigitsMode &mode, int cells);

// Where the main value, its mode mark and its unit are drawn.
QPoint mainOrigin(int cells, bool showMinMax);
QPoint markOrigin(int cells, bool showMinMax);
QPoint unitOrigin(int cells, bool showMinMax);

// The room of a unit: its pictures start at the top left corner, and a unit text without
// pictures is drawn within it. The main unit's reaches from unitOrigin to the main block's
// right edge, as high as the unit pictures (16); the min/max column's (row 0 the minimum, 1
// the maximum) from after its value to just before the main value's first digit cell; a
// further value's (index 1..3) up to the next further value. The small ones are 8 high.
QRect mainUnitArea(int cells, bool showMinMax);
QRect minMaxUnitArea(int cells, int row);
QRect furtherUnitArea(int cells, int index);

// A unit text drawn in a plain font, for units the display has no pictures of ("hFE", "dB",
// "rpm"): the largest size of `base` from which the text's ink fits the area, set on the
// pictures' baseline (raised as far as the letters reach below it) and starting at the
// area's left edge, like the pictures. A text too long even at the smallest size is cut at
// the area's edge: `ink` then reaches beyond `area`, and the painter clips.
struct UnitText {
    QFont font;
    QPoint baseline; // where drawText puts the text
    QRect ink;       // the pixels the text covers
};
constexpr int SmallestUnitTextPixels = 6;
UnitText unitTextLayout(const QString &text, const QRect &area, const QFont &base);

// The annunciators shown beside the mode mark as small labels, each in a place of its own:
// HOLD above the mark, REL and BAT between the mark and the unit.
enum class Annunciator { Hold, Relative, LowBattery };
constexpr int AnnunciatorCount = 3;
// The label's width in pixels (all are 8 high): HOLD 23, REL and BAT 17.
int annunciatorWidth(Annunciator a);
// The top left corner of the label.
QPoint annunciatorOrigin(Annunciator a, int cells, bool showMinMax);
// The reading flag that lights an annunciator.
Reading::Flag annunciatorFlag(Annunciator a);

// The decimal digits of a value text read as one number ("-0.123" gives 123); 0 without
// digits. Very long digit runs saturate instead of overflowing.
qint64 digitCount(const QString &text);

// Width of the bar: (width - 2 * left) * count / countRange, rounded half away from zero,
// never negative and never wider than the widget (it would be clipped there anyway).
int barWidth(int width, int left, qint64 count, int countRange);

} // namespace lcd

// The meter's LCD: main value in large seven-segment digits with unit and AC/DC/diode
// mark and the HOLD, REL and BAT labels beside it, a minimum/maximum column, a bar graph
// with its scale and up to three further values in small digits. Without a main value only a filled min/max column is drawn. Every glyph is a one-bit mask painted in the palette's
// window-text colour on its window colour.
class DisplayWid : public QWidget
{
    Q_OBJECT

public:
    explicit DisplayWid(QWidget *parent = nullptr);

    // Stores the layout options, fixes the widget's size and repaints.
    void setDisplayMode(int mode, bool showMinMax, bool showBar, int numValues);

    // A reading of the meter, shown at its value index (Reading::id, 0..3) with its display
    // text, unit and mode; the main reading also says whether the bar is filled and which
    // annunciators are lit (HOLD, REL, BAT). A text with more digit cells than the display
    // has widens it (see setValue). Repaints, paced: the three calls below take in every
    // change at once, but the display paints at most once per RepaintPacer interval; the
    // first change after a quiet spell at once, the latest state of a quick series when
    // the interval since the last paint has passed.
    void showReading(const Reading &reading);
    // The min/max memory: its two readings' display texts and units, or an empty column.
    // Repaints, paced.
    void showMinMax(const MinMax &memory);
    // Blanks every reading, as when no meter is connected or it sends nothing; the min/max
    // column stays, so its readings can still be read. Repaints, paced.
    void clearReadings();

    // The clock that paces the repaints (milliseconds, steady; see PacedRepaint::setClock).
    void setRepaintClock(PacedRepaint::Clock clock) { m_repaint.setClock(std::move(clock)); }

    // What is shown: the display text at a value index (empty while blank), the min/max texts.
    QString value(int id) const { return id >= 0 && id < 4 ? m_values[id] : QString(); }
    QString minValue() const { return m_minValue; }
    QString maxValue() const { return m_maxValue; }

    // The digit cells the display has now: its mode's, or more after a wider text.
    int cells() const { return m_layout.cells; }

    // The setters below only store; the caller repaints once per record with update().
    // A value text shown (main, further or min/max) with more digit cells than the display
    // has widens it to that many (lcd::widened) until the next setDisplayMode, which keeps
    // room for the texts shown then: a meter's digits are never cut or drawn over by the
    // unit.
    void setShowBar(bool on);
    // The main reading's flags (Reading::Flag); only those with an annunciator are drawn.
    void setFlags(Reading::Flags flags);
    void setValue(int id, const QString &text);
    void setUnit(int id, const QString &unit);
    void setSpecial(int id, const QString &special);
    void setMinValue(const QString &text);
    void setMaxValue(const QString &text);
    void setMinUnit(const QString &unit);
    void setMaxUnit(const QString &unit);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A picture of the display: a mask whose set pixels are drawn in the text colour. The
    // mask is kept in the colour it was drawn in last as well: blending a coloured picture
    // costs a fraction of working through a mask pixel by pixel on every paint.
    class Glyph
    {
    public:
        Glyph() = default;
        Glyph(QBitmap mask) : m_mask(std::move(mask)) {} // not explicit: the loaders give masks
        int width() const { return m_mask.width(); }
        // The mask's set pixels in `colour`, the others transparent.
        const QPixmap &inColour(const QColor &colour) const;

    private:
        QBitmap m_mask;
        mutable QPixmap m_coloured;
        mutable QRgb m_colour = 0;
    };

    // The pictures of one glyph size.
    struct GlyphSet {
        Glyph digits;  // ten cells side by side
        Glyph letters; // thirteen cells: a b d e h l n o p r s t y
        Glyph point;
        Glyph minus;
        QHash<QChar, Glyph> prefixes; // G M k m n u (u is the micro sign's picture)
        Glyph pico;                   // loaded with the others, but p is no prefix letter
        QHash<QString, Glyph> units;  // keyed by the unit text: "Ohm", "C", "Hz", ...
        QSize cell;
        int advance;       // x step per character cell
        int firstCell;     // x of the first cell after the sign position
        QPoint cellOffset; // where a cell's picture sits within its position
        QPoint minusPos;
        int pointLead;     // the point is drawn this far left of the next cell
        int prefixGap;     // space between prefix and base unit
    };

    void loadGlyphs(GlyphSet &set, bool large);
    // Widens the layout for a text that needs more cells than it has.
    void fitText(const QString &text);
    // Sizes the widget for m_layout and the options.
    void applyLayout();
    void drawValue(QPainter &p, const GlyphSet &g, const QString &text, int ox, int oy) const;
    // The unit in its pictures (a prefix and a base unit) at the area's top left corner, or,
    // without pictures for it, its text in a plain font within the area.
    void drawUnit(QPainter &p, const GlyphSet &g, const QString &unit, const QRect &area) const;
    void drawBar(QPainter &p) const;

    GlyphSet m_large;
    GlyphSet m_small;
    // A glyph in the painter's pen colour.
    static const QPixmap &ink(const QPainter &p, const Glyph &g);

    Glyph m_minLabel, m_maxLabel;
    Glyph m_diode, m_ac, m_dc;
    Glyph m_annunciators[lcd::AnnunciatorCount]; // HOLD, REL, BAT
    Glyph m_barLabels[7]; // 0, 10, ... 60
    QPixmap m_frame;        // the off-screen frame, reused from paint to paint
    PacedRepaint m_repaint{[this] { update(); }};
    // The layouts of unit texts drawn in a plain font, by text and area size; made again
    // when the widget's font changes.
    mutable QHash<QString, lcd::UnitText> m_unitTexts;

    QString m_values[4];
    QString m_units[4];
    QString m_specials[4];
    QString m_minValue, m_maxValue, m_minUnit, m_maxUnit;

    Reading::Flags m_flags = 0;

    int m_mode = 1;
    lcd::DigitsMode m_modeLayout{4000, 4, 256, 112, 40}; // the mode's own
    lcd::DigitsMode m_layout{4000, 4, 256, 112, 40};     // widened for the texts shown
    bool m_showMinMax = true;
    bool m_showBar = true;
    bool m_barFill = true;
    int m_numValues = 1;
    int m_minMaxWidth = 0;
    int m_secondaryWidth = 0;
};
