// The control the document routines address by default.
#include "document/DocumentControl.h"

#include "document/FigureIndex.h"

#include <algorithm>
#include <cmath>

// Supplies the fallback behaviour that a concrete drawing control inherits, and holds the pointer
// to the control currently in use. The bulk readers are built on the pure virtual members, chiefly
// ElementExists, ElementType and ReadElementArea, so a derived control gets them by implementing
// those and may override them with something quicker. Most of the remaining members are inert:
// they return false, 0 or an empty list and leave output arguments alone unless the body sets
// them. Each control creates its own FigureIndex, which lives as long as the control and is handed
// out by reference.
DocumentControl::DocumentControl() : m_index(std::make_unique<FigureIndex>()) {}

// Defaulted here and not in the header, where FigureIndex is only declared: destroying the
// unique_ptr needs the complete type.
DocumentControl::~DocumentControl() = default;

// The two vectors run in parallel, so layers[i] belongs to numbers[i]: elements 3 and 7 on layers
// 0 and 5 give {3, 7} and {0, 5}. Earlier contents of both are discarded.
void DocumentControl::LiveElementLayers(std::vector<std::int32_t>& numbers,
                                        std::vector<std::int16_t>& layers) {
    numbers = DrawElements();
    layers.clear();
    for (std::int32_t n : numbers) {
        layers.push_back(ElementLayer(n));
    }
}

bool DocumentControl::ReadElementPieces(std::int32_t number, std::span<const AreaPiece> pieces,
                                        std::vector<std::uint8_t>& out) {
    out.clear();
    const bool exists = ElementExists(number);
    // A missing element is not read. Its empty buffer makes the loop below write zeros, so the
    // length of out is the same either way: the sum of the positive counts.
    const std::vector<std::uint8_t> all =
        exists ? ReadElementArea(number).Bytes() : std::vector<std::uint8_t>();
    for (const AreaPiece& p : pieces) {
        for (std::int32_t i = 0; i < p.count; ++i) {
            // Widened to 64 bits because position + i could overflow 32. With a 4-byte area, a
            // piece at position 2 with count 3 yields bytes 2 and 3, then a 0; a negative position
            // yields zeros until it reaches byte 0.
            const std::int64_t at = static_cast<std::int64_t>(p.position) + i;
            out.push_back(at >= 0 && at < static_cast<std::int64_t>(all.size())
                              ? all[static_cast<std::size_t>(at)]
                              : 0);
        }
    }
    return exists;
}

UserAreaBytes DocumentControl::ReadElementRange(std::int32_t number, std::int32_t position,
                                                std::int32_t count) {
    const std::vector<std::uint8_t>& all = ReadElementArea(number).Bytes();
    if (position < 0 || count <= 0 || static_cast<std::size_t>(position) >= all.size()) {
        return UserAreaBytes();
    }
    // The end is clipped to the area: with 10 bytes, position 8 and count 5 give end 10, so two
    // bytes come back. The check above has made count positive, so converting it to unsigned keeps
    // its value.
    const std::size_t end = std::min(all.size(), static_cast<std::size_t>(position) + count);
    return UserAreaBytes(std::vector<std::uint8_t>(all.begin() + position, all.begin() + end));
}

bool DocumentControl::ReadElementInts(std::int32_t number, std::span<const std::int32_t> positions,
                                      std::span<std::int16_t> values, std::int16_t& type) {
    // Type 0 doubles as the mark for a missing element: it decides both whether the area is read
    // and what is returned.
    type = ElementExists(number) ? ElementType(number) : 0;
    const UserAreaBytes area = type != 0 ? ReadElementArea(number) : UserAreaBytes();
    // The shorter span sets the limit; surplus entries in values keep what they held.
    for (std::size_t i = 0; i < positions.size() && i < values.size(); ++i) {
        values[i] = area.GetInt(positions[i]);
    }
    return type != 0;
}

namespace {
DocumentControl* g_current = nullptr;
}

DocumentControl* CurrentDocument() {
    return g_current;
}

// Stores the pointer without taking ownership. Destroying a control does not reset it, so set
// another control or null before the current one goes away.
void SetCurrentDocument(DocumentControl* control) {
    g_current = control;
}

// The members a stand-in control need not offer: they answer as for a missing element (the
// user-data integer from the area itself).

std::int16_t DocumentControl::GetUserAreaInt(std::int32_t number, std::int32_t position) {
    // Fetches the whole area for a single integer, so a control scanned often gains from
    // overriding this.
    return ReadElementArea(number).GetInt(position);
}

bool DocumentControl::GetArcData(std::int32_t, double&, double&, double&, double&, double&) {
    return false;
}

bool DocumentControl::GetIntersectPoint(std::int32_t, std::int32_t, std::int16_t& count,
                                        std::int16_t, double*, double*, std::int16_t& vcount,
                                        std::int16_t, double*, double*) {
    // Both counts are cleared so that a caller looping over them visits no points; the coordinate
    // arrays are not written.
    count = 0;
    vcount = 0;
    return false;
}

double DocumentControl::Get2PDist(double x1, double y1, double x2, double y2) {
    // Computed for real even in the base class, as it needs no drawing: (0, 0) to (3, 4) gives 5.
    return std::hypot(x2 - x1, y2 - y1);
}

