// Element base: current attributes, the common record header in every layout against
// hand-made bytes, clean failure on broken records, refusal of records that could not be read
// back, the draw tests (hidden rule, lock, context, layer) seen through a recording context, and
// the element allocation (blocks freed in any order and on any thread).
#include "TestElements.h"

#include "model/ElementFactory.h"

#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// Makes m_settings current for the life of a test, so that elements take their attributes from it
// and draw into the recorder. The scope is declared last and so ends before the settings it points
// to are destroyed.
class ElementTest : public ::testing::Test {
protected:
    void SetUp() override { m_settings.m_TargetDC = &m_dc; }

    // A count of zero means that nothing was drawn.
    std::size_t Drawn() const { return m_dc.DrawingCalls().size(); }

    CDrawSettings m_settings;
    gdi::RecordingDeviceContext m_dc;
    DrawSettingsScope m_scope{&m_settings};
};

// Header of a version-8 line record with the given length word and user-data flag, then the
// four doubles 1, 2, 3, 4.
std::vector<std::uint8_t> LineRecord(std::uint16_t length, std::uint8_t userFlag) {
    // Offsets in this layout: length 0, type 2, colour 3, line type 4, width 5, layer 6, user-data
    // flag 7, group 8, tag 12, line factor 16 and the doubles from 20. The full size is 20 + 32 =
    // 52, so any other length word makes a record that disagrees with its own bytes.
    ByteWriter w;
    w.WriteU16(length);
    w.WriteU8(2);        // type
    w.WriteU8(0x85);     // colour 5, hidden
    w.WriteU8(3);        // line type
    w.WriteU8(4);        // width
    w.WriteU8(6);        // layer
    w.WriteU8(userFlag); // user data follows
    w.WriteI32(77);      // group
    w.WriteI32(-9);      // tag
    w.WriteF32(2.5f);    // line factor
    for (double v : {1.0, 2.0, 3.0, 4.0}) {
        w.WriteF64(v);
    }
    return w.TakeBytes();
}

// The same in the 16-byte layout of version 7 and older (no tag).
std::vector<std::uint8_t> OldLineRecord(std::uint8_t userFlag) {
    ByteWriter w;
    // Without the four bytes of the tag, the line factor moves to offset 12 and the doubles to 16,
    // which gives 16 + 32 = 48.
    w.WriteU16(48);
    w.WriteU8(2);
    w.WriteU8(0x05);
    w.WriteU8(3);
    w.WriteU8(4);
    w.WriteU8(6);
    w.WriteU8(userFlag);
    w.WriteI32(77);
    w.WriteF32(2.5f);
    for (double v : {1.0, 2.0, 3.0, 4.0}) {
        w.WriteF64(v);
    }
    return w.TakeBytes();
}

// Builds the user-data record that follows an element, holding one 16-bit value at offset 0 of the
// area. The newest layout comes from the real writer; the old one is cut out of it.
std::vector<std::uint8_t> UserRecord(std::uint16_t version, std::int16_t value) {
    CUserAreaRecord r;
    r.SetInt(0, value);
    ByteWriter w;
    r.Write(w);
    std::vector<std::uint8_t> bytes = w.TakeBytes();
    if (version <= 7) {
        // Old layout: the byte count at 16, the area from 20.
        bytes.erase(bytes.begin() + 16, bytes.begin() + 20);
        // The record starts with the length of its header, which is 24 bytes in the newest layout
        // and 20 once the four bytes are gone.
        bytes[0] = 20;
    }
    return bytes;
}

