// The labels of takeoff rows kept in step with the rows' formulas and quantities.
#include "figures/mdlCommonRowLabels.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonSlots.h"
#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace mdlCommon {

std::span<const std::int32_t> RowKeyPositions() {
    static const std::array<std::int32_t, TakeoffSlotLayout::SlotCount + 1> positions = [] {
        std::array<std::int32_t, TakeoffSlotLayout::SlotCount + 1> p{};
        p[0] = RoomRecordLayout::nRecNum.Position;
        for (std::int32_t k = 0; k < TakeoffSlotLayout::SlotCount; ++k) {
            p[static_cast<std::size_t>(k) + 1] =
                TakeoffSlotLayout::nDetailNum.Position + TakeoffSlotLayout::SlotOffset(k);
        }
        return p;
    }();
    return positions;
}

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

constexpr std::int16_t StringType = 11;
// A label keeps its row's detail number here (beside the room record number at 0).
constexpr std::int32_t LabelDetailPosition = 2;

// Whether the layer is one of the takeoff layers, each layer asked once per scan.
class TakeoffLayers {
public:
    bool Holds(std::int16_t layer) {
        auto it = m_known.find(layer);
        if (it == m_known.end()) {
            const std::int16_t kind = mdlDevelopTools::GetTakeoffKindByLayerNo(layer);
            it = m_known.emplace(layer, kind >= 0 && kind <= 2).first;
        }
        return it->second;
    }

private:
    std::map<std::int16_t, bool> m_known;
};

// 長さの式は合計する (1: sums in a label's formula are shown as their totals).
constexpr std::int32_t SumLengthFormulas = 700;

std::u16string Fixed(double value, std::int16_t decimals) {
    const std::u16string pattern = GetDecimalFormat(decimals);
    return pattern.empty() ? FormulaNumber(value) : runtime::Format(value, pattern);
}

struct RowPlace {
    std::int32_t element = 0;
    std::int16_t slot = 0;
};

// The first figure (lowest number) carrying each row of the room, with the slot that does.
std::map<std::int16_t, RowPlace> FirstFigures(DocumentControl& doc, std::int16_t recNum,
                                              const std::vector<std::int32_t>& numbers,
                                              const std::vector<std::int16_t>& layers,
                                              TakeoffLayers& takeoff) {
    const std::span<const std::int32_t> positions = RowKeyPositions();
    std::map<std::int16_t, RowPlace> first;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (!takeoff.Holds(layers[i])) {
            continue;
        }
        std::array<std::int16_t, T::SlotCount + 1> values{};
        std::int16_t type = 0;
        if (!doc.ReadElementInts(numbers[i], positions, values, type) || type == StringType ||
            values[0] != recNum) {
            continue;
        }
        for (std::int16_t k = 0; k < T::SlotCount; ++k) {
            const std::int16_t d = values[static_cast<std::size_t>(k) + 1];
            if (d == 0) {
                continue;
            }
            auto it = first.find(d);
            if (it == first.end() || numbers[i] < it->second.element) {
                first[d] = {numbers[i], k};
            }
        }
    }
    return first;
}

std::u16string LineOf(DocumentControl& doc, const RowPlace& place) {
    const UserAreaBytes area = doc.ReadElementArea(place.element);
    const std::int32_t o = T::SlotOffset(place.slot);
    double quantity = 0.0;
    std::u16string formula;
    std::int16_t count = 0;
    const std::int16_t mode =
        GetSlotQuantity(doc, place.element, place.slot, ReadStr(area, T::sPartsCode, o),
                        ReadStr(area, T::sFinishCode, o), quantity, formula, count);
    const UserAreaBytes settings = doc.ReadDrawingArea();
    const std::int16_t lengthDecimals = ReadInt(settings, DrawingSettingsArea::LengthDecimals);
    const std::int16_t areaDecimals = ReadInt(settings, DrawingSettingsArea::AreaDecimals);
    if (settings.GetInt(SumLengthFormulas) == 1) {
        formula = SumParenthesisedGroups(formula);
    }
    // A height or factor the slot still holds multiplies the row, as the list shows it; the
    // value is the multiplied formula's, as the output file gives it.
    const double height = ReadDouble(area, T::dHeight, o);
    const double factor = ReadDouble(area, T::dFactor, o);
    quantity = RowTotal(doc, formula, place.element, mode, quantity, height, factor);
    formula = RowFormula(doc, formula, height, factor);
    std::u16string value;
    if (mode == 1) {
        value = Fixed(quantity, lengthDecimals);
    } else if (mode == 0) {
        value = Fixed(quantity, areaDecimals);
    } else {
        value = CountTotalText(quantity);
    }
    return formula + u"=" + value;
}

