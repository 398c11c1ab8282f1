// The composite measurement tests' drawing: the takeoff program with a catalogue holding
// column, beam and opening finishes, an elevation room outline on "Room" and wall figures
// (hatches carrying the room's record) on "Area".
#pragma once

#include "harness/TakeoffFixture.h"

#include "document/mdlCommonFigureRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VelmoraDocumentControl;

namespace compositetest {

inline constexpr std::int16_t RoomNo = 5;

class CompositeFixture : public ::testing::Test {
protected:
    CompositeFixture();
    ~CompositeFixture() override;

    takeofftest::CommandHarness& H() { return m_fixture->Harness(); }
    VelmoraDocumentControl& Doc();

    // Drawing mode: 1 elevation, 0 plan.
    void SetDrawingMode(std::int16_t mode);
    // The room outline (x0, y0)-(x1, y1) as four lines on "Room" carrying `room`.
    void RoomOutline(double x0, double y0, double x1, double y1, std::int16_t room = RoomNo);
    // A wall figure: a hatch over the rectangle on "Area" with one row (detail 3, part 030)
    // of the formula and area; `memberCode` marks a composite member's row.
    std::int32_t WallHatch(double x0, double y0, double x1, double y1,
                           const std::u16string& formula, double area, std::int16_t room = RoomNo,
                           std::int16_t memberCode = 0, std::int16_t detail = 3);
    mdlCommon::FigureRecord Record(std::int32_t element);
    // The live elements of layer "Area".
    std::vector<std::int32_t> AreaElements();

    // Answers the next composite dialog: kind, finish (part name, first row), the boxes
    // (name, text) and OK.
    void AnswerDialog(int kind, const std::u16string& partName,
                      std::vector<std::pair<std::string, std::u16string>> boxes);
    void CancelDialog();
    // Answers the next rectangle form with OK (and typed values when given).
    void AnswerRect(const std::u16string& w = {}, const std::u16string& h = {});

    static std::vector<std::u16string> CatalogRows();

    std::unique_ptr<takeofftest::TakeoffFixture> m_fixture;
};

} // namespace compositetest
