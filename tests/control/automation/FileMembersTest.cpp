// The file methods, driven as a host drives them: drawings saved and opened again, saves that
// fail or are cancelled leaving the previous file intact, DXF import and its layer list, part
// files, the formats whose readers and writers this build lacks, and the exchange tables.
#include "MembersTestSupport.h"

#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"

#include "formats/NativeFileFormat.h"
#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"

#include "platform/automation/DispatchTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using automation::SafeArray;
using automation::Variant;
using automation::VarType;
using controltest::EventLog;
using controltest::FakeSite;
using memberstest::EnsureApplication;

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode keeps line ends as given. The stream is a temporary that closes at the end of the
// statement, so the file is complete before a member opens it.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

Variant StringArray(std::size_t count) {
    return Variant::Array(SafeArray(VarType::BStr, 0, count));
}

// The "?" marks an element that does not convert to a string, which keeps it apart from a slot
// left empty.
std::u16string At(const Variant& array, std::size_t i) {
    return array.AsArray().At(i).ToBStr().value_or(u"?");
}

// A DXF of five layers (the third frozen), a line on layer "B" and an entity of a kind no
// reader takes.
const char* const kFiveLayerDxf = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n5\n"
                                  "0\nLAYER\n2\nA\n70\n0\n"
                                  "0\nLAYER\n2\nB\n70\n0\n"
                                  "0\nLAYER\n2\nFROZEN\n70\n1\n"
                                  "0\nLAYER\n2\nD\n70\n0\n"
                                  "0\nLAYER\n2\nE\n70\n0\n"
                                  "0\nENDTAB\n0\nENDSEC\n"
                                  "0\nSECTION\n2\nENTITIES\n"
                                  "0\nLINE\n8\nB\n10\n1\n20\n2\n11\n30\n21\n40\n"
                                  "0\nGADGET\n8\nB\n"
                                  "0\nENDSEC\n0\nEOF\n";

// Gives each test a directory of its own, removed with its content afterwards, and a control c
// with no window attached. Tests that read a file back often use a second control, so that what is
// found there can only come from the file.
class FileMembers : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        // The process number keeps test processes running at the same time apart, and the test
        // name does so for the tests within one process.
        m_Dir = fs::temp_directory_path() /
                ("velmora-files-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    // A line, a circle and an arc, with a layer name and drawing user data.
    void FillDrawing(CVelmoraCtrl& c) {
        // The order is relied on: loads that read the drawing back are checked for line, circle,
        // arc in this sequence, and the line for its end at (100, 50).
        Internals(c).Database().AddElement(std::make_unique<CLineElement>(0, 0, 100, 50));
        Internals(c).Database().AddElement(std::make_unique<CCircleElement>(20, 30, 5));
        Internals(c).Database().AddElement(std::make_unique<CArcElement>(0, 0, 10, 0, 1.5));
        Internals(c).Settings().m_Layers[3].m_Name = "WALLS";
        Internals(c).Database().GetUserArea().SetInt(8, 1234);
    }

    fs::path m_Dir;
    CVelmoraCtrl c;
};

} // namespace

TEST_F(FileMembers, DrawingRoundTripsThroughSaveAndLoad) {
    FillDrawing(c);
    const fs::path file = m_Dir / "plan.qdx";
    ASSERT_EQ(c.SaveFile(Q(file)), automation::True);

    std::int16_t ver = 0, rev = 0, mrev = 0;
    EXPECT_EQ(c.GetFileVersion(Q(file), ver, rev, mrev), automation::True);
    EXPECT_EQ((NativeVersionInfo{ver, rev, mrev}), NativeVersionInfoOf(NativeNewestVersion));
    EXPECT_EQ(c.GetPartFileVersion(Q(file), ver, rev, mrev), automation::False);

    CVelmoraCtrl other;
    FakeSite site;
    other.AttachWindow(&site);
    other.OnSize(200, 100);
    // Counted after the window is attached and sized, so that only the redraws of the load are
    // measured.
    const int invalidations = site.m_Invalidations;
    ASSERT_EQ(other.LoadFile(Q(file)), automation::True);
    ASSERT_EQ(Internals(other).Database().GetCount(), 3);
    double x1, y1, x2, y2;
    static_cast<CLineElement*>(Internals(other).Database().GetElement(ElementNumber{1}))
        ->GetData(x1, y1, x2, y2);
    EXPECT_EQ((std::array<double, 4>{x1, y1, x2, y2}), (std::array<double, 4>{0, 0, 100, 50}));
    EXPECT_EQ(Internals(other).Database().GetElement(ElementNumber{3})->GetType(),
              ElementType::Arc);
    EXPECT_EQ(Internals(other).Settings().m_Layers[3].m_Name, "WALLS");
    EXPECT_EQ(Internals(other).Database().GetUserArea().GetInt(8), 1234);
    // One redraw for the whole load.
    EXPECT_EQ(site.m_Invalidations, invalidations + 1);
    EXPECT_EQ(Internals(other).Settings().m_RedrawPending, 1);

    // A load appends to what is there.
    ASSERT_EQ(other.LoadFile(Q(file)), automation::True);
    // Three elements from each load: 3 + 3 = 6. A host that wants the file alone has to start from
    // an empty drawing.
    EXPECT_EQ(Internals(other).Database().GetCount(), 6);
    // The window goes while the site still exists: site is declared after other and is therefore
    // destroyed before it.
    other.DestroyWindow();
}