// The string's points and text, through the drawing control.
bool ReadString(CVelmoraCtrl& control, std::int32_t number, std::vector<double>& xs,
                std::vector<double>& ys, std::u16string& text) {
    const std::shared_ptr<DrawElement> element = control.GetDrawElement(number);
    if (!element) {
        return false;
    }
    std::int16_t count = 0;
    QString shown;
    if (element->GetTextStringData(count, 0, nullptr, nullptr, shown) == automation::False ||
        count < 1) {
        return false;
    }
    xs.assign(static_cast<std::size_t>(count), 0.0);
    ys.assign(static_cast<std::size_t>(count), 0.0);
    if (element->GetTextStringData(count, count, xs.data(), ys.data(), shown) ==
        automation::False) {
        return false;
    }
    text = shown.toStdU16String();
    return true;
}

// The label's text with its last line replaced, and its first lines by the part name when one
// is given; the text itself when it has no formula line.
std::u16string Relabelled(const std::u16string& text, const std::u16string& line,
                          const std::u16string* partName) {
    const std::size_t br = text.find_last_of(u'\n');
    const std::size_t start = br == std::u16string::npos ? 0 : br + 1;
    if (text.find(u'=', start) == std::u16string::npos) {
        return text;
    }
    if (partName != nullptr && br != std::u16string::npos) {
        return partName->empty() ? line : *partName + u"\r\n" + line;
    }
    return text.substr(0, start) + line;
}

int Rewrite(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum,
            const std::u16string* partName);

} // namespace

std::u16string SumParenthesisedGroups(const std::u16string& formula) {
    std::u16string out;
    std::u16string group;
    bool open = false;
    for (char16_t c : formula) {
        if (c == u'(') {
            if (open) {
                out += group;
            }
            group = u"(";
            open = true;
        } else if (c == u')') {
            group += c;
            double v = 0.0;
            if (mdlCalc::EvalFormula(group, 0, v)) {
                out += FormulaNumber(v);
            } else {
                out += group;
            }
            group.clear();
            open = false;
        } else if (open && ((c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u' ')) {
            group += c;
        } else if (open) {
            out += group;
            out += c;
            group.clear();
            open = false;
        } else {
            out += c;
        }
    }
    if (open) {
        out += group;
    }
    return out;
}

std::u16string RowLabelLine(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum) {
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> layers;
    doc.LiveElementLayers(numbers, layers);
    TakeoffLayers takeoff;
    const auto first = FirstFigures(doc, recNum, numbers, layers, takeoff);
    const auto it = first.find(detailNum);
    return it == first.end() ? std::u16string() : LineOf(doc, it->second);
}

int RewriteRowLabels(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum) {
    return Rewrite(doc, recNum, detailNum, nullptr);
}

std::u16string RowLabelShown(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum) {
    auto* velmora = dynamic_cast<VelmoraDocumentControl*>(&doc);
    if (recNum == 0 || detailNum <= 0 || velmora == nullptr) {
        return {};
    }
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> layers;
    doc.LiveElementLayers(numbers, layers);
    TakeoffLayers takeoff;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::int32_t e = numbers[i];
        if (!takeoff.Holds(layers[i]) || doc.ElementType(e) != StringType ||
            doc.GetUserAreaInt(e, R::nRecNum.Position) != recNum ||
            doc.GetUserAreaInt(e, LabelDetailPosition) != detailNum) {
            continue;
        }
        std::vector<double> xs, ys;
        std::u16string text;
        if (ReadString(velmora->Access().Control(), e, xs, ys, text)) {
            const std::size_t br = text.find_last_of(u'\n');
            return br == std::u16string::npos ? text : text.substr(br + 1);
        }
    }
    return {};
}

