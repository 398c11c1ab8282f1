// The takeoff fixture.
#include "harness/TakeoffFixture.h"
#include "harness/TakeoffAudit.h"
#include <cstdio>
#include <cstdlib>

#include "harness/TestFiles.h"

#include "figures/mdlRoomPlusMinus.h"

#include "core/mdlMasterIO.h"

#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/clsUserAreaFormulaStr.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlCommonStartupDrawing.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsFileLock.h"
#include "document/mdlDevelopToolsPick.h"
#include "document/mdlGeneralDrawingDefaults.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"

#include "rooms/frmCmdRoomDataSet.h"

#include "platform/text/Cp932.h"

#include "automation/CVelmoraCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace takeofftest {

namespace {

// A new drawing at 1:100 on an A3 sheet, as the main window makes one.
constexpr double Scale = 100.0;
// Sheet sizes are multiplied by Scale to give drawing coordinates: 400 by 280 at 1:100 covers
// 40000 by 28000.
constexpr double SheetWidth = 400.0;
constexpr double SheetHeight = 280.0;

// The value sits at offset 0 of a buffer of its own; the field's position decides where it lands
// in the drawing. For settings held as 16-bit integers only; the scale is a double and is written
// separately.
void WriteSetting(VelmoraDocumentControl& doc, const RecordField& field, std::int16_t value) {
    UserAreaBytes bytes;
    bytes.SetInt(0, value);
    doc.WriteDrawingBytes(field.Position, bytes.Bytes());
}

} // namespace

// Rows refer to one another by code: the B row 010, 001 is finish 001 of the part that the A row
// 010 names. DefaultMasterLines uses the same pairs, so a code changed here has to change there
// too.
std::vector<std::u16string> TakeoffFixture::DefaultCatalogRows() {
    return {
        u"D\t1\t内部仕上",
        u"D\t2\t外部仕上",
        u"C\t1F",
        u"C\t2F",
        u"H\t事務室",
        u"H\t会議室",
        u"H\t倉庫",
        u"A\t010\t床",
        u"A\t020\t巾木",
        u"A\t030\t壁",
        u"A\t040\t天井",
        u"A\t060\t器具",
        u"B\t010\t001\t床\tフローリング\t厚15\t㎡\t2",
        u"B\t020\t001\t巾木\tソフト巾木\tH60\tｍ\t1",
        u"B\t030\t001\t壁\tビニルクロス\t準不燃\t㎡\t3",
        u"B\t040\t001\t天井\t化粧石膏ボード\t厚9.5\t㎡\t2",
        u"B\t060\t001\t器具\t照明器具\t\t箇所\t4",
        u"I\t010",
        u"G\t020",
        u"E\t030",
        u"J\t040",
        u"F\tWD1\t片開き扉\t900\t2000\t0\t1\t0\t0\t0\t",
    };
}

// The first line is the master's name, which is also a room name (H row) of the catalogue. Each
// line after it picks a part and finish that exist there as a B row, such as 020 and 001 for the
// skirting.
std::vector<std::u16string> TakeoffFixture::DefaultMasterLines() {
    // Chosen, part, finish, colour, line type, width, hatch, density, angle, mark, layer set,
    // memo, height, factor.
    return {
        u"事務室",
        u" True\t010\t001\t3\t0\t1\tなし\t普通\t0\t1\t1\t\t0\t0",
        u" True\t020\t001\t5\t0\t2\tなし\t普通\t0\t1\t1\t\t0\t0",
        u" True\t030\t001\t2\t0\t2\tなし\t普通\t0\t1\t1\t\t0\t0",
        u" True\t040\t001\t4\t0\t1\tなし\t普通\t0\t1\t1\t\t0\t0",
        u" True\t060\t001\t1\t0\t1\tなし\t普通\t0\t1\t1\t\t0\t0",
    };
}

// A character outside the code page fails the running test but does not stop the loop, so the
// caller still gets bytes for every line. An empty list gives an empty string.
std::string TakeoffFixture::Cp932Lines(const std::vector<std::u16string>& lines) {
    std::string bytes;
    for (const std::u16string& line : lines) {
        bool ok = true;
        bytes += cp932::FromWide(line, &ok);
        EXPECT_TRUE(ok) << "not in code page 932: " << cp932::Utf8FromWide(line);
        bytes += "\r\n";
    }
    return bytes;
}

TakeoffFixture::TakeoffFixture() : TakeoffFixture(Options{}) {}

