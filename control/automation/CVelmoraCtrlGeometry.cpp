// The geometry queries and the import/export mapping methods of the drawing control: distances,
// angles, polar points, perpendicular feet, tangents, point-in-polygon and the last cursor
// point for the host's snapping and picking, in degrees at this boundary; and the tables that
// translate colours, line types, fonts and layers between the drawing and the exchange files.
// The plain queries take no bracket and answer at any time, also while the control prints.
#include "automation/CVelmoraCtrl.h"

#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/FiniteArguments.h"
#include "automation/MemberBinding.h"
#include "automation/NameArrays.h"

#include "formats/DxfFile.h"
#include "formats/DxfReader.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CLineElement.h"

#include "geometry/GeomTangent.h"

#include "platform/files/BufferedFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

using automation::Bool;

namespace {

// The host's methods take and return degrees, while std::cos, std::sin and the Geom routines whose
// angles are scaled here work in radians. The two factors are reciprocals, so 90 degrees times the
// first gives about 1.5708 and that times the second gives 90 again.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;
// Lower bound for the radius GetTangentArc accepts. Zero and negative radii fall below it and are
// refused before any element is looked up.
constexpr double kMinTangentRadius = 0.00002;
// The largest signed 32-bit value, 2147483647, one byte short of 2 GiB. GetDXFLayer hands it to
// the file source as the size limit.
constexpr std::size_t kMaxDxfFileSize = 0x7FFFFFFF;

// The stored geometry of a line, circle or arc element for the tangent routines; any other
// kind takes part in nothing.
GeomTangentElement TangentShape(const CDrawElement& element) {
    // The type tag alone decides the static_cast and nothing verifies it at run time, so each case
    // has to name the class that belongs to its tag. A new case with a mismatched pair would read
    // the wrong object layout.
    switch (element.GetType()) {
    case ElementType::Line: {
        GeomSegmentData line{};
        static_cast<const CLineElement&>(element).GetData(line.x1, line.y1, line.x2, line.y2);
        return GeomTangentElement::Line(line);
    }
    case ElementType::Circle: {
        GeomCircleData circle{};
        static_cast<const CCircleElement&>(element).GetData(circle.cx, circle.cy, circle.radius);
        return GeomTangentElement::Circle(circle);
    }
    case ElementType::Arc: {
        GeomArcData arc{};
        // The arc's start and end angles go to the tangent routine exactly as the element reports
        // them. The conversion to degrees happens only on results, in GetTangentArc.
        static_cast<const CArcElement&>(element).GetData(arc.cx, arc.cy, arc.radius, arc.start,
                                                         arc.end);
        return GeomTangentElement::Arc(arc);
    }
    default:
        // An unsupported kind still yields a shape, a default-constructed one. The callers
        // therefore get past their own lookup test and leave it to the Geom routine to report that
        // there is no tangent.
        return GeomTangentElement{};
    }
}

// Turns a number from the host into a shape for the tangent methods. An empty optional means only
// that the database has no element under that number; an element of an unsupported kind comes back
// as a filled optional holding the default shape.
std::optional<GeomTangentElement> LiveShape(const CDrawDatabase& db, std::int32_t number) {
    const CDrawElement* element = db.GetElement(ElementNumber{number});
    if (element == nullptr) {
        return std::nullopt;
    }
    return TangentShape(*element);
}

// Makes a host's array size usable as a vector size. A negative value becomes 0, because casting
// -1 straight to std::size_t would ask for an enormous vector; 200 stays 200. With 0 the scratch
// vectors are empty and the later clamp brings the count to 0.
int Capacity(std::int16_t nMaxSize) {
    return std::max<int>(nMaxSize, 0);
}

} // namespace

// ---- Geometry queries ----

double CVelmoraCtrl::Get2PDist(double dX1, double dY1, double dX2, double dY2) {
    // A NaN or infinite coordinate is answered with 0.0, the same value that two coincident points
    // give, so the result alone does not tell the host that the input was refused.
    if (!AllFinite({dX1, dY1, dX2, dY2})) {
        return 0.0;
    }
    return Distance2P(dX1, dY1, dX2, dY2);
}

// Screens the host's values and leaves the work to VectorAngle, which converts to degrees and
// handles the full turn. Refused input gives 0.0, which is also a valid direction.
double CVelmoraCtrl::GetVectAngle(double dX, double dY) {
    if (!AllFinite({dX, dY})) {
        return 0.0;
    }
    return VectorAngle(dX, dY);
}

