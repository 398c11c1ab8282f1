// The fitting tests' drawing: the takeoff program on a hidden view with a catalogue of a few
// fittings, and helpers that lay out wall rows (a line or hatch figure on a takeoff layer
// carrying a room record and its rows, made through the figure record code) and read them
// back.
#pragma once

#include "harness/TakeoffFixture.h"

#include "document/mdlCommonFigureRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;
class CVelmoraCtrl;

namespace fittingstest {

// The wall finish rows of the fixture's catalogue: wall part "030" with finish "001" (m²),
// skirting part "020" with finish "001" (m).
inline constexpr char16_t WallPart[] = u"030";
inline constexpr char16_t SkirtingPart[] = u"020";
inline constexpr char16_t Finish[] = u"001";

struct Row {
    std::int16_t slot = 0;
    std::int16_t detail = 0;
    std::u16string part = WallPart;
    std::u16string areaFormula;
    std::u16string lengthFormula;
    double quantity = 0.0;
    std::int16_t memberKind = 0;
};

class FittingsFixture : public ::testing::Test {
protected:
    FittingsFixture();
    ~FittingsFixture() override;

    takeofftest::CommandHarness& H() { return m_fixture->Harness(); }
    DocumentControl& Doc();
    CVelmoraCtrl& Ctrl();

    void UseLayer(const std::u16string& name);
    // `count` rooms entered through the room command, 8 x 6 m each side by side above the
    // walls' place (from x 12000, y 10000), their record numbers 1 to `count`: the rooms the
    // wall rows written by hand belong to.
    void Rooms(int count);
    // A line figure on the layer, carrying room `room` (skirting height in mm) and the rows;
    // the header quantity is the first row's.
    std::int32_t WallLine(const std::u16string& layer, double x1, double y1, double x2, double y2,
                          std::int16_t room, const std::vector<Row>& rows, double skirting = 0.0);
    // The same rows on any element already made.
    void WriteRows(std::int32_t element, std::int16_t room, const std::vector<Row>& rows,
                   double skirting = 0.0);
    mdlCommon::FigureRecord Record(std::int32_t element);
    double HeaderArea(std::int32_t element);
    std::u16string Formula(std::int32_t element, std::int16_t slot, bool area = true);
    // The row's deduction list without the blanks around it ("1 2").
    std::u16string List(std::int32_t element, std::int16_t slot);
    // The live elements of layer "Fits".
    std::vector<std::int32_t> FitsElements();
    // Answers the next fitting chooser by choosing the row of `mark` (and the count when
    // count >= 0), then OK.
    void ChooseFitting(const std::u16string& mark, int count = -1,
                       const std::string& form = "frmCmdAddFits");

    // True when the attribute stack is as the fixture began it (empty): every command pops
    // what it pushed, on every path.
    bool AttributesBalanced();

    // What each live element is: type, layer, visibility, extent and the whole user data
    // (formula carriers included). An undo step taken back may give an element back under
    // another number, so a drawing is the sorted list of its elements' states.
    struct ElementState {
        std::int16_t type = 0;
        std::int16_t layer = 0;
        bool visible = false;
        std::array<double, 4> extent{};
        std::vector<std::uint8_t> bytes;
        auto operator<=>(const ElementState&) const = default;
    };
    using DrawingState = std::vector<ElementState>;
    DrawingState Snapshot();
    // How many element states are in one drawing and not in the other.
    static std::size_t Differences(const DrawingState& a, const DrawingState& b);
    // The first live element on the layer; 0 when none.
    std::int32_t FirstOn(const std::u16string& layer);

    static std::vector<std::u16string> CatalogRows();

    std::unique_ptr<takeofftest::TakeoffFixture> m_fixture;
};

} // namespace fittingstest
