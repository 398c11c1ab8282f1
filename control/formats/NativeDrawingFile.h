// The native drawing file in bytes: the writer of the newest version and the reader of all ten.
//
// A file is a 100-byte header (tag, record count, scale, view and draw areas, line-width
// factor), the 32 line types (not in version 1), the current layer, the 256 layers, the grid
// block (56 bytes before version 8, 72 from it), the drawing user data, and the element records
// to the end. The job object (CDrawFile) puts these bytes on and takes them from the disk.
#pragma once

#include "formats/NativeFileFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

class ByteWriter;
class CDrawDatabase;
class CDrawSettings;

inline constexpr std::size_t DrawFileHeaderSize = 100;

// Appends the whole drawing to `out`: the state the file carries from `settings`, the drawing
// user data and every live element in draw order (an unused group record without user data is
// left out). Progress is reported per draw-order position; a cancel stops the walk. Saved only
// when every record was written; `out` then holds the whole file.
NativeSaveStatus WriteNativeDrawing(const CDrawDatabase& database, const CDrawSettings& settings,
                                    FileProgress& progress, ByteWriter& out);

// Reads a whole drawing file held in memory. The drawing state the file carries, the drawing
// user data and the elements (appended after those already there) are taken only when the
// whole file reads: every section and record ends inside the data, every type code names a
// record, every number is finite and the records agree with the header's count. Otherwise the
// result is Broken and nothing changes. Elements are added with drawing locked (the caller
// redraws once afterwards); then the file's group ids are mapped onto the drawing's, older part
// definitions of a name loaded again are deleted, and every part instance is linked by name,
// also after a cancel.
DrawLoadResult ReadNativeDrawing(std::span<const std::uint8_t> data, CDrawDatabase& database,
                                 CDrawSettings& settings, FileProgress& progress);

// The version of a drawing file of `fileSize` bytes from its first bytes `head`; none for a
// file of 100 bytes or less or a tag of no version.
std::optional<NativeVersionInfo> ReadDrawingFileVersion(std::span<const std::uint8_t> head,
                                                        std::uintmax_t fileSize);
