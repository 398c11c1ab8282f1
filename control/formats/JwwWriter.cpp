// Writing JWW files: the drawing's part definitions become block definitions (nested instances
// flattened into their members), its elements become line, curve, point, text and block
// reference records scaled to paper units about the centre of the chosen paper, and the whole
// archive is written in the version every Jw_cad reader takes. The file is replaced only once
// all of it was made.
#include "formats/JwwFile.h"

#include "formats/JwwArchive.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CCompositeElement.h"
#include "model/CDrawDatabase.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawPrimitives.h"
#include "draw/LineType.h"
#include "draw/LineTypeExport.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomTolerance.h"

#include "platform/files/AtomicFile.h"

#include <atomic>
#include <cmath>

using namespace jww;

namespace {

// Shared by all writers in the process and not reset between saves, so saving the same drawing
// twice gives its blocks different numbers. References still match, because an Exporter remembers
// the numbers it drew itself.
std::atomic<std::uint32_t> g_blockCounter{0};

// Parts nested deeper than this inside one definition are left out (a definition that holds
// itself would never end).
constexpr int MaxPartDepth = 32;

// Width and height in millimetres, landscape. The index of an entry in Papers is also the paper
// code put in the header, so the order of the table must stay as it is.
struct Paper {
    int w, h;
};
// A0 is as wide as the readers take paper code 0, so a file read back lands where it was.
constexpr Paper Papers[] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}};

// Adds whole turns until the end is no longer below the start, so that end minus start is a sweep
// of zero or more. With start 5.5 and end 0.5 the result is about 6.783, a sweep of 1.283. Equal
// angles give a sweep of zero. The finite check comes first because an infinite start would keep
// the loop running for ever.
double RaiseEnd(double start, double end) {
    if (!std::isfinite(start) || !std::isfinite(end)) {
        return start;
    }
    while (end < start) {
        end += GeomTwoPi;
    }
    return end;
}

// Holds the state of one export run. Blocks must run before Elements, since Elements resolves part
// instances through the names and numbers that Blocks collects.
class Exporter {
public:
    // The scale is copied here, while ox and oy are the shift, in paper units, that Convert adds
    // after scaling.
    Exporter(const CDrawDatabase& db, CDrawSettings& s, double ox, double oy)
        : m_db(db), m_s(s), m_scale(s.m_Scale), m_ox(ox), m_oy(oy) {}

    // Block pass: every part definition, in database order.
    void Blocks(RecordList& blocks) {
        for (std::int32_t i = 0; i < m_db.GetCount(); ++i) {
            const CDrawElement* e = m_db.GetElementAt(ElementIndex{i});
            if (e && e->GetType() == ElementType::PartDef) {
                const auto& def = static_cast<const CPartDefElement&>(*e);
                // No placement and depth 0: the members stay in the definition's own coordinates,
                // and where an instance lies is left to its reference record.
                auto block = PartDefToBlock(def, nullptr, 0);
                block->m_Number = JwwNextBlockNumber();
                block->m_Flag = 1;
                block->m_Time = static_cast<std::uint32_t>(def.GetChildCount());
                block->m_Name = def.GetName();
                block->m_PenStyle = 1;
                block->m_PenColor = 2;
                // Both lists grow together, so one index finds a name and its number.
                // PartToBlockRef depends on that pairing.
                m_blockNumbers.push_back(block->m_Number);
                m_blockNames.push_back(def.GetName());
                blocks.push_back(std::move(block));
            }
        }
    }