TEST_F(ElementTest, ConstructorTakesCurrentAttributesGroupAndTag) {
    m_settings.m_LineColor = 0x105; // low byte taken
    m_settings.m_LineType = 3;
    m_settings.m_LineWidth = 2;
    m_settings.m_LineFactor = 2.5f;
    m_settings.m_CurrentLayer = 7;
    m_settings.m_CurrentGroup = 9;
    m_settings.m_CurrentTag = 11;
    TestSegment e(0, 0, 1, 1);
    EXPECT_EQ(e.GetColor(), 5);
    EXPECT_EQ(e.GetLineType(), 3);
    EXPECT_EQ(e.GetLineWidth(), 2);
    EXPECT_EQ(e.GetLineFactor(), 2.5f);
    EXPECT_EQ(e.GetLayer(), 7);
    EXPECT_EQ(e.GetGroupId(), 9);
    EXPECT_EQ(e.GetTag(), 11);
    // An element has no number of its own until a database takes it in; until then it is 0.
    EXPECT_EQ(e.GetElementNumber(), 0);
    EXPECT_TRUE(e.IsValid());
    EXPECT_EQ(e.GetUserArea(), nullptr);

    // The reader's empty element gets the group and tag stamp but no attributes.
    TestSegment empty;
    EXPECT_EQ(empty.GetTag(), 11);
    EXPECT_EQ(empty.GetColor(), 0);
}

TEST_F(ElementTest, CopyAttributesKeepsSourceStampAndCopiesUserData) {
    TestSegment source(0, 0, 1, 1);
    source.SetColor(0x83);
    source.SetGroupId(4);
    source.SetTag(8);
    source.EnsureUserArea().SetLong(0, 99);
    // The current group and tag are changed so that the copy is built with 1 and 2. Finding 4 and
    // 8 afterwards shows that CopyFrom replaces the stamp of the constructor.
    m_settings.m_CurrentGroup = 1;
    m_settings.m_CurrentTag = 2;
    TestSegment copy(5, 5, 6, 6);
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetColor(), 0x83);
    EXPECT_EQ(copy.GetGroupId(), 4);
    EXPECT_EQ(copy.GetTag(), 8);
    ASSERT_NE(copy.GetUserArea(), nullptr);
    // The copy must own a separate area. With a shared one, the write of 1 below would also change
    // the 99 in the source.
    ASSERT_NE(copy.GetUserArea(), source.GetUserArea());
    copy.GetUserArea()->SetLong(0, 1);
    EXPECT_EQ(source.GetUserArea()->GetLong(0), 99);
}

TEST_F(ElementTest, WritesTheCommonHeaderThenTheUserDataRecord) {
    TestSegment e(1, 2, 3, 4);
    e.SetColor(0x85);
    e.SetLineType(3);
    e.SetLineWidth(4);
    e.SetLayer(6);
    e.SetGroupId(77);
    e.SetTag(-9);
    e.SetLineFactor(2.5f);
    ByteWriter w;
    ASSERT_EQ(e.Write(w), 1);
    // The length word covers the element alone. It stays 52 when user data follows; only the flag
    // at offset 7 tells a reader that another record comes next.
    EXPECT_EQ(w.Bytes(), LineRecord(52, 0));

    e.EnsureUserArea().SetInt(0, 300);
    ByteWriter withUser;
    ASSERT_EQ(e.Write(withUser), 1);
    std::vector<std::uint8_t> expected = LineRecord(52, 1);
    const std::vector<std::uint8_t> user = UserRecord(8, 300);
    expected.insert(expected.end(), user.begin(), user.end());
    EXPECT_EQ(withUser.Bytes(), expected);
}

TEST_F(ElementTest, ReadsTheNewestLayoutWithTagAndUserData) {
    std::vector<std::uint8_t> data = LineRecord(52, 1);
    const std::vector<std::uint8_t> user = UserRecord(8, -7);
    data.insert(data.end(), user.begin(), user.end());
    // Pasted data is read in the same layout as version 8, so the same bytes must give the same
    // element under both versions.
    for (std::uint16_t version : {std::uint16_t{8}, PasteFileVersion}) {
        FileVersionScope scope(version);
        ByteReader in(data.data(), data.size());
        TestSegment e;
        ASSERT_EQ(e.Read(in), 1);
        // Being at the end shows that the element consumed the user-data record as well, not just
        // its own 52 bytes.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(e.GetType(), ElementType::Line);
        EXPECT_EQ(e.GetColor(), 0x85);
        EXPECT_TRUE(e.IsHidden());
        EXPECT_EQ(e.GetLineType(), 3);
        EXPECT_EQ(e.GetLineWidth(), 4);
        EXPECT_EQ(e.GetLayer(), 6);
        EXPECT_EQ(e.GetGroupId(), 77);
        EXPECT_EQ(e.GetTag(), -9);
        EXPECT_EQ(e.GetLineFactor(), 2.5f);
        EXPECT_EQ(e.m_x1, 1.0);
        EXPECT_EQ(e.m_y2, 4.0);
        ASSERT_NE(e.GetUserArea(), nullptr);
        EXPECT_EQ(e.GetUserArea()->GetInt(0), -7);
    }
}

