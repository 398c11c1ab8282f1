// Reading DXF files into a drawing: the whole import (header, layer and style tables, blocks
// as part definitions, entities as elements, instances bound to their definitions at the end)
// and the layer-name scan, both reading the file as a stream of lines (from the file or from
// bytes in memory), with the value conversions of DXF texts and the conversion of bulge
// polylines into arcs and lines that the entity readers share.
//
// Both entry points work on the drawing state that is current (`CurrentDrawSettings`): the
// import maps layers, colours, line types and fonts through its DXF import tables and adds
// names to its layer table.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CDrawDatabase;
class CDrawElement;
class CPartDefElement;
class DxfByteSource;
class DxfReadHost;

// Reads a DXF file into `database` without clearing it; a binary DXF is read as the text DXF
// its groups stand for. 1: the file was read through and the instances were bound; 0: the
// data is not a DXF (a binary one cut short is refused before anything is added), holds no
// section, ends before the ENDSEC of a section it reads (or,
// with no ENTITIES section, holds no EOF group), or its blocks would place more primitives
// than a redraw can take: then nothing of the file stays. A host that cancels inside an
// entity ends that section and the load goes on (1); a cancel between groups gives 0 with the
// elements read before it kept. The current attributes are the same after a load of 1 or a
// refused file as before it. A source that fails part-way (the file could no longer be read)
// gives 0 with nothing of the file kept.
int DxfLoad(DxfByteSource& source, CDrawDatabase& database, DxfReadHost* host = nullptr);
int DxfLoad(std::span<const std::uint8_t> bytes, CDrawDatabase& database,
            DxfReadHost* host = nullptr);

// The names of the LAYER table entries in file order; with `all` false frozen layers are
// left out. 1 also for a file without a TABLES section; 0 (treat as no names) for a binary
// DXF, data ending where the next group was expected, or a source failing part-way.
int DxfReadLayerNames(DxfByteSource& source, bool all, std::vector<std::string>& names,
                      DxfReadHost* host = nullptr);
int DxfReadLayerNames(std::span<const std::uint8_t> bytes, bool all,
                      std::vector<std::string>& names, DxfReadHost* host = nullptr);

// The text DXF that the groups of a binary DXF stand for, into `text`. False for bytes that do
// not open like a binary DXF and for groups cut short (the file is then not read).
bool DxfBinaryToText(std::span<const std::uint8_t> bytes, std::string& text);

// Percent codes (%%c, %%d, %%p, %%o, %%%, %%) and \U+XXXX escapes of a DXF text value, the
// result in CP932.
std::string DxfConvertPercentCodes(std::string_view text);
// \M+1XXXX codes of a DXF text value; `plain` is 1 when the value holds neither a CP932
// double-byte character nor such a code (the value is then returned unchanged).
std::string DxfConvertMultibyteCodes(std::string_view text, int& plain);

// Elements for a vertex list with bulges (the bulge of vertex i belongs to the segment from i
// to i + 1): arcs for bulged segments, lines and polylines of at most 1000 points for straight
// runs, all with the current attributes. `xs`, `ys` and `bulges` may differ in length: the
// vertex count is the larger of xs and ys, and a missing value counts as 0.
void DxfBulgeElements(std::span<const double> xs, std::span<const double> ys,
                      std::span<const double> bulges,
                      std::vector<std::unique_ptr<CDrawElement>>& out);
