// The control's clipboard block: what a copy puts in it and in which order, a paste's
// placement, part renaming and group remapping, and blocks that are short, foreign or broken.
#include "../model/SimpleElementTestSupport.h"

#include "formats/ClipboardBlock.h"

#include "model/CDrawDatabase.h"
#include "model/CGroupElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/ElementFactory.h"
#include "model/PartExpansion.h"

#include "platform/clipboard/ClipboardStore.h"

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace elementtest;

// Checks copying drawing elements into a clipboard block and pasting them back, using a store held
// in memory. ClipboardCopy writes the marker, the base point, the records and a closing zero;
// ClipboardPaste reads them into a database, moving them from the base point to the target point.
// Block and LineRecord build blocks by hand where a test needs damaged or bare input. The fixture
// shares one database and one store within a test, so a test notes the element count before a
// paste and finds the new elements by counting on from it. The marker's 7 bytes and two doubles
// make a 23-byte header, the size the tests measure against.
const std::string Marker = "Velmora";

// A block by hand: the marker, the base point, the records and the terminating zero.
Bytes Block(double baseX, double baseY, std::initializer_list<Bytes> records) {
    ByteWriter w;
    w.WriteBytes(Marker.data(), Marker.size());
    w.WriteF64(baseX);
    w.WriteF64(baseY);
    for (const Bytes& r : records) {
        w.WriteBytes(r.data(), r.size());
    }
    w.WriteU8(0);
    return w.TakeBytes();
}

// The four doubles are the record's whole payload, in the order of the CLineElement constructor.
// Bytes 0 and 1 of the result are the record's length, which the broken-block test overwrites.
Bytes LineRecord(double x1, double y1, double x2, double y2) {
    return Record(PasteFileVersion, ElementType::Line, Doubles({x1, y1, x2, y2}), 0);
}

// Adds elements to one database and addresses them by number, counting from 1. The database owns
// the elements; m_aDef is a plain pointer into it, and the numbers stay 0 until BuildDrawing sets
// them.
class ClipboardTest : public ElementFixture {
protected:
    // The base set-up runs first so that it cannot overwrite the group set here. Group 0 is what
    // the tests read back from an ungrouped element.
    void SetUp() override {
        ElementFixture::SetUp();
        m_settings.m_CurrentGroup = 0;
    }

    // A new element goes to the end, so the count after adding is its number. Ownership passes to
    // the database, so a caller that still needs the element must take its raw pointer beforehand.
    std::int32_t Add(std::unique_ptr<CDrawElement> element) {
        m_db.AddElement(std::move(element));
        return m_db.GetCount();
    }
    std::int32_t AddLine(double x1, double y1, double x2, double y2) {
        return Add(std::make_unique<CLineElement>(x1, y1, x2, y2));
    }
    // Turns the 1-based number into the index GetElementAt expects. The result is dereferenced
    // unchecked, so the number must exist.
    CDrawElement& At(std::int32_t number) {
        return *m_db.GetElementAt(ToIndex(ElementNumber{number}));
    }
    // The cast to a reference throws std::bad_cast when the element is not a part, so a wrong
    // number fails the test instead of misreading another type.
    CPartElement& PartAt(std::int32_t number) { return dynamic_cast<CPartElement&>(At(number)); }
    int CountOfType(std::uint8_t type) const {
        int count = 0;
        for (std::int32_t n = 1; n <= m_db.GetCount(); ++n) {
            const CDrawElement* e = m_db.GetElement(ElementNumber{n});
            // The comparison adds 0 or 1, and a number for which GetElement gives null adds 0.
            count += e && e->GetType() == type;
        }
        return count;
    }
    void Place(const Bytes& block) { m_clip.PlaceBlock(block); }