// Computes without the finite test that Get2PDist makes first. Code that calls this directly has
// to bring finite coordinates itself; the same goes for VectorAngle.
double CVelmoraCtrl::Distance2P(double dX1, double dY1, double dX2, double dY2) {
    return GeomDistance2P(dX1, dY1, dX2, dY2);
}

double CVelmoraCtrl::VectorAngle(double dX, double dY) {
    const double degrees = GeomVectorAngle(GeomPoint{dX, dY}) * kDegreesPerRadian;
    // Rounding can lift an angle just below a full turn to 360 itself.
    return degrees >= 360.0 ? 0.0 : degrees;
}

// Scales the angle from GeomAngle2Vectors to degrees and returns it as it is. The wrap from 360 to
// 0 that VectorAngle applies is not repeated here.
double CVelmoraCtrl::Get2VectAngle(double dX1, double dY1, double dX2, double dY2) {
    if (!AllFinite({dX1, dY1, dX2, dY2})) {
        return 0.0;
    }
    return GeomAngle2Vectors(GeomPoint{dX1, dY1}, GeomPoint{dX2, dY2}) * kDegreesPerRadian;
}

// Steps from a start point by an angle and a length, the angle counted from the positive X axis
// towards positive Y. From (10, 5) with 90 degrees and length 2 the result is (10, 7), apart from
// rounding in the cosine. A negative length steps the opposite way. When an argument is not
// finite, dPosX and dPosY keep their old values.
Bool CVelmoraCtrl::GetAngPos(double dX, double dY, double dAngle, double dLength, double& dPosX,
                             double& dPosY) {
    if (!AllFinite({dX, dY, dAngle, dLength})) {
        return automation::False;
    }
    const double a = dAngle * kRadiansPerDegree;
    dPosX = dX + dLength * std::cos(a);
    dPosY = dY + dLength * std::sin(a);
    return automation::True;
}

// Relays the point from GetLastCursorPoint and reports success in every case, with no test for
// printing and no bracket.
Bool CVelmoraCtrl::GetCurPos(double& dX, double& dY) {
    GetLastCursorPoint(dX, dY);
    return automation::True;
}

// Finds the foot of the perpendicular from (dX, dY) on the line given by the first two points. The
// code from GeomPerpendicularFoot is passed on as the return value. Non-finite input gives -1 and
// leaves dXP and dYP untouched.
std::int16_t CVelmoraCtrl::GetOnPoint(double dX1, double dY1, double dX2, double dY2, double dX,
                                      double dY, double& dXP, double& dYP) {
    if (!AllFinite({dX1, dY1, dX2, dY2, dX, dY})) {
        return -1; // no foot
    }
    GeomPoint foot{};
    const int code =
        GeomPerpendicularFoot(GeomPoint{dX1, dY1}, GeomPoint{dX2, dY2}, GeomPoint{dX, dY}, &foot);
    // The foot is handed out whatever the code says. Since it starts at zero, (0, 0) can reach the
    // host without being a real foot, so the return value has to be looked at before the point is
    // used.
    dXP = foot.x;
    dYP = foot.y;
    return static_cast<std::int16_t>(code);
}

// The element counterpart of GetOnPoint. Only the query point is tested here; the lookup of the
// number and the choice of the foot are left to the database, which receives the addresses of the
// output values directly.
std::int16_t CVelmoraCtrl::GetOnPointElm(std::int32_t nElmNo, double dX, double dY, double& dXP,
                                         double& dYP) {
    if (!AllFinite({dX, dY})) {
        return -1; // no foot
    }
    return m_Db.GetOnPointElm(ElementNumber{nElmNo}, dX, dY, &dXP, &dYP);
}

// False has several meanings: the point is not inside, a coordinate is not finite, the control is
// printing, or there are too few corners. Both arrays must hold nCount values.
Bool CVelmoraCtrl::PointInPoly(double dX, double dY, std::int32_t nCount, const double* dPX,
                               const double* dPY) {
    if (!(AllFinite({dX, dY}) && FinitePoints(nCount, dPX, dPY))) {
        return automation::False;
    }
    // Fewer than three corners enclose no area, so the polygon test is not run for them.
    if (IsPrinting() || nCount < 3) {
        return automation::False;
    }
    return automation::ToBool(GeomPointInPolygon(dX, dY, nCount, dPX, dPY) != 0);
}

