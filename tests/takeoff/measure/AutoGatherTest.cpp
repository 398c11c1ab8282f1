// The automatic takeoff and its output file: a fixture drawing against a golden file (room
// lines of rectangular and other rooms, item lines of the three layer groups, details written
// once per room, formula keys, height and factor, texts with TABs and line breaks), the empty
// drawing, depth terms in an elevation drawing, and a file that cannot be written.
#include "../document/DocumentFixture.h"

#include "measure/clsCmdAutoGather.h"

#include "document/DrawingSettingsArea.h"
#include "document/LayerTable.h"
#include "document/RecordLayout.h"
#include "document/clsUserAreaFormulaStr.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"

#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/text/Cp932.h"

#include "automation/CVelmoraCtrl.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include <sys/resource.h>

namespace documenttest {
namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;
namespace D = DepthRecordLayout;

// Builds small drawings whose elements carry takeoff data in their user areas, then checks the
// text made from them. Room lines lie on layer 1 and hold the room's data; figures lie on the
// takeoff layers, and their record number ties them to a room while their slots hold the items.
// SetUp installs the layer table, the formula store and a small catalogue before any element is
// made. Some tests write the whole file, two ask for single detail lines, and one goes through the
// command with a scripted message box.
struct SlotSpec {
    std::int16_t slot = 0;
    std::int16_t detail = 0;
    std::u16string part;
    std::u16string finish;
    std::u16string formula; // area formula on area items, else length formula
    std::u16string memo;
    double height = 0.0;
    double factor = 0.0;
};

// Binary mode keeps CR and LF as they stand in the file. A file that cannot be opened reads as an
// empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AutoGatherTest : public DocumentFixture {
protected:
    // The base set-up runs first, since the steps after it work on the document.
    void SetUp() override {
        DocumentFixture::SetUp();
        mdlDevelopTools::CreateLayerTable();
        // Figure stores its formula texts through mdlCommon, so the store has to be in place
        // before the first figure is made.
        mdlCommon::SetFormulaFieldStore(&g_clsFormulaStr());
        UserAreaBytes area = m_doc.ReadDrawingArea();
        WriteInt(area, DrawingSettingsArea::LengthDecimals, 2);
        m_doc.WriteDrawingArea(area);
        // The B rows pair a part and a finish code with a unit: ㎡ for F01 and W01, ｍ for H01, か所
        // for L01. The tests take their codes from these pairs.
        std::vector<std::u16string> rows = {
            u"B\tF01\tK01\t\t\t\t㎡",
            u"B\tW01\tK02\t\t\t\t㎡",
            u"B\tH01\tK03\t\t\t\tｍ",
            u"B\tL01\tK04\t\t\t\tか所",
            u"E\tW01",
        };
        // Counted before the empty element is added: the count is 5 while the vector holds 6, so
        // the last element is no row.
        mdlCommon::g_nCatalogRowCount = static_cast<std::int32_t>(rows.size());
        rows.emplace_back();
        mdlCommon::g_sCatalogRows = rows;
    }

