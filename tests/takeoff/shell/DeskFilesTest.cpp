// The drawing file dialogs open among the drawings, never in the folder the program happened
// to be started from: in the data folder used last (kept from one run to the next), before any
// in the program folder's sample drawings. And the main window's caption reads "Tolvane : "
// and the file name after every open, new drawing and save-as.
#include "MainWindowFixture.h"

#include "document/CatalogFile.h"
#include "document/ProgramFolder.h"
#include "document/mdlCommonSettings.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"
#include "shell/frmMain.h"
#include "shell/mdlMain.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"

#include <QAction>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using mainwindowtest::MainWindowFixture;

namespace fs = std::filesystem;

namespace deskfilestest {
namespace {

class DeskFiles : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The program is started from a folder that has nothing to do with drawings.
        fs::create_directories(Folder() / "started-here");
        m_startedFrom = fs::current_path();
        fs::current_path(Folder() / "started-here");
    }
    void TearDown() override {
        fs::current_path(m_startedFrom);
        MainWindowFixture::TearDown();
    }

    // The start-up without a command line, as a new process makes it, its file dialog
    // cancelled; the folder the dialog opened in.
    std::u16string StartWithoutArguments() {
        mdlGlobal::g_sDrawingName.clear();
        mdlGlobal::g_sDataFolder.clear();
        mdlGlobal::g_sDrawingFolder.clear();
        m_seam.CancelFileDialog();
        const std::size_t before = m_seam.FileDialogs().size();
        m_window.reset(mdlMain::StartUp(Shipped(), {}));
        EXPECT_NE(m_window, nullptr);
        EXPECT_EQ(m_seam.FileDialogs().size(), before + 1);
        return m_seam.FileDialogs().empty() ? std::u16string()
                                            : m_seam.FileDialogs().back().m_InitDir;
    }

