// The fitting tests' shared drawing and helpers.
#include "FittingsFixture.h"

#include "harness/GridDriver.h"

#include "platform/forms/qt/Form.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <iterator>

namespace fittingstest {

// Builds the drawing the fitting tests work on and gives them ways to lay wall rows by hand and
// read back what a command did to them. The constructor hands the catalogue to the takeoff
// fixture, and the other helpers reach the document through that one object. A test usually calls
// Rooms first, then WallLine, which picks the layer, draws the line and writes its record, and
// then queues a chooser answer before the click that opens the form. Afterwards it compares
// formulas, deduction lists and quantities, or whole drawings by Snapshot and Differences.
std::vector<std::u16string> FittingsFixture::CatalogRows() {
    std::vector<std::u16string> rows = takeofftest::TakeoffFixture::DefaultCatalogRows();
    // Mark, name, W, H, inside, skirting effect, shape, C, D.
    rows.push_back(u"F\tAW1\tアルミ窓\t900\t2000\t1\t0\t0\t0\t0\t");
    // The mark begins with AW1, so a deletion that matched terms by prefix would damage this one.
    rows.push_back(u"F\tAW10\tアルミ窓\t1800\t1000\t1\t0\t0\t\t\t");
    rows.push_back(u"F\tSD1\t鋼製扉\t800\t2000\t0\t1\t0\t0\t0\t");
    // Shape 5 with C 600 and D 300 opens 1.8 x 2.0 - 0.6 x 0.3 = 3.42 m².
    rows.push_back(u"F\tSD5\t鋼製扉\t1800\t2000\t0\t0\t5\t600\t300\t");
    return rows;
}

FittingsFixture::FittingsFixture() {
    takeofftest::TakeoffFixture::Options options;
    options.CatalogRows = CatalogRows();
    m_fixture = std::make_unique<takeofftest::TakeoffFixture>(options);
    // Two rooms from Rooms reach x 29000 and y 16000, inside this area; a third would start on its
    // edge at x 30000.
    H().Velmora().SetViewArea(-2000.0, -2000.0, 30000.0, 22000.0);
    for (const char16_t* layer : {u"Length", u"Length2", u"Area", u"Area2", u"Fits", u"Room"}) {
        Doc().SetLayerNameInfo(layer, false, true, false);
    }
}

FittingsFixture::~FittingsFixture() = default;

DocumentControl& FittingsFixture::Doc() {
    return m_fixture->Document();
}

CVelmoraCtrl& FittingsFixture::Ctrl() {
    return H().Control();
}

// The check pops the stack itself: a false result has already taken one entry off. Call it once,
// at the end of a test.
bool FittingsFixture::AttributesBalanced() {
    return !Doc().PopAttr();
}

FittingsFixture::DrawingState FittingsFixture::Snapshot() {
    DrawingState state;
    for (const std::int32_t e : Doc().DrawElements()) {
        ElementState& s = state.emplace_back();
        s.type = Doc().ElementType(e);
        s.layer = Doc().ElementLayer(e);
        s.visible = Doc().GetElementVisible(e);
        // Extents are compared as exact doubles later, so even a tiny shift counts as a change.
        Doc().GetArea(e, s.extent[0], s.extent[1], s.extent[2], s.extent[3]);
        s.bytes = Doc().ReadElementArea(e).Bytes();
    }
    // Differences relies on this order; its set operation needs both lists sorted the same way.
    std::sort(state.begin(), state.end());
    return state;
}

// A changed element counts twice, as its old state and its new one: a symbol moved from x 4550 to
// 6550 gives 2. Of equal states, only the surplus in one drawing counts.
std::size_t FittingsFixture::Differences(const DrawingState& a, const DrawingState& b) {
    DrawingState onlyOne;
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(),
                                  std::back_inserter(onlyOne));
    return onlyOne.size();
}

std::int32_t FittingsFixture::FirstOn(const std::u16string& layer) {
    std::int16_t number = 0;
    bool active = false, visible = false, selectable = false;
    if (!Doc().GetLayerNameInfo(layer, number, active, visible, selectable)) {
        // An unknown layer and an empty one both give 0.
        return 0;
    }
    const std::vector<std::int32_t> elements = Doc().LayerElements(number);
    return elements.empty() ? 0 : elements.front();
}

void FittingsFixture::Rooms(int count) {
    for (int i = 0; i < count; ++i) {
        const double x = 12000.0 + 9000.0 * i;
        // The rooms span x 12000 to 20000 and 21000 to 29000. Numbering is expected to start at 1,
        // so call this once, before any other room is entered.
        ASSERT_EQ(m_fixture->Plan().Rectangle(x, 10000, x + 8000, 16000).RecordNo, i + 1);
    }
    // The room command leaves "Room" current; the walls' picks are not to reach it.
    Doc().SetLayerNameInfo(u"Room", false, true, false);
}