    std::int32_t Line(std::int16_t layer, double x1, double y1, double x2, double y2) {
        const std::int32_t n = m_harness.AddLine(x1, y1, x2, y2);
        m_harness.Control().AttrDirectChange(n, -1, -1, -1, layer);
        return n;
    }
    void WriteRoom(std::int32_t n, std::int16_t recNum, std::int16_t classCode,
                   const std::u16string& stair, std::int16_t roomNo, const std::u16string& name,
                   const std::u16string& place, std::int16_t count, double floorArea,
                   double ceiling, double wood, std::int16_t side) {
        // Starts from the area the element has now, so fields not set here keep their content.
        // `count` goes into nPart, the field Figure uses for its header count.
        UserAreaBytes a = m_doc.ReadElementArea(n);
        WriteInt(a, R::nRecNum, recNum);
        WriteInt(a, R::nFinishClassCode, classCode);
        WriteStr(a, R::sStair, stair);
        WriteInt(a, R::nRoomNo, roomNo);
        WriteStr(a, R::sRoomName, name);
        WriteStr(a, R::sPlaceName, place);
        WriteInt(a, R::nPart, count);
        WriteDouble(a, R::dFloorArea, floorArea);
        WriteDouble(a, R::dCeilingHeight, ceiling);
        WriteDouble(a, R::dWoodHeight, wood);
        WriteInt(a, R::nSideNo, side);
        m_doc.WriteElementArea(n, a);
    }
    // A figure on the layer: room recNum, the slots, and the header count.
    std::int32_t Figure(std::int16_t layer, std::int16_t recNum, std::vector<SlotSpec> slotCount,
                        std::int16_t headerCount = 0) {
        // The line is the same for each figure; figures differ by layer, record number, slots and
        // header count, not by geometry.
        const std::int32_t n = Line(layer, 0, 0, 10, 0);
        // A fresh area, not the element's own, so slots that are not listed stay empty.
        UserAreaBytes a;
        WriteInt(a, R::nRecNum, recNum);
        WriteInt(a, R::nPart, headerCount);
        for (const SlotSpec& s : slotCount) {
            // The field positions are those of the first slot, and the offset moves them to the
            // slot wanted. Slots can thus be given in any order.
            const std::int32_t o = T::SlotOffset(s.slot);
            WriteInt(a, T::nDetailNum, s.detail, o);
            WriteStr(a, T::sPartsCode, s.part, o);
            WriteStr(a, T::sFinishCode, s.finish, o);
            WriteStr(a, T::sMemo, s.memo, o);
            WriteDouble(a, T::dHeight, s.height, o);
            WriteDouble(a, T::dFactor, s.factor, o);
        }
        // The area has to be written before the formulas are stored. Storing puts a key into a
        // field of the element's area, and writing `a` afterwards would wipe it out.
        m_doc.WriteElementArea(n, a);
        // Kind 0 is an area layer. Items there keep their formula in the area field, except H01,
        // which uses the length field even there. On the other layers the length field is used for
        // each part, L01 included.
        const bool onArea = mdlDevelopTools::GetTakeoffKindByLayerNo(layer) == 0;
        for (const SlotSpec& s : slotCount) {
            mdlCommon::StoreFormulaString(m_doc, n,
                                          onArea && s.part != u"H01" ? T::sFormulaArea.Position
                                                                     : T::sFormulaLength.Position,
                                          s.slot, s.formula);
        }
        return n;
    }
    std::string Run() {
        const std::filesystem::path path =
            autogather::TakeoffFilePath(cp932::WideFromUtf8(Folder().string()), u"図面1");
        std::string error;
        // A failed write is recorded with the writer's own error text but does not stop the test,
        // which goes on with what can be read.
        EXPECT_TRUE(autogather::WriteTakeoffFile(m_doc, path, &error)) << error;
        return ReadFile(path);
    }
};

const std::int16_t Area1 = LayerTable::AreaLayerNo(1);
const std::int16_t Area2 = LayerTable::AreaLayerNo(2);
constexpr std::int16_t RoomLayer = 1;

TEST_F(AutoGatherTest, FixtureDrawingGivesTheGoldenFile) {
    // Room 1: a 3600 x 2700 rectangle with numbered sides; room 2: one unnumbered line.
    const double ends[4][4] = {
        {0, 0, 3600, 0}, {3600, 0, 3600, 2700}, {3600, 2700, 0, 2700}, {0, 2700, 0, 0}};
    // Each side starts where the one before it ends, so the four lines close the rectangle, with
    // sides 1 to 4. The floor area agrees with it: 3.6 x 2.7 = 9.72.
    for (int i = 0; i < 4; ++i) {
        const std::int32_t n = Line(RoomLayer, ends[i][0], ends[i][1], ends[i][2], ends[i][3]);
        WriteRoom(n, 1, 3, u"1F", 101, u"会議室", u"本館", 1, 9.72, 2400, 60,
                  static_cast<std::int16_t>(i + 1));
    }
    // Takes in the unusual values: class 0, a place left empty, a ceiling height with a fraction,
    // side 0, and a TAB in the name, which would split the field if it went out unchanged.
    WriteRoom(Line(RoomLayer, 0, 5000, 5000, 5000), 2, 0, u"ZZ", 102, u"倉庫\t北", u"", 2, 12.5,
              2500.5, 0, 0);

    Figure(Area1, 1,
           {{0, 1, u"F01", u"K01", u"3.60*2.70", u"床"},
            {1, 2, u"W01", u"K02", u"(3.60+2.70)*2", u"壁", 2.4},
            {2, 5, u"", u"", u"9", u"codes empty: no line"}});
    // Detail 1 again on a later area layer: skipped; its detail 3 is still written.
    Figure(Area2, 1,
           {{0, 1, u"F01", u"K01", u"1", u"dup"}, {1, 3, u"F01", u"K01", u"1.5", u"追加", 0, 2}});
    // The memo holds a line break, which would cut the item's line in two if it went out
    // unchanged.
    Figure(LayerTable::LengthLayerNo(1), 1, {{0, 4, u"H01", u"K03", u"12.60", u"巾木\r\n高60"}});
    // Detail numbers count across the layer groups: area layer 1 has already given detail 2 of
    // this room, so the same number on a length layer is a repeat.
    Figure(LayerTable::LengthLayerNo(2), 1, {{0, 2, u"H01", u"K03", u"1", u"dup of area 2"}});
    Figure(LayerTable::PartLayerNo(1), 1, {{0, 6, u"L01", u"K04", u"", u"照明"}}, 3);
    Figure(LayerTable::LengthLayerNo(3), 1, {{0, 7, u"H01", u"K03", u"", u"見切", 2.4}});
    Figure(Area1, 2, {{0, 1, u"F01", u"K01", u"12.5", u"", 2.4}});
    Figure(Area1, 9, {{0, 1, u"F01", u"K01", u"1", u"no such room"}});

    const std::string golden = ReadFile(std::filesystem::path(VT_SOURCE_DIR) /
                                        "tests/takeoff/measure/golden" / "RLMDataFixture.dat");
    // A missing golden file would read as empty and match an empty output, so the test stops here.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Run(), golden);
    // The key is in the record, the formula text in the file.
    EXPECT_EQ(m_doc.ReadElementArea(6).GetStr(T::sFormulaArea.Position).rfind(u"guid_", 0), 0u);
}

