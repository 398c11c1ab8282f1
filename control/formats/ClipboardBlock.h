// The control's clipboard block: the marker, the base point and native element records (the
// part definitions needed, the group-name records needed, then the copied elements), ended by a
// zero type byte. Copying puts one on the clipboard; pasting adds its elements to a drawing.
#pragma once

#include <cstdint>
#include <span>

class CDrawDatabase;
class ClipboardStore;

// Puts a block of the given live elements or, for an empty list, of the selection onto the
// clipboard. The result of placing it; 0 (clipboard untouched) when the list is empty and
// nothing is selected, or a record cannot be written.
int ClipboardCopy(CDrawDatabase& db, ClipboardStore& clipboard,
                  std::span<const std::int32_t> numbers, double baseX, double baseY);
// Adds the elements of the clipboard's block, placed from its base point to (x, y) with the
// angle (radians), scale and mirror; the flags keep the current layer, keep groups, add groups
// as new "copy_" groups, and add clashing part definitions as "copy_" parts. 1 when the
// clipboard held a block (records after a broken one are dropped), else 0. A block whose parts
// would place more than a redraw may take is refused whole: 0, nothing added, and the drawing's
// control hears it through its load-status event.
int ClipboardPaste(CDrawDatabase& db, ClipboardStore& clipboard, double x, double y, double angle,
                   double scale, int mirror, int currentLayer, int groups, int addGroups,
                   int addParts);
// True when the clipboard holds a block of this control.
bool IsClipboardAvailable(const ClipboardStore& clipboard);
// Empties the clipboard when it holds a block: the result of opening it; 0 otherwise.
int ClipboardEmpty(ClipboardStore& clipboard);