// Computes arcs of radius dR that touch both elements. Results go to scratch vectors first and
// reach the host's four arrays only on success, with the angles turned into degrees; entry i of
// each array describes the same arc. The arrays need room for nMaxSize values each.
Bool CVelmoraCtrl::GetTangentArc(Bool bVirtual, std::int32_t nElmNo1, std::int32_t nElmNo2,
                                 double dR, std::int16_t nMaxSize, std::int16_t& nCount, double* dX,
                                 double* dY, double* dSa, double* dEa) {
    if (!AllFinite({dR})) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    // The comparison is written in the negative so that anything not provably at or above the
    // limit is refused. A refusal here leaves nCount as the host passed it.
    if (bracket.Refused() || !(dR >= kMinTangentRadius)) {
        return automation::False;
    }
    const auto e1 = LiveShape(m_Db, nElmNo1);
    const auto e2 = LiveShape(m_Db, nElmNo2);
    if (!e1 || !e2) {
        return automation::False;
    }
    // Set only after both elements were found. From here on a failed calculation leaves the host
    // with a count of 0 instead of a stale value.
    nCount = 0;
    const int capacity = Capacity(nMaxSize);
    std::vector<double> cx(static_cast<std::size_t>(capacity));
    std::vector<double> cy(cx.size());
    std::vector<double> sa(cx.size());
    std::vector<double> ea(cx.size());
    int count = 0;
    if (GeomTangentArcs(bVirtual, *e1, *e2, capacity, dR, &count, cx.data(), cy.data(), sa.data(),
                        ea.data()) == 0) {
        return automation::False;
    }
    // Keeps the loop inside both the scratch vectors and the host's arrays, whatever count the
    // routine reports. With a capacity of 4 and a reported 8, four arcs are copied. The capacity
    // came from a 16-bit value, so the narrowing cast below cannot lose digits.
    count = std::clamp(count, 0, capacity);
    for (int i = 0; i < count; ++i) {
        dX[i] = cx[i];
        dY[i] = cy[i];
        dSa[i] = sa[i] * kDegreesPerRadian;
        dEa[i] = ea[i] * kDegreesPerRadian;
    }
    nCount = static_cast<std::int16_t>(count);
    return automation::True;
}

// Finds the points where tangents from (dPosX, dPosY) touch one element. It follows the same steps
// as GetTangentArc, but the results are plain coordinates and need no conversion to degrees.
Bool CVelmoraCtrl::GetTangentPoint(Bool bVirtual, std::int32_t nElmNo, double dPosX, double dPosY,
                                   std::int16_t nMaxSize, std::int16_t& nCount, double* dX,
                                   double* dY) {
    if (!AllFinite({dPosX, dPosY})) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    const auto e = LiveShape(m_Db, nElmNo);
    if (!e) {
        return automation::False;
    }
    nCount = 0;
    const int capacity = Capacity(nMaxSize);
    std::vector<double> xs(static_cast<std::size_t>(capacity));
    std::vector<double> ys(xs.size());
    int count = 0;
    if (GeomTangentPoints(bVirtual, *e, dPosX, dPosY, capacity, &count, xs.data(), ys.data()) ==
        0) {
        return automation::False;
    }
    count = std::clamp(count, 0, capacity);
    // A count of 0 copies nothing, so a host that passes nMaxSize 0 gets True with nCount 0 and
    // its arrays are not written.
    std::copy_n(xs.begin(), count, dX);
    std::copy_n(ys.begin(), count, dY);
    nCount = static_cast<std::int16_t>(count);
    return automation::True;
}

// Finds lines tangent to both elements. There is no finite test because no argument is a
// floating-point input. Entry i of the four arrays together forms one line from (dX1, dY1) to
// (dX2, dY2).
Bool CVelmoraCtrl::GetTangentLine(Bool bVirtual, std::int32_t nElmNo1, std::int32_t nElmNo2,
                                  std::int16_t nMaxSize, std::int16_t& nCount, double* dX1,
                                  double* dY1, double* dX2, double* dY2) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    const auto e1 = LiveShape(m_Db, nElmNo1);
    const auto e2 = LiveShape(m_Db, nElmNo2);
    if (!e1 || !e2) {
        return automation::False;
    }
    nCount = 0;
    const int capacity = Capacity(nMaxSize);
    std::vector<double> x1(static_cast<std::size_t>(capacity));
    std::vector<double> y1(x1.size());
    std::vector<double> x2(x1.size());
    std::vector<double> y2(x1.size());
    int count = 0;
    if (GeomTangentLines(bVirtual, *e1, *e2, capacity, &count, x1.data(), y1.data(), x2.data(),
                         y2.data()) == 0) {
        return automation::False;
    }
    count = std::clamp(count, 0, capacity);
    std::copy_n(x1.begin(), count, dX1);
    std::copy_n(y1.begin(), count, dY1);
    std::copy_n(x2.begin(), count, dX2);
    std::copy_n(y2.begin(), count, dY2);
    nCount = static_cast<std::int16_t>(count);
    return automation::True;
}

