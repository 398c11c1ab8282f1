// The native part file in bytes: one named part definition with every definition it uses, after
// a 16-byte version tag. The writer gives the newest version; the reader takes all ten, orders
// the definitions so that each is added after those it uses, and adds or replaces them.
#pragma once

#include "formats/NativeFileFormat.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ByteWriter;
class CDrawDatabase;
class CPartDefElement;

// The newest live definition of the name (any case), else the newest deleted one; null.
CPartDefElement* FindPartDefAny(const CDrawDatabase& database, std::string_view name);

// The definitions a part file of `name` holds, in file order: the named one first, then those
// it uses, breadth first, each once. Empty with `status` PartNotFound or ReferenceNotFound when
// a definition is missing.
std::vector<const CPartDefElement*> CollectPartFileDefinitions(const CDrawDatabase& database,
                                                               std::string_view name,
                                                               NativeSaveStatus& status);

// Appends the part file of `name` to `out`. Saved when every definition was written.
NativeSaveStatus WriteNativePartFile(const CDrawDatabase& database, std::string_view name,
                                     ByteWriter& out);

// The name the first definition of a part file takes from the file's title (the file name
// without its folder, UTF-8): the title less a three-letter extension, in CP932.
std::string PartNameFromFileTitle(std::string_view fileTitle);

// The order in which the definitions read from a part file are added. `names[i]` is the name of
// definition i and `instanceNames[i]` the part names of its direct part instances. A definition
// without instances has level 1; one with instances is raised to one more than the level of a
// definition of the file it uses, pass after pass until nothing changes; names are compared
// without regard to case. Levels never pass the number of definitions, so definitions that use
// each other in a cycle end. Lower levels come first.
std::vector<std::size_t> PartLoadOrder(const std::vector<std::string>& names,
                                       const std::vector<std::vector<std::string>>& instanceNames);

// Reads a part file held in memory into the drawing. The first definition is named
// `firstName`. With `reload` a definition whose name exists replaces the existing one (its tag
// kept) and every live instance of the old one is replaced by a copy that uses the new one;
// without it the existing one stays. Nothing changes unless every definition could be read.
PartLoadStatus ReadNativePartFile(std::span<const std::uint8_t> data, CDrawDatabase& database,
                                  std::string_view firstName, bool reload);

// The version of a part file of `fileSize` bytes from its first bytes; none for a file of 16
// bytes or less or a tag of no version.
std::optional<NativeVersionInfo> ReadPartFileVersion(std::span<const std::uint8_t> head,
                                                     std::uintmax_t fileSize);
