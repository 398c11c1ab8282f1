// The dimension element: construction from its inputs, the inputs read back, copies under a
// placement (with the length kinds re-decided after a rotation) and the native record in each
// of its file layouts.
#include "model/CDimensionElement.h"

#include "draw/CDrawSettings.h"
#include "model/CUserAreaRecord.h"

#include "geometry/ElementTransform.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The style of the layouts before version 10: the first 192 bytes of the record, without the
// two extension-line switches.
constexpr std::size_t OldStyleBytes = 192;

// Rotations smaller than this leave the kind of a length dimension as it is.
constexpr double KindRotationThreshold = 0.0001;
// Image vectors closer than this to an axis count as lying on it.
constexpr double KindAxisTolerance = 0.01;

// The result starts as the input point, so a mapping that writes nothing hands the point back
// unmapped instead of undefined values.
GeomPoint Mapped(const ElementTransform& t, double x, double y) {
    GeomPoint out{x, y};
    GeomTransformPoint(GeomPoint{x, y}, t, &out);
    return out;
}

// Reads the style of a layout before version 10. The switches of the extension lines did not
// exist and are on; the bytes that no field covers keep what they were.
bool ReadOldStyle(ByteReader& in, DimensionStyle& style) {
    // Zeroed at full record size, because the old layout fills only the first 192 bytes and the
    // current style reader expects a whole record.
    std::uint8_t bytes[DimensionStyle::RecordSize] = {};
    if (!in.ReadBytes(bytes, OldStyleBytes)) {
        return false;
    }
    const std::int32_t on = 1;
    std::memcpy(bytes + OldStyleBytes, &on, 4);
    std::memcpy(bytes + OldStyleBytes + 4, &on, 4);
    // Decoding goes into a separate style, so a failure leaves the caller's untouched; on success
    // the reserved members are put back from the caller's before it is overwritten.
    DimensionStyle read;
    ByteReader full(bytes, sizeof bytes);
    if (!read.Read(full)) {
        return false;
    }
    read.m_Reserved2 = style.m_Reserved2;
    read.m_Reserved3 = style.m_Reserved3;
    read.m_Reserved4 = style.m_Reserved4;
    style = read;
    return true;
}

} // namespace

CDimensionElement::CDimensionElement() : CCompositeElement(ElementType::Dimension) {}

// Stores the inputs and, when `build` is nonzero, builds the children from them. The element
// becomes valid only if the inputs were not refused and BuildChildren returned 1; with `build` 0
// it holds its data but stays invalid.
CDimensionElement::CDimensionElement(int kind, const double* basePoints, int defCount,
                                     const double* defX, const double* defY, int dspCount,
                                     const double* dspX, const double* dspY, std::string text,
                                     int build, std::int16_t textPlacement)
    : CCompositeElement(ElementType::Dimension), m_textPlacement(textPlacement) {
    m_valid = 0;
    if (CurrentDrawSettings) {
        m_style = CurrentDrawSettings->m_Dim;
    }
    m_kind = kind;
    // A count that the one-byte record field cannot hold is a caller's error, not a request to
    // be cut down silently; a text the record cannot hold could never be saved.
    const bool refused = defCount > MaxCountArgument || dspCount > MaxCountArgument ||
                         FixedRecordBytes + text.size() > 0xFFFF;
    if (!refused) {
        // Clamping keeps the copies below inside the four slots: a count of -1 becomes 0 and 6
        // becomes 4, so only the first four points are taken.
        m_defCount = std::clamp(defCount, 0, MaxPoints);
        m_dspCount = std::clamp(dspCount, 0, MaxPoints);
    }
    // A given array must hold all eight doubles, as x and y pairs, whatever the kind needs, since
    // the copy is always full length.
    if (basePoints) {
        std::copy(basePoints, basePoints + 2 * MaxPoints, m_base);
    }
    // Coordinates count only as a pair of arrays. With either one missing the count drops to 0, so
    // it never claims points that were not copied.
    if (defX && defY) {
        std::copy(defX, defX + m_defCount, m_defX);
        std::copy(defY, defY + m_defCount, m_defY);
    } else {
        m_defCount = 0;
    }
    if (dspX && dspY) {
        std::copy(dspX, dspX + m_dspCount, m_dspX);
        std::copy(dspY, dspY + m_dspCount, m_dspY);
    } else {
        m_dspCount = 0;
    }
    m_text = std::move(text);
    TakeCurrentAttributes();
    // Building comes last because BuildChildren takes no arguments and so depends on what the
    // members hold by now.
    if (!refused && build != 0 && BuildChildren() == 1) {
        m_valid = 1;
    }
}

