// The DXF import: the group reader, the tables and blocks, the common entity readers with the
// attribute mapping and the text and bulge conversions, and the real files of other CAD
// programs (skipped when the test data folder is absent).
#include "formats/DxfFile.h"
#include "formats/DxfReader.h"

#include "draw/CDrawSettings.h"
#include "model/CArcElement.h"
#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"

#include "platform/files/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;
// VT_TESTDATA_DIR in the environment points a build elsewhere at the test data.
const std::filesystem::path DataDir =
    std::filesystem::path(std::getenv("VT_TESTDATA_DIR") != nullptr ? std::getenv("VT_TESTDATA_DIR")
                                                                    : VT_TESTDATA_DIR) /
    "dxf";

// The span points into the string's own storage and copies nothing, so the string has to outlive
// every use of it. A temporary passed straight into a call, as Load(binary(wide, 0)) does, lives
// until that whole expression ends, which is long enough.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A DXF text from alternating codes and values.
std::string Pairs(const std::vector<std::pair<int, std::string>>& pairs) {
    // Each pair becomes two lines, so {62, "5"} gives "62\n5\n". The code is written without
    // padding, and an empty value still gets its own empty line, which keeps codes and values in
    // step.
    std::string out;
    for (const auto& [code, value] : pairs) {
        out += std::to_string(code) + "\n" + value + "\n";
    }
    return out;
}

// The closing ENDSEC and EOF follow the given text directly, so the entities must be whole pairs
// ending in a line end, as Pairs makes them. A text without that last line end would run into the
// "0" of ENDSEC.
std::string EntitiesOnly(const std::string& entities) {
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// Keeps what the reader reports, in the order it was reported, so that a test can compare the
// whole list. Comparing the whole list also catches a report too many, which a search for one
// entry would miss.
class RecordingHost : public DxfReadHost {
public:
    // The cancel argument is changed just when a limit is set and reached; otherwise it is left as
    // the reader passed it. With m_cancelAt at 50, a report of 49 changes nothing and one of 50 or
    // more asks for the stop.
    void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel) override {
        m_percents.push_back(percent);
        if (m_cancelAt >= 0 && percent >= m_cancelAt) {
            cancel = 1;
        }
    }
    // The name arrives as a view, so it is copied into a string of its own. The record then stays
    // readable after the call, whatever the reader does with its buffer.
    void FireOnDXFLoadStatus(std::int32_t code, std::string_view name) override {
        m_unknown.emplace_back(code, std::string(name));
    }
    std::vector<std::int16_t> m_percents;
    std::vector<std::pair<std::int32_t, std::string>> m_unknown;
    // Any negative value means that loading is not cancelled. Zero is a real limit and would
    // cancel at the first report.
    int m_cancelAt = -1;
};

// Ties a fresh settings object, the scope that makes it current and an empty drawing to each test.
// The reader gets no settings argument, so what a test writes into m_settings reaches it through
// the scope.
class DxfReadTest : public ::testing::Test {
protected:
    // The colour table maps a DXF colour to its remainder by 32, so colours below 32 keep their
    // number: 5 stays 5 and 7 stays 7. Tests that expect such a colour rely on this table, so
    // changing it changes their expected values.
    DxfReadTest() : m_scope(&m_settings) {
        for (int i = 0; i < 256; ++i) {
            m_settings.m_DxfImportColor[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(i % 32);
        }
    }

    // Returns what DxfLoad returns; the tests take 1 as read and 0 as refused. A load adds to what
    // m_db already holds, so a test that loads several times either calls m_db.Clear() in between
    // or counts the running total.
    int Load(const std::string& text, DxfReadHost* host = nullptr) {
        return DxfLoad(Bytes(text), m_db, host);
    }

    // Asks for element 0, 1, 2 and so on until the pointer stays null, which marks the end. The
    // pointer is reset on each turn, since a value left from the turn before would hide that end.
    // The list is a snapshot, so take it again after a further load or a Clear.
    std::vector<CDrawElement*> Live() {
        std::vector<CDrawElement*> out;
        for (std::int32_t n = 0;; ++n) {
            CDrawElement* e = nullptr;
            m_db.GetNthLiveElement(n, &e);
            if (e == nullptr) {
                return out;
            }
            out.push_back(e);
        }
    }

    // A type that does not occur has no entry, not an entry of zero. That is why absence is tested
    // with count(), while at() is used for a type that must be there and throws if it is missing.
    std::map<int, int> TypeCounts() {
        std::map<int, int> counts;
        for (CDrawElement* e : Live()) {
            ++counts[e->GetType()];
        }
        return counts;
    }

    // The order of these three matters: members are built from top to bottom and destroyed in
    // reverse. The settings exist before the scope takes their address, and the drawing goes
    // first, while the settings are still in place.
    CDrawSettings m_settings;
    DrawSettingsScope m_scope;
    CDrawDatabase m_db;
};

// ---- Group reader ----

TEST(DxfFileTest, ReadsLinesOfEveryEndingAndCutsLongLinesAtCharacterBoundaries) {
    // 510 ASCII bytes then a double-byte character: it does not fit whole into 511 bytes and
    // is dropped whole with the rest of the line; the next line is read intact.
    std::string longLine(510, 'a');
    // The double-byte character stands at offsets 510 and 511. Its first byte alone would still
    // fit into the 511 usable bytes, which is the case that matters: half a character must not be
    // left at the end of the line.
    longLine += "\x82\xa0" + std::string(100, 'b');
    // One text holds CR LF, a lone CR, a lone LF and a last line without an ending. CR LF has to
    // count as one ending, or an empty line would turn up between "one" and "two".
    const std::string text = "one\r\ntwo\rthree\n" + longLine + "\nnext";
    CDxfFile f;
    ASSERT_TRUE(f.LoadBuffer(Bytes(text)));
    char buf[CDxfFile::LineBufferSize];
    const char* expected[] = {"one", "two", "three"};
    for (const char* e : expected) {
        ASSERT_TRUE(f.ReadLine(buf, sizeof buf));
        EXPECT_STREQ(buf, e);
    }
    ASSERT_TRUE(f.ReadLine(buf, sizeof buf));
    EXPECT_EQ(std::string(buf), std::string(510, 'a'));
    ASSERT_TRUE(f.ReadLine(buf, sizeof buf));
    EXPECT_STREQ(buf, "next");
    // The line without an ending was still handed out above; the read after it is the one that
    // reports the end of the data.
    EXPECT_FALSE(f.ReadLine(buf, sizeof buf));
}

TEST(DxfFileTest, CodesParseLikeTheCLibraryAndUngetRereadsWithoutProgress) {
    EXPECT_EQ(CDxfFile::ParseInt("  0"), 0);
    // A leading zero does not switch to octal, where "010" would be 8. DXF files pad their codes,
    // so this must stay decimal.
    EXPECT_EQ(CDxfFile::ParseInt("010"), 10);
    EXPECT_EQ(CDxfFile::ParseInt("  -3x"), -3);
    EXPECT_EQ(CDxfFile::ParseInt("abc"), 0);
    // A number beyond 32 bits stops at the largest value, 2147483647, instead of wrapping round to
    // some other code.
    EXPECT_EQ(CDxfFile::ParseInt("99999999999"), 2147483647);
    EXPECT_DOUBLE_EQ(CDxfFile::ParseDouble(" 1.5e2 "), 150.0);
    // The C library's strtod takes "nan" as a number. Here it gives 0, so no NaN gets into the
    // coordinates by way of such a text.
    EXPECT_DOUBLE_EQ(CDxfFile::ParseDouble("nan"), 0.0);
    EXPECT_DOUBLE_EQ(CDxfFile::ParseDouble("+2"), 2.0);
    EXPECT_EQ(CDxfFile::CompareNoCase("Section", "SECTION"), 0);
    // Case is ignored but blanks are not: a trailing space makes the names differ.
    EXPECT_NE(CDxfFile::CompareNoCase("SECTION ", "SECTION"), 0);

    RecordingHost host;
    CDxfFile f(&host);
    const std::string text = Pairs({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}});
    ASSERT_TRUE(f.LoadBuffer(Bytes(text)));
    f.SetProgress(true);
    char code[512];
    char value[512];
    ASSERT_TRUE(f.ReadGroup(code, 512, value, 512));
    // Steps back over the group just read, so the next ReadGroup hands out the same code and value
    // again.
    f.UngetGroup();
    ASSERT_TRUE(f.ReadGroup(code, 512, value, 512));
    EXPECT_STREQ(value, "SECTION");
    // Two reads but one report: the repeated read of the same group must not be told to the host a
    // second time.
    EXPECT_EQ(host.m_percents.size(), 1u);
}

