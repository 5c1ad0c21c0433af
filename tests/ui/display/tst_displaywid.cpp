// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the LCD display into images and checks the glyphs' exact places.
#include "ui/display/displaywid.h"
#include "core/meter/minmax.h"
#include "core/meter/reading.h"
#include "ui/resources/resources.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <tuple>

#include <limits>

// One glyph expected in a rendered display: the part src of a picture, placed at `at`.
struct Placed {
    // A file name below :/Symbols/ with its .xpm suffix, as picture() takes it.
    QString name;
    QRect src; // null: the whole picture
    // Top left corner of the glyph, in widget pixels when it reaches expectedArea(). Several data
    // tables give it relative to an origin, which the test function adds before comparing.
    QPoint at;
};
// Lets a QList<Placed> travel as a test-data column through addColumn() and QFETCH(). The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(Placed)

namespace {

// The comparisons below are exact, pixel by pixel, so background and ink must differ from each
// other and from the magenta that shot() fills in first. Anti-aliased edges would match neither
// colour and count as a difference.
const QColor kBackground(196, 206, 178);
const QColor kInk(24, 30, 36);
// The micro sign U+00B5. The pictures for it carry the character itself in their file names, while
// the unit texts of the tests write it as a plain u.
const QString kMicro = QString(QChar(0x00B5));

// Gives a null image when the resource does not exist, which glyphPictures() checks. The
// conversion to ARGB32 makes alpha and colour readable the same way for every picture, whatever
// format the XPM was loaded in.
QImage picture(const QString &name)
{
    return QImage(QStringLiteral(":/Symbols/") + name).convertToFormat(QImage::Format_ARGB32);
}

// Alpha is tested first because a fully transparent pixel can have black as its colour value and
// would pass for ink by its grey level alone.
bool isInk(const QImage &glyph, int x, int y)
{
    const QRgb px = glyph.pixel(x, y);
    return qAlpha(px) >= 128 && qGray(px) < 128;
}


// Composes the expected look of a display area from glyphs, on the background.
QImage expectedArea(const QRect &area, const QList<Placed> &glyphs)
{
    // RGB32 pixels read back with an alpha of 255, so they can be compared directly with the
    // shot's pixels once those have their alpha forced to 0xff.
    QImage out(area.size(), QImage::Format_RGB32);
    out.fill(kBackground);
    for (const Placed &g : glyphs) {
        // Glyphs add ink and remove none: a transparent pixel leaves what an earlier glyph put
        // there. The order of the list therefore does not matter.
        const QImage pic = picture(g.name);
        const QRect src = g.src.isNull() ? pic.rect() : g.src;
        for (int y = 0; y < src.height(); ++y) {
            for (int x = 0; x < src.width(); ++x) {
                // From widget to area coordinates: a glyph at (344, 14) in an area that starts at
                // (344, 3) has its top left pixel at (0, 11) of the result.
                const QPoint p = g.at + QPoint(x, y) - area.topLeft();
                // A glyph that reaches over the edge of the area is clipped there, so a test may
                // list a glyph of which the area shows just a part.
                if (out.rect().contains(p) && isInk(pic, src.x() + x, src.y() + y))
                    out.setPixel(p, kInk.rgb());
            }
        }
    }
    return out;
}

// Compares an area of a rendered display with the expected glyphs; describes the first
// difference.
QString compareArea(const QImage &shot, const QRect &area, const QList<Placed> &glyphs)
{
    // The expected picture has the area's size, so it is read at (x, y) while the shot is read
    // with the area's offset added. The area must lie inside the shot, as pixel() gives no useful
    // colour outside an image.
    const QImage want = expectedArea(area, glyphs);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            // The alpha bits are forced on so that the comparison is about the colour alone.
            const QRgb got = shot.pixel(area.x() + x, area.y() + y) | 0xff000000u;
            if (got != want.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(area.x() + x)
                    .arg(area.y() + y)
                    .arg(QColor(got).name(), QColor(want.pixel(x, y)).name());
        }
    }
    // An empty text means that the area matches. Callers check isEmpty() and pass the text on as
    // the failure message.
    return QString();
}

// The strip numbers.xpm holds the ten digits side by side, 340 px in cells of 34. Digit 3 is thus
// cut from x 102 to 135.
Placed largeDigit(int digit, QPoint at)
{
    return {QStringLiteral("numbers.xpm"), QRect(digit * 34, 0, 34, 60), at};
}

// The strip has 442 / 34 = 13 letters. The tables below rely on these indexes: 3 is E, 4 is H, 5
// is L, 6 is n, 7 is o and 8 is P.
Placed largeLetter(int index, QPoint at)
{
    return {QStringLiteral("specialchars.xpm"), QRect(index * 34, 0, 34, 60), at};
}

// The small strip has the same order in cells of 12 by 21 px: 120 px for ten digits.
Placed smallDigit(int digit, QPoint at)
{
    return {QStringLiteral("numbers_small.xpm"), QRect(digit * 12, 0, 12, 21), at};
}

// Counts pixels of exactly the ink colour; a pixel in another colour, even a similar one, is not
// counted. The area must lie inside the shot.
int countInk(const QImage &shot, const QRect &area)
{
    int n = 0;
    // The loops include bottom() and right(), because QRect defines them as the last row and
    // column inside the rectangle (top + height - 1).
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (shot.pixel(x, y) | 0xff000000u) == kInk.rgb();
    return n;
}

// The x positions where runs of ink start in one row.
QList<int> inkRuns(const QImage &shot, int y)
{
    // Neighbouring ink pixels make one entry. A row through the tick lines gives one x per tick, a
    // row through a filled bar a single x, and an empty row an empty list.
    QList<int> starts;
    bool inside = false;
    for (int x = 0; x < shot.width(); ++x) {
        const bool ink = (shot.pixel(x, y) | 0xff000000u) == kInk.rgb();
        if (ink && !inside)
            starts << x;
        // Remembers whether the previous pixel was ink, so that a start is noted just at the
        // change from background to ink.
        inside = ink;
    }
    return starts;
}

// Counts the paints a display gets and notes the main value each of them shows.
struct PaintWatch : QObject {
    int paints = 0;
    QString shown;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            // The filter runs before the widget handles the event, so this is the value the coming
            // paint will draw. The cast is valid because the filter is installed on a DisplayWid
            // and nothing else.
            shown = static_cast<DisplayWid *>(watched)->value(0);
        }
        // False passes the event on to the widget. Returning true would swallow the paint, and the
        // test would count paints that drew nothing.
        return false;
    }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration. For a slot with a partner
// named _data it calls the partner first and then runs the slot once for each row made there.
// QFETCH() and QTEST() find a column by its name, so a column renamed in one place has to be
// renamed in both. Rows of pure arithmetic call the lcd functions directly; the others render a
// widget through Fixture.
class TstDisplayWid : public QObject
{
    Q_OBJECT

private:
    // A display in the test colours, with its options set.
    struct Fixture {
        // A widget of its own for each Fixture, so no texts, flags or widened layout carry over
        // from one test or row to the next.
        DisplayWid wid;
        Fixture(int mode, bool minMax, bool bar, int values)
        {
            // Starts from a copy of the widget's palette, so that the two roles set here change
            // and the other roles stay as they were.
            QPalette pal = wid.palette();
            pal.setColor(QPalette::Window, kBackground);
            pal.setColor(QPalette::WindowText, kInk);
            wid.setPalette(pal);
            // Fixes the widget's size from the options. shot() takes its image size from there.
            wid.setDisplayMode(mode, minMax, bar, values);
        }
        QImage shot()
        {
            // QWidget::render() paints into the image without a visible window. Only
            // readingsOfOneTurnPaintOnce(), which counts real paint events, has to show the
            // widget.
            QImage img(wid.size(), QImage::Format_RGB32);
            img.fill(Qt::magenta); // anything left unpainted shows up
            wid.render(&img);
            return img;
        }
    };

private slots:
    // Runs once before the tests. picture() reads the glyphs from the resource system, so the
    // resources have to be set up before the first row asks for one.
    void initTestCase() { ohmix::initResources(); }

    void glyphPictures_data();
    void glyphPictures();
    void generatorReproducesCommittedPictures();

    void digitsModes_data();
    void digitsModes();
    void fixedSizes_data();
    void fixedSizes();
    void barScaleArithmetic_data();
    void barScaleArithmetic();
    void digitCounts_data();
    void digitCounts();
    void barWidths_data();
    void barWidths();

    void textCells_data();
    void textCells();
    void widenedModes_data();
    void widenedModes();
    void annunciatorPlaces_data();
    void annunciatorPlaces();
    void annunciatorsStayClearOfTheReading();

    void blankWithoutMainValue();
    void paintsWholeAfterASizeChange();
    void readingsAndMemory();
    void followsTheTextColour();
    void mainValueCells_data();
    void mainValueCells();
    void minMaxColumn();
    void marks_data();
    void marks();
    void largeUnits_data();
    void largeUnits();
    void smallUnits_data();
    void smallUnits();
    void unitTextLayouts_data();
    void unitTextLayouts();
    void unitTextsWithoutPictures_data();
    void unitTextsWithoutPictures();
    void barScaleTicksAndLabels_data();
    void barScaleTicksAndLabels();
    void barFill_data();
    void barFill();
    void furtherValues();
    void annunciators_data();
    void annunciators();
    void annunciatorsFollowTheMainReading();
    void widensForTheDigitsItGets_data();
    void widensForTheDigitsItGets();
    void widerTextShownWhole();
    void readingsOfOneTurnPaintOnce();
    void writeSamplePictures();
};

void TstDisplayWid::glyphPictures_data()
{
    // The columns have to exist before the first row is added, and the values of a row have to
    // follow in the same order and with the same types.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // Names are without the suffix. The widths of the strips follow from their cells: ten digits
    // of 34 px make 340 and of 12 px make 120, thirteen letters make 442 and 156. largeDigit(),
    // largeLetter() and smallDigit() cut by these cells.
    const struct {
        const char *name;
        int w, h;
    } rows[] = {
        {"numbers", 340, 60}, {"specialchars", 442, 60}, {"decimal", 11, 64}, {"minus", 22, 63},
        {"numbers_small", 120, 21}, {"specialchars_small", 156, 21}, {"decimal_small", 4, 21},
        {"minus_small", 8, 3}, {"G", 11, 16}, {"M", 12, 16}, {"k", 7, 16}, {"m", 11, 16}, {"n", 7, 16},
        {"\xc2\xb5", 10, 16}, {"p", 10, 16}, {"Ohm", 12, 16}, {"deg", 18, 16}, {"Hz", 18, 16}, {"F", 12, 16},
        {"H", 12, 16}, {"W", 12, 16}, {"DBM", 15, 16}, {"A", 10, 16}, {"V", 10, 16}, {"VA", 20, 16},
        {"cosphi", 21, 16}, {"percent", 18, 16}, {"G_small", 5, 8}, {"M_small", 7, 8}, {"k_small", 5, 8},
        {"m_small", 7, 8}, {"n_small", 5, 8}, {"\xc2\xb5_small", 5, 8}, {"p_small", 5, 8}, {"Ohm_small", 6, 8},
        {"deg_small", 10, 8}, {"Hz_small", 10, 8}, {"F_small", 5, 8}, {"H_small", 5, 8}, {"W_small", 5, 8},
        {"DBM_small", 9, 8}, {"A_small", 6, 8}, {"V_small", 6, 8}, {"VA_small", 12, 8},
        {"cosphi_small", 13, 8}, {"percent_small", 10, 8}, {"min_str", 15, 8}, {"max_str", 19, 8},
        {"hold_str", 23, 8}, {"rel_str", 17, 8}, {"bat_str", 17, 8},
        {"diode", 17, 14}, {"ac", 18, 14}, {"dc", 18, 14}, {"null_bar", 9, 7}, {"ten_bar", 9, 7},
        {"twenty_bar", 9, 7}, {"thirty_bar", 9, 7}, {"fourty_bar", 9, 7}, {"fifty_bar", 9, 7},
        {"sixty_bar", 9, 7},
    };
    for (const auto &r : rows) {
        // The names are UTF-8 because of the micro sign, whose two bytes are written as escapes in
        // the table; fromUtf8() turns them into the one character U+00B5.
        const QString name = QString::fromUtf8(r.name) + QStringLiteral(".xpm");
        QTest::newRow(name.toUtf8().constData()) << name << QSize(r.w, r.h);
    }
}

