// A new drawing from a CAD file through the view, the file dialog and the import-kind dialog:
// base drawing on "Read" with the colour table, auxiliary lines on "SupportLine" in colour 8
// with texts re-created as annotation strings, the scale 100 and the scale-correction flag;
// every way out that keeps the previous drawing (cancel, a missing file, a file that does not
// load); the save offer; the start-up form of the command.
#include "NewDrawingFixture.h"

#include "document/RoomRecord.h"
#include "files/DrawingFileBinding.h"

#include "automation/CallBracket.h"
#include "automation/ControlInternals.h"
#include "model/CStringElement.h"

#include <memory>

namespace {

using namespace newdrawingtest;

TEST_F(FileOpenNewTest, BaseDrawingLandsOnReadWithTheColourTable) {
    AnswerSaveOffer(false);
    Import(m_dxf, 0);

    EXPECT_EQ(m_h.Depth(), 0);
    const std::vector<Attr> elements = Elements(); // the previous line is gone
    ASSERT_EQ(elements.size(), 5u);
    const std::int16_t expected[] = {14, 8, 0, 8, 13};
    for (std::size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].Color, expected[i]) << i;
        EXPECT_EQ(elements[i].Layer, LayerNo(u"Read")) << i;
    }
    EXPECT_EQ(elements[4].Type, 10);
    EXPECT_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 100.0);
    EXPECT_TRUE(mdlGlobal::g_bNeedScaleCorrection);
    EXPECT_FALSE(mdlGlobal::g_bNewNeedScaleCorrection);
    EXPECT_TRUE(mdlGlobal::g_sDrawingName.empty());
    const auto& dialogs = m_h.Dialogs().FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].m_Title, u"開く");
}

// The drawing before had three rooms: the imported plan's first room is room 1 (the room
// dialog offers the number after the highest one the drawing has), whichever way it imports.
TEST_F(FileOpenNewTest, TheImportedPlanNumbersItsRoomsFromOne) {
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        mdlGlobal::g_sDrawingName.clear();
        CurrentRoomValues.nRoomNo = 3;
        Import(m_dxf, kind);
        EXPECT_EQ(m_h.Depth(), 0);
        EXPECT_EQ(CurrentRoomValues.nRoomNo, 0);
    }
}

TEST_F(FileOpenNewTest, AuxiliaryLinesAreEditableSupportLinesInColour8) {
    mdlGlobal::g_sDrawingName.clear();
    Import(m_dxf, 1);

    const std::vector<Attr> elements = Elements();
    ASSERT_EQ(elements.size(), 5u);
    for (const Attr& a : elements) {
        EXPECT_EQ(a.Color, 8);
        EXPECT_EQ(a.Layer, LayerNo(u"SupportLine"));
        EXPECT_NE(a.Type, 10);
    }
    // The text is now an annotation string with its text and place.
    const std::int32_t last = m_h.Velmora().LiveElementNumbers().back();
    const auto text = C().GetDrawElement(last);
    ASSERT_EQ(text->GetType(), 11);
    std::int16_t n = 0;
    double x = 0, y = 0;
    QString s;
    ASSERT_NE(text->GetTextStringData(n, 1, &x, &y, s), automation::False);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(s, QStringLiteral("ABC"));
    EXPECT_EQ(x, 5.0);
    EXPECT_EQ(y, 50.0);
    EXPECT_TRUE(mdlGlobal::g_bNeedScaleCorrection);
}

