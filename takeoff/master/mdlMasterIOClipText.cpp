// The master clipboard's entries and their text form (no system clipboard here, so that the
// text reader can be fuzzed on its own).
#include "master/mdlMasterIOClip.h"

#include "core/mdlMasterIO.h"

#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mdlMasterIO {
namespace {

constexpr std::size_t ClipFields = 14;
// The entry count is a 16-bit number.
constexpr std::size_t MaxEntries = std::numeric_limits<std::int16_t>::max();

struct Clipboard {
    std::vector<std::u16string> names;
    std::vector<MasterItem> items;
};

Clipboard& Clip() {
    static Clipboard clip;
    return clip;
}

void Append(const std::u16string& name, const MasterItem& item) {
    Clipboard& clip = Clip();
    if (clip.items.size() < MaxEntries) {
        clip.names.push_back(name);
        clip.items.push_back(item);
    }
}

template <class Record> void AddChosen(const Record& record) {
    const auto count =
        std::clamp<std::int16_t>(record.nCount, 0, static_cast<std::int16_t>(record.Item.size()));
    for (std::int16_t k = 0; k < count; ++k) {
        const MasterItem& item = record.Item[static_cast<std::size_t>(k)];
        if (item.bSelect) {
            Append(record.sName, item);
        }
    }
}

// A text field that the item set and the member master file can hold unchanged: within its
// length, in code page 932, without control characters.
bool TextFits(const std::u16string& text, std::size_t maxLength) {
    if (text.size() > maxLength) {
        return false;
    }
    for (const char16_t c : text) {
        if (c < u' ' || c == 0x7F) {
            return false;
        }
    }
    bool lossless = true;
    cp932::FromWide(text, &lossless);
    return lossless;
}

bool Finite(double value, double limit) {
    return std::isfinite(value) && std::fabs(value) <= limit;
}

// The checks a pasted item must pass beyond its numbers reading as numbers and its record
// fields passing their rules (ParseMasterItemFields): values the dialogs, the figures and the
// item set can show and store.
bool ItemIsSound(const std::u16string& name, const MasterItem& item) {
    return TextFits(name, 255) && item.nColor >= 0 && item.nColor <= 31 &&
           item.nLineType >= 0 && item.nLineType <= 255 && item.nLineWidth >= 0 &&
           item.nLineWidth <= 255 && TextFits(item.sHatchName, 64) &&
           TextFits(item.sHatchCoar, 16) && Finite(item.dHatchAngle, 360.0) &&
           item.nMarkType >= 0 && item.nMarkType <= 10 && item.nLayerSet >= 1 &&
           item.nLayerSet <= 30;
}


std::u16string LineText(std::u16string text) {
    std::replace_if(
        text.begin(), text.end(), [](char16_t c) { return c == u'\t' || c == u'\r' || c == u'\n'; },
        u' ');
    return text;
}

} // namespace

std::int16_t ClipCount() {
    return static_cast<std::int16_t>(Clip().items.size());
}

const std::vector<std::u16string>& ClipNames() {
    return Clip().names;
}

const std::vector<MasterItem>& ClipItems() {
    return Clip().items;
}

bool ResetClip() {
    Clip() = Clipboard{};
    return true;
}

bool AddClipItems(const MasterRecord& record) {
    AddChosen(record);
    return true;
}

bool AddClipItems2(const PartMasterRecord& record) {
    AddChosen(record);
    return true;
}

bool RemoveClipItems(const MasterRecord& record) {
    return RemoveClipItems(record.sName);
}

bool RemoveClipItems(const std::u16string& name) {
    Clipboard& clip = Clip();
    const std::u16string wanted = runtime::UCase(name);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < clip.items.size(); ++i) {
        if (runtime::UCase(clip.names[i]) == wanted) {
            continue;
        }
        if (kept != i) {
            clip.names[kept] = std::move(clip.names[i]);
            clip.items[kept] = std::move(clip.items[i]);
        }
        ++kept;
    }
    clip.names.resize(kept);
    clip.items.resize(kept);
    return true;
}

bool GetClipItems(MasterRecord& record, const std::u16string& name) {
    const Clipboard& clip = Clip();
    const std::u16string wanted = runtime::UCase(name);
    record.nCount = 0;
    for (std::size_t i = 0; i < clip.items.size(); ++i) {
        if (record.nCount >= MasterRecord::MasterItemSlots) {
            break;
        }
        if (name.empty() || runtime::UCase(clip.names[i]) == wanted) {
            record.Item[static_cast<std::size_t>(record.nCount)] = clip.items[i];
            ++record.nCount;
        }
    }
    return true;
}

std::u16string ClipText() {
    const Clipboard& clip = Clip();
    std::u16string text;
    for (std::size_t i = 0; i < clip.items.size(); ++i) {
        if (i > 0) {
            text += u"\r\n";
        }
        // The file's item line without its leading space and chosen flag.
        const std::u16string line = MasterItemLine(clip.items[i]);
        text += LineText(clip.names[i]) + line.substr(line.find(u'\t'));
    }
    return text;
}

void ParseClipText(const std::u16string& text, std::vector<RefusedClipLine>* refused) {
    Clip() = Clipboard{};
    const std::vector<std::u16string> lines = runtime::Split(text, u"\r\n");
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::vector<std::u16string> fields = runtime::Split(lines[n], u"\t");
        if (fields.size() != ClipFields) {
            continue;
        }
        const std::u16string name = fields[0];
        // The file's reader checks the numbers; the chosen flag is not carried.
        fields[0] = u"False";
        MasterItem item;
        MasterFileProblem problem;
        if (!ParseMasterItemFields(fields, item, &problem) || !ItemIsSound(name, item)) {
            if (refused != nullptr) {
                refused->push_back({static_cast<std::int32_t>(n + 1), problem.sField});
            }
            continue;
        }
        Append(name, item);
    }
}

} // namespace mdlMasterIO
