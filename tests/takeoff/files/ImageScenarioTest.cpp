// A scanned or PDF plan taken off as an estimator does it: a plan picture with a reference line
// of 10000 mm and a room of 5000 x 4000 mm, drawn 3 degrees askew, is imported as a BMP, as the
// second page of a TIFF and as a PDF page; its scale is corrected on the reference line, the
// drawing turned straight along it, the room entered, its floor and its wall measured, the
// turn reset, the drawing saved and opened again. The takeoff audit runs after every step, and
// the lengths and quantities are the plan's own throughout.
#include "harness/GridDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "files/DrawingFileBinding.h"
#include "files/frmImageSelect.h"
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"

#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopToolsFileLock.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace imagescenario {
namespace {

namespace fs = std::filesystem;
namespace R = RoomRecordLayout;
using forms::FormDriver;
using takeofftest::ExpectAuditClean;
using takeofftest::GridDriver;
using takeofftest::TakeoffFile;
using takeofftest::TakeoffFixture;

// The plan picture: 10 mm a pixel, the plan's origin at pixel (150, 850), turned 3 degrees
// counter-clockwise.
constexpr int kWidth = 1400;
constexpr int kHeight = 1000;
constexpr double kMmPerPixel = 10.0;
constexpr double kTiltDegrees = 3.0;
constexpr double kOriginX = 150.0;
constexpr double kOriginY = 850.0;
// The plan, in millimetres: the reference line and the room.
constexpr double kLine = 10000.0;
constexpr double kRoomX1 = 2000.0;
constexpr double kRoomY1 = 1500.0;
constexpr double kRoomX2 = 7000.0;
constexpr double kRoomY2 = 5500.0;
constexpr char16_t kDrawingName[] = u"平面図";

enum class Kind { Bmp, Tiff, Pdf };

QPointF PixelOf(double x, double y) {
    const double a = kTiltDegrees * 3.14159265358979323846 / 180.0;
    return {kOriginX + (x * std::cos(a) - y * std::sin(a)) / kMmPerPixel,
            kOriginY - (x * std::sin(a) + y * std::cos(a)) / kMmPerPixel};
}

QImage PlanPicture() {
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(PixelOf(0, 0), PixelOf(kLine, 0));
    const QPointF room[] = {PixelOf(kRoomX1, kRoomY1), PixelOf(kRoomX2, kRoomY1),
                            PixelOf(kRoomX2, kRoomY2), PixelOf(kRoomX1, kRoomY2)};
    p.drawPolygon(room, 4);
    return picture;
}

// An uncompressed TIFF of 8-bit grey pages, each page followed by its directory (Qt writes a
// page a file).
void WriteTiff(const fs::path& path, const std::vector<QImage>& pages) {
    std::string out("II*\0\0\0\0\0", 8);
    const auto put = [&out](std::size_t at, std::uint32_t v, int bytes) {
        for (int b = 0; b < bytes; ++b) {
            out[at + static_cast<std::size_t>(b)] = static_cast<char>((v >> (8 * b)) & 0xFF);
        }
    };
    std::size_t link = 4;
    for (const QImage& page : pages) {
        const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
        const auto w = static_cast<std::uint32_t>(grey.width());
        const auto h = static_cast<std::uint32_t>(grey.height());
        const auto pixels = static_cast<std::uint32_t>(out.size());
        for (int y = 0; y < grey.height(); ++y) {
            out.append(reinterpret_cast<const char*>(grey.constScanLine(y)), w);
        }
        if (out.size() % 2 != 0) {
            out.push_back('\0');
        }
        const std::pair<std::uint16_t, std::uint32_t> tags[] = {{256, w}, {257, h}, {258, 8},
                                                                {259, 1}, {262, 1}, {273, pixels},
                                                                {277, 1}, {278, h}, {279, w * h}};
        const std::size_t dir = out.size();
        put(link, static_cast<std::uint32_t>(dir), 4);
        out.append(2 + 12 * std::size(tags) + 4, '\0');
        put(dir, static_cast<std::uint32_t>(std::size(tags)), 2);
        for (std::size_t t = 0; t < std::size(tags); ++t) {
            const std::size_t at = dir + 2 + 12 * t;
            const bool shortValue =
                (tags[t].first >= 258 && tags[t].first <= 262) || tags[t].first == 277;
            put(at, tags[t].first, 2);
            put(at + 2, shortValue ? 3 : 4, 2);
            put(at + 4, 1, 4);
            put(at + 8, tags[t].second, shortValue ? 2 : 4);
        }
        link = dir + 2 + 12 * std::size(tags);
    }
    std::ofstream(path, std::ios::binary)
        .write(out.data(), static_cast<std::streamsize>(out.size()));
}

// One page of 700 x 500 points that the picture fills.
void WritePdf(const fs::path& path, const QImage& picture) {
    QPdfWriter writer(QString::fromStdString(path.string()));
    writer.setPageSize(QPageSize(QSizeF(700, 500), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(144);
    QPainter p(&writer);
    p.drawImage(QRect(0, 0, kWidth, kHeight), picture);
}

struct Frame {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class ImageScenario : public ::testing::Test {
protected:
    ImageScenario() {
        TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        // The shipped settings and hatch patterns, which a new drawing takes its own from.
        for (const char16_t* name : {u"system.ini", u"HATCH.INI"}) {
            std::ifstream shipped(fs::path(VT_SOURCE_DIR) / "data" / name, std::ios::binary);
            f.WriteProgramFile(name, std::string(std::istreambuf_iterator<char>(shipped),
                                                 std::istreambuf_iterator<char>()));
        }
        m_files = f.DataFolderPath().parent_path() / "scans";
        fs::create_directories(m_files);
    }
    ~ImageScenario() override {
        mdlDevelopTools::UnlockDrawingFile();
        mdlGlobal::g_sDrawingFile.clear();
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }

    takeofftest::CommandHarness& H() { return f.Harness(); }
    forms::ScriptedModalSeam& Dialogs() { return H().Dialogs(); }
    void Run(CommandId id) { H().Start(static_cast<std::int16_t>(id)); }

    // The plan picture as a file of the kind.
    fs::path PlanFile(Kind kind) {
        const QImage plan = PlanPicture();
        switch (kind) {
        case Kind::Bmp: {
            const fs::path path = m_files / "plan.bmp";
            EXPECT_TRUE(plan.save(QString::fromStdString(path.string()), "BMP"));
            return path;
        }
        case Kind::Tiff: {
            // The first page is another sheet: a cross over the page.
            QImage other(kWidth, kHeight, QImage::Format_RGB32);
            other.fill(Qt::white);
            QPainter p(&other);
            p.setPen(QPen(Qt::black, 9));
            p.drawLine(0, 0, kWidth, kHeight);
            p.drawLine(0, kHeight, kWidth, 0);
            p.end();
            const fs::path path = m_files / "sheets.tif";
            WriteTiff(path, {other, plan});
            return path;
        }
        case Kind::Pdf: {
            const fs::path path = m_files / "plan.pdf";
            WritePdf(path, plan);
            return path;
        }
        }
        return {};
    }

    // The one bitmap of the drawing and its frame.
    Frame Bitmap() {
        Frame frame;
        int found = 0;
        for (const std::int32_t n : H().Velmora().LiveElementNumbers()) {
            if (H().Velmora().GetElementType(n) == 14) {
                H().Control().GetDrawElement(n)->GetBitmapData(frame.x1, frame.y1, frame.x2,
                                                               frame.y2);
                ++found;
            }
        }
        EXPECT_EQ(found, 1);
        return frame;
    }
    // Where a point of the plan lies on the (unturned) bitmap.
    static QPointF OnBitmap(const Frame& frame, double x, double y) {
        const QPointF pixel = PixelOf(x, y);
        return {frame.x1 + pixel.x() / kWidth * (frame.x2 - frame.x1),
                frame.y2 - pixel.y() / kHeight * (frame.y2 - frame.y1)};
    }

    // ファイル指定 with the plan file, the save question of the fixture's drawing declined and,
    // for the TIFF, its second page chosen; then 基本情報 names the drawing.
    void Import(Kind kind) {
        const fs::path file = PlanFile(kind);
        Dialogs().AnswerForm("frmSaveCheck", [](FormDriver& d) { d.Click("cmdNo"); });
        Dialogs().AnswerFileDialog({file.u16string()});
        if (kind == Kind::Tiff) {
            Dialogs().AnswerMsgBox(forms::vbOK);
            Dialogs().AnswerForm("frmImageSelect", [](FormDriver& d) {
                static_cast<frmImageSelect&>(d.GetForm()).PicImage_Click(1);
                d.Click("CmdOK");
            });
        }
        Run(CommandId::FileOpenNEW);
        ASSERT_EQ(H().Depth(), 0);
        ASSERT_EQ(Dialogs().PendingAnswers(), 0u);
        const Frame placed = Bitmap();
        // Placed from the origin with the picture's proportions.
        EXPECT_NEAR(placed.x1, 0.0, 1e-9);
        EXPECT_NEAR(placed.y1, 0.0, 1e-9);
        EXPECT_NEAR((placed.y2 - placed.y1) / (placed.x2 - placed.x1),
                    static_cast<double>(kHeight) / kWidth, 1e-3);
        ExpectAuditClean(f, "imported");

        Dialogs().AnswerForm("frmCmdBaseDataSet", [](FormDriver& d) {
            d.SetText("txtDrawName", kDrawingName);
            d.SetText("txtHeight", u"2500");
            d.Click("cmdOK");
        });
        Run(CommandId::BaseDataSet);
        ASSERT_EQ(Dialogs().PendingAnswers(), 0u);
        ExpectAuditClean(f, "base information");
    }

    // 縮尺補正 on the reference line, typed as 10000; the corrected bitmap's frame.
    Frame Correct() {
        const Frame placed = Bitmap();
        const QPointF a = OnBitmap(placed, 0, 0);
        const QPointF b = OnBitmap(placed, kLine, 0);
        Dialogs().AnswerForm("frmScaleCom", [](FormDriver& d) {
            d.SetText("txtInput", u"10000");
            d.Click("cmdOK");
        });
        Run(CommandId::ScaleCom);
        H().Click(a.x(), a.y());
        H().Click(b.x(), b.y());
        H().Esc();
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(Dialogs().PendingAnswers(), 0u);
        const Frame corrected = Bitmap();
        const QPointF a2 = OnBitmap(corrected, 0, 0);
        const QPointF b2 = OnBitmap(corrected, kLine, 0);
        EXPECT_NEAR(H().Velmora().Get2PDist(a2.x(), a2.y(), b2.x(), b2.y()), kLine, 1e-6);
        // The room's sides measure as drawn, before anything is turned (a PDF page's pixels
        // are rounded to whole ones by the renderer: within 0.05 %).
        const QPointF c1 = OnBitmap(corrected, kRoomX1, kRoomY1);
        const QPointF c2 = OnBitmap(corrected, kRoomX2, kRoomY1);
        const QPointF c3 = OnBitmap(corrected, kRoomX2, kRoomY2);
        EXPECT_NEAR(H().Velmora().Get2PDist(c1.x(), c1.y(), c2.x(), c2.y()), 5000.0, 2.5);
        EXPECT_NEAR(H().Velmora().Get2PDist(c2.x(), c2.y(), c3.x(), c3.y()), 4000.0, 2.0);
        ExpectAuditClean(f, "scale corrected");
        return corrected;
    }

    // 下図回転 along the reference line: the plan's origin, where the turn is made about.
    QPointF Rotate(const Frame& corrected) {
        const QPointF a = OnBitmap(corrected, 0, 0);
        const QPointF b = OnBitmap(corrected, kLine, 0);
        Dialogs().AnswerMsgBox(forms::vbOK,
                               u"下図回転後、UNDO情報がクリアされますが、よろしいですか?");
        Run(CommandId::DrawRotate);
        H().Click(a.x(), a.y());
        H().Click(b.x(), b.y());
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_NEAR(H().Control().GetUserAreaDouble(DrawingSettingsArea::RotationAngle.Position),
                    kTiltDegrees, 0.02);
        ExpectAuditClean(f, "rotated");
        return a;
    }

    // The room entered over the straightened plan, its floor over the whole room and its wall
    // by its four sides.
    void Measure(const QPointF& origin) {
        const double x = origin.x() + kRoomX1;
        const double y = origin.y() + kRoomY1;
        takeofftest::PlanBuilder::Options options;
        options.RoomNo = u"1";
        m_room = f.Plan().Rectangle(x, y, x + 5000, y + 4000, options);
        ASSERT_NE(m_room.RecordNo, 0);
        EXPECT_NEAR(
            f.Document().ReadElementArea(m_room.NameElement).GetDouble(R::dFloorArea.Position),
            20.0, 1e-6);
        ExpectAuditClean(f, "room entered");

        Run(CommandId::GatherMsr);
        Dialogs().AnswerForm("frmCmdGatherMsr", [](FormDriver& d) {
            d.SelectIndex("cmbPortion", 0); // the floor
            GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked("optReference", true);
            d.Click("cmdOK");
        });
        Dialogs().AnswerForm("frmCmdGather_3", [](FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(x + 2500, y);
        // The drawing shows formula labels: the leader's two points.
        H().Click(x + 1500, y + 1000);
        H().Click(x + 2000, y + 1500);
        ASSERT_EQ(H().Depth(), 0) << QString::fromStdU16String(H().Prompt()).toStdString();
        ASSERT_EQ(Dialogs().PendingAnswers(), 0u);
        ExpectAuditClean(f, "floor measured");

        Run(CommandId::GatherMsr);
        Dialogs().AnswerForm("frmCmdGatherMsr", [](FormDriver& d) {
            d.SelectIndex("cmbPortion", 2); // the wall
            GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked("optReference", true);
            d.SetChecked("optMinus", true);
            d.Click("cmdOK");
        });
        Dialogs().AnswerForm("frmCmdGather_3", [](FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(x + 2500, y);
        H().Click(x + 2500, y);
        H().Click(x + 5000, y + 2000);
        H().Click(x + 2500, y + 4000);
        H().Click(x, y + 2000);
        H().Press(13);
        H().Click(x + 2000, y + 2500);
        H().Click(x + 3000, y + 3000);
        ASSERT_EQ(H().Depth(), 0) << QString::fromStdU16String(H().Prompt()).toStdString();
        ASSERT_EQ(Dialogs().PendingAnswers(), 0u);
        ExpectAuditClean(f, "wall measured");
        ExpectPlanQuantities("measured");
    }

    // 下図回転解除: the drawing turned back, ended by the next click.
    void Reset() {
        Dialogs().AnswerMsgBox(forms::vbOK,
                               u"下図回転解除後、UNDO情報がクリアされますが、よろしいですか?");
        Run(CommandId::DrawRotateReset);
        H().Click(0, 0);
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_LE(H().Control().GetUserAreaDouble(DrawingSettingsArea::RotationAngle.Position),
                  0.00001);
        ExpectAuditClean(f, "rotation reset");
        ExpectPlanQuantities("rotation reset");
    }

    // 図面保存, which for a plan never saved asks where it goes, then 開く on the saved file.
    void SaveAndReopen() {
        const fs::path saved = f.DataFolderPath() / (std::u16string(kDrawingName) + u".QDX");
        Dialogs().AnswerFileDialog({saved.u16string()});
        Run(CommandId::FileSave);
        ASSERT_EQ(H().Depth(), 0);
        ASSERT_TRUE(fs::exists(saved));
        ExpectAuditClean(f, "saved");
        if (!drawingfile::NothingToSave(H().Control())) {
            ADD_FAILURE() << "the saved drawing asks to be saved again";
            Dialogs().AnswerForm("frmSaveCheck", [](FormDriver& d) { d.Click("cmdNo"); });
        }
        Dialogs().AnswerFileDialog({saved.u16string()});
        Run(CommandId::FileOpenQDX);
        ASSERT_EQ(H().Depth(), 0);
        ASSERT_EQ(Dialogs().PendingAnswers(), 0u);
        ExpectAuditClean(f, "reopened");
        ExpectPlanQuantities("reopened");
    }

    // The room's sides and quantities as the takeoff output file gives them: the room 5.00 x
    // 4.00, its floor 20.00 m2 and its wall the four sides times the wall height.
    void ExpectPlanQuantities(const std::string& step) {
        SCOPED_TRACE(step);
        // An imported plan not saved yet has no folder: its output file comes with the first
        // save, and the quantities are read from it after the reopen.
        if (!mdlGlobal::g_sUnsavedImportFolder.empty()) {
            return;
        }
        Run(CommandId::AutoGather);
        TakeoffFile out;
        std::string error;
        const fs::path output =
            f.DataFolderPath() / (u"RLMData" + std::u16string(kDrawingName) + u".dat");
        ASSERT_TRUE(out.Read(output, &error)) << error;
        const std::vector<takeofftest::TakeoffRoom> rooms = out.Rooms();
        ASSERT_EQ(rooms.size(), 1u);
        const std::set<std::u16string> sides{rooms[0].Header.Field(8), rooms[0].Header.Field(9)};
        EXPECT_EQ(sides, (std::set<std::u16string>{u"5000", u"4000"}));
        std::set<std::u16string> formulas;
        for (const takeofftest::TakeoffLine& item : rooms[0].Details) {
            formulas.insert(item.Field(6));
        }
        EXPECT_EQ(formulas, m_expectedFormulas);
    }

    void Scenario(Kind kind) {
        Import(kind);
        if (HasFatalFailure()) {
            return;
        }
        const Frame corrected = Correct();
        const double scale = H().Control().GetUserAreaDouble(DrawingSettingsArea::Scale.Position);
        const QPointF origin = Rotate(corrected);
        Measure(origin);
        if (HasFatalFailure()) {
            return;
        }
        Reset();
        // Turned back, the bitmap lies where the correction left it.
        const Frame back = Bitmap();
        EXPECT_NEAR(back.x1, corrected.x1, 1e-6);
        EXPECT_NEAR(back.y1, corrected.y1, 1e-6);
        EXPECT_NEAR(back.x2, corrected.x2, 1e-6);
        EXPECT_NEAR(back.y2, corrected.y2, 1e-6);
        SaveAndReopen();
        const Frame reopened = Bitmap();
        EXPECT_NEAR(reopened.x2 - reopened.x1, corrected.x2 - corrected.x1, 1e-6);
        EXPECT_NEAR(reopened.y2 - reopened.y1, corrected.y2 - corrected.y1, 1e-6);
        EXPECT_DOUBLE_EQ(H().Control().GetUserAreaDouble(DrawingSettingsArea::Scale.Position),
                         scale);
        const QPointF a = OnBitmap(reopened, 0, 0);
        const QPointF b = OnBitmap(reopened, kLine, 0);
        EXPECT_NEAR(H().Velmora().Get2PDist(a.x(), a.y(), b.x(), b.y()), kLine, 1e-6);
    }

    TakeoffFixture f;
    fs::path m_files;
    takeofftest::PlanBuilder::Room m_room;
    std::set<std::u16string> m_expectedFormulas{u"5.00*4.00", u"(5.00+4.00+5.00+4.00)*2.50"};
};

TEST_F(ImageScenario, ABmpPlanIsCorrectedTurnedMeasuredAndKept) {
    Scenario(Kind::Bmp);
}

TEST_F(ImageScenario, TheSecondPageOfATiffIsCorrectedTurnedMeasuredAndKept) {
    Scenario(Kind::Tiff);
}

TEST_F(ImageScenario, APdfPlanIsCorrectedTurnedMeasuredAndKept) {
    Scenario(Kind::Pdf);
}

} // namespace
} // namespace imagescenario
