// Construction of empty elements by type code, for the readers of drawing files, part files,
// the clipboard and composite children, and the reading of one element record from a stream.
#pragma once

#include <cstdint>
#include <memory>

class ByteReader;
class CDrawElement;

// An empty element of the class of `type` (its default constructor), or null for a code that
// names no class a reader may create.
std::unique_ptr<CDrawElement> CreateEmptyElement(std::uint8_t type);

// Reads the element record at the cursor under CurrentFileVersion: looks at its type byte,
// creates the element and lets it read its record (and its user-data record). Null, cursor
// unmoved, when the type names no class or the record is broken.
std::unique_ptr<CDrawElement> ReadElementRecord(ByteReader& in);
