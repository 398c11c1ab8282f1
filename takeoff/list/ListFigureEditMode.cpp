// Figure attribute editing from the takeoff list.
#include "list/ListFigureEditMode.h"

#include "list/clsCmdGatherViewEx.h"
#include "list/frmCmdGatherViewEx.h"

#include "core/mdlGatherCommon.h"
#include "core/mdlGatherCommonCatalog.h"
#include "core/mdlMasterIO.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/frmElmEdit.h"
#include "figures/frmHatchEdit.h"
#include "figures/frmPartEdit.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonHatchEdit.h"
#include "figures/mdlCommonHatchPlace.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"
#include "master/mdlGatherCommonDisplayAttr.h"

#include <algorithm>
#include <cmath>

namespace {

namespace T = TakeoffSlotLayout;

constexpr std::int16_t LineType = 2;
constexpr std::int16_t CircleType = 3;
constexpr std::int16_t ArcType = 4;
constexpr std::int16_t PartType = 12;
constexpr std::int16_t HatchType = 15;
constexpr std::int32_t CheckColor = 676;
constexpr std::int32_t DrawingScale = 34;
// The colour the control gives a hatch's boundary pieces among its components.
constexpr std::int16_t BoundaryColor = 255;
constexpr char16_t EditPrompt[] = u"選択した拾い図形の属性を変更します。";

std::u16string Upper(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return text;
}

bool ValidItem(std::int16_t M) {
    return M >= 1 && M <= MasterRecord::MasterItemSlots;
}

// The figure made in place of another takes over its user data as it stands: its formula
// fields keep their keys, so the formula carriers pass to the new figure with them. Writing
// the rows' texts afresh would give the new figure carriers of its own and leave the old
// figure's behind, owned by nothing, once it is deleted.
void TakeOverUserArea(DocumentControl& doc, std::int32_t made, std::int32_t old) {
    std::vector<std::uint8_t> bytes = doc.ReadElementArea(old).Bytes();
    if (bytes.size() % 2 != 0) {
        bytes.push_back(0); // the area is written in 16-bit values
    }
    if (!bytes.empty()) {
        doc.WriteElementBytes(made, 0, bytes);
    }
}

bool SameAngle(double a, double b) {
    return std::abs(a - b) <= 1e-9;
}

// Whether the hatch already shows the pattern, density and angle of its stored hatch record and
// the colour given. A hatch without a record is made again to get one.
bool HasHatchLook(DocumentControl& doc, std::int32_t hatch, const std::u16string& pattern,
                  const std::u16string& density, double angle, std::int16_t color) {
    std::u16string p, dw;
    double a = 0.0;
    std::int16_t c = 0, t = 0, w = 0, l = 0;
    return mdlCommon::GetHatchRecord(hatch, p, dw, a) && p == pattern && dw == density &&
           SameAngle(a, angle) && doc.GetElementAttr(hatch, c, t, w, l) && c == color;
}

} // namespace

std::int16_t ListFigureEditMode::MarkCode(const std::u16string& partName) {
    const std::u16string name = Upper(partName);
    for (std::int16_t code = 1; code <= 10; ++code) {
        if (mdlCommon::LocationMarkPartName(code) == name) {
            return code;
        }
    }
    return 9;
}

// The highlight while a dialog is open is for the eye only: a display override, the hidden
// figures shown by their hidden mark outside the undo history, and the figures brought to the
// front of the drawing order. Nothing of it is written into an element, so a dialog cancelled
// or refused leaves no undo step, and every element keeps its number.
void ListFigureEditMode::Highlight(DocumentControl& doc, const Figures& figures,
                                   std::int16_t color) {
    for (std::size_t i = 0; i < figures.elements.size(); ++i) {
        const std::int32_t e = figures.elements[i];
        if (!figures.visible[i]) {
            doc.SetElementVisibleForPick(e, true);
        }
        doc.DispElement(e, color, 1, 3);
        mdlCommon::SetZOrderUnlessRoom(e, 1);
    }
}

void ListFigureEditMode::Restore(DocumentControl& doc, const Figures& figures) {
    for (std::size_t i = 0; i < figures.elements.size(); ++i) {
        doc.DispElement(figures.elements[i], -1, -1, -1);
        if (!figures.visible[i]) {
            doc.SetElementVisibleForPick(figures.elements[i], false);
        }
    }
}