// ---- Mapping tables ----

Bool CVelmoraCtrl::SetCADImportColor(const std::int16_t* nColorNumbers) {
    // The test comes before any write, so a call refused during printing leaves the table as it
    // was. The other CAD and DXF table setters do the same.
    if (IsPrinting()) {
        return automation::False;
    }
    // No count comes from the host: the size of the current table decides how many numbers are
    // read, so the array must hold at least that many.
    m_Settings.SetCadImportColor(
        namearrays::Widen(nColorNumbers, m_Settings.m_CadImportColor.size()));
    return automation::True;
}

Bool CVelmoraCtrl::SetCADImportLineType(const std::int16_t* nLTypeNumbers) {
    if (IsPrinting()) {
        return automation::False;
    }
    // The line type table has its own size, which need not match the colour table's, and the
    // host's array is read to that length.
    m_Settings.SetCadImportLineType(
        namearrays::Widen(nLTypeNumbers, m_Settings.m_CadImportLineType.size()));
    return automation::True;
}

Bool CVelmoraCtrl::SetCADExportColor(const std::int16_t* nColorNumbers) {
    if (IsPrinting()) {
        return automation::False;
    }
    // The length comes from the export table and not from the import one, so the host's array is
    // measured against this table.
    m_Settings.SetCadExportColor(
        namearrays::Widen(nColorNumbers, m_Settings.m_CadExportColor.size()));
    return automation::True;
}

Bool CVelmoraCtrl::SetCADExportLineType(const std::int16_t* nLTypeNumbers) {
    if (IsPrinting()) {
        return automation::False;
    }
    m_Settings.SetCadExportLineType(
        namearrays::Widen(nLTypeNumbers, m_Settings.m_CadExportLineType.size()));
    return automation::True;
}

Bool CVelmoraCtrl::SetDXFImportColor(const std::int16_t* nColorNumbers) {
    if (IsPrinting()) {
        return automation::False;
    }
    m_Settings.SetDxfImportColor(
        namearrays::Widen(nColorNumbers, m_Settings.m_DxfImportColor.size()));
    return automation::True;
}

Bool CVelmoraCtrl::SetDXFExportColor(const std::int16_t* nColorNumbers) {
    if (IsPrinting()) {
        return automation::False;
    }
    // Written straight into the table instead of through a setter as in SetDXFImportColor. Here
    // too the table's size decides how many numbers are read.
    std::copy_n(nColorNumbers, m_Settings.m_DxfExportColor.size(),
                m_Settings.m_DxfExportColor.begin());
    return automation::True;
}

Bool CVelmoraCtrl::SetDXFImportLineType(automation::Variant& DXFLineNames,
                                        const std::int16_t* nLTypeNumbers) {
    if (IsPrinting()) {
        return automation::False;
    }
    // The names have to be stored first, because their number sets how many line type numbers the
    // next statement reads. With three names, three numbers are read and paired with them by
    // position, so the number array must be at least as long as the name list.
    m_Settings.m_DxfImportLineNames = namearrays::ReadNames(DXFLineNames);
    m_Settings.m_DxfImportLineNumbers.assign(
        nLTypeNumbers, nLTypeNumbers + m_Settings.m_DxfImportLineNames.size());
    return automation::True;
}

Bool CVelmoraCtrl::SetDXFImportFont(automation::Variant& DXFFontNames,
                                    automation::Variant& ZvFontNames) {
    if (IsPrinting()) {
        return automation::False;
    }
    // One call fills both lists, which keeps the DXF names in the From list and the drawing's
    // names in the To list. The argument order decides which is which.
    namearrays::ReadNamePairs(DXFFontNames, ZvFontNames, m_Settings.m_DxfImportFontFrom,
                              m_Settings.m_DxfImportFontTo);
    return automation::True;
}

