// Writing and reading native part files.
#include "formats/NativePartFile.h"

#include "model/CDrawDatabase.h"
#include "model/CDrawElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/PartExpansion.h"
#include "model/CUserAreaRecord.h"

#include "geometry/ElementTransform.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <memory>

namespace {

// Calls `visit` with the part name of every direct child instance of the definition.
template <typename Visit>
void ForEachInstanceName(const CPartDefElement& definition, Visit&& visit) {
    for (int i = 0; i < definition.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        definition.GetChild(i, &child);
        if (child && child->GetType() == ElementType::Part) {
            visit(static_cast<const CPartElement*>(child)->GetPartName());
        }
    }
}

// Replaces every live instance of `old` by a copy that uses `replacement`.
void ReplaceInstances(CDrawDatabase& db, const CPartDefElement* old, CPartDefElement* replacement) {
    std::vector<std::int32_t> instances;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        const CDrawElement* element = db.GetElementAt(ElementIndex{i});
        if (!db.IsDeletedIndex(ElementIndex{i}) && element->GetType() == ElementType::Part &&
            static_cast<const CPartElement*>(element)->GetPartDef() == old) {
            instances.push_back(i);
        }
    }
    for (std::int32_t i : instances) {
        std::unique_ptr<CDrawElement> copy =
            db.GetElementAt(ElementIndex{i})->Clone(ElementTransform{}, 0.0);
        if (!copy) {
            continue;
        }
        static_cast<CPartElement&>(*copy).SetPartDef(replacement);
        db.AddElement(std::move(copy));
        const std::int32_t number[] = {i + 1};
        db.Delete(number);
    }
}

} // namespace

CPartDefElement* FindPartDefAny(const CDrawDatabase& database, std::string_view name) {
    CPartDefElement* deleted = nullptr;
    for (std::int32_t i = database.GetCount(); i-- > 0;) {
        CDrawElement* element = database.GetElementAt(ElementIndex{i});
        if (element->GetType() != ElementType::PartDef ||
            !PartNamesEqualNoCase(static_cast<CPartDefElement*>(element)->GetName(), name)) {
            continue;
        }
        if (!database.IsDeletedIndex(ElementIndex{i})) {
            return static_cast<CPartDefElement*>(element);
        }
        if (!deleted) {
            deleted = static_cast<CPartDefElement*>(element);
        }
    }
    return deleted;
}

std::vector<const CPartDefElement*> CollectPartFileDefinitions(const CDrawDatabase& database,
                                                               std::string_view name,
                                                               NativeSaveStatus& status) {
    std::vector<const CPartDefElement*> list;
    const CPartDefElement* first = FindPartDefAny(database, name);
    if (!first) {
        status = NativeSaveStatus::PartNotFound;
        return {};
    }
    list.push_back(first);
    std::size_t passStart = 0;
    while (passStart < list.size()) {
        const std::size_t passEnd = list.size();
        for (std::size_t k = passStart; k < passEnd; ++k) {
            bool missing = false;
            ForEachInstanceName(*list[k], [&](const std::string& used) {
                if (missing || std::any_of(list.begin(), list.end(), [&](const CPartDefElement* d) {
                        return PartNamesEqualNoCase(d->GetName(), used);
                    })) {
                    return;
                }
                if (const CPartDefElement* found = FindPartDefAny(database, used)) {
                    list.push_back(found);
                } else {
                    missing = true;
                }
            });
            if (missing) {
                status = NativeSaveStatus::ReferenceNotFound;
                return {};
            }
        }
        passStart = passEnd;
    }
    status = NativeSaveStatus::Saved;
    return list;
}

NativeSaveStatus WriteNativePartFile(const CDrawDatabase& database, std::string_view name,
                                     ByteWriter& out) {
    NativeSaveStatus status = NativeSaveStatus::Saved;
    const std::vector<const CPartDefElement*> list =
        CollectPartFileDefinitions(database, name, status);
    if (list.empty()) {
        return status;
    }
    out.WriteFixedString(NewestPartTag(), NativeTagSize);
    for (const CPartDefElement* definition : list) {
        if (!definition->Write(out)) {
            return NativeSaveStatus::RecordFailed;
        }
    }
    return out.Ok() ? NativeSaveStatus::Saved : NativeSaveStatus::RecordFailed;
}

std::string PartNameFromFileTitle(std::string_view fileTitle) {
    std::u16string title = cp932::WideFromUtf8(fileTitle);
    if (title.size() > 3 && title[title.size() - 4] == u'.') {
        title.resize(title.size() - 4);
    }
    return cp932::FromWide(title);
}

std::vector<std::size_t> PartLoadOrder(const std::vector<std::string>& names,
                                       const std::vector<std::vector<std::string>>& instanceNames) {
    const std::size_t n = names.size();
    std::vector<std::size_t> level(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        level[i] = instanceNames[i].empty() ? 1 : 0;
    }
    // Each change raises a level by at least one and no level passes n, so the passes end
    // also when definitions use each other in a cycle.
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t i = 0; i < n; ++i) {
            for (const std::string& used : instanceNames[i]) {
                for (std::size_t j = 0; j < n; ++j) {
                    if (j == i || level[j] == 0 || !PartNamesEqualNoCase(names[j], used)) {
                        continue;
                    }
                    if (level[i] < level[j] + 1 && level[j] + 1 <= n) {
                        level[i] = level[j] + 1;
                        changed = true;
                        break;
                    }
                }
            }
        }
    }
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        order[i] = i;
    }
    for (std::size_t p = 0; p + 1 < n; ++p) {
        for (std::size_t q = p + 1; q < n; ++q) {
            if (level[order[q]] < level[order[p]]) {
                std::swap(order[p], order[q]);
            }
        }
    }
    return order;
}