// A text that an annotation string cannot hold (more than 50 points) is kept, taking colour 8
// like the lines, instead of being deleted without a replacement.
TEST_F(FileOpenNewTest, ConversionNeverDeletesATextItCouldNotReplace) {
    std::vector<double> xs(60), ys(60);
    for (int i = 0; i < 60; ++i) {
        xs[static_cast<std::size_t>(i)] = i;
        ys[static_cast<std::size_t>(i)] = i % 2;
    }
    const std::int32_t small = m_h.AddLine(0, 0, 5, 5);
    // No member adds such a string (a drawing read from a file may hold one): built into the
    // drawing directly.
    {
        CallBracket bracket(C(), CallBracket::StateOnly);
        Internals(C()).Database().AddElement(
            std::make_unique<CStringElement>(60, xs.data(), ys.data(), "LONG", 1));
    }
    const std::int32_t longString = Internals(C()).Database().GetCount();
    clsCmdFileOpenNEW::ConvertToSupportLines(C());
    EXPECT_FALSE(m_h.IsDeleted(longString));
    EXPECT_FALSE(m_h.IsDeleted(small));
    for (std::int32_t n : {small, longString}) {
        std::int16_t color = 0, lt = 0, lw = 0, layer = 0;
        double f = 0;
        C().GetDrawElement(n)->GetAttr(color, lt, lw, f, layer);
        EXPECT_EQ(color, 8) << n;
    }
}

TEST_F(FileOpenNewTest, RealFilesImportAsBaseDrawingOrAuxiliaryLines) {
    const fs::path hatches = TestData() / "dxf" / "hatch_patterns_ltypes.dxf";
    const fs::path plan = TestData() / "dxf" / "arch_floorplan_r2004.dxf";
    if (!fs::exists(hatches) || !fs::exists(plan)) {
        GTEST_SKIP() << "test data not found: " << hatches << ", " << plan;
    }
    mdlGlobal::g_sDrawingName.clear();
    Import(hatches.u16string(), 0);
    std::set<std::int16_t> colors;
    const std::vector<Attr> base = Elements();
    ASSERT_FALSE(base.empty());
    for (const Attr& a : base) {
        EXPECT_EQ(a.Layer, LayerNo(u"Read"));
        colors.insert(a.Color);
    }
    EXPECT_TRUE(colors.count(14)) << "DXF colour 1";
    EXPECT_TRUE(colors.count(8)) << "DXF colour 7";
    for (std::int16_t c : colors) {
        EXPECT_TRUE(std::set<std::int16_t>({0, 2, 7, 8, 9, 11, 12, 13, 14, 15}).count(c)) << c;
    }

    Import(plan.u16string(), 1);
    std::map<std::int32_t, int> types;
    for (const Attr& a : Elements()) {
        ++types[a.Type];
        EXPECT_EQ(a.Color, 8);
        if (a.Type != 13) { // block definitions are not drawn and keep the reader's layer
            EXPECT_EQ(a.Layer, LayerNo(u"SupportLine")) << "type " << a.Type;
        }
    }
    EXPECT_EQ(types[10], 0);
    EXPECT_GE(types[11], 89); // every room-name TEXT of the plan
    EXPECT_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 100.0);
}

TEST_F(FileOpenNewTest, CancelAnywhereKeepsTheDrawing) {
    mdlGlobal::g_sDrawingName = u"OLD";
    AnswerSaveOffer(false);
    m_h.Dialogs().CancelFileDialog();
    m_h.Start(94);
    ExpectOldDrawingKept();

    AnswerSaveOffer(false);
    Import(m_dxf, -1);
    ExpectOldDrawingKept();
}

