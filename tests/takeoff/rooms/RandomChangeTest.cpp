// Random sequences of rectangles on whole metres added to and cut from a room, checked against
// a model of its own: the set of 1 m cells the room covers. A step the model says a room can
// take (the cells stay one piece joined along sides, nowhere meeting only at a corner, and
// something changed) must be done, with the area of the covered cells, the model's number of
// loops and every cell centre inside the drawn outline exactly when its cell is covered. Every
// other step must be refused with a message and leave the drawing byte for byte as it was.
#include "RoomsFixture.h"

#include "rooms/mdlRoomPlusMinusOutline.h"

#include "document/DocumentControl.h"
#include "framework/frmCADView.h"

#include "platform/forms/MsgBoxStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <utility>

namespace {

using namespace roomstest;
using mdlPresident::ChangeOutcome;
using RandomChange = RoomsFixture;

constexpr std::int16_t Rec = 5;
constexpr int W = 12; // cells across the field
constexpr int H = 10;
constexpr double Cell = 1000.0;

// The covered cells of the field; everything outside the field is uncovered.
class Cells {
public:
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < W && y < H && m_on[static_cast<std::size_t>(y * W + x)];
    }
    void Set(int x, int y, bool on) { m_on[static_cast<std::size_t>(y * W + x)] = on; }
    int Count() const { return static_cast<int>(std::count(m_on.begin(), m_on.end(), true)); }
    bool operator==(const Cells&) const = default;

    // Components of cells joined along sides, of covered (`covered`) or uncovered cells; the
    // uncovered ones with the whole outside of the field as one more.
    int Components(bool covered) const {
        std::array<int, (W + 2) * (H + 2)> mark{};
        auto index = [](int x, int y) { return (y + 1) * (W + 2) + (x + 1); };
        int count = 0;
        for (int y = -1; y <= H; ++y) {
            for (int x = -1; x <= W; ++x) {
                if (At(x, y) != covered || mark[static_cast<std::size_t>(index(x, y))] != 0) {
                    continue;
                }
                ++count;
                std::vector<std::pair<int, int>> stack{{x, y}};
                mark[static_cast<std::size_t>(index(x, y))] = count;
                while (!stack.empty()) {
                    const auto [cx, cy] = stack.back();
                    stack.pop_back();
                    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                    for (const auto& s : steps) {
                        const int nx = cx + s[0];
                        const int ny = cy + s[1];
                        if (nx < -1 || ny < -1 || nx > W || ny > H || At(nx, ny) != covered ||
                            mark[static_cast<std::size_t>(index(nx, ny))] != 0) {
                            continue;
                        }
                        mark[static_cast<std::size_t>(index(nx, ny))] = count;
                        stack.push_back({nx, ny});
                    }
                }
            }
        }
        return count;
    }

