// The hatch, paint and region methods of the drawing control: hatch and paint elements over a
// polygon or over boundary elements, the edits that cut an area out of them, the current hatch
// settings, the decomposition of a hatch into plain elements, and the area, perimeter and
// centroid of a closed boundary. The model builds the elements and the regions; these members
// gather the host's arrays, take the device context and add or replace what was built.
#include "automation/CVelmoraCtrl.h"
#include "automation/FiniteArguments.h"

#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/MemberBinding.h"
#include "automation/PropertyMembers.h"

#include "formats/HatchPatternFile.h"

#include "model/CHatchElement.h"
#include "model/CLineElement.h"
#include "model/CPaintElement.h"
#include "model/CPartDefElement.h"
#include "model/CPolylineElement.h"
#include "model/FiniteExtent.h"
#include "model/LiveElements.h"

#include "geometry/CGeomRegion.h"
#include "geometry/ElementTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <vector>

using automation::Bool;

namespace {

// The host gives and reads the hatch angle in degrees, while m_Angle holds radians. SetHatchInfo
// multiplies by this factor and GetHatchInfo by its reciprocal, so 90 degrees is stored as about
// 1.5708 and read back as 90 within rounding. The two constants must stay a matching pair.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;
// The bound is exclusive: SetHatchInfo stores 1.0 for a scale equal to it or below, which takes in
// zero and negative scales.
constexpr double kMinHatchScale = 0.00002;
// A part pitch below this is taken from the part's own size.
constexpr double kMinPartPitch = 1.1920929e-7;
constexpr double kHalfPi = 1.5707963267948966;

// A negative count becomes 0 before the cast. Cast directly, -1 would turn into the largest size_t
// value, and the vector or span sized with it would run far past the host's array.
std::size_t CountOf(std::int32_t nCount) {
    return nCount > 0 ? static_cast<std::size_t>(nCount) : 0;
}

// Copies the host's two parallel arrays into points. Both must hold at least nCount values, since
// nothing here tests the pointers; a count of zero or less reads neither array and gives an empty
// vector. The first point is not repeated at the end.
std::vector<GeomPoint> Polygon(std::int16_t nCount, const double* xs, const double* ys) {
    std::vector<GeomPoint> points(CountOf(nCount));
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = GeomPoint{xs[i], ys[i]};
    }
    return points;
}

// This is a view of the host's array, not a copy, so it may be used only while the call that
// received the array is running. A null array gives an empty list whatever the count says.
std::span<const std::int32_t> Numbers(std::int16_t nCount, const std::int32_t* numbers) {
    return numbers == nullptr ? std::span<const std::int32_t>{}
                              : std::span<const std::int32_t>(numbers, CountOf(nCount));
}

// The live elements the numbers name; none when a number names no live element.
std::optional<std::vector<const CDrawElement*>>
Boundary(const CDrawDatabase& db, std::int16_t nCount, const std::int32_t* numbers) {
    // The pointers are borrowed from the database, so a caller has to finish with them before it
    // changes the elements they point to. One number that cannot be resolved rejects the whole
    // list; no partial boundary is handed out.
    std::vector<const CDrawElement*> elements;
    if (!GatherLiveElements(db, Numbers(nCount, numbers), elements)) {
        return std::nullopt;
    }
    return elements;
}

// Adds a valid element and gives its number; 0 (the element discarded) otherwise.
std::int32_t AddIfValid(CDrawDatabase& db, std::unique_ptr<CDrawElement> element) {
    // The order of the tests matters: null is ruled out before the element is dereferenced, and
    // validity and extent are checked before the move, after which the pointer is empty. An
    // element that fails a test is destroyed with the parameter.
    if (!element || !element->IsValid() || !HasFiniteExtent(*element) ||
        db.AddElement(std::move(element)) == 0) {
        return 0;
    }
    // The new element's number is the count after the add: with 7 elements before, the result is
    // 8. Numbers given out here therefore start at 1, which leaves 0 free to mean failure.
    return db.GetCount();
}

