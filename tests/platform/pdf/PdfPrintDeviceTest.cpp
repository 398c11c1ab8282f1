// Printing into a PDF file through our streaming device, checked against Qt's own PDF engine:
// the same figures drawn through the device context on both, both pages rendered by poppler's
// pdftoppm, and each part of the page compared pixel by pixel. Then what only a file shows:
// the text can be copied out, its font is embedded, pages, and a failed or cancelled print
// leaves the previous file alone.
#include "platform/gdi/qt/QtImageDeviceContext.h"
#include "platform/gdi/qt/QtPrintDeviceContext.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace gdi;

constexpr ColorRef kBlack = 0;
constexpr ColorRef kRed = 0x000000FF;
constexpr ColorRef kGreen = 0x0000C000;
constexpr ColorRef kBlue = 0x00FF0000;
constexpr int kRenderDpi = 100;

// Qt's engine on a printer, driven through the same device-context code as ours.
class QtEngineReference : public QtImageDeviceContext {
public:
    explicit QtEngineReference(QPrinter& printer)
        : QtImageDeviceContext(OnPaintDevice{}), m_printer(printer) {
        SetPaintDevice(printer);
    }
    bool Begin() {
        auto painter = std::make_unique<QPainter>();
        if (!painter->begin(&m_printer)) {
            return false;
        }
        BeginDevicePainting(std::move(painter));
        return true;
    }
    bool End() { return EndDevicePainting(); }

private:
    QPrinter& m_printer;
};

LogFont Font(int height, std::int32_t weight = FontValue::WeightNormal, int escapement = 0,
             bool italic = false) {
    LogFont font;
    font.italic = italic ? 1 : 0;
    font.height = height;
    font.weight = weight;
    font.escapement = escapement;
    font.charSet = FontValue::ShiftJisCharset;
    font.faceName = u"ＭＳ ゴシック";
    return font;
}

// Where each kind of figure lies on the page, in device pixels at 1200 dpi.
struct Part {
    const char* what;
    Rect box;
    bool text = false; // smoothed, glyph edges differ with the font's hinting
};
const std::array<Part, 10> kParts = {{
    {"thin lines", {400, 400, 4400, 1400}},
    {"dashed line over an opaque background", {400, 1600, 4400, 1800}},
    {"wide polyline", {400, 2000, 4400, 3200}},
    {"hatched polygon over an opaque background", {4800, 400, 8800, 3200}},
    {"clipped fill, ellipse and arc", {400, 3600, 4400, 7200}},
    {"text", {4800, 3600, 9400, 5200}, true},
    {"turned bold text", {4800, 6000, 9400, 9600}, true},
    {"picture", {400, 8000, 4400, 12000}},
    {"slanted text", {400, 12200, 4400, 13600}, true},
    {"vertical text", {8400, 9600, 9500, 13600}, true},
}};

// Draws each part into its box.
void DrawScene(DeviceContext& dc) {
    dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
    for (int i = 0; i < 10; ++i) {
        dc.MoveTo(400 + i * 300, 400);
        dc.LineTo(4400 - i * 200, 1400);
    }
    dc.SetBkMode(BkMode::Opaque);
    dc.SetBkColor(kGreen);
    dc.SelectPen(Pen{PenStyle::Dash, 1, kRed});
    for (int y = 1650; y < 1800; y += 30) {
        dc.MoveTo(400, y);
        dc.LineTo(4400, y);
    }
    dc.SelectPen(Pen{PenStyle::Solid, 40, kBlue});
    const std::vector<Point> wide = {{500, 3100}, {1500, 2100}, {2500, 3100}, {4300, 2100}};
    dc.Polyline(wide);

    dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
    dc.SelectBrush(Brush::HatchBrush(HatchStyle::Cross, kBlue));
    const std::vector<Point> triangle = {{4900, 3100}, {6800, 500}, {8700, 3100}};
    dc.Polygon(triangle);
    dc.SetBkMode(BkMode::Transparent);

    const Region clip = Region::FromRect(Rect{400, 3600, 2400, 5600});
    dc.SelectClipRgn(&clip);
    dc.SelectBrush(Brush::SolidBrush(kRed));
    dc.Rectangle(0, 0, 3000, 6000);
    dc.SelectClipRgn(nullptr);
    dc.SelectBrush(Brush::NullBrush());
    dc.Ellipse(2500, 3700, 4300, 5500);
    dc.Arc(600, 5700, 4200, 7100, 4200, 6400, 600, 6400);

    dc.SetTextColor(kBlack);
    dc.SelectFont(Font(400));
    dc.TextOut(4900, 3700, u"部屋面積 12.5m2");
    dc.SetTextColor(kBlue);
    // Large enough that the emboldening and the slant Qt gives faces without them show.
    dc.SelectFont(Font(1000, FontValue::WeightBold, 300));
    dc.TextOut(5000, 8200, u"天井");
    dc.SelectFont(Font(1000, FontValue::WeightNormal, 0, true));
    dc.TextOut(500, 12300, u"Ab天");
    // A face with a leading "@" writes down the page: full-width characters stand upright.
    LogFont vertical = Font(800, FontValue::WeightNormal, 2700);
    vertical.faceName = u"@ＭＳ ゴシック";
    dc.SelectFont(vertical);
    dc.TextOut(9400, 9700, u"縦書き");

    // A 4 x 4 picture of four colours, stretched to 4000 x 4000 pixels.
    std::vector<std::uint8_t> bits(16 * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int i = (y * 4 + x) * 4;
            bits[i] = static_cast<std::uint8_t>(x < 2 ? 255 : 0);      // blue
            bits[i + 1] = static_cast<std::uint8_t>(y < 2 ? 200 : 40); // green
            bits[i + 2] = static_cast<std::uint8_t>((x + y) % 2 ? 255 : 0);
        }
    }
    DibView dib;
    dib.width = 4;
    dib.height = 4;
    dib.bitCount = 32;
    dib.bits = bits;
    dib.stride = 16;
    dc.StretchDIBits(400, 8000, 4000, 4000, 0, 0, 4, 4, dib, BlitOp::SrcCopy);
}

QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Runs a poppler tool; its standard output.
QByteArray RunTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

// The page as pixels; `smooth` as a viewer shows it, else with hard edges.
QImage Render(const QString& pdf, const QString& stem, bool smooth = false) {
    QStringList arguments = {QStringLiteral("-r"), QString::number(kRenderDpi)};
    if (!smooth) {
        arguments << QStringLiteral("-aa") << QStringLiteral("no") << QStringLiteral("-aaVector")
                  << QStringLiteral("no");
    }
    RunTool(Tool("pdftoppm"),
            arguments << QStringLiteral("-png") << QStringLiteral("-singlefile") << pdf << stem);
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

bool Ink(QRgb pixel) {
    return qRed(pixel) < 240 || qGreen(pixel) < 240 || qBlue(pixel) < 240;
}

bool Differ(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
           std::abs(qBlue(a) - qBlue(b)) > 48;
}

// The pixel at (x, y) of `a` has no like pixel at or next to (x, y) in `b`. Readers round an
// edge that falls on a pixel boundary either way, so an edge a pixel off is no difference.
bool Unmatched(const QImage& a, const QImage& b, int x, int y) {
    const QRgb pixel = a.pixel(x, y);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int bx = x + dx;
            const int by = y + dy;
            if (b.valid(bx, by) && !Differ(pixel, b.pixel(bx, by))) {
                return false;
            }
        }
    }
    return true;
}

// The part of both pages looks alike: a missing or misplaced figure differs in most of its ink.
void ExpectAlike(const QImage& ours, const QImage& qt, const Part& part) {
    const double toRender = kRenderDpi / 1200.0;
    // The paint area starts at the printer's margin.
    const QRect paint = QPrinter(QPrinter::HighResolution).pageLayout().paintRectPixels(1200);
    int ink = 0;
    int differing = 0;
    const int x0 = static_cast<int>((paint.left() + part.box.left) * toRender);
    const int y0 = static_cast<int>((paint.top() + part.box.top) * toRender);
    const int x1 = static_cast<int>((paint.left() + part.box.right) * toRender);
    const int y1 = static_cast<int>((paint.top() + part.box.bottom) * toRender);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            ink += Ink(qt.pixel(x, y)) ? 1 : 0;
            differing += Unmatched(ours, qt, x, y) || Unmatched(qt, ours, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 50) << part.what << ": nothing drawn by Qt's engine";
    EXPECT_LE(differing, ink / 50 + 4)
        << part.what << ": " << differing << " of " << ink << " pixels differ";
}

// Prints the scene with our device, through the device context as the drawing code does.
bool PrintOurs(const QString& path, int pages = 1,
               const std::function<void(DeviceContext&)>& draw = DrawScene) {
    QtPrintDeviceContext printer(QString(), path);
    if (!printer.StartDoc(u"図面")) {
        return false;
    }
    for (int page = 0; page < pages; ++page) {
        if (!printer.StartPage()) {
            return false;
        }
        draw(printer);
        if (!printer.EndPage()) {
            return false;
        }
    }
    return printer.EndDoc();
}

class PdfPrintDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        if (Tool("pdftoppm").isEmpty() || Tool("pdftotext").isEmpty() ||
            Tool("pdffonts").isEmpty()) {
            GTEST_SKIP() << "poppler-utils is not installed: printed pages cannot be read back";
        }
    }
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

