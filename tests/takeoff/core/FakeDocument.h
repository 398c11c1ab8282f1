// A drawing control in memory for the takeoff core tests: elements with a type, a layer and a
// user-data area, named layers, and the drawing's own area. Only what the core reads and
// writes is real; the attribute and view members do nothing.
#pragma once

#include "document/DocumentControl.h"

#include "platform/text/Cp932.h"

#include <array>
#include <map>

namespace coretest {

// A text for a failure message.
inline std::string U8(std::u16string_view text) {
    return cp932::Utf8FromWide(text);
}

// Elements live in a map keyed by number, and layer names in a fixed table of 256. Tests set up
// state directly through Add, NameLayer, Area and Drawing, while the core reaches the same state
// through the DocumentControl overrides. Only writes that come through WriteElementBytes are
// counted or can be refused.
class FakeDocument : public DocumentControl {
public:
    struct Element {
        std::int16_t Type = 0;
        std::int16_t Layer = 0;
        UserAreaBytes Area;
    };

    // A new element; its number.
    std::int32_t Add(std::int16_t type, std::int16_t layer, UserAreaBytes area = {}) {
        // Numbers start at 1 and are not reused after Remove, so 0 can stand for no element and a
        // removed number stays missing.
        const std::int32_t number = ++m_last;
        m_elements[number] = Element{type, layer, std::move(area)};
        return number;
    }
    void Remove(std::int32_t number) { m_elements.erase(number); }
    void NameLayer(std::int16_t layer, const std::u16string& name) {
        // The layer must be 0 to 255, since the index is not checked here.
        m_layerNames[static_cast<std::size_t>(layer)] = name;
    }
    // Gives the stored area itself, so edits skip the write count and the refusal switch. The
    // number must exist: at() throws otherwise. The reference holds until that element is removed,
    // even when others are added.
    UserAreaBytes& Area(std::int32_t number) { return m_elements.at(number).Area; }
    UserAreaBytes& Drawing() { return m_drawing; }
    // Tests compare this before and after a call to show that nothing was written to an element.
    int Writes() const { return m_writes; }
    void RefuseWrites(bool refuse) { m_refuseWrites = refuse; }

    bool ElementExists(std::int32_t number) override { return m_elements.count(number) != 0; }
    std::int16_t ElementType(std::int32_t number) override {
        // The existence check comes first because operator[] on the map would create the missing
        // element.
        return ElementExists(number) ? m_elements[number].Type : std::int16_t{0};
    }
    std::int16_t ElementLayer(std::int32_t number) override {
        // A missing element gives -1, which is no valid layer, as 0 is a real one.
        return ElementExists(number) ? m_elements[number].Layer : std::int16_t{-1};
    }
    std::vector<std::int32_t> DrawElements() override {
        std::vector<std::int32_t> out;
        // The map is ordered by number, so elements come out in the order they were added.
        for (const auto& [number, element] : m_elements) {
            out.push_back(number);
        }
        return out;
    }
    std::vector<std::int32_t> LayerElements(std::int16_t layer) override {
        std::vector<std::int32_t> out;
        for (const auto& [number, element] : m_elements) {
            // Matches on the layer number only; elements of every type are returned, again in
            // ascending number.
            if (element.Layer == layer) {
                out.push_back(number);
            }
        }
        return out;
    }
    bool GetElementAttr(std::int32_t, std::int16_t&, std::int16_t&, std::int16_t&,
                        std::int16_t&) override {
        return false;
    }
    bool SetElementAttr(std::int32_t, std::int16_t, std::int16_t, std::int16_t,
                        std::int16_t) override {
        return false;
    }
    std::vector<std::int32_t> MaskedElements(std::span<const std::int16_t>,
                                             std::span<const std::int16_t>) override {
        return {};
    }
    std::int32_t GroupElementNo(const std::u16string&) override { return 0; }
    void SetCurrentGroup(const std::u16string&) override {}
    bool PushAttr() override { return true; }
    bool PopAttr() override { return true; }

