// The attribute records that the drawing state keeps current and that texts, annotation
// strings and dimensions copy into themselves: the text style (92 bytes), the leader and frame
// style of annotation strings (26 bytes) and the dimension style (200 bytes).
//
// Their byte layouts stand unchanged in the native element records, so each record has one
// reader and one writer here that keep the offsets; the structs themselves are plain values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class ByteReader;
class ByteWriter;

struct TextStyle {
    static constexpr std::size_t RecordSize = 92;
    static constexpr std::size_t FaceNameSize = 64;

    std::uint8_t m_Color = 15;
    std::uint8_t m_Position = 0; // anchor code, row * 3 + column
    float m_Height = 3.0f;
    float m_Width = 1.5f; // width of a full-width character
    float m_Angle = 0.0f; // radians
    std::int32_t m_Italic = 0;
    float m_Pitch = 0.0f;
    float m_LinePitch = 0.0f;
    std::uint8_t m_Direction = 0; // 0 horizontal, else vertical writing
    std::uint8_t m_Reserved = 0;  // carried along unchanged
    std::string m_FontName = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9"; // "ＭＳ 明朝" in CP932

    bool Write(ByteWriter& out) const;
    // Reads the 92 bytes; false (reader failed) when fewer remain.
    bool Read(ByteReader& in);
};

struct LeaderFrameStyle {
    static constexpr std::size_t RecordSize = 26;

    std::uint8_t m_ArrowColor = 15;
    std::uint8_t m_ArrowLineType = 0;
    std::uint8_t m_ArrowLineWidth = 0;
    std::int8_t m_ArrowType = 2; // negative: a head at both ends when there is no frame
    float m_ArrowSize = 5.0f;
    std::int8_t m_FrameType = 0; // -1 is stored as 255
    std::uint8_t m_Reserved1 = 0;
    std::int32_t m_UnderLine = 0;
    std::uint8_t m_FrameColor = 15;
    std::uint8_t m_FrameLineType = 0;
    std::uint8_t m_FrameLineWidth = 0;
    std::uint8_t m_Reserved2 = 0;
    std::int32_t m_FrameFixed = 0;
    float m_FrameSize = 0.0f;

    bool Write(ByteWriter& out) const;
    bool Read(ByteReader& in);
};

struct DimensionStyle {
    static constexpr std::size_t RecordSize = 200;
    static constexpr std::size_t FontSize = 64;
    static constexpr std::size_t AffixSize = 16;

    std::uint8_t m_TextColor = 15;
    std::uint8_t m_Reserved1 = 0;
    float m_TextHeight = 3.0f;
    float m_TextWidth = 3.0f;
    std::int32_t m_TextItalic = 0;
    float m_TextPitch = 0.0f;
    std::string m_TextFont = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9"; // "ＭＳ 明朝" in CP932
    std::string m_ToleStr1;
    std::string m_ToleStr2;
    std::string m_BeforeStr;
    std::string m_AfterStr;
    std::int8_t m_Decimal = 0;
    std::uint8_t m_RndType = 0;
    float m_TextDist = 1.5f;
    std::uint8_t m_TextSepType = 0;
    std::uint8_t m_Reserved2 = 0;
    std::int32_t m_ZeroSup = 0;
    std::int32_t m_RadiusMark = 1;
    std::int32_t m_DiameterMark = 1;
    std::int32_t m_FilletMark = 1;
    std::uint8_t m_AngleMode = 0;
    std::uint8_t m_ArrowColor = 15;
    std::uint8_t m_ArrowLineType = 0;
    std::uint8_t m_ArrowLineWidth = 0;
    std::uint8_t m_ArrowType = 2;
    std::uint8_t m_Reserved3 = 0;
    float m_ArrowSize = 5.0f;
    std::uint8_t m_SlineColor = 15;
    std::uint8_t m_SlineLineType = 0;
    std::uint8_t m_SlineLineWidth = 0;
    std::uint8_t m_Reserved4 = 0;
    float m_SlineDist = 3.0f;
    float m_SlineOver = 3.0f;
    std::int32_t m_SlineS = 1;
    std::int32_t m_SlineE = 1;

    bool Write(ByteWriter& out) const;
    bool Read(ByteReader& in);
};
