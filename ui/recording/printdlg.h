// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <memory>

class QPrintDialog;
class QPrinter;
struct PrinterSettings;

namespace Ui {
class UIPrintDlg;
}

namespace ohmix {

// The stored printer setup onto a printer; a stored number outside its enumeration (a
// damaged configuration) leaves that part of the printer's setup as it is.
void applyPrinterSettings(const PrinterSettings &stored, QPrinter &printer);
// The printer's setup as stored.
PrinterSettings printerSettings(const QPrinter &printer);

// Collects a title and a comment for the printout of the recorder graph and
// describes the selected printer. Created once and reused: title and comment
// survive between prints. exec() returns Accepted for "Print".
class PrintDlg : public QDialog
{
    Q_OBJECT

public:
    explicit PrintDlg(QWidget *parent = nullptr);
    ~PrintDlg() override;

    // The printer to describe and to configure; not owned.
    void setPrinter(QPrinter *printer);

    QString title() const;
    QString comment() const;

protected slots:
    // Lets the user configure the printer in a print dialog that is kept for reuse.
    void on_configBut_clicked();
    void on_helpBut_clicked();
    // Shows name (or "File: ..." for PDF output), page size, orientation and colour
    // mode of the printer, and enables printing.
    void createPrinterString();

private:
    std::unique_ptr<Ui::UIPrintDlg> ui;
    QPrinter *m_printer = nullptr;
    QPrintDialog *m_printDialog = nullptr;
};

} // namespace ohmix
