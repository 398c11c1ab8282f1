// The document's members that add, hatch and change the elements of takeoff figures, each the
// control's member of that name.
#include "document/VelmoraDocumentControl.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <QString>

#include <algorithm>

namespace {

// The first `count` entries of a span, never more than it holds.
template <typename T> std::int16_t Fit(std::int16_t count, std::span<const T> values) {
    // A negative count becomes 0 before the conversion to size_t; otherwise -1 would turn into a
    // huge number and be clamped to the whole span. For 3 values, a count of 5 gives 3, 2 gives 2
    // and -1 gives 0. The result never exceeds a non-negative count, so it fits back into 16 bits.
    return static_cast<std::int16_t>(
        std::clamp<std::size_t>(count < 0 ? 0 : static_cast<std::size_t>(count), 0, values.size()));
}

} // namespace

std::int32_t VelmoraDocumentControl::AddArc(double x1, double y1, double x2, double y2, double x3,
                                            double y3) {
    return m_access.Control().AddArc(x1, y1, x2, y2, x3, y3);
}

std::int32_t VelmoraDocumentControl::AddArc2(double cx, double cy, double r, double start,
                                             double end) {
    return m_access.Control().AddArc2(cx, cy, r, start, end);
}

std::int32_t VelmoraDocumentControl::AddPart(const std::u16string& partName, double x, double y,
                                             std::int16_t basePos, double angle, double scale,
                                             bool mirrored) {
    // The control takes its own Bool constants, so the C++ bool is mapped to them explicitly.
    return m_access.Control().AddPart(QString::fromStdU16String(partName), x, y, basePos, angle,
                                      scale, mirrored ? automation::True : automation::False);
}

bool VelmoraDocumentControl::LoadPartFile(const std::u16string& fileName) {
    return m_access.Control().LoadPartFile(QString::fromStdU16String(fileName)) !=
           automation::False;
}

// The count is cut to the list's length before the control sees it. A smaller count is kept, so 2
// with five element numbers hatches by the first two.
std::int32_t VelmoraDocumentControl::AddHatchElm(double baseX, double baseY, std::int16_t count,
                                                 std::span<const std::int32_t> elementNos) {
    return m_access.Control().AddHatchElm(baseX, baseY, Fit(count, elementNos), elementNos.data());
}

std::int32_t VelmoraDocumentControl::AddHatchPoly(double baseX, double baseY, std::int16_t count,
                                                  std::span<const double> xs,
                                                  std::span<const double> ys) {
    // Both arrays are read with one count, so it must fit the shorter of them: a count of 6 with 6
    // xs and 4 ys passes 4.
    return m_access.Control().AddHatchPoly(baseX, baseY, std::min(Fit(count, xs), Fit(count, ys)),
                                           xs.data(), ys.data());
}

// Works on an existing hatch, with the element list limited in the same way as in AddHatchElm.
std::int32_t VelmoraDocumentControl::EditHatchElm(std::int32_t hatchNo, std::int16_t count,
                                                  std::span<const std::int32_t> elementNos) {
    return m_access.Control().EditHatchElm(hatchNo, Fit(count, elementNos), elementNos.data());
}

bool VelmoraDocumentControl::GetArea(std::int32_t number, double& x1, double& y1, double& x2,
                                     double& y2) {
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    // The null test comes first, so with no such element GetArea is not called and the four
    // outputs keep the caller's values.
    return element != nullptr && element->GetArea(x1, y1, x2, y2) != automation::False;
}

// The outputs change at different points. A missing element leaves them all as they were; when the
// element gives no part data, xs and ys have already been overwritten with zeros, while partName
// and mirrored still hold the caller's values. Use the outputs only after a true result.
bool VelmoraDocumentControl::GetPartData(std::int32_t number, std::u16string& partName,
                                         std::int16_t& basePos, std::int16_t& baseCount,
                                         std::vector<double>& xs, std::vector<double>& ys,
                                         double& scale, double& angle, bool& mirrored) {
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    if (element == nullptr) {
        return false;
    }
    // Room for every base point a part definition can have.
    constexpr std::size_t MaxBasePoints = 10;
    // GetPartData receives bare pointers and no array length, so the room must exist before the
    // call. The vectors are not shortened afterwards: they stay ten long even if baseCount is 2,
    // and a reader must go by baseCount, not by their size.
    xs.assign(MaxBasePoints, 0.0);
    ys.assign(MaxBasePoints, 0.0);
    // The name and the mirror flag arrive in the control's own types, so they are received in
    // locals and converted once the call has succeeded.
    QString name;
    automation::Bool revs = automation::False;
    if (element->GetPartData(name, basePos, baseCount, xs.data(), ys.data(), scale, angle, revs) ==
        automation::False) {
        return false;
    }
    partName = name.toStdU16String();
    mirrored = revs != automation::False;
    return true;
}

// Gives the line factor along with the other attributes, which CompElements reads but leaves out.
// False stands both for a missing element and for a refusal by the element.
bool VelmoraDocumentControl::GetElementAttr2(std::int32_t number, std::int16_t& color,
                                             std::int16_t& lineType, std::int16_t& lineWidth,
                                             double& lineFactor, std::int16_t& layer) {
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    return element != nullptr &&
           element->GetAttr(color, lineType, lineWidth, lineFactor, layer) != automation::False;
}

// All five attributes are passed together. To change just one, read the present values with
// GetElementAttr2 first and pass the other four back unchanged.
bool VelmoraDocumentControl::SetElementAttr2(std::int32_t number, std::int16_t color,
                                             std::int16_t lineType, std::int16_t lineWidth,
                                             double lineFactor, std::int16_t layer) {
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    return element != nullptr &&
           element->SetAttr2(color, lineType, lineWidth, lineFactor, layer) != automation::False;
}

// Unlike SetElementAttr2, this takes no attribute values and goes to the control by number,
// without fetching the element first.
bool VelmoraDocumentControl::SetElmAttr(std::int32_t number) {
    return m_access.Control().SetElmAttr(number) != automation::False;
}

std::int16_t VelmoraDocumentControl::LineWidth() {
    return m_access.Control().GetLineWidth();
}
