// The layer routines and room numbering scans.
#include "document/mdlDevelopTools.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"

namespace mdlDevelopTools {

namespace {

std::function<ViewToggles()>& ToggleSource() {
    static std::function<ViewToggles()> source;
    return source;
}

ViewToggles Toggles() {
    return ToggleSource() ? ToggleSource()() : ViewToggles{};
}

bool IsVisible(LayerTable::Visibility v, const ViewToggles& t) {
    using V = LayerTable::Visibility;
    switch (v) {
    case V::Hidden:
        return false;
    case V::Shown:
        return true;
    case V::BaseDrawingToggle:
        return t.SktLine;
    case V::RoomLineToggle:
        return t.RoomLine;
    case V::GridLineToggle:
        return t.BaseLine;
    case V::SupportLineToggle:
        return t.SupLine;
    case V::OffsetLineToggle:
        return t.OffsetLine;
    case V::RoomNameToggle:
        return t.RoomName;
    }
    return false;
}

std::u16string SetLayerName(const char16_t* base, std::int16_t index) {
    if (index < 0 || index >= LayerTable::TakeoffSetCount) {
        return {};
    }
    const std::int16_t set = static_cast<std::int16_t>(index + 1);
    const std::int16_t layer = base[0] == u'A'   ? LayerTable::AreaLayerNo(set)
                               : base[0] == u'L' ? LayerTable::LengthLayerNo(set)
                                                 : LayerTable::PartLayerNo(set);
    return LayerTable::Name(layer);
}

struct SavedStates {
    std::int16_t Count = 0;
    std::vector<std::u16string> Names;
    std::vector<bool> Active;
    std::vector<bool> Visible;
};

SavedStates& Saved() {
    static SavedStates saved;
    return saved;
}

} // namespace

void SetViewToggleSource(std::function<ViewToggles()> source) {
    ToggleSource() = std::move(source);
}

void CreateLayerTable() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    const ViewToggles toggles = Toggles();
    for (std::int16_t layer = 0; layer < LayerTable::LayerCount; ++layer) {
        doc->SetLayerNoInfo(layer, LayerTable::Name(layer), false,
                            IsVisible(LayerTable::VisibilityOf(layer), toggles), false);
    }
}

void ResetLayerStates() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    for (const char16_t* name : {u"Fits", u"Depth", u"String"}) {
        doc->SetLayerNameInfo(name, false, true, false);
    }
    std::vector<std::u16string> names;
    const std::int16_t count = GetTakeoffLayerNames(names);
    for (std::int16_t i = 0; i < count; ++i) {
        std::int16_t layer = 0;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        // A layer the drawing lacks reads as all False, and the write then finds nothing.
        doc->GetLayerNameInfo(names[static_cast<std::size_t>(i)], layer, active, visible,
                              selectable);
        doc->SetLayerNameInfo(names[static_cast<std::size_t>(i)], active, visible, false);
    }
    const ViewToggles t = Toggles();
    doc->SetLayerNameInfo(u"Read", false, t.SktLine, false);
    doc->SetLayerNameInfo(u"Room", false, t.RoomLine, false);
    doc->SetLayerNameInfo(u"RoomName", false, t.RoomName, false);
    doc->SetLayerNameInfo(u"BaseLine", false, t.BaseLine, false);
    doc->SetLayerNameInfo(u"SupportLine", false, t.SupLine, false);
    doc->SetLayerNameInfo(u"OffsetLine", false, t.OffsetLine, false);
}

void ResetReadAndBaseLineLayers() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    doc->SetLayerNameInfo(u"Read", false, true, false);
    std::int16_t layer = 0;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    if (doc->GetLayerNameInfo(u"BaseLine", layer, active, visible, selectable)) {
        doc->SetLayerNameInfo(u"BaseLine", false, visible, false);
    }
}

std::u16string GetAreaLayerName(std::int16_t index) {
    return SetLayerName(u"Area", index);
}

std::u16string GetLengthLayerName(std::int16_t index) {
    return SetLayerName(u"Length", index);
}

std::u16string GetPartLayerName(std::int16_t index) {
    return SetLayerName(u"Part", index);
}