TEST_F(FileMembers, FailedOrCancelledSavesLeaveThePreviousFile) {
    FillDrawing(c);
    EXPECT_EQ(c.SaveFile(Q(m_Dir / "missing" / "plan.qdx")), automation::False);
    EXPECT_FALSE(fs::exists(m_Dir / "missing"));

    const fs::path file = m_Dir / "plan.qdx";
    ASSERT_EQ(c.SaveFile(Q(file)), automation::True);
    const std::string before = ReadBytes(file);

    // Makes the drawing differ from the file, so a save that got through in spite of the refusal
    // would change the bytes.
    Internals(c).Database().AddElement(std::make_unique<CLineElement>(5, 5, 6, 6));
    EventLog log(c);
    // A status of 1 makes the host cancel. The recorded events show that the save reached the host
    // before it gave up, so this is a cancelled save and not one refused at the start.
    log.m_CancelStatus = 1;
    EXPECT_EQ(c.SaveFile(Q(file)), automation::False);
    EXPECT_FALSE(log.m_Events.empty());
    EXPECT_EQ(ReadBytes(file), before);

    Internals(c).Settings().m_OutputMode = 1; // printing
    // Cancelling is switched off again, so the refusals that follow can only come from the output
    // mode.
    log.m_CancelStatus = 0;
    EXPECT_EQ(c.SaveFile(Q(file)), automation::False);
    EXPECT_EQ(c.SaveCADFile(Q(m_Dir / "p.cad")), automation::False);
    EXPECT_EQ(c.LoadFile(Q(file)), automation::False);
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_FALSE(fs::exists(m_Dir / "p.cad"));
    // Three from FillDrawing and the one added: the refused load has appended nothing.
    EXPECT_EQ(Internals(c).Database().GetCount(), 4);
}

