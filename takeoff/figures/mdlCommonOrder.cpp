// Drawing order around highlighting, corrected lengths of room outline lines, a room's outline
// lines and the link of a placed formula text to its row.
#include "figures/mdlCommonOrder.h"
#include "figures/mdlCommonLookups.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ElementError.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include "core/mdlCalc.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <limits>
#include <optional>

namespace mdlCommon {

std::vector<std::int32_t> g_nRaisedElmNoAry;
std::int16_t g_nRaisedElmCnt = 0;

namespace {

constexpr std::int16_t LineType = 2;
constexpr std::int16_t ArcType = 4;
constexpr std::int16_t ToFront = 1;
constexpr std::int16_t ToBack = 2;
// A formula text keeps its row's detail number here.
constexpr std::int32_t FormulaTextDetailPosition = 2;
// A corrected length below this (in absolute value) counts as none.
constexpr double NoCorrection = 0.1;

std::vector<std::int32_t> LayerElementsByName(DocumentControl& doc, const std::u16string& name) {
    const std::int16_t layer = mdlDevelopTools::LayerNoOfName(doc, name);
    if (layer < 0) {
        return {};
    }
    return doc.LayerElements(layer);
}

std::int16_t RoomOf(DocumentControl& doc, std::int32_t elementNo) {
    return doc.ElementExists(elementNo)
               ? doc.GetUserAreaInt(elementNo, RoomRecordLayout::nRecNum.Position)
               : 0;
}

void SendReadToBack(DocumentControl& doc) {
    for (const std::int32_t e : LayerElementsByName(doc, u"Read")) {
        doc.ZOrder(e, ToBack);
    }
}

// Takes the display override off and sends the element to the back.
void Lower(DocumentControl& doc, std::int32_t elementNo) {
    doc.DispElement(elementNo, -1, -1, -1);
    doc.ZOrder(elementNo, ToBack);
}

bool WriteCorrectedLength(DocumentControl& doc, std::int32_t elementNo, double length) {
    UserAreaBytes value;
    value.SetDouble(0, length);
    return doc.WriteElementBytes(elementNo, TakeoffSlotLayout::dLength.Position, value.Bytes());
}

// A character that may stand beside a number in a formula.
bool IsTokenEdge(char16_t c) {
    return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u' ' || c == u'(' || c == u')';
}

// The 0-based position of the first occurrence of `find` that stands as a whole token.
std::optional<std::size_t> FindToken(const std::u16string& text, const std::u16string& find) {
    long long start = 1;
    while (start <= static_cast<long long>(text.size())) {
        const std::size_t at = runtime::InStr(start, text, find, runtime::Compare::Text);
        if (at == 0) {
            return std::nullopt;
        }
        const std::size_t pos = at - 1;
        const std::size_t end = pos + find.size();
        const bool before = pos == 0 || IsTokenEdge(text[pos - 1]);
        const bool after = end >= text.size() || IsTokenEdge(text[end]);
        if (before && after) {
            return pos;
        }
        start = static_cast<long long>(at) + 1;
    }
    return std::nullopt;
}

// The value rounded to that many decimals through its text (2 to 4), else unchanged.
double RoundToDecimals(double value, std::int16_t decimals) {
    const std::u16string text = FormatDecimal(value, decimals);
    return text.empty() ? value : runtime::Val(text).ValueOr(value);
}

std::int16_t DrawingDecimals(DocumentControl& doc, const RecordField& field) {
    // The decimals are the drawing's, read from the control the program works on.
    DocumentControl* drawing = CurrentDocument();
    return ReadInt((drawing != nullptr ? drawing : &doc)->ReadDrawingArea(), field);
}

// A term as the room's formulas write it: with the pattern of its decimals, else in the
// general form.
std::u16string TermText(double value, std::int16_t decimals) {
    const std::u16string text = FormatDecimal(value, decimals);
    return text.empty() ? FormulaNumber(value) : text;
}

// The texts a side may stand with in a formula, in the order they are looked for: the measured
// value as the correction dialog showed it (at the perimeter decimals), then the side's own
// length as the formula wrote its terms (a rectangle's perimeter at the length-term decimals, a
// point row's at the perimeter decimals, an area at the area-term decimals), and the plain text
// an earlier correction of the side put there. The measured value alone misses the side
// wherever the formula's decimals are not the perimeter's, and the corrected length would then
// be kept on the line while the room's quantities stayed those of the drawn one.
std::vector<std::u16string> SideTexts(const std::u16string& measured, std::optional<double> side,
                                      std::initializer_list<std::int16_t> termDecimals) {
    std::vector<std::u16string> texts;
    const auto add = [&texts](const std::u16string& text) {
        if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end()) {
            texts.push_back(text);
        }
    };
    add(measured);
    if (side) {
        for (const std::int16_t decimals : termDecimals) {
            add(TermText(*side, decimals));
        }
        add(PadToTwoDecimals(FormulaNumber(*side)));
    }
    return texts;
}

// Replaces the first whole-token occurrence of the first of `searches` that occurs in
// `formula` and evaluates it into `value`; false, both unchanged, when none occurs or the
// evaluator refuses the changed formula.
bool ReplaceInFormula(DocumentControl& doc, std::u16string& formula, double& value,
                      const std::vector<std::u16string>& searches,
                      const std::u16string& replacement, std::int16_t decimals) {
    // A formula that is a bare number (a point row's area, worked out from its outline) is no
    // side's text, even where it reads as the side's value: it stays.
    if (runtime::IsNumeric(formula)) {
        return false;
    }
    std::optional<std::size_t> at;
    std::size_t length = 0;
    for (const std::u16string& search : searches) {
        at = FindToken(formula, search);
        if (at) {
            length = search.size();
            break;
        }
    }
    if (!at) {
        return false;
    }
    std::u16string changed = formula;
    changed.replace(*at, length, replacement);
    double result = 0.0;
    if (!mdlCalc::EvalFormula(doc, changed, 0, result)) {
        return false;
    }
    formula = std::move(changed);
    value = RoundToDecimals(result, decimals);
    return true;
}

// Puts CurrentRoomValues.sStair back however the writes end.
struct StairKeeper {
    std::u16string kept = CurrentRoomValues.sStair;
    ~StairKeeper() { CurrentRoomValues.sStair = kept; }
};

} // namespace

