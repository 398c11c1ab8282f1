// The element base: header defaults, the common draw tests, attribute copying, and the common
// record header with its checked writer and reader.
#include "model/CDrawElement.h"

#include "draw/CDrawSettings.h"
#include "model/CUserAreaRecord.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>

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

namespace {

// Fixed-size blocks for the element objects: one list of free blocks per size class, carved
// from slabs that are kept for the life of the process (a drawing loaded after another reuses
// them). A plain line of a large drawing then costs its object's bytes and nothing more: no
// allocator header, no rounding up to 16 bytes. A lock makes it safe for any thread that
// creates or frees elements.
class ElementPool {
public:
    static constexpr std::size_t Grain = 8;
    static constexpr std::size_t MaxPooled = 256;
    static constexpr std::size_t SlabBytes = 64 * 1024;

    static bool Pooled(std::size_t size) { return size != 0 && size <= MaxPooled; }

    void* Allocate(std::size_t size) {
        const std::size_t c = ClassOf(size);
        const std::lock_guard<std::mutex> lock(m_mutex);
        SizeClass& sc = m_classes[c];
        if (FreeBlock* block = sc.m_free) {
            sc.m_free = block->m_next;
            return block;
        }
        const std::size_t bytes = (c + 1) * Grain;
        if (static_cast<std::size_t>(sc.m_end - sc.m_cursor) < bytes) {
            // The rest of the old slab (less than one block) is left unused.
            sc.m_cursor = static_cast<char*>(::operator new(SlabBytes));
            sc.m_end = sc.m_cursor + SlabBytes;
        }
        void* block = sc.m_cursor;
        sc.m_cursor += bytes;
        return block;
    }

    void Free(void* block, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        const std::lock_guard<std::mutex> lock(m_mutex);
        auto* freed = static_cast<FreeBlock*>(block);
        freed->m_next = m_classes[c].m_free;
        m_classes[c].m_free = freed;
    }

private:
    struct FreeBlock {
        FreeBlock* m_next;
    };
    struct SizeClass {
        FreeBlock* m_free = nullptr;
        char* m_cursor = nullptr;
        char* m_end = nullptr;
    };

    static std::size_t ClassOf(std::size_t size) { return (size + Grain - 1) / Grain - 1; }

    std::mutex m_mutex;
    std::array<SizeClass, MaxPooled / Grain> m_classes{};
};

// Never destroyed: elements held by static objects are freed after every destructor of this
// file's statics may have run.
ElementPool& Pool() {
    static ElementPool* pool = new ElementPool;
    return *pool;
}

// The rare fields of the elements that set any, by element. Elements are never moved or copied,
// so their address names them for their whole life. Locked like the pool; an entry's fields are
// read and written only by whoever holds its element.
template <typename Extras> struct ExtrasTable {
    std::mutex m_mutex;
    std::unordered_map<const void*, Extras> m_entries;

    static ExtrasTable& Get() {
        static ExtrasTable* table = new ExtrasTable;
        return *table;
    }
};

// Under the address sanitizer every element is its own allocation, so that a use after free
// is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool PoolEnabled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool PoolEnabled = false;
#else
constexpr bool PoolEnabled = true;
#endif
#else
constexpr bool PoolEnabled = true;
#endif

} // namespace

void* CDrawElement::operator new(std::size_t size) {
    if (PoolEnabled && ElementPool::Pooled(size)) {
        return Pool().Allocate(size);
    }
    return ::operator new(size);
}

void CDrawElement::operator delete(void* block, std::size_t size) noexcept {
    if (!block) {
        return;
    }
    if (PoolEnabled && ElementPool::Pooled(size)) {
        Pool().Free(block, size);
        return;
    }
    ::operator delete(block);
}

// The common header takes 24 bytes on 64-bit targets: a virtual table pointer, number, group
// id, the six attribute bytes and the flag of the rare fields.
static_assert(sizeof(void*) != 8 || sizeof(CDrawElement) == 24);

CDrawElement::CDrawElement(std::uint8_t type) : m_type(type) {
    if (CurrentDrawSettings) {
        m_groupId = CurrentDrawSettings->m_CurrentGroup;
        SetTag(CurrentDrawSettings->m_CurrentTag);
    }
}

CDrawElement::~CDrawElement() {
    if (m_hasExtras) {
        auto& table = ExtrasTable<Extras>::Get();
        // The user data is freed outside the lock.
        Extras dropped;
        {
            const std::lock_guard<std::mutex> lock(table.m_mutex);
            const auto it = table.m_entries.find(this);
            dropped = std::move(it->second);
            table.m_entries.erase(it);
        }
    }
}

CDrawElement::Extras& CDrawElement::FindExtras() const {
    auto& table = ExtrasTable<Extras>::Get();
    const std::lock_guard<std::mutex> lock(table.m_mutex);
    return table.m_entries.find(this)->second;
}

