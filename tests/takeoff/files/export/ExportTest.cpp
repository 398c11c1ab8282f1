// CAD export (81) driven as the program runs it: the export dialog and the message boxes are
// answered by a script on a view form that is never shown; the written files are read back by
// our own readers.
#include "harness/CommandHarness.h"
#include "harness/TestFiles.h"
#include "harness/UnwritableFolder.h"

#include "document/ProgramFolder.h"
#include "document/mdlDevelopTools.h"

#include "files/clsCmdDxfout.h"
#include "files/frmCmdDxfout.h"

#include "framework/VelmoraAccess.h"
#include "shell/frmMain.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/qt/CommonDialog.h"
#include "platform/text/Cp932.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using harness::UnwritableFolder;
using harness::Wide;
using takeofftest::CommandHarness;

// One set of dialog answers for Export. The defaults let a test give only what it cares about:
// {u"plan1.dxf"} means A3, 1/100 and DXF. The option is the name of the control that gets checked.
struct Entries {
    std::u16string fileName;
    std::u16string size = u"A3";
    std::u16string scale = u"1/100";
    const char* option = "optDXF";
};

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus a running counter keeps the folders apart, both for parallel test
        // processes and for several tests in one process. The third test of process 4711 works in
        // tolvane-export-4711-2.
        static std::atomic<int> counter{0};
        m_root = fs::temp_directory_path() /
                 ("tolvane-export-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a folder left by an aborted run could carry the same name.
        // Its files would upset the checks on which files exist.
        fs::remove_all(m_root);
        m_out = m_root / "out";
        fs::create_directories(m_out);
        fs::create_directories(m_root / "program");
        SetProgramFolder(m_root / "program");
        // The common dialog is shared by the whole process, so a fresh one is assigned to drop
        // whatever an earlier test left in it.
        frmMain::dlgCommonDialog() = forms::CommonDialog{};
        mdlDevelopTools::CreateLayerTable();
        // Every test starts from the dialog's first-load entries.
        frmCmdDxfout::Instance().Unload();
        // ExpectDrawAreaKept compares against exactly these numbers, so change both together. The
        // scale 0.5 differs from the 0.01 of a 1/100 export, so a scale left over from the write
        // is noticed.
        C().SetDrawArea(-50.0, -20.0, 700.0, 480.0, 0.5);
    }
    void TearDown() override {
        frmCmdDxfout::Instance().Unload();
        // The program folder is process-wide and points into m_root, so it is reset before that
        // folder is deleted.
        SetProgramFolder({});
        std::error_code ec;
        // A folder still without write permission could not be emptied, so the owner's rights come
        // back first. The error_code overloads keep a failed cleanup from throwing.
        fs::permissions(m_out, fs::perms::owner_all, ec);
        fs::remove_all(m_root, ec);
    }

    CVelmoraCtrl& C() { return m_h.Control(); }

    // Two lines from the origin and one circle, which Counts reports as {2, 1}.
    void Drawing() {
        m_h.AddLine(0, 0, 100, 0);
        m_h.AddLine(0, 0, 0, 50);
        m_h.AddCircle(50, 25, 10);
    }
    // Lines and circles of the drawing (a DXF file read back may add its own points).
    std::vector<int> Counts() {
        // Slot 0 counts elements of type 2, the lines, and slot 1 those of type 3, the circles.
        // Other types are ignored, so extra points in a file read back do not change the result.
        std::vector<int> counts(2, 0);
        for (std::int32_t n : m_h.Velmora().LiveElementNumbers()) {
            const std::int16_t type = m_h.Velmora().GetElementType(n);
            counts[0] += type == 2 ? 1 : 0;
            counts[1] += type == 3 ? 1 : 0;
        }
        return counts;
    }
    // The elements from back to front.
    std::vector<std::int32_t> DrawOrder(std::vector<std::int32_t> numbers) {
        std::sort(numbers.begin(), numbers.end(), [this](std::int32_t a, std::int32_t b) {
            // A greater Z order lies further back, so it sorts first. The numbers are taken by
            // value, so the caller's list stays as it was.
            return C().GetZOrder(a) > C().GetZOrder(b);
        });
        return numbers;
    }
    std::int32_t AddImage(double x1, double y1, double x2, double y2) {
        // Calls share one file, which is simply written again with the same content. It lies in
        // m_root, not in the export folder m_out.
        const fs::path file = m_root / "plan.bmp";
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        EXPECT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
        return C().AddBitmap(x1, y1, x2, y2, QString::fromStdString(file.string()));
    }
    // Answers the dialog with the entries and OK, and the message after the write with OK.
    void Export(const Entries& e) {
        // Both answers are queued before Start, because the command runs through dialog and
        // message inside that call. The entries are captured by copy.
        m_h.Dialogs().AnswerForm("frmCmdDxfout", [e](forms::FormDriver& d) {
            d.SetText(QStringLiteral("txtFileName"), e.fileName);
            d.SetText(QStringLiteral("cmbSize"), e.size);
            d.SetText(QStringLiteral("cmbScale"), e.scale);
            d.SetChecked(QString::fromLatin1(e.option), true);
            d.Click(QStringLiteral("cmdOK"));
        });
        // No prompt is given here, so the same helper also serves exports that fail. The caller
        // has to check LastMessage to tell success from failure.
        m_h.Dialogs().AnswerMsgBox(forms::vbOK);
        m_h.Start(81);
    }
    void ExpectDrawAreaKept() {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0, s = 0;
        // A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(C().GetDrawArea(x1, y1, x2, y2, s), automation::False);
        EXPECT_DOUBLE_EQ(x1, -50.0);
        EXPECT_DOUBLE_EQ(y1, -20.0);
        EXPECT_DOUBLE_EQ(x2, 700.0);
        EXPECT_DOUBLE_EQ(y2, 480.0);
        EXPECT_DOUBLE_EQ(s, 0.5);
    }
    const forms::MessageBoxRequest& LastMessage() {
        // Without any message an empty static request is returned, so a test comparing the prompt
        // fails normally, where back() on an empty list would be undefined.
        static const forms::MessageBoxRequest none;
        const auto& all = m_h.Dialogs().Messages();
        return all.empty() ? none : all.back();
    }

    // GoogleTest builds a new fixture for each test, and the harness with it. The program folder,
    // the common dialog and the shared export form outlive the fixture, which is why SetUp and
    // TearDown reset them.
    CommandHarness m_h;
    fs::path m_root;
    fs::path m_out;
};

