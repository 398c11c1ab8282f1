// What the composite measurement dialog hands its command: the member kind, its dimensions and
// count, the drawing method and the member rows (one finish each); and the input check that
// OK runs for each kind, kept apart from the widgets so that it can be reached without them.
#pragma once

#include "framework/FieldNumber.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace synchro {

// The member kinds, in the order of the dialog's kind options.
enum Kind : std::int16_t {
    Column = 0,
    Beam = 1,
    Opening = 2,
    HandrailWall = 3,
    Balcony = 4,
    Roof = 5
};

// One member row: one finish to be measured. Chosen when its finish code is not empty.
struct SynchroMember {
    std::int16_t nDetailNumber = 0;
    std::u16string sPartsCode;
    std::u16string sFinishCode;
    std::u16string sMemo;
    std::u16string sAutoOperation;
    std::u16string sFormulaArea;
    std::u16string sPlace;
    std::u16string sMaterial;
    std::u16string sStanderd;
    std::u16string sUnit;

    bool Chosen() const { return !sFinishCode.empty(); }
};

struct SynchroSettings {
    std::int16_t nCode = 0;
    std::array<double, 6> dData{};
    bool bRect = false;
    std::vector<SynchroMember> Members; // nSize rows
    std::array<double, 6> dWidth{};
    std::array<double, 6> dHeight{};
    std::array<std::int16_t, 6> nPart{};
    bool bRef = false;

    std::int16_t nSize() const { return static_cast<std::int16_t>(Members.size()); }
};

// Everything the check reads from the dialog: the box texts, the option states, the chosen
// finish of each finish grid (0 to 9) and the handrail-opening rows (1 to 5 at 0 to 4, with
// the W, H and count cells as typed).
struct SynchroInputs {
    std::int16_t Kind = 0;
    std::array<std::u16string, 14> txtSet; // txtSet(0) .. txtSet(13)
    std::u16string txtWidth;
    std::u16string txtNum;
    std::array<std::u16string, 2> txtRect; // W, H
    std::u16string txtHeight;
    bool OpeningRect = true;  // optInspect2(0)
    bool HandrailRect = true; // optArea(0)
    bool BalconyRect = true;  // optArea2(0)
    bool RoofRect = true;     // optInspect(0)
    bool HandrailRef = false; // optRef(0)
    bool RoofRef = false;     // optRef(1)
    bool BalconyRef = false;  // optRef(2)
    std::array<SynchroMember, 10> Grids;
    std::array<SynchroMember, 5> OpeningRows;
    std::array<std::array<std::u16string, 3>, 5> OpeningCells; // W, H, count
    // The drawing's decimals of length terms: the handrail wall's dimensions are written in
    // metres with them.
    std::int16_t LengthTermDecimals = 2;
};

// A typed field of the dialog and its rule: a box by its name in the dialog ("txtSet(8)"), or a
// column of the handrail-opening list ("vaSpread1(10)", column 1 to 3). Each member kind has
// boxes of its own, so the rules differ by kind; the heights written into the handrail wall's
// and the roof parapet's formulas must still show there with the drawing's length term decimals.
// The dialog declares these where it builds its boxes, and the check reads every box by them.
struct SynchroField {
    const char* Control;
    int Column;
    FieldNumber::Rule Rule;
};
std::vector<SynchroField> SynchroFields(std::int16_t lengthTermDecimals);

// The check of OK for inputs.Kind. A refusal gives one message, and the dialog stays open; a
// passed check stores what it read into `settings` (its dData keeps what an earlier check gave
// where the kind reads no box), a refused one stores nothing. A W or H of the opening that is
// no factor is refused with the message that it is corrected to 0: its box is named in
// `zeroed`, for the dialog to show the 0 that the next OK then takes.
bool CheckInput(const SynchroInputs& inputs, SynchroSettings& settings,
                std::vector<std::u16string>& messages, std::vector<std::string>* zeroed = nullptr);

} // namespace synchro
