// A takeoff drawing handed out through 外部出力 and taken in again through ファイル指定, as an
// estimator does with a plan a colleague measured: two rectangular rooms and a point-row room
// with an arc are exported as SXF and as DXF, each file is imported as a new drawing, and a
// new room is entered on it. The imported plan lies on "Read" only: none of its lines passes for
// a room outline or a room name, and the takeoff audit finds nothing after the new room.
#include "harness/CommandHarness.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFixture.h"

#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using forms::FormDriver;
using takeofftest::ExpectAuditClean;
using takeofftest::TakeoffFixture;

struct ExportCase {
    const char* option;
    const char16_t* extension;
};

class CadImportScenario : public ::testing::TestWithParam<ExportCase> {
protected:
    CadImportScenario() {
        // The shipped settings and hatch patterns, which a new drawing takes its own from.
        for (const char16_t* name : {u"system.ini", u"HATCH.INI"}) {
            std::ifstream shipped(fs::path(VT_SOURCE_DIR) / "data" / name, std::ios::binary);
            f.WriteProgramFile(name, std::string(std::istreambuf_iterator<char>(shipped),
                                                 std::istreambuf_iterator<char>()));
        }
    }
    takeofftest::CommandHarness& H() { return f.Harness(); }
    forms::ScriptedModalSeam& Dialogs() { return H().Dialogs(); }

    std::int16_t LayerNo(const std::u16string& name) {
        std::int16_t layer = -1;
        bool a = false, v = false, s = false;
        H().Velmora().GetLayerNameInfo(name, layer, a, v, s);
        return layer;
    }
    std::map<std::int16_t, int> ElementsPerLayer() {
        std::map<std::int16_t, int> out;
        for (const std::int32_t n : H().Velmora().LiveElementNumbers()) {
            std::int16_t color = 0, lineType = 0, width = 0, layer = 0;
            double factor = 0;
            H().Control().GetDrawElement(n)->GetAttr(color, lineType, width, factor, layer);
            ++out[layer];
        }
        return out;
    }

    TakeoffFixture f;
};

TEST_P(CadImportScenario, AnExportedTakeoffPlanComesBackOnReadAndTakesNewRooms) {
    f.Plan().Rectangle(0, 0, 5000, 4000);
    f.Plan().Rectangle(5000, 0, 9000, 4000);
    f.Plan().PointRow({{0, 4000}, {9000, 4000}, {9000, 8000}, {4500, 9500, true}, {0, 8000, true}});
    ExpectAuditClean(f, "rooms entered");

    const fs::path file = f.DataFolderPath() / "EXPORT";
    Dialogs().AnswerForm("frmCmdDxfout", [&](FormDriver& d) {
        d.SetText(QStringLiteral("txtFileName"), file.u16string());
        d.SetChecked(QString::fromLatin1(GetParam().option), true);
        d.Click(QStringLiteral("cmdOK"));
    });
    Dialogs().AnswerMsgBox(forms::vbOK, u"保存完了");
    H().Start(static_cast<std::int16_t>(CommandId::Dxfout));
    const fs::path written = file.u16string() + GetParam().extension;
    ASSERT_TRUE(fs::exists(written));

    Dialogs().AnswerForm("frmSaveCheck", [](FormDriver& d) { d.Click("cmdNo"); });
    Dialogs().AnswerFileDialog({written.u16string()});
    if (std::u16string(GetParam().extension) == u".DXF") {
        Dialogs().AnswerForm("frmFileOpen", [](FormDriver& d) {
            d.SetChecked("optSelect(0)", true);
            d.Click("cmdOk");
        });
    }
    H().Start(static_cast<std::int16_t>(CommandId::FileOpenNEW));
    ASSERT_EQ(H().Depth(), 0);
    ASSERT_EQ(Dialogs().PendingAnswers(), 0u);
    EXPECT_TRUE(Dialogs().Messages().size() == 1) << "only 保存完了";
    const std::map<std::int16_t, int> layers = ElementsPerLayer();
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers.begin()->first, LayerNo(u"Read"));
    EXPECT_GE(layers.begin()->second, 12);
    ExpectAuditClean(f, "imported");

    f.Plan().Rectangle(20000, 0, 25000, 4000);
    ExpectAuditClean(f, "room entered on the imported plan");
}

// A plan from another office, drawn in metres, with a layer its author froze and entities the
// program does not read: it comes in as millimetres, the frozen layer stays out of sight (also
// when the view is fitted to the plan), and the estimator is told both in the program's words.
class CadImportReport : public ::testing::Test {
protected:
    CadImportReport() {
        for (const char16_t* name : {u"system.ini", u"HATCH.INI"}) {
            std::ifstream shipped(fs::path(VT_SOURCE_DIR) / "data" / name, std::ios::binary);
            f.WriteProgramFile(name, std::string(std::istreambuf_iterator<char>(shipped),
                                                 std::istreambuf_iterator<char>()));
        }
    }
    TakeoffFixture f;
};

