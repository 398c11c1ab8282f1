#include "RandomSessionsFollowUp.h"

#include <iterator>

namespace sessiontest {

namespace {

int Pick(std::mt19937_64& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}
// A fraction of twentieths between lo and hi.
double Twentieths(std::mt19937_64& rng, double lo, double hi) {
    return Pick(rng, static_cast<int>(lo * 20), static_cast<int>(hi * 20)) / 20.0;
}

Action Do(Kind kind, int room = 0, int a = 0, int b = 0) {
    Action action;
    action.What = kind;
    action.Room = room;
    action.A = a;
    action.B = b;
    return action;
}

// Undo, or Undo and Redo, or two of each: the history walked back and forth between edits.
void BackAndForth(std::mt19937_64& rng, std::vector<Action>& out) {
    const int depth = Pick(rng, 0, 2);
    for (int i = 0; i < depth; ++i) {
        out.push_back(Do(Kind::Undo));
    }
    const int again = depth == 0 ? 0 : Pick(rng, depth - 1, depth);
    for (int i = 0; i < again; ++i) {
        out.push_back(Do(Kind::Redo));
    }
}

// The area decimals, then the length decimals, then both back, with the history walked
// between them: each change that alters stored quantities is an undo step of its own.
void DecimalsBackAndForth(std::mt19937_64& rng, int room, std::vector<Action>& out) {
    static const char16_t* const changed[] = {u"3", u"4", u"3"};
    const bool terms = Pick(rng, 0, 3) == 0; // the terms' decimals now and then
    const int area = terms ? 1 : 0, length = terms ? 3 : 2;
    out.push_back({Kind::Decimals, room, area, 0, 0, 0, 0, 0, changed[Pick(rng, 0, 2)]});
    BackAndForth(rng, out);
    out.push_back({Kind::Decimals, room, length, 0, 0, 0, 0, 0, changed[Pick(rng, 0, 2)]});
    BackAndForth(rng, out);
    out.push_back({Kind::Decimals, room, area, 0, 0, 0, 0, 0, u"2"});
    if (Pick(rng, 0, 1) == 0) {
        BackAndForth(rng, out);
    }
    out.push_back({Kind::Decimals, room, length, 0, 0, 0, 0, 0, u"2"});
}

// A row of a part given a height before it is measured and a factor after, or a count row
// counted; its formula label placed from the list and from the older list, and labels edited.
void LabelsOfARow(std::mt19937_64& rng, int room, std::vector<Action>& out) {
    const int part = Pick(rng, 0, 4); // floor, skirting, wall, ceiling; 4 the count
    auto place = [&](bool older) {
        const double u = Twentieths(rng, 0.2, 0.7), v = Twentieths(rng, 0.2, 0.7);
        const double w = Twentieths(rng, 0, 1);
        out.push_back({Kind::FormulaPlace, room, part, Pick(rng, 0, 3), u, v, w, older ? 1.0 : 0.0, u""});
    };
    if (part < 4) {
        static const char16_t* const heights[] = {u"2.4", u"2.7", u"2.45", u"3"};
        static const char16_t* const factors[] = {u"1.5", u"2", u"0.5", u"1.25"};
        // The wall and skirting by a line, the floor and ceiling by a rectangle.
        const int line = part == 1 || part == 2 ? 1 : 0;
        if (part != 3 && Pick(rng, 0, 1) == 0) {
            out.push_back({Kind::ListType, room, part, 0, 0, 0, 0, 0, heights[Pick(rng, 0, 3)]});
        }
        out.push_back({Kind::ListRange, room, part, line, Twentieths(rng, 0.05, 0.45),
                       Twentieths(rng, 0.05, 0.45), Twentieths(rng, 0.55, 0.95),
                       Twentieths(rng, 0.55, 0.95), u""});
        if (Pick(rng, 0, 1) == 0) {
            out.push_back({Kind::ListType, room, part, 1, 0, 0, 0, 0, factors[Pick(rng, 0, 3)]});
        }
    } else {
        out.push_back({Kind::Count, room, Pick(rng, 0, 9), Pick(rng, 0, 3), Twentieths(rng, 0.1, 0.4),
                       Twentieths(rng, 0.2, 0.8), Twentieths(rng, 0, 0.6), 0, u""});
    }
    const bool olderFirst = Pick(rng, 0, 1) == 0;
    place(olderFirst);
    if (Pick(rng, 0, 2) != 0) {
        place(!olderFirst);
    }
    BackAndForth(rng, out);
    // A formula label moved or scaled; a room label renamed (its room's name too).
    static const char16_t* const names[] = {u"会議室", u"倉庫", u"廊下", u"書庫", u"応接室"};
    for (int i = Pick(rng, 1, 2); i > 0; --i) {
        const bool roomLabel = Pick(rng, 0, 1) == 0;
        const int b = Pick(rng, 0, 4) + (roomLabel ? 5 : 0);
        out.push_back({Kind::LabelEdit, room, Pick(rng, 0, 11), b, 0, 0, 0, 0, names[Pick(rng, 0, 4)]});
    }
    // The label's row changed after it was placed: the label follows it.
    if (Pick(rng, 0, 2) == 0) {
        out.push_back({Kind::Decimals, room, Pick(rng, 0, 1) * 2, 0, 0, 0, 0, 0, u"3"});
    }
}

// A room defined with a side corrected, its area then changed, and the room edits after it,
// all on that room (the newest one).
void AfterASideCorrection(std::mt19937_64& rng, int room, std::vector<Action>& out) {
    static const double deltas[] = {0.05, -0.1, 0.25, 0.125, -0.035, 0.5};
    // A plan full of rooms has no slot for it: a room taken away first, now and then.
    if (Pick(rng, 0, 1) == 0) {
        out.push_back(Do(Kind::RoomDelete, Pick(rng, 0, 11)));
    }
    out.push_back({Kind::SideCorrect, room, Pick(rng, 0, 3), 0, Pick(rng, 40, 90) * 100.0,
                   Pick(rng, 40, 90) * 100.0, deltas[Pick(rng, 0, 5)], 0, u""});
    // A hole or a notch (the rectangle added along a side takes a rectangular room alone).
    out.push_back({Kind::AreaChange, -1, Pick(rng, 0, 5) == 0 ? 0 : Pick(rng, 1, 2), 0,
                   Twentieths(rng, 0.2, 0.45), Twentieths(rng, 0.2, 0.45),
                   Twentieths(rng, 0.55, 0.8), Twentieths(rng, 0.55, 0.8), u""});
    static const char16_t* const names[] = {u"会議室", u"倉庫", u"廊下", u"書庫", u"応接室"};
    for (int i = Pick(rng, 2, 4); i > 0; --i) {
        switch (Pick(rng, 0, 7)) {
        case 0:
        case 1: out.push_back(Do(Kind::RoomDataEdit, -1, Pick(rng, 0, 2), Pick(rng, 0, 5))); break;
        case 2: out.push_back(Do(Kind::RoomMove, -1, Pick(rng, 0, 5))); break;
        case 3: out.push_back(Do(Kind::RoomCopy, -1, Pick(rng, 0, 5))); break;
        case 4: out.push_back(Do(Kind::RoomTurn, -1, Pick(rng, 0, 5))); break;
        case 5:
            out.push_back({Kind::LabelEdit, -1, 0, 5 + Pick(rng, 0, 4), 0, 0, 0, 0,
                           names[Pick(rng, 0, 4)]});
            break;
        case 6:
            out.push_back({Kind::ListRange, -1, Pick(rng, 0, 3), 0, Twentieths(rng, 0.05, 0.45),
                           Twentieths(rng, 0.05, 0.45), Twentieths(rng, 0.55, 0.95),
                           Twentieths(rng, 0.55, 0.95), u""});
            break;
        default: BackAndForth(rng, out); break;
        }
    }
}

} // namespace

void FollowUps(std::mt19937_64& rng, std::vector<Action>& out) {
    const int room = Pick(rng, 0, 11);
    switch (Pick(rng, 0, 2)) {
    case 0: DecimalsBackAndForth(rng, room, out); break;
    case 1: LabelsOfARow(rng, room, out); break;
    default: AfterASideCorrection(rng, room, out); break;
    }
}

} // namespace sessiontest
