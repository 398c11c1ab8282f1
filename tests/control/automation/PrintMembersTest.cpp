// Printing and print preview driven as a host drives them: a printer context registered by
// handle, the print and preview members, the progress event with its cancel, and a real PDF
// page measured after rendering.
#include "PrintSupport.h"

#include "automation/ControlInternals.h"

#include "platform/gdi/DcHandles.h"
#include "platform/gdi/qt/QtPrintDeviceContext.h"

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using automation::False;
using automation::True;
using controltest::FakeSite;
using printtest::AddLine;
using printtest::FakePrinter;
using printtest::OutputState;

namespace {

constexpr gdi::ColorRef kBlack = gdi::Rgb(0, 0, 0);
constexpr gdi::ColorRef kWhite = gdi::Rgb(255, 255, 255);
constexpr gdi::ColorRef kRed = gdi::Rgb(255, 0, 0);
// These are palette positions, not colours. A line stores the index, and the pen colour is looked
// up while drawing, so the print switches can change the look without touching the elements.
constexpr std::int16_t kWhiteIndex = 15;
constexpr std::int16_t kRedIndex = 9;

class PrintTest : public ::testing::Test {
protected:
    PrintTest() {
        printtest::EnsureApplication();
        m_Control.SetPrintWidthAutoScale(False);
    }

