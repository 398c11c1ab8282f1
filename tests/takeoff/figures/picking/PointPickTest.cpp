// Point picks take the element nearest the click: the routine every command's click goes through
// (a table of picks with a wide aperture, some through the commands' own pick helpers), and a
// walk over the program's sources that finds every raw pick at a point and fails on one that
// bypasses the routine, unless it is a pick that cycles through figures lying on each other.
#include "PickingFixture.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlRoomPlusMinus.h"
#include "fittings/FittingPlacement.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using PointPickTest = pickingtest::PickingFixture;
namespace R = RoomRecordLayout;

// ---- A wide aperture takes the element nearest the click ----

// Two lines of a room and one of its neighbour, 40 apart, and an arc below: an aperture of 200
// pixels takes in all of them from any of the clicks.
TEST_F(PointPickTest, AWideAperturePicksTheElementNearestTheClickInEveryCommandsPick) {
    m_harness.Control().SetSelectAreaSize(200);
    mdlCmdManager::State().ViewForm = &m_harness.View();
    // Drawn first, so the control meets it first: the old picks took it wherever the click was.
    const std::int32_t neighbour = Line(0, 40, 100, 40);
    const std::int32_t own = Line(0, 0, 100, 0);
    const std::int32_t ownSide = Line(100, 0, 100, 30);
    const std::int32_t arc = Arc(50, -20, 15, 0, 180);
    for (const std::int32_t e : {neighbour, own, ownSide, arc}) {
        OnLayer(e, u"Room");
    }
    SetInt(neighbour, R::nRecNum.Position, 2);
    SetInt(own, R::nRecNum.Position, 1);
    SetInt(ownSide, R::nRecNum.Position, 1);
    SetInt(arc, R::nRecNum.Position, 1);
    ASSERT_EQ(Doc().SelectInWindow(false, 50, 20, 50, 20, false), 4);
    Doc().ClearSelect();

    struct Case {
        const char* pick;
        double x, y;
        std::function<std::int32_t(double, double)> run;
        std::int32_t expected;
    };
    const auto firstSelected = [&](double x, double y) {
        return mdlCommon::PickNearestFirst(Doc(), x, y, 0) > 0 ? Doc().SelectElements().front() : 0;
    };
    const auto areaChangeSide = [&](double x, double y) {
        // 面積変更: the room's own line under the click, whose foot the point moves onto.
        double fx = 0.0, fy = 0.0;
        if (!mdlRoomPlusMinus::IsPointOnRoomLine(1, x, y, fx, fy)) {
            return std::int32_t{0};
        }
        return fy == 0.0 ? own : fx == 100.0 ? ownSide : std::int32_t{-1};
    };
    const auto onLayer = [&](const std::u16string& layer) {
        for (const std::int32_t e : {neighbour, own, ownSide, arc}) {
            OnLayer(e, layer);
        }
    };
    const auto wall = [&](double x, double y) {
        // 建具 placing picks the wall among the figures of the length layers.
        onLayer(mdlDevelopTools::GetLengthLayerName(0));
        const std::vector<std::int32_t> picked = fittings::PickFamily(Doc(), u"Length", x, y);
        onLayer(u"Room");
        return picked.empty() ? std::int32_t{0} : picked.front();
    };
    const auto fitting = [&](double x, double y) {
        // 建具 moves and deletes pick their fitting on "Fits".
        for (const std::int32_t e : {neighbour, own, ownSide, arc}) {
            OnLayer(e, u"Fits");
        }
        const std::int32_t picked = fittings::PickFitting(Doc(), x, y);
        for (const std::int32_t e : {neighbour, own, ownSide, arc}) {
            OnLayer(e, u"Room");
        }
        return picked;
    };
    const Case cases[] = {
        {"routine, near the room's bottom side", 50, 1, firstSelected, own},
        {"routine, near the neighbour's line", 50, 38, firstSelected, neighbour},
        {"routine, near the arc", 50, -6, firstSelected, arc},
        {"routine, near the side at the corner", 99, 20, firstSelected, ownSide},
        {"area change, bottom side", 60, 2, areaChangeSide, own},
        {"area change, right side near its end", 98, 28, areaChangeSide, ownSide},
        {"fitting pick, bottom line", 50, 3, fitting, own},
        {"fitting pick, neighbour's line", 50, 37, fitting, neighbour},
        {"wall pick for a door, bottom line", 30, 4, wall, own},
        {"wall pick for a door, the side", 97, 25, wall, ownSide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pick << " at (" << c.x << "," << c.y << ")");
        EXPECT_EQ(c.run(c.x, c.y), c.expected);
        Doc().ClearSelect();
    }
    mdlCmdManager::State().ViewForm = nullptr;
}

