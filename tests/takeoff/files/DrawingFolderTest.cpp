// The drawing file, its folder, its catalogue and its takeoff output file follow the drawing
// through the file commands: after a start without a drawing, an open, a new drawing from an
// outside file, a save-as into another folder, a renumbering and a failed save-as onto another
// drawing, each drawing file and each output file holds exactly its own rooms and quantities,
// and no file outside the folder the user chose changes. Rooms are made and measured through
// the commands and the files written by the save commands.
#include "harness/GridDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"
#include "harness/TestFiles.h"
#include "harness/UnwritableFolder.h"

#include "files/DrawingFileBinding.h"
#include "measure/MeasureHistory.h"
#include "measure/clsCmdAutoGather.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"
#include "rooms/frmCmdRoomNoBatchEdit.h"

#include "core/mdlCalc.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonFileGuards.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsFileLock.h"
#include "document/mdlGeneralDrawingDefaults.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace drawingfoldertest {
namespace {

namespace fs = std::filesystem;
namespace R = RoomRecordLayout;
using harness::ReadFile;
using harness::Wide;
using harness::WriteFile;
using takeofftest::ExpectAuditClean;
using takeofftest::GridDriver;
using takeofftest::PlanBuilder;
using takeofftest::TakeoffFile;
using takeofftest::TakeoffFixture;

constexpr std::int16_t kFloor = 0; // the floor's place in the portion list

std::int16_t Id(CommandId id) {
    return static_cast<std::int16_t>(id);
}

// Every file of the folders with its bytes, by path.
std::map<std::string, std::string> Snapshot(const std::vector<fs::path>& folders) {
    std::map<std::string, std::string> files;
    for (const fs::path& folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                files[entry.path().string()] = ReadFile(entry.path());
            }
        }
    }
    return files;
}

// A room of a drawing as its file holds it: number and name, by record number.
struct SavedRoom {
    std::int16_t RoomNo = 0;
    std::u16string Name;
    friend bool operator==(const SavedRoom&, const SavedRoom&) = default;
};

std::map<std::int16_t, SavedRoom> RoomsOfFile(const fs::path& path) {
    std::map<std::int16_t, SavedRoom> rooms;
    CVelmoraCtrl control;
    if (control.LoadFile(QString::fromStdString(path.string())) == automation::False) {
        ADD_FAILURE() << "not a drawing: " << path;
        return rooms;
    }
    VelmoraAccess access(control);
    VelmoraDocumentControl doc(access);
    const std::int16_t roomLayer = mdlDevelopTools::LayerNoOfName(doc, u"Room");
    std::vector<std::int32_t> elements;
    std::vector<std::int16_t> layers;
    doc.LiveElementLayers(elements, layers);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const std::int16_t rec = doc.GetUserAreaInt(elements[i], R::nRecNum.Position);
        if (layers[i] == roomLayer && rec > 0 && rooms.count(rec) == 0) {
            rooms[rec] = {doc.GetUserAreaInt(elements[i], R::nRoomNo.Position),
                          doc.ReadElementStr(elements[i], R::sRoomName.Position)};
        }
    }
    return rooms;
}

// A room of an output file: its number and name, and its item lines' part, finish and
// quantity.
struct OutputRoom {
    std::u16string RoomNo;
    std::u16string Name;
    std::vector<std::u16string> Items; // "part finish formula"
    friend bool operator==(const OutputRoom&, const OutputRoom&) = default;
};

std::vector<OutputRoom> RoomsOfOutput(const fs::path& path) {
    TakeoffFile file;
    std::string error;
    EXPECT_TRUE(file.Read(path, &error)) << path << ": " << error;
    std::vector<OutputRoom> rooms;
    for (const takeofftest::TakeoffRoom& room : file.Rooms()) {
        OutputRoom r{room.Header.Field(4), room.Header.Field(5), {}};
        for (const takeofftest::TakeoffLine& item : room.Details) {
            r.Items.push_back(item.Field(2) + u" " + item.Field(3) + u" " + item.Field(6));
        }
        rooms.push_back(r);
    }
    return rooms;
}

// Writes fail once a file passes `bytes`: a drawing file does, a short output file does not,
// as on a disk that fills up half way through a save.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit tight = m_saved;
        tight.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

class DrawingFolderTest : public ::testing::Test {
protected:
    DrawingFolderTest() {
        TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        // The shipped system settings, which a new drawing takes its settings from.
        f.WriteProgramFile(u"system.ini",
                           ReadFile(fs::path(VT_SOURCE_DIR) / "data" / "system.ini"));
        m_catalog = ReadFile(f.DataFolderPath() / "RLMMst.DAT");
        const fs::path pattern = f.ProgramFolderPath() / "HATCH.INI";
        std::ofstream(pattern) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                  "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
        UseHatch();
    }
    // The shipped hatch patterns, which the shipped settings of an imported plan name, beside
    // the one of UseHatch.
    void UseShippedHatchPatterns() {
        const fs::path pattern = f.ProgramFolderPath() / "HATCH.INI";
        const std::string own = ReadFile(pattern);
        WriteFile(pattern, ReadFile(fs::path(VT_SOURCE_DIR) / "data" / "HATCH.INI") + "\r\n" + own);
    }
    // A hatch pattern of one line family, current for the area figures (a drawing opened or
    // made anew takes the pattern its settings name, which these drawings leave empty).
    void UseHatch() {
        f.Document().SetHatchInfo((f.ProgramFolderPath() / "HATCH.INI").u16string(), u"DIAG", 0.0,
                                  1.0);
    }
    ~DrawingFolderTest() override {
        mdlDevelopTools::UnlockDrawingFile();
        mdlGlobal::g_sDrawingFile.clear();
        mdlGlobal::g_sUnsavedImportFolder.clear();
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        std::error_code ignored;
        fs::current_path(m_cwd, ignored);
    }

    takeofftest::CommandHarness& H() { return f.Harness(); }
    forms::ScriptedModalSeam& Dialogs() { return H().Dialogs(); }
    void Run(CommandId id) { H().Start(Id(id)); }

