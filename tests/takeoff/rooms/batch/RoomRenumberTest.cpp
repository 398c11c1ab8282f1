// "更新" of the room number batch edit: the changed rows written into every drawing of the
// folder and into the open drawing, the drawings reopened from their files, the takeoff output
// files rewritten; and a drawing that cannot be read or written stopping the update before
// any drawing changes.
#include "harness/GridDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/ProcessLocks.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"
#include "harness/UnwritableFolder.h"

#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsFileLock.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "framework/mdlGlobal.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlCommonStartupDrawing.h"
#include "rooms/RoomTakeoffState.h"
#include "rooms/frmCmdRoomNoBatchEdit.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace R = RoomRecordLayout;

constexpr std::int16_t kBatchEdit = static_cast<std::int16_t>(CommandId::RoomNoBatchEdit);
constexpr std::int16_t kText = 11;

using takeofftest::GridDriver;
using takeofftest::PlanBuilder;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Every entry of the folder, each file with its bytes.
std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? Bytes(entry.path()) : std::string("(not a file)");
    }
    return files;
}

// What a drawing holds of its rooms, per element of the room and takeoff layers.
struct RoomElement {
    std::int32_t Element = 0;
    std::u16string Layer;
    std::int16_t RecNo = 0;
    std::int16_t RoomNo = 0;
    std::u16string Name;
    std::int16_t Count = 0;
    std::u16string Text; // the wording of a name text
    bool Hole = false;   // a line of a hole in the room: its short record, -1 as area
};

std::vector<RoomElement> RoomElements(CVelmoraCtrl& control) {
    VelmoraAccess access(control);
    VelmoraDocumentControl doc(access);
    std::vector<std::u16string> names{u"Room", u"RoomName"};
    std::vector<std::u16string> takeoff;
    mdlDevelopTools::GetTakeoffLayerNames(takeoff);
    std::map<std::int16_t, std::u16string> layerNames;
    for (const std::u16string& n : names) {
        layerNames[mdlDevelopTools::LayerNoOfName(doc, n)] = n;
    }
    for (const std::u16string& n : takeoff) {
        if (!n.empty()) {
            layerNames[mdlDevelopTools::LayerNoOfName(doc, n)] = n;
        }
    }
    std::vector<std::int32_t> elements;
    std::vector<std::int16_t> layers;
    doc.LiveElementLayers(elements, layers);
    std::vector<RoomElement> found;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto layer = layerNames.find(layers[i]);
        const std::int32_t e = elements[i];
        if (layer == layerNames.end() || doc.GetUserAreaInt(e, R::nRecNum.Position) <= 0) {
            continue;
        }
        RoomElement r;
        r.Element = e;
        r.Layer = layer->second;
        r.RecNo = doc.GetUserAreaInt(e, R::nRecNum.Position);
        r.RoomNo = doc.GetUserAreaInt(e, R::nRoomNo.Position);
        r.Name = doc.ReadElementStr(e, R::sRoomName.Position);
        r.Count = doc.GetUserAreaInt(e, R::nPart.Position);
        r.Hole = doc.ReadElementArea(e).GetDouble(R::dFloorArea.Position) == -1.0;
        if (doc.ElementType(e) == kText) {
            std::array<double, 10> xs{};
            std::array<double, 10> ys{};
            std::int16_t count = 0;
            QString text;
            control.GetDrawElement(e)->GetTextStringData(count, 10, xs.data(), ys.data(), text);
            r.Text = text.toStdU16String();
        }
        found.push_back(r);
    }
    return found;
}

// What an element on "Part" holds where the room's count goes: the fixtures' marks keep their
// row's count (two places), its label none.
std::int16_t OwnCount(const RoomElement& e) {
    return e.Text.empty() ? 2 : 0;
}

std::vector<RoomElement> RoomElementsOfFile(const fs::path& path) {
    CVelmoraCtrl control;
    EXPECT_NE(control.LoadFile(QString::fromStdString(path.string())), automation::False)
        << path;
    return RoomElements(control);
}

class RoomRenumberTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_f = std::make_unique<takeofftest::TakeoffFixture>();
        // The program folder as installed, the new drawing's settings and the mark parts loaded
        // from it as the program loads them, and the input-method window 拾い計測 reads.
        F().InstallShippedFiles();
        mdlCommon::LoadDrawingDefaults(F().Document());
        mdlCommon::LoadPartMarkFiles();
        RoomTakeoffState::InstallToolWindow();
    }
    void TearDown() override {
        mdlDevelopTools::UnlockDrawingFile();
        m_f.reset();
    }

    takeofftest::TakeoffFixture& F() { return *m_f; }
    takeofftest::CommandHarness& H() { return F().Harness(); }
    const fs::path& Folder() { return F().DataFolderPath(); }

    // A room with two rows measured through 拾い計測, so that the takeoff output file has rows
    // for it: its whole floor (on "Area") and a count of two fixtures (location marks on "Part",
    // which keep their own count), each with its formula label.
    PlanBuilder::Room Room(double x, std::u16string number, std::u16string name) {
        PlanBuilder::Options options;
        options.RoomNo = std::move(number);
        options.Name = std::move(name);
        const PlanBuilder::Room room = F().Plan().Rectangle(x, 0, x + 4000, 3000, options);
        MeasureRows(x);
        return room;
    }

    // The floor and the fixtures of the room from x measured through 拾い計測.
    void MeasureRows(double x) {
        constexpr int Floor = 0;
        constexpr int Fixtures = 4;
        for (const int portion : {Floor, Fixtures}) {
            H().Dialogs().AnswerForm("frmCmdGatherMsr", [portion](forms::FormDriver& d) {
                d.SelectIndex("cmbPortion", portion);
                GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
                d.SetChecked("optReference", true);
                d.Click("cmdOK");
            });
            H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) {
                d.Click("cmdEnd");
            });
            H().Start(static_cast<std::int16_t>(CommandId::GatherMsr));
            H().Click(x + 2000, 0);
            if (portion == Fixtures) {
                H().Click(x + 500, 500);
                H().Click(x + 3500, 2500);
                H().Enter();
            }
            // The row's formula label, at the end of its leader.
            const double y = portion == Floor ? 1500 : 2000;
            H().Click(x + 2000, y);
            H().Click(x + 2500, y + 300);
            H().Enter();
            ASSERT_EQ(H().Depth(), 0) << "portion " << portion;
        }
    }

    fs::path SaveAs(const std::u16string& name) {
        const fs::path path = Folder() / name;
        EXPECT_NE(H().Control().SaveFile(QString::fromStdU16String(path.u16string())),
                  automation::False);
        return path;
    }

    static fs::path TakeoffPath(const fs::path& folder, const std::u16string& name) {
        return folder / (u"RLMData" + name + u".dat");
    }

    // Three drawings: "A棟" holding room 1, "B棟" rooms 1 and 5, and the open drawing (saved
    // and locked as an open drawing is) rooms 1, 5 and 3.
    void ThreeDrawings() {
        Room(0, u"1", u"会議室");
        m_a = SaveAs(u"A棟.QDX");
        Room(5000, u"5", u"倉庫");
        m_b = SaveAs(u"B棟.QDX");
        Room(10000, u"3", u"廊下");
        m_open = SaveAs(F().DrawingName() + u".QDX");
        ASSERT_TRUE(mdlDevelopTools::LockDrawingFile(m_open.u16string()));
    }

    // Opens the dialog, runs the script on it, then presses "更新" and answers its one message
    // box (OK, with the prompt when given); when the dialog is still open afterwards, closes it
    // with "ｷｬﾝｾﾙ". The rows as they were before "更新".
    std::vector<RoomNoRow> Update(
        const std::function<void(frmCmdRoomNoBatchEdit&, GridDriver&)>& script,
        std::optional<std::u16string> message = std::nullopt) {
        std::vector<RoomNoRow> rows;
        H().Dialogs().AnswerForm("frmCmdRoomNoBatchEdit", [&](forms::FormDriver& d) {
            auto& form = dynamic_cast<frmCmdRoomNoBatchEdit&>(d.GetForm());
            GridDriver grid(form, "vaSpread");
            script(form, grid);
            rows = form.Rows();
            form.cmdOK->click();
            if (form.IsLoaded()) {
                d.Click("cmdCancel");
            }
        });
        H().Dialogs().AnswerMsgBox(forms::vbOK, std::move(message));
        H().Start(kBatchEdit);
        EXPECT_EQ(H().Depth(), 0);
        return rows;
    }

    std::unique_ptr<takeofftest::TakeoffFixture> m_f;
    fs::path m_a;
    fs::path m_b;
    fs::path m_open;
};