Bool CVelmoraCtrl::SetDXFImportLayer(automation::Variant& DXFLayerNames,
                                     automation::Variant& ZvLayerNames) {
    if (IsPrinting()) {
        return automation::False;
    }
    namearrays::ReadNamePairs(DXFLayerNames, ZvLayerNames, m_Settings.m_DxfImportLayerFrom,
                              m_Settings.m_DxfImportLayerTo);
    return automation::True;
}

Bool CVelmoraCtrl::SetDXFExportLineType(automation::Variant& LineNames) {
    if (IsPrinting()) {
        return automation::False;
    }
    // Only names are kept here; there is no number array beside them as there is for the import.
    m_Settings.m_DxfExportLineNames = namearrays::ReadNames(LineNames);
    return automation::True;
}

// The export pairs are read over the drawing's own names; the lists keep the DXF names first,
// as the import lists do.
Bool CVelmoraCtrl::SetDXFExportFont(automation::Variant& ZvFontNames,
                                    automation::Variant& DXFFontNames) {
    if (IsPrinting()) {
        return automation::False;
    }
    // Both the sources and the targets are swapped against SetDXFImportFont. The drawing's names
    // lead the reading and land in the To list, while the DXF names land in the From list.
    // Swapping only one of the two pairs would reverse the mapping.
    namearrays::ReadNamePairs(ZvFontNames, DXFFontNames, m_Settings.m_DxfExportFontTo,
                              m_Settings.m_DxfExportFontFrom);
    return automation::True;
}

Bool CVelmoraCtrl::SetDXFExportLayer(automation::Variant& ZvLayerNames,
                                     automation::Variant& DXFLayerNames) {
    if (IsPrinting()) {
        return automation::False;
    }
    // The same crossing as for the export fonts: drawing names to the To list, DXF names to the
    // From list.
    namearrays::ReadNamePairs(ZvLayerNames, DXFLayerNames, m_Settings.m_DxfExportLayerTo,
                              m_Settings.m_DxfExportLayerFrom);
    return automation::True;
}

Bool CVelmoraCtrl::SetJWCImportLayer(std::int16_t nCount, const std::int16_t* nLayerNo) {
    // Limits the host's count to the table: a negative count becomes 0, and one above the table
    // size is cut to that size, so surplus numbers are ignored.
    const std::size_t count =
        std::min<std::size_t>(std::max<int>(nCount, 0), m_Settings.m_JwcImportLayer.size());
    m_Settings.SetJwcImportLayer(namearrays::Widen(nLayerNo, count));
    return automation::True;
}

// Takes no count, so the host's array has to cover the whole table. Like its import counterpart it
// makes no printing test.
Bool CVelmoraCtrl::SetJWCExportLayer(const std::int16_t* nLayerNo) {
    std::copy_n(nLayerNo, m_Settings.m_JwcExportLayer.size(), m_Settings.m_JwcExportLayer.begin());
    return automation::True;
}

// Reads the layer names from a DXF file and returns how many were stored. A refused bracket, a
// file that cannot be opened and a failed read all return 0, and in those cases DXFLayerNames is
// left alone because it is written last.
std::int32_t CVelmoraCtrl::GetDXFLayer(Bool bAll, QString cFileName,
                                       automation::Variant& DXFLayerNames) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return 0;
    }
    DxfFileSource source;
    if (source.Open(std::filesystem::path(cFileName.toStdString()), kMaxDxfFileSize) !=
        files::ReadStatus::Read) {
        return 0;
    }
    std::vector<std::string> names;
    if (DxfReadLayerNames(source, bAll != 0, names) == 0) {
        return 0;
    }
    namearrays::StoreNames(DXFLayerNames, names);
    return static_cast<std::int32_t>(names.size());
}

