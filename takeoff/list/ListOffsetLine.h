// The drawing side of the offset takeoff: marking the source lines and the drawn base lines,
// offsetting a row of line and arc segments (each segment by its own distance to its own side,
// neighbours joined where they meet, a closed row closed again) and drawing the offset row as
// real lines and arcs.
//
// A point row holds count points with an arc flag each: a flagged point k is the middle of the
// three-point arc from point k - 1 through k to k + 1; any other pair of neighbours is a line.
// Segments are numbered in the order the row is read. None of these routines shows a message.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class DocumentControl;
class VelmoraAccess;

struct OffsetRow {
    std::int16_t nPNum = 0;
    std::vector<double> dX;
    std::vector<double> dY;
    std::vector<bool> bArc;
};

namespace OffsetLine {

// Why an offset could not be built.
enum class Failure {
    None,
    NoJoin,       // two neighbouring segments (or the two ends of a closed row) do not meet
    BadArc,       // an arc on one line, or one whose radius the offset takes to zero or below
    LostSegment,  // a segment vanished in a way that leaves the row unpaired with its sources
    Inverted,     // a line that the offset turns round: the row has been offset past itself
    Crossed,      // a closed row whose lines cross or run over each other after the offset
};

// Colours, line type and width of the marks.
inline constexpr std::int16_t MarkColor = 13;
inline constexpr std::int16_t ChosenColor = 12;
inline constexpr std::int16_t CandidateColor = 9;
inline constexpr std::int16_t FinalColor = 8;

inline constexpr char16_t OffsetLayer[] = u"OffsetLine";
inline constexpr char16_t BaseLayer[] = u"OffsetTmpBaseLine";
inline constexpr char16_t SelectLayer[] = u"OffsetTmpSelectLine";
inline constexpr std::int16_t BaseLayerNo = 253;
inline constexpr std::int16_t SelectLayerNo = 254;

// The segments of a row as (first point index, is arc) pairs.
struct Segment {
    std::int16_t first = 0;
    bool arc = false;
};
std::vector<Segment> Segments(const OffsetRow& row);

// Source lines shown as marked (colour 13, line type 1, width 3, in front) by display overrides
// only: the elements themselves are not changed, so the marks leave nothing to undo. The view
// is redrawn.
void MakeHighLightMarkElm(DocumentControl& doc, std::span<const std::int32_t> elements);
// One of them re-marked as chosen (colour 12) or not (13); elements not in the list are left
// alone, the view is redrawn either way.
void ReMakeHighLightMarkElm(DocumentControl& doc, std::span<const std::int32_t> elements,
                            std::int32_t element, bool chosen);
// The marks taken off again (the elements' own attributes shown); the view is not redrawn.
void UnmarkElm(DocumentControl& doc, std::span<const std::int32_t> elements);
// The row drawn as lines and arcs on layer "OffsetTmpBaseLine" (colour 13, line type 1,
// width 3, factor 1.0); the new elements' numbers replace `baseElements` unless an addition
// fails. The attributes are given back on every path.
void MakeOffsetBaseLine(DocumentControl& doc, VelmoraAccess& velmora, const OffsetRow& row,
                        std::vector<std::int32_t>& baseElements);
// A base line's colour set to 12 (chosen) or 13, nothing else changed.
void ReMakeOffsetBaseLine(DocumentControl& doc, std::int32_t element, bool chosen);

// Offsets the row in place: segment j goes by distances[j] toward (sideX[j], sideY[j]).
// On failure the row is left exactly as it was and the reason is returned. `keptSegments`
// receives, in order, the indexes of the input segments that are still in the row (a line
// that shrank to nothing at a joint is dropped with its point; in a closed row a part the
// offset closes up, a line running straight back over the one before it, is taken out, and
// two lines left meeting on one line in one direction become one, paired with the first).
Failure CalcOffsetLine(VelmoraAccess& velmora, OffsetRow& row, std::span<const double> sideX,
                       std::span<const double> sideY, std::span<const double> distances,
                       std::vector<std::int32_t>* keptSegments = nullptr);

// What a source gives the offset line drawn from it: its kind and its attributes.
struct SourceLook {
    bool exists = false;
    bool readable = false; // a line whose data can be read (arcs: always)
    std::int16_t type = 0;
    std::int16_t color = 0;
    std::int16_t lineType = 0;
    std::int16_t width = 0;
    double factor = 1.0;
    std::int16_t layer = 0;
};
// The looks of the sources as they are now, one for each (a missing one marked as such).
std::vector<SourceLook> ReadSources(DocumentControl& doc, std::span<const std::int32_t> sources);

// Draws the row, segment j with the attributes of sources[j]: with a layer name on that layer
// in colour 9, line type 0, width 3 (a candidate); without one on "OffsetLine" in colour 8,
// width 0 and the source's line type. Every new element is appended to the created-figure
// list. False when a source is missing, an arc's source is no arc or a line's source cannot be
// read; what was added stays.
bool MakeOffsetLine(DocumentControl& doc, const OffsetRow& row,
                    std::span<const std::int32_t> sources, const std::u16string& layerName);
// The same from looks read before: the sources need not be there any more.
bool MakeOffsetLine(DocumentControl& doc, const OffsetRow& row, std::span<const SourceLook> looks,
                    const std::u16string& layerName);

} // namespace OffsetLine