TEST_F(ElementTest, OldLayoutsKeepTheTagAndVersionSixIgnoresTheUserDataFlag) {
    // The old layout stores no tag, so the element must keep the one its constructor stamped from
    // the settings, here 5.
    m_settings.m_CurrentTag = 5;
    std::vector<std::uint8_t> data = OldLineRecord(1);
    // The element's own record ends here, at 48, before the user data is appended.
    const std::size_t recordEnd = data.size();
    const std::vector<std::uint8_t> user = UserRecord(7, 12);
    data.insert(data.end(), user.begin(), user.end());

    {
        FileVersionScope scope(7);
        ByteReader in(data.data(), data.size());
        TestSegment e;
        ASSERT_EQ(e.Read(in), 1);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(e.GetTag(), 5);
        EXPECT_EQ(e.GetGroupId(), 77);
        EXPECT_EQ(e.GetLineFactor(), 2.5f);
        EXPECT_EQ(e.m_x2, 3.0);
        ASSERT_NE(e.GetUserArea(), nullptr);
        EXPECT_EQ(e.GetUserArea()->GetInt(0), 12);
    }
    {
        // Version 6: the stream reader attaches the trailing record; the element stops before it.
        FileVersionScope scope(6);
        ByteReader in(data.data(), data.size());
        TestSegment e;
        ASSERT_EQ(e.Read(in), 1);
        // The flag byte is set, yet under version 6 the cursor stays at 48, where the stream
        // reader expects to find the user-data record.
        EXPECT_EQ(in.Position(), recordEnd);
        EXPECT_EQ(e.GetUserArea(), nullptr);
    }
}

TEST_F(ElementTest, ALongerRecordIsSkippedToItsStatedEnd) {
    // The length word says 60 while the known fields end at 52. The reader has to go by the length
    // word, or the next record would be read from inside the 8 unknown bytes.
    std::vector<std::uint8_t> data = LineRecord(60, 0);
    data.resize(60, 0xCC); // bytes a newer writer appended
    // This byte stands for the start of the next record and must be left unread.
    data.push_back(0x42);
    FileVersionScope scope(8);
    ByteReader in(data.data(), data.size());
    TestSegment e;
    ASSERT_EQ(e.Read(in), 1);
    EXPECT_EQ(in.Position(), 60u);
    EXPECT_EQ(e.m_y2, 4.0);
}

TEST_F(ElementTest, BrokenRecordsFailWithoutMovingTheCursor) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // These records hold 52 bytes in each case and differ only in the length word: 0, 12 (less
    // than the 20-byte header), 40 (ends inside the doubles) and 200 (more than there is).
    cases.push_back({"zero length word", LineRecord(0, 0)});
    cases.push_back({"length shorter than the header", LineRecord(12, 0)});
    cases.push_back({"length shorter than the fields", LineRecord(40, 0)});
    cases.push_back({"length past the data", LineRecord(200, 0)});
    std::vector<std::uint8_t> cut = LineRecord(52, 0);
    // The length word still says 52, but only 30 bytes are left, so the reader must compare it
    // with the data at hand.
    cut.resize(30);
    cases.push_back({"data cut inside the record", cut});
    cases.push_back({"header cut", std::vector<std::uint8_t>(cut.begin(), cut.begin() + 10)});
    std::vector<std::uint8_t> badUser = LineRecord(52, 1);
    std::vector<std::uint8_t> user = UserRecord(8, 1);
    // Offset 20 holds the low byte of the count in the newest user-data layout; 255 bytes are
    // claimed where far fewer follow.
    user[20] = 0xFF; // byte count far past the record
    badUser.insert(badUser.end(), user.begin(), user.end());
    cases.push_back({"user data count past the data", badUser});
    // The flag promises user data, but the stream ends right after the element.
    std::vector<std::uint8_t> missingUser = LineRecord(52, 1);
    cases.push_back({"user data record missing", missingUser});

    FileVersionScope scope(8);
    for (const Case& c : cases) {
        ByteReader in(c.bytes.data(), c.bytes.size());
        TestSegment e;
        EXPECT_EQ(e.Read(in), 0) << c.what;
        // The cursor goes back to the start of the element even when the element itself was sound
        // and only its user data failed, so a caller never sees a half-read record.
        EXPECT_EQ(in.Position(), 0u) << c.what;
        EXPECT_EQ(e.GetUserArea(), nullptr) << c.what;
    }
}

