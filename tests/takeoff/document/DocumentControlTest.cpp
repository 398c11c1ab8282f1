// The document's control over a real drawing control: element user data written and read
// through the element object (byte exact, refusals that change nothing, undoable), and the
// view form installing it as the current document.
#include "DocumentFixture.h"

#include "document/DocumentControl.h"
#include "document/UserAreaBytes.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace documenttest {
namespace {

using Bytes = std::vector<std::uint8_t>;

class DocumentControlTest : public DocumentFixture {
protected:
    // The live element's user area as the drawing holds it.
    Bytes Raw(std::int32_t number) {
        const std::shared_ptr<DrawElement> element = m_harness.Control().GetDrawElement(number);
        EXPECT_NE(element, nullptr);
        return element != nullptr ? element->GetUserAreaBytes(0) : Bytes{};
    }
};

TEST_F(DocumentControlTest, ElementBytesAreWrittenAndReadBackExactly) {
    struct Case {
        const char* what;
        Bytes before;
        std::int32_t position;
        Bytes bytes;
        Bytes after;
    };
    const Case cases[] = {
        {"even run on no area", {}, 0, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {"odd run past the end",
         {9, 9},
         3,
         {0x81, 0x40, 0xFF, 7, 8},
         {9, 9, 0, 0x81, 0x40, 0xFF, 7, 8}},
        {"odd run inside",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         1,
         {0xA, 0xB, 0xC},
         {1, 0xA, 0xB, 0xC, 5, 6, 7, 8, 9, 10}},
        {"lone byte keeps the byte behind it", {1, 2, 3, 4}, 1, {0xEE}, {1, 0xEE, 3, 4}},
        {"lone byte at the end", {1, 2}, 2, {0xEE}, {1, 2, 0xEE}},
        {"lone zero at the end", {1, 2}, 2, {0}, {1, 2, 0}},
        {"nothing written", {1, 2}, 1, {}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int32_t n = AddLineOnLayer(0);
        if (!c.before.empty()) {
            ASSERT_TRUE(m_doc.WriteElementBytes(n, 0, c.before));
        }
        ASSERT_TRUE(m_doc.WriteElementBytes(n, c.position, c.bytes));
        EXPECT_EQ(Raw(n), c.after);
        EXPECT_EQ(m_doc.ReadElementArea(n).Bytes(), c.after);
    }
}

TEST_F(DocumentControlTest, RefusedWritesChangeNothing) {
    const std::int32_t n = AddLineOnLayer(0);
    const Bytes start{1, 2, 3, 4, 5};
    ASSERT_TRUE(m_doc.WriteElementBytes(n, 0, start));

    const Bytes run{7, 7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(m_doc.WriteElementBytes(n, -1, run));
    // A run whose end lies past the area limit: not even its first bytes are written.
    EXPECT_FALSE(m_doc.WriteElementBytes(n, UserAreaBytes::MaxSize - 3, run));
    EXPECT_EQ(Raw(n), start);

    EXPECT_FALSE(m_doc.WriteElementBytes(0, 0, run));
    EXPECT_FALSE(m_doc.WriteElementBytes(999, 0, run));
    EXPECT_TRUE(m_doc.ReadElementArea(999).Bytes().empty());

    m_harness.Velmora().Delete(1, &n);
    EXPECT_FALSE(m_doc.WriteElementBytes(n, 0, run));
    EXPECT_TRUE(m_doc.ReadElementArea(n).Bytes().empty());
}

TEST_F(DocumentControlTest, ARecordWrittenInACommandIsTakenBackByUndo) {
    const std::int32_t n = AddLineOnLayer(0);
    ASSERT_TRUE(m_doc.WriteElementBytes(n, 0, Bytes{1, 2, 3, 4}));
    VelmoraAccess& vm = m_harness.Velmora();
    vm.BeginCmd();
    ASSERT_TRUE(m_doc.WriteElementBytes(n, 2, Bytes{9, 9, 9, 9, 9}));
    EXPECT_EQ(m_doc.ReadElementArea(n).Bytes(), (Bytes{1, 2, 9, 9, 9, 9, 9}));
    vm.BeginCmd();
    ASSERT_EQ(vm.Undo(), 1);
    // The earlier version comes back (under the number the drawing kept it at).
    const std::vector<std::int32_t> live = m_doc.DrawElements();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(m_doc.ReadElementArea(live[0]).Bytes(), (Bytes{1, 2, 3, 4}));
}

TEST(ViewFormDocumentTest, TheViewFormIsTheCurrentDocumentWhileItLives) {
    {
        takeofftest::CommandHarness h;
        ASSERT_EQ(CurrentDocument(), &h.View().Document());
        const std::int32_t n = h.AddLine(0, 0, 10, 0);
        ASSERT_TRUE(CurrentDocument()->WriteElementBytes(n, 0, Bytes{5, 6}));
        EXPECT_EQ(h.Control().GetDrawElement(n)->GetUserAreaInt(0), 0x0605);
    }
    EXPECT_EQ(CurrentDocument(), nullptr);
}

} // namespace
} // namespace documenttest