TEST(DxfFileTest, VersionSectionsAndUtf8Conversion) {
    CDxfFile empty;
    // Data without a byte counts as loaded, and FindSections still succeeds on it. A section that
    // is absent is shown by the position -1, not by the return value.
    ASSERT_TRUE(empty.LoadBuffer({}));
    std::int32_t h, t, b, e;
    EXPECT_TRUE(empty.FindSections(h, t, b, e));
    EXPECT_EQ(h, -1);
    EXPECT_EQ(e, -1);
    EXPECT_EQ(empty.Version(), 0);

    // "あ" in UTF-8 becomes its CP932 pair in an AC1021 file, and the data ends with a NUL
    // that counts in the size.
    const std::string utf8 = Pairs({{0, "SECTION"},
                                    {2, "HEADER"},
                                    {9, "$ACADVER"},
                                    {1, "AC1021"},
                                    {0, "ENDSEC"},
                                    {0, "SECTION"},
                                    {2, "ENTITIES"},
                                    {999, "\xe3\x81\x82"},
                                    {0, "ENDSEC"}});
    CDxfFile f;
    ASSERT_TRUE(f.LoadBuffer(Bytes(utf8)));
    EXPECT_EQ(f.Version(), 1021);
    // The size is that of the bytes handed in plus one for the NUL. The character of three UTF-8
    // bytes becomes two bytes in CP932, yet the size does not shrink with it.
    EXPECT_EQ(f.Size(), static_cast<std::int64_t>(utf8.size()) + 1);
    // Without a header the version is not looked for among the entities.
    CDxfFile headerless;
    ASSERT_TRUE(headerless.LoadBuffer(Bytes(
        Pairs({{0, "SECTION"}, {2, "ENTITIES"}, {9, "$ACADVER"}, {1, "AC1021"}, {0, "ENDSEC"}}))));
    EXPECT_EQ(headerless.Version(), 0);
    char code[CDxfFile::LineBufferSize];
    char value[CDxfFile::LineBufferSize];
    std::string japanese;
    // Walks all groups to the end and keeps the value of code 999. Reading goes through the same
    // ReadGroup as an import, so it sees the text after its conversion.
    while (f.ReadGroup(code, sizeof code, value, sizeof value)) {
        if (CDxfFile::ParseInt(code) == 999) {
            japanese = value;
        }
    }
    EXPECT_EQ(japanese, "\x82\xa0");
    // The loop above has run to the end of the data, so the position is set back to the start
    // before the sections are looked for.
    f.SetReadPosition(0);
    f.FindSections(h, t, b, e);
    // The position is that of the group naming the section, not of the SECTION line itself: "0\n"
    // takes 2 bytes and "SECTION\n" takes 8, so "2\nHEADER" starts at 10.
    EXPECT_EQ(h, 10);
    EXPECT_EQ(t, -1);
    EXPECT_GT(e, h);

    // AC1018 keeps its bytes.
    const std::string ansi = Pairs({{0, "SECTION"},
                                    {2, "HEADER"},
                                    {9, "$ACADVER"},
                                    {1, "AC1018"},
                                    {0, "ENDSEC"},
                                    {999, "\xe3\x81\x82"}});
    CDxfFile g;
    ASSERT_TRUE(g.LoadBuffer(Bytes(ansi)));
    EXPECT_EQ(g.Version(), 1018);
    // Nothing is converted here, and the size is that of the bytes given, without the extra NUL
    // that the UTF-8 file above counts.
    EXPECT_EQ(g.Size(), static_cast<std::int32_t>(ansi.size()));
}

TEST(DxfFileTest, BinaryDxfIsNotReadAsText) {
    // The 22 bytes are the 18 characters of the words, CR, LF, 0x1A and the literal's own
    // terminating NUL. The explicit length is needed because the plain constructor would stop
    // before that NUL and lose the last byte of the mark.
    const std::string binary = std::string("AutoCAD Binary DXF\r\n\x1a", 22) + "\x00\x00";
    CDxfFile f;
    EXPECT_FALSE(f.LoadBuffer(Bytes(binary)));
    // A refused buffer leaves nothing behind, so the size is 0 and not that of the rejected data.
    EXPECT_EQ(f.Size(), 0);
}

// A binary DXF is read as the text DXF its groups stand for, with codes of one byte (release
// 12) or of two; one whose groups are cut short is refused with nothing kept.
TEST_F(DxfReadTest, BinaryDxfIsReadAsTheTextItStandsFor) {
    // Writes a binary file with one line, group by group, and cuts the given number of bytes off
    // its end. The same groups come out with codes of one byte or of two; a cut of 0 gives the
    // whole file.
    const auto binary = [](bool wide, std::size_t cut) {
        std::string out("AutoCAD Binary DXF\r\n\x1a\0", 22);
        // The low byte goes first. In the wide form a second byte follows even when it is 0, so
        // code 62 becomes 3E 00; in the narrow form it is the one byte 3E.
        const auto code = [&](int c) {
            out += static_cast<char>(c & 0xFF);
            if (wide) {
                out += static_cast<char>(c >> 8);
            }
        };
        const auto text = [&](int c, const char* v) {
            code(c);
            out += v;
            out += '\0';
        };
        // A real is stored as the eight raw bytes of a double, not as text. memcpy takes them in
        // the machine's own order, which fits the format on a little-endian machine.
        const auto real = [&](int c, double v) {
            code(c);
            char raw[8];
            std::memcpy(raw, &v, 8);
            out.append(raw, 8);
        };
        text(0, "SECTION");
        text(2, "ENTITIES");
        text(0, "LINE");
        text(8, "WALL");
        code(62); // a colour number: two bytes
        out += '\x05';
        out += '\0';
        real(10, 1.5);
        real(20, 2.0);
        real(11, 3.0);
        real(21, -4.25);
        text(0, "ENDSEC");
        text(0, "EOF");
        // These bytes stand behind the EOF group and belong to no group. They must not disturb the
        // reading, since the end mark has come before them.
        out += "trailing bytes";
        // With a cut of 35, the narrow form loses 14 trailing bytes, 5 of EOF and 8 of ENDSEC,
        // which is 27, and then all 8 bytes of the last real. The wide form loses 14 + 6 + 9 = 29
        // and then 6 of those 8 bytes. Changing any group after the last real moves this cut.
        return cut == 0 ? out : out.substr(0, out.size() - cut);
    };
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "codes of two bytes" : "codes of one byte");
        m_db.Clear();
        ASSERT_EQ(Load(binary(wide, 0)), 1);
        const auto live = Live();
        ASSERT_EQ(live.size(), 1u);
        ASSERT_EQ(live[0]->GetType(), ElementType::Line);
        double v[4] = {};
        // The values are compared exactly. All four have an exact binary form, so reading them and
        // passing them through the text form must not change the last bit.
        static_cast<CLineElement*>(live[0])->GetData(v[0], v[1], v[2], v[3]);
        EXPECT_EQ((std::array{v[0], v[1], v[2], v[3]}), (std::array{1.5, 2.0, 3.0, -4.25}));
        EXPECT_EQ(live[0]->GetColor(), 5);
        m_db.Clear();
        // Cut inside the last real: the end mark never comes.
        EXPECT_EQ(Load(binary(wide, 35)), 0);
        EXPECT_EQ(m_db.GetLiveCount(), 0);
    }
}

// ---- Text conversions ----

TEST(DxfConvertTest, PercentAndMultibyteCodes) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Several literals are split in two because a hex escape takes in as many hex digits as
    // follow: without the break, the digits 25 would become part of the byte before them. An
    // unknown letter or digit after "%%" vanishes with the signs, so "%%123" leaves "23", while
    // "100%%" with nothing behind it is kept. A \U+ code needs four hex digits; with three it
    // stays as written.
    const Case cases[] = {
        {"%%c25", "\x83\xd3"
                  "25"},
        {"%%C25", "\x83\xd3"
                  "25"},
        {"%%123", "23"},
        {"100%%", "100%%"},
        {"a%%%b", "a%b"},
        {"%%d%%p%%o", "\x81\x8b\x81\x7d"},
        {"\\U+00B0", "\x81\x8b"},
        {"\\U+2205x", "\x83\xd3x"},
        {"\\U+00B", "\\U+00B"},
        {"x\\u+3042", "x\x82\xa0"},
        {"x^ 2^J", "x^2^J"},                  // a caret and a space are a caret
        {"\x95\x5cU+0041", "\x95\x5cU+0041"}, // a backslash as second byte starts no code
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DxfConvertPercentCodes(c.in), c.out) << c.in;
    }
    // Starts at a value the function does not give, so both results, 0 and 1, are seen to be
    // written by the call.
    int plain = -1;
    // After "\M+" comes one digit and then four hex digits. 8140 gives the two bytes 81 40, while
    // 0041 in the last case gives the single byte 41, the letter A. The flag is 1 only for "abc",
    // the one text here with neither a code nor a double-byte character.
    EXPECT_EQ(DxfConvertMultibyteCodes("\\M+18140", plain), "\x81\x40");
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(DxfConvertMultibyteCodes("abc", plain), "abc");
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(DxfConvertMultibyteCodes("\x82\xa0\\M+10041", plain), "\x82\xa0"
                                                                    "A");
    EXPECT_EQ(plain, 0);
}

// ---- Bulge polylines ----

TEST(DxfBulgeTest, HalfCircleBulgeGivesArcThenClosingLine) {
    std::vector<std::unique_ptr<CDrawElement>> out;
    const std::vector<double> xs = {0, 10, 0};
    const std::vector<double> ys = {0, 0, 0};
    const std::vector<double> bs = {1, 0, 0};
    // A bulge is the tangent of a quarter of the arc's angle, so 1 stands for a half circle. From
    // (0, 0) to (10, 0) the centre is (5, 0) and the radius 5, and a positive bulge runs
    // counterclockwise from angle Pi to 2 Pi. The second point's bulge is 0, so the way back is a
    // line.
    DxfBulgeElements(xs, ys, bs, out);
    ASSERT_EQ(out.size(), 2u);
    auto* arc = dynamic_cast<CArcElement*>(out[0].get());
    ASSERT_NE(arc, nullptr);
    double cx, cy, r, s, e;
    arc->GetData(cx, cy, r, s, e);
    EXPECT_NEAR(cx, 5, 1e-9);
    EXPECT_NEAR(cy, 0, 1e-9);
    EXPECT_NEAR(r, 5, 1e-9);
    EXPECT_NEAR(s, Pi, 1e-9);
    // The end angle may be given as 0 or as a full turn; both name the same direction, so it is
    // compared after taking off whole turns.
    EXPECT_NEAR(std::fmod(e, 2 * Pi), 0, 1e-9);
    auto* line = dynamic_cast<CLineElement*>(out[1].get());
    ASSERT_NE(line, nullptr);
    double x1, y1, x2, y2;
    line->GetData(x1, y1, x2, y2);
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(x2, 0);
}

