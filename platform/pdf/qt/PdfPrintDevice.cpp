// The streaming PDF paint engine: operators are written in device pixels under one page matrix,
// pictures, hatch patterns and fonts become objects of their own.
#include "platform/pdf/qt/PdfPrintDevice.h"

#include "platform/pdf/PdfWriter.h"
#include "platform/pdf/TrueTypeSubset.h"

#include <QBuffer>
#include <QDateTime>
#include <QGlyphRun>
#include <QImageWriter>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pdf {

namespace {

// Operators gathered before they go to the compressor.
constexpr std::size_t kOpsChunk = 32 * 1024;
// Qt's quality for the pictures it writes as JPEG.
constexpr int kJpegQuality = 94;

// The tag is taken from its highest byte down, so 0x676C7966 gives 'g' (0x67) first and ends as
// "glyf", the form in which QRawFont looks tables up.
QByteArray TagName(std::uint32_t tag) {
    QByteArray name(4, ' ');
    for (int i = 0; i < 4; ++i) {
        name[i] = static_cast<char>((tag >> (24 - 8 * i)) & 0xFF);
    }
    return name;
}

// An indirect reference such as "12 0 R". The generation is written as 0, so an object's number
// alone identifies it throughout this code.
std::string Ref(int number) {
    return std::to_string(number) + " 0 R";
}

// A colour as three components; in grey when the printer is set to print in greys.
void AppendColor(std::string& out, const QColor& color, bool grey) {
    // Brings colours given in other models, such as HSV or CMYK, to RGB before the components are
    // read.
    const QColor rgb = color.toRgb();
    if (grey) {
        // Grey is still written as three equal components, so the callers' RGB operators (RG, rg,
        // scn over /DeviceRGB) stay valid in both modes. qGray weighs the channels, green most.
        const double level = qGray(rgb.rgb()) / 255.0;
        for (int i = 0; i < 3; ++i) {
            AppendNumber(out, level);
            out += i < 2 ? " " : "";
        }
        return;
    }
    AppendNumber(out, rgb.red() / 255.0);
    out += ' ';
    AppendNumber(out, rgb.green() / 255.0);
    out += ' ';
    AppendNumber(out, rgb.blue() / 255.0);
}

// Leaves no separator after the second number; the caller adds the blank or the operator.
void AppendPoint(std::string& out, qreal x, qreal y) {
    AppendNumber(out, x);
    out += ' ';
    AppendNumber(out, y);
}

// QTransform and PDF both multiply a row vector by the matrix, so the six values go out in Qt's
// own order, as a b c d e f, without transposing.
void AppendMatrix(std::string& out, const QTransform& m) {
    AppendNumber(out, m.m11());
    out += ' ';
    AppendNumber(out, m.m12());
    out += ' ';
    AppendNumber(out, m.m21());
    out += ' ';
    AppendNumber(out, m.m22());
    out += ' ';
    AppendPoint(out, m.dx(), m.dy());
}

// The 8 x 8 cell of each hatch style, in device pixels (the cells Qt's engine draws).
const char* HatchCell(Qt::BrushStyle style) {
    // A null result is also the test for "not a hatch": PaintFigure then fills with the brush's
    // colour, and EmitPatternFill relies on being called for a style listed here.
    switch (style) {
    case Qt::HorPattern:
        return "1 w\n0 4 m\n8 4 l\nS\n";
    case Qt::VerPattern:
        return "1 w\n4 0 m\n4 8 l\nS\n";
    case Qt::FDiagPattern:
        // The diagonals run one unit past the cell and are cut by its BBox, so that neighbouring
        // cells join without gaps: the line from 3,-1 to 9,5 leaves at 8,4, and the one from -1,3
        // to 5,9 enters the next cell at 0,4.
        return "1 w\n-1 3 m\n5 9 l\n3 -1 m\n9 5 l\nS\n";
    case Qt::BDiagPattern:
        return "1 w\n-1 5 m\n5 -1 l\n3 9 m\n9 3 l\nS\n";
    case Qt::CrossPattern:
        return "1 w\n4 0 m\n4 8 l\n0 4 m\n8 4 l\nS\n";
    case Qt::DiagCrossPattern:
        return "1 w\n-1 3 m\n5 9 l\n3 -1 m\n9 5 l\n-1 5 m\n5 -1 l\n3 9 m\n9 3 l\nS\n";
    default:
        return nullptr;
    }
}

// What a font's own tables say of it.
struct FaceFacts {
    bool trueType = false; // has TrueType outlines ('loca'), so it can be embedded
    bool bold = false;     // the face itself is bold ('head' macStyle)
    bool italic = false;
    bool embeddingForbidden = false; // 'OS/2' fsType: restricted licence
};

// The tables are big-endian, so two-byte fields are put together by hand. A missing or short table
// leaves its facts false, which for 'OS/2' means that embedding is not forbidden.
FaceFacts ReadFaceFacts(const QRawFont& font) {
    FaceFacts facts;
    const QByteArray head = font.fontTable("head");
    // macStyle is the two bytes at offset 44, hence 46 bytes at least. A value of 3 means both
    // bold and italic.
    if (head.size() >= 46) {
        const int macStyle = (std::uint8_t(head[44]) << 8) | std::uint8_t(head[45]);
        facts.bold = (macStyle & 1) != 0;
        facts.italic = (macStyle & 2) != 0;
    }
    // 54 bytes is the full length of a 'head' table. Passing this test makes FontFor promise a
    // font object; whether the outlines can really be cut out shows later, in WriteFont.
    facts.trueType = !font.fontTable("loca").isEmpty() && head.size() >= 54;
    const QByteArray os2 = font.fontTable("OS/2");
    if (os2.size() >= 10) {
        const int fsType = (std::uint8_t(os2[8]) << 8) | std::uint8_t(os2[9]);
        // The low four bits must be exactly 2. A value such as 0x0006, which grants a further
        // right beside the restriction, does not count as forbidden.
        facts.embeddingForbidden = (fsType & 0x000F) == 0x0002;
    }
    return facts;
}

// A PDF name made of the family's letters and digits.
std::string PostScriptName(const QRawFont& font) {
    std::string name;
    // Family "Foo Sans" with style "Bold" becomes "FooSans-Bold"; the blank is dropped because it
    // would end a PDF name.
    for (const QChar c : font.familyName() + QLatin1Char('-') + font.styleName()) {
        // isLetterOrNumber accepts letters of other scripts too, so the limit of 128 is what keeps
        // the cast to char lossless and the name plain ASCII.
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('-'))) {
            name += static_cast<char>(c.unicode());
        }
    }
    // An empty or wholly non-ASCII style leaves the joining hyphen at the end. With a non-ASCII
    // family as well, nothing remains and the name falls back to "Font".
    while (!name.empty() && name.back() == '-') {
        name.pop_back();
    }
    return name.empty() ? std::string("Font") : name;
}

} // namespace