bool ListFigureEditMode::Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form,
                                     std::int16_t& EvtId, std::u16string& /*Str*/,
                                     double& /*Value*/, std::int16_t& /*Button*/, double& /*X*/,
                                     double& /*Y*/) {
    m_view = Form != nullptr ? Form : mdlCmdManager::State().ViewForm;
    DocumentControl* doc = CurrentDocument();
    frmCmdGatherViewEx* form = list.ListWindow();
    if (EvtId != ListModeFirstEvent || doc == nullptr || form == nullptr) {
        if (doc != nullptr) {
            doc->ReDraw();
        }
        return true;
    }
    std::int16_t opMode = 0;
    std::vector<std::u16string> parts, finishes, formulas;
    std::vector<std::int16_t> kinds, items, details;
    std::vector<double> heights, factors;
    std::vector<std::int32_t> elements;
    form->GetSelGatherInfo(m_nRecNum, opMode, parts, finishes, kinds, items, heights, factors,
                           elements, details, formulas);
    const std::int16_t D = form->g_nSelDetailNo;
    const std::int16_t M = form->g_nMasterIndex;
    if (D < 1) {
        if (M > 0) {
            const std::int16_t room = doc->GetUserAreaInt(list.m_nRoomElm, 0);
            MasterRecord record;
            // A cancelled or unchanged dialog writes nothing.
            if (mdlMasterIO::GetRoomItemSet(*doc, room, record) &&
                static_cast<std::size_t>(M - 1) < record.Item.size()) {
                const std::int16_t markBefore =
                    record.Item[static_cast<std::size_t>(M - 1)].nMarkType;
                if (mdlGatherCommon::EditItemDisplayAttr(record,
                                                         static_cast<std::int16_t>(M - 1))) {
                    // A mark whose part file is missing is refused here: the row could take
                    // no count in it.
                    const std::int16_t mark =
                        record.Item[static_cast<std::size_t>(M - 1)].nMarkType;
                    const std::u16string part = mdlCommon::LocationMarkPartName(mark);
                    if (mark != markBefore && !mdlCommon::LocationMarkPartAvailable(*doc, part)) {
                        mdlCommon::ShowMissingMarkPart(part);
                    } else {
                        mdlMasterIO::SetRoomItemSet(*doc, room, record);
                    }
                }
            }
        }
        doc->ReDraw();
        return true;
    }
    Figures hatches, marks, lines;
    for (std::int32_t e : doc->DrawElements()) {
        if (doc->GetUserAreaInt(e, 0) != m_nRecNum) {
            continue;
        }
        for (int k = 0; k < T::SlotCount; ++k) {
            if (doc->GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(k)) != D) {
                continue;
            }
            const std::int16_t type = doc->ElementType(e);
            Figures* target = type == HatchType                       ? &hatches
                              : type == PartType                      ? &marks
                              : (type == LineType || type == ArcType) ? &lines
                                                                      : nullptr;
            if (target != nullptr) {
                target->elements.push_back(e);
                target->visible.push_back(doc->GetElementVisible(e));
                break;
            }
        }
    }
    const std::int16_t check = doc->ReadDrawingArea().GetInt(CheckColor);
    Highlight(*doc, hatches, check);
    Highlight(*doc, marks, check);
    if (hatches.elements.empty()) {
        Highlight(*doc, lines, check);
    }
    doc->ReDraw();
    if (!hatches.elements.empty()) {
        EditHatch(*doc, hatches, lines, M);
    }
    if (!marks.elements.empty()) {
        EditPart(*doc, marks, M);
    }
    if (!lines.elements.empty() && hatches.elements.empty()) {
        EditLine(*doc, lines, M);
    }
    doc->ReDraw();
    return true;
}

