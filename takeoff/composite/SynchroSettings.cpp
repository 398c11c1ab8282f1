// The input checks of the composite measurement dialog, one per member kind, and the rules of
// its typed fields that they read every box by.
#include "composite/SynchroSettings.h"

#include "figures/mdlCommonSlots.h"
#include "framework/FieldNumber.h"
#include "framework/FieldRanges.h"
#include "platform/runtime/Runtime.h"

#include <array>
#include <cmath>
#include <string_view>

namespace synchro {

std::vector<SynchroField> SynchroFields(std::int16_t decimals) {
    using FieldNumber::Rule;
    const double max = FieldRanges::MaxMillimetres;
    // A member's dimension in millimetres; 0 leaves a face out, a negative one would be taken
    // off the wall.
    const Rule side = Rule::ZeroOrMore().Range(0.0, max);
    // A height or length that multiplies a member's quantity, written in metres.
    const auto factor = [&](const char16_t* missing) {
        return Rule::Factor().WrittenWith(0.001, decimals).Range(0.0, max).WhenNoNumber(missing);
    };
    // The count of places: a whole number of at least 1 (a fraction is refused: the member and
    // the deduction would count another number of places than the one typed).
    const auto count = [](const char16_t* missing, const char16_t* invalid) {
        return Rule::Count().Range(1, 32767).WhenNoNumber(missing).WhenNotPositive(invalid).WhenNotWhole(
            invalid);
    };
    const char16_t* countMissing = u"個所に数値を入力して下さい。";
    const char16_t* countInvalid = u"個所の値が無効です。";
    // How many times the opening's width and height enter its perimeter: 0 or more; what is no
    // such number is corrected to 0, and said so.
    const auto times = [](const char16_t* invalid) {
        return Rule::ZeroOrMore().Range(0, 32767).WhenRefused(invalid);
    };
    return {
        // Column.
        {"txtSet(0)", 0, side},
        {"txtSet(1)", 0, side},
        {"txtSet(2)", 0, side},
        {"txtSet(3)", 0, count(countMissing, countInvalid)},
        // Beam.
        {"txtSet(5)", 0, side},
        {"txtSet(6)", 0, side},
        {"txtSet(7)", 0, side},
        {"txtSet(4)", 0, count(countMissing, countInvalid)},
        // Opening.
        {"txtWidth", 0,
         Rule::Factor()
             .Range(0.0, max)
             .WhenNoNumber(u"抱き巾の値が未入力です。")
             .WhenNotPositive(u"抱き巾の値が無効です。")},
        {"txtNum", 0, count(countMissing, countInvalid)},
        {"txtRect(0)", 0, times(u"Wの数値が無効です。数値は0に修正されます。")},
        {"txtRect(1)", 0, times(u"Hの数値が無効です。数値は0に修正されます。")},
        // Handrail wall, with its opening rows' W and H (mm) and count.
        {"txtSet(8)", 0, factor(u"手摺壁高の値が未入力です")},
        {"txtSet(9)", 0, Rule::ZeroOrMore().Range(0.0, max).WhenNoNumber(u"ｽﾗﾌﾞ厚の値が未入力です")},
        {"txtSet(11)", 0, factor(u"見付長の値が未入力です")},
        {"txtSet(10)", 0, count(u"個所の値が未入力です", u"個所の値が無効です")},
        {"vaSpread1(10)", 1, side},
        {"vaSpread1(10)", 2, side},
        {"vaSpread1(10)", 3, count(u"個所の値が未入力です", u"個所の値が無効です")},
        // Balcony: the wall thickness is taken off the floor's sides, 0 takes nothing off.
        {"txtSet(12)", 0, Rule::ZeroOrMore().Range(0.0, max).WhenNoNumber(u"壁厚の値が未入力です")},
        {"txtSet(13)", 0, count(u"個所の値が未入力です", u"個所の値が無効です")},
        // Roof parapet.
        {"txtHeight", 0, factor(u"パラペット高さの値が未入力です。")},
    };
}

namespace {

constexpr char16_t NoMember[] = u"部材データが未選択です。";
constexpr char16_t SlabNotBelowHeight[] = u"ｽﾗﾌﾞ厚は手摺壁高より小さい値を入力して下さい";
constexpr char16_t OpeningOverHeight[] = u"手摺開口のHは手摺壁高以下の値を入力して下さい";

// The boxes of one check, read by their declared rules.
class Boxes {
public:
    Boxes(std::int16_t decimals, std::vector<std::u16string>& messages)
        : m_fields(SynchroFields(decimals)), m_messages(messages) {}