TEST_F(FileMembers, BadDrawingFilesChangeNothing) {
    WriteText(m_Dir / "junk.qdx", std::string(300, 'x'));
    Internals(c).Database().AddElement(std::make_unique<CLineElement>(0, 0, 1, 1));
    std::int16_t ver = 7, rev = 7, mrev = 7;
    for (const char* name : {"junk.qdx", "absent.qdx"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(c.LoadFile(Q(m_Dir / name)), automation::False);
        EXPECT_EQ(c.GetFileVersion(Q(m_Dir / name), ver, rev, mrev), automation::False);
        EXPECT_EQ(c.LoadCADFile(Q(m_Dir / name)), automation::False);
    }
    EXPECT_EQ(ver, 7);
    EXPECT_EQ(Internals(c).Database().GetCount(), 1);
}

TEST_F(FileMembers, CadExchangeFileRoundTrips) {
    FillDrawing(c);
    const fs::path file = m_Dir / "plan.cad";
    ASSERT_EQ(c.SaveCADFile(Q(file)), automation::True);
    CVelmoraCtrl other;
    ASSERT_EQ(other.LoadCADFile(Q(file)), automation::True);
    std::vector<int> types;
    for (int n = 1; n <= Internals(other).Database().GetCount(); ++n) {
        if (const CDrawElement* e = Internals(other).Database().GetElement(ElementNumber{n})) {
            types.push_back(e->GetType());
        }
    }
    EXPECT_EQ(types, (std::vector<int>{ElementType::Line, ElementType::Circle, ElementType::Arc}));
}

TEST_F(FileMembers, DxfLoadAndItsLayerList) {
    const fs::path file = m_Dir / "five.dxf";
    WriteText(file, kFiveLayerDxf);

    // Two names fit; the count is of every name read.
    Variant two = StringArray(2);
    // The first argument decides about frozen layers: True counts all five, False leaves out
    // FROZEN and gives 4, with D moved up to index 2. The result may be larger than the array, so
    // a host can ask once for the count and again with enough room.
    EXPECT_EQ(c.GetDXFLayer(automation::True, Q(file), two), 5);
    EXPECT_EQ(At(two, 0), u"A");
    EXPECT_EQ(At(two, 1), u"B");
    Variant all = StringArray(6);
    EXPECT_EQ(c.GetDXFLayer(automation::False, Q(file), all), 4);
    EXPECT_EQ(At(all, 2), u"D");
    EXPECT_EQ(At(all, 4), u"");
    Variant untouched = StringArray(1);
    EXPECT_EQ(c.GetDXFLayer(automation::True, Q(m_Dir / "absent.dxf"), untouched), 0);
    EXPECT_EQ(At(untouched, 0), u"");

    // Through the dispatch table, as a host calling by name.
    Variant args[] = {Variant::Boolean(-1), Variant::BStr(Q(file).toStdU16String()),
                      StringArray(3)};
    Variant result;
    ASSERT_EQ(automation::Invoke(c, "GetDXFLayer", automation::MemberKind::Method, args, result),
              automation::S_Ok);
    EXPECT_EQ(result, Variant::I4(5));
    // The array is passed in the argument list and filled there, so the names are read from
    // args[2] after the call.
    EXPECT_EQ(At(args[2], 2), u"FROZEN");

    std::vector<std::pair<int, QString>> skipped;
    QObject::connect(
        &c, &CVelmoraCtrl::OnDXFLoadStatus,
        [&](std::int16_t code, const QString& name) { skipped.emplace_back(code, name); });
    ASSERT_EQ(c.LoadDXFFile(Q(file)), automation::True);
    // The entity without a reader is reported once, by its name and with code -1, and the load
    // still succeeds with the line.
    EXPECT_EQ(skipped, (std::vector<std::pair<int, QString>>{{-1, QStringLiteral("GADGET")}}));
    ASSERT_EQ(Internals(c).Database().GetCount(), 1);
    EXPECT_EQ(Internals(c).Database().GetElement(ElementNumber{1})->GetType(), ElementType::Line);
    EXPECT_EQ(Internals(c).Settings().m_DrawLock, 0);
    EXPECT_EQ(c.LoadDXFFile(Q(m_Dir / "absent.dxf")), automation::False);
}

// The member writes what the reader reads back, and a folder that is not there fails.
TEST_F(FileMembers, DxfSaveReadsBack) {
    FillDrawing(c);
    const fs::path file = m_Dir / "out.dxf";
    ASSERT_EQ(c.SaveDXFFile(Q(file)), automation::True);
    CVelmoraCtrl other;
    ASSERT_EQ(other.LoadDXFFile(Q(file)), automation::True);
    // The file's fixed model and paper space blocks come back as part definitions.
    std::vector<int> types;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Goes by index from 0 over what the drawing holds, so that the definitions can be passed over
    // and the rest compared in order.
    for (std::int32_t i = 0; i < Internals(other).Database().GetCount(); ++i) {
        const CDrawElement* e = Internals(other).Database().GetElementAt(ElementIndex{i});
        if (e->GetType() != ElementType::PartDef) {
            types.push_back(static_cast<int>(e->GetType()));
        }
        if (const auto* line = dynamic_cast<const CLineElement*>(e)) {
            line->GetData(x1, y1, x2, y2);
        }
    }
    EXPECT_EQ(types, (std::vector<int>{ElementType::Line, ElementType::Circle, ElementType::Arc}));
    // Coordinates go through the text of a DXF file, so they are compared with a tolerance and not
    // exactly, as they are after a drawing file.
    EXPECT_NEAR(x2, 100.0, 1e-6);
    EXPECT_NEAR(y2, 50.0, 1e-6);
    EXPECT_EQ(c.SaveDXFFile(Q(m_Dir / "absent" / "out.dxf")), automation::False);
}

// A JWW file written through the member loads back through it, and its header answers the
// layer and pen queries.
TEST_F(FileMembers, JwwSaveLoadAndHeaderQueries) {
    FillDrawing(c);
    const fs::path file = m_Dir / "plan.jww";
    ASSERT_EQ(c.SaveJWCFile(Q(file)), automation::True);
    CVelmoraCtrl other;
    ASSERT_EQ(other.LoadJWCFile(Q(file)), automation::True);
    std::vector<int> types;
    for (std::int32_t i = 0; i < Internals(other).Database().GetCount(); ++i) {
        types.push_back(Internals(other).Database().GetElementAt(ElementIndex{i})->GetType());
    }
    EXPECT_EQ(types, (std::vector<int>{ElementType::Line, ElementType::Circle, ElementType::Arc}));

    Variant names = StringArray(256);
    EXPECT_EQ(c.GetJWCLayerName(automation::True, Q(file), names), 256);
    std::int16_t states[256] = {};
    EXPECT_EQ(c.GetJWCLayer(Q(file), 256, states), automation::True);
    std::int32_t colors[10] = {};
    std::int16_t widths[10] = {};
    EXPECT_EQ(c.GetJWCPenAttr(Q(file), 10, colors, widths), automation::True);
    EXPECT_EQ(c.GetJWCLayer(Q(m_Dir / "absent.jww"), 256, states), automation::False);
    EXPECT_EQ(c.SaveJWCFile(Q(m_Dir / "absent" / "plan.jww")), automation::False);
}

// A JWC data file of one line whose layer names are all "L": the members pick its reader by
// the name's ending, whatever its case; a symbol-file name gets no layer names.
TEST_F(FileMembers, JwcLoadAndLayerNames) {
    std::string bytes(200, '\0');
    // Replaces 40 bytes by 40 characters, which keeps this block at 200 bytes. A text of another
    // length would shift everything behind it in the file.
    bytes.replace(0, 40, "jw_cad(c)data.......a.f.m...............");
    std::string header = "1,0,0,0,0,1,1,1,1,100,0,3,1,1,0,0,5,10,0,0,0,0,1,2,3,10,10,0,0,0,518,0";
    header.resize(200, '\0');
    std::string strings = "0000:0000,0000:0000,0";
    strings.resize(200, '\0');
    std::string block(1621, '\0');
    // Sets 16 + 256 = 272 bytes to 1, from offset 1333 up to 1605, inside the 1621 bytes of the
    // block.
    std::fill(block.begin() + 1333, block.begin() + 1333 + 16 + 256, '\1');
    // The four floats are the line's ends, copied byte for byte; the six bytes added next make the
    // record 16 + 6 = 22 bytes long.
    const float line[4] = {0, 0, 10, 0};
    std::string record(reinterpret_cast<const char*>(line), sizeof line); // little-endian host
    // The length is given because the literal holds NUL bytes; without it the string would end at
    // the first one. The names below are built the same way, 8 bytes each.
    record += std::string("\1\1\0\0\0\0", 6);
    std::string names;
    for (int i = 0; i < 256; ++i) {
        names += std::string("L\0\0\0\0\0\0\0", 8);
    }
    // The order is the file's layout: four blocks of 200 bytes, the block of 1621, the record of
    // 22, the names with 256 * 8 = 2048 and 256 zero bytes, 4747 in all.
    bytes +=
        header + std::string(200, '\0') + strings + block + record + names + std::string(256, '\0');
    WriteText(m_Dir / "plan.JwC", bytes);
    WriteText(m_Dir / "sym.jwk", bytes);

    // Set to 1 first, so that the 0.01 found after the load is known to come from the file.
    Internals(c).Settings().m_Scale = 1.0;
    ASSERT_EQ(c.LoadJWCFile(Q(m_Dir / "plan.JwC")), automation::True);
    EXPECT_EQ(Internals(c).Database().GetCount(), 1);
    EXPECT_DOUBLE_EQ(Internals(c).Settings().m_Scale, 0.01);
    Variant some = StringArray(3);
    EXPECT_EQ(c.GetJWCLayerName(automation::False, Q(m_Dir / "plan.JwC"), some), 256);
    EXPECT_EQ(At(some, 2), u"L");
    EXPECT_EQ(c.GetJWCLayerName(automation::True, Q(m_Dir / "sym.jwk"), some), 0);
    // A data file under a symbol-file name is read all the same.
    EXPECT_EQ(c.LoadJWCFile(Q(m_Dir / "sym.jwk")), automation::True);
    EXPECT_EQ(Internals(c).Database().GetCount(), 2);

    // Any name but ".JWW" is written as JWC: a data file, or a symbol file for "...JWK".
    ASSERT_EQ(c.SaveJWCFile(Q(m_Dir / "back.txt")), automation::True);
    ASSERT_EQ(c.SaveJWCFile(Q(m_Dir / "backjwk")), automation::True);
    CVelmoraCtrl other;
    Internals(other).Settings().m_Scale = 1.0;
    // Saving takes the name as given and adds no ending: the file is back.txt, and this load fails
    // until it is renamed. The renames give both files an ending that the loader accepts, since it
    // picks its reader by the name, while "backjwk" was enough for the save although it has no
    // dot.
    ASSERT_EQ(other.LoadJWCFile(Q(m_Dir / "back.jwc")), automation::False); // not written
    fs::rename(m_Dir / "back.txt", m_Dir / "back.jwc");
    ASSERT_EQ(other.LoadJWCFile(Q(m_Dir / "back.jwc")), automation::True);
    EXPECT_EQ(Internals(other).Database().GetCount(), 2);
    EXPECT_DOUBLE_EQ(Internals(other).Settings().m_Scale, 0.01);
    fs::rename(m_Dir / "backjwk", m_Dir / "back.jwk");
    ASSERT_EQ(other.LoadJWCFile(Q(m_Dir / "back.jwk")), automation::True);
    // Both saved files hold the two lines of c, and the second load appends to the first: 2 + 2 =
    // 4.
    EXPECT_EQ(Internals(other).Database().GetCount(), 4);
}

TEST_F(FileMembers, RealDxfFileLoads) {
    // The environment may point at the data where the build's own path does not reach it.
    const char* env = std::getenv("VT_TESTDATA_DIR");
    const fs::path file =
        fs::path(env ? env : VT_TESTDATA_DIR) / "dxf" / "arch_floorplan_r2004.dxf";
    // Without the data the test is skipped and not failed, and the path tried is printed.
    if (!fs::exists(file)) {
        GTEST_SKIP() << "shared DXF test data not found: " << file;
    }
    EventLog log(c);
    EXPECT_EQ(c.LoadDXFFile(Q(file)), automation::True);
    EXPECT_GT(Internals(c).Database().GetLiveCount(), 10);
    EXPECT_FALSE(log.m_Events.empty()); // progress reached the host
    Variant names = StringArray(1);
    EXPECT_GT(c.GetDXFLayer(automation::True, Q(file), names), 0);
}

TEST_F(FileMembers, PartFilesSaveLoadAndReload) {
    const double bx[] = {0.0};
    const double by[] = {0.0};
    auto def = std::make_unique<CPartDefElement>("BOX", 1, bx, by);
    def->AddChild(std::make_unique<CLineElement>(0, 0, 10, 0));
    def->AddChild(std::make_unique<CLineElement>(10, 0, 10, 10));
    Internals(c).Database().AddElement(std::move(def));

    EXPECT_EQ(c.SavePartFile(QStringLiteral("NOSUCH"), Q(m_Dir / "NOSUCH.PRT")), automation::False);
    EXPECT_FALSE(fs::exists(m_Dir / "NOSUCH.PRT"));
    // The definition is found as "box" although it is named BOX, so the failure here is due to the
    // missing folder and not to the name; the save below succeeds with the same name.
    EXPECT_EQ(c.SavePartFile(QStringLiteral("box"), Q(m_Dir / "missing" / "BOX.PRT")),
              automation::False);
    const fs::path file = m_Dir / "DOOR.PRT";
    ASSERT_EQ(c.SavePartFile(QStringLiteral("box"), Q(file)), automation::True);
    std::int16_t ver = 0, rev = 0, mrev = 0;
    EXPECT_EQ(c.GetPartFileVersion(Q(file), ver, rev, mrev), automation::True);
    EXPECT_EQ((NativeVersionInfo{ver, rev, mrev}), NativeVersionInfoOf(NativeNewestVersion));

    CVelmoraCtrl other;
    ASSERT_EQ(other.LoadPartFile(Q(file)), automation::True);
    // Named after the file's title.
    const CPartDefElement* loaded = Internals(other).Database().FindPartDef("DOOR");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetChildCount(), 2);
    const std::int32_t count = Internals(other).Database().GetCount();
    // Loading does not replace: a part whose name the drawing already has is refused, and
    // ReloadPartFile is the member that takes a new version.
    EXPECT_EQ(other.LoadPartFile(Q(file)), automation::False);
    EXPECT_EQ(Internals(other).Database().GetCount(), count);
    // A reload of the definition as the drawing holds it is done and changes nothing: no
    // definition replaced, no undo step.
    other.Compress();
    EXPECT_EQ(other.ReloadPartFile(Q(file)), automation::True);
    EXPECT_EQ(Internals(other).Database().FindPartDef("DOOR"), loaded);
    EXPECT_EQ(Internals(other).Database().GetCount(), count);
    // This says something only because Compress came before: it leaves nothing to undo, so a step
    // found now would be the reload's.
    EXPECT_EQ(other.IsCanUndo(), automation::False);
    // The file's definition changed: the reload replaces the drawing's.
    Internals(c).Database().FindPartDef("BOX")->AddChild(
        std::make_unique<CLineElement>(10, 10, 0, 10));
    ASSERT_EQ(c.SavePartFile(QStringLiteral("box"), Q(file)), automation::True);
    EXPECT_EQ(other.ReloadPartFile(Q(file)), automation::True);
    // Only the address is compared. The old definition has been replaced, so loaded must not be
    // dereferenced from here on.
    EXPECT_NE(Internals(other).Database().FindPartDef("DOOR"), loaded);
    EXPECT_EQ(Internals(other).Database().FindPartDef("DOOR")->GetChildCount(), 3);
    EXPECT_EQ(other.IsCanUndo(), automation::True);
    EXPECT_EQ(other.LoadPartFile(Q(m_Dir / "absent.prt")), automation::False);

    Internals(other).Settings().m_OutputMode = 2; // print preview
    EXPECT_EQ(other.ReloadPartFile(Q(file)), automation::False);
    EXPECT_EQ(other.SavePartFile(QStringLiteral("DOOR"), Q(m_Dir / "again.prt")),
              automation::False);
    EXPECT_FALSE(fs::exists(m_Dir / "again.prt"));
}

