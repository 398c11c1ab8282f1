// The formula store: keys in the record fields, texts on carrier group name elements.
#include "document/clsUserAreaFormulaStr.h"

#include "document/DocumentControl.h"
#include "document/LayerTable.h"
#include "document/RecordLayout.h"

#include "platform/text/Cp932.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/random.h>

namespace {

constexpr std::int16_t GroupNameType = 16;
const std::u16string KeyPrefix = u"guid_";

std::int32_t FieldPosition(std::int32_t position, std::int32_t slot) {
    return position + slot * TakeoffSlotLayout::SlotStride;
}

// The key of a field holding one: the text after its first underscore.
std::u16string KeyOfField(const std::u16string& field) {
    return field.substr(field.find(u'_') + 1);
}

bool WriteStr(DocumentControl& doc, std::int32_t number, std::int32_t position,
              const std::u16string& text) {
    std::string bytes = cp932::FromWide(text);
    bytes.push_back('\0');
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return doc.WriteElementBytes(number, position, {data, bytes.size()});
}

} // namespace

clsUserAreaFormulaStr& g_clsFormulaStr() {
    static clsUserAreaFormulaStr store;
    return store;
}

std::u16string clsUserAreaFormulaStr::GetGUID() {
    std::array<std::uint8_t, 16> id{};
    std::size_t got = 0;
    while (got < id.size()) {
        const ssize_t n = ::getrandom(id.data() + got, id.size() - got, 0);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return {};
        }
        got += static_cast<std::size_t>(n);
    }
    // A random identifier: version 4, variant 1. The bytes are those of the identifier's
    // fields written most significant digit first, as the key spells them.
    id[6] = static_cast<std::uint8_t>((id[6] & 0x0F) | 0x40);
    id[8] = static_cast<std::uint8_t>((id[8] & 0x3F) | 0x80);
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    std::u16string key;
    key.reserve(32);
    for (std::uint8_t b : id) {
        key.push_back(Digits[b >> 4]);
        key.push_back(Digits[b & 0x0F]);
    }
    return key;
}

void clsUserAreaFormulaStr::ClearChashData() {
    m_keys.clear();
    m_texts.clear();
}

std::u16string clsUserAreaFormulaStr::ReadCarrierText(DocumentControl& doc,
                                                      const std::u16string& key) {
    const std::int32_t number = doc.GroupElementNo(key);
    if (number <= 0) {
        return {};
    }
    return doc.ReadElementStr(number, 0);
}

bool clsUserAreaFormulaStr::WriteCarrierText(DocumentControl& doc, const std::u16string& key,
                                             const std::u16string& text) {
    std::int32_t carrier = doc.GroupElementNo(key);
    if (carrier <= 0) {
        std::int32_t highest = 0;
        for (std::int32_t n : doc.DrawElements()) {
            highest = std::max(highest, n);
        }
        // The carrier goes onto the hidden layer; the user's layer, layer flags and current
        // group are as they were afterwards.
        doc.PushAttr();
        doc.SetLayerNoInfo(LayerTable::GuidGroupLayer, LayerTable::Name(LayerTable::GuidGroupLayer),
                           true, false, true);
        doc.SetCurrentGroup(key);
        doc.SetCurrentGroup(u"");
        doc.PopAttr();
        for (std::int32_t n : doc.DrawElements()) {
            if (n > highest) {
                carrier = n;
            }
        }
    }
    // No carrier (a name the control takes no group for): the text has nowhere to go.
    return carrier > 0 && WriteStr(doc, carrier, 0, text);
}

std::u16string clsUserAreaFormulaStr::GetChashFormulaString(DocumentControl& doc,
                                                            const std::u16string& cGuID) {
    return ReadCarrierText(doc, cGuID);
}

bool clsUserAreaFormulaStr::SetChashFormulaString(DocumentControl& doc, const std::u16string& cGuID,
                                                  const std::u16string& cFormulaStr) {
    bool known = false;
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] == cGuID) {
            m_texts[i] = cFormulaStr;
            known = true;
            break;
        }
    }
    if (!known) {
        m_keys.push_back(cGuID);
        m_texts.push_back(cFormulaStr);
    }
    return WriteCarrierText(doc, cGuID, cFormulaStr);
}

bool clsUserAreaFormulaStr::Store(DocumentControl& doc, std::int32_t elementNo,
                                  std::int32_t position, std::int32_t slot,
                                  const std::u16string& text) {
    if (!doc.ElementExists(elementNo)) {
        return false;
    }
    const std::int32_t at = FieldPosition(position, slot);
    const std::u16string field = doc.ReadElementStr(elementNo, at);
    if (field.find(KeyPrefix) != std::u16string::npos && !KeyOfField(field).empty()) {
        // The field keeps its key for good; a later store replaces the same carrier's text.
        return SetChashFormulaString(doc, KeyOfField(field), text);
    }
    // A plain field, or a key cut to nothing (which names no carrier), gets a fresh key.
    const std::u16string key = GetGUID();
    if (key.empty() || !SetChashFormulaString(doc, key, text)) {
        // Without a key or a carrier the text has nowhere to go; the field keeps what it held.
        return false;
    }
    return WriteStr(doc, elementNo, at, KeyPrefix + key);
}

std::u16string clsUserAreaFormulaStr::Fetch(DocumentControl& doc, std::int32_t elementNo,
                                            std::int32_t position, std::int32_t slot) {
    if (!doc.ElementExists(elementNo)) {
        return {};
    }
    const std::u16string field = doc.ReadElementStr(elementNo, FieldPosition(position, slot));
    if (field.find(KeyPrefix) == std::u16string::npos) {
        return field;
    }
    return GetChashFormulaString(doc, KeyOfField(field));
}

namespace mdlCommon {

void MoveGroupRecordsToGuidLayer(DocumentControl& doc) {
    const std::int16_t types[] = {GroupNameType};
    for (std::int32_t n : doc.MaskedElements(types, {})) {
        if (doc.ElementType(n) != GroupNameType) {
            continue;
        }
        std::int16_t color = 0, lineType = 0, lineWidth = 0, layer = 0;
        if (doc.GetElementAttr(n, color, lineType, lineWidth, layer) &&
            layer < LayerTable::GuidGroupLayer) {
            doc.SetElementAttr(n, color, lineType, lineWidth, LayerTable::GuidGroupLayer);
        }
    }
}

} // namespace mdlCommon