double DocumentControl::GetVectAngle(double, double) {
    return 0.0;
}

// Ignores angle and length and answers the starting point, so px and py are set even here.
void DocumentControl::GetAngPos(double x, double y, double, double, double& px, double& py) {
    px = x;
    py = y;
}

std::int16_t DocumentControl::GetSelectMode() {
    return 0;
}

void DocumentControl::SetSelectMode(std::int16_t) {}

std::int32_t DocumentControl::SelectInWindow(bool, double, double, double, double, bool) {
    return 0;
}

std::vector<std::int32_t> DocumentControl::SelectElements() {
    return {};
}

bool DocumentControl::ClearSelect() {
    return false;
}

bool DocumentControl::RemoveSelect(std::int32_t) {
    return false;
}

// False here reads the same as a hidden element; a caller cannot tell the two apart.
bool DocumentControl::GetElementVisible(std::int32_t) {
    return false;
}

bool DocumentControl::SetElementVisible(std::int32_t, bool) {
    return false;
}

// Goes through the virtual SetElementVisible, so a control that overrides only that member gets
// picks working too.
bool DocumentControl::SetElementVisibleForPick(std::int32_t number, bool visible) {
    return SetElementVisible(number, visible);
}

void DocumentControl::SetFocus() {}

bool DocumentControl::ZOrder(std::int32_t, std::int16_t) {
    return false;
}

bool DocumentControl::DispElement(std::int32_t, std::int16_t, std::int16_t, std::int16_t) {
    return false;
}

void DocumentControl::ReDraw() {}

bool DocumentControl::GetHatchInfo(std::u16string&, std::u16string&, double&, double&) {
    return false;
}

std::int16_t DocumentControl::BackColor() {
    return 0;
}

std::uint32_t DocumentControl::ColorPallet(std::int16_t) {
    return 0;
}

void DocumentControl::SetLineType(std::int16_t) {}

void DocumentControl::SetLineWidth(std::int16_t) {}

bool DocumentControl::GetFlickerFree() {
    return false;
}

void DocumentControl::SetFlickerFree(bool) {}

std::int32_t DocumentControl::AddLine(double, double, double, double) {
    return 0;
}

bool DocumentControl::Delete(std::span<const std::int32_t>) {
    return false;
}

bool DocumentControl::GetAreaSizeElm(std::span<const std::int32_t>, double&, double&) {
    return false;
}

std::int32_t DocumentControl::AddArc(double, double, double, double, double, double) {
    return 0;
}

std::int32_t DocumentControl::AddArc2(double, double, double, double, double) {
    return 0;
}

std::int32_t DocumentControl::AddPart(const std::u16string&, double, double, std::int16_t, double,
                                      double, bool) {
    return 0;
}

bool DocumentControl::LoadPartFile(const std::u16string&) {
    return false;
}

std::int32_t DocumentControl::AddHatchElm(double, double, std::int16_t,
                                          std::span<const std::int32_t>) {
    return 0;
}

std::int32_t DocumentControl::AddHatchPoly(double, double, std::int16_t, std::span<const double>,
                                           std::span<const double>) {
    return 0;
}

std::int32_t DocumentControl::EditHatchElm(std::int32_t, std::int16_t,
                                           std::span<const std::int32_t>) {
    return 0;
}

bool DocumentControl::GetArea(std::int32_t, double&, double&, double&, double&) {
    return false;
}

bool DocumentControl::GetPartData(std::int32_t, std::u16string&, std::int16_t&, std::int16_t&,
                                  std::vector<double>&, std::vector<double>&, double&, double&,
                                  bool&) {
    return false;
}

bool DocumentControl::GetElementAttr2(std::int32_t number, std::int16_t& color,
                                      std::int16_t& lineType, std::int16_t& lineWidth,
                                      double& lineFactor, std::int16_t& layer) {
    // Set before the call, so the factor is 1.0 even when GetElementAttr returns false.
    lineFactor = 1.0;
    return GetElementAttr(number, color, lineType, lineWidth, layer);
}

// The line-type factor is dropped, as SetElementAttr has no place for it: after writing 2.5 here,
// the base GetElementAttr2 still reports 1.0.
bool DocumentControl::SetElementAttr2(std::int32_t number, std::int16_t color,
                                      std::int16_t lineType, std::int16_t lineWidth, double,
                                      std::int16_t layer) {
    return SetElementAttr(number, color, lineType, lineWidth, layer);
}

bool DocumentControl::SetElmAttr(std::int32_t) {
    return false;
}

std::int16_t DocumentControl::LineWidth() {
    return 0;
}

std::vector<DocumentControl::CompElement> DocumentControl::CompElements(std::int32_t) {
    return {};
}

std::int32_t DocumentControl::AddPoly(std::span<const double>, std::span<const double>) {
    return 0;
}

// False is also the answer for a point outside the polygon, so a control whose routines depend on
// this test must override it.
bool DocumentControl::PointInPoly(double, double, std::span<const double>,
                                  std::span<const double>) {
    return false;
}

bool DocumentControl::AddSelect(std::int32_t) {
    return false;
}

bool DocumentControl::GetPolyData(std::int32_t, std::vector<double>&, std::vector<double>&) {
    return false;
}
