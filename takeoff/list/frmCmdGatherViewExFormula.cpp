// The list window's formula copy and paste: one measured row's formula and figures carried
// over to rows of the same room that are not measured yet, with the formula adapted to the
// target's unit and wall height, and length lines turned into an area figure for a floor-like
// target. A paste is one undo step: when any target fails, the drawing and the rows are left
// as they were and the user is told why.
#include "list/ListFormulaPutMode.h"
#include "list/clsCmdGatherViewEx.h"
#include "list/frmCmdGatherViewEx.h"

#include "automation/CVelmoraCtrl.h"
#include "core/mdlCalc.h"
#include "core/mdlGatherCommon.h"
#include "core/mdlGatherCommonCatalog.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonFormulaText.h"
#include "figures/mdlCommonHatchEdit.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonOrder.h"
#include "figures/mdlCommonRowLabels.h"
#include "framework/StateScopes.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QPushButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace T = TakeoffSlotLayout;

namespace {

constexpr std::int32_t HatchFrameWidthPosition = 596;
constexpr double ArcStepDegrees = 5.0;
// Ends of neighbours in a chain lie this near their joint (as the chaining takes a joint).
constexpr double JointReach = 30.0;
// An outline whose ends lie this near in x and in y is closed without a closing line.
constexpr double ClosedGap = 0.1;
// Sides of an outline closer than this touch.
constexpr double OutlineTouch = 0.01;

void Error(std::u16string_view text) {
    forms::MsgBox(text, forms::vbOKOnly, u"エラー");
}

enum class FigureMode { Keep, DropHatches, Outline };

bool IsArea(const std::u16string& unit) {
    return runtime::TextEquals(runtime::Trim(unit), u"㎡");
}
bool IsLength(const std::u16string& unit) {
    return runtime::TextEquals(runtime::Trim(unit), u"m");
}

void AngPos(double cx, double cy, double r, double degrees, double& x, double& y) {
    const double a = degrees * std::numbers::pi / 180.0;
    x = cx + r * std::cos(a);
    y = cy + r * std::sin(a);
}

bool Near(double ax, double ay, double bx, double by, double tolerance) {
    return std::fabs(ax - bx) < tolerance && std::fabs(ay - by) < tolerance;
}

// The two ends of a line or an arc.
bool EndsOf(DocumentControl& doc, std::int32_t n, std::array<double, 4>& ends) {
    const std::int16_t type = doc.ElementType(n);
    if (type == 2) {
        return doc.GetLineData(n, ends[0], ends[1], ends[2], ends[3]);
    }
    double cx = 0, cy = 0, r = 0, start = 0, end = 0;
    if (type != 4 || !doc.GetArcData(n, cx, cy, r, start, end)) {
        return false;
    }
    AngPos(cx, cy, r, start, ends[0], ends[1]);
    AngPos(cx, cy, r, end, ends[2], ends[3]);
    return true;
}

// Which end of an element (0 or 1) lies nearer the point.
int NearerEnd(const std::array<double, 4>& ends, double x, double y) {
    return std::hypot(ends[2] - x, ends[3] - y) < std::hypot(ends[0] - x, ends[1] - y) ? 1 : 0;
}

// Whether the chained lines and arcs run on one from the other: each pair of neighbours meets
// at an end of both, and every element meets its two neighbours at its two different ends. A
// chain that goes on where one line crosses another (the lines of two figures of one row, one
// crossing the other) is no outline.
bool MeetEndToEnd(DocumentControl& doc, const std::vector<std::int32_t>& chain,
                  std::int16_t count) {
    int towardPrevious = -1;
    for (std::int16_t i = 0; i + 1 < count; ++i) {
        const std::int32_t a = chain[static_cast<std::size_t>(i)];
        const std::int32_t b = chain[static_cast<std::size_t>(i + 1)];
        std::array<double, 4> endsA{}, endsB{};
        double x = 0, y = 0, vx = 0, vy = 0;
        std::int16_t real = 0, virt = 0;
        if (!EndsOf(doc, a, endsA) || !EndsOf(doc, b, endsB) ||
            !doc.GetIntersectPoint(a, b, real, 1, &x, &y, virt, 1, &vx, &vy)) {
            return false;
        }
        if (real < 1) {
            if (virt < 1) {
                return false;
            }
            x = vx;
            y = vy;
        }
        const int endA = NearerEnd(endsA, x, y);
        const int endB = NearerEnd(endsB, x, y);
        if (!Near(endsA[2 * endA], endsA[2 * endA + 1], x, y, JointReach) ||
            !Near(endsB[2 * endB], endsB[2 * endB + 1], x, y, JointReach) ||
            endA == towardPrevious) {
            return false;
        }
        towardPrevious = endB;
    }
    return true;
}

// The distance between two segments; 0 where they cross.
double SegmentDistance(double ax, double ay, double bx, double by, double cx, double cy,
                       double dx, double dy) {
    const auto cross = [](double ox, double oy, double px, double py, double qx, double qy) {
        return (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
    };
    const double d1 = cross(cx, cy, dx, dy, ax, ay), d2 = cross(cx, cy, dx, dy, bx, by);
    const double d3 = cross(ax, ay, bx, by, cx, cy), d4 = cross(ax, ay, bx, by, dx, dy);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        return 0.0;
    }
    const auto toSegment = [](double px, double py, double sx, double sy, double ex, double ey) {
        const double lx = ex - sx, ly = ey - sy;
        const double l2 = lx * lx + ly * ly;
        const double t =
            l2 > 0.0 ? std::clamp(((px - sx) * lx + (py - sy) * ly) / l2, 0.0, 1.0) : 0.0;
        return std::hypot(px - (sx + t * lx), py - (sy + t * ly));
    };
    return std::min({toSegment(ax, ay, cx, cy, dx, dy), toSegment(bx, by, cx, cy, dx, dy),
                     toSegment(cx, cy, ax, ay, bx, by), toSegment(dx, dy, ax, ay, bx, by)});
}

// Whether the outline through the points, closed from the last back to the first as the
// hatch closes it, neither crosses nor touches itself: one loop that a hatch can fill.
bool IsSimpleOutline(const std::vector<double>& xs, const std::vector<double>& ys) {
    std::vector<std::pair<double, double>> p;
    for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
        if (p.empty() || !Near(xs[i], ys[i], p.back().first, p.back().second, OutlineTouch)) {
            p.emplace_back(xs[i], ys[i]);
        }
    }
    // Ends that meet (as the closing test takes them) are one corner.
    if (p.size() > 1 && std::fabs(p.front().first - p.back().first) <= ClosedGap &&
        std::fabs(p.front().second - p.back().second) <= ClosedGap) {
        p.pop_back();
    }
    const std::size_t m = p.size();
    if (m < 3) {
        return false;
    }
    for (std::size_t i = 0; i < m; ++i) {
        const auto [ax, ay] = p[i];
        const auto [bx, by] = p[(i + 1) % m];
        for (std::size_t j = i + 2; j < m; ++j) {
            if (i == 0 && j == m - 1) {
                continue; // the closing side meets the first at the first corner
            }
            const auto [cx, cy] = p[j];
            const auto [dx, dy] = p[(j + 1) % m];
            if (SegmentDistance(ax, ay, bx, by, cx, cy, dx, dy) <= OutlineTouch) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// ---- Copy ----

void frmCmdGatherViewEx::cmdFormularCopy_Click() {
    CollectCheckedRows();
    if (m_nSelCount == 0) {
        Error(u"増減式をコピーする仕上げを選択して下さい。");
        return;
    }
    if (m_nSelCount > 1) {
        Error(u"増減式をコピーする仕上げを一つだけ選択して下さい。");
        return;
    }
    const int row = m_nSelRow[0] + 1;
    ClearCheck();
    DocumentControl* doc = Doc();
    const std::int32_t k = EntryOfRow(row);
    if (doc == nullptr || k < 0) {
        return;
    }
    const auto e = static_cast<std::size_t>(k);
    const std::int32_t figure = m_nElmNoAry[e];
    const bool measured = figure > 0 && doc->ElementExists(figure);
    if (measured) {
        // A figure that also carries other rows cannot be handed over whole.
        for (std::int32_t j = 1; j < T::SlotCount; ++j) {
            if (doc->GetUserAreaInt(figure, T::nDetailNum.Position + T::SlotOffset(j)) != 0) {
                return;
            }
        }
    }
    m_nCopyCount = 0;
    m_lngCopyElm.clear();
    if (measured) {
        const std::int16_t recNo = doc->GetUserAreaInt(figure, 0);
        const std::int16_t detail =
            doc->ElementType(figure) == 11 ? doc->GetUserAreaInt(figure, 2) : m_nDetailNoAry[e];
        std::vector<std::int32_t> figures, strings;
        std::int16_t figureCount = 0, stringCount = 0;
        mdlGatherCommon::CollectDetailElements(recNo, detail, figures, figureCount, strings,
                                               stringCount);
        for (std::int16_t i = 0; i < figureCount; ++i) {
            m_lngCopyElm.push_back(figures[static_cast<std::size_t>(i)]);
        }
        for (std::int16_t i = 0; i < stringCount; ++i) {
            m_lngCopyElm.push_back(strings[static_cast<std::size_t>(i)]);
        }
        m_nCopyCount = static_cast<std::int32_t>(m_lngCopyElm.size());
    }
    m_cCopyFormula = vaSpread->GetText(GatherCol::Formula, row);
    m_cCopyUnit = vaSpread->GetText(GatherCol::Unit, row);
    m_lngCopyIndex = k;
    if (m_nCopyCount >= 1) {
        cmdFormularPaste->setEnabled(true);
    }
}

// ---- Paste ----

void frmCmdGatherViewEx::cmdFormularPaste_Click() {
    if (m_nCopyCount < 1) {
        return;
    }
    // Every ticked row is checked before anything is duplicated.
    CollectCheckedRows();
    for (std::int16_t i = 0; i < m_nSelCount; ++i) {
        const int row = m_nSelRow[i] + 1;
        const std::int32_t t = EntryOfRow(row);
        if (!vaSpread->GetValue(GatherCol::Formula, row).empty() ||
            (t >= 0 && m_nElmNoAry[static_cast<std::size_t>(t)] > 0)) {
            Error(u"増減式が入力済みか拾い済みの仕上げに貼り付けることは出来ません。");
            ClearCheck();
            return;
        }
    }
    if (m_nSelCount == 0) {
        Error(u"増減式を貼り付ける仕上げを選択して下さい。");
        return;
    }
    std::vector<int> rows;
    for (std::int16_t i = 0; i < m_nSelCount; ++i) {
        rows.push_back(m_nSelRow[i] + 1);
    }
    ClearCheck();
    DocumentControl* doc = Doc();
    frmCADView* view = mdlCmdManager::State().ViewForm;
    if (doc == nullptr || view == nullptr) {
        return;
    }
    CVelmoraCtrl& control = view->VelmoraControl();
    forms::SetMousePointer(11);
    doc->PushAttr();

    // Rows and entries as they were, for a paste that has to be taken back.
    const std::vector<std::int32_t> elmBefore = m_nElmNoAry;
    const std::vector<std::int16_t> detailBefore = m_nDetailNoAry;
    std::vector<std::pair<int, std::u16string>> formulasBefore;

    const auto itemOf = [this](std::int32_t entry) -> const MasterItem* {
        if (entry < 0 || entry >= m_nEntryCount) {
            return nullptr;
        }
        const std::int16_t n = m_nItemNoAry[static_cast<std::size_t>(entry)];
        if (n < 1 || n > m_RoomItems.nCount ||
            n > static_cast<std::int16_t>(m_RoomItems.Item.size())) {
            return nullptr;
        }
        return &m_RoomItems.Item[static_cast<std::size_t>(n - 1)];
    };

    std::optional<UndoStep> step;
    step.emplace(control);
    std::u16string failure;
    std::int16_t d = 0;
    mdlCommon::GetNextDetailNo(m_nRoomRecordNo, d);
    const MasterItem* source = itemOf(m_lngCopyIndex);
    for (const int row : rows) {
        const std::int32_t t = EntryOfRow(row);
        if (t < 0) {
            continue;
        }
        const auto te = static_cast<std::size_t>(t);
        const std::u16string h = vaSpread->GetText(GatherCol::Height, row);
        const std::u16string u = vaSpread->GetText(GatherCol::Unit, row);
        std::u16string f = m_cCopyFormula;
        const MasterItem* target = itemOf(t);
        const std::int16_t targetNo = m_nItemNoAry[te];
        FigureMode mode = FigureMode::Keep;
        bool skip = false;
        if (IsArea(m_cCopyUnit) && (IsArea(u) || IsLength(u))) {
            if (source == nullptr || (IsArea(u) && target == nullptr)) {
                failure = u"仕上が見つからないため増減式を貼り付けられません。";
                break;
            }
            const bool sourceWall = mdlGatherCommon::IsWallPartCode(source->sPartsCode);
            const bool targetWall =
                IsArea(u) && mdlGatherCommon::IsWallPartCode(target->sPartsCode);
            if (sourceWall && targetWall) {
                f = ReplaceHeightMultiplier(f, h, source->dHeight);
            } else if (sourceWall && IsLength(u)) {
                // An opening retyped with an area beside its product has no width to take.
                double length = 0.0;
                if (!OpeningWidthsReadable(f)) {
                    Error(u"開口の幅を読み取れないため、増減式を貼り付けられません。");
                    skip = true;
                } else {
                    f = RemoveHeightMultiplier(f, source->dHeight);
                    // Openings take off their widths now; wider than the wall's length
                    // together, they would leave a length below 0.
                    if (mdlCalc::EvalFormula(*doc, f, m_lngCopyElm.front(), length) &&
                        length < 0.0) {
                        Error(u"開口の幅の合計が仕上の長さを超えるため、増減式を貼り付けられません。");
                        skip = true;
                    }
                }
            } else if (!sourceWall && (targetWall || IsLength(u))) {
                double total = 0.0;
                mdlCommon::MakeLengthFormula(m_nRoomRecordNo,
                                             static_cast<std::int16_t>(m_lngCopyElm.size()),
                                             m_lngCopyElm, total, f);
                if (f.empty()) {
                    // Click marks have no lines to give a length: the row would hold a
                    // quantity that no formula gives.
                    Error(u"長さを拾える線がないため、増減式を貼り付けられません。");
                    skip = true;
                } else if (targetWall) {
                    f = InsertHeightMultiplier(f, h);
                }
                mode = FigureMode::DropHatches;
            }
        } else if (IsLength(m_cCopyUnit) && IsArea(u)) {
            if (target == nullptr) {
                failure = u"仕上が見つからないため増減式を貼り付けられません。";
                break;
            }
            if (mdlGatherCommon::IsWallPartCode(target->sPartsCode)) {
                f = InsertHeightMultiplier(f, h);
            } else {
                std::vector<std::int32_t> lines;
                for (const std::int32_t n : m_lngCopyElm) {
                    const std::int16_t type = doc->ElementType(n);
                    if (type == 2 || type == 4) {
                        lines.push_back(n);
                    }
                }
                std::int16_t chained = 0;
                std::vector<std::int32_t> chain;
                if (lines.size() < 2) {
                    Error(u"面積拾いの閉領域になりません。");
                    skip = true;
                } else if (!mdlGatherCommon::ChainLines(*doc,
                                                        static_cast<std::int16_t>(lines.size()),
                                                        lines, chained, chain, true) ||
                           chained != static_cast<std::int16_t>(lines.size())) {
                    Error(u"仕上の線が連続していないので閉領域になりません。");
                    skip = true;
                } else {
                    // Every line chained is not yet one outline: the lines of a row measured
                    // twice may chain where one crosses the other, and the hatch would then
                    // run along pieces of both.
                    std::int16_t points = 0;
                    std::vector<double> xs, ys;
                    GetOutlinePoints(*doc, chained, chain, points, xs, ys);
                    if (!MeetEndToEnd(*doc, chain, chained) || !IsSimpleOutline(xs, ys)) {
                        Error(u"仕上の線が連続していないので閉領域になりません。");
                        skip = true;
                    } else {
                        mode = FigureMode::Outline;
                    }
                }
            }
        } else if (IsLength(m_cCopyUnit) && IsLength(u)) {
            // Like rows: the formula as it stands.
        } else if (IsArea(m_cCopyUnit) || IsLength(m_cCopyUnit) ||
                   !runtime::TextEquals(runtime::Trim(m_cCopyUnit), runtime::Trim(u))) {
            skip = true;
        }
        if (skip) {
            continue;
        }
        if (target == nullptr) {
            // Duplicates nobody owns would go on counting for the copied row.
            failure = u"仕上が見つからないため増減式を貼り付けられません。";
            break;
        }
        // Marks pasted onto a row are remade in the row's own mark: without its part file no
        // mark of the row can be drawn, and the paste is refused before anything is copied.
        const bool copiesMarks =
            std::any_of(m_lngCopyElm.begin(), m_lngCopyElm.end(),
                        [doc](std::int32_t n) { return doc->ElementType(n) == 12; });
        const std::u16string markPart = mdlCommon::LocationMarkPartName(target->nMarkType);
        if (copiesMarks && !mdlCommon::LocationMarkPartAvailable(*doc, markPart)) {
            failure = mdlCommon::MissingMarkPartMessage(markPart);
            break;
        }
        formulasBefore.emplace_back(row, vaSpread->GetText(GatherCol::Formula, row));
        vaSpread->SetText(GatherCol::Formula, row, f);

        control.EditCopy(static_cast<std::int32_t>(m_lngCopyElm.size()), m_lngCopyElm.data(), 0.0,
                         0.0, 0.0, 1.0, automation::False, 0.0, 0.0);
        const std::int32_t made = control.GetUpdatedElmNo(0, nullptr, nullptr);
        if (made < 1) {
            continue;
        }
        std::vector<std::int32_t> groups(static_cast<std::size_t>(made));
        std::vector<std::int32_t> copies(static_cast<std::size_t>(made));
        control.GetUpdatedElmNo(made, groups.data(), copies.data());

        std::int16_t layer = -1;
        const std::u16string setText = vaSpread->GetText(GatherCol::LayerSet, row);
        if (runtime::IsNumeric(setText)) {
            const std::int16_t kind = mdlDevelopTools::GetTakeoffKindOfElement(copies[0]);
            const auto set = runtime::CInt(setText);
            if (set) {
                layer = GetSetLayerNo(kind, static_cast<std::int16_t>(set.Value() - 1));
            }
        }
        const auto toLayer = [&](std::int32_t n) {
            std::int16_t c = 0, lt = 0, lw = 0, ly = 0;
            double factor = 0.0;
            if (layer != -1 && doc->GetElementAttr2(n, c, lt, lw, factor, ly)) {
                doc->SetElementAttr2(n, c, lt, lw, factor, layer);
            }
        };
        // The duplicate becomes the target row's alone: the copied row's detail goes to the
        // target's, and no other row is counted twice through it.
        const auto makeRow = [&](std::int32_t n) {
            mdlCommon::WriteDetailRecordFromMaster(n, d, *target, targetNo, u"", u"", u"");
            if (mode != FigureMode::Keep) {
                // A formula made anew from the lines holds none of the copied row's terms:
                // the fittings and openings it deducted are not deducted from the target.
                mdlCommon::SetDeductionList(*doc, n, u"", 0);
                UserAreaBytes area = doc->ReadElementArea(n);
                if (WriteStr(area, T::sDeductionKeys, u"")) {
                    doc->WriteElementArea(n, area);
                }
            }
            for (std::int32_t j = 1; j < T::SlotCount; ++j) {
                const std::int16_t other =
                    doc->GetUserAreaInt(n, T::nDetailNum.Position + T::SlotOffset(j));
                if (other != 0) {
                    mdlCommon::ClearTakeoffSlot(*doc, n, m_nRoomRecordNo, other);
                }
            }
            clsCmdGatherViewEx::RenewFormulaKeys(n);
        };
        std::int32_t first = 0;
        std::vector<std::int32_t> outline;
        for (std::int32_t n : copies) {
            if (!doc->ElementExists(n)) {
                continue;
            }
            const std::int16_t type = doc->ElementType(n);
            if (type == 15 && mode == FigureMode::DropHatches) {
                doc->Delete(std::span<const std::int32_t>(&n, 1));
                continue;
            }
            if (type == 11) {
                toLayer(n);
                mdlCommon::LinkFormulaText(*doc, n, m_nRoomRecordNo, d);
                continue;
            }
            if (type == 15 || type == 12) {
                const std::int32_t remade =
                    type == 15 ? mdlCommon::RemakeHatchFigure(*doc, n, m_nRoomRecordNo, targetNo)
                               : mdlCommon::RemakeLocationMark(*doc, n, m_nRoomRecordNo,
                                                               m_RoomItems, targetNo);
                if (remade == 0 && type == 12) {
                    // A mark copy that could not be remade would go on counting for the copied
                    // row.
                    failure = mdlCommon::MissingMarkPartMessage(markPart);
                    break;
                }
                if (remade == 0) {
                    continue;
                }
                toLayer(remade);
                makeRow(remade);
                if (first == 0) {
                    first = remade;
                }
                continue;
            }
            std::int16_t c = 0, lt = 0, lw = 0, ly = 0;
            double factor = 0.0;
            if (doc->GetElementAttr2(n, c, lt, lw, factor, ly)) {
                doc->SetElementAttr2(n, target->nColor, target->nLineType, target->nLineWidth,
                                     factor, layer != -1 ? layer : ly);
            }
            makeRow(n);
            if (first == 0) {
                first = n;
            }
            if (mode == FigureMode::Outline && (type == 2 || type == 4)) {
                outline.push_back(n);
            }
        }
        if (!failure.empty()) {
            break;
        }
        if (mode == FigureMode::Outline) {
            std::int16_t chained = 0;
            std::vector<std::int32_t> chain;
            mdlGatherCommon::ChainLines(*doc, static_cast<std::int16_t>(outline.size()), outline,
                                        chained, chain, true);
            chain.resize(static_cast<std::size_t>(std::max<std::int16_t>(chained, 0)));
            std::int16_t count = chained;
            double area = 0.0;
            MakeAreaFromPastedLines(*doc, count, chain, m_nRoomRecordNo, targetNo, area);
            if (area <= 0.0) {
                // Never an area of 0 in place of a figure that could not be closed.
                failure = u"面積拾いの閉領域になりません。";
                break;
            }
            f = mdlCommon::FormulaNumber(area);
            vaSpread->SetText(GatherCol::Formula, row, f);
        }
        if (first != 0) {
            m_nElmNoAry[te] = first;
            m_nDetailNoAry[te] = d;
            SaveRowFormula(row, t);
            // A copy put on the target's layer set may now keep its quantity elsewhere (an
            // area layer keeps it in the slot, any other in the header): the formula's value
            // goes where each copy keeps it.
            mdlCommon::RequantifyRow(*doc, m_nRoomRecordNo, d);
            // The copied labels name the target's part, with its formula and quantity.
            mdlCommon::RewriteRowLabels(*doc, m_nRoomRecordNo, d,
                                        ListFormulaPutMode::PartName(target->sPartsCode));
        }
        ++d;
    }
    if (failure.empty()) {
        step->Commit();
    } else {
        step->RollBack();
        m_nElmNoAry = elmBefore;
        m_nDetailNoAry = detailBefore;
        for (const auto& [row, text] : formulasBefore) {
            vaSpread->SetText(GatherCol::Formula, row, text);
        }
    }
    step.reset();
    vaSpread->setVisible(false);
    SetGatherList(0, true, false);
    vaSpread->setVisible(true);
    doc->PopAttr();
    doc->ReDraw();
    forms::SetMousePointer(0);
    if (!failure.empty()) {
        Error(failure);
    }
}

// ---- Area from pasted lines ----

void frmCmdGatherViewEx::MakeAreaFromPastedLines(DocumentControl& doc, std::int16_t& nCount,
                                                 std::vector<std::int32_t>& nElmList,
                                                 std::int16_t nRecNo, std::int16_t nItemNo,
                                                 double& dArea) {
    dArea = 0.0;
    if (nCount < 2 || static_cast<std::size_t>(nCount) > nElmList.size()) {
        return;
    }
    doc.PushAttr();
    const std::int16_t frameWidth = doc.ReadDrawingArea().GetInt(HatchFrameWidthPosition);
    for (std::int16_t i = 0; i < nCount; ++i) {
        const std::int32_t n = nElmList[static_cast<std::size_t>(i)];
        std::int16_t c = 0, lt = 0, lw = 0, ly = 0;
        double factor = 0.0;
        if (doc.GetElementAttr2(n, c, lt, lw, factor, ly)) {
            doc.SetElementAttr2(n, c, lt, frameWidth, factor, ly);
        }
    }
    std::int16_t points = 0;
    std::vector<double> xs, ys;
    GetOutlinePoints(doc, nCount, nElmList, points, xs, ys);
    if (points < 3) {
        doc.PopAttr();
        return;
    }
    const std::int32_t firstElement = nElmList[0];
    const std::size_t last = static_cast<std::size_t>(points - 1);
    if (std::fabs(xs[0] - xs[last]) > 0.1 || std::fabs(ys[0] - ys[last]) > 0.1) {
        doc.SetElmAttr(firstElement);
        const std::int32_t closing = doc.AddLine(xs[last], ys[last], xs[0], ys[0]);
        if (closing <= 0) {
            doc.PopAttr();
            return;
        }
        mdlCommon::CopyUserArea(closing, firstElement);
        nElmList.resize(static_cast<std::size_t>(nCount));
        nElmList.push_back(closing);
        ++nCount;
        double total = 0.0;
        std::u16string formula;
        mdlCommon::MakeLengthFormula(nRecNo, nCount, nElmList, total, formula);
        for (std::int16_t i = 0; i < nCount; ++i) {
            const std::int32_t n = nElmList[static_cast<std::size_t>(i)];
            if (n <= 0) {
                continue;
            }
            UserAreaBytes area = doc.ReadElementArea(n);
            WriteDouble(area, RoomRecordLayout::dFloorLength, total);
            doc.WriteElementArea(n, area);
            mdlCommon::StoreFormulaString(doc, n, T::sFormulaLength.Position, 0, formula);
        }
    }
    doc.SetElmAttr(firstElement);
    mdlCommon::SetAttrByRoomItem(nRecNo, nItemNo);
    const std::int32_t hatch = mdlCommon::AddHatchInOutline(doc, 0.0, 0.0, nCount, nElmList);
    if (hatch > 0) {
        mdlCommon::HideHatchIfNone(hatch);
        doc.ZOrder(hatch, 1);
        mdlCommon::CopyUserArea(hatch, firstElement);
        double area = 0.0;
        std::u16string formula;
        mdlCommon::MakeAreaFormula(points, xs, ys, nCount, nElmList, area, formula, 0);
        UserAreaBytes bytes = doc.ReadElementArea(hatch);
        WriteDouble(bytes, T::dArea, area);
        doc.WriteElementArea(hatch, bytes);
        mdlCommon::SaveHatchRecord(hatch);
        dArea = area;
    }
    doc.PopAttr();
}

void frmCmdGatherViewEx::GetOutlinePoints(DocumentControl& doc, std::int16_t nCount,
                                          const std::vector<std::int32_t>& nElmList,
                                          std::int16_t& nPointCount, std::vector<double>& xs,
                                          std::vector<double>& ys) {
    xs.clear();
    ys.clear();
    const auto add = [&](double x, double y) {
        xs.push_back(x);
        ys.push_back(y);
    };
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max<std::int16_t>(nCount, 0)), nElmList.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t n = nElmList[i];
        const std::int16_t type = doc.ElementType(n);
        if (type == 2) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!doc.GetLineData(n, x1, y1, x2, y2)) {
                break;
            }
            if (xs.empty()) {
                add(x1, y1);
                add(x2, y2);
            } else if (Near(x1, y1, xs.back(), ys.back(), 0.01)) {
                add(x2, y2);
            } else {
                add(x1, y1);
            }
        } else if (type == 4) {
            double cx = 0, cy = 0, r = 0, start = 0, end = 0;
            if (!doc.GetArcData(n, cx, cy, r, start, end)) {
                break;
            }
            // An arc across 0 degrees runs on past 360.
            while (end <= start) {
                end += 360.0;
            }
            double sx = 0, sy = 0, ex = 0, ey = 0;
            AngPos(cx, cy, r, start, sx, sy);
            AngPos(cx, cy, r, end, ex, ey);
            bool backwards = false;
            if (xs.empty() && i + 1 < count) {
                const std::int32_t next = nElmList[i + 1];
                const std::int16_t nextType = doc.ElementType(next);
                double a = 0, b = 0, c = 0, e = 0;
                if (nextType == 2 && doc.GetLineData(next, a, b, c, e)) {
                    backwards = Near(a, b, sx, sy, 0.001);
                } else if (nextType == 4) {
                    double ncx = 0, ncy = 0, nr = 0, ns = 0, ne = 0;
                    if (doc.GetArcData(next, ncx, ncy, nr, ns, ne)) {
                        double px = 0, py = 0, qx = 0, qy = 0;
                        AngPos(ncx, ncy, nr, ns, px, py);
                        AngPos(ncx, ncy, nr, ne, qx, qy);
                        backwards = Near(px, py, sx, sy, 0.001) || Near(qx, qy, sx, sy, 0.001);
                    }
                }
            } else if (!xs.empty()) {
                backwards = Near(ex, ey, xs.back(), ys.back(), 0.001);
            }
            const bool any = !xs.empty();
            double x = 0, y = 0;
            if (!backwards) {
                for (double a = any ? start + ArcStepDegrees : start; a < end - 1.0;
                     a += ArcStepDegrees) {
                    AngPos(cx, cy, r, a, x, y);
                    add(x, y);
                }
                add(ex, ey);
            } else {
                for (double a = any ? end - ArcStepDegrees : end; start + 1.0 < a;
                     a -= ArcStepDegrees) {
                    AngPos(cx, cy, r, a, x, y);
                    add(x, y);
                }
                add(sx, sy);
            }
        } else if (type == 3) {
            // A whole circle is the outline by itself: its points all round, not its box.
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!doc.GetArea(n, x1, y1, x2, y2)) {
                break;
            }
            xs.clear();
            ys.clear();
            const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, r = (x2 - x1) / 2;
            double x = 0, y = 0;
            for (double a = 0.0; a < 360.0; a += ArcStepDegrees) {
                AngPos(cx, cy, r, a, x, y);
                add(x, y);
            }
            add(xs[0], ys[0]);
        }
    }
    nPointCount = static_cast<std::int16_t>(std::min<std::size_t>(xs.size(), 32767));
}
