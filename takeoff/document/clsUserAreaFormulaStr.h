// The formula store: formula texts kept outside the records. A record's formula field holds a
// short `FormulaKey` ("guid_" and 32 upper-case hex digits); the text lies at byte 0 of the
// user data of a carrier, the group name element named by the key's digits, on the hidden
// layer 99 "GuidGroup". A text of any length thus fits a fixed-width field, and copies of an
// element share a text until they are given keys of their own.
#pragma once

#include "document/mdlCommonRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;

class clsUserAreaFormulaStr final : public mdlCommon::FormulaFieldStore {
public:
    // The text of the key's carrier (key without prefix); empty when the drawing has none.
    std::u16string GetChashFormulaString(DocumentControl& doc, const std::u16string& cGuID);
    // Keeps the pair in memory and writes the text into the key's carrier, making the carrier
    // when the key has none. True.
    bool SetChashFormulaString(DocumentControl& doc, const std::u16string& cGuID,
                               const std::u16string& cFormulaStr);
    // A new key without prefix: 32 upper-case hex digits of a random (version 4) identifier;
    // empty when the system has no randomness to give.
    static std::u16string GetGUID();
    // Forgets the pairs written so far (another drawing is being opened).
    void ClearChashData();

    // What was written since the last ClearChashData, a key once, in order of its first write.
    const std::vector<std::u16string>& CachedKeys() const { return m_keys; }
    const std::vector<std::u16string>& CachedTexts() const { return m_texts; }

    bool Store(DocumentControl& doc, std::int32_t elementNo, std::int32_t position,
               std::int32_t slot, const std::u16string& text) override;
    std::u16string Fetch(DocumentControl& doc, std::int32_t elementNo, std::int32_t position,
                         std::int32_t slot) override;

private:
    static std::u16string ReadCarrierText(DocumentControl& doc, const std::u16string& key);
    static bool WriteCarrierText(DocumentControl& doc, const std::u16string& key,
                                 const std::u16string& text);

    std::vector<std::u16string> m_keys;
    std::vector<std::u16string> m_texts;
};

// The program's one store, installed as the records' formula store from the start.
clsUserAreaFormulaStr& g_clsFormulaStr();

namespace mdlCommon {
// Puts every group name element below layer 99 onto layer 99 with its colour, line type and
// width; the element mask stays set to group name elements.
void MoveGroupRecordsToGuidLayer(DocumentControl& doc);
} // namespace mdlCommon