bool ListFigureEditMode::EditHatch(DocumentControl& doc, Figures& hatches, Figures& lines,
                                   std::int16_t M) {
    mdlCommon::FigureRecord record;
    mdlCommon::ReadFigureRecord(doc, hatches.elements.front(), record);
    std::size_t slot = 0;
    for (std::size_t k = 0; k + 1 < record.Slots.size(); ++k) {
        if (record.Slots[k].nDetailNum > 0) {
            slot = k;
            break;
        }
    }
    const TakeoffSlot& s = record.Slots[slot];
    const std::u16string key =
        !s.sPartsCode.empty() || !s.sFinishCode.empty() ? s.sPartsCode : u"SYNC_OPEN";
    mdlCommon::SetAreaLineColor();
    mdlCommon::SetAttrByPartCode(key);

    std::u16string file, pattern;
    double angle = 0.0;
    double scale = 1.0;
    doc.GetHatchInfo(file, pattern, angle, scale);
    std::u16string density = mdlGatherCommon::GetHatchDensityWord(scale).value_or(u"普通");
    std::int16_t color = 0, lineType = 0, width = 0, layer = 0;
    if (m_view != nullptr) {
        color = m_view->Velmora().Control().GetLineColor();
    }
    for (std::int32_t e : hatches.elements) {
        std::u16string p, dw;
        double a = 0.0;
        if (mdlCommon::GetHatchRecord(e, p, dw, a)) {
            pattern = p;
            density = dw;
            angle = a;
            doc.GetElementAttr(e, color, lineType, width, layer);
            break;
        }
    }
    frmHatchEdit dialog;
    dialog.Load();
    dialog.setData(pattern, density, angle, color);
    mdlGeneral::SetPromptText(u"選択した拾い図形のハッチング属性を変更します。");
    dialog.ShowModal();
    bool ok = false;
    dialog.GetData(pattern, density, angle, color, ok);
    dialog.Unload();
    mdlCommon::CurrentHatchDensity() = density;
    Restore(doc, hatches);
    if (!ok) {
        // Cancel changes nothing: no hatch, no item and no line of the row.
        Restore(doc, lines);
        return false;
    }
    double hatchScale =
        mdlCommon::GetHatchDensityFactor(density) * doc.ReadDrawingArea().GetDouble(DrawingScale);
    if (Upper(pattern) == u"なし") {
        hatchScale /= 10.0;
    }
    MasterRecord items;
    if (ValidItem(M) && mdlMasterIO::GetRoomItemSet(doc, m_nRecNum, items)) {
        MasterItem& item = items.Item[static_cast<std::size_t>(M - 1)];
        if (item.sHatchName != pattern || item.sHatchCoar != density ||
            !SameAngle(item.dHatchAngle, angle) || item.nColor != color) {
            item.sHatchName = pattern;
            item.sHatchCoar = density;
            item.dHatchAngle = angle;
            item.nColor = color;
            mdlMasterIO::SetRoomItemSet(doc, m_nRecNum, items);
        }
    }
    // Each hatch is made again with the chosen look, whether or not the row has an item; one
    // that cannot be made stays as it was. A hatch that already has the look (OK on the dialog
    // as it opened) is left alone: made again it would be the same hatch under a new number,
    // an undo step that changes nothing.
    bool replaced = false;
    for (std::int32_t& e : hatches.elements) {
        if (doc.ElementType(e) != HatchType ||
            HasHatchLook(doc, e, pattern, density, angle, color)) {
            continue;
        }
        const std::int32_t made = RebuildHatch(doc, e, pattern, angle, hatchScale, color);
        if (made > 0) {
            e = made;
            replaced = true;
        }
    }
    for (std::int32_t e : lines.elements) {
        std::int16_t c = 0, t = 0, w = 0, l = 0;
        if (doc.GetElementAttr(e, c, t, w, l) && c != color) {
            doc.SetElementAttr(e, color, t, w, l);
        }
    }
    return replaced;
}

std::int32_t ListFigureEditMode::AddCircleOf(std::int32_t hatch, std::int32_t index) {
    if (m_view == nullptr) {
        return 0;
    }
    CVelmoraCtrl& control = m_view->Velmora().Control();
    const std::shared_ptr<DrawElement> element = control.GetDrawElement(hatch);
    const std::shared_ptr<DrawElements> pieces = element ? element->GetCompElements() : nullptr;
    const std::shared_ptr<DrawElement> piece = pieces ? pieces->GetItem(index) : nullptr;
    double cx = 0.0, cy = 0.0, r = 0.0;
    if (!piece || piece->GetCircleData(cx, cy, r) == automation::False || !(r > 0.0)) {
        return 0;
    }
    return control.AddCircle(cx, cy, r);
}