// Formats whose readers and writers are not in this build, and names the members refuse:
// FALSE, no file written, the drawing untouched.
TEST_F(FileMembers, FormatsWithoutAJobFailCleanly) {
    Internals(c).Database().AddElement(std::make_unique<CLineElement>(0, 0, 1, 1));
    // A pointer to member lets one loop drive the loaders and a saver, which share the signature
    // of one string in and a Bool out.
    struct Case {
        const char* name;
        automation::Bool (CVelmoraCtrl::*member)(QString);
        const char* file;
    };
    const Case cases[] = {
        {"SaveSXFFile short", &CVelmoraCtrl::SaveSXFFile, ".sfc"},
        {"LoadJWCFile dxf", &CVelmoraCtrl::LoadJWCFile, "five.dxf"},
        {"LoadJWCFile jwk", &CVelmoraCtrl::LoadJWCFile, "in.jwk"},
        {"LoadJWCFile short", &CVelmoraCtrl::LoadJWCFile, ".jww"},
        {"LoadSXFFile", &CVelmoraCtrl::LoadSXFFile, "in.sfc"},
        {"LoadHPGLFile", &CVelmoraCtrl::LoadHPGLFile, "in.plt"},
    };
    // A DXF file that is there to be opened, so its refusal by LoadJWCFile does not come from a
    // missing file.
    WriteText(m_Dir / "five.dxf", kFiveLayerDxf);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A bare name for the short cases, so that the whole name is four characters.
        const bool bare = std::string(k.file).size() == 4;
        // Bare are ".sfc" and ".jww", four characters with nothing before the ending. With the
        // directory in front they would be long names and would no longer test this case.
        const QString name = bare ? QString::fromLatin1(k.file) : Q(m_Dir / k.file);
        EXPECT_EQ((c.*k.member)(name), automation::False);
        EXPECT_EQ(Internals(c).Database().GetCount(), 1);
    }
    // The one entry is five.dxf, written above; anything more would be a file left behind by a
    // refused member.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Dir), fs::directory_iterator()), 1);

    Variant names = StringArray(3);
    EXPECT_EQ(c.GetJWCLayerName(automation::True, Q(m_Dir / "five.dxf"), names), 0);
    EXPECT_EQ(c.GetJWCLayerName(automation::True, QStringLiteral(".jwc"), names), 0);
    std::int16_t states[4] = {9, 9, 9, 9};
    EXPECT_EQ(c.GetJWCLayer(Q(m_Dir / "in.jwc"), 4, states), automation::False);
    EXPECT_EQ(states[0], 9);
}

