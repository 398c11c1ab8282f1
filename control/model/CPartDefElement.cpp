// The part definition element: construction, drawing only through instances, and its native
// record with the children behind it.
#include "model/CPartDefElement.h"

#include "model/CPartElement.h"

#include "draw/CDrawSettings.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/text/Cp932.h"

#include <algorithm>

namespace {

// Changes only a to z, whatever the locale; digits, signs and bytes above 0x7F pass through.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

// Works byte by byte but steps over double-byte characters. In the pair 0x83 0x61 the second byte
// equals 'a'; raising it to 0x41 would make another character. A lead byte at the very end just
// ends the loop.
std::string PartNameUpper(std::string_view name) {
    std::string out(name);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (cp932::IsLeadByte(static_cast<unsigned char>(out[i]))) {
            ++i; // the trail byte may look like a letter
            continue;
        }
        out[i] = AsciiUpper(out[i]);
    }
    return out;
}

bool PartNamesEqualNoCase(std::string_view a, std::string_view b) {
    // Raising case never changes the length, so names of different size cannot match and need no
    // copies.
    if (a.size() != b.size()) {
        return false;
    }
    return PartNameUpper(a) == PartNameUpper(b);
}

CPartDefElement::CPartDefElement() : CCompositeElement(ElementType::PartDef) {}

CPartDefElement::CPartDefElement(std::string_view name, int baseCount, const double* xs,
                                 const double* ys)
    : CCompositeElement(ElementType::PartDef),
      m_name(PartNameUpper(cp932::TruncateBytes(name, MaxNameLength))) {
    TakeCurrentAttributes();
    // Set after TakeCurrentAttributes, so a group taken over by that call does not stay.
    m_groupId = 0;
    // The arrays have MaxBasePoints slots, so the count is limited before the copy loop: 12
    // becomes 10, and -1 becomes 0. If either array is missing no base point is kept, since each
    // needs both coordinates.
    m_baseCount = std::clamp(baseCount, 0, MaxBasePoints);
    if (!xs || !ys) {
        m_baseCount = 0;
    }
    for (int i = 0; i < m_baseCount; ++i) {
        m_baseX[i] = xs[i];
        m_baseY[i] = ys[i];
    }
}

// Either array may be null and is then skipped. An array that is given needs room for
// MaxBasePoints values, because the caller learns the count only from this call.
int CPartDefElement::GetData(std::string& name, int& baseCount, double* xs, double* ys) const {
    name = m_name;
    baseCount = m_baseCount;
    for (int i = 0; i < m_baseCount; ++i) {
        if (xs) {
            xs[i] = m_baseX[i];
        }
        if (ys) {
            ys[i] = m_baseY[i];
        }
    }
    return 1;
}

int CPartDefElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                          std::int32_t colorOverride, int lineTypeOverride, int widthOverride) {
    const CDrawSettings* settings = CurrentDrawSettings;
    if (!settings || settings->m_DrawLock != 0 || !settings->m_TargetDC) {
        return 0;
    }
    // Without a placement this is the definition itself, which shows nothing but still answers 1.
    // An instance passes its placement, and then the children are drawn.
    if (!UsesTransform(useTransform, transform)) {
        return 1;
    }
    return CCompositeElement::Draw(mode, useTransform, transform, colorOverride, lineTypeOverride,
                                   widthOverride);
}

int CPartDefElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                                  double y1, double x2, double y2) const {
    // Matches Draw: what is not shown cannot be picked, so only a placed definition is tested.
    if (!UsesTransform(useTransform, transform)) {
        return 0;
    }
    return CCompositeElement::IsInsideRect(useTransform, transform, x1, y1, x2, y2);
}

int CPartDefElement::IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                                     const double* xs, const double* ys) const {
    if (!UsesTransform(useTransform, transform)) {
        return 0;
    }
    return CCompositeElement::IsInsidePolygon(useTransform, transform, count, xs, ys);
}

// A definition has no copy, so code that clones elements must be ready for null.
std::unique_ptr<CDrawElement> CPartDefElement::Clone(const ElementTransform&, double) const {
    return nullptr;
}

int CPartDefElement::Write(ByteWriter& out) const {
    // Unresolved instances are written too (see CPartElement::Write), so every child counts.
    ByteWriter fields;
    fields.WriteI32(GetChildCount());
    fields.WriteI16(static_cast<std::int16_t>(m_baseCount));
    // All ten slots are written, 160 bytes whatever the count, so the name always starts at the
    // same offset. Unused slots go out as zero because Read may have left other values in them.
    for (int i = 0; i < MaxBasePoints; ++i) {
        fields.WriteF64(i < m_baseCount ? m_baseX[i] : 0.0);
        fields.WriteF64(i < m_baseCount ? m_baseY[i] : 0.0);
    }
    fields.WriteCString(m_name);
    if (!fields.Ok()) {
        return 0;
    }
    return WriteComposite(out, fields.View());
}

// Compares the complete native records, children included. Leftovers in unused base point slots do
// not count, as Write zeroes them, but letter case in the name does, unlike in
// PartNamesEqualNoCase. If either record cannot be written the answer is false.
bool CPartDefElement::WritesSameAs(const CPartDefElement& other) const {
    ByteWriter mine;
    ByteWriter theirs;
    if (!Write(mine) || !other.Write(theirs) || !mine.Ok() || !theirs.Ok()) {
        return false;
    }
    const std::span<const std::uint8_t> a = mine.View();
    const std::span<const std::uint8_t> b = theirs.View();
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

int CPartDefElement::Read(ByteReader& in) {
    const int read = ReadComposite(in, [this](ByteReader& f, std::int32_t& children) {
        children = f.ReadI32();
        const std::int16_t count = f.ReadI16();
        double xs[MaxBasePoints];
        double ys[MaxBasePoints];
        // Reads every slot even when the count is smaller, or the name would be read from the
        // wrong place.
        for (int i = 0; i < MaxBasePoints; ++i) {
            xs[i] = f.ReadF64();
            ys[i] = f.ReadF64();
        }
        std::string name = f.ReadCString();
        // The values are held in locals up to here, so a record that ends too soon changes none of
        // the members set below.
        if (!f.Ok()) {
            return false;
        }
        // Only ten slots exist: a larger count keeps the ten, a negative one none.
        m_baseCount = std::clamp<std::int32_t>(count, 0, MaxBasePoints);
        std::copy(xs, xs + MaxBasePoints, m_baseX);
        std::copy(ys, ys + MaxBasePoints, m_baseY);
        // Kept as stored: a name given by SetName (a part file's title, a pasted part's "copy_"
        // name) saves and loads as it was; names are compared without regard to case.
        m_name = name;
        return true;
    });
    if (!read) {
        return 0;
    }
    // A definition never holds an instance of itself.
    bool removed = true;
    // Runs after ReadComposite because it needs both the name and the children. Each removal
    // shifts the indices, so the scan starts over until a full pass removes nothing.
    while (removed) {
        removed = false;
        for (int i = 0; i < GetChildCount(); ++i) {
            const CDrawElement& child = *m_children[static_cast<std::size_t>(i)];
            if (child.GetType() == ElementType::Part &&
                PartNamesEqualNoCase(static_cast<const CPartElement&>(child).GetPartName(),
                                     m_name)) {
                // `child` refers to the element being removed, so it must not be used after this
                // call; the loop is left at once.
                RemoveChild(i);
                removed = true;
                break;
            }
        }
    }
    return 1;
}
