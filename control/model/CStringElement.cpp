// The annotation string element: construction, drawing, copies, the native record, grab editing,
// and the strings that AddString and AddDistributeString make. The layout of the children is in
// StringLayout.cpp.
#include "model/CStringElement.h"

#include "model/CTextElement.h"
#include "model/CUserAreaRecord.h"
#include "model/StringLayout.h"

#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"
#include "draw/DrawStateOverride.h"
#include "draw/GrabSet.h"

#include "geometry/ElementTransform.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// XOR feedback of a text without the bottom edge of its frame, so that the XOR image of an
// underline or bar below it is not cancelled.
constexpr int DrawModeXorNoBottom = -3;

// Handle indices of the string's grab set (the box handles are 2 to LastBoxHandle).
constexpr int MoveHandle = 0;
// GetGrabPoints adds its handles in exactly this numbering, and DrawGrabDrag and MoveGrabPoint
// pick their branch by comparing indices with these constants, so the order of the AddHandle calls
// and these values must change together.
constexpr int AnchorHandle = 1;
constexpr int LastBoxHandle = 9;
constexpr int FirstPointHandle = 10;

} // namespace

CStringElement::CStringElement() : CCompositeElement(ElementType::String) {}

CStringElement::CStringElement(int count, const double* xs, const double* ys, std::string_view text,
                               int build)
    : CStringElement(count, xs, ys, text, build, nullptr, nullptr) {}

CStringElement::CStringElement(int count, const double* xs, const double* ys, std::string_view text,
                               int build, const TextStyle* style,
                               const LeaderFrameStyle* leaderFrame)
    : CCompositeElement(ElementType::String), m_text(text) {
    // The attributes come from the current drawing state and not from a parameter, which is why
    // MoveGrabPoint overrides that state around its constructor call.
    TakeCurrentAttributes();
    const CDrawSettings* settings = CurrentDrawSettings;
    // An explicit style wins over the current one. With neither a style nor drawing settings, the
    // member keeps its default-constructed value.
    if (style) {
        m_textStyle = *style;
    } else if (settings) {
        m_textStyle = settings->m_Text;
    }
    if (leaderFrame) {
        m_leaderFrame = *leaderFrame;
    } else if (settings) {
        m_leaderFrame = settings->m_LeaderFrame;
    }
    // The anchor is the last point, and a record counts the points in one byte.
    if (count < 1 || count > MaxPointCount || !xs || !ys) {
        // The point arrays are still empty here, so GetPointCount gives 0 and Write refuses the
        // string.
        m_valid = 0;
        return;
    }
    m_xs.assign(xs, xs + count);
    m_ys.assign(ys, ys + count);
    // BuildChildren takes no arguments and lays out from the members, so the points, text and both
    // styles must be set before this call. Its 1 or 0 becomes the validity.
    m_valid = build ? static_cast<std::uint8_t>(BuildChildren()) : 1;
}

int CStringElement::GetData(int* count, double* xs, double* ys, int capacity, std::string* text,
                            TextStyle* style, LeaderFrameStyle* leaderFrame) const {
    if (count) {
        *count = GetPointCount();
    }
    if (xs && ys) {
        // A negative capacity counts as 0. With 5 points and a capacity of 3, the first 3 are
        // copied while the count above still says 5.
        const int n = std::clamp(capacity, 0, GetPointCount());
        std::copy(m_xs.begin(), m_xs.begin() + n, xs);
        std::copy(m_ys.begin(), m_ys.begin() + n, ys);
    }
    if (text) {
        *text = m_text;
    }
    if (style) {
        *style = m_textStyle;
    }
    if (leaderFrame) {
        *leaderFrame = m_leaderFrame;
    }
    return 1;
}