// Painter state arrives through updateState and is only stored; a drawing call brings the content
// stream up to date with it and adds its operators to m_ops, which is flushed into the open
// stream. One stream can be open at a time, so pictures and patterns end the page's stream and
// continue in a new one. Fonts are written in end(), when their glyphs are known. State therefore
// lives in two places: the painter's, and m_emitted for what the file has been told.
class PdfPaintEngine : public QPaintEngine {
public:
    // The printer is held by reference and must outlive the engine. Nothing is opened until
    // begin().
    PdfPaintEngine(const QPrinter& printer, QString path, int compression)
        : QPaintEngine(AllFeatures & ~(PorterDuff | PerspectiveTransform |
                                       ObjectBoundingModeGradients | ConicalGradientFill)),
          m_printer(printer), m_path(std::move(path)), m_compression(compression) {}

    void SetTitle(const QString& title) { m_title = title; }
    // Only leaves a mark: drawing goes on as before, and end() then abandons the file. begin()
    // clears the mark.
    void Abort() { m_aborted = true; }
    bool Failed() const { return m_writer.Failed(); }
    // Hands over the glyph run for the next drawTextItem call. The run's address and a view of the
    // text are kept, not copies, so the caller must keep both alive until that call has returned.
    void SetPending(const QGlyphRun* run, QPointF at, QStringView text) {
        m_pendingRun = run;
        m_pendingAt = at;
        m_pendingText = text;
    }

    bool begin(QPaintDevice*) override;
    bool end() override;
    bool NewPage();

    void updateState(const QPaintEngineState& state) override;
    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override;
    void drawLines(const QLine* lines, int count) override;
    void drawLines(const QLineF* lines, int count) override;
    void drawRects(const QRect* rects, int count) override;
    void drawRects(const QRectF* rects, int count) override;
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags flags) override;
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;
    // User is where Qt's range for engines of an application's own begins.
    Type type() const override { return static_cast<Type>(User + 17); }

private:
    // What the current content stream has last been told.
    struct Emitted {
        // An empty optional means unknown. It compares unequal to every colour, so the next
        // request is written out.
        std::optional<QRgb> stroke;
        std::optional<QRgb> fill;
        std::string lineState; // w J j M d, as written
        // Name of the hatch now set, such as "/P9"; empty while a plain colour is set or the state
        // is unknown.
        std::string fillPattern;
    };
    // One entry for each face, shared by its sizes; the size goes into the content with each text
    // object. `glyphs` and `cids` are inverses: with glyphs {57, 12}, glyph 12 has CID 2. CID 0
    // stays .notdef.
    struct Font {
        QRawFont raw;
        // Reserved when the font is first met and written in end(). 0 marks a font drawn as
        // outlines.
        int object = 0;
        FaceFacts facts;
        // May only grow at its end: the CIDs are already in written page content, and
        // SubsetTrueType turns entry i into glyph i + 1 of the embedded font.
        std::vector<std::uint32_t> glyphs;                     // CID - 1 -> glyph
        std::unordered_map<std::uint32_t, std::uint16_t> cids; // glyph -> CID
        std::map<std::uint16_t, char32_t> unicode;             // CID -> character
    };

    void BeginPage();
    void EndPage();
    void BeginSegment();
    void EndSegment();
    void FlushOps();
    // May flush, so it needs an open content stream. Text handed over here should end at a
    // complete operator, since the page may go on in another stream after it.
    void Ops(std::string_view text) {
        m_ops += text;
        if (m_ops.size() >= kOpsChunk) {
            FlushOps();
        }
    }
    // Makes the clip current.
    void Prepare();
    // The content's graphics state is no longer known (a new clip group, a restored state).
    void ResetEmitted();
    void EmitStroke(const QPen& pen, bool dashed);
    void EmitFillColor(const QColor& color);
    // A hatch brush (HatchCell has its cell) as a tiling pattern.
    void EmitPatternFill(const QBrush& brush);
    // True when a "q" was opened; the caller then owes a "Q" followed by ResetEmitted.
    bool OpenTransform();
    void AppendPath(const QPainterPath& path);
    void AppendPolygon(const QPointF* points, int count, bool close);
    // Fills with the brush, then strokes with the pen, what `figure` writes.
    template <class Figure> void PaintFigure(const Figure& figure, bool evenOdd);
    bool HasStroke() const { return m_pen.style() != Qt::NoPen; }
    bool HasFill() const { return m_brush.style() != Qt::NoBrush; }
    // Returns the picture's object number. Must be called with the page's content stream open, and
    // leaves a new one open.
    int WriteImage(const QImage& image);
    // Null when the font has to be drawn as outlines. The pointer stays good until begin() or
    // end() clears the fonts, because the vector holds them by unique_ptr.
    Font* FontFor(const QRawFont& raw);
    // Text handed over without its glyph run; false when it cannot be written as text.
    bool DrawTextOfItem(const QPointF& baseline, const QTextItem& textItem);
    void DrawGlyphs(const QGlyphRun& run, QPointF at, QStringView text, Font& font);
    void WriteFont(Font& font);

    const QPrinter& m_printer;
    QString m_path;
    int m_compression;
    QString m_title;
    PdfWriter m_writer;
    bool m_aborted = false;
    // True from a successful begin() until end(); NewPage and end() refuse to work outside that
    // span.
    bool m_open = false;

    // The page.
    double m_scale = 1;
    // The whole sheet in points, margins included; it becomes the MediaBox.
    QRect m_pageBox;
    QTransform m_page; // device pixels to the page's points
    // m_page already written as a "cm" operator, since every page starts with it.
    std::string m_pageMatrix;
    std::vector<int> m_pages;
    // Reserved in begin(), because each page names its parent long before the page tree can be
    // written.
    int m_pagesObject = 0;
    int m_graphicsState = 0;
    bool m_grey = false; // the printer is set to print in greys
    bool m_inPage = false;
    // The content streams of the current page in drawing order; the page lists them in /Contents
    // and a reader runs them as one.
    std::vector<int> m_segments;
    std::string m_ops;
    // What the current page uses. EndPage tells the kinds apart by the letter after the slash.
    std::map<std::string, int> m_pageResources; // "/Im12" -> 12, by kind in the name
    Emitted m_emitted;
    // The pen of the last plain stroke, while the content's stroke state is still its own.
    QPen m_strokePen;
    bool m_strokeDashed = false;
    // Must be dropped whenever other code writes stroke state or the state is restored; otherwise
    // a polyline would be drawn in the wrong pen.
    bool m_strokeCached = false;

    // The painter's state.
    QPen m_pen;
    QBrush m_brush;
    QPointF m_brushOrigin;
    QTransform m_transform;
    // In device pixels, already mapped by the transform that was in force when the clip was set.
    std::optional<QPainterPath> m_clip;
    bool m_clipEnabled = false;
    // The clip in the content stream no longer matches m_clip and m_clipEnabled; Prepare settles
    // it.
    bool m_clipDirty = true;

    // Patterns last for the whole document; a page only names those it uses.
    std::map<std::string, int> m_patterns; // by style and matrix
    std::vector<std::unique_ptr<Font>> m_fonts;

    // Set between SetPending and the next drawTextItem; null means the painter brought the text by
    // itself.
    const QGlyphRun* m_pendingRun = nullptr;
    QPointF m_pendingAt;
    QStringView m_pendingText;
};