// Rooms by record number and each room's rows, layer by layer, by detail number, whatever
// numbers their elements have: an undo gives an element back under a new number and a reopen
// numbers them afresh, and the file keeps one order.
TEST_F(AutoGatherTest, RoomsAndRowsComeInRecordAndDetailOrderWhateverTheElementsNumbers) {
    WriteRoom(Line(RoomLayer, 0, 5000, 5000, 5000), 2, 0, u"1F", 102, u"倉庫", u"", 1, 12.5, 2400,
              60, 0);
    WriteRoom(Line(RoomLayer, 0, 0, 5000, 0), 1, 0, u"1F", 101, u"会議室", u"", 1, 10, 2400, 60, 0);
    // Room 1 gets its details in the order 3, 2, 1, and the length layer before the area layer, so
    // element order is the reverse of the order expected. The formula repeats the detail number,
    // which makes the order readable in the result; room 2 has 4.
    Figure(LayerTable::LengthLayerNo(1), 1, {{0, 3, u"H01", u"K03", u"3"}});
    Figure(Area1, 1, {{0, 2, u"F01", u"K01", u"2"}});
    Figure(Area1, 1, {{0, 1, u"F01", u"K01", u"1"}});
    Figure(Area1, 2, {{0, 1, u"F01", u"K01", u"4"}});
    // Each line as its kind and its room number or formula.
    std::vector<std::string> shown;
    std::istringstream lines(Run());
    for (std::string line; std::getline(lines, line, '\n');) {
        std::vector<std::string> f;
        // The CR is cut off first; with no CR, find gives npos and the whole line is kept.
        std::istringstream fields(line.substr(0, line.find('\r')));
        for (std::string field; std::getline(fields, field, '\t');) {
            f.push_back(field);
        }
        // Index 5 is read below. Splitting with getline gives no field after a final TAB, so a
        // line with empty fields at its end can come out short.
        ASSERT_GE(f.size(), 6u) << line;
        shown.push_back(f[0] + " " + (f[0] == "H" ? f[3] : f[5]));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"H 101", "D 1", "D 2", "D 3", "H 102", "D 4"}));
}