std::int32_t ListFigureEditMode::RebuildHatch(DocumentControl& doc, std::int32_t hatch,
                                              const std::u16string& pattern, double angle,
                                              double scale, std::int16_t color) {
    mdlCommon::FigureRecord record;
    if (!mdlCommon::ReadFigureRecord(doc, hatch, record)) {
        return 0;
    }
    std::int32_t made = 0;
    std::vector<std::int32_t> temporary;
    {
        mdlCommon::AttrScope attributes(doc);
        doc.SetElmAttr(hatch);
        doc.SetLineColor(color);
        doc.SetHatchInfo(WidePath(ProgramFile(u"HATCH.INI")), pattern, angle, scale);
        // The outer loop of the boundary, each piece re-created as what it is (a circle as a
        // circle, never as an arc of no length).
        const std::vector<DocumentControl::CompElement> comps = doc.CompElements(hatch);
        for (std::size_t i = 0; i < comps.size(); ++i) {
            const DocumentControl::CompElement& c = comps[i];
            if (c.color != BoundaryColor || c.layer != 0) {
                continue;
            }
            std::int32_t piece = 0;
            if (c.type == LineType) {
                piece = doc.AddLine(c.x1, c.y1, c.x2, c.y2);
            } else if (c.type == ArcType) {
                piece = doc.AddArc2(c.cx, c.cy, c.r, c.start, c.end);
            } else if (c.type == CircleType) {
                piece = AddCircleOf(hatch, static_cast<std::int32_t>(i));
            } else if (c.xs.size() >= 2 && c.xs.size() == c.ys.size()) {
                piece = doc.AddPoly(c.xs, c.ys);
            }
            if (piece > 0) {
                temporary.push_back(piece);
            }
        }
        if (!temporary.empty()) {
            made = mdlCommon::AddHatchInOutline(
                doc, 0.0, 0.0, static_cast<std::int16_t>(temporary.size()), temporary);
        }
        doc.Delete(temporary);
        mdlCommon::HideHatchIfNone(made);
    }
    if (made < 1) {
        return 0;
    }
    TakeOverUserArea(doc, made, hatch);
    mdlCommon::WriteFigureRecord(doc, made, record);
    mdlCommon::SaveHatchRecord(made);
    // The old figure's holes are cut out of the new one.
    std::int16_t loopCount = 0;
    std::vector<mdlCommon::HatchLoopRecord> loops;
    if (mdlCommon::CopyHatchBoundary(doc, hatch, loopCount, loops, -1)) {
        for (const mdlCommon::HatchLoopRecord& loop : loops) {
            const std::int32_t cut = mdlCommon::ReshapeHatchFigure(doc, made, loop.elements);
            if (cut > 0) {
                made = cut;
            }
            doc.Delete(loop.elements);
        }
    }
    const std::int32_t old[] = {hatch};
    doc.Delete(old);
    mdlCommon::SaveHatchRecord(made);
    return made;
}

bool ListFigureEditMode::EditLine(DocumentControl& doc, Figures& lines, std::int16_t M) {
    std::int16_t color = 0, lineType = 0, width = 0, layer = 0;
    doc.GetElementAttr(lines.elements.front(), color, lineType, width, layer);
    const bool partLayer = mdlGatherCommon::IsOnPartLayer(doc, lines.elements.front());
    frmElmEdit dialog;
    dialog.Load();
    dialog.setData(color, lineType, width, partLayer ? 1 : 0);
    mdlGeneral::SetPromptText(EditPrompt);
    dialog.ShowModal();
    Restore(doc, lines);
    const bool ok = dialog.GetData(color, lineType, width);
    dialog.Unload();
    if (!ok) {
        return true;
    }
    MasterRecord items;
    if (ValidItem(M) && mdlMasterIO::GetRoomItemSet(doc, m_nRecNum, items)) {
        MasterItem& item = items.Item[static_cast<std::size_t>(M - 1)];
        // An item already in the chosen look is not written again.
        if (item.nColor != color || item.nLineType != lineType || item.nLineWidth != width) {
            item.nColor = color;
            item.nLineType = lineType;
            item.nLineWidth = width;
            mdlMasterIO::SetRoomItemSet(doc, m_nRecNum, items);
        }
    }
    for (std::int32_t e : lines.elements) {
        std::int16_t c = 0, t = 0, w = 0, l = 0;
        if (!doc.GetElementAttr(e, c, t, w, l)) {
            continue;
        }
        const std::int16_t newType = partLayer ? t : lineType, newWidth = partLayer ? w : width;
        if (c != color || t != newType || w != newWidth) {
            doc.SetElementAttr(e, color, newType, newWidth, l);
        }
    }
    return true;
}