TEST(DxfBulgeTest, LongStraightRunIsSplitIntoThousandPointPieces) {
    std::vector<double> xs;
    std::vector<double> ys;
    for (int i = 0; i < 2500; ++i) {
        xs.push_back(i);
        ys.push_back((i % 2) * 3.0);
    }
    std::vector<std::unique_ptr<CDrawElement>> out;
    // An empty list of bulges means that all the segments are straight.
    DxfBulgeElements(xs, ys, {}, out);
    ASSERT_EQ(out.size(), 3u);
    // Neighbouring pieces share a point, or a segment would be lost at each cut. They cover the
    // points 0 to 999, 999 to 1998 and 1998 to 2499, so the last has 502 points and the counts add
    // up to 2502 for 2500 points.
    const int expected[] = {1000, 1000, 502};
    const double firstX[] = {0, 999, 1998};
    for (int i = 0; i < 3; ++i) {
        auto* p = dynamic_cast<CPolylineElement*>(out[static_cast<std::size_t>(i)].get());
        ASSERT_NE(p, nullptr);
        int count = 0;
        // With null arrays the call gives just the count. The arrays are sized from it and the
        // second call fills them.
        p->GetData(count, nullptr, nullptr);
        EXPECT_EQ(count, expected[i]);
        std::vector<double> px(static_cast<std::size_t>(count));
        std::vector<double> py(static_cast<std::size_t>(count));
        p->GetData(count, px.data(), py.data());
        EXPECT_EQ(px[0], firstX[i]);
    }
}

TEST(DxfBulgeTest, UnevenListsNeverReadPastTheirEnds) {
    std::vector<std::unique_ptr<CDrawElement>> out;
    const std::vector<double> xs = {0, 10, 20};
    const std::vector<double> ys = {0};
    DxfBulgeElements(xs, ys, std::vector<double>{0.5}, out);
    // The x list sets the number of segments: three points give two elements, although the y and
    // bulge lists hold one entry each.
    EXPECT_EQ(out.size(), 2u);
}

// ---- The import ----

TEST_F(DxfReadTest, AttributeMappingThroughLayerTableAndImportLists) {
    // The two lists belong together by index: "DASHED" gives 3 and "Center" gives 5. Names are
    // found without regard to case, as the entity with "CENTER" shows.
    m_settings.m_DxfImportLineNames = {"DASHED", "Center"};
    m_settings.m_DxfImportLineNumbers = {3, 5};
    // The current line type does two jobs here. The unknown name "FOO" falls back to it, and it
    // must be 7 again after the load, although the load sets other line types in between.
    m_settings.m_LineType = 7;
    const std::string text =
        Pairs({{0, "SECTION"},
               {2, "TABLES"},
               {0, "TABLE"},
               {2, "LAYER"},
               {0, "LAYER"},
               {2, "WALL"},
               {62, "5"},
               {6, "DASHED"},
               {70, "0"},
               {0, "LAYER"},
               {2, "OFF"},
               {62, "-3"},
               {0, "ENDTAB"},
               {0, "ENDSEC"},
               {0, "SECTION"},
               {2, "ENTITIES"},
               // colour by layer, line type by layer
               {0, "LINE"},
               {8, "wall"},
               {10, "0"},
               {20, "0"},
               {11, "1"},
               {21, "1"},
               // unknown layer, explicit BYBLOCK, weight 35
               {0, "LINE"},
               {8, "NONE"},
               {62, "256"},
               {6, "ByBlock"},
               {370, "35"},
               {11, "1"},
               // layer switched off (negative colour), weight 200, unknown line type kept
               {0, "LINE"},
               {8, "OFF"},
               {62, "0"},
               {370, "200"},
               {6, "FOO"},
               {11, "1"},
               // colour 300 gives 15, weight -1, line type name by import list
               {0, "LINE"},
               {8, "WALL"},
               {62, "300"},
               {370, "-1"},
               {6, "CENTER"},
               {11, "1"},
               // mixed case byLayer spelled with capital L is a name, not found: 0
               {0, "LINE"},
               {8, "WALL"},
               {62, "7"},
               {6, "ByLayer"},
               {11, "1"},
               {0, "ENDSEC"},
               {0, "EOF"}});
    ASSERT_EQ(Load(text), 1);
    const auto live = Live();
    ASSERT_EQ(live.size(), 5u);
    struct Expect {
        int color, width, lineType;
        const char* layer;
    };
    // The first row gets colour 5 and line type 3 from its layer's entry. Colours 256 on an
    // unknown layer, 0, and 300 come out as 15. Weight 35 gives width 3, 200 gives 15, and -1
    // gives 0. The first entity spells its layer "wall", and the later ones with "WALL" land on
    // that same layer, so the first spelling stays as the name.
    const Expect expected[] = {{5, 0, 3, "wall"},
                               {15, 3, 0, "NONE"},
                               {15, 15, 7, "OFF"},
                               {15, 0, 5, "wall"},
                               {7, 0, 0, "wall"}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(live[i]->GetColor(), expected[i].color);
        EXPECT_EQ(live[i]->GetLineWidth(), expected[i].width);
        EXPECT_EQ(live[i]->GetLineType(), expected[i].lineType);
        EXPECT_EQ(m_settings.m_Layers[live[i]->GetLayer()].m_Name, expected[i].layer);
    }
    // The current attributes are back as they were.
    EXPECT_EQ(m_settings.m_LineType, 7);
    EXPECT_EQ(m_settings.m_LineColor, 15);
}

TEST_F(DxfReadTest, ImportLayerWildcardAndFrozenLayers) {
    m_settings.m_DxfImportLayerFrom = {"WALL"};
    m_settings.m_DxfImportLayerTo = {"Walls"};
    // The target name already stands on layer 3, so the import has to find that layer and use it.
    // A new layer named "Walls" would show up as another number below.
    m_settings.m_Layers[3].m_Name = "Walls";
    const std::string text = Pairs({{0, "SECTION"},
                                    {2, "TABLES"},
                                    {0, "LAYER"},
                                    {2, "WALL"},
                                    {70, "1"},
                                    {0, "ENDSEC"},
                                    {0, "SECTION"},
                                    {2, "ENTITIES"},
                                    {0, "POINT"},
                                    {8, "WALL"},
                                    {0, "ENDSEC"},
                                    {0, "EOF"}});
    ASSERT_EQ(Load(text), 1);
    ASSERT_EQ(Live().size(), 1u);
    EXPECT_EQ(Live()[0]->GetLayer(), 3);
    // Flag 1 in code 70 marks the DXF layer as frozen. The state goes to the drawing layer that
    // the layer was mapped to, which then can neither be seen nor selected.
    EXPECT_EQ(m_settings.m_Layers[3].m_Visible, 0);
    EXPECT_EQ(m_settings.m_Layers[3].m_Selectable, 0);

    std::vector<std::string> names;
    // The flag changes what is listed, not whether the call succeeds: the same text gives no name
    // with false and "WALL" with true, and the result is 1 both times. A caller must therefore not
    // take 1 to mean that there are names.
    EXPECT_EQ(DxfReadLayerNames(Bytes(text), false, names), 1);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(DxfReadLayerNames(Bytes(text), true, names), 1);
    EXPECT_EQ(names, std::vector<std::string>{"WALL"});
}