TEST_F(AutoGatherTest, DrawingWithoutRoomsGivesAnEmptyFile) {
    // The figure names room record 1, but no room line has that record, so its item has nowhere to
    // go.
    Figure(Area1, 1, {{0, 1, u"F01", u"K01", u"1"}});
    const std::filesystem::path path =
        autogather::TakeoffFilePath(cp932::WideFromUtf8(Folder().string()), u"x");
    {
        // Old text is put in place so that size 0 shows the file was really rewritten, not merely
        // left alone.
        std::ofstream old(path, std::ios::binary);
        old << "old contents\r\n";
    }
    ASSERT_TRUE(autogather::WriteTakeoffFile(m_doc, path));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(AutoGatherTest, ElevationWallItemsGetTheirDepthTerms) {
    UserAreaBytes settings = m_doc.ReadDrawingArea();
    // The depth terms belong to the elevation drawing, so the mode is set before the detail line
    // is made.
    WriteInt(settings, DrawingSettingsArea::DrawingMode, 1);
    m_doc.WriteDrawingArea(settings);
    WriteRoom(Line(RoomLayer, 0, 0, 10, 0), 4, 0, u"", 1, u"", u"", 1, 1.0, 0, 0, 0);
    const std::int32_t wall = Figure(Area1, 4, {{0, 2, u"W01", u"K02", u"4.00*2.40"}});
    const std::int16_t depthLayer = mdlDevelopTools::LayerNoOfName(u"Depth");
    // A depth record names its wall by record number and detail number. The first two name detail
    // 2 and give the terms (4.00*0.30) and (2.00*0.30) behind the wall's formula; the third names
    // detail 3, so 7.00 must not turn up.
    const double lengths[] = {4.0, 2.0, 7.0};
    const std::int16_t details[] = {2, 2, 3};
    for (int i = 0; i < 3; ++i) {
        UserAreaBytes a;
        WriteInt(a, D::nWallRecNum, 4);
        WriteInt(a, D::nWallDetailNum, details[i]);
        WriteDouble(a, D::dLength, lengths[i]);
        WriteDouble(a, D::dDepth, 0.3);
        m_doc.WriteElementArea(Line(depthLayer, 0, 0, 1, 0), a);
    }
    EXPECT_EQ(clsCmdAutoGather::MakeDetailLine(m_doc, wall, 0),
              u"D\tW01\tK02\t\t\t4.00*2.40+(4.00*0.30)+(2.00*0.30)\t");
}

TEST_F(AutoGatherTest, CompositeCountComesFromTheSlotOnAreaFigures) {
    WriteRoom(Line(RoomLayer, 0, 0, 10, 0), 5, 0, u"", 1, u"", u"", 1, 1.0, 0, 0, 0);
    const std::int32_t onArea = Figure(Area1, 5, {{0, 1, u"L01", u"K04", u""}}, 7);
    const std::int32_t onPart = Figure(LayerTable::PartLayerNo(1), 5, {{0, 2, u"L01", u"K04"}}, 7);
    // Both figures have 7 in the header and get 4 in their first slot. With the member code set,
    // the area figure shows the slot's 4 and the part layer figure the header's 7. The area is
    // read back first, so what Figure stored stays in it.
    for (std::int32_t n : {onArea, onPart}) {
        UserAreaBytes a = m_doc.ReadElementArea(n);
        WriteInt(a, T::nSynchroMemberCode, 102);
        WriteInt(a, T::nCount, 4);
        m_doc.WriteElementArea(n, a);
    }
    EXPECT_EQ(clsCmdAutoGather::MakeDetailLine(m_doc, onArea, 0), u"D\tL01\tK04\t\t\t4\t");
    EXPECT_EQ(clsCmdAutoGather::MakeDetailLine(m_doc, onPart, 0), u"D\tL01\tK04\t\t\t7\t");
}

TEST_F(AutoGatherTest, AFileThatCannotBeWrittenIsReportedAndLeavesNoFile) {
    WriteRoom(Line(RoomLayer, 0, 0, 10, 0), 1, 0, u"", 1, u"", u"", 1, 1.0, 0, 0, 0);
    // The command takes folder and drawing name from these globals. The folder named here does not
    // exist, so the file cannot be opened.
    mdlGlobal::g_sDataFolder = cp932::WideFromUtf8((Folder() / "missing").string());
    mdlGlobal::g_sDrawingName = u"図面1";
    m_harness.Dialogs().AnswerMsgBox(forms::vbOK);
    m_harness.Start(91);
    EXPECT_EQ(m_harness.Depth(), 0);
    const std::vector<std::u16string> shown = m_harness.Dialogs().MessageTexts();
    ASSERT_EQ(shown.size(), 1u);
    // The message has to name the file, which is made of RLMData, the drawing name and .dat.
    EXPECT_NE(shown[0].find(u"RLMData図面1.dat"), std::u16string::npos);
    // The command must not create the missing folder on its own.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "missing"));

    // Through the command, with a folder that exists, the file is written.
    mdlGlobal::g_sDataFolder = cp932::WideFromUtf8(Folder().string());
    // No answer is queued for this run, as a successful write shows no message.
    m_harness.Start(91);
    EXPECT_EQ(ReadFile(Folder() / "RLMData図面1.dat").substr(0, 2), "H\t");
    // The globals outlive the test, so they are cleared for whatever runs next.
    mdlGlobal::g_sDataFolder.clear();
    mdlGlobal::g_sDrawingName.clear();
}

TEST_F(AutoGatherTest, AFailedWriteRemovesThePreviousFile) {
    WriteRoom(Line(RoomLayer, 0, 0, 10, 0), 1, 0, u"", 1, u"長い部屋名の部屋", u"", 1, 1.0, 0, 0,
              0);
    const std::filesystem::path path =
        autogather::TakeoffFilePath(cp932::WideFromUtf8(Folder().string()), u"x");
    {
        std::ofstream old(path, std::ios::binary);
        old << "H\r\n";
    }
    // A file size limit below the new file's size makes the write fail (as a full disk would).
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write itself fail, so the writer can report it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit goes down; the hard limit stays, so the old value can be set again.
    // Eight bytes are too few even for the room name, which takes 16 in CP932.
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // The limit holds for the whole process, test output included, so the result is kept and
    // checked only after limit and handler are back.
    const bool written = autogather::WriteTakeoffFile(m_doc, path, &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(path)) << "the previous file would stand as this save's";
}

} // namespace
} // namespace documenttest