bool PdfPaintEngine::begin(QPaintDevice*) {
    m_aborted = false;
    m_pages.clear();
    m_patterns.clear();
    m_fonts.clear();
    // On failure m_open stays false, so NewPage and end() return false without touching the
    // writer.
    if (!m_writer.Open(m_path.toStdString(), m_compression)) {
        return false;
    }
    m_open = true;
    const int resolution = m_printer.resolution();
    // Points for one device pixel: at 600 dpi, 72 / 600 = 0.12.
    m_scale = 72.0 / resolution;
    const QPageLayout layout = m_printer.pageLayout();
    m_pageBox = layout.fullRectPoints();
    m_grey = m_printer.colorMode() == QPrinter::GrayScale;
    const QRect paint = layout.paintRectPixels(resolution);
    // Device pixels count downwards from the corner of the printable area, PDF points upwards from
    // the bottom of the sheet, hence the negative scale. At 600 dpi on a sheet 842 points high,
    // with the printable area starting 100 pixels in and down, pixel 0,0 lands on 12, 830.
    m_page = QTransform(m_scale, 0, 0, -m_scale, paint.left() * m_scale,
                        m_pageBox.height() - paint.top() * m_scale);
    m_pageMatrix.clear();
    AppendMatrix(m_pageMatrix, m_page);
    m_pageMatrix += " cm\n";
    m_pagesObject = m_writer.Reserve();
    // Stroke adjustment, as Qt's engine asks for it: readers snap thin lines to whole pixels.
    m_graphicsState = m_writer.Reserve();
    // Written at once, as no content stream is open yet; every page refers to it as /GS.
    m_writer.WriteObject(m_graphicsState, "<< /Type /ExtGState /SA true /SM 0.02 /ca 1 /CA 1 "
                                          "/AIS false /SMask /None >>");
    m_pen = QPen();
    m_brush = QBrush();
    m_transform = QTransform();
    m_clip.reset();
    m_clipEnabled = false;
    // Comes after the state is set, because it reads the clip and the page matrix and opens the
    // first content stream.
    BeginPage();
    return true;
}

// The painter's pen, brush, transform and clip carry over to the new page; only what the content
// stream has been told starts afresh.
bool PdfPaintEngine::NewPage() {
    if (!m_open) {
        return false;
    }
    EndPage();
    BeginPage();
    return !m_writer.Failed();
}

void PdfPaintEngine::BeginPage() {
    m_inPage = true;
    m_pageResources.clear();
    m_segments.clear();
    // Assigned, not appended, and before the stream is opened: the text waits in m_ops until the
    // first flush. A page starts from PDF's default graphics state, so the state object and the
    // matrix are needed again.
    m_ops = "/GS gs\n" + m_pageMatrix;
    // The clip lives in a group of its own, replaced as a whole when the clip changes.
    m_ops += "q\n";
    ResetEmitted();
    // The new group has no clip, so it needs work only when a clip from the page before is still
    // in force.
    m_clipDirty = m_clipEnabled && m_clip.has_value();
    BeginSegment();
}

// A continued page keeps its graphics state across streams, so nothing is reset here and m_emitted
// stays true.
void PdfPaintEngine::BeginSegment() {
    const int number = m_writer.Reserve();
    m_segments.push_back(number);
    m_writer.BeginStream(number, "");
}

void PdfPaintEngine::FlushOps() {
    m_writer.StreamWrite(m_ops);
    m_ops.clear();
}

// The flush has to come first, or the operators still gathered would end up in the page's next
// stream or be missing from this one.
void PdfPaintEngine::EndSegment() {
    FlushOps();
    m_writer.EndStream();
}

void PdfPaintEngine::EndPage() {
    // A second call without a page in between does nothing.
    if (!m_inPage) {
        return;
    }
    // Closes the clip group that BeginPage opened and Prepare may have replaced.
    Ops("Q\n");
    EndSegment();
    m_inPage = false;
    std::string fonts, images, patterns;
    for (const auto& [name, number] : m_pageResources) {
        // "/F7" is a font, "/Im12" a picture, and the rest, such as "/P9", are patterns. A new
        // kind of resource needs a letter of its own and a branch here.
        std::string& kind = name[1] == 'F' ? fonts : name[1] == 'I' ? images : patterns;
        kind += name + " " + Ref(number) + " ";
    }
    std::string page = "<< /Type /Page /Parent " + Ref(m_pagesObject) + " /MediaBox [0 0 ";
    AppendPoint(page, m_pageBox.width(), m_pageBox.height());
    // /PCSp is the colour space for hatches: the pattern gives the shape, and an RGB colour is
    // supplied at each use.
    page += "] /Resources << /ExtGState << /GS " + Ref(m_graphicsState) +
            " >> /ColorSpace << /PCSp [/Pattern /DeviceRGB] >> /Font << " + fonts +
            ">> /XObject << " + images + ">> /Pattern << " + patterns + ">> >> /Contents [";
    for (const int segment : m_segments) {
        page += Ref(segment) + " ";
    }
    page += "] >>";
    // The page object has to wait until now: its resources and segments are complete and no
    // content stream is open.
    const int number = m_writer.Reserve();
    m_writer.WriteObject(number, page);
    m_pages.push_back(number);
}

bool PdfPaintEngine::end() {
    if (!m_open) {
        return false;
    }
    // Cleared before anything can fail, so the document counts as closed whichever way this ends.
    m_open = false;
    m_pendingRun = nullptr;
    if (m_aborted) {
        // Pages, fonts and the closing objects are left unwritten, and false tells the painter
        // that the document did not come about.
        m_writer.Abandon();
        return false;
    }
    EndPage();
    // Follows the last page, because text on that page can still add glyphs. Fonts with object 0
    // were drawn as outlines and are named by no page.
    for (const auto& font : m_fonts) {
        if (font->object != 0) {
            WriteFont(*font);
        }
    }
    std::string pages = "<< /Type /Pages /Kids [";
    for (const int page : m_pages) {
        pages += Ref(page) + " ";
    }
    pages += "] /Count " + std::to_string(m_pages.size()) + " >>";
    // Fills the number reserved in begin(), to which the pages written so far refer as their
    // parent.
    m_writer.WriteObject(m_pagesObject, pages);
    const int catalog = m_writer.Reserve();
    m_writer.WriteObject(catalog, "<< /Type /Catalog /Pages " + Ref(m_pagesObject) + " >>");
    const int info = m_writer.Reserve();
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmss"));
    m_writer.WriteObject(info, "<< /Title " + TextString(m_title.toStdU16String()) +
                                   " /CreationDate (D:" + stamp.toStdString() + "Z) >>");
    m_fonts.clear();
    return m_writer.Finish(catalog, info);
}

