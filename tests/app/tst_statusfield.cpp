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

    void anEmptyTextShowsNothing()
    {
        StatusField field;
        field.resize(200, 24);
        field.setText(QStringLiteral("Sampling"));
        QVERIFY(showsText(field));
        field.setText(QString());
        QVERIFY(!showsText(field));
    }
};

QTEST_MAIN(TestStatusField)
#include "tst_statusfield.moc"