// Each picture exists under its display name, has its layout size and holds only black
// glyph pixels on a transparent ground.
void TstDisplayWid::glyphPictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage pic = picture(name);
    // Checked before the size, so that a missing picture is reported by its name and not as a size
    // mismatch.
    QVERIFY2(!pic.isNull(), qPrintable(name));
    QCOMPARE(pic.size(), size);
    // Guards against a picture of the right size that is transparent all over and would pass the
    // colour check.
    int black = 0;
    for (int y = 0; y < pic.height(); ++y) {
        for (int x = 0; x < pic.width(); ++x) {
            const QRgb px = pic.pixel(x, y);
            // The colour value of a fully transparent pixel has no meaning and is not checked.
            if (qAlpha(px) == 0)
                continue;
            // Anything between clear and solid black fails. Without half-transparent edges, the
            // thresholds in isInk() leave no doubt about which pixels are ink.
            QVERIFY2(px == qRgba(0, 0, 0, 255), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            ++black;
        }
    }
    QVERIFY(black > 0);
}

// The committed XPM files are what the generator script makes: nobody edited one by hand
// or changed the script without regenerating.
void TstDisplayWid::generatorReproducesCommittedPictures()
{
    // Searched in the PATH. Without an interpreter the test is reported as skipped, not as passed.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    // The script writes into a temporary folder, which is deleted when the test ends, so the
    // pictures in the source tree are not touched.
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const QString symbols = QStringLiteral(OHMIX_SOURCE_DIR "/ui/resources/Symbols");
    QProcess gen;
    gen.start(python, {symbols + QStringLiteral("/make_glyphs.py"), out.path()});
    // Waits up to two minutes. The result is false on a timeout and also when the process could
    // not be started.
    QVERIFY(gen.waitForFinished(120000));
    // Tested before the exit code, which means something only after a normal exit. The script's
    // error output becomes the message if the code is not 0.
    QCOMPARE(gen.exitStatus(), QProcess::NormalExit);
    QVERIFY2(gen.exitCode() == 0, gen.readAllStandardError().constData());
    // The folder holds other pictures too; the display's are the ones its collection lists.
    QFile qrc(QStringLiteral(OHMIX_SOURCE_DIR "/ui/resources/glyphs.qrc"));
    QVERIFY(qrc.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList listed;
    const QRegularExpression entry(QStringLiteral(">Symbols/([^<]+)</file>"));
    for (auto it = entry.globalMatch(QString::fromUtf8(qrc.readAll())); it.hasNext();)
        listed << it.next().captured(1);
    // Both lists have to be in the same order, as QCOMPARE() compares them entry by entry.
    // entryList() sorts by name on the next line.
    listed.sort();
    const QStringList made = QDir(out.path()).entryList({QStringLiteral("*.xpm")}, QDir::Files, QDir::Name);
    // Fails in both directions: for a picture that the script makes and the collection does not
    // list, and for a listed one that it no longer makes.
    QCOMPARE(made, listed);
    for (const QString &name : made) {
        QFile a(out.filePath(name));
        QFile b(symbols + QLatin1Char('/') + name);
        QVERIFY(a.open(QIODevice::ReadOnly));
        QVERIFY(b.open(QIODevice::ReadOnly));
        // Compared byte by byte, so a change in line ends or in the order of colours counts as
        // well, even if the picture would look the same.
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(name + QStringLiteral(" differs from the generator's output")));
    }
}

void TstDisplayWid::digitsModes_data()
{
    // One row per display setting. The widths follow from the cells: the main block takes 49 px a
    // cell plus 60 (4 cells: 256, 6 cells: 354), a small value 18 px a cell plus 40 (112 and 148).
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("countRange");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("mainWidth");
    QTest::addColumn<int>("secondaryWidth");
    QTest::addColumn<int>("ticks");
    QTest::newRow("0: 2000 counts") << 0 << 4000 << 2000 << 4 << 256 << 112 << 20;
    QTest::newRow("1: 4000 counts") << 1 << 0 << 4000 << 4 << 256 << 112 << 40;
    QTest::newRow("2: 20000 counts") << 2 << 0 << 20000 << 5 << 305 << 130 << 20;
    QTest::newRow("3: 50000 counts") << 3 << 0 << 50000 << 5 << 305 << 130 << 40;
    QTest::newRow("4: 100000 counts") << 4 << 0 << 100000 << 5 << 305 << 130 << 50;
    QTest::newRow("5: 200000 counts") << 5 << 0 << 200000 << 6 << 354 << 148 << 50;
    QTest::newRow("6: 400000 counts") << 6 << 0 << 400000 << 6 << 354 << 148 << 50;
    QTest::newRow("7: 1000000 counts") << 7 << 0 << 1000000 << 6 << 354 << 148 << 50;
    QTest::newRow("8: 6000 counts") << 8 << 0 << 6000 << 4 << 256 << 112 << 60;
    QTest::newRow("9: 40000 counts") << 9 << 0 << 40000 << 5 << 305 << 130 << 40;
    // A setting outside 0 to 9 has no count range of its own. It takes over the previous one and
    // uses four cells and 50 scale intervals.
    QTest::newRow("10 keeps the previous count range") << 10 << 20000 << 20000 << 4 << 256 << 112 << 50;
    QTest::newRow("-1 keeps the previous count range") << -1 << 6000 << 6000 << 4 << 256 << 112 << 50;
}

void TstDisplayWid::digitsModes()
{
    QFETCH(int, mode);
    QFETCH(int, previous);
    // The previous range is set to a value other than the expected one for the known settings, so
    // a function that returned it for them would fail.
    const lcd::DigitsMode m = lcd::digitsMode(mode, previous);
    QTEST(m.countRange, "countRange");
    QTEST(m.cells, "cells");
    QTEST(m.mainWidth, "mainWidth");
    QTEST(m.secondaryWidth, "secondaryWidth");
    QTEST(m.ticks, "ticks");
}

void TstDisplayWid::fixedSizes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("minMax");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<int>("values");
    // Width with min/max is the main block plus 18 px a cell plus 54: for four cells 256 + 72 + 54
    // = 382. Without min/max it is the main block plus 10. The height is 78, with 24 more for the
    // bar and 24 more for a row of further values.
    QTest::addColumn<QSize>("size");
    QTest::newRow("mode 1, nothing extra") << 1 << false << false << 1 << QSize(266, 78);
    QTest::newRow("mode 7, everything, four values") << 7 << true << true << 4 << QSize(516, 126);
    QTest::newRow("start-up default: mode 1, min/max, bar") << 1 << true << true << 1 << QSize(382, 102);
    QTest::newRow("two values without bar") << 1 << true << false << 2 << QSize(382, 102);
    // Three further values of 112 px need 336 px, more than the 266 px of the main block without
    // min/max. The wider of the two decides.
    QTest::newRow("four small values wider than the main block") << 1 << false << true << 4 << QSize(336, 126);
    QTest::newRow("mode 2 with min/max") << 2 << true << false << 1 << QSize(449, 78);
    QTest::newRow("unknown mode uses four cells") << 12 << true << true << 1 << QSize(382, 102);
    // The number of values is limited to 1 to 4: 0 gives the size for one value and, in the next
    // row, 9 the size for four.
    QTest::newRow("zero values counts as one") << 1 << true << true << 0 << QSize(382, 102);
    QTest::newRow("more than four values counts as four") << 7 << true << true << 9 << QSize(516, 126);
}

void TstDisplayWid::fixedSizes()
{
    QFETCH(int, mode);
    QFETCH(bool, minMax);
    QFETCH(bool, bar);
    QFETCH(int, values);
    QFETCH(QSize, size);
    DisplayWid wid;
    wid.setDisplayMode(mode, minMax, bar, values);
    // Size, minimum and maximum are equal, so a layout around the widget can neither stretch nor
    // squeeze it and the fixed glyph places stay valid.
    QCOMPARE(wid.size(), size);
    QCOMPARE(wid.minimumSize(), size);
    QCOMPARE(wid.maximumSize(), size);
}

void TstDisplayWid::barScaleArithmetic_data()
{
    // Worked through for 382 px and 40 intervals of 9 px: 360 px are used, 22 are left over, and
    // half of them less 2 gives the left margin 9.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("tickCount");
    QTest::newRow("382 px, 40 intervals") << 382 << 40 << 9 << 9 << 41;
    QTest::newRow("382 px, 60 intervals") << 382 << 60 << 6 << 9 << 61;
    QTest::newRow("382 px, 20 intervals") << 382 << 20 << 18 << 9 << 21;
    QTest::newRow("516 px, 50 intervals") << 516 << 50 << 9 << 31 << 51;
    // 60 intervals of 4 px take 240 of 266 px and leave a margin of 11. Between equal margins
    // there are 244 px, room for 61 steps and so for 62 ticks.
    QTest::newRow("266 px, 60 intervals: one tick past the scale") << 266 << 60 << 4 << 11 << 62;
    // Zero intervals must give an empty scale and not a division by zero.
    QTest::newRow("no intervals") << 382 << 0 << 0 << 0 << 0;
}

void TstDisplayWid::barScaleArithmetic()
{
    QFETCH(int, width);
    QFETCH(int, ticks);
    const lcd::BarScale s = lcd::barScale(width, ticks);
    QTEST(s.step, "step");
    QTEST(s.left, "left");
    QTEST(s.tickCount, "tickCount");
}

void TstDisplayWid::digitCounts_data()
{
    // The count joins the digits of a text and ignores the point, sign, blanks and letters: "
    // -0.123" is read as 0123, which is 123. It says how far the bar reaches on the count range.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("count");
    QTest::newRow("positive with sign field") << "  1.234" << qint64(1234);
    QTest::newRow("negative") << " -0.123" << qint64(123);
    QTest::newRow("no point") << "1999" << qint64(1999);
    QTest::newRow("overload") << "  0L" << qint64(0);
    QTest::newRow("logic level") << "H 1" << qint64(1);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("letters only") << "OPEn" << qint64(0);
    // 23 digits do not fit into 64 bits. The count stays at the largest value instead of wrapping
    // round to a small or negative one.
    QTest::newRow("too many digits saturate") << "12345678901234567890123" << std::numeric_limits<qint64>::max();
}

void TstDisplayWid::digitCounts()
{
    QFETCH(QString, text);
    QTEST(lcd::digitCount(text), "count");
}

