// The attribute setters of takeoff figures, the hatch record a figure keeps of itself and the
// drawing-order helpers of figures.
#include "figures/mdlCommonAttributes.h"

#include "document/MasterRecord.h"
#include "core/mdlMasterIO.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonSettings.h"

#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <array>
#include <string_view>

namespace mdlCommon {

namespace {

namespace T = TakeoffSlotLayout;

// Positions in the drawing settings area; -1 means "no such setting" (the value stays as it
// was, or, for a density word, no hatch is set).
constexpr std::int32_t None = -1;

// The numbers are positions in the drawing settings area, not colours or widths themselves; the
// value is read there when a figure's attributes are set. Letter is compared with the first field
// of a catalogue row. Plan and elevation views have separate positions, though a category may name
// the same one in both, as E does with width 282.
struct PartCategory {
    char16_t Letter;
    std::int32_t Color;
    std::int32_t PlanLineType, PlanWidth, PlanDensity;
    std::int32_t ElevationLineType, ElevationWidth, ElevationDensity;
};

// Walls, skirting and roof perimeter, floors and roofs, ceilings, cornices.
constexpr std::array<PartCategory, 5> Categories{{
    {u'E', 278, 280, 282, None, None, 282, 284},
    {u'G', 268, 270, 272, None, 274, 276, None},
    {u'I', 254, None, 266, 256, 264, 266, None},
    {u'J', 292, None, 304, 294, 302, 304, None},
    {u'K', 306, 308, 310, None, 312, 314, None},
}};

// Positions again, with one set for both views. Unlike the part categories, a member names a
// pattern position of its own. The whole key must match, so a key that merely begins with a listed
// name is not found.
struct MemberKey {
    std::u16string_view Key;
    std::int32_t Color, LineType, Width, Density, Pattern;
};

// Rail and parapet have no density position, so they set line attributes only and leave the hatch
// alone. The five others set colour and hatch and leave line type and width as they are.
constexpr std::array<MemberKey, 7> Members{{
    {u"SYNC_PILLAR", 386, None, None, 388, 436},
    {u"SYNC_BEAM", 396, None, None, 398, 468},
    {u"SYNC_OPEN", 406, None, None, 408, 500},
    {u"SYNC_BALCONY", 416, None, None, 418, 532},
    {u"SYNC_ROOF", 426, None, None, 428, 564},
    {u"SYNC_RAIL", 598, 600, 602, None, None},
    {u"SYNC_PARAPET", 604, 606, 608, None, None},
}};

constexpr std::u16string_view NoPattern = u"なし";

// A negative value stored in the settings acts just like None, because SetAttrByPartCode applies
// only values of 0 and above.
std::int16_t IntAt(const UserAreaBytes& area, std::int32_t position) {
    return position == None ? static_cast<std::int16_t>(-1) : area.GetInt(position);
}

// The empty text for None is what makes SetAttrByPartCode skip the hatch altogether.
std::u16string StrAt(const UserAreaBytes& area, std::int32_t position) {
    return position == None ? std::u16string() : area.GetStr(position);
}

std::u16string HatchFile() {
    return WidePath(ProgramFile(u"HATCH.INI"));
}

// The scale of a hatch: the density factor times the drawing scale, a tenth of it for the
// pattern "なし".
double HatchScale(const std::u16string& density, const std::u16string& pattern, double scale) {
    // With a density factor of 2 and a drawing scale of 100 the result is 200, or 20 for the
    // pattern "なし".
    double result = GetHatchDensityFactor(density) * scale;
    if (runtime::TextEquals(pattern, NoPattern)) {
        result /= 10.0;
    }
    return result;
}

} // namespace

std::u16string& CurrentHatchDensity() {
    // The control's hatch info holds file, pattern, angle and scale but not the density word, so
    // whoever calls SetHatchInfo must set this text too, or SaveHatchRecord stores a word that
    // does not belong to the hatch.
    static std::u16string density;
    return density;
}

AttrScope::AttrScope(DocumentControl& doc) : m_doc(doc), m_pushed(doc.PushAttr()) {}

// Pops only what this scope pushed; a pop after a refused push would take off the state of an
// enclosing scope.
AttrScope::~AttrScope() {
    if (m_pushed) {
        m_doc.PopAttr();
    }
}

void SetAttrByPartCode(const std::u16string& key) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    const UserAreaBytes settings = doc->ReadDrawingArea();
    // -1 marks an attribute that no branch has chosen; it then stays as it is on the control.
    std::int16_t color = -1;
    std::int16_t lineType = -1;
    std::int16_t width = -1;
    std::u16string density;
    std::u16string pattern;
    const bool member = key.starts_with(u"SYNC");
    const bool byUnit = ReadInt(settings, DrawingSettingsArea::AttributeScheme) == 0;