// Writes nothing to the file. Several changes between two figures therefore cost nothing, and the
// figure sees the last of them.
void PdfPaintEngine::updateState(const QPaintEngineState& state) {
    const DirtyFlags flags = state.state();
    if (flags & DirtyPen) {
        m_pen = state.pen();
    }
    if (flags & DirtyBrush) {
        m_brush = state.brush();
    }
    if (flags & DirtyBrushOrigin) {
        m_brushOrigin = state.brushOrigin();
    }
    // Has to come before the clip: the clip arrives in the painter's coordinates and is mapped
    // with the transform of this same update.
    if (flags & DirtyTransform) {
        m_transform = state.transform();
    }
    if (flags & (DirtyClipPath | DirtyClipRegion)) {
        QPainterPath clip;
        if (flags & DirtyClipPath) {
            clip = state.clipPath();
        } else {
            clip.addRegion(state.clipRegion());
        }
        // Kept in device pixels, so that later changes of the transform do not move a clip already
        // set.
        clip = m_transform.map(clip);
        switch (state.clipOperation()) {
        case Qt::NoClip:
            m_clip.reset();
            m_clipEnabled = false;
            break;
        case Qt::IntersectClip:
            // With no clip yet there is nothing to intersect, and the new path is taken whole.
            m_clip = m_clip ? m_clip->intersected(clip) : clip;
            m_clipEnabled = true;
            break;
        case Qt::ReplaceClip:
            m_clip = clip;
            m_clipEnabled = true;
            break;
        }
        m_clipDirty = true;
    }
    if (flags & DirtyClipEnabled) {
        // Switching the clip off keeps the path in m_clip, so it can be switched on again without
        // being given anew.
        m_clipEnabled = state.isClipEnabled();
        m_clipDirty = true;
    }
}

// Needed after each "Q" that closes a transform or clip group: the restore brings back older
// colours and line settings, while m_emitted still describes those set inside the group.
void PdfPaintEngine::ResetEmitted() {
    m_emitted = Emitted{};
    m_strokeCached = false;
}

// Has to run before a figure opens its own "q". Inside such a group the "Q" below would close that
// group instead of the clip's.
void PdfPaintEngine::Prepare() {
    if (!m_clipDirty) {
        return;
    }
    m_clipDirty = false;
    // A PDF clip can only be narrowed, so a new one starts by restoring the unclipped state and
    // saving it again.
    Ops("Q q\n");
    ResetEmitted();
    if (m_clipEnabled && m_clip) {
        AppendPath(*m_clip);
        // "W" takes effect with the next painting operator; "n" ends the path without painting it.
        Ops(m_clip->fillRule() == Qt::OddEvenFill ? "W* n\n" : "W n\n");
    }
}

// The "cm" applies on top of the page matrix, so coordinates can be written as the painter gave
// them. An identity transform skips the group and spares the state reset after it.
bool PdfPaintEngine::OpenTransform() {
    if (m_transform.isIdentity()) {
        return false;
    }
    std::string op = "q ";
    AppendMatrix(op, m_transform);
    op += " cm\n";
    Ops(op);
    return true;
}

// Sends only what differs from the state last written: colour by itself, and width, cap, join,
// miter limit and dash together as one line of text.
void PdfPaintEngine::EmitStroke(const QPen& pen, bool dashed) {
    const QRgb color = pen.color().rgb();
    if (m_emitted.stroke != color) {
        std::string op;
        AppendColor(op, pen.color(), m_grey);
        op += " RG\n";
        Ops(op);
        m_emitted.stroke = color;
    }
    const qreal width = pen.widthF();
    std::string line;
    AppendNumber(line, width);
    line += " w ";
    line += pen.capStyle() == Qt::RoundCap ? "1" : pen.capStyle() == Qt::SquareCap ? "2" : "0";
    line += " J ";
    line += pen.joinStyle() == Qt::RoundJoin ? "1" : pen.joinStyle() == Qt::BevelJoin ? "2" : "0";
    line += " j ";
    // The other joins do not use the limit. PDF allows no value below 1, hence the lower bound.
    if (pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin) {
        AppendNumber(line, std::max<qreal>(1, pen.miterLimit()));
        line += " M ";
    }
    line += '[';
    if (dashed) {
        // Dash lengths are in pen widths; a cosmetic pen's width is one pixel.
        const qreal unit = width > 0 ? width : 1;
        // A pen 2 wide with the pattern 4, 2 is written as [8 4]. PDF measures dashes in user
        // units, so the offset is scaled in the same way.
        for (const qreal dash : pen.dashPattern()) {
            AppendNumber(line, dash * unit);
            line += ' ';
        }
        line += "] ";
        AppendNumber(line, pen.dashOffset() * unit);
    } else {
        line += "] 0";
    }
    line += " d\n";
    // Comparing the finished text covers all the settings at once, and a solid line after a dashed
    // one differs by its empty dash array.
    if (line != m_emitted.lineState) {
        Ops(line);
        m_emitted.lineState = std::move(line);
    }
}

void PdfPaintEngine::EmitFillColor(const QColor& color) {
    const QRgb rgb = color.rgb();
    // A hatch leaves the fill colour space at /PCSp, so the plain space is named again even if the
    // colour were the same.
    if (m_emitted.fill != rgb || !m_emitted.fillPattern.empty()) {
        std::string op;
        if (!m_emitted.fillPattern.empty()) {
            op += "/DeviceRGB cs ";
        }
        AppendColor(op, color, m_grey);
        op += " rg\n";
        Ops(op);
        m_emitted.fill = rgb;
        m_emitted.fillPattern.clear();
    }
}

void PdfPaintEngine::EmitPatternFill(const QBrush& brush) {
    // Expects a style for which HatchCell has a cell; PaintFigure checks this before calling.
    const char* cell = HatchCell(brush.style());
    // The cell is laid in device pixels from the brush origin, as the painter lays it.
    const QTransform matrix =
        QTransform::fromTranslate(m_brushOrigin.x(), m_brushOrigin.y()) * m_transform * m_page;
    // The key holds the style and the placing but not the colour. The cell is uncoloured
    // (PaintType 2), so red and blue hatches of one style and matrix share an object. A pattern's
    // matrix leads to the page's own space and takes no account of "cm", which is why m_page is
    // part of it.
    std::string key = std::to_string(int(brush.style())) + ' ';
    AppendMatrix(key, matrix);
    // A new key starts at 0, which no written pattern has, so 0 means that the object is still to
    // be made.
    int& number = m_patterns[key];
    if (number == 0) {
        number = m_writer.Reserve();
        // Objects cannot be written inside the page's content stream: it is ended here and
        // continued in a new one (a page's content may be an array of streams).
        FlushOps();
        // This can fall inside an open "q" group, which simply carries on in the next stream. It
        // must not fall inside a path, so the pattern is set before the figure is written.
        m_writer.EndStream();
        std::string dictionary = " /Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 "
                                 "/BBox [0 0 8 8] /XStep 8 /YStep 8 /Resources << >> /Matrix [";
        AppendMatrix(dictionary, matrix);
        dictionary += "]";
        m_writer.WriteStream(number, dictionary, cell);
        BeginSegment();
    }
    const std::string name = "/P" + std::to_string(number);
    // Registered on every use, not only when made: the object may date from an earlier page, and
    // each page lists its own resources.
    m_pageResources[name] = number;
    std::string op = "/PCSp cs ";
    AppendColor(op, brush.color(), m_grey);
    op += ' ' + name + " scn\n";
    Ops(op);
    // Noted so that EmitFillColor knows it has to leave the pattern space again.
    m_emitted.fillPattern = name;
    m_emitted.fill.reset();
}

