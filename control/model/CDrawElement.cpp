// The element base: header defaults, the common draw tests, attribute copying, and the common
// record header with its checked writer and reader.
#include "model/CDrawElement.h"

#include "draw/CDrawSettings.h"
#include "model/CUserAreaRecord.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>

std::uint16_t CurrentFileVersion = PasteFileVersion;

FileVersionScope::FileVersionScope(std::uint16_t version) : m_previous(CurrentFileVersion) {
    CurrentFileVersion = version;
}

FileVersionScope::~FileVersionScope() {
    CurrentFileVersion = m_previous;
}

std::size_t ElementHeaderSizeFor(std::uint16_t version) {
    return version >= 8 ? ElementRecordHeaderSize : OldElementRecordHeaderSize;
}

bool VersionHasElementUserArea(std::uint16_t version) {
    return version >= 7;
}

int CurrentCurveDivisions() {
    if (!CurrentDrawSettings) {
        return 30;
    }
    return std::max<int>(1, CurrentDrawSettings->m_CurveDivisionCount);
}

void RestoreCopyRasterOp() {
    if (CurrentDrawSettings && CurrentDrawSettings->m_TargetDC) {
        CurrentDrawSettings->m_TargetDC->SetRop2(gdi::RasterOp::CopyPen);
    }
}

ElementTransform MakeTranslation(double fromX, double fromY, double toX, double toY) {
    ElementTransform t;
    GeomMakeTransform(GeomPoint{fromX, fromY}, 0.0, 1.0, 1.0, 0, GeomPoint{toX, toY}, &t);
    return t;
}

CDrawElement::CDrawElement(std::uint8_t type) : m_type(type) {
    if (CurrentDrawSettings) {
        m_groupId = CurrentDrawSettings->m_CurrentGroup;
        m_tag = CurrentDrawSettings->m_CurrentTag;
    }
}

CDrawElement::~CDrawElement() = default;

int CDrawElement::Draw(int, int, const ElementTransform*, std::int32_t, int, int) {
    return 1;
}

int CDrawElement::GetExtent(int, const ElementTransform*, double&, double&, double&,
                            double&) const {
    return 0;
}

int CDrawElement::IsInsideRect(int, const ElementTransform*, double, double, double, double) const {
    return 0;
}

int CDrawElement::IsInsidePolygon(int, const ElementTransform*, int, const double*,
                                  const double*) const {
    return 0;
}

std::unique_ptr<CDrawElement> CDrawElement::Clone(const ElementTransform&, double) const {
    return nullptr;
}

int CDrawElement::ClipCopy(int, const ElementTransform*, int, const GeomPoint*,
                           ElementList&) const {
    return 1;
}

int CDrawElement::Write(ByteWriter& out) const {
    return WriteUserArea(out);
}

int CDrawElement::Read(ByteReader&) {
    return 0;
}

int CDrawElement::GetGrabPoints(GrabSet&) const {
    return 0;
}

int CDrawElement::DrawGrabDrag(const GrabSet&, int, CRubberBand&) const {
    return 0;
}

std::unique_ptr<CDrawElement> CDrawElement::MoveGrabPoint(const GrabSet&, int, double,
                                                          double) const {
    return nullptr;
}

std::int16_t CDrawElement::GetTypeAndColor() const {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(m_type | (m_color << 8)));
}

CUserAreaRecord& CDrawElement::EnsureUserArea() {
    if (!m_userArea) {
        m_userArea = std::make_unique<CUserAreaRecord>();
    }
    return *m_userArea;
}

void CDrawElement::SetUserArea(std::unique_ptr<CUserAreaRecord> record) {
    m_userArea = std::move(record);
}

bool CDrawElement::HiddenRuleAllows(std::uint8_t color, int mode, std::int32_t colorOverride) {
    if ((color & ElementHiddenBit) == 0) {
        return true;
    }
    return color != ElementNeverDrawn && colorOverride != NoOverride && mode == DrawModeXor;
}

bool CDrawElement::PassesDrawTests(int mode, std::int32_t colorOverride) const {
    if (!HiddenRuleAllows(m_color, mode, colorOverride)) {
        return false;
    }
    const CDrawSettings* settings = CurrentDrawSettings;
    if (!settings || settings->m_DrawLock != 0 || !settings->m_TargetDC) {
        return false;
    }
    return settings->m_LayerTest == 0 || settings->IsLayerVisible(m_layer);
}

void CDrawElement::TakeCurrentAttributes() {
    if (const CDrawSettings* settings = CurrentDrawSettings) {
        m_color = static_cast<std::uint8_t>(settings->m_LineColor);
        m_lineType = static_cast<std::uint8_t>(settings->m_LineType);
        m_lineWidth = static_cast<std::uint8_t>(settings->m_LineWidth);
        m_lineFactor = settings->m_LineFactor;
        m_layer = static_cast<std::uint8_t>(settings->m_CurrentLayer);
    }
}