    // A grid point where covered cells meet only diagonally.
    bool HasPinch() const {
        for (int y = 0; y <= H; ++y) {
            for (int x = 0; x <= W; ++x) {
                const bool a = At(x - 1, y - 1);
                const bool b = At(x, y - 1);
                const bool c = At(x - 1, y);
                const bool d = At(x, y);
                if (a == d && b == c && a != b) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    std::array<bool, W * H> m_on{};
};

// Inside the drawn outline by the parity of the lines on "Room" a ray to the right crosses.
bool InsideDrawn(DocumentControl& doc, const std::vector<std::int32_t>& lines, double px,
                 double py) {
    bool inside = false;
    for (std::int32_t n : lines) {
        double x1, y1, x2, y2;
        EXPECT_TRUE(doc.GetLineData(n, x1, y1, x2, y2));
        if ((y1 > py) != (y2 > py) && px < x1 + (py - y1) * (x2 - x1) / (y2 - y1)) {
            inside = !inside;
        }
    }
    return inside;
}

// Loops of the drawn outline: the lines joined through their end points.
int DrawnLoops(DocumentControl& doc, const std::vector<std::int32_t>& lines) {
    std::map<std::pair<long long, long long>, int> pointId;
    std::vector<int> parent;
    auto id = [&](double x, double y) {
        const auto key = std::make_pair(std::llround(x), std::llround(y));
        const auto [it, added] = pointId.emplace(key, static_cast<int>(parent.size()));
        if (added) {
            parent.push_back(it->second);
        }
        return it->second;
    };
    std::function<int(int)> root = [&](int i) {
        return parent[i] == i ? i : parent[i] = root(parent[i]);
    };
    for (std::int32_t n : lines) {
        double x1, y1, x2, y2;
        doc.GetLineData(n, x1, y1, x2, y2);
        const int a = id(x1, y1);
        const int b = id(x2, y2);
        parent[static_cast<std::size_t>(root(a))] = root(b);
    }
    int loops = 0;
    for (std::size_t i = 0; i < parent.size(); ++i) {
        loops += root(static_cast<int>(i)) == static_cast<int>(i) ? 1 : 0;
    }
    return loops;
}

TEST_F(RandomChange, RectangleSequencesAgreeWithTheCoveredCells) {
    int stepsWithHoles = 0;
    for (unsigned sequence : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("sequence " + std::to_string(sequence));
        for (std::int32_t n : Doc().DrawElements()) {
            Doc().Delete(std::vector<std::int32_t>{n});
        }
        std::mt19937 random(sequence);
        Cells cells;
        for (int y = 3; y < 7; ++y) {
            for (int x = 3; x < 8; ++x) {
                cells.Set(x, y, true);
            }
        }
        const std::int32_t name =
            AddRoom(Rec, {Rect(3 * Cell, 3 * Cell, 8 * Cell, 7 * Cell)}, 3500, 3500);
        int done = 0;
        int refused = 0;
        for (int step = 0; step < 40; ++step) {
            std::uniform_int_distribution<int> coordX(0, W);
            std::uniform_int_distribution<int> coordY(0, H);
            int x1 = coordX(random);
            int x2 = coordX(random);
            int y1 = coordY(random);
            int y2 = coordY(random);
            if (x1 == x2 || y1 == y2) {
                continue;
            }
            const bool cut = std::uniform_int_distribution<int>(0, 1)(random) == 1;
            SCOPED_TRACE("step " + std::to_string(step) + (cut ? " cut " : " add ") +
                         std::to_string(x1) + "," + std::to_string(y1) + " - " +
                         std::to_string(x2) + "," + std::to_string(y2));
            Cells next = cells;
            for (int y = std::min(y1, y2); y < std::max(y1, y2); ++y) {
                for (int x = std::min(x1, x2); x < std::max(x1, x2); ++x) {
                    next.Set(x, y, !cut);
                }
            }
            const bool take = !(next == cells) && next.Count() > 0 && next.Components(true) == 1 &&
                              !next.HasPinch();
            const std::vector<ElementState> before = Snapshot();
            if (!take) {
                Harness().Dialogs().AnswerMsgBox(forms::vbOK);
            }
            mdlRoomPlusMinus::OutlineChange change;
            const ChangeOutcome outcome = mdlRoomPlusMinus::ChangeRoomOutline(
                Harness().View(), name, Rect(x1 * Cell, y1 * Cell, x2 * Cell, y2 * Cell), cut,
                change);
            ASSERT_EQ(outcome == ChangeOutcome::Done, take)
                << "outcome " << static_cast<int>(outcome);
            ASSERT_EQ(AttrDepth(), 0);
            if (!take) {
                ASSERT_EQ(Snapshot(), before);
                ++refused;
                continue;
            }
            ++done;
            cells = next;
            const int holes = cells.Components(false) - 1;
            stepsWithHoles += holes > 0 ? 1 : 0;
            EXPECT_NEAR(change.area, cells.Count() * Cell * Cell, 1e-3);
            EXPECT_EQ(change.loops, static_cast<std::size_t>(1 + holes));
            const std::vector<std::int32_t> lines = OutlineElements(Rec);
            ASSERT_EQ(DrawnLoops(Doc(), lines), 1 + holes);
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    ASSERT_EQ(InsideDrawn(Doc(), lines, (x + 0.5) * Cell, (y + 0.5) * Cell),
                              cells.At(x, y))
                        << "cell " << x << "," << y;
                }
            }
        }
        // Both kinds of step must have been met for the sequence to say anything.
        EXPECT_GT(done, 5);
        EXPECT_GT(refused, 5);
    }
    EXPECT_GT(stepsWithHoles, 0);
}

} // namespace
