// A first start as a new user makes it: the program folder as installed, no drawing given and
// no data folder known; the start's file dialog takes a scanned plan (a BMP with a reference
// line of 10000 mm and two rooms of 5000 x 4000 and 3000 x 4000 mm); the basic information
// names it, the scale is corrected on the reference line, the rooms are entered with the
// shipped finishes and their floors measured; the first save puts it into a new folder, and a
// new start opens it from there. The takeoff audit runs after every step, and the quantities
// are the plan's own throughout.
#include "harness/GridDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"
#include "harness/TestFiles.h"

#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"

#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsFileLock.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace firststart {
namespace {

namespace fs = std::filesystem;
namespace R = RoomRecordLayout;
using forms::FormDriver;
using takeofftest::ExpectAuditClean;
using takeofftest::PlanBuilder;
using takeofftest::TakeoffFixture;

// The plan picture: 10 mm a pixel, the plan's origin at pixel (100, 900).
constexpr int kWidth = 1400;
constexpr int kHeight = 1000;
constexpr double kMmPerPixel = 10.0;
constexpr double kOriginX = 100.0;
constexpr double kOriginY = 900.0;
constexpr double kLine = 10000.0;

// A room of the plan, in millimetres, with what it measures by hand.
struct PlanRoom {
    double X1, Y1, X2, Y2;
    const char16_t* No;
    const char16_t* Name;
    double Area;           // m²
    const char16_t* Floor; // the floor item's formula
};
const PlanRoom kRooms[] = {
    {1000, 1000, 6000, 5000, u"1", u"事務室", 20.0, u"5.00*4.00"},
    {6000, 1000, 9000, 5000, u"2", u"会議室", 12.0, u"3.00*4.00"},
};

QPointF PixelOf(double x, double y) {
    return {kOriginX + x / kMmPerPixel, kOriginY - y / kMmPerPixel};
}

QImage PlanPicture() {
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(PixelOf(0, -500), PixelOf(kLine, -500));
    for (const PlanRoom& r : kRooms) {
        p.drawRect(QRectF(PixelOf(r.X1, r.Y2), PixelOf(r.X2, r.Y1)));
    }
    return picture;
}

struct Frame {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class FirstStart : public ::testing::Test {
protected:
    FirstStart() {
        TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        // The program folder as the program installs it: the shipped files, and nothing else.
        for (const auto& entry : fs::directory_iterator(f.ProgramFolderPath())) {
            fs::remove_all(entry.path());
        }
        f.InstallShippedFiles();
        m_plans = f.DataFolderPath().parent_path() / "図面スキャン";
        fs::create_directories(m_plans);
        m_site = f.DataFolderPath().parent_path() / "新しい現場";
        fs::create_directories(m_site);
    }
    ~FirstStart() override {
        mdlDevelopTools::UnlockDrawingFile();
        mdlGlobal::g_sDrawingFile.clear();
        mdlGlobal::g_sUnsavedImportFolder.clear();
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }

    takeofftest::CommandHarness& H() { return f.Harness(); }
    forms::ScriptedModalSeam& Dialogs() { return H().Dialogs(); }
    void Run(CommandId id) { H().Start(static_cast<std::int16_t>(id)); }

