// The scale-correction command through the view and its dialog: the first correction scales
// the base bitmap uniformly about the view centre and sets the drawing's scale and draw area,
// later ones scale one axis; "やり直し", Cancel and Esc; lengths of 0 refused; the command
// never pops an attribute state it did not push.
#include "harness/CommandHarness.h"

#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/mdlDevelopTools.h"

#include "framework/UndoFollowers.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"

#include "files/clsCmdScaleComUndo.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/runtime/Runtime.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using forms::FormDriver;
using takeofftest::CommandHarness;

constexpr char16_t kTwoAxes[] =
    u"基準線となる長さの第一点を指定してください。   初回は縦横両方向を補正します。";
constexpr char16_t kOneAxis[] =
    u"基準線となる長さの第一点を指定してください。   指定座標により縦/横片方向を補正します。   "
    u"ESC：補正終了";
constexpr char16_t kSecondPoint[] = u"基準線となる長さの第二点を指定してください。";
constexpr char16_t kNoImage[] =
    u"下図レイヤーにイメージがないため、縮尺補正できません。\r\n"
    u"縮尺補正は読み込んだイメージの大きさを補正します。CAD図面は読み込んだ時の寸法のままです。";

struct Box {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double Width() const { return x2 - x1; }
    double Height() const { return y2 - y1; }
};

class ScaleCorrectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        m_folder = fs::temp_directory_path() / ("tolvane-scale-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(counter++));
        fs::create_directories(m_folder);
        SetProgramFolder(m_folder);
        Restart();
    }
    void TearDown() override {
        m_h.reset();
        clsCmdScaleComUndo::Reset();
        mdlUndoFollowers::Reset();
        SetProgramFolder({});
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    // A fresh program state and view.
    void Restart() {
        m_h.reset();
        m_h = std::make_unique<CommandHarness>();
        mdlDevelopTools::CreateLayerTable();
    }

    CommandHarness& H() { return *m_h; }
    CVelmoraCtrl& C() { return m_h->Control(); }

    // A bitmap on the base-drawing layer over (x1, y1)-(x2, y2).
    void AddImage(double x1, double y1, double x2, double y2, Qt::GlobalColor fill = Qt::white) {
        const fs::path file = m_folder / "plan.bmp";
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(fill);
        ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
        H().Velmora().PushAttr();
        H().Velmora().SetLayerNameInfo(u"Read", true, true, true);
        ASSERT_GT(C().AddBitmap(x1, y1, x2, y2, QString::fromStdString(file.string())), 0);
        H().Velmora().PopAttr();
    }

    // The live bitmap's frame.
    Box Image() {
        Box box;
        int found = 0;
        for (std::int32_t number : H().Velmora().LiveElementNumbers()) {
            if (H().Velmora().GetElementType(number) == 14) {
                C().GetDrawElement(number)->GetBitmapData(box.x1, box.y1, box.x2, box.y2);
                ++found;
            }
        }
        EXPECT_EQ(found, 1);
        return box;
    }

    void ViewCentre(double& cx, double& cy) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        H().ViewArea(x1, y1, x2, y2);
        cx = (x1 + x2) / 2;
        cy = (y1 + y2) / 2;
    }

    // Two clicks and the dialog answered with the typed length and OK; the picked length the
    // dialog showed.
    std::u16string Correct(double x1, double y1, double x2, double y2,
                           const std::u16string& typed) {
        std::u16string shown;
        H().Dialogs().AnswerForm("frmScaleCom", [&](FormDriver& d) {
            shown = d.Text("txtSelect");
            d.SetText("txtInput", typed);
            d.Click("cmdOK");
        });
        H().Click(x1, y1);
        H().Click(x2, y2);
        return shown;
    }

    fs::path m_folder;
    std::unique_ptr<CommandHarness> m_h;
};