    // Parts A uses B uses C, an instance of A, and a line in group "G".
    void BuildDrawing() {
        // The order is innermost first because a placement needs the pointer of the definition it
        // places: C must exist before B, and B before A.
        auto c = std::make_unique<CPartDefElement>("C", 0, nullptr, nullptr);
        c->AddChild(std::make_unique<CLineElement>(0, 0, 1, 0));
        // Taken before the move, since the unique_ptr is null afterwards while the element lives
        // on in the database.
        CPartDefElement* cDef = c.get();
        Add(std::move(c));
        auto b = std::make_unique<CPartDefElement>("B", 0, nullptr, nullptr);
        b->AddChild(std::make_unique<CPartElement>(cDef, "C", 0, 0, ElementTransform{}));
        CPartDefElement* bDef = b.get();
        Add(std::move(b));
        auto a = std::make_unique<CPartDefElement>("A", 0, nullptr, nullptr);
        a->AddChild(std::make_unique<CPartElement>(bDef, "B", 0, 0, ElementTransform{}));
        m_aDef = a.get();
        Add(std::move(a));
        m_instance = Add(std::make_unique<CPartElement>(m_aDef, "A", 0, 0, ElementTransform{}));
        // The group is current just while the line is added, so the line belongs to G and the
        // definitions and the instance do not.
        m_groupId = m_db.SetCurrentGroup("G");
        m_line = AddLine(0, 0, 5, 0);
        m_db.SetCurrentGroup("");
    }

    CDrawDatabase m_db;
    MemoryClipboardStore m_clip;
    CPartDefElement* m_aDef = nullptr;
    std::int32_t m_instance = 0;
    std::int32_t m_line = 0;
    std::int32_t m_groupId = 0;
};

TEST_F(ClipboardTest, BlockHoldsNeededDefinitionsInnermostFirstThenGroupsThenElements) {
    BuildDrawing();
    // The definitions are not named here; the copy has to find A through the instance, then B and
    // C through A.
    const std::int32_t numbers[] = {m_instance, m_line};
    ASSERT_EQ(ClipboardCopy(m_db, m_clip, numbers, 3, 4), 1);

    const Bytes& block = m_clip.Block();
    ASSERT_GT(block.size(), Marker.size() + 16);
    EXPECT_EQ(std::string(block.begin(), block.begin() + 7), Marker);
    EXPECT_EQ(block.back(), 0);
    ByteReader in(block.data(), block.size());
    in.Skip(Marker.size());
    EXPECT_EQ(in.ReadF64(), 3);
    EXPECT_EQ(in.ReadF64(), 4);
    // The records must be read under the version they were written with.
    FileVersionScope version(PasteFileVersion);
    std::vector<std::string> seen;
    // A record starts with two length bytes, so the byte after them tells whether another record
    // follows. At the closing zero this looks past the end of the block, and the loop relies on
    // PeekU8 giving 0 there.
    while (in.PeekU8(in.Position() + 2) != 0) {
        auto element = ReadElementRecord(in);
        ASSERT_NE(element, nullptr);
        switch (element->GetType()) {
        case ElementType::PartDef:
            seen.push_back("def " + static_cast<CPartDefElement&>(*element).GetName());
            break;
        case ElementType::Group:
            seen.push_back("group " + static_cast<CGroupElement&>(*element).GetName());
            break;
        case ElementType::Part:
            seen.push_back("part " + static_cast<CPartElement&>(*element).GetPartName());
            break;
        default:
            // The line has no case of its own and shows up by its type number, the last entry in
            // the expected list.
            seen.push_back("type " + std::to_string(element->GetType()));
        }
    }
    // The one byte left is the closing zero, so the records were consumed exactly.
    EXPECT_EQ(in.Remaining(), 1u);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"def C", "def B", "def A", "group G", "part A", "type 2"}));
}