    // A 10 x 8 m rectangle of lines in a DXF file outside the data folders, opened as a new
    // drawing (新築, height 2500) with no drawing open before, and saved as 新築.QDX in `chosen`.
    void ImportPlanAndSaveAs(const fs::path& chosen) {
        ImportPlan(u"新築");
        Dialogs().AnswerFileDialog({Wide(chosen / "新築.QDX")});
        Save();
    }
    // The same plan opened and named `name` in the basic information, not saved; the DXF file.
    fs::path ImportPlan(const std::u16string& name) {
        const fs::path dxf = Folder("outside", false) / "plan.dxf";
        std::string lines;
        const double corners[][2] = {{0, 0}, {10000, 0}, {10000, 8000}, {0, 8000}, {0, 0}};
        for (int i = 0; i < 4; ++i) {
            lines += "0\nLINE\n8\nWALL\n10\n" + std::to_string(corners[i][0]) + "\n20\n" +
                     std::to_string(corners[i][1]) + "\n30\n0.0\n11\n" +
                     std::to_string(corners[i + 1][0]) + "\n21\n" +
                     std::to_string(corners[i + 1][1]) + "\n31\n0.0\n";
        }
        WriteFile(dxf, "0\nSECTION\n2\nENTITIES\n" + lines + "0\nENDSEC\n0\nEOF\n");
        StartWithoutDrawing();
        Dialogs().AnswerFileDialog({Wide(dxf)});
        Dialogs().AnswerForm("frmFileOpen", [](forms::FormDriver& d) { d.Click("cmdOk"); });
        Run(CommandId::FileOpenNEW);
        Dialogs().AnswerForm("frmCmdBaseDataSet", [name](forms::FormDriver& d) {
            d.SetText("txtDrawName", name);
            d.SetText("txtHeight", u"2500");
            d.Click("cmdOK");
        });
        Run(CommandId::BaseDataSet);
        EXPECT_EQ(mdlGlobal::g_sDrawingName, name);
        return dxf;
    }
    // A folder beside the fixture's data folder, with the catalogue when asked.
    fs::path Folder(const std::string& name, bool withCatalog = true) {
        const fs::path folder = f.DataFolderPath().parent_path() / name;
        fs::create_directories(folder);
        if (withCatalog) {
            WriteFile(folder / "RLMMst.DAT", m_catalog);
        }
        return folder;
    }

    // The state a start without a drawing leaves once its file choice was cancelled: an empty
    // drawing with the system's settings, no drawing name, no data folder known, no drawing
    // file, no catalogue read.
    void StartWithoutDrawing() {
        mdlDevelopTools::UnlockDrawingFile();
        H().Control().Clear();
        mdlGlobal::g_sDrawingName.clear();
        mdlGlobal::g_sDataFolder.clear();
        mdlGlobal::g_sDrawingFolder.clear();
        mdlGlobal::g_sDrawingFile.clear();
        mdlGlobal::g_sUnsavedImportFolder.clear();
        mdlCommon::ResetCatalog();
        mdlDevelopTools::CreateLayerTable();
        mdlCommon::LoadDrawingDefaults(f.Document());
    }

    // A rectangular room entered with the room command, its floor measured over the whole
    // room with the takeoff command.
    // `leader`: the drawing has the shipped settings, which ask for the label's leader.
    PlanBuilder::Room MeasuredRoom(double x, double y, double w, double h, const std::u16string& no,
                                   const std::u16string& name, bool leader = false) {
        PlanBuilder::Options options;
        options.RoomNo = no;
        options.Name = name;
        const PlanBuilder::Room room = f.Plan().Rectangle(x, y, x + w, y + h, options);
        EXPECT_NE(room.RecordNo, 0);
        UseHatch();
        Run(CommandId::GatherMsr);
        Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", kFloor);
            GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked("optReference", true);
            d.Click("cmdOK");
        });
        Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(x + w / 2, y);
        if (leader) {
            // The shipped settings place the formula label: its leader's two points.
            EXPECT_EQ(H().Prompt(), u"引き出し線の作成位置を指定して下さい。");
            H().Click(x + w / 4, y + h / 4);
            H().Click(x + w / 2, y + h / 2);
        }
        EXPECT_EQ(H().Depth(), 0);
        return room;
    }

    // 図面保存: the save, which writes the takeoff output after the drawing.
    void Save() {
        Run(CommandId::FileSave);
        EXPECT_EQ(H().Depth(), 0);
    }
    // 名前をつけて保存 to `path`; Yes when the file is there already. `failing`: the disk
    // fills up during the write, which the command reports.
    void SaveAs(const fs::path& path, bool failing = false) {
        Dialogs().AnswerFileDialog({Wide(path)});
        if (fs::exists(path)) {
            Dialogs().AnswerMsgBox(forms::vbYes,
                                   u"指定のファイルは既に存在します。上書き保存しますか？");
        }
        if (!failing) {
            Run(CommandId::FileSaveNew);
        } else {
            Dialogs().AnswerMsgBox(forms::vbOK);
            FileSizeLimit full(1024);
            Run(CommandId::FileSaveNew);
        }
        EXPECT_EQ(H().Depth(), 0);
        if (failing) {
            ASSERT_FALSE(Dialogs().Messages().empty());
            EXPECT_EQ(
                Dialogs().MessageTexts().back().rfind(u"図面ファイルの保存に失敗しました。", 0),
                0u);
        }
    }
    // 開く on `path`; the question about the drawing open now, asked when it differs from its
    // file, is answered ｷｬﾝｾﾙ.
    void Open(const fs::path& path) {
        if (!mdlGlobal::g_sDrawingName.empty() && !drawingfile::NothingToSave(H().Control())) {
            Dialogs().AnswerForm("frmSaveCheck",
                                 [](forms::FormDriver& d) { d.Click("cmdNo"); });
        }
        Dialogs().AnswerFileDialog({Wide(path)});
        Run(CommandId::FileOpenQDX);
        EXPECT_EQ(H().Depth(), 0);
        UseHatch();
    }
    // The floor items of the output file: "part finish formula".
    static std::vector<std::u16string> Items(const fs::path& output) {
        std::vector<std::u16string> items;
        for (const OutputRoom& room : RoomsOfOutput(output)) {
            items.insert(items.end(), room.Items.begin(), room.Items.end());
        }
        return items;
    }
    static fs::path OutputOf(const fs::path& drawing) {
        return drawing.parent_path() / (u"RLMData" + drawing.stem().u16string() + u".dat");
    }

    TakeoffFixture f;
    std::string m_catalog;
    fs::path m_cwd = fs::current_path();
};

// ---- A start without a drawing ----