// Ties keep the drawing order; shapes the pick does not weigh follow the lines and arcs; the
// hidden element is taken only when asked for; the select mode comes back.
TEST_F(PointPickTest, TheRoutinesOrderIsFixedForTiesHiddenElementsAndUnweighedShapes) {
    m_harness.Control().SetSelectAreaSize(200);
    const std::int32_t above = Line(0, 10, 100, 10);
    const std::int32_t below = Line(0, -10, 100, -10);
    const std::int32_t hidden = Line(0, 2, 100, 2);
    const double tx[] = {50.0};
    const double ty[] = {0.0};
    const std::int32_t text = m_harness.Control().AddString(1, tx, ty, QStringLiteral("x"));
    ASSERT_GT(text, 0);
    ASSERT_TRUE(Doc().SetElementVisible(hidden, false));
    Doc().SetSelectMode(1);

    EXPECT_EQ(mdlCommon::PickNearestFirst(Doc(), 50, 0, 0), 4);
    EXPECT_EQ(Doc().SelectElements(), (std::vector<std::int32_t>{hidden, above, below, text}));
    EXPECT_FALSE(Doc().GetElementVisible(hidden));
    EXPECT_EQ(mdlCommon::PickNearestFirst(Doc(), 50, 0, 0, false), 3);
    EXPECT_EQ(Doc().SelectElements(), (std::vector<std::int32_t>{above, below, text}));
    EXPECT_EQ(mdlCommon::PickNearestFirst(Doc(), 50, -1, 0, false), 3);
    EXPECT_EQ(Doc().SelectElements(), (std::vector<std::int32_t>{below, above, text}));
    EXPECT_EQ(Doc().GetSelectMode(), 1);
    Doc().SetSelectMode(0);
    Doc().ClearSelect();
}

// ---- Every point pick goes through the routine ----

// The raw picks: the control's window selections, which at a point (the same x and y given
// twice) take whatever the aperture meets in the control's order, and the drafting commands'
// WindowSelect::Start over them.
const std::regex RawPick(
    R"((SelectWithHidden|SelectInWindow|MaskedSelectAt|MaskedSelect|AreaSelect|(?:\.|->)Select|m_select\.Start)\s*\()");

// Point picks allowed to bypass the routine, with why.
const std::map<std::string, std::string> AllowedRawPointPicks = {
    {"takeoff/framework/VelmoraAccess.cpp",
     "MaskedSelectAt itself, the control's point pick behind the cycling picks and the snap "
     "named here"},
    {"takeoff/drafting/BlEditCommand.cpp",
     "cycling: WindowSelect offers figures lying on each other in turn (PickOneOfMany)"},
    {"takeoff/drafting/clsCmdBlOffset.cpp",
     "cycling: WindowSelect offers figures lying on each other in turn (PickOneOfMany)"},
    {"takeoff/drafting/clsCmdBlMovePiller.cpp",
     "cycling: WindowSelect offers figures lying on each other in turn (PickOneOfMany)"},
    {"takeoff/drafting/clsCmdBlTrim.cpp",
     "cycling: the trim's edge and the part to cut step through the lines on each other"},
    {"takeoff/list/ListGatherSetMode.cpp",
     "cycling: 拾い設定 offers the lines under the click in turn, the room's own first"},
    {"takeoff/list/ListApertureMode.cpp",
     "cycling: the opening's wall is chosen among the lines under the click in turn"},
    {"takeoff/measure/mdlCommonInputStepsLength.cpp",
     "cycling: the reference pick offers the lines under the click in turn, the room's own "
     "first; KeepReferencePick weighs their distance itself"},
    {"takeoff/shell/clsDebug.cpp",
     "cycling: the element inspector marks every candidate and steps through them"},
    {"takeoff/framework/frmCADViewSnapping.cpp",
     "a snap, not a pick: every element caught is weighed for crossings, ends and midpoints"},
};