TEST_F(ScaleCorrectionTest, FirstCorrectionScalesUniformlyAboutTheViewCentre) {
    AddImage(100, 100, 150, 120);
    double cx = 0, cy = 0;
    ViewCentre(cx, cy);
    const Box start = Image();

    H().Start(80);
    EXPECT_EQ(H().Prompt(), kTwoAxes);
    H().Click(100, 110);
    EXPECT_EQ(H().Prompt(), kSecondPoint);
    std::u16string shown;
    H().Dialogs().AnswerForm("frmScaleCom", [&](FormDriver& d) {
        shown = d.Text("txtSelect");
        EXPECT_EQ(H().Prompt(), u"補正後の線の長さを入力し、EnterまたはOKボタンを押してください");
        EXPECT_EQ(d.Text("txtInput"), u"");
        EXPECT_EQ(H().LiveElementCount(), 2); // the bitmap and the reference line
        d.SetText("txtInput", u"5000");
        if (const char* dir = std::getenv("VT_SCREENSHOT_DIR")) {
            d.GetForm().grab().save(QString::fromLocal8Bit(dir) + "/frmScaleCom.png");
        }
        d.Click("cmdOK");
    });
    H().Click(150, 110);

    EXPECT_EQ(shown, u"50");
    EXPECT_DOUBLE_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 100.0);
    double ax1 = 0, ay1 = 0, ax2 = 0, ay2 = 0, scale = 0;
    C().GetDrawArea(ax1, ay1, ax2, ay2, scale);
    EXPECT_DOUBLE_EQ(ax2, 40000.0);
    EXPECT_DOUBLE_EQ(ay2, 28000.0);
    EXPECT_DOUBLE_EQ(scale, 0.01);
    const Box b = Image();
    EXPECT_NEAR(b.x1, cx + (start.x1 - cx) * 100, 1e-6);
    EXPECT_NEAR(b.x2, cx + (start.x2 - cx) * 100, 1e-6);
    EXPECT_NEAR(b.y1, cy + (start.y1 - cy) * 100, 1e-6);
    EXPECT_NEAR(b.y2, cy + (start.y2 - cy) * 100, 1e-6);
    // The reference line is gone; the command stays for the one-axis corrections.
    EXPECT_EQ(H().LiveElementCount(), 1);
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_EQ(H().Prompt(), kOneAxis);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);

    // A new run starts with a two-axis correction again, from the scale the drawing has now.
    H().Start(80);
    EXPECT_EQ(H().Prompt(), kTwoAxes);
    const Box before = Image();
    const double mx = (before.x1 + before.x2) / 2;
    const double my = (before.y1 + before.y2) / 2;
    Correct(mx, my, mx + 100, my, u"200");
    EXPECT_DOUBLE_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 200.0);
    EXPECT_NEAR(Image().Width() / before.Width(), 2.0, 1e-9);
    EXPECT_NEAR(Image().Height() / before.Height(), 2.0, 1e-9);
}

TEST_F(ScaleCorrectionTest, LaterCorrectionsScaleTheAxisThePickedLineRunsAlong) {
    struct Case {
        double dx, dy;
        bool scalesX;
    };
    for (const Case& c : {Case{30, 10, true}, Case{10, 30, false}, Case{10, 10, false}}) {
        Restart();
        AddImage(100, 100, 200, 200);
        H().Start(80);
        Correct(120, 120, 170, 120, u"50"); // the first, two-axis correction by 1
        const Box before = Image();
        const std::u16string shown = Correct(120, 120, 120 + c.dx, 120 + c.dy, u"2");
        const double f = 2.0 / runtime::CDbl(shown).Value();
        const Box after = Image();
        EXPECT_NEAR(after.Width() / before.Width(), c.scalesX ? f : 1.0, 1e-9)
            << c.dx << "," << c.dy;
        EXPECT_NEAR(after.Height() / before.Height(), c.scalesX ? 1.0 : f, 1e-9)
            << c.dx << "," << c.dy;
        H().Esc();
    }
}

TEST_F(ScaleCorrectionTest, RetryRemovesTheLineAndKeepsTheFirstCorrectionUniform) {
    AddImage(100, 100, 150, 120);
    H().Start(80);
    H().Dialogs().AnswerForm("frmScaleCom", [](FormDriver& d) { d.Click("cmdBack"); });
    H().Click(100, 110);
    H().Click(150, 110);
    EXPECT_EQ(H().Prompt(), u"基準線となる長さの第一点を指定してください。");
    EXPECT_EQ(H().LiveElementCount(), 1);
    EXPECT_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 0.0);

    const Box before = Image();
    Correct(100, 110, 150, 110, u"100");
    EXPECT_NEAR(Image().Width() / before.Width(), 2.0, 1e-9);
    EXPECT_NEAR(Image().Height() / before.Height(), 2.0, 1e-9);
}