    // Element pass; false when the host cancelled.
    bool Elements(RecordList& out, ControlFrameServices* host) {
        const std::int32_t count = m_db.GetCount();
        std::int16_t last = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            // Skipped slots report no progress of their own, but they still count in i and count,
            // so the percentage follows the position in the database.
            if (m_db.IsDeletedIndex(ElementIndex{i})) {
                continue;
            }
            const CDrawElement* e = m_db.GetElementAt(ElementIndex{i});
            if (!e) {
                continue;
            }
            switch (e->GetType()) {
            case ElementType::Dimension:
            case ElementType::String: {
                // Dimensions and strings have no record of their own here: they are broken into
                // their children, which are written as plain elements. The hidden test in the loop
                // condition looks at the composite itself, and Element then tests each child
                // again.
                const auto& composite = static_cast<const CCompositeElement&>(*e);
                for (int k = 0; k < composite.GetChildCount() && !e->IsHidden(); ++k) {
                    CDrawElement* child = nullptr;
                    composite.GetChild(k, &child);
                    if (child) {
                        const std::uint8_t t = child->GetType();
                        if (t <= ElementType::Polyline || t == ElementType::Text) {
                            Element(*child, nullptr, out);
                        }
                    }
                }
                break;
            }
            // A top-level instance stays a reference to a block; flattening happens only for
            // instances inside a definition.
            case ElementType::Part:
                if (!e->IsHidden()) {
                    PartToBlockRef(static_cast<const CPartElement&>(*e), out);
                }
                break;
            // Part definitions also arrive here. Element has no case for them and writes nothing,
            // which is right because Blocks has already handled them.
            default:
                Element(*e, nullptr, out);
                break;
            }
            // Rounded percentage: with three elements the values before truncation are 33.83,
            // 67.17 and 100.5, reported as 33, 67 and 100. The host is called only when the whole
            // number changes, so a large drawing does not call it for every element.
            const auto p = static_cast<std::int16_t>(
                static_cast<double>(i + 1) / static_cast<double>(count) * 100.0 + 0.5);
            if (p != last) {
                std::int16_t cancel = 0;
                if (host) {
                    host->FireOnStatusUpdate(p, cancel);
                }
                // Without a host, cancel stays 0 and the pass runs to its end. After a cancel, out
                // holds only part of the elements and must be thrown away, as SaveBytes does.
                if (cancel != 0) {
                    return false;
                }
                last = p;
            }
        }
        return true;
    }

