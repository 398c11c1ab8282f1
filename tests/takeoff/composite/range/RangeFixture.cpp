// The range kinds' test drawing and dialog answers.
#include "RangeFixture.h"

#include "harness/GridDriver.h"

#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "framework/CommandId.h"

#include "platform/forms/qt/Form.h"

#include <QComboBox>
#include <QTabBar>

namespace compositetest {

// Drives the composite dialog and the drawing for the range kinds' tests. SetUp draws a 20000 by
// 20000 room, Begin queues the dialog's answer, starts the command and picks that room, and Row
// then enters points. Answers for forms are queued before the input that opens them, so
// AnswerPoint or CancelPoint comes ahead of Row. Layer and Slots read the recorded figures back
// from the document.
void RangeFixture::SetUp() {
    SetDrawingMode(0);
    RoomOutline(0, 0, 20000, 20000);
}

void RangeFixture::AnswerKind(int kind, std::vector<std::pair<std::string, std::u16string>> boxes,
                              std::vector<Finish> finishes, std::vector<OpeningRow> openings) {
    // Runs only when the dialog opens, after this call has returned, so the lists are captured by
    // copy.
    H().Dialogs().AnswerForm("frmSynchroInspection", [=](forms::FormDriver& d) {
        d.SetChecked(forms::IndexedName("optMenu", kind), true);
        for (const auto& [name, text] : boxes) {
            // A name that begins with "opt" is ticked and its text ignored; any other name gets
            // the text typed in.
            if (name.starts_with("opt")) {
                d.SetChecked(QString::fromStdString(name), true);
            } else {
                d.SetText(QString::fromStdString(name), text);
            }
        }
        auto* tabs = d.GetForm().findChild<QTabBar*>("tabSetting");
        ASSERT_NE(tabs, nullptr);
        const auto choose = [&](int tab, int grid, const std::u16string& part) {
            tabs->setCurrentIndex(tab);
            auto* combo = d.GetForm().findChild<QComboBox*>(forms::IndexedName("cmbPos", grid));
            ASSERT_NE(combo, nullptr);
            const int index = combo->findText(QString::fromStdU16String(part));
            ASSERT_GE(index, 0);
            combo->setCurrentIndex(index);
        };
        for (const Finish& f : finishes) {
            choose(f.tab, f.grid, f.part);
            takeofftest::GridDriver(d.GetForm(), forms::IndexedName("vaSpread1", f.grid))
                .Click(1, 1);
        }
        // The part is double-clicked in grid 9 and its sizes go to grid 10, one row per opening:
        // the first (r = 0) fills row 1, with width in column 1 and height in column 2.
        for (std::size_t r = 0; r < openings.size(); ++r) {
            choose(5, 9, openings[r].part);
            takeofftest::GridDriver(d.GetForm(), forms::IndexedName("vaSpread1", 9))
                .DoubleClick(1, 1);
            takeofftest::GridDriver list(d.GetForm(), forms::IndexedName("vaSpread1", 10));
            const int row = static_cast<int>(r) + 1;
            list.SetCell(1, row, openings[r].width);
            list.SetCell(2, row, openings[r].height);
        }
        d.Click(forms::IndexedName("cmdRet", 0));
    });
}

void RangeFixture::Begin(int kind, std::vector<std::pair<std::string, std::u16string>> boxes,
                         std::vector<Finish> finishes, std::vector<OpeningRow> openings) {
    AnswerKind(kind, std::move(boxes), std::move(finishes), std::move(openings));
    H().Start(static_cast<std::int16_t>(CommandId::SynchroInspect));
    // The midpoint of the room's lower side, which runs from (0, 0) to (20000, 0).
    H().Click(10000, 0);
    ASSERT_EQ(H().Depth(), 1);
    // No answer left over means the dialog did open and used the one queued above.
    ASSERT_EQ(H().Dialogs().PendingAnswers(), 0u);
}

void RangeFixture::AnswerPoint() {
    H().Dialogs().AnswerForm("frmFormulaPoint", [](forms::FormDriver& d) { d.Click("cmdRet(0)"); });
}

void RangeFixture::CancelPoint() {
    H().Dialogs().AnswerForm("frmFormulaPoint", [](forms::FormDriver& d) { d.Click("cmdRet(1)"); });
}

void RangeFixture::Row(const std::vector<std::pair<double, double>>& points) {
    for (const auto& [x, y] : points) {
        H().Click(x, y);
    }
    H().Enter();
}

std::vector<std::int32_t> RangeFixture::Layer(const std::u16string& name) {
    std::int16_t layer = -1;
    bool a = false, v = false, s = false;
    Doc().GetLayerNameInfo(name, layer, a, v, s);
    return Doc().LayerElements(layer);
}

// Slot 0 alone; a member held in a later slot, such as a balcony's soffit in slot 1, has to be
// read through Record.
std::vector<TakeoffSlot> RangeFixture::Slots(const std::u16string& name) {
    std::vector<TakeoffSlot> rows;
    for (const std::int32_t e : Layer(name)) {
        rows.push_back(Record(e).Slots[0]);
    }
    return rows;
}

void RangeFixture::SetDecimals(std::int32_t field, std::int16_t decimals) {
    UserAreaBytes bytes;
    bytes.SetInt(0, decimals);
    ASSERT_TRUE(Doc().WriteDrawingBytes(field, bytes.Bytes()));
}

} // namespace compositetest
