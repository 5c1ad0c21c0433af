// SPDX-License-Identifier: GPL-3.0-or-later
// The print dialog: the printer description and what the dialog hands back.

#include "ui/recording/printdlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWhatsThis>
#include <QtTest>

// Drives the print dialog from outside: the tests reach its widgets by object name, set or click
// them, and read back the label text, the button state, the result code, the title and the
// comment. A test builds its own dialog, so no state passes from one to the next. The printer
// description is table-driven, with the _data slot supplying the rows that the slot of the same
// name fetches. Renaming a child widget in the dialog makes findChild return null here, and the
// test then crashes rather than fails.
class TstPrintDlg : public QObject
{
    Q_OBJECT

private slots:
    void startsWithoutPrinter()
    {
        ohmix::PrintDlg dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Ohmix: Print graph ..."));
        QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("printerLabel"))->text(),
                 QStringLiteral("Please select printer ->"));
        QVERIFY(!dlg.findChild<QPushButton *>(QStringLiteral("printBut"))->isEnabled());
    }

    void describesAPdfPrinter_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("colorMode");
        QTest::addColumn<QString>("description");
        QTest::newRow("A4 portrait colour") << int(QPageSize::A4) << int(QPageLayout::Portrait)
                                            << int(QPrinter::Color) << "A4 Portrait Color";
        QTest::newRow("A5 landscape grey") << int(QPageSize::A5) << int(QPageLayout::Landscape)
                                           << int(QPrinter::GrayScale) << "A5 Landscape Grayscale";
    }
    void describesAPdfPrinter()
    {
        QFETCH(int, pageSize);
        QFETCH(int, orientation);
        QFETCH(int, colorMode);
        QFETCH(QString, description);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("graph.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The table carries the enums as plain ints, so they are cast back to the types the
        // setters take.
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(pageSize)));
        printer.setPageOrientation(QPageLayout::Orientation(orientation));
        printer.setColorMode(QPrinter::ColorMode(colorMode));

        ohmix::PrintDlg dlg;
        dlg.setPrinter(&printer);
        // The two-argument arg() replaces both places in one pass, so a percent sign in the
        // temporary path cannot be taken for a placeholder. The first row expects the path
        // followed by "A4 Portrait Color".
        QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("printerLabel"))->text(),
                 QStringLiteral("File: %1 %2").arg(pdf, description));
        QVERIFY(dlg.findChild<QPushButton *>(QStringLiteral("printBut"))->isEnabled());
    }

    void handsBackTitleAndCommentOnPrint()
    {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        ohmix::PrintDlg dlg;
        dlg.setPrinter(&printer);
        dlg.findChild<QLineEdit *>(QStringLiteral("printTitle"))->setText(QStringLiteral("Battery test"));
        dlg.findChild<QTextEdit *>(QStringLiteral("printComment"))->setPlainText(QStringLiteral("line 1\nline 2"));
        // show() returns at once where exec() would block, so the click and the checks can follow
        // in line.
        dlg.show();
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("printBut")), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.title(), QStringLiteral("Battery test"));
        QCOMPARE(dlg.comment(), QStringLiteral("line 1\nline 2"));

        // The same dialog is opened again: its result has to change from Accepted to Rejected.
        dlg.show();
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("cancelBut")), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void helpEntersWhatsThisMode()
    {
        ohmix::PrintDlg dlg;
        dlg.show();
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("helpBut")), Qt::LeftButton);
        QVERIFY(QWhatsThis::inWhatsThisMode());
        // What's This mode belongs to the application, not to the dialog, so it is ended here.
        QWhatsThis::leaveWhatsThisMode();
    }
};

QTEST_MAIN(TstPrintDlg)
#include "tst_printdlg.moc"