private:
    // Scales first, then shifts, so the offsets are in paper units. At scale 0.01 on A3 the
    // offsets are -210 and -148.5, and the drawing point (21000, 14850) lands on (0, 0), the
    // centre of the sheet. While a block is being built both offsets are zero.
    GeomPoint Convert(double x, double y) const { return {x * m_scale + m_ox, y * m_scale + m_oy}; }

    // The table has a place for line types 0 to 31; a number outside that range is written as 1
    // instead of reading past the table.
    std::uint8_t ExportLineType(int lineType) const {
        return static_cast<std::uint8_t>(
            lineType >= 0 && lineType < 32 ? m_s.m_JwcExportLineType[lineType] : 1);
    }
    // Same range rule as for line types, with 2 as the fallback colour.
    std::uint16_t ExportColor(int color) const {
        return static_cast<std::uint16_t>(color >= 0 && color < 32 ? m_s.m_JwcExportColor[color]
                                                                   : 2);
    }

    // A flat layer number is split into a group and a layer within it, 16 to a group: layer 37
    // becomes group 2, layer 5. m_Group is a separate field and stays 0.
    void SetAttributes(CData& r, const CDrawElement& e) const {
        r.m_Group = 0;
        r.m_PenStyle = ExportLineType(e.GetLineType());
        r.m_PenColor = ExportColor(e.GetColor());
        r.m_Layer = static_cast<std::uint16_t>(e.GetLayer() % 16);
        r.m_LayerGroup = static_cast<std::uint16_t>(e.GetLayer() / 16);
        r.m_Flags = 0;
    }

    // Takes ownership of the record and fills the common attributes from e last, overwriting
    // whatever the maker of the record put there. A null record is dropped.
    void Push(RecordList& out, std::unique_ptr<CData> r, const CDrawElement& e) const {
        if (r) {
            SetAttributes(*r, e);
            out.push_back(std::move(r));
        }
    }

    std::unique_ptr<CDataSen> LineRecord(double x1, double y1, double x2, double y2) const {
        auto r = std::make_unique<CDataSen>();
        const GeomPoint a = Convert(x1, y1);
        const GeomPoint b = Convert(x2, y2);
        r->m_StartX = a.x;
        r->m_StartY = a.y;
        r->m_EndX = b.x;
        r->m_EndY = b.y;
        return r;
    }

    // Common base of circles, arcs and ellipses. The radius is scaled, but the flatness is a ratio
    // and needs no scale: radii 50 and 25 give 0.5. Testing for equal radii first gives exactly
    // 1.0 and avoids dividing zero by zero for a circle of radius zero. The callers fill in the
    // angles.
    std::unique_ptr<CDataEnko> CurveRecord(double cx, double cy, double r1, double r2,
                                           double tilt) const {
        auto r = std::make_unique<CDataEnko>();
        const GeomPoint c = Convert(cx, cy);
        r->m_CenterX = c.x;
        r->m_CenterY = c.y;
        r->m_Radius = r1 * m_scale;
        r->m_Flatness = r1 == r2 ? 1.0 : r2 / r1;
        r->m_Tilt = tilt;
        return r;
    }

    std::unique_ptr<CDataEnko> CircleRecord(double cx, double cy, double radius) const {
        auto r = CurveRecord(cx, cy, radius, radius, 0.0);
        r->m_ArcAngle = 360.0; // as Jw_cad writes a whole circle
        r->m_Full = 1;
        return r;
    }

    // The record keeps the start and the sweep, not the end angle. Both are in radians, unlike the
    // 360 that marks a whole circle.
    std::unique_ptr<CDataEnko> ArcRecord(double cx, double cy, double radius, double start,
                                         double end) const {
        auto r = CurveRecord(cx, cy, radius, radius, 0.0);
        r->m_StartAngle = start;
        r->m_ArcAngle = RaiseEnd(start, end) - start;
        return r;
    }

    std::unique_ptr<CDataEnko> EllipseRecord(double cx, double cy, double r1, double r2,
                                             double rotation) const {
        auto r = CurveRecord(cx, cy, r1, r2, rotation);
        r->m_ArcAngle = 360.0;
        r->m_Full = 1;
        return r;
    }

    // The element's angles are directions from the centre; the file's are parametric in the
    // ellipse's own frame.
    std::unique_ptr<CDataEnko> EllipseArcRecord(double cx, double cy, double r1, double r2,
                                                double rotation, double start, double end) const {
        auto r = CurveRecord(cx, cy, r1, r2, rotation);
        // A point at parameter t is (r1 cos t, r2 sin t), so its direction phi satisfies tan t =
        // r1 sin phi / (r2 cos phi). With radii 2 and 1 and phi at 45 degrees, t is about 63.4
        // degrees, the point (0.894, 0.894). Using atan2 keeps the quadrant, and the last step
        // brings the result into the range from 0 to one turn.
        const auto parameter = [&](double a) {
            const double phi = a - rotation;
            double t = std::atan2(r1 * std::sin(phi), r2 * std::cos(phi));
            return t < 0.0 ? t + GeomTwoPi : t;
        };
        const double t1 = parameter(start);
        // Each parameter was reduced to a single turn on its own, so an arc that passes through
        // parameter zero has an end below its start until it is raised.
        const double t2 = RaiseEnd(t1, parameter(end));
        r->m_StartAngle = t1;
        r->m_ArcAngle = t2 - t1;
        return r;
    }

    std::unique_ptr<CDataMoji> TextRecord(double x, double y, const TextStyle& style,
                                          const std::string& text) const {
        // n counts bytes and c counts characters. Each byte takes half a character width, so a
        // two-byte character takes a full one, and the pitch falls only between characters. Two
        // single-byte letters of width 3 and pitch 0.5 at scale 1 give 0.5 + 3 = 3.5.
        const double n = static_cast<double>(text.size());
        const double c = CountTextChars(text);
        const GeomPoint p = Convert(x, y);
        const double length =
            (c - 1.0) * style.m_Pitch * m_scale + n * style.m_Width * m_scale * 0.5;
        const double height = style.m_Height * m_scale;
        const int code = style.m_Position;
        // The position code is a three by three grid: its remainder by three picks left, middle or
        // right, and its row picks bottom, middle or top. Code 4 with length 20 and height 4 gives
        // h = 10 and v = 2.
        const double h = (code == 0 || code == 3 || code == 6)   ? 0.0
                         : (code == 1 || code == 4 || code == 7) ? length / 2.0
                                                                 : length;
        const double v = code <= 2 ? 0.0 : (code <= 5 ? height / 2.0 : height);
        const double a = style.m_Angle;
        auto r = std::make_unique<CDataMoji>();
        // Moves from the anchor back to the text's lower left corner: h along the text direction
        // (cos a, sin a) and v along its upward direction (-sin a, cos a), both subtracted. Hence
        // the plus sign before v in x. At angle 0 with h = 10 and v = 2 the start is 10 to the
        // left and 2 below.
        r->m_StartX = p.x - h * std::cos(a) + v * std::sin(a);
        r->m_StartY = p.y - h * std::sin(a) - v * std::cos(a);
        // The end point lies along the text's direction, whichever quadrant that is in.
        r->m_EndX = r->m_StartX + n * std::cos(a);
        r->m_EndY = r->m_StartY + n * std::sin(a);
        r->m_Kind = static_cast<std::uint32_t>(style.m_Italic);
        r->m_Width = style.m_Width * m_scale;
        r->m_Height = height;
        r->m_Spacing = style.m_Pitch * m_scale;
        // Text angles go out in degrees, while the curve records keep radians.
        r->m_AngleDegrees = a * GeomRadiansToDegrees;
        r->m_FontName = style.m_FontName;
        r->m_Text = text;
        return r;
    }

    // Dash and figure pieces of a line or polyline whose line type has figures.
    void Decomposed(const CDrawElement& e, const ElementTransform* placement,
                    RecordList& out) const {
        // The decomposition fills two independent sets: m_X and m_Y hold the dashes as pairs of
        // end points, m_Kinds and m_Coords hold the figures. The loops below write the dashes
        // first, then the figures.
        LineDecompLists lists;
        const int useTransform = placement ? 1 : 0;
        if (e.GetType() == ElementType::Line) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            static_cast<const CLineElement&>(e).GetShape(useTransform, placement, x1, y1, x2, y2);
            DecompLineToDashes(m_s, e.GetLineType(), e.GetLineFactor(), x1, y1, x2, y2, lists);
        } else {
            const auto& polyline = static_cast<const CPolylineElement&>(e);
            // GetShape writes straight into these arrays, so they are sized from the point count
            // beforehand; n then tells how many points it delivered.
            std::vector<double> xs(static_cast<std::size_t>(polyline.GetPointCount()));
            std::vector<double> ys(xs.size());
            int n = 0;
            polyline.GetShape(useTransform, placement, n, xs.data(), ys.data());
            DecompPolylineToDashes(m_s, e.GetLineType(), e.GetLineFactor(), n, xs.data(), ys.data(),
                                   lists);
        }
        // Two points make one dash: x values 0, 5, 7, 12 give the dashes 0 to 5 and 7 to 12. A
        // last point without a partner is ignored.
        for (std::size_t i = 0; i + 1 < lists.m_X.size() && i + 1 < lists.m_Y.size(); i += 2) {
            auto r = LineRecord(lists.m_X[i], lists.m_Y[i], lists.m_X[i + 1], lists.m_Y[i + 1]);
            SetAttributes(*r, e);
            // The gaps are already real gaps between records, so each piece gets the pen style of
            // line type 0; the element's own style would break it up a second time.
            r->m_PenStyle = ExportLineType(0);
            out.push_back(std::move(r));
        }
        // A negative value means that the line type sets no figure colour, and the figures take
        // the element's colour.
        const int figColor = GetLineTypeFigColor(m_s, e.GetLineType());
        const std::uint16_t color = ExportColor(figColor >= 0 ? figColor : e.GetColor());
        std::size_t at = 0;
        const auto& v = lists.m_Coords;
        for (const std::int32_t kind : lists.m_Kinds) {
            // Coordinates used by each figure: 4 for a line, 3 for a circle, 5 for an arc. For
            // kinds 3 and 4 in that order, the circle reads entries 0 to 2 and the arc 3 to 7.
            // Another kind, or a figure whose numbers would run past the end, is passed over and
            // leaves the position unmoved.
            const std::size_t need = kind == 2 ? 4 : kind == 3 ? 3 : kind == 4 ? 5 : 0;
            if (need == 0 || at + need > v.size()) {
                continue;
            }
            std::unique_ptr<CData> r;
            if (kind == 2) {
                r = LineRecord(v[at], v[at + 1], v[at + 2], v[at + 3]);
            } else if (kind == 3) {
                r = CircleRecord(v[at], v[at + 1], v[at + 2]);
            } else {
                r = ArcRecord(v[at], v[at + 1], v[at + 2], v[at + 3], v[at + 4]);
            }
            at += need;
            // Must come before the next two lines, because it sets the pen style and colour that
            // they replace.
            SetAttributes(*r, e);
            r->m_PenStyle = ExportLineType(0);
            r->m_PenColor = color;
            out.push_back(std::move(r));
        }
    }

    // Both the setting and a line type with figures are needed. Otherwise the line goes out whole,
    // with the pen style that its line type maps to.
    bool Decomposes(const CDrawElement& e) const {
        return m_s.m_ExportLineDecomp != 0 && LineTypeHasFigures(m_s, e.GetLineType()) != 0;
    }

    // One element of types 1 to 7 or 10, at the top level or (with a placement) as a member of
    // a block.
    void Element(const CDrawElement& e, const ElementTransform* placement, RecordList& out) const {
        // A hidden element (a formula text hidden from the plan, say) is not handed out: the
        // file has no hidden state, and with a pen colour it would come back visible.
        if (e.IsHidden()) {
            return;
        }
        const int use = placement ? 1 : 0;
        switch (e.GetType()) {
        case ElementType::Point: {
            double x = 0, y = 0;
            static_cast<const CPointElement&>(e).GetShape(use, placement, x, y);
            auto r = std::make_unique<CDataTen>();
            const GeomPoint p = Convert(x, y);
            r->m_X = p.x;
            r->m_Y = p.y;
            Push(out, std::move(r), e);
            break;
        }
        case ElementType::Line: {
            if (Decomposes(e)) {
                Decomposed(e, placement, out);
                break;
            }
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            static_cast<const CLineElement&>(e).GetShape(use, placement, x1, y1, x2, y2);
            Push(out, LineRecord(x1, y1, x2, y2), e);
            break;
        }
        case ElementType::Polyline: {
            if (Decomposes(e)) {
                Decomposed(e, placement, out);
                break;
            }
            const auto& polyline = static_cast<const CPolylineElement&>(e);
            std::vector<double> xs(static_cast<std::size_t>(polyline.GetPointCount()));
            std::vector<double> ys(xs.size());
            int n = 0;
            polyline.GetShape(use, placement, n, xs.data(), ys.data());
            // A polyline becomes one line record per segment, n points giving n - 1 lines, so
            // fewer than two points write nothing.
            for (int i = 0; i + 1 < n; ++i) {
                Push(out, LineRecord(xs[i], ys[i], xs[i + 1], ys[i + 1]), e);
            }
            break;
        }
        case ElementType::Circle: {
            int kind = 0;
            double cx = 0, cy = 0, r1 = 0, r2 = 0, rot = 0;
            if (!static_cast<const CCircleElement&>(e).GetShape(use, placement, kind, cx, cy, r1,
                                                                r2, rot)) {
                break;
            }
            // A placement with unequal scales makes an ellipse of the circle.
            Push(out,
                 kind == ElementType::Ellipse ? EllipseRecord(cx, cy, r1, r2, rot)
                                              : CircleRecord(cx, cy, r1),
                 e);
            break;
        }
        case ElementType::Arc: {
            int kind = 0;
            double cx = 0, cy = 0, r1 = 0, a1 = 0, a2 = 0, r2 = 0, rot = 0;
            // The order of the results differs between element classes: an arc gives its angles
            // before the second radius and the rotation, an elliptical arc gives them last. All
            // are plain doubles, so the compiler would not notice a swap.
            if (!static_cast<const CArcElement&>(e).GetShape(use, placement, kind, cx, cy, r1, a1,
                                                             a2, r2, rot)) {
                break;
            }
            Push(out,
                 kind == ElementType::EllipseArc ? EllipseArcRecord(cx, cy, r1, r2, rot, a1, a2)
                                                 : ArcRecord(cx, cy, r1, a1, a2),
                 e);
            break;
        }
        case ElementType::Ellipse: {
            double cx = 0, cy = 0, r1 = 0, r2 = 0, rot = 0;
            if (static_cast<const CEllipseElement&>(e).GetShape(use, placement, cx, cy, r1, r2,
                                                                rot)) {
                Push(out, EllipseRecord(cx, cy, r1, r2, rot), e);
            }
            break;
        }
        case ElementType::EllipseArc: {
            double cx = 0, cy = 0, r1 = 0, r2 = 0, rot = 0, a1 = 0, a2 = 0;
            if (static_cast<const CEllipseArcElement&>(e).GetShape(use, placement, cx, cy, r1, r2,
                                                                   rot, a1, a2)) {
                Push(out, EllipseArcRecord(cx, cy, r1, r2, rot, a1, a2), e);
            }
            break;
        }
        case ElementType::Text: {
            double x = 0, y = 0;
            TextStyle style;
            std::string text;
            static_cast<const CTextElement&>(e).GetShape(use, placement, &x, &y, &style, &text);
            Push(out, TextRecord(x, y, style, text), e);
            break;
        }
        default:
            break;
        }
    }

    // Members of a definition under a placement, nested instances flattened into them.
    std::unique_ptr<CDataList> PartDefToBlock(const CPartDefElement& def,
                                              const ElementTransform* placement, int depth) {
        auto block = std::make_unique<CDataList>();
        // Block members are scaled but not shifted: the shift to the paper centre is applied once,
        // at the insertion point in PartToBlockRef, and would count twice if it were also in the
        // members. The old offsets are put back at the end; a nested call saves and restores
        // zeros.
        const double ox = m_ox, oy = m_oy;
        m_ox = m_oy = 0.0;
        for (int i = 0; i < def.GetChildCount(); ++i) {
            CDrawElement* member = nullptr;
            def.GetChild(i, &member);
            if (!member) {
                continue;
            }
            const std::uint8_t t = member->GetType();
            if (t <= ElementType::EllipseArc || t == ElementType::Text) {
                Element(*member, placement, block->m_Members);
            } else if (t == ElementType::Part && depth < MaxPartDepth && !member->IsHidden()) {
                const auto& nested = static_cast<const CPartElement&>(*member);
                if (!nested.GetPartDef()) {
                    continue;
                }
                // Members of the nested definition pass through the nested instance's placement
                // and then through the one around it. At the outermost level there is no
                // surrounding placement, and the nested one is used as it is.
                ElementTransform composed = nested.GetPlacement();
                if (placement) {
                    GeomComposeTransform(nested.GetPlacement(), *placement, &composed);
                }
                auto inner = PartDefToBlock(*nested.GetPartDef(), &composed, depth + 1);
                // The inner records already carry the composed placement and lie in this block's
                // coordinates, so they are moved over unchanged, at the place in the order where
                // the instance stood. Blocks therefore hold no references to other blocks.
                for (auto& r : inner->m_Members) {
                    block->m_Members.push_back(std::move(r));
                }
            }
        }
        m_ox = ox;
        m_oy = oy;
        return block;
    }

    // A reference to the written block of the instance's name; an instance whose definition
    // was not written is left out rather than pointing at nothing.
    void PartToBlockRef(const CPartElement& part, RecordList& out) const {
        // Matches by name, and the first definition written under a name wins if several share it.
        // The list size stands for "not found".
        std::size_t found = m_blockNames.size();
        for (std::size_t i = 0; i < m_blockNames.size(); ++i) {
            if (m_blockNames[i] == part.GetPartName()) {
                found = i;
                break;
            }
        }
        if (found == m_blockNames.size()) {
            return;
        }
        GeomPoint translation{};
        double angle = 0, sx = 1, sy = 1;
        unsigned int mirror = 0;
        GeomDecomposeTransform(part.GetPlacement(), &translation, &angle, &sx, &sy, &mirror);
        auto r = std::make_unique<CDataBlock>();
        // Here the paper offset does apply. At scale 0.1 on A3 an instance at (1000, 2000) is
        // inserted at (-110, 51.5). A member at x = 50 is stored as 5 in the block, and with an
        // instance scale of 2 it ends at -100, the same as converting 1100 directly. The drawing
        // scale must therefore stay out of m_ScaleX and m_ScaleY.
        const GeomPoint at = Convert(translation.x, translation.y);
        r->m_X = at.x;
        r->m_Y = at.y;
        r->m_ScaleX = sx;
        r->m_ScaleY = mirror ? -sy : sy; // a mirrored instance keeps its mirror
        r->m_Angle = angle;
        r->m_Number = m_blockNumbers[found];
        Push(out, std::move(r), part);
    }

    const CDrawDatabase& m_db;
    CDrawSettings& m_s;
    double m_scale;
    // Changed for a time by PartDefToBlock, so a conversion gives different results inside and
    // outside a block.
    double m_ox;
    double m_oy;
    std::vector<std::uint32_t> m_blockNumbers;
    std::vector<std::string> m_blockNames;
};

} // namespace