// The pieces a part filling repeats: the definition's lines, circles and arcs, and every edge
// of its polylines as a line, moved so that its first base point is the origin and scaled;
// other kinds are left out. The grid runs along x and y with the given pitches, or the
// pieces' own width and height where a pitch is (nearly) zero. False when a piece or a pitch
// at this scale would not stay finite: the filling is refused, as a part placed at such a scale
// is.
bool PreparePartPieces(const CPartDefElement& definition, double scale, double pitchX,
                       double pitchY, ElementList& pieces, HatchPartParams& params) {
    std::string name;
    int baseCount = 0;
    // GetData fills whole arrays, so they have room for MaxBasePoints entries, although only the
    // first base point is used below. They start zeroed, so a base point that is not filled in
    // counts as the origin.
    double baseX[CPartDefElement::MaxBasePoints] = {};
    double baseY[CPartDefElement::MaxBasePoints] = {};
    definition.GetData(name, baseCount, baseX, baseY);
    ElementTransform transform;
    // There is no rotation, and both axes share one scale. With the base point at (10, 5) and
    // scale 2, a definition point (12, 6) lands on (4, 2).
    GeomMakeTransform(GeomPoint{baseX[0], baseY[0]}, 0.0, scale, scale, 0, GeomPoint{0.0, 0.0},
                      &transform);

    for (int i = 0; i < definition.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        definition.GetChild(i, &child);
        // The pointer is reset to null on each pass, so a child that GetChild does not deliver is
        // skipped instead of the previous one being taken twice.
        if (child == nullptr) {
            continue;
        }
        const std::uint8_t type = child->GetType();
        if (type == ElementType::Line || type == ElementType::Circle || type == ElementType::Arc) {
            // The piece is a transformed copy, so the part definition itself stays unchanged for
            // its other uses. A child that yields no copy is left out without failing the filling.
            if (std::unique_ptr<CDrawElement> copy = child->Clone(transform, 0.0)) {
                pieces.push_back(std::move(copy));
            }
        } else if (type == ElementType::Polyline) {
            // The cast is unchecked and relies on the type test just above.
            const auto& polyline = static_cast<const CPolylineElement&>(*child);
            int count = polyline.GetPointCount();
            std::vector<double> xs(static_cast<std::size_t>(count));
            std::vector<double> ys(static_cast<std::size_t>(count));
            // The transform is applied while the points are read, so the lines made from them are
            // already moved and scaled and need no Clone.
            polyline.GetShape(1, &transform, count, xs.data(), ys.data());
            // Each line joins two neighbouring points, so 4 points give 3 lines, and a polyline of
            // 0 or 1 points gives none. The test is written k + 1 < count so that the last read,
            // at k + 1, stays inside the arrays.
            for (int k = 0; k + 1 < count; ++k) {
                pieces.push_back(
                    std::make_unique<CLineElement>(xs[k], ys[k], xs[k + 1], ys[k + 1]));
            }
        }
    }

    // The box starts inside out, so the first extent replaces all four limits. The upper limits
    // need lowest(), because min() of a double is the smallest positive value and would spoil a
    // box lying wholly below zero.
    double minX = std::numeric_limits<double>::max();
    double minY = minX;
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = maxX;
    for (const auto& piece : pieces) {
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        // No transform is passed, because the pieces already have their final scale. A piece that
        // reports no extent leaves the box as it is.
        if (piece->GetExtent(0, nullptr, x1, y1, x2, y2) != 0) {
            minX = std::min(minX, x1);
            minY = std::min(minY, y1);
            maxX = std::max(maxX, x2);
            maxY = std::max(maxY, y2);
        }
    }
    // With no extent gathered, the limits are still inside out and this is false. A single
    // vertical line does count as a box, with a width of 0.
    const bool hasBox = minX <= maxX && minY <= maxY;
    // The pieces already carry the scale, so the parameters must not apply it again: a scale of 2
    // would otherwise come out as 4.
    params.ScaleX = 1.0;
    params.ScaleY = 1.0;
    params.Rotation = 0.0;
    params.Direction1 = 0.0;
    params.Direction2 = kHalfPi;
    // A given pitch is used as it stands, while the fallback is measured on the scaled pieces: a
    // part 6 wide at scale 2 with pitchX 0 gets a Pitch1 of 12. A negative pitch takes the
    // fallback too, and with no box the pitch is 0.
    params.Pitch1 = pitchX >= kMinPartPitch ? pitchX : (hasBox ? maxX - minX : 0.0);
    params.Pitch2 = pitchY >= kMinPartPitch ? pitchY : (hasBox ? maxY - minY : 0.0);
    // Finite arguments are not enough, since multiplying coordinates by a large scale can
    // overflow. Pieces that gave no extent to the box are tested here as well.
    for (const auto& piece : pieces) {
        if (!HasFiniteExtent(*piece)) {
            return false;
        }
    }
    // The pitches need their own test, because finite pieces can still lie too far apart: from
    // -1e308 to 1e308 the width is 2e308, which overflows to infinity.
    return std::isfinite(params.Pitch1) && std::isfinite(params.Pitch2);
}

} // namespace

