// A printer device context: the drawing code's device-context interface over a QPrinter,
// with its print job (one document of pages).
//
// It prints on a named printer, or into a PDF file when no printer is named, or on a printer
// the host set up itself (from a print dialog). A PDF file, named here or chosen in the dialog,
// is written by our own streaming PDF device (see PdfPrintDevice.h) on the printer's page
// layout; the printer object then only answers for the page. Coordinates are the printer's device
// pixels with the origin at the top-left corner of the printable area; the device capabilities give
// the printable area in pixels and millimetres and the printer's resolution, as a printer
// context does. Nothing is drawn outside a job (StartDoc to EndDoc or AbortDoc). A printer has
// no pixels to read: GetPixel answers nothing useful and XOR drawing does not apply.
#pragma once

#include "platform/gdi/PrintJob.h"
#include "platform/gdi/qt/QtImageDeviceContext.h"

#include <QString>

#include <memory>

class QPrinter;

namespace pdf {
class PdfPrintDevice;
}

namespace gdi {

class QtPrintDeviceContext : public QtImageDeviceContext, public PrintJob {
public:
    // On the printer of that name, or, when `printerName` is empty, into the PDF file
    // `pdfPath`; at the printer's high resolution.
    QtPrintDeviceContext(const QString& printerName, const QString& pdfPath);
    // On a printer the caller owns and keeps alive for as long as this object.
    explicit QtPrintDeviceContext(QPrinter& printer);
    // Aborts a job still open.
    ~QtPrintDeviceContext() override;

    QPrinter& Printer() { return *m_printer; }

    DeviceCaps GetDeviceCaps() const override;

    bool StartDoc(std::u16string_view docName) override;
    bool StartPage() override;
    bool EndPage() override;
    bool EndDoc() override;
    bool AbortDoc() override;

protected:
    void DrawGlyphRun(QPainter& painter, QPointF at, const QGlyphRun& run,
                      QStringView text) override;

private:
    // The PDF device when the printer's output is a PDF file.
    void UsePdfDeviceForFileOutput();

    std::unique_ptr<QPrinter> m_ownedPrinter;
    QPrinter* m_printer;
    std::unique_ptr<pdf::PdfPrintDevice> m_pdf;
    bool m_inDoc = false;
    int m_pagesStarted = 0;
};

} // namespace gdi
