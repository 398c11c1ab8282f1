// The DIMENSION reader of the DXF import: a dimension element whose kind and points come from
// the entity's definition points, whose children are copies of the graphics of the block the
// entity names, and whose text and style come from the texts of that block; the block's part
// definition is used up by it. A dimension the element cannot take stays a part instance.
#include "formats/DxfImportState.h"

#include "draw/CDrawSettings.h"
#include "geometry/ElementTransform.h"
#include "geometry/GeomIntersect.h"
#include "model/CDimensionElement.h"
#include "model/CDrawDatabase.h"
#include "model/CPaintElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"

#include <cmath>

namespace dxfimport {

namespace {

// Caps how many block texts are gathered for the dimension's text and style. Texts past the cap
// still reach the dimension as cloned children.
constexpr int MaxDimensionTexts = 20;

// One text of the block, taken from a Text or a String child, with what is needed to group it into
// lines and to derive the style.
struct DimensionText {
    std::string m_Text;
    TextStyle m_Style;
    GeomPoint m_Position;
    // The child's tag. Nonzero means the text takes the entity's line colour instead of the colour
    // in its own style.
    std::int32_t m_Tag = 0;
};

// The style of an imported dimension before its first text overrides the text attributes.
DimensionStyle ImportedDimensionStyle() {
    // MakeDimension later replaces the text attributes, the three colours, the tolerance strings
    // and the after string where the block supplies them; the arrow and extension line sizes set
    // here stay as they are.
    DimensionStyle s;
    s.m_TextColor = 15;
    s.m_TextHeight = 3.0f;
    s.m_TextWidth = 3.0f;
    s.m_TextItalic = 0;
    s.m_TextPitch = 0.0f;
    s.m_TextFont = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9"; // "ＭＳ 明朝"
    s.m_ToleStr1.clear();
    s.m_ToleStr2.clear();
    s.m_BeforeStr.clear();
    s.m_AfterStr.clear();
    s.m_Decimal = 0;
    s.m_RndType = 0;
    s.m_TextDist = 1.5f;
    s.m_TextSepType = 0;
    s.m_ZeroSup = 0;
    s.m_RadiusMark = 0;
    s.m_DiameterMark = 0;
    s.m_FilletMark = 0;
    s.m_AngleMode = 0;
    s.m_ArrowColor = 15;
    s.m_ArrowLineType = 0;
    s.m_ArrowLineWidth = 0;
    s.m_ArrowType = 2;
    s.m_ArrowSize = 5.0f;
    s.m_SlineColor = 15;
    s.m_SlineLineType = 0;
    s.m_SlineLineWidth = 0;
    s.m_SlineDist = 3.0f;
    s.m_SlineOver = 3.0f;
    s.m_SlineS = 0;
    s.m_SlineE = 0;
    return s;
}

} // namespace

// Collects the entity's groups, shifts its points by the offset and asks MakeDimension for an
// element. When that gives null, a part instance naming the same block is stored instead and
// queued in m_pending.
void DxfReader::ReadDimension() {
    // Slots by group code: 10 is p[0], 11 is p[1], 13 is p[2], 14 is p[3], 15 is p[4] and 16 is
    // p[7]. p[6].x holds the rotation angle of code 50 in degrees, so not every slot is a point.
    // Groups that do not occur leave zeros.
    GeomPoint p[8] = {};
    GeomPoint offset{0.0, 0.0};
    int type = 0;
    std::string blockName;
    ReadEntityGroups([&] {
        const double v = CDxfFile::ParseDouble(m_value);
        switch (m_code) {
        case 10:
            p[0].x = v;
            break;
        case 20:
            p[0].y = v;
            break;
        case 11:
            p[1].x = v;
            break;
        case 21:
            p[1].y = v;
            break;
        case 13:
            p[2].x = v;
            break;
        case 23:
            p[2].y = v;
            break;
        case 14:
            p[3].x = v;
            break;
        case 24:
            p[3].y = v;
            break;
        case 15:
            p[4].x = v;
            break;
        case 25:
            p[4].y = v;
            break;
        case 42:
            p[5].x = v;
            p[6].y = v;
            break;
        case 50:
            p[6].x = v;
            break;
        case 16:
            p[7].x = v;
            break;
        case 26:
            p[7].y = v;
            break;
        case 12:
            offset.x = v;
            break;
        case 22:
            offset.y = v;
            break;
        case 70:
            type = CDxfFile::ParseInt(m_value);
            break;
        case 2:
            blockName = m_value;
            break;
        default:
            break;
        }
    });
    if (m_inBlock && m_currentDef == nullptr) {
        // Outside every named block nothing is kept, and the block is left alone.
        RestoreAttributes();
        m_hJust = 0;
        return;
    }
    // Has to come before MakeDimension, which reads the line colour and current tag from m_s while
    // it builds the children.
    ApplyEntityAttributes(0);
    // Slots 5 and 6 are left out because they hold a measured value and an angle, which must not
    // move with the offset.
    for (int i : {0, 1, 2, 3, 4, 7}) {
        p[i].x += offset.x;
        p[i].y += offset.y;
    }
    // The low three bits of group 70 are the dimension type and higher bits are flags: 161 & 7
    // gives 1, an aligned dimension.
    std::unique_ptr<CDimensionElement> dimension = MakeDimension(blockName, type & 7, p, offset);
    if (dimension) {
        Store(std::move(dimension), false);
    } else {
        // The instance is made without a definition, only with the block's name. The pending
        // record keeps its position and parent for the later binding.
        PendingInsert record;
        record.m_X = offset.x;
        record.m_Y = offset.y;
        ElementTransform placement{};
        GeomMakeTransform(GeomPoint{0.0, 0.0}, 0.0, 1.0, 1.0, 0, offset, &placement);
        auto instance = std::make_unique<CPartElement>(nullptr, blockName, 0.0, 0.0, placement);
        CPartElement* raw = instance.get();
        CCompositeElement* parent = m_inBlock ? m_currentDef : nullptr;
        // Queued only when Store kept the element, as the raw pointer would otherwise refer to a
        // destroyed instance.
        if (Store(std::move(instance), false) != nullptr) {
            m_pending.push_back(PendingInstance{raw, parent, record});
        }
    }
    RestoreAttributes();
    m_hJust = 0;
}

// Turns the definition points into a kind and base points, reads text and style from the block's
// texts, then clones the block's children into the new element. Every null return comes before the
// block is deleted, so the caller can still place it as a part instance.
std::unique_ptr<CDimensionElement> DxfReader::MakeDimension(const std::string& blockName, int type,
                                                            const GeomPoint* p, GeomPoint offset) {
    CPartDefElement* def = m_db.FindPartDef(blockName);
    if (def == nullptr) {
        return nullptr;
    }
    int kind = 0;
    GeomPoint base[4] = {};
    GeomPoint defPoint = p[0];
    const GeomPoint dspPoint = p[1];
    switch (type) {
    case 0:
    case 1: {
        const double angle = p[6].x;
        kind = CDimensionElement::KindAligned;
        // Only type 0 can become horizontal or vertical: an angle of 0 gives horizontal and 90
        // vertical, within 0.00002 degrees. Type 0 at 45 degrees, and type 1 at whatever angle,
        // are aligned.
        if (type == 0 && std::fabs(angle) <= 0.00002) {
            kind = CDimensionElement::KindHorizontal;
        } else if (type == 0 && std::fabs(angle - 90.0) <= 0.00002) {
            kind = CDimensionElement::KindVertical;
        }
        base[0] = p[2];
        base[1] = p[3];
        break;
    }
    case 2: {
        // An angle between two lines, p[4] to p[0] and p[3] to p[2]. The vertex is where they
        // cross, so exactly one hit is needed; without it the dimension is refused.
        GeomHitBuffer<2, 2> hits;
        GeomIntersectLineLine(GeomSegmentData{p[4].x, p[4].y, p[0].x, p[0].y},
                              GeomSegmentData{p[3].x, p[3].y, p[2].x, p[2].y}, hits.Hits());
        if (hits.realCount + hits.virtualCount != 1) {
            return nullptr;
        }
        const GeomPoint vertex = hits.realCount == 1 ? hits.real[0] : hits.virtuals[0];
        // The sum of the x and y distances is enough to tell which end lies further from the
        // vertex. The further end is used because an end on the vertex itself would give no
        // direction.
        auto far = [&](GeomPoint q) {
            return std::fabs(q.x - vertex.x) + std::fabs(q.y - vertex.y);
        };
        const GeomPoint b = far(p[4]) > far(p[0]) ? p[4] : p[0];
        const GeomPoint d = far(p[3]) > far(p[2]) ? p[3] : p[2];
        auto angleOf = [&](GeomPoint q) {
            return GeomVectorAngle(GeomPoint{q.x - vertex.x, q.y - vertex.y});
        };
        const double a1 = angleOf(b);
        double a2 = angleOf(d);
        double a3 = angleOf(p[1]);
        // Lifts both angles to at least a1, so they can be compared as turns counter-clockwise
        // from b. With b at 350 degrees, d at 20 and the text at 5, a2 becomes 380 and a3 365.
        if (a1 > a2) {
            a2 += TwoPi;
        }
        if (a1 > a3) {
            a3 += TwoPi;
        }
        kind = CDimensionElement::KindAngle;
        base[0] = vertex;
        // Orders the two sides so that the sweep from base[1] to base[2] contains the text point.
        // With b at 10 degrees and d at 80, a text at 45 gives b then d; a text at 200 gives d
        // then b.
        base[1] = a2 > a3 ? b : d;
        base[2] = a2 > a3 ? d : b;
        // For this type p[0] is an end of one of the lines, so the definition point comes from
        // p[7] instead.
        defPoint = p[7];
        break;
    }
    case 3:
        kind = CDimensionElement::KindDiameter;
        // p[0] and p[4] are opposite ends of the diameter. For (0, 0) and (10, 0) the centre is
        // (5, 0) and base[1].x, which carries the radius, is 5.
        base[0] = GeomPoint{(p[0].x + p[4].x) / 2.0, (p[0].y + p[4].y) / 2.0};
        base[1].x = GeomDistance2P(p[0], p[4]) / 2.0;
        break;
    case 4:
        kind = CDimensionElement::KindRadius;
        base[0] = p[0];
        // Here p[0] is the centre and p[4] lies on the curve, so their distance is the radius,
        // again carried in base[1].x.
        base[1].x = GeomDistance2P(p[0], p[4]);
        break;
    case 5:
        kind = CDimensionElement::KindAngle;
        // The vertex is given directly as p[4], and the two sides keep the order of the entity's
        // points.
        base[0] = p[4];
        base[1] = p[2];
        base[2] = p[3];
        break;
    default:
        return nullptr;
    }

    // The texts of the block, grouped into lines: a text continues the line when it lies on
    // the line through the previous line's start along its angle and has its height.
    std::vector<DimensionText> texts;
    for (int i = 0; i < def->GetChildCount() && texts.size() < MaxDimensionTexts; ++i) {
        CDrawElement* child = nullptr;
        def->GetChild(i, &child);
        if (child == nullptr) {
            continue;
        }
        DimensionText t;
        if (child->GetType() == ElementType::Text) {
            const auto* text = static_cast<const CTextElement*>(child);
            text->GetData(&t.m_Position.x, &t.m_Position.y, &t.m_Style, &t.m_Text);
        } else if (child->GetType() == ElementType::String) {
            const auto* text = static_cast<const CStringElement*>(child);
            int count = 0;
            text->GetData(&count, &t.m_Position.x, &t.m_Position.y, 1, &t.m_Text, &t.m_Style,
                          nullptr);
        } else {
            continue;
        }
        t.m_Tag = child->GetTag();
        texts.push_back(std::move(t));
    }
    std::vector<std::string> lines;
    {
        GeomPoint refA{0.0, 0.0};
        // A placeholder line. The starting height of 0 makes a first text taller than 0.01 open a
        // line of its own.
        GeomPoint refB{100.0, 100.0};
        double refHeight = 0.0;
        std::string line;
        for (const DimensionText& t : texts) {
            // After a horizontal text at (5, 5), one of equal height at (9, 5.05) is 0.05 off the
            // line and joins it; one at (9, 5.2) starts a new line.
            const GeomPoint foot = GeomFootPoint(refA, refB, t.m_Position);
            if (GeomDistance2P(foot, t.m_Position) > 0.1 ||
                std::fabs(t.m_Style.m_Height - refHeight) > 0.01) {
                if (!line.empty()) {
                    lines.push_back(line);
                    line.clear();
                }
                refA = t.m_Position;
                refB = GeomPoint{t.m_Position.x + 100.0 * std::cos(t.m_Style.m_Angle),
                                 t.m_Position.y + 100.0 * std::sin(t.m_Style.m_Angle)};
                refHeight = t.m_Style.m_Height;
            }
            line += t.m_Text;
        }
        // The loop stores a line only when the next one starts, so the last is stored here.
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    DimensionStyle style = ImportedDimensionStyle();
    std::string text;
    if (!lines.empty()) {
        text = lines[0];
    }
    // Lines are taken by position: the main text, two tolerance strings, then the text after. One
    // that is too long is left out of the style, but its text is still among the cloned children.
    if (lines.size() > 1 && lines[1].size() < 16) {
        style.m_ToleStr1 = lines[1];
    }
    if (lines.size() > 2 && lines[2].size() < 16) {
        style.m_ToleStr2 = lines[2];
    }
    // The limit is one less than for the tolerances because the tab in front takes a byte.
    if (lines.size() > 3 && lines[3].size() < 15) {
        style.m_AfterStr = "\t" + lines[3];
    }
    if (!lines.empty()) {
        // A line can only come from a gathered text, so texts is not empty here.
        const DimensionText& first = texts.front();
        const std::uint8_t color =
            first.m_Tag != 0 ? static_cast<std::uint8_t>(m_s.m_LineColor) : first.m_Style.m_Color;
        style.m_TextColor = color;
        style.m_ArrowColor = color;
        style.m_SlineColor = color;
        style.m_TextHeight = first.m_Style.m_Height;
        style.m_TextWidth = first.m_Style.m_Width;
        style.m_TextItalic = first.m_Style.m_Italic;
        style.m_TextPitch = first.m_Style.m_Pitch;
        style.m_TextFont = first.m_Style.m_FontName;
    }
    // Keeps the fixed part and the text together within 65535 bytes. An overlong text is dropped
    // and the dimension is kept.
    if (CDimensionElement::FixedRecordBytes + text.size() > 0xFFFF) {
        text.clear();
    }

    // The element takes the drawing state's dimension style when it is made: the imported
    // style stands in for it for that moment. Its children are the block's, not built.
    const DimensionStyle savedStyle = m_s.m_Dim;
    m_s.m_Dim = style;
    // Four points flattened as x, y pairs, so the radius in base[1].x ends up in basePoints[2].
    double basePoints[8] = {};
    for (int i = 0; i < 4; ++i) {
        basePoints[2 * i] = base[i].x;
        basePoints[2 * i + 1] = base[i].y;
    }
    auto dimension = std::make_unique<CDimensionElement>(
        kind, basePoints, 1, &defPoint.x, &defPoint.y, 1, &dspPoint.x, &dspPoint.y, text, 0,
        CDimensionElement::TextPlacementAuto);
    m_s.m_Dim = savedStyle;
    dimension->SetValid(true);

    // The same shift the definition points received in ReadDimension, so the graphics stay in step
    // with them.
    ElementTransform move{};
    GeomMakeTransform(GeomPoint{0.0, 0.0}, 0.0, 1.0, 1.0, 0, offset, &move);
    for (int i = 0; i < def->GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        def->GetChild(i, &child);
        if (child == nullptr) {
            continue;
        }
        std::unique_ptr<CDrawElement> clone = child->Clone(move, 0.0);
        if (!clone) {
            continue;
        }
        // Read from the source child, since the clone's tag is overwritten just below.
        const bool byBlock = child->GetTag() != 0;
        if (byBlock) {
            clone->SetTag(m_s.m_CurrentTag);
            clone->SetColor(static_cast<std::uint8_t>(m_s.m_LineColor));
        }
        switch (clone->GetType()) {
        case ElementType::Part: {
            const PendingInstance* source = nullptr;
            // Unbound part instances are known by their address in m_pending. The clone has a new
            // address and therefore needs an entry of its own.
            for (const PendingInstance& pending : m_pending) {
                if (pending.m_Instance == child) {
                    source = &pending;
                    break;
                }
            }
            if (source == nullptr) {
                continue; // an instance that will never be bound
            }
            // Copied before the push_back, which may move the vector's storage and leave source
            // dangling.
            PendingInsert record = source->m_Record;
            record.m_X += offset.x;
            record.m_Y += offset.y;
            // Both raw pointers stay valid when the clone and the dimension change owner, because
            // only the unique_ptr moves and not the element.
            m_pending.push_back(
                PendingInstance{static_cast<CPartElement*>(clone.get()), dimension.get(), record});
            break;
        }
        case ElementType::String: {
            // A dimension's annotation texts always follow its colour.
            const auto color = static_cast<std::uint8_t>(m_s.m_LineColor);
            auto* annotation = static_cast<CStringElement*>(clone.get());
            annotation->SetTag(m_s.m_CurrentTag);
            annotation->SetColor(color);
            annotation->SetStyleColors(color);
            for (int j = 0; j < annotation->GetChildCount(); ++j) {
                CDrawElement* piece = nullptr;
                annotation->GetChild(j, &piece);
                if (piece == nullptr) {
                    continue;
                }
                piece->SetColor(color);
                // The pieces all get the element colour, but the colour inside a text's style
                // changes only for a tagged child.
                if (byBlock && piece->GetType() == ElementType::Text) {
                    static_cast<CTextElement*>(piece)->SetStyleColor(color);
                }
            }
            break;
        }
        case ElementType::Text:
            if (byBlock) {
                // A text keeps a colour in its style besides its element colour, so SetColor above
                // is not enough.
                static_cast<CTextElement*>(clone.get())
                    ->SetStyleColor(static_cast<std::uint8_t>(m_s.m_LineColor));
            }
            break;
        case ElementType::Paint:
            if (byBlock) {
                // The paint colour is a value looked up in the palette, not the colour number
                // itself.
                static_cast<CPaintElement*>(clone.get())
                    ->SetPaintColor(m_s.PaletteColor(m_s.m_LineColor));
            }
            break;
        default:
            break;
        }
        dimension->AddChild(std::move(clone));
    }
    // Must stay last: def and its children are read up to this point and may not be used after the
    // delete. The number is copied to a local so the span has something to refer to.
    const std::int32_t number = def->GetElementNumber();
    m_db.Delete(std::span<const std::int32_t>(&number, 1));
    return dimension;
}

} // namespace dxfimport
