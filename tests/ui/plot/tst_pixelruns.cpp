// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder view's rasteriser: solid lines laid out as runs of pixels light the pixels that
// the painter's own round pen lights, and the run lists compare column by column.

#include "ui/plot/pixelruns.h"

#include <QPainter>
#include <QPicture>
#include <QtTest>

#include <cmath>

using namespace ohmix;

namespace {

const QSize kCanvas(260, 120);
const QColor kLine(0, 0, 255);
// The raster engine lays out a stroke's outline in fixed point and flattens its round parts:
// a pixel whose sample point lies this close to the exact edge may go either way.
constexpr double kEdgeTolerance = 1.0 / 32;

// A line made of pieces: the points, and the index after the last point of each piece.
struct Line {
    QVector<QPoint> pts;
    QVector<int> pieceEnds;
};

// One piece through the points.
Line piece(const QVector<QPoint> &pts) { return {pts, {int(pts.size())}}; }

// The points the view makes of a dense recording: in each column the first, the extremes and
// the last of a random walk, one column after the other from x0 on.
Line columnsOfWalk(int x0, int columns, int perColumn, int width, quint32 seed)
{
    Line line;
    double y = kCanvas.height() / 2.0;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        y = qBound(10.0, y + (int((seed >> 8) % 2001) - 1000) / 100.0, kCanvas.height() - 10.0);
        return qRound(y);
    };
    for (int c = 0; c < columns; ++c) {
        const int x = x0 + c * width;
        const int first = next();
        int lo = first, hi = first, last = first;
        for (int k = 1; k < perColumn; ++k) {
            last = next();
            lo = qMin(lo, last);
            hi = qMax(hi, last);
        }
        for (int v : {first, lo, hi, last})
            if (line.pts.isEmpty() || line.pts.constLast() != QPoint(x, v))
                line.pts.append(QPoint(x, v));
    }
    line.pieceEnds = {int(line.pts.size())};
    return line;
}

