// Random estimator sessions: from a seed, a small plan entered through the room commands and a
// run of estimator actions (rooms, the list's range posting and typed cells, row deletes,
// fittings, room moves and deletes, Esc in the middle of a command, Undo, Redo, save and
// reopen, the automatic takeoff), each driven through the commands and their dialogs as a user
// drives them. After every action the takeoff audit runs; Undo and Redo must give back the
// drawing each step left; at the end as many Undos as changing actions give back the plan (the
// same drawing and output file) and as many Redos the end, and a save and reopen keeps the
// list, the labels and the output file.
//
// Actions are data: a kind and its parameters, resolved against the drawing when they run (the
// n-th room, a fraction of its width), so a sequence replays exactly and still means something
// when a shrinker drops actions before it. An action whose precondition does not hold (no room,
// nothing to undo) is skipped on replay; the generator draws another in its place.
//
//     const sessiontest::Outcome o = sessiontest::RunSeed(12345);
//     if (o.Failed) std::cout << sessiontest::Report(12345, sessiontest::Shrink(12345, o));
#pragma once

#include "RandomSessionsShared.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace sessiontest {

// One room of the plan: its shape in a slot of the sheet.
struct PlanRoom {
    enum Shape { Rectangle, LShape, Arc, Hole };
    Shape Kind = Rectangle;
    int Slot = 0;        // 0 to SlotCount - 1
    double Width = 6000; // mm
    double Height = 5000;
};

struct Plan {
    std::vector<PlanRoom> Rooms;
    // The plan's walls get the height 2.4 typed in the list after the rooms are made, as an
    // estimator types it first. False: the plan as the sessions drew it before, which the
    // older scenarios replay.
    bool WallHeights = true;
    // The data folder as the program installs it (its catalogue, masters, HATCH.INI, mark
    // parts and drawing defaults); false: the test catalogue with a second finish of each
    // part and a dense hatch pattern, which the older scenarios replay.
    bool Shipped = false;
    // The drawing made an elevation by its basic information before its rooms (the
    // elevations of walls, as rectangles) are entered; its walls get no typed height.
    bool Elevation = false;
    // ---- Rooms that share sides ----
    // Offices side by side along a corridor (the corridor first), made before the slot rooms,
    // which then keep the upper row's slots; empty: none. The reference option (system.ini's
    // RefOption) the plan sets by 参照計測設定 before its rooms: 0 or 1; -1 as installed.
    std::vector<shared::Room> Shared;
    int RefOption = -1;
    // The catalogue has miscellaneous items of area, length and count (the shipped one its
    // area item alone): the seeds that define miscellaneous areas.
    bool MiscItems = false;
    // The plan starts as a new user's first one: the program folder emptied and installed
    // afresh, a picture of the plan imported, named in 基本情報, its scale corrected on its
    // reference line and saved; its rooms are then entered over the picture.
    bool FirstImport = false;
};

