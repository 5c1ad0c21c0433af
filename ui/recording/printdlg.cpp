// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/recording/printdlg.h"

#include "core/settings/settings.h"
#include "ui/resources/resources.h"
#include "ui_UIPrintDlg.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QWhatsThis>

namespace ohmix {

// Moves the printer setup between its stored form and a QPrinter, and runs the dialog that
// describes the printer before a printout. The two free functions are counterparts and need no
// dialog. The dialog works on a printer it is lent: setPrinter() must come first, since
// configuring and describing do nothing without one, and the description is rebuilt after each
// accepted configuration.
void applyPrinterSettings(const PrinterSettings &stored, QPrinter &printer)
{
    if (const std::optional<QPageSize::PageSizeId> size = Settings::pageSizeOfStoredNumber(stored.pageSize))
        printer.setPageSize(QPageSize(*size));
    if (stored.orientation == QPageLayout::Portrait || stored.orientation == QPageLayout::Landscape)
        printer.setPageOrientation(QPageLayout::Orientation(stored.orientation));
    if (stored.colorMode == QPrinter::GrayScale || stored.colorMode == QPrinter::Color)
        printer.setColorMode(QPrinter::ColorMode(stored.colorMode));
    printer.setPrinterName(stored.name);
    printer.setOutputFileName(stored.fileName);
    // The format is set after the file name because setOutputFileName() itself switches to PDF for
    // a name ending in .pdf; this way the stored flag decides.
    printer.setOutputFormat(stored.printToFile ? QPrinter::PdfFormat : QPrinter::NativeFormat);
}

PrinterSettings printerSettings(const QPrinter &printer)
{
    const QPageLayout layout = printer.pageLayout();
    PrinterSettings s;
    s.pageSize = Settings::storedPageSizeNumber(layout.pageSize().id());
    s.orientation = int(layout.orientation());
    s.colorMode = int(printer.colorMode());
    s.name = printer.printerName();
    s.fileName = printer.outputFileName();
    s.printToFile = printer.outputFormat() == QPrinter::PdfFormat;
    return s;
}

PrintDlg::PrintDlg(QWidget *parent)
    : QDialog(parent), ui(new Ui::UIPrintDlg)
{
    initResources();  // the help button's icon
    ui->setupUi(this);
}

// Defined here, where the form class is complete, because the unique_ptr in the header sees just a
// forward declaration.
PrintDlg::~PrintDlg() = default;

void PrintDlg::setPrinter(QPrinter *printer)
{
    m_printer = printer;
    createPrinterString();
}

QString PrintDlg::title() const
{
    return ui->printTitle->text();
}

QString PrintDlg::comment() const
{
    return ui->printComment->toPlainText();
}

void PrintDlg::on_configBut_clicked()
{
    if (!m_printer)
        return;
    // Built on the first click and kept; the dialog is its parent and deletes it.
    if (!m_printDialog)
        m_printDialog = new QPrintDialog(m_printer, this);
    if (m_printDialog->exec() == QDialog::Accepted)
        createPrinterString();
}

void PrintDlg::on_helpBut_clicked()
{
    QWhatsThis::enterWhatsThisMode();
}

void PrintDlg::createPrinterString()
{
    if (!m_printer)
        return;
    QString text = m_printer->printerName();
    if (m_printer->outputFormat() == QPrinter::PdfFormat)
        text = QStringLiteral("File: %1").arg(m_printer->outputFileName());

    // The description words are not translated.
    const QPageLayout layout = m_printer->pageLayout();
    // A PDF printout reads, for example, "File: out.pdf A4 Landscape Color".
    text += QLatin1Char(' ') + layout.pageSize().name() + QLatin1Char(' ')
        + (layout.orientation() == QPageLayout::Landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait"))
        + (m_printer->colorMode() == QPrinter::Color ? QStringLiteral(" Color") : QStringLiteral(" Grayscale"));

    ui->printerLabel->setText(text);
    // Reached with a printer set; a null one returns above and leaves label and button unchanged.
    ui->printBut->setEnabled(true);
}

} // namespace ohmix