TEST_F(ElementTest, ARecordPastTheLengthWordIsRefusedAndTheLargestFits) {
    TestSegment e(1, 2, 3, 4);
    // The padding adds bytes to the record, 65484 here, for a total of 65536. That is one more
    // than the 16-bit length word can state.
    e.m_padding = 0xFFFF - 52 + 1;
    ByteWriter tooLong;
    // A byte already in the writer shows that a refused write takes back its own output only: the
    // size must return to 1, not to 0.
    tooLong.WriteU8(0xEE);
    EXPECT_EQ(e.Write(tooLong), 0);
    EXPECT_EQ(tooLong.Size(), 1u);

    // One padding byte less gives exactly 65535, the largest length that can be stated, and it
    // must also read back.
    e.m_padding = 0xFFFF - 52;
    ByteWriter largest;
    ASSERT_EQ(e.Write(largest), 1);
    EXPECT_EQ(largest.Size(), 0xFFFFu);
    FileVersionScope scope(8);
    ByteReader in(largest.View());
    TestSegment back;
    ASSERT_EQ(back.Read(in), 1);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back.m_x2, 3.0);
}

TEST_F(ElementTest, AFailedUserDataWriteFailsTheElementWrite) {
    TestSegment e(1, 2, 3, 4);
    e.EnsureUserArea().SetDouble(0, 1.0);
    // The limit of 76 bytes lets the element through and stops the writer inside the user data.
    // The 52 bytes already written must be taken back too, or the stream would hold an element
    // whose flag promises data that is not there.
    ByteWriter w(52 + 24); // the element record and the user-data header fit, the bytes do not
    EXPECT_EQ(e.Write(w), 0);
    EXPECT_EQ(w.Size(), 0u);

    TestSegment bare(1, 2, 3, 4);
    // Here the limit of 10 is too small even for the element's own header.
    ByteWriter small(10);
    EXPECT_EQ(bare.Write(small), 0);
    EXPECT_EQ(small.Size(), 0u);
}

TEST_F(ElementTest, HiddenElementsDrawOnlyAsXorFeedbackWithAColour) {
    struct Case {
        std::uint8_t color;
        int mode;
        std::int32_t colorOverride;
        bool draws;
    };
    // Columns are colour byte, mode, colour override and whether it draws. Colour 5 draws in each
    // mode listed. Its hidden form 0x85 draws only in mode 3 with an override: mode 3 alone or an
    // override alone is not enough. The value 0xFF does not draw even with both.
    const Case cases[] = {
        {0x05, 0, -1, true},   {0x05, 1, -1, true},  {0x05, 2, -1, true},  {0x05, -1, -1, true},
        {0x05, 3, -1, true},   {0x85, 0, -1, false}, {0x85, 1, -1, false}, {0x85, 2, -1, false},
        {0x85, -1, -1, false}, {0x85, 0, 4, false},  {0x85, 3, -1, false}, {0x85, 3, 4, true},
        {0xFF, 3, 4, false},   {0xFF, 0, -1, false}, {0xFF, 0, 4, false},
    };
    for (const Case& c : cases) {
        TestSegment e(10, 10, 50, 50);
        e.SetColor(c.color);
        m_dc.Clear();
        const int result = e.Draw(c.mode, 0, nullptr, c.colorOverride, -1, -1);
        // The return value and the recorded calls must agree, since a caller can only learn from
        // the result whether something was drawn.
        EXPECT_EQ(result != 0, c.draws) << int(c.color) << " mode " << c.mode;
        EXPECT_EQ(Drawn() != 0, c.draws) << int(c.color) << " mode " << c.mode;
    }
}

