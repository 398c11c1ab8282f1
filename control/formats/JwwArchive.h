// The Jw_cad JWW file as an object archive: little-endian fields, length-prefixed strings,
// counts, object references with their tags and one index counter shared by the whole file,
// the nine record classes and the long header, each readable from bytes and writable into a
// buffer. The file version travels in the archive object, so every field whose width depends
// on it asks the archive, never a global.
//
// Loading never throws: a file that ends early, names a class we do not know, or refers to an
// index that does not exist leaves the archive failed with the reason, and the caller drops
// everything it read.
#pragma once

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jww {

inline constexpr std::uint32_t MinVersion = 223;
inline constexpr std::uint32_t MaxVersion = 700;
// The version we write: the smallest layout every Jw_cad reader takes.
inline constexpr std::uint32_t WrittenVersion = 230;
inline constexpr std::uint32_t SchemaNumber = 420;
inline constexpr std::size_t SignatureSize = 8;
inline constexpr char Signature[] = "JwwData.";
// Longest class name a new-class tag may carry.
inline constexpr std::size_t MaxClassNameLength = 63;

// Version thresholds of the layout.
inline bool HasH24(std::uint32_t v) {
    return v >= 225;
}
inline bool HasH25(std::uint32_t v) {
    return v >= 230;
}
inline bool HasWideHeader(std::uint32_t v) {
    return v >= 300;
} // H12, H15, eight-entry H14
inline bool HasPenWidth(std::uint32_t v) {
    return v >= 351;
}
inline bool HasVersion420Part(std::uint32_t v) {
    return v >= 420;
} // H26, dimension extras
inline bool HasImages(std::uint32_t v) {
    return v >= 700;
}
inline bool IsAcceptedVersion(std::uint32_t v) {
    return v >= MinVersion && v <= MaxVersion;
}

enum class ArchiveError {
    None,
    EndOfData,     // a field runs past the end of the bytes
    UnknownClass,  // a new-class tag names no record class of ours
    BadIndex,      // a class index of 0 or not yet given, or an index naming no class
    BackReference, // a reference to an object index never given
    BadVersion,    // the version word lies outside 223 to 700
};

enum class RecordClass : std::uint8_t {
    Data,
    Sen,
    Enko,
    Ten,
    Moji,
    Solid,
    Block,
    List,
    Sunpou,
};
inline constexpr int RecordClassCount = 9;
// The archive name of a class ("CData", "CDataSen", ...).
std::string_view RecordClassName(RecordClass c);

class CData;
using RecordList = std::vector<std::unique_ptr<CData>>;

// Reading side of the archive over bytes held by the caller.
class LoadArchive {
public:
    LoadArchive(std::span<const std::uint8_t> bytes, std::uint32_t version = 0);

    std::uint32_t Version() const { return m_version; }
    void SetVersion(std::uint32_t version) { m_version = version; }

    bool Ok() const { return m_error == ArchiveError::None && m_in.Ok(); }
    ArchiveError Error() const;
    void Fail(ArchiveError error);

    std::uint8_t U8() { return m_in.ReadU8(); }
    std::uint16_t U16() { return m_in.ReadU16(); }
    std::uint32_t U32() { return m_in.ReadU32(); }
    double F64() { return m_in.ReadF64(); }
    bool Skip(std::size_t n) { return m_in.Skip(n); }
    // A string: CP932 bytes as stored; a wide (UTF-16) string is turned into CP932.
    std::string String();
    // A list length: a WORD, or 0xFFFF and a DWORD.
    std::uint32_t Count();
    // One object reference. A new object comes back loaded; a null or repeated reference comes
    // back null with the archive still fine; any error leaves the archive failed.
    std::unique_ptr<CData> ReadObject();
    // A count and that many references; null and repeated entries are left out.
    bool ReadList(RecordList& out);

    ByteReader& Reader() { return m_in; }
    // Indices given so far (classes and objects), for tests.
    std::uint32_t NextIndex() const { return static_cast<std::uint32_t>(m_entries.size()) + 1; }

private:
    ByteReader m_in;
    std::uint32_t m_version;
    ArchiveError m_error = ArchiveError::None;
    // Per index from 1: the class it names, or -1 for an object.
    std::vector<std::int8_t> m_entries;
    int m_depth = 0;
};

// Writing side: fields go into a growable buffer.
class StoreArchive {
public:
    explicit StoreArchive(std::uint32_t version = WrittenVersion) : m_version(version) {}

    std::uint32_t Version() const { return m_version; }
    bool Ok() const { return m_out.Ok(); }

    void U8(std::uint8_t v) { m_out.WriteU8(v); }
    void U16(std::uint16_t v) { m_out.WriteU16(v); }
    void U32(std::uint32_t v) { m_out.WriteU32(v); }
    void F64(double v) { m_out.WriteF64(v); }
    void Bytes(const void* data, std::size_t n) { m_out.WriteBytes(data, n); }
    void String(std::string_view text);
    void Count(std::uint32_t n);
    // The tag of the object (a new class the first time, then the class index), then its
    // record; the object takes the next index.
    void WriteObject(CData& record);
    void WriteList(const RecordList& list);

    ByteWriter& Writer() { return m_out; }

private:
    ByteWriter m_out;
    std::uint32_t m_version;
    std::array<std::uint32_t, RecordClassCount> m_classIndex{};
    std::uint32_t m_next = 1;
};

// Common part of every record.
class CData {
public:
    virtual ~CData() = default;
    virtual RecordClass Class() const { return RecordClass::Data; }
    // The record after its tag.
    virtual void Load(LoadArchive& ar) { LoadCommon(ar); }
    virtual void Store(StoreArchive& ar) { StoreCommon(ar); }

    void LoadCommon(LoadArchive& ar);
    // In the layout of the archive's version: the files we save (version 230) carry no pen
    // width and no dimension extras.
    void StoreCommon(StoreArchive& ar) const;

    std::uint32_t m_Group = 0;
    std::uint8_t m_PenStyle = 1;
    std::uint16_t m_PenColor = 1;
    std::uint16_t m_PenWidth = 0;
    std::uint16_t m_Layer = 0;
    std::uint16_t m_LayerGroup = 0;
    std::uint16_t m_Flags = 0;
};

// Line.
class CDataSen : public CData {
public:
    RecordClass Class() const override { return RecordClass::Sen; }
    void Load(LoadArchive& ar) override;
    void Store(StoreArchive& ar) override;
    double m_StartX = 0, m_StartY = 0, m_EndX = 0, m_EndY = 0;
};

// Circle, arc, ellipse or elliptic arc. Angles in radians; the start and arc angles of an
// ellipse are parametric angles in the ellipse's own frame (turned by the tilt).
class CDataEnko : public CData {
public:
    RecordClass Class() const override { return RecordClass::Enko; }
    void Load(LoadArchive& ar) override;
    void Store(StoreArchive& ar) override;
    double m_CenterX = 0, m_CenterY = 0, m_Radius = 0;
    double m_StartAngle = 0, m_ArcAngle = 0, m_Tilt = 0;
    double m_Flatness = 1.0; // minor radius / radius
    std::uint32_t m_Full = 0;
};

// Point; pen style 100 carries extras that are read and dropped.
class CDataTen : public CData {
public:
    RecordClass Class() const override { return RecordClass::Ten; }
    void Load(LoadArchive& ar) override;
    void Store(StoreArchive& ar) override;
    double m_X = 0, m_Y = 0;
    std::uint32_t m_Flag = 0;
};

// Text.
class CDataMoji : public CData {
public:
    RecordClass Class() const override { return RecordClass::Moji; }
    void Load(LoadArchive& ar) override;
    void Store(StoreArchive& ar) override;
    double m_StartX = 0, m_StartY = 0, m_EndX = 0, m_EndY = 0;
    std::uint32_t m_Kind = 0;
    double m_Width = 0, m_Height = 0, m_Spacing = 0;
    double m_AngleDegrees = 0;
    std::string m_FontName; // CP932
    std::string m_Text;     // CP932
};

// Filled quadrilateral; pen colour 10 carries a DWORD more.
class CDataSolid : public CData {
public:
    RecordClass Class() const override { return RecordClass::Solid; }
    void Load(LoadArchive& ar) override;
    void Store(StoreArchive& ar) override;
    std::array<double, 8> m_Points{};
};

// Block reference.
class CDataBlock : public CData {
public:
    RecordClass Class() const override { return RecordClass::Block; }
    void Load(LoadArchive& ar) override;
    void Store(StoreArchive& ar) override;
    double m_X = 0, m_Y = 0, m_ScaleX = 1, m_ScaleY = 1, m_Angle = 0;
    std::uint32_t m_Number = 0;
};

// Block definition with its members.
class CDataList : public CData {
public:
    RecordClass Class() const override { return RecordClass::List; }
    void Load(LoadArchive& ar) override;
    void Store(StoreArchive& ar) override;
    std::uint32_t m_Number = 0;
    std::uint32_t m_Flag = 0;
    std::uint32_t m_Time = 0;
    std::string m_Name;
    RecordList m_Members;
};

// Dimension: embedded records without tags.
class CDataSunpou : public CData {
public:
    RecordClass Class() const override { return RecordClass::Sunpou; }
    void Load(LoadArchive& ar) override;
    void Store(StoreArchive& ar) override;
    std::uint16_t m_Version420Word = 0;
    CDataSen m_Line;
    CDataMoji m_Text;
    std::array<CDataSen, 2> m_Lines;
    std::array<CDataTen, 4> m_Points; // in stored order: points 3, 4, 1, 2
};

// A new empty record of the class.
std::unique_ptr<CData> MakeRecord(RecordClass c);

// The header: every row is kept, so a header read and written again is the same bytes (in the
// layout of the archive's version).
struct JwwHeader {
    struct LayerGroup {
        std::uint32_t m_State = 0;
        std::uint32_t m_WriteLayer = 0;
        double m_Scale = 1.0;
        std::uint32_t m_Protect = 0;
        std::array<std::uint32_t, 16> m_LayerState{};
        std::array<std::uint32_t, 16> m_LayerProtect{};
    };
    struct Pen {
        std::uint32_t m_Color = 0;
        std::uint32_t m_Width = 0;
    };
    struct NamedEntry { // H26's string rows
        std::string m_Name;
        std::uint32_t m_A = 0, m_B = 0;
        double m_Value = 0;
    };
    struct NamedEntry10 {
        std::string m_Name;
        std::uint32_t m_A = 0;
        std::array<double, 10> m_Values{};
    };

    std::array<char, 8> m_Signature{'J', 'w', 'w', 'D', 'a', 't', 'a', '.'};
    std::uint32_t m_Version = WrittenVersion;
    std::string m_Memo;                        // H1
    std::uint32_t m_PaperCode = 0;             // H2
    std::uint32_t m_WriteLayerGroup = 0;       // H3
    std::array<LayerGroup, 16> m_Groups;       // H4
    std::array<std::uint32_t, 21> m_H5{};      // H5
    std::array<double, 3> m_H6{};              // H6
    std::array<std::uint32_t, 2> m_H7{};       // H7
    std::array<double, 5> m_H8{};              // H8
    std::array<std::string, 256> m_LayerNames; // H9, entry 16g + l
    std::array<std::string, 16> m_GroupNames;  // H10
    double m_H11a = 0, m_H11b = 0;             // H11
    std::uint32_t m_H11c = 0;
    double m_H11d = 0;
    std::array<double, 2> m_H12{}; // H12
    std::uint32_t m_H13a = 0;      // H13
    std::array<double, 6> m_H13{};
    std::array<std::array<double, 3>, 8> m_H14{}; // H14 (four entries below 300)
    std::array<std::uint32_t, 8> m_H14Word{};
    std::array<double, 6> m_H15{}; // H15
    std::array<std::uint32_t, 2> m_H15Word{};
    std::array<double, 11> m_H16{};                           // H16
    std::array<Pen, 10> m_Pens;                               // H17
    std::array<std::array<std::uint32_t, 2>, 10> m_H18Word{}; // H18
    std::array<double, 10> m_H18{};
    std::array<std::uint32_t, 32> m_H19{};    // H19
    std::array<std::uint32_t, 25> m_H20{};    // H20
    std::array<std::uint32_t, 16> m_H21{};    // H21
    std::array<std::uint32_t, 11> m_H22{};    // H22
    std::array<std::uint32_t, 5> m_H23Word{}; // H23
    std::array<double, 5> m_H23{};
    std::array<double, 4> m_H24{};                 // H24
    std::array<std::uint32_t, 2> m_H25{};          // H25
    std::vector<std::uint32_t> m_H26Words;         // H26: 514 + 132 DWORDs
    std::vector<NamedEntry> m_H26Named;            // 257
    std::vector<NamedEntry10> m_H26Named10;        // 33
    std::array<std::array<double, 3>, 10> m_H27{}; // H27
    std::array<std::uint32_t, 10> m_H27Word{};
    std::array<double, 3> m_H28a{}; // H28
    std::array<std::uint32_t, 2> m_H28b{};
    std::array<double, 2> m_H28c{};
    std::uint32_t m_H28d = 0;
    std::array<double, 6> m_H28e{};

    // Effective state of layer l of group g: the group's state unless it is 3, then the
    // layer's own; low 16 bits.
    std::uint16_t EffectiveLayerState(int group, int layer) const;
};

// How far a header read goes: the query readers stop once they have their answer.
enum class HeaderStop { LayerGroups, LayerNames, PenTable, All };

// Reads the signature and the version word into the header and the archive. False, with
// BadVersion, for a version outside 223 to 700 (the version is still stored).
bool LoadSignature(LoadArchive& ar, JwwHeader& header);
// Reads rows H1 onward in the archive's version, up to `stop`.
bool LoadHeader(LoadArchive& ar, JwwHeader& header, HeaderStop stop = HeaderStop::All);
// Writes the signature, version and all rows in the archive's version.
void StoreHeader(StoreArchive& ar, const JwwHeader& header);

// Width and height in millimetres of a paper size code; 0 x 0 for codes without a size.
void PaperSize(std::uint32_t code, double& width, double& height);

} // namespace jww