// ---- Writing ----

TEST_F(ExportTest, EachFormatIsWrittenReadBackWithItsElementsAndTheDrawAreaComesBack) {
    struct Case {
        const char* option;
        const char16_t* extension;
        // The control's reader for the format, called through the member pointer once the file is
        // written.
        automation::Bool (CVelmoraCtrl::*load)(QString);
    };
    const Case cases[] = {{"optDXF", u".DXF", &CVelmoraCtrl::LoadDXFFile},
                          {"optJWC", u".JWC", &CVelmoraCtrl::LoadJWCFile},
                          {"optSxf", u".SXF", &CVelmoraCtrl::LoadSXFFile}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        C().Clear();
        // Reading a file back can change the draw area, as the JWC case below shows, so it is set
        // again for each format.
        C().SetDrawArea(-50.0, -20.0, 700.0, 480.0, 0.5);
        Drawing();
        const std::vector<int> before = Counts();
        // The name has no extension, so the export has to add it: "plan optDXF" becomes "plan
        // optDXF.DXF".
        const fs::path written = m_out / (std::string("plan ") + c.option);
        Export(Entries{Wide(written), u"A3", u"1/100", c.option});
        EXPECT_EQ(m_h.Depth(), 0);
        EXPECT_EQ(LastMessage().m_Prompt, u"保存完了");
        EXPECT_EQ(LastMessage().m_Title, u" ");
        // Has to come before the file is read back, since loading may set a draw area of its own.
        ExpectDrawAreaKept();
        const QString file = QString::fromStdU16String(Wide(written) + c.extension);
        ASSERT_TRUE(fs::exists(file.toStdString()));
        // Empties the drawing, so the counts afterwards can only come from the file.
        C().Clear();
        ASSERT_NE((C().*c.load)(file), automation::False);
        EXPECT_EQ(Counts(), before);
        if (std::string_view(c.option) == "optJWC") {
            // The file carries the scale the draw area had during the write.
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0, s = 0;
            C().GetDrawArea(x1, y1, x2, y2, s);
            // 1/100 gives 0.01, while the draw area was back at 0.5 after the export. The scale is
            // therefore switched for the write and restored afterwards.
            EXPECT_DOUBLE_EQ(s, 0.01);
        }
    }
    EXPECT_TRUE(m_h.Dialogs().Failures().empty());
}