    // A new process: no drawing, no name, no data folder known, no catalogue read yet; the
    // start's file dialog (command 25) answered with `file`.
    void Start(const fs::path& file) {
        mdlDevelopTools::UnlockDrawingFile();
        H().Control().Clear();
        mdlGlobal::g_sDrawingName.clear();
        mdlGlobal::g_sDataFolder.clear();
        mdlGlobal::g_sDrawingFolder.clear();
        mdlGlobal::g_sDrawingFile.clear();
        mdlGlobal::g_sUnsavedImportFolder.clear();
        mdlGlobal::g_bNeedScaleCorrection = false;
        mdlCommon::ResetCatalog();
        mdlDevelopTools::CreateLayerTable();
        mdlCommon::LoadDrawingDefaults(f.Document());
        Dialogs().AnswerFileDialog({file.u16string()});
        Run(CommandId::FileOpen);
        ASSERT_EQ(H().Depth(), 0);
        ASSERT_EQ(Dialogs().PendingAnswers(), 0u);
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
    static QPointF OnBitmap(const Frame& frame, double x, double y) {
        const QPointF pixel = PixelOf(x, y);
        return {frame.x1 + pixel.x() / kWidth * (frame.x2 - frame.x1),
                frame.y2 - pixel.y() / kHeight * (frame.y2 - frame.y1)};
    }

    // The floor of the room over its whole outline, by one of its sides; the shipped settings
    // then ask for the label's leader.
    void MeasureFloor(const QPointF& side, const QPointF& leader) {
        Run(CommandId::GatherMsr);
        Dialogs().AnswerForm("frmCmdGatherMsr", [](FormDriver& d) {
            d.SelectIndex("cmbPortion", 0); // the floor
            takeofftest::GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked("optReference", true);
            d.Click("cmdOK");
        });
        Dialogs().AnswerForm("frmCmdGather_3", [](FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(side.x(), side.y());
        EXPECT_EQ(H().Prompt(), u"引き出し線の作成位置を指定して下さい。");
        H().Click(leader.x(), leader.y());
        H().Click(leader.x() + 500, leader.y() + 500);
        ASSERT_EQ(H().Depth(), 0);
        ASSERT_EQ(Dialogs().PendingAnswers(), 0u);
    }

    // The rooms of the output file: number, name, sides and floor items, by number.
    struct OutputRoom {
        std::u16string Name;
        std::u16string SideA, SideB;
        std::vector<std::u16string> Items; // "part finish formula"
    };
    std::map<std::u16string, OutputRoom> Output(const fs::path& path) {
        takeofftest::TakeoffFile file;
        std::string error;
        EXPECT_TRUE(file.Read(path, &error)) << error;
        std::map<std::u16string, OutputRoom> rooms;
        for (const takeofftest::TakeoffRoom& room : file.Rooms()) {
            OutputRoom r{room.Header.Field(5), room.Header.Field(8), room.Header.Field(9), {}};
            for (const takeofftest::TakeoffLine& item : room.Details) {
                r.Items.push_back(item.Field(2) + u" " + item.Field(3) + u" " + item.Field(6));
            }
            rooms[room.Header.Field(4)] = r;
        }
        return rooms;
    }
    // The output file agrees with the plan: each room with its sides and its floor.
    void ExpectPlanOutput(const fs::path& path) {
        const std::map<std::u16string, OutputRoom> rooms = Output(path);
        ASSERT_EQ(rooms.size(), std::size(kRooms));
        for (const PlanRoom& r : kRooms) {
            SCOPED_TRACE(QString::fromStdU16String(r.Name).toStdString());
            const auto found = rooms.find(r.No);
            ASSERT_NE(found, rooms.end());
            EXPECT_EQ(found->second.Name, r.Name);
            EXPECT_EQ(found->second.SideA, runtime::CStr(r.X2 - r.X1));
            EXPECT_EQ(found->second.SideB, runtime::CStr(r.Y2 - r.Y1));
            EXPECT_EQ(found->second.Items,
                      std::vector<std::u16string>{u"010 001 " + std::u16string(r.Floor)});
        }
    }
    // The rooms' floor areas as their name texts' records hold them, in m².
    std::multiset<double> RoomAreas() {
        std::multiset<double> areas;
        std::int16_t layer = 0;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        if (f.Document().GetLayerNameInfo(u"RoomName", layer, active, visible, selectable)) {
            for (const std::int32_t name : f.Document().LayerElements(layer)) {
                areas.insert(f.Document().ReadElementArea(name).GetDouble(R::dFloorArea.Position));
            }
        }
        return areas;
    }
    static std::multiset<double> PlanAreas() {
        std::multiset<double> areas;
        for (const PlanRoom& r : kRooms) {
            areas.insert(r.Area);
        }
        return areas;
    }

    TakeoffFixture f{TakeoffFixture::ShippedOptions()};
    fs::path m_plans;
    fs::path m_site;
};

TEST_F(FirstStart, AScannedPlanIsNamedCorrectedMeasuredSavedAndOpenedAgain) {
    const fs::path scan = m_plans / "plan10x8.bmp";
    ASSERT_TRUE(PlanPicture().save(QString::fromStdString(scan.string()), "BMP"));
    const std::string shippedCatalog = harness::ReadFile(f.ProgramFolderPath() / "RLMMst.DAT");
    const std::size_t shippedRows =
        static_cast<std::size_t>(TakeoffFixture::ShippedOptions().CatalogRows.size());

    // The start imports the picture and leaves it for its scale correction.
    Start(scan);
    Bitmap();
    EXPECT_TRUE(mdlGlobal::g_bNeedScaleCorrection);
    EXPECT_EQ(static_cast<std::size_t>(mdlCommon::g_nCatalogRowCount), shippedRows);
    ExpectAuditClean(f, "started with the scan");

    // 基本情報, then 縮尺補正 on the reference line.
    Dialogs().AnswerForm("frmCmdBaseDataSet", [](FormDriver& d) {
        d.SetText("txtDrawName", u"一階");
        d.SetText("txtHeight", u"2500");
        d.Click("cmdOK");
    });
    Run(CommandId::BaseDataSet);
    ASSERT_EQ(mdlGlobal::g_sDrawingName, u"一階");
    ExpectAuditClean(f, "named");
    const Frame placed = Bitmap();
    const QPointF a = OnBitmap(placed, 0, -500);
    const QPointF b = OnBitmap(placed, kLine, -500);
    Dialogs().AnswerForm("frmScaleCom", [](FormDriver& d) {
        d.SetText("txtInput", u"10000");
        d.Click("cmdOK");
    });
    Run(CommandId::ScaleCom);
    H().Click(a.x(), a.y());
    H().Click(b.x(), b.y());
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);
    ASSERT_EQ(Dialogs().PendingAnswers(), 0u);
    const Frame corrected = Bitmap();
    const QPointF a2 = OnBitmap(corrected, 0, -500);
    const QPointF b2 = OnBitmap(corrected, kLine, -500);
    EXPECT_NEAR(H().Velmora().Get2PDist(a2.x(), a2.y(), b2.x(), b2.y()), kLine, 1e-6);
    ExpectAuditClean(f, "scale corrected");

    // The rooms over the plan, each floor measured with the first shipped floor finish.
    for (const PlanRoom& r : kRooms) {
        SCOPED_TRACE(QString::fromStdU16String(r.Name).toStdString());
        const QPointF p1 = OnBitmap(corrected, r.X1, r.Y1);
        const QPointF p2 = OnBitmap(corrected, r.X2, r.Y2);
        PlanBuilder::Options options;
        options.RoomNo = r.No;
        options.Name = r.Name;
        const PlanBuilder::Room room = f.Plan().Rectangle(p1.x(), p1.y(), p2.x(), p2.y(), options);
        ASSERT_NE(room.RecordNo, 0);
        ExpectAuditClean(f, "room entered");
        MeasureFloor(QPointF((p1.x() + p2.x()) / 2, p1.y()), QPointF(p1.x() + 500, p1.y() + 500));
        ExpectAuditClean(f, "floor measured");
    }
    EXPECT_EQ(RoomAreas(), PlanAreas());

    // 図面保存: the first save asks where the plan goes, proposing its name in the scan's
    // folder; the new folder gets the drawing, its output file and the catalogue.
    Dialogs().AnswerFileDialog({(m_site / "一階.QDX").u16string()});
    Run(CommandId::FileSave);
    ASSERT_EQ(H().Depth(), 0);
    ASSERT_EQ(Dialogs().PendingAnswers(), 0u);
    const forms::FileDialogRequest& asked = Dialogs().FileDialogs().back();
    EXPECT_EQ(asked.m_FileName, u"一階.QDX");
    EXPECT_EQ(asked.m_InitDir, m_plans.u16string());
    ASSERT_TRUE(fs::exists(m_site / "一階.QDX"));
    EXPECT_EQ(harness::ReadFile(m_site / "RLMMst.DAT"), shippedCatalog);
    ExpectPlanOutput(m_site / "RLMData一階.dat");
    // Nothing was written beside the scan.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_plans), fs::directory_iterator()), 1);
    ExpectAuditClean(f, "saved into the new folder");

    // A new start opens the drawing from the start's dialog: everything as it was saved.
    const std::string output = harness::ReadFile(m_site / "RLMData一階.dat");
    Start(m_site / "一階.QDX");
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"一階");
    EXPECT_EQ(mdlGlobal::g_sDataFolder, m_site.u16string());
    EXPECT_FALSE(mdlGlobal::g_bNeedScaleCorrection);
    EXPECT_EQ(static_cast<std::size_t>(mdlCommon::g_nCatalogRowCount), shippedRows);
    EXPECT_TRUE(Dialogs().Messages().empty());
    EXPECT_EQ(RoomAreas(), PlanAreas());
    ExpectAuditClean(f, "opened again");
    Run(CommandId::FileSave);
    ExpectPlanOutput(m_site / "RLMData一階.dat");
    EXPECT_EQ(harness::ReadFile(m_site / "RLMData一階.dat"), output);
    ExpectAuditClean(f, "saved again");
}

} // namespace
} // namespace firststart
