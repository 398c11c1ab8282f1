// The basic information command driven through its dialog: what OK stores and where, the
// checks of OK in their order, the mode lock once rooms exist, and the page image of an
// import taken back on Cancel.
#include "harness/CommandHarness.h"

#include "settings/clsCmdBaseDataSet.h"
#include "settings/frmCmdBaseDataSet.h"

#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlCommonStartupDrawing.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/text/Cp932.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using forms::FormDriver;

// Each test queues its dialog answers first and then starts the command, since the form handler
// runs while Start is still executing; what was stored is checked once Start has returned.
class BasicInfoTest : public ::testing::Test {
protected:
    // Process id plus a counter gives each test its own folder, so tests running in parallel
    // processes cannot see each other's ZUMEN01.DAT. The folder is removed before it is created
    // because a process id can recur and leave old files under the same name.
    void SetUp() override {
        static std::atomic<int> counter{0};
        m_folder = fs::temp_directory_path() / ("tolvane-basic-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(counter++));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        SetProgramFolder(m_folder);
        mdlDevelopTools::CreateLayerTable();
        // These globals outlive a test, so each one starts from known values. "OLD" is what the
        // refusal test expects to find untouched, and false and 0 keep the import behaviour off
        // until a test turns it on.
        mdlGlobal::g_sConstructionName = u"SITE1";
        mdlGlobal::g_sDrawingName = u"OLD";
        mdlGlobal::g_bNewNeedScaleCorrection = false;
        mdlGlobal::g_nImportImageElmNo = 0;
        mdlCommon::StartupHost host;
        // This callback and the mode sink below capture the fixture by this, so both must be
        // replaced before the fixture is destroyed.
        host.SetCaption = [this](const std::u16string& caption) { m_caption = caption; };
        mdlCommon::SetStartupHost(std::move(host));
        clsCmdBaseDataSet::SetModeButtonsSink(
            [this](std::int16_t mode) { m_modes.push_back(mode); });
    }
    // Detaches the callbacks while m_caption and m_modes still exist. m_harness is declared before
    // them and therefore destroyed after them, so a late call from it would otherwise write to
    // dead members.
    void TearDown() override {
        clsCmdBaseDataSet::SetModeButtonsSink({});
        mdlCommon::SetStartupHost({});
        SetProgramFolder({});
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    // Reads the document again on every call, so a result kept from before a command can be
    // compared with one taken after it.
    UserAreaBytes Area() { return m_harness.View().Document().ReadDrawingArea(); }
    void SetArea(const UserAreaBytes& area) { m_harness.View().Document().WriteDrawingArea(area); }

    // Binary mode keeps the CR LF pairs as they are on disk. A missing file gives an empty string.
    std::string Zumen() const {
        std::ifstream in(m_folder / "ZUMEN01.DAT", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    takeofftest::CommandHarness m_harness;
    fs::path m_folder;
    std::u16string m_caption;
    std::vector<std::int16_t> m_modes;
};

TEST_F(BasicInfoTest, LoadShowsTheAreaAndOkStoresEveryBoundValue) {
    UserAreaBytes area;
    // Differs on purpose from the global SITE1: the dialog must show the global name, and OK must
    // replace STORED with it.
    area.SetStr(DrawingSettingsArea::ConstructionName.Position, u"STORED");
    area.SetStr(DrawingSettingsArea::DrawingName.Position, u"PLAN1");
    area.SetDouble(DrawingSettingsArea::StoreyHeight.Position, 2750.5);
    area.SetStr(DrawingSettingsArea::Memo.Position, u"旧メモ");
    SetArea(area);

    m_harness.Dialogs().AnswerForm("frmCmdBaseDataSet", [this](FormDriver& d) {
        EXPECT_EQ(m_harness.Prompt(), u"図面の基本情報を設定します");
        EXPECT_EQ(d.GetForm().windowTitle(), QStringLiteral("基本情報"));
        EXPECT_EQ(d.Text("txtConstructionName"), u"SITE1");
        EXPECT_FALSE(d.Find("txtConstructionName")->isEnabled());
        EXPECT_EQ(d.Text("txtDrawName"), u"PLAN1");
        EXPECT_EQ(d.Text("txtHeight"), u"2750.5");
        EXPECT_EQ(d.Text("txtMemo"), u"旧メモ");
        // Runs only when the variable is set, and before the edits below, so the picture shows the
        // values as loaded.
        if (const char* dir = std::getenv("VT_SCREENSHOT_DIR")) {
            d.GetForm().grab().save(QString::fromLocal8Bit(dir) + "/frmCmdBaseDataSet.png");
        }
        d.SetText("txtDrawName", u"図面２");
        d.SetText("txtHeight", u"2800");
        d.SetText("txtMemo", u"一行目\n二行目");
        d.SetChecked("optElevational", true);
        d.Click("cmdOK");
    });
    m_harness.Start(83);

    EXPECT_EQ(m_harness.Depth(), 0);
    const UserAreaBytes after = Area();
    EXPECT_EQ(ReadStr(after, DrawingSettingsArea::ConstructionName), u"SITE1");
    EXPECT_EQ(ReadStr(after, DrawingSettingsArea::DrawingName), u"図面２");
    EXPECT_EQ(ReadDouble(after, DrawingSettingsArea::StoreyHeight), 2800.0);
    EXPECT_EQ(ReadStr(after, DrawingSettingsArea::Memo), u"一行目\n二行目");
    EXPECT_EQ(ReadInt(after, DrawingSettingsArea::DrawingMode), 1);
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"図面２");
    EXPECT_EQ(m_caption, u"Tolvane : 図面２.QDX");
    // Construction name first, then drawing name, each ended by CR LF and encoded in CP932.
    EXPECT_EQ(Zumen(), cp932::FromWide(u"SITE1\r\n図面２\r\n"));
    EXPECT_EQ(m_modes, std::vector<std::int16_t>{1});
}

TEST_F(BasicInfoTest, OkRefusesOneFaultAtATimeAndWritesNothing) {
    // One set of inputs with the message and the focused control expected for it. memo comes last
    // with a default so that rows about the other fields can leave it out.
    struct Case {
        std::u16string name;
        std::u16string height;
        std::u16string message;
        QString focus;
        std::u16string memo = {};
    };
    // Rows with two faults pin the order of the checks. Empty name and empty height report the
    // name; "A/B" with "abc" reports the height, so the number check comes before the forbidden
    // characters. Twenty two-byte characters make 40 bytes against the 39 allowed.
    const Case cases[] = {
        {u"", u"", u"図面名の入力は必須です", "txtDrawName"},
        {u"   ", u"2800", u"図面名の入力は必須です", "txtDrawName"},
        {u"PLAN", u"", u"階高の入力は必須です", "txtHeight"},
        {u"PLAN", u"高い", u"階高は数値で入力して下さい", "txtHeight"},
        {u"A/B", u"abc", u"階高は数値で入力して下さい", "txtHeight"},
        {u"A/B", u"2800", u"図面名に禁止文字が使用されています", "txtDrawName"},
        {u"A／B", u"2800", u"図面名に禁止文字が使用されています", "txtDrawName"},
        // The fields hold 39 and 85 bytes: one more is refused, never cut.
        {std::u16string(20, u'名'), u"2800", u"図面名が既定の文字数を超えています", "txtDrawName"},
        {u"PLAN", u"2800", u"備考が既定の文字数を超えています", "txtMemo",
         std::u16string(86, u'x')},
        // The storey height is the rooms' default ceiling: a height they can take, or 0 for
        // none known yet.
        {u"PLAN", u"-2400", u"0以上の数値を入力して下さい。", "txtHeight"},
        {u"PLAN", u"1e300", u"設定値の範囲は0～100000です。", "txtHeight"},
        {u"PLAN", u"0.0000001", u"0より大きい数値を入力して下さい。", "txtHeight"},
        // One line of what reads back as typed.
        {u"PLAN\t2", u"2800", u"図面名に使用できない文字「U+0009」が含まれています。",
         "txtDrawName"},
        {u"PLAN", u"2800", u"備考に使用できない文字「¥」が含まれています。", "txtMemo", u"単価¥"},
    };
    UserAreaBytes area;
    area.SetStr(DrawingSettingsArea::DrawingName.Position, u"KEEP");
    SetArea(area);
    // Read back after the write, so the later comparison is between two reads of the document.
    const UserAreaBytes before = Area();
    for (const Case& c : cases) {
        SCOPED_TRACE(cp932::Utf8FromWide(c.message) + " for '" + cp932::Utf8FromWide(c.name) + "'");
        auto& dialogs = m_harness.Dialogs();
        // The reference captures are sound because the handler runs inside Start, within the same
        // loop pass.
        dialogs.AnswerForm("frmCmdBaseDataSet", [&](FormDriver& d) {
            d.SetText("txtDrawName", c.name);
            d.SetText("txtHeight", c.height);
            d.SetText("txtMemo", c.memo);
            d.Click("cmdOK");
            // The refused OK leaves the form open with the focus on the faulty field, so the
            // handler has to press Cancel to end the command.
            EXPECT_TRUE(d.IsShown());
            EXPECT_EQ(QApplication::focusWidget(), d.Find(c.focus));
            d.Click("cmdCancel");
        });
        dialogs.AnswerMsgBox(forms::vbOK, c.message);
        // Messages pile up over the cases, so the count is taken relative to this one. Exactly one
        // more proves that OK stops at the first fault.
        const std::size_t shown = dialogs.Messages().size();
        m_harness.Start(83);
        ASSERT_EQ(dialogs.Messages().size(), shown + 1);
        EXPECT_EQ(dialogs.Messages().back().m_Title, u"Check");
        EXPECT_EQ(Area().Bytes(), before.Bytes());
        EXPECT_EQ(mdlGlobal::g_sDrawingName, u"OLD");
        EXPECT_FALSE(fs::exists(m_folder / "ZUMEN01.DAT"));
    }
    // Cancel still lays out the buttons of the drawing's mode.
    EXPECT_EQ(m_modes.size(), std::size(cases));
}

TEST_F(BasicInfoTest, RoomsLockTheModeAndAnImportOpensWithoutAName) {
    UserAreaBytes area;
    area.SetStr(DrawingSettingsArea::DrawingName.Position, u"PLAN1");
    area.SetInt(DrawingSettingsArea::DrawingMode.Position, 1);
    SetArea(area);
    const std::int16_t room = mdlDevelopTools::LayerNoOfName(u"Room");
    ASSERT_GE(room, 0);
    const std::int32_t line = m_harness.AddLine(0, 0, 100, 0);
    // A plain line on the Room layer is enough to lock the mode options; no complete room has to
    // be built.
    m_harness.Control().AttrDirectChange(line, -1, -1, -1, room);
    // With this flag set the name box opens empty although PLAN1 is stored; the first test has it
    // false and sees the stored name.
    mdlGlobal::g_bNewNeedScaleCorrection = true;

    m_harness.Dialogs().AnswerForm("frmCmdBaseDataSet", [](FormDriver& d) {
        EXPECT_EQ(d.Text("txtDrawName"), u"");
        EXPECT_FALSE(d.Find("optPlane")->isEnabled());
        EXPECT_FALSE(d.Find("optElevational")->isEnabled());
        d.SetText("txtDrawName", u"NEW");
        d.SetText("txtHeight", u"3000");
        d.Click("cmdOK");
    });
    m_harness.Start(83);
    // Neither option was touched, so the locked dialog must write back the stored mode 1 and not
    // fall to 0.
    EXPECT_EQ(ReadInt(Area(), DrawingSettingsArea::DrawingMode), 1);
    EXPECT_EQ(ReadStr(Area(), DrawingSettingsArea::DrawingName), u"NEW");
    EXPECT_EQ(m_modes, std::vector<std::int16_t>{1});
}

TEST_F(BasicInfoTest, CancelAfterAnImportDeletesThePageImageOnce) {
    // An ordinary line can stand in for the page image, because the command finds it by the
    // element number in the global.
    const std::int32_t image = m_harness.AddLine(0, 0, 100, 100);
    const std::int32_t other = m_harness.AddLine(0, 0, 50, 0);
    mdlGlobal::g_nImportImageElmNo = image;
    // The first Cancel deletes the image and resets the number to 0; the second must then find
    // nothing to delete and leave the other line alone.
    for (int run = 0; run < 2; ++run) {
        m_harness.Dialogs().AnswerForm("frmCmdBaseDataSet",
                                       [](FormDriver& d) { d.Click("cmdCancel"); });
        m_harness.Start(83);
    }
    EXPECT_TRUE(m_harness.IsDeleted(image));
    EXPECT_FALSE(m_harness.IsDeleted(other));
    EXPECT_EQ(mdlGlobal::g_nImportImageElmNo, 0);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(m_modes, (std::vector<std::int16_t>{0, 0}));
}

// The accepted side of the length limits: 19 two-byte characters take 38 bytes, and one more would
// need 40. The memo fills its 85 bytes exactly.
TEST_F(BasicInfoTest, TextsThatFillTheirFieldsAreKeptWhole) {
    const std::u16string name(19, u'名'); // 38 bytes of the 39 the field holds
    m_harness.Dialogs().AnswerForm("frmCmdBaseDataSet", [&](FormDriver& d) {
        d.SetText("txtDrawName", name);
        d.SetText("txtHeight", u"2800");
        d.SetText("txtMemo", std::u16string(85, u'x'));
        d.Click("cmdOK");
    });
    m_harness.Start(83);
    const UserAreaBytes after = Area();
    EXPECT_EQ(ReadStr(after, DrawingSettingsArea::DrawingName), name);
    EXPECT_EQ(ReadDouble(after, DrawingSettingsArea::StoreyHeight), 2800.0);
    EXPECT_EQ(ReadStr(after, DrawingSettingsArea::Memo), std::u16string(85, u'x'));
    // No mode was stored and no option chosen, so OK writes 0.
    EXPECT_EQ(ReadInt(after, DrawingSettingsArea::DrawingMode), 0);
    EXPECT_EQ(mdlGlobal::g_sDrawingName, name);
}

} // namespace