    // An A4 sheet at 10 pixels per millimetre.
    FakePrinter m_Printer{2100, 2970, 210, 297, 254};
    // The order of these members matters: the handle is built from the printer, so it must be
    // declared after it. Destruction runs the other way round, so the control goes first, then the
    // handle, and the printer last.
    gdi::DeviceContextHandle m_Handle{m_Printer};
    CVelmoraCtrl m_Control;
};

// The two lines are added white first and red second, and the recorder keeps drawing order, so
// pens[0] is the white line and pens[1] the red one in each case.
TEST_F(PrintTest, ColoursAndWidthsFollowThePrintSwitches) {
    // A reference to the live settings, not a copy, so the last check sees the palette as the
    // print jobs left it.
    CDrawSettings& s = Internals(m_Control).Settings();
    AddLine(m_Control, 100, 100, 200, 100, kWhiteIndex, 3);
    AddLine(m_Control, 100, 200, 200, 200, kRedIndex, 3);
    // These widths differ from the screen width 3 and from each other. A recorded 5 or 7 therefore
    // shows that the width came from this table and by which colour it was looked up.
    m_Control.SetPrintLineWidth(kWhiteIndex, 5);
    m_Control.SetPrintLineWidth(kRedIndex, 7);
    struct Case {
        automation::Bool widthMode;
        automation::Bool widthModeColor;
        gdi::ColorRef whiteLine, redLine;
        int whiteWidth, redWidth;
    };
    // The colour switch matters only while the width mode is on: the first and last rows give the
    // same result. White comes out black in all four rows, while red turns black only in the
    // monochrome one.
    const Case cases[] = {
        {False, False, kBlack, kRed, 3, 3},  // colour printing, screen widths
        {True, False, kBlack, kBlack, 5, 7}, // monochrome, widths by colour
        {True, True, kBlack, kRed, 5, 7},    // colour, widths by colour
        {False, True, kBlack, kRed, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.widthMode << " color " << c.widthModeColor);
        // The recorder keeps adding to its list, so without this the second case would find four
        // pens instead of two.
        m_Printer.Clear();
        m_Control.SetPrintLineWidthMode(c.widthMode);
        m_Control.SetPrintLineWidthModeColor(c.widthModeColor);
        ASSERT_EQ(m_Control.PrintOut(m_Handle.Value(), 0, 0, 1.0), True);
        const std::vector<gdi::Pen> pens = m_Printer.LinePens();
        ASSERT_EQ(pens.size(), 2u);
        EXPECT_EQ(pens[0].color, c.whiteLine);
        EXPECT_EQ(pens[0].width, c.whiteWidth);
        EXPECT_EQ(pens[1].color, c.redLine);
        EXPECT_EQ(pens[1].width, c.redWidth);
    }
    EXPECT_EQ(s.m_Palette[kWhiteIndex], kWhite); // the palette is the screen's again
}

TEST_F(PrintTest, AutoScaledWidthsPrintAsWideAsOnTheScreen) {
    // The pixel size is A4 at 600 dpi: 210 / 25.4 * 600 is about 4960 and 297 / 25.4 * 600 about
    // 7016.
    FakePrinter printer600(4960, 7016, 210, 297, 600);
    gdi::DeviceContextHandle handle(printer600);
    // Gives width number 2 a size of 2 pixels, so both expected widths start from a known screen
    // width.
    m_Control.SetLineWidthSize(2, 2);
    AddLine(m_Control, 100, 100, 200, 100, kRedIndex, 2);
    // The same line is printed twice. With scaling on, the 2 pixels become 12, to keep the line's
    // visible thickness on the finer 600 dpi grid; with scaling off, they stay 2.
    for (const auto& [autoScale, width] : {std::pair{True, 12}, std::pair{False, 2}}) {
        printer600.Clear();
        m_Control.SetPrintWidthAutoScale(autoScale);
        ASSERT_EQ(m_Control.PrintOut(handle.Value(), 0, 0, 1.0), True);
        ASSERT_EQ(printer600.LinePens().size(), 1u);
        EXPECT_EQ(printer600.LinePens()[0].width, width) << "auto scale " << autoScale;
    }
}

TEST_F(PrintTest, PageMapsTheWorldAtTheScaleAndStateComesBack) {
    FakeSite site;
    m_Control.AttachWindow(&site);
    // The window gets a size unlike the page's, so the client rectangle and view area saved below
    // belong to the screen, and a job that failed to put them back would show in the comparison.
    m_Control.OnSize(400, 280);
    AddLine(m_Control, 1000, 1000, 11000, 1000, kRedIndex, 1);
    const OutputState before = OutputState::Of(Internals(m_Control).Settings());
    const int invalidations = site.m_Invalidations;

    // These values hold only during the job, because printing restores the settings before it
    // returns. The progress event is the one place where the test can read them.
    std::array<double, 4> viewWhilePrinting{};
    std::int16_t modeWhilePrinting = 0;
    std::int16_t curvesWhilePrinting = 0;
    QObject::connect(&m_Control, &CVelmoraCtrl::OnStatusUpdate, [&](std::int16_t, std::int16_t&) {
        viewWhilePrinting = Internals(m_Control).Settings().m_ViewArea;
        modeWhilePrinting = Internals(m_Control).Settings().m_OutputMode;
        curvesWhilePrinting = Internals(m_Control).Settings().m_CurveDivisionCount;
    });
    // 1:100 with world units in millimetres: 0.01 paper millimetres per unit.
    ASSERT_EQ(m_Control.PrintOut(m_Handle.Value(), 0, 0, 0.01), True);

    // One page makes exactly these four steps in this order. The name after StartDoc is the one
    // PrintOut uses, as it takes no document name of its own.
    EXPECT_EQ(m_Printer.m_Job, (std::vector<std::string>{"StartDoc VelmoraPrint", "StartPage",
                                                         "EndPage", "EndDoc"}));
    EXPECT_EQ(modeWhilePrinting, 1);
    EXPECT_EQ(curvesWhilePrinting, 80);
    EXPECT_NEAR(viewWhilePrinting[0], 0.0, 1e-6);
    // The page is 210 mm wide and a unit takes 0.01 mm, so the view spans 210 / 0.01 = 21000 world
    // units from the left edge.
    EXPECT_NEAR(viewWhilePrinting[2], 21000.0, 1e-6);
    // 10 mm from the left and bottom edges, 100 mm long, at 10 pixels a millimetre.
    ASSERT_EQ(m_Printer.LineEnds().size(), 1u);
    // World y grows upwards and device y downwards. World 1000 is 10 mm or 100 pixels, so y is
    // 2970 - 100 = 2870, and the end at x 11000 lands on 110 mm, pixel 1100.
    const auto [from, to] = m_Printer.LineEnds()[0];
    EXPECT_EQ(from, (gdi::Point{100, 2870}));
    EXPECT_EQ(to, (gdi::Point{1100, 2870}));

    EXPECT_EQ(OutputState::Of(Internals(m_Control).Settings()), before);
    // The job borrowed the settings the window draws from, so the window must be asked to repaint
    // afterwards. The check wants at least one more request, not an exact number.
    EXPECT_GT(site.m_Invalidations, invalidations);
    // The site is a local and dies at the end of this body, before the fixture's control does, so
    // the window is taken down while the site still exists.
    m_Control.DestroyWindow();
}

TEST_F(PrintTest, DocumentNameOfPrintOutEx) {
    ASSERT_EQ(m_Control.PrintOutEx(m_Handle.Value(), 0, 0, 1.0, QStringLiteral("図面A")), True);
    ASSERT_FALSE(m_Printer.m_Job.empty());
    EXPECT_EQ(m_Printer.m_Job.front(), "StartDoc 図面A");
}

TEST_F(PrintTest, RefusedOrFailedJobReportsFailureAndRestoresTheState) {
    AddLine(m_Control, 100, 100, 200, 100);
    // It records drawing just as the fake printer does but does not implement gdi::PrintJob, so
    // its handle is valid and yet there is no job to start on it.
    gdi::RecordingDeviceContext notAPrinter;
    gdi::DeviceContextHandle notAPrinterHandle(notAPrinter);
    struct Case {
        const char* what;
        bool refuseDoc;
        bool failEndDoc;
        std::int32_t handle;
    };
    // The cases fail at different depths: the last three before a job can start, the first at
    // StartDoc, and the second at EndDoc, when the page has already been drawn. The result and the
    // restored settings must be the same for all.
    const Case cases[] = {
        {"spooler refuses the document", true, false, m_Handle.Value()},
        {"document fails at its end", false, true, m_Handle.Value()},
        {"unknown handle", false, false, 12345},
        {"no handle", false, false, 0},
        {"a context that cannot print", false, false, notAPrinterHandle.Value()},
    };
    const OutputState before = OutputState::Of(Internals(m_Control).Settings());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Printer.m_Job.clear();
        m_Printer.Clear();
        // Both flags are set in every round because the printer is shared: a refusal left over
        // from the first case would hide the failure at the end in the second.
        m_Printer.m_RefuseDoc = c.refuseDoc;
        m_Printer.m_FailEndDoc = c.failEndDoc;
        EXPECT_EQ(m_Control.PrintOut(c.handle, 0, 0, 1.0), False);
        EXPECT_EQ(OutputState::Of(Internals(m_Control).Settings()), before);
        // The page must be empty only when the document was refused. With a failure at the end,
        // the line was drawn before EndDoc reported it.
        if (c.refuseDoc) {
            EXPECT_TRUE(m_Printer.DrawingCalls().empty());
        }
    }
    EXPECT_TRUE(notAPrinter.DrawingCalls().empty());
}