// ---- Hatch and paint elements ----

std::int32_t CVelmoraCtrl::AddHatchPoly(double dBaseX, double dBaseY, std::int16_t nCount,
                                        const double* dPosX, const double* dPosY) {
    // The number tests come before anything is read from the settings or built, so a refused call
    // has no effect on the drawing. The same pattern opens the other polygon members that add or
    // edit.
    if (!(AllFinite({dBaseX, dBaseY}) && FinitePoints(nCount, dPosX, dPosY))) {
        return 0;
    }
    if (IsPrinting() || nCount < 3) {
        return 0;
    }
    // The bracket is a local of the whole member, so building the element and adding it both
    // happen before it ends.
    CallBracket bracket(*this, CallBracket::WindowDC);
    // The pattern is the one last stored in the settings, which SetHatchInfo changes. Only its
    // file and name are passed here; the angle and the scale are not among the arguments.
    const CHatchInfo& hatch = m_Settings.m_Hatch;
    return AddIfValid(m_Db, MakePatternHatch(Polygon(nCount, dPosX, dPosY), hatch.m_PatternFile,
                                             hatch.m_PatternName, GeomPoint{dBaseX, dBaseY}));
}

// Here the refusal comes from the bracket instead of a separate IsPrinting test, and there is no
// minimum count, since even one element may form a closed boundary. The numbers are judged by
// Boundary.
std::int32_t CVelmoraCtrl::AddHatchElm(double dBaseX, double dBaseY, std::int16_t nCount,
                                       const std::int32_t* nElmNo) {
    if (!(AllFinite({dBaseX, dBaseY}))) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    const auto boundary = Boundary(m_Db, nCount, nElmNo);
    if (!boundary) {
        return 0;
    }
    const CHatchInfo& hatch = m_Settings.m_Hatch;
    // The hatch is built completely before AddIfValid starts, so the borrowed boundary pointers
    // have been used by the time the database grows.
    return AddIfValid(m_Db, MakePatternHatch(*boundary, hatch.m_PatternFile, hatch.m_PatternName,
                                             GeomPoint{dBaseX, dBaseY}));
}

std::int32_t CVelmoraCtrl::AddHatchPartPoly(double dBaseX, double dBaseY, std::int16_t nCount,
                                            const double* dPosX, const double* dPosY,
                                            QString cPartName, double dScale, double dPitchX,
                                            double dPitchY) {
    if (!(AllFinite({dBaseX, dBaseY, dScale, dPitchX, dPitchY}) &&
          FinitePoints(nCount, dPosX, dPosY))) {
        return 0;
    }
    if (IsPrinting() || nCount < 3) {
        return 0;
    }
    // The name is converted to CP932 before the lookup, the encoding in which FindPartDef is given
    // part names. The pointer found is borrowed and is used only until the pieces are prepared,
    // ahead of the add.
    const CPartDefElement* definition = m_Db.FindPartDef(propmembers::ToCp932(cPartName));
    if (definition == nullptr) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    ElementList pieces;
    HatchPartParams params;
    // On failure the lists may be partly filled; they are locals and go away with the return.
    if (!PreparePartPieces(*definition, dScale, dPitchX, dPitchY, pieces, params)) {
        return 0;
    }
    return AddIfValid(m_Db, std::make_unique<CHatchElement>(Polygon(nCount, dPosX, dPosY), pieces,
                                                            params, GeomPoint{dBaseX, dBaseY}));
}