QPen roundPen(int width)
{
    return QPen(QBrush(kLine, Qt::SolidPattern), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QImage blank()
{
    QImage img(kCanvas, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// The painter's own stroke of the line (clipped to `clip` when it is not null).
QImage byThePainter(const Line &line, int width, const QRect &clip)
{
    QImage img = blank();
    QPainter p(&img);
    if (!clip.isNull())
        p.setClipRect(clip);
    p.setPen(roundPen(width));
    strokePolyline(p, line.pts, line.pieceEnds);
    return img;
}

// The line's runs filled, and a thin line's polyline stroked, as the view draws a curve.
QImage byTheRuns(const Line &line, int width, const QRect &clip)
{
    QImage img = blank();
    QPainter p(&img);
    const QRect area = clip.isNull() ? img.rect() : clip;
    if (!clip.isNull())
        p.setClipRect(clip);
    p.setPen(roundPen(width));
    strokeSolid(p, line.pts, line.pieceEnds, kLine, width, area);
    return img;
}


// How far the sample point of pixel (x, y) lies from the edge of the round pen's stroke of
// the line: its distance to the nearest segment less half the width. The sample point is
// the one of layOutSolid: the pixel's centre, moved up and left by 1/64 for odd widths.
double edgeDistance(const Line &line, int width, int x, int y)
{
    const double o = width % 2 ? 0.5 - 1.0 / 64 : 0.5;
    const double px = x + o, py = y + o;
    double nearest = HUGE_VAL;
    int from = 0;
    for (int to : line.pieceEnds) {
        for (int i = from; i < to; ++i) {
            const QPointF a = line.pts[i], b = line.pts[qMin(i + 1, to - 1)];
            const double dx = b.x() - a.x(), dy = b.y() - a.y();
            const double length2 = dx * dx + dy * dy;
            const double t = length2 > 0 ? qBound(0.0, ((px - a.x()) * dx + (py - a.y()) * dy) / length2, 1.0) : 0.0;
            nearest = qMin(nearest, std::hypot(px - a.x() - t * dx, py - a.y() - t * dy));
        }
        from = to;
    }
    return nearest - width / 2.0;
}

int litPixels(const QImage &img)
{
    int lit = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            lit += img.pixelColor(x, y) == kLine;
    return lit;
}

// Runs written as "x:top-bottom" separated by spaces, for readable tables and failures.
std::vector<PixelRun> runsOf(const QString &text)
{
    std::vector<PixelRun> runs;
    for (const QString &run : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList xy = run.split(QLatin1Char(':'));
        const QStringList rows = xy.at(1).split(QLatin1Char('-'));
        runs.push_back({xy.at(0).toInt(), rows.at(0).toInt(), rows.at(1).toInt()});
    }
    return runs;
}

QString textOf(const std::vector<PixelRun> &runs)
{
    QStringList parts;
    for (const PixelRun &r : runs)
        parts << QStringLiteral("%1:%2-%3").arg(r.x).arg(r.top).arg(r.bottom);
    return parts.join(QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(Line)

class TestPixelRuns : public QObject
{
    Q_OBJECT

private slots:
    // Pens of two pixels and more: the runs are the engine's own pixels. Where a slanted
    // edge passes within kEdgeTolerance of a sample point the engine's rounding decides that
    // pixel, which the "near edges" rows allow; in every other row each pixel is the same.
    void wideLinesLightThePaintersPixels_data()
    {
        QTest::addColumn<Line>("line");
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("clip"); // none when null
        QTest::addColumn<bool>("exact");
        for (int width : {2, 3, 4, 5, 8}) {
            const QString w = QStringLiteral(", pen %1").arg(width);
            auto row = [&](const char *name, const Line &line, const QRect &clip = QRect(), bool exact = true) {
                QTest::newRow(qPrintable(QLatin1String(name) + w)) << line << width << clip << exact;
            };
            auto nearEdges = [&](const char *name, const Line &line, const QRect &clip = QRect()) {
                row(name, line, clip, false);
            };
            row("a dot", piece({{50, 60}}));
            row("horizontal", piece({{20, 60}, {90, 60}}));
            row("vertical stretch", piece({{40, 20}, {40, 90}}));
            row("diagonal", piece({{20, 20}, {90, 90}}));
            row("shallow rise", piece({{20, 70}, {200, 61}}));
            nearEdges("steep fall, near edges", piece({{60, 10}, {67, 110}}));
            nearEdges("one column apart, near edges", piece({{60, 30}, {61, 90}, {62, 31}, {63, 32}}));
            row("zigzag of stretches", piece({{30, 20}, {30, 80}, {31, 78}, {31, 25}, {32, 26}, {32, 90}}));
            row("neighbouring stretches that cover their join",
                piece({{30, 20}, {30, 80}, {31, 30}, {31, 90}, {33, 25}, {33, 85}}));
            row("zigzag longer than one stroked piece", [] {
                QVector<QPoint> pts;
                for (int k = 0; k < 80; ++k)
                    pts << QPoint(10 + 3 * k, k % 2 ? 30 : 90);
                return piece(pts);
            }());
            row("two pieces and a dot between",
                {{{10, 50}, {40, 80}, {60, 70}, {70, 40}, {100, 50}, {120, 30}, {150, 90}}, {3, 4, 7}});
            row("dense columns", columnsOfWalk(5, 240, 10, 1, 7u));
            nearEdges("sparse columns, near edges", columnsOfWalk(5, 25, 1, 10, 11u));
            row("clipped inside", columnsOfWalk(5, 240, 10, 1, 13u), QRect(40, 30, 150, 50));
            nearEdges("clipped at the canvas edges, near edges", piece({{-5, 60}, {130, -10}, {270, 130}}),
                      QRect(0, 0, 260, 120));
        }
    }
    void wideLinesLightThePaintersPixels()
    {
        QFETCH(Line, line);
        QFETCH(int, width);
        QFETCH(QRect, clip);
        QFETCH(bool, exact);
        const QImage expected = byThePainter(line, width, clip);
        const QImage runs = byTheRuns(line, width, clip);
        QVERIFY(litPixels(expected) > 0);
        for (int y = 0; y < runs.height(); ++y)
            for (int x = 0; x < runs.width(); ++x) {
                if (runs.pixel(x, y) == expected.pixel(x, y))
                    continue;
                const double off = edgeDistance(line, width, x, y);
                QVERIFY2(!exact && std::fabs(off) <= kEdgeTolerance,
                         qPrintable(QStringLiteral("(%1, %2) %3, %4 px from the edge")
                                        .arg(x)
                                        .arg(y)
                                        .arg(runs.pixelColor(x, y) == kLine ? "lit" : "dark")
                                        .arg(off)));
            }
    }

    // A pen of one pixel: the stretches are filled and the engine strokes the line through
    // their ends, which lights what it lights for the polyline through every point but for
    // an end pixel where the full line turns back on itself.
    void thinLinesLightThePaintersPixels_data()
    {
        QTest::addColumn<Line>("line");
        QTest::newRow("vertical stretch") << piece({{40, 20}, {40, 90}});
        QTest::newRow("zigzag of stretches") << piece({{30, 20}, {30, 80}, {31, 78}, {31, 25}, {32, 26}, {32, 90}});
        QTest::newRow("dense columns") << columnsOfWalk(5, 240, 10, 1, 7u);
        QTest::newRow("sparse columns") << columnsOfWalk(5, 25, 1, 10, 11u);
        QTest::newRow("two pieces") << Line{{{10, 50}, {10, 80}, {60, 70}, {70, 40}, {70, 50}, {120, 30}, {150, 90}},
                                            {3, 7}};
    }
    void thinLinesLightThePaintersPixels()
    {
        QFETCH(Line, line);
        const QImage expected = byThePainter(line, 1, QRect());
        const QImage runs = byTheRuns(line, 1, QRect());
        for (int y = 0; y < runs.height(); ++y)
            for (int x = 0; x < runs.width(); ++x) {
                if (runs.pixel(x, y) == expected.pixel(x, y))
                    continue;
                bool besideAPoint = false;
                for (const QPoint &pt : line.pts)
                    besideAPoint = besideAPoint || (std::abs(pt.x() - x) <= 1 && std::abs(pt.y() - y) <= 1);
                QVERIFY2(besideAPoint, qPrintable(QStringLiteral("(%1, %2) %3")
                                                      .arg(x)
                                                      .arg(y)
                                                      .arg(runs.pixelColor(x, y) == kLine ? "lit" : "dark")));
            }
    }

    // The runs of a clipped line lie in the clip; a repaint of part of the plot relies on it.
    void runsStayInTheClip()
    {
        const Line line = columnsOfWalk(0, 260, 6, 1, 5u);
        const QRect clip(50, 20, 100, 60);
        std::vector<PixelRun> runs;
        QVector<QPoint> thinLine;
        QVector<int> thinEnds;
        layOutSolid(line.pts, line.pieceEnds, 3, clip, runs, thinLine, thinEnds);
        QVERIFY(!runs.empty());
        for (const PixelRun &r : runs)
            QVERIFY2(clip.contains(r.x, r.top) && clip.contains(r.x, r.bottom), qPrintable(textOf({r})));
        QVERIFY(thinLine.isEmpty()); // only a thin line is left to the engine
    }

    void normaliseMergesAndOrders_data()
    {
        QTest::addColumn<QString>("runs");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("nothing") << ""
                                 << "";
        QTest::newRow("one run") << "3:4-9"
                                 << "3:4-9";
        QTest::newRow("columns sorted") << "5:1-2 3:4-9 4:0-0"
                                        << "3:4-9 4:0-0 5:1-2";
        QTest::newRow("overlapping runs of a column") << "3:4-9 3:7-12"
                                                      << "3:4-12";
        QTest::newRow("touching runs of a column") << "3:10-12 3:4-9"
                                                   << "3:4-12";
        QTest::newRow("one run inside another") << "3:4-20 3:7-9"
                                                << "3:4-20";
        QTest::newRow("a row apart stays two") << "3:4-9 3:11-12"
                                               << "3:4-9 3:11-12";
        QTest::newRow("same rows, other columns") << "4:4-9 3:4-9"
                                                  << "3:4-9 4:4-9";
        QTest::newRow("three joined by the middle one") << "2:1-3 2:7-9 2:3-7"
                                                        << "2:1-9";
    }
    void normaliseMergesAndOrders()
    {
        QFETCH(QString, runs);
        QFETCH(QString, normalised);
        std::vector<PixelRun> r = runsOf(runs);
        normalise(r);
        QCOMPARE(textOf(r), normalised);
    }

    void differingColumnsNamesEveryChangedColumn_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QVector<int>>("columns");
        QTest::newRow("equal") << "1:2-3 2:2-5"
                               << "1:2-3 2:2-5" << QVector<int>{};
        QTest::newRow("both empty") << ""
                                    << "" << QVector<int>{};
        QTest::newRow("a run grew") << "1:2-3 2:2-5"
                                    << "1:2-3 2:2-6" << QVector<int>{2};
        QTest::newRow("a column added at the end") << "1:2-3"
                                                   << "1:2-3 2:2-5" << QVector<int>{2};
        QTest::newRow("a column gone at the start") << "1:2-3 2:2-5"
                                                    << "2:2-5" << QVector<int>{1};
        QTest::newRow("a second run in a column") << "1:2-3 2:2-5"
                                                  << "1:2-3 1:6-9 2:2-5" << QVector<int>{1};
        QTest::newRow("everything moved one column") << "1:2-3 2:4-5 3:6-7"
                                                     << "2:2-3 3:4-5 4:6-7" << QVector<int>{1, 2, 3, 4};
        QTest::newRow("from nothing") << ""
                                      << "4:1-1 7:1-1" << QVector<int>{4, 7};
        QTest::newRow("columns apart") << "1:0-0 5:0-0 9:0-0"
                                       << "1:0-1 5:0-0 9:1-1" << QVector<int>{1, 9};
    }
    void differingColumnsNamesEveryChangedColumn()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QVector<int>, columns);
        std::vector<int> got;
        differingColumns(runsOf(before), runsOf(after), got);
        QCOMPARE(QVector<int>(got.begin(), got.end()), columns);
        got.clear();
        differingColumns(runsOf(after), runsOf(before), got); // the same either way round
        QCOMPARE(QVector<int>(got.begin(), got.end()), columns);
    }

    // Runs filled straight into an image light what the painter's fills light, within the
    // area only.
    void fillRunsKeepsToTheArea_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("image of 32-bit pixels") << int(QImage::Format_RGB32) << kLine;
        QTest::newRow("premultiplied image") << int(QImage::Format_ARGB32_Premultiplied) << kLine;
        QTest::newRow("16-bit image: the painter's fills") << int(QImage::Format_RGB16) << kLine;
        QTest::newRow("translucent colour: the painter's fills") << int(QImage::Format_RGB32) << QColor(0, 0, 255, 128);
    }
    void fillRunsKeepsToTheArea()
    {
        QFETCH(int, format);
        QFETCH(QColor, colour);
        const std::vector<PixelRun> runs = runsOf(QStringLiteral("2:0-30 10:5-8 10:12-40 25:-5-3 40:10-10 70:0-5"));
        const QRect area(5, 3, 50, 30);
        QImage img(80, 50, QImage::Format(format));
        img.fill(Qt::white);
        QImage expected = img;
        {
            QPainter p(&img);
            fillRuns(p, runs, colour, area);
        }
        {
            QPainter p(&expected);
            for (const PixelRun &r : runs)
                p.fillRect(QRect(r.x, r.top, 1, r.bottom - r.top + 1) & area, colour);
        }
        QCOMPARE(img, expected);
        QVERIFY(img.pixelColor(10, 6) != QColor(Qt::white));
        QCOMPARE(img.pixelColor(2, 10), QColor(Qt::white));  // left of the area
        QCOMPARE(img.pixelColor(10, 35), QColor(Qt::white)); // below it
    }

    void pixelExactOnlyForPlainRasterPainting_data()
    {
        QTest::addColumn<QString>("painter");
        QTest::addColumn<bool>("exact");
        QTest::newRow("image") << "image" << true;
        QTest::newRow("antialiased image") << "antialiased" << false;
        QTest::newRow("translated image") << "translated" << false;
        QTest::newRow("picture") << "picture" << false;
    }
    void pixelExactOnlyForPlainRasterPainting()
    {
        QFETCH(QString, painter);
        QFETCH(bool, exact);
        QImage img(10, 10, QImage::Format_RGB32);
        QPicture picture;
        QPainter p;
        if (painter == QLatin1String("picture"))
            p.begin(&picture);
        else
            p.begin(&img);
        if (painter == QLatin1String("antialiased"))
            p.setRenderHint(QPainter::Antialiasing);
        if (painter == QLatin1String("translated"))
            p.translate(0.5, 0);
        QCOMPARE(pixelExact(p), exact);
        p.end();
    }
};

QTEST_MAIN(TestPixelRuns)
#include "tst_pixelruns.moc"
