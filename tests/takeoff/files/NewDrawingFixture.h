// The fixture of the new-drawing tests: a program folder with the shipped system.ini and
// catalogue, a
// named drawing "OLD" of one line in the view, and the answers to the dialogs of command 94.
#pragma once

#include "harness/CommandHarness.h"

#include "files/clsCmdFileOpenNEW.h"

#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/mdlDevelopTools.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

namespace newdrawingtest {

namespace fs = std::filesystem;
using forms::FormDriver;

// Four lines in DXF colours 1, 7, 100 and 252, then a text in colour 3.
inline std::string FixtureDxf() {
    // Group 8 is the layer, 62 the colour, 10/20/30 and 11/21/31 the end points. y moves up 10 a
    // pass, so the second line, colour 7, runs from (0, 10) to (100, 10) and the fourth lies at y
    // = 30.
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    int y = 0;
    for (const char* color : {"1", "7", "100", "252"}) {
        dxf += "0\nLINE\n8\nWALL\n62\n" + std::string(color) + "\n10\n0.0\n20\n" +
               std::to_string(y) + ".0\n30\n0.0\n11\n100.0\n21\n" + std::to_string(y) +
               ".0\n31\n0.0\n";
        y += 10;
    }
    // The text stands on its own layer NOTE at (5, 50), 2.5 high, above the topmost line, so the
    // file yields two layers and five entities.
    dxf += "0\nTEXT\n8\nNOTE\n62\n3\n10\n5.0\n20\n50.0\n30\n0.0\n40\n2.5\n1\nABC\n";
    dxf += "0\nENDSEC\n0\nEOF\n";
    return dxf;
}

// What Elements() reads back for one live element.
struct Attr {
    std::int32_t Type = 0;
    std::int16_t Color = 0; // the text colour for texts and annotation strings
    std::int16_t Layer = 0;
};

// The environment variable wins over the path compiled in. Only an unset variable falls back: one
// set to nothing gives an empty path.
inline fs::path TestData() {
    const char* env = std::getenv("VT_TESTDATA_DIR");
    return fs::path(env ? env : VT_TESTDATA_DIR);
}

class FileOpenNewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, the counter the tests
        // within one process, so each SetUp starts with a folder of its own.
        static std::atomic<int> counter{0};
        m_folder = fs::temp_directory_path() / ("tolvane-newcad-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(counter++));
        fs::create_directories(m_folder);
        // The shipped settings and catalogue, as the program folder holds them once installed.
        for (const char* name : {"system.ini", "RLMMst.DAT"}) {
            fs::copy_file(fs::path(VT_SOURCE_DIR) / "data" / name, m_folder / name);
        }
        SetProgramFolder(m_folder);
        mdlDevelopTools::CreateLayerTable();
        mdlGlobal::g_sDrawingName = u"OLD";
        // The two flags start out different, so a value carried over from the new drawing's flag
        // to the current one shows; ExpectOldDrawingKept relies on this one staying false.
        mdlGlobal::g_bNeedScaleCorrection = false;
        mdlGlobal::g_bNewNeedScaleCorrection = true;
        m_oldLine = m_h.AddLine(0, 0, 1, 1);
        m_dxf = Write("plan.dxf", FixtureDxf());
    }
    void TearDown() override {
        mdlGlobal::g_sDrawingName.clear();
        mdlGlobal::g_bNeedScaleCorrection = false;
        mdlGlobal::g_bNewNeedScaleCorrection = false;
        // The program folder and the globals outlive the test object, so they are put back before
        // the folder is deleted.
        SetProgramFolder({});
        std::error_code ec;
        // With the error code passed, a folder that can't be removed doesn't throw out of the
        // teardown.
        fs::remove_all(m_folder, ec);
    }

    std::u16string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = m_folder / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.u16string();
    }

    CVelmoraCtrl& C() { return m_h.Control(); }

    std::int16_t LayerNo(const std::u16string& name) {
        // Stays -1 if the lookup leaves it untouched.
        std::int16_t layer = -1;
        bool a = false, v = false, s = false;
        m_h.Velmora().GetLayerNameInfo(name, layer, a, v, s);
        return layer;
    }

    std::vector<Attr> Elements() {
        std::vector<Attr> out;
        for (std::int32_t n : m_h.Velmora().LiveElementNumbers()) {
            const auto e = C().GetDrawElement(n);
            Attr a;
            a.Type = e->GetType();
            std::int16_t lt = 0, lw = 0;
            double f = 0;
            e->GetAttr(a.Color, lt, lw, f, a.Layer);
            // For these two types the colour GetAttr gave is replaced by the text colour, read by
            // making the element's attributes the current ones. The push and pop keep the
            // control's own attributes as they were for the next element and for the test.
            if (a.Type == 10 || a.Type == 11) {
                C().PushAttr();
                C().SetElmAttr(n);
                a.Color = C().GetTextColor();
                C().PopAttr();
            }
            out.push_back(a);
        }
        return out;
    }

    // Command 94 with the file chosen and the import kind answered (0 base, 1 auxiliary
    // lines, -1 Cancel).
    void Import(const std::u16string& path, int kind, std::int16_t command = 94) {
        // Both answers are queued before the command starts, because its dialogs come up while
        // Start runs.
        m_h.Dialogs().AnswerFileDialog({path});
        m_h.Dialogs().AnswerForm("frmFileOpen", [kind](FormDriver& d) {
            // Checked before anything is chosen, on the Cancel path too: the dialog must open with
            // auxiliary lines preselected.
            EXPECT_TRUE(d.Find("optSelect(1)")->property("checked").toBool());
            if (kind < 0) {
                d.Click("cmdCancel");
                return;
            }
            d.SetChecked(kind == 0 ? "optSelect(0)" : "optSelect(1)", true);
            d.Click("cmdOk");
        });
        m_h.Start(command);
    }

    // The save question of the named drawing "OLD", answered 保存 or 保存しない.
    void AnswerSaveOffer(bool ok) {
        m_h.Dialogs().AnswerForm("frmSaveCheck", [ok](FormDriver& d) {
            // The name in the question comes from SetUp, so this holds only while the drawing is
            // still called OLD.
            EXPECT_EQ(d.Text("lblText"), u"現在の図面「OLD」を保存します。よろしいですか？");
            d.Click(ok ? "cmdOK" : "cmdNo");
        });
    }

    void ExpectOldDrawingKept() {
        EXPECT_FALSE(m_h.IsDeleted(m_oldLine));
        // With the old line alive, a count of 1 also rules out additions: an import of m_dxf that
        // left entities behind would raise it.
        EXPECT_EQ(m_h.LiveElementCount(), 1);
        EXPECT_EQ(mdlGlobal::g_sDrawingName, u"OLD");
        EXPECT_FALSE(mdlGlobal::g_bNeedScaleCorrection);
        EXPECT_EQ(m_h.Depth(), 0);
    }

    // Built before SetUp and destroyed after TearDown, so the harness exists before the program
    // folder is set and still after it is gone.
    takeofftest::CommandHarness m_h;
    fs::path m_folder;
    std::int32_t m_oldLine = 0;
    std::u16string m_dxf;
};

} // namespace newdrawingtest