TEST_F(ExportTest, NameWithoutFolderGoesToTheExportFolderAndKeepsATypedExtension) {
    Drawing();
    Export({u"plan1.dxf"});
    EXPECT_EQ(LastMessage().m_Prompt, u"保存完了");
    EXPECT_TRUE(fs::exists(frmCmdDxfout::DefaultFolder() / "plan1.dxf"));
    // This is the name that would result if the extension were appended without looking at the one
    // typed.
    EXPECT_FALSE(fs::exists(frmCmdDxfout::DefaultFolder() / "plan1.dxf.DXF"));
}

// One name rule for a name typed and a name picked with "...", and one question before an
// existing file is replaced: a picked plan.DXF is written as plan.DXF once the user agrees
// (plan.DXF.DXF was written and plan.DXF left as it was, with 「保存完了」), and a typed name of
// an existing export asks too (it was replaced without a question); No keeps the file and the
// dialog, which the user then cancels.
TEST_F(ExportTest, AnExistingFileIsReplacedUnderItsOwnNameAfterOneQuestion) {
    Drawing();
    // The file starts with the three bytes "old". A size above 3 later means it was replaced, and
    // exactly 3 that it was left alone.
    const fs::path plan = m_out / "plan.DXF";
    { std::ofstream(plan) << "old"; }
    const std::u16string replace = u"指定のファイルは既に存在します。上書きしますか？";
    // Picked with "...", the file dialog's own question left to OK.
    m_h.Dialogs().AnswerForm("frmCmdDxfout", [&](forms::FormDriver& d) {
        d.Click(QStringLiteral("cmdRef"));
        d.SetChecked(QStringLiteral("optDXF"), true);
        d.Click(QStringLiteral("cmdOK"));
    });
    m_h.Dialogs().AnswerFileDialog({Wide(plan)});
    // Giving the prompts ties each answer to its message: first Yes to replacing the file, then OK
    // to the completion notice.
    m_h.Dialogs().AnswerMsgBox(forms::vbYes, replace);
    m_h.Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(u"保存完了"));
    m_h.Start(81);
    ASSERT_EQ(m_h.Dialogs().FileDialogs().size(), 1U);
    // Bit 2 is the common dialog's overwrite prompt. It must be off, or the user would be asked
    // once by the file dialog and again by the export.
    EXPECT_EQ(m_h.Dialogs().FileDialogs()[0].m_Flags & 2, 0) << "a second question";
    EXPECT_FALSE(fs::exists(m_out / "plan.DXF.DXF"));
    EXPECT_GT(fs::file_size(plan), 3U) << "the file picked was not replaced";

    // Typed, answered No: the file stays, the dialog stays for another name.
    { std::ofstream(plan) << "old"; }
    bool stayed = false;
    m_h.Dialogs().AnswerForm("frmCmdDxfout", [&](forms::FormDriver& d) {
        // Typed without an extension, so the question only appears if the check for an existing
        // file uses the completed name, plan.DXF.
        d.SetText(QStringLiteral("txtFileName"), Wide(m_out / "plan"));
        d.SetChecked(QStringLiteral("optDXF"), true);
        d.Click(QStringLiteral("cmdOK"));
        // Read after OK was clicked and the question answered No, so it tells whether the dialog
        // survived the refusal. Cancel then ends it.
        stayed = d.IsShown();
        d.Click(QStringLiteral("cmdCancel"));
    });
    m_h.Dialogs().AnswerMsgBox(forms::vbNo, replace);
    m_h.Start(81);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(fs::file_size(plan), 3U) << "replaced without a question";
    // No answer left over means the replace question really was asked.
    EXPECT_EQ(m_h.Dialogs().PendingAnswers(), 0U);
    EXPECT_TRUE(m_h.Dialogs().Failures().empty());
}

TEST_F(ExportTest, FailedWriteIsReportedAndUserFilesSurvive) {
    Drawing();
    { std::ofstream(m_out / "out.log") << "mine"; }
    {
        // The lock lasts only for this block, because the second export below needs to write into
        // the same folder.
        UnwritableFolder locked(m_out);
        Export({Wide(m_out / "plan")});
    }
    EXPECT_NE(LastMessage().m_Prompt, u"保存完了");
    // The message must speak of a failure (失敗); the rest of its wording is left open.
    EXPECT_NE(LastMessage().m_Prompt.find(u"失敗"), std::u16string::npos);
    // The draw area has to be restored on the failure path as well.
    ExpectDrawAreaKept();
    EXPECT_TRUE(fs::exists(m_out / "out.log"));

    // A successful export next to it leaves the user's out.log alone too.
    Export({Wide(m_out / "plan")});
    EXPECT_EQ(LastMessage().m_Prompt, u"保存完了");
    EXPECT_TRUE(fs::exists(m_out / "out.log"));
}