TEST_F(ClipboardTest, RoundTripRenamesClashingPartsAndRemapsGroups) {
    BuildDrawing();
    const std::int32_t numbers[] = {m_instance, m_line};
    ASSERT_EQ(ClipboardCopy(m_db, m_clip, numbers, 0, 0), 1);

    // Added as new parts and a new group.
    std::int32_t first = m_db.GetCount() + 1;
    ASSERT_EQ(ClipboardPaste(m_db, m_clip, 100, 0, 0, 1, 0, 0, 1, 1, 1), 1);
    CPartDefElement* copyA = m_db.FindPartDef("copy_A");
    ASSERT_NE(copyA, nullptr);
    EXPECT_EQ(copyA->GetName(), "copy_A");
    EXPECT_NE(m_db.FindPartDef("copy_B"), nullptr);
    EXPECT_NE(m_db.FindPartDef("copy_C"), nullptr);
    // The drawing's own definition keeps both its name and its identity; the pasted one gives way.
    EXPECT_EQ(m_db.FindPartDef("A"), m_aDef);
    const std::int32_t newGroup = m_db.FindGroupId("copy_G");
    EXPECT_NE(newGroup, 0);
    EXPECT_NE(newGroup, m_groupId);
    // Three definitions, the group record, the instance and the line.
    ASSERT_EQ(m_db.GetCount(), first + 5);
    CPartElement& pasted = PartAt(first + 4);
    EXPECT_EQ(pasted.GetPartName(), "copy_A");
    // A renamed instance must also point at the pasted definition, or later edits to A would
    // change the copy.
    EXPECT_EQ(pasted.GetPartDef(), copyA);
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    ASSERT_EQ(pasted.GetExtent(0, nullptr, xmin, ymin, xmax, ymax), 1);
    // The line in C runs from x 0 to 1 and each nested placement sits at 0, so pasting at x 100
    // from base point 0 gives 100 to 101.
    EXPECT_EQ(xmin, 100);
    EXPECT_EQ(xmax, 101);
    EXPECT_EQ(At(first + 5).GetGroupId(), newGroup);
    EXPECT_EQ(At(m_line).GetGroupId(), m_groupId);

    // The name taken twice gets the prefix twice.
    first = m_db.GetCount() + 1;
    // The block still says A, but A and copy_A are now both taken, so the prefix is applied again.
    ASSERT_EQ(ClipboardPaste(m_db, m_clip, 0, 0, 0, 1, 0, 0, 1, 1, 1), 1);
    EXPECT_EQ(PartAt(first + 4).GetPartName(), "copy_copy_A");
    EXPECT_EQ(PartAt(first + 4).GetPartDef(), m_db.FindPartDef("copy_copy_A"));

    // Without adding: the drawing's own definitions serve and the group is joined.
    const int definitions = CountOfType(ElementType::PartDef);
    const int groups = m_db.GetGroupCount();
    first = m_db.GetCount() + 1;
    ASSERT_EQ(ClipboardPaste(m_db, m_clip, 0, 0, 0, 1, 0, 0, 1, 0, 0), 1);
    EXPECT_EQ(CountOfType(ElementType::PartDef), definitions);
    EXPECT_EQ(m_db.GetGroupCount(), groups);
    // Two elements are added this time: the instance at first and the line at first + 1.
    ASSERT_EQ(m_db.GetCount(), first + 1);
    EXPECT_EQ(PartAt(first).GetPartDef(), m_aDef);
    EXPECT_EQ(At(first + 1).GetGroupId(), m_groupId);
}

TEST_F(ClipboardTest, PasteWithoutGroupsLeavesEverythingUngrouped) {
    BuildDrawing();
    const std::int32_t numbers[] = {m_line};
    ASSERT_EQ(ClipboardCopy(m_db, m_clip, numbers, 0, 0), 1);
    const int groups = m_db.GetGroupCount();
    const std::int32_t first = m_db.GetCount() + 1;
    // The ninth argument is 0, so group membership is dropped even though the tenth is 1.
    ASSERT_EQ(ClipboardPaste(m_db, m_clip, 0, 0, 0, 1, 0, 0, 0, 1, 0), 1);
    EXPECT_EQ(m_db.GetGroupCount(), groups);
    // One new element means the line came in without a group record.
    ASSERT_EQ(m_db.GetCount(), first);
    EXPECT_EQ(At(first).GetGroupId(), 0);
}

