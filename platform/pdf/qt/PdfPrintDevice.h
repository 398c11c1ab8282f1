// Printing into a PDF file through our own paint engine, in place of Qt's.
//
// Qt's PDF engine keeps each page's drawing operators in memory until the page ends, copies them
// once more and compresses them at zlib's slowest usual level: a plan of a hundred thousand
// lines cost some megabytes and a quarter of the print's time. This engine sends the operators
// through the compressor into the file as they come (see PdfWriter), with the same page, the
// same coordinates and the same drawing as Qt's engine gives:
// - the page size, margins and resolution are the QPrinter's, and so are every metric the
//   drawing code asks for, so a print lays out exactly as it did on the printer object;
// - pens (cosmetic and wide, caps, joins, dashes over an opaque background), solid and hatch
//   brushes, clip regions, transforms and pictures (JPEG with a mask, as Qt writes them);
// - text drawn as glyph runs (see SetPendingGlyphRun) is real text in an embedded subset of its
//   TrueType font, selectable and searchable, with Qt's synthetic bold and slant; other text,
//   and text in fonts without TrueType outlines, is drawn as filled outlines.
#pragma once

#include <QPaintDevice>
#include <QPointF>
#include <QString>

#include <memory>

class QGlyphRun;
class QPrinter;

namespace pdf {

class PdfPaintEngine;

class PdfPrintDevice : public QPaintDevice {
public:
    // Pages laid out as `printer` lays them out (it must outlive this object; nothing is drawn
    // on it), written to `path`. The file appears when the painter ends without error.
    // `compression` is zlib's level: 3, the last of its fast levels, writes a plan's page about
    // a third faster than the default level for a file some 7% larger.
    PdfPrintDevice(const QPrinter& printer, const QString& path, int compression = 3);
    ~PdfPrintDevice() override;

    QPaintEngine* paintEngine() const override;

    // The document's title, for the file's information (before the painter begins).
    void SetTitle(const QString& title);
    // Ends the page and begins the next; false when writing has failed.
    bool NewPage();
    // The job is dropped: the painter's end writes nothing, and the file is left as it was.
    void Abort();
    // Some write failed (a full disk): the job cannot succeed.
    bool Failed() const;

    // The next text item the painter hands to the engine is `run`, drawn at `at` for the
    // characters `text` (its glyphs' meaning, for copying text out of the file). The public text
    // item has no glyphs, so the caller names the run around QPainter::drawGlyphRun and clears
    // it with nullptr afterwards.
    void SetPendingGlyphRun(const QGlyphRun* run, QPointF at, QStringView text);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    const QPrinter& m_printer;
    std::unique_ptr<PdfPaintEngine> m_engine;
};

} // namespace pdf