TEST_F(RoomRenumberTest, RenumbersEveryDrawingItsTextsAndItsTakeoffFile) {
    ThreeDrawings();
    // Each file's elements of each room (outline, name text, figures, marks and labels).
    std::map<std::pair<std::string, std::int16_t>, int> elements;
    for (const fs::path& path : {m_a, m_b, m_open}) {
        for (const RoomElement& e : RoomElementsOfFile(path)) {
            ++elements[{path.string(), e.RecNo}];
        }
    }
    const auto rows = Update([](frmCmdRoomNoBatchEdit& form, GridDriver& grid) {
        ASSERT_EQ(grid.RowCount(), 6);
        form.cmdBatchNumber->click();
        // Room 5 of the open drawing (row 5 in number order: 1, 1, 1, 3, 5, 5) gets a new name
        // and count.
        for (int r = 1; r <= 6; ++r) {
            if (form.Rows()[static_cast<std::size_t>(r - 1)].File == u"図面1" &&
                grid.Cell(4, r) == u"倉庫") {
                grid.SetCell(4, r, u"書庫");
                grid.SetCell(6, r, u"3");
            }
        }
    }, u"部屋情報の更新が完了しました。");
    ASSERT_EQ(rows.size(), 6u);
    ASSERT_EQ(H().Dialogs().Messages().size(), 1u);
    EXPECT_EQ(cp932::Utf8FromWide(H().Dialogs().Messages()[0].m_Prompt), "部屋情報の更新が完了しました。");

    const std::map<std::u16string, fs::path> files{
        {m_a.u16string(), m_a}, {m_b.u16string(), m_b}, {u"図面1", m_open}};
    for (const auto& [file, path] : files) {
        SCOPED_TRACE(path.string());
        const auto reopened = RoomElementsOfFile(path);
        takeofftest::TakeoffFile out;
        std::string error;
        ASSERT_TRUE(out.Read(TakeoffPath(Folder(), path.stem().u16string()), &error)) << error;
        int rooms = 0;
        for (const RoomNoRow& row : rows) {
            if (row.File != file) {
                continue;
            }
            ++rooms;
            int seen = 0;
            for (const RoomElement& e : reopened) {
                if (e.RecNo != row.RecNo) {
                    continue;
                }
                ++seen;
                EXPECT_EQ(e.RoomNo, row.RoomNo) << cp932::Utf8FromWide(e.Layer);
                EXPECT_EQ(e.Name, row.Name) << cp932::Utf8FromWide(e.Layer);
                if (e.Layer == u"RoomName") {
                    EXPECT_EQ(e.Text, row.Name);
                }
                if (e.Layer == u"Part") {
                    EXPECT_EQ(e.Count, OwnCount(e));
                } else {
                    EXPECT_EQ(e.Count, row.Count) << cp932::Utf8FromWide(e.Layer);
                }
            }
            EXPECT_EQ(seen, (elements[{path.string(), row.RecNo}])) << "every element kept";
            EXPECT_GE(seen, 9) << "outline, name text, floor and marks";
            bool inFile = false;
            for (const auto& room : out.Rooms()) {
                if (room.Header.Field(4) == runtime::CStr(static_cast<int>(row.RoomNo))) {
                    inFile = room.Header.Field(5) == row.Name && !room.Details.empty();
                }
            }
            EXPECT_TRUE(inFile) << "room " << row.RoomNo << " in the takeoff output file";
        }
        EXPECT_EQ(static_cast<std::size_t>(rooms), out.Rooms().size());
    }
    const auto view = RoomElements(H().Control());
    for (const RoomElement& e : view) {
        if (e.Layer == u"RoomName" && e.RoomNo != 0 && e.Name == u"書庫") {
            EXPECT_EQ(e.Text, u"書庫");
        }
    }
    EXPECT_EQ(mdlDevelopTools::LockedDrawingPath(), m_open.u16string())
        << "the open drawing is locked again";
    for (const auto& entry : fs::directory_iterator(Folder())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".~"), std::string::npos) << "left behind: " << name;
    }
}