enum class Kind {
    NewRoom,     // a room of shape A in a free slot, B x C mm
    ListRange,   // 拾い設定 on part A of room R: range B (0 rectangle, 1 line) at fractions U..Z
    ListType,    // height (B 0) or factor (B 1) typed on part A's row of room R: Text
    RowDelete,   // part A's B-th measured row of room R deleted from the list
                 // (A 8 to 11: of any part)
    FitPlace,    // a door on the bottom wall of room R at fraction U
    FitDelete,   // the A-th fitting deleted
    RoomDelete,  // room R deleted
    RoomMove,    // room R moved to a free slot (the A-th free one)
    EscMid,      // Esc in the middle of command A (0 room, 1 list range, 2 fitting, 3 move)
    Undo,
    Redo,
    SaveReopen,  // saved, then opened again
    AutoTakeoff, // the automatic takeoff
    RowClear,    // part A's B-th measured row of room R cleared from the list
                 // (A 8 to 11: of any part)
    RowCopy,     // part A's B-th measured row of room R copied in the list
                 // (A 8 to 11: of any part)
    FormulaPaste, // part A's measured formula of room R copied and pasted onto part B's row
    Opening,     // an opening of its own row on room R's measured wall, U..W along its longest
                 // side, Text high
    FitMove,     // the A-th fitting moved to fraction U of a wall line of its room
    FitCopy,     // the A-th fitting copied to fraction U of a wall line of its room
    RoomCopy,    // room R copied and pasted into a free slot (the A-th free one)
    RoomTurn,    // room R turned a quarter and moved into a free slot (the A-th free one)
    RoomTakeoff, // the room takeoff by reference lines on room R: skirting (A 0) or wall (A 1,
                 // where its row has a height), the outline's lines picked by the bits of B
    SaveAs,      // 名前を付けて保存 under name A of a few in the session's folder; the session
                 // goes on with that file
    AreaChange,  // the room area change on room R by a rectangle: added along its right side
                 // (A 0, V..Z up it, 1 + U m out), a hole cut wholly inside (A 1, U..W across, V..Z
                 // up) or a notch cut from its bottom side (A 2, U..W across, Z up)
    Renumber,    // the room number batch edit: every row numbered (A 0), or on room R's row a
                 // number (A 1), a name (A 2) or a count (A 3) typed, the B-th of a few
    RoomDataEdit, // the room data edit of room R: its name (A 0), ceiling height (A 1) or
                 // count (A 2) typed, the B-th of a few
    ItemCopy,    // the items of the parts in the bits of B + 1 copied from another room's list
                 // (the A-th other room) and pasted into room R's list
    FinishChange, // 仕上げ変更 of part A % 4's B-th measured row of room R to part (A / 4) % 4's
                  // finish A / 16 % 2 (001, 002); with A / 32 odd the same change by 拾い変更
                  // on the drawing (its B-th item of that part), refused for another kind
    Offset,      // the list's offset posting on part A's row of room R: the room's outline
                 // offset as a whole by Text mm, the inner (B 0) or outer (B 1) side taken
    Composite,   // a composite measurement on room R by range: handrail walls with an opening
                 // along U..W, V..Z (A 0) or a balcony over that rectangle (A 1), in the
                 // finishes of row B % 2 + 1
    // Typed formulas in the takeoff list:
    FormulaType, // Text typed into the formula cell of part A's B-th measured row of room R
                 // (A 8 to 11: of any part): "@" in it stands for the row's formula as the list
                 // shows it, a leading "^" replaces only the formula's first term (its terms
                 // after it, the deductions, stay); a formula the list refuses (negative,
                 // unreadable) must leave the drawing as it was
    // Drafting aids on the takeoff drawing, and the side correction:
    SideCorrect,   // a new rectangle room U x V in a free slot, side A % 4 corrected by W m
                   // (値の修正) in the room definition
    CommentPut,    // コメント配置 of Text in drafting cell R (A even) or over room R (A odd),
                   // with a leader when B % 3 == 0
    CommentEdit,   // コメント編集 of the A-th comment, room label or fitting mark: Text (B 0),
                   // scale 2 (1) or 0.5 (2), moved (3), Text and moved (4)
    CommentDelete, // コメント削除 of the A-th element of the comments' layer (B % 3 == 0), of
                   // the A-th formula label (1), or by a window over drafting cell R (2)
    NoteEdit,      // 注記文字修正 of the A-th room label or fitting mark, as CommentEdit's B
    Legend,        // 凡例配置 over the fractions U..W, V..Z of drafting cell R
    FormulaHide,   // 計算式非表示 of the A-th shown formula label (and the next one, B odd)
    FormulaShow,   // 計算式表示
    AuxLine,       // a chain of auxiliary lines in drafting cell R (A even) or across room R
                   // (A odd), through U,V and W,Z (and W,V when B is odd)
    AuxDelete,     // 補助線削除 of the A-th auxiliary line
    WindowDelete,  // 削除 by a window over drafting cell R (A % 3 < 2) or around room R
    // The older list, the drawing's decimals and the layer display:
    OlderFormula, // in the older list, part A's B-th row of room R (A 8 to 11: any part, an
                  // opening's among them) given the formula Text: typed over it, or added to it
                  // when Text starts with "+" or the row deducts something (a negative or
                  // unreadable one is refused and the row keeps its formula)
    OlderDelete,  // 削除 in the older list of part A's B-th row of room R; キャンセル at its
                  // question when U < 0.3; the question about figures measured with other rows
                  // answered Yes when V < 0.5
    OlderLayerSet, // in the older list, part A's B-th row of room R moved to layer set
                   // 1 + Z * 5 (1 to 5) by its 表示 drop-down
    OlderDrawCheck, // 図面確認 in the older list of part A's B-th row of room R, ended by a click
                    // (U < 0.5) or Esc
    Decimals,     // 環境設定 from room R's list: the area (A 0), area term (A 1), length (A 2) or
                  // length term (A 3) decimals set to Text
    LayerView,    // the takeoff layer set A % 3 + 1 hidden, or shown again when it is hidden, by
                  // the 画層表示設定 of room R's older (B 0) or newer (B 1) list
    // Counting by location clicks and click measuring:
    CountRow,    // room R's first count item (060) copied and pasted in its own list: one more
                 // count row (while it has fewer than three)
    Count,       // 拾い設定 by location clicks on room R's count rows in the bits of A % 3 + 1
                 // (the first, the second), B % 4 + 1 clicks from U across at V up, the last
                 // taken back by F8 (W >= 0.7), Enter; the confirmation ended by 終了 with the
                 // count formula Text typed (when not empty), or by キャンセル (Z >= 0.85)
    MarkChange,  // the mark dialog of room R's (A % 3)-th count row (a double-click in its
                 // ﾊｯﾁﾝｸﾞ cell): mark B % 10 + 1 and colour (A / 3) % 8 chosen, OK; Cancel
                 // (U < 0.25)
    ClickMeasure, // クリック計測 on room R's row of part A % 5 (floor, skirting, wall, ceiling,
                  // count), the (A / 5)-th of the part: B % 4 + 1 clicks from U across at V
                  // up, the last taken back by F8 (W >= 0.7), Enter
    // ---- Elevation drawings and the offset by picked lines ----
    ElevWall,    // on an elevation: 仕上拾い of room R's wall by a rectangle, the whole
                 // elevation (A % 3 == 0) or U..W across and V..Z up, finish B % 2 + 1
    ElevColumn,  // on an elevation: a composite column inside room R's (A / 2)-th wall figure,
                 // from U across, the wall's height (Z >= 0.5) or Z of it, width by B / 2 % 3
    ElevOpening, // on an elevation: a composite opening inside room R's (A / 2)-th wall figure
                 // at U across and V up, its size by B / 2 % 3, its reveal in finish B % 2 + 1
    ElevFitting, // on an elevation: fittings placed on room R's A-th wall figure by the
                 // elevation command, count B % 2 + 1, at U (and W, A / 2 odd), a window at V
                 // up on the shipped data (B / 2 odd), else a door
    OffsetLines, // the list's offset posting on part A's unmeasured row of room R by picked
                 // lines with their own amounts (the first Text): reference lines (B even) or
                 // the outline's lines per line (B odd), inside (B / 2 even) or outside; a
                 // length row a run of the outline's lines (from U * 20, W * 20 + 1 of them)
    // ---- Elevations of two and three storeys, the same member on each ----
    ElevStorey,  // on an elevation: storey A of B (2 or 3) of room R, a band as wide as the
                 // room, measured by 仕上拾い as a wall row of its own (finish 1)
    ElevStoreyMember, // on an elevation: on the wall figure of storey A of B % 10 of room R a
                 // member of kind B / 10 % 10 (a composite opening, column or beam, or a list
                 // opening 開口+別計上 on the storey's wall row), size B / 100 % 3, at U across
                 // and V up: the same B, U and V on each storey write the same term on each
    ElevStoreyDelete, // on an elevation: the row of the member of kind B / 10 % 10 on storey A of
                 // B % 10 of room R deleted in the list (B / 1000 even) or in the older list
    // ---- Rooms that share sides (offices along a corridor) ----
    SharedRefList, // the list's 参照計測 on room R's row of part A % 3 (floor, skirting, wall with
                   // a height): all the room's sides for the floor, else the sides in the bits of
                   // B and the first; a side another room shares clicked 1 + (B / 64) % 3 times,
                   // where several lines lie taking the one offered first (U < 0.5) or the
                   // room's own
    SharedTakeoff, // the room takeoff (the tool bar's 拾い設定) by reference lines on room R's
                   // skirting (A 0) or wall (A 1, where its row has a height), the sides picked
                   // as SharedRefList's
    SharedDoor,    // a door WD1 on the A-th piece of wall room R shares with another room, at U
                   // along it, opening into room R (B even) or the other: by 建具複壁 through
                   // both rooms' walls (B / 2 even) or by 建具 (odd); where the pick offers
                   // both rooms' walls (候補選択), the first (A / 4 even) or the next taken
    // ---- Formula labels placed and edited, and the edits that follow one another ----
    // (drawn as short sequences of their own: the decimals changed and changed back with Undo
    // and Redo between, a row given a height or factor and its label placed from both lists,
    // a room made with a side corrected and then changed in its area, data and place; in
    // these a negative R is the newest live room, the one of the highest record number)
    FormulaPlace, // 計算式配置 of room R's B-th measured row of part A % 6 (floor, skirting,
                  // wall, ceiling, count, any part) from the list (Z < 0.5) or the older list,
                  // at U across and V up the room, with a leader (W >= 0.5) or by Enter
    LabelEdit,    // コメント編集 of the A-th formula label (B / 5 even) or room label (B / 5 odd)
                  // as CommentEdit's B % 5; a formula label keeps its text (it shows its row)
    // ---- Rooms with holes and additions, outside areas and miscellaneous areas ----
    // (R below: the R-th of the outside and miscellaneous areas and the rooms with a hole, R
    // 1000 the newest room)
    AreaDefine,  // the area command of kind A % 3 (0 room, 1 雑領域定義, 2 外部領域定義) in a free
                 // slot (the R-th free one), U x V mm, outline A / 3 % 3 (0 a rectangle by its
                 // corners, 1 the rectangle as a point row, 2 an L); through the dialog's
                 // 加算・減算 the changes B % 5 (0 none, 1 a hole, 2 two holes, 3 a piece added on
                 // the right, 4 a piece added and a hole), entered as point rows (the other
                 // way round when B / 5 is odd), placed by B / 10 % 5 and B / 50 % 5; then OK,
                 // or its own takeoff of the first item by range from its corner to W, Z (W > 0)
    AreaTakeoff, // the room takeoff (仕上拾い) on area R: of a miscellaneous area its item B % 3 + 1,
                 // else finish B % 2 + 1 of the floor, skirting or ceiling (A % 3), by range at
                 // U..W, V..Z (all of the area's extent when A / 3 is odd): an area by a
                 // rectangle, a length by a line, a count by clicks
    AreaRow,     // on area R's B-th row: A % 8 0 ticked and posted by range in the list, as
                 // AreaTakeoff measures (all of the extent when A / 8 is odd), 1 クリック計測, 2 Text
                 // typed as its formula (FormulaType), 3 deleted (RowDelete), 4 Text given in the
                 // older list (OlderFormula), 5 deleted there (OlderDelete), 6 the offset posting
                 // of the floor (B even) or ceiling row by Text mm (Offset, side B / 2 % 2), 7 the
                 // room takeoff of the skirting by reference lines, a hole's among them
    // ---- Typed values: the one table of good and bad values typed into dialog fields ----
    TypedValue,  // Text typed into the (B % the shown ones)-th field of dialog A % 9 (see
                 // TypedDialog in RandomSessionsTyped.h), reached through its command; a
                 // refused value must change nothing, a taken one read back
    // ---- The automatic save firing during a session ----
    AutoSave,    // the automatic save's turn between two actions: asks nothing, changes nothing
                 // in the view and records no undo step; the file it wrote is the drawing and
                 // loads again (A odd: reopened, the session goes on from it)
    // ---- The view at its limit (RandomSessionsViewLimit.inc) ----
    ZoomOutLimit, // 縮小 about room R until the view grows no more, audited there, then saved
                  // and reopened; the view given back after
    // ---- Items pasted from clipboard text edited outside the program ----
    ItemPaste,   // the lines of Text put on the clipboard and pasted by 項目貼付 into room R's
                 // list: the lines in the bits of A taken as rows, those in the bits of B
                 // refused with the paste's message (see RandomSessionsItemPaste.h)
    // ---- Undo steps in the takeoff list (RandomSessionsSteps.h) ----
    ListEdits,   // two or three cells (memo, factor, height by A) typed on room R's rows of the
                 // parts from B on in one showing of its list, each then undone and redone one
                 // by one
    UndoMidRun,  // UNDO pressed in the middle of a measuring run of kind A % 3 (the list's
                 // 拾い設定, its クリック計測, the room's 拾い設定) on room R after its first pick
                 // at U across and V up: the run ends and the step before it is taken back
    // ---- Sources across their wall's edge, and shape copies (RandomSessionsPlacement) ----
    PlaceAcross, // a source of kind A % 4 (composite column, composite opening, elevation
                 // fitting, list opening) centred on edge B % 4 of room R's (A / 4)-th wall
                 // figure at U along it; on a plan a door by 建具 on a wall line's end
    ShapeCopy,   // 柱・梁型コピー of room R's A-th column to room R + B % 9's wall (B / 9): at
                 // U, V (B / 9 % 3 == 0), over the shape itself (1), onto a source there (2)
};

