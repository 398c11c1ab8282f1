// How a line type's pattern is measured along a path: the world lengths of its pitches and
// figures for one element, the phase fitting that makes the pattern of a straight segment end
// alike at both ends, and the phase advance that keeps the dashes in place when the view clips
// the start of a segment.
//
// A line type is a number 0 to 31 into the drawing state's table. Its pitches are paper lengths
// in pitch units (positive a dash, zero or negative a gap) and its figures tenths of a pitch
// unit; both are multiplied by `LineTypeUnit`, divided by the drawing scale and multiplied by the
// element's line-type factor. Every function takes the drawing state it works on, and the forms
// without a state work on `CurrentDrawSettings` (doing nothing without one). A line-type number
// outside the table, or stored pitch and figure counts beyond their lists, are read as far as the
// table holds: an unknown line type draws solid and has no figures.
#pragma once

#include <cstdint>

class CDrawSettings;
struct FigureList;
struct LineTypeDef;

// Figure kinds of a line type; other kinds are ignored.
inline constexpr int LineFigureLine = 2;
inline constexpr int LineFigureCircle = 3;
inline constexpr int LineFigureArc = 4;

// A dash phase whose magnitude is below this means that no pitch is in progress.
inline constexpr double DashPhaseEpsilon = 0.0001;
// Zero lengths of segments and vectors, and coinciding points in |dx| + |dy|.
inline constexpr double DashLengthEpsilon = 1.1920929e-7;
// A pattern that would repeat more often than this along one segment is drawn solid: its dashes
// cannot be told apart, and stepping it would take unbounded time.
inline constexpr double MaxPatternRepeats = 1.0e6;

// The world lengths of one element's line-type values. Without a positive, finite scale and a
// finite unit and factor every length is 0, so such a pattern has no length and draws solid.
class LineTypeScaling {
public:
    LineTypeScaling(double unit, double scale, double factor)
        : m_unit(unit), m_scale(scale), m_factor(factor),
          m_valid(IsFinite(unit) && IsFinite(scale) && scale > 0.0 && IsFinite(factor)) {}
    // The state's LineTypeUnit and Scale with the element's factor.
    LineTypeScaling(const CDrawSettings& s, double factor);

    bool IsValid() const { return m_valid; }
    bool operator==(const LineTypeScaling&) const = default;
    // |pitch| x unit / scale x factor. Inline, with the pattern walk, because the stepper asks
    // for a pitch's length at every dash.
    double PitchLength(int pitch) const {
        return m_valid ? (pitch < 0 ? -pitch : pitch) * m_unit / m_scale * m_factor : 0.0;
    }
    // The pitch's world length, negative for a gap (a pitch of 0 or less).
    double SignedPitch(int pitch) const {
        const double length = PitchLength(pitch);
        return pitch > 0 ? length : -length;
    }
    // A stored pattern length (sum of the absolute pitches) x unit / scale x factor.
    double PatternLength(std::int32_t patternLength) const {
        return m_valid ? patternLength * m_unit / m_scale * m_factor : 0.0;
    }
    // A figure coordinate, length or radius: value x unit x 0.1 / scale x factor.
    double FigureValue(int value) const {
        return m_valid ? value * m_unit * 0.1 / m_scale * m_factor : 0.0;
    }

private:
    // std::isfinite without <cmath> in this header: NaN fails the first test, the infinities
    // the second.
    static bool IsFinite(double v) { return v == v && v - v == 0.0; }

    double m_unit;
    double m_scale;
    double m_factor;
    bool m_valid;
};

// A figure angle in tenths of a degree, in radians.
double FigureAngle(int tenthsOfDegree);

// The pitch count held to 0 to 20, and a figure list's count held to 0 to 20.
int PitchCountOf(const LineTypeDef& def);
int FigureCountOf(const FigureList& list);

// True when the pattern can be stepped along `length`: its pitches have a world length and it
// repeats at most MaxPatternRepeats times. False for a pattern whose pitches are all 0.
bool CanStepPattern(const LineTypeDef& def, const LineTypeScaling& scaling, double length);
// The same test on `pattern`, the sum of the pitches' world lengths (PitchLength) in order.
bool CanStepPatternOfLength(double pattern, double length);

// 1 when any of the first PitchCount figure lists of the line type holds figures, else 0.
int LineTypeHasFigures(const CDrawSettings& s, int lineType);
int LineTypeHasFigures(int lineType);
// The colour index of the line type's figures, -1 for the element's own colour (and for a line
// type outside the table).
int GetLineTypeFigColor(const CDrawSettings& s, int lineType);
int GetLineTypeFigColor(int lineType);

// Fits the pattern to a straight segment of world length `length` so that it starts and ends
// alike: sets DashIndex and DashPhase for a partial first pitch. Returns the line type to draw
// the segment with: the one given, or 0 (solid) when the segment is too short for the pattern
// and its first pitch carries no figures (and for a line type outside the table). Callers reset
// DashIndex and DashPhase to 0 before.
int FitDashPhase(CDrawSettings& s, int lineType, double factor, double length);
int FitDashPhase(int lineType, double factor, double length);

// Moves a fitted phase on by the distance from a segment's own start (xs, ys) to the start the
// view clipped it to (xc, yc), so that the visible part shows the dashes the whole segment has.
void AdvanceDashPhase(CDrawSettings& s, int lineType, double factor, double xs, double ys,
                      double xc, double yc);
void AdvanceDashPhase(int lineType, double factor, double xs, double ys, double xc, double yc);
