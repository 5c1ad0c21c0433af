// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's dotted lines written into an image's pixels light exactly the pixels that the
// painter's own cosmetic dotted pen lights.

#include "recorder/directpixels.h"

#include <QPainter>
#include <QtTest>

// Draws each line twice, once through QPainter and once through DottedLines, and compares the
// whole images. The painter's own result is the reference, so no dot pattern is written down here.
class TestDottedLines : public QObject
{
    Q_OBJECT
private slots:
    void sameDotsAsThePainter_data()
    {
        QTest::addColumn<QLine>("line");
        QTest::addColumn<int>("format");
        const int rgb32 = int(QImage::Format_RGB32);
        // Short lines test where the pattern starts and how it is cut off at the end. Length 0 has
        // both ends on the same pixel.
        for (int length = 0; length <= 7; ++length) {
            QTest::newRow(qPrintable(QStringLiteral("horizontal, %1 long").arg(length)))
                << QLine(5, 9, 5 + length, 9) << rgb32;
            QTest::newRow(qPrintable(QStringLiteral("vertical, %1 long").arg(length)))
                << QLine(7, 3, 7, 3 + length) << rgb32;
        }
        QTest::newRow("across the plot") << QLine(0, 20, 1599, 20) << rgb32;
        QTest::newRow("down the plot") << QLine(1599, 0, 1599, 39) << rgb32;
        // The image is 1600 pixels wide, so x ends at 1599 and the rest of the line, up to 1610,
        // must be cut off.
        QTest::newRow("beyond the right edge") << QLine(1590, 30, 1610, 30) << rgb32;
        QTest::newRow("beyond the bottom edge") << QLine(40, 30, 40, 50) << rgb32;
        QTest::newRow("premultiplied image") << QLine(3, 12, 200, 12)
                                             << int(QImage::Format_ARGB32_Premultiplied);
    }

    void sameDotsAsThePainter()
    {
        QFETCH(QLine, line);
        QFETCH(int, format);
        // Width 0 makes the pen cosmetic: one pixel wide under any transform.
        const QPen pen(QBrush(QColor(160, 160, 164), Qt::SolidPattern), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
        const auto picture = [&](bool direct) {
            QImage image(1600, 40, QImage::Format(format));
            image.fill(Qt::white);
            QPainter p(&image);
            p.setPen(pen);
            if (direct)
                DottedLines(p).line(line.x1(), line.y1(), line.x2(), line.y2());
            else
                p.drawLine(line);
            return image;
        };
        const QImage expected = picture(false);
        // Guards against two empty images passing as equal.
        QImage blank(expected.size(), expected.format());
        blank.fill(Qt::white);
        QVERIFY(expected != blank); // the painter drew something
        QCOMPARE(picture(true), expected);
    }

    // A painter that is not a plain image's (here: one with a transform) gets the painter's own
    // line, in the pen's style.
    void transformedPainterDrawsItsOwnLine()
    {
        // Scaled by 2, the line runs from x 4 to 80 at y 20. Writing its coordinates straight into
        // the pixels would put it at y 10 and fail the comparison.
        QImage expected(100, 100, QImage::Format_RGB32);
        expected.fill(Qt::white);
        QImage image = expected;
        const QPen pen(QBrush(Qt::black, Qt::SolidPattern), 0, Qt::DotLine);
        {
            QPainter p(&expected);
            p.setPen(pen);
            p.scale(2, 2);
            p.drawLine(2, 10, 40, 10);
        }
        {
            QPainter p(&image);
            p.setPen(pen);
            p.scale(2, 2);
            DottedLines(p).line(2, 10, 40, 10);
        }
        QCOMPARE(image, expected);
    }
};

QTEST_MAIN(TestDottedLines)
#include "tst_dottedlines.moc"