TEST_F(ClipboardTest, PastePlacesFromTheBasePoint) {
    const std::int32_t line = AddLine(10, 0, 10, 5);
    const std::int32_t numbers[] = {line};
    ASSERT_EQ(ClipboardCopy(m_db, m_clip, numbers, 10, 0), 1);
    // Set after the line was added, so the line keeps layer 0 and the two layers can be told
    // apart.
    m_settings.m_CurrentLayer = 7;
    struct Case {
        double angle, scale;
        int mirror, currentLayer;
        double x2, y2;
        int layer;
    };
    // The host's TRUE may arrive as -1: it mirrors as well.
    const Case cases[] = {{0, 1, 0, 0, 100, 105, 0},
                          {Pi / 2, 2, 0, 0, 90, 100, 0},
                          {0, 1, 1, 0, 100, 95, 0},
                          {0, 1, -1, 1, 100, 95, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " mirror " << c.mirror);
        ASSERT_EQ(ClipboardPaste(m_db, m_clip, 100, 100, c.angle, c.scale, c.mirror, c.currentLayer,
                                 0, 0, 0),
                  1);
        const auto& pasted = dynamic_cast<const CLineElement&>(At(m_db.GetCount()));
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        pasted.GetData(x1, y1, x2, y2);
        // The start lies on the base point, so turning, scaling and mirroring must leave it on the
        // target point. The tolerance absorbs the rounding of the quarter turn.
        EXPECT_NEAR(x1, 100, 1e-12);
        EXPECT_NEAR(y1, 100, 1e-12);
        EXPECT_NEAR(x2, c.x2, 1e-12);
        EXPECT_NEAR(y2, c.y2, 1e-12);
        EXPECT_EQ(pasted.GetLayer(), c.layer);
    }
}

