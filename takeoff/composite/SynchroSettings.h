// What the composite measurement dialog hands its command: the member kind, its dimensions and
// count, the drawing method and the member rows (one finish each); and the input check that
// OK runs for each kind, kept apart from the widgets so that it can be reached without them.
#pragma once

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

// The check of OK for inputs.Kind. Messages are shown in order through `show`; the result
// says whether the dialog may close. What the check stores before failing stays stored in
// `settings` (its dData keeps what an earlier check gave, as the dialog's does).
bool CheckInput(const SynchroInputs& inputs, SynchroSettings& settings,
                std::vector<std::u16string>& messages);

// A count typed into a "箇所" box: a whole number from 1 to 32767. A fraction is refused, so
// that the quantity and the deduction can never round it differently.
bool ReadCount(const std::u16string& text, std::int16_t& count);

} // namespace synchro