void TstDisplayWid::barWidths_data()
{
    // The full scale is the width without both margins: 382 - 2 * 9 = 364 px. Half of 4000 counts
    // gives 182 px, and 500 counts give 45.5, rounded up to 46.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("countRange");
    QTest::addColumn<int>("bar");
    QTest::newRow("half scale") << 382 << 9 << qint64(2000) << 4000 << 182;
    QTest::newRow("a half rounds up") << 382 << 9 << qint64(500) << 4000 << 46;      // 45.5
    QTest::newRow("below a half rounds down") << 382 << 9 << qint64(11) << 4000 << 1; // 1.001
    QTest::newRow("zero") << 382 << 9 << qint64(0) << 4000 << 0;
    QTest::newRow("full scale") << 382 << 9 << qint64(4000) << 4000 << 364;
    // 4100 counts would be 373.1 px. A bar may run past the last tick; its limit is the widget's
    // width and not the end of the scale.
    QTest::newRow("beyond the scale, within the widget") << 382 << 9 << qint64(4100) << 4000 << 373;
    QTest::newRow("far beyond: the widget width") << 382 << 9 << qint64(400000) << 4000 << 382;
    // Multiplying the largest 64-bit count by 364 would overflow, so this row demands a result
    // that is limited without such a product.
    QTest::newRow("saturated count") << 382 << 9 << std::numeric_limits<qint64>::max() << 4000 << 382;
    // A count range of 0 gives no bar instead of a division by zero.
    QTest::newRow("no count range") << 382 << 9 << qint64(5) << 0 << 0;
}

void TstDisplayWid::barWidths()
{
    QFETCH(int, width);
    QFETCH(int, left);
    QFETCH(qint64, count);
    QFETCH(int, countRange);
    QTEST(lcd::barWidth(width, left, count, countRange), "bar");
}

void TstDisplayWid::textCells_data()
{
    // Counts the digit cells a text needs. Leading blanks and the first minus share the sign's
    // place, a point sits between two cells, and trailing blanks are dropped. Any other character
    // takes a cell, also one that draws nothing.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cells");
    QTest::newRow("four digits after the sign field") << "  1.234" << 4;
    QTest::newRow("five digits of a 40000-count meter") << "  3.9999" << 5;
    QTest::newRow("the minus has a place of its own") << " -1.234" << 4;
    QTest::newRow("six digits, no point") << "199999" << 6;
    QTest::newRow("overload") << "  0L" << 2;
    QTest::newRow("trailing blanks draw nothing") << "   0L " << 2;
    QTest::newRow("a blank inside takes its cell") << "L 0" << 3;
    QTest::newRow("a later minus takes a cell") << "1-2" << 3;
    QTest::newRow("two points") << "1.2.3" << 3;
    QTest::newRow("only a sign") << " -" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TstDisplayWid::textCells()
{
    QFETCH(QString, text);
    QTEST(lcd::textCells(text), "cells");
}

void TstDisplayWid::widenedModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("countRange");
    QTest::addColumn<int>("wideCells");
    QTest::addColumn<int>("mainWidth");
    QTest::addColumn<int>("secondaryWidth");
    QTest::addColumn<int>("ticks");
    // Each added cell multiplies the count range by ten, as the text gets one digit more. The
    // number of scale intervals stays that of the setting.
    QTest::newRow("4000 counts, five digits: 40000") << 1 << 5 << 40000 << 5 << 305 << 130 << 40;
    QTest::newRow("2000 counts, six digits: 200000") << 0 << 6 << 200000 << 6 << 354 << 148 << 20;
    QTest::newRow("fewer cells than the mode's change nothing") << 7 << 4 << 1000000 << 6 << 354 << 148 << 50;
    QTest::newRow("as many as the mode's change nothing") << 2 << 5 << 20000 << 5 << 305 << 130 << 20;
    // Widening stops at MaxCells: from four to eight cells the range grows by 10000, from 4000 to
    // 40000000, and the main block is 8 * 49 + 60 = 452 px wide.
    QTest::newRow("no wider than the most cells") << 1 << 40 << 40000000 << lcd::MaxCells << 452 << 184 << 40;
}

void TstDisplayWid::widenedModes()
{
    QFETCH(int, mode);
    QFETCH(int, cells);
    // The previous count range can be 0 here, because the rows use known settings, which do not
    // fall back on it.
    const lcd::DigitsMode m = lcd::widened(lcd::digitsMode(mode, 0), cells);
    QTEST(m.countRange, "countRange");
    QTEST(m.cells, "wideCells");
    QTEST(m.mainWidth, "mainWidth");
    QTEST(m.secondaryWidth, "secondaryWidth");
    QTEST(m.ticks, "ticks");
}

void TstDisplayWid::annunciatorPlaces_data()
{
    QTest::addColumn<int>("annunciator");
    QTest::addColumn<int>("cells");
    QTest::addColumn<bool>("minMax");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<int>("width");
    // The enumerators are stored as int because the column is of type int; annunciatorPlaces()
    // casts them back.
    const int hold = int(lcd::Annunciator::Hold);
    const int rel = int(lcd::Annunciator::Relative);
    const int bat = int(lcd::Annunciator::LowBattery);
    // The mark of four cells with min/max is at (344, 14): HOLD above, REL and BAT below it.
    QTest::newRow("HOLD, four cells, min/max") << hold << 4 << true << QPoint(344, 3) << 23;
    QTest::newRow("REL, four cells, min/max") << rel << 4 << true << QPoint(344, 29) << 17;
    QTest::newRow("BAT, four cells, min/max") << bat << 4 << true << QPoint(344, 39) << 17;
    QTest::newRow("HOLD, four cells, no min/max") << hold << 4 << false << QPoint(226, 3) << 23;
    QTest::newRow("BAT, five cells, min/max") << bat << 5 << true << QPoint(411, 39) << 17;
    QTest::newRow("REL, six cells, no min/max") << rel << 6 << false << QPoint(324, 29) << 17;
}

void TstDisplayWid::annunciatorPlaces()
{
    QFETCH(int, annunciator);
    QFETCH(int, cells);
    QFETCH(bool, minMax);
    const auto a = lcd::Annunciator(annunciator);
    QTEST(lcd::annunciatorOrigin(a, cells, minMax), "origin");
    QTEST(lcd::annunciatorWidth(a), "width");
    // All labels start at the left edge of the mark, whatever the number of cells and with or
    // without min/max.
    QCOMPARE(lcd::annunciatorOrigin(a, cells, minMax).x(), lcd::markOrigin(cells, minMax).x());
}

// In every layout the labels lie inside the widget, apart from each other, from the main
// digits, the mode mark and the unit, with a blank row or column around each.
void TstDisplayWid::annunciatorsStayClearOfTheReading()
{
    constexpr int LabelHeight = 8;
    constexpr int MarkWidth = 18, MarkHeight = 14;
    constexpr int UnitWidth = 36, UnitHeight = 19; // the widest unit, micro drawn 3 lower
    for (int mode = 0; mode < 10; ++mode) {
        // Goes through the widened layouts too. A setting that already has more than four cells
        // ignores the smaller numbers, so some of its layouts are checked more than once.
        for (int wider = 0; wider <= lcd::MaxCells - 4; ++wider) {
            const lcd::DigitsMode m = lcd::widened(lcd::digitsMode(mode, 0), 4 + wider);
            for (const bool minMax : {false, true}) {
                for (const bool bar : {false, true}) {
                    // One value gives the smallest size a layout can have, the hardest case for
                    // labels that have to stay inside the widget.
                    const QSize size = lcd::displaySize(m, minMax, bar, 1);
                    // The digits' rectangle below is built from two corners, and both belong to
                    // it; hence the - 1. With four cells and min/max it ends at x 124 + 28 + 147 +
                    // 2 + 34 - 1 = 334, and the labels start at 344.
                    const QPoint main = lcd::mainOrigin(m.cells, minMax);
                    // From the sign to the end of the last digit cell, the points' full height.
                    const QRect digits(main, QPoint(main.x() + 28 + (m.cells - 1) * 49 + 2 + 34 - 1, main.y() + 63));
                    const QRect mark(lcd::markOrigin(m.cells, minMax), QSize(MarkWidth, MarkHeight));
                    const QRect unit(lcd::unitOrigin(m.cells, minMax), QSize(UnitWidth, UnitHeight));
                    QList<QRect> labels;
                    for (int i = 0; i < lcd::AnnunciatorCount; ++i) {
                        const auto a = lcd::Annunciator(i);
                        labels << QRect(lcd::annunciatorOrigin(a, m.cells, minMax),
                                        QSize(lcd::annunciatorWidth(a), LabelHeight));
                    }
                    const QString where = QStringLiteral("mode %1, %2 cells, min/max %3, bar %4")
                                              .arg(mode).arg(m.cells).arg(minMax).arg(bar);
                    for (int i = 0; i < labels.size(); ++i) {
                        // The label grown by one pixel on each side. If this larger rectangle
                        // touches nothing, there is at least one blank row or column around the
                        // label itself.
                        const QRect around = labels.at(i).adjusted(-1, -1, 1, 1);
                        QVERIFY2(QRect(QPoint(0, 0), size).contains(around), qPrintable(where));
                        QVERIFY2(!around.intersects(digits), qPrintable(where));
                        QVERIFY2(!around.intersects(unit), qPrintable(where));
                        // The mark's letters fill its rows 1 to 12.
                        QVERIFY2(!around.intersects(mark.adjusted(0, 1, 0, -1)), qPrintable(where));
                        // Starting at i + 1 takes each pair once. It is enough to grow one of the
                        // two labels to prove the gap between them.
                        for (int j = i + 1; j < labels.size(); ++j)
                            QVERIFY2(!around.intersects(labels.at(j)), qPrintable(where));
                    }
                }
            }
        }
    }
}

// Without a main value the display shows nothing but a filled min/max column: units, modes
// and further values stay hidden, and an empty memory leaves only the background.
void TstDisplayWid::blankWithoutMainValue()
{
    // All options are on, so every part of the display has a place where it could wrongly appear.
    Fixture f(1, true, true, 4);
    for (int i = 0; i < 4; ++i) {
        f.wid.setUnit(i, QStringLiteral("V"));
        f.wid.setSpecial(i, QStringLiteral("DC"));
    }
    // Starts at 1: the main value alone stays empty, although its unit and mode are set.
    for (int i = 1; i < 4; ++i)
        f.wid.setValue(i, QStringLiteral("  1.000"));
    QImage shot = f.shot();
    QCOMPARE(countInk(shot, shot.rect()), 0);
    QCOMPARE(QColor(shot.pixel(0, 0)), kBackground);
    QCOMPARE(QColor(shot.pixel(shot.width() - 1, shot.height() - 1)), kBackground);

    f.wid.setMinValue(QStringLiteral(" -1.234"));
    f.wid.setMaxValue(QStringLiteral("  5.678"));
    f.wid.setMinUnit(QStringLiteral("mV"));
    f.wid.setMaxUnit(QStringLiteral("V"));
    shot = f.shot();
    // The column reaches up to the main value's first cell.
    const QRect column(0, 0, 152, shot.height());
    QVERIFY(countInk(shot, column) > 0);
    QCOMPARE(countInk(shot, QRect(152, 0, shot.width() - 152, shot.height())), 0);
    // From row 76 down come the further values and the bar with its scale. They stay hidden as
    // long as the main value is empty.
    QCOMPARE(countInk(shot, QRect(0, 76, shot.width(), shot.height() - 76)), 0);

    f.wid.setValue(0, QStringLiteral("  1.000"));
    QVERIFY(countInk(f.shot(), QRect(152, 0, shot.width() - 152, shot.height())) > 0);
    // Emptying the main value must bring back exactly the earlier picture, with no rest of the
    // reading that was shown in between.
    f.wid.setValue(0, QString());
    QCOMPARE(f.shot(), shot);
}

