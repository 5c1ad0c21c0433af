// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/resources/resources.h"

#include <QImage>
#include <QSet>
#include <QtTest>

// The icons of the seven preference pages, as the dialog's list shows them.
class TstPageIcons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ohmix::initResources(); }

    void iconLoads_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *name : {"recorder", "scale", "dmm", "gui", "graph", "integration", "execute"})
            QTest::newRow(name) << QStringLiteral(":/Symbols/%1.xpm").arg(QLatin1String(name));
    }
    void iconLoads()
    {
        QFETCH(QString, path);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), QSize(32, 32));
        // Ink on a transparent ground: both are present, and nothing else.
        QSet<QRgb> colours;
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                colours.insert(pixel);
                inked += qAlpha(pixel) == 255;
            }
        QCOMPARE(colours.size(), 2);
        QVERIFY2(inked > 60 && inked < 32 * 32 / 2, qPrintable(QString::number(inked)));
    }
};

QTEST_MAIN(TstPageIcons)
#include "tst_pageicons.moc"
