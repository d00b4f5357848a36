/*
 * Shows the print dialog without blocking and, once it is accepted, hands the document to
 * writeDocument, which either saves its PDF bytes or paints its page on the printer. The printer,
 * document and callback travel in the closure tied to the dialog's finished signal.
 */
#include "plugins/printing/qt_print_dialog.h"

#include <QDebug>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QWidget>

#include <memory>

namespace {
bool writeDocument(QPrinter& printer, const PrintableDocument& document)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
        // write leaves an existing file as it was.
        QSaveFile file(printer.outputFileName());
        if (!file.open(QIODevice::WriteOnly) || file.write(document.pdfBytes()) < 0 || !file.commit()) {
            qWarning().noquote() << "print to file" << printer.outputFileName() << file.errorString();
            return false;
        }
        return true;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Only the size is passed on, in device pixels: a printable area of 8 by 10 inches at 600 dpi
    // gives 4800 by 6000.
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    document.drawPage(painter, area.size());
    return painter.end();
}
} // namespace

QtPrintDialog::QtPrintDialog(QWidget* window, QObject* parent) : PrintDialog(parent), m_window(window) {}

void QtPrintDialog::print(const QString& jobName, const QPageLayout& proposed,
                          const PrintableDocument& document, std::function<void()> done)
{
    // Shared because the dialog keeps only a raw pointer, and the printer must outlive this call
    // until the dialog has finished.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageLayout(proposed);
    auto* dialog = new QPrintDialog(printer.get(), m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("printDialog"));
    // Opened without a nested loop; the answer comes when the dialog closes.
    connect(dialog, &QDialog::finished, this, [printer, document, done = std::move(done)](int result) {
        if (result == QDialog::Accepted)
            writeDocument(*printer, document);
        // Runs after a cancelled dialog too, and whether or not writing succeeded.
        if (done)
            done();
    });
    dialog->open();
}

void registerPrintingPlugin(PluginRegistrar& registrar, QWidget* window)
{
    registrar.provide<PrintDialog>(new QtPrintDialog(window, window));
}