// The order matters: the folders and master files must exist before the catalogue is loaded from
// them, and old program state is cleared before this drawing's names are set. The drawing itself
// comes last, its settings written into the document the harness already holds.
TakeoffFixture::TakeoffFixture(Options options) : m_options(std::move(options)) {
    static std::atomic<int> counter{0};
    // The process id keeps test programs running side by side apart, and the counter separates
    // fixtures within one process.
    m_root = std::filesystem::temp_directory_path() /
             ("tolvane-takeoff-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    m_program = m_root / "program";
    m_data = m_root / "drawings";
    // Process ids are reused, so a folder left by a run that died could bear the same name; its
    // files must not leak into this test.
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_program);
    std::filesystem::create_directories(m_data);

    // The program folder, as $TOLVANE_HOME names it, with its masters; the catalogue is read
    // from the drawing's folder, which takes a copy as the sample drawing's folder does.
    SetProgramFolder(m_program);
    // Encoded once and written twice, so both folders start with identical catalogues.
    const std::string catalog = Cp932Lines(m_options.CatalogRows);
    harness::WriteFile(m_program / "RLMMst.DAT", catalog);
    harness::WriteFile(m_data / "RLMMst.DAT", catalog);
    harness::WriteFile(m_program / "RLMST.DAT", Cp932Lines(m_options.MasterLines));

    // These globals are shared by every test in the process, so leftovers of an earlier one go
    // before anything new is set.
    ResetProgramState();
    mdlGlobal::g_sDrawingName = m_options.DrawingName;
    mdlGlobal::g_sDataFolder = WidePath(m_data);
    mdlGlobal::g_sDrawingFolder = WidePath(m_data);
    // A failed load marks the test as failed and construction goes on, since GoogleTest's ASSERT
    // macros return from the function and cannot be used in a constructor.
    EXPECT_TRUE(mdlCommon::LoadMasterCatalog(mdlGlobal::g_sDataFolder));
    mdlCommon::SetFormulaFieldStore(&g_clsFormulaStr());
    mdlMasterIO::InstallRoomItemLookup();

    // The drawing.
    CVelmoraCtrl& control = m_harness.Control();
    control.SetDrawArea(0.0, 0.0, SheetWidth * Scale, SheetHeight * Scale, 1.0 / Scale);
    // The view takes the same rectangle as the drawing area, so the whole sheet is in view at the
    // start.
    m_harness.Velmora().SetViewArea(0.0, 0.0, SheetWidth * Scale, SheetHeight * Scale);
    VelmoraDocumentControl& doc = Document();
    mdlDevelopTools::CreateLayerTable();
    mdlDevelopTools::ResetLayerStates();
    UserAreaBytes scale;
    scale.SetDouble(0, Scale);
    doc.WriteDrawingBytes(DrawingSettingsArea::Scale.Position, scale.Bytes());
    for (const RecordField& field :
         {DrawingSettingsArea::AreaDecimals, DrawingSettingsArea::AreaTermDecimals,
          DrawingSettingsArea::LengthDecimals, DrawingSettingsArea::LengthTermDecimals}) {
        // One option feeds all four settings, so totals and formula terms have the same number of
        // decimals.
        WriteSetting(doc, field, m_options.Decimals);
    }
    mdlGeneral::SetDrawingDisplayDefaults(doc);
    mdlCommon::WriteDrawingNameField(doc, m_options.DrawingName);
}

