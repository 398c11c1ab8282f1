// Painting: the first paint builds the back buffer, a later paint only copies it, a redraw
// request or a new size rebuilds it, the redraw order puts marks behind or in front and grab
// handles last, a window of no size paints nothing, and the metafile rendering shows neither
// frame nor handles. The view shows world (x, y) at pixel (x, 280 - y).
#include "ControlTestSupport.h"

#include "automation/ControlInternals.h"

#include "model/CLineElement.h"

#include "platform/gdi/qt/QtImageDeviceContext.h"

#include <QImage>
#include <QTemporaryDir>

namespace controltest {
namespace {

class ControlPaintTest : public ::testing::Test {
protected:
    ControlPaintTest() {
        EnsureApplication();
        m_Control.AttachWindow(&m_Site);
        m_Control.OnSize(400, 280);
        CDrawSettings& s = Internals(m_Control).Settings();
        s.m_DrawArea = {-1000.0, -1000.0, -900.0, -900.0}; // the frame out of the way
        s.m_LineColor = 12;
    }
    ~ControlPaintTest() override { m_Control.DestroyWindow(); }

    void Paint() {
        const gdi::Rect all{0, 0, Internals(m_Control).Settings().m_ClientRect.right,
                            Internals(m_Control).Settings().m_ClientRect.bottom};
        m_Control.OnDraw(all, all);
    }
    // Adds a line without drawing it anywhere (no bracket holds a context).
    void AddQuietly(double x1, double y1, double x2, double y2) {
        CurrentDrawSettings = &Internals(m_Control).Settings();
        ASSERT_EQ(Internals(m_Control).Settings().m_TargetDC, nullptr);
        Internals(m_Control).Database().AddElement(std::make_unique<CLineElement>(x1, y1, x2, y2));
    }
    QRgb Pixel(int x, int y) const { return m_Control.ScreenImage()->pixel(x, y) & 0xFFFFFFu; }
    QRgb Palette(int index) const {
        const gdi::ColorRef c = Internals(m_Control).Settings().PaletteColor(index);
        return static_cast<QRgb>(qRgb(gdi::GetRValue(c), gdi::GetGValue(c), gdi::GetBValue(c))) &
               0xFFFFFFu;
    }

