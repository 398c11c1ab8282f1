// Deleting takeoff figures together with the formula texts only they hold. A figure's formula
// fields may hold keys whose texts live on carrier elements (the formula store); a figure that
// goes would leave its carriers behind, read by nothing, saved with the drawing for good. A
// carrier that another element still names (a copy sharing the text) stays.
#pragma once

#include <cstdint>
#include <span>

class DocumentControl;

namespace mdlCommon {

// Deletes the figures, then the carriers of their formula keys that no live element names any
// more, in the caller's undo step. What the control's Delete of the figures answered.
bool DeleteFiguresAndFormulaTexts(DocumentControl& doc, std::span<const std::int32_t> figures);

} // namespace mdlCommon