TEST_F(FileMembers, ExchangeTablesAndTextProperties) {
    // Entries outside the accepted range are replaced by 0 and the rest kept: 40 and -1 become 0,
    // while 31 stays.
    std::int16_t hpgl[11] = {1, 2, 40, -1, 5, 6, 7, 8, 9, 10, 31};
    EXPECT_EQ(c.SetHPGLImportColor(hpgl), automation::True);
    EXPECT_EQ(Internals(c).Settings().m_HpglImportColor,
              (std::array<std::int16_t, 11>{1, 2, 0, 0, 5, 6, 7, 8, 9, 10, 31}));
    EXPECT_EQ(c.SetHPGLImportFactor(-3.5), automation::True);
    EXPECT_EQ(Internals(c).Settings().m_HpglImportFactor, -3.5);

    std::int16_t many[32];
    for (int i = 0; i < 32; ++i) {
        // Gives entry i the value i + 3, so a copied entry tells where it came from: index 18 must
        // hold 21 and index 1 must hold 4.
        many[i] = static_cast<std::int16_t>(i + 3);
    }
    c.SetJWCImportLineType(25, many);
    EXPECT_EQ(Internals(c).Settings().m_JwcImportLineType[18], 21);
    const std::int16_t third = Internals(c).Settings().m_JwcImportColor[2];
    c.SetJWCImportColor(2, many);
    EXPECT_EQ(Internals(c).Settings().m_JwcImportColor[1], 4);
    EXPECT_EQ(Internals(c).Settings().m_JwcImportColor[2], third); // past nSize: kept
    many[31] = 500;                                     // export tables are taken unchecked
    c.SetJWCExportColor(many);
    c.SetJWCExportLineType(many);
    EXPECT_EQ(Internals(c).Settings().m_JwcExportColor[31], 500);
    EXPECT_EQ(Internals(c).Settings().m_JwcExportLineType[0], 3);
    const std::int32_t colors[10] = {0xFF, 2, 3, 4, 5, 6, 7, 8, 9, 0x123456};
    const std::int16_t widths[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    c.SetJWCPenAttr(colors, widths);
    EXPECT_EQ(Internals(c).Settings().m_JwwPenColor[9], 0x123456u);
    EXPECT_EQ(Internals(c).Settings().m_JwwPenWidth[9], 10);

    // The flag is cleared first to see which writes set it. A factor of 0.00001 leaves it clear,
    // while 0.8 sets it and is read back.
    c.SetModifiedFlag(false);
    c.SetDXFTextFactor(0.00001);
    EXPECT_FALSE(c.IsModified());
    c.SetDXFTextFactor(0.8);
    EXPECT_TRUE(c.IsModified());
    EXPECT_EQ(c.GetDXFTextFactor(), 0.8);
    // The 5 is stored as 1 and read back as automation's True, so neither side sees the number
    // passed.
    c.SetDXFTextHalfPitch(5);
    EXPECT_EQ(c.GetDXFTextHalfPitch(), automation::True);
    EXPECT_EQ(Internals(c).Settings().m_DXFTextHalfPitch, 1);

    Internals(c).Settings().m_OutputMode = 1;
    // While printing, the factor reads 0.0 although 0.8 was set, but the half-pitch property still
    // gives its value. A host must not take the 0.0 for the setting. The HPGL factor is refused
    // and stays at -3.5.
    EXPECT_EQ(c.GetDXFTextFactor(), 0.0);
    EXPECT_EQ(c.GetDXFTextHalfPitch(), automation::True);
    EXPECT_EQ(c.SetHPGLImportFactor(1.0), automation::False);
    EXPECT_EQ(Internals(c).Settings().m_HpglImportFactor, -3.5);
}
