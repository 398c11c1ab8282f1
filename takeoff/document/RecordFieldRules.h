// The rules of the record and settings fields an estimator fills, each declared once here, beside
// the record layouts whose widths they follow: a room's number, count, name, storey, place and
// heights; a finish item's codes, memo, height and factor and the formula of its row; a
// fitting's count and a count written into a formula; the room-name text height and font and the
// line widths of the settings area, which a room's own display attributes take too. Every writer
// of a field reads by its rule (FieldRules::Record for a dialog box or a grid column; the
// pastes and imports by the field itself), so that a value one way refuses is refused every way.
#pragma once

#include "framework/FieldRules.h"

#include <string>
#include <string_view>
#include <vector>

namespace RecordFieldRules {

// The greatest value a formula typed into a row may have, as the room dialog bounds a room's
// area and perimeter.
inline constexpr double MaxFormulaValue = 1e9;

// The room header.
const RecordFieldRule& RoomNo();        // 部屋NO: 0 to 9999
const RecordFieldRule& RoomPart();      // 個所: 0 to 999, whole
const RecordFieldRule& RoomName();      // 部屋名称
const RecordFieldRule& Storey();        // 階
const RecordFieldRule& PlaceName();     // 場所名称
const RecordFieldRule& CeilingHeight(); // 天井高 (mm; 0 is not known yet)
const RecordFieldRule& WoodHeight();    // 巾木高さ (mm; 0 is none)

// A finish item of the member master, of a room's item set and of a takeoff row.
const RecordFieldRule& ItemPartsCode();
const RecordFieldRule& ItemFinishCode();
const RecordFieldRule& ItemMemo();
const RecordFieldRule& ItemHeight(); // metres; 0 is none
const RecordFieldRule& ItemFactor(); // 0 is none
// A row's formula as typed: one line the row, its label and the output file keep.
const RecordFieldRule& Formula();

// The value of a row's formula: 0 or more, up to what a room's area or perimeter may be.
const RecordFieldRule& FormulaValue();
// The formula as it is written into the row, its label and the output file: full-width digits,
// point, operators and brackets as their ASCII forms, which the output file's readers take
// (other characters as typed).
std::u16string FormulaAsWritten(std::u16string_view typed);
// The message for a formula's value the row does not take (not finite, below 0, beyond the
// bound); empty when taken.
std::u16string FormulaValueRefusal(double value);

// A fitting's count (建具の個数) and a count written into a formula term (竪笠木's W and H).
const RecordFieldRule& FittingCount();
const RecordFieldRule& TermCount();

// The settings area, and a room's display attributes that stand in for them.
const RecordFieldRule& RoomNameTextHeight();
const RecordFieldRule& RoomNameFont();
const RecordFieldRule& LineWidth();

// Every field above, in this order.
const std::vector<const RecordFieldRule*>& All();


} // namespace RecordFieldRules