// Each obstacle is set alone and removed before the next, so that a result of 0 has a single
// cause.
TEST_F(ElementTest, LockContextAndLayerTestsStopDrawing) {
    TestSegment e(10, 10, 50, 50);
    e.SetLayer(3);
    EXPECT_EQ(e.Draw(0, 0, nullptr, -1, -1, -1), 1);

    m_settings.m_DrawLock = 1;
    EXPECT_EQ(e.Draw(0, 0, nullptr, -1, -1, -1), 0);
    m_settings.m_DrawLock = 0;

    m_settings.m_Layers[3].m_Visible = 0;
    EXPECT_EQ(e.Draw(0, 0, nullptr, -1, -1, -1), 0);
    // With the layer test off, the invisible layer 3 no longer stops the element, though its
    // visibility is still 0.
    m_settings.m_LayerTest = 0; // a composite drawing its children
    EXPECT_EQ(e.Draw(0, 0, nullptr, -1, -1, -1), 1);
    m_settings.m_LayerTest = 1;
    m_settings.m_Layers[3].m_Visible = 1;

    // A missing target context is a normal refusal with 0, like the lock.
    m_settings.m_TargetDC = nullptr;
    EXPECT_EQ(e.Draw(0, 0, nullptr, -1, -1, -1), 0);
}

TEST_F(ElementTest, FactoryRefusesUnknownTypesWithoutMoving) {
    // The factory answers a type it does not know with null, and callers have to test for it.
    for (int type : {0, 20, 254, 255}) {
        EXPECT_EQ(CreateEmptyElement(static_cast<std::uint8_t>(type)), nullptr) << type;
    }
    std::vector<std::uint8_t> data = LineRecord(52, 0);
    // Offset 2 is the type byte; the rest of the record stays well formed, so only the type can
    // cause the refusal.
    data[2] = 200;
    ByteReader in(data.data(), data.size());
    EXPECT_EQ(ReadElementRecord(in), nullptr);
    EXPECT_EQ(in.Position(), 0u);
    // Two bytes hold the length word but no type, so the type must not be read.
    ByteReader tiny(data.data(), 2);
    EXPECT_EQ(ReadElementRecord(tiny), nullptr);
}

// An element of 32 + 8 * Words bytes whose words all hold its mark, so that a block handed out
// twice or written by a neighbour shows.
template <std::size_t Words> class FilledElement : public CDrawElement {
public:
    explicit FilledElement(std::uint64_t mark) : CDrawElement(ElementType::Point) {
        // The mark fills the block to its end, so a neighbour that writes past its own block
        // changes at least one word.
        m_words.fill(mark);
        m_mark = mark;
    }
    bool Intact() const {
        // With Words 0 the range is empty and the answer is true; for that size only the address
        // and the alignment are really tested.
        return std::all_of(m_words.begin(), m_words.end(),
                           [this](std::uint64_t w) { return w == m_mark; });
    }

private:
    std::uint64_t m_mark = 0;
    std::array<std::uint64_t, Words> m_words{};
};

