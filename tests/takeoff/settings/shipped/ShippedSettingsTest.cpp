// The system.ini the program ships with, as a new user meets it: every settings dialog opens
// on it and confirms with OK without a single change or message, confirming changes none of
// its values, and the feedback colours it gives show on its background.
#include "harness/CommandHarness.h"

#include "settings/frmAutoSave.h"
#include "settings/frmCmdEnvSet.h"
#include "settings/frmCmdRefOption.h"
#include "settings/frmFileSnapSetting.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"

#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using forms::FormDriver;

// Each test works on its own temporary program folder holding a copy of the shipped system.ini, so
// whatever a dialog writes lands in the copy and not in the source tree. The tests then compare
// that copy with what it held before, either as parsed values through Defaults or as raw text
// through SystemIni.
class ShippedSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id separates test programs running side by side, the counter the tests
        // within one process.
        m_folder = fs::temp_directory_path() / ("tolvane-shipped-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(counter++));
        // A folder left by an earlier run with the same process id would make copy_file throw, as
        // it does not overwrite by default.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        fs::copy_file(fs::path(VT_SOURCE_DIR) / "data" / "system.ini", m_folder / "system.ini");
        SetProgramFolder(m_folder);
        mdlCommon::SetMainWindowSettingsSink({});
        frmCmdEnvSet::SetLegendMenuSink([](bool) {});
        // Taken after the copy and before any dialog opens, so it is the baseline for the byte
        // comparison.
        m_shipped = SystemIni();
    }
    void TearDown() override {
        frmCmdEnvSet::SetLegendMenuSink({});
        // The program folder is reset before its directory goes, so the setting does not outlive
        // the directory.
        SetProgramFolder({});
        std::error_code ec;
        // With the error code passed, a folder that cannot be deleted does not throw out of
        // TearDown.
        fs::remove_all(m_folder, ec);
    }
    std::string SystemIni() const {
        // Binary mode keeps line endings as they are, so a changed line ending counts as a
        // difference too.
        std::ifstream in(m_folder / "system.ini", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Parses the file anew on each call, so a call before and one after a dialog show what the
    // dialog wrote.
    UserAreaBytes Defaults() const {
        UserAreaBytes area;
        EXPECT_TRUE(
            mdlCommon::LoadDrawingDefaultsInto(area, m_folder / "system.ini", u"IPAGothic"));
        return area;
    }

    takeofftest::CommandHarness m_harness;
    fs::path m_folder;
    std::string m_shipped;
};

// The palette entry of a colour index, as the control holds it (0x00BBGGRR).
unsigned PaletteColor(CVelmoraCtrl& control, int index) {
    // The entries are read as decimal text. An index out of range or an entry that is no number
    // gives 0, which is black.
    const QStringList entries = control.GetColorPallets().split(QLatin1Char(','));
    return index >= 0 && index < entries.size() ? entries[index].trimmed().toUInt() : 0u;
}

// Sums the differences of the three colour channels, from 0 for equal colours to 765 for black
// against white; the top byte is ignored. 0x0000FF against 0x000000 gives 255.
int Distance(unsigned a, unsigned b) {
    int sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        sum +=
            std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    }
    return sum;
}

TEST_F(ShippedSettingsTest, EnvironmentDialogConfirmsTheShippedValuesInBothModes) {
    const UserAreaBytes before = Defaults();
    // System mode, through its menu command: OK without a change writes the same values.
    m_harness.Dialogs().AnswerForm("frmCmdEnvSet", [](FormDriver& d) {
        EXPECT_EQ(d.Text("cmbAreaBeam"), u"2");
        EXPECT_EQ(d.Text("cmbLengthCalBeam"), u"2");
        d.Click("cmdOK");
        EXPECT_FALSE(d.GetForm().isVisible()) << "OK refused the shipped values";
    });
    m_harness.Start(87);
    EXPECT_EQ(m_harness.Depth(), 0);
    const UserAreaBytes after = Defaults();
    // Compares the parsed values, not the file's text, so a different layout of the same values
    // would pass.
    EXPECT_EQ(after.Bytes(), before.Bytes());

    // Drawing mode on a new drawing that took the shipped defaults.
    mdlCommon::LoadDrawingDefaults(m_harness.View().Document());
    // Read after the defaults are loaded and before the dialog opens, so only the dialog can
    // account for a difference.
    const UserAreaBytes drawing = m_harness.View().Document().ReadDrawingArea();
    m_harness.Dialogs().AnswerForm("frmCmdEnvSet", [](FormDriver& d) {
        d.Click("cmdOK");
        EXPECT_FALSE(d.GetForm().isVisible()) << "OK refused the shipped values";
    });
    frmCmdEnvSet::Open(false);
    EXPECT_EQ(m_harness.View().Document().ReadDrawingArea().Bytes(), drawing.Bytes());
    EXPECT_TRUE(m_harness.Dialogs().Messages().empty());
}

TEST_F(ShippedSettingsTest, SmallSettingsDialogsConfirmTheShippedFileUnchanged) {
    struct Case {
        const char* Form;
        const char* Ok;
        // Holds the dialog's whole life from Load to Unload, because each case has a form class of
        // its own.
        std::function<void()> Open;
    };
    const Case cases[] = {
        {"frmAutoSave", "cmdOK",
         [] {
             frmAutoSave dialog;
             dialog.Load();
             dialog.ShowModal();
             dialog.Unload();
         }},
        {"frmFileSnapSetting", "cmdOk",
         [] {
             frmFileSnapSetting dialog;
             dialog.Load();
             dialog.ShowModal();
             dialog.Unload();
         }},
        {"frmCmdRefOption", "cmdRet(0)",
         [] {
             frmCmdRefOption dialog;
             dialog.Load();
             dialog.ShowModal();
             dialog.Unload();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Form);
        // The answer is queued before Open, since ShowModal needs it while the dialog is up.
        m_harness.Dialogs().AnswerForm(c.Form, [&](FormDriver& d) { d.Click(c.Ok); });
        c.Open();
        EXPECT_TRUE(m_harness.Dialogs().Messages().empty());
        // The copy is not restored between cases, so a change made by one dialog also fails the
        // cases after it.
        EXPECT_EQ(SystemIni(), m_shipped);
    }
}

TEST_F(ShippedSettingsTest, ShippedDefaultsAreUsable) {
    namespace A = DrawingSettingsArea;
    const UserAreaBytes area = Defaults();
    for (const RecordField& digits :
         {A::AreaDecimals, A::AreaTermDecimals, A::LengthDecimals, A::LengthTermDecimals}) {
        EXPECT_EQ(area.GetInt(digits.Position), 2) << digits.Position;
    }
    // Rubber band, cursor and selection must stand out from the background of the view.
    mdlCommon::LoadDrawingDefaults(m_harness.View().Document());
    CVelmoraCtrl& control = m_harness.Control();
    // The control gives its colours as palette indices, which must be looked up before they can be
    // compared.
    const unsigned back = PaletteColor(control, control.GetBackColor());
    for (const int index :
         {control.GetRubberColor(), control.GetCursorColor(), control.GetSelectColor()}) {
        // 255 is one channel fully apart, or for example 85 in each of the three.
        EXPECT_GE(Distance(PaletteColor(control, index), back), 255) << "colour " << index;
    }
    // Takeoff figures, room outlines and marks also draw on that background.
    for (const RecordField& color : {A::RoomLineColor, A::LengthLineColor, A::AreaColor}) {
        EXPECT_GE(Distance(PaletteColor(control, area.GetInt(color.Position)), back), 255)
            << color.Position;
    }
}

} // namespace