// The transform is measured instead of taken apart: the origin and two points 100 units from it,
// one along the writing direction and one across it, are mapped, and their distances are compared.
// Mapping the origin too cancels any translation.
int CStringElement::TransformStyle(const ElementTransform& transform, TextStyle& style,
                                   LeaderFrameStyle& leaderFrame) {
    const double angle = style.m_Angle;
    GeomPoint o{};
    GeomPoint a{};
    GeomPoint b{};
    GeomTransformPoint(GeomPoint{0.0, 0.0}, transform, &o);
    GeomTransformPoint(GeomPoint{100.0 * std::cos(angle), 100.0 * std::sin(angle)}, transform, &a);
    GeomTransformPoint(GeomPoint{-100.0 * std::sin(angle), 100.0 * std::cos(angle)}, transform, &b);
    // The factor 0.01 turns the mapped length of the 100-unit probe into a ratio. For text at
    // angle 0 under a stretch of 2 in x and 3 in y, the distances are 200 and 300, so width and
    // pitch double while height and line pitch triple.
    const double along = GeomDistance2P(o, a) * 0.01;
    const double across = GeomDistance2P(o, b) * 0.01;
    // The new angle is the direction of the mapped writing vector, so a quarter turn of the
    // drawing adds a quarter turn to the text. The probe points above were already computed from
    // the old angle.
    style.m_Angle = static_cast<float>(GeomVectorAngle(GeomSub(a, o)));
    style.m_Height = static_cast<float>(style.m_Height * across);
    style.m_Width = static_cast<float>(style.m_Width * along);
    style.m_Pitch = static_cast<float>(style.m_Pitch * along);
    style.m_LinePitch = static_cast<float>(style.m_LinePitch * across);
    leaderFrame.m_ArrowSize = static_cast<float>(leaderFrame.m_ArrowSize * across);
    leaderFrame.m_FrameSize = static_cast<float>(leaderFrame.m_FrameSize * across);
    return 1;
}

// Children are not touched here. Clone calls this on the copy and maps each child through the
// child's own Clone, so a caller that uses this alone changes only the string's data.
int CStringElement::ApplyTransform(const ElementTransform& transform) {
    TransformStyle(transform, m_textStyle, m_leaderFrame);
    for (std::size_t i = 0; i < m_xs.size(); ++i) {
        GeomPoint p{};
        GeomTransformPoint(GeomPoint{m_xs[i], m_ys[i]}, transform, &p);
        m_xs[i] = p.x;
        m_ys[i] = p.y;
    }
    return 1;
}

int CStringElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                         std::int32_t colorOverride, int lineTypeOverride, int widthOverride) {
    CDrawSettings* settings = CurrentDrawSettings;
    // A result of 0 here and in the tests below means that nothing was drawn; 1 means that the
    // children were passed on for drawing, whatever their own results were.
    if (!settings || settings->m_DrawLock != 0 || !settings->m_TargetDC) {
        return 0;
    }
    if (settings->m_LayerTest != 0 && !settings->IsLayerVisible(m_layer)) {
        return 0;
    }
    if (!HiddenRuleAllows(m_color, mode, colorOverride)) {
        return 0;
    }
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    if (GetExtent(useTransform, transform, xmin, ymin, xmax, ymax)) {
        const auto& view = settings->m_ViewArea;
        // The view corners may be stored in either order, hence the min and max. The comparisons
        // are strict, so a string that just touches the view edge is still drawn, and one whose
        // extent cannot be found skips this test altogether.
        if (xmax < std::min(view[0], view[2]) || xmin > std::max(view[0], view[2]) ||
            ymax < std::min(view[1], view[3]) || ymin > std::max(view[1], view[3])) {
            return 0;
        }
    }
    const int frameType = m_leaderFrame.m_FrameType;
    // The string's own layer has already decided visibility above, so the layer test is switched
    // off while the children draw and they appear or stay hidden as one unit.
    const DrawStateOverride layerTest(settings->m_LayerTest, 0);
    for (const auto& child : m_children) {
        int childMode = mode;
        if (mode == DrawModeXor && child->GetType() == ElementType::Text) {
            // In feedback a rectangle frame already outlines the texts; below an underline or
            // a bar a text box leaves out its bottom edge.
            if (frameType == 1 || frameType == -1) {
                continue;
            }
            if (frameType == 8 || m_leaderFrame.m_UnderLine != 0) {
                // Only text children get this mode. The frame, underline and leader children keep
                // the caller's mode, so their XOR image is drawn whole.
                childMode = DrawModeXorNoBottom;
            }
        }
        child->Draw(childMode, useTransform, transform, colorOverride, lineTypeOverride,
                    widthOverride);
    }
    return 1;
}