// The off-screen frame is kept from paint to paint: a display that grows or shrinks between
// two paints still covers every pixel, and only with what it shows now.
void TstDisplayWid::paintsWholeAfterASizeChange()
{
    Fixture f(1, false, false, 1);
    f.wid.setValue(0, QStringLiteral("  1.000"));
    const QSize small = f.wid.size();
    // This first paint creates the frame at the small size. Without it the size change below would
    // have no older frame to deal with.
    QVERIFY(countInk(f.shot(), f.wid.rect()) > 0);
    // Grows first to 382 by 126 with all options and then shrinks back to 266 by 78, so both
    // directions are covered.
    for (const auto &[minMax, bar, values] : {std::make_tuple(true, true, 4), std::make_tuple(false, false, 1)}) {
        const QSize before = f.wid.size();
        f.wid.setDisplayMode(1, minMax, bar, values);
        // Makes sure that the size really changes; with equal sizes the rest of the loop would
        // prove nothing.
        QVERIFY(f.wid.size() != before);
        f.wid.setValue(0, QStringLiteral("  1.000"));
        const QImage shot = f.shot();
        int unpainted = 0;
        // shot() fills its image with magenta before rendering, so a pixel still in that colour
        // was left out by the paint.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                unpainted += QColor(shot.pixel(x, y)) == QColor(Qt::magenta);
        QCOMPARE(unpainted, 0);
        QCOMPARE(QColor(shot.pixel(shot.width() - 1, shot.height() - 1)), kBackground);
    }
    QCOMPARE(f.wid.size(), small);
}

// Readings are shown with their own texts: each at its value index, the main one with its
// bar, the memory with its two readings; clearing blanks the readings and keeps the memory.
// The glyphs take the text colour a paint finds, also after they were drawn in another one.
void TstDisplayWid::followsTheTextColour()
{
    Fixture f(1, true, true, 1);
    Reading r;
    r.display = QStringLiteral(" -8.888");
    r.displayUnit = QStringLiteral("kOhm");
    r.mode = QStringLiteral("AC");
    f.wid.showReading(r);
    const QImage before = f.shot();
    const int inked = countInk(before, before.rect());
    // A shot with hardly any ink would pass the comparison below too easily; this makes sure that
    // there is a picture to recolour.
    QVERIFY(inked > 1000);

    const QColor other(200, 30, 60);
    QPalette pal = f.wid.palette();
    pal.setColor(QPalette::WindowText, other);
    f.wid.setPalette(pal);
    const QImage after = f.shot();
    // No pixel of the old colour may be left, as would happen if glyphs drawn in it were kept and
    // used again.
    QCOMPARE(countInk(after, after.rect()), 0);
    // Checks both directions for each pixel: what was ink has the new colour now, and what was not
    // ink does not have it. The shapes must stay the same.
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            QCOMPARE((before.pixel(x, y) | 0xff000000u) == kInk.rgb(),
                     (after.pixel(x, y) | 0xff000000u) == other.rgb());
}

// Sets up one display with readings and a second one with the single text setters and compares the
// pictures. The two ways have to lead to the same result, for the values as well as for the
// memory.
void TstDisplayWid::readingsAndMemory()
{
    Reading main;
    main.quantity = Quantity::Voltage;
    main.unit = BaseUnit::Volt; // mV and V: one scale for the memory
    main.display = QStringLiteral(" -1.234");
    main.displayUnit = QStringLiteral("mV");
    main.mode = QStringLiteral("DC");
    main.showBar = false;
    // A copy of the main reading, so the unit and the quantity stay equal. The id chooses the
    // place: 2 goes to the third value.
    Reading further = main;
    further.id = 2;
    further.display = QStringLiteral("  20");
    further.displayUnit = QStringLiteral("kHz");
    further.mode = QStringLiteral("HZ");
    further.showBar = true; // only the main reading decides about the bar

    Fixture byReading(1, true, true, 4);
    byReading.wid.showReading(main);
    byReading.wid.showReading(further);
    Fixture byText(1, true, true, 4);
    byText.wid.setValue(0, main.display);
    byText.wid.setUnit(0, main.displayUnit);
    byText.wid.setSpecial(0, main.mode);
    // Stands for the main reading's showBar. If the further reading had switched the bar on again,
    // 1234 of 4000 counts would fill 112 px in the first picture and the two would differ.
    byText.wid.setShowBar(false);
    byText.wid.setValue(2, further.display);
    byText.wid.setUnit(2, further.displayUnit);
    QCOMPARE(byReading.shot(), byText.shot());

    // The memory decides by value: -0.5 is the low and 1700.0 the high. The display shows the
    // texts that came with these readings and does not format the numbers again, which is why text
    // and value differ here.
    MinMax memory;
    Reading low = main;
    low.value = -0.5;
    low.display = QStringLiteral(" -0.52");
    low.displayUnit = QStringLiteral("mV");
    Reading high = low;
    high.value = 1700.0;
    high.display = QStringLiteral("  1.7");
    high.displayUnit = QStringLiteral("V");
    memory.update(low);
    memory.update(high);
    byReading.wid.showMinMax(memory);
    byText.wid.setMinValue(low.display);
    byText.wid.setMinUnit(low.displayUnit);
    byText.wid.setMaxValue(high.display);
    byText.wid.setMaxUnit(high.displayUnit);
    QCOMPARE(byReading.shot(), byText.shot());

    // Clears the values, units, modes and flags of the readings. The next picture must be equal to
    // that of a display in which only the memory was set.
    byReading.wid.clearReadings();
    for (int i = 0; i < 4; ++i)
        QVERIFY(byReading.wid.value(i).isEmpty());
    Fixture memoryOnly(1, true, true, 4);
    memoryOnly.wid.setMinValue(low.display);
    memoryOnly.wid.setMinUnit(low.displayUnit);
    memoryOnly.wid.setMaxValue(high.display);
    memoryOnly.wid.setMaxUnit(high.displayUnit);
    QCOMPARE(byReading.shot(), memoryOnly.shot());

    // An emptied memory has to clear the column as well. No reading is shown any more at this
    // point, so the whole display is blank.
    memory.reset();
    byReading.wid.showMinMax(memory);
    const QImage blank = byReading.shot();
    QCOMPARE(countInk(blank, blank.rect()), 0);
}

void TstDisplayWid::mainValueCells_data()
{
    // Glyphs relative to the main origin; the area checked is the whole value block, so
    // anything drawn where it does not belong fails too.
    QTest::addColumn<bool>("minMax");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Placed>>("glyphs");
    // Cell k starts at 30 + 49 * k, so the cells are at 30, 79, 128 and 177. Digits sit 2 px lower
    // than the sign and the points, which are higher pictures.
    const QString point = QStringLiteral("decimal.xpm");
    const QString minus = QStringLiteral("minus.xpm");
    QTest::newRow("-1.234 with min/max: minus, cells at 30 79 128 177, point 11 before a cell")
        << true << " -1.234"
        << QList<Placed>{{minus, QRect(), {0, 0}},           largeDigit(1, {30, 2}),
                         {point, QRect(), {77 - 11, 0}},      largeDigit(2, {79, 2}),
                         largeDigit(3, {128, 2}),             largeDigit(4, {177, 2})};
    QTest::newRow("-1.234 without min/max") << false << "-1.234"
        << QList<Placed>{{minus, QRect(), {0, 0}}, largeDigit(1, {30, 2}), {point, QRect(), {66, 0}},
                         largeDigit(2, {79, 2}), largeDigit(3, {128, 2}), largeDigit(4, {177, 2})};
    QTest::newRow("positive value takes no room for the sign") << true << "  0.123"
        << QList<Placed>{largeDigit(0, {30, 2}), {point, QRect(), {66, 0}}, largeDigit(1, {79, 2}),
                         largeDigit(2, {128, 2}), largeDigit(3, {177, 2})};
    // The point takes no cell, and so the 1 behind it still stands in the first one. Its place is
    // 28 - 11 = 17, by the same rule as between cells: 28, 77 and so on, less 11.
    QTest::newRow("point at the front") << true << " -.123"
        << QList<Placed>{{minus, QRect(), {0, 0}}, {point, QRect(), {17, 0}}, largeDigit(1, {30, 2}),
                         largeDigit(2, {79, 2}), largeDigit(3, {128, 2})};
    QTest::newRow("overload 0L") << true << "  0L" << QList<Placed>{largeDigit(0, {30, 2}), largeLetter(5, {79, 2})};
    QTest::newRow("overload with trailing blank") << true << "   0L "
        << QList<Placed>{largeDigit(0, {30, 2}), largeLetter(5, {79, 2})};
    QTest::newRow("logic low: the blank takes a cell") << true << "L 0"
        << QList<Placed>{largeLetter(5, {30, 2}), largeDigit(0, {128, 2})};
    QTest::newRow("logic high") << true << "H 1" << QList<Placed>{largeLetter(4, {30, 2}), largeDigit(1, {128, 2})};
    QTest::newRow("letters in either case") << true << "oPEn"
        << QList<Placed>{largeLetter(7, {30, 2}), largeLetter(8, {79, 2}), largeLetter(3, {128, 2}),
                         largeLetter(6, {177, 2})};
    // The x, the later minus and the é each leave a blank cell, which puts the 2 into the fifth
    // cell at 30 + 4 * 49 = 226. The literal is split so that the 2 is not read as part of the hex
    // escape.
    QTest::newRow("unknown characters and a later minus are blank cells") << true << "1x-\xc3\xa9" "2"
        << QList<Placed>{largeDigit(1, {30, 2}), largeDigit(2, {226, 2})};
    QTest::newRow("characters beyond Latin-1 are blank cells") << true << QString::fromUtf8("\xe2\x84\xa6" "5")
        << QList<Placed>{largeDigit(5, {79, 2})};
}