    void Trigger(const char* item) {
        QAction* action = m_window->MenuItem(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }

    // The folder the last file dialog opened in.
    std::u16string LastDialogFolder() const {
        return m_seam.FileDialogs().empty() ? std::u16string()
                                            : m_seam.FileDialogs().back().m_InitDir;
    }

    std::u16string Caption() const { return m_window->windowTitle().toStdU16String(); }

    // A site folder holding a copy of the sample drawing as PLAN1.QDX.
    fs::path MakeSite() {
        const fs::path site = Folder() / "site1";
        fs::create_directories(site);
        fs::copy_file(mdlMain::SampleDrawingPath(), site / "PLAN1.QDX");
        fs::copy_file(Shipped() / "RLMMst.DAT", site / "RLMMst.DAT");
        return site;
    }

    // Closes the main window; the drawing, which differs from its file, is not saved.
    void CloseWindow(const std::u16string& drawingName) {
        AnswerSaveCheck(u"現在の図面「" + drawingName + u"」を保存します。よろしいですか？", false);
        EXPECT_TRUE(m_window->close());
        m_window.reset();
    }

    static std::string Bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    fs::path m_startedFrom;
};

TEST_F(DeskFiles, TheFirstStartOpensItsDialogAmongTheSampleDrawings) {
    EXPECT_EQ(StartWithoutArguments(), WidePath(Folder() / "Sample"));
    // Save-as before any drawing was opened starts there too.
    m_seam.CancelFileDialog();
    Trigger("mnuFileSaveNew");
    EXPECT_EQ(LastDialogFolder(), WidePath(Folder() / "Sample"));
}

TEST_F(DeskFiles, CaptionAfterOpenSaveAsAndNewAndTheNextStartInTheLastDataFolder) {
    StartWithoutArguments();
    const fs::path site = MakeSite();

    // Open.
    m_seam.AnswerFileDialog({WidePath(site / "PLAN1.QDX")});
    Trigger("mnuFileOpenQDX");
    EXPECT_EQ(Caption(), u"Tolvane : PLAN1.QDX");
    EXPECT_EQ(LastDialogFolder(), WidePath(Folder() / "Sample"));

    // Save-as: its dialog starts in the drawing's folder, and the caption has the same form.
    m_seam.AnswerFileDialog({WidePath(site / "PLAN3.QDX")});
    Trigger("mnuFileSaveNew");
    ASSERT_TRUE(fs::exists(site / "PLAN3.QDX"));
    EXPECT_EQ(LastDialogFolder(), WidePath(site));
    EXPECT_EQ(Caption(), u"Tolvane : PLAN3.QDX");

    // A new blank drawing has no file until the basic information names it.
    std::u16string captionMeanwhile;
    m_seam.AnswerForm("frmCmdBaseDataSet", [&](forms::FormDriver& d) {
        captionMeanwhile = Caption();
        d.SetText(QStringLiteral("txtDrawName"), u"NEW1");
        d.SetText(QStringLiteral("txtHeight"), u"2800");
        d.Click(QStringLiteral("cmdOK"));
    });
    Trigger("mnuFileOpenEmpty");
    EXPECT_EQ(captionMeanwhile, u"Tolvane");
    EXPECT_EQ(Caption(), u"Tolvane : NEW1.QDX");
    CloseWindow(u"NEW1");

    // The next start, again from elsewhere, opens its dialog in the data folder used last.
    EXPECT_EQ(StartWithoutArguments(), WidePath(site));
    m_seam.CancelFileDialog();
    Trigger("mnuFileSaveNew");
    EXPECT_EQ(LastDialogFolder(), WidePath(site));
}

TEST_F(DeskFiles, AKeptDataFolderThatIsGoneGivesTheSampleDrawings) {
    StartWithoutArguments();
    const fs::path site = MakeSite();
    m_seam.AnswerFileDialog({WidePath(site / "PLAN1.QDX")});
    Trigger("mnuFileOpenQDX");
    // The opened copy carries the sample's stored name, which the open rewrites: nothing the
    // user changed, so the window closes without the save question and the file stays as it was.
    const std::string before = Bytes(site / "PLAN1.QDX");
    const std::size_t forms = m_seam.Forms().size();
    EXPECT_TRUE(m_window->close());
    m_window.reset();
    EXPECT_EQ(m_seam.Forms().size(), forms);
    EXPECT_EQ(Bytes(site / "PLAN1.QDX"), before);
    fs::remove_all(site);
    EXPECT_EQ(StartWithoutArguments(), WidePath(Folder() / "Sample"));
}

// Passes everything to the fixture's scripted seam and notes, at each file dialog, whether
// the main window was on the screen when the dialog came.
class WatchingSeam : public forms::ModalSeam {
public:
    explicit WatchingSeam(forms::ModalSeam& inner) : m_inner(inner) {}
    int MessageBox(const forms::MessageBoxRequest& request) override {
        return m_inner.MessageBox(request);
    }
    std::optional<std::u16string> InputBox(const forms::InputBoxRequest& request) override {
        return m_inner.InputBox(request);
    }
    void ShowModal(forms::Form& form) override { m_inner.ShowModal(form); }
    int ExecDialog(QDialog& dialog) override { return m_inner.ExecDialog(dialog); }
    forms::FileDialogAnswer FileDialog(const forms::FileDialogRequest& request) override {
        const frmMain* window = frmMain::Instance();
        m_mainShown.push_back(window != nullptr && window->isVisible());
        return m_inner.FileDialog(request);
    }
    std::vector<bool> m_mainShown;

private:
    forms::ModalSeam& m_inner;
};

// The start without a drawing asks for one over the main window, and its dialog offers the
// program's own drawings beside the plans it imports: a drawing chosen there is opened as
// 開く opens it, with its name, its folder and its rooms.
TEST_F(DeskFiles, TheStartAsksOverItsMainWindowAndOpensTheProgramsOwnDrawings) {
    ASSERT_TRUE(mdlMain::SeedProgramFolder(Shipped()));
    const fs::path site = MakeSite();
    WatchingSeam watching(m_seam);
    forms::ModalSeamGuard guard(watching);
    mdlGlobal::g_sDrawingName.clear();
    mdlGlobal::g_sDataFolder.clear();
    mdlGlobal::g_sDrawingFolder.clear();
    m_seam.AnswerFileDialog({WidePath(site / "PLAN1.QDX")});
    m_window.reset(mdlMain::StartUp(Shipped(), {}));
    ASSERT_NE(m_window, nullptr);
    ASSERT_EQ(m_seam.FileDialogs().size(), 1u);
    EXPECT_EQ(watching.m_mainShown, std::vector<bool>{true});
    const forms::FileDialogRequest& asked = m_seam.FileDialogs().front();
    EXPECT_NE(asked.m_Filter.find(u"*.QDX"), std::u16string::npos);
    EXPECT_NE(asked.m_Filter.find(u"*.DXF"), std::u16string::npos);
    EXPECT_EQ(Caption(), u"Tolvane : PLAN1.QDX");
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"PLAN1");
    EXPECT_EQ(mdlGlobal::g_sDataFolder, WidePath(site));
    EXPECT_GT(m_window->View()->Velmora().GetElementCount(), 0);
    // Opened, not imported: no basic information asked, no scale correction waiting.
    EXPECT_FALSE(mdlGlobal::g_bNeedScaleCorrection);
    EXPECT_TRUE(m_seam.Forms().empty());
    // Untouched, it closes without the save question.
    EXPECT_TRUE(m_window->close());
    m_window.reset();
    EXPECT_TRUE(m_seam.Forms().empty());
}