TEST_F(PrintTest, HostCancelAbortsTheJob) {
    // Ten elements make each one worth ten per cent, so the status values map directly to the
    // number of lines drawn.
    for (int i = 0; i < 10; ++i) {
        AddLine(m_Control, 100, 100 + i * 10, 200, 100 + i * 10);
    }
    int events = 0;
    QObject::connect(&m_Control, &CVelmoraCtrl::OnStatusUpdate,
                     [&](std::int16_t status, std::int16_t& cancel) {
                         ++events;
                         // The answer goes back through the reference parameter, and a nonzero
                         // value stops the job. At 10 and 20 it stays 0; at 30 it becomes 1.
                         cancel = status >= 30 ? 1 : 0;
                     });
    const OutputState before = OutputState::Of(Internals(m_Control).Settings());
    // A cancel by the host is not a failure: the member still returns True, unlike the refused and
    // failed jobs above. The job list tells the difference, ending in AbortDoc instead of EndDoc.
    EXPECT_EQ(m_Control.PrintOut(m_Handle.Value(), 0, 0, 1.0), True);
    EXPECT_EQ(events, 3); // 10, 20, 30 per cent
    EXPECT_EQ(m_Printer.m_Job.back(), "AbortDoc");
    // The event comes after its element is drawn, so the third line is already on the page when
    // the cancel is seen, and the fourth is not started.
    EXPECT_EQ(m_Printer.LinePens().size(), 3u);
    EXPECT_EQ(OutputState::Of(Internals(m_Control).Settings()), before);
}

