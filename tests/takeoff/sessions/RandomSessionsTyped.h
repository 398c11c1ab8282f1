// Values typed into dialog fields, and a plan imported from a picture right after a first
// start: what the random sessions draw for them (see RandomSessions.h), apart from the session.
#pragma once

#include "RandomSessions.h"

#include <filesystem>
#include <random>
#include <string>

namespace sessiontest {

// The dialogs a typed value goes into, by the action's A.
enum class TypedDialog {
    BaseData,     // 基本情報
    RoomDefine,   // the room dialog of 内部部屋定義, a new room in a free slot
    RoomDataEdit, // 部屋データ修正 of room R
    Settings,     // 環境設定 from room R's list
    NoteEdit,     // 注記編集 of the R-th room label or fitting mark
    CommentPut,   // コメント配置 in drafting cell R
    CommentEdit,  // コメント編集 of the R-th comment, room label or fitting mark
    MasterDetail, // the member master's detail of master R, its R-th row
    ExportScale,  // 外部出力's scale, 1/Text
};
constexpr int TypedDialogCount = 9;
const char* TypedDialogName(int a);

// A typed value action: a dialog, a field of it and a value of the one table of good and bad
// values, drawn from the typed values' own stream.
Action DrawTypedValue(std::mt19937_64& rng);
// The value for a log: its first characters, with tabs and line breaks shown as escapes.
std::string ShownValue(const std::u16string& value);
// The value as a C++ literal's contents (tabs and line breaks escaped).
std::string EscapedValue(const std::u16string& value);

// The picture of a first import: the plan's rooms at their slots and a reference line below
// them, drawn at a scale that puts them where the session enters them once the scale is
// corrected on that line (the picture imported at its default size and corrected about the
// middle of the view).
struct ScanPicture {
    // A small black-and-white scan: the drawing keeps the picture, and every save and reopen
    // writes and reads it again.
    static constexpr int Width = 800; // pixels
    static constexpr int Height = 500;
    static constexpr double MmPerPixel = 120.0;
    // Where the picture's pixel (0, 0) corner lands on the corrected sheet (its top left is
    // (Left, Top)); and the reference line, in millimetres of the plan.
    static constexpr double Left = -47760.0;
    static constexpr double Bottom = -29850.0;
    static constexpr double LineY = -3000.0;
    static constexpr double LineX1 = 0.0;
    static constexpr double LineX2 = 36000.0;
    // The pixel of a point of the plan.
    static double PixelX(double x) { return (x - Left) / MmPerPixel; }
    static double PixelY(double y) { return Height - (y - Bottom) / MmPerPixel; }
};
// Writes the picture of the plan (rooms at the slots given) as a BMP; false when it cannot.
bool WriteScanPicture(const Plan& plan, const std::filesystem::path& file,
                      double (*slotX)(int), double (*slotY)(int));

} // namespace sessiontest