TEST_F(CadImportReport, APlanInMetresWithFrozenLayersAndUnreadEntitiesIsToldAndShownAsDrawn) {
    auto pairs = [](std::initializer_list<std::pair<int, const char*>> list) {
        std::string out;
        for (const auto& [code, value] : list) {
            out += std::to_string(code) + "\n" + value + "\n";
        }
        return out;
    };
    const std::string dxf =
        pairs({{0, "SECTION"},
               {2, "HEADER"},
               {9, "$ACADVER"},
               {1, "AC1015"},
               {9, "$INSUNITS"},
               {70, "6"},
               {0, "ENDSEC"},
               {0, "SECTION"},
               {2, "TABLES"},
               {0, "TABLE"},
               {2, "LAYER"},
               {0, "LAYER"},
               {2, "WALL"},
               {70, "0"},
               {62, "7"},
               {0, "LAYER"},
               {2, "OLD"},
               {70, "1"},
               {62, "7"},
               {0, "ENDTAB"},
               {0, "ENDSEC"},
               {0, "SECTION"},
               {2, "ENTITIES"},
               {0, "LWPOLYLINE"},
               {8, "WALL"},
               {90, "4"},
               {70, "1"},
               {10, "0"},
               {20, "0"},
               {10, "10"},
               {20, "0"},
               {10, "10"},
               {20, "8"},
               {10, "0"},
               {20, "8"},
               // A frozen line far out: it would shrink the fitted plan to a dot.
               {0, "LINE"},
               {8, "OLD"},
               {10, "900"},
               {20, "900"},
               {11, "901"},
               {21, "900"},
               {0, "3DFACE"},
               {8, "WALL"},
               {10, "0"},
               {20, "0"},
               {11, "1"},
               {21, "0"},
               {12, "1"},
               {22, "1"},
               {13, "1"},
               {23, "1"},
               {0, "3DFACE"},
               {8, "WALL"},
               {10, "0"},
               {20, "0"},
               {11, "1"},
               {21, "0"},
               {12, "1"},
               {22, "1"},
               {13, "1"},
               {23, "1"},
               {0, "LINE"},
               {8, "WALL"},
               {67, "1"},
               {10, "0"},
               {20, "0"},
               {11, "1"},
               {21, "1"},
               {0, "ENDSEC"},
               {0, "EOF"}});
    const fs::path path = f.DataFolderPath() / "METRES.DXF";
    std::ofstream(path, std::ios::binary) << dxf;
    auto& h = f.Harness();
    h.Dialogs().AnswerForm("frmSaveCheck", [](FormDriver& d) { d.Click("cmdNo"); });
    h.Dialogs().AnswerFileDialog({path.u16string()});
    h.Dialogs().AnswerForm("frmFileOpen", [](FormDriver& d) {
        d.SetChecked("optSelect(0)", true);
        d.Click("cmdOk");
    });
    h.Dialogs().AnswerMsgBox(forms::vbOK, u"図面の単位がメートルのため、ミリメートルに換算して"
                                          u"読み込みました。\r\n\r\n次の要素は読み込めないため、"
                                          u"読み込んでいません。\r\n3DFACE（2個）\r\n"
                                          u"ペーパー空間のLINE（1個）");
    h.Start(static_cast<std::int16_t>(CommandId::FileOpenNEW));
    ASSERT_EQ(h.Depth(), 0);
    ASSERT_EQ(h.Dialogs().PendingAnswers(), 0u);
    EXPECT_TRUE(h.Dialogs().Failures().empty());
    // The room is 10 x 8 metres; the frozen line is there and hidden, and no message about
    // elements far outside the plan came, since it is no part of what shows.
    int shown = 0;
    int hidden = 0;
    for (const std::int32_t n : h.Velmora().LiveElementNumbers()) {
        const auto element = h.Control().GetDrawElement(n);
        if (element->GetVisible() == automation::False) {
            ++hidden;
            continue;
        }
        ++shown;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_NE(element->GetArea(x1, y1, x2, y2), automation::False);
        EXPECT_NEAR(std::max(x1, x2), 10000.0, 1e-6);
        EXPECT_NEAR(std::max(y1, y2), 8000.0, 1e-6);
    }
    EXPECT_GE(shown, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(h.Dialogs().Messages().size(), 1u);
    ExpectAuditClean(f, "imported");
}

INSTANTIATE_TEST_SUITE_P(Formats, CadImportScenario,
                         ::testing::Values(ExportCase{"optSxf", u".SXF"},
                                           ExportCase{"optDXF", u".DXF"}),
                         [](const ::testing::TestParamInfo<ExportCase>& info) {
                             return std::string(info.param.option + 3);
                         });

} // namespace