std::unique_ptr<CDrawElement> CStringElement::Clone(const ElementTransform& transform,
                                                    double angle) const {
    // The empty constructor runs no layout, so the child list starts empty and receives only the
    // clones made below.
    auto copy = std::make_unique<CStringElement>();
    copy->CopyAttributesFrom(*this);
    copy->m_xs = m_xs;
    copy->m_ys = m_ys;
    copy->m_text = m_text;
    copy->m_textStyle = m_textStyle;
    copy->m_leaderFrame = m_leaderFrame;
    // This must come before the child loop. A cloned text child already carries a transformed
    // style, and transforming after taking it over would apply the change twice: under a scale of
    // 2, a height of 5 would become 20 instead of 10.
    copy->ApplyTransform(transform);
    for (const auto& child : m_children) {
        std::unique_ptr<CDrawElement> childCopy = child->Clone(transform, angle);
        // A child that yields no clone is left out, and the copy is returned with the remaining
        // children.
        if (!childCopy) {
            continue;
        }
        // The texts' own rule (with its mirror handling) decides the string's style.
        if (childCopy->GetType() == ElementType::Text) {
            copy->m_textStyle = static_cast<const CTextElement&>(*childCopy).GetStyle();
        }
        copy->AddChild(std::move(childCopy));
    }
    return copy;
}

int CStringElement::Write(ByteWriter& out) const {
    const int n = GetPointCount();
    // The point count goes into a single byte below, so a larger count would be cut off and the
    // coordinates after it misread.
    if (n < 1 || n > MaxPointCount) {
        return 0;
    }
    // The fields are collected in a separate buffer, and the caller's writer is not touched until
    // WriteComposite, so the early returns leave no partial record behind.
    ByteWriter fields;
    m_textStyle.Write(fields);
    m_leaderFrame.Write(fields);
    // Every child is written (unresolved part instances too), so every child counts.
    fields.WriteI32(GetChildCount());
    fields.WriteU8(static_cast<std::uint8_t>(n));
    fields.WriteU8(0);
    // All x values are written first and then all y values, not pairs; Read relies on the same
    // order.
    for (double x : m_xs) {
        fields.WriteF64(x);
    }
    for (double y : m_ys) {
        fields.WriteF64(y);
    }
    fields.WriteBytes(m_text.data(), m_text.size());
    fields.WriteU8(0);
    if (!fields.Ok()) {
        return 0;
    }
    return WriteComposite(out, fields.View());
}

int CStringElement::Read(ByteReader& in) {
    // Everything is read into locals and moved to the members only after ReadComposite succeeds,
    // so a failed read leaves this string's points, text and styles as they were.
    TextStyle style;
    LeaderFrameStyle leaderFrame;
    std::vector<double> xs;
    std::vector<double> ys;
    std::string text;
    const int read = ReadComposite(in, [&](ByteReader& f, std::int32_t& children) {
        style.Read(f);
        leaderFrame.Read(f);
        // The child count sits in the middle of the string's own fields, so it is handed back to
        // ReadComposite through the reference parameter.
        children = f.ReadI32();
        const std::size_t count = f.ReadU8();
        // Skips the byte that Write fills with 0 after the point count.
        f.ReadU8();
        // The points must be there in the record, and a string has at least its anchor.
        if (!f.Ok() || count == 0 || !f.Has(16 * count)) {
            return false;
        }
        // The sizes are already checked against the bytes left in the record, at 8 bytes for each
        // x and each y: 3 points need 48 bytes.
        xs.resize(count);
        ys.resize(count);
        for (double& x : xs) {
            x = f.ReadF64();
        }
        for (double& y : ys) {
            y = f.ReadF64();
        }
        text = f.ReadCString();
        return f.Ok();
    });
    if (!read) {
        return 0;
    }
    m_textStyle = style;
    m_leaderFrame = leaderFrame;
    m_xs = std::move(xs);
    m_ys = std::move(ys);
    m_text = std::move(text);
    return 1;
}

// The box is found by laying out a temporary string and asking for its extent. Because the probe
// has a single point it gets no leader, and because it works on copies of the styles, any scaling
// that BuildChildren does for a fixed frame size stays in the probe.
bool CStringElement::AnchorExtent(float angle, double& xmin, double& ymin, double& xmax,
                                  double& ymax) const {
    if (m_xs.empty()) {
        return false;
    }
    TextStyle style = m_textStyle;
    style.m_Angle = angle;
    const double x = m_xs.back();
    const double y = m_ys.back();
    // The two spaces matter for a string that is only a leader: a one-point layout without text
    // fails, and there would be no box to put handles on.
    const CStringElement probe(1, &x, &y, m_text.empty() ? std::string_view("  ") : m_text, 1,
                               &style, &m_leaderFrame);
    return probe.GetExtent(0, nullptr, xmin, ymin, xmax, ymax) != 0;
}

