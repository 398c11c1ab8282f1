// Deleting takeoff figures together with the formula texts only they hold. A figure's formula
// fields may hold keys whose texts live on carrier elements (the formula store); a figure that
// goes would leave its carriers behind, read by nothing, saved with the drawing for good. A
// carrier that another element still names (a copy sharing the text) stays.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class DocumentControl;

namespace mdlCommon {

// Deletes the figures, then the carriers of their formula keys that no live element names any
// more, in the caller's undo step. What the control's Delete of the figures answered.
bool DeleteFiguresAndFormulaTexts(DocumentControl& doc, std::span<const std::int32_t> figures);

// The keys the element's formula fields name (each without its "guid_").
std::vector<std::u16string> FormulaKeysOf(DocumentControl& doc, std::int32_t element);
// Deletes the carriers of those keys that no live element names any more, in the caller's
// undo step: for a figure whose fields were overwritten by another's.
void DeleteUnnamedFormulaTexts(DocumentControl& doc, std::span<const std::u16string> keys);

} // namespace mdlCommon
