// Decompositions of the drawing database: a part instance, a text or annotation string, a
// dimension, string or hatch, or a hatch's outline and strokes replaced by simpler elements in
// one undoable step.
//
// Every decomposition first builds all of its new elements and only then deletes the original
// and appends them, so that a decomposition that cannot be made leaves the drawing untouched
// and one that can is taken back whole by one Undo of its command.
#include "model/CDrawDatabase.h"

#include "model/CCompositeElement.h"
#include "model/CGroupElement.h"
#include "model/CHatchElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CTextElement.h"
#include "model/CUserAreaRecord.h"

#include "geometry/ElementTransform.h"

#include "platform/text/Cp932.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// True when the text holds a character that draws something: anything but half-width and
// full-width spaces and line breaks.
bool HasVisibleCharacters(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (cp932::IsLeadByte(lead) && i + 1 < text.size()) {
            if (lead != 0x81 || static_cast<unsigned char>(text[i + 1]) != 0x40) {
                return true;
            }
            i += 2;
            continue;
        }
        if (lead != ' ' && lead != '\r' && lead != '\n') {
            return true;
        }
        ++i;
    }
    return false;
}

// Appends the glyph-outline polylines of `text` to `out`, each on the text's layer and in its
// group. False, nothing appended, when the text yields no outline.
bool AppendOutlines(const CTextElement& text, ElementList& out) {
    ElementList outlines;
    if (text.ToOutlines(outlines) == 0 || outlines.empty()) {
        return false;
    }
    for (auto& polyline : outlines) {
        polyline->SetLayer(text.GetLayer());
        polyline->SetGroupId(text.GetGroupId());
        out.push_back(std::move(polyline));
    }
    return true;
}


} // namespace

int CDrawDatabase::PartDecomp(ElementNumber number, int keepLayers) {
    const CDrawElement* element = GetElement(number);
    if (!element || element->GetType() != ElementType::Part) {
        return 0;
    }
    const auto& part = static_cast<const CPartElement&>(*element);
    CPartDefElement* definition = nullptr;
    std::string name;
    double x = 0.0;
    double y = 0.0;
    ElementTransform placement;
    part.GetData(definition, name, x, y, placement);
    if (!definition) {
        return 0;
    }
    // The copies take the instance's layer, not the definition's, so the layers are imposed
    // here rather than by the copy.
    ElementList copies;
    definition->CopyChildren(1, &placement, copies, 0, 1);
    if (copies.empty()) {
        return 0;
    }
    const std::uint8_t layer = part.GetLayer();
    const std::int32_t instanceGroup = part.GetGroupId();
    if (keepLayers == 0) {
        for (auto& copy : copies) {
            copy->SetLayer(layer);
        }
    }

    const std::int32_t numbers[] = {number.value};
    Delete(numbers);

    // A group copied with the part becomes a group of its own: its record gets a fresh id
    // (taken one by one, each record added before the next id is chosen) and its members
    // follow it; members of groups that did not come with the part join the instance's group.
    std::vector<std::pair<std::int32_t, std::int32_t>> groupIds;
    for (auto& copy : copies) {
        if (copy->GetType() != ElementType::Group) {
            continue;
        }
        const auto& record = static_cast<const CGroupElement&>(*copy);
        std::unique_ptr<CGroupElement> fresh = record.WithNameAndId(record.GetName(), NextGroupId());
        groupIds.emplace_back(record.GetId(), fresh->GetId());
        AddElement(std::move(fresh));
        copy.reset();
    }
    for (auto& copy : copies) {
        if (!copy) {
            continue;
        }
        const std::int32_t oldId = copy->GetGroupId();
        if (oldId != 0) {
            std::int32_t newId = instanceGroup;
            for (const auto& [from, to] : groupIds) {
                if (from == oldId) {
                    newId = to;
                    break;
                }
            }
            copy->SetGroupId(newId);
        }
        AddElement(std::move(copy));
    }
    return 1;
}

int CDrawDatabase::TextDecomp(ElementNumber number) {
    const CDrawElement* element = GetElement(number);
    if (!element) {
        return 0;
    }
    ElementList pieces;
    if (element->GetType() == ElementType::Text) {
        if (!AppendOutlines(static_cast<const CTextElement&>(*element), pieces)) {
            return 0;
        }
    } else if (element->GetType() == ElementType::String) {
        ElementList copies;
        static_cast<const CCompositeElement&>(*element).CopyChildren(0, nullptr, copies, 0, 0);
        for (auto& copy : copies) {
            if (copy->GetType() != ElementType::Text) {
                pieces.push_back(std::move(copy));
                continue;
            }
            // A blank line draws nothing and may go; a text that should show but gives no
            // outline (no outline font) would be lost, so the string stays whole instead.
            const auto& text = static_cast<const CTextElement&>(*copy);
            if (!AppendOutlines(text, pieces) && HasVisibleCharacters(text.GetText())) {
                return 0;
            }
        }
    } else {
        return 0;
    }
    if (pieces.empty()) {
        return 0;
    }
    const std::int32_t numbers[] = {number.value};
    Delete(numbers);
    for (auto& piece : pieces) {
        AddElement(std::move(piece));
    }
    return 1;
}

int CDrawDatabase::CompDecomp(ElementNumber number) {
    const CDrawElement* element = GetElement(number);
    if (!element) {
        return 0;
    }
    const std::uint8_t type = element->GetType();
    if (type != ElementType::Dimension && type != ElementType::String &&
        type != ElementType::Hatch) {
        return 0;
    }
    ElementList copies;
    static_cast<const CCompositeElement&>(*element).CopyChildren(0, nullptr, copies, 0, 0);
    if (copies.empty()) {
        return 0;
    }
    const std::int32_t numbers[] = {number.value};
    Delete(numbers);
    for (auto& copy : copies) {
        AddElement(std::move(copy));
    }
    return 1;
}

int CDrawDatabase::HatchDecomp(ElementNumber number, int outline, int stroke, double limit,
                               std::int16_t direction) {
    const CDrawElement* element = GetElement(number);
    if (!element || element->GetType() != ElementType::Hatch) {
        return 0;
    }
    const auto& hatch = static_cast<const CHatchElement&>(*element);
    ElementList pieces;
    if (outline != 0 || stroke == 0) {
        ElementList copies;
        hatch.CopyChildren(0, nullptr, copies, outline != 0 ? 1 : 0, 0);
        for (auto& copy : copies) {
            if (copy->GetColor() == ElementNeverDrawn) {
                // Only copied with the outline: the boundary made visible.
                copy->SetColor(hatch.GetColor());
                pieces.push_back(std::move(copy));
            } else if (stroke == 0) {
                pieces.push_back(std::move(copy));
            }
        }
    }
    if (stroke != 0) {
        ElementList strokes;
        hatch.MakeStrokes(strokes, limit, direction);
        for (auto& piece : strokes) {
            pieces.push_back(std::move(piece));
        }
    }
    if (pieces.empty()) {
        return 0;
    }
    const std::int32_t numbers[] = {number.value};
    Delete(numbers);
    for (auto& piece : pieces) {
        AddElement(std::move(piece));
    }
    return 1;
}
