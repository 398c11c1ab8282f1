// The JWW archive layer: field and string encodings, object tags and indices, the record
// classes and the header rows, read and written in the layout of the archive's version.
#include "formats/JwwArchive.h"

#include "platform/text/Cp932.h"

#include <cstring>

namespace jww {

namespace {

// The order must follow RecordClass, because the enum value is the index here and ReadObject casts
// a found position back to the enum.
constexpr std::array<std::string_view, RecordClassCount> ClassNames = {
    "CData",      "CDataSen",   "CDataEnko", "CDataTen",   "CDataMoji",
    "CDataSolid", "CDataBlock", "CDataList", "CDataSunpou"};

// The tags work as in MFC's CArchive: a new class is announced by its name, and later records of
// it refer to it by number. Classes and objects share one numbering, which reader and writer must
// advance alike.
constexpr std::uint16_t NewClassTag = 0xFFFF;
// Announces that the real tag follows in 32 bits, for numbers that no longer fit beside the class
// bit in 16.
constexpr std::uint16_t BigTag = 0x7FFF;
constexpr std::uint32_t ClassBit = 0x80000000u;
constexpr std::uint16_t ClassTagBit = 0x8000;
// The entry table holds class numbers, which are 0 or more, and this value for objects, so a tag
// can be checked for pointing at the right sort.
constexpr std::int8_t ObjectEntry = -1;
// Block definitions hold member lists; a file nesting them deeper than this is not ours.
constexpr int MaxListDepth = 16;

// Reads or writes the same fields, so the header layout is written down once.
struct HeaderLoader {
    LoadArchive& ar;
    void U(std::uint32_t& v) { v = ar.U32(); }
    void D(double& v) { v = ar.F64(); }
    void S(std::string& v) { v = ar.String(); }
    bool Ok() const { return ar.Ok(); }
};
// Has the same method names as the loader but takes constant references, so that TransferHeader
// can run over a constant header.
struct HeaderStorer {
    StoreArchive& ar;
    void U(const std::uint32_t& v) { ar.U32(v); }
    void D(const double& v) { ar.F64(v); }
    void S(const std::string& v) { ar.String(v); }
    bool Ok() const { return ar.Ok(); }
};

// The number of values moved is the size of the array, so the header's array sizes are part of the
// file layout.
template <class Io, class Array> void Us(Io& io, Array& a) {
    for (auto& v : a) {
        io.U(v);
    }
}
template <class Io, class Array> void Ds(Io& io, Array& a) {
    for (auto& v : a) {
        io.D(v);
    }
}

// Rows H1 to H28. Returns at `stop` once the rows it needs are through.
template <class Io, class Header>
bool TransferHeader(Io& io, Header& h, std::uint32_t version, HeaderStop stop) {
    io.S(h.m_Memo);
    io.U(h.m_PaperCode);
    io.U(h.m_WriteLayerGroup);
    for (auto& g : h.m_Groups) {
        io.U(g.m_State);
        io.U(g.m_WriteLayer);
        io.D(g.m_Scale);
        io.U(g.m_Protect);
        for (int l = 0; l < 16; ++l) {
            io.U(g.m_LayerState[l]);
            io.U(g.m_LayerProtect[l]);
        }
    }
    // A stop here leaves the later fields as they were, and the archive stands in the middle of
    // the header.
    if (stop == HeaderStop::LayerGroups || !io.Ok()) {
        return io.Ok();
    }
    Us(io, h.m_H5);
    Ds(io, h.m_H6);
    Us(io, h.m_H7);
    Ds(io, h.m_H8);
    for (auto& name : h.m_LayerNames) {
        io.S(name);
        // Tested after each name, so that a damaged file ends the loop at the first failed string.
        if (!io.Ok()) {
            return false;
        }
    }
    if (stop == HeaderStop::LayerNames) {
        return io.Ok();
    }
    for (auto& name : h.m_GroupNames) {
        io.S(name);
    }
    io.D(h.m_H11a);
    io.D(h.m_H11b);
    io.U(h.m_H11c);
    io.D(h.m_H11d);
    if (HasWideHeader(version)) {
        Ds(io, h.m_H12);
    }
    io.U(h.m_H13a);
    Ds(io, h.m_H13);
    // Narrow headers carry four rows without the trailing word, wide ones eight rows with it.
    const int h14 = HasWideHeader(version) ? 8 : 4;
    for (int i = 0; i < h14; ++i) {
        Ds(io, h.m_H14[i]);
        if (HasWideHeader(version)) {
            io.U(h.m_H14Word[i]);
        }
    }
    if (HasWideHeader(version)) {
        // Two rows of three doubles share one flat array: row 1 uses entries 3 to 5, and its word
        // follows them.
        for (int i = 0; i < 2; ++i) {
            for (int k = 0; k < 3; ++k) {
                io.D(h.m_H15[3 * i + k]);
            }
            io.U(h.m_H15Word[i]);
        }
    }
    Ds(io, h.m_H16);
    for (auto& pen : h.m_Pens) {
        io.U(pen.m_Color);
        io.U(pen.m_Width);
    }
    for (int i = 0; i < 10; ++i) {
        io.U(h.m_H18Word[i][0]);
        io.U(h.m_H18Word[i][1]);
        io.D(h.m_H18[i]);
    }
    if (stop == HeaderStop::PenTable || !io.Ok()) {
        return io.Ok();
    }
    Us(io, h.m_H19);
    Us(io, h.m_H20);
    Us(io, h.m_H21);
    Us(io, h.m_H22);
    Us(io, h.m_H23Word);
    Ds(io, h.m_H23);
    if (HasH24(version)) {
        Ds(io, h.m_H24);
    }
    if (HasH25(version)) {
        Us(io, h.m_H25);
    }
    if (HasVersion420Part(version)) {
        // The words come in two runs, 514 before the named rows and 132 after them, both kept in
        // one vector. It is indexed without a check, so SizeH26 must have run first.
        for (std::size_t i = 0; i < 514; ++i) {
            io.U(h.m_H26Words[i]);
        }
        for (auto& e : h.m_H26Named) {
            io.S(e.m_Name);
            io.U(e.m_A);
            io.U(e.m_B);
            io.D(e.m_Value);
            if (!io.Ok()) {
                return false;
            }
        }
        for (std::size_t i = 514; i < 514 + 132; ++i) {
            io.U(h.m_H26Words[i]);
        }
        for (auto& e : h.m_H26Named10) {
            io.S(e.m_Name);
            io.U(e.m_A);
            Ds(io, e.m_Values);
        }
    }
    for (int i = 0; i < 10; ++i) {
        Ds(io, h.m_H27[i]);
        io.U(h.m_H27Word[i]);
    }
    Ds(io, h.m_H28a);
    Us(io, h.m_H28b);
    Ds(io, h.m_H28c);
    io.U(h.m_H28d);
    Ds(io, h.m_H28e);
    return io.Ok();
}

// Makes the H26 rows the size the layout asks (only files of version 420 and above carry them).
void SizeH26(JwwHeader& h) {
    // These sizes are the layout itself: TransferHeader loops over the two named vectors, so a
    // wrong size would shift all the rows after them.
    h.m_H26Words.resize(514 + 132);
    h.m_H26Named.resize(257);
    h.m_H26Named10.resize(33);
}

} // namespace

std::string_view RecordClassName(RecordClass c) {
    return ClassNames[static_cast<std::size_t>(c)];
}

// Gives an empty record for Load to fill, or null for a value outside the enum.
std::unique_ptr<CData> MakeRecord(RecordClass c) {
    switch (c) {
    case RecordClass::Data:
        return std::make_unique<CData>();
    case RecordClass::Sen:
        return std::make_unique<CDataSen>();
    case RecordClass::Enko:
        return std::make_unique<CDataEnko>();
    case RecordClass::Ten:
        return std::make_unique<CDataTen>();
    case RecordClass::Moji:
        return std::make_unique<CDataMoji>();
    case RecordClass::Solid:
        return std::make_unique<CDataSolid>();
    case RecordClass::Block:
        return std::make_unique<CDataBlock>();
    case RecordClass::List:
        return std::make_unique<CDataList>();
    case RecordClass::Sunpou:
        return std::make_unique<CDataSunpou>();
    }
    return nullptr;
}

// ---- Load archive ----

LoadArchive::LoadArchive(std::span<const std::uint8_t> bytes, std::uint32_t version)
    : m_in(bytes), m_version(version) {}

// A specific error recorded by Fail comes first; a reader that simply ran out is reported as the
// end of the data.
ArchiveError LoadArchive::Error() const {
    if (m_error != ArchiveError::None) {
        return m_error;
    }
    return m_in.Ok() ? ArchiveError::None : ArchiveError::EndOfData;
}

// Only the first error is kept, since later ones tend to follow from it. The reader is failed as
// well, so that loops testing Ok() come to an end.
void LoadArchive::Fail(ArchiveError error) {
    if (m_error == ArchiveError::None) {
        m_error = error;
    }
    m_in.Fail();
}

std::string LoadArchive::String() {
    // The length prefix: a BYTE below 255, else 0xFF and a WORD below 0xFFFE, else 0xFF 0xFFFF
    // and a DWORD. The WORD 0xFFFE marks a wide string, whose length prefix follows again.
    bool wide = false;
    // A string of 300 bytes has the prefix 0xFF and then the WORD 300; one of 20 bytes has just
    // the byte 20.
    std::uint32_t length = U8();
    if (length == 0xFF) {
        length = U16();
        if (length == 0xFFFE) {
            wide = true;
            length = U8();
            if (length == 0xFF) {
                length = U16();
                if (length == 0xFFFF) {
                    length = U32();
                }
            }
        } else if (length == 0xFFFF) {
            length = U32();
        }
    }
    if (!Ok()) {
        return {};
    }
    // Widened before doubling, so that a 64-bit build does not wrap the product for a large
    // length.
    const std::size_t bytes = wide ? std::size_t{length} * 2 : std::size_t{length};
    // The length comes from the file, so it is held against the remaining bytes before anything is
    // allocated for it.
    if (!m_in.Has(bytes)) {
        Fail(ArchiveError::EndOfData);
        return {};
    }
    const auto* at = m_in.Current();
    m_in.Skip(bytes);
    if (!wide) {
        return std::string(reinterpret_cast<const char*>(at), bytes);
    }
    std::u16string text(length, u'\0');
    for (std::size_t i = 0; i < length; ++i) {
        // Put together byte by byte, low byte first, so the input needs no alignment: 42 30
        // becomes U+3042.
        text[i] = static_cast<char16_t>(at[2 * i] | at[2 * i + 1] << 8);
    }
    return cp932::FromWide(text);
}

std::uint32_t LoadArchive::Count() {
    const std::uint16_t n = U16();
    return n == 0xFFFF ? U32() : n;
}

// Returns null for a null tag, for a repeated object and after a failure; only Ok() tells the last
// case from the others.
std::unique_ptr<CData> LoadArchive::ReadObject() {
    const std::uint16_t word = U16();
    std::uint32_t tag = 0;
    if (word == BigTag) {
        tag = U32();
    } else {
        // Moves the 16-bit class bit up to its 32-bit place, so both forms are tested alike:
        // 0x8003 becomes 0x80000003.
        tag = (word & 0x7FFFu) | (static_cast<std::uint32_t>(word & ClassTagBit) << 16);
    }
    if (!Ok()) {
        return nullptr;
    }
    if (word != NewClassTag && (tag & ClassBit) == 0) {
        // A reference to an object given before: the lists we read hold each record once,
        // so a repeated one is left out rather than taken twice.
        if (tag == 0) {
            return nullptr;
        }
        // Numbers start at 1, so tag n is entry n - 1. The reference must name an entry that
        // exists and is an object, not a class.
        if (tag >= NextIndex() || m_entries[tag - 1] != ObjectEntry) {
            Fail(ArchiveError::BackReference);
        }
        return nullptr;
    }
    RecordClass c = RecordClass::Data;
    if (word == NewClassTag) {
        U16(); // schema number: every schema is read alike
        const std::uint16_t length = U16();
        if (!Ok()) {
            return nullptr;
        }
        // An overlong name cannot be a known class, and a name running past the end is refused
        // before its bytes are looked at.
        if (length > MaxClassNameLength || !m_in.Has(length)) {
            Fail(length > MaxClassNameLength ? ArchiveError::UnknownClass
                                             : ArchiveError::EndOfData);
            return nullptr;
        }
        const std::string_view name(reinterpret_cast<const char*>(m_in.Current()), length);
        m_in.Skip(length);
        int found = -1;
        for (int i = 0; i < RecordClassCount; ++i) {
            if (ClassNames[i] == name) {
                found = i;
            }
        }
        if (found < 0) {
            Fail(ArchiveError::UnknownClass);
            return nullptr;
        }
        c = static_cast<RecordClass>(found);
        // The class takes a number of its own ahead of its first object. In an empty archive the
        // first line gets class 1 and object 2; the second line has the tag 0x8001 and is object
        // 3.
        m_entries.push_back(static_cast<std::int8_t>(found));
    } else {
        const std::uint32_t index = tag & ~ClassBit;
        // The counterpart of the check on object references: this number has to name a class.
        if (index == 0 || index >= NextIndex() || m_entries[index - 1] == ObjectEntry) {
            Fail(ArchiveError::BadIndex);
            return nullptr;
        }
        c = static_cast<RecordClass>(m_entries[index - 1]);
    }
    // Must happen before Load, because the members of a list read inside it take the numbers after
    // this one.
    m_entries.push_back(ObjectEntry);
    auto record = MakeRecord(c);
    record->Load(*this);
    // A record that was only partly read is thrown away here.
    if (!Ok()) {
        return nullptr;
    }
    return record;
}

// Lists nest through ReadObject and CDataList::Load, which calls back here; the depth count keeps
// a damaged file from exhausting the stack.
bool LoadArchive::ReadList(RecordList& out) {
    if (++m_depth > MaxListDepth) {
        Fail(ArchiveError::BadIndex);
    }
    const std::uint32_t count = Count();
    // Every entry takes at least its two-byte tag: a count beyond that is a broken file.
    if (Ok() && count > m_in.Remaining() / 2) {
        Fail(ArchiveError::EndOfData);
    }
    // Null results are passed over, so fewer records than the count may be added. New records go
    // behind those already in the list.
    for (std::uint32_t i = 0; i < count && Ok(); ++i) {
        auto record = ReadObject();
        if (record) {
            out.push_back(std::move(record));
        }
    }
    // Reached after a failure too, because errors end the loop and do not return early, so the
    // depth stays balanced.
    --m_depth;
    return Ok();
}

// ---- Store archive ----

void StoreArchive::String(std::string_view text) {
    // A length of 255 already needs the WORD form, since the byte 0xFF is the escape. Lengths
    // 0xFFFE and 0xFFFF go to the DWORD form, because 0xFFFE would be taken for the mark of a wide
    // string.
    const std::size_t n = text.size();
    if (n < 0xFF) {
        U8(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        U8(0xFF);
        U16(static_cast<std::uint16_t>(n));
    } else {
        U8(0xFF);
        U16(0xFFFF);
        U32(static_cast<std::uint32_t>(n));
    }
    Bytes(text.data(), n);
}

void StoreArchive::Count(std::uint32_t n) {
    // 65535 itself takes the long form, as that WORD is the escape that Count of the loader looks
    // for.
    if (n < 0xFFFF) {
        U16(static_cast<std::uint16_t>(n));
    } else {
        U16(0xFFFF);
        U32(n);
    }
}

void StoreArchive::WriteObject(CData& record) {
    const auto c = static_cast<std::size_t>(record.Class());
    // An index of 0 means that this class has not been written to the archive yet.
    if (m_classIndex[c] == 0) {
        const std::string_view name = ClassNames[c];
        U16(NewClassTag);
        U16(static_cast<std::uint16_t>(SchemaNumber));
        U16(static_cast<std::uint16_t>(name.size()));
        Bytes(name.data(), name.size());
        m_classIndex[c] = m_next++;
    } else if (m_classIndex[c] < BigTag) {
        // The short form ends below 0x7FFF, because 0x7FFF with the class bit would be 0xFFFF, the
        // tag for a new class.
        U16(static_cast<std::uint16_t>(ClassTagBit | m_classIndex[c]));
    } else {
        U16(BigTag);
        U32(ClassBit | m_classIndex[c]);
    }
    // The object takes its number before Store runs, just as the reader does it, so that records
    // nested in it are numbered the same on both sides.
    ++m_next;
    record.Store(*this);
}

void StoreArchive::WriteList(const RecordList& list) {
    Count(static_cast<std::uint32_t>(list.size()));
    // Each entry is dereferenced, so the list must hold no null pointers; ReadList does not add
    // any.
    for (const auto& record : list) {
        WriteObject(*record);
    }
}

// ---- Records ----

void CData::LoadCommon(LoadArchive& ar) {
    m_Group = ar.U32();
    m_PenStyle = ar.U8();
    m_PenColor = ar.U16();
    // Older layouts have no width field. Reading it regardless would shift the fields that follow,
    // so the record gets 0 and the stream is left alone.
    m_PenWidth = HasPenWidth(ar.Version()) ? ar.U16() : 0;
    m_Layer = ar.U16();
    m_LayerGroup = ar.U16();
    m_Flags = ar.U16();
}

void CData::StoreCommon(StoreArchive& ar) const {
    ar.U32(m_Group);
    ar.U8(m_PenStyle);
    ar.U16(m_PenColor);
    // The same version test as in LoadCommon; the two have to stay in step.
    if (HasPenWidth(ar.Version())) {
        ar.U16(m_PenWidth);
    }
    ar.U16(m_Layer);
    ar.U16(m_LayerGroup);
    ar.U16(m_Flags);
}

void CDataSen::Load(LoadArchive& ar) {
    LoadCommon(ar);
    m_StartX = ar.F64();
    m_StartY = ar.F64();
    m_EndX = ar.F64();
    m_EndY = ar.F64();
}

void CDataSen::Store(StoreArchive& ar) {
    StoreCommon(ar);
    for (double v : {m_StartX, m_StartY, m_EndX, m_EndY}) {
        ar.F64(v);
    }
}

void CDataEnko::Load(LoadArchive& ar) {
    LoadCommon(ar);
    // The order of the pointers is the order of the fields in the file and must match the list in
    // Store.
    for (double* v :
         {&m_CenterX, &m_CenterY, &m_Radius, &m_StartAngle, &m_ArcAngle, &m_Tilt, &m_Flatness}) {
        *v = ar.F64();
    }
    m_Full = ar.U32();
}

void CDataEnko::Store(StoreArchive& ar) {
    StoreCommon(ar);
    for (double v :
         {m_CenterX, m_CenterY, m_Radius, m_StartAngle, m_ArcAngle, m_Tilt, m_Flatness}) {
        ar.F64(v);
    }
    ar.U32(m_Full);
}

void CDataTen::Load(LoadArchive& ar) {
    LoadCommon(ar);
    m_X = ar.F64();
    m_Y = ar.F64();
    m_Flag = ar.U32();
    // The 20 extra bytes have to be passed over, or the next record's tag would be read from the
    // middle of them.
    if (m_PenStyle == 100) {
        ar.Skip(4 + 8 + 8); // a DWORD and two doubles we do not use
    }
}

void CDataTen::Store(StoreArchive& ar) {
    // Has to come before StoreCommon: a reader that met style 100 would skip 20 bytes that were
    // not written. The record itself is changed by this.
    m_PenStyle = 1; // the extras of style 100 are never written
    StoreCommon(ar);
    ar.F64(m_X);
    ar.F64(m_Y);
    ar.U32(m_Flag);
}

void CDataMoji::Load(LoadArchive& ar) {
    LoadCommon(ar);
    m_StartX = ar.F64();
    m_StartY = ar.F64();
    m_EndX = ar.F64();
    m_EndY = ar.F64();
    m_Kind = ar.U32();
    m_Width = ar.F64();
    m_Height = ar.F64();
    m_Spacing = ar.F64();
    m_AngleDegrees = ar.F64();
    m_FontName = ar.String();
    m_Text = ar.String();
}

void CDataMoji::Store(StoreArchive& ar) {
    // Changes the record as well as the file; the value is written only in versions that have a
    // pen width.
    m_PenWidth = 1;
    StoreCommon(ar);
    for (double v : {m_StartX, m_StartY, m_EndX, m_EndY}) {
        ar.F64(v);
    }
    ar.U32(m_Kind);
    for (double v : {m_Width, m_Height, m_Spacing, m_AngleDegrees}) {
        ar.F64(v);
    }
    ar.String(m_FontName);
    ar.String(m_Text);
}

void CDataSolid::Load(LoadArchive& ar) {
    LoadCommon(ar);
    for (double& v : m_Points) {
        v = ar.F64();
    }
    // Colour 10 brings one more DWORD after the points, so the colour from LoadCommon decides the
    // record's length.
    if (m_PenColor == 10) {
        ar.Skip(4);
    }
}

void CDataSolid::Store(StoreArchive& ar) {
    StoreCommon(ar);
    for (double v : m_Points) {
        ar.F64(v);
    }
    if (m_PenColor == 10) {
        // The extra DWORD is not kept on loading, so it is written back as 0.
        ar.U32(0);
    }
}

void CDataBlock::Load(LoadArchive& ar) {
    LoadCommon(ar);
    for (double* v : {&m_X, &m_Y, &m_ScaleX, &m_ScaleY, &m_Angle}) {
        *v = ar.F64();
    }
    m_Number = ar.U32();
}

void CDataBlock::Store(StoreArchive& ar) {
    StoreCommon(ar);
    for (double v : {m_X, m_Y, m_ScaleX, m_ScaleY, m_Angle}) {
        ar.F64(v);
    }
    ar.U32(m_Number);
}

void CDataList::Load(LoadArchive& ar) {
    LoadCommon(ar);
    m_Number = ar.U32();
    m_Flag = ar.U32();
    m_Time = ar.U32();
    m_Name = ar.String();
    // After a failed name the member count could not be relied on, so the list is not started.
    if (ar.Ok()) {
        ar.ReadList(m_Members);
    }
}

void CDataList::Store(StoreArchive& ar) {
    StoreCommon(ar);
    ar.U32(m_Number);
    ar.U32(m_Flag);
    ar.U32(m_Time);
    ar.String(m_Name);
    // The members go through WriteObject and draw on the same numbering as the records outside the
    // list.
    ar.WriteList(m_Members);
}

void CDataSunpou::Load(LoadArchive& ar) {
    LoadCommon(ar);
    // The line and the text are embedded, not separate objects: they have no tag and take no
    // number.
    m_Line.Load(ar);
    m_Text.Load(ar);
    if (HasVersion420Part(ar.Version())) {
        m_Version420Word = ar.U16();
        for (auto& line : m_Lines) {
            line.Load(ar);
        }
        for (auto& point : m_Points) {
            point.Load(ar);
        }
    }
}

void CDataSunpou::Store(StoreArchive& ar) {
    StoreCommon(ar);
    m_Line.Store(ar);
    // This goes through CDataMoji::Store, so storing a dimension also sets its text's pen width to
    // 1.
    m_Text.Store(ar);
    if (HasVersion420Part(ar.Version())) {
        ar.U16(m_Version420Word);
        for (auto& line : m_Lines) {
            line.Store(ar);
        }
        for (auto& point : m_Points) {
            point.Store(ar);
        }
    }
}

// ---- Header ----

std::uint16_t JwwHeader::EffectiveLayerState(int group, int layer) const {
    const LayerGroup& g = m_Groups[static_cast<std::size_t>(group)];
    // Only a group in state 3 lets its layers decide. With the group in state 1, a layer in state
    // 3 still counts as 1.
    const std::uint32_t state =
        g.m_State == 3 ? g.m_LayerState[static_cast<std::size_t>(layer)] : g.m_State;
    return static_cast<std::uint16_t>(state & 0xFFFF);
}

// Has to be called first on an archive: the version read here decides which fields LoadHeader and
// the records expect.
bool LoadSignature(LoadArchive& ar, JwwHeader& header) {
    ar.Reader().ReadBytes(header.m_Signature.data(), SignatureSize); // not compared
    header.m_Version = ar.U32();
    ar.SetVersion(header.m_Version);
    if (!ar.Ok()) {
        return false;
    }
    if (!IsAcceptedVersion(header.m_Version)) {
        ar.Fail(ArchiveError::BadVersion);
        return false;
    }
    return true;
}

bool LoadHeader(LoadArchive& ar, JwwHeader& header, HeaderStop stop) {
    // The rows are sized by the archive's version, so LoadSignature must already have set it.
    if (HasVersion420Part(ar.Version())) {
        SizeH26(header);
    }
    HeaderLoader io{ar};
    return TransferHeader(io, header, ar.Version(), stop);
}

void StoreHeader(StoreArchive& ar, const JwwHeader& header) {
    ar.Bytes(header.m_Signature.data(), SignatureSize);
    // The version written is the archive's, which governs the layout below, and not the one kept
    // in the header.
    ar.U32(ar.Version());
    JwwHeader copy;
    const JwwHeader* h = &header;
    // A header from an older file has no H26 rows. They are added to a copy, filled with default
    // values, because the caller's header is constant; the copy lives until the transfer is done.
    if (HasVersion420Part(ar.Version()) && header.m_H26Words.size() != 514 + 132) {
        copy = header;
        SizeH26(copy);
        h = &copy;
    }
    HeaderStorer io{ar};
    TransferHeader(io, *h, ar.Version(), HeaderStop::All);
}

void PaperSize(std::uint32_t code, double& width, double& height) {
    struct Size {
        std::uint32_t code;
        double w, h;
    };
    static constexpr Size Sizes[] = {{0, 1189, 841},    {1, 841, 594},      {2, 594, 420},
                                     {3, 420, 297},     {4, 297, 210},      {8, 1682, 1189},
                                     {9, 2378, 1682},   {10, 3364, 2378},   {11, 4756, 3364},
                                     {12, 10000, 7073}, {13, 50000, 35366}, {14, 100000, 70732}};
    // A code missing from the table, such as 5, leaves both sizes at 0, and the caller has to be
    // ready for that. Code 3 gives 420 by 297, the long side as the width.
    width = height = 0.0;
    for (const Size& s : Sizes) {
        if (s.code == code) {
            width = s.w;
            height = s.h;
        }
    }
}

} // namespace jww
