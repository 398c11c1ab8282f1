// The Jw_cad JWC and JWK job object: reads a JWC data file (a drawing on a paper at a scale,
// 256 layers in 16 groups) or a JWK symbol file (lines and arcs in drawing units) into the
// drawing, and lists the layer names of a JWC file. Neither format tags its records: the
// header's counts alone say how many lines, arcs, texts and points follow, so every count,
// address and offset is checked against the file's length before anything is read or changed.
//
// How the control's members use it (`db` and `s` are the control's drawing database and
// drawing state, made current by the member):
//   LoadJWCFile(name), name ending ".JWC" or ".JWK":  CJwcFile(db, s).Load(name)
//   SaveJWCFile(name), name not ending ".JWW":       CJwcFile(db, s).Save(name)
//   GetJWCLayerName(bAll, name, names), ".JWC":       CJwcFile(db, s).ReadLayerNames(bAll, name,
//   list)
// Progress goes to the database's control (ControlFrameServices::FireOnStatusUpdate); a
// cancel keeps what was read so far and still sets the layer flags (result true).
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

class CJwcFile {
public:
    // Largest file read, in bytes.
    static constexpr std::size_t MaxFileSize = std::size_t{1} << 30;

    enum class Kind { None, DataA, DataB, Symbol };

    CJwcFile(CDrawDatabase& database, CDrawSettings& settings);
    CJwcFile(const CJwcFile&) = delete;
    CJwcFile& operator=(const CJwcFile&) = delete;

    // True when the file was read into the drawing (also after a cancel). False when it cannot
    // be read, has no known signature, is cut short anywhere before its last point record,
    // names a paper code outside the table, or a scale or paper length of 0 or less: then the
    // drawing and every setting (the scale included) stay as they were.
    bool Load(const std::string& fileName);
    bool LoadBytes(std::span<const std::uint8_t> bytes);

    // Writes the drawing's visible elements as a symbol file when the name is longer than 4
    // characters and ends in "JWK" (any case), else as a data file, through the export maps of
    // the drawing state, sized to the paper nearest the drawing area's width at its scale. The
    // file is replaced only once all of it was made: false, with any earlier file as it was,
    // when it cannot be written, the host cancels, the scale is not a positive number or the
    // texts' strings pass what the file can address.
    bool Save(const std::string& fileName);
    bool SaveBytes(bool symbol, ByteWriter& out);
    static bool IsSymbolFileName(std::string_view fileName);

    // Empties `names` and lists the layer names (CP932, up to 8 bytes each) of a data file:
    // all 256 with `all`, else those of file layers whose drawing layer (through the import
    // layer map) is shown. False for an unreadable file, a symbol file (it has no names) or
    // a file whose layer-name area lies beyond its end.
    bool ReadLayerNames(bool all, const std::string& fileName, std::vector<std::string>& names);
    bool ReadLayerNamesBytes(bool all, std::span<const std::uint8_t> bytes,
                             std::vector<std::string>& names);

    // ---- Header texts ----

    // The file kind from the signature at offset 0.
    static Kind KindOf(std::span<const std::uint8_t> bytes);
    // Field n (from 1) of a comma list; empty when missing. A text of one character or less
    // has no fields.
    static std::string_view GetField(std::string_view text, int n);
    // The leading integer of field n; 0 when empty or not a number.
    static int GetIntField(std::string_view text, int n);
    // The value S * 16 + O of an address field "SSSS:OOOO" (hexadecimal digits of either case;
    // any other character counts as the digit 0).
    static std::uint32_t GetAddressField(std::string_view text, int n);
    // The paper's long side in millimetres for a paper code; false for a code outside the table.
    static bool PaperLongSide(int code, double& millimetres);
    // A text's string as the drawing keeps it: caret sequences dropped, double-byte characters
    // kept whole (their trail byte may be a caret).
    static std::string CleanText(std::string_view text);

    // A text style of a data file: colour, character width, height and pitch (tenths of a
    // paper millimetre). Slot 0 stays empty; a save hands out slots 1 to 10.
    struct TextStyleSlot {
        std::uint16_t m_Color = 0;
        std::uint16_t m_Width = 0;
        std::uint16_t m_Height = 0;
        std::uint16_t m_Pitch = 0;
        bool operator==(const TextStyleSlot&) const = default;
    };
    static constexpr int TextStyleSlots = 11;
    const std::array<TextStyleSlot, TextStyleSlots>& TextStyles() const { return m_textStyles; }
    // The slot a text of that style is written with, handing out a new slot while any is free.
    int ChooseTextStyle(const TextStyleSlot& wanted);

private:
    CDrawDatabase& m_database;
    CDrawSettings& m_settings;
    std::array<TextStyleSlot, TextStyleSlots> m_textStyles{};
    int m_textStyleCount = 1;
    std::vector<std::string> m_strings;
};
