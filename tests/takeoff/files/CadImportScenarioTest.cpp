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

INSTANTIATE_TEST_SUITE_P(Formats, CadImportScenario,
                         ::testing::Values(ExportCase{"optSxf", u".SXF"},
                                           ExportCase{"optDXF", u".DXF"}),
                         [](const ::testing::TestParamInfo<ExportCase>& info) {
                             return std::string(info.param.option + 3);
                         });

} // namespace