TEST_F(PdfPrintDeviceTest, PageLooksAsQtsEngineDrawsIt) {
    ASSERT_TRUE(PrintOurs(Path("ours.pdf")));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Path("qt.pdf"));
        QtEngineReference qt(printer);
        ASSERT_TRUE(qt.Begin());
        DrawScene(qt);
        ASSERT_TRUE(qt.End());
    }
    // With hard edges every part; smoothed, as a viewer shows the page, all but the text.
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smoothed" : "hard edges");
        const QImage ours = Render(Path("ours.pdf"), Path("ours"), smooth);
        const QImage qt = Render(Path("qt.pdf"), Path("qt"), smooth);
        ASSERT_FALSE(ours.isNull());
        ASSERT_EQ(ours.size(), qt.size());
        for (const Part& part : kParts) {
            if (!smooth || !part.text) {
                ExpectAlike(ours, qt, part);
            }
        }
    }
}

TEST_F(PdfPrintDeviceTest, TextIsRealTextInAnEmbeddedFont) {
    // Upright: readers take turned text apart glyph by glyph, from Qt's engine as from ours.
    ASSERT_TRUE(PrintOurs(Path("text.pdf"), 1, [](DeviceContext& dc) {
        dc.SelectFont(Font(300));
        dc.TextOut(400, 400, u"部屋面積 12.5m2");
        dc.SelectFont(Font(300, FontValue::WeightBold));
        dc.TextOut(400, 1000, u"天井 Ceiling");
        LogFont vertical = Font(300, FontValue::WeightNormal, 2700);
        vertical.faceName = u"@ＭＳ ゴシック";
        dc.SelectFont(vertical);
        dc.TextOut(6000, 400, u"縦書");
    }));
    const QString text = QString::fromUtf8(
        RunTool(Tool("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                    Path("text.pdf"), QStringLiteral("-")}));
    EXPECT_TRUE(text.contains(QStringLiteral("部屋面積 12.5m2"))) << text.toStdString();
    // The emboldening second pass is not text of its own.
    EXPECT_EQ(text.count(QStringLiteral("天井 Ceiling")), 1) << text.toStdString();
    // Characters written down the page are text too, one to a line.
    EXPECT_TRUE(text.contains(QStringLiteral("縦")) && text.contains(QStringLiteral("書")))
        << text.toStdString();
    const QString fonts = QString::fromUtf8(RunTool(Tool("pdffonts"), {Path("text.pdf")}));
    const QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lines.isEmpty()) << fonts.toStdString();
    for (const QString& line : lines) {
        EXPECT_TRUE(line.contains(QStringLiteral("CID TrueType"))) << line.toStdString();
        // Columns emb, sub, uni: all "yes".
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("yes\\s+yes\\s+yes"))))
            << line.toStdString();
    }
}

TEST_F(PdfPrintDeviceTest, EveryPageIsWrittenWithItsTitle) {
    ASSERT_TRUE(PrintOurs(Path("pages.pdf"), 3));
    const QString info = QString::fromUtf8(RunTool(Tool("pdfinfo"), {Path("pages.pdf")}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("図面"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842"))) << info.toStdString();
    const QImage last = Render(Path("pages.pdf"), Path("pages"));
    EXPECT_FALSE(last.isNull());
}

// A printer set up in the print dialog to print into a file, in greys.
TEST_F(PdfPrintDeviceTest, PrinterSetUpForAFileInGreysPrintsGreys) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path("grey.pdf"));
    printer.setColorMode(QPrinter::GrayScale);
    {
        QtPrintDeviceContext dc(printer);
        ASSERT_TRUE(dc.StartDoc(u"図面"));
        ASSERT_TRUE(dc.StartPage());
        DrawScene(dc);
        ASSERT_TRUE(dc.EndPage());
        ASSERT_TRUE(dc.EndDoc());
    }
    const QImage page = Render(Path("grey.pdf"), Path("grey"));
    ASSERT_FALSE(page.isNull());
    int inked = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            ASSERT_TRUE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel))
                << "a colour at " << x << "," << y;
            inked += Ink(pixel) ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 100000); // the picture and the fills, in greys
}

TEST_F(PdfPrintDeviceTest, CancelledOrFailedPrintLeavesThePreviousFile) {
    const QString path = Path("kept.pdf");
    {
        QFile previous(path);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("previous");
    }
    {
        QtPrintDeviceContext printer(QString(), path);
        ASSERT_TRUE(printer.StartDoc(u"図面"));
        ASSERT_TRUE(printer.StartPage());
        DrawScene(printer);
        EXPECT_TRUE(printer.AbortDoc());
    }
    {
        // Dropped with the job still open: the same as a cancel.
        QtPrintDeviceContext printer(QString(), path);
        ASSERT_TRUE(printer.StartDoc(u"図面"));
        ASSERT_TRUE(printer.StartPage());
        DrawScene(printer);
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("previous"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "a temporary file was left behind";

    QtPrintDeviceContext nowhere(QString(), Path("no/such/folder/page.pdf"));
    EXPECT_FALSE(nowhere.StartDoc(u"図面"));
}

} // namespace
