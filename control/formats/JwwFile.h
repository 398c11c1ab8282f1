// The Jw_cad JWW job object: one load, save or header query of a JWW drawing for the control.
// Reading takes the file's bytes (the file-name forms only read the file first), turns the
// archive's records into elements appended to the drawing and places embedded bitmaps where
// the drawing's bitmap texts stand; writing turns the drawing's elements into records and
// saves them through a temporary file, so the previous file survives any failure.
//
// How the control's members use it (BOOL results as the host sees them; `db` and `s` are the
// control's drawing database and drawing state, the drawing state made current by the member):
//   LoadJWCFile(name), name ending ".JWW":  CJwwFile(db, s).Load(name) != 0
//   SaveJWCFile(name), name ending ".JWW":  CJwwFile(db, s).Save(name)
//   GetJWCLayerName(bAll, name, names):     CJwwFile::ReadLayerNames(name, bAll, list)
//       -> the count; store the list into the caller's array up to its upper bound
//   GetJWCLayer(name, nSize, nStatus):      CJwwFile::ReadLayerStates(name, states)
//       -> on true copy the first min(256, nSize) states
//   GetJWCPenAttr(name, nSize, colors, widths): CJwwFile::ReadPenAttributes(name, c, w)
//       -> on true copy the first min(10, nSize) of each
// Progress goes to the database's control (ControlFrameServices::FireOnStatusUpdate); a
// cancel during a load keeps what was converted (result 1); a cancel during a save writes
// nothing and gives false.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ByteWriter;
class CDrawDatabase;
class CDrawSettings;

namespace jww {
class CData;
struct JwwHeader;
} // namespace jww

// Block numbers of written files keep rising from one save to the next within the process,
// so that blocks of files written one after another never share numbers.
std::uint32_t JwwNextBlockNumber();

class CJwwFile {
public:
    // Longest font name a text takes from a file, in bytes (cut at a character boundary).
    static constexpr std::size_t MaxFontNameBytes = 63;
    // Largest file read, and largest image inflated, in bytes.
    static constexpr std::size_t MaxFileSize = std::size_t{1} << 30;
    static constexpr std::size_t MaxImageSize = std::size_t{1} << 28;

    CJwwFile(CDrawDatabase& database, CDrawSettings& settings);
    ~CJwwFile();
    CJwwFile(const CJwwFile&) = delete;
    CJwwFile& operator=(const CJwwFile&) = delete;

    // 1 when the file was read and converted (also after a cancel), 0 when it cannot be read,
    // its version lies outside 223 to 700, or the archive is broken (truncated, an unknown
    // class, a bad index): then nothing is added.
    int Load(const std::string& fileName);
    int LoadBytes(std::span<const std::uint8_t> bytes);

    // True when the whole file was written. False when it cannot be written or the host
    // cancelled: an existing file is then left as it was.
    bool Save(const std::string& fileName);
    // The file's bytes appended to `out`; false after a cancel or a writer failure.
    bool SaveBytes(ByteWriter& out);

    // Paper index 0 to 4 (A0 to A4) nearest the drawing sheet at the drawing's scale, with its
    // width and height in millimetres.
    int ChoosePaper(int& width, int& height) const;

    // Header queries. The layer names (CP932): every name with `all`, else only those whose
    // effective state is not 0; the count of names, 0 when the file is unreadable or refused.
    static int ReadLayerNames(const std::string& fileName, bool all,
                              std::vector<std::string>& names);
    static int ReadLayerNamesBytes(std::span<const std::uint8_t> bytes, bool all,
                                   std::vector<std::string>& names);
    // The effective display state of the 256 layers, index 16 * group + layer.
    static bool ReadLayerStates(const std::string& fileName, std::array<std::int16_t, 256>& out);
    static bool ReadLayerStatesBytes(std::span<const std::uint8_t> bytes,
                                     std::array<std::int16_t, 256>& out);
    // The 10 pen colours and widths (low 16 bits) of the header's pen table.
    static bool ReadPenAttributes(const std::string& fileName,
                                  std::array<std::uint32_t, 10>& colors,
                                  std::array<std::int16_t, 10>& widths);
    static bool ReadPenAttributesBytes(std::span<const std::uint8_t> bytes,
                                       std::array<std::uint32_t, 10>& colors,
                                       std::array<std::int16_t, 10>& widths);

    // The header this drawing is written with.
    void InitHeader(jww::JwwHeader& header) const;

private:
    CDrawDatabase& m_database;
    CDrawSettings& m_settings;
};
