// The part instance element (type 12): places one part definition by name with an insertion
// point and a placement transform. It draws, measures, picks and clips as its definition's
// children seen through its placement (composed with any outer placement, so instances nest),
// and offers the nine box frame handles for moving and stretching.
#pragma once

#include "model/CDrawElement.h"

#include "geometry/ElementTransform.h"

#include <string>
#include <string_view>

class CPartDefElement;

class CPartElement : public CDrawElement {
public:
    // Instances nested deeper than this (only a cycle of definitions in damaged data gets
    // there) draw, measure and pick as if they had no definition.
    static constexpr int MaxNesting = 64;

    // Empty instance for the file and clipboard readers: valid, no definition.
    CPartElement();
    // The current attributes; the name upper-cased; valid.
    CPartElement(CPartDefElement* definition, std::string_view name, double x, double y,
                 const ElementTransform& placement);

    int GetData(CPartDefElement*& definition, std::string& name, double& x, double& y,
                ElementTransform& placement) const;
    // As GetData; with the flag set (and a transform given) the placement is followed by
    // `transform` and the insertion point is mapped by it. 1.
    int GetShape(int useTransform, const ElementTransform* transform, CPartDefElement*& definition,
                 std::string& name, double& x, double& y, ElementTransform& placement) const;
    // Replaces insertion point and placement by what GetShape gives for `transform`. 1.
    int ApplyTransform(const ElementTransform& transform);

    CPartDefElement* GetPartDef() const { return m_definition; }
    const ElementTransform& GetPlacement() const { return m_placement; }
    // The database resolves the definition by name (null: unresolved).
    void SetPartDef(CPartDefElement* definition) { m_definition = definition; }
    // Replaces the placement transform; the insertion point stays (the DXF import binds an
    // instance to its definition's base point at the end of the load).
    void SetPlacement(const ElementTransform& placement) { m_placement = placement; }
    const std::string& GetPartName() const { return m_name; }
    // Replaces the name exactly as given (a paste that renamed the definition).
    void SetPartName(std::string_view name) { m_name = std::string(name); }

    int Draw(int mode, int useTransform, const ElementTransform* transform,
             std::int32_t colorOverride, int lineTypeOverride, int widthOverride) override;
    int GetExtent(int useTransform, const ElementTransform* transform, double& xmin, double& ymin,
                  double& xmax, double& ymax) const override;
    int IsInsideRect(int useTransform, const ElementTransform* transform, double x1, double y1,
                     double x2, double y2) const override;
    int IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                        const double* xs, const double* ys) const override;
    std::unique_ptr<CDrawElement> Clone(const ElementTransform& transform,
                                        double angle) const override;
    int ClipCopy(int useTransform, const ElementTransform* transform, int side,
                 const GeomPoint* area, ElementList& out) const override;
    // Written with its name also while its definition is unresolved, so that a drawing saved
    // without the definition keeps the instance and relinks once the definition is back.
    int Write(ByteWriter& out) const override;
    int Read(ByteReader& in) override;
    int GetGrabPoints(GrabSet& set) const override;
    int DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const override;
    std::unique_ptr<CDrawElement> MoveGrabPoint(const GrabSet& set, int handleIndex, double x,
                                                double y) const override;

private:
    // The placement, followed by the outer transform when one is asked for.
    ElementTransform Effective(int useTransform, const ElementTransform* transform) const;

    double m_x = 0.0;
    double m_y = 0.0;
    ElementTransform m_placement;
    CPartDefElement* m_definition = nullptr;
    std::string m_name;
};