// The first start on an empty program folder, a scanned plan chosen in the start's dialog:
// the plan is named and waits for its scale correction, and the finishes it is measured with
// are the program's shipped catalogue (no data folder is known yet to read one from). A close
// whose save asked for does not happen keeps the program open.
TEST_F(DeskFiles, AFirstStartImportsAPlanThatMeasuresWithTheShippedCatalogue) {
    for (const char* name : {"system.ini", "RLMMst.DAT"}) {
        fs::remove(Folder() / name);
    }
    const fs::path plans = Folder() / "plans";
    fs::create_directories(plans);
    QImage scan(400, 300, QImage::Format_RGB32);
    scan.fill(Qt::white);
    ASSERT_TRUE(scan.save(QString::fromStdString((plans / "plan.bmp").string()), "BMP"));
    mdlGlobal::g_sDrawingName.clear();
    mdlGlobal::g_sDataFolder.clear();
    mdlGlobal::g_sDrawingFolder.clear();
    m_seam.AnswerFileDialog({WidePath(plans / "plan.bmp")});
    m_seam.AnswerForm("frmCmdBaseDataSet", [](forms::FormDriver& d) {
        d.SetText(QStringLiteral("txtDrawName"), u"一階");
        d.SetText(QStringLiteral("txtHeight"), u"2500");
        d.Click(QStringLiteral("cmdOK"));
    });
    m_window.reset(mdlMain::StartUp(Shipped(), {}));
    ASSERT_NE(m_window, nullptr);
    EXPECT_EQ(m_seam.PendingAnswers(), 0u);
    EXPECT_TRUE(m_seam.Messages().empty());
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"一階");
    EXPECT_TRUE(mdlGlobal::g_sDataFolder.empty());
    const std::vector<std::u16string> shipped = ParseCatalogRows(Bytes(Shipped() / "RLMMst.DAT"));
    ASSERT_FALSE(shipped.empty());
    ASSERT_EQ(mdlCommon::g_nCatalogRowCount, static_cast<std::int32_t>(shipped.size()));
    EXPECT_EQ(mdlCommon::g_sCatalogRows[0], shipped[0]);

    // Closing: OK to the save question, then the Save dialog cancelled: the plan was not
    // saved, so the program stays open with it. ｷｬﾝｾﾙ to the question then closes it.
    m_window->show();
    AnswerSaveCheck(u"現在の図面「一階」を保存します。よろしいですか？", true);
    m_seam.CancelFileDialog();
    EXPECT_FALSE(m_window->close());
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_seam.PendingAnswers(), 0u);
    EXPECT_EQ(m_seam.FileDialogs().back().m_Title, u"名前をつけて保存");
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"一階");
    EXPECT_GT(m_window->View()->Velmora().GetElementCount(), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(plans), fs::directory_iterator()), 1);
    CloseWindow(u"一階");
}

} // namespace
} // namespace deskfilestest