bool ReplaceValueInRoomFormulas(DocumentControl& doc, std::int32_t elementNo, double oldValue,
                                double newValue, std::int16_t roomKind) {
    const std::u16string search = PadToTwoDecimals(FormulaNumber(oldValue));
    const std::u16string replacement = PadToTwoDecimals(FormulaNumber(newValue));
    FigureRecord record;
    if (search.empty() || !ReadFigureRecord(doc, elementNo, record)) {
        return false;
    }
    std::optional<double> side;
    if (double length = 0.0; GetSegmentLength(doc, elementNo, length)) {
        side = length / 1000.0;
    }
    const std::int16_t areaDecimals = DrawingDecimals(doc, DrawingSettingsArea::AreaDecimals);
    const std::int16_t lengthDecimals = DrawingDecimals(doc, DrawingSettingsArea::LengthDecimals);
    TakeoffSlot& first = record.Slots.at(0);
    const bool areaChanged = ReplaceInFormula(
        doc, first.sFormulaArea, record.dFloorArea,
        SideTexts(search, side, {DrawingDecimals(doc, DrawingSettingsArea::AreaTermDecimals)}),
        replacement, areaDecimals);
    const bool perimeterChanged = ReplaceInFormula(
        doc, first.sFormulaLength, record.dFloorLength,
        SideTexts(search, side,
                  {DrawingDecimals(doc, DrawingSettingsArea::LengthTermDecimals), lengthDecimals}),
        replacement, lengthDecimals);
    if (!areaChanged && !perimeterChanged) {
        return false;
    }
    LoadRoomStateFromRecord(record);
    const StairKeeper keeper;
    for (const char16_t* name : {u"Room", u"RoomName"}) {
        for (const std::int32_t e : LayerElementsByName(doc, name)) {
            if (GetRoomRecordNoSafe(e) != record.nRecNum) {
                continue;
            }
            // A hole's lines keep their short record: -1 as area, no room data.
            if (IsRoomHoleLine(e)) {
                continue;
            }
            // Corrected values do not change the room's height.
            WriteRoomRecord(e, record.dCeilingHeight);
            switch (roomKind) {
            case 0:
                // An inside room's elements keep the storey they carry, not the default that
                // the next new room will get.
                CurrentRoomValues.sStair =
                    ReadStr(doc.ReadElementArea(e), RoomRecordLayout::sStair);
                MarkInsideRoom(e);
                CurrentRoomValues.sStair = keeper.kept;
                break;
            case 2:
                MarkOutsideArea(e);
                break;
            default:
                MarkMiscArea(e);
                break;
            }
        }
    }
    return true;
}

