#include "RandomSessionsAreas.h"

#include <algorithm>
#include <cmath>

namespace sessiontest::areas {

namespace {

double Snap(double v) { return std::round(v / 100.0) * 100.0; }

// A rectangle's pieces as the command takes them: two corners, or its four corners in turn.
std::vector<Point> Corners(bool rectangle, double x1, double y1, double x2, double y2) {
    if (rectangle) {
        return {{x1, y1}, {x2, y2}};
    }
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

// The points from the first the other way round.
std::vector<Point> Turned(std::vector<Point> points, bool reversed) {
    if (reversed) {
        std::reverse(points.begin() + 1, points.end());
    }
    return points;
}

} // namespace

Layout Make(int shape, int changes, bool reversed, double x, double y, double w, double h,
            double u, double v, bool takeoff, double rw, double rh) {
    Layout l;
    switch (shape) {
    case 1:
        l.Rectangle = false;
        l.Outline = Corners(false, x, y, x + w, y + h);
        break;
    case 2:
        // The L keeps its lower band whole and its left half up to the top: the holes and the
        // piece added on the right all lie by the lower band.
        l.Rectangle = false;
        l.Outline = {{x, y},
                     {x + w, y},
                     {x + w, y + Snap(h / 2)},
                     {x + Snap(w / 2), y + Snap(h / 2)},
                     {x + Snap(w / 2), y + h},
                     {x, y + h}};
        break;
    default:
        l.Rectangle = true;
        l.Outline = Corners(true, x, y, x + w, y + h);
        break;
    }
    // A point clicked near a line of the outline is drawn onto it: every hole keeps a metre
    // clear of the outline (of an L, of its lower band), and where two do not fit one is cut.
    constexpr double clear = 1000, size = 600;
    const double bandX1 = x + clear, bandX2 = x + w - clear;
    const double bandY1 = y + clear, bandY2 = (shape == 2 ? y + Snap(h / 2) : y + h) - clear;
    const bool holes = bandX2 - bandX1 >= size && bandY2 - bandY1 >= size;
    const bool two = bandX2 - bandX1 >= 2 * size + clear;
    // The hole in the left (0) or right (1) half of the band, or anywhere in it (2); from
    // 600 to 1000 mm a side, placed by u and v.
    auto hole = [&](int cell) {
        double x1 = bandX1, x2 = bandX2;
        if (cell == 0) {
            x2 = (bandX1 + bandX2 - clear) / 2;
        } else if (cell == 1) {
            x1 = (bandX1 + bandX2 + clear) / 2;
        }
        const double hw = std::min(std::floor((x2 - x1) / 100) * 100, Snap(size + u * 400));
        const double hh = std::min(std::floor((bandY2 - bandY1) / 100) * 100, Snap(size + v * 400));
        const double left = std::ceil(x1 / 100) * 100, right = std::floor((x2 - hw) / 100) * 100;
        const double bottom = std::ceil(bandY1 / 100) * 100;
        const double top = std::floor((bandY2 - hh) / 100) * 100;
        const double hx = std::max(left, std::min(right, Snap(left + u * (right - left))));
        const double hy = std::max(bottom, std::min(top, Snap(bottom + v * (top - bottom))));
        return Change{false, Turned(Corners(false, hx, hy, hx + hw, hy + hh), reversed)};
    };
    // A piece along the lower part of the right side, 1 to 2 m out.
    auto added = [&] {
        const double x2 = x + w + Snap(1000 + u * 1000);
        // From a corner on the side out and back to the side, as the command takes an
        // addition: from the lower corner, or the upper one when reversed.
        const double y1 = y + Snap(h * 0.1), y2 = y + Snap(h * 0.4);
        if (reversed) {
            return Change{true, {{x + w, y2}, {x2, y2}, {x2, y1}, {x + w, y1}}};
        }
        return Change{true, {{x + w, y1}, {x2, y1}, {x2, y2}, {x + w, y2}}};
    };
    if (!holes) {
        changes = changes == 4 ? 3 : changes == 3 ? 3 : 0;
    }
    switch (changes) {
    case 1:
        l.Changes = {hole(2)};
        break;
    case 2:
        l.Changes = two ? std::vector<Change>{hole(0), hole(1)} : std::vector<Change>{hole(2)};
        break;
    case 3:
        l.Changes = {added()};
        break;
    case 4:
        l.Changes = {added(), hole(2)};
        break;
    default:
        break;
    }
    l.Takeoff = takeoff;
    if (takeoff) {
        // Within an L's lower band: a range reaching past the outline measures nothing.
        l.Range = {x, y, x + Snap(w * rw), y + Snap((shape == 2 ? h / 2 : h) * rh)};
    }
    return l;
}

std::vector<std::u16string> MiscItems(bool shipped) {
    std::vector<std::u16string> rows;
    if (!shipped) {
        rows.push_back(u"B\t\t901\t雑\t防水\tウレタン塗膜\t㎡\t2");
    }
    rows.push_back(u"B\t\t902\t雑\t目地シール\t10x10\tｍ\t1");
    rows.push_back(u"B\t\t903\t雑\tルーフドレン\t\t箇所\t4");
    return rows;
}

bool DrawsAreas(std::uint64_t seed) {
    std::mt19937_64 rng(seed * 0xbf58476d1ce4e5b9ULL + 61);
    return std::uniform_int_distribution<int>(0, 3)(rng) == 0;
}

std::vector<Action> Actions(std::mt19937_64& rng) {
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto fraction = [&uniform](int lo, int hi) { return uniform(lo, hi) * 0.05; };
    std::vector<Action> run;
    Action define;
    define.What = Kind::AreaDefine;
    define.Room = uniform(0, 11);
    // Rooms, outside and miscellaneous areas; rectangles, their point rows and Ls.
    define.A = uniform(0, 2) + 3 * uniform(0, 2);
    define.B = uniform(0, 4) + 5 * uniform(0, 1) + 10 * uniform(0, 4) + 50 * uniform(0, 4);
    // Sizes that round at the last decimal, and round ones.
    static const double sizes[] = {4000, 5000, 6000, 7500, 9000, 3850, 5700, 4235, 6125, 7335};
    define.U = sizes[uniform(0, 9)];
    define.V = sizes[uniform(0, 9)];
    if (uniform(0, 2) == 0) {
        define.W = fraction(10, 20);
        define.Z = fraction(10, 20);
    }
    run.push_back(define);
    const int n = uniform(3, 7);
    for (int i = 0; i < n; ++i) {
        Action a;
        // Mostly the area just defined; a third of them any area (the plan's rooms with a
        // hole among them).
        a.Room = uniform(0, 2) == 0 ? uniform(0, 11) : 1000;
        a.B = uniform(0, 5);
        a.U = fraction(1, 9);
        a.W = fraction(11, 19);
        a.V = fraction(1, 9);
        a.Z = fraction(11, 19);
        const int what = uniform(0, 19);
        if (what < 5) {
            a.What = Kind::AreaTakeoff;
            a.A = uniform(0, 5);
        } else if (what < 16) {
            a.What = Kind::AreaRow;
            a.A = uniform(0, 15);
            // The offset as a whole more often: a room with a hole has it rarely otherwise (its
            // rows are measured early).
            if (uniform(0, 3) == 0) {
                a.A = 6;
            }
            static const char16_t* const typed[] = {u"@+0.125", u"^3.85*5.70", u"@+2*1.235",
                                                    u"^12.345", u"0-5", u"3.85*(5.70"};
            static const char16_t* const older[] = {u"3.85*5.70", u"+1.235*0.50", u"12", u"+3.85",
                                                    u"0-5", u"3.85*"};
            static const char16_t* const amounts[] = {u"300", u"500", u"800"};
            switch (a.A % 8) {
            case 2: a.Text = typed[uniform(0, 5)]; break;
            case 4: a.Text = older[uniform(0, 5)]; break;
            case 5: a.U = fraction(0, 20); a.V = fraction(0, 20); break;
            case 6: a.Text = amounts[uniform(0, 2)]; break;
            default: break;
            }
        } else if (what < 18) {
            a.What = what == 16 ? Kind::Undo : Kind::Redo;
        } else {
            a.What = Kind::SaveReopen;
        }
        run.push_back(a);
    }
    return run;
}

std::mt19937_64 AreaStream(std::uint64_t seed) {
    std::mt19937_64 rng(seed * 0xbf58476d1ce4e5b9ULL + 61);
    rng.discard(1);
    return rng;
}

} // namespace sessiontest::areas