// Sizes across the pooled range and past it (the largest pooled size is 256 bytes).
using Maker = std::unique_ptr<CDrawElement> (*)(std::uint64_t mark);
// Hides the concrete size behind the base pointer, so that makers of all sizes share one signature
// and fit in a table.
template <std::size_t Words> std::unique_ptr<CDrawElement> Make(std::uint64_t mark) {
    return std::make_unique<FilledElement<Words>>(mark);
}
// The cast is unchecked: e must have been made by Make with the same Words. The table below keeps
// the two together.
template <std::size_t Words> bool IsIntact(const CDrawElement& e) {
    return static_cast<const FilledElement<Words>&>(e).Intact();
}
struct SizeCase {
    std::size_t bytes;
    Maker make;
    bool (*intact)(const CDrawElement&);
};
// The sizes are 32, 40, 64, 248, 256 and 264 bytes. The last two lie on either side of the pool's
// limit: 28 words give 32 + 224 = 256, and 29 words go past it.
const SizeCase kSizes[] = {
    {sizeof(FilledElement<0>), &Make<0>, &IsIntact<0>},
    {sizeof(FilledElement<1>), &Make<1>, &IsIntact<1>},
    {sizeof(FilledElement<4>), &Make<4>, &IsIntact<4>},
    {sizeof(FilledElement<27>), &Make<27>, &IsIntact<27>},
    {sizeof(FilledElement<28>), &Make<28>, &IsIntact<28>},
    {sizeof(FilledElement<29>), &Make<29>, &IsIntact<29>},
};

// Owns one element and remembers which row of kSizes made it, since the base pointer no longer
// tells the size. The pointer stays valid because the table is static.
struct Held {
    std::unique_ptr<CDrawElement> element;
    const SizeCase* size;
};

// Every held element is intact, aligned for its doubles and at an address of its own.
void ExpectHeldIntact(const std::vector<Held>& held) {
    // The list must not contain emptied entries, because each element is dereferenced.
    std::vector<std::uintptr_t> starts;
    for (const Held& h : held) {
        const auto at = reinterpret_cast<std::uintptr_t>(h.element.get());
        EXPECT_EQ(at % alignof(double), 0u) << h.size->bytes;
        EXPECT_TRUE(h.size->intact(*h.element)) << h.size->bytes;
        starts.push_back(at);
    }
    // Sorting brings equal addresses next to each other, so one pass finds a block that was handed
    // out twice.
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(std::adjacent_find(starts.begin(), starts.end()), starts.end());
}

TEST(ElementAllocation, BlocksFreedInAnyOrderAreReusedWithoutTouchingLiveOnes) {
    // A fixed seed gives the same sequence of sizes and frees on each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    std::vector<Held> held;
    std::uint64_t mark = 1;
    auto add = [&](std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) {
            // Sizes are mixed at random and each element gets a mark of its own, so two elements
            // that overlap cannot both look intact.
            const SizeCase& size = kSizes[random() % std::size(kSizes)];
            held.push_back(Held{size.make(mark++), &size});
        }
    };
    add(6000);
    for (int round = 0; round < 3; ++round) {
        std::shuffle(held.begin(), held.end(), random);
        // Each round goes from 6000 elements to 3000 and back to 6000, so new elements are made
        // while freed blocks lie scattered among live ones.
        held.resize(held.size() / 2); // frees the other half, in a random order
        add(3000);
        ExpectHeldIntact(held);
    }
}

TEST(ElementAllocation, ThreadsMayMakeAndFreeElementsMadeByOthers) {
    constexpr int kThreads = 4;
    constexpr int kCount = 20000;
    std::vector<std::vector<Held>> made(kThreads);
    // Each thread appends only to its own inner list. The outer vector has its full size before
    // the threads start and does not change while they run, so no lock is needed.
    auto fill = [&](int t, std::uint64_t base) {
        for (int k = 0; k < kCount; ++k) {
            const SizeCase& size = kSizes[static_cast<std::size_t>(k) % std::size(kSizes)];
            made[static_cast<std::size_t>(t)].push_back(
                Held{size.make(base + static_cast<std::uint64_t>(k)), &size});
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The bases keep the marks of the threads apart: thread 1 uses 20000 to 39999, thread 2
        // starts at 40000.
        threads.emplace_back(fill, t, static_cast<std::uint64_t>(t) * kCount);
    }
    // All threads must be done before the lists change hands, because the move below touches them
    // without a lock.
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Each thread frees what its neighbour made while making as many again.
    std::vector<std::vector<Held>> taken(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        // Thread t receives the list of thread t + 1, and the last one that of thread 0, so no
        // element is freed by the thread that made it.
        taken[static_cast<std::size_t>(t)] =
            std::move(made[static_cast<std::size_t>((t + 1) % kThreads)]);
        made[static_cast<std::size_t>((t + 1) % kThreads)].clear();
    }
    threads.clear();
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<Held>& mine = taken[static_cast<std::size_t>(t)];
            std::vector<Held> fresh;
            for (int k = 0; k < kCount; ++k) {
                // Freeing and making alternate, so that blocks are returned and handed out on
                // several threads at the same time.
                mine[static_cast<std::size_t>(k)].element.reset();
                // There are six sizes, so k * 7 selects the same row as k (for k = 3, 21 % 6 = 3):
                // each new element has the size of the one just freed.
                const SizeCase& size = kSizes[static_cast<std::size_t>(k * 7) % std::size(kSizes)];
                // These marks start at 1000000, above the highest first-round mark of 79999, so
                // contents left over from a freed element cannot pass for a new one.
                fresh.push_back(
                    Held{size.make(1000000u + static_cast<std::uint64_t>(t * kCount + k)), &size});
            }
            mine = std::move(fresh);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Putting the lists together allows the address test to find a block given to two different
    // threads, which a check of each list alone would miss.
    std::vector<Held> all;
    for (std::vector<Held>& list : taken) {
        std::move(list.begin(), list.end(), std::back_inserter(all));
    }
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kThreads * kCount));
    ExpectHeldIntact(all);
}