void LoadRoomStateFromRecord(const FigureRecord& record) {
    CurrentRoomValuesType& v = CurrentRoomValues;
    v.nRecNum = record.nRecNum;
    v.nFinishClassCode = record.nFinishClassCode;
    v.nRoomNo = record.nRoomNo;
    v.sRoomName = record.sRoomName;
    v.sPlaceName = record.sPlaceName;
    v.nPart = record.nPart;
    v.dFloorArea = record.dFloorArea;
    v.dFloorLength = record.dFloorLength;
    v.dWoodHeight = record.dWoodHeight;
    // A record without slots (a header only) keeps the formulas there are.
    if (!record.Slots.empty()) {
        v.sFormulaArea = record.Slots.front().sFormulaArea;
        v.sFormulaLength = record.Slots.front().sFormulaLength;
    }
}

bool LinkFormulaText(DocumentControl& doc, std::int32_t elementNo, std::int16_t recNum,
                     std::int16_t detailNum) {
    if (!doc.ElementExists(elementNo)) {
        return false;
    }
    UserAreaBytes values;
    values.SetInt(RoomRecordLayout::nRecNum.Position, recNum);
    values.SetInt(FormulaTextDetailPosition, detailNum);
    doc.WriteElementBytes(elementNo, 0, values.Bytes());
    return true;
}

void ClearRaisedElements() {
    g_nRaisedElmCnt = 0;
    g_nRaisedElmNoAry.clear();
}

bool RaiseSelectedElements(DocumentControl& doc) {
    for (const std::int32_t e : doc.SelectElements()) {
        doc.ZOrder(e, ToFront);
        // The count is 16 bits; a list that long is never lowered in full anyway.
        if (g_nRaisedElmCnt < std::numeric_limits<std::int16_t>::max()) {
            g_nRaisedElmNoAry.resize(static_cast<std::size_t>(g_nRaisedElmCnt));
            g_nRaisedElmNoAry.push_back(e);
            ++g_nRaisedElmCnt;
        }
    }
    return true;
}

bool RestoreElementOrder(DocumentControl& doc, bool roomLayers) {
    if (roomLayers) {
        for (const char16_t* name : {u"Room", u"RoomName"}) {
            for (const std::int32_t e : LayerElementsByName(doc, name)) {
                Lower(doc, e);
            }
        }
    } else {
        const std::size_t count =
            std::min<std::size_t>(std::max<int>(g_nRaisedElmCnt, 0), g_nRaisedElmNoAry.size());
        for (std::size_t i = 0; i < count; ++i) {
            Lower(doc, g_nRaisedElmNoAry[i]);
        }
    }
    SendReadToBack(doc);
    ClearRaisedElements();
    return true;
}

bool LowerRaisedElement(DocumentControl& doc, std::int32_t elementNo) {
    const std::size_t count =
        std::min<std::size_t>(std::max<int>(g_nRaisedElmCnt, 0), g_nRaisedElmNoAry.size());
    const auto end = g_nRaisedElmNoAry.begin() + static_cast<std::ptrdiff_t>(count);
    if (std::find(g_nRaisedElmNoAry.begin(), end, elementNo) == end) {
        return false;
    }
    doc.ZOrder(elementNo, ToBack);
    SendReadToBack(doc);
    return true;
}