// Entities of frozen and switched-off layers stay out of sight, whether each DXF layer gets a
// drawing layer of its own or all of them land on one (as a base drawing does).
TEST_F(DxfReadTest, FrozenAndSwitchedOffLayersStayHidden) {
    // Layer names differ in case between table and entities ("frozen" and "FROZEN", "OFF" and
    // "Off"), so hiding works just when they are matched without regard to case. Frozen is told by
    // flag 1 in code 70, switched off by a negative colour.
    const std::string text =
        Pairs({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},  {2, "LAYER"},   {0, "LAYER"},
               {2, "WALL"},    {70, "0"},     {62, "7"},     {0, "LAYER"},   {2, "frozen"},
               {70, "1"},      {62, "3"},     {0, "LAYER"},  {2, "OFF"},     {70, "0"},
               {62, "-5"},     {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"},
               {0, "BLOCK"},   {2, "B"},      {10, "0"},     {20, "0"},      {0, "LINE"},
               {8, "WALL"},    {10, "0"},     {20, "0"},     {11, "1"},      {21, "0"},
               {0, "CIRCLE"},  {8, "FROZEN"}, {10, "0"},     {20, "0"},      {40, "50"},
               {0, "ENDBLK"},  {0, "ENDSEC"}}) +
        EntitiesOnly(Pairs({{0, "LINE"}, {8, "WALL"},  {10, "0"},     {20, "0"},     {11, "100"},
                            {21, "100"}, {0, "LINE"},  {8, "FROZEN"}, {10, "-900"},  {20, "0"},
                            {11, "0"},   {21, "0"},    {0, "TEXT"},   {8, "Off"},    {10, "500"},
                            {20, "500"}, {40, "10"},   {1, "hidden"}, {0, "INSERT"}, {8, "WALL"},
                            {2, "B"},    {10, "10"},   {20, "10"},    {0, "INSERT"}, {8, "FROZEN"},
                            {2, "B"},    {10, "-500"}, {20, "-500"}}));
    for (const bool oneLayer : {false, true}) {
        SCOPED_TRACE(oneLayer ? "all on one layer" : "a layer each");
        m_db.Clear();
        // The settings last through both passes, so the names and hidden states left by the first
        // have to be wiped. Otherwise the second would start with two hidden layers and its count
        // of hidden layers would be off.
        for (auto& layer : m_settings.m_Layers) {
            layer.m_Name.clear();
            layer.m_Visible = 1;
            layer.m_Selectable = 1;
        }
        // "*" sends each DXF layer to the one drawing layer "Read". That layer cannot be hidden,
        // since the visible wall lies on it too, so the hiding has to move to the single elements.
        m_settings.m_DxfImportLayerFrom =
            oneLayer ? std::vector<std::string>{"*"} : std::vector<std::string>{};
        m_settings.m_DxfImportLayerTo =
            oneLayer ? std::vector<std::string>{"Read"} : std::vector<std::string>{};
        ASSERT_EQ(Load(text), 1);
        // What shows: the wall line and the wall's block, whose frozen circle does not.
        const auto shows = [&](const CDrawElement& e) {
            // An element shows when neither it nor its layer is hidden. Testing both lets the same
            // check serve the two ways of hiding.
            return !e.IsHidden() && m_settings.m_Layers[e.GetLayer()].m_Visible != 0;
        };
        // In the shared case four elements are hidden: the line on FROZEN, the text on Off, the
        // INSERT on FROZEN and the circle inside the block. The circle is no element of the top
        // level, so the loop adds it through the block's definition.
        int hiddenElements = 0;
        int hiddenLayers = 0;
        std::vector<int> shown;
        for (CDrawElement* e : Live()) {
            hiddenElements += e->IsHidden() ? 1 : 0;
            // A definition draws nothing by itself, so it is left out of the shown list and its
            // children are looked at instead. Child 1 is the circle, because the children keep the
            // order of the file.
            if (e->GetType() == ElementType::PartDef) {
                auto* def = static_cast<CPartDefElement*>(e);
                ASSERT_EQ(def->GetChildCount(), 2);
                CDrawElement* circle = nullptr;
                def->GetChild(1, &circle);
                EXPECT_FALSE(shows(*circle));
                hiddenElements += circle->IsHidden() ? 1 : 0;
            } else if (shows(*e)) {
                shown.push_back(e->GetType());
            }
        }
        EXPECT_EQ(shown, (std::vector<int>{ElementType::Line, ElementType::Part}));
        for (const auto& layer : m_settings.m_Layers) {
            hiddenLayers += layer.m_Visible == 0 ? 1 : 0;
        }
        // A layer each: FROZEN and OFF are hidden as layers, their elements are not; shared:
        // the elements are.
        EXPECT_EQ(hiddenElements, oneLayer ? 4 : 0);
        EXPECT_EQ(hiddenLayers, oneLayer ? 0 : 2);
    }
    m_settings.m_DxfImportLayerFrom.clear();
    m_settings.m_DxfImportLayerTo.clear();
}

TEST_F(DxfReadTest, BlocksBindCaseInsensitivelyAndUnboundInstancesVanish) {
    const std::string text =
        Pairs({{0, "SECTION"},
               {2, "BLOCKS"},
               // Before any named block and in an unnamed block: skipped, bound to nothing.
               {0, "LINE"},
               {11, "1"},
               {0, "BLOCK"},
               {2, "door"},
               {10, "1"},
               {20, "2"},
               {0, "LINE"},
               {62, "0"},
               {11, "5"},
               {0, "INSERT"},
               {2, "Missing"},
               {0, "INSERT"},
               {2, "WINDOW"},
               {0, "ENDBLK"},
               {0, "BLOCK"},
               {2, ""},
               {0, "CIRCLE"},
               {40, "1"},
               {0, "ENDBLK"},
               {0, "BLOCK"},
               {2, "window"},
               {0, "POINT"},
               {0, "ENDBLK"},
               {0, "ENDSEC"},
               {0, "SECTION"},
               {2, "ENTITIES"},
               {0, "INSERT"},
               {2, "Door"},
               {10, "10"},
               {20, "0"},
               {41, "-1"},
               {0, "INSERT"},
               {2, "NOWHERE"},
               {0, "ENDSEC"},
               {0, "EOF"}});
    ASSERT_EQ(Load(text), 1);
    const auto counts = TypeCounts();
    // Only "door" and "window" make definitions; the unnamed block makes none. Of the two INSERTs
    // among the entities, the one of "NOWHERE" has nothing to bind to and is dropped.
    EXPECT_EQ(counts.at(ElementType::PartDef), 2);
    EXPECT_EQ(counts.at(ElementType::Part), 1);
    // The door's line does not count here, since it is a child of its definition and not a live
    // element of the top level. The circle went with its unnamed block.
    EXPECT_EQ(counts.count(ElementType::Line), 0u);
    EXPECT_EQ(counts.count(ElementType::Circle), 0u);
    CPartDefElement* door = nullptr;
    CPartElement* instance = nullptr;
    for (CDrawElement* e : Live()) {
        // The file spells the name "door", yet the definition carries it in capitals, so a search
        // by name has to use "DOOR".
        if (auto* d = dynamic_cast<CPartDefElement*>(e); d != nullptr && d->GetName() == "DOOR") {
            door = d;
        }
        if (auto* p = dynamic_cast<CPartElement*>(e)) {
            instance = p;
        }
    }
    ASSERT_NE(door, nullptr);
    ASSERT_NE(instance, nullptr);
    // The INSERT says "Door". Binding is checked by the pointer itself, so the instance refers to
    // this very definition and not to one that is merely equal.
    EXPECT_EQ(instance->GetPartDef(), door);
    // The line (tag 1, colour by block) and the WINDOW instance stay; the missing one is gone.
    ASSERT_EQ(door->GetChildCount(), 2);
    CDrawElement* child = nullptr;
    door->GetChild(0, &child);
    EXPECT_EQ(child->GetTag(), 1);
    // This INSERT of WINDOW stands in the file before the block "window" is defined. It can be
    // bound just when all blocks have been read, so unbound instances must not be dropped earlier
    // than that.
    door->GetChild(1, &child);
    EXPECT_NE(dynamic_cast<CPartElement*>(child)->GetPartDef(), nullptr);
    EXPECT_EQ(child->GetTag(), 0);
}

// Entities the drawing does not take are reported and skipped, the model kept: a polyface
// mesh (its face records would run lines through the origin) and paper-space entities; the
// SEQEND that closes an INSERT's attributes is no entity of its own and is not reported.
TEST_F(DxfReadTest, PolyfaceMeshAndPaperSpaceAreSkippedAndSeqendIsSilent) {
    const std::string text = EntitiesOnly(Pairs({
        {0, "POLYLINE"}, {66, "1"},     {70, "64"},    {0, "VERTEX"}, {10, "100"}, {20, "100"},
        {70, "192"},     {0, "VERTEX"}, {10, "200"},   {20, "100"},   {70, "192"}, {0, "VERTEX"},
        {10, "0"},       {20, "0"},     {70, "128"},   {71, "1"},     {72, "2"},   {0, "SEQEND"},
        {0, "LINE"},     {67, "1"},     {10, "0"},     {20, "0"},     {11, "5"},   {21, "5"},
        {0, "CIRCLE"},   {67, "0"},     {10, "3"},     {20, "3"},     {40, "1"},   {0, "INSERT"},
        {2, "NONE"},     {66, "1"},     {0, "ATTRIB"}, {1, "tag"},    {10, "1"},   {20, "1"},
        {40, "2"},       {0, "SEQEND"},
    }));
    // The POLYLINE has flag 64, which marks a polyface mesh, and so it and its vertices go as one.
    // The LINE has 67 set to 1, which puts it in paper space, while the CIRCLE with 67 set to 0
    // stays in the model.
    RecordingHost host;
    ASSERT_EQ(Load(text, &host), 1);
    const auto counts = TypeCounts();
    EXPECT_EQ(counts.count(ElementType::Line), 0u);
    EXPECT_EQ(counts.count(ElementType::Polyline), 0u);
    EXPECT_EQ(counts.at(ElementType::Circle), 1);
    // The list is compared whole: one report for the mesh, none for its vertices, none for the
    // ATTRIB and none for either SEQEND. The INSERT of the undefined block "NONE" vanishes without
    // a report as well. The code -1 stands for a kind that is not taken.
    EXPECT_EQ(host.m_unknown, (std::vector<std::pair<std::int32_t, std::string>>{
                                  {-1, "POLYLINE"}, {DxfLoadPaperSpace, "LINE"}}));
}