// After the start, 開く reads the catalogue of the drawing's folder: the save writes the
// floor's formula, not a count of 1 for every item.
TEST_F(DrawingFolderTest, OpenAfterAStartWithoutADrawingReadsTheCatalogueOfItsFolder) {
    MeasuredRoom(0, 0, 3850, 5700, u"1", u"事務室");
    Save();
    const fs::path drawing = f.DrawingFilePath();
    ASSERT_EQ(Items(f.TakeoffFilePath()), std::vector<std::u16string>{u"010 001 3.85*5.70"});

    StartWithoutDrawing();
    Open(drawing);
    ExpectAuditClean(f, "opened after a start without a drawing");
    EXPECT_EQ(mdlCommon::g_nCatalogRowCount,
              static_cast<std::int32_t>(TakeoffFixture::DefaultCatalogRows().size()));
    Save();
    EXPECT_TRUE(Dialogs().Messages().empty());
    EXPECT_EQ(Items(f.TakeoffFilePath()), std::vector<std::u16string>{u"010 001 3.85*5.70"});
    ExpectAuditClean(f, "saved");
}

// A finish the folder's catalogue lacks would get no item line: the save names the finish and
// asks before it writes a file short of it. Cancel keeps the output file as it was; OK writes
// it without the item.
TEST_F(DrawingFolderTest, AnOutputFileShortOfAMeasuredFinishIsWrittenOnlyWhenTheUserSaysSo) {
    MeasuredRoom(0, 0, 3850, 5700, u"1", u"事務室");
    Save();
    const fs::path drawing = f.DrawingFilePath();
    const std::string before = ReadFile(f.TakeoffFilePath());
    ASSERT_EQ(Items(f.TakeoffFilePath()), std::vector<std::u16string>{u"010 001 3.85*5.70"});

    std::vector<std::u16string> rows;
    for (const std::u16string& row : TakeoffFixture::DefaultCatalogRows()) {
        if (row.rfind(u"B\t010\t", 0) != 0) {
            rows.push_back(row);
        }
    }
    WriteFile(f.DataFolderPath() / "RLMMst.DAT", TakeoffFixture::Cp932Lines(rows));
    StartWithoutDrawing();
    Open(drawing);
    for (const int answer : {forms::vbCancel, forms::vbOK}) {
        SCOPED_TRACE(answer == forms::vbOK ? "OK" : "Cancel");
        Dialogs().AnswerMsgBox(
            answer, u"次の仕上はマスタ情報に見付からないため、拾い出しデータファイル[" +
                        Wide(f.TakeoffFilePath()) +
                        u"]に出力できません。\r\n\r\n部位コード[010] 仕上コード[001]"
                        u"\r\n\r\nこれらの仕上を除いて拾い出しデータファイルを書き換えますか？"
                        u"\r\n[キャンセル]を選ぶと、拾い出しデータファイルは今のまま残ります。");
        const std::size_t shown = Dialogs().Messages().size();
        Save();
        EXPECT_EQ(Dialogs().Messages().size(), shown + 1);
        EXPECT_EQ(Dialogs().PendingAnswers(), 0u);
        if (answer == forms::vbCancel) {
            EXPECT_EQ(ReadFile(f.TakeoffFilePath()), before);
        } else {
            const std::vector<OutputRoom> output = RoomsOfOutput(f.TakeoffFilePath());
            ASSERT_EQ(output.size(), 1u);
            EXPECT_EQ(output[0].Name, u"事務室");
            EXPECT_TRUE(output[0].Items.empty());
        }
    }
}

// The automatic save runs the automatic takeoff asking nothing: with a finish the catalogue
// lacks it leaves the output file as it is, and when the file cannot be written it says so,
// both on the prompt line. The question stays the user's own save's.
TEST_F(DrawingFolderTest, TheAutomaticSavesTakeoffAsksNothingAndSaysSoOnThePromptLine) {
    // As the automatic save runs it: made and executed, outside the command stack.
    const auto RunAsTheAutomaticSave = [this] {
        autogather::UnaskedScope unasked;
        frmCADView* form = &H().View();
        mdlCmdManager::CreateCommand(CommandId::AutoGather)->Execute(form);
    };
    MeasuredRoom(0, 0, 3850, 5700, u"1", u"事務室");
    Save();
    const fs::path drawing = f.DrawingFilePath();
    const std::string before = ReadFile(f.TakeoffFilePath());
    std::vector<std::u16string> rows;
    for (const std::u16string& row : TakeoffFixture::DefaultCatalogRows()) {
        if (row.rfind(u"B\t010\t", 0) != 0) {
            rows.push_back(row);
        }
    }
    WriteFile(f.DataFolderPath() / "RLMMst.DAT", TakeoffFixture::Cp932Lines(rows));
    StartWithoutDrawing();
    Open(drawing);
    const std::size_t shown = Dialogs().Messages().size();
    RunAsTheAutomaticSave();
    EXPECT_EQ(Dialogs().Messages().size(), shown);
    EXPECT_EQ(ReadFile(f.TakeoffFilePath()), before);
    EXPECT_EQ(mdlGeneral::PromptLine(),
              u"自動保存しました。マスタ情報に見付からない仕上があるため、拾い出しデータファイル[" +
                  Wide(f.TakeoffFilePath()) + u"]は書き換えていません。図面保存で確かめてください。");

    // Every finish known again, but no file can be written where the output file goes.
    WriteFile(f.DataFolderPath() / "RLMMst.DAT", TakeoffFixture::Cp932Lines(
                                                     TakeoffFixture::DefaultCatalogRows()));
    mdlCommon::LoadMasterCatalog(mdlGlobal::g_sDataFolder);
    fs::remove(f.TakeoffFilePath());
    fs::create_directories(f.TakeoffFilePath());
    RunAsTheAutomaticSave();
    EXPECT_EQ(Dialogs().Messages().size(), shown);
    EXPECT_EQ(mdlGeneral::PromptLine(), u"自動保存しました。拾い出しデータファイル[" +
                                            Wide(f.TakeoffFilePath()) + u"]を作成できませんでした。");
    // The user's own run asks and tells as before.
    Dialogs().AnswerMsgBox(forms::vbOK);
    Run(CommandId::AutoGather);
    EXPECT_EQ(Dialogs().Messages().size(), shown + 1);
    EXPECT_EQ(Dialogs().PendingAnswers(), 0u);
}