// Every output is optional, but x and y arrays are filled only when both are given. They need room
// for the stored count, at most four; entries beyond it are left as they were.
int CDimensionElement::GetData(int* kind, int* defCount, double* defX, double* defY, int* dspCount,
                               double* dspX, double* dspY, DimensionStyle* style) const {
    if (kind) {
        *kind = m_kind;
    }
    if (defCount) {
        *defCount = m_defCount;
    }
    if (defX && defY) {
        std::copy(m_defX, m_defX + m_defCount, defX);
        std::copy(m_defY, m_defY + m_defCount, defY);
    }
    if (dspCount) {
        *dspCount = m_dspCount;
    }
    if (dspX && dspY) {
        std::copy(m_dspX, m_dspX + m_dspCount, dspX);
        std::copy(m_dspY, m_dspY + m_dspCount, dspY);
    }
    if (style) {
        *style = m_style;
    }
    return 1;
}

// Always writes eight doubles, whatever the kind, and unlike GetData needs a non-null destination.
int CDimensionElement::GetBasePoints(double* points) const {
    std::copy(m_base, m_base + 2 * MaxPoints, points);
    return 1;
}

// Multiplies the sizes in place by the x scale alone, so calling it twice scales twice. With
// scales 2 and 3, a text height of 2.5 becomes 5, not 7.5.
int CDimensionElement::ScaleStyle(const ElementTransform& transform, DimensionStyle& style) {
    GeomPoint translation{};
    double angle = 0.0, sx = 1.0, sy = 1.0;
    unsigned int mirror = 0;
    GeomDecomposeTransform(transform, &translation, &angle, &sx, &sy, &mirror);
    for (float* size :
         {&style.m_TextHeight, &style.m_TextWidth, &style.m_TextPitch, &style.m_TextDist,
          &style.m_ArrowSize, &style.m_SlineDist, &style.m_SlineOver}) {
        *size = static_cast<float>(*size * sx);
    }
    return 1;
}

std::unique_ptr<CDrawElement> CDimensionElement::Clone(const ElementTransform& transform,
                                                       double angle) const {
    auto copy = std::make_unique<CDimensionElement>();
    copy->CopyAttributesFrom(*this);
    // Validity is carried over because the copy gets transformed children and never runs
    // BuildChildren itself.
    copy->m_valid = m_valid;

    GeomPoint translation{};
    double rotation = 0.0, sx = 1.0, sy = 1.0;
    unsigned int mirror = 0;
    GeomDecomposeTransform(transform, &translation, &rotation, &sx, &sy, &mirror);

    // The plain copy comes first so that values neither branch below maps, such as those after the
    // third of a radial kind, keep the source's numbers.
    std::copy(m_base, m_base + 2 * MaxPoints, copy->m_base);
    if (m_kind == KindRadius || m_kind == KindDiameter || m_kind == KindJoggedRadius) {
        const GeomPoint centre = Mapped(transform, m_base[0], m_base[1]);
        copy->m_base[0] = centre.x;
        copy->m_base[1] = centre.y;
        // The third value is a length, so it is scaled and not moved. Scaling by 2 and then
        // shifting by (100, 0) takes centre (10, 5) and length 3 to (120, 10) and 6.
        copy->m_base[2] = m_base[2] * sx;
    } else if (m_kind >= KindHorizontal && m_kind <= KindChamfer) {
        for (int i = 0; i < MaxPoints; ++i) {
            const GeomPoint p = Mapped(transform, m_base[2 * i], m_base[2 * i + 1]);
            copy->m_base[2 * i] = p.x;
            copy->m_base[2 * i + 1] = p.y;
        }
    }
    copy->m_defCount = m_defCount;
    copy->m_dspCount = m_dspCount;
    for (int i = 0; i < MaxPoints; ++i) {
        const GeomPoint d = Mapped(transform, m_defX[i], m_defY[i]);
        copy->m_defX[i] = d.x;
        copy->m_defY[i] = d.y;
        const GeomPoint s = Mapped(transform, m_dspX[i], m_dspY[i]);
        copy->m_dspX[i] = s.x;
        copy->m_dspY[i] = s.y;
    }
    copy->m_kind = m_kind;
    copy->m_style = m_style;
    copy->m_text = m_text;
    // Must follow the style assignment above, which would otherwise overwrite the scaled sizes.
    ScaleStyle(transform, copy->m_style);
    for (const auto& child : m_children) {
        copy->AddChild(child->Clone(transform, angle));
    }

    // A turned length dimension measures along the image of its direction: along an axis it
    // becomes horizontal or vertical, otherwise aligned with the image as its line.
    if (std::fabs(rotation) > KindRotationThreshold &&
        (m_kind == KindHorizontal || m_kind == KindVertical || m_kind == KindAligned)) {
        // A horizontal or vertical kind has no direction points of its own, so a vector of length
        // 10 along its axis stands in and is mapped below.
        GeomPoint from{0.0, 0.0};
        GeomPoint to{10.0, 0.0};
        if (m_kind == KindVertical) {
            to = GeomPoint{0.0, 10.0};
        } else if (m_kind == KindAligned) {
            // With a single definition point the measured line runs between the first two base
            // points; otherwise between the first two definition points.
            if (m_defCount == 1) {
                from = BasePoint(0);
                to = BasePoint(1);
            } else {
                from = DefPoint(0);
                to = DefPoint(1);
            }
        }
        const GeomPoint a = Mapped(transform, from.x, from.y);
        const GeomPoint b = Mapped(transform, to.x, to.y);
        // Subtracting the mapped ends cancels the translation. For a horizontal dimension, a 90
        // degree turn gives (0, 10) and so vertical; a 30 degree turn gives about (8.66, 5) and so
        // aligned.
        const GeomPoint image = GeomSub(b, a);
        // Tested first, so an image too short in both directions also ends up vertical.
        if (std::fabs(image.x) < KindAxisTolerance) {
            copy->m_kind = KindVertical;
        } else if (std::fabs(image.y) >= KindAxisTolerance) {
            copy->m_kind = KindAligned;
            // The second point is set one image vector from the first, already mapped one. The
            // count of 2 makes a later Clone take the direction from these points and not from the
            // base points.
            copy->m_defCount = 2;
            copy->m_defX[1] = copy->m_defX[0] + image.x;
            copy->m_defY[1] = copy->m_defY[0] + image.y;
        } else {
            copy->m_kind = KindHorizontal;
        }
    }
    copy->SetUserArea(GetUserArea() ? GetUserArea()->Clone(&transform) : nullptr);
    return copy;
}