TEST_F(PrintTest, MembersCalledFromTheProgressEventFindTheControlPrinting) {
    AddLine(m_Control, 100, 100, 200, 100);
    AddLine(m_Control, 100, 200, 200, 200);
    // The nested preview gets a context of its own, so anything it drew would appear here and not
    // be mixed with the lines of the running job.
    gdi::RecordingDeviceContext previewDc;
    gdi::DeviceContextHandle previewHandle(previewDc);
    std::vector<int> results;
    std::vector<int> modes;
    QObject::connect(&m_Control, &CVelmoraCtrl::OnStatusUpdate, [&](std::int16_t, std::int16_t&) {
        // A nested call that really printed would raise this event again from inside itself. The
        // control must refuse it at once, and without disturbing the outer job.
        results.push_back(m_Control.PrintOut(m_Handle.Value(), 0, 0, 1.0));
        results.push_back(m_Control.PrintPreview(previewHandle.Value(), True, True, 0, 0, 0, 100,
                                                 100, 0, 0, 100, 100));
        modes.push_back(Internals(m_Control).Settings().m_OutputMode);
    });
    ASSERT_EQ(m_Control.PrintOut(m_Handle.Value(), 0, 0, 1.0), True);
    // Two lines give two events, and each event makes two calls, hence four refusals.
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(modes, (std::vector<int>{1, 1})); // the job keeps its output mode throughout
    EXPECT_EQ(m_Printer.LinePens().size(), 2u);
    EXPECT_TRUE(previewDc.DrawingCalls().empty());
    EXPECT_EQ(Internals(m_Control).Settings().m_OutputMode, 0);
}

TEST_F(PrintTest, DrawLockPrintsAnEmptyPage) {
    AddLine(m_Control, 100, 100, 200, 100);
    // The lock suppresses the drawing, not the job: the document is still opened and closed
    // normally, and the call succeeds.
    m_Control.SetDrawLock(True);
    EXPECT_EQ(m_Control.PrintOut(m_Handle.Value(), 0, 0, 1.0), True);
    EXPECT_EQ(m_Printer.m_Job.back(), "EndDoc");
    EXPECT_TRUE(m_Printer.LinePens().empty());
}

// ---- Preview ----