int CStringElement::GetGrabPoints(GrabSet& set) const {
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    if (!AnchorExtent(0.0f, xmin, ymin, xmax, ymax)) {
        return 0;
    }
    // The box of the unturned block, turned about the anchor by the text angle.
    const GeomPoint anchor{m_xs.back(), m_ys.back()};
    // The corners run bottom-left, bottom-right, top-right, top-left, and q keeps that order after
    // the turn. The handle, midpoint and move-point formulas below depend on it.
    const GeomPoint box[4] = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}};
    GeomPoint q[4];
    for (int k = 0; k < 4; ++k) {
        GeomRotatePoint(box[k], anchor, m_textStyle.m_Angle, &q[k].x, &q[k].y);
    }
    // The move handle lies outside the block, half its height below the middle of the bottom edge.
    // For an unturned box from (0, 0) to (10, 4) it is (0 + (10 - 0) / 2, 0 + (0 - 4) / 2) = (5,
    // -2).
    const GeomPoint move{q[0].x + (q[1].x - q[3].x) / 2, q[0].y + (q[1].y - q[3].y) / 2};
    const GeomPoint centre = GeomMidpoint(q[0], q[2]);
    set.AddHandle(GrabCode::Move, GrabCursorMove, move.x, move.y);
    // The anchor handle is shown at the centre of the block, not at the anchor point itself, so
    // MoveGrabPoint has to apply the drag as a difference.
    set.AddHandle(GrabCode::Point, GrabCursorMove, centre.x, centre.y);
    set.AddHandle(GrabCode::TopLeft, GrabCursorDiagonal2, q[3].x, q[3].y);
    set.AddHandle(GrabCode::TopRight, GrabCursorDiagonal1, q[2].x, q[2].y);
    set.AddHandle(GrabCode::BottomRight, GrabCursorDiagonal2, q[1].x, q[1].y);
    set.AddHandle(GrabCode::BottomLeft, GrabCursorDiagonal1, q[0].x, q[0].y);
    const GeomPoint top = GeomMidpoint(q[3], q[2]);
    const GeomPoint bottom = GeomMidpoint(q[1], q[0]);
    const GeomPoint left = GeomMidpoint(q[3], q[0]);
    const GeomPoint right = GeomMidpoint(q[2], q[1]);
    set.AddHandle(GrabCode::TopMiddle, GrabCursorVertical, top.x, top.y);
    set.AddHandle(GrabCode::BottomMiddle, GrabCursorVertical, bottom.x, bottom.y);
    set.AddHandle(GrabCode::LeftMiddle, GrabCursorHorizontal, left.x, left.y);
    set.AddHandle(GrabCode::RightMiddle, GrabCursorHorizontal, right.x, right.y);
    // Every leader point but the anchor.
    for (std::size_t i = 0; i + 1 < m_xs.size(); ++i) {
        // The anchor is the last point and already has handle 1. A string of four points therefore
        // gets handles 10, 11 and 12 here, for points 0, 1 and 2.
        set.AddHandle(GrabCode::Point, GrabCursorMove, m_xs[i], m_ys[i]);
    }
    set.m_ElementNumbers.push_back(m_elementNumber);
    return 1;
}

int CStringElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    if (!set.IsHandleIndex(handleIndex) || m_xs.empty()) {
        return 0;
    }
    if (handleIndex == MoveHandle) {
        // No fixed points or rubber shape are set for a move; the call just reports success.
        return 1;
    }
    if (handleIndex == AnchorHandle) {
        double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
        // Here the text is laid out at its real angle, so the dragged outline is the upright box
        // around the turned text, unlike the turned box that GetGrabPoints builds from angle 0.
        if (!AnchorExtent(m_textStyle.m_Angle, xmin, ymin, xmax, ymax)) {
            return 0;
        }
        band.SetFixedPoint(1, (xmin + xmax) / 2, (ymin + ymax) / 2);
        // Points 2 to 6 trace the closed outline, with the last repeating the first; point 1 is
        // the centre, where the anchor handle sits for this box when the text is unturned.
        band.SetFixedPoint(2, xmin, ymin);
        band.SetFixedPoint(3, xmax, ymin);
        band.SetFixedPoint(4, xmax, ymax);
        band.SetFixedPoint(5, xmin, ymax);
        band.SetFixedPoint(6, xmin, ymin);
        band.SetRubber(RubberFrameMove, 1);
        return 1;
    }
    if (handleIndex <= LastBoxHandle) {
        // Handles 2 to 5 are the corners that the table below refers to, so the set must reach at
        // least index 5.
        if (!set.IsHandleIndex(5)) {
            return 0;
        }
        // Fixed points by the dragged handle's kind: handle indices of the box corners.
        struct Drag {
            // For a corner drag, first is the opposite corner and second the other end of the
            // opposite horizontal side: top-left gives 4 (bottom-right) and 5 (bottom-left). For
            // an edge drag, the two are the ends of the opposite side, which stays in place.
            int first;
            int second;
            std::int32_t rubber;
        };
        Drag drag{};
        switch (set.m_HandleKinds[static_cast<std::size_t>(handleIndex)]) {
        case GrabCode::TopLeft:
            drag = {4, 5, RubberCornerStretch};
            break;
        case GrabCode::LeftMiddle:
            drag = {4, 3, RubberEdgeStretch};
            break;
        case GrabCode::BottomLeft:
            drag = {3, 2, RubberCornerStretch};
            break;
        case GrabCode::BottomMiddle:
            drag = {2, 3, RubberEdgeStretch};
            break;
        case GrabCode::BottomRight:
            drag = {2, 3, RubberCornerStretch};
            break;
        case GrabCode::RightMiddle:
            drag = {2, 5, RubberEdgeStretch};
            break;
        case GrabCode::TopRight:
            drag = {5, 4, RubberCornerStretch};
            break;
        case GrabCode::TopMiddle:
            drag = {5, 4, RubberEdgeStretch};
            break;
        default:
            return 1;
        }
        const GeomPoint a = set.HandlePoint(drag.first);
        const GeomPoint b = set.HandlePoint(drag.second);
        band.SetFixedPoint(1, a.x, a.y);
        band.SetFixedPoint(2, b.x, b.y);
        band.SetRubber(drag.rubber, 1);
        return 1;
    }
    const int n = GetPointCount();
    const int i = handleIndex - FirstPointHandle;
    // The last leader point has index n - 2, since n - 1 is the anchor. An index past it sets up
    // no rubber shape.
    if (n < 2 || i > n - 2) {
        return 1;
    }
    const auto at = [](int k) { return static_cast<std::size_t>(k); };
    // The first point has only one neighbour, so a single line from point 1 follows the cursor. An
    // inner point needs both neighbours: in a string of four points, i = 2 uses points 1 and 3,
    // the latter being the anchor.
    if (i == 0) {
        band.SetFixedPoint(1, m_xs[1], m_ys[1]);
        band.SetRubber(RubberLine, 1);
        return 1;
    }
    band.SetFixedPoint(1, m_xs[at(i - 1)], m_ys[at(i - 1)]);
    band.SetFixedPoint(2, m_xs[at(i)], m_ys[at(i)]);
    band.SetFixedPoint(3, m_xs[at(i + 1)], m_ys[at(i + 1)]);
    band.SetFixedPoint(-2, 0.0, 0.0);
    band.SetRubber(RubberPolylineVertex, 1);
    return 1;
}

