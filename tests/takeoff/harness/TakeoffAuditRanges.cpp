// Rules 9 and 10 of the takeoff audit: what a drawing holds is of a size and in a range that
// its dialogs accept. Rule 9: no stored quantity is negative, and no figure, label, outline,
// name or text has a non-finite extent or none at all. Rule 10: every drawing setting and
// every record field an estimator types lies in the range its dialog accepts.
#include "harness/TakeoffAuditModel.h"
#include "harness/TakeoffFixture.h"

#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "framework/FieldRanges.h"
#include "framework/FieldText.h"

#include "platform/runtime/Runtime.h"

#include <cmath>
#include <set>
#include <string>

namespace takeofftest::audit {

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// A number as a dialog's rule reads it back: the rule's verdict on its own general form.
bool Accepted(double value, const FieldNumber::Rule& rule) {
    return std::isfinite(value) && FieldNumber::Read(runtime::CStr(value), rule).Ok();
}

// The layers whose elements the program draws for the estimator: room outlines and names,
// takeoff figures and their labels, comments, fittings, depth lines.
std::set<std::int32_t> DrawnElements(VelmoraDocumentControl& doc, const Drawing& d) {
    std::set<std::int32_t> elements(d.Labels.begin(), d.Labels.end());
    elements.insert(d.Hatches.begin(), d.Hatches.end());
    for (const auto& [key, row] : d.Rows) {
        for (const FigureSlot& s : row.Figures) {
            elements.insert(s.Element);
        }
    }
    for (const auto& [rec, room] : d.Rooms) {
        elements.insert(room.Outline.begin(), room.Outline.end());
        elements.insert(room.Names.begin(), room.Names.end());
    }
    for (const char16_t* name : {u"String", u"Fits", u"Depth"}) {
        std::int16_t layer = -1;
        bool active = false, visible = false, selectable = false;
        if (doc.GetLayerNameInfo(name, layer, active, visible, selectable)) {
            for (const std::int32_t e : doc.LayerElements(layer)) {
                elements.insert(e);
            }
        }
    }
    return elements;
}

} // namespace

void CheckSizes(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings) {
    VelmoraDocumentControl& doc = f.Document();
    // Stored quantities: every slot of every figure of a row, and every room record.
    for (const auto& [key, row] : d.Rows) {
        for (const FigureSlot& s : row.Figures) {
            const UserAreaBytes area = doc.ReadElementArea(s.Element);
            const std::int32_t at = T::SlotOffset(s.Slot);
            const double area2 = area.GetDouble(at + T::dArea.Position);
            const double length = area.GetDouble(at + T::dLength.Position);
            const std::int16_t count = area.GetInt(at + T::nCount.Position);
            if (!(area2 >= 0.0) || !(length >= 0.0) || count < 0) {
                Add(findings, 9, s.Element, row.Rec, row.Detail,
                    "slot " + std::to_string(s.Slot) + " stores a negative or non-finite "
                    "quantity: area " + Num(area2) + ", length " + Num(length) + ", count " +
                    std::to_string(count));
            }
        }
    }
    for (const auto& [rec, room] : d.Rooms) {
        for (const std::int32_t e : room.Names) {
            const UserAreaBytes area = doc.ReadElementArea(e);
            const double floor = area.GetDouble(R::dFloorArea.Position);
            const double perimeter = area.GetDouble(R::dFloorLength.Position);
            if (!(floor >= 0.0) || !(perimeter >= 0.0)) {
                Add(findings, 9, e, rec, 0,
                    "the room stores a negative or non-finite floor area " + Num(floor) +
                        " or perimeter " + Num(perimeter));
            }
        }
    }
    // Extents: finite, and a text of some height and width, anything else of some size.
    for (const std::int32_t e : DrawnElements(doc, d)) {
        const std::int16_t type = doc.ElementType(e);
        if (type <= 1 || type == 13 || type == 16) {
            continue; // records, points, part definitions and group names have no size
        }
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        if (!doc.GetArea(e, x1, y1, x2, y2)) {
            continue;
        }
        const double w = x2 - x1;
        const double h = y2 - y1;
        const bool text = type == 10 || type == 11;
        if (!std::isfinite(w) || !std::isfinite(h) || std::isnan(x1) || std::isnan(y1)) {
            Add(findings, 9, e, 0, 0, "a non-finite extent (" + Num(x1) + ", " + Num(y1) +
                                          ") - (" + Num(x2) + ", " + Num(y2) + ")");
        } else if (text ? !(w > 0.0 && h > 0.0) : !(w > 0.0 || h > 0.0)) {
            Add(findings, 9, e, 0, 0,
                std::string(text ? "a text" : "an element") + " of type " +
                    std::to_string(type) + " without size: " + Num(w) + " x " + Num(h));
        }
    }
}

