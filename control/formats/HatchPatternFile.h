// Hatch pattern files (HATCH.INI): the line families of a named pattern, and a hatch filled
// with them. The model lays the families across an area; reading them from the file is here.
#pragma once

#include "model/CHatchElement.h"
#include "model/HatchPattern.h"

#include "geometry/GeomPrimitives.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

// Reads the families of `patternName` (a section) from the pattern file: "PatternCount", then
// for i = 1..n the keys "Blank<i>", "Solid<i>", "Angle<i>", "OffsetX<i>", "OffsetY<i>",
// "PitchX<i>", "PitchY<i>". Lengths are multiplied by the current hatch scale; the angle is
// given in degrees. 1 with `families` filled (empty for a count of 0 or less); 0 (families
// empty) when the count or any value is missing or empty, a value is not a finite number, or the
// count exceeds HatchPattern::MaxFamilies.
int ReadPattern(const std::string& patternFile, const std::string& patternName,
                std::vector<HatchLineFamily>& families);

// The pattern `patternName` of the pattern file over the area the elements bound, laid from
// `base` with the current hatch angle and scale. Valid only when the pattern was read, the list
// holds an element, the region was built and at least one fill line was made; a pattern that
// cannot be read gives an invalid hatch with the current attributes and no child.
std::unique_ptr<CHatchElement> MakePatternHatch(std::span<const CDrawElement* const> boundary,
                                                const std::string& patternFile,
                                                const std::string& patternName, GeomPoint base);
// The pattern over the polygon. Valid only when the pattern was read, the polygon makes a region
// and a line was made.
std::unique_ptr<CHatchElement> MakePatternHatch(std::span<const GeomPoint> polygon,
                                                const std::string& patternFile,
                                                const std::string& patternName, GeomPoint base);