TEST_F(FileOpenNewTest, FilesThatCannotBeImportedKeepTheDrawing) {
    struct Case {
        std::string Name;
        std::string Bytes;
        bool AsksKind;
        std::u16string Message;
    };
    const std::u16string notLoaded = u"図面ファイルを読み込めません。\r\n";
    const std::u16string kNotThisKind =
        u"この種類のファイルは読み込めません。\r\n"
        u"読み込めるファイルの種類は BMP・DXF・JWC・JWW・SXF・TIF・JPG・PDF です。\r\n";
    const Case cases[] = {
        {"broken.dxf", "AutoCAD Binary DXF\r\n\x1a", true, notLoaded},
        {"empty.jww", "", true, notLoaded},
        // A feature-comment SXF file cut after its first line.
        {"cut.sfc", "ISO-10303-21;\r\n", false, notLoaded},
        {"scan.bmp", "BM", false, u"このファイルは読み込めません。"},
        {"scan.tif", "II*\x01 not a picture", false, u"このファイルは読み込めません。"},
        {"page.pdf", "%PDF-1.4", false, u"このファイルは読み込めません。"},
        // A kind no reader takes, typed into the dialog, is refused before anything changes;
        // the message names the kinds that are read.
        {"plan.dwg", "AC1018", false, kNotThisKind},
        {"plan.png", "\x89PNG\r\n\x1a\n", false, kNotThisKind},
    };
    for (const Case& c : cases) {
        const std::u16string path = Write(c.Name, c.Bytes);
        AnswerSaveOffer(false);
        m_h.Dialogs().AnswerFileDialog({path});
        if (c.AsksKind) {
            m_h.Dialogs().AnswerForm("frmFileOpen", [](FormDriver& d) { d.Click("cmdOk"); });
        }
        m_h.Dialogs().AnswerMsgBox(forms::vbOK);
        m_h.Start(94);
        ASSERT_FALSE(m_h.Dialogs().Messages().empty()) << c.Name;
        const std::u16string shown = m_h.Dialogs().Messages().back().m_Prompt;
        EXPECT_EQ(shown.substr(0, c.Message.size()), c.Message) << c.Name;
        ExpectOldDrawingKept();
    }
}

TEST_F(FileOpenNewTest, SxfFilesImportUnderTheNamesTheyCarry) {
    const fs::path sfc = TestData() / "sxf" / "D0LS004Z.SFC";
    const fs::path p21 = TestData() / "sxf" / "D0LS004Z.P21";
    if (!fs::exists(sfc) || !fs::exists(p21)) {
        GTEST_SKIP() << "test data not found: " << sfc << ", " << p21;
    }
    // Both forms, in either case of their ending, as new drawings without the kind question.
    for (const auto& [from, name] : {std::pair{sfc, "plan.sfc"}, std::pair{p21, "plan.P21"}}) {
        SCOPED_TRACE(name);
        mdlGlobal::g_sDrawingName = u"OLD";
        mdlGlobal::g_bNeedScaleCorrection = false;
        fs::copy_file(from, m_folder / name);
        AnswerSaveOffer(false);
        m_h.Dialogs().AnswerFileDialog({(m_folder / name).u16string()});
        m_h.Start(94);
        EXPECT_TRUE(m_h.Dialogs().Messages().empty());
        EXPECT_GT(m_h.LiveElementCount(), 100);
        // A base drawing: on "Read" whatever layers the file names.
        std::map<std::int16_t, int> layers;
        for (const Attr& a : Elements()) {
            ++layers[a.Layer];
        }
        EXPECT_EQ(layers,
                  (std::map<std::int16_t, int>{{LayerNo(u"Read"), m_h.LiveElementCount()}}));
        EXPECT_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 100.0);
        EXPECT_TRUE(mdlGlobal::g_bNeedScaleCorrection);
        EXPECT_TRUE(mdlGlobal::g_sDrawingName.empty());
        const std::u16string filter = m_h.Dialogs().FileDialogs().back().m_Filter;
        EXPECT_EQ(filter.substr(0, filter.find(u'|')),
                  u"図面ファイル(BMP・DXF・JWC・JWW・SXF・TIF・JPG・PDF)");
        EXPECT_NE(filter.find(u"*.SFC;*.P21;"), std::u16string::npos);
    }
}