    FakeSite m_Site;
    CVelmoraCtrl m_Control;
    EventLog m_Log{m_Control};
};

TEST_F(ControlPaintTest, APaintAfterAFullRebuildIsACopyOfTheBackBuffer) {
    AddQuietly(50, 100, 150, 100);
    Paint(); // a new control draws everything at its first paint
    EXPECT_EQ(Pixel(100, 180), Palette(12));
    EXPECT_EQ(Internals(m_Control).Settings().m_RedrawPending, 0);

    // An element the screen never saw does not appear at an ordinary paint...
    AddQuietly(50, 50, 150, 50);
    Paint();
    EXPECT_EQ(Pixel(100, 230), Palette(Internals(m_Control).Settings().m_BackColor));
    EXPECT_EQ(Pixel(100, 180), Palette(12));
    // ...only after a redraw request.
    m_Control.ReDraw();
    EXPECT_EQ(m_Site.m_Invalidations, 1);
    Paint();
    EXPECT_EQ(Pixel(100, 230), Palette(12));
}

TEST_F(ControlPaintTest, ANewSizeRebuildsTheBackBufferAtThatSize) {
    AddQuietly(350, 10, 450, 10);
    Paint();
    m_Control.OnSize(500, 300);
    const gdi::Rect all{0, 0, 500, 300};
    m_Control.OnDraw(all, all);
    ASSERT_EQ(m_Control.ScreenImage()->width(), 500);
    const gdi::DeviceCaps caps = Internals(m_Control).Settings().m_BackBitmap->GetDeviceCaps();
    EXPECT_EQ(caps.horzRes, 500);
    EXPECT_EQ(caps.vertRes, 300);
    EXPECT_EQ(Pixel(420, 270), Palette(12)); // the part that was outside the old window
}

// A fitted drawing is seen whole: a rectangle's four sides are all on the screen, for a
// drawing wider or taller than the window and for windows of several shapes.
TEST_F(ControlPaintTest, ZoomFitShowsEverySideOfTheExtent) {
    struct Case {
        int Width, Height;
        double W, H;
    };
    for (const Case c : {Case{400, 280, 12000, 9000}, Case{400, 280, 100, 1000},
                         Case{900, 300, 12000, 9000}, Case{120, 500, 3, 2}, Case{40, 30, 10, 10}}) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        CVelmoraCtrl control;
        FakeSite site;
        control.AttachWindow(&site);
        control.OnSize(c.Width, c.Height);
        Internals(control).Settings().m_DrawArea = {-1e9, -1e9, -1e9 + 1, -1e9 + 1};
        Internals(control).Settings().m_LineColor = 12;
        CurrentDrawSettings = &Internals(control).Settings();
        auto& db = Internals(control).Database();
        db.AddElement(std::make_unique<CLineElement>(0, 0, c.W, 0));
        db.AddElement(std::make_unique<CLineElement>(c.W, 0, c.W, c.H));
        db.AddElement(std::make_unique<CLineElement>(c.W, c.H, 0, c.H));
        db.AddElement(std::make_unique<CLineElement>(0, c.H, 0, 0));
        ASSERT_EQ(control.ZoomFit(), 0);
        const gdi::Rect all{0, 0, c.Width, c.Height};
        control.OnDraw(all, all);
        const QImage& image = *control.ScreenImage();
        const QRgb line = Palette(12);
        int left = c.Width, right = -1, top = c.Height, bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if ((image.pixel(x, y) & 0xFFFFFFu) == line) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        // Each side has its own line of pixels inside the image, none on its border.
        EXPECT_GT(left, 0);
        EXPECT_GT(top, 0);
        EXPECT_LT(right, c.Width - 1);
        EXPECT_LT(bottom, c.Height - 1);
        // Fitted: the drawing fills the window in one direction, less its margins.
        EXPECT_TRUE(right - left >= c.Width * 8 / 10 || bottom - top >= c.Height * 8 / 10)
            << left << "," << top << " - " << right << "," << bottom;
        control.DestroyWindow();
    }
}

TEST_F(ControlPaintTest, MarksLieBehindTheElementsUnlessSetInFront) {
    for (std::int16_t order : {0, 1}) {
        SCOPED_TRACE(order);
        Internals(m_Control).Settings().m_MarkZOrder = order;
        Internals(m_Control).Marks().MarkClear();
        Internals(m_Control).Database().Clear();
        AddQuietly(50, 100, 150, 100);
        Internals(m_Control).Marks().AddMarkLine(MarkAnchorWorld, 10, 0, 0, 100, 50, 100, 150);
        m_Control.ReDraw();
        Paint();
        EXPECT_EQ(Pixel(100, 180), Palette(order == 0 ? 12 : 10));
    }
}

TEST_F(ControlPaintTest, GrabHandlesAreDrawnLast) {
    AddQuietly(50, 100, 150, 100);
    m_Control.BeginCmd();
    const std::int32_t numbers[1] = {1};
    ASSERT_EQ(Internals(m_Control).Grab().SetGrabPoint(0, 1, numbers), 1);
    Internals(m_Control).Settings().m_MarkZOrder = 1;
    Internals(m_Control).Marks().AddMarkLine(MarkAnchorWorld, 10, 0, 0, 150, 80, 150, 120);
    m_Control.ReDraw();
    Paint();
    // The handle at the line's end covers the mark and the line.
    const QRgb handle = Pixel(150, 180);
    EXPECT_NE(handle, Palette(10));
    EXPECT_NE(handle, Palette(12));
    EXPECT_EQ(Pixel(150, 165), Palette(10)); // the mark beyond the handle
}

TEST_F(ControlPaintTest, ABitmapPlacedFromAFileShowsItsPicture) {
    // Left half red, right half blue, 2:1 like the frame it is placed in.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 20; ++y) {
        for (int x = 20; x < 40; ++x) {
            picture.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("plan scan.bmp");
    ASSERT_TRUE(picture.save(path, "BMP"));
    ASSERT_EQ(m_Control.AddBitmap(50, 50, 250, 150, path), 1);
    m_Control.ReDraw();
    Paint();
    EXPECT_EQ(Pixel(60, 140), 0xFF0000u);
    EXPECT_EQ(Pixel(140, 220), 0xFF0000u);
    EXPECT_EQ(Pixel(160, 140), 0x0000FFu);
    EXPECT_EQ(Pixel(240, 220), 0x0000FFu);
    EXPECT_EQ(Pixel(300, 180), Palette(Internals(m_Control).Settings().m_BackColor));
    EXPECT_EQ(Pixel(150, 100), Palette(Internals(m_Control).Settings().m_BackColor));
}

TEST_F(ControlPaintTest, AWindowOfNoSizePaintsNothingAndReportsNoError) {
    m_Control.OnSize(0, 0);
    m_Control.OnDraw(gdi::Rect{0, 0, 0, 0}, gdi::Rect{0, 0, 0, 0});
    m_Control.OnSize(0, 50);
    m_Control.OnDraw(gdi::Rect{0, 0, 0, 50}, gdi::Rect{0, 0, 0, 50});
    EXPECT_TRUE(m_Log.m_Events.empty());
    m_Control.OnSize(100, 50);
    m_Control.OnDraw(gdi::Rect{0, 0, 100, 50}, gdi::Rect{0, 0, 100, 50});
    EXPECT_NE(Internals(m_Control).Settings().m_BackBitmap, nullptr);
}

TEST_F(ControlPaintTest, MetafileRenderingShowsNoFrameNoGridAndNoHandles) {
    CDrawSettings& s = Internals(m_Control).Settings();
    s.m_DrawArea = {10.0, 10.0, 390.0, 270.0};
    s.m_GridDisp = 1;
    s.m_GridArea = {0.0, 0.0, 400.0, 280.0};
    s.m_GridPitchX = 20.0;
    s.m_GridPitchY = 20.0;
    AddQuietly(50, 100, 150, 100);
    m_Control.BeginCmd();
    const std::int32_t numbers[1] = {1};
    ASSERT_EQ(Internals(m_Control).Grab().SetGrabPoint(0, 1, numbers), 1);
    gdi::QtImageDeviceContext picture(400, 280);
    m_Control.OnDrawMetafile(picture, gdi::Rect{0, 0, 400, 280});
    const QImage& image = picture.Image();
    const QRgb background = Palette(s.m_BackColor);
    auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; };
    EXPECT_EQ(at(100, 180), Palette(12));
    EXPECT_EQ(at(10, 140), background);  // frame edge
    EXPECT_EQ(at(20, 260), background);  // grid point
    EXPECT_EQ(at(152, 182), background); // beside the end handle
}

TEST_F(ControlPaintTest, ABackBufferThatCannotBeMadeIsReportedAndTriedAgainAtTheNextPaint) {
    m_Control.OnDraw(gdi::Rect{0, 0, 100000, 100000}, gdi::Rect{0, 0, 400, 280});
    ASSERT_EQ(m_Log.m_Events.size(), 1u);
    EXPECT_EQ(m_Log.m_Events[0].name, "errormemory");
    EXPECT_EQ(Internals(m_Control).Settings().m_BackBitmap, nullptr);
    EXPECT_EQ(Internals(m_Control).Settings().m_RedrawPending, 1);
    Paint();
    EXPECT_EQ(m_Log.m_Events.size(), 1u);
    EXPECT_NE(Internals(m_Control).Settings().m_BackBitmap, nullptr);
    EXPECT_EQ(Internals(m_Control).Settings().m_RedrawPending, 0);
}

} // namespace
} // namespace controltest