void TstDisplayWid::mainValueCells()
{
    QFETCH(bool, minMax);
    QFETCH(QString, text);
    QFETCH(QList<Placed>, glyphs);
    Fixture f(1, minMax, false, 1);
    f.wid.setValue(0, text);
    // A text of five cells widens the display by one.
    const int cells = std::max(4, lcd::textCells(text));
    // Checked before the picture, because the origin and the area below are worked out for this
    // number of cells.
    QCOMPARE(f.wid.cells(), cells);
    // With min/max the column to the left grows by 18 px a cell: 124 for four cells and 142 for
    // five. Without it the value starts at 6.
    const QPoint origin(minMax ? cells * 18 + 52 : 6, 8);
    for (Placed &g : glyphs)
        g.at += origin;
    // The value block, up to where the unit and the mark begin.
    const QRect area(origin, QSize(cells * 49 + 24, 64));
    const QString diff = compareArea(f.shot(), area, glyphs);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// The minimum/maximum column: labels, small digits and small units.
void TstDisplayWid::minMaxColumn()
{
    // The small digits follow the same pattern as the large ones: cells every 18 px from 12 px
    // after the origin, and a point 5 px before the next cell. With origin 28 that is 40, 58 and
    // 76, with the point at 53.
    Fixture f(1, true, false, 1);
    f.wid.setValue(0, QStringLiteral("  1.000"));
    f.wid.setMinValue(QStringLiteral(" -0.52"));
    f.wid.setMaxValue(QStringLiteral("  1.7"));
    f.wid.setMinUnit(QStringLiteral("mV"));
    f.wid.setMaxUnit(QStringLiteral("V"));
    const QString point = QStringLiteral("decimal_small.xpm");
    // Minimum and maximum have the same layout, 30 px apart: digits at y 12 and 42, labels at 16
    // and 46, units at 24 and 54. The unit's x is 28 + 4 * 18 + 12 = 112, whether or not the cells
    // are filled.
    const QList<Placed> glyphs{
        {QStringLiteral("min_str.xpm"), QRect(), {6, 16}},
        {QStringLiteral("minus_small.xpm"), QRect(), {28, 12 + 9}},
        smallDigit(0, {28 + 12, 12}),
        {point, QRect(), {28 + 30 - 5, 12}},
        smallDigit(5, {28 + 30, 12}),
        smallDigit(2, {28 + 48, 12}),
        {QStringLiteral("m_small.xpm"), QRect(), {112, 24}},
        {QStringLiteral("V_small.xpm"), QRect(), {112 + 8, 24}},
        {QStringLiteral("max_str.xpm"), QRect(), {6, 46}},
        smallDigit(1, {28 + 12, 42}),
        {point, QRect(), {28 + 30 - 5, 42}},
        smallDigit(7, {28 + 30, 42}),
        {QStringLiteral("V_small.xpm"), QRect(), {112, 54}},
    };
    // The whole column left of the main value's sign position.
    const QString diff = compareArea(f.shot(), QRect(0, 0, 124, 78), glyphs);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    Fixture off(1, false, false, 1);
    off.wid.setValue(0, QStringLiteral("  1.000"));
    off.wid.setMinValue(QStringLiteral(" -0.52"));
    off.wid.setMinUnit(QStringLiteral("mV"));
    QCOMPARE(countInk(off.shot(), QRect(0, 0, 6, 78)), 0);
}

void TstDisplayWid::marks_data()
{
    // The text must match exactly for a mark to appear. Quantities without a mark and unknown
    // texts leave its place empty.
    QTest::addColumn<QString>("special");
    QTest::addColumn<QString>("mark");
    QTest::newRow("DC") << "DC" << "dc.xpm";
    QTest::newRow("AC") << "AC" << "ac.xpm";
    QTest::newRow("diode") << "DI" << "diode.xpm";
    QTest::newRow("empty: no mark") << "" << "";
    QTest::newRow("resistance: no mark") << "OH" << "";
    QTest::newRow("frequency: no mark") << "HZ" << "";
    QTest::newRow("lower case is another text") << "dc" << "";
}

void TstDisplayWid::marks()
{
    QFETCH(QString, special);
    QFETCH(QString, mark);
    // Settings with four and with six cells, because the mark moves with the width of the value:
    // it starts at x 344 for the first and at 478 for the second.
    for (int mode : {1, 7}) {
        Fixture f(mode, true, false, 1);
        const int cells = lcd::digitsMode(mode, 0).cells;
        f.wid.setValue(0, QStringLiteral("  1.000"));
        f.wid.setSpecial(0, special);
        f.wid.setSpecial(1, QStringLiteral("AC")); // only the main value's mode is shown
        const QPoint at(cells * 18 + 52 + cells * 49 + 24, 8 + 6);
        QList<Placed> glyphs;
        if (!mark.isEmpty())
            glyphs << Placed{mark, QRect(), at};
        // The area goes from the mark's top at 14 down to row 49, the last one above the unit.
        // Besides the mark it covers the places of REL and BAT, which have to stay empty.
        const QString diff = compareArea(f.shot(), QRect(at, QSize(20, 36)), glyphs);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("mode %1: ").arg(mode) + diff));
    }
}

void TstDisplayWid::largeUnits_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QList<Placed>>("glyphs");
    // The second picture starts 2 px after the prefix: m is 11 px wide, so V follows at 13; k is 7
    // px wide, so Ohm follows at 9. The micro picture sits 3 px lower than the others.
    const QString micro = kMicro + QStringLiteral(".xpm");
    QTest::newRow("V") << "V" << QList<Placed>{{"V.xpm", QRect(), {0, 0}}};
    QTest::newRow("mV") << "mV" << QList<Placed>{{"m.xpm", QRect(), {0, 0}}, {"V.xpm", QRect(), {13, 0}}};
    QTest::newRow("uF: micro three lower, then F")
        << "uF" << QList<Placed>{{micro, QRect(), {0, 3}}, {"F.xpm", QRect(), {12, 0}}};
    QTest::newRow("uA") << "uA" << QList<Placed>{{micro, QRect(), {0, 3}}, {"A.xpm", QRect(), {12, 0}}};
    QTest::newRow("nF") << "nF" << QList<Placed>{{"n.xpm", QRect(), {0, 0}}, {"F.xpm", QRect(), {9, 0}}};
    QTest::newRow("kOhm") << "kOhm" << QList<Placed>{{"k.xpm", QRect(), {0, 0}}, {"Ohm.xpm", QRect(), {9, 0}}};
    QTest::newRow("MOhm") << "MOhm" << QList<Placed>{{"M.xpm", QRect(), {0, 0}}, {"Ohm.xpm", QRect(), {14, 0}}};
    QTest::newRow("GOhm") << "GOhm" << QList<Placed>{{"G.xpm", QRect(), {0, 0}}, {"Ohm.xpm", QRect(), {13, 0}}};
    QTest::newRow("MHz") << "MHz" << QList<Placed>{{"M.xpm", QRect(), {0, 0}}, {"Hz.xpm", QRect(), {14, 0}}};
    QTest::newRow("C: degree Celsius") << "C" << QList<Placed>{{"deg.xpm", QRect(), {0, 0}}};
    QTest::newRow("%") << "%" << QList<Placed>{{"percent.xpm", QRect(), {0, 0}}};
    QTest::newRow("VA") << "VA" << QList<Placed>{{"VA.xpm", QRect(), {0, 0}}};
    QTest::newRow("W") << "W" << QList<Placed>{{"W.xpm", QRect(), {0, 0}}};
    QTest::newRow("H") << "H" << QList<Placed>{{"H.xpm", QRect(), {0, 0}}};
    QTest::newRow("dBm") << "dBm" << QList<Placed>{{"DBM.xpm", QRect(), {0, 0}}};
    QTest::newRow("cosphi") << "cosphi" << QList<Placed>{{"cosphi.xpm", QRect(), {0, 0}}};
    // A capital K is accepted as kilo when a unit with a picture follows.
    // unitTextsWithoutPictures_data() has the opposite cases, where it stays plain text.
    QTest::newRow("a capital K is kilo before a unit") << "KOhm" << QList<Placed>{{"k.xpm", QRect(), {0, 0}}, {"Ohm.xpm", QRect(), {9, 0}}};
    QTest::newRow("KHz") << "KHz" << QList<Placed>{{"k.xpm", QRect(), {0, 0}}, {"Hz.xpm", QRect(), {9, 0}}};
    QTest::newRow("empty") << "" << QList<Placed>{};
}

void TstDisplayWid::largeUnits()
{
    QFETCH(QString, unit);
    QFETCH(QList<Placed>, glyphs);
    Fixture f(1, true, false, 1);
    // Units are drawn only together with a main value, so one has to be set first. The eights have
    // every segment lit and would show a digit that reaches into the unit's room.
    f.wid.setValue(0, QStringLiteral("  8.888"));
    f.wid.setUnit(0, unit);
    f.wid.setUnit(1, QStringLiteral("V")); // further units are not drawn with one value
    const QPoint origin(124 + 4 * 49 + 24, 8 + 42);
    for (Placed &g : glyphs)
        g.at += origin;
    // The area runs from the unit's origin (344, 50) to the right and lower edges of the 382 by 78
    // display, so a unit drawn too wide or twice is noticed too.
    const QRect area(origin, QSize(382 - origin.x(), 78 - origin.y()));
    const QString diff = compareArea(f.shot(), area, glyphs);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TstDisplayWid::smallUnits_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QList<Placed>>("glyphs");
    // The small pictures follow one another with a gap of 1 px instead of 2: m is 7 px wide, so V
    // starts at 8. The micro sign is lowered by 3 px here too.
    const QString micro = kMicro + QStringLiteral("_small.xpm");
    QTest::newRow("mV") << "mV" << QList<Placed>{{"m_small.xpm", QRect(), {0, 0}}, {"V_small.xpm", QRect(), {8, 0}}};
    QTest::newRow("uF: micro three lower, then F")
        << "uF" << QList<Placed>{{micro, QRect(), {0, 3}}, {"F_small.xpm", QRect(), {6, 0}}};
    QTest::newRow("kOhm")
        << "kOhm" << QList<Placed>{{"k_small.xpm", QRect(), {0, 0}}, {"Ohm_small.xpm", QRect(), {6, 0}}};
    QTest::newRow("kHz") << "kHz" << QList<Placed>{{"k_small.xpm", QRect(), {0, 0}}, {"Hz_small.xpm", QRect(), {6, 0}}};
    QTest::newRow("KOhm: kilo") << "KOhm" << QList<Placed>{{"k_small.xpm", QRect(), {0, 0}}, {"Ohm_small.xpm", QRect(), {6, 0}}};
    QTest::newRow("C") << "C" << QList<Placed>{{"deg_small.xpm", QRect(), {0, 0}}};
    QTest::newRow("cosphi") << "cosphi" << QList<Placed>{{"cosphi_small.xpm", QRect(), {0, 0}}};
}

void TstDisplayWid::smallUnits()
{
    QFETCH(QString, unit);
    QFETCH(QList<Placed>, glyphs);
    Fixture f(1, true, false, 1);
    f.wid.setValue(0, QStringLiteral("  8.888"));
    // The minimum's unit is tested because it has the main value to its right and the maximum
    // below; the area checked reaches up to both.
    f.wid.setMinValue(QStringLiteral("  8.888"));
    f.wid.setMinUnit(unit);
    const QPoint origin(28 + 4 * 18 + 12, 24);
    for (Placed &g : glyphs)
        g.at += origin;
    // From the unit origin to the main value's first cell, down to the max value.
    const QString diff = compareArea(f.shot(), QRect(origin, QSize(154 - origin.x(), 42 - origin.y())), glyphs);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TstDisplayWid::unitTextLayouts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("area");
    // The rooms come from the layout functions, so these rows check how a text fits its room and
    // not where the room is. The second argument of minMaxUnitArea() is 0 for the minimum and 1
    // for the maximum.
    const QRect large = lcd::mainUnitArea(4, true);
    const QRect small = lcd::minMaxUnitArea(4, 0);
    const QRect further = lcd::furtherUnitArea(4, 1);
    QTest::newRow("hFE, main") << "hFE" << large;
    QTest::newRow("dB, main") << "dB" << large;
    QTest::newRow("rpm reaches below the baseline") << "rpm" << large;
    QTest::newRow("hFE, min/max") << "hFE" << small;
    QTest::newRow("dB, a further value") << "dB" << further;
    QTest::newRow("Wg, a further value") << "Wg" << further;
    QTest::newRow("a wide text shrinks to the room") << "mmHg" << large;
}