PartLoadStatus ReadNativePartFile(std::span<const std::uint8_t> data, CDrawDatabase& database,
                                  std::string_view firstName, bool reload) {
    if (data.size() < NativeTagSize) {
        return PartLoadStatus::CannotRead;
    }
    const std::optional<std::uint16_t> version = PartVersionOfTag(
        std::string_view(reinterpret_cast<const char*>(data.data()), NativeTagSize));
    if (!version) {
        return PartLoadStatus::UnknownTag;
    }
    const NativeReadContext context{*version};
    FileVersionScope layout(context.m_Version);

    // A record header and more must follow for a definition to be there.
    constexpr std::size_t MinRemaining = 20;
    ByteReader in(data);
    in.Seek(NativeTagSize);
    // A file is read whole or refused, as a drawing is: no number may be NaN or infinite, a
    // file of the version written here holds records exactly as this writer makes them, every
    // record at the top is a definition (or the user data right after one), and every
    // composite holds the children its record counts.
    in.SetFiniteRealsOnly(true);
    in.SetExactRecords(context.m_Version == NativeNewestVersion);
    std::vector<std::unique_ptr<CPartDefElement>> read;
    while (in.Remaining() > MinRemaining) {
        if (in.PeekU8(in.Position() + 2) != ElementType::PartDef) {
            return PartLoadStatus::Broken; // a type code of no definition
        }
        auto definition = std::make_unique<CPartDefElement>();
        if (!definition->Read(in) || !AllChildrenRead(*definition)) {
            return PartLoadStatus::Broken; // the definitions read so far are freed
        }
        if (read.empty()) {
            definition->SetName(firstName);
        }
        definition->SetTag(0);
        if (in.Remaining() > MinRemaining &&
            in.PeekU8(in.Position() + 2) == ElementType::UserArea) {
            auto record = std::make_unique<CUserAreaRecord>();
            if (!record->Read(in)) {
                return PartLoadStatus::Broken;
            }
            definition->SetUserArea(std::move(record));
        }
        read.push_back(std::move(definition));
    }
    // Bytes left over are the start of a definition the file was cut in: a part short of
    // what it was saved with is not loaded as if it were whole.
    if (in.Remaining() != 0) {
        return PartLoadStatus::Broken;
    }

    // Definitions that would place more than a redraw can take are not loaded at all.
    std::vector<CPartDefElement*> definitions;
    for (const auto& definition : read) {
        definitions.push_back(definition.get());
    }
    if (PartFileWork(definitions, database, reload) > MaxPlacementWork) {
        if (ControlFrameServices* control = database.GetControl()) {
            control->FireOnLoadStatus(LoadRefusedParts, "INSERT");
        }
        return PartLoadStatus::TooManyPlacements;
    }

    std::vector<std::string> names;
    std::vector<std::vector<std::string>> instanceNames(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        names.push_back(read[i]->GetName());
        ForEachInstanceName(*read[i],
                            [&](const std::string& used) { instanceNames[i].push_back(used); });
    }
    bool added = false;
    // Names whose definition this load replaced: a definition that uses one of them is replaced
    // too, so that its instances draw what was just loaded.
    std::vector<std::string> replaced;
    for (std::size_t index : PartLoadOrder(names, instanceNames)) {
        std::unique_ptr<CPartDefElement>& definition = read[index];
        database.LinkPartRefs(*definition);
        CPartDefElement* existing = database.FindPartDef(definition->GetName());
        if (!existing) {
            database.AddElement(std::move(definition));
            added = true;
        } else if (reload) {
            CPartDefElement* replacement = definition.get();
            replacement->SetTag(existing->GetTag());
            // A reload of what the drawing already holds changes nothing, and so is no step
            // of the undo history either.
            const bool usesReplaced =
                std::any_of(instanceNames[index].begin(), instanceNames[index].end(),
                            [&](const std::string& used) {
                                return std::any_of(replaced.begin(), replaced.end(),
                                                   [&](const std::string& name) {
                                                       return PartNamesEqualNoCase(name, used);
                                                   });
                            });
            // The host asked for the file's definitions and the drawing holds them: that is
            // a reload done, so the answer is the same as when one is replaced.
            if (!usesReplaced && existing->WritesSameAs(*replacement)) {
                added = true;
                continue;
            }
            replaced.push_back(replacement->GetName());
            database.AddElement(std::move(definition));
            const std::int32_t old[] = {existing->GetElementNumber()};
            database.Delete(old);
            ReplaceInstances(database, existing, replacement);
            added = true;
        }
    }
    if (!replaced.empty()) {
        // Instances inside other definitions and composites follow the replaced definitions.
        database.RelinkPartRefs();
    }
    return added ? PartLoadStatus::Loaded : PartLoadStatus::NothingAdded;
}

std::optional<NativeVersionInfo> ReadPartFileVersion(std::span<const std::uint8_t> head,
                                                     std::uintmax_t fileSize) {
    if (fileSize <= NativeTagSize || head.size() < NativeTagSize) {
        return std::nullopt;
    }
    const std::optional<std::uint16_t> version = PartVersionOfTag(
        std::string_view(reinterpret_cast<const char*>(head.data()), NativeTagSize));
    if (!version) {
        return std::nullopt;
    }
    return NativeVersionInfoOf(*version);
}