struct Action {
    Kind What = Kind::Undo;
    int Room = 0; // the ordinal of a room among the live rooms, taken modulo their count
    int A = 0;
    int B = 0;
    double U = 0.0, V = 0.0, W = 0.0, Z = 0.0;
    std::u16string Text;
};

// The action as C++ that builds it, for a scenario test; and as words.
std::string Code(const Action& a);
std::string Describe(const Action& a);

// What a run gave.
struct Outcome {
    bool Failed = false;
    int FailedAt = -1;           // the index of the action after which it failed; -1 at the end
    std::string Message;         // what failed
    std::vector<Action> Actions; // the actions as drawn (generated run) or as given (replay)
    std::vector<std::string> Log; // one line per action: what it did, or why it was skipped
};

// The older plan of a seed (see Replay).
Plan PlanOf(std::uint64_t seed);

// Kinds the generator draws no more (a fault they reach is still open); empty: none.
void LeaveOut(std::vector<Kind> kinds);
// A generated session of the seed: its actions are drawn as it runs.
Outcome RunSeed(std::uint64_t seed);
// The given actions replayed on the plan of the seed, stopping at the first failure; with
// wallHeights false on that plan without the heights typed. With current false on the older
// plan (the test catalogue, round sizes), which the older scenarios replay; with current true
// on the plan a generated run of the seed draws now (most seeds on the shipped data folder,
// sizes that round at the last decimal).
Outcome Replay(std::uint64_t seed, const std::vector<Action>& actions, bool wallHeights = true,
               bool current = false);
// The plan a generated run of the seed draws now (see ReplayGenerated).
Plan GeneratedPlanOf(std::uint64_t seed);
// The given actions replayed on the plan a generated run of the seed draws now: Replay's
// current plan, begun by a first import from a picture where the seed draws one (the older
// scenarios' seeds replay their plans without it).
Outcome ReplayGenerated(std::uint64_t seed, const std::vector<Action>& actions);
// The shortest list of the failing run's actions that still fails (actions dropped one at a
// time, then in halves, while the replay still fails); `budget` bounds the replays.
std::vector<Action> Shrink(std::uint64_t seed, const Outcome& failed, int budget = 200);
// The seed, the message and the actions, ready to paste into a scenario test.
std::string Report(std::uint64_t seed, const Outcome& failed, const std::vector<Action>& shrunk);

} // namespace sessiontest