TEST_F(ScaleCorrectionTest, LengthsOfZeroAreRefused) {
    AddImage(100, 100, 150, 120);
    H().Start(80);
    H().Click(100, 110);
    // The second point on the first: no length, no dialog; the second point is asked again.
    H().Click(100, 110);
    EXPECT_EQ(H().Prompt(), kSecondPoint);
    EXPECT_EQ(H().LiveElementCount(), 1);

    // Typed lengths that give no usable factor keep the dialog open.
    H().Dialogs().AnswerForm("frmScaleCom", [](FormDriver& d) {
        for (const char16_t* typed : {u"0", u"-5", u"abc"}) {
            d.SetText("txtInput", typed);
            d.Click("cmdOK");
            EXPECT_TRUE(d.IsShown()) << QString::fromStdU16String(typed).toStdString();
        }
        d.Click("cmdCancel");
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"0より大きい数値を入力して下さい。");
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"0より大きい数値を入力して下さい。");
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"数値を入力して下さい。");
    H().Click(150, 110);
    EXPECT_EQ(H().Dialogs().Messages().back().m_Title, u"check");
    // Cancel ends the command with the reference line gone and nothing corrected.
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().LiveElementCount(), 1);
    EXPECT_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 0.0);
}

// A length whose factor would leave no usable drawing (a bitmap of NaN or of a fraction of a
// unit, a scale beyond what the draw area holds) is refused with the lengths the picked line
// allows, and the dialog stays; a length within them corrects as usual.
TEST_F(ScaleCorrectionTest, LengthsThatWouldBreakTheDrawingAreRefused) {
    AddImage(0, 0, 600, 300);
    H().Start(80);
    H().Dialogs().AnswerForm("frmScaleCom", [&](FormDriver& d) {
        for (const char16_t* typed : {u"1e308", u"1e15", u"0.0000001", u"0.333"}) {
            d.SetText("txtInput", typed);
            d.Click("cmdOK");
            EXPECT_TRUE(d.IsShown()) << QString::fromStdU16String(typed).toStdString();
        }
        // The smallest length shown is taken.
        d.SetText("txtInput", u"0.334");
        d.Click("cmdOK");
    });
    for (int i = 0; i < 4; ++i) {
        H().Dialogs().AnswerMsgBox(forms::vbOK);
    }
    H().Click(100, 150);
    H().Click(200, 150);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    const auto& messages = H().Dialogs().Messages();
    ASSERT_EQ(messages.size(), 4u);
    for (const auto& message : messages) {
        // The smallest length keeps the bitmap's 300 units high side at 1 unit at least.
        EXPECT_EQ(message.m_Prompt.rfind(u"補正後の寸法は0.334～", 0), 0u)
            << QString::fromStdU16String(message.m_Prompt).toStdString();
        EXPECT_EQ(message.m_Title, u"check");
    }
    EXPECT_DOUBLE_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 0.00334);
    const Box b = Image();
    EXPECT_NEAR(b.Width(), 2.004, 1e-9);
    EXPECT_NEAR(b.Height(), 1.002, 1e-9);
    H().Esc();
}

// The close box unloads the dialog and leaves the command waiting; the next Enter reads the
// reloaded dialog's answer, Cancel, and ends the command.
TEST_F(ScaleCorrectionTest, ClosingTheDialogLeavesTheCommandWaitingForEnter) {
    AddImage(100, 100, 150, 120);
    H().Start(80);
    H().Dialogs().AnswerForm("frmScaleCom", [](FormDriver& d) { d.GetForm().close(); });
    H().Click(100, 110);
    H().Click(150, 110);
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_EQ(H().LiveElementCount(), 2);
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().LiveElementCount(), 1);
    EXPECT_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 0.0);
}

// The attribute state a caller pushed before is still there after every way out.
TEST_F(ScaleCorrectionTest, EndingPopsNoAttributeStateOfOthers) {
    AddImage(100, 100, 150, 120);
    const auto endings = {0, 1, 2};
    for (int ending : endings) {
        C().SetLineColor(5);
        H().Velmora().PushAttr();
        C().SetLineColor(3);
        H().Start(80);
        if (ending >= 1) {
            H().Click(100, 110);
        }
        if (ending == 2) {
            H().Dialogs().AnswerForm("frmScaleCom", [](FormDriver& d) { d.Click("cmdCancel"); });
            H().Click(150, 110);
        } else {
            H().Esc();
        }
        EXPECT_EQ(H().Depth(), 0) << ending;
        EXPECT_EQ(C().GetLineColor(), 3) << ending;
        H().Velmora().PopAttr();
        EXPECT_EQ(C().GetLineColor(), 5) << ending;
    }
}