// Writes path construction only; painting or clipping with the path is left to the caller. Both
// figures and clips use it.
void PdfPaintEngine::AppendPath(const QPainterPath& path) {
    std::string op;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            AppendPoint(op, e.x, e.y);
            op += " m\n";
            break;
        case QPainterPath::LineToElement:
            AppendPoint(op, e.x, e.y);
            op += " l\n";
            break;
        case QPainterPath::CurveToElement:
            // Qt stores a curve as three elements, the first control point and two data elements,
            // and "c" takes them together. A curve at index 1 uses 1 to 3, and i += 2 with the
            // loop's own step goes on at 4. One cut short by the end of the path is left out.
            if (i + 2 < count) {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                AppendPoint(op, e.x, e.y);
                op += ' ';
                AppendPoint(op, c2.x, c2.y);
                op += ' ';
                AppendPoint(op, end.x, end.y);
                op += " c\n";
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
        // Handed on in pieces between whole operators, so a very large path does not build up in
        // memory.
        if (op.size() >= kOpsChunk) {
            Ops(op);
            op.clear();
        }
    }
    Ops(op);
}

// The first point starts the subpath and the others add lines to it. `close` adds "h", which joins
// the ends.
void PdfPaintEngine::AppendPolygon(const QPointF* points, int count, bool close) {
    std::string op;
    for (int i = 0; i < count; ++i) {
        AppendPoint(op, points[i].x(), points[i].y());
        op += i == 0 ? " m\n" : " l\n";
        if (op.size() >= kOpsChunk) {
            Ops(op);
            op.clear();
        }
    }
    if (close && count > 0) {
        op += "h\n";
    }
    Ops(op);
}

void PdfPaintEngine::drawPath(const QPainterPath& path) {
    if (!path.isEmpty()) {
        PaintFigure([&] { AppendPath(path); }, path.fillRule() == Qt::OddEvenFill);
    }
}

// `figure` must write path construction and nothing else. It may run twice, because a painting
// operator uses up the path it paints.
template <class Figure> void PdfPaintEngine::PaintFigure(const Figure& figure, bool evenOdd) {
    const bool fill = HasFill();
    const bool stroke = HasStroke();
    if (!fill && !stroke) {
        return;
    }
    // The clip comes first, then the transform group, then the colours; the colours set inside are
    // lost with the group's "Q", which is why the state is reset at the end.
    Prepare();
    const bool transformed = OpenTransform();
    // The brush and the pen each paint the figure, written once for each. (The painter itself
    // paints an opaque background under a hatch brush or a dashed pen, as a figure of its own
    // before this one.)
    if (fill) {
        if (HatchCell(m_brush.style()) != nullptr) {
            EmitPatternFill(m_brush);
        } else {
            EmitFillColor(m_brush.color());
        }
        // Colour or pattern has to be set by now: PDF allows no such operators between the
        // building of a path and its painting.
        figure();
        Ops(evenOdd ? "f*\n" : "f\n");
    }
    if (stroke) {
        // The pen written next is not recorded in m_strokePen, so the short way in drawPolygon
        // must not take it for its own.
        m_strokeCached = false;
        EmitStroke(m_pen, m_pen.style() != Qt::SolidLine);
        figure();
        Ops("S\n");
    }
    if (transformed) {
        Ops("Q\n");
        ResetEmitted();
    }
}

void PdfPaintEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) {
    if (count <= 0) {
        return;
    }
    // The common figure of a plan: a stroke-only polyline without a transform, mostly in the
    // same pen as the last one. The pen is compared, not written anew.
    const bool plainStroke = mode == PolylineMode && HasStroke() && m_transform.isIdentity();
    if (plainStroke) {
        // Must come before the pen is compared, because a changed clip resets the state and with
        // it m_strokeCached.
        Prepare();
        const bool dashed = m_pen.style() != Qt::SolidLine;
        // Saves even the composing of the line state in EmitStroke: for a thousand polylines in
        // one pen, it is written once.
        if (!m_strokeCached || dashed != m_strokeDashed || m_pen != m_strokePen) {
            EmitStroke(m_pen, dashed);
            m_strokePen = m_pen;
            m_strokeDashed = dashed;
            m_strokeCached = true;
        }
        // Each figure is stroked on its own, as Qt's engine strokes it.
        AppendPolygon(points, count, false);
        Ops("S\n");
        return;
    }
    // The remaining cases, filled or closed figures and polylines under a transform or without a
    // pen, go through drawPath.
    QPainterPath path;
    path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    path.moveTo(points[0]);
    for (int i = 1; i < count; ++i) {
        path.lineTo(points[i]);
    }
    if (mode != PolylineMode) {
        path.closeSubpath();
        drawPath(path);
        return;
    }
    // drawPath would fill a polyline too, so the brush is taken away for the call and put back
    // after it.
    const QBrush brush = m_brush;
    m_brush = QBrush();
    drawPath(path);
    m_brush = brush;
}

void PdfPaintEngine::drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) {
    // A negative count is raised to 0 for the copy, as the range must not run backwards; the
    // overload called next returns for it.
    std::vector<QPointF> converted(points, points + std::max(count, 0));
    drawPolygon(converted.data(), count, mode);
}

void PdfPaintEngine::drawLines(const QLineF* lines, int count) {
    for (int i = 0; i < count; ++i) {
        // Each line is a polyline of two points and so gets the short way with the cached pen.
        const QPointF ends[2] = {lines[i].p1(), lines[i].p2()};
        drawPolygon(ends, 2, PolylineMode);
    }
}

void PdfPaintEngine::drawLines(const QLine* lines, int count) {
    for (int i = 0; i < count; ++i) {
        const QPointF ends[2] = {lines[i].p1(), lines[i].p2()};
        drawPolygon(ends, 2, PolylineMode);
    }
}

void PdfPaintEngine::drawRects(const QRectF* rects, int count) {
    if (count <= 0) {
        return;
    }
    // As rectangles ("re"), not paths: readers snap a thin rectangle to whole pixels as they
    // snap thin lines, and the ellipses are drawn of one-pixel rectangles.
    PaintFigure(
        [&] {
            // All the rectangles form one figure, filled together and then stroked together, so a
            // border is not covered by the fill of a later rectangle in the same call.
            std::string op;
            for (int i = 0; i < count; ++i) {
                AppendPoint(op, rects[i].x(), rects[i].y());
                op += ' ';
                AppendPoint(op, rects[i].width(), rects[i].height());
                op += " re\n";
                if (op.size() >= kOpsChunk) {
                    Ops(op);
                    op.clear();
                }
            }
            Ops(op);
        },
        false);
}

void PdfPaintEngine::drawRects(const QRect* rects, int count) {
    std::vector<QRectF> converted(rects, rects + std::max(count, 0));
    drawRects(converted.data(), count);
}

void PdfPaintEngine::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) {
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
}