// The layer is also shown, so a test that wants a wall on a hidden layer must hide it again after
// WallLine.
void FittingsFixture::UseLayer(const std::u16string& name) {
    ASSERT_TRUE(Doc().SetLayerNameInfo(name, true, true, false));
}

void FittingsFixture::WriteRows(std::int32_t element, std::int16_t room,
                                const std::vector<Row>& rows, double skirting) {
    // Starts from a default record without reading the element's own, so slots not listed in the
    // rows keep their defaults.
    mdlCommon::FigureRecord record;
    record.nRecNum = room;
    record.dWoodHeight = skirting;
    for (const Row& r : rows) {
        // The slot is an unchecked index and must lie within Slots; of two rows with one slot, the
        // later wins.
        TakeoffSlot& s = record.Slots[static_cast<std::size_t>(r.slot)];
        s.nDetailNum = r.detail;
        s.sPartsCode = r.part;
        s.sFinishCode = Finish;
        s.sFormulaArea = r.areaFormula;
        s.sFormulaLength = r.lengthFormula;
        s.dArea = r.quantity;
        s.nSynchroMemberCode = r.memberKind;
    }
    if (!rows.empty()) {
        // This is the first row listed, whatever its slot. With 8.0 in slot 0 and 24.0 in slot 1
        // the header says 8.0, and the second quantity is read from its slot.
        record.dFloorArea = rows.front().quantity;
    }
    ASSERT_TRUE(mdlCommon::WriteFigureRecord(Doc(), element, record));
}

std::int32_t FittingsFixture::WallLine(const std::u16string& layer, double x1, double y1, double x2,
                                       double y2, std::int16_t room, const std::vector<Row>& rows,
                                       double skirting) {
    // The layer must be current before the line is drawn, since new figures go to the current
    // layer.
    UseLayer(layer);
    const std::int32_t line = Ctrl().AddLine(x1, y1, x2, y2);
    // ASSERT needs a void function, so a failed line is reported here and the helper carries on.
    EXPECT_GT(line, 0);
    WriteRows(line, room, rows, skirting);
    return line;
}

mdlCommon::FigureRecord FittingsFixture::Record(std::int32_t element) {
    mdlCommon::FigureRecord record;
    EXPECT_TRUE(mdlCommon::ReadFigureRecord(Doc(), element, record));
    return record;
}

double FittingsFixture::HeaderArea(std::int32_t element) {
    // Only the eight bytes of the header quantity are read, so the offset 0 counts from that field
    // and not from the record's start.
    return Doc().ReadElementRange(element, RoomRecordLayout::dFloorArea.Position, 8).GetDouble(0);
}

std::u16string FittingsFixture::Formula(std::int32_t element, std::int16_t slot, bool area) {
    return mdlCommon::FetchFormulaString(Doc(), element,
                                         area ? TakeoffSlotLayout::sFormulaArea.Position
                                              : TakeoffSlotLayout::sFormulaLength.Position,
                                         slot);
}

std::u16string FittingsFixture::List(std::int32_t element, std::int16_t slot) {
    std::u16string list;
    mdlCommon::GetDeductionList(Doc(), element, list, slot);
    return runtime::Trim(list);
}

// Counts drawing elements, not fittings: one placed on a single wall leaves two, its symbol and
// its mark, and a paired one leaves three.
std::vector<std::int32_t> FittingsFixture::FitsElements() {
    std::int16_t layer = -1;
    bool a = false, v = false, s = false;
    Doc().GetLayerNameInfo(u"Fits", layer, a, v, s);
    return Doc().LayerElements(layer);
}

void FittingsFixture::ChooseFitting(const std::u16string& mark, int count,
                                    const std::string& form) {
    // The answer runs later, when the command opens the form, so mark and count are captured by
    // value.
    H().Dialogs().AnswerForm(form, [mark, count](forms::FormDriver& d) {
        takeofftest::GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
        int row = 0;
        for (int r = 1; r <= grid.RowCount(); ++r) {
            // The whole cell must match, so AW1 does not pick AW10. Rows count from 1, which
            // leaves 0 to mean not found.
            if (grid.Cell(2, r) == mark) {
                row = r;
                break;
            }
        }
        ASSERT_GT(row, 0) << "no row for the mark";
        grid.Click(2, row);
        // A count of 0 is typed in as well; a negative one leaves what the form shows.
        if (count >= 0) {
            d.SetText("txtFitsNum", runtime::CStr(count));
        }
        d.Click("cmdOK");
    });
}

} // namespace fittingstest