// 名前をつけて保存 into a folder without a catalogue takes the catalogue along; a folder that
// has lost it since opens with the copy the drawing holds, and says so. Either way the next
// save writes every measured item.
TEST_F(DrawingFolderTest, ADrawingSavedIntoANewFolderOpensThereWhole) {
    MeasuredRoom(0, 0, 3850, 5700, u"1", u"事務室");
    Save();
    const fs::path moved = Folder("新しい現場", false) / "移動.QDX";
    SaveAs(moved);
    EXPECT_TRUE(Dialogs().Messages().empty());
    ASSERT_TRUE(fs::exists(moved.parent_path() / "RLMMst.DAT"));
    EXPECT_EQ(ReadFile(moved.parent_path() / "RLMMst.DAT"), m_catalog);
    const std::vector<std::u16string> whole{u"010 001 3.85*5.70"};
    EXPECT_EQ(Items(OutputOf(moved)), whole);

    StartWithoutDrawing();
    Open(moved);
    EXPECT_EQ(mdlCommon::g_nCatalogRowCount,
              static_cast<std::int32_t>(TakeoffFixture::DefaultCatalogRows().size()));
    Save();
    EXPECT_TRUE(Dialogs().Messages().empty());
    EXPECT_EQ(Items(OutputOf(moved)), whole);

    fs::remove(moved.parent_path() / "RLMMst.DAT");
    StartWithoutDrawing();
    Dialogs().AnswerFileDialog({Wide(moved)});
    Dialogs().AnswerMsgBox(forms::vbOK, u"図面のフォルダ[" + Wide(moved.parent_path()) +
                                            u"]にマスタ情報(RLMMst.DAT)が見付かりません。"
                                            u"図面に保存されているマスタ情報を使います。");
    Run(CommandId::FileOpenQDX);
    UseHatch();
    EXPECT_EQ(Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(mdlCommon::g_nCatalogRowCount,
              static_cast<std::int32_t>(TakeoffFixture::DefaultCatalogRows().size()));
    Save();
    EXPECT_EQ(Items(OutputOf(moved)), whole);
    ExpectAuditClean(f, "reopened without the folder's catalogue");
}

// 部屋No.一括編集 writes the output files of the drawings it renumbers by the same rule as the
// save: an item whose finish the catalogue lacks is left out, and the estimator is told which,
// once for each file.
TEST_F(DrawingFolderTest, RenumberNamesTheFinishesItLeavesOutOfEachOutputFile) {
    MeasuredRoom(0, 0, 3850, 5700, u"7", u"事務室");
    Save();
    const fs::path drawing = f.DrawingFilePath();
    const fs::path neighbour = f.DataFolderPath() / "隣.QDX";
    SaveAs(neighbour);
    SaveAs(drawing);
    ExpectAuditClean(f, "two drawings saved");

    std::vector<std::u16string> rows;
    for (const std::u16string& row : TakeoffFixture::DefaultCatalogRows()) {
        if (row.rfind(u"B\t010\t", 0) != 0) {
            rows.push_back(row);
        }
    }
    WriteFile(f.DataFolderPath() / "RLMMst.DAT", TakeoffFixture::Cp932Lines(rows));
    StartWithoutDrawing();
    Open(drawing);
    ExpectAuditClean(f, "opened with a catalogue lacking the floor's finish");

    const auto missingIn = [](const fs::path& output) {
        return u"次の仕上はマスタ情報に見付からないため、拾い出しデータファイル[" + Wide(output) +
               u"]に出力しませんでした。\r\n\r\n部位コード[010] 仕上コード[001]";
    };
    std::size_t listed = 0;
    Dialogs().AnswerForm("frmCmdRoomNoBatchEdit", [&](forms::FormDriver& d) {
        auto& form = dynamic_cast<frmCmdRoomNoBatchEdit&>(d.GetForm());
        listed = form.Rows().size();
        form.cmdBatchNumber->click();
        form.cmdOK->click();
    });
    Dialogs().AnswerMsgBox(forms::vbOK, missingIn(OutputOf(neighbour)));
    Dialogs().AnswerMsgBox(forms::vbOK, missingIn(OutputOf(drawing)));
    Dialogs().AnswerMsgBox(forms::vbOK, u"部屋情報の更新が完了しました。");
    Run(CommandId::RoomNoBatchEdit);
    EXPECT_EQ(listed, 2u);
    EXPECT_EQ(Dialogs().PendingAnswers(), 0u);
    for (const fs::path& output : {OutputOf(neighbour), OutputOf(drawing)}) {
        SCOPED_TRACE(output.string());
        const std::vector<OutputRoom> rooms = RoomsOfOutput(output);
        ASSERT_EQ(rooms.size(), 1u);
        EXPECT_NE(rooms[0].RoomNo, u"7");
        EXPECT_EQ(rooms[0].Name, u"事務室");
        EXPECT_TRUE(rooms[0].Items.empty());
    }
    ExpectAuditClean(f, "renumbered");
}

// A plan imported while another drawing is open: its first 図面保存 asks where it goes,
// starting in the plan's folder, and writes nothing beside the drawing before it. The new
// folder gets the catalogue along with the drawing.
TEST_F(DrawingFolderTest, TheFirstSaveOfAnImportedPlanAsksWhereItGoes) {
    MeasuredRoom(0, 0, 3850, 5700, u"1", u"事務室");
    Save();
    const fs::path site = Folder("現場A", false);
    const fs::path dxf = site / "PLAN1.DXF";
    std::string lines;
    const double corners[][2] = {{0, 0}, {10000, 0}, {10000, 8000}, {0, 8000}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        lines += "0\nLINE\n8\nWALL\n10\n" + std::to_string(corners[i][0]) + "\n20\n" +
                 std::to_string(corners[i][1]) + "\n30\n0.0\n11\n" +
                 std::to_string(corners[i + 1][0]) + "\n21\n" + std::to_string(corners[i + 1][1]) +
                 "\n31\n0.0\n";
    }
    WriteFile(dxf, "0\nSECTION\n2\nENTITIES\n" + lines + "0\nENDSEC\n0\nEOF\n");
    const auto before = Snapshot({f.DataFolderPath()});

    if (!drawingfile::NothingToSave(H().Control())) {
        Dialogs().AnswerForm("frmSaveCheck", [](forms::FormDriver& d) { d.Click("cmdNo"); });
    }
    Dialogs().AnswerFileDialog({Wide(dxf)});
    Dialogs().AnswerForm("frmFileOpen", [](forms::FormDriver& d) { d.Click("cmdOk"); });
    Run(CommandId::FileOpenNEW);
    UseHatch();
    Dialogs().AnswerForm("frmCmdBaseDataSet", [](forms::FormDriver& d) {
        d.SetText("txtDrawName", u"PLAN1");
        d.SetText("txtHeight", u"2500");
        d.Click("cmdOK");
    });
    Run(CommandId::BaseDataSet);
    ASSERT_EQ(mdlGlobal::g_sDrawingName, u"PLAN1");

    Dialogs().AnswerFileDialog({Wide(site / "PLAN1.QDX")});
    Save();
    ASSERT_FALSE(Dialogs().FileDialogs().empty());
    EXPECT_EQ(Dialogs().FileDialogs().back().m_Kind, forms::FileDialogKind::Save);
    EXPECT_EQ(Dialogs().FileDialogs().back().m_InitDir, Wide(site));
    EXPECT_EQ(Snapshot({f.DataFolderPath()}), before);
    EXPECT_TRUE(fs::exists(site / "PLAN1.QDX"));
    EXPECT_TRUE(fs::exists(site / "RLMDataPLAN1.dat"));
    EXPECT_EQ(ReadFile(site / "RLMMst.DAT"), m_catalog);
    EXPECT_EQ(mdlGlobal::g_sDataFolder, Wide(site));
    const std::size_t dialogs = Dialogs().FileDialogs().size();
    Save();
    EXPECT_EQ(Dialogs().FileDialogs().size(), dialogs) << "the next save writes where the first did";
    ExpectAuditClean(f, "imported plan saved in its own folder");
}

// A plan imported at a start without a drawing (no data folder known) measures with the
// program folder's catalogue; its first save proposes the name given in the basic information,
// in the plan's folder, and takes the catalogue into the new folder, so that the drawing
// opens there whole.
TEST_F(DrawingFolderTest, AFirstImportMeasuresWithTheProgramsCatalogueAndItsFirstSaveCarriesIt) {
    UseShippedHatchPatterns();
    StartWithoutDrawing();
    const fs::path dxf = ImportPlan(u"一階");
    UseHatch();
    EXPECT_EQ(mdlCommon::g_nCatalogRowCount,
              static_cast<std::int32_t>(TakeoffFixture::DefaultCatalogRows().size()));
    MeasuredRoom(1000, 1000, 3850, 5700, u"1", u"事務室", true);
    ExpectAuditClean(f, "measured before the first save");

    const fs::path chosen = Folder("新しい現場", false);
    Dialogs().AnswerFileDialog({Wide(chosen / "一階.QDX")});
    Save();
    ASSERT_FALSE(Dialogs().FileDialogs().empty());
    const forms::FileDialogRequest& asked = Dialogs().FileDialogs().back();
    EXPECT_EQ(asked.m_Title, u"名前をつけて保存");
    EXPECT_EQ(asked.m_FileName, u"一階.QDX");
    EXPECT_EQ(asked.m_InitDir, Wide(dxf.parent_path()));
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"一階");
    EXPECT_TRUE(fs::exists(chosen / "一階.QDX"));
    EXPECT_EQ(ReadFile(chosen / "RLMMst.DAT"), m_catalog);
    EXPECT_EQ(Items(chosen / "RLMData一階.dat"), std::vector<std::u16string>{u"010 001 3.85*5.70"});
    ExpectAuditClean(f, "saved");

    StartWithoutDrawing();
    Open(chosen / "一階.QDX");
    EXPECT_TRUE(Dialogs().Messages().empty());
    Save();
    EXPECT_EQ(Items(chosen / "RLMData一階.dat"), std::vector<std::u16string>{u"010 001 3.85*5.70"});
    ExpectAuditClean(f, "reopened and saved");
}