std::uint32_t JwwNextBlockNumber() {
    // Returns the value before the increment, so the first number is 0. The atomic step keeps two
    // saves on different threads from drawing the same number.
    return g_blockCounter.fetch_add(1);
}

int CJwwFile::ChoosePaper(int& width, int& height) const {
    const double s = m_settings.m_Scale;
    // The draw area is stored as two opposite corners, x and y of the first, then of the second.
    // The scale turns its size into paper units, to be compared with the sheets.
    const double w = (m_settings.m_DrawArea[2] - m_settings.m_DrawArea[0]) * s;
    const double h = (m_settings.m_DrawArea[3] - m_settings.m_DrawArea[1]) * s;
    int chosen = 0;
    double best = 0.0;
    for (int i = 0; i < 5; ++i) {
        const Paper& p = Papers[i];
        // The difference is taken relative to the sheet's size, so that large sheets are not at a
        // disadvantage. An area of 400 by 300 gives 23 / 717 = 0.03 for A3 and 314 / 1014 = 0.31
        // for A2, so A3 is chosen. The nearest sheet wins, not the smallest that holds the area.
        const double deviation = (std::fabs(w - p.w) + std::fabs(h - p.h)) / (p.w + p.h);
        // The first sheet sets the mark and later ones must be strictly better, so a tie goes to
        // the larger sheet. An empty area gives 1 for each of them and ends with A0.
        if (i == 0 || deviation < best) {
            best = deviation;
            chosen = i;
        }
    }
    width = Papers[chosen].w;
    height = Papers[chosen].h;
    return chosen;
}