TEST_F(PrintTest, PreviewDrawsIntoTheRectangleTheHostGives) {
    // The context is larger than the rectangle used below, and the rectangle does not start at
    // 0,0, so a forgotten offset would show in the coordinates.
    gdi::RecordingDeviceContext dc(800, 600);
    gdi::DeviceContextHandle handle(dc);
    AddLine(m_Control, 10, 10, 190, 10, kRedIndex);
    const OutputState before = OutputState::Of(Internals(m_Control).Settings());
    // The world area 0,0 to 200,100 goes into a rectangle at 50,40 of 200 by 100 pixels, which
    // makes one pixel per unit. The 7 is the palette index of the background.
    ASSERT_EQ(
        m_Control.PrintPreview(handle.Value(), True, False, 7, 0, 0, 200, 100, 50, 40, 200, 100),
        True);
    const std::vector<gdi::DcCall> calls = dc.DrawingCalls();
    ASSERT_FALSE(calls.empty());
    // The background has to be the first call, since a later fill would cover the line. It covers
    // the host's rectangle alone: 50 + 200 = 250 and 40 + 100 = 140.
    const auto* fill = std::get_if<gdi::rec::FillRect>(&calls.front());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->rect, (gdi::Rect{50, 40, 250, 140}));
    EXPECT_EQ(fill->brush.color, Internals(m_Control).Settings().PaletteColor(7));
    // The world's lower left at the rectangle's lower left.
    std::vector<std::pair<gdi::Point, gdi::Point>> ends;
    // A straight line may be recorded as a LineTo or as a Polyline, so both forms are reduced to
    // their two end points.
    for (const gdi::DcCall& call : calls) {
        if (const auto* l = std::get_if<gdi::rec::LineTo>(&call)) {
            ends.emplace_back(l->from, l->to);
        } else if (const auto* p = std::get_if<gdi::rec::Polyline>(&call)) {
            ends.emplace_back(p->points.front(), p->points.back());
        }
    }
    ASSERT_EQ(ends.size(), 1u);
    // The rectangle's bottom is at 140, so world y 10 lands on 130, while x is 50 + 10 = 60 at the
    // start and 50 + 190 = 240 at the end.
    EXPECT_EQ(ends[0].first, (gdi::Point{60, 130}));
    EXPECT_EQ(ends[0].second, (gdi::Point{240, 130}));
    EXPECT_EQ(OutputState::Of(Internals(m_Control).Settings()), before);
}