// A drawing that cannot be read or written, anywhere in the run: no drawing changes, no file
// is left behind, the open drawing keeps its rooms, the message names the file and the dialog
// stays open with its changes.
TEST_F(RoomRenumberTest, ADrawingThatCannotBeWrittenStopsTheUpdateBeforeAnyDrawingChanges) {
    ThreeDrawings();
    enum class Fault {
        ReadOnlyFile,
        ReadOnlyOpenDrawing,
        BrokenFile,
        InUse,
        UnwritableFolder,
        NoRoomForBackup,
    };
    struct Case {
        const char* what;
        Fault fault;
        std::u16string named; // the file the message names
    };
    const std::vector<Case> cases{
        {"the second drawing read-only", Fault::ReadOnlyFile, u"B棟.QDX"},
        {"the open drawing read-only, after the others were written", Fault::ReadOnlyOpenDrawing,
         u"図面1.QDX"},
        {"the second drawing broken after it was listed", Fault::BrokenFile, u"B棟.QDX"},
        {"the second drawing held by another program", Fault::InUse, u"B棟.QDX"},
        {"the folder unwritable", Fault::UnwritableFolder, u"A棟.QDX"},
        // Every drawing written, the first already in place when the second's old file cannot
        // be kept: the first gets its old contents back.
        {"the second drawing's old file cannot be kept", Fault::NoRoomForBackup, u"B棟.QDX"},
    };
    const auto viewBefore = RoomElements(H().Control());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path blocker = fs::path(m_b.string() + ".~old");
        if (c.fault == Fault::NoRoomForBackup) {
            fs::create_directory(blocker);
            std::ofstream(blocker / "x") << "x";
        }
        const auto before = FolderBytes(Folder());
        std::unique_ptr<harness::LockingProcess> holder;
        std::unique_ptr<harness::UnwritableFolder> unwritable;
        if (c.fault == Fault::ReadOnlyFile) {
            fs::permissions(m_b, fs::perms::owner_read | fs::perms::group_read);
        } else if (c.fault == Fault::ReadOnlyOpenDrawing) {
            fs::permissions(m_open, fs::perms::owner_read | fs::perms::group_read);
        } else if (c.fault == Fault::InUse) {
            holder = std::make_unique<harness::LockingProcess>(m_b);
        }
        const std::size_t shown = H().Dialogs().Messages().size();
        bool stayedOpen = false;
        Update([&](frmCmdRoomNoBatchEdit& form, GridDriver&) {
            form.cmdBatchNumber->click();
            if (c.fault == Fault::BrokenFile) {
                std::ofstream(m_b, std::ios::binary | std::ios::trunc) << "broken";
            } else if (c.fault == Fault::UnwritableFolder) {
                unwritable = std::make_unique<harness::UnwritableFolder>(Folder());
            }
            // Checked once "更新" has run, through the rows it kept.
            QObject::connect(form.cmdOK, &QPushButton::clicked, &form, [&form, &stayedOpen] {
                stayedOpen = form.IsLoaded() && form.Rows()[0].Changed;
            });
        });
        unwritable.reset();
        holder.reset();
        ASSERT_EQ(H().Dialogs().Messages().size(), shown + 1);
        const std::u16string message = H().Dialogs().Messages().back().m_Prompt;
        EXPECT_EQ(H().Dialogs().Messages().back().m_Title, u"エラー");
        EXPECT_NE(message.find(c.named), std::u16string::npos) << cp932::Utf8FromWide(message);
        EXPECT_TRUE(stayedOpen);
        if (c.fault == Fault::BrokenFile) {
            EXPECT_EQ(FolderBytes(Folder()).at("B棟.QDX"), "broken");
            std::ofstream(m_b, std::ios::binary | std::ios::trunc) << before.at("B棟.QDX");
        }
        fs::permissions(m_b, fs::perms::owner_read | fs::perms::owner_write);
        fs::permissions(m_open, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(FolderBytes(Folder()), before) << "every file as it was, none added";
        // A room's elements given back by the undo come back later in the drawing order.
        const auto numbers = [](const std::vector<RoomElement>& elements) {
            std::vector<std::tuple<std::int16_t, std::u16string, std::int16_t>> n;
            for (const RoomElement& e : elements) {
                n.emplace_back(e.RecNo, e.Layer, e.RoomNo);
            }
            std::sort(n.begin(), n.end());
            return n;
        };
        EXPECT_EQ(numbers(RoomElements(H().Control())), numbers(viewBefore));
        EXPECT_EQ(mdlDevelopTools::LockedDrawingPath(), m_open.u16string());
        fs::remove_all(blocker);
    }
}

