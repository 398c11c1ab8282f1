// The part definition element (type 13): a named composite that owns copies of the elements a
// part was made from and up to ten base points by which instances place it. Definitions live
// in the drawing like any element and are stored with their children, but are never drawn,
// measured or picked on their own: they show only through part instances.
#pragma once

#include "model/CCompositeElement.h"

#include <string>
#include <string_view>

// Part names are CP932 text. Upper-casing and the comparison without regard to case touch
// single-byte letters only, never the trail byte of a double-byte character.
std::string PartNameUpper(std::string_view name);
bool PartNamesEqualNoCase(std::string_view a, std::string_view b);

class CPartDefElement : public CCompositeElement {
public:
    static constexpr int MaxBasePoints = 10;
    // Longest name the constructor keeps, in bytes (a double-byte character is never split).
    static constexpr std::size_t MaxNameLength = 128;

    // Empty definition for the file, part-file and clipboard readers; valid.
    CPartDefElement();
    // Name cut to MaxNameLength and upper-cased; the first min(n, 10) base points; the current
    // attributes; group id 0; no children yet; valid.
    CPartDefElement(std::string_view name, int baseCount, const double* xs, const double* ys);

    // Name, base point count and the base points (the arrays must hold MaxBasePoints). 1.
    int GetData(std::string& name, int& baseCount, double* xs, double* ys) const;
    const std::string& GetName() const { return m_name; }
    // Replaces the name exactly as given.
    void SetName(std::string_view name) { m_name = std::string(name); }
    int GetBaseCount() const { return m_baseCount; }

    // Draws only through an instance (a transform given); alone it draws nothing and gives 1.
    int Draw(int mode, int useTransform, const ElementTransform* transform,
             std::int32_t colorOverride, int lineTypeOverride, int widthOverride) override;
    // Never picked alone: 0 without a transform.
    int IsInsideRect(int useTransform, const ElementTransform* transform, double x1, double y1,
                     double x2, double y2) const override;
    int IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                        const double* xs, const double* ys) const override;
    // A definition is copied only as a whole (part definition, clipboard): null.
    std::unique_ptr<CDrawElement> Clone(const ElementTransform& transform,
                                        double angle) const override;
    int Write(ByteWriter& out) const override;
    // True when both write the same bytes: the same name, base points, attributes, children
    // and user data. A definition loaded again over such a one changes nothing.
    bool WritesSameAs(const CPartDefElement& other) const;
    // Reads the record, the children and the user data, then drops every direct child
    // instance that names this definition itself.
    int Read(ByteReader& in) override;

private:
    std::string m_name;
    std::int32_t m_baseCount = 0;
    double m_baseX[MaxBasePoints] = {};
    double m_baseY[MaxBasePoints] = {};
};
