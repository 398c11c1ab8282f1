// Rooms on a test's plan, entered as a user enters them: the room-definition command is
// started, the input-method window is set by its own buttons, the outline is clicked, the room
// data dialog is answered by the scripted dialogs and Enter leaves the name text where the
// command put it. Nothing is written into the drawing behind the command's back, so a test
// built on these rooms also exercises the way rooms are made.
//
//     TakeoffFixture f;
//     PlanBuilder plan(f.Harness());
//     const PlanBuilder::Room office = plan.Rectangle(0, 0, 10000, 8000);
//     plan.PointRow({{0, 0}, {6000, 0}, {6000, 3000, true}, {3000, 5000, true}, {0, 5000}});
//
// A point marked Arc is clicked with the arc switch on, so two marked points in a row after a
// start point make a three-point arc (middle, end). The kind chooses the command: 0 inside
// room (82), 1 miscellaneous area (86), 2 outside area (85). Options::Holes cuts holes out of
// the new room through the command's area change (減算) before the room is accepted:
//
//     PlanBuilder::Options column;
//     column.Holes = {{{4000, 3000}, {5000, 3000}, {5000, 4000}, {4000, 4000}}};
//     plan.Rectangle(0, 0, 10000, 8000, column);   // 79 m², an outline of two loops
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace forms {
class FormDriver;
}

namespace takeofftest {

class CommandHarness;

class PlanBuilder {
public:
    struct Point {
        double X = 0.0;
        double Y = 0.0;
        bool Arc = false;
    };
    struct Options {
        std::int16_t Kind = 0;
        std::u16string Name = u"事務室";
        // Empty: the number the dialog proposes.
        std::u16string RoomNo;
        // The member master chosen at the start; empty: "非選択".
        std::u16string Master;
        // Holes cut from the new room before it is accepted: each a point row lying inside the
        // room, subtracted through the dialog's 加算・減算 (arc marks are not used here).
        std::vector<std::vector<Point>> Holes;
        // The room's own takeoff: when set (and no hole is cut), the dialog goes on by
        // 仕上定義 instead of OK. TakeoffAnswers queues the takeoff's dialogs before the outline
        // is entered; Takeoff then clicks what it measures (by the outline's method of input),
        // before the name is placed.
        std::function<void()> TakeoffAnswers;
        std::function<void()> Takeoff;
    };
    // What the command made: the room record number and the name text (0 when the room was not
    // made), and its outline elements in element-number order.
    struct Room {
        std::int16_t RecordNo = 0;
        std::int32_t NameElement = 0;
        std::vector<std::int32_t> Outline;
    };

    explicit PlanBuilder(CommandHarness& harness);
    ~PlanBuilder();
    PlanBuilder(const PlanBuilder&) = delete;
    PlanBuilder& operator=(const PlanBuilder&) = delete;

    Room Rectangle(double x1, double y1, double x2, double y2, const Options& options);
    Room Rectangle(double x1, double y1, double x2, double y2) {
        return Rectangle(x1, y1, x2, y2, Options{});
    }
    // The points are closed by Enter; the outline runs back from the last point to the first.
    Room PointRow(const std::vector<Point>& points, const Options& options);
    Room PointRow(const std::vector<Point>& points) { return PointRow(points, Options{}); }

    // Queues the answer to the master list a room-definition command opens first: the master
    // of that name chosen with "選択", or "非選択" for the empty name.
    static void AnswerMaster(CommandHarness& harness, const std::u16string& master);
    // Queues "キャンセル" in the master list.
    static void CancelMaster(CommandHarness& harness);
    // Queues the room takeoff's finish choice: the first finish of the portion (none chosen
    // where `portion` is below 0: a miscellaneous area lists only its own items), measured by
    // range; then 終了 at the confirmation.
    static void AnswerFirstFinishByRange(CommandHarness& harness, int portion);

    // Starts the room command of a kind with the rectangle method and no arc, the master
    // list answered with none; the room data dialog gets the name typed, then `answer`.
    static void StartRectangle(CommandHarness& harness, std::int16_t kind,
                               const std::u16string& name,
                               std::function<void(forms::FormDriver&)> answer);

    // The name of the room data dialog of a kind.
    static std::string DialogName(std::int16_t kind);
    // The command of a kind.
    static std::int16_t CommandOf(std::int16_t kind);

private:
    // Starts the command, answers the master choice and the dialog; `enter` clicks the outline.
    template <class Enter> Room Make(const Options& options, bool rectangle, Enter&& enter);
    CommandHarness& m_harness;
};

} // namespace takeofftest