    UserAreaBytes ReadElementArea(std::int32_t number) override {
        // Returns a copy, so a caller's changes reach the element only through a write. A missing
        // element reads as an empty area.
        return ElementExists(number) ? m_elements[number].Area : UserAreaBytes{};
    }
    bool WriteElementBytes(std::int32_t number, std::int32_t position,
                           std::span<const std::uint8_t> bytes) override {
        // A refused write and a missing element both fail before the counter moves, and leave the
        // area as it was.
        if (m_refuseWrites || !ElementExists(number)) {
            return false;
        }
        // Counts calls, not bytes, and counts before SetBytes reports its own result.
        ++m_writes;
        return m_elements[number].Area.SetBytes(position, bytes);
    }
    UserAreaBytes ReadDrawingArea() override { return m_drawing; }
    bool WriteDrawingBytes(std::int32_t position, std::span<const std::uint8_t> bytes) override {
        // The drawing's own area ignores RefuseWrites and does not add to Writes().
        return m_drawing.SetBytes(position, bytes);
    }

    bool SetLayerNoInfo(std::int16_t, const std::u16string&, bool, bool, bool) override {
        return false;
    }
    bool GetLayerNoInfo(std::int16_t layer, std::u16string& name, bool& active, bool& visible,
                        bool& selectable) override {
        // Layers 0 to 255 exist even when unnamed: those return true with an empty name. Outside
        // that range the outputs are left untouched.
        if (layer < 0 || layer > 255) {
            return false;
        }
        name = m_layerNames[static_cast<std::size_t>(layer)];
        active = visible = selectable = false;
        return true;
    }
    bool SetLayerNameInfo(const std::u16string&, bool, bool, bool) override { return false; }
    bool GetLayerNameInfo(const std::u16string& name, std::int16_t& layer, bool& active,
                          bool& visible, bool& selectable) override {
        for (std::size_t i = 0; i < m_layerNames.size(); ++i) {
            // Unnamed layers hold an empty string, so without the empty check a search for ""
            // would find the first of them. The comparison is exact, and the lowest layer wins if
            // two share a name.
            if (!name.empty() && m_layerNames[i] == name) {
                layer = static_cast<std::int16_t>(i);
                active = visible = selectable = false;
                return true;
            }
        }
        return false;
    }
    std::u16string TextFont() override { return {}; }
    void SetLineAttributes(std::int16_t, std::int16_t, std::int16_t) override {}
    void SetLineColor(std::int16_t) override {}
    void SetTextAttributes(std::int16_t, std::int32_t, std::int32_t, const std::u16string&,
                           std::int16_t, std::int16_t) override {}
    void SetHatchInfo(const std::u16string&, const std::u16string&, double, double) override {}
    void ApplyViewSettings(const DrawingSettingsPlan&) override {}
    bool GetLineData(std::int32_t, double&, double&, double&, double&) override { return false; }
    std::u16string GroupNameOf(std::int32_t) override { return {}; }
    // Areas change through Area() as well: the revision never stays, so nothing read from the
    // elements is kept between calls.
    std::uint64_t ContentRevision() override { return ++m_revision; }

private:
    std::uint64_t m_revision = 0;
    std::map<std::int32_t, Element> m_elements;
    std::array<std::u16string, 256> m_layerNames;
    UserAreaBytes m_drawing;
    // The last number handed out; Add raises it before use.
    std::int32_t m_last = 0;
    int m_writes = 0;
    bool m_refuseWrites = false;
};

// Sets the catalogue rows in memory (and puts them back empty afterwards) and makes a fake
// document the current one for the test's lifetime.
class CoreFixtureState {
public:
    CoreFixtureState();
    ~CoreFixtureState();
    void SetCatalog(const std::vector<std::u16string>& rows);
    FakeDocument& Doc() { return m_doc; }

private:
    // The constructor registers its address as the current document, so this object must stay in
    // place while the test runs.
    FakeDocument m_doc;
};

} // namespace coretest