TEST_F(ScaleCorrectionTest, PickedLengthShowsTheDrawingsDecimalsAndCorrectsByTheExactLength) {
    struct Case {
        std::int16_t Decimals;
        double X2, Y2;
        std::u16string Shown;
    };
    const Case cases[] = {
        {2, 30, 40, u"50.00"},
        {3, 10, 10, u"14.142"},
        {2, 10, 10, u"14.14"},
        {0, 30, 40, u"50"}, // a drawing without a count keeps the plain number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Decimals);
        Restart();
        C().SetUserAreaInt(DrawingSettingsArea::LengthDecimals.Position, c.Decimals);
        AddImage(-50, -50, 100, 100);
        H().Start(80);
        const double exact = std::hypot(c.X2, c.Y2);
        // The typed length is 100 times the real picked length: the scale becomes exactly
        // 100, however the length was rounded for the display.
        const std::u16string typed = runtime::CStr(exact * 100);
        EXPECT_EQ(Correct(0, 0, c.X2, c.Y2, typed), c.Shown);
        EXPECT_NEAR(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 100.0, 1e-9);
    }
}

// A CAD plan has no bitmap on the base-drawing layer: the correction would change the scale
// and nothing the estimator measures. The command says so before any pick and ends with the
// drawing, and its undo history, as they were.
TEST_F(ScaleCorrectionTest, WithoutABaseBitmapTheCommandSaysSoAndChangesNothing) {
    C().BeginCmd();
    const std::int32_t line = H().AddLine(0, 0, 696.6, 0);
    const double scaleBefore = C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position);
    H().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(kNoImage));
    H().Start(80);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    // Clicks and a length typed after the message reach no command.
    H().Click(0, 0);
    H().Click(696.6, 0);
    EXPECT_DOUBLE_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), scaleBefore);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(H().Velmora().GetLineData(line, x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(x2, 696.6);
    EXPECT_EQ(H().LiveElementCount(), 1);
    // The refused command left no step: undo takes back the line, redo brings it back, and the
    // scale stays what it was throughout.
    H().Start(18);
    EXPECT_TRUE(H().IsDeleted(line));
    EXPECT_DOUBLE_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), scaleBefore);
    H().Start(19);
    EXPECT_FALSE(H().IsDeleted(line));
    EXPECT_DOUBLE_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), scaleBefore);
}

// A click beside the bitmap while one exists is refused with the pick's message.
TEST_F(ScaleCorrectionTest, AClickOffTheBitmapIsRefused) {
    AddImage(100, 100, 150, 120);
    H().Start(80);
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"イメージ上の線分を選択してください");
    H().Click(300, 250);
    EXPECT_EQ(H().Prompt(), kTwoAxes);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

// What the drawing shows and measures: its scale, draw area, view, and the bitmap's frame.
struct DrawingLook {
    double Scale = 0;
    double Area[5] = {};
    double View[4] = {};
    Box Image;
};

class ScaleCorrectionUndoTest : public ScaleCorrectionTest {
protected:
    DrawingLook Look() {
        DrawingLook look;
        look.Scale = C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position);
        C().GetDrawArea(look.Area[0], look.Area[1], look.Area[2], look.Area[3], look.Area[4]);
        H().ViewArea(look.View[0], look.View[1], look.View[2], look.View[3]);
        look.Image = Image();
        return look;
    }

    static void ExpectSame(const DrawingLook& a, const DrawingLook& b, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_DOUBLE_EQ(a.Scale, b.Scale);
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(a.Area[i], b.Area[i], 1e-9 * std::max(1.0, std::fabs(b.Area[i]))) << i;
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(a.View[i], b.View[i], 1e-6 * std::max(1.0, std::fabs(b.View[i]))) << i;
        }
        EXPECT_NEAR(a.Image.x1, b.Image.x1, 1e-6);
        EXPECT_NEAR(a.Image.y1, b.Image.y1, 1e-6);
        EXPECT_NEAR(a.Image.x2, b.Image.x2, 1e-6);
        EXPECT_NEAR(a.Image.y2, b.Image.y2, 1e-6);
    }

    // The plan's length along its width, measured between its two edges.
    double MeasuredWidth() {
        const Box b = Image();
        return H().Velmora().Get2PDist(b.x1, b.y1, b.x2, b.y1);
    }

    // How much of the view shows the (black) plan, in pixels.
    int PlanPixels() {
        const QImage shot = H().View().grab().toImage();
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                dark += qGray(shot.pixel(x, y)) < 64 ? 1 : 0;
            }
        }
        return dark;
    }
};

