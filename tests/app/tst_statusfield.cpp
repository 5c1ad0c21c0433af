// SPDX-License-Identifier: GPL-3.0-or-later
// The status field shows its text, and a new text lays the status bar out again only when it
// no longer fits or has another number of lines.

#include "app/statusfield.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QtTest>

namespace {

// Counts the layout requests that reach a widget.
struct LayoutWatch : QObject {
    int requests = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::LayoutRequest)
            ++requests;
        return false;
    }
};

// Whether any pixel of the field's text area differs from the field's background.
bool showsText(StatusField &field)
{
    const QImage img = field.grab().toImage();
    const QColor background = img.pixelColor(img.width() - 3, img.height() / 2);
    for (int y = 3; y < img.height() - 3; ++y)
        for (int x = 3; x < img.width() / 2; ++x)
            if (img.pixelColor(x, y) != background)
                return true;
    return false;
}

// Counts the paints of a status field and notes the text each of them shows.
struct PaintWatch : QObject {
    int paints = 0;
    QString shown;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            shown = static_cast<StatusField *>(watched)->text();
        }
        return false;
    }
};

} // namespace

class TestStatusField : public QObject
{
    Q_OBJECT
private slots:
    void newTextsLayOutOnlyWhenTheyNoLongerFit_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("layout");
        QTest::newRow("same width") << QStringLiteral("1234/3601 - 00:12 - Sampling") << false;
        QTest::newRow("shorter") << QStringLiteral("1/3601 - 00:00 - Stopped") << false;
        QTest::newRow("wider than the field")
            << QStringLiteral("1234/3601 - 2weeks 6days 23:59:59 - Sampling, and a good deal more") << true;
        QTest::newRow("two lines") << QStringLiteral("1234/3601\n00:12") << true;
    }

    void newTextsLayOutOnlyWhenTheyNoLongerFit()
    {
        QFETCH(QString, next);
        QFETCH(bool, layout);
        QMainWindow window;
        auto *field = new StatusField(window.statusBar());
        field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        window.statusBar()->addWidget(field, 10);
        window.statusBar()->addWidget(new QWidget(window.statusBar()), 20);
        field->setText(QStringLiteral("1233/3601 - 00:11 - Sampling"));
        window.resize(500, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents(); // the layout of the first text
        QVERIFY(showsText(*field));
        const int width = field->width();

        LayoutWatch watch;
        window.statusBar()->installEventFilter(&watch);
        field->setText(next);
        QCoreApplication::processEvents();
        QCOMPARE(field->text(), next);
        QCOMPARE(watch.requests > 0, layout);
        if (layout)
            QVERIFY(field->sizeHint().width() > width || field->sizeHint().height() > field->height());
        window.statusBar()->removeEventFilter(&watch);
    }

    // A field that cuts its text gives way in a status bar too narrow for all, so that the
    // field beside it keeps its whole text; one that does not cut takes that field's room.
    void aCuttingFieldGivesWay_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("givesWay");
        QTest::newRow("not cut") << int(Qt::ElideNone) << false;
        QTest::newRow("cut in the middle") << int(Qt::ElideMiddle) << true;
    }

    void aCuttingFieldGivesWay()
    {
        QFETCH(int, mode);
        QFETCH(bool, givesWay);
        QMainWindow win;
        auto *other = new StatusField(win.statusBar());
        other->setText(QStringLiteral("1234/3601 - 00:12 - Sampling"));
        win.statusBar()->addWidget(other);
        auto *field = new StatusField(win.statusBar());
        field->setElideMode(Qt::TextElideMode(mode));
        field->setText(
            QStringLiteral("Broker mqtt://broker.lab.example.org:8883/lab/bench1/dmm unreachable: 1234 queued"));
        win.statusBar()->addPermanentWidget(field, 20);
        const int wanted = field->sizeHint().width() + other->sizeHint().width();
        win.resize(wanted / 2, 200);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QTRY_VERIFY(field->width() > 0 && other->width() > 0);
        QVERIFY(field->width() < field->sizeHint().width()); // too narrow for its whole text
        QCOMPARE(other->width() >= other->sizeHint().width(), givesWay);
        QVERIFY(showsText(*field));
    }

    void anEmptyTextShowsNothing()
    {
        StatusField field;
        field.resize(200, 24);
        field.setText(QStringLiteral("Sampling"));
        QVERIFY(showsText(field));
        field.setText(QString());
        QVERIFY(!showsText(field));
    }

    // Texts that follow each other quicker than a screen's pace are painted at that pace:
    // one after a quiet spell in the next turn, the next ones once the interval has passed,
    // each paint with the latest text.
    void repaintsArePaced()
    {
        QMainWindow window;
        auto *field = new StatusField(window.statusBar());
        window.statusBar()->addWidget(field, 10);
        qint64 now = 0;
        field->setRepaintClock([&now] { return now; });
        field->setText(QStringLiteral("1/3601 - 00:00 - Sampling"));
        window.resize(500, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        PaintWatch watch;
        field->installEventFilter(&watch);

        const auto say = [&](const QString &text) {
            field->setText(text);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        };
        now += 10 * RepaintPacer::DefaultIntervalMs;
        say(QStringLiteral("2/3601 - 00:01 - Sampling"));
        QCOMPARE(watch.paints, 1);
        QCOMPARE(watch.shown, QStringLiteral("2/3601 - 00:01 - Sampling"));
        now += 1;
        say(QStringLiteral("3/3601 - 00:02 - Sampling"));
        QCOMPARE(watch.paints, 1); // held: the clock has not moved on
        now += 10 * RepaintPacer::DefaultIntervalMs;
        say(QStringLiteral("4/3601 - 00:03 - Sampling"));
        QCOMPARE(watch.paints, 2);
        QCOMPARE(watch.shown, QStringLiteral("4/3601 - 00:03 - Sampling"));
        field->removeEventFilter(&watch);
    }
};

QTEST_MAIN(TestStatusField)
#include "tst_statusfield.moc"