// Binds each method to its name, a number and a signature text. The text has to mirror the C++
// parameters: I2 is a 16-bit and I4 a 32-bit integer, R8 a double, BSTR a QString, and a star
// marks a reference or pointer. The numbers do not follow the order of the lines, and
// RegisterGridMembers registers for the same class, so a new number should be compared with both
// lists.
void RegisterGeometryMembers(MemberRegistrar<CVelmoraCtrl>& r) {
    using C = CVelmoraCtrl;
    r.Method<&C::Get2PDist>("Get2PDist", 141, "R8 (R8 dX1, R8 dY1, R8 dX2, R8 dY2)");
    r.Method<&C::GetVectAngle>("GetVectAngle", 142, "R8 (R8 dX, R8 dY)");
    r.Method<&C::Get2VectAngle>("Get2VectAngle", 143, "R8 (R8 dX1, R8 dY1, R8 dX2, R8 dY2)");
    r.Method<&C::GetAngPos>("GetAngPos", 144,
                            "BOOL (R8 dX, R8 dY, R8 dAngle, R8 dLength, R8* dPosX, R8* dPosY)");
    r.Method<&C::GetCurPos>("GetCurPos", 280, "BOOL (R8* dX, R8* dY)");
    r.Method<&C::GetOnPoint>("GetOnPoint", 137,
                             "I2 (R8 dX1, R8 dY1, R8 dX2, R8 dY2, R8 dX, R8 dY, R8* dXP, "
                             "R8* dYP)");
    r.Method<&C::GetOnPointElm>("GetOnPointElm", 218,
                                "I2 (I4 nElmNo, R8 dX, R8 dY, R8* dXP, R8* dYP)");
    // Here the starred R8 parameters are input arrays of nCount values, while in the line before
    // they are single outputs. The signature text does not show the difference.
    r.Method<&C::PointInPoly>("PointInPoly", 188,
                              "BOOL (R8 dX, R8 dY, I4 nCount, R8* dPX, R8* dPY)");
    r.Method<&C::GetTangentArc>("GetTangentArc", 179,
                                "BOOL (BOOL bVirtual, I4 nElmNo1, I4 nElmNo2, R8 dR, "
                                "I2 nMaxSize, I2* nCount, R8* dX, R8* dY, R8* dSa, R8* dEa)");
    r.Method<&C::GetTangentPoint>("GetTangentPoint", 199,
                                  "BOOL (BOOL bVirtual, I4 nElmNo, R8 dPosX, R8 dPosY, "
                                  "I2 nMaxSize, I2* nCount, R8* dX, R8* dY)");
    r.Method<&C::GetTangentLine>("GetTangentLine", 200,
                                 "BOOL (BOOL bVirtual, I4 nElmNo1, I4 nElmNo2, I2 nMaxSize, "
                                 "I2* nCount, R8* dX1, R8* dY1, R8* dX2, R8* dY2)");
    r.Method<&C::SetCADImportColor>("SetCADImportColor", 145, "BOOL (I2* nColorNumbers)");
    r.Method<&C::SetCADImportLineType>("SetCADImportLineType", 146, "BOOL (I2* nLTypeNumbers)");
    r.Method<&C::SetCADExportColor>("SetCADExportColor", 147, "BOOL (I2* nColorNumbers)");
    r.Method<&C::SetCADExportLineType>("SetCADExportLineType", 148, "BOOL (I2* nLTypeNumbers)");
    r.Method<&C::SetDXFImportColor>("SetDXFImportColor", 149, "BOOL (I2* nColorNumbers)");
    r.Method<&C::SetDXFExportColor>("SetDXFExportColor", 153, "BOOL (I2* nColorNumbers)");
    r.Method<&C::SetDXFImportLineType>("SetDXFImportLineType", 150,
                                       "BOOL (VARIANT* DXFLineNames, I2* nLTypeNumbers)");
    r.Method<&C::SetDXFImportFont>("SetDXFImportFont", 151,
                                   "BOOL (VARIANT* DXFFontNames, VARIANT* ZvFontNames)");
    r.Method<&C::SetDXFImportLayer>("SetDXFImportLayer", 152,
                                    "BOOL (VARIANT* DXFLayerNames, VARIANT* ZvLayerNames)");
    r.Method<&C::SetDXFExportLineType>("SetDXFExportLineType", 154, "BOOL (VARIANT* LineNames)");
    r.Method<&C::SetDXFExportFont>("SetDXFExportFont", 155,
                                   "BOOL (VARIANT* ZvFontNames, VARIANT* DXFFontNames)");
    r.Method<&C::SetDXFExportLayer>("SetDXFExportLayer", 156,
                                    "BOOL (VARIANT* ZvLayerNames, VARIANT* DXFLayerNames)");
    r.Method<&C::SetJWCImportLayer>("SetJWCImportLayer", 220, "BOOL (I2 nCount, I2* nLayerNo)");
    r.Method<&C::SetJWCExportLayer>("SetJWCExportLayer", 221, "BOOL (I2* nLayerNo)");
    r.Method<&C::GetDXFLayer>("GetDXFLayer", 309,
                              "I4 (BOOL bAll, BSTR cFileName, VARIANT* DXFLayerNames)");
}
