// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/colorbutton.h"

#include <QApplication>
#include <QColorDialog>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// Drives the colour dialog that clickedSLOT opens: as soon as it is the active modal
// widget, sets a colour and accepts, or rejects.
class DialogDriver : public QObject
{
public:
    DialogDriver(bool accept, QColor color)
        : m_accept(accept)
        , m_color(color)
    {
        // Polls because click() on the button does not return until the dialog is closed. The
        // timer runs inside the dialog's own event loop, so a driver must exist before the click.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            // Null while no modal widget is up or when it is of another type; the next tick tries
            // again.
            if (!dialog)
                return;
            // One answer per driver: a later tick must not act on a dialog that is already
            // closing.
            m_timer.stop();
            if (m_accept) {
                dialog->setCurrentColor(m_color);
                dialog->accept();
            } else {
                // The colour is chosen before the rejection too, so the cancel test proves that a
                // picked colour is dropped, not just that nothing was picked.
                dialog->setCurrentColor(m_color);
                dialog->reject();
            }
        });
        m_timer.start(10);
    }

private:
    bool m_accept;
    QColor m_color;
    QTimer m_timer;
};

class TstColorButton : public QObject
{
    Q_OBJECT

private:
    // QIcon never scales a pixmap up, so a swatch drawn smaller than 16 x 12 shows in the size of
    // the image.
    static QImage swatch(const ColorButton &button) { return button.icon().pixmap(16, 12).toImage(); }

private slots:
    void constructedWhiteWithoutSwatch()
    {
        ColorButton button;
        QCOMPARE(button.color(), QColor(255, 255, 255));
        QVERIFY(button.icon().isNull());
        QVERIFY(!button.autoDefault());
    }

    void setColorDrawsFramedSwatchSilently()
    {
        ColorButton button;
        // valueChanged is overloaded; QOverload<> picks the signal without an argument.
        QSignalSpy plain(&button, QOverload<>::of(&ColorButton::valueChanged));
        button.setColor(QColor(200, 100, 50));
        QCOMPARE(button.color(), QColor(200, 100, 50));
        QCOMPARE(plain.count(), 0);
        const QImage image = swatch(button);
        QCOMPARE(image.size(), QSize(16, 12));
        // Samples the frame at two opposite corners and on the top and left edges. It is one pixel
        // wide: (1, 1) and (14, 10) are the innermost corners of a 16 x 12 image and already have
        // the button's colour.
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::black));
        QCOMPARE(QColor(image.pixel(15, 11)), QColor(Qt::black));
        QCOMPARE(QColor(image.pixel(8, 0)), QColor(Qt::black));
        QCOMPARE(QColor(image.pixel(0, 6)), QColor(Qt::black));
        QCOMPARE(QColor(image.pixel(1, 1)), QColor(200, 100, 50));
        QCOMPARE(QColor(image.pixel(14, 10)), QColor(200, 100, 50));
    }

    void confirmedDialogSetsColourAndEmitsBoth()
    {
        ColorButton button;
        button.setColor(Qt::blue);
        QSignalSpy plain(&button, QOverload<>::of(&ColorButton::valueChanged));
        QSignalSpy withColor(&button, QOverload<QColor>::of(&ColorButton::valueChanged));
        DialogDriver driver(true, QColor(10, 200, 30));
        button.click();
        QCOMPARE(button.color(), QColor(10, 200, 30));
        QCOMPARE(plain.count(), 1);
        QCOMPARE(withColor.count(), 1);
        // The first argument of the first emission.
        QCOMPARE(withColor.first().first().value<QColor>(), QColor(10, 200, 30));
        QCOMPARE(QColor(swatch(button).pixel(5, 5)), QColor(10, 200, 30));
    }

    void cancelledDialogChangesNothing()
    {
        ColorButton button;
        button.setColor(Qt::blue);
        QSignalSpy plain(&button, QOverload<>::of(&ColorButton::valueChanged));
        QSignalSpy withColor(&button, QOverload<QColor>::of(&ColorButton::valueChanged));
        DialogDriver driver(false, QColor(10, 200, 30));
        button.click();
        QCOMPARE(button.color(), QColor(Qt::blue));
        // The icon is checked besides color(), as the two could drift apart.
        QCOMPARE(QColor(swatch(button).pixel(5, 5)), QColor(Qt::blue));
        QCOMPARE(plain.count(), 0);
        QCOMPARE(withColor.count(), 0);
    }
};

QTEST_MAIN(TstColorButton)
#include "tst_colorbutton.moc"