// OK in the save question of ファイル指定 or 開く over an imported plan never saved: when that
// save does not happen (its Save dialog cancelled, or the write failing) the action stops,
// and the plan with its rooms stays in the view, unsaved and still offered for saving.
TEST_F(DrawingFolderTest, AnActionWhoseAskedForSaveDidNotHappenKeepsTheDrawing) {
    UseShippedHatchPatterns();
    StartWithoutDrawing();
    const fs::path dxf = ImportPlan(u"一階");
    UseHatch();
    MeasuredRoom(1000, 1000, 3850, 5700, u"1", u"事務室", true);
    MeasuredRoom(5000, 1000, 3000, 4000, u"2", u"倉庫", true);
    const std::vector<std::int32_t> elements = H().Velmora().LiveElementNumbers();
    const fs::path unwritable = Folder("書けない", false);
    const auto before = Snapshot({dxf.parent_path(), unwritable});

    struct Case {
        const char* Name;
        CommandId Action;
        bool Fails; // the Save dialog answered, the write failing; else the dialog cancelled
    };
    for (const Case& c : {Case{"import, save-as cancelled", CommandId::FileOpenNEW, false},
                          Case{"open, save-as cancelled", CommandId::FileOpenQDX, false},
                          Case{"import, write failing", CommandId::FileOpenNEW, true},
                          Case{"open, write failing", CommandId::FileOpenQDX, true}}) {
        SCOPED_TRACE(c.Name);
        const std::size_t dialogs = Dialogs().FileDialogs().size();
        Dialogs().AnswerForm("frmSaveCheck", [](forms::FormDriver& d) {
            EXPECT_EQ(d.Text("lblText"), u"現在の図面「一階」を保存します。よろしいですか？");
            d.Click("cmdOK");
        });
        if (c.Fails) {
            Dialogs().AnswerFileDialog({Wide(unwritable / "一階.QDX")});
            Dialogs().AnswerMsgBox(forms::vbOK);
            harness::UnwritableFolder locked(unwritable);
            Run(c.Action);
            ASSERT_FALSE(Dialogs().Messages().empty());
            EXPECT_EQ(
                Dialogs().MessageTexts().back().rfind(u"図面ファイルの保存に失敗しました。", 0),
                0u);
        } else {
            Dialogs().CancelFileDialog();
            Run(c.Action);
        }
        EXPECT_EQ(Dialogs().PendingAnswers(), 0u);
        // Only the Save dialog was shown: no file was asked for to replace the drawing.
        ASSERT_EQ(Dialogs().FileDialogs().size(), dialogs + 1);
        EXPECT_EQ(Dialogs().FileDialogs().back().m_Title, u"名前をつけて保存");
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(H().Velmora().LiveElementNumbers(), elements);
        EXPECT_EQ(mdlGlobal::g_sDrawingName, u"一階");
        EXPECT_FALSE(mdlGlobal::g_sUnsavedImportFolder.empty());
        EXPECT_EQ(Snapshot({dxf.parent_path(), unwritable}), before);
        ExpectAuditClean(f, c.Name);
    }
}