// An SXF plan is a base drawing like the others: every element lands on "Read", those of the
// file's layers 13 and 16 (the program's "Room" and "RoomName") and the members of its parts
// included, so that 下図On/Off shows and hides all of it.
TEST_F(FileOpenNewTest, AnSxfPlanLandsOnRead) {
    {
        CVelmoraCtrl plan;
        for (const auto& [layer, name] : {std::pair<std::int16_t, const char16_t*>{12, u"A-WAL"},
                                          {15, u"A-TXT"},
                                          {3, u"A-DIM"}}) {
            plan.SetLayerNoInfo(layer, QString::fromStdU16String(name), true, true, true);
        }
        plan.SetLayerNameInfo(QStringLiteral("A-WAL"), true, true, true);
        plan.AddLine(0, 0, 5000, 0);
        plan.AddLine(5000, 0, 5000, 4000);
        plan.AddArc2(2500, 4000, 2500, 0, 180);
        plan.SetLayerNameInfo(QStringLiteral("A-TXT"), true, true, true);
        const double x = 1000, y = 1000;
        plan.AddString(1, &x, &y, QStringLiteral("WALL"));
        ASSERT_NE(plan.SaveSXFFile(QString::fromStdU16String(Write("EXPORT.SFC", ""))),
                  automation::False);
    }
    AnswerSaveOffer(false);
    m_h.Dialogs().AnswerFileDialog({(m_folder / "EXPORT.SFC").u16string()});
    m_h.Start(94);
    EXPECT_TRUE(m_h.Dialogs().Messages().empty());
    const std::vector<Attr> elements = Elements();
    ASSERT_GE(elements.size(), 4u);
    for (const Attr& a : elements) {
        EXPECT_EQ(a.Layer, LayerNo(u"Read")) << "type " << a.Type;
    }
}

// A plan with a stray line out to x = 1e20: the user is told, and the view shows the plan,
// not a dot beside the stray line.
TEST_F(FileOpenNewTest, AStrayElementFarOutsideThePlanIsReportedAndTheViewFitsThePlan) {
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    const auto line = [&](const std::string& x1, const std::string& y1, const std::string& x2,
                          const std::string& y2) {
        dxf += "0\nLINE\n8\nWALL\n10\n" + x1 + "\n20\n" + y1 + "\n30\n0.0\n11\n" + x2 + "\n21\n" +
               y2 + "\n31\n0.0\n";
    };
    for (int i = 0; i <= 5; ++i) {
        const std::string v = std::to_string(i * 2000);
        line(v, "0", v, "8000");
        line("0", std::to_string(i * 1600), "10000", std::to_string(i * 1600));
    }
    line("10000", "8000", "1e20", "8000");
    const std::u16string path = Write("stray.dxf", dxf + "0\nENDSEC\n0\nEOF\n");
    AnswerSaveOffer(false);
    m_h.Dialogs().AnswerFileDialog({path});
    m_h.Dialogs().AnswerForm("frmFileOpen", [](FormDriver& d) {
        d.SetChecked("optSelect(0)", true);
        d.Click("cmdOk");
    });
    m_h.Dialogs().AnswerMsgBox(forms::vbOK);
    m_h.Start(94);
    ASSERT_EQ(m_h.Dialogs().Messages().size(), 1u);
    EXPECT_EQ(m_h.Dialogs().Messages()[0].m_Prompt,
              u"図面に、ほかの要素から大きく離れた要素があります（1個）。\r\n"
              u"図面の主な部分を表示します。");
    EXPECT_EQ(m_h.LiveElementCount(), 13); // the stray line stays in the drawing
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_NE(C().GetViewArea(x1, y1, x2, y2), automation::False);
    EXPECT_LE(x1, 0.0);
    EXPECT_LE(y1, 0.0);
    EXPECT_GE(x2, 10000.0);
    EXPECT_GE(y2, 8000.0);
    EXPECT_LT(x2 - x1, 30000.0);
    EXPECT_LT(y2 - y1, 30000.0);
    EXPECT_TRUE(mdlGlobal::g_bNeedScaleCorrection);
    // The fit of the main window settling at the start comes back to the same view.
    C().ZoomFit();
    EXPECT_EQ(clsCmdFileOpenNEW::FitViewToPlanBulk(C(), m_h.Velmora()), 1u);
    double v[4] = {};
    ASSERT_NE(C().GetViewArea(v[0], v[1], v[2], v[3]), automation::False);
    EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{x1, y1, x2, y2}));

    // The same plan without the stray line: no word, the view fitted to all of it.
    mdlGlobal::g_sDrawingName.clear();
    Import(Write("plain.dxf", dxf.substr(0, dxf.rfind("0\nLINE")) + "0\nENDSEC\n0\nEOF\n"), 0);
    EXPECT_EQ(m_h.Dialogs().Messages().size(), 1u);
    EXPECT_EQ(m_h.LiveElementCount(), 12);
}

