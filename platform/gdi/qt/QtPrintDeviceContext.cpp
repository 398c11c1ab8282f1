// The printer device context over QPrinter.
#include "platform/gdi/qt/QtPrintDeviceContext.h"

#include "platform/pdf/qt/PdfPrintDevice.h"

#include <QPainter>
#include <QPrinter>

namespace gdi {

// Runs one print job at a time over a QPrinter, leaving figure drawing to the base class. The
// constructors choose the paint target, the printer itself or a PDF device in its place, and a
// non-null m_pdf steers later calls to the latter. StartDoc hands the base class a painter begun
// on that target, and EndDoc or AbortDoc ends it.
QtPrintDeviceContext::QtPrintDeviceContext(const QString& printerName, const QString& pdfPath)
    : QtImageDeviceContext(OnPaintDevice{}),
      m_ownedPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_printer(m_ownedPrinter.get()) {
    if (printerName.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(pdfPath);
    } else {
        m_printer->setPrinterName(printerName);
    }
    SetPaintDevice(*m_printer);
    UsePdfDeviceForFileOutput();
}

QtPrintDeviceContext::QtPrintDeviceContext(QPrinter& printer)
    : QtImageDeviceContext(OnPaintDevice{}), m_printer(&printer) {
    SetPaintDevice(printer);
    UsePdfDeviceForFileOutput();
}

// Reads the output format and file name, so both must be set before the constructors call it.
void QtPrintDeviceContext::UsePdfDeviceForFileOutput() {
    if (m_printer->outputFormat() != QPrinter::PdfFormat || m_printer->outputFileName().isEmpty()) {
        return;
    }
    m_pdf = std::make_unique<pdf::PdfPrintDevice>(*m_printer, m_printer->outputFileName());
    SetPaintDevice(*m_pdf);
}

void QtPrintDeviceContext::DrawGlyphRun(QPainter& painter, QPointF at, const QGlyphRun& run,
                                        QStringView text) {
    if (!m_pdf) {
        QtImageDeviceContext::DrawGlyphRun(painter, at, run, text);
        return;
    }
    // The pointer refers to the caller's run, so it is set for this one draw call and cleared
    // straight after.
    m_pdf->SetPendingGlyphRun(&run, at, text);
    painter.drawGlyphRun(at, run);
    m_pdf->SetPendingGlyphRun(nullptr, {}, {});
}

QtPrintDeviceContext::~QtPrintDeviceContext() {
    // The base class holds the painter and is destroyed after m_pdf and m_ownedPrinter, so an open
    // job has to end here, while its device still exists.
    if (m_inDoc) {
        AbortDoc();
    }
}

DeviceCaps QtPrintDeviceContext::GetDeviceCaps() const {
    DeviceCaps caps;
    caps.horzRes = m_printer->width();
    caps.vertRes = m_printer->height();
    caps.horzSize = m_printer->widthMM();
    caps.vertSize = m_printer->heightMM();
    caps.logPixelsX = m_printer->logicalDpiX();
    caps.logPixelsY = m_printer->logicalDpiY();
    caps.canStretchDib = true;
    return caps;
}

bool QtPrintDeviceContext::StartDoc(std::u16string_view docName) {
    if (m_inDoc) {
        return false;
    }
    const QString title =
        QString::fromUtf16(docName.data(), static_cast<qsizetype>(docName.size()));
    m_printer->setDocName(title);
    if (m_pdf) {
        m_pdf->SetTitle(title);
    }
    auto painter = std::make_unique<QPainter>();
    // The printer refuses here: no such printer, a file that cannot be written.
    if (!painter->begin(m_pdf ? static_cast<QPaintDevice*>(m_pdf.get()) : m_printer)) {
        // m_inDoc stays false, so StartDoc can be tried again.
        return false;
    }
    BeginDevicePainting(std::move(painter));
    m_inDoc = true;
    m_pagesStarted = 0;
    return true;
}

bool QtPrintDeviceContext::StartPage() {
    if (!m_inDoc) {
        return false;
    }
    // The document opens on its first page; every further page is asked for.
    if (m_pagesStarted++ > 0) {
        // The first call sees a count of 0 and skips this; the second sees 1 and asks for page
        // two.
        return m_pdf ? m_pdf->NewPage() : m_printer->newPage();
    }
    return true;
}

bool QtPrintDeviceContext::EndPage() {
    if (m_pdf) {
        // No page break happens here; it comes with the next StartPage.
        return m_inDoc && !m_pdf->Failed();
    }
    return m_inDoc && m_printer->printerState() != QPrinter::Error;
}

bool QtPrintDeviceContext::EndDoc() {
    if (!m_inDoc) {
        return false;
    }
    m_inDoc = false;
    // Ending the painter finishes the output, so the printer's state is read only afterwards.
    const bool ended = EndDevicePainting();
    if (m_pdf) {
        return ended;
    }
    return ended && m_printer->printerState() != QPrinter::Error &&
           m_printer->printerState() != QPrinter::Aborted;
}

bool QtPrintDeviceContext::AbortDoc() {
    if (!m_inDoc) {
        return false;
    }
    m_inDoc = false;
    // The abort comes first, since ending the painter on a running QPrinter job would complete it
    // normally.
    if (m_pdf) {
        m_pdf->Abort();
    } else {
        m_printer->abort();
    }
    EndDevicePainting();
    return true;
}

} // namespace gdi