// The same start, then a plan from a DXF file: 図面保存 asks for the folder as save-as does,
// and the drawing, its output file and the catalogue are those of the folder chosen. Nothing
// goes into the folder the program runs in.
TEST_F(DrawingFolderTest, SaveOfANewDrawingWithoutAFolderAsksForOne) {
    const fs::path outside = Folder("outside", false);
    const fs::path dxf = outside / "plan.dxf";
    // The outline of a plan of 10 m by 8 m.
    std::string lines;
    const double corners[][2] = {{0, 0}, {10000, 0}, {10000, 8000}, {0, 8000}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        lines += "0\nLINE\n8\nWALL\n10\n" + std::to_string(corners[i][0]) + "\n20\n" +
                 std::to_string(corners[i][1]) + "\n30\n0.0\n11\n" +
                 std::to_string(corners[i + 1][0]) + "\n21\n" + std::to_string(corners[i + 1][1]) +
                 "\n31\n0.0\n";
    }
    WriteFile(dxf, "0\nSECTION\n2\nENTITIES\n" + lines + "0\nENDSEC\n0\nEOF\n");
    const fs::path working = Folder("working", false);
    fs::current_path(working);
    const fs::path chosen = Folder("chosen");

    StartWithoutDrawing();
    Dialogs().AnswerFileDialog({Wide(dxf)});
    Dialogs().AnswerForm("frmFileOpen", [](forms::FormDriver& d) { d.Click("cmdOk"); });
    Run(CommandId::FileOpenNEW);
    EXPECT_EQ(H().Depth(), 0);
    UseHatch();
    Dialogs().AnswerForm("frmCmdBaseDataSet", [](forms::FormDriver& d) {
        d.SetText("txtDrawName", u"新築");
        d.SetText("txtHeight", u"2500");
        d.Click("cmdOK");
    });
    Run(CommandId::BaseDataSet);
    EXPECT_EQ(H().Depth(), 0);
    ASSERT_EQ(mdlGlobal::g_sDrawingName, u"新築");
    const auto before = Snapshot({outside, working});

    Dialogs().AnswerFileDialog({Wide(chosen / "新築.QDX")});
    Save();
    ASSERT_FALSE(Dialogs().FileDialogs().empty());
    EXPECT_EQ(Dialogs().FileDialogs().back().m_Kind, forms::FileDialogKind::Save);
    EXPECT_EQ(Dialogs().FileDialogs().back().m_Title, u"名前をつけて保存");
    EXPECT_TRUE(fs::exists(chosen / "新築.QDX"));
    EXPECT_TRUE(fs::exists(chosen / "RLMData新築.dat"));
    EXPECT_EQ(Snapshot({outside, working}), before);
    EXPECT_EQ(mdlGlobal::g_sDataFolder, Wide(chosen));
    EXPECT_EQ(mdlGlobal::g_sDrawingFolder, Wide(chosen));

    // The chosen folder's catalogue is now the drawing's.
    EXPECT_EQ(mdlCommon::g_nCatalogRowCount,
              static_cast<std::int32_t>(TakeoffFixture::DefaultCatalogRows().size()));
    ExpectAuditClean(f, "saved into the chosen folder");
    Save();
    EXPECT_EQ(Snapshot({outside, working}), before);
    EXPECT_EQ(Dialogs().FileDialogs().size(), 2u) << "the second save writes where the first did";
}

// A plan from a DXF file with the shipped settings and hatch patterns, a room entered over it
// with the room command and its floor measured over the whole room with 拾い設定: the shipped
// settings ask for the formula label after 「終了」, and once its leader is given the item is
// stored and the output file holds its line.
TEST_F(DrawingFolderTest, AWholeRoomFloorOnAnImportedPlanIsStoredWithTheShippedSettings) {
    f.WriteProgramFile(u"HATCH.INI", ReadFile(fs::path(VT_SOURCE_DIR) / "data" / "HATCH.INI"));
    const fs::path chosen = Folder("chosen");
    ImportPlanAndSaveAs(chosen);
    ExpectAuditClean(f, "imported and saved");

    // The room over the plan's outline, by the room command's rectangle.
    PlanBuilder::Options options;
    options.Name = u"事務室";
    const PlanBuilder::Room room = f.Plan().Rectangle(0, 0, 10000, 8000, options);
    ASSERT_NE(room.RecordNo, 0);
    ExpectAuditClean(f, "room entered");

    Run(CommandId::GatherMsr);
    Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
        d.SelectIndex("cmbPortion", kFloor);
        GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
        d.SetChecked("optReference", true);
        d.Click("cmdOK");
    });
    Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
    H().Click(5000, 0);
    ASSERT_EQ(H().Depth(), 1);
    EXPECT_EQ(H().Prompt(), u"引き出し線の作成位置を指定して下さい。");
    H().Click(3000, 3000);
    H().Click(4000, 4000);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Dialogs().PendingAnswers(), 0u);
    ExpectAuditClean(f, "floor measured over the whole room");

    Save();
    EXPECT_EQ(Items(chosen / "RLMData新築.dat"), std::vector<std::u16string>{u"010 001 10.00*8.00"});
    ExpectAuditClean(f, "saved");
}

// The same with a pattern file that lacks the pattern the settings name: no hatch can be placed,
// so the whole-room figure is not built; the command goes back to the finish choice and the
// drawing keeps nothing of the measurement.
TEST_F(DrawingFolderTest, AWholeRoomFloorWithoutItsHatchPatternLeavesNothingBehind) {
    ImportPlanAndSaveAs(Folder("chosen"));
    PlanBuilder::Options options;
    options.Name = u"事務室";
    ASSERT_NE(f.Plan().Rectangle(0, 0, 10000, 8000, options).RecordNo, 0);
    ExpectAuditClean(f, "room entered");
    const std::int32_t before = H().LiveElementCount();

    Run(CommandId::GatherMsr);
    Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
        d.SelectIndex("cmbPortion", kFloor);
        GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
        d.SetChecked("optReference", true);
        d.Click("cmdOK");
    });
    Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
    H().Click(5000, 0);
    H().Click(3000, 3000);
    Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) { d.Click("cmdCancel"); });
    H().Click(4000, 4000);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(H().LiveElementCount(), before) << "no figure and no label of the measurement";
    ExpectAuditClean(f, "the whole room given up");
}

// ---- Save-as ----

// Save-as onto another drawing whose write fails: that drawing and its output file keep
// their bytes; the drawing stays bound to its own file.
TEST_F(DrawingFolderTest, AFailedSaveAsOntoAnotherDrawingLeavesItsOutputFileAlone) {
    MeasuredRoom(0, 0, 4000, 3000, u"1", u"会議室");
    Save();
    const fs::path x = f.DrawingFilePath();
    const fs::path other = Folder("other");
    SaveAs(other / "Y.QDX");
    MeasuredRoom(10000, 0, 5000, 3000, u"2", u"倉庫");
    Save();
    ExpectAuditClean(f, "drawing Y saved");
    const auto before = Snapshot({f.DataFolderPath(), other});

    SaveAs(x, true);
    EXPECT_EQ(Snapshot({f.DataFolderPath(), other}), before);
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"Y");
    EXPECT_EQ(mdlGlobal::g_sDataFolder, Wide(other));
    ExpectAuditClean(f, "after the failed save-as");
}

