// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's dotted lines written into an image's pixels light exactly the pixels that the
// painter's own cosmetic dotted pen lights.

#include "ui/plot/directpixels.h"

#include <QPainter>
#include <QtTest>

class TestDottedLines : public QObject
{
    Q_OBJECT
private slots:
    void sameDotsAsThePainter_data()
    {
        QTest::addColumn<QLine>("line");
        QTest::addColumn<int>("format");
        QTest::addColumn<QRect>("clip"); // none when null
        const int rgb32 = int(QImage::Format_RGB32);
        for (int length = 0; length <= 7; ++length) {
            QTest::newRow(qPrintable(QStringLiteral("horizontal, %1 long").arg(length)))
                << QLine(5, 9, 5 + length, 9) << rgb32 << QRect();
            QTest::newRow(qPrintable(QStringLiteral("vertical, %1 long").arg(length)))
                << QLine(7, 3, 7, 3 + length) << rgb32 << QRect();
        }
        QTest::newRow("across the plot") << QLine(0, 20, 1599, 20) << rgb32 << QRect();
        QTest::newRow("down the plot") << QLine(1599, 0, 1599, 39) << rgb32 << QRect();
        QTest::newRow("beyond the right edge") << QLine(1590, 30, 1610, 30) << rgb32 << QRect();
        QTest::newRow("beyond the bottom edge") << QLine(40, 30, 40, 50) << rgb32 << QRect();
        QTest::newRow("premultiplied image") << QLine(3, 12, 200, 12)
                                             << int(QImage::Format_ARGB32_Premultiplied) << QRect();
        // A clip that cuts the line between dots, at a dot and beyond its ends.
        for (int left = 100; left <= 102; ++left)
            QTest::newRow(qPrintable(QStringLiteral("clipped from column %1").arg(left)))
                << QLine(0, 20, 1599, 20) << rgb32 << QRect(left, 0, 50, 40);
        QTest::newRow("clipped across") << QLine(7, 1, 7, 38) << rgb32 << QRect(0, 5, 100, 11);
        QTest::newRow("clip beside the line") << QLine(7, 1, 7, 38) << rgb32 << QRect(8, 0, 100, 40);
        QTest::newRow("clip around the line") << QLine(30, 8, 60, 8) << rgb32 << QRect(20, 2, 60, 20);
    }

    // Clipped, the dots are those of the whole line that lie inside the clip: a picture
    // redrawn in part matches the one drawn whole.
    void sameDotsAsThePainter()
    {
        QFETCH(QLine, line);
        QFETCH(int, format);
        QFETCH(QRect, clip);
        const QPen pen(QBrush(QColor(160, 160, 164), Qt::SolidPattern), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
        QImage blank(1600, 40, QImage::Format(format));
        blank.fill(Qt::white);
        QImage expected = blank;
        {
            QPainter p(&expected);
            p.setPen(pen);
            p.drawLine(line);
        }
        QVERIFY(expected != blank); // the painter drew something
        if (!clip.isNull()) {
            QImage inside = blank;
            QPainter p(&inside);
            p.drawImage(clip.topLeft(), expected, clip);
            expected = inside;
        }
        QImage image = blank;
        {
            QPainter p(&image);
            p.setPen(pen);
            if (!clip.isNull())
                p.setClipRect(clip);
            DottedLines(p).line(line.x1(), line.y1(), line.x2(), line.y2());
        }
        QCOMPARE(image, expected);
    }

    // A painter that is not a plain image's (here: one with a transform) gets the painter's own
    // line, in the pen's style.
    void transformedPainterDrawsItsOwnLine()
    {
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
