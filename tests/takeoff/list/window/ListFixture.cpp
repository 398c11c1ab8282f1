// The takeoff list tests' drawing.
#include "ListFixture.h"

#include "core/mdlMasterIO.h"
#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"

#include "platform/runtime/Runtime.h"

#include "automation/CVelmoraCtrl.h"

#include <gtest/gtest.h>

namespace listtest {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// The options come by value and are moved on, so the takeoff program is built once with the
// caller's settings before a room or figure can be added. The other methods reach the drawing
// through this one member.
ListDrawing::ListDrawing(takeofftest::TakeoffFixture::Options options)
    : m_program(std::move(options)) {}

ListDrawing::~ListDrawing() = default;

DocumentControl& ListDrawing::Doc() {
    return m_program.Document();
}

namespace {

// Turns a layer name into the number AttrDirectChange needs. An unknown name records a test
// failure but does not stop the test, because EXPECT_TRUE lets the function go on and return what
// the lookup left in layer, which starts at -1. The three flags are only there because the lookup
// wants them.
std::int16_t LayerOf(DocumentControl& doc, const std::u16string& name) {
    std::int16_t layer = -1;
    bool active = false, visible = false, selectable = false;
    EXPECT_TRUE(doc.GetLayerNameInfo(name, layer, active, visible, selectable)) << "no layer";
    return layer;
}

} // namespace

// Builds one record and writes the same bytes to the four outline lines and to the label, so the
// room can be recognised from each of them. With the default sides 10000 by 8000 the record holds
// area 80, perimeter 36, and the formulas "10.00*8.00" and "10.00+8.00+10.00+8.00".
std::int32_t ListDrawing::AddRoom(std::int16_t recNo, const std::u16string& name, double x,
                                  double y, double w, double h, std::int16_t roomNo,
                                  std::int16_t kind) {
    RoomRecord record;
    record.nRecNum = recNo;
    record.sStair = u"1F";
    record.nRoomNo = roomNo;
    record.sRoomName = name;
    record.dCeilingHeight = 2700;
    record.dWoodHeight = 60;
    record.nRoomType = kind;
    // The area and perimeter the room command stores with a room of this outline, each the
    // value of its formula of the sides.
    const std::u16string sw = runtime::Format(w / 1000.0, u"0.00");
    const std::u16string sh = runtime::Format(h / 1000.0, u"0.00");
    // The sides are in millimetres, the stored area in square metres and the perimeter in metres:
    // 10000 * 8000 / 1e6 = 80, and 2 * 18000 / 1000 = 36.
    record.dFloorArea = w * h / 1e6;
    record.dFloorLength = 2.0 * (w + h) / 1000.0;
    record.sFormulaArea = sw + u"*" + sh;
    record.sFormulaLength = sw + u"+" + sh + u"+" + sw + u"+" + sh;
    UserAreaBytes area;
    record.Write(area);
    CVelmoraCtrl& control = Harness().Control();
    const std::int16_t roomLayer = LayerOf(Doc(), u"Room");
    // Five corners for four sides: the start point is repeated at the end, so that index i + 1 is
    // valid for the last side and closes the outline.
    const double xs[] = {x, x + w, x + w, x, x};
    const double ys[] = {y, y, y + h, y + h, y};
    std::int32_t first = 0;
    for (int i = 0; i < 4; ++i) {
        const std::int32_t n = control.AddLine(xs[i], ys[i], xs[i + 1], ys[i + 1]);
        control.AttrDirectChange(n, -1, -1, -1, roomLayer);
        EXPECT_TRUE(Doc().WriteElementArea(n, area));
        // The side from (x, y) to (x + w, y) is the one handed back, and tests pass it to
        // SetGatherData to say which room to list.
        if (i == 0) {
            first = n;
        }
    }
    const double tx[] = {x + w / 2};
    const double ty[] = {y + h / 2};
    // The label shows something even for a room without a name.
    const std::int32_t text =
        control.AddString(1, tx, ty, QString::fromStdU16String(name.empty() ? u"-" : name));
    control.AttrDirectChange(text, -1, -1, -1, LayerOf(Doc(), u"RoomName"));
    EXPECT_TRUE(Doc().WriteElementArea(text, area));
    // Remembers which label belongs to which record number, so NameText can answer without
    // searching the drawing.
    m_names.emplace_back(recNo, text);
    return first;
}

// Searches in the order the rooms were added, so if one record number was added twice the earlier
// label is returned. A number that was not added gives 0.
std::int32_t ListDrawing::NameText(std::int16_t recNo) const {
    for (const auto& [r, n] : m_names) {
        if (r == recNo) {
            return n;
        }
    }
    return 0;
}

// Only codes, height and factor vary between tests. The rest is filled with one fixed set of
// values, and the item is marked as chosen through bSelect.
MasterItem ListDrawing::Item(const std::u16string& part, const std::u16string& finish,
                             double height, double factor) {
    MasterItem item;
    item.bSelect = true;
    item.sPartsCode = part;
    item.sFinishCode = finish;
    item.nColor = 3;
    item.nLayerSet = 1;
    item.sHatchName = u"なし";
    item.sHatchCoar = u"普通";
    item.dHeight = height;
    item.dFactor = factor;
    return item;
}

// Writes a complete new set built from the vector, with nCount taken from its size, so an empty
// vector stores a set of no items. ASSERT_TRUE may be used because the function returns nothing.
// It leaves only this function, and the calling test runs on.
void ListDrawing::SetItems(std::int16_t recNo, const std::vector<MasterItem>& items) {
    MasterRecord record;
    record.nCount = static_cast<std::int16_t>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        record.Item[i] = items[i];
    }
    ASSERT_TRUE(mdlMasterIO::SetRoomItemSet(Doc(), recNo, record));
}