// 図面保存 writes the takeoff output once the drawing is saved, and only then: a save that
// fails (a folder stands where the drawing file was) leaves the output file describing the
// drawing on disk, not the one in the view.
TEST_F(DrawingFolderTest, TheSaveWritesTheOutputFileOnlyAfterTheDrawing) {
    MeasuredRoom(0, 0, 4000, 3000, u"1", u"会議室");
    Save();
    ASSERT_EQ(RoomsOfOutput(f.TakeoffFilePath()).size(), 1u);
    const std::string before = ReadFile(f.TakeoffFilePath());
    MeasuredRoom(10000, 0, 5000, 3000, u"2", u"倉庫");

    const fs::path drawing = f.DrawingFilePath();
    mdlDevelopTools::UnlockDrawingFile();
    fs::remove(drawing);
    fs::create_directory(drawing);
    Dialogs().AnswerMsgBox(forms::vbOK);
    Save();
    ASSERT_EQ(Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(Dialogs().MessageTexts().back().rfind(u"図面ファイルの保存に失敗しました。", 0), 0u);
    EXPECT_EQ(ReadFile(f.TakeoffFilePath()), before);

    fs::remove(drawing);
    Save();
    EXPECT_EQ(RoomsOfOutput(f.TakeoffFilePath()).size(), 2u);
    ExpectAuditClean(f, "saved again");
}

// A drawing opened as plan.qdx is saved into plan.qdx, never into plan.QDX beside it.
TEST_F(DrawingFolderTest, TheFileOpenedIsTheFileSavedWhateverTheCaseOfItsName) {
    const fs::path folder = Folder("cases");
    MeasuredRoom(0, 0, 4000, 3000, u"1", u"会議室");
    SaveAs(folder / "plan.QDX");
    MeasuredRoom(10000, 0, 5000, 3000, u"2", u"倉庫");
    SaveAs(folder / "second.QDX");
    mdlDevelopTools::UnlockDrawingFile();
    fs::rename(folder / "second.QDX", folder / "plan.qdx");
    fs::remove(folder / "RLMDatasecond.dat");
    const std::string upper = ReadFile(folder / "plan.QDX");

    Open(folder / "plan.qdx");
    ExpectAuditClean(f, "plan.qdx opened");
    MeasuredRoom(20000, 0, 3000, 3000, u"3", u"書庫");
    Save();
    EXPECT_EQ(ReadFile(folder / "plan.QDX"), upper);
    EXPECT_EQ(RoomsOfFile(folder / "plan.qdx").size(), 3u);
    ExpectAuditClean(f, "saved");
}

// ---- The save question ----

// Opening a copy of a drawing under another name writes that name into the drawing, which is
// nothing the user changed: replacing it asks nothing and writes nothing. A real change asks;
// so does a change taken back after it was saved, the file then holding the change.
TEST_F(DrawingFolderTest, OnlyARealChangeMakesTheOpenedDrawingAskToBeSaved) {
    MeasuredRoom(0, 0, 3850, 5700, u"1", u"事務室");
    Save();
    const fs::path drawing = f.DrawingFilePath();
    const fs::path copy = f.DataFolderPath() / "写し.QDX";
    fs::copy_file(drawing, copy);
    const std::string copyBytes = ReadFile(copy);
    const auto asked = [&] {
        const auto& forms = Dialogs().Forms();
        return std::count(forms.begin(), forms.end(), std::string("frmSaveCheck"));
    };
    const auto openAsking = [&](const fs::path& path, bool question) {
        const auto before = asked();
        if (question) {
            Dialogs().AnswerForm("frmSaveCheck", [](forms::FormDriver& d) { d.Click("cmdNo"); });
        }
        Dialogs().AnswerFileDialog({Wide(path)});
        Run(CommandId::FileOpenQDX);
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(Dialogs().PendingAnswers(), 0u);
        EXPECT_EQ(asked() - before, question ? 1 : 0) << path;
        UseHatch();
    };

    openAsking(copy, false);
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"写し");
    ExpectAuditClean(f, "the copy opened");
    openAsking(drawing, false);
    EXPECT_EQ(ReadFile(copy), copyBytes) << "the copy was not written";
    ExpectAuditClean(f, "the drawing opened again");

    openAsking(copy, false);
    MeasuredRoom(5000, 0, 4000, 3000, u"2", u"会議室");
    ExpectAuditClean(f, "a room added to the copy");
    openAsking(drawing, true);
    EXPECT_EQ(ReadFile(copy), copyBytes);
    ExpectAuditClean(f, "the drawing opened, the copy's change dropped");

    openAsking(copy, false);
    MeasuredRoom(5000, 0, 4000, 3000, u"2", u"会議室");
    Save();
    ExpectAuditClean(f, "a room added to the copy and saved");
    Run(CommandId::Undo);
    ExpectAuditClean(f, "the room taken back");
    openAsking(drawing, true);
    ExpectAuditClean(f, "the drawing opened, the take-back dropped");
}

// ---- The drawing folder follows the drawing ----

// After save-as into another folder, 部屋No.一括編集 lists and renumbers the drawings of the
// new folder; the old folder is left as it was.
TEST_F(DrawingFolderTest, RenumberAfterSaveAsWorksInTheNewFolder) {
    MeasuredRoom(0, 0, 4000, 3000, u"5", u"会議室");
    Save();
    SaveAs(f.DataFolderPath() / "隣.QDX"); // a neighbour in the old folder
    SaveAs(f.DrawingFilePath());
    const fs::path moved = Folder("moved");
    SaveAs(moved / "新.QDX");
    EXPECT_EQ(mdlGlobal::g_sDrawingFolder, Wide(moved));
    const auto old = Snapshot({f.DataFolderPath()});

    std::vector<RoomNoRow> listed;
    Dialogs().AnswerForm("frmCmdRoomNoBatchEdit", [&](forms::FormDriver& d) {
        auto& form = dynamic_cast<frmCmdRoomNoBatchEdit&>(d.GetForm());
        listed = form.Rows();
        form.cmdBatchNumber->click();
        form.cmdOK->click();
    });
    Dialogs().AnswerMsgBox(forms::vbOK, u"部屋情報の更新が完了しました。");
    Run(CommandId::RoomNoBatchEdit);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].File, u"新");
    EXPECT_EQ(Snapshot({f.DataFolderPath()}), old);
    EXPECT_EQ(RoomsOfOutput(moved / "RLMData新.dat"),
              (std::vector<OutputRoom>{{u"1", u"会議室", {u"010 001 4.00*3.00"}}}));
    ExpectAuditClean(f, "renumbered");
}

