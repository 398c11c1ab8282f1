// Small pieces the reference-line input of the composite measurement shares between its
// handrail, balcony and roof modes: rounding to a drawing setting, evaluating a built formula
// into a quantity, the point-list value form and reading a picked line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;

namespace synchroref {

// Drawing settings holding the number of decimals.
inline constexpr std::int32_t AreaDecimals = 26;
inline constexpr std::int32_t AreaTermDecimals = 28;
inline constexpr std::int32_t LengthDecimals = 30;
inline constexpr std::int32_t LengthTermDecimals = 32;

// Measure modes of a member row by its unit.
inline constexpr std::int16_t AreaMode = 0;
inline constexpr std::int16_t LengthMode = 1;
inline constexpr std::int16_t CountMode = 2;

// The value with the decimals of the drawing setting (exact for a setting other than 2 to 4).
double Round(DocumentControl& doc, double value, std::int32_t field);
// The shortest decimal text of a number, as formulas carry it.
std::u16string Text(double value);
// The formula's value rounded to the decimals of `field`; 0 when the evaluator refuses it, so a
// quantity never keeps the value of an earlier formula.
double Evaluate(DocumentControl& doc, const std::u16string& formula, std::int32_t field);
// The point-list value form: shows the values, gives back the corrected ones and, with check
// boxes, each row's tick (index 1 onwards). True when the user confirmed.
bool AskValues(std::vector<double>& values, const std::u16string& caption, bool withChecks,
               std::vector<std::int16_t>* checks = nullptr);
// The end points of a line element; false for anything else.
bool LineEnds(DocumentControl& doc, std::int32_t element, double& x1, double& y1, double& x2,
              double& y2);
// The length in metres of a picked line (a room line's corrected length where it has one);
// 0 for an element that is not a line.
double LineLengthMetres(DocumentControl& doc, std::int32_t element);

// The picked chain as an outline: the listed lines, and for an open chain a temporary line
// between its free ends appended (its number in `closing`, else 0). False when the lines
// cannot bound a region: fewer than two of them, or a closing line that could not be drawn.
bool MakeOutline(DocumentControl& doc, bool closed, const std::array<double, 4>& ends,
                 std::vector<std::int32_t>& outline, std::int32_t& closing);
// Copies of the outline lines in place with the current attributes on the current layer; the
// temporary closing line (when not 0) is deleted, its copy stays. Empty when a copy failed.
std::vector<std::int32_t>
CopyOutline(DocumentControl& doc, const std::vector<std::int32_t>& outline, std::int32_t closing);

// Whether the balcony floor keeps an area inside its handrail walls, as its formula writes
// it: each factor of the floor's area formula ("L-t*2" and "S-t" of a rectangle, "A-(Lh*t)"
// of a point row) is above 0 at the area decimals. Walls as thick as the balcony would give
// the floor 0, or a positive area from two negative factors. Both the range and the
// reference input ask it before anything is drawn.
bool BalconyFloorLeft(DocumentControl& doc, const std::vector<std::u16string>& factors);
inline constexpr char16_t NoBalconyFloor[] =
    u"壁厚がバルコニーの寸法以上のため、バルコニー床の面積が0以下になります。";

// Whether the handrail wall's faces keep an area after their openings: each face's area
// formula (empty where the face is not measured by area) is 0 or more at the area decimals.
bool RailFacesLeft(DocumentControl& doc, const std::vector<std::u16string>& faceFormulas);
inline constexpr char16_t OpeningsOverFace[] = u"手摺開口の合計が手摺壁の面積を超えています。";

inline constexpr char16_t NoOutline[] = u"選択した線分で範囲を閉じることができません。";
inline constexpr char16_t NoHatch[] = u"範囲内にハッチングを作成できません。";
inline constexpr char16_t NoRoomRecord[] = u"部屋の情報が読み込めません。";

} // namespace synchroref
