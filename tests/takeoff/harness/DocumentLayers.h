// Layers for the takeoff tests: the number of a named layer, an element moved onto one, and
// the whole table made selectable, through the document the commands use.
#pragma once

#include <cstdint>
#include <string>

class DocumentControl;

namespace takeofftest {

// The number of the named layer; -1 when the drawing has none, which is a test failure unless
// `mayBeMissing`.
std::int16_t LayerNo(DocumentControl& doc, const std::u16string& name, bool mayBeMissing = false);

// Moves the element onto the named layer, keeping its colour, line type and width; a missing
// element or layer is a test failure.
void MoveToLayer(DocumentControl& doc, std::int32_t elementNo, const std::u16string& name);

// Every layer of the table visible and selectable, none of them current.
void MakeLayersSelectable(DocumentControl& doc);

} // namespace takeofftest