std::unique_ptr<CDrawElement> CStringElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                            double x, double y) const {
    const int n = GetPointCount();
    if (!set.IsHandleIndex(handleIndex) || n < 1) {
        return nullptr;
    }
    const GeomPoint handle = set.HandlePoint(handleIndex);
    if (handleIndex == MoveHandle) {
        // A plain move translates a copy with its existing children. All other handles change the
        // points or the style and go through a new layout at the end.
        return Clone(MakeTranslation(handle.x, handle.y, x, y), 0.0);
    }
    std::vector<double> xs = m_xs;
    std::vector<double> ys = m_ys;
    TextStyle style = m_textStyle;
    const GeomPoint p{x, y};
    if (handleIndex == AnchorHandle) {
        // Only the anchor moves: the text goes with it and the leader follows.
        xs.back() += x - handle.x;
        ys.back() += y - handle.y;
    } else if (handleIndex >= FirstPointHandle) {
        const int i = handleIndex - FirstPointHandle;
        if (i > n - 2) {
            return nullptr;
        }
        // A leader handle lies exactly on its point, so the new position can be stored directly
        // instead of as a difference.
        xs[static_cast<std::size_t>(i)] = x;
        ys[static_cast<std::size_t>(i)] = y;
    } else {
        if (!set.IsHandleIndex(5)) {
            return nullptr;
        }
        // h2 top-left, h3 top-right, h4 bottom-right, h5 bottom-left.
        const GeomPoint h2 = set.HandlePoint(2);
        const GeomPoint h3 = set.HandlePoint(3);
        const GeomPoint h4 = set.HandlePoint(4);
        const GeomPoint h5 = set.HandlePoint(5);
        // A corner handle sets two of these flags and an edge handle one. Handle 2 is top and
        // left, so both blocks below run and their anchor shifts add up; handle 6 is top only.
        const bool top = handleIndex == 2 || handleIndex == 3 || handleIndex == 6;
        const bool bottom = handleIndex == 4 || handleIndex == 5 || handleIndex == 7;
        const bool left = handleIndex == 2 || handleIndex == 5 || handleIndex == 8;
        const bool right = handleIndex == 3 || handleIndex == 4 || handleIndex == 9;
        const int code = style.m_Position;
        // Codes 0 to 8 form a grid with row 0 at the bottom and column 0 at the left: code 7 gives
        // row 2 and column 1, the middle of the top side. A larger code gives -1, which matches no
        // side, so the anchor stays where it is.
        const int row = code <= 8 ? code / 3 : -1;
        const int column = code <= 8 ? code % 3 : -1;
        GeomPoint shift{0.0, 0.0};
        // How far the anchor follows a moved side: all the way when it lies on that side, half
        // when it lies in the middle, not at all on the opposite side.
        const auto follow = [&](GeomPoint a, GeomPoint b, double share) {
            // The shift is measured at right angles to the moved side, so cursor movement along
            // the side has no effect, and turned text is handled like unturned text.
            const GeomPoint d = GeomSub(p, GeomFootPoint(a, b, p));
            shift.x += share * d.x;
            shift.y += share * d.y;
        };
        if (top || bottom) {
            const double h = GeomDistance2P(h5, h2);
            const GeomPoint o1 = top ? h5 : h2;
            const GeomPoint o2 = top ? h4 : h3;
            // The new height is the cursor's distance from the opposite side. If a block 10 high
            // has its top pulled to 15, height and line pitch grow by 1.5; an anchor in the middle
            // row moves up by half of 5, from 5 to 7.5, which keeps the bottom edge at 0.
            const double newH = GeomDistance2P(p, GeomFootPoint(o1, o2, p));
            const int onSide = top ? 2 : 0;
            const double share = row == onSide ? 1.0 : (row == 1 ? 0.5 : 0.0);
            follow(top ? h2 : h5, top ? h3 : h4, share);
            if (h > 0.0) {
                style.m_Height = static_cast<float>(style.m_Height * (newH / h));
                style.m_LinePitch = static_cast<float>(style.m_LinePitch * (newH / h));
            }
        }
        if (left || right) {
            // The same calculation across the columns: the left or right side moves, the opposite
            // side is the reference, and pitch scales with width so that the gaps grow in step
            // with the characters.
            const double w = GeomDistance2P(h5, h4);
            const GeomPoint o1 = left ? h3 : h2;
            const GeomPoint o2 = left ? h4 : h5;
            const double newW = GeomDistance2P(p, GeomFootPoint(o1, o2, p));
            const int onSide = left ? 0 : 2;
            const double share = column == onSide ? 1.0 : (column == 1 ? 0.5 : 0.0);
            follow(left ? h2 : h3, left ? h5 : h4, share);
            // A box of no width offers no ratio, so width and pitch keep their values; the height
            // block guards its division the same way.
            if (w > 0.0) {
                style.m_Width = static_cast<float>(style.m_Width * (newW / w));
                style.m_Pitch = static_cast<float>(style.m_Pitch * (newW / w));
            }
        }
        xs.back() += shift.x;
        ys.back() += shift.y;
    }
    std::unique_ptr<CStringElement> rebuilt;
    {
        // The constructor takes the current attributes, so this string's own colour, line type,
        // width, layer and line factor are made current for the rebuild. The braces limit the
        // override to that one call.
        const CurrentAttributesOverride attributes(m_color, m_lineType, m_lineWidth, m_layer,
                                                   GetLineFactor());
        rebuilt = std::make_unique<CStringElement>(n, xs.data(), ys.data(), m_text, 1, &style,
                                                   &m_leaderFrame);
    }
    if (!rebuilt->IsValid()) {
        return nullptr;
    }
    // The rebuilt string takes this one's place: the host's tag and data stay with it.
    rebuilt->SetGroupId(m_groupId);
    rebuilt->SetTag(GetTag());
    // The user data is cloned because this const string remains intact beside its replacement and
    // keeps its own.
    rebuilt->SetUserArea(GetUserArea() ? GetUserArea()->Clone() : nullptr);
    return rebuilt;
}