    // Scheme 0 does not look at the catalogue: every key gets the common hatch and line type 0,
    // while colour and width keep their current values.
    if (byUnit) {
        density = ReadStr(settings, DrawingSettingsArea::HatchDensity);
        pattern = ReadStr(settings, DrawingSettingsArea::HatchPattern);
        lineType = 0;
    } else if (!member) {
        const PartCategory* found = nullptr;
        // A catalogue row is tab-separated with the category letter first and the part code
        // second. A row beginning "G", tab, then the key leads to the G entry, whose colour is
        // read at position 268. The search goes on past a matching row whose letter has no
        // category. g_nCatalogRowCount must not exceed the size of g_sCatalogRows, since the index
        // is not checked.
        for (std::int32_t i = 0; i < g_nCatalogRowCount && found == nullptr; ++i) {
            const std::u16string& row = g_sCatalogRows[static_cast<std::size_t>(i)];
            const std::vector<std::u16string> fields = runtime::Split(row, u"\t");
            if (fields.size() < 2 || fields[0].size() != 1 || fields[1] != key) {
                continue;
            }
            for (const PartCategory& category : Categories) {
                if (fields[0][0] == category.Letter) {
                    found = &category;
                    break;
                }
            }
        }
        // A code without a category changes nothing, so the figure is drawn with whatever
        // attributes were current.
        if (found == nullptr) {
            return;
        }
        const bool elevation = GetDrawingMode() == 1;
        color = IntAt(settings, found->Color);
        lineType = IntAt(settings, elevation ? found->ElevationLineType : found->PlanLineType);
        width = IntAt(settings, elevation ? found->ElevationWidth : found->PlanWidth);
        density = StrAt(settings, elevation ? found->ElevationDensity : found->PlanDensity);
        pattern = ReadStr(settings, DrawingSettingsArea::HatchPattern);
    } else {
        const MemberKey* found = nullptr;
        for (const MemberKey& m : Members) {
            if (key == m.Key) {
                found = &m;
                break;
            }
        }
        if (found == nullptr) {
            forms::Beep();
            return;
        }
        color = IntAt(settings, found->Color);
        lineType = IntAt(settings, found->LineType);
        width = IntAt(settings, found->Width);
        density = StrAt(settings, found->Density);
        pattern = StrAt(settings, found->Pattern);
    }

    // Density word and control hatch change together or not at all, which keeps a later
    // SaveHatchRecord consistent.
    if (!density.empty()) {
        CurrentHatchDensity() = density;
        double angle = ReadDouble(settings, DrawingSettingsArea::HatchAngle);
        const double scale =
            HatchScale(density, pattern, ReadDouble(settings, DrawingSettingsArea::Scale));
        if (byUnit && member) {
            // Composite members are told apart from the finishes by a turned hatch.
            angle += 45.0;
        }
        doc->SetHatchInfo(HatchFile(), pattern, angle, scale);
    }
    // The line attributes are applied only here, after the lookups, so an unknown key never leaves
    // them half changed. Zero is a valid value and is applied.
    if (color >= 0) {
        doc->SetLineColor(color);
    }
    if (lineType >= 0) {
        doc->SetLineType(lineType);
    }
    if (width >= 0) {
        doc->SetLineWidth(width);
    }
}