std::int16_t GetTakeoffLayerNames(std::vector<std::u16string>& names) {
    names.assign(91, std::u16string{});
    for (std::int16_t i = 0; i < LayerTable::TakeoffSetCount; ++i) {
        names[static_cast<std::size_t>(i)] = GetAreaLayerName(i);
        names[static_cast<std::size_t>(i + 30)] = GetLengthLayerName(i);
        names[static_cast<std::size_t>(i + 60)] = GetPartLayerName(i);
    }
    return 90;
}

std::int16_t GetTakeoffKindByLayerName(const std::u16string& name) {
    if (name.empty()) {
        return TakeoffKindOther;
    }
    std::vector<std::u16string> names;
    const std::int16_t count = GetTakeoffLayerNames(names);
    for (std::int16_t i = 0; i < count; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) {
            return static_cast<std::int16_t>(i / LayerTable::TakeoffSetCount);
        }
    }
    return TakeoffKindOther;
}

std::int16_t GetTakeoffKindByLayerNo(std::int16_t layer) {
    DocumentControl* doc = CurrentDocument();
    std::u16string name;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    if (doc == nullptr || !doc->GetLayerNoInfo(layer, name, active, visible, selectable)) {
        return TakeoffKindOther;
    }
    return GetTakeoffKindByLayerName(name);
}

std::int16_t GetTakeoffKindOfElement(std::int32_t elementNo) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || !doc->ElementExists(elementNo)) {
        return TakeoffKindOther;
    }
    const std::int16_t layer = doc->ElementLayer(elementNo);
    return layer < 0 ? std::int16_t{TakeoffKindOther} : GetTakeoffKindByLayerNo(layer);
}

void SaveRestoreTakeoffLayerStates(bool restore) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    SavedStates& s = Saved();
    if (restore) {
        for (std::int16_t i = 0; i < s.Count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            doc->SetLayerNameInfo(s.Names[k], s.Active[k], s.Visible[k], s.Visible[k]);
        }
        return;
    }
    s.Count = 0;
    s.Names.assign(91, std::u16string{});
    s.Active.assign(91, false);
    s.Visible.assign(91, false);
    std::vector<std::u16string> names;
    const std::int16_t count = GetTakeoffLayerNames(names);
    for (std::int16_t i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(s.Count);
        s.Names[k] = names[static_cast<std::size_t>(i)];
        std::int16_t layer = 0;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        doc->GetLayerNameInfo(s.Names[k], layer, active, visible, selectable);
        s.Active[k] = active;
        s.Visible[k] = visible;
        ++s.Count;
    }
}

void ResetModuleState() {
    Saved() = SavedStates{};
}

std::int16_t LayerNoOfName(const std::u16string& name) {
    DocumentControl* doc = CurrentDocument();
    std::int16_t layer = -1;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    if (doc == nullptr || !doc->GetLayerNameInfo(name, layer, active, visible, selectable)) {
        return -1;
    }
    return layer;
}

void UpdateMaxRoomRecordNo() {
    DocumentControl* doc = CurrentDocument();
    const std::int16_t layer = LayerNoOfName(u"RoomName");
    if (doc == nullptr || layer < 0) {
        return;
    }
    for (std::int32_t number : doc->LayerElements(layer)) {
        const std::int16_t recNum =
            ReadInt(doc->ReadElementArea(number), RoomRecordLayout::nRecNum);
        if (recNum >= CurrentRoomValues.nRecNum) {
            CurrentRoomValues.nRecNum = recNum;
        }
    }
}

bool FindRoomNo(std::int16_t roomNo) {
    DocumentControl* doc = CurrentDocument();
    if (roomNo == 0) {
        CurrentRoomValues.nRoomNo = 0;
    }
    const std::int16_t layer = LayerNoOfName(u"RoomName");
    if (doc == nullptr || layer < 0) {
        return false;
    }
    for (std::int32_t number : doc->LayerElements(layer)) {
        const std::int16_t no = ReadInt(doc->ReadElementArea(number), RoomRecordLayout::nRoomNo);
        if (roomNo != 0) {
            if (no == roomNo) {
                return true;
            }
        } else if (no >= CurrentRoomValues.nRoomNo) {
            CurrentRoomValues.nRoomNo = no;
        }
    }
    return false;
}

} // namespace mdlDevelopTools