    const FieldNumber::Rule& Rule(std::string_view control, int column = 0) const {
        for (const SynchroField& field : m_fields) {
            if (control == field.Control && column == field.Column) {
                return field.Rule;
            }
        }
        static const FieldNumber::Rule none = FieldNumber::Rule::Decimal().Range(0, -1);
        return none; // an undeclared box takes nothing
    }

    FieldNumber::Reading Read(std::string_view control, const std::u16string& text,
                              int column = 0) const {
        return FieldNumber::Read(text, Rule(control, column));
    }

    // A box is Missing when the members chosen do not need it and it holds no number (what it
    // holds then is left unused, as the kind leaves other kinds' boxes); any other text is read
    // by the box's rule: Refused with the rule's one message, or Accepted.
    enum class Typed { Missing, Accepted, Refused };
    Typed Box(std::string_view control, const std::u16string& text, bool needed, double& value,
              int column = 0) const {
        if (!needed && !runtime::IsNumeric(text)) {
            return Typed::Missing;
        }
        const FieldNumber::Reading reading = Read(control, text, column);
        if (!reading.Ok()) {
            m_messages.push_back(reading.Message);
            return Typed::Refused;
        }
        value = reading.Value;
        return Typed::Accepted;
    }

    // A count of places, always needed.
    bool Count(std::string_view control, const std::u16string& text, double& value) const {
        return Box(control, text, true, value) == Typed::Accepted;
    }

private:
    std::vector<SynchroField> m_fields;
    std::vector<std::u16string>& m_messages;
};
using Typed = Boxes::Typed;

// A chosen member measured by area (its unit decides, as for the measuring).
bool ByArea(const SynchroMember& member) {
    std::int16_t mode = 2;
    mdlCommon::GetUnitMeasureMode(member.sUnit, mode);
    return member.Chosen() && mode == 0;
}

bool CheckColumnOrBeam(const SynchroInputs& in, const Boxes& boxes, SynchroSettings& s,
                       std::vector<std::u16string>& messages) {
    const bool column = in.Kind == Column;
    const int box[4] = {column ? 0 : 5, column ? 1 : 6, column ? 2 : 7, column ? 3 : 4};
    const auto name = [](int i) { return "txtSet(" + std::to_string(i) + ")"; };
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        const std::u16string& text = in.txtSet[box[i]];
        // An empty box leaves its face out; a text that is no such dimension is refused.
        double v = 0.0;
        if (!text.empty() && boxes.Box(name(box[i]), text, true, v) == Typed::Refused) {
            return false;
        }
        s.dData[i] = v;
        any = any || v > 0.0;
    }
    if (!any) {
        messages.push_back(u"寸法値の入力が全て無効です");
        return false;
    }
    double count = 0.0;
    if (!boxes.Count(name(box[3]), in.txtSet[box[3]], count)) {
        return false;
    }
    s.dData[3] = count;
    if (!in.Grids[0].Chosen()) {
        messages.push_back(NoMember);
        return false;
    }
    s.nCode = in.Kind;
    s.bRect = true;
    s.Members = {in.Grids[0]};
    return true;
}

bool CheckOpening(const SynchroInputs& in, const Boxes& boxes, SynchroSettings& s,
                  std::vector<std::u16string>& messages, std::vector<std::string>* zeroed) {
    // The reveal width is needed by a reveal finish only: without one the opening is measured
    // alone, and the box is left as it is.
    const FieldNumber::Reading width = boxes.Read("txtWidth", in.txtWidth);
    if (width.Ok()) {
        s.dData[0] = width.Value;
    } else if (in.Grids[7].Chosen()) {
        messages.push_back(width.Message);
        return false;
    }
    double count = 0.0;
    if (!boxes.Count("txtNum", in.txtNum, count)) {
        return false;
    }
    s.dData[1] = count;
    // W and H: what is no factor (and more than a 16-bit whole number) is refused with the
    // words that it is corrected to 0; the box then shows the 0 the next OK takes.
    const char* names[2] = {"txtRect(0)", "txtRect(1)"};
    double whole[2] = {};
    for (int i = 0; i < 2; ++i) {
        const FieldNumber::Reading times = boxes.Read(names[i], in.txtRect[i]);
        if (!times.Ok()) {
            messages.push_back(times.Message);
            if (zeroed != nullptr) {
                zeroed->push_back(names[i]);
            }
            return false;
        }
        s.dData[2 + i] = times.Value;
        whole[i] = runtime::Round(times.Value);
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

bool CheckHandrailWall(const SynchroInputs& in, const Boxes& boxes, SynchroSettings& s,
                       std::vector<std::u16string>& messages) {
    const std::int16_t decimals = in.LengthTermDecimals;
    // Each dimension is needed by the members whose formula it enters: the height by both
    // faces and by a coping measured by area, the slab by the inner face, the front length
    // by a front face measured by area.
    const struct {
        const char* box;
        const std::u16string& text;
        bool needed;
    } dimensions[3] = {
        {"txtSet(8)", in.txtSet[8],
         in.Grids[0].Chosen() || in.Grids[1].Chosen() || ByArea(in.Grids[2])},
        {"txtSet(9)", in.txtSet[9], in.Grids[1].Chosen()},
        {"txtSet(11)", in.txtSet[11], ByArea(in.Grids[3])},
    };
    std::array<bool, 3> typed{};
    for (int i = 0; i < 3; ++i) {
        double value = 0.0;
        switch (boxes.Box(dimensions[i].box, dimensions[i].text, dimensions[i].needed, value)) {
        case Typed::Refused:
            return false;
        case Typed::Accepted:
            s.dData[i] = value;
            typed[static_cast<std::size_t>(i)] = true;
            break;
        case Typed::Missing:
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
    double count = 0.0;
    if (!boxes.Count("txtSet(10)", in.txtSet[10], count)) {
        return false;
    }
    s.dData[3] = count;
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
    // The opening cells: an empty W or H means no deduction term; a row with a finish reads
    // its cells by their rules and needs its count (a row of 0 places would measure nothing),
    // another row only the W and H numbers it holds, and counts nothing.
    std::array<double, 5> widths{}, heights{};
    std::array<std::int16_t, 5> parts{};
    for (int r = 0; r < 5; ++r) {
        const auto& cells = in.OpeningCells[r];
        const bool chosen = in.OpeningRows[static_cast<std::size_t>(r)].Chosen();
        double values[3] = {};
        for (int c = 0; c < 3; ++c) {
            if (c == 2 && !chosen) {
                continue; // a row without a finish counts nothing
            }
            if ((!cells[c].empty() || c == 2) &&
                boxes.Box("vaSpread1(10)", cells[c], chosen, values[c], c + 1) == Typed::Refused) {
                return false;
            }
        }
        widths[r] = values[0];
        heights[r] = values[1];
        parts[r] = static_cast<std::int16_t>(values[2]);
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

bool CheckBalcony(const SynchroInputs& in, const Boxes& boxes, SynchroSettings& s,
                  std::vector<std::u16string>& messages) {
    // The balcony's own finishes need the wall thickness.
    double v = 0.0;
    const bool needed = in.Grids[4].Chosen() || in.Grids[5].Chosen();
    const Typed thickness = boxes.Box("txtSet(12)", in.txtSet[12], needed, v);
    if (thickness == Typed::Refused) {
        return false;
    }
    if (thickness == Typed::Accepted) {
        s.dData[0] = v;
    }
    double count = 0.0;
    if (!boxes.Count("txtSet(13)", in.txtSet[13], count)) {
        return false;
    }
    s.dData[1] = count;
    if (!needed) {
        messages.push_back(NoMember);
        return false;
    }
    s.nCode = Balcony;
    s.bRect = in.BalconyRect;
    s.bRef = in.BalconyRef;
    s.Members = {in.Grids[4], in.Grids[5]};
    return true;
}

bool CheckRoofParapet(const SynchroInputs& in, const Boxes& boxes, SynchroSettings& s,
                      std::vector<std::u16string>& messages) {
    double v = 0.0;
    const Typed height = boxes.Box("txtHeight", in.txtHeight, in.Grids[8].Chosen(), v);
    if (height == Typed::Refused) {
        return false;
    }
    // No height of an earlier kind stands in for an empty box: a coping by area then meets
    // the height of 0 that the measuring refuses.
    s.dData[0] = height == Typed::Accepted ? v : 0.0;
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

bool CheckInput(const SynchroInputs& inputs, SynchroSettings& settings,
                std::vector<std::u16string>& messages, std::vector<std::string>* zeroed) {
    const Boxes boxes(inputs.LengthTermDecimals, messages);
    // Checked on a copy: a refused OK leaves what the last passed check stored.
    SynchroSettings checked = settings;
    bool passed = false;
    switch (inputs.Kind) {
    case Column:
    case Beam:
        passed = CheckColumnOrBeam(inputs, boxes, checked, messages);
        break;
    case Opening:
        passed = CheckOpening(inputs, boxes, checked, messages, zeroed);
        break;
    case HandrailWall:
        passed = CheckHandrailWall(inputs, boxes, checked, messages);
        break;
    case Balcony:
        passed = CheckBalcony(inputs, boxes, checked, messages);
        break;
    case Roof:
        passed = CheckRoofParapet(inputs, boxes, checked, messages);
        break;
    default:
        break;
    }
    if (passed) {
        settings = checked;
    }
    return passed;
}

} // namespace synchro
