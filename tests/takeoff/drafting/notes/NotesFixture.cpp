// The notes tests' program folder, drawing and element builders.
#include "NotesFixture.h"

#include "harness/DocumentLayers.h"
#include "harness/TestFiles.h"

#include "document/DrawingSettingsArea.h"
#include "document/DocumentControl.h"
#include "document/ProgramFolder.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/text/Cp932.h"

#include <unistd.h>

#include <atomic>

namespace notestest {

namespace {

// Gives each notes test its own temporary program folder and a drawing at scale 100, and offers
// helpers that add elements and read back their state. SetUp writes the two settings files before
// it prepares the drawing, and HatchOn later reads its pattern from one of them, so it can only be
// used once SetUp has run. The element helpers report a failure through EXPECT and still return,
// which lets the test go on. This constant feeds both the control's scale and the stored drawing
// setting, which must agree.
constexpr double kScale = 100.0;

std::string HatchIni() {
    // The order here decides the indexes that the hatch dialog tests select by, so a new pattern
    // belongs at the end.
    std::u16string text = u"[ハッチングパターン名]\r\n0=なし\r\n1=DIAG\r\n2=CROSS\r\n";
    // All three sections get the same line data, because the tests compare pattern names and never
    // the drawn lines.
    for (const char16_t* name : {u"なし", u"DIAG", u"CROSS"}) {
        text += u"[";
        text += name;
        text += u"]\r\nPatternCount=1\r\nBlank1=-1\r\nSolid1=0\r\nAngle1=45\r\nOffsetX1=0\r\n"
                u"OffsetY1=0\r\nPitchX1=0\r\nPitchY1=1\r\n";
    }
    // Converted to the Japanese code page, since the section and pattern names aren't plain ASCII.
    return cp932::FromWide(text);
}

} // namespace

void NotesTest::SetUp() {
    DraftingTest::SetUp();
    // The process number keeps parallel runs apart, and the counter keeps apart the tests of one
    // process.
    static std::atomic<int> counter{0};
    m_folder = std::filesystem::temp_directory_path() /
               ("tolvane-notes-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process numbers are used again in time, so a folder left by an earlier run may already exist
    // under this name.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    SetProgramFolder(m_folder);
    harness::WriteFile(m_folder / "system.ini",
                       "[system]\r\nScale=100\r\n[AutoSave]\r\nSAVE=1\r\nInterval=10\r\n");
    harness::WriteFile(m_folder / "HATCH.INI", HatchIni());

    CVelmoraCtrl& control = H().Control();
    // Gives 40000 by 28000 drawing units at a scale of 0.01, room enough for the clicks on empty
    // space at (30000, 30000).
    control.SetDrawArea(0.0, 0.0, 400.0 * kScale, 280.0 * kScale, 1.0 / kScale);
    H().Velmora().SetViewArea(0.0, 0.0, 400.0 * kScale, 280.0 * kScale);
    mdlDevelopTools::ResetLayerStates();
    UserAreaBytes scale;
    scale.SetDouble(0, kScale);
    Doc().WriteDrawingBytes(DrawingSettingsArea::Scale.Position, scale.Bytes());
}

void NotesTest::TearDown() {
    // The base class is taken down first, while the program folder is still set and its files
    // exist.
    DraftingTest::TearDown();
    SetProgramFolder({});
    std::error_code ignored;
    // With the error code a failed delete doesn't throw, so leftovers can't fail a test that has
    // passed.
    std::filesystem::remove_all(m_folder, ignored);
}

DocumentControl& NotesTest::Doc() {
    return H().View().Document();
}

std::u16string NotesTest::SystemIni() const {
    return WidePath(ProgramFile(u"system.ini"));
}

std::u16string NotesTest::Ini(const std::u16string& section, const std::u16string& key) const {
    return mdlGeneral::GetIniString(SystemIni(), section, key);
}

std::int32_t NotesTest::StringOn(const std::u16string& layer, const std::vector<double>& xs,
                                 const std::vector<double>& ys, const std::u16string& text) {
    CVelmoraCtrl& control = H().Control();
    control.PushAttr();
    // Makes the layer current for the new string only; the pop below restores the caller's layer.
    // The count passed on is that of xs, so ys must have at least as many values.
    control.SetLayerNameInfo(QString::fromStdU16String(layer), automation::True, automation::True,
                             automation::True);
    const std::int32_t number = control.AddString(static_cast<std::int32_t>(xs.size()), xs.data(),
                                                  ys.data(), QString::fromStdU16String(text));
    control.PopAttr();
    EXPECT_GT(number, 0);
    return number;
}

std::int32_t NotesTest::HatchOn(const std::u16string& layer, const std::vector<double>& xs,
                                const std::vector<double>& ys) {
    Doc().SetHatchInfo(WidePath(ProgramFile(u"HATCH.INI")), u"DIAG", 0.0, 30.0);
    // The first two arguments are a point one unit right of and above the first corner. It lies
    // inside the outline only if that corner is the lower left one, so list it first.
    const std::int32_t number = Doc().AddHatchPoly(xs[0] + 1.0, ys[0] + 1.0,
                                                   static_cast<std::int16_t>(xs.size()), xs, ys);
    EXPECT_GT(number, 0);
    // The hatch is created first and then moved, unlike the strings, which are added on their
    // layer directly.
    takeofftest::MoveToLayer(Doc(), number, layer);
    return number;
}

void NotesTest::SetRecord(std::int32_t element, std::int16_t record, std::int16_t detail) {
    UserAreaBytes bytes;
    bytes.SetInt(0, record);
    WriteBytes(element, 0, bytes);
    // A row number of 0 means the element belongs to the room but to no row, and position 97 is
    // then left unwritten.
    if (detail != 0) {
        UserAreaBytes row;
        row.SetInt(0, detail);
        WriteBytes(element, 97, row);
    }
}

void NotesTest::WriteBytes(std::int32_t element, std::int32_t position, const UserAreaBytes& bytes) {
    EXPECT_TRUE(Doc().WriteElementBytes(element, position, bytes.Bytes()));
}

std::vector<std::uint8_t> NotesTest::UserData(std::int32_t element) {
    return Doc().ReadElementArea(element).Bytes();
}

std::int16_t NotesTest::ColorOf(std::int32_t element) {
    // Starts at -1, so a read that fills in nothing can't pass for colour 0.
    std::int16_t color = -1, lineType = 0, width = 0, layer = 0;
    Doc().GetElementAttr(element, color, lineType, width, layer);
    return color;
}

bool NotesTest::IsVisible(std::int32_t element) {
    return Doc().GetElementVisible(element);
}

std::vector<std::int32_t> NotesTest::Numbers(std::int32_t type) {
    std::vector<std::int32_t> numbers;
    // Keeps the order Live gives, and since the tests compare whole lists, a change in order
    // counts as a difference too.
    for (const draftingtest::Element& e : Live(type)) {
        numbers.push_back(e.Number);
    }
    return numbers;
}

} // namespace notestest