TEST_F(PrintTest, PreviewPaletteShowsThePrintedLook) {
    AddLine(m_Control, 10, 10, 190, 10, kWhiteIndex);
    AddLine(m_Control, 10, 20, 190, 20, kRedIndex);
    struct Case {
        const char* what;
        automation::Bool print;
        std::int16_t back;
        automation::Bool mono;
        gdi::ColorRef white, red;
    };
    // The printed look keeps lines visible against the chosen background: white turns black on
    // white, and monochrome on black turns both lines white. Index 99 lies past the palette and
    // gives the same result as 0.
    const Case cases[] = {
        {"screen look keeps white", False, 0, False, kWhite, kRed},
        {"white background inverts white", True, kWhiteIndex, False, kBlack, kRed},
        {"monochrome on black shows white", True, 0, True, kWhite, kWhite},
        {"out-of-range background counts as colour 0", True, 99, True, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePrinter dc(400, 300, 0, 0, 96);
        gdi::DeviceContextHandle handle(dc);
        m_Control.SetPrintLineWidthMode(c.mono);
        ASSERT_EQ(m_Control.PrintPreview(handle.Value(), True, c.print, c.back, 0, 0, 200, 100, 0,
                                         0, 400, 300),
                  True);
        const std::vector<gdi::Pen> pens = dc.LinePens();
        ASSERT_EQ(pens.size(), 2u);
        EXPECT_EQ(pens[0].color, c.white);
        EXPECT_EQ(pens[1].color, c.red);
    }
    EXPECT_EQ(Internals(m_Control).Settings().m_Palette[kWhiteIndex], kWhite);
}

// ---- A real page ----

TEST(PrintPdfTest, FileThatCannotBeWrittenFailsThePrint) {
    printtest::EnsureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CVelmoraCtrl control;
    AddLine(control, 0, 0, 100, 100);
    const OutputState before = OutputState::Of(Internals(control).Settings());
    // The folders in this path are not created in the temporary directory, so the file cannot be
    // opened, and the error has to come back through PrintOut's result.
    gdi::QtPrintDeviceContext printer(QString(),
                                      dir.filePath(QStringLiteral("no/such/folder.pdf")));
    gdi::DeviceContextHandle handle(printer);
    EXPECT_EQ(control.PrintOut(handle.Value(), 0, 0, 1.0), False);
    EXPECT_EQ(OutputState::Of(Internals(control).Settings()), before);
}

// The extent of the dark pixels along one row or column of a page image.
struct DarkSpan {
    // -1 means that no dark pixel was found, which the search loops below use as their signal to
    // go on.
    int first = -1;
    int last = -1;
};
// Gives the first and last dark pixel, not an unbroken run: gaps go unnoticed, and two separate
// marks on the same row or column would be measured as one. With row set, `at` is a y position,
// otherwise an x position.
DarkSpan DarkRun(const QImage& page, bool row, int at) {
    DarkSpan run;
    const int n = row ? page.width() : page.height();
    for (int i = 0; i < n; ++i) {
        const QRgb px = row ? page.pixel(i, at) : page.pixel(at, i);
        // Pure red counts as dark too: qGray weighs it as 255 * 11 / 32, which is 87, below the
        // limit of 128.
        if (qGray(px) < 128) {
            if (run.first < 0) {
                run.first = i;
            }
            run.last = i;
        }
    }
    return run;
}

TEST(PrintPdfTest, DrawingAtOneToAHundredMeasuresRightOnThePage) {
    printtest::EnsureApplication();
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty()) {
        GTEST_SKIP() << "pdftoppm is not installed (package poppler-utils): the printed page "
                        "cannot be rendered for measuring";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));

    CVelmoraCtrl control;
    // World units are millimetres: a 10 m line and a 5 m line at 1:100.
    AddLine(control, 5000, 5000, 15000, 5000, kRedIndex, 1);
    // The two lines are placed so that neither crosses the row or column scanned for the other:
    // this one starts 80 mm up, above the row at 50 mm, and stands at 30 mm, left of the other
    // line's start at 50 mm.
    AddLine(control, 3000, 8000, 3000, 13000, kWhiteIndex, 1);
    const OutputState before = OutputState::Of(Internals(control).Settings());
    {
        // The printer and its handle live in this inner block, so both are gone before the PDF is
        // read by the other program.
        gdi::QtPrintDeviceContext printer(QString(), pdf);
        // Without margins the printable area is the whole sheet, so distances from the drawing's
        // origin equal distances from the paper's edges.
        printer.Printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                    QMarginsF(0, 0, 0, 0),
                                                    QPageLayout::Millimeter));
        gdi::DeviceContextHandle handle(printer);
        ASSERT_EQ(control.PrintOut(handle.Value(), 0, 0, 0.01), True);
    }
    EXPECT_EQ(OutputState::Of(Internals(control).Settings()), before);

    // Rendered at 254 dpi: ten pixels a millimetre.
    QProcess render;
    // Turning antialiasing off gives hard edges for the dark limit to find. With -singlefile the
    // output is named page.png, without a page number, which is the name loaded below.
    render.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-aa"),
                            QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                            QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                            dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    // The tolerance allows for a page size rounded to whole PDF points: 595 / 72 * 254 is about
    // 2099, not 2100.
    EXPECT_NEAR(page.width(), 2100, 2);
    EXPECT_NEAR(page.height(), 2970, 2);

    // The horizontal line: 50 mm above the bottom edge, from 50 mm to 150 mm.
    const int row = page.height() - 500;
    DarkSpan across;
    // A one-pixel line may land slightly beside the computed row, so seven rows are tried and the
    // search stops at the first one with a dark pixel.
    for (int y = row - 3; y <= row + 3 && across.first < 0; ++y) {
        across = DarkRun(page, true, y);
    }
    ASSERT_GE(across.first, 0) << "no line near row " << row;
    EXPECT_NEAR(across.first, 500, 5);
    EXPECT_NEAR(across.last - across.first, 1000, 5); // 100 mm
    // The vertical line, printed black although white on the screen: 30 mm from the left,
    // 80 mm to 130 mm above the bottom.
    DarkSpan down;
    for (int x = 297; x <= 303 && down.first < 0; ++x) {
        down = DarkRun(page, false, x);
    }
    ASSERT_GE(down.first, 0) << "no line near column 300";
    // Image rows count downwards, so the last dark pixel is the line's lower end. World y 8000 is
    // 80 mm, or 800 pixels above the bottom edge.
    EXPECT_NEAR(page.height() - down.last, 800, 5);
    EXPECT_NEAR(down.last - down.first, 500, 5); // 50 mm
}

} // namespace