// The audit runs first, while the names, catalogue and lookups it may need are still in place; the
// resets follow. The harness and the plan are members, so they outlive this body and go only after
// it.
TakeoffFixture::~TakeoffFixture() {
    // TOLVANE_AUDIT_ALL=1: the takeoff audit at the end of every test that passed, its findings
    // printed (not failed): a sweep for what the audit finds in drawings it is not yet run on.
    if (std::getenv("TOLVANE_AUDIT_ALL") != nullptr && !::testing::Test::HasFailure() &&
        m_harness.Depth() == 0 && m_harness.Dialogs().PendingAnswers() == 0) {
        // Null when no test is running, for example when a fixture is destroyed outside a test
        // body; the report then shows "?".
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string test = info ? std::string(info->test_suite_name()) + "." + info->name()
                                      : std::string("?");
        // An exempted drawing is not audited at all, but its reason is printed so that the
        // omission stays visible in the output.
        if (!m_sweepExemption.empty()) {
            std::fprintf(stderr, "AUDIT-ALL left out %s: %s\n", test.c_str(),
                         m_sweepExemption.c_str());
        } else if (const auto findings = TakeoffAudit(*this); !findings.empty()) {
            std::fprintf(stderr, "AUDIT-ALL %s:\n%s", test.c_str(),
                         DescribeFindings(findings).c_str());
        }
    }
    ResetProgramState();
    mdlGlobal::g_sDrawingName.clear();
    mdlGlobal::g_sDataFolder.clear();
    mdlGlobal::g_sDrawingFolder.clear();
    mdlCommon::ResetCatalog();
    // The store and the lookup were installed by the constructor; both are taken out so that later
    // code does not reach them through this fixture's setup.
    mdlCommon::SetFormulaFieldStore(nullptr);
    mdlCommon::SetRoomItemLookup({});
    g_clsFormulaStr().ClearChashData();
    SetProgramFolder({});
    // The overload with an error code does not report a failed removal by throwing, which would
    // end the program if it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

VelmoraDocumentControl& TakeoffFixture::Document() {
    return m_harness.View().Document();
}

namespace {
// VT_SOURCE_DIR is fixed at build time, so the shipped files come from the source tree wherever
// the test is started.
std::filesystem::path ShippedFolder() {
    return std::filesystem::path(VT_SOURCE_DIR) / "data";
}
} // namespace

// Only the two line lists are replaced; the drawing name and the decimals keep their defaults. The
// lines are decoded here and encoded again when the constructor writes them.
TakeoffFixture::Options TakeoffFixture::ShippedOptions() {
    Options o;
    o.CatalogRows = cp932::ToWideLines(harness::ReadFile(ShippedFolder() / "RLMMst.DAT"));
    o.MasterLines = cp932::ToWideLines(harness::ReadFile(ShippedFolder() / "RLMST.DAT"));
    return o;
}

// Only the program folder changes. The catalogue in the drawing's folder and the one already
// loaded stay as the options made them, so a test that needs the shipped catalogue there starts
// from ShippedOptions.
void TakeoffFixture::InstallShippedFiles(const std::vector<std::string>& missing) const {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(ShippedFolder())) {
        const std::string name = entry.path().filename().string();
        if (std::find(missing.begin(), missing.end(), name) == missing.end()) {
            // Overwriting is needed because the constructor has already written RLMMst.DAT and
            // RLMST.DAT here; without it the copy would throw.
            fs::copy_file(entry.path(), m_program / name, fs::copy_options::overwrite_existing);
        } else {
            // Takes away a master the constructor wrote, as with "RLMST.DAT" in the list; a name
            // not present is no error.
            fs::remove(m_program / name);
        }
    }
}

std::filesystem::path TakeoffFixture::DrawingFilePath() const {
    return m_data / cp932::Utf8FromWide(m_options.DrawingName + u".QDX");
}

// Only builds the path, whether or not the file exists yet: the default name gives RLMData図面1.dat.
std::filesystem::path TakeoffFixture::TakeoffFilePath() const {
    return m_data / cp932::Utf8FromWide(u"RLMData" + m_options.DrawingName + u".dat");
}

void TakeoffFixture::WriteProgramFile(const std::u16string& name, const std::string& bytes) const {
    harness::WriteFile(m_program / cp932::Utf8FromWide(name), bytes);
}

// Called at both ends of a fixture's life, so a test neither inherits state nor passes it on.
// Module state added to the program that outlasts a command belongs here as well.
void TakeoffFixture::ResetProgramState() {
    ResetCurrentRoomValues();
    mdlDevelopTools::ResetModuleState();
    mdlDevelopTools::ResetSelectModeStack();
    mdlDevelopTools::SetViewToggleSource({});
    mdlGlobal::ResetAreaInput();
    mdlGlobal::ResetPlusMinusInput();
    mdlGlobal::ResetMarkList();
    mdlGlobal::ResetCreatedElementList();
    mdlRoomPlusMinus::ResetModuleState();
    frmCmdRoomDataSet::ResetModuleState();
    g_clsFormulaStr().ClearChashData();
    // A drawing file an earlier fixture saved as or opened stays bound and locked in the
    // program's state: its path (in a folder since removed) would be the file a later save
    // or renumbering writes.
    mdlDevelopTools::UnlockDrawingFile();
    mdlGlobal::g_sDrawingFile.clear();
    mdlGlobal::g_sUnsavedImportFolder.clear();
}

} // namespace takeofftest
