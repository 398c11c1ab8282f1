// Metafile output of elements: a picture of the given live elements or, for an empty list, of
// the selection: their extent with a small margin at the view's scale, the elements drawn in
// draw order in normal mode with their display overrides, as enhanced metafile bytes. Nothing
// is drawn on the screen or the back buffer meanwhile, and the drawing state is put back after.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class CDrawDatabase;
class ClipboardStore;

// Writes the picture to `fileName` (UTF-8), the description "Velmora" in it when `enhanced` is
// set. The bytes go to a temporary file beside it that is then renamed over it, so a failed
// write leaves a previous file as it was. 1; 0 (nothing written) when no such element has an
// extent, the picture does not fit the device range, or the file cannot be written.
int WriteMetafile(CDrawDatabase& db, std::span<const std::int32_t> numbers, int enhanced,
                  const std::string& fileName);
// Empties the clipboard and places the picture on it. 1; 0 as above, or when the clipboard
// cannot be opened (left as it was).
int WriteMetafile(CDrawDatabase& db, ClipboardStore& clipboard,
                  std::span<const std::int32_t> numbers);