// A unit text's ink fits its room, starts at its left edge and ends on its bottom row, and
// is as large as the room allows: one pixel more would not fit.
void TstDisplayWid::unitTextLayouts()
{
    QFETCH(QString, text);
    QFETCH(QRect, area);
    const lcd::UnitText t = lcd::unitTextLayout(text, area, QFont());
    // On a system without a usable font the ink is empty. This check then gives the reason, before
    // the comparisons fail with misleading numbers.
    QVERIFY2(!t.ink.isEmpty(), "no font to draw with");
    QVERIFY2(area.contains(t.ink), qPrintable(QStringLiteral("ink %1,%2 %3x%4")
                                                 .arg(t.ink.x()).arg(t.ink.y()).arg(t.ink.width()).arg(t.ink.height())));
    QCOMPARE(t.ink.left(), area.left());
    QCOMPARE(t.ink.bottom(), area.bottom());
    QFont larger = t.font;
    // Proves that the size found is the largest one: at one pixel more the text has to break at
    // least one of the limits tested below.
    larger.setPixelSize(t.font.pixelSize() + 1);
    const QFontMetrics fm(larger);
    const QRect tight = fm.tightBoundingRect(text);
    // The height of capitals is a limit of its own. A text without any, such as rpm, may therefore
    // stop growing before its ink fills the room.
    QVERIFY(tight.width() > area.width() || tight.height() > area.height() || fm.capHeight() > area.height());
}

void TstDisplayWid::unitTextsWithoutPictures_data()
{
    // Where: 0 the main unit, 1 the minimum's, 2 the maximum's, 3 the first further value's,
    // 4 the minimum's and the maximum's alike (two rooms of one size).
    QTest::addColumn<int>("where");
    QTest::addColumn<QString>("unit");
    QTest::newRow("hFE: transistor gain") << 0 << "hFE";
    QTest::newRow("dB") << 0 << "dB";
    QTest::newRow("rpm") << 0 << "rpm";
    QTest::newRow("pF: no pico picture") << 0 << "pF";
    QTest::newRow("a prefix before an unknown unit: the whole text") << 0 << "mX";
    QTest::newRow("prefix letters are case-sensitive") << 0 << "MOHM";
    QTest::newRow("a K of its own is no kilo") << 0 << "K";
    QTest::newRow("nor a K before a unit without a picture") << 0 << "Krpm";
    QTest::newRow("a text too long for the room is cut at its edge") << 0 << "Siemens per metre";
    QTest::newRow("the minimum's") << 1 << "hFE";
    QTest::newRow("the maximum's") << 2 << "dB";
    QTest::newRow("a further value's") << 3 << "hFE";
    QTest::newRow("the minimum's and the maximum's alike") << 4 << "dB";
}

// A unit without pictures shows as its text in the text colour, within the unit's room,
// which nothing else of a full display reaches into: every digit segment lit, every point,
// the sign, the mark, the annunciators and the bar.
void TstDisplayWid::unitTextsWithoutPictures()
{
    QFETCH(int, where);
    QFETCH(QString, unit);
    // Lights every segment of the four cells with the sign and all points. Read as 8888 counts it
    // is also far over the 4000-count range, so the bar runs to the widget's edge.
    const QString full = QStringLiteral("-8.8.8.8.");
    // Builds a new display for each call, so two results differ in nothing but the unit text at
    // the place under test. The other units are V, which has a picture.
    const auto render = [&](const QString &shown) {
        Fixture f(1, true, true, 2);
        Reading r;
        r.display = full;
        r.displayUnit = where == 0 ? shown : QStringLiteral("V");
        r.mode = QStringLiteral("AC");
        r.flags = Reading::Hold | Reading::Relative | Reading::LowBattery;
        f.wid.showReading(r);
        Reading further = r;
        further.id = 1;
        further.displayUnit = where == 3 ? shown : QStringLiteral("V");
        f.wid.showReading(further);
        f.wid.setMinValue(full);
        f.wid.setMaxValue(full);
        f.wid.setMinUnit(where == 1 || where == 4 ? shown : QStringLiteral("V"));
        f.wid.setMaxUnit(where == 2 || where == 4 ? shown : QStringLiteral("V"));
        return f.shot();
    };
    // Maps the place to its room or rooms. The places 1 and 2 become the rows 0 and 1 of the
    // min/max column through where - 1.
    const QVector<QRect> areas = where == 0 ? QVector<QRect>{lcd::mainUnitArea(4, true)}
        : where == 3                        ? QVector<QRect>{lcd::furtherUnitArea(4, 1)}
        : where == 4 ? QVector<QRect>{lcd::minMaxUnitArea(4, 0), lcd::minMaxUnitArea(4, 1)}
                     : QVector<QRect>{lcd::minMaxUnitArea(4, where - 1)};
    // The reference has an empty text in the room, with everything else of the display drawn.
    const QImage without = render(QString());
    const QImage with = render(unit);
    QCOMPARE(with.size(), without.size());
    QVector<int> changed(areas.size(), 0);
    for (const QRect &area : areas) {
        QVERIFY(QRect(QPoint(0, 0), with.size()).contains(area));
        QCOMPARE(countInk(without, area), 0); // the room is free of everything else
    }
    // Visits the whole display and not just the room, so that a text which spills over or moves
    // another part is found as well.
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb got = with.pixel(x, y) | 0xff000000u;
            // Pixels that are equal in both pictures are not part of the text.
            if (got == (without.pixel(x, y) | 0xff000000u))
                continue;
            const QString at = QStringLiteral("(%1, %2)").arg(x).arg(y);
            // Index of the room that contains the pixel, or -1. The count is kept for each room,
            // so one room left empty is not hidden by a well filled other one.
            int in = -1;
            for (int i = 0; i < areas.size() && in < 0; ++i)
                in = areas.at(i).contains(x, y) ? i : -1;
            QVERIFY2(in >= 0, qPrintable(at + QStringLiteral(" outside the unit's room")));
            ++changed[in];
            QVERIFY2(got == kInk.rgb(), qPrintable(at + QStringLiteral(" not in the text colour")));
        }
    }
    // A text, not a dot, in every room: at least two pixels for every row of its height.
    for (int i = 0; i < areas.size(); ++i)
        QVERIFY2(changed.at(i) >= 2 * areas.at(i).height(), qPrintable(QString::number(changed.at(i))));
}

void TstDisplayWid::barScaleTicksAndLabels_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("minMax");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("labels");
    QTest::newRow("mode 8: 60 intervals, labels 0 to 60") << 8 << true << 6 << 9 << 61 << 7;
    QTest::newRow("mode 0: 20 intervals, labels 0 to 20") << 0 << true << 18 << 9 << 21 << 3;
    QTest::newRow("mode 1: 40 intervals, labels 0 to 40") << 1 << true << 9 << 9 << 41 << 5;
    // 266 px leave 4 px for each of the 60 intervals. The 62nd tick stands at 11 + 61 * 4 = 255,
    // one step after the label 60, and has no label itself.
    QTest::newRow("mode 8 without min/max: one tick beyond 60") << 8 << false << 4 << 11 << 62 << 7;
}

void TstDisplayWid::barScaleTicksAndLabels()
{
    QFETCH(int, mode);
    QFETCH(bool, minMax);
    QFETCH(int, step);
    QFETCH(int, left);
    QFETCH(int, lines);
    QFETCH(int, labels);
    Fixture f(mode, minMax, true, 1);
    // The scale is part of the picture only with a main value, so an overload text is used: it
    // shows the scale and gives a count of 0.
    f.wid.setValue(0, QStringLiteral("  0L")); // digit count 0: the scale without a bar
    const QImage shot = f.shot();
    const int bottom = shot.height() - 1;

    // All ticks reach over the rows 11 to 13 above the bottom row; each fifth one also over rows
    // 14 and 15. The rows before and after must be empty, which fixes the length of the lines.
    QList<int> all, every5;
    for (int k = 0; k < lines; ++k) {
        all << left + k * step;
        if (k % 5 == 0)
            every5 << left + k * step;
    }
    QCOMPARE(inkRuns(shot, bottom - 11), all);
    QCOMPARE(inkRuns(shot, bottom - 13), all);
    QCOMPARE(inkRuns(shot, bottom - 14), every5);
    QCOMPARE(inkRuns(shot, bottom - 15), every5);
    QCOMPARE(inkRuns(shot, bottom - 16), QList<int>());
    QCOMPARE(inkRuns(shot, bottom - 10), QList<int>());

    // In the order of the scale, ten intervals apart. These are the file names of the pictures, so
    // the spelling has to stay as it is there.
    const char *const names[] = {"null", "ten", "twenty", "thirty", "fourty", "fifty", "sixty"};
    QList<Placed> glyphs;
    // A label is 9 px wide and starts 4 px to the left of its tick, so it is centred on it. In
    // setting 1 the tick for 10 is at 9 + 10 * 9 = 99 and its label starts at 95.
    for (int i = 0; i < labels; ++i)
        glyphs << Placed{QLatin1String(names[i]) + QStringLiteral("_bar.xpm"), QRect(),
                         {left + 10 * i * step - 4, bottom - 24}};
    const QString diff = compareArea(shot, QRect(0, bottom - 24, shot.width(), 7), glyphs);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // The bar's rows stay empty.
    QCOMPARE(countInk(shot, QRect(0, bottom - 9, shot.width(), 5)), 0);
}

void TstDisplayWid::barFill_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fill");
    QTest::addColumn<int>("width");
    // The bar starts at 9 and uses 364 px for 4000 counts: 2000 counts give 182 px and 1000 give
    // 91.
    QTest::newRow("half of 4000 counts") << "  2.000" << true << 182;
    QTest::newRow("negative value: its magnitude") << " -1.000" << true << 91;
    QTest::newRow("overload 0L: zero width") << "  0L" << true << 0;
    QTest::newRow("record without bar") << "  2.000" << false << 0;
    // 9999 counts are limited to a width of 382 px. As the bar starts at x 9, the last 9 px lie
    // outside the widget and 373 are visible.
    QTest::newRow("over range: clipped at the edge") << " 9.999" << true << 382 - 9;
}

void TstDisplayWid::barFill()
{
    QFETCH(QString, text);
    QFETCH(bool, fill);
    QFETCH(int, width);
    Fixture f(1, true, true, 1);
    f.wid.setValue(0, text);
    f.wid.setShowBar(fill);
    const QImage shot = f.shot();
    const int bottom = shot.height() - 1;
    const QRect rows(0, bottom - 9, shot.width(), 5);
    // The bar is five rows high. This counts its ink over the full width, the next count takes
    // just the expected rectangle; equal results mean that it is filled and that nothing lies
    // beside it.
    QCOMPARE(countInk(shot, rows), width * 5);
    if (width > 0) {
        QCOMPARE(countInk(shot, QRect(9, bottom - 9, width, 5)), width * 5);
        // One blank row separates the bar from the ticks above, and the five lowest rows of the
        // display stay empty.
        QCOMPARE(countInk(shot, QRect(0, bottom - 10, shot.width(), 1)), 0);
        QCOMPARE(countInk(shot, QRect(0, bottom - 4, shot.width(), 5)), 0);
    }
    // The scale is there either way.
    QCOMPARE(inkRuns(shot, bottom - 12).size(), 41);
}