std::int32_t CVelmoraCtrl::AddHatchPartElm(double dBaseX, double dBaseY, std::int16_t nCount,
                                           const std::int32_t* nElmNo, QString cPartName,
                                           double dScale, double dPitchX, double dPitchY) {
    if (!(AllFinite({dBaseX, dBaseY, dScale, dPitchX, dPitchY}))) {
        return 0;
    }
    if (IsPrinting()) {
        return 0;
    }
    // An unknown part name ends the call before the boundary is gathered, so either a missing part
    // or a bad element number gives the host the same 0.
    const CPartDefElement* definition = m_Db.FindPartDef(propmembers::ToCp932(cPartName));
    if (definition == nullptr) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    const auto boundary = Boundary(m_Db, nCount, nElmNo);
    if (!boundary) {
        return 0;
    }
    ElementList pieces;
    HatchPartParams params;
    if (!PreparePartPieces(*definition, dScale, dPitchX, dPitchY, pieces, params)) {
        return 0;
    }
    // The span is a view of the vector held by boundary, which lives until the member returns and
    // so outlasts the construction.
    return AddIfValid(m_Db, std::make_unique<CHatchElement>(std::span(*boundary), pieces, params,
                                                            GeomPoint{dBaseX, dBaseY}));
}

std::int32_t CVelmoraCtrl::AddPaintPoly(std::int16_t nCount, const double* dPosX,
                                        const double* dPosY, std::int32_t PaintColor) {
    if (!(FinitePoints(nCount, dPosX, dPosY))) {
        return 0;
    }
    if (IsPrinting() || nCount < 3) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    // The colour arrives as a signed I4, because that is the type the host passes; the cast keeps
    // its 32 bits, so -1 becomes 0xFFFFFFFF.
    return AddIfValid(m_Db,
                      std::make_unique<CPaintElement>(Polygon(nCount, dPosX, dPosY),
                                                      static_cast<std::uint32_t>(PaintColor)));
}

std::int32_t CVelmoraCtrl::AddPaintElm(std::int16_t nCount, const std::int32_t* nElmNo,
                                       std::int32_t PaintColor) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    // A list with one unresolved number paints nothing, rather than filling an area bounded by the
    // remaining elements.
    const auto boundary = Boundary(m_Db, nCount, nElmNo);
    if (!boundary) {
        return 0;
    }
    return AddIfValid(m_Db, std::make_unique<CPaintElement>(
                                std::span(*boundary), static_cast<std::uint32_t>(PaintColor)));
}

// ---- Edits: the area cut out under a new number, the old element kept for undo ----

std::int32_t CVelmoraCtrl::EditHatchPoly(std::int32_t nElmNo, std::int16_t nCount,
                                         const double* dPosX, const double* dPosY) {
    if (!(FinitePoints(nCount, dPosX, dPosY))) {
        return 0;
    }
    if (IsPrinting() || nCount < 3) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    // The database gets views of the host's arrays, without the copy that Polygon makes for the
    // Add members. Both spans have the same length, and the count is at least 3 here.
    const std::span<const double> xs(dPosX, CountOf(nCount));
    const std::span<const double> ys(dPosY, CountOf(nCount));
    // The target's number is not checked in this member but left to the database, which also
    // supplies the result; the edit does not pass through AddIfValid.
    return m_Db.EditHatchPoly(ElementNumber{nElmNo}, xs, ys).value;
}

