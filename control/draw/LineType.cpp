// World lengths of line-type values, phase fitting and the phase advance after a clip.
#include "draw/LineType.h"

#include "draw/CDrawSettings.h"

#include "geometry/GeomPrimitives.h"
#include "geometry/GeomTolerance.h"

#include <algorithm>
#include <cmath>

// Prepares the state from which a pattern walk starts along a segment. FitDashPhase comes first:
// it chooses the line type to draw with and leaves what remains of the opening pitch in the
// drawing state's m_DashPhase, with m_DashIndex naming the pitch to load next. When the start of
// the segment is clipped, AdvanceDashPhase reads that fitted phase and replaces both values, so it
// has to follow the fit. The overloads without a state pass CurrentDrawSettings on.
LineTypeScaling::LineTypeScaling(const CDrawSettings& s, double factor)
    : LineTypeScaling(static_cast<double>(s.m_LineTypeUnit), s.m_Scale, factor) {}

double FigureAngle(int tenthsOfDegree) {
    return tenthsOfDegree * 0.1 * GeomPi / 180.0;
}

int PitchCountOf(const LineTypeDef& def) {
    return std::clamp<int>(def.m_PitchCount, 0, LineTypeDef::MaxPitches);
}

int FigureCountOf(const FigureList& list) {
    return std::clamp<int>(list.m_Count, 0, FigureList::MaxFigures);
}

// Sums the single pitches, gaps by their absolute length, instead of reading the stored
// m_PatternLength, so the answer rests on the lengths the walk steps through.
bool CanStepPattern(const LineTypeDef& def, const LineTypeScaling& scaling, double length) {
    double pattern = 0.0;
    for (int i = 0; i < PitchCountOf(def); ++i) {
        pattern += scaling.PitchLength(def.m_Pitch[i]);
    }
    return CanStepPatternOfLength(pattern, length);
}

bool CanStepPatternOfLength(double pattern, double length) {
    // The negated comparison refuses a NaN along with zero and negative sums.
    if (!(pattern > 0.0) || !std::isfinite(pattern)) {
        return false;
    }
    return std::fabs(length) / pattern <= MaxPatternRepeats;
}

int LineTypeHasFigures(const CDrawSettings& s, int lineType) {
    const LineTypeDef* def = s.LineTypeAt(lineType);
    return def && def->HasFigures() ? 1 : 0;
}

int LineTypeHasFigures(int lineType) {
    return CurrentDrawSettings ? LineTypeHasFigures(*CurrentDrawSettings, lineType) : 0;
}

int GetLineTypeFigColor(const CDrawSettings& s, int lineType) {
    const LineTypeDef* def = s.LineTypeAt(lineType);
    return def ? def->m_FigureColor : -1;
}

int GetLineTypeFigColor(int lineType) {
    return CurrentDrawSettings ? GetLineTypeFigColor(*CurrentDrawSettings, lineType) : -1;
}

int FitDashPhase(CDrawSettings& s, int lineType, double factor, double length) {
    const LineTypeDef* def = s.LineTypeAt(lineType);
    if (!def) {
        s.m_DashPhase = 0.0;
        return 0;
    }
    if (PitchCountOf(*def) <= 1 || def->m_Pitch[1] == 0) {
        s.m_DashPhase = 0.0;
        return lineType;
    }
    const LineTypeScaling scaling(s, factor);
    const double pattern = scaling.PatternLength(def->m_PatternLength);
    // A pattern without length (a zero factor, or a stored length of 0) cannot be fitted; the
    // stepper draws such a pattern solid.
    if (!(pattern > 0.0) || !std::isfinite(pattern)) {
        s.m_DashPhase = 0.0;
        return lineType;
    }
    const double first = scaling.PitchLength(def->m_Pitch[0]);
    // With a dash of 10 and a gap of 5 the limit is 15 - 8 = 7: a shorter segment goes solid
    // unless pitch 0 has figures.
    if (length < pattern - 0.8 * first && def->m_Figures[0].m_Count <= 0) {
        s.m_DashPhase = 0.0;
        return 0;
    }
    const double whole = std::trunc(length / pattern);
    const double rest = length - whole * pattern;
    if (std::fabs(rest - first) < 1e-7) {
        s.m_DashPhase = 0.0;
        return lineType;
    }
    double partial = 0.0;
    // With pitches 10 and -5, a length of 36 leaves a rest of 6 and a partial of 8, so the segment
    // runs 8, 5, 10, 5, 8.
    if (rest < first) {
        // Both ends get a first pitch shortened alike.
        partial = first - (first - rest) / 2.0;
    } else {
        const double missing = (whole + 1.0) * pattern - length;
        // A length of 43 is 2 short of three patterns, so the partial is (10 - 2) / 2 = 4 and the
        // segment runs 4, 5, 10, 5, 10, 5, 4.
        partial = missing < 0.8 * first ? (first - missing) / 2.0 : rest;
    }
    if (partial > 0.00001) {
        // The phase already stands for pitch 0, so the walk must load pitch 1 next; the sign of
        // the phase tells it a dash from a gap.
        s.m_DashIndex = 1;
        s.m_DashPhase = def->m_Pitch[0] < 0 ? -partial : partial;
    } else {
        s.m_DashPhase = partial;
    }
    return lineType;
}

int FitDashPhase(int lineType, double factor, double length) {
    return CurrentDrawSettings ? FitDashPhase(*CurrentDrawSettings, lineType, factor, length) : 0;
}

void AdvanceDashPhase(CDrawSettings& s, int lineType, double factor, double xs, double ys,
                      double xc, double yc) {
    const LineTypeDef* def = s.LineTypeAt(lineType);
    if (!def) {
        return;
    }
    const LineTypeScaling scaling(s, factor);
    const double pattern = scaling.PatternLength(def->m_PatternLength);
    if (!(pattern > 0.00001) || !std::isfinite(pattern) || def->m_Pitch[1] == 0) {
        return;
    }
    const double cut = GeomDistance2P(xs, ys, xc, yc);
    if (!(cut > 1e-6)) {
        return;
    }
    // The position inside the pattern, counting the fitted partial first pitch.
    double r = cut + scaling.PitchLength(def->m_Pitch[0]) - std::fabs(s.m_DashPhase);
    // For pitches 10 and -5, a fitted phase of 8 and a cut of 12, r is 12 + 10 - 8 = 14. Pitch 0
    // takes 10 of it, and the remaining 4 falls in the gap, which gives phase -1 and index 0.
    r = r - std::trunc(r / pattern) * pattern;
    const int count = PitchCountOf(*def);
    for (int i = 0; i < count; ++i) {
        const double pitch = scaling.PitchLength(def->m_Pitch[i]);
        // A position on the end of a pitch, within the tolerance, counts as that pitch used up:
        // the phase comes out near 0 and the walk loads the next pitch.
        if (r - pitch < 1e-6) {
            s.m_DashIndex = static_cast<std::int16_t>(i + 1 == count ? 0 : i + 1);
            s.m_DashPhase = def->m_Pitch[i] < 0 ? -(pitch - r) : pitch - r;
            return;
        }
        r -= pitch;
    }
}

void AdvanceDashPhase(int lineType, double factor, double xs, double ys, double xc, double yc) {
    if (CurrentDrawSettings) {
        AdvanceDashPhase(*CurrentDrawSettings, lineType, factor, xs, ys, xc, yc);
    }
}