// Values 1 to 3 in small digits under the main block, each with its unit; their modes
// are not drawn, and value indexes beyond 3 are ignored.
void TstDisplayWid::furtherValues()
{
    // Four cells make each further value 112 px wide, so the three start at x 6, 118 and 230 in
    // the row at y 76.
    Fixture f(1, true, true, 4);
    QCOMPARE(f.wid.size(), QSize(382, 126));
    f.wid.setValue(0, QStringLiteral("  0L"));
    f.wid.setValue(1, QStringLiteral(" -1.5"));
    f.wid.setUnit(1, QStringLiteral("V"));
    f.wid.setSpecial(1, QStringLiteral("DC"));
    f.wid.setValue(2, QStringLiteral("  20"));
    f.wid.setUnit(2, QStringLiteral("kHz"));
    f.wid.setValue(3, QStringLiteral("  3"));
    f.wid.setUnit(3, QStringLiteral("uA"));
    // Indexes outside 0 to 3 have to be dropped without a trace; the eights would be easy to see
    // if one of them landed in a visible place.
    f.wid.setValue(4, QStringLiteral("8888"));
    f.wid.setValue(-1, QStringLiteral("8888"));
    f.wid.setUnit(7, QStringLiteral("V"));
    // Distance from a value's origin to its unit, 84 px. It depends on the number of cells and not
    // on the digits shown, so "3" and "-1.5" have their units at the same distance.
    const int ux = 4 * 18 + 12;
    const QList<Placed> glyphs{
        {QStringLiteral("minus_small.xpm"), QRect(), {6, 76 + 9}},
        smallDigit(1, {6 + 12, 76}),
        {QStringLiteral("decimal_small.xpm"), QRect(), {6 + 30 - 5, 76}},
        smallDigit(5, {6 + 30, 76}),
        {QStringLiteral("V_small.xpm"), QRect(), {6 + ux, 88}},
        smallDigit(2, {118 + 12, 76}),
        smallDigit(0, {118 + 30, 76}),
        {QStringLiteral("k_small.xpm"), QRect(), {118 + ux, 88}},
        {QStringLiteral("Hz_small.xpm"), QRect(), {118 + ux + 6, 88}},
        smallDigit(3, {230 + 12, 76}),
        {kMicro + QStringLiteral("_small.xpm"), QRect(), {230 + ux, 88 + 3}},
        {QStringLiteral("A_small.xpm"), QRect(), {230 + ux + 6, 88}},
    };
    // From below the main digits down to the bar labels.
    const QString diff = compareArea(f.shot(), QRect(0, 76, 382, 101 - 76), glyphs);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TstDisplayWid::annunciators_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("minMax");
    // Kept as an int so that a row can combine flags freely; the test turns it back into
    // Reading::Flags.
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("labels"); // the pictures expected, in the order HOLD, REL, BAT
    QTest::newRow("none") << 1 << true << 0 << QStringList{};
    QTest::newRow("HOLD") << 1 << true << int(Reading::Hold) << QStringList{"hold_str.xpm"};
    QTest::newRow("REL") << 1 << true << int(Reading::Relative) << QStringList{"rel_str.xpm"};
    QTest::newRow("BAT") << 1 << true << int(Reading::LowBattery) << QStringList{"bat_str.xpm"};
    QTest::newRow("all three, six cells, no min/max")
        << 7 << false << int(Reading::Hold | Reading::Relative | Reading::LowBattery)
        << QStringList{"hold_str.xpm", "rel_str.xpm", "bat_str.xpm"};
    // The display has labels for three flags. Others may be set in a reading and must leave the
    // picture as it is.
    QTest::newRow("flags without a label draw nothing")
        << 1 << true << int(Reading::Minimum | Reading::Maximum | Reading::AcPlusDc | Reading::AutoRange)
        << QStringList{};
    QTest::newRow("REL among others") << 2 << true << int(Reading::Relative | Reading::AutoRange | Reading::Maximum)
                                      << QStringList{"rel_str.xpm"};
}

// The labels appear in their places beside the mode mark, and nothing else is drawn in the
// mark's column above the unit.
void TstDisplayWid::annunciators()
{
    QFETCH(int, mode);
    QFETCH(bool, minMax);
    QFETCH(int, flags);
    QFETCH(QStringList, labels);
    Fixture f(mode, minMax, true, 1);
    Reading r;
    r.display = QStringLiteral("  1.000");
    r.displayUnit = QStringLiteral("V");
    r.mode = QStringLiteral("DC");
    r.flags = Reading::Flags(flags);
    f.wid.showReading(r);
    const int cells = lcd::digitsMode(mode, 0).cells;
    const QPoint mark = lcd::markOrigin(cells, minMax);
    // Each row shows a DC reading, so the mark is expected in all of them, next to whatever labels
    // the row lists.
    QList<Placed> glyphs{{QStringLiteral("dc.xpm"), QRect(), mark}};
    // The two arrays run in parallel: entry i of one is the label and entry i of the other its
    // picture. Both need AnnunciatorCount entries.
    const lcd::Annunciator order[] = {lcd::Annunciator::Hold, lcd::Annunciator::Relative, lcd::Annunciator::LowBattery};
    const QString names[] = {QStringLiteral("hold_str.xpm"), QStringLiteral("rel_str.xpm"), QStringLiteral("bat_str.xpm")};
    for (int i = 0; i < lcd::AnnunciatorCount; ++i) {
        if (labels.contains(names[i]))
            glyphs << Placed{names[i], QRect(), lcd::annunciatorOrigin(order[i], cells, minMax)};
    }
    const QImage shot = f.shot();
    // From the mark's left edge to the right edge of the display and from the top down to the
    // unit. A label that is lit by mistake falls into this area.
    const QRect column(mark.x(), 0, shot.width() - mark.x(), lcd::unitOrigin(cells, minMax).y());
    const QString diff = compareArea(shot, column, glyphs);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// The labels belong to the main reading: a further value's flags do not light them, the next
// main reading puts them out, and a blank display shows none.
void TstDisplayWid::annunciatorsFollowTheMainReading()
{
    Fixture f(1, true, false, 2);
    Reading main;
    main.display = QStringLiteral("  1.000");
    main.displayUnit = QStringLiteral("V");
    const QPoint hold = lcd::annunciatorOrigin(lcd::Annunciator::Hold, 4, true);
    const QRect holdArea(hold, QSize(lcd::annunciatorWidth(lcd::Annunciator::Hold), 8));
    f.wid.showReading(main);
    QCOMPARE(countInk(f.shot(), holdArea), 0);

    // Copied while the main reading has no flags, so at this point Hold belongs to the further
    // value alone.
    Reading further = main;
    further.id = 1;
    further.flags = Reading::Hold;
    f.wid.showReading(further);
    // The reference for the rest of the test: both values shown and no label lit. The later steps
    // have to come back to exactly this picture.
    const QImage plain = f.shot();
    QCOMPARE(countInk(plain, holdArea), 0);

    main.flags = Reading::Hold;
    f.wid.showReading(main);
    QVERIFY(countInk(f.shot(), holdArea) > 0);

    // Set by hand like the texts.
    main.flags = 0;
    f.wid.showReading(main);
    QCOMPARE(f.shot(), plain);
    f.wid.setFlags(Reading::Hold);
    QVERIFY(countInk(f.shot(), holdArea) > 0);

    // setFlags() has just lit HOLD. Clearing must drop that flag too: the texts are set again by
    // hand, without any flags, and the label has to stay dark.
    f.wid.clearReadings();
    f.wid.setValue(0, main.display);
    f.wid.setUnit(0, main.displayUnit);
    f.wid.setValue(1, further.display);
    f.wid.setUnit(1, further.displayUnit);
    QCOMPARE(f.shot(), plain);
}

void TstDisplayWid::widensForTheDigitsItGets_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("values");
    QTest::addColumn<int>("id"); // -1: the minimum, -2: the maximum of the memory
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QSize>("size");
    // Five cells instead of four: 5 * 49 + 60 for the main block and 5 * 18 + 54 for the column
    // make 449 px. The height does not depend on the cells.
    QTest::newRow("five digits with a 4000-count setting") << 1 << 2 << 0 << "  3.9999" << 5 << QSize(449, 126);
    QTest::newRow("a negative five-digit reading") << 1 << 2 << 0 << " -3.9999" << 5 << QSize(449, 126);
    QTest::newRow("six digits with a 20000-count setting") << 2 << 2 << 0 << "  199.999" << 6 << QSize(516, 126);
    QTest::newRow("five digits of the second display") << 1 << 2 << 1 << "  0.1000" << 5 << QSize(449, 126);
    // The text for the second value needs five cells, but the display shows one value, so its
    // width stays that of the setting.
    QTest::newRow("a second display not shown needs no room") << 1 << 1 << 1 << "  0.1000" << 4 << QSize(382, 102);
    QTest::newRow("five digits in the memory") << 1 << 2 << -1 << "  3.9999" << 5 << QSize(449, 126);
    QTest::newRow("five digits in the memory's maximum") << 1 << 2 << -2 << "  3.9999" << 5 << QSize(449, 126);
    QTest::newRow("no fewer cells than the setting") << 7 << 2 << 0 << "  0L" << 6 << QSize(516, 126);
    QTest::newRow("four digits change nothing") << 1 << 2 << 0 << " -1.234" << 4 << QSize(382, 126);
    QTest::newRow("a long text stops at the most cells") << 1 << 2 << 0 << "12345678901234567890" << lcd::MaxCells
                                                         << QSize(8 * 49 + 60 + 8 * 18 + 54, 126);
}

// A meter that sends more digits than the display setting says gets the room for them: the
// size is that of the wider layout, kept when the next readings are narrower, and made
// again for the texts still shown when the options change.
void TstDisplayWid::widensForTheDigitsItGets()
{
    QFETCH(int, mode);
    QFETCH(int, values);
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(int, cells);
    QFETCH(QSize, size);
    Fixture f(mode, true, true, values);
    // Puts a text where the row says: a negative id stands for one of the two memory texts, any
    // other is the id of a reading.
    const auto put = [&](const QString &shown) {
        Reading r;
        // Keeps the two negative codes out of the reading, although it is not shown in those
        // cases.
        r.id = std::max(0, id);
        r.display = shown;
        if (id == -1)
            f.wid.setMinValue(shown);
        else if (id == -2)
            f.wid.setMaxValue(shown);
        else
            f.wid.showReading(r);
    };
    put(text);
    QCOMPARE(f.wid.cells(), cells);
    QCOMPARE(f.wid.size(), size);

    // A narrower text in its place keeps the room: the display does not jump.
    put(QStringLiteral("  0L"));
    QCOMPARE(f.wid.cells(), cells);
    QCOMPARE(f.wid.size(), size);
    // New options keep the room for the texts shown.
    put(text);
    // The options are the same as before. Setting them makes the layout new from the setting and
    // the texts on display, so the wide text must still get its room.
    f.wid.setDisplayMode(mode, true, true, values);
    QCOMPARE(f.wid.cells(), cells);
    QCOMPARE(f.wid.size(), size);

    // Once nothing wide is shown, the setting's layout comes back with the options.
    f.wid.clearReadings();
    // clearReadings() keeps the memory, so its two texts have to be emptied separately before
    // nothing wide is left.
    f.wid.setMinValue(QString());
    f.wid.setMaxValue(QString());
    // Clearing alone does not shrink the display; that happens with the next call of
    // setDisplayMode().
    QCOMPARE(f.wid.size(), size);
    f.wid.setDisplayMode(mode, true, true, values);
    QCOMPARE(f.wid.cells(), lcd::digitsMode(mode, 0).cells);
}