// A header that declares its code page: the texts are read in it, through pieces of every
// size (a long text is cut inside the file's buffer), and a lead byte of CP932 standing before
// a line end never takes it.
TEST_F(DxfReadTest, TextsAreReadInTheCodePageTheHeaderDeclares) {
    struct Case {
        const char* m_CodePage;
        std::string m_Text;
        std::string m_Read; // CP932
    };
    const std::string longText = std::string(500, 'a') + "\xfc" + std::string(5, 'b');
    // What CP932 cannot hold comes out as one "?" per character, so the length of the rest stays
    // as it was. The expected texts are CP932 bytes whatever the code page of the file.
    const Case cases[] = {
        // "Café" ends in a byte that CP932 takes for a lead byte; "Küche" holds one.
        {"ANSI_1252", "Caf\xe9", "Caf?"},
        {"ANSI_1252",
         "K\xfc"
         "che",
         "K?che"},
        {"ansi_1252",
         "\xb0 "
         "D\xe9"
         "but",
         "\x81\x8b D?but"},
        {"ANSI_1252", longText, std::string(500, 'a') + "?" + std::string(5, 'b')},
        // Cyrillic and simplified Chinese: letters CP932 holds come through.
        {"ANSI_1251", "\xc4\xee\xec", "\x84\x44\x84\x80\x84\x7d"},
        {"ANSI_936", "\xc4\xbe", "\x96\xd8"},
        // 932 in either spelling, and no code page at all, keep the bytes as they stand.
        {"ANSI_932", "\x95\x94\x89\xae", "\x95\x94\x89\xae"},
        {"DOS932", "\x95\x94\x89\xae", "\x95\x94\x89\xae"},
        {"", "\x95\x94\x89\xae", "\x95\x94\x89\xae"},
        // A CP932 file cut short inside a character: the lead byte leaves the line end alone.
        {"", "\x95\x94\x89", "\x95\x94?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.m_CodePage) + " " + c.m_Text.substr(0, 20));
        // The version is one before AC1021, so the texts are not taken as UTF-8 and the declared
        // code page decides. An empty entry in the table leaves $DWGCODEPAGE out of the header
        // altogether.
        std::vector<std::pair<int, std::string>> header = {
            {0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}};
        if (*c.m_CodePage != '\0') {
            header.push_back({9, "$DWGCODEPAGE"});
            header.push_back({3, c.m_CodePage});
        }
        header.push_back({0, "ENDSEC"});
        const std::string text = Pairs(header) + EntitiesOnly(Pairs({{0, "TEXT"},
                                                                     {8, "0"},
                                                                     {10, "1"},
                                                                     {20, "2"},
                                                                     {40, "3"},
                                                                     {1, c.m_Text},
                                                                     {0, "LINE"},
                                                                     {8, "0"},
                                                                     {11, "5"},
                                                                     {21, "5"}}));
        // The same bytes are read through sources of different piece sizes, and the outcome has to
        // be the same. A piece of 7 bytes cuts lines, numbers and double-byte characters in many
        // places.
        for (const std::size_t piece : {std::size_t{0}, std::size_t{7}, std::size_t{1000}}) {
            m_db.Clear();
            // The source reads from the bytes of text, which therefore has to stay alive until the
            // load is done.
            DxfMemorySource source(Bytes(text), piece);
            ASSERT_EQ(DxfLoad(source, m_db, nullptr), 1) << "piece " << piece;
            const auto live = Live();
            // The LINE behind the text is there for the count. If a lead byte at the end of the
            // text took the line end with it, the following "0" would join the text and the LINE
            // would be lost.
            ASSERT_EQ(live.size(), 2u) << "piece " << piece;
            ASSERT_EQ(live[0]->GetType(), ElementType::Text);
            EXPECT_EQ(static_cast<CTextElement*>(live[0])->GetText(), c.m_Read)
                << "piece " << piece;
            EXPECT_EQ(live[1]->GetType(), ElementType::Line);
        }
    }
    // The name is turned into one that iconv knows. An empty result means that no conversion is
    // wanted: for 932, which is what the drawing holds anyway, and for a name that has no usable
    // number.
    EXPECT_EQ(CDxfFile::IconvCodePage("ANSI_1252"), "CP1252");
    EXPECT_EQ(CDxfFile::IconvCodePage("dos850"), "CP850");
    EXPECT_EQ(CDxfFile::IconvCodePage("ISO8859-2"), "ISO-8859-2");
    EXPECT_EQ(CDxfFile::IconvCodePage("ANSI_932"), "");
    EXPECT_EQ(CDxfFile::IconvCodePage("ANSI_x"), "");
}

// A plan whose header gives its unit comes in as millimetres, the unit every plan is kept in,
// and the host hears by how much: a room of 10 x 8 metres measures 10000 x 8000.
TEST_F(DxfReadTest, APlanDrawnInMetresOrInchesComesInAsMillimetres) {
    struct Case {
        const char* m_Units; // $INSUNITS, or none
        double m_PerUnit;
        bool m_Said;
    };
    // In $INSUNITS 6 is metres, 5 centimetres, 1 inches and 4 millimetres. No unit, an unknown
    // number and a missing entry leave the plan as it is. The host hears of it just when the
    // factor differs from 1.
    const Case cases[] = {{"6", 1000.0, true}, {"5", 10.0, true}, {"1", 25.4, true},
                          {"4", 1.0, false},   {"0", 1.0, false}, {nullptr, 1.0, false},
                          {"99", 1.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Units != nullptr ? c.m_Units : "no $INSUNITS");
        m_db.Clear();
        std::vector<std::pair<int, std::string>> header = {{0, "SECTION"}, {2, "HEADER"}};
        if (c.m_Units != nullptr) {
            header.push_back({9, "$INSUNITS"});
            header.push_back({70, c.m_Units});
        }
        header.push_back({0, "ENDSEC"});
        // The plan mixes what has to grow by the factor: outline points, a text height, a radius,
        // a block's own geometry with its base point, and an insertion point. Scaling both the
        // block and its instance would show up as a factor applied twice.
        const std::string text =
            Pairs(header) +
            Pairs({{0, "SECTION"},
                   {2, "BLOCKS"},
                   {0, "BLOCK"},
                   {2, "B"},
                   {10, "1"},
                   {20, "0"},
                   {0, "LINE"},
                   {10, "1"},
                   {20, "0"},
                   {11, "2"},
                   {21, "0"},
                   {0, "ENDBLK"},
                   {0, "ENDSEC"}}) +
            EntitiesOnly(
                Pairs({{0, "LWPOLYLINE"}, {70, "1"},  {10, "0"}, {20, "0"},    {10, "10"},
                       {20, "0"},         {10, "10"}, {20, "8"}, {10, "0"},    {20, "8"},
                       {0, "TEXT"},       {10, "1"},  {20, "2"}, {40, "0.25"}, {1, "R"},
                       {0, "CIRCLE"},     {10, "5"},  {20, "4"}, {40, "0.5"},  {0, "INSERT"},
                       {2, "B"},          {10, "3"},  {20, "3"}, {50, "90"}}));
        RecordingHost host;
        ASSERT_EQ(Load(text, &host), 1);
        const double k = c.m_PerUnit;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_EQ(m_db.GetExtent(0, x1, y1, x2, y2), 1);
        EXPECT_NEAR(x1, 0.0, 1e-9);
        // The tolerance grows with the factor, since rounding errors grow with the size of the
        // coordinates.
        EXPECT_NEAR(x2, 10.0 * k, 1e-9 * k);
        EXPECT_NEAR(y2, 8.0 * k, 1e-9 * k);
        for (CDrawElement* e : Live()) {
            if (e->GetType() == ElementType::Text) {
                // Two factors meet in the height: the setting for DXF texts and the plan's unit.
                // For metres it is 0.25 times the setting times 1000.
                EXPECT_NEAR(static_cast<CTextElement*>(e)->GetStyle().m_Height,
                            0.25 * m_settings.m_DXFTextFactor * k, 1e-6 * k);
            }
            if (e->GetType() == ElementType::Part) {
                // The block's line from its base point runs up from the insertion point.
                double px1 = 0, py1 = 0, px2 = 0, py2 = 0;
                // The line's far end (2, 0) less the base point (1, 0) is (1, 0); turned by 90
                // degrees it is (0, 1), and from (3, 3) it reaches (3, 4). In inches the line thus
                // runs from (76.2, 76.2) to (76.2, 101.6).
                e->GetExtent(0, nullptr, px1, py1, px2, py2);
                EXPECT_NEAR(px1, 3.0 * k, 1e-9 * k);
                EXPECT_NEAR(py1, 3.0 * k, 1e-9 * k);
                EXPECT_NEAR(py2, 4.0 * k, 1e-9 * k);
            }
        }
        // The report carries the $INSUNITS value as its text. The count below makes sure that it
        // is the sole report, or that there is none when nothing was scaled.
        const bool said =
            std::find(host.m_unknown.begin(), host.m_unknown.end(),
                      std::pair<std::int32_t, std::string>{
                          DxfLoadUnitsScaled, c.m_Units ? c.m_Units : ""}) != host.m_unknown.end();
        EXPECT_EQ(said, c.m_Said);
        EXPECT_EQ(host.m_unknown.size(), c.m_Said ? 1u : 0u);
    }
}

// What a plan holds beyond the entities of a floor plan's model is read where the drawing has a
// reading for it (a multiline as its lines, a trace as a solid, a drawing only in paper space
// from the paper), and told by kind otherwise.
TEST_F(DxfReadTest, MultilinesTracesAndPaperOnlyDrawingsAreReadAndTheRestIsTold) {
    // The multiline has two vertices (code 72) and two elements (code 73). At each vertex the
    // first 41 behind a 74 is the element's offset, 0.5 and then -0.5. One segment with two
    // elements makes two lines.
    const auto mline = Pairs(
        {{0, "MLINE"}, {2, "STANDARD"}, {40, "1"},   {70, "0"}, {71, "1"}, {72, "2"}, {73, "2"},
         {10, "0"},    {20, "0"},       {11, "0"},   {21, "0"}, {12, "1"}, {22, "0"}, {13, "0"},
         {23, "1"},    {74, "2"},       {41, "0.5"}, {41, "0"}, {75, "0"}, {74, "2"}, {41, "-0.5"},
         {41, "0"},    {75, "0"},       {11, "10"},  {21, "0"}, {12, "1"}, {22, "0"}, {13, "0"},
         {23, "1"},    {74, "2"},       {41, "0.5"}, {41, "0"}, {75, "0"}, {74, "2"}, {41, "-0.5"},
         {41, "0"},    {75, "0"}});
    const auto trace = Pairs({{0, "TRACE"},
                              {10, "0"},
                              {20, "0"},
                              {11, "1"},
                              {21, "0"},
                              {12, "0"},
                              {22, "1"},
                              {13, "1"},
                              {23, "1"}});
    const auto face = Pairs({{0, "3DFACE"},
                             {10, "0"},
                             {20, "0"},
                             {11, "1"},
                             {21, "0"},
                             {12, "1"},
                             {22, "1"},
                             {13, "1"},
                             {23, "1"}});
    const auto paperLine =
        Pairs({{0, "LINE"}, {67, "1"}, {10, "0"}, {20, "0"}, {11, "5"}, {21, "5"}});
    struct Case {
        const char* m_Name;
        std::string m_Entities;
        std::map<int, int> m_Counts;
        std::vector<std::pair<std::int32_t, std::string>> m_Told;
    };
    // The last two cases differ in the trace alone. Without an entity in the model the paper lines
    // are the drawing; with one they are left out and told one by one, so two lines give two
    // reports.
    const Case cases[] = {
        {"multiline", mline, {{ElementType::Line, 2}}, {}},
        {"trace and 3D face", trace + face, {{ElementType::Paint, 1}}, {{-1, "3DFACE"}}},
        {"paper only", paperLine + paperLine, {{ElementType::Line, 2}}, {}},
        {"model and paper",
         trace + paperLine + paperLine,
         {{ElementType::Paint, 1}},
         {{DxfLoadPaperSpace, "LINE"}, {DxfLoadPaperSpace, "LINE"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        m_db.Clear();
        // A new host for each case, because the reports are compared as a whole list and those of
        // an earlier case would stay in it.
        RecordingHost host;
        ASSERT_EQ(Load(EntitiesOnly(c.m_Entities), &host), 1);
        EXPECT_EQ(TypeCounts(), c.m_Counts);
        EXPECT_EQ(host.m_unknown, c.m_Told);
    }
    // The multiline's two lines lie half a unit either side of its vertices.
    m_db.Clear();
    ASSERT_EQ(Load(EntitiesOnly(mline)), 1);
    std::vector<std::array<double, 4>> lines;
    for (CDrawElement* e : Live()) {
        std::array<double, 4> v{};
        static_cast<CLineElement*>(e)->GetData(v[0], v[1], v[2], v[3]);
        lines.push_back(v);
    }
    // Sorted by the y of the start point, so the check does not depend on which of the two lines
    // is made first.
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a[1] < b[1]; });
    EXPECT_EQ(lines, (std::vector<std::array<double, 4>>{{0, -0.5, 10, -0.5}, {0, 0.5, 10, 0.5}}));
}

TEST_F(DxfReadTest, InsertScaleSignsBecomeRotationAndMirror) {
    struct Case {
        const char* sx;
        const char* sy;
        double x, y; // where the block's point (1, 0) lands for an insertion at (0, 0)
    };
    // x -1: rotation 180 and mirror, so (1, 0) -> (-1, 0); both -1: rotation 180 -> (-1, 0);
    // y -1 alone: mirror of the y axis -> (1, 0).
    const Case cases[] = {{"-1", "1", -1, 0}, {"-1", "-1", -1, 0}, {"1", "-1", 1, 0}};
    for (const Case& c : cases) {
        // A drawing of its own for each case, since the extent is taken over the whole drawing and
        // would otherwise include the instances of the cases before.
        CDrawDatabase db;
        const std::string text = Pairs({{0, "SECTION"},
                                        {2, "BLOCKS"},
                                        {0, "BLOCK"},
                                        {2, "B"},
                                        {0, "LINE"},
                                        {10, "1"},
                                        {20, "0"},
                                        {11, "1"},
                                        {21, "1"},
                                        {0, "ENDBLK"},
                                        {0, "ENDSEC"},
                                        {0, "SECTION"},
                                        {2, "ENTITIES"},
                                        {0, "INSERT"},
                                        {2, "B"},
                                        {41, c.sx},
                                        {42, c.sy},
                                        {0, "ENDSEC"},
                                        {0, "EOF"}});
        ASSERT_EQ(DxfLoad(Bytes(text), db), 1);
        // The block's line is upright at x = 1, so its whole extent in x is a single value, and
        // both ends must meet it. The y range is not compared, so the first two cases, which
        // differ in y, give the same numbers here.
        double x0, y0, x1, y1;
        ASSERT_EQ(db.GetExtent(0, x0, y0, x1, y1), 1);
        // The instance's line runs from the mapped (1, 0) to the mapped (1, 1).
        EXPECT_NEAR(std::min(x0, x1), c.x, 1e-9) << c.sx << " " << c.sy;
        EXPECT_NEAR(std::max(x0, x1), c.x, 1e-9) << c.sx << " " << c.sy;
    }
}

// A block array (MINSERT): the block is placed once for every row and column, the steps
// along the placement's turned axes; an array beyond what a drawing takes is its first copy.
TEST_F(DxfReadTest, ABlockArrayIsPlacedInEveryRowAndColumn) {
    // Codes 70 and 71 are the numbers of columns and rows, 44 and 45 the steps between them. The
    // placement is turned by 90 degrees, so that steps taken along the unturned axes would land
    // elsewhere.
    const auto file = [](const char* columns, const char* rows) {
        return Pairs({{0, "SECTION"},
                      {2, "BLOCKS"},
                      {0, "BLOCK"},
                      {2, "B"},
                      {10, "0"},
                      {20, "0"},
                      {0, "LINE"},
                      {10, "0"},
                      {20, "0"},
                      {11, "1"},
                      {21, "0"},
                      {0, "ENDBLK"},
                      {0, "ENDSEC"}}) +
               EntitiesOnly(Pairs({{0, "INSERT"},
                                   {2, "B"},
                                   {10, "100"},
                                   {20, "100"},
                                   {50, "90"},
                                   {70, columns},
                                   {71, rows},
                                   {44, "10"},
                                   {45, "5"}}));
    };
    RecordingHost host;
    ASSERT_EQ(Load(file("3", "2"), &host), 1);
    std::vector<std::pair<double, double>> at;
    for (CDrawElement* e : Live()) {
        if (e->GetType() == ElementType::Part) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            e->GetExtent(0, nullptr, x1, y1, x2, y2);
            // The turned line runs up from its insertion point, so the lower left corner of its
            // extent is that point. The rounding to a millionth takes away the tiny errors of the
            // rotation, which would upset both the sorting and the exact comparison.
            at.emplace_back(std::round(x1 * 1e6) / 1e6, std::round(y1 * 1e6) / 1e6);
        }
    }
    std::sort(at.begin(), at.end());
    // Columns 10 apart along the turned x axis (up), rows 5 apart along the turned y (left).
    EXPECT_EQ(at, (std::vector<std::pair<double, double>>{
                      {95, 100}, {95, 110}, {95, 120}, {100, 100}, {100, 110}, {100, 120}}));
    EXPECT_TRUE(host.m_unknown.empty());

    m_db.Clear();
    // 30000 by 30000 would be 900 million placements. The block still appears once, and the host
    // is told, so the loss does not go unnoticed. The same host can be used again because its list
    // was empty up to here.
    ASSERT_EQ(Load(file("30000", "30000"), &host), 1);
    EXPECT_EQ(TypeCounts().at(ElementType::Part), 1);
    EXPECT_EQ(host.m_unknown, (std::vector<std::pair<std::int32_t, std::string>>{{-1, "MINSERT"}}));
}

TEST_F(DxfReadTest, TextJustificationStyleAndCodes) {
    // With the factor at 1 the heights come out as they stand in the file: 2 stays 2, and the
    // width is 0.8 of it, 1.6.
    m_settings.m_DXFTextFactor = 1.0;
    const std::string text =
        Pairs({{0, "SECTION"}, {2, "ENTITIES"}, {0, "TEXT"},        {10, "1"},     {20, "2"},
               {11, "5"},      {21, "6"},       {40, "2"},          {72, "1"},     {73, "2"},
               {1, "%%c10"},   {0, "TEXT"},     {1, "!GENTITLE-x"}, {0, "TEXT"},   {1, "   "},
               {0, "ATTRIB"},  {70, "1"},       {1, "hidden"},      {0, "SEQEND"}, {0, "ENDSEC"},
               {0, "EOF"}});
    RecordingHost host;
    ASSERT_EQ(Load(text, &host), 1);
    const auto live = Live();
    // One text is left of four entries: the one starting with "!GENTITLE", the blank one and the
    // attribute with the invisible flag 1 in code 70 make no element.
    ASSERT_EQ(live.size(), 1u);
    auto* t = dynamic_cast<CTextElement*>(live[0]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetText(), "\x83\xd3"
                            "10");
    EXPECT_EQ(t->GetStyle().m_Position, 4);
    EXPECT_FLOAT_EQ(t->GetStyle().m_Height, 2.0f);
    EXPECT_FLOAT_EQ(t->GetStyle().m_Width, 1.6f); // not plain: no half-pitch doubling
    double x, y;
    TextStyle style;
    std::string s;
    t->GetData(&x, &y, &style, &s);
    // With a justification in 72 and 73 the place is the second point, 11 and 21, and not the
    // first at (1, 2).
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    EXPECT_TRUE(host.m_unknown.empty()); // the SEQEND closing the attributes is no entity
}

TEST_F(DxfReadTest, LeaderWithUnevenCountsUsesThePairsItHas) {
    const std::string text =
        EntitiesOnly(Pairs({{0, "LEADER"}, {10, "0"}, {20, "0"}, {10, "5"}, {20, "5"}, {10, "9"}}));
    ASSERT_EQ(Load(text), 1);
    const auto live = Live();
    ASSERT_EQ(live.size(), 1u);
    int count = 0;
    dynamic_cast<CPolylineElement*>(live[0])->GetData(count, nullptr, nullptr);
    // Three x values but two y values: the last x, 9, has no partner and is left out, so it is
    // neither paired with an old y nor with 0.
    EXPECT_EQ(count, 2);
}

TEST_F(DxfReadTest, CutEmptyAndSectionlessDataIsRefusedWithNothingKept) {
    const std::string line =
        Pairs({{0, "LINE"}, {8, "0"}, {10, "5000"}, {20, "6000"}, {11, "7000"}, {21, "8000"}});
    const std::string whole = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
                              "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nWALL\n"
                              "62\n3\n0\nENDTAB\n0\nENDSEC\n" +
                              EntitiesOnly(Pairs({{0, "POINT"}, {10, "1"}, {20, "2"}}) + line);
    // The offset just behind the line end of "7000", which is five bytes long with it. At this
    // point the file stops between two whole groups. Two bytes less leaves "700", which is still a
    // readable number but not the one in the file, so the cut cannot be told from the number
    // itself.
    const std::size_t endX = whole.find("7000\n") + 5;
    struct Case {
        const char* what;
        std::string data;
    };
    const Case refused[] = {
        {"empty", ""},
        {"a lone 0", "0"},
        {"a lone group", "0\nLINE\n"},
        {"no section", line + "0\nEOF\n"},
        {"none of the sections read",
         Pairs({{0, "SECTION"}, {2, "OBJECTS"}, {0, "ENDSEC"}, {0, "EOF"}})},
        {"cut right after the end x of a line", whole.substr(0, endX)},
        {"cut inside a number", whole.substr(0, endX - 2)},
        {"cut before the entities' ENDSEC", whole.substr(0, whole.find("0\nENDSEC\n0\nEOF"))},
        {"cut inside a layer entry", whole.substr(0, whole.find("62\n3"))},
        {"cut between the tables and the entities",
         whole.substr(0, whole.find("0\nSECTION\n2\nENT"))},
        {"an unknown entity last",
         Pairs({{0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"}, {0, "WIDGET"}})},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Taken before each load, because a refusal must leave both the drawing and the current
        // colour as they were. Several of these files hold a complete POINT before the cut, which
        // must not stay behind.
        const std::size_t before = Live().size();
        const std::int16_t color = m_settings.m_LineColor;
        EXPECT_EQ(Load(c.data), 0);
        EXPECT_EQ(Live().size(), before);
        EXPECT_EQ(m_settings.m_LineColor, color);
    }
    // Whole: ENTITIES ended by ENDSEC, or by EOF; a file of other sections ending in EOF.
    EXPECT_EQ(Load(whole), 1);
    // From here on the loads add up in the same drawing: the point and the line make 2, the same
    // file ended by EOF makes 4, and a lone point makes 5.
    EXPECT_EQ(Live().size(), 2u);
    EXPECT_EQ(Load(whole.substr(0, whole.find("0\nENDSEC\n0\nEOF")) + "0\nEOF\n"), 1);
    EXPECT_EQ(Live().size(), 4u);
    EXPECT_EQ(Load(Pairs({{0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"}, {0, "EOF"}})), 1);
    EXPECT_EQ(Live().size(), 5u);
    // A file with a known section and an end mark counts as read although it adds nothing, so a
    // result of 1 does not promise that there are new elements.
    EXPECT_EQ(Load(Pairs({{0, "SECTION"}, {2, "BLOCKS"}, {0, "ENDSEC"}, {0, "EOF"}})), 1);
    EXPECT_EQ(Live().size(), 5u);
}

TEST_F(DxfReadTest, ACancelInsideAnEntityEndsTheSection) {
    std::string many;
    for (int i = 0; i < 200; ++i) {
        many += Pairs({{0, "POINT"}, {10, std::to_string(i)}});
    }
    RecordingHost host;
    // 50 is a percentage of the reading, not a number of points. Halfway through the 200 points
    // about 100 should be in, so the bounds below leave room for where the reports fall.
    host.m_cancelAt = 50;
    CDrawDatabase db;
    // A cancelled load still gives 1 and keeps what was read so far, unlike a file cut short,
    // which gives 0 and keeps nothing.
    EXPECT_EQ(DxfLoad(Bytes(EntitiesOnly(many)), db, &host), 1);
    EXPECT_LT(db.GetLiveCount(), 200);
    EXPECT_GT(db.GetLiveCount(), 50);
    // The host is called when the percentage changes, so two reports in a row never carry the same
    // number.
    for (std::size_t i = 1; i < host.m_percents.size(); ++i) {
        EXPECT_NE(host.m_percents[i], host.m_percents[i - 1]);
    }
}

// ---- MTEXT ----

class DxfMTextTest : public DxfReadTest {
protected:
    // The texts the MTEXT made, in order.
    std::vector<CTextElement*> MText(const std::string& value, const std::string& extra = "") {
        // Sets the factor to 1 so that the heights and distances in these tests can be read
        // straight from the text height 2.
        m_settings.m_DXFTextFactor = 1.0;
        const std::string text = EntitiesOnly(
            Pairs({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "2"}, {71, "7"}, {1, value}}) + extra);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot
        // stand in a function that returns one.
        EXPECT_EQ(Load(text), 1);
        std::vector<CTextElement*> out;
        for (CDrawElement* e : Live()) {
            // Anything but a text would give a null pointer here while still counting in the list,
            // so the tests check the number of texts before they look into them.
            out.push_back(dynamic_cast<CTextElement*>(e));
        }
        return out;
    }
    static std::pair<double, double> At(CTextElement* t) {
        double x, y;
        TextStyle style;
        std::string s;
        t->GetData(&x, &y, &style, &s);
        return {x, y};
    }
};

// "\~" is a space that keeps its words on one line: one text, with a space.
TEST_F(DxfMTextTest, ANonBreakingSpaceIsASpaceOfTheText) {
    const auto texts = MText("2\\~000\\~mm {\\H2x;W}\\~C");
    // The text is split where the height changes, at the braces, and not at the "\~". The space
    // before the brace stays at the end of the first text, and the "\~" behind it opens the third.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->GetText(), "2 000 mm ");
    EXPECT_EQ(texts[1]->GetText(), "W");
    EXPECT_EQ(texts[2]->GetText(), " C");
}

TEST_F(DxfMTextTest, ParagraphsBracesAndEmptyLines) {
    auto two = MText("ABC\\PDEF");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0]->GetText(), "ABC");
    EXPECT_EQ(two[1]->GetText(), "DEF");
    EXPECT_NEAR(At(two[0]).second - At(two[1]).second, 2.0, 1e-9); // one pitch
    m_db.Clear();
    auto one = MText("{ABC}\\PDEF");
    ASSERT_EQ(one.size(), 2u);
    // A paragraph break right behind a closing brace does not move down a line: both texts have
    // the same y, unlike the two from "ABC\PDEF" above.
    EXPECT_NEAR(At(one[0]).second, At(one[1]).second, 1e-9);
    m_db.Clear();
    auto gap = MText("A\\P\\PB");
    ASSERT_EQ(gap.size(), 2u);
    // The empty paragraph makes no text but takes its line, so the distance is two pitches of 2.
    EXPECT_NEAR(At(gap[0]).second - At(gap[1]).second, 4.0, 1e-9);
}

TEST_F(DxfMTextTest, FontHeightStackAndSymbolCodes) {
    m_settings.m_DxfImportFontFrom = {"Arial"};
    m_settings.m_DxfImportFontTo = {"Gothic"};
    auto runs = MText("{\\fArial|b0;ABC}DEF{\\H2x;G}{\\H5;H}\\S1^ 2;{\\Fgdt;n}10");
    // The seven are ABC, DEF, G, H, the two parts of the stack and the last with its symbol. In
    // the symbol font gdt the letter "n" becomes the diameter sign, and the "10" behind the brace
    // joins it in the same text.
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs[0]->GetStyle().m_FontName, "Gothic");
    EXPECT_EQ(runs[1]->GetText(), "DEF");
    // The closing brace ends the font change, so DEF is back to the font from before the brace.
    EXPECT_NE(runs[1]->GetStyle().m_FontName, "Gothic");
    // "2x" multiplies the height in force, 2, to 4, and the width follows with 0.8 x 4 = 3.2.
    // "\H5;" without the x sets the height itself.
    EXPECT_FLOAT_EQ(runs[2]->GetStyle().m_Height, 4.0f);
    EXPECT_FLOAT_EQ(runs[2]->GetStyle().m_Width, 3.2f);
    EXPECT_FLOAT_EQ(runs[3]->GetStyle().m_Height, 5.0f);
    EXPECT_EQ(runs[4]->GetText(), "1");
    EXPECT_EQ(runs[5]->GetText(), "2");
    EXPECT_EQ(runs[6]->GetText(), "\x83\xd3"
                                  "10");
}

TEST_F(DxfMTextTest, DeepBracesAndStrayClosersStayInBounds) {
    // 40 braces are opened and 47 closed, so seven closers have nothing to close. The text then
    // ends in 101 stack codes without the semicolon that would end them.
    std::string deep(40, '{');
    deep += "X";
    deep += std::string(45, '}');
    deep += "}}Y\\S";
    for (int i = 0; i < 100; ++i) {
        deep += "\\S";
    }
    auto texts = MText(deep);
    // How many texts the unfinished stack codes leave is not fixed here, nor what follows the Y,
    // so only the two texts named are checked.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0]->GetText(), "X");
    EXPECT_EQ(texts[1]->GetText().substr(0, 1), "Y");
    EXPECT_FLOAT_EQ(texts[1]->GetStyle().m_Height, 2.0f); // the MTEXT's own style survived
}

TEST_F(DxfMTextTest, MiddleCentreAttachmentCentresEachLine) {
    m_settings.m_DXFTextFactor = 1.0;
    const std::string text = EntitiesOnly(Pairs(
        {{0, "MTEXT"}, {10, "100"}, {20, "50"}, {40, "2"}, {71, "5"}, {41, "50"}, {1, "AB\\PCD"}}));
    ASSERT_EQ(Load(text), 1);
    const auto live = Live();
    ASSERT_EQ(live.size(), 2u);
    const auto first = At(dynamic_cast<CTextElement*>(live[0]));
    // Block height one pitch (2): the first line starts half a pitch above the insertion point;
    // each line starts half its width (2 bytes x 1.6 / 2) to the left.
    EXPECT_NEAR(first.second, 51.0, 1e-6);
    // Each of the two letters is half as wide as the character width 1.6, which is 0.8. The line
    // is then 1.6 wide, and half of it lies to the left of x = 100.
    EXPECT_NEAR(first.first, 100.0 - 0.8, 1e-6);
    EXPECT_EQ(dynamic_cast<CTextElement*>(live[0])->GetStyle().m_Position, 3);
}

// ---- Real files of other CAD programs ----

class DxfRealFileTest : public DxfReadTest {
protected:
    // A skip in SetUp keeps the body of the test from running, so no test of this group goes on to
    // files that are not there.
    void SetUp() override {
        if (!std::filesystem::is_directory(DataDir)) {
            GTEST_SKIP() << "DXF test data folder " << DataDir << " is absent";
        }
    }

    // Reads a file of at most 64 MiB and loads it into the fixture's drawing. When the file cannot
    // be read it records a failure and gives -1, which is neither result of a load, so a caller
    // that asserts 1 stops.
    int LoadFile(const std::string& name) {
        std::vector<std::uint8_t> bytes;
        if (files::ReadWholeFile(DataDir / name, 64u << 20, bytes) != files::ReadStatus::Read) {
            ADD_FAILURE() << "cannot read " << name;
            return -1;
        }
        return DxfLoad(bytes, m_db, &m_host);
    }

    RecordingHost m_host;
};

TEST_F(DxfRealFileTest, EveryVersionOfTheSamplerGivesTheSameDrawing) {
    // R12 to R14 downgrade or keep a few entities differently (polylines, extra blocks); from
    // R2000 on, the UTF-8 versions included, the element counts match type by type, and every
    // version covers the same extent.
    const char* files[] = {"ver_r12_example.dxf",  "ver_r13_example.dxf",  "ver_r14_example.dxf",
                           "ver_2000_example.dxf", "ver_2004_example.dxf", "ver_2007_example.dxf",
                           "ver_2010_example.dxf", "ver_2013_example.dxf", "ver_2018_example.dxf"};
    std::map<int, int> modern;
    std::array<double, 4> extent{};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        // Each file gets its own settings and its own drawing, so that layers named by one version
        // cannot change how the next one is read. The order is that of the fixture: settings,
        // scope, drawing.
        CDrawSettings settings;
        DrawSettingsScope scope(&settings);
        CDrawDatabase db;
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(files::ReadWholeFile(DataDir / name, 64u << 20, bytes), files::ReadStatus::Read);
        ASSERT_EQ(DxfLoad(bytes, db), 1);
        std::array<double, 4> e{};
        ASSERT_EQ(db.GetExtent(0, e[0], e[1], e[2], e[3]), 1);
        // Compares pointers, not texts: name is a copy of the array's entry, so this holds for the
        // first file alone. Its extent becomes the measure for the others.
        if (name == files[0]) {
            extent = e;
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(e[static_cast<std::size_t>(i)], extent[static_cast<std::size_t>(i)], 1e-6);
        }
        std::map<int, int> counts;
        for (std::int32_t n = 0;; ++n) {
            CDrawElement* el = nullptr;
            db.GetNthLiveElement(n, &el);
            if (el == nullptr) {
                break;
            }
            ++counts[el->GetType()];
        }
        EXPECT_EQ(counts[ElementType::Arc], 3662);
        EXPECT_GE(counts[ElementType::Text], 4);
        // "_20" picks the files named by year, from 2000 to 2018, and none of r12 to r14. The
        // first of them sets the counts that the later ones have to match.
        if (std::string(name).find("_20") != std::string::npos) {
            if (modern.empty()) {
                modern = counts;
            }
            EXPECT_EQ(counts, modern);
        }
    }
}

TEST_F(DxfRealFileTest, EdgeCasesLoadOrAreRefusedAsTheirNamesSay) {
    struct Case {
        const char* name;
        int result;
        int elementType;
        int count;
    };
    const Case cases[] = {
        // Read as the text DXF its groups stand for: the one text of its model.
        {"binary_r2000.dxf", 1, ElementType::Text, 1},
        {"minimal_no_header.dxf", 1, ElementType::Circle, 1},
        {"r12_trash_after_eof.dxf", 1, ElementType::Circle, 1},
        // 397 ENTITIES sections: a later section of a name replaces the earlier one.
        {"broken_no_header.dxf", 1, ElementType::Line, 5},
        {"r13_cp932_header.dxf", 1, ElementType::Line, 13},
        {"big_10k_lines.dxf", 1, ElementType::Line, 10052},
        {"ellipse_arcs.dxf", 1, ElementType::EllipseArc, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawSettings settings;
        DrawSettingsScope scope(&settings);
        CDrawDatabase db;
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(files::ReadWholeFile(DataDir / c.name, 64u << 20, bytes),
                  files::ReadStatus::Read);
        EXPECT_EQ(DxfLoad(bytes, db), c.result);
        int count = 0;
        for (std::int32_t n = 0;; ++n) {
            CDrawElement* el = nullptr;
            db.GetNthLiveElement(n, &el);
            if (el == nullptr) {
                break;
            }
            count += el->GetType() == c.elementType ? 1 : 0;
        }
        // For a file expected to be refused the whole drawing is counted, since no element of
        // whatever type may stay. For one that loads, just the elements of the given type count.
        EXPECT_EQ(c.result == 0 ? db.GetLiveCount() : count, c.count);
    }
}

TEST_F(DxfRealFileTest, UnicodeEscapesBecomeCodePageCharacters) {
    ASSERT_EQ(LoadFile("r12_unicode_escape.dxf"), 1);
    bool found = false;
    for (CDrawElement* e : Live()) {
        auto* def = dynamic_cast<CPartDefElement*>(e);
        // The test for null stands in the loop's condition, so an element that is no definition
        // skips the loop. Texts inside blocks are looked at as well as those of the top level,
        // because the escape may stand in either.
        for (int i = 0; def != nullptr && i < def->GetChildCount(); ++i) {
            CDrawElement* child = nullptr;
            def->GetChild(i, &child);
            if (auto* t = dynamic_cast<CTextElement*>(child)) {
                found = found || t->GetText().ends_with("\x83\xbf\x83\xc0\x83\xc1"); // αβγ
            }
        }
        if (auto* t = dynamic_cast<CTextElement*>(e)) {
            found = found || t->GetText().ends_with("\x83\xbf\x83\xc0\x83\xc1");
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(DxfRealFileTest, HousePlanKeepsLayersBlocksAndTexts) {
    // The bytes are read here and not through LoadFile, because they are used twice: for the list
    // of layer names and for the import itself.
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(files::ReadWholeFile(DataDir / "arch_floorplan_r2004.dxf", 64u << 20, bytes),
              files::ReadStatus::Read);
    std::vector<std::string> layers;
    ASSERT_EQ(DxfReadLayerNames(bytes, true, layers), 1);
    EXPECT_GT(layers.size(), 5u);
    ASSERT_EQ(DxfLoad(bytes, m_db, &m_host), 1);
    // Of the 101 texts counted below, 67 + 22 = 89 come from TEXT entities, which leaves 12 lines
    // from the MTEXTs. If a type were missing, at() would throw and end the test.
    const auto counts = TypeCounts();
    EXPECT_EQ(counts.at(ElementType::Line), 655);
    // 67 TEXT, 22 underlined TEXT and the lines of the MTEXTs.
    EXPECT_EQ(counts.at(ElementType::Text) + counts.at(ElementType::String), 101);
    // 147 blocks, of which the 126 "*D" blocks of the dimensions are used up by them.
    EXPECT_EQ(counts.at(ElementType::PartDef), 21);
    // All placed instances must have a definition; one without would make this number smaller than
    // the number of Parts.
    int bound = 0;
    for (CDrawElement* e : Live()) {
        if (auto* p = dynamic_cast<CPartElement*>(e)) {
            bound += p->GetPartDef() != nullptr ? 1 : 0;
        }
    }
    EXPECT_EQ(bound, counts.at(ElementType::Part));
    // The walls' layer of the plan became a named layer of the drawing, holding lines.
    const std::string wall = "xref-Bishop-Overland-08$0$A-WALL";
    EXPECT_NE(std::find(layers.begin(), layers.end(), wall), layers.end());
    // -1 stands for a layer that was not found. The assertion behind the loop stops the test then,
    // before elements are compared with a layer number that does not exist.
    int wallLayer = -1;
    for (int i = 0; i < CDrawSettings::LayerCount; ++i) {
        if (m_settings.m_Layers[static_cast<std::size_t>(i)].m_Name == wall) {
            wallLayer = i;
        }
    }
    ASSERT_GE(wallLayer, 0);
    int onWall = 0;
    for (CDrawElement* e : Live()) {
        onWall += e->GetLayer() == wallLayer ? 1 : 0;
    }
    EXPECT_GT(onWall, 100);
    // The import sets the current colour while it makes elements, so it has to be put back to 15
    // at the end of a real file as well.
    EXPECT_EQ(m_settings.m_LineColor, 15);
}

} // namespace
