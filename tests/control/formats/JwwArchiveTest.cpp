// The JWW archive layer against byte fixtures: string and count prefixes, object tags and the
// index counter shared by nested lists, the version thresholds of the header and the records,
// and every kind of broken archive.
#include "formats/JwwArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace jww;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each call starts a fresh archive, and with it the numbering of classes and objects. Lists that
// are to share one counter must be written inside a single call.
Bytes Stored(const std::function<void(StoreArchive&)>& write, std::uint32_t version = 230) {
    StoreArchive ar(version);
    write(ar);
    return ar.Writer().Bytes();
}

TEST(JwwArchive, StringPrefixesFollowTheLength) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    // Lengths up to 254 take one byte; 0xFF announces a word. The word 0xFFFE is not usable as a
    // length because FF FE FF marks a UTF-16 string, so 0xFFFE already moves on to the long form,
    // FF FF FF and four bytes. Numbers are stored low byte first.
    const Case cases[] = {{0, {0x00}},
                          {254, {0xFE}},
                          {255, {0xFF, 0xFF, 0x00}},
                          {0xFFFD, {0xFF, 0xFD, 0xFF}},
                          {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
                          {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}}};
    for (const Case& c : cases) {
        const std::string text(c.length, 'a');
        const Bytes bytes = Stored([&](StoreArchive& ar) { ar.String(text); });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
        LoadArchive in(bytes);
        EXPECT_EQ(in.String(), text) << c.length;
        // AtEnd shows that the prefix was read at its full size: a wrong width would leave bytes
        // over or run out of them.
        EXPECT_TRUE(in.Ok() && in.Reader().AtEnd()) << c.length;
    }
}

TEST(JwwArchive, WideStringsOfNewerFilesComeBackInCp932) {
    // FF FE FF marks a UTF-16 string; its length prefix follows: "あA".
    const Bytes bytes = {0xFF, 0xFE, 0xFF, 0x02, 0x42, 0x30, 0x41, 0x00, 0xFF, 0xFE, 0xFF, 0x00};
    // The length counts UTF-16 units, not bytes: 2 stands for the four bytes 42 30 41 00, which
    // become three bytes in CP932. The second string has length 0 and still carries the marker.
    LoadArchive in(bytes);
    // The literal is split because "\xa0A" would be read as one hex escape.
    EXPECT_EQ(in.String(), "\x82\xa0"
                           "A");
    EXPECT_EQ(in.String(), "");
    EXPECT_TRUE(in.Ok() && in.Reader().AtEnd());
    // A length beyond the data fails instead of reading past it.
    const Bytes cut = {0xFF, 0xFE, 0xFF, 0x05, 0x41, 0x00};
    // Five units need ten bytes and only two are there. The returned text is ignored; the failure
    // is kept in the archive's error state.
    LoadArchive bad(cut);
    bad.String();
    EXPECT_EQ(bad.Error(), ArchiveError::EndOfData);
}

TEST(JwwArchive, CountsUseAWordBelow0xFFFF) {
    // 0xFFFE is the largest count that fits the word form, as the word 0xFFFF announces a
    // four-byte count.
    EXPECT_EQ(Stored([](StoreArchive& ar) { ar.Count(0xFFFE); }), (Bytes{0xFE, 0xFF}));
    const Bytes big = Stored([](StoreArchive& ar) { ar.Count(0x12345); });
    EXPECT_EQ(big, (Bytes{0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}));
    LoadArchive in(big);
    EXPECT_EQ(in.Count(), 0x12345u);
}

