// The control's clipboard block: copying elements with the part definitions and group-name
// records they need, and pasting a block with placement, group and part renaming.
//
// A block is the marker text, the base point (two doubles) and native element records in the
// newest layout, ended by a zero type byte. Blocks may come from other programs, so the paste
// reads every record with its lengths and counts checked; a record it cannot take (unknown
// type, broken lengths) ends the paste, keeping what was added before it.
#include "formats/ClipboardBlock.h"

#include "model/CDrawDatabase.h"
#include "model/CGroupElement.h"
#include "model/CPartDefElement.h"
#include "model/PartExpansion.h"
#include "model/CPartElement.h"
#include "model/CUserAreaRecord.h"
#include "model/ElementFactory.h"

#include "draw/CDrawSettings.h"

#include "geometry/ElementTransform.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/clipboard/ClipboardStore.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view ClipboardMarker = "Velmora";
// Marker and base point.
constexpr std::size_t ClipboardHeaderSize = ClipboardMarker.size() + 16;
// Prefix of a pasted part or group whose name is taken already.
constexpr std::string_view CopyPrefix = "copy_";

bool IsControlBlock(const std::vector<std::uint8_t>& data) {
    return data.size() > ClipboardHeaderSize &&
           std::equal(ClipboardMarker.begin(), ClipboardMarker.end(), data.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

} // namespace

bool IsClipboardAvailable(const ClipboardStore& clipboard) {
    std::vector<std::uint8_t> data;
    return clipboard.ReadBlock(data) && IsControlBlock(data);
}

int ClipboardEmpty(ClipboardStore& clipboard) {
    if (!IsClipboardAvailable(clipboard)) {
        return 0;
    }
    return clipboard.Empty() ? 1 : 0;
}

int ClipboardCopy(CDrawDatabase& db, ClipboardStore& clipboard,
                  std::span<const std::int32_t> numbers, double baseX, double baseY) {
    // Explicit numbers name live elements only, as the selection does.
    if (numbers.empty() && db.GetSelectionList().empty()) {
        return 0;
    }
    const std::vector<std::size_t> chosen = db.ChooseEditElements(numbers, true);
    auto at = [&](std::size_t i) -> const CDrawElement& {
        return *db.GetElementAt(ElementIndex{static_cast<std::int32_t>(i)});
    };

    // The definitions of the copied instances, then those of the instances inside the listed
    // definitions, until no new one turns up.
    std::vector<const CPartDefElement*> definitions;
    auto needDefinition = [&](const CDrawElement& element) {
        if (element.GetType() != ElementType::Part) {
            return;
        }
        const CPartDefElement* definition =
            db.FindPartDef(static_cast<const CPartElement&>(element).GetPartName());
        if (definition &&
            std::find(definitions.begin(), definitions.end(), definition) == definitions.end()) {
            definitions.push_back(definition);
        }
    };
    for (std::size_t i : chosen) {
        needDefinition(at(i));
    }
    for (std::size_t k = 0; k < definitions.size(); ++k) {
        for (int c = 0; c < definitions[k]->GetChildCount(); ++c) {
            CDrawElement* child = nullptr;
            definitions[k]->GetChild(c, &child);
            needDefinition(*child);
        }
    }

    // The group-name records of the copied elements' groups, then those of the listed
    // records' own groups, unless a record is copied itself.
    std::vector<std::size_t> groups;
    // Each id is looked up once: the lookups scan the whole drawing, and the members of a
    // group whose record is copied itself, or has gone, would repeat them for every member.
    std::vector<std::int32_t> lookedUp;
    auto needGroup = [&](std::int32_t id) {
        if (id == 0 || std::find(lookedUp.begin(), lookedUp.end(), id) != lookedUp.end()) {
            return;
        }
        lookedUp.push_back(id);
        const ElementNumber number = db.FindGroupElmNo(db.GetGroupName(id));
        if (number.value <= 0) {
            return;
        }
        const auto index = static_cast<std::size_t>(ToIndex(number).value);
        if (std::find(chosen.begin(), chosen.end(), index) == chosen.end()) {
            groups.push_back(index);
        }
    };
    for (std::size_t i : chosen) {
        needGroup(at(i).GetGroupId());
    }
    for (std::size_t k = 0; k < groups.size(); ++k) {
        needGroup(at(groups[k]).GetGroupId());
    }

    ByteWriter out;
    out.WriteBytes(ClipboardMarker.data(), ClipboardMarker.size());
    out.WriteF64(baseX);
    out.WriteF64(baseY);
    // Definitions found through other definitions are written first, so that a reader meets
    // every definition before the instances that use it.
    for (auto it = definitions.rbegin(); it != definitions.rend(); ++it) {
        if (!(*it)->Write(out)) {
            return 0;
        }
    }
    for (std::size_t g : groups) {
        if (!at(g).Write(out)) {
            return 0;
        }
    }
    for (std::size_t i : chosen) {
        if (!at(i).Write(out)) {
            return 0;
        }
    }
    // The terminating zero: a record whose type byte is 0 ends the stream.
    out.WriteU8(0);
    if (!out.Ok()) {
        return 0;
    }
    return clipboard.PlaceBlock(out.View()) ? 1 : 0;
}

int ClipboardPaste(CDrawDatabase& db, ClipboardStore& clipboard, double x, double y, double angle,
                   double scale, int mirror, int currentLayer, int groups, int addGroups,
                   int addParts) {
    FileVersionScope version(PasteFileVersion);
    std::vector<std::uint8_t> data;
    if (!clipboard.ReadBlock(data) || !IsControlBlock(data)) {
        return 0;
    }
    const std::int32_t firstNew = db.GetCount();
    ByteReader in(data);
    in.Skip(ClipboardMarker.size());
    const double baseX = in.ReadF64();
    const double baseY = in.ReadF64();
    ElementTransform placement;
    GeomMakeTransform(GeomPoint{baseX, baseY}, angle, scale, scale, mirror != 0 ? 1 : 0,
                      GeomPoint{x, y}, &placement);

    std::vector<std::pair<std::string, std::string>> partNames;  // old name, new name
    std::vector<std::pair<std::int32_t, std::int32_t>> groupIds; // old id, new id
    while (in.Has(3) && in.PeekU8(in.Position() + 2) != 0) {
        std::unique_ptr<CDrawElement> element = ReadElementRecord(in);
        if (!element) {
            break;
        }
        // Definitions make no copies and stay as read.
        if (std::unique_ptr<CDrawElement> copy = element->Clone(placement, 0.0)) {
            element = std::move(copy);
        }
        if (!groups) {
            element->SetGroupId(0);
        }
        if (currentLayer && CurrentDrawSettings) {
            element->SetLayer(static_cast<std::uint8_t>(CurrentDrawSettings->m_CurrentLayer));
        }
        if (element->GetType() == ElementType::PartDef) {
            auto& definition = static_cast<CPartDefElement&>(*element);
            if (db.FindPartDef(definition.GetName())) {
                if (!addParts) {
                    continue; // the drawing's own definition serves
                }
                std::string name = definition.GetName();
                while (db.FindPartDef(name)) {
                    name.insert(0, CopyPrefix);
                }
                partNames.emplace_back(definition.GetName(), name);
                definition.SetName(name);
            }
        } else if (element->GetType() == ElementType::Group) {
            if (!groups) {
                continue;
            }
            const auto& record = static_cast<const CGroupElement&>(*element);
            std::string name = record.GetName();
            std::int32_t existing = db.FindGroupId(name);
            if (addGroups) {
                while (db.FindGroupId(name) != 0) {
                    name.insert(0, CopyPrefix);
                }
                existing = 0;
            }
            if (existing != 0) {
                groupIds.emplace_back(record.GetId(), existing);
                continue;
            }
            std::unique_ptr<CGroupElement> fresh = record.WithNameAndId(name, db.NextGroupId());
            if (!fresh->IsValid()) {
                continue; // its members end up in no group
            }
            groupIds.emplace_back(record.GetId(), fresh->GetId());
            element = std::move(fresh);
        }
        db.AddElement(std::move(element));
    }

    for (std::int32_t i = firstNew; i < db.GetCount(); ++i) {
        CDrawElement& element = *db.GetElementAt(ElementIndex{i});
        if (element.GetGroupId() != 0) {
            std::int32_t mapped = 0;
            for (const auto& [from, to] : groupIds) {
                if (from == element.GetGroupId()) {
                    mapped = to;
                    break;
                }
            }
            element.SetGroupId(mapped);
        }
        if (element.GetType() == ElementType::Part) {
            auto& part = static_cast<CPartElement&>(element);
            for (const auto& [from, to] : partNames) {
                if (PartNamesEqualNoCase(part.GetPartName(), from)) {
                    part.SetPartName(to);
                    break;
                }
            }
        }
        db.LinkPartRefs(element);
    }
    // A block from outside whose parts would place more than a redraw can take is not pasted.
    return KeepLoadedParts(db, firstNew) ? 1 : 0;
}
