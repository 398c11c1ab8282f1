// Version tags of the native files and the progress events of their jobs.
#include "formats/NativeFileFormat.h"

#include "model/CCompositeElement.h"
#include "model/CDrawDatabase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Position in the table + 1 is the version number.
constexpr std::array<std::string_view, 10> DrawingTags = {
    "ZVDRAW Ver01-R0", "DVer1.5B", "DVer1.5C", "DVer1.6A", "DVer1.6B",
    "DVer2.0A",        "DVer2.0B", "DVer2.5A", "DVer2.5B", "DVer2.5C"};
// Kept in the same order as DrawingTags and VersionInfos, since one version number indexes all
// three tables; a new version needs an entry at the end of each.
constexpr std::array<std::string_view, 10> PartTags = {
    "ZVPART Ver01-R0", "PVer1.5B", "PVer1.5C", "PVer1.6A", "PVer1.6B",
    "PVer2.0A",        "PVer2.0B", "PVer2.5A", "PVer2.5B", "PVer2.5C"};
constexpr std::array<NativeVersionInfo, 10> VersionInfos = {{{1, 5, 0},
                                                             {1, 5, 1},
                                                             {1, 5, 2},
                                                             {1, 6, 0},
                                                             {1, 6, 1},
                                                             {2, 0, 0},
                                                             {2, 0, 1},
                                                             {2, 5, 0},
                                                             {2, 5, 1},
                                                             {2, 5, 2}}};

// Gives the 1-based version whose tag equals the field's text up to its first NUL; bytes after
// that NUL are ignored. "DVer1.6A" followed by NUL sits at index 3 of the drawing tags, so it
// gives 4.
std::optional<std::uint16_t> VersionOfTag(std::string_view field,
                                          const std::array<std::string_view, 10>& tags) {
    // Limits the NUL search to the tag field, so a longer view can't supply a terminator from the
    // data behind it.
    field = field.substr(0, std::min(field.size(), NativeTagSize));
    const std::size_t nul = field.find('\0');
    if (nul == std::string_view::npos) {
        return std::nullopt; // a tag is always NUL-terminated within its field
    }
    field = field.substr(0, nul);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (field == tags[i]) {
            return static_cast<std::uint16_t>(i + 1);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint16_t> DrawingVersionOfTag(std::string_view field) {
    return VersionOfTag(field, DrawingTags);
}

std::optional<std::uint16_t> PartVersionOfTag(std::string_view field) {
    return VersionOfTag(field, PartTags);
}

// WriteHeader stamps this tag on new drawings, so the last table entry must match the layout the
// writer produces.
std::string_view NewestDrawingTag() {
    return DrawingTags.back();
}

std::string_view NewestPartTag() {
    return PartTags.back();
}

// Version 4 gives {1, 6, 0}; a number outside the table, 0 included, gives a value-initialized
// result.
NativeVersionInfo NativeVersionInfoOf(std::uint16_t version) {
    if (version < 1 || version > VersionInfos.size()) {
        return {};
    }
    return VersionInfos[version - 1];
}

// Rounds halves up: 1 of 8 is 12.5 and gives 13. The result passes 100 when done exceeds total.
std::int16_t FileProgress::Percent(std::int64_t done, std::int64_t total) {
    if (total <= 0) {
        return 0;
    }
    const double percent =
        std::floor(static_cast<double>(done) * 100.0 / static_cast<double>(total) + 0.5);
    // Clamping first keeps the cast defined, as converting an out-of-range double to an integer is
    // undefined behaviour.
    return static_cast<std::int16_t>(std::clamp(percent, -32768.0, 32767.0));
}

// Returns true when the handler asks to cancel. A repeated percentage fires no event, so a cancel
// request is picked up only when the value changes.
bool FileProgress::Report(std::int16_t percent) {
    if (!m_control || percent == m_last) {
        return false;
    }
    m_last = percent;
    std::int16_t cancel = 0;
    m_control->FireOnStatusUpdate(percent, cancel);
    return cancel != 0;
}

// Checks the whole tree depth first and stops at the first composite with unread children; an
// element that is no composite passes.
bool AllChildrenRead(const CDrawElement& element) {
    const auto* composite = dynamic_cast<const CCompositeElement*>(&element);
    if (composite == nullptr) {
        return true;
    }
    if (!composite->ReadAllChildren()) {
        return false;
    }
    for (int i = 0; i < composite->GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        composite->GetChild(i, &child);
        if (child != nullptr && !AllChildrenRead(*child)) {
            return false;
        }
    }
    return true;
}