TEST_F(ElementTest, RareFieldsBelongToTheirElementAlone) {
    // Tag, line factor and user data are kept apart from the element; each element sees its
    // own, back at the defaults once reset, and an element made where a freed one was (the
    // allocator reuses the block) starts with none.
    struct Case {
        const char* what;
        void (*set)(CDrawElement&);
        void (*reset)(CDrawElement&);
    };
    const Case cases[] = {
        {"tag", [](CDrawElement& e) { e.SetTag(42); }, [](CDrawElement& e) { e.SetTag(0); }},
        {"line factor", [](CDrawElement& e) { e.SetLineFactor(2.5f); },
         [](CDrawElement& e) { e.SetLineFactor(1.0f); }},
        {"user data", [](CDrawElement& e) { e.EnsureUserArea().SetInt(0, 7); },
         [](CDrawElement& e) { e.SetUserArea(nullptr); }},
    };
    auto expectDefaults = [](const CDrawElement& e, const char* what) {
        EXPECT_EQ(e.GetTag(), 0) << what;
        EXPECT_EQ(e.GetLineFactor(), 1.0f) << what;
        EXPECT_EQ(e.GetUserArea(), nullptr) << what;
    };
    // New elements take the line factor from the settings, so it has to be the default 1.0 for
    // expectDefaults to hold on a fresh element.
    m_settings.m_LineFactor = 1.0f;
    for (const Case& c : cases) {
        auto first = std::make_unique<TestSegment>(0, 0, 1, 1);
        auto neighbour = std::make_unique<TestSegment>(0, 0, 1, 1);
        c.set(*first);
        // The neighbour is alive while the field is set, which shows a value that reaches the
        // wrong element.
        expectDefaults(*neighbour, c.what);
        c.reset(*first);
        expectDefaults(*first, c.what);

        c.set(*first);
        // The element is freed with its field and a tag still set. If the next one gets the same
        // block, anything not removed along with the old element would show up there.
        first->SetTag(-3);
        first.reset();
        auto next = std::make_unique<TestSegment>(0, 0, 1, 1);
        expectDefaults(*next, c.what);
        expectDefaults(*neighbour, c.what);
    }
    // All three on one element, through a clone.
    TestSegment source(0, 0, 1, 1);
    source.SetTag(9);
    source.SetLineFactor(0.5f);
    source.EnsureUserArea().SetInt(0, 11);
    TestSegment copy(0, 0, 1, 1);
    copy.CopyFrom(source);
    // Dropping the source's area after the copy proves that the copy does not depend on it.
    source.SetUserArea(nullptr);
    EXPECT_EQ(copy.GetTag(), 9);
    EXPECT_EQ(copy.GetLineFactor(), 0.5f);
    ASSERT_NE(copy.GetUserArea(), nullptr);
    EXPECT_EQ(copy.GetUserArea()->GetInt(0), 11);
}

} // namespace