// Five digits with a 4000-count setting: every digit in its cell, the unit after the fifth,
// nothing drawn over another, and the bar on a 40000-count scale.
void TstDisplayWid::widerTextShownWhole()
{
    Fixture f(1, true, true, 1);
    Reading r;
    r.display = QStringLiteral("  3.9999");
    r.displayUnit = QStringLiteral("V");
    r.mode = QStringLiteral("DC");
    f.wid.showReading(r);
    QCOMPARE(f.wid.size(), QSize(449, 102));
    // Five cells move the main value to x 5 * 18 + 52 = 142, because the min/max column to the
    // left has been widened too.
    const QPoint origin(5 * 18 + 52, 8);
    QList<Placed> glyphs{largeDigit(3, origin + QPoint(30, 2)),
                         {QStringLiteral("decimal.xpm"), QRect(), origin + QPoint(77 - 11, 0)}};
    // The four nines stand in the cells after the 3, at 79, 128, 177 and 226 from the origin.
    for (int i = 1; i < 5; ++i)
        glyphs << largeDigit(9, origin + QPoint(30 + i * 49, 2));
    glyphs << Placed{QStringLiteral("V.xpm"), QRect(), origin + QPoint(5 * 49 + 24, 42)}
           << Placed{QStringLiteral("dc.xpm"), QRect(), origin + QPoint(5 * 49 + 24, 6)};
    const QImage shot = f.shot();
    // From the main origin to the right edge, down to the bar labels.
    const QString diff = compareArea(shot, QRect(origin, QPoint(shot.width() - 1, 76)), glyphs);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));

    // 449 px and 40 intervals: step 10, left 22; 39999 of 40000 counts fill 405 of 405 px.
    const int bottom = shot.height() - 1;
    QCOMPARE(countInk(shot, QRect(0, bottom - 9, shot.width(), 5)), 405 * 5);
    // The same count in just the expected rectangle shows that the bar starts at x 22 and has no
    // gaps.
    QCOMPARE(countInk(shot, QRect(22, bottom - 9, 405, 5)), 405 * 5);
}

// Typical readings as pictures for a person to look at.
// A meter at full speed: the readings of one event-loop turn (a read of many frames) give one
// paint, which shows the last of them, and the memory has taken in every one. Readings right
// after that paint wait for the pacing interval instead of painting in the next turn.
void TstDisplayWid::readingsOfOneTurnPaintOnce()
{
    Fixture f(1, true, true, 1);
    // A clock that the test moves by hand. The lambda reads it by reference, so each change to now
    // is seen at the next call and the test does not depend on how fast it runs.
    qint64 now = 0;
    f.wid.setRepaintClock([&now] { return now; });
    // The widget needs a window here, since the paint events that Qt sends and merges are what is
    // counted.
    f.wid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.wid));
    // Lets the first paints pass before the filter is installed, so that the count starts from a
    // display at rest.
    QCoreApplication::processEvents();
    PaintWatch watch;
    f.wid.installEventFilter(&watch);
    now += 10 * RepaintPacer::DefaultIntervalMs; // a quiet spell since the first paint

    MinMax memory;
    Reading r;
    r.quantity = Quantity::Voltage;
    r.unit = BaseUnit::Volt;
    r.displayUnit = QStringLiteral("V");
    r.mode = QStringLiteral("DC");
    const int count = 1000;
    const auto burst = [&](int first) {
        for (int k = first; k < first + count; ++k) {
            // Values go from 0.000 to 0.699 and start again. The reading in the middle gets 1.0
            // more: in the first burst k = 500 gives 1.500, a peak that is overwritten long before
            // the paint and that only the memory can still show.
            r.value = (k % 700) / 1000.0 + (k == first + count / 2 ? 1.0 : 0.0);
            r.display = QString::asprintf("  %.3f", r.value);
            f.wid.showReading(r);
            // The memory sees each reading; the display is told about it only when update()
            // reports a change.
            if (memory.update(r))
                f.wid.showMinMax(memory);
        }
    };
    // No events are handled inside the burst, so its 1000 readings belong to one turn. The paint
    // they ask for comes with the calls that follow.
    burst(0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(watch.paints, 1);
    // The last reading is k = 999, and 999 % 700 = 299, so the paint shows 0.299 and none of the
    // values before it.
    QCOMPARE(watch.shown, r.display);
    QCOMPARE(f.wid.maxValue(), QStringLiteral("  1.500")); // a reading in the middle of the turn

    now += 1;
    // The peak of this burst is 1500 % 700 = 100, so 1.100, below the 1.500 that the memory
    // already holds.
    burst(count);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(watch.paints, 1); // held for the interval: the clock has not moved on
    // The value itself is up to date at once. Just the painting waits, so a caller that reads the
    // display gets the newest text.
    QCOMPARE(f.wid.value(0), r.display);

    // Once the interval has passed, the next reading is painted in its own turn.
    now += 10 * RepaintPacer::DefaultIntervalMs;
    r.display = QStringLiteral("  0.001");
    f.wid.showReading(r);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(watch.paints, 2);
    QCOMPARE(watch.shown, r.display);
    // Taken off by hand before the end, as watch is declared after the fixture and is destroyed
    // before it.
    f.wid.removeEventFilter(&watch);
}

void TstDisplayWid::writeSamplePictures()
{
    // An environment variable chooses the folder for the pictures; if it is unset or empty, they
    // go to the build folder.
    QString dir = qEnvironmentVariable("OHMIX_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QStringLiteral(OHMIX_BINARY_DIR "/test-output");
    QVERIFY(QDir().mkpath(dir));

    // Writes the picture in its own size and once more at twice the size. A QVERIFY() that fails
    // in here leaves just this lambda: the test counts as failed, and the remaining pictures are
    // still made.
    auto save = [&](Fixture &f, const char *name) {
        const QImage shot = f.shot();
        // A blank display would be saved without any error, so the picture has to contain some ink
        // first.
        QVERIFY(countInk(shot, shot.rect()) > 0);
        QVERIFY(shot.save(dir + QLatin1Char('/') + QLatin1String(name)));
        QVERIFY(shot.scaled(shot.size() * 2).save(dir + QStringLiteral("/x2_") + QLatin1String(name)));
    };

    // A negative reading with sign, point, mark and bar; the memory shows two different units.
    Fixture volts(1, true, true, 1);
    volts.wid.setValue(0, QStringLiteral(" -1.234"));
    volts.wid.setUnit(0, QStringLiteral("V"));
    volts.wid.setSpecial(0, QStringLiteral("DC"));
    volts.wid.setMinValue(QStringLiteral(" -1.251"));
    volts.wid.setMinUnit(QStringLiteral("V"));
    volts.wid.setMaxValue(QStringLiteral("  0.987"));
    volts.wid.setMaxUnit(QStringLiteral("mV"));
    save(volts, "display_dc_volts.png");

    // Units without pictures, drawn as text in the large room and in the small ones.
    Fixture gain(1, true, true, 2);
    gain.wid.setValue(0, QStringLiteral("  245"));
    gain.wid.setUnit(0, QStringLiteral("hFE"));
    gain.wid.setMinValue(QStringLiteral("  198"));
    gain.wid.setMinUnit(QStringLiteral("hFE"));
    gain.wid.setMaxValue(QStringLiteral("  -3.2"));
    gain.wid.setMaxUnit(QStringLiteral("dB"));
    gain.wid.setValue(1, QStringLiteral("  -3.2"));
    gain.wid.setUnit(1, QStringLiteral("dB"));
    save(gain, "display_unit_texts.png");

    Fixture overload(1, true, true, 1);
    overload.wid.setValue(0, QStringLiteral("  0L"));
    overload.wid.setUnit(0, QStringLiteral("MOhm"));
    overload.wid.setSpecial(0, QStringLiteral("OH"));
    overload.wid.setMinValue(QStringLiteral("  1.002"));
    overload.wid.setMinUnit(QStringLiteral("kOhm"));
    overload.wid.setMaxValue(QStringLiteral("  0L"));
    overload.wid.setMaxUnit(QStringLiteral("MOhm"));
    save(overload, "display_overload.png");

    // Five cells and four values: the fullest row of further values, each with another kind of
    // unit picture.
    Fixture four(9, true, true, 4);
    four.wid.setValue(0, QStringLiteral("  230.4"));
    four.wid.setUnit(0, QStringLiteral("VA"));
    four.wid.setSpecial(0, QStringLiteral("AC"));
    four.wid.setMinValue(QStringLiteral("  228.9"));
    four.wid.setMinUnit(QStringLiteral("VA"));
    four.wid.setMaxValue(QStringLiteral("  231.7"));
    four.wid.setMaxUnit(QStringLiteral("VA"));
    four.wid.setValue(1, QStringLiteral("  0.998"));
    four.wid.setUnit(1, QStringLiteral("cosphi"));
    four.wid.setValue(2, QStringLiteral("  50.00"));
    four.wid.setUnit(2, QStringLiteral("Hz"));
    four.wid.setValue(3, QStringLiteral("  22.5"));
    four.wid.setUnit(3, QStringLiteral("C"));
    save(four, "display_four_values.png");

    // The narrow layout without the min/max column, where the value starts at the left edge.
    Fixture cap(2, false, true, 1);
    cap.wid.setValue(0, QStringLiteral("  47.12"));
    cap.wid.setUnit(0, QStringLiteral("uF"));
    cap.wid.setSpecial(0, QStringLiteral("CA"));
    save(cap, "display_capacitance.png");

    // Goes through showReading(), which takes the three flags from the reading together with its
    // texts.
    Fixture held(1, true, true, 1);
    Reading heldReading;
    heldReading.display = QStringLiteral(" -0.012");
    heldReading.displayUnit = QStringLiteral("V");
    heldReading.mode = QStringLiteral("DC");
    heldReading.flags = Reading::Hold | Reading::Relative | Reading::LowBattery;
    held.wid.showReading(heldReading);
    save(held, "display_hold_rel_bat.png");

    // The setting has four cells; the five digits of these readings widen the display before the
    // picture is taken.
    Fixture wide(1, true, true, 2);
    Reading five;
    five.display = QStringLiteral("  3.9999");
    five.displayUnit = QStringLiteral("V");
    five.mode = QStringLiteral("AC");
    wide.wid.showReading(five);
    // The same record is used again for the second value. The new id sends it there and leaves the
    // main reading in place.
    five.id = 1;
    five.display = QStringLiteral("  50.000");
    five.displayUnit = QStringLiteral("Hz");
    wide.wid.showReading(five);
    save(wide, "display_five_digits.png");

    Fixture diode(1, true, false, 1);
    diode.wid.setValue(0, QStringLiteral("  0.583"));
    diode.wid.setUnit(0, QStringLiteral("V"));
    diode.wid.setSpecial(0, QStringLiteral("DI"));
    diode.wid.setMinValue(QStringLiteral("  0.581"));
    diode.wid.setMinUnit(QStringLiteral("V"));
    diode.wid.setMaxValue(QStringLiteral("  0.590"));
    diode.wid.setMaxUnit(QStringLiteral("V"));
    save(diode, "display_diode.png");
}

// Makes the main function with an application object, which widgets need, and runs the tests. The
// moc file is included after it because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TstDisplayWid)
#include "tst_displaywid.moc"