bool ListFigureEditMode::EditPart(DocumentControl& doc, Figures& marks, std::int16_t M) {
    const std::int32_t first = marks.elements.front();
    if (doc.ElementType(first) != PartType) {
        return false;
    }
    std::u16string name;
    std::int16_t basePos = 0, baseCount = 0;
    std::vector<double> xs, ys;
    double scale = 1.0, angle = 0.0;
    bool mirrored = false;
    doc.GetPartData(first, name, basePos, baseCount, xs, ys, scale, angle, mirrored);
    std::int16_t color0 = 0, t0 = 0, w0 = 0, layer = 0;
    doc.GetElementAttr(first, color0, t0, w0, layer);
    const std::int16_t code0 = MarkCode(name);

    frmPartEdit dialog;
    dialog.Load();
    dialog.setData(color0, code0);
    mdlGeneral::SetPromptText(EditPrompt);
    Restore(doc, marks);
    dialog.ShowModal();
    std::int16_t color = color0;
    std::int16_t code = code0;
    const bool ok = dialog.GetData(color, code);
    dialog.Unload();
    if (!ok) {
        return false;
    }
    const std::u16string newName = mdlCommon::LocationMarkPartName(code);
    if (code != code0) {
        doc.LoadPartFile((ProgramFolder() / (newName + u".PRT")).u16string());
    }
    bool replaced = false;
    bool refused = false;
    doc.PushAttr();
    for (std::int32_t& e : marks.elements) {
        if (code == code0) {
            // A mark already in the chosen colour on the first mark's layer is not written
            // again: OK on an unchanged dialog changes nothing. A mark is drawn without its
            // line type and width (the dialog offers neither), so a mark that only has others
            // than 0 looks the same and keeps them.
            std::int16_t c = 0, t = 0, w = 0, l = 0;
            if (!doc.GetElementAttr(e, c, t, w, l) || c != color || l != layer) {
                doc.SetElementAttr(e, color, 0, 0, layer);
            }
            continue;
        }
        std::u16string oldName;
        std::int16_t pos = 0, count = 0;
        std::vector<double> px, py;
        double sc = 1.0, an = 0.0;
        bool mi = false;
        if (!doc.GetPartData(e, oldName, pos, count, px, py, sc, an, mi) || px.empty()) {
            continue;
        }
        doc.SetElmAttr(e);
        doc.SetLineColor(color);
        const std::size_t at = pos >= 1 && static_cast<std::size_t>(pos) <= px.size()
                                   ? static_cast<std::size_t>(pos - 1)
                                   : 0;
        const std::int32_t made = doc.AddPart(newName, px[at], py[at], pos, an, sc, mi);
        if (made > 0) {
            TakeOverUserArea(doc, made, e);
            const std::int32_t old[] = {e};
            doc.Delete(old);
            e = made;
            replaced = true;
        } else if (!replaced) {
            // The new mark cannot be drawn (its part file is missing): the change is refused
            // before anything is changed, so the item never names a mark its marks do not show.
            refused = true;
            break;
        }
    }
    doc.PopAttr();
    if (refused) {
        mdlCommon::ShowMissingMarkPart(newName);
        return false;
    }
    if (color != color0 || code != code0) {
        MasterRecord items;
        if (ValidItem(M) && mdlMasterIO::GetRoomItemSet(doc, m_nRecNum, items)) {
            MasterItem& item = items.Item[static_cast<std::size_t>(M - 1)];
            item.nColor = color;
            item.nMarkType = code;
            mdlMasterIO::SetRoomItemSet(doc, m_nRecNum, items);
        }
    }
    return replaced;
}