std::unique_ptr<CStringElement> MakeAddString(std::int16_t count, const double* xs,
                                              const double* ys, std::string_view text) {
    // This limit of 50 is tighter than the 255 the constructor accepts. Missing coordinate arrays
    // are caught by the constructor, whose invalid string turns into null below.
    if (count < 1 || count > CStringElement::MaxAddStringPoints) {
        return nullptr;
    }
    auto string = std::make_unique<CStringElement>(count, xs, ys, text, 1);
    return string->IsValid() ? std::move(string) : nullptr;
}

std::unique_ptr<CStringElement> MakeDistributeString(double x1, double y1, double x2, double y2,
                                                     std::string_view text) {
    // The changed styles live only in the new string: the drawing state keeps its own.
    TextStyle style;
    LeaderFrameStyle leaderFrame;
    if (const CDrawSettings* settings = CurrentDrawSettings) {
        style = settings->m_Text;
        leaderFrame = settings->m_LeaderFrame;
    }
    style.m_Angle = static_cast<float>(GeomVectorAngle(GeomPoint{x2 - x1, y2 - y1}));

    // The widest line by half-width and by full-width characters, each counted on its own.
    int singles = 0;
    int doubles = 0;
    int lineSingles = 0;
    int lineDoubles = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A line break ends the current line's counts, while the maxima found so far remain. CR LF
        // simply resets twice.
        if (c == '\r' || c == '\n') {
            lineSingles = 0;
            lineDoubles = 0;
            continue;
        }
        if (cp932::IsLeadByte(c)) {
            ++lineDoubles;
            // Steps over the second byte of a full-width character, which would otherwise be
            // counted as a half-width one.
            ++i;
        } else {
            ++lineSingles;
        }
        singles = std::max(singles, lineSingles);
        doubles = std::max(doubles, lineDoubles);
    }
    // Text that is empty or holds only line breaks stops here, which also keeps the divisor below
    // above zero.
    if (singles == 0 && doubles == 0) {
        return nullptr;
    }
    const double distance = GeomDistance2P(x1, y1, x2, y2);
    // A fixed frame size would make BuildChildren rescale the text style and undo the width and
    // pitch worked out here.
    leaderFrame.m_FrameFixed = 0;
    // The unit is one full-width character, with a half-width one counting half: 4 half-width and
    // 3 full-width characters make 5.
    const double widths = singles / 2.0 + doubles;
    // With those 5 units and a style width of 5, the text needs 25. Over a distance of 20 the
    // width shrinks to 20 / 5 = 4 and the pitch becomes 0.
    if (distance < widths * style.m_Width) {
        style.m_Pitch = 0.0f;
        style.m_Width = static_cast<float>(distance / widths);
    } else {
        const int characters = doubles + singles;
        // What is left over is shared among the gaps, one fewer than the characters: over a
        // distance of 40 the same 7 characters leave 40 - 25 = 15 for 6 gaps, a pitch of 2.5. A
        // lone character has no gap, so the division is avoided.
        style.m_Pitch =
            characters < 2
                ? 0.0f
                : static_cast<float>((distance - widths * style.m_Width) / (characters - 1));
    }
    auto string = std::make_unique<CStringElement>(1, &x1, &y1, text, 1, &style, &leaderFrame);
    return string->IsValid() ? std::move(string) : nullptr;
}
