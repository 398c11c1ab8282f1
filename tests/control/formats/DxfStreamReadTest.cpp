// The DXF import read as a stream: a file read through a buffer of any size gives the same
// drawing, layer names and events as the same bytes in memory; a UTF-8 file gives the CP932
// bytes a conversion of the whole text gives; a source that fails part-way keeps nothing.
#include "formats/DxfFile.h"
#include "formats/DxfReader.h"

#include "FormatsTestSupport.h"

#include "platform/files/WholeFile.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using formatstest::Bytes;

const std::filesystem::path DataDir =
    std::filesystem::path(std::getenv("VT_TESTDATA_DIR") != nullptr ? std::getenv("VT_TESTDATA_DIR")
                                                                    : VT_TESTDATA_DIR) /
    "dxf";

std::string Pairs(const std::vector<std::pair<int, std::string>>& pairs,
                  const std::string& end = "\n") {
    std::string out;
    for (const auto& [code, value] : pairs) {
        out += std::to_string(code) + end + value + end;
    }
    return out;
}

// An AC1021 file (UTF-8) with Japanese texts, a layer table, a character CP932 lacks and
// characters of one to four bytes.
std::string JapaneseDxf(const std::string& end = "\n") {
    return Pairs(
        {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1021"},   {0, "ENDSEC"},
         {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},    {2, "LAYER"},    {0, "LAYER"},
         {2, "壁"},      {62, "3"},     {0, "LAYER"},    {2, "寸法"},     {70, "1"},
         {0, "ENDTAB"},  {0, "ENDSEC"}, {0, "SECTION"},  {2, "ENTITIES"}, {0, "TEXT"},
         {8, "壁"},      {10, "1"},     {20, "2"},       {40, "2.5"},     {1, "あいう漢字ｶﾅ"},
         {0, "TEXT"},    {8, "寸法"},   {10, "3"},       {20, "4"},       {40, "1"},
         {1, "é𠮷😀表"},  {0, "LINE"},   {8, "壁"},       {10, "0"},       {20, "0"},
         {11, "10"},     {21, "5"},     {0, "ENDSEC"},   {0, "EOF"}},
        end);
}

// A TEXT of 9,000 bytes of characters one to four bytes long, then a line: the text is
// converted in several pieces and the line after it must still be read.
std::string LongUtf8Line() {
    std::string value;
    while (value.size() < 9000) {
        value += "aé漢😀";
    }
    return Pairs({{0, "SECTION"},
                  {2, "HEADER"},
                  {9, "$ACADVER"},
                  {1, "AC1027"},
                  {0, "ENDSEC"},
                  {0, "SECTION"},
                  {2, "ENTITIES"},
                  {0, "TEXT"},
                  {10, "0"},
                  {20, "0"},
                  {1, value},
                  {0, "LINE"},
                  {10, "1"},
                  {20, "1"},
                  {11, "2"},
                  {21, "2"},
                  {0, "ENDSEC"},
                  {0, "EOF"}});
}

std::string WithBareCr(std::string text) {
    for (char& c : text) {
        c = c == '\n' ? '\r' : c;
    }
    return text;
}

class RecordingHost : public DxfReadHost {
public:
    void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel) override {
        m_events.push_back("progress " + std::to_string(percent));
        cancel = m_cancelAt >= 0 && percent >= m_cancelAt ? 1 : 0;
    }
    void FireOnDXFLoadStatus(std::int32_t code, std::string_view name) override {
        m_events.push_back("status " + std::to_string(code) + " " + std::string(name));
    }
    std::vector<std::string> m_events;
    int m_cancelAt = -1;
};

// What a load leaves: the result, every live element's record in draw order, the names of
// the layer table, the layer-name scan, and the host's events.
struct Outcome {
    int m_result = -1;
    std::vector<Bytes> m_records;
    std::vector<std::string> m_layers;
    int m_namesResult = -1;
    std::vector<std::string> m_names;
    std::vector<std::string> m_events;

    bool operator==(const Outcome&) const = default;
};

Outcome LoadFrom(const std::function<std::unique_ptr<DxfByteSource>()>& open, int cancelAt) {
    Outcome out;
    formatstest::Drawing drawing;
    RecordingHost host;
    host.m_cancelAt = cancelAt;
    auto source = open();
    out.m_result = DxfLoad(*source, drawing.m_Db, &host);
    for (const CDrawElement* e : formatstest::LiveInDrawOrder(drawing.m_Db)) {
        out.m_records.push_back(formatstest::RecordOf(*e));
    }
    for (const auto& layer : drawing.m_Settings.m_Layers) {
        out.m_layers.push_back(layer.m_Name);
    }
    out.m_events = host.m_events;
    auto again = open();
    out.m_namesResult = DxfReadLayerNames(*again, true, out.m_names);
    return out;
}

