// The drag image stack: pushing and popping entries by owner, and drawing the top entry in XOR
// at the cursor.
#include "view/CElementDrag.h"

#include "model/CDrawDatabase.h"
#include "model/CDrawElement.h"
#include "model/CPartDefElement.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawPrimitives.h"
#include "draw/DrawStateOverride.h"

#include "geometry/ElementTransform.h"

#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Keeps a fixed-size stack of drag entries and shows the top one as XOR pixels that track the
// cursor. SetDrag, SetPartDrag and SetAreaDrag fill a DragEntry and hand it to Push; MoveDrag then
// erases the old image and draws the new one through DrawDrag, which picks DrawArea or
// DrawElements by the entry's kind. No pixels are saved: an erase recomputes the image from the
// entry and the last cursor point, so neither may change while m_Drawn is set. Drawing needs
// CurrentDrawSettings.
CElementDrag::CElementDrag(CDrawDatabase& database) : m_Database(database) {}

CElementDrag::~CElementDrag() = default;

const DragEntry* CElementDrag::GetEntry(int i) const {
    return i >= 0 && i < m_Depth ? &m_Entries[static_cast<std::size_t>(i)] : nullptr;
}

// The callers have already refused a full stack, so m_Depth is a valid slot here. m_Drawn
// describes the top entry, and the one just pushed has no image yet.
int CElementDrag::Push(DragEntry entry) {
    m_Entries[static_cast<std::size_t>(m_Depth)] = std::move(entry);
    ++m_Depth;
    m_Drawn = 0;
    return 1;
}

int CElementDrag::SetDrag(int count, std::span<const std::int32_t> numbers, double baseX,
                          double baseY, double angle, double xScale, double yScale, int mirror,
                          std::int16_t owner) {
    if (m_Depth >= MaxDepth) {
        return 0;
    }
    DragEntry entry;
    if (count >= 1) {
        // A count larger than the span is cut to what the span holds, so the loop cannot read past
        // its end.
        const std::size_t n = std::min(static_cast<std::size_t>(count), numbers.size());
        const std::int32_t held = m_Database.GetCount();
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t number = numbers[i];
            if (number >= 1 && number <= held) {
                // Numbers are 1-based and stored positions 0-based: with 8 elements held, number 8
                // is stored as 7, while 0 and 9 are skipped.
                entry.m_Elements.push_back(number - 1);
            }
        }
    } else {
        const std::int32_t selected = m_Database.GetSelectCount();
        if (selected == 0) {
            return 0;
        }
        for (std::int32_t k = 0; k < selected; ++k) {
            const ElementIndex index = m_Database.GetSelectedAt(k, nullptr);
            if (index.IsValid()) {
                entry.m_Elements.push_back(index.value);
            }
        }
    }
    entry.m_Owner = owner;
    entry.m_RotateMode = 0;
    entry.m_DragKind = DragElements;
    entry.m_BaseX = baseX;
    entry.m_BaseY = baseY;
    entry.m_Angle = angle;
    entry.m_XScale = xScale;
    entry.m_YScale = yScale;
    entry.m_Mirror = mirror;
    return Push(std::move(entry));
}

int CElementDrag::SetDragRotateMode(int rotate, double centreX, double centreY) {
    if (m_Depth == 0) {
        return 0;
    }
    DragEntry& top = m_Entries[static_cast<std::size_t>(m_Depth - 1)];
    top.m_RotateMode = rotate;
    if (rotate != 0) {
        top.m_RotateCentreX = centreX;
        top.m_RotateCentreY = centreY;
    }
    return 1;
}