// Works in a fixed order: find the kind of transparency, end the page's stream, write the mask,
// write the picture that refers to it, and open the next stream. The mask's number has to be known
// before the picture's dictionary is made.
int PdfPaintEngine::WriteImage(const QImage& source) {
    const int width = source.width();
    const int height = source.height();
    // The transparency: none, on or off (a 1-bit stencil), or graded (a soft mask).
    bool anyTransparent = false;
    bool graded = false;
    if (source.hasAlphaChannel()) {
        const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
        // One partly transparent pixel settles the matter and ends the search. Pixels of alpha 0
        // alone leave it at on or off, so the whole picture is looked at.
        for (int y = 0; y < height && !graded; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                const int alpha = qAlpha(row[x]);
                if (alpha != 255) {
                    anyTransparent = true;
                    if (alpha != 0) {
                        graded = true;
                        break;
                    }
                }
            }
        }
    }
    // From here until BeginSegment the page has no open stream. Objects can be written, but no
    // operators may be sent through Ops.
    FlushOps();
    m_writer.EndStream();
    int mask = 0;
    std::string maskEntry;
    if (anyTransparent) {
        const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
        std::string bytes;
        mask = m_writer.Reserve();
        if (graded) {
            // One byte of alpha for each pixel, rows without padding: 0 is clear and 255 opaque,
            // as a soft mask reads them.
            bytes.reserve(std::size_t(width) * height);
            for (int y = 0; y < height; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
                for (int x = 0; x < width; ++x) {
                    bytes += static_cast<char>(qAlpha(row[x]));
                }
            }
            m_writer.WriteStream(mask,
                                 " /Type /XObject /Subtype /Image /Width " + std::to_string(width) +
                                     " /Height " + std::to_string(height) +
                                     " /ColorSpace /DeviceGray /BitsPerComponent 8",
                                 bytes);
            maskEntry = " /SMask " + Ref(mask);
        } else {
            // Rows start on whole bytes: a picture 10 pixels wide takes (10 + 7) / 8 = 2 bytes a
            // row.
            const int rowBytes = (width + 7) / 8;
            bytes.assign(std::size_t(rowBytes) * height, '\0');
            for (int y = 0; y < height; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
                for (int x = 0; x < width; ++x) {
                    if (qAlpha(row[x]) != 0) {
                        // The leftmost pixel is the highest bit. Pixel 10 sits in byte 1 as 0x80
                        // >> 2 = 0x20.
                        bytes[std::size_t(y) * rowBytes + x / 8] |=
                            static_cast<char>(0x80 >> (x % 8));
                    }
                }
            }
            // Set bits paint (Decode [1 0]): the opaque pixels.
            m_writer.WriteStream(mask,
                                 " /Type /XObject /Subtype /Image /Width " + std::to_string(width) +
                                     " /Height " + std::to_string(height) +
                                     " /ImageMask true /Decode [1 0]",
                                 bytes);
            maskEntry = " /Mask " + Ref(mask);
        }
    }
    // A picture that happens to be grey is stored with one channel even in a colour print.
    const bool gray = m_grey || source.allGray();
    // Neither format holds alpha, which by now is kept in the mask.
    const QImage pixels =
        source.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const int number = m_writer.Reserve();
    const std::string dictionary = " /Type /XObject /Subtype /Image /Width " +
                                   std::to_string(width) + " /Height " + std::to_string(height) +
                                   " /ColorSpace " + (gray ? "/DeviceGray" : "/DeviceRGB") +
                                   " /BitsPerComponent 8" + maskEntry;
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(kJpegQuality);
        // When no JPEG can be made, for instance because Qt's plugin for it is absent, the empty
        // array leads to the plain pixels below.
        if (!writer.write(pixels)) {
            jpeg.clear();
        }
    }
    if (!jpeg.isEmpty()) {
        // The bytes are encoded already, so the dictionary itself names the filter that undoes it.
        m_writer.WriteEncodedStream(number, dictionary + " /Filter /DCTDecode",
                                    std::string_view(jpeg.constData(), jpeg.size()));
    } else {
        const int channels = gray ? 1 : 3;
        std::string bytes;
        bytes.reserve(std::size_t(width) * height * channels);
        for (int y = 0; y < height; ++y) {
            // QImage pads its rows to four bytes and PDF does not, so only the pixels are copied:
            // 15 of 16 bytes for a row of 5 RGB pixels.
            bytes.append(reinterpret_cast<const char*>(pixels.constScanLine(y)),
                         std::size_t(width) * channels);
        }
        m_writer.WriteStream(number, dictionary, bytes);
    }
    BeginSegment();
    return number;
}

void PdfPaintEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                               Qt::ImageConversionFlags) {
    // A null picture or an empty target draws nothing and leaves the content stream untouched.
    if (image.isNull() || r.isEmpty()) {
        return;
    }
    // Grown outwards to whole pixels and kept within the picture, so that only the part shown is
    // stored in the file.
    const QRect part = sr.toAlignedRect().intersected(image.rect());
    if (part.isEmpty()) {
        return;
    }
    const QImage picture = part == image.rect() ? image : image.copy(part);
    Prepare();
    const int number = WriteImage(picture);
    const std::string name = "/Im" + std::to_string(number);
    // The picture is written anew for each call, so its number, and with it the name, belongs to
    // this use.
    m_pageResources[name] = number;
    std::string op = "q ";
    if (!m_transform.isIdentity()) {
        AppendMatrix(op, m_transform);
        op += " cm ";
    }
    AppendNumber(op, r.width());
    op += " 0 0 ";
    // PDF draws a picture in a unit square with its top at y = 1, while device pixels count
    // downwards. For a target at 10,20 of 100 x 50 the matrix is 100 0 0 -50 10 70, which takes
    // 0,1 to 10,20, the top left corner.
    AppendNumber(op, -r.height());
    op += ' ';
    AppendPoint(op, r.x(), r.y() + r.height());
    op += " cm " + name + " Do Q\n";
    // The group changes nothing but the matrix, so after its "Q" the colours in m_emitted still
    // hold and need no reset.
    Ops(op);
}

PdfPaintEngine::Font* PdfPaintEngine::FontFor(const QRawFont& raw) {
    // The same font engine as a font met before: most runs of a print are.
    for (const auto& font : m_fonts) {
        if (font->raw == raw) {
            // Fonts that cannot be embedded are listed as well, so their tables are not read again
            // for each run.
            return font->object != 0 ? font.get() : nullptr;
        }
    }
    // The same face at another size: its own engine, the same font file.
    const QByteArray head = raw.fontTable("head");
    // Names alone could match two different files; the 'head' table carries a checksum of the
    // whole font and tells them apart.
    for (const auto& font : m_fonts) {
        if (font->raw.familyName() == raw.familyName() &&
            font->raw.styleName() == raw.styleName() && font->raw.fontTable("head") == head) {
            return font->object != 0 ? font.get() : nullptr;
        }
    }
    auto font = std::make_unique<Font>();
    font->raw = raw;
    font->facts = ReadFaceFacts(raw);
    // A font that cannot be embedded keeps object 0 and is drawn as outlines.
    if (font->facts.trueType && !font->facts.embeddingForbidden) {
        // Pages refer to this number from now on, while the object itself waits for WriteFont.
        font->object = m_writer.Reserve();
    }
    m_fonts.push_back(std::move(font));
    return m_fonts.back()->object != 0 ? m_fonts.back().get() : nullptr;
}

// Returns false only before anything is drawn, so the caller can fall back to outlines without
// painting the text twice.
bool PdfPaintEngine::DrawTextOfItem(const QPointF& baseline, const QTextItem& textItem) {
    const QString text = textItem.text();
    if (text.isEmpty()) {
        return false;
    }
    // Laid out again for its glyphs, in the item's font on this device, as the painter laid it.
    QTextLayout layout(text, textItem.font(), paintDevice());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) {
        return false;
    }
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // The fonts are looked up for all the runs first: one font that cannot be embedded sends the
    // whole item to outlines.
    std::vector<Font*> fonts;
    for (const QGlyphRun& run : runs) {
        fonts.push_back(FontFor(run.rawFont()));
        if (fonts.back() == nullptr) {
            return false;
        }
    }
    // Glyph positions count from the top of the layout and the item is placed by its baseline.
    // With the baseline at 100 and an ascent of 12 the layout starts at 88, and a glyph at 12 in
    // it lands on 100.
    const QPointF at = baseline - QPointF(0, line.ascent());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        DrawGlyphs(runs[i], at, text, *fonts[static_cast<std::size_t>(i)]);
    }
    return true;
}

