// The layer lists the comment commands pick on, as layer numbers of the current drawing in
// their fixed order: some named layers, then the 90 takeoff layers (the area, length and count
// sets). A layer the drawing lacks is left out.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

class DocumentControl;

namespace CommentLayers {

std::vector<std::int16_t> Numbers(DocumentControl& doc, std::initializer_list<const char16_t*> named);

} // namespace CommentLayers