std::vector<std::string> TopLevelArguments(const std::string& text, std::size_t open) {
    std::vector<std::string> args(1);
    int depth = 0;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '{' || c == '[') {
            ++depth;
        } else if (c == ')' || c == '}' || c == ']') {
            if (depth-- == 0) {
                break;
            }
        } else if (c == ',' && depth == 0) {
            args.emplace_back();
            continue;
        }
        // Spaces kept once between words, so that a parameter's type stays apart from its name.
        if (!std::isspace(static_cast<unsigned char>(c))) {
            args.back() += c;
        } else if (!args.back().empty() && args.back().back() != ' ') {
            args.back() += ' ';
        }
    }
    for (std::string& a : args) {
        while (!a.empty() && a.back() == ' ') {
            a.pop_back();
        }
    }
    return args;
}

// A declaration or definition names parameter types, a call does not.
bool IsDeclaration(const std::vector<std::string>& args) {
    static const std::regex typed(
        R"((const|double|bool|Bool|int|std::\w+|automation::Bool)( .*)?)");
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& a) { return std::regex_match(a, typed); });
}

bool IsPointWindow(const std::string& name, const std::vector<std::string>& args) {
    if (IsDeclaration(args)) {
        return false;
    }
    if (name == "MaskedSelectAt") {
        return true;
    }
    for (std::size_t i = 0; i + 3 < args.size(); ++i) {
        if (!args[i].empty() && args[i] == args[i + 2] && args[i + 1] == args[i + 3]) {
            return true;
        }
    }
    return false;
}

TEST(PointPickWalk, EveryPointPickGoesThroughTheNearestFirstRoutineOrIsACyclingPick) {
    const std::filesystem::path root = std::filesystem::path(VT_SOURCE_DIR);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "takeoff")) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".inc")) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 100u);
    std::map<std::string, int> allowedSeen;
    int throughRoutine = 0;
    int points = 0;
    for (const std::filesystem::path& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        const std::string name = std::filesystem::relative(path, root).generic_string();
        const auto lineOf = [&](std::size_t at) {
            return 1 +
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
        };
        for (std::size_t at = text.find("PickNearestFirst("); at != std::string::npos;
             at = text.find("PickNearestFirst(", at + 1)) {
            if (name != "takeoff/document/mdlDevelopToolsPick.h") {
                ++throughRoutine;
                std::cout << "  nearest  " << name << ":" << lineOf(at) << "\n";
            }
        }
        for (auto it = std::sregex_iterator(text.begin(), text.end(), RawPick);
             it != std::sregex_iterator(); ++it) {
            const std::size_t at = static_cast<std::size_t>(it->position(0));
            std::string call = (*it)[1].str();
            call.erase(0, call.find_first_not_of(".->"));
            const std::size_t open = at + static_cast<std::size_t>(it->length(0)) - 1;
            if (!IsPointWindow(call, TopLevelArguments(text, open))) {
                std::cout << "  window   " << name << ":" << lineOf(at) << " " << call << "\n";
                continue;
            }
            ++points;
            const auto allowed = AllowedRawPointPicks.find(name);
            std::cout << "  raw      " << name << ":" << lineOf(at) << " " << call << " -- "
                      << (allowed != AllowedRawPointPicks.end() ? allowed->second : "NOT ALLOWED")
                      << "\n";
            if (allowed == AllowedRawPointPicks.end()) {
                ADD_FAILURE() << name << ":" << lineOf(at) << " picks at a point with " << call
                              << " and takes the elements in the control's order; call "
                                 "mdlCommon::PickNearestFirst, or name the cycling pick here";
            } else {
                ++allowedSeen[name];
            }
        }
    }
    std::cout << "  " << files.size() << " files walked, " << throughRoutine
              << " picks through the routine, " << points << " raw point picks\n";
    EXPECT_GT(throughRoutine, 15);
    // An entry whose pick has gone would let a new raw pick in that file pass unseen.
    for (const auto& [file, reason] : AllowedRawPointPicks) {
        EXPECT_GT(allowedSeen[file], 0) << file << " is allowed a raw point pick it no longer has";
    }
}

} // namespace