std::int32_t CVelmoraCtrl::EditHatchElm(std::int32_t nEdtElmNo, std::int16_t nCount,
                                        const std::int32_t* nElmNo) {
    // Only a count of exactly 0 is turned away here. A null array or a negative count reaches the
    // database as an empty list through Numbers.
    if (IsPrinting() || nCount == 0) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    return m_Db.EditHatchElm(ElementNumber{nEdtElmNo}, Numbers(nCount, nElmNo)).value;
}

// This takes the same steps as EditHatchPoly but calls the database's paint edit, so a change to
// the checks of one usually belongs in the other.
std::int32_t CVelmoraCtrl::EditPaintPoly(std::int32_t nElmNo, std::int16_t nCount,
                                         const double* dPosX, const double* dPosY) {
    if (!(FinitePoints(nCount, dPosX, dPosY))) {
        return 0;
    }
    if (IsPrinting() || nCount < 3) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    const std::span<const double> xs(dPosX, CountOf(nCount));
    const std::span<const double> ys(dPosY, CountOf(nCount));
    return m_Db.EditPaintPoly(ElementNumber{nElmNo}, xs, ys).value;
}

std::int32_t CVelmoraCtrl::EditPaintElm(std::int32_t nEdtElmNo, std::int16_t nCount,
                                        const std::int32_t* nElmNo) {
    if (IsPrinting() || nCount == 0) {
        return 0;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    // nEdtElmNo is the paint element being edited, while nElmNo lists the elements that bound the
    // area. Both hold element numbers, so exchanging them would not be caught by their meaning,
    // only by their types.
    return m_Db.EditPaintElm(ElementNumber{nEdtElmNo}, Numbers(nCount, nElmNo)).value;
}

// ---- Hatch settings ----

Bool CVelmoraCtrl::GetHatchInfo(QString& cPatternFileName, QString& cPatternName, double& dAngle,
                                double& dScale) {
    // A refused call leaves all four results as the host passed them in.
    if (IsPrinting()) {
        return automation::False;
    }
    const CHatchInfo& hatch = m_Settings.m_Hatch;
    // The two strings are decoded differently, mirroring SetHatchInfo: the path from UTF-8, the
    // pattern name from CP932. Using one conversion for both would garble names outside ASCII.
    cPatternFileName = QString::fromStdString(hatch.m_PatternFile);
    cPatternName = propmembers::FromCp932(hatch.m_PatternName);
    dAngle = hatch.m_Angle * kDegreesPerRadian;
    dScale = hatch.m_Scale;
    return automation::True;
}

Bool CVelmoraCtrl::SetHatchInfo(QString cPatternFileName, QString cPatternName, double dAngle,
                                double dScale) {
    // Everything is checked before the first field is written, so a refused call leaves the
    // previous hatch settings whole instead of mixing old and new values.
    if (!AllFinite({dAngle, dScale})) {
        return automation::False;
    }
    if (IsPrinting()) {
        return automation::False;
    }
    CHatchInfo& hatch = m_Settings.m_Hatch;
    // The file is a path (kept as UTF-8 for the file system); the name a section of a CP932
    // profile file.
    hatch.m_PatternFile = cPatternFileName.toStdString();
    hatch.m_PatternName = propmembers::ToCp932(cPatternName);
    hatch.m_Angle = dAngle * kRadiansPerDegree;
    // Scales of 0, -2 and 0.00001 are all stored as 1.0, while 0.00003 is kept. GetHatchInfo then
    // reports the stored value, not the one the host passed.
    hatch.m_Scale = dScale > kMinHatchScale ? dScale : 1.0;
    return automation::True;
}

Bool CVelmoraCtrl::HatchDecomp(std::int32_t nElmNo, Bool bOutLine, Bool bStroke, double dLimit,
                               std::int16_t nDirect) {
    if (!AllFinite({dLimit})) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The database's result is compared with 0 first, so any nonzero value reaches the host as
    // True.
    return automation::ToBool(
        m_Db.HatchDecomp(ElementNumber{nElmNo}, bOutLine, bStroke, dLimit, nDirect) != 0);
}

// ---- Measuring ----

namespace {

// The count is tested here too, so the helper does not depend on its callers for it. False also
// covers points from which no region could be built.
bool PolygonRegion(std::int16_t nCount, const double* xs, const double* ys, CGeomRegion& region) {
    if (nCount < 3) {
        return false;
    }
    const std::vector<GeomPoint> points = Polygon(nCount, xs, ys);
    return BuildPolygonRegion(points, region);
}

bool ElementRegion(const CDrawDatabase& db, std::int16_t nCount, const std::int32_t* numbers,
                   CGeomRegion& region) {
    const auto boundary = Boundary(db, nCount, numbers);
    // The && matters: when a number could not be resolved, boundary is empty and must not be
    // dereferenced.
    return boundary && BuildElementRegion(*boundary, region);
}

// The region must have been built successfully before this is called; there is no failure path
// here, and both results are written.
Bool AreaAndPerimeter(const CGeomRegion& region, double& area, double& length) {
    area = region.GetArea();
    length = region.GetPerimeter();
    return automation::True;
}

Bool Centroid(const CGeomRegion& region, double& x, double& y) {
    // The centroid goes into locals first, so when the region has none the host's variables keep
    // their old values.
    double cx = 0.0;
    double cy = 0.0;
    if (region.GetCentroid(&cx, &cy) == 0) {
        return automation::False;
    }
    x = cx;
    y = cy;
    return automation::True;
}

} // namespace

Bool CVelmoraCtrl::GetAreaSizePoly(std::int16_t nCount, const double* dPosX, const double* dPosY,
                                   double& dAreaSize, double& dAreaLength) {
    if (IsPrinting() || nCount < 3) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    CGeomRegion region;
    if (!PolygonRegion(nCount, dPosX, dPosY, region)) {
        return automation::False;
    }
    // For a rectangle 4 by 3 the host gets 12 in dAreaSize and 14 in dAreaLength, which is the
    // length around the boundary. Both stay unwritten on the earlier returns.
    return AreaAndPerimeter(region, dAreaSize, dAreaLength);
}

// Measuring reads the elements and adds nothing to the drawing; the region is a local that is
// discarded on return.
Bool CVelmoraCtrl::GetAreaSizeElm(std::int16_t nCount, const std::int32_t* nElmNo,
                                  double& dAreaSize, double& dAreaLength) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    CGeomRegion region;
    if (!ElementRegion(m_Db, nCount, nElmNo, region)) {
        return automation::False;
    }
    return AreaAndPerimeter(region, dAreaSize, dAreaLength);
}