TEST_F(FileOpenNewTest, AMissingFileIsReportedAndTheDialogShownAgain) {
    mdlGlobal::g_sDrawingName.clear();
    m_h.Dialogs().AnswerFileDialog({(m_folder / "none.dxf").u16string()});
    m_h.Dialogs().AnswerMsgBox(forms::vbOK, u"指定したﾌｧｲﾙは存在しません");
    m_h.Dialogs().CancelFileDialog();
    m_h.Start(94);
    EXPECT_EQ(m_h.Dialogs().FileDialogs().size(), 2u);
    EXPECT_FALSE(m_h.IsDeleted(m_oldLine));
}

// OK saves before the file is chosen (the save writes the takeoff output after the drawing);
// when that save did not happen (its Save dialog cancelled, the write failed) the import
// stops there: no file is asked for and the drawing stays.
TEST_F(FileOpenNewTest, OkInTheSaveOfferSavesBeforeTheFileIsChosen) {
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written);
        std::vector<std::int16_t> order;
        takeofftest::ScriptCommand::Script script;
        script.FinishInExecute = true;
        for (std::int16_t id : {91, 88}) {
            script.OnExecute = [&order, id, written] {
                order.push_back(id);
                if (id == 88 && written) {
                    drawingfile::MarkDrawingWritten();
                }
            };
            m_h.Define(id, script);
        }
        const std::size_t dialogs = m_h.Dialogs().FileDialogs().size();
        AnswerSaveOffer(true);
        if (written) {
            m_h.Dialogs().CancelFileDialog();
        }
        m_h.Start(94);
        EXPECT_EQ(order, std::vector<std::int16_t>{88});
        EXPECT_EQ(m_h.Dialogs().FileDialogs().size(), dialogs + (written ? 1u : 0u));
        EXPECT_EQ(m_h.Dialogs().PendingAnswers(), 0u);
        ExpectOldDrawingKept();
    }
}

// At start-up: no save offer for the start's drawing, which has no name, and the base
// information runs at once instead of leaving the scale-correction flag for the main window.
TEST_F(FileOpenNewTest, StartupImportRunsTheBaseInformationAtOnce) {
    std::vector<std::int16_t> started;
    takeofftest::ScriptCommand::Script script;
    script.FinishInExecute = true;
    script.OnExecute = [&started] { started.push_back(83); };
    m_h.Define(83, script);
    mdlGlobal::g_sDrawingName.clear();
    Import(m_dxf, 0, 25);
    EXPECT_EQ(started, std::vector<std::int16_t>{83});
    EXPECT_FALSE(mdlGlobal::g_bNeedScaleCorrection);
    EXPECT_TRUE(mdlGlobal::g_bNewNeedScaleCorrection); // not touched at start-up
    EXPECT_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 100.0);
    EXPECT_EQ(Elements().size(), 5u);
}

// Writes the dialog as a PNG into $VT_SCREENSHOT_DIR (when set), for a person to look at.
TEST_F(FileOpenNewTest, Screenshot) {
    const char* dir = std::getenv("VT_SCREENSHOT_DIR");
    if (dir == nullptr) {
        GTEST_SKIP() << "VT_SCREENSHOT_DIR not set";
    }
    mdlGlobal::g_sDrawingName.clear();
    m_h.Dialogs().AnswerFileDialog({m_dxf});
    m_h.Dialogs().AnswerForm("frmFileOpen", [dir](FormDriver& d) {
        d.GetForm().grab().save(QString::fromLocal8Bit(dir) + "/frmFileOpen.png");
        d.Click("cmdCancel");
    });
    m_h.Start(94);
}

} // namespace