void CJwwFile::InitHeader(JwwHeader& h) const {
    // Starts from a fresh header, so nothing is left over from an earlier use and fields not set
    // below keep their defaults.
    h = JwwHeader();
    h.m_Version = WrittenVersion;
    int w = 0, ht = 0;
    h.m_PaperCode = static_cast<std::uint32_t>(ChoosePaper(w, ht));
    // The file states the scale the other way round: a factor of 0.01 is written as 100. A zero
    // scale is written as 1 to avoid the division.
    const double scale = m_settings.m_Scale != 0.0 ? 1.0 / m_settings.m_Scale : 1.0;
    for (std::size_t g = 0; g < 16; ++g) {
        auto& group = h.m_Groups[g];
        group.m_State = g == 0 ? 3 : 2;
        group.m_Scale = scale;
        for (std::size_t l = 0; l < 16; ++l) {
            group.m_LayerState[l] = l == 0 ? 3 : 2;
        }
    }
    h.m_H6 = {0.0, 0.0, 1.0};
    h.m_H8 = {15.0, 10.0, 10.0, 0.0, 0.0};
    // The 256 names match the 16 groups of 16 layers into which SetAttributes splits a layer
    // number.
    for (std::size_t i = 0; i < 256; ++i) {
        h.m_LayerNames[i] = m_settings.m_Layers[i].m_Name;
    }
    h.m_H11a = 1.5;
    h.m_H11b = 36.0;
    h.m_H13 = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    for (auto& e : h.m_H14) {
        e = {1.0, 0.0, 0.0};
    }
    h.m_H16 = {100, 200, 300, 400, 500, 1000, 2000, 3000, 4000, 5000, 0.0};
    for (std::size_t k = 0; k < 10; ++k) {
        h.m_Pens[k].m_Color = m_settings.m_JwwPenColor[k];
        // Going through a signed integer keeps the bits of a negative width: -25 is written as
        // 4294967271. Turning a negative floating value directly into an unsigned one is
        // undefined.
        h.m_Pens[k].m_Width =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(m_settings.m_JwwPenWidth[k]));
    }
    // From here to the end of the method the values are constants that take nothing from the
    // drawing. These three tables are parallel, ten entries each, and must keep the same length.
    constexpr std::uint32_t h18Colors[] = {0xFFFFFF, 0xFFFF00, 0x000000, 0x00FF00, 0x00FFFF,
                                           0xFF00FF, 0xFF0000, 0x808000, 0x0000FF, 0xC0C0C0};
    constexpr std::uint32_t h18Widths[] = {1, 1, 2, 3, 4, 5, 6, 7, 8, 1};
    constexpr double h18Values[] = {1.0, 0.2, 0.3, 0.4, 0.5, 0.5, 0.5, 0.5, 0.5, 1.0};
    for (std::size_t k = 0; k < 10; ++k) {
        h.m_H18Word[k] = {h18Colors[k], h18Widths[k]};
        h.m_H18[k] = h18Values[k];
    }
    h.m_H19 = {0x99999999, 4,  1, 10, 0xC3C3C3C3, 8,  1, 10, 0xE7E7E7E7, 8,  1, 10,
               0xF99FF99F, 16, 1, 10, 0xFFF99FFF, 32, 1, 10, 0xF24FF24F, 16, 1, 10,
               0xFFF24FFF, 32, 1, 10, 0x22222222, 4,  1, 10};
    h.m_H20 = {0xCCB2B32A, 1, 3, 1, 5,  0xCCB2B32A, 1, 4, 1, 10, 0xCCB2B32A, 2, 5, 2, 15,
               0xCCB2B32A, 2, 6, 2, 20, 0xCCB2B32A, 2, 7, 2, 25};
    h.m_H21 = {0xFFF99FFF, 32, 2, 20, 0xFFF24FFF, 32, 2, 20,
               0xFFFE7FFF, 32, 2, 20, 0xFFFE7FFF, 32, 4, 40};
    h.m_H22 = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0};
    h.m_H23Word = {54, 0, static_cast<std::uint32_t>(-4500), static_cast<std::uint32_t>(-4500),
                   static_cast<std::uint32_t>(-4500)};
    h.m_H23 = {2000.0, 1000000.0, 1000000.0, 1000000.0, 35.26430682755};
    h.m_H25 = {0, 0x808080};
    for (std::size_t i = 0; i < 10; ++i) {
        constexpr double sizes[] = {2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};
        constexpr std::uint32_t words[] = {2, 1, 2, 2, 3, 3, 4, 4, 5, 5};
        h.m_H27[i] = {sizes[i], sizes[i], 1.0};
        h.m_H27Word[i] = words[i];
    }
    h.m_H28a = {2.0, 2.0, 0.0};
    h.m_H28b = {2, 1};
    h.m_H28c = {0.0, 0.0};
    h.m_H28d = 0;
    h.m_H28e = {-1.0, 0.0, 1.0, -1.0, 0.0, 1.0};
}