void PdfPaintEngine::drawTextItem(const QPointF& p, const QTextItem& textItem) {
    if (m_pendingRun == nullptr) {
        // Text the painter laid out itself (a character standing in a vertical column): its
        // glyphs are not public, so it is laid out once more; failing that, drawn as outlines.
        if (!DrawTextOfItem(p, textItem)) {
            QPaintEngine::drawTextItem(p, textItem);
        }
        return;
    }
    // Copied before the pointer is cleared. Clearing it makes the run serve one call only, so
    // later text is not drawn with stale glyphs.
    const QGlyphRun run = *m_pendingRun;
    m_pendingRun = nullptr;
    Font* font = FontFor(run.rawFont());
    if (font == nullptr) {
        // No TrueType outlines to embed: the glyphs are drawn as outlines.
        QPaintEngine::drawTextItem(p, textItem);
        return;
    }
    DrawGlyphs(run, m_pendingAt, m_pendingText, *font);
}

// First gives CIDs to the glyphs of the characters and notes which character each stands for, then
// gives CIDs to the run's own glyphs, and last writes the text object. The CIDs come from `font`,
// but the size and the style asked for come from the run, since one Font serves several sizes.
void PdfPaintEngine::DrawGlyphs(const QGlyphRun& run, QPointF at, QStringView text, Font& font) {
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const qsizetype count = std::min(glyphs.size(), positions.size());
    // Text is painted with the pen, so without a pen there is nothing to draw, and no glyphs are
    // added to the font.
    if (count == 0 || !HasStroke()) {
        return;
    }
    const QRawFont& raw = run.rawFont();
    // The characters behind the glyphs, for copying text out of the file.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond U+FFFF takes two UTF-16 units, which must be looked up together.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        quint32 glyph = 0;
        // Goes in as the room in `glyph` and comes back as the number of glyphs found.
        int found = 1;
        // Glyph 0 means that the font lacks the character. A glyph that the layout put in place of
        // the usual one is not found this way; it gets its CID in the next loop, without a
        // character from here.
        if (raw.glyphIndexesForChars(text.data() + i, static_cast<int>(n), &glyph, &found) &&
            found == 1 && glyph != 0) {
            const char32_t character =
                n == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
            auto [it, added] = font.cids.try_emplace(glyph, 0);
            if (added) {
                font.glyphs.push_back(glyph);
                // The size after adding is the CID: the first glyph gets 1, which leaves 0 to
                // .notdef and matches the numbering of SubsetTrueType.
                it->second = static_cast<std::uint16_t>(font.glyphs.size());
            }
            // When several characters share a glyph, the first one met is the one that copied text
            // will give.
            font.unicode.try_emplace(it->second, character);
        }
        i += n - 1;
    }
    std::vector<std::uint16_t> cids(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        // Glyphs already known from the characters or from earlier runs keep their CID. Glyph 0
        // can take one of its own here, which SubsetTrueType allows.
        auto [it, added] = font.cids.try_emplace(glyphs[i], 0);
        if (added) {
            font.glyphs.push_back(glyphs[i]);
            it->second = static_cast<std::uint16_t>(font.glyphs.size());
        }
        cids[static_cast<std::size_t>(i)] = it->second;
    }

    Prepare();
    // Glyphs are filled shapes to PDF, so the pen's colour is set as the fill colour.
    EmitFillColor(m_pen.color());
    const bool transformed = OpenTransform();
    // Qt slants and emboldens a face that lacks the style asked for; so does the print.
    const bool slanted = raw.style() != QFont::StyleNormal && !font.facts.italic;
    // Weight is imitated only if the face is not bold itself; a true bold face would otherwise be
    // thickened twice.
    const bool emboldened = raw.weight() >= QFont::DemiBold && !font.facts.bold;
    const std::string name = "/F" + std::to_string(font.object);
    m_pageResources[name] = font.object;
    std::string op = "BT\n" + name + ' ';
    // The size is in device pixels; the page matrix brings it to points.
    AppendNumber(op, raw.pixelSize());
    op += " Tf\n";
    // The -1 undoes the flip of the page matrix, without which the glyphs would stand on their
    // heads. The .3 leans them by 0.3 of their height.
    const std::string matrix = slanted ? "1 0 .3 -1 0 0 Tm\n" : "1 0 0 -1 0 0 Tm\n";
    auto glyphsAt = [&](qreal shift) {
        op += matrix;
        // Starts at zero again on each pass, as "Tm" has just set the line's origin back.
        qreal lastX = 0, lastY = 0;
        for (qsizetype i = 0; i < count; ++i) {
            // Text space is the device's turned upside down (and slanted).
            const qreal x = at.x() + positions[i].x() + shift;
            const qreal y = at.y() + positions[i].y();
            const qreal ty = -y;
            // Takes back the shift that the slant gives to the position itself. For x = 100, y =
            // 200: ty = -200 and tx = 160, and the matrix makes 160 + 0.3 * -200 = 100 of it.
            const qreal tx = slanted ? x - 0.3 * ty : x;
            // "Td" moves from the start of the previous line, not from the end of the last glyph.
            // Each glyph is thus placed by Qt's layout, and the advance widths in the font do not
            // shift the next one.
            AppendPoint(op, tx - lastX, ty - lastY);
            lastX = tx;
            lastY = ty;
            char hex[16];
            std::snprintf(hex, sizeof hex, " Td <%04X> Tj\n", cids[static_cast<std::size_t>(i)]);
            op += hex;
        }
    };
    glyphsAt(0);
    if (emboldened) {
        // A second pass half a stroke's width to the left, as Qt's engine draws it, marked as
        // no text of its own.
        op += "/Span << /ActualText <> >> BDC\n";
        // The /ActualText around this pass is empty, so copying the text does not give each letter
        // twice.
        glyphsAt(-raw.lineThickness() / 2);
        op += "EMC\n";
    }
    op += "ET\n";
    Ops(op);
    if (transformed) {
        Ops("Q\n");
        ResetEmitted();
    }
}