void CDrawElement::CopyAttributesFrom(const CDrawElement& source) {
    m_color = source.m_color;
    m_lineType = source.m_lineType;
    m_lineWidth = source.m_lineWidth;
    m_layer = source.m_layer;
    m_lineFactor = source.m_lineFactor;
    m_groupId = source.m_groupId;
    m_tag = source.m_tag;
    m_userArea = source.m_userArea ? source.m_userArea->Clone() : nullptr;
}

std::size_t CDrawElement::BeginRecord(ByteWriter& out) const {
    const std::size_t start = out.Size();
    out.WriteU16(0); // the length, set when the fields are written
    out.WriteU8(m_type);
    out.WriteU8(m_color);
    out.WriteU8(m_lineType);
    out.WriteU8(m_lineWidth);
    out.WriteU8(m_layer);
    out.WriteU8(m_userArea ? 1 : 0);
    out.WriteI32(m_groupId);
    out.WriteI32(m_tag);
    out.WriteF32(m_lineFactor);
    return start;
}

namespace {

// Sets the length word of the record begun at `start`; the length word is 16 bits, so a longer
// record (it could not be read back) is refused and rolled back.
bool CloseOwnRecord(ByteWriter& out, std::size_t start) {
    const std::size_t length = out.Size() - start;
    if (!out.Ok() || length > 0xFFFF || !out.PatchU16(start, static_cast<std::uint16_t>(length))) {
        out.Truncate(start);
        return false;
    }
    return true;
}

} // namespace

int CDrawElement::EndRecord(ByteWriter& out, std::size_t start,
                            std::span<const std::uint8_t> trailing) const {
    if (!CloseOwnRecord(out, start)) {
        return 0;
    }
    if (!out.WriteBytes(trailing) || !WriteUserArea(out)) {
        out.Truncate(start);
        return 0;
    }
    return 1;
}

int CDrawElement::WriteOwnRecord(ByteWriter& out, std::span<const std::uint8_t> fields) const {
    const std::size_t start = BeginRecord(out);
    out.WriteBytes(fields);
    return CloseOwnRecord(out, start) ? 1 : 0;
}

int CDrawElement::WriteUserArea(ByteWriter& out) const {
    return m_userArea ? m_userArea->Write(out) : 1;
}

int CDrawElement::WriteDoublesRecord(ByteWriter& out, std::initializer_list<double> values) const {
    const std::size_t start = BeginRecord(out);
    for (double v : values) {
        out.WriteF64(v);
    }
    return EndRecord(out, start);
}

int CDrawElement::WriteRecord(ByteWriter& out, std::span<const std::uint8_t> fields,
                              std::span<const std::uint8_t> trailing) const {
    const std::size_t start = BeginRecord(out);
    out.WriteBytes(fields);
    return EndRecord(out, start, trailing);
}

int CDrawElement::ReadOwnRecord(ByteReader& in, const FieldReader& readFields,
                                bool& userAreaFollows) {
    userAreaFollows = false;
    const std::uint16_t version = CurrentFileVersion;
    const std::size_t headerSize = ElementHeaderSizeFor(version);
    if (!in.Has(headerSize)) {
        return 0;
    }
    const std::size_t start = in.Position();
    const std::uint16_t length = in.PeekU16(start);
    if (length < headerSize || !in.Has(length)) {
        return 0;
    }
    ByteReader record(in.Current(), length);
    record.Skip(3); // length word and type byte: the class fixes the type
    const std::uint8_t color = record.ReadU8();
    const std::uint8_t lineType = record.ReadU8();
    const std::uint8_t lineWidth = record.ReadU8();
    const std::uint8_t layer = record.ReadU8();
    const std::uint8_t hasUserArea = record.ReadU8();
    const std::int32_t groupId = record.ReadI32();
    std::int32_t tag = m_tag;
    if (headerSize == ElementRecordHeaderSize) {
        tag = record.ReadI32();
    }
    const float lineFactor = record.ReadF32();
    ByteReader fields = record.Sub(length - headerSize);
    if (!record.Ok() || !readFields(fields) || fields.Failed()) {
        return 0;
    }
    m_color = color;
    m_lineType = lineType;
    m_lineWidth = lineWidth;
    m_layer = layer;
    m_groupId = groupId;
    m_tag = tag;
    m_lineFactor = lineFactor;
    in.Skip(length);
    userAreaFollows = VersionHasElementUserArea(version) && hasUserArea != 0;
    return 1;
}

int CDrawElement::ReadUserArea(ByteReader& in) {
    auto record = std::make_unique<CUserAreaRecord>();
    if (!record->Read(in)) {
        return 0;
    }
    m_userArea = std::move(record);
    return 1;
}

int CDrawElement::ReadRecord(ByteReader& in, const FieldReader& readFields) {
    const std::size_t start = in.Position();
    bool userAreaFollows = false;
    if (!ReadOwnRecord(in, readFields, userAreaFollows)) {
        return 0;
    }
    if (userAreaFollows && !ReadUserArea(in)) {
        in.Seek(start);
        return 0;
    }
    return 1;
}