int CDimensionElement::Write(ByteWriter& out) const {
    // The fields are gathered in their own buffer, so a failure there returns before `out` is
    // touched. Their order and padding bytes must match what Read consumes.
    ByteWriter fields;
    // Read passes this number on as the count of child records that follow, so it must agree with
    // them. Five children with one unlinked part instance give 4.
    fields.WriteI32(GetChildCount() - CountUnlinkedParts());
    m_style.Write(fields);
    for (double v : m_base) {
        fields.WriteF64(v);
    }
    fields.WriteU8(static_cast<std::uint8_t>(m_defCount));
    fields.WriteU8(0);
    // All four slots are written whatever the count, which keeps the offsets of the later fields
    // fixed.
    for (int i = 0; i < MaxPoints; ++i) {
        fields.WriteF64(m_defX[i]);
        fields.WriteF64(m_defY[i]);
    }
    fields.WriteU8(static_cast<std::uint8_t>(m_dspCount));
    fields.WriteU8(0);
    for (int i = 0; i < MaxPoints; ++i) {
        fields.WriteF64(m_dspX[i]);
        fields.WriteF64(m_dspY[i]);
    }
    fields.WriteU8(static_cast<std::uint8_t>(m_kind));
    fields.WriteU8(0);
    fields.WriteCString(m_text);
    if (!fields.Ok()) {
        return 0;
    }
    return WriteComposite(out, fields.View());
}

int CDimensionElement::Read(ByteReader& in) {
    const std::uint16_t version = CurrentFileVersion;
    const int read = ReadComposite(in, [this, version](ByteReader& f, std::int32_t& children) {
        children = f.ReadI32();
        // Starting from the current style gives ReadOldStyle the reserved values it has to
        // preserve.
        DimensionStyle style = m_style;
        if (version >= 10) {
            style.Read(f);
        } else if (!ReadOldStyle(f, style)) {
            // ReadOldStyle decodes through a second reader whose failure `f` cannot see, so it is
            // passed on here for the single check below.
            f.Fail();
        }
        double base[2 * MaxPoints];
        for (double& v : base) {
            v = f.ReadF64();
        }
        const std::uint8_t defCount = f.ReadU8();
        f.Skip(1);
        double defPoints[2 * MaxPoints];
        for (double& v : defPoints) {
            v = f.ReadF64();
        }
        const std::uint8_t dspCount = f.ReadU8();
        f.Skip(1);
        double dspPoints[2 * MaxPoints];
        for (double& v : dspPoints) {
            v = f.ReadF64();
        }
        const std::uint8_t kind = f.ReadU8();
        f.Skip(1);
        std::string text = f.ReadCString();
        if (!f.Ok()) {
            return false;
        }
        // Members change only once the whole field block has been read, so a broken block leaves
        // them alone.
        m_style = style;
        std::copy(base, base + 2 * MaxPoints, m_base);
        // Only four slots exist: a larger stored count keeps the four.
        m_defCount = std::min<std::int32_t>(defCount, MaxPoints);
        m_dspCount = std::min<std::int32_t>(dspCount, MaxPoints);
        // The record interleaves x and y while the members keep them apart: point 2 comes from
        // entries 4 and 5.
        for (int i = 0; i < MaxPoints; ++i) {
            m_defX[i] = defPoints[2 * i];
            m_defY[i] = defPoints[2 * i + 1];
            m_dspX[i] = dspPoints[2 * i];
            m_dspY[i] = dspPoints[2 * i + 1];
        }
        m_kind = kind;
        m_text = std::move(text);
        return true;
    });
    // Neither value is part of the record, so a successful read resets both and leaves nothing
    // from the element's earlier state.
    if (read) {
        m_textPlacement = TextPlacementAuto;
        m_grabLayout = 0;
    }
    return read;
}