// Undo takes a correction back whole: with the bitmap, the scale, the draw area and the view
// come back, so a length measured afterwards is the one measured before and the plan shows as
// it did. Redo gives the correction again.
TEST_F(ScaleCorrectionUndoTest, UndoRestoresScaleDrawAreaAndViewAndRedoReappliesThem) {
    H().View().resize(640, 480);
    AddImage(100, 100, 150, 120, Qt::black);
    PlanPixels(); // lays the view out at its size, so the view below fits its shape
    H().Velmora().SetViewArea(80, 80, 170, 140);
    const int shownBefore = PlanPixels();
    ASSERT_GT(shownBefore, 1000) << "the plan shows before the correction";
    const DrawingLook start = Look();
    const double widthBefore = MeasuredWidth();

    H().Start(80);
    Correct(100, 110, 150, 110, u"5000");
    H().Esc();
    const DrawingLook corrected = Look();
    ASSERT_DOUBLE_EQ(corrected.Scale, 100.0);
    ASSERT_NEAR(MeasuredWidth(), widthBefore * 100, 1e-6);

    H().Start(18);
    EXPECT_EQ(H().Depth(), 0);
    ExpectSame(Look(), start, "after undo");
    EXPECT_NEAR(MeasuredWidth(), widthBefore, 1e-9);
    const int shownAfterUndo = PlanPixels();
    EXPECT_NEAR(shownAfterUndo, shownBefore, shownBefore / 50) << "the plan shows as before";

    H().Start(19);
    ExpectSame(Look(), corrected, "after redo");
    EXPECT_NEAR(MeasuredWidth(), widthBefore * 100, 1e-6);

    // The scale follows the bitmap however often the step goes back and forth.
    H().Start(18);
    ExpectSame(Look(), start, "after the second undo");
}

// Several corrections in one run are one step: one undo goes back to before the first, also
// when a drawing at scale 1 stored no scale (0) and a later correction scaled one axis only.
TEST_F(ScaleCorrectionUndoTest, OneUndoTakesBackEveryCorrectionOfARun) {
    AddImage(100, 100, 200, 200, Qt::black);
    const DrawingLook start = Look();
    ASSERT_EQ(start.Scale, 0.0);
    H().Start(80);
    Correct(120, 120, 170, 120, u"100"); // both axes by 2
    const Box once = Image();
    const double mx = (once.x1 + once.x2) / 2;
    const double my = (once.y1 + once.y2) / 2;
    Correct(mx, my, mx, my + 30, u"90"); // y by 3
    H().Esc();
    ASSERT_DOUBLE_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 6.0);

    H().Start(18);
    ExpectSame(Look(), start, "after undo");
    H().Start(19);
    EXPECT_DOUBLE_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 6.0);
}

// An undo that takes back some other command leaves the corrected scale alone, and the undo of
// the correction after it still restores the scale from before.
TEST_F(ScaleCorrectionUndoTest, UndoOfALaterCommandKeepsTheCorrectedScale) {
    AddImage(100, 100, 150, 120, Qt::black);
    const DrawingLook start = Look();
    H().Start(80);
    Correct(100, 110, 150, 110, u"5000");
    H().Esc();
    // A later command of its own: a line drawn in a new step.
    C().BeginCmd();
    const std::int32_t line = H().AddLine(0, 0, 10, 0);

    H().Start(18);
    EXPECT_TRUE(H().IsDeleted(line));
    EXPECT_DOUBLE_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 100.0);

    H().Start(18);
    ExpectSame(Look(), start, "after undoing the correction");
}

} // namespace