// Appends the bytes of a common part (version 230 layout).
void Common(Bytes& b, std::uint8_t style = 1, std::uint16_t color = 1) {
    // 13 bytes: four, the style, the colour as a word, and six more. From version 351 a pen width
    // would add two.
    b.insert(b.end(), {0, 0, 0, 0, style, static_cast<std::uint8_t>(color),
                       static_cast<std::uint8_t>(color >> 8), 0, 0, 0, 0, 0, 0});
}
// Copies the bytes as the host holds them, so the fixtures expect a little-endian machine with
// 8-byte IEEE doubles.
void Double(Bytes& b, double v) {
    std::uint8_t raw[8];
    std::memcpy(raw, &v, 8);
    b.insert(b.end(), raw, raw + 8);
}
void Word(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low word first: 0x12345 becomes 45 23 01 00.
void Dword(Bytes& b, std::uint32_t v) {
    Word(b, static_cast<std::uint16_t>(v));
    Word(b, static_cast<std::uint16_t>(v >> 16));
}
// The tag 0xFFFF introduces a class not named before in the archive, followed by a schema number,
// the length of the name and the name without a closing zero. The first object's record comes
// directly after it.
void NewClass(Bytes& b, std::string_view name) {
    Word(b, 0xFFFF);
    Word(b, 420);
    Word(b, static_cast<std::uint16_t>(name.size()));
    b.insert(b.end(), name.begin(), name.end());
}
// A line from (x, 0) to (x + 1, 0): the common part and four doubles, 13 + 32 = 45 bytes.
void SenBody(Bytes& b, double x) {
    Common(b);
    for (double v : {x, 0.0, x + 1, 0.0}) {
        Double(b, v);
    }
}

TEST(JwwArchive, NestedListsShareOneIndexCounter) {
    // Element list: two lines; block list: one block holding a line and a point; then one
    // more line after the block in a second element list written with the same archive.
    RecordList elements;
    for (double x : {1.0, 2.0}) {
        auto line = std::make_unique<CDataSen>();
        line->m_StartX = x;
        line->m_EndX = x + 1;
        elements.push_back(std::move(line));
    }
    RecordList blocks;
    auto block = std::make_unique<CDataList>();
    block->m_Name = "B";
    auto member = std::make_unique<CDataSen>();
    member->m_StartX = 3;
    member->m_EndX = 4;
    block->m_Members.push_back(std::move(member));
    block->m_Members.push_back(std::make_unique<CDataTen>());
    blocks.push_back(std::move(block));
    RecordList after;
    auto last = std::make_unique<CDataSen>();
    last->m_StartX = 5;
    last->m_EndX = 6;
    after.push_back(std::move(last));

    // All three lists go through one archive; separate calls would restart the numbers and name
    // CDataSen again.
    const Bytes bytes = Stored([&](StoreArchive& ar) {
        ar.WriteList(elements);
        ar.WriteList(blocks);
        ar.WriteList(after);
    });

    // The same file by hand: class CDataSen takes index 1, its objects 2 and 3; class CDataList
    // 4 and the block 5; the member line 6 (tag 0x8001); class CDataTen 7, the point 8; the
    // last line 9 (tag 0x8001 again).
    Bytes expected;
    Word(expected, 2);
    NewClass(expected, "CDataSen");
    SenBody(expected, 1);
    Word(expected, 0x8001);
    SenBody(expected, 2);
    Word(expected, 1);
    NewClass(expected, "CDataList");
    // A block record is the common part, three dwords, the name and then its members as a list
    // with a count of its own, nested inside the record.
    Common(expected);
    Dword(expected, 0);
    Dword(expected, 0);
    Dword(expected, 0);
    expected.insert(expected.end(), {1, 'B'});
    Word(expected, 2);
    Word(expected, 0x8001);
    SenBody(expected, 3);
    NewClass(expected, "CDataTen");
    Common(expected);
    // A point is two doubles and a dword after the common part, 20 bytes.
    Double(expected, 0);
    Double(expected, 0);
    Dword(expected, 0);
    Word(expected, 1);
    Word(expected, 0x8001);
    SenBody(expected, 5);
    EXPECT_EQ(bytes, expected);

    LoadArchive in(bytes, 230);
    RecordList e, b, a;
    // The lists must be read in the order they were written, since a tag such as 0x8001 only means
    // something once the first list has introduced its class.
    ASSERT_TRUE(in.ReadList(e) && in.ReadList(b) && in.ReadList(a));
    // Three classes and six objects used 1 to 9.
    EXPECT_EQ(in.NextIndex(), 10u);
    ASSERT_EQ(b.size(), 1u);
    const auto& loaded = static_cast<const CDataList&>(*b[0]);
    ASSERT_EQ(loaded.m_Members.size(), 2u);
    EXPECT_EQ(loaded.m_Members[1]->Class(), RecordClass::Ten);
    EXPECT_EQ(static_cast<const CDataSen&>(*a[0]).m_StartX, 5.0);
}

TEST(JwwArchive, IndicesFrom0x7FFFTakeTheDwordTag) {
    RecordList list;
    // 0x7FFF plain records push the counter just past what a word tag can express.
    for (int i = 0; i < 0x7FFF; ++i) {
        list.push_back(std::make_unique<CData>());
    }
    // CData is class 1 and its objects 2 to 0x8000; the class of the lines takes 0x8001, so
    // its second object needs the long tag.
    for (double x : {1.0, 2.0}) {
        auto line = std::make_unique<CDataSen>();
        line->m_StartX = x;
        list.push_back(std::move(line));
    }
    const Bytes bytes = Stored([&](StoreArchive& ar) { ar.WriteList(list); });
    // Long tag, common part and four doubles give 51 bytes, so the tag is found by counting back
    // from the end.
    const std::size_t tail = 6 + 13 + 32; // the last line: long tag and record
    ASSERT_GT(bytes.size(), tail);
    const Bytes tag(bytes.end() - tail, bytes.end() - tail + 6);
    // The word 0x7FFF announces a four-byte tag: the class bit 0x80000000 joined with class index
    // 0x8001, low byte first.
    EXPECT_EQ(tag, (Bytes{0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80}));
    LoadArchive in(bytes, 230);
    RecordList back;
    ASSERT_TRUE(in.ReadList(back));
    ASSERT_EQ(back.size(), list.size());
    EXPECT_EQ(static_cast<const CDataSen&>(*back.back()).m_StartX, 2.0);
}

TEST(JwwArchive, PenWidthFromVersion351AndDimensionExtrasFrom420) {
    struct Case {
        std::uint32_t version;
        std::size_t commonSize;
    };
    // Forty zero bytes are more than either layout needs, so the position shows the size of the
    // common part and not the end of the data.
    for (const Case c : {Case{350, 13}, Case{351, 15}}) {
        LoadArchive in(Bytes(40, 0), c.version);
        CData record;
        record.Load(in);
        EXPECT_EQ(in.Reader().Position(), c.commonSize) << c.version;
    }
    // A dimension: line and text; from 420 a WORD, two lines and four points follow.
    CDataSunpou dim;
    dim.m_Text.m_Text = "10";
    // The last of the four points is marked; it comes back as 4 only if everything before it was
    // read at the right width.
    dim.m_Points[3].m_X = 4;
    const Bytes v419 = Stored([&](StoreArchive& ar) { dim.Store(ar); }, 419);
    const Bytes v420 = Stored([&](StoreArchive& ar) { dim.Store(ar); }, 420);
    // 2 + 2 * 47 + 4 * 35 = 236 bytes. The common part counts 15 here because both versions lie
    // above 351.
    EXPECT_EQ(v420.size() - v419.size(), 2u + 2 * (15 + 32) + 4 * (15 + 20));
    LoadArchive old(v419, 419);
    CDataSunpou back;
    back.Load(old);
    EXPECT_TRUE(old.Ok() && old.Reader().AtEnd());
    EXPECT_EQ(back.m_Text.m_Text, "10");
    // The short record read as version 420 looks for the extras and must end in an error, not in a
    // record that seems complete.
    LoadArchive newer(v419, 420);
    CDataSunpou cut;
    cut.Load(newer);
    EXPECT_EQ(newer.Error(), ArchiveError::EndOfData);
    LoadArchive full(v420, 420);
    CDataSunpou whole;
    whole.Load(full);
    EXPECT_TRUE(full.Ok() && full.Reader().AtEnd());
    EXPECT_EQ(whole.m_Points[3].m_X, 4.0);
}

TEST(JwwArchive, WrittenRecordsCarryNoPenWidthAndNoPointExtras) {
    CDataTen point;
    // Style 100 tells a reader that 20 more bytes follow. The writer leaves those out, so it must
    // also change the style, or the next record would be read from the wrong place; it comes back
    // as 1.
    point.m_PenStyle = 100;
    point.m_PenWidth = 7;
    const Bytes bytes = Stored([&](StoreArchive& ar) { point.Store(ar); });
    EXPECT_EQ(bytes.size(), 13u + 20u);
    LoadArchive in(bytes, 230);
    CDataTen back;
    back.Load(in);
    EXPECT_EQ(back.m_PenStyle, 1);
    EXPECT_EQ(back.m_PenWidth, 0);

    // Read: style 100 carries 20 bytes more, a solid of colour 10 four more.
    Bytes styled;
    Common(styled, 100);
    // Two doubles, a dword and the 20 extra bytes.
    styled.insert(styled.end(), 16 + 4 + 20, 0);
    // A marker behind the record: reading it next proves that the extras were consumed, no more
    // and no less.
    styled.push_back(0xAB);
    LoadArchive s(styled, 230);
    CDataTen extra;
    extra.Load(s);
    EXPECT_EQ(s.U8(), 0xAB);
    Bytes solid;
    Common(solid, 1, 10);
    // Eight doubles and the four bytes that colour 10 brings along.
    solid.insert(solid.end(), 64 + 4, 0);
    solid.push_back(0xCD);
    LoadArchive so(solid, 230);
    CDataSolid fill;
    fill.Load(so);
    EXPECT_EQ(so.U8(), 0xCD);
}

TEST(JwwArchive, HeaderWidthsFollowTheVersionThresholds) {
    JwwHeader h;
    // Measures the header at one version. The names in h are still empty here and take one byte
    // each, so the differences below come from the layout alone.
    const auto size = [&](std::uint32_t version) {
        return Stored([&](StoreArchive& ar) { StoreHeader(ar, h); }, version).size();
    };
    // Version 230: 12 bytes of signature and version, 273 empty strings, 3,852 fixed bytes.
    EXPECT_EQ(size(230), 12u + 273u + 3852u);
    EXPECT_EQ(size(225) - size(224), 32u);  // H24
    EXPECT_EQ(size(230) - size(229), 8u);   // H25
    EXPECT_EQ(size(300) - size(299), 200u); // H12, H14 widened, H15
    // 2056 + 4369 + 528 + 2805 = 9758 bytes.
    EXPECT_EQ(size(420) - size(419), 514u * 4 + 257u * 17 + 132u * 4 + 33u * 85); // H26

    h.m_LayerNames[37] = "\x95\xc7"; // 壁
    // Needs more than 16 bits, so a width cut down to a word would come back as 5.
    h.m_Pens[9].m_Width = 0x00010005;
    h.m_Groups[2].m_Scale = 50.0;
    // Both ends of the accepted range, and the versions on either side of the steps at 225, 300
    // and 420.
    for (std::uint32_t version : {223u, 224u, 225u, 299u, 300u, 419u, 420u, 700u}) {
        const Bytes bytes = Stored([&](StoreArchive& ar) { StoreHeader(ar, h); }, version);
        LoadArchive in(bytes);
        JwwHeader back;
        // The signature has to be read first: it gives the archive the version by which LoadHeader
        // chooses its field widths.
        ASSERT_TRUE(LoadSignature(in, back) && LoadHeader(in, back)) << version;
        EXPECT_TRUE(in.Reader().AtEnd()) << version;
        EXPECT_EQ(back.m_Version, version);
        EXPECT_EQ(back.m_LayerNames[37], h.m_LayerNames[37]);
        EXPECT_EQ(back.m_Pens[9].m_Width, 0x00010005u);
        EXPECT_EQ(back.m_Groups[2].m_Scale, 50.0);
    }
}

TEST(JwwArchive, BrokenReferencesFailTheRead) {
    struct Case {
        const char* what;
        Bytes list;
        ArchiveError error;
    };
    Bytes unknown;
    Word(unknown, 1);
    NewClass(unknown, "CDataXYZ");
    Bytes longName;
    Word(longName, 1);
    NewClass(longName, std::string(64, 'C'));
    // Count 1, then the tag 0x8000: the class bit is set but the index is 0. The next two fixtures
    // use class index 5 and object index 9, which nothing has introduced.
    Bytes classIndexZero = {1, 0, 0x00, 0x80};
    Bytes classNotGiven = {1, 0, 0x05, 0x80};
    Bytes nothingThere = {1, 0, 0x09, 0x00};
    // The class takes index 1 and its object 2, so 0x8002 asks for a class where an object is
    // stored.
    Bytes classAsObject;
    Word(classAsObject, 2);
    NewClass(classAsObject, "CData");
    Common(classAsObject);
    Word(classAsObject, 0x8002); // index 2 is the object, not a class
    // Stops after the common part; the four coordinates of the line are missing.
    Bytes cut;
    Word(cut, 1);
    NewClass(cut, "CDataSen");
    Common(cut);
    const Case cases[] = {
        {"unknown class", unknown, ArchiveError::UnknownClass},
        {"class name of 64 bytes", longName, ArchiveError::UnknownClass},
        {"class index 0", classIndexZero, ArchiveError::BadIndex},
        {"class index not given", classNotGiven, ArchiveError::BadIndex},
        {"object index naming no class", classAsObject, ArchiveError::BadIndex},
        {"reference to nothing", nothingThere, ArchiveError::BackReference},
        {"record cut short", cut, ArchiveError::EndOfData},
        {"count beyond the data", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, ArchiveError::EndOfData}};
    // In the last case the count claims 0x7FFFFFFF entries with nothing behind it, which must end
    // as missing data.
    for (const Case& c : cases) {
        LoadArchive in(c.list, 230);
        RecordList out;
        EXPECT_FALSE(in.ReadList(out)) << c.what;
        EXPECT_EQ(in.Error(), c.error) << c.what;
    }
}

TEST(JwwArchive, NullAndRepeatedReferencesAreLeftOut) {
    Bytes list;
    // Four entries are announced, but only two of them carry a record. The null takes no number,
    // so the class is still 1 and its first object 2.
    Word(list, 4);
    Word(list, 0); // null
    NewClass(list, "CData");
    Common(list);
    // A bare reference without a record behind it. Keeping it as well would give one object two
    // owners.
    Word(list, 2); // the object again
    Word(list, 0x8001);
    Common(list);
    LoadArchive in(list, 230);
    RecordList out;
    ASSERT_TRUE(in.ReadList(out));
    EXPECT_EQ(out.size(), 2u); // each record once, owned once
}

TEST(JwwArchive, VersionsOutside223To700AreRefused) {
    for (std::uint32_t version : {0u, 222u, 223u, 700u, 701u}) {
        // The eight signature bytes are plain filler, so what decides here is the version stored
        // behind them.
        Bytes bytes(8, 'x');
        Dword(bytes, version);
        LoadArchive in(bytes);
        JwwHeader h;
        const bool accepted = LoadSignature(in, h);
        EXPECT_EQ(accepted, version == 223 || version == 700) << version;
        // A refused version is still handed back in the header and the archive, so the caller can
        // tell which one it was.
        EXPECT_EQ(h.m_Version, version);
        EXPECT_EQ(in.Version(), version);
    }
}

} // namespace
