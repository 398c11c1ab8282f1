// The composite measurement tests' drawing: the takeoff program with a catalogue holding
// column, beam and opening finishes, rooms entered through the room command and wall rows
// measured through the takeoff measurement (拾い計測), as an estimator makes them.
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

// The record numbers the room command gives the first room of a drawing and the next one.
inline constexpr std::int16_t RoomNo = 1;
inline constexpr std::int16_t OtherRoomNo = 2;

class CompositeFixture : public ::testing::Test {
protected:
    CompositeFixture();
    ~CompositeFixture() override;

    takeofftest::CommandHarness& H() { return m_fixture->Harness(); }
    VelmoraDocumentControl& Doc();

    // Drawing mode: 1 elevation (set through the drawing's basic information, 2400 high), 0
    // plan.
    void SetDrawingMode(std::int16_t mode);
    // An inside room over the rectangle, entered through the room command; the command gives
    // it the next record number, which must be `room`.
    void RoomOutline(double x0, double y0, double x1, double y1, std::int16_t room = RoomNo,
                     const std::u16string& name = u"事務室");
    // The wall (part 030) of the room whose outline passes through (pickX, pickY) measured
    // through 拾い計測 by the rectangle (x0, y0)-(x1, y1): on an elevation its area is the
    // plane area. The row's hatch.
    std::int32_t MeasureWall(double pickX, double pickY, double x0, double y0, double x1,
                             double y1);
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