// EXPECT_TRUE is used here because ASSERT_TRUE cannot stand in a function that returns a value.
// After a failed read the caller still gets a record, so the failure shows in the test's result
// and not in the return value.
MasterRecord ListDrawing::Items(std::int16_t recNo) {
    MasterRecord record;
    EXPECT_TRUE(mdlMasterIO::GetRoomItemSet(Doc(), recNo, record));
    return record;
}

std::int32_t ListDrawing::Figure(const std::u16string& layer, std::int16_t recNo,
                                 const std::vector<SlotSpec>& slotSpecs) {
    CVelmoraCtrl& control = Harness().Control();
    const std::int32_t n = control.AddLine(100, 100, 900, 100);
    const std::int16_t layerNo = LayerOf(Doc(), layer);
    control.AttrDirectChange(n, 3, -1, -1, layerNo);
    // The kind comes from the layer and not from the part code: 2 stores a count, 1 a length, and
    // anything else an area. It decides below which field takes the quantity.
    const std::int16_t kind = mdlDevelopTools::GetTakeoffKindByLayerNo(layerNo);
    UserAreaBytes a;
    WriteInt(a, R::nRecNum, recNo);
    for (const SlotSpec& s : slotSpecs) {
        const std::int32_t o = T::SlotOffset(s.slot);
        WriteInt(a, T::nDetailNum, s.detail, o);
        WriteStr(a, T::sPartsCode, s.part, o);
        WriteStr(a, T::sFinishCode, s.finish, o);
        WriteStr(a, T::sMemo, s.memo, o);
        WriteInt(a, T::nMasterIndex, s.item, o);
        WriteDouble(a, T::dHeight, s.height, o);
        WriteDouble(a, T::dFactor, s.factor, o);
        // True when the quantity belongs in the slot itself. On a length layer slot 0 writes
        // R::dFloorLength at offset 0, while slot 1 writes T::dLength at its own slot offset. On
        // an area layer slot 0 keeps its quantity in the slot too.
        const bool inSlot = kind == 0 || s.slot != 0;
        if (kind == 2) {
            // A count is stored as a 16-bit integer, so the double is cut to its whole part, and a
            // test must keep it within 32767.
            WriteInt(a, inSlot ? T::nCount : R::nPart, static_cast<std::int16_t>(s.quantity),
                     inSlot ? o : 0);
        } else if (kind == 1) {
            WriteDouble(a, inSlot ? T::dLength : R::dFloorLength, s.quantity, inSlot ? o : 0);
        } else {
            WriteDouble(a, T::dArea, s.quantity, o);
            WriteDouble(a, T::dLength, s.quantity, o);
        }
    }
    EXPECT_TRUE(Doc().WriteElementArea(n, a));
    for (const SlotSpec& s : slotSpecs) {
        // The field for the formula depends on the part as well as the layer: 020 and 060 use the
        // length formula even on an area layer. An opening with an empty part code on an area
        // layer uses the area formula.
        const bool areaFormula = kind == 0 && s.part != u"020" && s.part != u"060";
        mdlCommon::StoreFormulaString(
            Doc(), n, areaFormula ? T::sFormulaArea.Position : T::sFormulaLength.Position, s.slot,
            s.formula);
    }
    return n;
}

// The caller must choose the same field that Figure chose when it stored the text. For a row on a
// length or count layer that means passing area as false.
std::u16string ListDrawing::StoredFormula(std::int32_t element, std::int16_t slot, bool area) {
    return mdlCommon::FetchFormulaString(
        Doc(), element, area ? T::sFormulaArea.Position : T::sFormulaLength.Position, slot);
}

double ListDrawing::StoredArea(std::int32_t element, std::int16_t slot) {
    return ReadDouble(Doc().ReadElementArea(element), T::dArea, T::SlotOffset(slot));
}

// The value is put at offset 0 of a fresh buffer, and position says where in the drawing's own
// data that buffer goes.
void ListDrawing::SetDrawingInt(std::int32_t position, std::int16_t value) {
    UserAreaBytes b;
    b.SetInt(0, value);
    Doc().WriteDrawingBytes(position, b.Bytes());
}

// The order of the items matters: the last number of each figure's slot, 1 for the floor and 3 for
// the wall, is the item's place in this set counted from 1. The skirting at place 2 gets no
// figure, which gives the tests one unmeasured row.
OfficeRoom AddOfficeRoom(ListDrawing& d, std::int16_t recNo) {
    OfficeRoom room;
    room.outline = d.AddRoom(recNo, u"事務室");
    d.SetItems(recNo, {ListDrawing::Item(u"010", u"001"), ListDrawing::Item(u"020", u"001"),
                       ListDrawing::Item(u"030", u"001")});
    room.floor = d.Figure(u"Area", recNo, {{0, 1, u"010", u"001", u"10.00*8.00", 80.0, 1}});
    room.wall = d.Figure(u"Area", recNo, {{0, 2, u"030", u"001", u"36.00*2.40", 86.4, 3}});
    return room;
}

} // namespace listtest