int CElementDrag::SetPartDrag(std::string_view name, int basePoint, double angle, double xScale,
                              double yScale, int mirror) {
    if (m_Depth >= MaxDepth) {
        return 0;
    }
    const std::int32_t count = m_Database.GetCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const ElementIndex index{i};
        CDrawElement* element = m_Database.GetElementAt(index);
        if (!element || m_Database.IsDeletedIndex(index) ||
            element->GetType() != ElementType::PartDef) {
            continue;
        }
        const auto* definition = static_cast<const CPartDefElement*>(element);
        if (!PartNamesEqualNoCase(definition->GetName(), name)) {
            continue;
        }
        // The first definition of that name decides.
        std::string defName;
        int baseCount = 0;
        double xs[CPartDefElement::MaxBasePoints] = {};
        double ys[CPartDefElement::MaxBasePoints] = {};
        definition->GetData(defName, baseCount, xs, ys);
        // The number is checked against the array size as well as the definition's own count,
        // because xs and ys hold no more than MaxBasePoints values. A bad number fails the call at
        // once; no later definition of the same name is tried.
        if (basePoint < 0 || basePoint >= baseCount ||
            basePoint >= CPartDefElement::MaxBasePoints) {
            return 0;
        }
        DragEntry entry;
        entry.m_Owner = OwnerHost;
        entry.m_DragKind = DragElements;
        entry.m_Elements.push_back(i);
        entry.m_BaseX = xs[basePoint];
        entry.m_BaseY = ys[basePoint];
        entry.m_Angle = angle;
        entry.m_XScale = xScale;
        entry.m_YScale = yScale;
        entry.m_Mirror = mirror;
        return Push(std::move(entry));
    }
    return 0;
}

// Scales and mirror keep the DragEntry defaults of 1 and 0, so a rectangle can be moved and turned
// but not resized.
int CElementDrag::SetAreaDrag(double x1, double y1, double x2, double y2, double baseX,
                              double baseY, double angle) {
    if (m_Depth >= MaxDepth) {
        return 0;
    }
    DragEntry entry;
    entry.m_Owner = OwnerHost;
    entry.m_DragKind = DragArea;
    entry.m_BaseX = baseX;
    entry.m_BaseY = baseY;
    entry.m_Angle = angle;
    entry.m_AreaX1 = x1;
    entry.m_AreaY1 = y1;
    entry.m_AreaX2 = x2;
    entry.m_AreaY2 = y2;
    return Push(std::move(entry));
}

int CElementDrag::ResetDrag(std::int16_t owner) {
    if (m_Depth == 0 || m_Entries[static_cast<std::size_t>(m_Depth - 1)].m_Owner != owner) {
        return 0;
    }
    // The erase has to come before the pop: DrawDrag draws whatever entry is on top, so after the
    // decrement it would XOR the entry below and leave this image on the screen.
    if (m_Drawn != 0) {
        DrawDrag(CurrentDrawSettings ? CurrentDrawSettings->m_TargetDC : nullptr, m_LastX, m_LastY);
        m_Drawn = 0;
    }
    --m_Depth;
    m_Entries[static_cast<std::size_t>(m_Depth)] = DragEntry{};
    return 1;
}

int CElementDrag::MoveDrag(int show, gdi::DeviceContext* dc, double x, double y) {
    if (m_Depth == 0) {
        return 0;
    }
    // A second XOR at the same place restores the pixels. Going from (10, 10) to (12, 10)
    // therefore draws at 10 again and then at 12.
    if (m_Drawn != 0) {
        DrawDrag(dc, m_LastX, m_LastY);
        m_Drawn = 0;
    }
    if (show != 0) {
        DrawDrag(dc, x, y);
        m_LastX = x;
        m_LastY = y;
        m_Drawn = 1;
    }
    return 1;
}

void CElementDrag::DrawDrag(gdi::DeviceContext* dc, double x, double y) {
    CDrawSettings* s = CurrentDrawSettings;
    if (m_Depth == 0 || s == nullptr) {
        return;
    }
    const DragEntry& top = m_Entries[static_cast<std::size_t>(m_Depth - 1)];
    // Elements of hidden layers are dragged too.
    const DrawStateOverride layerTest(s->m_LayerTest, 0);
    if (top.m_DragKind == DragArea) {
        DrawArea(top, dc, x, y);
    } else {
        DrawElements(top, x, y);
    }
}