void SetAttrByRoomItem(std::int16_t roomNo, std::int16_t itemNo) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    MasterRecord items;
    // The item number is checked against both the stored count and the list's real length, because
    // the two are separate values and the index below relies on the second. On failure the
    // attributes stay untouched.
    if (!mdlMasterIO::GetRoomItemSet(*doc, roomNo, items) || itemNo < 1 || itemNo > items.nCount ||
        static_cast<std::size_t>(itemNo) > items.Item.size()) {
        return;
    }
    const MasterItem& item = items.Item[static_cast<std::size_t>(itemNo - 1)];
    // An item without a hatch name counts as "なし", which also brings its scale down to a tenth in
    // HatchScale.
    const std::u16string pattern =
        item.sHatchName.empty() ? std::u16string(NoPattern) : item.sHatchName;
    const double scale = HatchScale(item.sHatchCoar, pattern,
                                    ReadDouble(doc->ReadDrawingArea(), DrawingSettingsArea::Scale));
    CurrentHatchDensity() = item.sHatchCoar;
    doc->SetHatchInfo(HatchFile(), pattern, item.dHatchAngle, scale);
    doc->SetLineColor(item.nColor);
    doc->SetLineType(item.nLineType);
    doc->SetLineWidth(item.nLineWidth);
}

void SendReadLayerToBack() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    std::int16_t layer = -1;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    if (doc->GetLayerNameInfo(u"Read", layer, active, visible, selectable)) {
        // Each in turn to the very back: the base drawing keeps its own order behind the rest.
        for (const std::int32_t e : doc->LayerElements(layer)) {
            doc->ZOrder(e, 2);
        }
    }
    // The caller's flicker setting is put back after the redraw, which takes place even when there
    // is no Read layer.
    const bool flickerFree = doc->GetFlickerFree();
    doc->SetFlickerFree(true);
    doc->ReDraw();
    doc->SetFlickerFree(flickerFree);
}

void SetZOrderUnlessRoom(std::int32_t elementNo, std::int16_t order) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || !doc->ElementExists(elementNo)) {
        return;
    }
    std::int16_t color = 0;
    std::int16_t lineType = 0;
    std::int16_t lineWidth = 0;
    std::int16_t layer = -1;
    doc->GetElementAttr(elementNo, color, lineType, lineWidth, layer);
    for (const char16_t* name : {u"Room", u"RoomName"}) {
        std::int16_t number = -1;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        // The lookup must succeed before the numbers are compared: both start at -1, so a missing
        // layer could otherwise pass for the element's own.
        if (doc->GetLayerNameInfo(std::u16string(name), number, active, visible, selectable) &&
            number == layer) {
            return;
        }
    }
    doc->ZOrder(elementNo, order);
}

bool SaveHatchRecord(std::int32_t elementNo) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || !doc->ElementExists(elementNo)) {
        return false;
    }
    std::u16string file;
    std::u16string pattern;
    double angle = 0.0;
    double scale = 0.0;
    // This is the control's current hatch, not one read from the element, so call this before
    // another hatch is set. The scale is not stored; RemoveOpeningFromHatch works it out again
    // from the density word and the drawing scale.
    doc->GetHatchInfo(file, pattern, angle, scale);
    // The record's three fields in one write; the texts are kept within their fields, so a
    // long pattern name never runs into the deduction list stored behind it.
    const std::int32_t start = T::dHatchAngle.Position;
    const std::int32_t end = T::sHatchPattern.Position + T::sHatchPattern.Width;
    // The buffer starts zeroed and covers the whole range, so a short text leaves nothing of a
    // longer earlier one behind it.
    UserAreaBytes record(std::vector<std::uint8_t>(static_cast<std::size_t>(end - start)));
    // Field positions count from the start of the element's data, the buffer from start: if start
    // were 500, a field at 508 would go to byte 8.
    WriteDouble(record, T::dHatchAngle, angle, -start);
    WriteStr(record, T::sHatchDensity, CurrentHatchDensity(), -start);
    WriteStr(record, T::sHatchPattern, pattern, -start);
    return doc->WriteElementBytes(elementNo, start, record.Bytes());
}

} // namespace mdlCommon
