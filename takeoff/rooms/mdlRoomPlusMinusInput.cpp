// The room area change input: collecting the region and applying it to the room's outline.
#include "rooms/mdlRoomPlusMinusInput.h"

#include "rooms/frmCmdRoomDataSet.h"
#include "rooms/mdlPresident.h"
#include "rooms/mdlRoomPlusMinusOutline.h"

#include "core/mdlCalc.h"

#include "figures/mdlCommonAreaFigure.h"
#include "figures/mdlCommonPolygonArea.h"
#include "figures/mdlRoomPlusMinus.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"

#include "framework/StateScopes.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

namespace mdlRoomPlusMinus {

bool g_bPlusMinusStarted = false;
std::vector<double> g_dPosX(1);
std::vector<double> g_dPosY(1);
std::int16_t g_nPointCnt = 0;
double g_dRectX1 = 0.0;
double g_dRectY1 = 0.0;
bool g_bMinusOnLine = false;
std::vector<std::int32_t> g_lngInputElm(1);
std::int16_t g_nInputElmCnt = 0;

namespace {

namespace R = RoomRecordLayout;
using mdlPresident::ChangeOutcome;

constexpr std::int16_t PointEvent = 1;
constexpr std::int16_t TextEvent = 3;
constexpr std::int16_t CancelEvent = 5;
constexpr std::int16_t RectangleRubber = 7;
constexpr std::int16_t PolylineRubber = 8;
constexpr double VertexTolerance = 0.01;

constexpr char16_t kSecondCornerPrompt[] = u"矩形の第二点を入力して下さい。";
constexpr char16_t kRowPrompt[] = u"点列選択終了時はEnterを押してください";
constexpr char16_t kNotRectangular[] =
    u"矩形指定で増分領域を指定する場合は　矩形の部屋を選択して下さい。";
constexpr char16_t kPlusInside[] = u"増分時、部屋の領域内に点を打つことは出来ません。";
constexpr char16_t kMinusOutside[] = u"減分時、部屋の領域外に点を打つことは出来ません。";
constexpr char16_t kMinusPick[] =
    u"減分する[部屋の線]　または　[部屋の領域内]　を選択してください";
constexpr char16_t kPlusStart[] = u"部屋を増減する場合の始点は、部屋の線上を選択してください";

// The room as read at the start of the change: inside and vertex tests use its whole
// outline, holes and arcs included.
mdlRoomPlusMinus::RoomOutline s_room;

frmCADView* ViewForm() {
    return mdlCmdManager::State().ViewForm;
}

void SetInputMode(std::int16_t mode) {
    mdlCmdManager::State().InputMode = mode;
}

bool IsEnter(const std::u16string& s) {
    return s == u"\r";
}
bool IsF8(const std::u16string& s) {
    return s == u"w" || s == u"W";
}

std::int16_t OptCode() {
    return frmCmdRoomDataSet::Instance().pb_nOptCode;
}

// Pops the attributes PushAttrAndSetLayer pushed, on every way out.
class PushedLayer {
public:
    explicit PushedLayer(DocumentControl& doc) : m_doc(doc) { PushAttrAndSetLayer(u"Room"); }
    ~PushedLayer() { m_doc.PopAttr(); }
    PushedLayer(const PushedLayer&) = delete;
    PushedLayer& operator=(const PushedLayer&) = delete;

private:
    DocumentControl& m_doc;
};

bool InsideRoom(double x, double y) {
    if (!mdlPresident::PointInRing(s_room.shape.outer, x, y)) {
        return false;
    }
    return std::none_of(s_room.shape.holes.begin(), s_room.shape.holes.end(),
                        [&](const mdlPresident::Ring& h) {
                            return mdlPresident::PointInRing(h, x, y);
                        });
}

// A corner of any of the room's loops; kept in g_bOnRoomVertex like IsRoomVertex.
bool OnRoomVertex(double x, double y) {
    bool on = IsRoomVertex(x, y);
    auto test = [&](const mdlPresident::Ring& ring) {
        for (std::size_t i = 0; i < ring.Count() && !on; ++i) {
            on = ring.types[i] == mdlPresident::RingCorner &&
                 std::abs(ring.xs[i] - x) < VertexTolerance &&
                 std::abs(ring.ys[i] - y) < VertexTolerance;
        }
    };
    test(s_room.shape.outer);
    for (const mdlPresident::Ring& h : s_room.shape.holes) {
        test(h);
    }
    g_bOnRoomVertex = on;
    return on;
}

void ClearRow() {
    g_nPointCnt = 0;
    g_dPosX.assign(1, 0.0);
    g_dPosY.assign(1, 0.0);
}

void Finish(DocumentControl& doc) {
    SetInputMode(mdlCmdManager::InputModes::None);
    ClearRow();
    g_bPlusMinusStarted = false;
    doc.ReDraw();
    mdlDevelopTools::UpdateMaxRoomRecordNo();
}

// Reads the room for a new change; a room whose outline is not one closed region is refused.
bool StartChange(DocumentControl& doc, std::int32_t nRoomElm) {
    mdlRoomPlusMinus::RoomOutline room;
    if (!ReadRoomOutline(doc, nRoomElm, room)) {
        forms::MsgBox(mdlPresident::RefusalMessage(ChangeOutcome::Failed), forms::vbOKOnly,
                      u"Check");
        return false;
    }
    s_room = std::move(room);
    LoadRoomOutline(nRoomElm);
    g_bPlusMinusStarted = true;
    return true;
}

std::u16string Rounded(double value, std::int16_t decimals, double& rounded) {
    // The drawing's decimals are 2 to 4; another count takes the nearest of these rather
    // than leaving the value unrounded or unset.
    const std::int16_t d = std::clamp<std::int16_t>(decimals, 2, 4);
    const std::u16string text = mdlCommon::FormatDecimal(value, d);
    rounded = runtime::CDbl(text).ValueOr(value);
    return text;
}

std::int16_t SettingsInt(DocumentControl& doc, const RecordField& field) {
    return ReadInt(doc.ReadDrawingArea(), field);
}

// The formula's value as the evaluator reads exactly that text, rounded once to the decimals.
// A formula it cannot read (none at all, as a room of an older drawing may have) gives way to
// the value worked out from the outline, written as the formula.
void ValueOfFormula(DocumentControl& doc, std::u16string& formula, std::int32_t elementNo,
                    std::int16_t decimals, double& value) {
    double v = 0.0;
    if (mdlCalc::EvalFormula(doc, formula, elementNo, v) && std::isfinite(v)) {
        Rounded(v, decimals, value);
        return;
    }
    formula = mdlCommon::FormulaNumber(value);
}

std::u16string SideText(DocumentControl& doc, double metres) {
    return mdlCommon::FormulaDecimal(metres,
                                     SettingsInt(doc, DrawingSettingsArea::LengthTermDecimals));
}

enum class RegionKind { Rectangle, Row };

struct Region {
    RegionKind kind = RegionKind::Row;
    mdlPresident::Ring ring;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // the rectangle's corners
};

Region RectRegion(double x2, double y2) {
    Region r;
    r.kind = RegionKind::Rectangle;
    r.x1 = g_dRectX1;
    r.y1 = g_dRectY1;
    r.x2 = x2;
    r.y2 = y2;
    r.ring.Add(r.x1, r.y1).Add(r.x2, r.y1).Add(r.x2, r.y2).Add(r.x1, r.y2);
    return r;
}

Region RowRegion() {
    Region r;
    for (std::int16_t i = 0; i < g_nPointCnt; ++i) {
        r.ring.Add(g_dPosX[static_cast<std::size_t>(i)], g_dPosY[static_cast<std::size_t>(i)]);
    }
    return r;
}

// Drops the region after a refused change: the user enters it again from its first point.
void AbandonRegion(frmCADView& form, std::int16_t& nStep) {
    form.Velmora().ResetRubber();
    ClearRow();
    nStep = 0;
    g_bPlusMinusStarted = false;
    SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
    form.Document().ReDraw();
}

// The undo step of the change being entered, as its caller wants it.
ChangeStep s_changeStep = ChangeStep::Own;

// Applies the region to the room as one undo step (its own, or within the caller's). False
// when the change was refused.
bool Apply(frmCADView& form, std::int32_t nRoomElm, const Region& region, bool plus,
           std::int16_t& nStep, const std::array<double, 2>& sides) {
    DocumentControl& doc = form.Document();
    const bool hole = !plus && !g_bMinusOnLine;
    // A changed outline is still the same room: it keeps the ceiling height its name text
    // carries, not the storey height typed since for another room.
    const double ceiling = ReadDouble(doc.ReadElementArea(nRoomElm), R::dCeilingHeight);
    // Within the caller's step the change opens none: BeginCmd would end the caller's step
    // there. A refused outline change leaves the drawing as it was by itself; what fails after
    // it is the caller's step to take back (the room definition's Cancel removes the room with
    // the outline the drawing holds).
    std::optional<UndoStep> step;
    if (s_changeStep == ChangeStep::Own) {
        step.emplace(form.VelmoraControl());
    }
    OutlineChange change;
    if (ChangeRoomOutline(form, nRoomElm, region.ring, !plus, change) != ChangeOutcome::Done) {
        AbandonRegion(form, nStep);
        return false;
    }
    RoomOutline after;
    if (!ReadRoomOutline(doc, nRoomElm, after)) {
        AbandonRegion(form, nStep); // an own step takes the change back
        return false;
    }

    CurrentRoomValuesType& room = CurrentRoomValues;
    const double present = room.dFloorArea;
    const std::u16string presentFormula = room.sFormulaArea;
    double area = 0.0;
    Rounded(change.area / 1000000.0, SettingsInt(doc, DrawingSettingsArea::AreaDecimals), area);
    double length = 0.0;
    Rounded(change.outerLength / 1000.0, SettingsInt(doc, DrawingSettingsArea::LengthDecimals),
            length);

    // The area the room's outline enclosed before the change. A room whose area stands on a
    // side corrected to the length written on the plan, a side the outer loop still has,
    // keeps that area: the change adds to it or takes from it what the region changed on the
    // drawing. An area typed over the measured one is not a side's: the drawing gives the
    // area after a change, as it does for a room drawn as it is.
    const std::int16_t areaDecimals = SettingsInt(doc, DrawingSettingsArea::AreaDecimals);
    double drawnBefore = 0.0;
    Rounded(mdlPresident::NetArea(s_room.shape) / 1000000.0, areaDecimals, drawnBefore);
    const std::vector<std::int32_t>& outerAfter = after.loopElements.front();
    const bool correctedSide = std::any_of(outerAfter.begin(), outerAfter.end(), [&doc](auto e) {
        return std::abs(ReadDouble(doc.ReadElementArea(e), TakeoffSlotLayout::dLength)) >= 0.1;
    });
    // Nor can a correction take the room to no area at all.
    const double drawnChange = area - drawnBefore;
    const bool corrected =
        correctedSide && std::abs(present - drawnBefore) > 1e-9 && present + drawnChange > 0.0;

    // A formula built from the region holds only when the region changed the area by all of
    // its own (no overlap with the room counted twice); otherwise the area is the formula.
    double regionArea = 0.0;
    std::u16string regionFormula;
    if (region.kind == RegionKind::Rectangle) {
        regionArea = mdlCommon::GetRectArea(region.x1, region.y1, region.x2, region.y2);
        regionFormula = mdlCommon::GetRectAreaFormula(region.x1, region.y1, region.x2, region.y2);
    } else if (hole || corrected) {
        const std::span<const double> xs(g_dPosX.data(), static_cast<std::size_t>(g_nPointCnt));
        const std::span<const double> ys(g_dPosY.data(), static_cast<std::size_t>(g_nPointCnt));
        mdlCommon::GetPolygonArea(form, xs, ys, regionArea);
        mdlCommon::GetPolygonAreaFormula(form, xs, ys, regionFormula);
    }
    // Whether the region counted whole: on a corrected room it is seen on the drawing, before
    // and after; on any other room the area the room has must come out as the drawn one.
    const double basis = corrected ? drawnBefore : present;
    double expectedRounded = 0.0;
    Rounded(plus ? basis + regionArea : basis - regionArea, areaDecimals, expectedRounded);
    const bool whole = !regionFormula.empty() && std::abs(expectedRounded - area) < 1e-9;
    std::u16string areaFormula = mdlCommon::FormulaNumber(area);
    if (whole && plus && s_room.shape.holes.empty() && !corrected) {
        areaFormula = u"(" + SideText(doc, sides[0]) + u"*" + SideText(doc, sides[1]) + u")+(" +
                      regionFormula + u")";
    } else if (whole && plus) {
        // The sides of a room with holes, or with a corrected side, are not its area: the
        // region adds to the formula the room has.
        areaFormula = u"(" + presentFormula + u")+(" + regionFormula + u")";
    } else if (whole) {
        areaFormula = u"(" + presentFormula + u")-(" + regionFormula + u")";
    } else if (corrected) {
        // Part of the region lay where it changed nothing: the room's area changes by what
        // the outline gained or lost.
        double delta = 0.0;
        Rounded(std::abs(area - drawnBefore), areaDecimals, delta);
        areaFormula = u"(" + presentFormula + (area >= drawnBefore ? u")+(" : u")-(") +
                      mdlCommon::FormulaNumber(delta) + u")";
    }
    // A hole leaves the outer loop, and so the perimeter and its formula, as they were; so
    // does a rectangle cut from a vertex of the room.
    const bool keepLengthFormula =
        hole || (!plus && region.kind == RegionKind::Rectangle && g_bOnRoomVertex);
    if (!keepLengthFormula) {
        // The drawn length stands where the outline's lengths cannot be written as a formula.
        room.sFormulaLength = mdlCommon::FormulaNumber(length);
        const std::vector<std::int32_t>& outer = after.loopElements.front();
        MakeOutlineLengthFormula(static_cast<std::int16_t>(outer.size() - 1), outer);
    }
    // The stored area and perimeter are the values of the formulas written: a side the user
    // corrected stands in the perimeter formula with its given length, not the drawn one.
    ValueOfFormula(doc, areaFormula, nRoomElm, SettingsInt(doc, DrawingSettingsArea::AreaDecimals),
                   area);
    ValueOfFormula(doc, room.sFormulaLength, nRoomElm,
                   SettingsInt(doc, DrawingSettingsArea::LengthDecimals), length);
    room.dFloorArea = area;
    room.sFormulaArea = areaFormula;
    room.dFloorLength = length;

    const std::int16_t kind = g_nAreaKind;
    auto write = [kind, ceiling](std::int32_t e) {
        mdlCommon::WriteRoomRecord(e, ceiling);
        if (kind == 1) {
            mdlCommon::MarkMiscArea(e);
        } else if (kind == 2) {
            mdlCommon::MarkOutsideArea(e);
        } else {
            mdlCommon::MarkInsideRoom(e);
        }
    };
    g_lngInputElm = change.elements;
    g_nInputElmCnt = static_cast<std::int16_t>(change.elements.size());
    g_lngInputElm.push_back(0);
    // The room's record goes onto its outer loop and its name text; the lines of its holes
    // keep the short record they were made with.
    const std::size_t outer = std::min(change.outerCount, change.elements.size());
    for (std::size_t i = 0; i < outer; ++i) {
        write(change.elements[i]);
    }
    write(nRoomElm);
    if (step) {
        step->Commit();
    }
    return true;
}

bool OnCancel(frmCADView& form, std::int16_t nStep) {
    if (nStep != 0) {
        return false;
    }
    form.Velmora().ResetRubber();
    form.Document().ClearSelect();
    Finish(form.Document());
    return true;
}

bool OnF8(frmCADView& form, bool plus) {
    if (OptCode() != 1) {
        return false;
    }
    VelmoraAccess& vm = form.Velmora();
    if (g_nPointCnt <= 0) {
        forms::Beep();
        SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
        if (plus) {
            g_bPlusMinusStarted = false;
        }
    } else {
        vm.ResetRubber();
        --g_nPointCnt;
        const auto n = static_cast<std::size_t>(g_nPointCnt);
        g_dPosX.resize(n + 1);
        g_dPosY.resize(n + 1);
        g_dPosX[n] = 0.0;
        g_dPosY[n] = 0.0;
        if (n == 0) {
            SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
            if (plus) {
                g_bPlusMinusStarted = false;
            }
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                vm.SetFixedPoint(static_cast<std::int16_t>(i + 1), g_dPosX[i], g_dPosY[i]);
            }
            vm.SetRubber(PolylineRubber);
            mdlCmdManager::State().LastPointX = g_dPosX[n - 1];
            mdlCmdManager::State().LastPointY = g_dPosY[n - 1];
            SetInputMode(mdlCmdManager::InputModes::RelativePoint);
        }
    }
    mdlGeneral::SetPromptText(kRowPrompt);
    return false;
}

bool OnEnter(frmCADView& form, std::int32_t nRoomElm, bool plus, std::int16_t& nStep) {
    if (g_nPointCnt < 3) {
        return false;
    }
    DocumentControl& doc = form.Document();
    form.Velmora().ResetRubber();
    if (plus) {
        // The end point is looked for on the room's lines with "Room" made pickable first: a
        // room the command made leaves that layer as the standard layer state has it.
        PushedLayer layer(doc);
        const auto last = static_cast<std::size_t>(g_nPointCnt - 1);
        double fx = 0.0;
        double fy = 0.0;
        if (!IsPointOnRoomLine(g_nEditRoomRecNo, g_dPosX[last], g_dPosY[last], fx, fy)) {
            AddRegionPoint(g_nPointCnt, g_dPosX, g_dPosY, 0.0, 0.0, true);
            return false;
        }
    }
    if (!Apply(form, nRoomElm, RowRegion(), plus, nStep, {0.0, 0.0})) {
        return false;
    }
    Finish(doc);
    return true;
}

void SetRowLast(double& X, double& Y) {
    if (g_nPointCnt > 0) {
        X = g_dPosX[static_cast<std::size_t>(g_nPointCnt - 1)];
        Y = g_dPosY[static_cast<std::size_t>(g_nPointCnt - 1)];
    }
}

void TakeFirstCorner(frmCADView& form, std::int32_t sideElm, double X, double Y,
                     std::int16_t& nStep) {
    if (GetSideNo(sideElm) < 1) {
        forms::MsgBox(kNotRectangular, forms::vbOKOnly, u"check");
    } else {
        g_dRectX1 = X;
        g_dRectY1 = Y;
        form.Velmora().SetFixedPoint(1, X, Y);
        form.Velmora().SetRubber(RectangleRubber);
        mdlGeneral::SetPromptText(kSecondCornerPrompt);
        nStep = 1;
    }
    form.Document().SetFocus();
    form.Document().ReDraw();
}

bool PlusPoint(frmCADView& form, double& X, double& Y, std::int32_t nRoomElm,
               std::int16_t& nStep) {
    DocumentControl& doc = form.Document();
    PushedLayer layer(doc);
    if (!g_bPlusMinusStarted) {
        if (!CheckStartOnRoomLine(X, Y, nRoomElm)) {
            forms::MsgBox(kPlusStart, forms::vbOKOnly, u"check");
            return false;
        }
        if (!StartChange(doc, nRoomElm)) {
            return false;
        }
        ClearRow();
    }
    const bool vertex = OnRoomVertex(X, Y);
    const bool snapped = !vertex && SnapToRoomLine(X, Y);
    if (OptCode() == 0) {
        TakeFirstCorner(form, g_lngStartElm, X, Y, nStep);
        return false;
    }
    if (!snapped && InsideRoom(X, Y)) {
        forms::MsgBox(kPlusInside, forms::vbOKOnly, u"Check");
        SetRowLast(X, Y);
        return false;
    }
    AddRegionPoint(g_nPointCnt, g_dPosX, g_dPosY, X, Y, false);
    SetInputMode(mdlCmdManager::InputModes::RelativePoint);
    return false;
}

bool MinusPoint(frmCADView& form, double& X, double& Y, std::int32_t nRoomElm,
                std::int16_t& nStep) {
    DocumentControl& doc = form.Document();
    if (!g_bPlusMinusStarted) {
        g_nEditRoomRecNo = doc.GetUserAreaInt(nRoomElm, R::nRecNum.Position);
        const std::u16string storey = doc.ReadElementStr(nRoomElm, R::sStair.Position);
        if (runtime::TextEquals(storey, u"ZZ")) {
            g_nAreaKind = 1;
        } else if (runtime::TextEquals(storey, u"GG")) {
            g_nAreaKind = 2;
        } else {
            g_nAreaKind = 0;
            CurrentRoomValues.sStair = storey;
        }
        if (!StartChange(doc, nRoomElm)) {
            return false;
        }
    }
    if (OnRoomVertex(X, Y) || SnapToRoomLine(X, Y)) {
        g_bMinusOnLine = true;
    } else if (!InsideRoom(X, Y)) {
        forms::MsgBox(kMinusPick, forms::vbOKOnly, u"Check");
        if (g_nPointCnt <= 0) {
            SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
        } else {
            SetRowLast(X, Y);
        }
        return false;
    }
    PushedLayer layer(doc);
    if (OptCode() == 0) {
        TakeFirstCorner(form, g_nRoomElmCnt > 0 ? g_lngRoomElm[0] : 0, X, Y, nStep);
        return false;
    }
    AddRegionPoint(g_nPointCnt, g_dPosX, g_dPosY, X, Y, false);
    SetInputMode(mdlCmdManager::InputModes::RelativePoint);
    return false;
}

bool SecondCorner(frmCADView& form, double& X, double& Y, std::int32_t nRoomElm, bool plus,
                  std::int16_t& nStep) {
    DocumentControl& doc = form.Document();
    std::array<double, 2> sides{0.0, 0.0};
    if (plus) {
        form.Velmora().ResetRubber();
        if (InsideRoom(X, Y)) {
            forms::MsgBox(kPlusInside, forms::vbOKOnly, u"Check");
            return false;
        }
        GetRoomSideLengths(form, g_lngRoomElm, g_nRoomElmCnt, sides);
    } else {
        if (!SnapToRoomLine(X, Y) && !InsideRoom(X, Y)) {
            forms::MsgBox(kMinusOutside, forms::vbOKOnly, u"Check");
            doc.ReDraw();
            return false;
        }
        form.Velmora().ResetRubber();
    }
    if (!Apply(form, nRoomElm, RectRegion(X, Y), plus, nStep, sides)) {
        return false;
    }
    Finish(doc);
    return true;
}

bool Eventaction(std::int16_t EvtId, double& X, double& Y, std::int32_t nRoomElm,
                 const std::u16string& Str, std::int16_t& nStep, bool plus) {
    frmCADView* form = ViewForm();
    if (form == nullptr) {
        return false;
    }
    if (nStep == 1) {
        return EvtId == PointEvent && SecondCorner(*form, X, Y, nRoomElm, plus, nStep);
    }
    switch (EvtId) {
    case PointEvent:
        return plus ? PlusPoint(*form, X, Y, nRoomElm, nStep)
                    : MinusPoint(*form, X, Y, nRoomElm, nStep);
    case TextEvent:
        if (IsEnter(Str)) {
            return OnEnter(*form, nRoomElm, plus, nStep);
        }
        if (IsF8(Str)) {
            return OnF8(*form, plus);
        }
        return false;
    case CancelEvent:
        return OnCancel(*form, nStep);
    default:
        return false;
    }
}

// The plus/minus reset of the work lists empties the room's outline work and the region.
const bool s_resetInstalled = [] {
    mdlGlobal::SetResetPlusMinusWork([] {
        ResetOutlineWork();
        ResetChangeInput();
    });
    return true;
}();

} // namespace

void ResetChangeInput() {
    g_bPlusMinusStarted = false;
    ClearRow();
    g_dRectX1 = 0.0;
    g_dRectY1 = 0.0;
    g_bMinusOnLine = false;
    s_room = {};
}

bool RoomPlusEventaction(std::int16_t& EvtId, double& X, double& Y, std::int32_t& nRoomElm,
                         std::u16string& Str, std::int16_t& nStep, std::int16_t& nPlusMinus,
                         ChangeStep step) {
    (void)nPlusMinus;
    s_changeStep = step;
    return Eventaction(EvtId, X, Y, nRoomElm, Str, nStep, true);
}

bool RoomMinusEventaction(std::int16_t& EvtId, double& X, double& Y, std::int32_t& nRoomElm,
                          std::u16string& Str, std::int16_t& nStep, std::int16_t& nPlusMinus,
                          ChangeStep step) {
    (void)nPlusMinus;
    s_changeStep = step;
    return Eventaction(EvtId, X, Y, nRoomElm, Str, nStep, false);
}

} // namespace mdlRoomPlusMinus