void CElementDrag::DrawArea(const DragEntry& entry, gdi::DeviceContext* dc, double x, double y) {
    CDrawSettings& s = *CurrentDrawSettings;
    if (dc == nullptr) {
        return;
    }
    // XORing this pen over the background yields the rubber colour. With a white background FFFFFF
    // and a rubber colour 0000FF the pen is FFFF00, and FFFF00 ^ FFFFFF gives 0000FF; the next
    // pass gives white again.
    const gdi::ColorRef color = s.PaletteColor(s.m_RubberColor) ^ s.PaletteColor(s.m_BackColor);
    const gdi::Pen oldPen = dc->SelectPen(gdi::Pen{gdi::PenStyle::Solid, 1, color});
    dc->SetRop2(gdi::RasterOp::XorPen);
    dc->SetBkMode(gdi::BkMode::Transparent);
    // DrawLine takes no context and goes to the drawing state's target, so dc stands in as the
    // target for this scope.
    const DrawStateOverride target(s.m_TargetDC, dc);

    ElementTransform m;
    // The base point lands on the cursor and the corners move with it. With base (10, 10), no
    // rotation and the cursor at (50, 40), corner (30, 20) goes to (70, 50).
    GeomMakeTransform(GeomPoint{entry.m_BaseX, entry.m_BaseY}, entry.m_Angle, entry.m_XScale,
                      entry.m_YScale, entry.m_Mirror != 0 ? 1 : 0, GeomPoint{x, y}, &m);
    const GeomPoint corners[4] = {{entry.m_AreaX1, entry.m_AreaY1},
                                  {entry.m_AreaX1, entry.m_AreaY2},
                                  {entry.m_AreaX2, entry.m_AreaY2},
                                  {entry.m_AreaX2, entry.m_AreaY1}};
    GeomPoint moved[4] = {};
    for (int k = 0; k < 4; ++k) {
        GeomTransformPoint(corners[k], m, &moved[k]);
    }
    for (int k = 0; k < 4; ++k) {
        const GeomPoint& a = moved[k];
        const GeomPoint& b = moved[(k + 1) % 4];
        DrawLine(0, 1.0, a.x, a.y, b.x, b.y);
    }

    // Without the return to copying mode, later drawing on this context would still be XORed.
    dc->SetRop2(gdi::RasterOp::CopyPen);
    dc->SelectPen(oldPen);
}

void CElementDrag::DrawElements(const DragEntry& entry, double x, double y) {
    const CDrawSettings& s = *CurrentDrawSettings;
    const GeomPoint base{entry.m_BaseX, entry.m_BaseY};
    const GeomPoint cursor{x, y};
    ElementTransform m;
    if (entry.m_RotateMode == 0) {
        GeomMakeTransform(base, entry.m_Angle, entry.m_XScale, entry.m_YScale,
                          entry.m_Mirror != 0 ? 1 : 0, cursor, &m);
    } else {
        const GeomPoint o{entry.m_RotateCentreX, entry.m_RotateCentreY};
        const GeomPoint toCursor{x - o.x, y - o.y};
        double theta = 0.0;
        if (std::fabs(base.x - o.x) < GeomPointTolerance &&
            std::fabs(base.y - o.y) < GeomPointTolerance) {
            // No direction from the centre to the base: take the cursor's own direction.
            theta = GeomVectorAngle(toCursor);
        } else {
            // The turn is the angle between centre-to-base and centre-to-cursor; the cursor's
            // distance does not matter. With centre (0, 0), base (10, 0) and cursor (0, 5) it is a
            // quarter turn.
            theta = GeomAngle2Vectors(GeomPoint{base.x - o.x, base.y - o.y}, toCursor);
        }
        // The centre is both base and target, so it stays fixed. The entry's m_Angle plays no part
        // in rotate mode.
        GeomMakeTransform(o, theta, entry.m_XScale, entry.m_YScale, entry.m_Mirror != 0 ? 1 : 0, o,
                          &m);
    }
    for (const std::int32_t index : entry.m_Elements) {
        CDrawElement* element = m_Database.GetElementAt(ElementIndex{index});
        if (element == nullptr) {
            continue;
        }
        // The hidden flag is a bit of the colour value; clearing it leaves the bare colour to draw
        // with.
        std::int32_t colorOverride = element->GetColor() & ~ElementHiddenBit;
        if (element->GetType() == ElementType::PartDef) {
            colorOverride = s.m_PartColorMode == 0 ? s.m_LineColor : NoOverride;
        }
        element->Draw(DrawModeXor, 1, &m, colorOverride, -1, -1);
    }
}
