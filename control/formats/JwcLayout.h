// The fixed layout of Jw_cad JWC data files and JWK symbol files that the reader and the
// writer share: block offsets, record sizes and the three signatures.
#pragma once

#include <cstddef>
#include <string_view>

namespace jwc {

constexpr std::size_t BlockSize = 200;
constexpr std::size_t HeaderAt = 200;
constexpr std::size_t DrawingTextAt = 400;
constexpr std::size_t StringTextAt = 600;
constexpr std::size_t SettingsAt = 800;
constexpr std::size_t SettingsSizeA = 1621;
constexpr std::size_t SymbolRecordsAt = 400;
constexpr std::size_t RecordsAtA = 2421;
constexpr std::size_t RecordsAtB = 2389;
constexpr std::size_t LineSize = 22;
constexpr std::size_t ArcSize = 32;
constexpr std::size_t TextSize = 24;
constexpr std::size_t PointSize = 12;
constexpr std::size_t LayerNameSize = 8;
constexpr int LayerCount = 256;

// Text-style tables of the settings block (offsets within it); style s at + 2s. The colour
// table starts one word before the others, so that style s's colour is written where it is
// read and every text keeps the colour of its own style.
constexpr std::size_t StyleColorAt = 907;
constexpr std::size_t StyleWidthAt = 931;
constexpr std::size_t StyleHeightAt = 953;
constexpr std::size_t StylePitchAt = 975;

constexpr std::string_view SignatureA = "jw_cad(c)data.......a.f.m...............";
constexpr std::string_view SignatureB = "jw_cad(c)data.......a...m...............";
constexpr std::string_view SignatureSymbol = "jw_cad(c)sym...........................";

} // namespace jwc
