// The reference-line tests' drawing and answers: a plan room (kinds 3 to 5 are offered on
// plans only), the dialog filled for one kind with reference measuring, and the figures the
// measurement left on a layer, read back with their records.
#pragma once

#include "CompositeFixture.h"

#include "harness/CompositeDialog.h"
#include "harness/GridDriver.h"

#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "framework/CommandId.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"

#include <map>

namespace compositetest {

inline constexpr auto Synchro = static_cast<std::int16_t>(CommandId::SynchroInspect);

// A member row's finish: the part in the list and the row of its grid. In the fixture's
// catalogue "柱型" row 1 is measured in ㎡, row 3 in ｍ, and "梁型" row 1 by count.
using Finish = takeofftest::CompositeFinish;
inline const Finish AreaFinish{u"柱型", 1};
inline const Finish LengthFinish{u"柱型", 3};
inline const Finish CountFinish{u"梁型", 1};

// A handrail opening row of the dialog: W, H (mm) and count.
using OpeningRow = takeofftest::CompositeOpening;

// A text typed into a box of the dialog before OK, refused with its message: the dialog stays
// open and the box gets its good text back.
struct Refusal {
    std::string box;
    std::u16string text;
    std::u16string message;
};

class RefFixture : public CompositeFixture {
protected:
    void SetUp() override { SetDrawingMode(0); }

    // Answers the composite dialog: the kind, the finish of each grid (dialog grid index),
    // the boxes and options (name, text; "opt..." names are checked), the handrail opening
    // rows, the refused tries (their messages answered in order), and OK.
    void AnswerKind(int kind, std::map<int, Finish> grids,
                    std::vector<std::pair<std::string, std::u16string>> boxes,
                    std::vector<OpeningRow> openings = {}, std::vector<Refusal> tries = {}) {
        H().Dialogs().AnswerForm("frmSynchroInspection", [=](forms::FormDriver& d) {
            takeofftest::FillCompositeDialog(d, kind, grids, boxes, openings, AreaFinish.part);
            for (const Refusal& t : tries) {
                const QString box = QString::fromStdString(t.box);
                const std::u16string good = d.Text(box);
                d.SetText(box, t.text);
                d.Click(forms::IndexedName("cmdRet", 0));
                EXPECT_TRUE(d.IsShown())
                    << t.box << " " << QString::fromStdU16String(t.text).toStdString();
                d.SetText(box, good);
            }
            d.Click(forms::IndexedName("cmdRet", 0));
        });
        for (const Refusal& t : tries) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, t.message);
        }
    }

    // Starts the command on the room line at (x, y); the queued dialog answer follows.
    void Begin(double x, double y) {
        H().Start(Synchro);
        H().Click(x, y);
        ASSERT_EQ(H().Depth(), 1);
    }

    void ConfirmValues(std::function<void(forms::FormDriver&)> edit = {}) {
        H().Dialogs().AnswerForm("frmFormulaPoint", [edit](forms::FormDriver& d) {
            if (edit) {
                edit(d);
            }
            d.Click("cmdRet(0)");
        });
    }
    void CancelValues(const std::string& form = "frmFormulaPoint") {
        H().Dialogs().AnswerForm(form, [](forms::FormDriver& d) { d.Click("cmdRet(1)"); });
    }

    std::vector<std::int32_t> Layer(const std::u16string& name) {
        std::int16_t layer = -1;
        bool a = false, v = false, s = false;
        Doc().GetLayerNameInfo(name, layer, a, v, s);
        return Doc().LayerElements(layer);
    }

    // The figures of one member code on the layer.
    std::vector<std::int32_t> WithCode(const std::u16string& layer, std::int16_t code) {
        std::vector<std::int32_t> found;
        for (const std::int32_t e : Layer(layer)) {
            mdlCommon::FigureRecord r;
            if (mdlCommon::ReadFigureRecord(Doc(), e, r) && r.Slots[0].nSynchroMemberCode == code) {
                found.push_back(e);
            }
        }
        return found;
    }

    // Live drawing elements off layer "Area" (group names aside): a temporary line left
    // behind shows here.
    std::size_t OffArea() {
        constexpr std::int16_t GroupName = 16;
        std::int16_t area = -1;
        bool a = false, v = false, s = false;
        Doc().GetLayerNameInfo(u"Area", area, a, v, s);
        std::size_t n = 0;
        for (const std::int32_t e : Doc().DrawElements()) {
            n += Doc().ElementLayer(e) != area && Doc().ElementType(e) != GroupName ? 1 : 0;
        }
        return n;
    }
};

} // namespace compositetest
