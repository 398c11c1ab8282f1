// The printer device context over QPrinter.
#include "platform/gdi/qt/QtPrintDeviceContext.h"

#include <QPainter>
#include <QPrinter>

namespace gdi {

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
}

QtPrintDeviceContext::QtPrintDeviceContext(QPrinter& printer)
    : QtImageDeviceContext(OnPaintDevice{}), m_printer(&printer) {
    SetPaintDevice(printer);
}

QtPrintDeviceContext::~QtPrintDeviceContext() {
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
    m_printer->setDocName(
        QString::fromUtf16(docName.data(), static_cast<qsizetype>(docName.size())));
    auto painter = std::make_unique<QPainter>();
    // The printer refuses here: no such printer, a file that cannot be written.
    if (!painter->begin(m_printer)) {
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
        return m_printer->newPage();
    }
    return true;
}

bool QtPrintDeviceContext::EndPage() {
    return m_inDoc && m_printer->printerState() != QPrinter::Error;
}

bool QtPrintDeviceContext::EndDoc() {
    if (!m_inDoc) {
        return false;
    }
    m_inDoc = false;
    const bool ended = EndDevicePainting();
    return ended && m_printer->printerState() != QPrinter::Error &&
           m_printer->printerState() != QPrinter::Aborted;
}

bool QtPrintDeviceContext::AbortDoc() {
    if (!m_inDoc) {
        return false;
    }
    m_inDoc = false;
    m_printer->abort();
    EndDevicePainting();
    return true;
}

} // namespace gdi
