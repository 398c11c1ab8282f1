// The input checks of the composite measurement dialog, one per member kind.
#include "composite/SynchroSettings.h"

#include "figures/mdlCommonSlots.h"
#include "framework/FieldNumber.h"
#include "platform/runtime/Runtime.h"

#include <array>
#include <cmath>

namespace synchro {
namespace {

constexpr char16_t NoMember[] = u"部材データが未選択です。";
constexpr char16_t SlabNotBelowHeight[] = u"ｽﾗﾌﾞ厚は手摺壁高より小さい値を入力して下さい";
constexpr char16_t OpeningOverHeight[] = u"手摺開口のHは手摺壁高以下の値を入力して下さい";

bool Number(const std::u16string& text, double& value) {
    if (!runtime::IsNumeric(text)) {
        return false;
    }
    value = runtime::CDbl(text).ValueOr(0.0);
    return std::isfinite(value);
}

// A dimension box under the rule for numbers that enter quantities: Missing when it holds no
// number (the kind decides whether the member needs it), Refused with the rule's message when
// the number breaks the rule (it is never stored, needed or not), else Accepted.
enum class Typed { Missing, Accepted, Refused };

Typed Dimension(const std::u16string& text, const FieldNumber::Rule& rule, double& value,
                std::vector<std::u16string>& messages) {
    double number = 0.0;
    if (!Number(text, number)) {
        return Typed::Missing;
    }
    const FieldNumber::Reading reading = FieldNumber::Read(text, rule);
    if (!reading.Ok()) {
        messages.push_back(reading.Message);
        return Typed::Refused;
    }
    value = reading.Value;
    return Typed::Accepted;
}

// A chosen member measured by area (its unit decides, as for the measuring).
bool ByArea(const SynchroMember& member) {
    std::int16_t mode = 2;
    mdlCommon::GetUnitMeasureMode(member.sUnit, mode);
    return member.Chosen() && mode == 0;
}

// A whole 16-bit number typed as such; fractions and values beyond the type are refused.
bool Whole16(const std::u16string& text, double& value) {
    return Number(text, value) && value == std::floor(value) && value >= -32768.0 &&
           value <= 32767.0;
}

bool CheckColumnOrBeam(const SynchroInputs& in, SynchroSettings& s,
                       std::vector<std::u16string>& messages) {
    const bool column = in.Kind == Column;
    const int boxes[4] = {column ? 0 : 5, column ? 1 : 6, column ? 2 : 7, column ? 3 : 4};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        // 0 leaves a face out; a negative dimension would be subtracted from the wall.
        double v = 0.0;
        switch (Dimension(in.txtSet[boxes[i]], FieldNumber::Rule::ZeroOrMore(), v, messages)) {
        case Typed::Refused:
            return false;
        case Typed::Accepted:
            s.dData[i] = v;
            any = any || v > 0.0;
            break;
        case Typed::Missing:
            break;
        }
    }
    if (!any) {
        messages.push_back(u"寸法値の入力が全て無効です");
        return false;
    }
    const std::u16string& c = in.txtSet[boxes[3]];
    double count = 0.0;
    if (!Number(c, count)) {
        messages.push_back(u"個所に数値を入力して下さい。");
        return false;
    }
    std::int16_t n = 0;
    if (!ReadCount(c, n)) {
        messages.push_back(u"個所の値が無効です。");
        return false;
    }
    s.dData[3] = n;
    if (!in.Grids[0].Chosen()) {
        messages.push_back(NoMember);
        return false;
    }
    s.nCode = in.Kind;
    s.bRect = true;
    s.Members = {in.Grids[0]};
    return true;
}

bool CheckOpening(const SynchroInputs& in, SynchroSettings& s,
                  std::vector<std::u16string>& messages) {
    double width = 0.0;
    const bool widthNumber = Number(in.txtWidth, width);
    if (widthNumber && width > 0.0) {
        s.dData[0] = width;
    } else if (in.Grids[7].Chosen()) {
        messages.push_back(widthNumber ? u"抱き巾の値が無効です。" : u"抱き巾の値が未入力です。");
        return false;
    }
    double count = 0.0;
    if (!Number(in.txtNum, count)) {
        messages.push_back(u"個所に数値を入力して下さい。");
        return false;
    }
    std::int16_t n = 0;
    if (!ReadCount(in.txtNum, n)) {
        messages.push_back(u"個所の値が無効です。");
        return false;
    }
    s.dData[1] = n;
    const char16_t* invalid[2] = {u"Wの数値が無効です。数値は0に修正されます。",
                                  u"Hの数値が無効です。数値は0に修正されます。"};
    double whole[2] = {};
    for (int i = 0; i < 2; ++i) {
        double v = 0.0;
        // Beyond 16 bits the size cannot be carried on: it is corrected like any bad text.
        if (Number(in.txtRect[i], v) && runtime::Round(v) >= 0.0 && runtime::Round(v) <= 32767.0) {
            s.dData[2 + i] = v;
            whole[i] = runtime::Round(v);
        } else {
            messages.push_back(invalid[i]);
            s.dData[2 + i] = 0.0;
        }
    }
    if (whole[0] == 0.0 && whole[1] == 0.0) {
        messages.push_back(u"WとHの値を両方0にする事は出来ません。");
        return false;
    }
    s.nCode = Opening;
    s.bRect = in.OpeningRect;
    s.Members = {in.Grids[7]};
    return true;
}

// A dimension in mm as the formulas write it: in metres, rounded to the decimals.
double WrittenMetres(double mm, std::int16_t decimals) {
    return FieldNumber::AsWritten(mm / 1000.0, decimals);
}

bool CheckHandrailWall(const SynchroInputs& in, SynchroSettings& s,
                       std::vector<std::u16string>& messages) {
    using FieldNumber::Rule;
    const std::int16_t decimals = in.LengthTermDecimals;
    // Each dimension is needed by the members whose formula it enters: the height by both
    // faces and by a coping measured by area, the slab by the inner face, the front length
    // by a front face measured by area.
    const struct {
        const std::u16string& text;
        Rule rule;
        bool needed;
        const char16_t* missing;
    } dimensions[3] = {
        {in.txtSet[8], Rule::Factor().WrittenWith(0.001, decimals),
         in.Grids[0].Chosen() || in.Grids[1].Chosen() || ByArea(in.Grids[2]),
         u"手摺壁高の値が未入力です"},
        {in.txtSet[9], Rule::ZeroOrMore(), in.Grids[1].Chosen(), u"ｽﾗﾌﾞ厚の値が未入力です"},
        {in.txtSet[11], Rule::Factor().WrittenWith(0.001, decimals), ByArea(in.Grids[3]),
         u"見付長の値が未入力です"},
    };
    std::array<bool, 3> typed{};
    for (int i = 0; i < 3; ++i) {
        double value = 0.0;
        switch (Dimension(dimensions[i].text, dimensions[i].rule, value, messages)) {
        case Typed::Refused:
            return false;
        case Typed::Accepted:
            s.dData[i] = value;
            typed[static_cast<std::size_t>(i)] = true;
            break;
        case Typed::Missing:
            if (dimensions[i].needed) {
                messages.push_back(dimensions[i].missing);
                return false;
            }
            break;
        }
    }
    // The inner face is the height less the slab, as written: a slab as thick as the wall or
    // thicker leaves no inner face, and its formula would give 0 or less.
    if (in.Grids[1].Chosen() && typed[0] && typed[1] &&
        !(WrittenMetres(s.dData[0], decimals) > WrittenMetres(s.dData[1], decimals))) {
        messages.push_back(SlabNotBelowHeight);
        return false;
    }
    double v = 0.0;
    if (!Number(in.txtSet[10], v)) {
        messages.push_back(u"個所の値が未入力です");
        return false;
    }
    std::int16_t n = 0;
    if (!ReadCount(in.txtSet[10], n)) {
        messages.push_back(u"個所の値が無効です");
        return false;
    }
    s.dData[3] = n;
    bool any = false;
    for (int g = 0; g < 4; ++g) {
        any = any || in.Grids[g].Chosen();
    }
    for (const SynchroMember& row : in.OpeningRows) {
        any = any || row.Chosen();
    }
    if (!any) {
        messages.push_back(NoMember);
        return false;
    }
    // The opening cells: an empty W or H means no deduction term and an empty count 0, but
    // nothing negative enters the walls' formulas; a count is its cell's whole number.
    std::array<double, 5> widths{}, heights{};
    std::array<std::int16_t, 5> parts{};
    for (int r = 0; r < 5; ++r) {
        const auto& cells = in.OpeningCells[r];
        if (Dimension(cells[0], FieldNumber::Rule::ZeroOrMore(), widths[r], messages) ==
                Typed::Refused ||
            Dimension(cells[1], FieldNumber::Rule::ZeroOrMore(), heights[r], messages) ==
                Typed::Refused) {
            return false;
        }
        double count = 0.0;
        if (Dimension(cells[2], FieldNumber::Rule::Integer().NotNegative().Range(0, 32767), count,
                      messages) == Typed::Refused) {
            return false;
        }
        parts[r] = static_cast<std::int16_t>(count);
    }
    // An opening is cut out of the faces: one taller than the handrail wall is no opening in
    // it, and would take more off a face than the face holds.
    if (typed[0] && (ByArea(in.Grids[0]) || ByArea(in.Grids[1]))) {
        for (std::size_t r = 0; r < 5 && r < in.OpeningRows.size(); ++r) {
            if (in.OpeningRows[r].Chosen() && widths[r] != 0.0 && heights[r] > s.dData[0]) {
                messages.push_back(OpeningOverHeight);
                return false;
            }
        }
    }
    for (int r = 0; r < 5; ++r) {
        s.dWidth[r] = widths[r];
        s.dHeight[r] = heights[r];
        s.nPart[r] = parts[r];
    }
    s.nCode = HandrailWall;
    s.bRect = in.HandrailRect;
    s.bRef = in.HandrailRef;
    s.Members.assign(in.Grids.begin(), in.Grids.begin() + 4);
    s.Members.insert(s.Members.end(), in.OpeningRows.begin(), in.OpeningRows.end());
    return true;
}

bool CheckBalcony(const SynchroInputs& in, SynchroSettings& s,
                  std::vector<std::u16string>& messages) {
    double v = 0.0;
    // The wall thickness is taken off the floor's sides: 0 takes nothing off.
    switch (Dimension(in.txtSet[12], FieldNumber::Rule::ZeroOrMore(), v, messages)) {
    case Typed::Refused:
        return false;
    case Typed::Accepted:
        s.dData[0] = v;
        break;
    case Typed::Missing:
        if (in.Grids[4].Chosen() || in.Grids[5].Chosen()) {
            // The balcony's own finishes need the wall thickness.
            messages.push_back(u"壁厚の値が未入力です");
            return false;
        }
        break;
    }
    if (!Number(in.txtSet[13], v)) {
        messages.push_back(u"個所の値が未入力です");
        return false;
    }
    std::int16_t n = 0;
    if (!ReadCount(in.txtSet[13], n)) {
        messages.push_back(u"個所の値が無効です");
        return false;
    }
    s.dData[1] = n;
    if (!in.Grids[4].Chosen() && !in.Grids[5].Chosen()) {
        messages.push_back(NoMember);
        return false;
    }
    s.nCode = Balcony;
    s.bRect = in.BalconyRect;
    s.bRef = in.BalconyRef;
    s.Members = {in.Grids[4], in.Grids[5]};
    return true;
}

bool CheckRoofParapet(const SynchroInputs& in, SynchroSettings& s,
                      std::vector<std::u16string>& messages) {
    double v = 0.0;
    // The parapet's height is written in metres with the length term decimals.
    const Typed height = Dimension(
        in.txtHeight, FieldNumber::Rule::Factor().WrittenWith(0.001, in.LengthTermDecimals), v,
        messages);
    if (height == Typed::Refused) {
        return false;
    }
    if (height == Typed::Accepted) {
        s.dData[0] = v;
    } else if (in.Grids[8].Chosen()) {
        messages.push_back(u"パラペット高さの値が未入力です。");
        return false;
    } else {
        // No height of an earlier kind stands in for the empty box: a coping by area then
        // meets the height of 0 that the measuring refuses.
        s.dData[0] = 0.0;
    }
    if (!in.Grids[6].Chosen() && !in.Grids[8].Chosen() && !in.Grids[1].Chosen()) {
        messages.push_back(NoMember);
        return false;
    }
    s.nCode = Roof;
    s.bRect = in.RoofRect;
    s.bRef = in.RoofRef;
    s.Members = {in.Grids[6], in.Grids[8], in.Grids[1]};
    return true;
}

} // namespace

bool ReadCount(const std::u16string& text, std::int16_t& count) {
    double v = 0.0;
    if (!Whole16(text, v) || v < 1.0) {
        return false;
    }
    count = static_cast<std::int16_t>(v);
    return true;
}

bool CheckInput(const SynchroInputs& inputs, SynchroSettings& settings,
                std::vector<std::u16string>& messages) {
    switch (inputs.Kind) {
    case Column:
    case Beam:
        return CheckColumnOrBeam(inputs, settings, messages);
    case Opening:
        return CheckOpening(inputs, settings, messages);
    case HandrailWall:
        return CheckHandrailWall(inputs, settings, messages);
    case Balcony:
        return CheckBalcony(inputs, settings, messages);
    case Roof:
        return CheckRoofParapet(inputs, settings, messages);
    default:
        return false;
    }
}

} // namespace synchro
