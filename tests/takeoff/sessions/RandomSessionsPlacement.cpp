// The placement stream of the random sessions: sources that meet, lie across an edge or are
// copied elsewhere.
#include "RandomSessionsPlacement.h"
#include "figures/mdlCommonPlacement.h"

namespace sessiontest::placement {

namespace {

double Between(std::mt19937_64& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

int Pick(std::mt19937_64& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

} // namespace

std::vector<Action> Actions(std::mt19937_64& rng, bool elevation) {
    std::vector<Action> actions;
    const int room = Pick(rng, 0, 11);
    const double u = Between(rng, 0.1, 0.9), v = Between(rng, 0.1, 0.6);
    if (!elevation) {
        switch (Pick(rng, 0, 2)) {
        case 0:
            // 建具 twice at one place, or a door at a wall line's end.
            actions.push_back({Kind::FitPlace, room, 0, 0, u, 0, 0, 0, u""});
            actions.push_back({Kind::FitPlace, room, 0, 0, u, 0, 0, 0, u""});
            actions.push_back({Kind::PlaceAcross, room, 2, Pick(rng, 0, 3), u, v, 0, 0, u""});
            break;
        case 1:
            // A door copied or moved onto another (on the wall: a move's room 10 and 11 aim
            // beside it).
            actions.push_back({Kind::FitPlace, room, 0, 0, u, 0, 0, 0, u""});
            actions.push_back({Kind::FitPlace, room, 0, 0, 1.0 - u, 0, 0, 0, u""});
            actions.push_back({Pick(rng, 0, 1) == 0 ? Kind::FitCopy : Kind::FitMove, room % 10,
                               Pick(rng, 0, 9), 0, u, 0, 0, 0, u""});
            break;
        default:
            // The wall typed again without the door's term, the door deleted, another placed.
            actions.push_back({Kind::FitPlace, room, 0, 0, u, 0, 0, 0, u""});
            actions.push_back({Kind::FormulaType, room, 2, 0, 0, 0, 0, 0, u"~"});
            actions.push_back({Kind::FitDelete, room, Pick(rng, 0, 9), 0, 0, 0, 0, 0, u""});
            actions.push_back({Kind::FitPlace, room + 1, 0, 0, u, 0, 0, 0, u""});
            actions.push_back({Kind::FitPlace, room, 0, 0, u, 0, 0, 0, u""});
            break;
        }
        return actions;
    }
    switch (Pick(rng, 0, 3)) {
    case 0: {
        // Across the wall's edge or a storey line, by each command.
        const int kinds = Pick(rng, 1, 3);
        for (int i = 0; i < kinds; ++i) {
            actions.push_back({Kind::PlaceAcross, room, Pick(rng, 0, 15), Pick(rng, 0, 3),
                               Between(rng, 0.1, 0.9), 0, 0, 0, u""});
        }
        break;
    }
    case 1: {
        // The same member twice at one place, then another kind over it.
        const int b = Pick(rng, 0, 5);
        actions.push_back({Kind::ElevColumn, room, 0, b, u, v, 0, 1.0, u""});
        actions.push_back({Kind::ElevOpening, room, 0, b, u, v, 0, 0, u""});
        actions.push_back({Kind::ElevFitting, room, 0, 2 + 4 * Pick(rng, 0, 1), u, v, u, 0, u""});
        actions.push_back({Kind::ElevFitting, room, 0, 2 + 4 * Pick(rng, 0, 1), u, v, u, 0, u""});
        actions.push_back({Kind::ElevOpening, room, 0, b, u, v, 0, 0, u""});
        break;
    }
    case 2: {
        // A column and its copies: onto other rooms and storeys, over itself and other
        // sources.
        actions.push_back({Kind::ElevColumn, room, 0, Pick(rng, 0, 5), u, v, 0, 1.0, u""});
        actions.push_back({Kind::ElevFitting, room, 0, 2, 1.0 - u, v, 0, 0, u""});
        const int copies = Pick(rng, 1, 3);
        for (int i = 0; i < copies; ++i) {
            actions.push_back({Kind::ShapeCopy, room, Pick(rng, 0, 3), Pick(rng, 0, 26),
                               Between(rng, 0.05, 0.95), Between(rng, 0.05, 0.6), 0, 0, u""});
        }
        break;
    }
    default:
        // The wall typed again without a fitting's term, the fitting deleted, another placed.
        actions.push_back({Kind::ElevFitting, room, 0, 2, u, v, 0, 0, u""});
        actions.push_back({Kind::FormulaType, room, 2, 0, 0, 0, 0, 0, u"~"});
        actions.push_back({Kind::FitDelete, room, Pick(rng, 0, 9), 0, 0, 0, 0, 0, u""});
        actions.push_back({Kind::ElevFitting, room + 1, 0, 2, u, v, 0, 0, u""});
        actions.push_back({Kind::ElevFitting, room, 0, 2, u, v, 0, 0, u""});
        break;
    }
    return actions;
}

bool IsRefusal(const std::u16string& notice) {
    // A shape or opening off its wall, or a copy that would take a row below zero: one placement
    // per action, which changes nothing. A room whose move or turn would leave part of a
    // fitting, or a row of another room it is deducted from, behind: the room stays. A measure
    // posted onto a row that is itself a deducted source.
    return notice == u"壁の上に開口を配置して下さい。" ||
           notice == u"壁の上に図形を配置して下さい。" ||
           notice == u"壁の数量がマイナスになるため配置出来ません。" ||
           notice == u"他の部屋と共有する建具があるため移動出来ません。" ||
           notice == mdlCommon::SourceRowMessage;
}

bool IsPassingNotice(const std::u16string& notice) {
    // An overlap or a fitting off its wall: a run of fittings goes on with the others.
    return notice == u"他の開口・建具・図形と重なるため配置出来ません。" ||
           notice == u"建具が壁上に正しく配置されていません。" ||
           notice == u"開口部の為図形を配置出来ません";
}

} // namespace sessiontest::placement