class DxfStreamReadTest : public ::testing::Test {
protected:
    // The bytes loaded from memory in one piece, then from a file through buffers of several
    // sizes: each must leave the same outcome.
    void ExpectSourcesAgree(const std::string& name, const std::string& text, int cancelAt,
                            std::initializer_list<std::size_t> buffers) {
        SCOPED_TRACE(name);
        const Bytes bytes(text.begin(), text.end());
        const std::string path = m_folder.File("stream.dxf");
        formatstest::WriteFileBytes(path, bytes);
        const Outcome memory = LoadFrom(
            [&] { return std::make_unique<DxfMemorySource>(std::span<const std::uint8_t>(bytes)); },
            cancelAt);
        ASSERT_NE(memory.m_result, -1);
        for (const std::size_t buffer : buffers) {
            SCOPED_TRACE("buffer " + std::to_string(buffer));
            const Outcome file = LoadFrom(
                [&] {
                    auto source = std::make_unique<DxfFileSource>(buffer);
                    EXPECT_EQ(source->Open(path, 1u << 30), files::ReadStatus::Read);
                    return source;
                },
                cancelAt);
            EXPECT_EQ(file.m_result, memory.m_result);
            EXPECT_EQ(file.m_records.size(), memory.m_records.size());
            EXPECT_TRUE(file.m_records == memory.m_records);
            EXPECT_EQ(file.m_layers, memory.m_layers);
            EXPECT_EQ(file.m_namesResult, memory.m_namesResult);
            EXPECT_EQ(file.m_names, memory.m_names);
            EXPECT_EQ(file.m_events, memory.m_events);
        }
    }

    formatstest::TempFolder m_folder;
};

TEST_F(DxfStreamReadTest, FileThroughAnyBufferGivesWhatMemoryGives) {
    const std::string japanese = JapaneseDxf();
    const std::string cut = japanese.substr(0, japanese.find("あいう") + 4);
    struct Case {
        const char* name;
        std::string text;
        int cancelAt;
    };
    const Case cases[] = {
        {"UTF-8 with Japanese", japanese, -1},
        {"UTF-8 with CR LF", JapaneseDxf("\r\n"), -1},
        {"UTF-8 with bare CR", WithBareCr(japanese), -1},
        {"UTF-8 line longer than a converted piece", LongUtf8Line(), -1},
        // Inside "い": the character is dropped, the text before it stays.
        {"cut inside a character", cut, -1},
        {"cut after a code line", japanese.substr(0, japanese.find("LINE") - 3), -1},
        {"cut inside a value line", japanese.substr(0, japanese.find("LINE") + 2), -1},
        {"cancelled", japanese, 60},
        {"CP932 bytes and CR LF",
         Pairs({{0, "SECTION"},
                {2, "ENTITIES"},
                {0, "TEXT"},
                {10, "1"},
                {20, "1"},
                {1, "\x82\xa0\x82\x0d\x95\x5c"},
                {0, "POINT"},
                {10, "5"},
                {0, "ENDSEC"}},
               "\r\n"),
         -1},
    };
    for (const Case& c : cases) {
        // 1 and 2: every line end (CR LF) and double-byte character is split in every way; 7:
        // the group boundaries fall everywhere in a buffer; the default is the control's own.
        ExpectSourcesAgree(c.name, c.text, c.cancelAt,
                           {1, 2, 7, 4096, files::BufferedFile::DefaultBufferSize});
    }
}

TEST_F(DxfStreamReadTest, RealFilesFromFileGiveWhatMemoryGives) {
    if (!std::filesystem::is_directory(DataDir)) {
        GTEST_SKIP() << "DXF test data folder " << DataDir << " is absent";
    }
    // UTF-8 CJK texts with CR LF; UTF-8 MTEXT of 2,000-byte lines; a plan with blocks and CR LF;
    // 397 ENTITIES sections, each sought again; data after EOF; a binary DXF.
    const char* names[] = {"arch_tarch_cjk_2013.dxf",  "mtext_inline_codes.dxf",
                           "arch_floorplan_r2004.dxf", "broken_no_header.dxf",
                           "r12_trash_after_eof.dxf",  "binary_r2000.dxf"};
    for (const char* name : names) {
        std::string text;
        ASSERT_EQ(files::ReadWholeFile(DataDir / name, 64u << 20, text), files::ReadStatus::Read);
        ExpectSourcesAgree(name, text, -1, {7, files::BufferedFile::DefaultBufferSize});
    }
}