bool CJwwFile::SaveBytes(ByteWriter& out) {
    // Needs a name so that it lives until the method returns; an unnamed temporary would be gone
    // before the next statement.
    DrawSettingsScope current(&m_settings);
    JwwHeader header;
    InitHeader(header);
    int w = 0, h = 0;
    ChoosePaper(w, h);
    // The same settings gave the paper code in the header, so the offsets fit the sheet named
    // there. Dividing by 2.0 keeps the half: 297 gives -148.5, where integer division would lose
    // it.
    Exporter exporter(m_database, m_settings, -w / 2.0, -h / 2.0);
    RecordList blocks;
    RecordList elements;
    exporter.Blocks(blocks);
    if (!exporter.Elements(elements, m_database.GetControl())) {
        return false;
    }
    StoreArchive ar(WrittenVersion);
    StoreHeader(ar, header);
    // Elements go into the archive ahead of the blocks, the reverse of the order in which they are
    // built. The building order is fixed by the references, which need the block numbers.
    ar.WriteList(elements);
    ar.WriteList(blocks);
    // The caller's writer is touched only after this test, so a cancelled or failed export adds
    // nothing to it.
    if (!ar.Ok()) {
        return false;
    }
    out.WriteBytes(ar.Writer().View());
    return out.Ok();
}

bool CJwwFile::Save(const std::string& fileName) {
    ByteWriter bytes;
    // The replacement runs only if the bytes were made. False can mean a cancel, a failed archive
    // or a failed replacement, and the caller cannot tell which.
    return SaveBytes(bytes) && files::ReplaceFileAtomically(fileName, bytes.View());
}