std::u16string PadToTwoDecimals(const std::u16string& text) {
    if (text.empty() || !runtime::IsNumeric(text)) {
        return {};
    }
    const std::size_t point = text.find(u'.');
    if (point == std::u16string::npos) {
        return text + u".00";
    }
    std::u16string padded = text;
    const auto decimals = [&] {
        const std::size_t next = padded.find(u'.', point + 1);
        return (next == std::u16string::npos ? padded.size() : next) - point - 1;
    };
    while (decimals() <= 1) {
        padded += u'0';
    }
    return padded;
}

bool GetSegmentLength(DocumentControl& doc, std::int32_t elementNo, double& length) {
    try {
        if (!doc.ElementExists(elementNo)) {
            return false;
        }
        const std::int16_t type = doc.ElementType(elementNo);
        if (type != LineType && type != ArcType) {
            return false;
        }
        double corrected = 0.0;
        const std::int16_t room = mdlDevelopTools::LayerNoOfName(doc, u"Room");
        if (room >= 0 && doc.ElementLayer(elementNo) == room) {
            corrected = ReadDouble(doc.ReadElementArea(elementNo), TakeoffSlotLayout::dLength);
        }
        if (std::fabs(corrected) >= NoCorrection) {
            length = corrected;
        } else if (type == LineType) {
            length = mdlDevelopTools::GetLineLength(doc, elementNo);
        } else {
            length = mdlDevelopTools::GetArcLength(doc, elementNo);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SetSegmentLength(DocumentControl& doc, std::int32_t elementNo, double length) {
    std::int32_t paired = -1;
    FindPairedRectangleLine(doc, elementNo, paired);
    bool written = false;
    if (doc.ElementExists(elementNo) && doc.ElementType(elementNo) == LineType) {
        written = WriteCorrectedLength(doc, elementNo, length) || written;
    }
    if (paired > 0 && doc.ElementExists(paired) && doc.ElementType(paired) == LineType) {
        written = WriteCorrectedLength(doc, paired, length) || written;
    }
    return written;
}

void FindPairedRectangleLine(DocumentControl& doc, std::int32_t elementNo, std::int32_t& paired) {
    paired = -1;
    const std::int16_t side = GetRectangleNo(doc, elementNo);
    if (side <= 0) {
        return;
    }
    const std::int16_t room = RoomOf(doc, elementNo);
    if (room <= 0) {
        return;
    }
    for (const std::int32_t e : LayerElementsByName(doc, u"Room")) {
        if (RoomOf(doc, e) == room && GetOppositeSide(GetRectangleNo(doc, e)) == side) {
            paired = e;
            return;
        }
    }
}

std::int16_t GetRectangleNo(DocumentControl& doc, std::int32_t elementNo) {
    if (!doc.ElementExists(elementNo)) {
        return 0;
    }
    return doc.GetUserAreaInt(elementNo, TakeoffSlotLayout::nRect.Position);
}

std::int16_t GetOppositeSide(std::int16_t side) {
    switch (side) {
    case 1:
        return 3;
    case 2:
        return 4;
    case 3:
        return 1;
    case 4:
        return 2;
    default:
        // Lines of rooms that are no rectangle carry other values: they face nothing.
        return 0;
    }
}

bool CollectRoomOutlineLines(DocumentControl& doc, std::vector<std::int32_t>& elements,
                             std::int16_t& count) {
    const std::int16_t room = elements.empty() ? 0 : RoomOf(doc, elements.front());
    std::vector<std::int32_t> lines;
    for (const std::int32_t e : LayerElementsByName(doc, u"Room")) {
        if (doc.ElementType(e) == LineType && RoomOf(doc, e) == room) {
            lines.push_back(e);
        }
    }
    count = static_cast<std::int16_t>(
        std::min<std::size_t>(lines.size(), std::numeric_limits<std::int16_t>::max()));
    lines.push_back(0);
    elements = std::move(lines);
    return true;
}

} // namespace mdlCommon
