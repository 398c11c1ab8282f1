// The formula texts of measurements: the terms written for a row of points, for picked lines
// and for a figure's lines and arcs, the area formula of a polygon bounded by elements, and
// the length guard that keeps a formula within its field.
//
// Arrays are indexed from 0; heights are in millimetres; terms are written in metres and
// areas in square metres with the drawing's decimals.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class DocumentControl;

namespace mdlCommon {

// True when the term of the point row may be added to `formula`.
bool CheckPointFormulaLength(DocumentControl& doc, std::span<const double> xs,
                             std::span<const double> ys, std::int16_t pointCount, std::int16_t mode,
                             double height, const std::u16string& formula);

// The same for picked lines.
bool CheckLineFormulaLength(DocumentControl& doc, std::int16_t lineCount,
                            std::span<const std::int32_t> elementNos, std::int16_t mode,
                            double height, const std::u16string& formula);

// The term of a point row.
std::u16string MakePointListFormula(DocumentControl& doc, std::span<const double> xs,
                                    std::span<const double> ys, std::int16_t pointCount,
                                    std::int16_t mode, double height);

// Distance from point i to point i + 1, in drawing units.
double GetPointDistance(DocumentControl& doc, std::span<const double> xs,
                        std::span<const double> ys, std::int16_t i);

// On CurrentDocument(): the term of picked lines and their rounded total length in metres.
std::u16string MakeLineListFormula(std::int16_t lineCount, std::span<const std::int32_t> elementNos,
                                   std::int16_t mode, double height, double& total);

// On CurrentDocument(): the length formula and rounded total length of a figure's lines and
// arcs.
void MakeLengthFormula(std::int16_t roomRecordNo, std::int16_t count,
                       std::span<const std::int32_t> elementNos, double& total,
                       std::u16string& formula);

// On CurrentDocument(): the area in square metres and the area formula of a polygon bounded
// by the given elements.
void MakeAreaFormula(std::int16_t pointCount, std::span<const double> xs,
                     std::span<const double> ys, std::int16_t elementCount,
                     std::span<const std::int32_t> elementNos, double& area,
                     std::u16string& formula, std::int16_t closeWithLine);

} // namespace mdlCommon