CDrawElement::Extras& CDrawElement::EnsureExtras() {
    if (m_hasExtras) {
        return FindExtras();
    }
    auto& table = ExtrasTable<Extras>::Get();
    const std::lock_guard<std::mutex> lock(table.m_mutex);
    Extras& extras = table.m_entries[this];
    m_hasExtras = true;
    return extras;
}

void CDrawElement::DropDefaultExtras() {
    if (!m_hasExtras) {
        return;
    }
    const Extras& extras = FindExtras();
    if (extras.m_tag != 0 || extras.m_lineFactor != 1.0f || extras.m_userArea) {
        return;
    }
    auto& table = ExtrasTable<Extras>::Get();
    const std::lock_guard<std::mutex> lock(table.m_mutex);
    table.m_entries.erase(this);
    m_hasExtras = false;
}

void CDrawElement::SetTag(std::int32_t tag) {
    if (tag == GetTag()) {
        return;
    }
    EnsureExtras().m_tag = tag;
    DropDefaultExtras();
}

void CDrawElement::SetLineFactor(float factor) {
    // Compared by bits: a NaN factor, or a -0 one, is kept as it came.
    const float current = GetLineFactor();
    if (std::memcmp(&factor, &current, sizeof factor) == 0) {
        return;
    }
    EnsureExtras().m_lineFactor = factor;
    DropDefaultExtras();
}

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
    Extras& extras = EnsureExtras();
    if (!extras.m_userArea) {
        extras.m_userArea = std::make_unique<CUserAreaRecord>();
    }
    return *extras.m_userArea;
}

void CDrawElement::SetUserArea(std::unique_ptr<CUserAreaRecord> record) {
    if (!record && !m_hasExtras) {
        return;
    }
    EnsureExtras().m_userArea = std::move(record);
    DropDefaultExtras();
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
        SetLineFactor(settings->m_LineFactor);
        m_layer = static_cast<std::uint8_t>(settings->m_CurrentLayer);
    }
}

void CDrawElement::CopyAttributesFrom(const CDrawElement& source) {
    m_color = source.m_color;
    m_lineType = source.m_lineType;
    m_lineWidth = source.m_lineWidth;
    m_layer = source.m_layer;
    m_groupId = source.m_groupId;
    SetLineFactor(source.GetLineFactor());
    SetTag(source.GetTag());
    SetUserArea(source.GetUserArea() ? source.GetUserArea()->Clone() : nullptr);
}

std::size_t CDrawElement::BeginRecord(ByteWriter& out) const {
    const std::size_t start = out.Size();
    out.WriteU16(0); // the length, set when the fields are written
    out.WriteU8(m_type);
    out.WriteU8(m_color);
    out.WriteU8(m_lineType);
    out.WriteU8(m_lineWidth);
    out.WriteU8(m_layer);
    out.WriteU8(GetUserArea() ? 1 : 0);
    out.WriteI32(m_groupId);
    out.WriteI32(GetTag());
    out.WriteF32(GetLineFactor());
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
    const CUserAreaRecord* record = GetUserArea();
    return record ? record->Write(out) : 1;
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
    record.SetFiniteRealsOnly(in.FiniteRealsOnly());
    record.SetExactRecords(in.ExactRecords());
    record.Skip(3); // length word and type byte: the class fixes the type
    const std::uint8_t color = record.ReadU8();
    const std::uint8_t lineType = record.ReadU8();
    const std::uint8_t lineWidth = record.ReadU8();
    const std::uint8_t layer = record.ReadU8();
    const std::uint8_t hasUserArea = record.ReadU8();
    const std::int32_t groupId = record.ReadI32();
    std::int32_t tag = GetTag();
    if (headerSize == ElementRecordHeaderSize) {
        tag = record.ReadI32();
    }
    const float lineFactor = record.ReadF32();
    ByteReader fields = record.Sub(length - headerSize);
    // Bytes past the fields are skipped (a newer writer may append some), unless the data
    // asks for exact records: there, bytes left over mean the type code or the length word is
    // not the one written, even where the fields read.
    if (!record.Ok() || !readFields(fields) || fields.Failed() ||
        (fields.ExactRecords() && !fields.AtEnd())) {
        return 0;
    }
    m_color = color;
    m_lineType = lineType;
    m_lineWidth = lineWidth;
    m_layer = layer;
    m_groupId = groupId;
    SetTag(tag);
    SetLineFactor(lineFactor);
    in.Skip(length);
    userAreaFollows = VersionHasElementUserArea(version) && hasUserArea != 0;
    return 1;
}

int CDrawElement::ReadUserArea(ByteReader& in) {
    auto record = std::make_unique<CUserAreaRecord>();
    if (!record->Read(in)) {
        return 0;
    }
    SetUserArea(std::move(record));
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

bool WritesSameRecord(const CDrawElement& a, const CDrawElement& b) {
    ByteWriter first;
    ByteWriter second;
    return a.Write(first) != 0 && b.Write(second) != 0 && first.Bytes() == second.Bytes();
}
