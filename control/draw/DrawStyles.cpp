// Byte layouts of the text, leader/frame and dimension style records.
#include "draw/DrawStyles.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

// Turns the three style structs into packed little records and back, field by field in a fixed
// order. Each Write and its Read must list the same fields with the same widths, because nothing
// in the bytes names a field and one change shifts all that follow. Reserved bytes are carried
// both ways so that a record read and written again keeps them. Each Read takes a sub-reader of
// RecordSize bytes and checks it once at the end, after the fields have been assigned, so a false
// result leaves the struct's earlier values overwritten.
bool TextStyle::Write(ByteWriter& out) const {
    out.WriteU8(m_Color);
    out.WriteU8(m_Position);
    out.WriteF32(m_Height);
    out.WriteF32(m_Width);
    out.WriteF32(m_Angle);
    out.WriteI32(m_Italic);
    out.WriteF32(m_Pitch);
    out.WriteF32(m_LinePitch);
    out.WriteU8(m_Direction);
    out.WriteU8(m_Reserved);
    // The name field starts at offset 28 and fills the record to 92: 63 bytes of name and one
    // zero, so the stored name is always terminated. Read takes the 64 bytes as one field.
    return out.WriteFixedString(m_FontName, FaceNameSize - 1) && out.WriteU8(0);
}

bool TextStyle::Read(ByteReader& in) {
    ByteReader r = in.Sub(RecordSize);
    m_Color = r.ReadU8();
    m_Position = r.ReadU8();
    m_Height = r.ReadF32();
    m_Width = r.ReadF32();
    m_Angle = r.ReadF32();
    m_Italic = r.ReadI32();
    m_Pitch = r.ReadF32();
    m_LinePitch = r.ReadF32();
    m_Direction = r.ReadU8();
    m_Reserved = r.ReadU8();
    m_FontName = r.ReadFixedString(FaceNameSize);
    return r.Ok();
}

bool LeaderFrameStyle::Write(ByteWriter& out) const {
    out.WriteU8(m_ArrowColor);
    out.WriteU8(m_ArrowLineType);
    out.WriteU8(m_ArrowLineWidth);
    out.WriteI8(m_ArrowType);
    out.WriteF32(m_ArrowSize);
    out.WriteI8(m_FrameType);
    out.WriteU8(m_Reserved1);
    // This 32-bit field sits at offset 10, off a 4-byte boundary, so the record cannot be copied
    // as a plain struct in memory.
    out.WriteI32(m_UnderLine);
    out.WriteU8(m_FrameColor);
    out.WriteU8(m_FrameLineType);
    out.WriteU8(m_FrameLineWidth);
    out.WriteU8(m_Reserved2);
    out.WriteI32(m_FrameFixed);
    return out.WriteF32(m_FrameSize);
}

bool LeaderFrameStyle::Read(ByteReader& in) {
    ByteReader r = in.Sub(RecordSize);
    m_ArrowColor = r.ReadU8();
    m_ArrowLineType = r.ReadU8();
    m_ArrowLineWidth = r.ReadU8();
    // Read as signed because negative types have a meaning: a stored byte 254 comes back as -2.
    // The frame type below needs the same for its -1.
    m_ArrowType = r.ReadI8();
    m_ArrowSize = r.ReadF32();
    m_FrameType = r.ReadI8();
    m_Reserved1 = r.ReadU8();
    m_UnderLine = r.ReadI32();
    m_FrameColor = r.ReadU8();
    m_FrameLineType = r.ReadU8();
    m_FrameLineWidth = r.ReadU8();
    m_Reserved2 = r.ReadU8();
    m_FrameFixed = r.ReadI32();
    m_FrameSize = r.ReadF32();
    return r.Ok();
}

bool DimensionStyle::Write(ByteWriter& out) const {
    out.WriteU8(m_TextColor);
    out.WriteU8(m_Reserved1);
    out.WriteF32(m_TextHeight);
    out.WriteF32(m_TextWidth);
    out.WriteI32(m_TextItalic);
    out.WriteF32(m_TextPitch);
    out.WriteFixedString(m_TextFont, FontSize - 1);
    out.WriteU8(0);
    // Four fields of 15 text bytes and a zero, at offsets 82, 98, 114 and 130, so the decimals
    // follow at 146. The order of this list is the order in the record and must match the list in
    // Read.
    for (const std::string* s : {&m_ToleStr1, &m_ToleStr2, &m_BeforeStr, &m_AfterStr}) {
        out.WriteFixedString(*s, AffixSize - 1);
        out.WriteU8(0);
    }
    out.WriteI8(m_Decimal);
    out.WriteU8(m_RndType);
    out.WriteF32(m_TextDist);
    out.WriteU8(m_TextSepType);
    out.WriteU8(m_Reserved2);
    out.WriteI32(m_ZeroSup);
    out.WriteI32(m_RadiusMark);
    out.WriteI32(m_DiameterMark);
    out.WriteI32(m_FilletMark);
    // Six single bytes, the reserved one included, fill offsets 170 to 175 and put the arrow size
    // at 176.
    out.WriteU8(m_AngleMode);
    out.WriteU8(m_ArrowColor);
    out.WriteU8(m_ArrowLineType);
    out.WriteU8(m_ArrowLineWidth);
    out.WriteU8(m_ArrowType);
    out.WriteU8(m_Reserved3);
    out.WriteF32(m_ArrowSize);
    out.WriteU8(m_SlineColor);
    out.WriteU8(m_SlineLineType);
    out.WriteU8(m_SlineLineWidth);
    out.WriteU8(m_Reserved4);
    out.WriteF32(m_SlineDist);
    out.WriteF32(m_SlineOver);
    out.WriteI32(m_SlineS);
    return out.WriteI32(m_SlineE);
}

bool DimensionStyle::Read(ByteReader& in) {
    ByteReader r = in.Sub(RecordSize);
    m_TextColor = r.ReadU8();
    m_Reserved1 = r.ReadU8();
    m_TextHeight = r.ReadF32();
    m_TextWidth = r.ReadF32();
    m_TextItalic = r.ReadI32();
    m_TextPitch = r.ReadF32();
    m_TextFont = r.ReadFixedString(FontSize);
    for (std::string* s : {&m_ToleStr1, &m_ToleStr2, &m_BeforeStr, &m_AfterStr}) {
        *s = r.ReadFixedString(AffixSize);
    }
    m_Decimal = r.ReadI8();
    m_RndType = r.ReadU8();
    m_TextDist = r.ReadF32();
    m_TextSepType = r.ReadU8();
    m_Reserved2 = r.ReadU8();
    m_ZeroSup = r.ReadI32();
    m_RadiusMark = r.ReadI32();
    m_DiameterMark = r.ReadI32();
    m_FilletMark = r.ReadI32();
    m_AngleMode = r.ReadU8();
    m_ArrowColor = r.ReadU8();
    m_ArrowLineType = r.ReadU8();
    m_ArrowLineWidth = r.ReadU8();
    m_ArrowType = r.ReadU8();
    m_Reserved3 = r.ReadU8();
    m_ArrowSize = r.ReadF32();
    m_SlineColor = r.ReadU8();
    m_SlineLineType = r.ReadU8();
    m_SlineLineWidth = r.ReadU8();
    m_Reserved4 = r.ReadU8();
    m_SlineDist = r.ReadF32();
    m_SlineOver = r.ReadF32();
    m_SlineS = r.ReadI32();
    m_SlineE = r.ReadI32();
    return r.Ok();
}