int DeleteRowLabels(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum) {
    if (recNum == 0 || detailNum <= 0) {
        return 0;
    }
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> layers;
    doc.LiveElementLayers(numbers, layers);
    TakeoffLayers takeoff;
    std::vector<std::int32_t> labels;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::int32_t e = numbers[i];
        if (takeoff.Holds(layers[i]) && doc.ElementType(e) == StringType &&
            doc.GetUserAreaInt(e, R::nRecNum.Position) == recNum &&
            doc.GetUserAreaInt(e, LabelDetailPosition) == detailNum) {
            labels.push_back(e);
        }
    }
    if (!labels.empty()) {
        doc.Delete(labels);
        // The erase in the background colour also wipes what lay under the labels.
        doc.ReDraw();
    }
    return static_cast<int>(labels.size());
}

int RewriteRowLabels(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum,
                     const std::u16string& partName) {
    return Rewrite(doc, recNum, detailNum, &partName);
}

namespace {

int Rewrite(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum,
            const std::u16string* partName) {
    if (recNum == 0) {
        return 0;
    }
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> layers;
    doc.LiveElementLayers(numbers, layers);
    std::vector<std::pair<std::int32_t, std::int16_t>> labels;
    TakeoffLayers takeoff;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::int32_t e = numbers[i];
        if (!takeoff.Holds(layers[i]) || doc.ElementType(e) != StringType ||
            doc.GetUserAreaInt(e, R::nRecNum.Position) != recNum) {
            continue;
        }
        const std::int16_t d = doc.GetUserAreaInt(e, LabelDetailPosition);
        if (d > 0 && (detailNum == 0 || d == detailNum)) {
            labels.emplace_back(e, d);
        }
    }
    // Strings are read and made through the drawing control; a document without one has no
    // labels to show.
    auto* velmora = dynamic_cast<VelmoraDocumentControl*>(&doc);
    if (labels.empty() || velmora == nullptr) {
        return 0;
    }
    CVelmoraCtrl& control = velmora->Access().Control();
    const auto first = FirstFigures(doc, recNum, numbers, layers, takeoff);
    std::map<std::int16_t, std::u16string> lines;
    int rewritten = 0;
    for (const auto& [label, detail] : labels) {
        const auto row = first.find(detail);
        if (row == first.end()) {
            // A row without figures has nothing to show; its label goes with the row.
            continue;
        }
        auto line = lines.find(detail);
        if (line == lines.end()) {
            line = lines.emplace(detail, LineOf(doc, row->second)).first;
        }
        std::vector<double> xs, ys;
        std::u16string text;
        if (!ReadString(control, label, xs, ys, text)) {
            continue;
        }
        const std::u16string wanted = Relabelled(text, line->second, partName);
        if (wanted == text) {
            continue;
        }
        // The string is made again with the label's own look, in its place, carrying its
        // record; the current attributes are as they were afterwards.
        doc.PushAttr();
        std::int32_t made = 0;
        if (doc.SetElmAttr(label)) {
            made = control.AddString(static_cast<std::int32_t>(xs.size()), xs.data(), ys.data(),
                                     QString::fromStdU16String(wanted));
        }
        doc.PopAttr();
        if (made <= 0) {
            continue;
        }
        const UserAreaBytes record = doc.ReadElementArea(label);
        doc.WriteElementArea(made, record);
        doc.SetElementVisible(made, doc.GetElementVisible(label));
        const std::int32_t old[] = {label};
        doc.Delete(old);
        ++rewritten;
    }
    // The old label is erased by drawing it in the background colour, over the new label in
    // its place (its leader above all) and whatever else lies under it: the view is drawn
    // again.
    if (rewritten > 0) {
        doc.ReDraw();
    }
    return rewritten;
}

} // namespace

} // namespace mdlCommon