// ---- Numbers of the output file ----

// A room entered on a rotated base drawing, saved unrotated, reopened and taken off: its
// sides are written as the drawing's decimals give them, without the rotation's binary noise.
TEST_F(DrawingFolderTest, OutputNumbersCarryNoNoiseAfterARotation) {
    H().AddLine(0, 0, 10000, 1000);
    Dialogs().AnswerMsgBox(forms::vbOK);
    Run(CommandId::DrawRotate);
    H().Click(0, 0);
    H().Click(10000, 1000);
    ASSERT_EQ(H().Depth(), 0);
    // Rooms of 10 m by 8 m at a few places of the turned plan, some far from its origin, where
    // the turn back leaves the most noise.
    const double corners[][2] = {{2000, -5000}, {13345, 6789}, {151000, 93000}, {-243000, 121700}};
    int n = 0;
    for (const auto& c : corners) {
        ++n;
        MeasuredRoom(c[0], c[1], 10000, 8000, runtime::CStr(n), u"事務室");
    }
    Save();
    Open(f.DrawingFilePath());
    ExpectAuditClean(f, "reopened unrotated");
    Run(CommandId::AutoGather);
    TakeoffFile out;
    std::string error;
    ASSERT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
    const std::vector<takeofftest::TakeoffRoom> rooms = out.Rooms();
    ASSERT_EQ(rooms.size(), std::size(corners));
    for (const takeofftest::TakeoffRoom& room : rooms) {
        SCOPED_TRACE(cp932::Utf8FromWide(room.Header.Field(4)));
        const std::set<std::u16string> sides{room.Header.Field(8), room.Header.Field(9)};
        EXPECT_EQ(sides, (std::set<std::u16string>{u"10000", u"8000"}));
        ASSERT_EQ(room.Details.size(), 1u);
        EXPECT_EQ(room.Details[0].Field(6), u"10.00*8.00");
    }
}

// ---- The whole road ----

// Start without a drawing, open, take off, save-as into another folder, renumber, save-as
// onto an existing drawing with the write failing, reopen each file: every drawing file and
// output file holds exactly its own rooms and quantities, and no file outside the folder
// chosen at each step changes.
TEST_F(DrawingFolderTest, EveryFileHoldsItsOwnRoomsAlongTheWholeRoad) {
    // Made beforehand: drawing A in the data folder, drawing B in folder "b".
    const fs::path a = f.DrawingFilePath();
    const fs::path b = Folder("b") / "B.QDX";
    MeasuredRoom(0, 0, 4000, 3000, u"1", u"会議室");
    Save();
    SaveAs(b);
    MeasuredRoom(10000, 0, 5000, 3000, u"2", u"倉庫");
    Save();
    const std::vector<OutputRoom> outputA{{u"1", u"会議室", {u"010 001 4.00*3.00"}}};
    const std::vector<OutputRoom> outputB{{u"1", u"会議室", {u"010 001 4.00*3.00"}},
                                          {u"2", u"倉庫", {u"010 001 5.00*3.00"}}};
    ASSERT_EQ(RoomsOfOutput(OutputOf(a)), outputA);
    ASSERT_EQ(RoomsOfOutput(OutputOf(b)), outputB);

    StartWithoutDrawing();
    Open(a);
    ExpectAuditClean(f, "A opened");
    MeasuredRoom(0, 10000, 3000, 3000, u"3", u"書庫");
    ExpectAuditClean(f, "taken off");

    const fs::path c = Folder("c") / "C.QDX";
    auto outside = Snapshot({a.parent_path(), b.parent_path()});
    SaveAs(c);
    ExpectAuditClean(f, "saved as C");
    EXPECT_EQ(Snapshot({a.parent_path(), b.parent_path()}), outside);

    Dialogs().AnswerForm("frmCmdRoomNoBatchEdit", [](forms::FormDriver& d) {
        auto& form = dynamic_cast<frmCmdRoomNoBatchEdit&>(d.GetForm());
        EXPECT_EQ(form.Rows().size(), 2u);
        form.cmdBatchNumber->click(); // 会議室 1, 書庫 2
        form.cmdOK->click();
    });
    Dialogs().AnswerMsgBox(forms::vbOK, u"部屋情報の更新が完了しました。");
    Run(CommandId::RoomNoBatchEdit);
    ExpectAuditClean(f, "renumbered");
    EXPECT_EQ(Snapshot({a.parent_path(), b.parent_path()}), outside);
    const std::vector<OutputRoom> outputC{{u"1", u"会議室", {u"010 001 4.00*3.00"}},
                                          {u"2", u"書庫", {u"010 001 3.00*3.00"}}};
    EXPECT_EQ(RoomsOfOutput(OutputOf(c)), outputC);

    outside = Snapshot({a.parent_path(), b.parent_path(), c.parent_path()});
    SaveAs(b, true);
    ExpectAuditClean(f, "save-as onto B failed");
    EXPECT_EQ(Snapshot({a.parent_path(), b.parent_path(), c.parent_path()}), outside);

    // Each file reopened holds its own rooms, and its output file their quantities.
    const std::map<fs::path, std::vector<OutputRoom>> wanted{
        {a, outputA}, {b, outputB}, {c, outputC}};
    for (const auto& [drawing, output] : wanted) {
        SCOPED_TRACE(drawing.string());
        Open(drawing);
        ExpectAuditClean(f, "reopened " + drawing.filename().string());
        std::set<std::pair<std::u16string, std::u16string>> inDrawing;
        for (const auto& [rec, room] : RoomsOfFile(drawing)) {
            inDrawing.insert({runtime::CStr(static_cast<int>(room.RoomNo)), room.Name});
        }
        std::set<std::pair<std::u16string, std::u16string>> inOutput;
        for (const OutputRoom& room : output) {
            inOutput.insert({room.RoomNo, room.Name});
        }
        EXPECT_EQ(inDrawing, inOutput);
        EXPECT_EQ(RoomsOfOutput(OutputOf(drawing)), output);
    }
}

} // namespace
} // namespace drawingfoldertest