TEST_F(ExportTest, MissingFolderIsReportedAsAFailure) {
    Drawing();
    Export({Wide(m_out / "no such folder" / "plan")});
    EXPECT_NE(LastMessage().m_Prompt, u"保存完了");
    // The export must not create a missing folder on its own.
    EXPECT_FALSE(fs::exists(m_out / "no such folder"));
}

// ---- Bitmaps ----

TEST_F(ExportTest, BitmapsAreHiddenWhileTheDialogIsOpenAndHiddenOnesStayHiddenInTheirOrder) {
    const std::int32_t shown = AddImage(0, 0, 100, 50);
    const std::int32_t hidden = AddImage(200, 0, 300, 50);
    // A line between the bitmaps in the stacking order shows whether hiding and showing them moves
    // them past other elements.
    const std::int32_t line = m_h.AddLine(0, 0, 300, 50);
    const std::int32_t front = AddImage(0, 100, 100, 150);
    C().GetDrawElement(hidden)->SetVisible(automation::False);
    const std::vector<std::int32_t> order = DrawOrder({shown, hidden, line, front});
    // Creation order is back to front. The later comparison means nothing unless this holds, so
    // the test stops here otherwise.
    ASSERT_EQ(order, (std::vector<std::int32_t>{shown, hidden, line, front}));

    const std::int32_t undoTarget = m_h.UndoTarget();
    // Starts as true, so the check also fails if the dialog script never runs.
    bool shownWhileOpen = true;
    m_h.Dialogs().AnswerForm("frmCmdDxfout", [&](forms::FormDriver& d) {
        shownWhileOpen = C().GetDrawElement(shown)->GetVisible() != automation::False;
        d.Click(QStringLiteral("cmdCancel"));
    });
    m_h.Start(81);
    EXPECT_FALSE(shownWhileOpen);
    // Hidden and shown again outside the undo history: the next Undo takes back what the user
    // did before, not the export's hiding.
    EXPECT_EQ(m_h.UndoTarget(), undoTarget);
    EXPECT_NE(C().GetDrawElement(shown)->GetVisible(), automation::False);
    // Hidden by the user before the export, so only the bitmaps the export hid itself may be shown
    // again.
    EXPECT_EQ(C().GetDrawElement(hidden)->GetVisible(), automation::False);
    EXPECT_EQ(C().GetDrawElement(front)->GetVisible(), automation::True);
    EXPECT_EQ(DrawOrder({shown, hidden, line, front}), order);
    // Cancel writes nothing and says nothing.
    EXPECT_TRUE(m_h.Dialogs().Messages().empty());
}

// ---- Dialog ----

TEST_F(ExportTest, OkRefusesABadScaleOrAnEmptyNameAndTheDialogStays) {
    struct Case {
        const char16_t* name;
        const char16_t* scale;
        const char16_t* message;
    };
    // The scales fail for a wrong separator, a missing slash, a part that is no number and a slash
    // too many. The last case has a valid scale, so only the empty name can be refused.
    const Case cases[] = {{u"plan", u"1:100", u"縮尺の指定が不正です。"},
                          {u"plan", u"100", u"縮尺の指定が不正です。"},
                          {u"plan", u"1/a", u"縮尺の指定が不正です。"},
                          {u"plan", u"1/2/3", u"縮尺の指定が不正です。"},
                          {u"", u"1/100", u"ファイル名を入力して下さい"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(cp932::Utf8FromWide(c.scale));
        bool stayed = false;
        m_h.Dialogs().AnswerForm("frmCmdDxfout", [&](forms::FormDriver& d) {
            d.SetText(QStringLiteral("txtFileName"), c.name);
            d.SetText(QStringLiteral("cmbScale"), c.scale);
            d.Click(QStringLiteral("cmdOK"));
            stayed = d.IsShown();
            d.Click(QStringLiteral("cmdCancel"));
        });
        m_h.Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(c.message));
        m_h.Start(81);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(LastMessage().m_Prompt, c.message);
    }
    EXPECT_TRUE(m_h.Dialogs().Failures().empty());
    EXPECT_TRUE(fs::is_empty(m_out));
}