// Runs from end(), with no content stream open. The parts are written first under numbers of their
// own, and the font object, whose number the pages already use, comes last and ties them together.
void PdfPaintEngine::WriteFont(Font& font) {
    const QRawFont& raw = font.raw;
    const std::string baseName = PostScriptName(raw);
    std::optional<TrueTypeSubset> subset = SubsetTrueType(
        [&raw](std::uint32_t tag) {
            const QByteArray table = raw.fontTable(TagName(tag).constData());
            return std::string(table.constData(), static_cast<std::size_t>(table.size()));
        },
        font.glyphs);
    const int descendant = m_writer.Reserve();
    const int toUnicode = m_writer.Reserve();
    std::string fontName = baseName;
    std::string descendantBody = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /";
    // The test of unitsPerEm guards the division below.
    if (subset && subset->unitsPerEm > 0) {
        // PDF gives font measures in thousandths of the em: with 2048 units, an advance of 1024
        // becomes 500.
        const double unit = 1000.0 / subset->unitsPerEm;
        // A subset's name begins with six capitals of its own.
        std::string tag;
        // The object number in base 26, lowest digit first, so fonts of one document differ in
        // their tags: 30 gives 4, 1, 0, 0, 0, 0 and thus "EBAAAA".
        for (int n = font.object, i = 0; i < 6; ++i, n /= 26) {
            tag += static_cast<char>('A' + n % 26);
        }
        const std::string subsetName = tag + "+" + baseName;
        fontName = subsetName;
        const int program = m_writer.Reserve();
        // /Length1 is the size of the font program before compression, which the stream's own
        // length does not tell.
        m_writer.WriteStream(program, " /Length1 " + std::to_string(subset->program.size()),
                             subset->program);
        const int descriptor = m_writer.Reserve();
        std::string body =
            "<< /Type /FontDescriptor /FontName /" + subsetName + " /Flags 4 /FontBBox [";
        for (const int v : {subset->xMin, subset->yMin, subset->xMax, subset->yMax}) {
            AppendNumber(body, v * unit);
            body += ' ';
        }
        body += "] /ItalicAngle 0 /Ascent ";
        AppendNumber(body, subset->ascent * unit);
        body += " /Descent ";
        AppendNumber(body, subset->descent * unit);
        body += " /CapHeight ";
        AppendNumber(body, subset->ascent * unit);
        body += " /StemV 80 /FontFile2 " + Ref(program) + " >>";
        m_writer.WriteObject(descriptor, body);
        // The identity map holds because SubsetTrueType numbers the glyphs exactly as the CIDs
        // were given out.
        descendantBody += subsetName +
                          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                          "/Supplement 0 >> /FontDescriptor " +
                          Ref(descriptor) + " /CIDToGIDMap /Identity /W [0 [";
        // The subset may end with parts of composite glyphs that no text refers to, so their
        // widths are left out. Three glyphs need four widths, for CIDs 0 to 3.
        const std::size_t widths = std::min(subset->advances.size(), font.glyphs.size() + 1);
        for (std::size_t i = 0; i < widths; ++i) {
            AppendNumber(descendantBody, subset->advances[i] * unit);
            descendantBody += ' ';
        }
        descendantBody += "]] >>";
    } else {
        // The font's outlines could not be cut out after all: the reader stands in a font of
        // its own for the name.
        descendantBody += baseName +
                          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                          "/Supplement 0 >> /FontDescriptor << /Type /FontDescriptor /FontName /" +
                          baseName +
                          " /Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 880 "
                          "/Descent -120 /CapHeight 880 /StemV 80 >> >>";
    }
    // Carries the subset's tagged name or the plain one, depending on the branch taken; fontName
    // follows it, so the font object below agrees.
    m_writer.WriteObject(descendant, descendantBody);

    // Maps CIDs back to characters for searching and copying; it has no influence on how the page
    // looks.
    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> "
                       "def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Copied from the map in ascending order of CID, into a form that can be taken by index in
    // blocks.
    std::vector<std::pair<std::uint16_t, char32_t>> pairs(font.unicode.begin(), font.unicode.end());
    // A bfchar block may hold at most 100 entries, so 250 pairs go out as 100, 100 and 50.
    for (std::size_t start = 0; start < pairs.size(); start += 100) {
        const std::size_t n = std::min<std::size_t>(100, pairs.size() - start);
        cmap += std::to_string(n) + " beginbfchar\n";
        for (std::size_t i = start; i < start + n; ++i) {
            char line[48];
            char32_t c = pairs[i].second;
            if (c > 0xFFFF) {
                // Characters beyond U+FFFF are written as a UTF-16 pair: U+20BB7 less 0x10000 is
                // 0x10BB7, which splits into 0x42 and 0x3B7 and gives <D842DFB7>.
                c -= 0x10000;
                std::snprintf(line, sizeof line, "<%04X> <%04X%04X>\n", pairs[i].first,
                              unsigned(0xD800 + (c >> 10)), unsigned(0xDC00 + (c & 0x3FF)));
            } else {
                std::snprintf(line, sizeof line, "<%04X> <%04X>\n", pairs[i].first, unsigned(c));
            }
            cmap += line;
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    m_writer.WriteStream(toUnicode, "", cmap);
    // Identity-H reads two bytes as one CID, which is why DrawGlyphs writes four hex digits for a
    // glyph.
    m_writer.WriteObject(font.object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + fontName +
                                          " /Encoding /Identity-H /DescendantFonts [" +
                                          Ref(descendant) + "] /ToUnicode " + Ref(toUnicode) +
                                          " >>");
}

PdfPrintDevice::PdfPrintDevice(const QPrinter& printer, const QString& path, int compression)
    : m_printer(printer), m_engine(std::make_unique<PdfPaintEngine>(printer, path, compression)) {}

// Defined here, where PdfPaintEngine is a complete type, as the unique_ptr needs it to be for
// deleting the engine.
PdfPrintDevice::~PdfPrintDevice() = default;

// The device keeps ownership; the painter only borrows the engine.
QPaintEngine* PdfPrintDevice::paintEngine() const {
    return m_engine.get();
}

void PdfPrintDevice::SetTitle(const QString& title) {
    m_engine->SetTitle(title);
}

// False when no document is open or the writer has failed, so the caller can stop printing early.
bool PdfPrintDevice::NewPage() {
    return m_engine->NewPage();
}

void PdfPrintDevice::Abort() {
    m_engine->Abort();
}

bool PdfPrintDevice::Failed() const {
    return m_engine->Failed();
}

// Has to be called just before the text is drawn, with a run and text that live until then; see
// SetPending.
void PdfPrintDevice::SetPendingGlyphRun(const QGlyphRun* run, QPointF at, QStringView text) {
    m_engine->SetPending(run, at, text);
}

int PdfPrintDevice::metric(PaintDeviceMetric metric) const {
    // The printer's own answers: the drawing code lays out the page as it would on it.
    switch (metric) {
    case PdmWidth:
        return m_printer.width();
    case PdmHeight:
        return m_printer.height();
    case PdmWidthMM:
        return m_printer.widthMM();
    case PdmHeightMM:
        return m_printer.heightMM();
    case PdmNumColors:
        return m_printer.colorCount();
    case PdmDepth:
        return m_printer.depth();
    case PdmDpiX:
        return m_printer.logicalDpiX();
    case PdmDpiY:
        return m_printer.logicalDpiY();
    case PdmPhysicalDpiX:
        return m_printer.physicalDpiX();
    case PdmPhysicalDpiY:
        return m_printer.physicalDpiY();
    case PdmDevicePixelRatio:
        // The whole-number metric loses the fraction, so 1.5 becomes 1; the scaled metric below
        // keeps it as a fixed-point number.
        return static_cast<int>(m_printer.devicePixelRatio());
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(m_printer.devicePixelRatio() * devicePixelRatioFScale());
    }
    // Reached for metrics not listed above.
    return 0;
}

} // namespace pdf