// A drawing without a name has no file: its rooms change in the view and nothing named
// ".QDX" is written, neither in its folder nor in the working folder.
TEST_F(RoomRenumberTest, AnUnnamedDrawingChangesInTheViewOnly) {
    Room(0, u"4", u"会議室");
    mdlGlobal::g_sDrawingName.clear();
    const auto before = FolderBytes(Folder());
    Update([](frmCmdRoomNoBatchEdit& form, GridDriver& grid) {
        ASSERT_EQ(grid.RowCount(), 1);
        EXPECT_EQ(form.Rows()[0].File, u"");
        form.cmdBatchNumber->click();
    }, u"部屋情報の更新が完了しました。");
    EXPECT_EQ(FolderBytes(Folder()), before);
    EXPECT_FALSE(fs::exists(fs::current_path() / ".QDX"));
    for (const RoomElement& e : RoomElements(H().Control())) {
        EXPECT_EQ(e.RoomNo, 1) << cp932::Utf8FromWide(e.Layer);
    }
}

// A holed room whose first line in the drawing is a line of its hole, which keeps a short
// record (the room number alone): the dialog lists the room with its own name and count, and
// the update keeps them on every element of the room and the hole's record short. The row was
// once read from the hole's line, and "更新" wrote an empty name and a count of 0 over the
// whole room, its name text's record and its takeoff figures included.
TEST_F(RoomRenumberTest, AHoledRoomIsListedAndWrittenByItsWholeRecord) {
    PlanBuilder::Options options;
    options.RoomNo = u"4";
    options.Name = u"会議室";
    options.Holes = {{{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}}};
    const PlanBuilder::Room room = F().Plan().Rectangle(0, 0, 4000, 3000, options);
    ASSERT_GT(room.RecordNo, 0);
    MeasureRows(0);
    // The hole drawn first: saved and opened again, its lines come first in the drawing.
    for (const RoomElement& e : RoomElements(H().Control())) {
        if (e.Hole) {
            H().Control().ZOrder(e.Element, 0);
        }
    }
    H().Start(static_cast<std::int16_t>(CommandId::FileSave));
    ResetCurrentRoomValues();
    H().Dialogs().AnswerFileDialog({F().DrawingFilePath().u16string()});
    H().Start(static_cast<std::int16_t>(CommandId::FileOpenQDX));
    ASSERT_EQ(H().Depth(), 0);
    m_open = F().DrawingFilePath();
    const auto rows = Update([](frmCmdRoomNoBatchEdit& form, GridDriver& grid) {
        ASSERT_EQ(grid.RowCount(), 1);
        EXPECT_EQ(grid.Cell(4, 1), u"会議室");
        EXPECT_EQ(grid.Cell(6, 1), u"1");
        grid.SetCell(1, 1, u"9");
    }, u"部屋情報の更新が完了しました。");
    ASSERT_EQ(rows.size(), 1u);
    for (const auto& elements : {RoomElements(H().Control()), RoomElementsOfFile(m_open)}) {
        int holes = 0;
        for (const RoomElement& e : elements) {
            SCOPED_TRACE(cp932::Utf8FromWide(e.Layer) + " " + std::to_string(e.Element));
            EXPECT_EQ(e.RoomNo, 9);
            holes += e.Hole ? 1 : 0;
            EXPECT_EQ(e.Name, e.Hole ? u"" : u"会議室");
            EXPECT_EQ(e.Count, e.Hole ? 0 : e.Layer == u"Part" ? OwnCount(e) : 1);
        }
        EXPECT_EQ(holes, 4);
    }
    takeofftest::TakeoffFile out;
    std::string error;
    ASSERT_TRUE(out.Read(TakeoffPath(Folder(), F().DrawingName()), &error)) << error;
    ASSERT_EQ(out.Rooms().size(), 1u);
    EXPECT_EQ(out.Rooms()[0].Header.Field(4), u"9");
    EXPECT_EQ(out.Rooms()[0].Header.Field(5), u"会議室");
    EXPECT_EQ(out.Rooms()[0].Header.Field(7), u"1");
}

} // namespace