void CheckRanges(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings) {
    VelmoraDocumentControl& doc = f.Document();
    namespace A = DrawingSettingsArea;
    const UserAreaBytes settings = doc.ReadDrawingArea();
    // 基本情報: the storey height.
    if (const double storey = settings.GetDouble(A::StoreyHeight.Position);
        !Accepted(storey, FieldRanges::MillimetreHeight())) {
        Add(findings, 10, 0, 0, 0, "the storey height " + Num(storey) + " is no height 基本情報 takes");
    }
    // 環境設定: the text heights and the mark size, 0 standing for the default.
    for (const std::int32_t position : {318, 610, 686, 688}) {
        const std::int16_t size = settings.GetInt(position);
        if (size < 0 || size > 10000) {
            Add(findings, 10, 0, 0, 0,
                "the setting at " + std::to_string(position) + " holds the size " +
                    std::to_string(size) + ", which 環境設定 does not take");
        }
    }
    for (const RecordField* font : {&A::FormulaTextFont, &A::RoomNameFont}) {
        const std::u16string name = settings.GetStr(font->Position);
        if (!FieldText::FirstUnheldCharacter(name, true).empty()) {
            Add(findings, 10, 0, 0, 0, "the font name " + Utf8(name) + " holds a control character");
        }
    }
    // The rooms' records, on every element that carries one.
    auto checkRoom = [&](std::int32_t e, std::int16_t rec) {
        const UserAreaBytes area = doc.ReadElementArea(e);
        const std::int16_t kind = area.GetInt(R::nRoomType.Position);
        for (const RecordField* text : {&R::sRoomName, &R::sPlaceName, &R::sStair}) {
            const std::u16string value = area.GetStr(text->Position);
            if (const std::u16string bad = FieldText::FirstUnheldCharacter(value, true);
                !bad.empty()) {
                Add(findings, 10, e, rec, 0,
                    std::string(text->Name) + " " + Utf8(value) + " holds a character the room "
                    "dialogs refuse");
            }
        }
        if (area.GetInt(R::nPart.Position) < 0) {
            Add(findings, 10, e, rec, 0, "a negative count of places");
        }
        if (kind == 0) {
            for (const RecordField* height : {&R::dCeilingHeight, &R::dWoodHeight}) {
                const double value = area.GetDouble(height->Position);
                if (!Accepted(value, FieldRanges::MillimetreHeight())) {
                    Add(findings, 10, e, rec, 0,
                        std::string(height->Name) + " " + Num(value) +
                            " is no height the room dialogs take");
                }
            }
        }
    };
    for (const auto& [rec, room] : d.Rooms) {
        for (const std::int32_t e : room.Names) {
            checkRoom(e, rec);
        }
        for (const std::int32_t e : room.Outline) {
            checkRoom(e, rec);
        }
    }
    // The rows: a height or factor is 0 (none) or above 0, and the memo one line.
    for (const auto& [key, row] : d.Rows) {
        if (!(row.Height >= 0.0) || !std::isfinite(row.Height) || !(row.Factor >= 0.0) ||
            !std::isfinite(row.Factor)) {
            Add(findings, 10, row.First().Element, row.Rec, row.Detail,
                "the height " + Num(row.Height) + " or factor " + Num(row.Factor) +
                    " is none the list takes");
        }
        if (!FieldText::FirstUnheldCharacter(row.Memo, true).empty()) {
            Add(findings, 10, row.First().Element, row.Rec, row.Detail,
                "the memo " + Utf8(row.Memo) + " holds a control character");
        }
    }
}

} // namespace takeofftest::audit