TEST_F(ExportTest, EntriesStayBetweenExportsAndBrowseFillsTheName) {
    m_h.Dialogs().AnswerForm("frmCmdDxfout", [this](forms::FormDriver& d) {
        // Queued from inside the form script, before the click on cmdRef that opens the file
        // dialog.
        m_h.Dialogs().AnswerFileDialog({Wide(m_out / "chosen")});
        EXPECT_EQ(d.Text(QStringLiteral("cmbSize")), u"A3");
        // The first-load scale is 1/1, unlike the 1/100 that Entries fills in for the other tests.
        EXPECT_EQ(d.Text(QStringLiteral("cmbScale")), u"1/1");
        d.Click(QStringLiteral("cmdRef"));
        d.SetText(QStringLiteral("cmbSize"), u"A1");
        d.SetChecked(QStringLiteral("optJWC"), true);
        // Leaves by Cancel on purpose: the entries must survive that too, not just a finished
        // export.
        d.Click(QStringLiteral("cmdCancel"));
    });
    m_h.Start(81);
    ASSERT_EQ(m_h.Dialogs().FileDialogs().size(), 1U);
    EXPECT_EQ(m_h.Dialogs().FileDialogs()[0].m_Title, u"保存先の指定");
    EXPECT_EQ(m_h.Dialogs().FileDialogs()[0].m_Filter, u"図面ファイル(*.JWC *.DXF *.SXF)|");

    const std::u16string chosen = Wide(m_out / "chosen");
    m_h.Dialogs().AnswerForm("frmCmdDxfout", [chosen](forms::FormDriver& d) {
        EXPECT_EQ(d.Text(QStringLiteral("txtFileName")), chosen);
        EXPECT_EQ(d.Text(QStringLiteral("cmbSize")), u"A1");
        d.Click(QStringLiteral("cmdOK"));
    });
    m_h.Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(u"保存完了"));
    m_h.Start(81);
    // The second run never touched the format, so the .JWC extension shows that the option chosen
    // before the Cancel was kept.
    EXPECT_TRUE(fs::exists(m_out / "chosen.JWC"));
}

TEST(ExportScale, ScaleTextGivesTheDrawingScale) {
    EXPECT_DOUBLE_EQ(clsCmdDxfout::ScaleOf(u"1/100", 0.5), 0.01);
    EXPECT_DOUBLE_EQ(clsCmdDxfout::ScaleOf(u"2/3", 0.5), 2.0 / 3.0);
    // The second argument is the fallback: a zero divisor or a text without a slash returns the
    // 0.5 passed in.
    EXPECT_DOUBLE_EQ(clsCmdDxfout::ScaleOf(u"1/0", 0.5), 0.5);
    EXPECT_DOUBLE_EQ(clsCmdDxfout::ScaleOf(u"1:100", 0.5), 0.5);
    EXPECT_TRUE(frmCmdDxfout::IsScaleText(u"2/3"));
    // Blanks around the numbers are accepted, whereas the trailing tab in the list below is not.
    EXPECT_TRUE(frmCmdDxfout::IsScaleText(u" 1 / 250 "));
    // No scale: refused by the dialog ("縮尺の指定が不正です。"), never exported at another.
    for (const char16_t* text : {u"1/0", u"0/100", u"-1/100", u"1/-100", u"1/1e40", u"1e40/1",
                                 u"1/NaN", u"1/100/2", u"1:100", u"/100", u"1/", u"1/100\t", u"¥1/100"}) {
        // Both sides must be present, positive and finite, with exactly one slash. 1e40 is refused
        // on either side, although a double can hold it.
        EXPECT_FALSE(frmCmdDxfout::IsScaleText(text)) << QString::fromStdU16String(text).toStdString();
    }
}

// Writes the dialog as a PNG into $VT_SCREENSHOT_DIR (when set), for a person to look at.
TEST(ExportDialog, Screenshot) {
    const char* dir = std::getenv("VT_SCREENSHOT_DIR");
    if (dir == nullptr) {
        GTEST_SKIP() << "VT_SCREENSHOT_DIR not set";
    }
    // Qt needs its application object before any widget is created.
    takeofftest::EnsureApplication();
    // A separate dialog object, so the shared instance used by the export command is left alone.
    frmCmdDxfout dialog;
    dialog.Load();
    dialog.show();
    // save returns false when the PNG cannot be written, for example into a folder that does not
    // exist, and the test then fails.
    EXPECT_TRUE(
        dialog.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/frmCmdDxfout.png")));
    dialog.Unload();
}

} // namespace