Bool CVelmoraCtrl::GetGravPointPoly(std::int16_t nCount, const double* dPosX, const double* dPosY,
                                    double& dGPosX, double& dGPosY) {
    if (IsPrinting() || nCount < 3) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    CGeomRegion region;
    if (!PolygonRegion(nCount, dPosX, dPosY, region)) {
        return automation::False;
    }
    // The result can still be False after the region was built, when it has no centroid to give.
    return Centroid(region, dGPosX, dGPosY);
}

Bool CVelmoraCtrl::GetGravPointElm(std::int16_t nCount, const std::int32_t* nElmNo, double& dGPosX,
                                   double& dGPosY) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    CGeomRegion region;
    // One failure answer covers both an unresolved element number and elements from which no
    // region can be built.
    if (!ElementRegion(m_Db, nCount, nElmNo, region)) {
        return automation::False;
    }
    return Centroid(region, dGPosX, dGPosY);
}

// Each entry ties a member to its name, its number and a text signature. The text has to follow
// the C++ parameters in order and type: I2 for int16, I4 for int32, R8 for double, BSTR for
// QString. The numbers differ from one another and must stay so when an entry is added.
void RegisterRegionMembers(MemberRegistrar<CVelmoraCtrl>& r) {
    using C = CVelmoraCtrl;
    r.Method<&C::AddHatchPoly>("AddHatchPoly", 128,
                               "I4 (R8 dBaseX, R8 dBaseY, I2 nCount, R8* dPosX, R8* dPosY)");
    r.Method<&C::AddHatchElm>("AddHatchElm", 129,
                              "I4 (R8 dBaseX, R8 dBaseY, I2 nCount, I4* nElmNo)");
    r.Method<&C::AddHatchPartPoly>("AddHatchPartPoly", 302,
                                   "I4 (R8 dBaseX, R8 dBaseY, I2 nCount, R8* dPosX, R8* dPosY, "
                                   "BSTR cPartName, R8 dScale, R8 dPitchX, R8 dPitchY)");
    r.Method<&C::AddHatchPartElm>("AddHatchPartElm", 303,
                                  "I4 (R8 dBaseX, R8 dBaseY, I2 nCount, I4* nElmNo, "
                                  "BSTR cPartName, R8 dScale, R8 dPitchX, R8 dPitchY)");
    r.Method<&C::AddPaintPoly>("AddPaintPoly", 186,
                               "I4 (I2 nCount, R8* dPosX, R8* dPosY, I4 PaintColor)");
    r.Method<&C::AddPaintElm>("AddPaintElm", 187, "I4 (I2 nCount, I4* nElmNo, I4 PaintColor)");
    r.Method<&C::EditHatchPoly>("EditHatchPoly", 138,
                                "I4 (I4 nElmNo, I2 nCount, R8* dPosX, R8* dPosY)");
    // In this entry nElmNo is the array of bounding elements, whereas in EditHatchPoly the same
    // name is the single element being edited.
    r.Method<&C::EditHatchElm>("EditHatchElm", 176, "I4 (I4 nEdtElmNo, I2 nCount, I4* nElmNo)");
    r.Method<&C::EditPaintPoly>("EditPaintPoly", 225,
                                "I4 (I4 nElmNo, I2 nCount, R8* dPosX, R8* dPosY)");
    r.Method<&C::EditPaintElm>("EditPaintElm", 226, "I4 (I4 nEdtElmNo, I2 nCount, I4* nElmNo)");
    // The results are written as pointers in the text and taken as references in C++; SetHatchInfo
    // has the same four parameters without the stars because it only reads them.
    r.Method<&C::GetHatchInfo>("GetHatchInfo", 135,
                               "BOOL (BSTR* cPatternFileName, BSTR* cPatternName, R8* dAngle, "
                               "R8* dScale)");
    r.Method<&C::SetHatchInfo>("SetHatchInfo", 136,
                               "BOOL (BSTR cPatternFileName, BSTR cPatternName, R8 dAngle, "
                               "R8 dScale)");
    r.Method<&C::HatchDecomp>("HatchDecomp", 238,
                              "BOOL (I4 nElmNo, BOOL bOutLine, BOOL bStroke, R8 dLimit, "
                              "I2 nDirect)");
    // R8* stands for two things here: dPosX and dPosY are input arrays of nCount values, while
    // dAreaSize and dAreaLength each receive a single result.
    r.Method<&C::GetAreaSizePoly>("GetAreaSizePoly", 177,
                                  "BOOL (I2 nCount, R8* dPosX, R8* dPosY, R8* dAreaSize, "
                                  "R8* dAreaLength)");
    r.Method<&C::GetAreaSizeElm>("GetAreaSizeElm", 178,
                                 "BOOL (I2 nCount, I4* nElmNo, R8* dAreaSize, R8* dAreaLength)");
    r.Method<&C::GetGravPointPoly>("GetGravPointPoly", 227,
                                   "BOOL (I2 nCount, R8* dPosX, R8* dPosY, R8* dGPosX, "
                                   "R8* dGPosY)");
    r.Method<&C::GetGravPointElm>("GetGravPointElm", 228,
                                  "BOOL (I2 nCount, I4* nElmNo, R8* dGPosX, R8* dGPosY)");
}
