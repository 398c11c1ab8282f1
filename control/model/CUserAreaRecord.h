// The user-data record: an untyped byte area in which the host keeps its own values at byte
// positions it chooses (16- and 32-bit integers, singles, doubles, CP932 strings), owned by an
// element or by the drawing, copied with it, written after its record and read back with it.
//
// The logical size is exactly the end of the highest value written (gaps read as zeros), as
// files and the host expect; the storage behind it grows geometrically, so that filling a large
// record field by field stays linear.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ElementTransform;
class ByteReader;
class ByteWriter;

class CUserAreaRecord {
public:
    // Length of the native header (its length word), and of the header in data of version 7
    // and older.
    static constexpr std::size_t HeaderSize = 24;
    static constexpr std::size_t OldHeaderSize = 20;

    CUserAreaRecord() = default;
    CUserAreaRecord(const CUserAreaRecord&) = default;
    CUserAreaRecord& operator=(const CUserAreaRecord&) = default;

    // Grows the area to at least n bytes (new bytes zero); 1, or 0 when memory is exhausted
    // (the area stays as it was).
    int Reserve(std::int32_t n);

    // The size past which a write does not grow the area (16 MiB, far above any record the
    // host keeps): a value written at a wild position fails instead of allocating gigabytes.
    // Areas read back from data are not limited by it.
    static constexpr std::int32_t MaxGrowSize = 16 * 1024 * 1024;
    // True when `count` bytes may be stored at `position`: the position is not negative and
    // the value ends inside the area or, when it grows it, no further than MaxGrowSize.
    bool CanStore(std::int32_t position, std::int64_t count) const;

    // Setters: 1 stored; 0 when CanStore refuses the position or no memory is left. Getters:
    // the zero value when the position is negative or the value would end past the area.
    int SetInt(std::int32_t position, std::int16_t value);
    std::int16_t GetInt(std::int32_t position) const;
    int SetLong(std::int32_t position, std::int32_t value);
    std::int32_t GetLong(std::int32_t position) const;
    // The single's four bytes, as SetLong stores them.
    int SetSingle(std::int32_t position, float value);
    float GetSingle(std::int32_t position) const;
    int SetDouble(std::int32_t position, double value);
    double GetDouble(std::int32_t position) const;
    // The CP932 bytes of `text` and one NUL (the text ends at an embedded NUL).
    int SetStr(std::int32_t position, std::string_view text);
    // The text up to its NUL; empty when the position is outside the area or no NUL follows
    // within it.
    std::string GetStr(std::int32_t position) const;

    // Raw bytes at a position, as the values above store theirs: 1, or 0 under the same rules.
    int SetBytes(std::int32_t position, const std::uint8_t* bytes, std::size_t count);

    // True when the area holds exactly these bytes at the position (a write of them would
    // change nothing).
    bool Holds(std::int32_t position, const std::uint8_t* bytes, std::size_t count) const;

    int Clear();
    std::int32_t GetSize() const { return static_cast<std::int32_t>(m_bytes.size()); }
    const std::uint8_t* GetData() const { return m_bytes.data(); }

    // A copy of the bytes; the transform and angle are not used.
    std::unique_ptr<CUserAreaRecord> Clone(const ElementTransform* transform = nullptr,
                                           double angle = 0.0) const;

    // The 24-byte header and the bytes; 1, or 0 when writing failed (nothing left in `out`).
    int Write(ByteWriter& out) const;
    // Reads the record at the cursor under CurrentFileVersion and advances past it; 0, cursor
    // unmoved and area unchanged, when the header or the byte count does not fit the data.
    int Read(ByteReader& in);

private:
    int Store(std::int32_t position, const void* bytes, std::size_t count);
    bool Fetch(std::int32_t position, void* out, std::size_t count) const;

    std::vector<std::uint8_t> m_bytes; // size() is the logical size
};