TEST_F(DxfStreamReadTest, Utf8TextsGetTheBytesOfAWholeTextConversion) {
    // The reference: the whole file converted at once and read as a CP932 file (the version
    // changed to one that is not converted again), ending with the NUL a converted file has.
    for (const std::string& text : {JapaneseDxf(), LongUtf8Line()}) {
        std::string converted = cp932::FromWide(cp932::WideFromUtf8(text));
        const auto version = converted.find("AC10");
        ASSERT_NE(version, std::string::npos);
        converted.replace(version, 6, "AC1018");
        converted.push_back('\0');
        formatstest::Drawing reference;
        ASSERT_EQ(DxfLoad(std::span(reinterpret_cast<const std::uint8_t*>(converted.data()),
                                    converted.size()),
                          reference.m_Db),
                  1);

        const std::string path = m_folder.File("utf8.dxf");
        formatstest::WriteFileBytes(path, Bytes(text.begin(), text.end()));
        DxfFileSource source(7);
        ASSERT_EQ(source.Open(path, 1u << 20), files::ReadStatus::Read);
        formatstest::Drawing streamed;
        ASSERT_EQ(DxfLoad(source, streamed.m_Db), 1);
        const auto expected = formatstest::LiveInDrawOrder(reference.m_Db);
        const auto actual = formatstest::LiveInDrawOrder(streamed.m_Db);
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(formatstest::RecordOf(*actual[i]), formatstest::RecordOf(*expected[i])) << i;
        }
    }
    // The Japanese texts in CP932; "𠮷" and "😀" have no CP932 character.
    formatstest::Drawing drawing;
    const std::string text = JapaneseDxf();
    ASSERT_EQ(DxfLoad(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                      drawing.m_Db),
              1);
    const auto live = formatstest::LiveInDrawOrder(drawing.m_Db);
    ASSERT_EQ(live.size(), 3u);
    const std::string expected[] = {"\x82\xa0\x82\xa2\x82\xa4\x8a\xbf\x8e\x9a\xb6\xc5",
                                    "???\x95\x5c"};
    for (int i = 0; i < 2; ++i) {
        const Bytes record = formatstest::RecordOf(*live[static_cast<std::size_t>(i)]);
        const std::string bytes(record.begin(), record.end());
        EXPECT_NE(bytes.find(expected[i]), std::string::npos) << i;
    }
}

// Hands out its bytes until `failAt`, then fails as a disk that can no longer be read.
class FailingSource : public DxfByteSource {
public:
    FailingSource(std::string bytes, std::int64_t failAt)
        : m_bytes(std::move(bytes)), m_failAt(failAt) {}
    std::int64_t Size() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    std::span<const std::uint8_t> ReadAt(std::int64_t offset) override {
        if (offset >= m_failAt) {
            m_failed = offset < Size();
            return {};
        }
        return {reinterpret_cast<const std::uint8_t*>(m_bytes.data()) + offset,
                static_cast<std::size_t>(std::min<std::int64_t>(16, m_failAt - offset))};
    }
    bool Failed() const override { return m_failed; }

private:
    std::string m_bytes;
    std::int64_t m_failAt;
    bool m_failed = false;
};

TEST_F(DxfStreamReadTest, SourceFailingPartWayKeepsNothing) {
    std::string entities;
    for (int i = 0; i < 50; ++i) {
        entities += Pairs({{0, "POINT"}, {10, std::to_string(i)}, {20, "1"}});
    }
    const std::string text = Pairs({{0, "SECTION"}, {2, "TABLES"}, {0, "LAYER"}, {2, "A"}}) +
                             Pairs({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}}) + entities +
                             Pairs({{0, "ENDSEC"}, {0, "EOF"}});
    for (const std::size_t failAt : {text.size() / 2, text.size() - 10}) {
        SCOPED_TRACE(failAt);
        formatstest::Drawing drawing;
        FailingSource source(text, static_cast<std::int64_t>(failAt));
        EXPECT_EQ(DxfLoad(source, drawing.m_Db), 0);
        EXPECT_EQ(drawing.m_Db.GetLiveCount(), 0);
        FailingSource names(text, static_cast<std::int64_t>(failAt));
        std::vector<std::string> layers{"stale"};
        EXPECT_EQ(DxfReadLayerNames(names, true, layers), 0);
        EXPECT_TRUE(layers.empty());
    }
    // The same bytes read to their end load.
    formatstest::Drawing drawing;
    FailingSource whole(text, static_cast<std::int64_t>(text.size()));
    EXPECT_EQ(DxfLoad(whole, drawing.m_Db), 1);
    EXPECT_EQ(drawing.m_Db.GetLiveCount(), 50);
}

} // namespace