TEST_F(ClipboardTest, CopyTakesLiveElementsOnly) {
    const std::int32_t kept = AddLine(0, 0, 1, 0);
    const std::int32_t gone = AddLine(0, 1, 1, 1);
    const std::int32_t deleted[] = {gone};
    m_db.Delete(deleted);

    // An empty list stands for the current selection; with nothing selected the copy fails and
    // stores no block.
    EXPECT_EQ(ClipboardCopy(m_db, m_clip, {}, 0, 0), 0); // nothing selected
    EXPECT_FALSE(m_clip.HasBlock());

    // A deleted element named explicitly is not brought back by a paste.
    const std::int32_t numbers[] = {gone, 99, -1};
    ASSERT_EQ(ClipboardCopy(m_db, m_clip, numbers, 0, 0), 1);
    // Header and closing zero, 7 + 16 + 1 = 24 bytes, with no record between them.
    EXPECT_EQ(m_clip.Block().size(), Marker.size() + 16 + 1);
    EXPECT_TRUE(IsClipboardAvailable(m_clip));
    const std::int32_t count = m_db.GetCount();
    EXPECT_EQ(ClipboardPaste(m_db, m_clip, 0, 0, 0, 1, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(m_db.GetCount(), count);

    m_db.AddSelect(ElementNumber{kept});
    ASSERT_EQ(ClipboardCopy(m_db, m_clip, {}, 0, 0), 1);
    EXPECT_EQ(ClipboardPaste(m_db, m_clip, 0, 0, 0, 1, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(m_db.GetCount(), count + 1);

    // A clipboard another program holds is left as it was.
    m_clip.SetCanOpen(false);
    EXPECT_EQ(ClipboardCopy(m_db, m_clip, {}, 0, 0), 0);
    EXPECT_FALSE(IsClipboardAvailable(m_clip));
    EXPECT_EQ(ClipboardPaste(m_db, m_clip, 0, 0, 0, 1, 0, 0, 0, 0, 0), 0);
    m_clip.SetCanOpen(true);
    // The block from the earlier copy is still there, so the refused copy did not clear it first.
    EXPECT_TRUE(IsClipboardAvailable(m_clip));
}

TEST_F(ClipboardTest, OnlyBlocksWithTheMarkerAndMoreThanTheHeaderAreRecognised) {
    // 24 bytes, one more than the 23-byte header, which makes it the shortest block that is
    // recognised.
    const Bytes header = Block(0, 0, {});
    struct Case {
        const char* name;
        Bytes data;
        bool recognised;
    };
    Bytes wrongMarker = header;
    // The marker is compared with regard to case.
    wrongMarker[0] = 'v';
    const Case cases[] = {
        {"marker, base point and the zero", header, true},
        {"marker and base point alone", Bytes(header.begin(), header.end() - 1), false},
        {"another marker", wrongMarker, false},
        {"empty", Bytes{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.data);
        EXPECT_EQ(IsClipboardAvailable(m_clip), c.recognised);
        EXPECT_EQ(ClipboardPaste(m_db, m_clip, 0, 0, 0, 1, 0, 0, 0, 0, 0), c.recognised ? 1 : 0);
        // Emptying comes after the paste because it removes a recognised block. A block that is
        // not recognised stays in the store, even one of no bytes.
        EXPECT_EQ(ClipboardEmpty(m_clip), c.recognised ? 1 : 0);
        EXPECT_EQ(m_clip.HasBlock(), !c.recognised);
    }
    // The last case left its unrecognised block behind; this clears it so the next call meets a
    // store with nothing in it.
    m_clip.Empty();
    EXPECT_EQ(ClipboardEmpty(m_clip), 0);
}

TEST_F(ClipboardTest, ForeignAndBrokenBlocksEndThePasteCleanly) {
    Bytes longLength = LineRecord(0, 0, 1, 0);
    // Read low byte first, these two bytes give 32767, far more than the few dozen bytes of the
    // block.
    longLength[0] = 0xFF;
    longLength[1] = 0x7F;
    Bytes zeroLength = LineRecord(0, 0, 1, 0);
    zeroLength[0] = 0;
    zeroLength[1] = 0;
    ByteWriter manyChildren;
    // The payload opens with the child count, here the largest 32-bit value, so reading must stop
    // at the end of the data and not trust the count.
    manyChildren.WriteI32(std::numeric_limits<std::int32_t>::max());
    manyChildren.WriteI16(0);
    manyChildren.WriteZeros(160);
    manyChildren.WriteCString("P");
    const Bytes definition =
        Record(PasteFileVersion, ElementType::PartDef, manyChildren.TakeBytes(), 0);
    const Bytes header = Block(0, 0, {});
    struct Case {
        const char* name;
        Bytes block;
        int added;
    };
    // Elements read before the bad record stay, and the good line behind it is not reached, which
    // gives 1 for the first three cases and 0 when the bad record leads. The cut block has 19
    // bytes and ends inside the second double. The child count case must stay last, as the check
    // after the loop looks at the last element.
    const Case cases[] = {
        {"unknown record type",
         Block(0, 0,
               {LineRecord(0, 0, 1, 0), Record(PasteFileVersion, 0x63, Doubles({1}), 0),
                LineRecord(0, 0, 2, 0)}),
         1},
        {"stray user-data record",
         Block(0, 0, {LineRecord(0, 0, 1, 0), UserRecord(8), LineRecord(0, 0, 2, 0)}), 1},
        {"length past the end", Block(0, 0, {LineRecord(0, 0, 1, 0), longLength}), 1},
        {"zero length", Block(0, 0, {zeroLength, LineRecord(0, 0, 2, 0)}), 0},
        {"cut inside the base point", Bytes(header.begin(), header.begin() + 19), 0},
        {"child count beyond the data", Block(0, 0, {definition, LineRecord(0, 0, 1, 0)}), 1},
    };
    // The paste must put the caller's version back, including when it stops at a broken record.
    FileVersionScope version(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.block);
        const std::int32_t count = m_db.GetCount();
        const int result = ClipboardPaste(m_db, m_clip, 0, 0, 0, 1, 0, 0, 0, 0, 0);
        // A broken record does not turn the result into 0; the header alone decides, so the cut
        // block is the one that fails.
        EXPECT_EQ(result, c.block.size() > Marker.size() + 16 ? 1 : 0);
        EXPECT_EQ(m_db.GetCount() - count, c.added);
        EXPECT_EQ(CurrentFileVersion, 6);
    }
    // The definition took the one record behind it as its child.
    const CDrawElement& last = At(m_db.GetCount());
    ASSERT_EQ(last.GetType(), ElementType::PartDef);
    EXPECT_EQ(static_cast<const CPartDefElement&>(last).GetChildCount(), 1);
}

// Hears the load-status events a paste fires.
class StatusRecorder : public ControlFrameServices {
public:
    void FireOnStatusUpdate(std::int16_t, std::int16_t&) override {}
    void RemoveElementGrabPoints(std::int32_t) override {}
    void FireOnLoadStatus(std::int32_t code, std::string_view name) override {
        // The view is copied into a string because it need not outlive the call.
        m_Heard.emplace_back(code, std::string(name));
    }
    std::vector<std::pair<std::int32_t, std::string>> m_Heard;
};

TEST_F(ClipboardTest, BlockWhosePartsWouldPlaceTooMuchIsRefusedWhole) {
    struct Case {
        int levels; // L0 holds one line, each further level places the one below twice
        bool pasted;
    };
    m_settings.m_TargetDC = nullptr; // building the source would draw each placement in full
    // Each level doubles the lines drawn: 10 levels end at L9 with 2^9 = 512 lines, 20 levels at
    // L19 with 2^19 = 524288. The number of records grows by just one per level, so the block
    // itself stays small in both cases.
    for (const Case c : {Case{10, true}, Case{20, false}}) {
        SCOPED_TRACE(c.levels);
        CDrawDatabase source;
        CPartDefElement* below = nullptr;
        for (int level = 0; level < c.levels; ++level) {
            const std::string name = "L" + std::to_string(level);
            auto definition = std::make_unique<CPartDefElement>(name, 0, nullptr, nullptr);
            if (below == nullptr) {
                definition->AddChild(std::make_unique<CLineElement>(0, 0, 10, 0));
            }
            // The loop is skipped on the first level, which has nothing below it to place.
            for (int k = 0; below != nullptr && k < 2; ++k) {
                definition->AddChild(std::make_unique<CPartElement>(
                    below, below->GetName(), 20.0 * k, 5.0, ElementTransform{}));
            }
            // Stays valid after the move below, since source then owns the definition until the
            // end of the pass.
            below = definition.get();
            source.AddElement(std::move(definition));
        }
        source.AddElement(
            std::make_unique<CPartElement>(below, below->GetName(), 0, 0, ElementTransform{}));
        // Just the topmost instance is named; the copy brings the chain of definitions along.
        const std::int32_t numbers[] = {source.GetCount()};
        ASSERT_EQ(ClipboardCopy(source, m_clip, numbers, 0, 0), 1);

        CDrawDatabase target;
        StatusRecorder control;
        target.SetControl(&control);
        // An element already in the target shows that a refusal leaves the drawing as it was.
        target.AddElement(std::make_unique<CLineElement>(0, 0, 5, 5));
        EXPECT_EQ(ClipboardPaste(target, m_clip, 0, 0, 0, 1, 0, 0, 0, 0, 0), c.pasted ? 1 : 0);
        // The pasted case has the line already there, 10 definitions and the instance, 12 in
        // total. A refusal leaves 1, with no definitions left behind.
        EXPECT_EQ(target.GetLiveCount(), c.pasted ? 1 + c.levels + 1 : 1);
        EXPECT_EQ(target.GetElement(ElementNumber{1})->GetType(), ElementType::Line);
        using Heard = std::vector<std::pair<std::int32_t, std::string>>;
        const Heard refused{{LoadRefusedParts, "INSERT"}};
        // A refusal is reported exactly once, and an accepted paste fires no load status.
        EXPECT_EQ(control.m_Heard, c.pasted ? Heard{} : refused);
        // control is declared after target and so destroyed before it; detaching keeps target from
        // holding a dangling pointer during its own destruction.
        target.SetControl(nullptr);
    }
}

} // namespace
