// The element object as a host uses it: the user-area rules step by step, the edit protocol
// (number kept, undo, part instances relinked, refused writes that change nothing), attributes,
// geometry by type with the count-and-size rule, children of composites, objects that outlive
// their drawing or control, and calls by name and dispatch identifier.
#include "ControlTestSupport.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "model/CArcElement.h"
#include "model/CBitmapElement.h"
#include "model/CDimensionElement.h"
#include "model/CHatchElement.h"
#include "model/CLineElement.h"
#include "model/CPaintElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPolylineElement.h"
#include "model/CSplineElement.h"
#include "model/CUserAreaRecord.h"

#include "platform/text/Cp932.h"

#include "geometry/ElementTransform.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using automation::False;
using automation::True;

// Gives each test a new control with an empty drawing. Elements go in through Add(), are inspected
// in the model through Db(), and are seen as a host sees them through Object(). GoogleTest builds
// a new fixture per test, so a test's first element has number 1.
class ElementObjectTest : public ::testing::Test {
protected:
    void SetUp() override { controltest::EnsureApplication(); }

    // Adds an element in the current command; its number.
    std::int32_t Add(std::unique_ptr<CDrawElement> element) {
        // The settings are current only while the element is added. The element itself was built
        // by the caller before this scope opened, so a type that reads the settings in its
        // constructor needs a scope of its own around the construction, as the dimension test has.
        const DrawSettingsScope scope(&Internals(*m_Control).Settings());
        Internals(*m_Control).Database().AddElement(std::move(element));
        // The new element goes to the end and numbers count from 1, so the count is its number.
        // Old versions kept for undo are in the count too, which keeps this right after edits.
        return Internals(*m_Control).Database().GetCount();
    }
    std::int32_t AddLine(double x) { return Add(std::make_unique<CLineElement>(x, 0, x + 5, 0)); }
    CDrawDatabase& Db() { return Internals(*m_Control).Database(); }
    std::shared_ptr<DrawElement> Object(std::int32_t number) {
        return m_Control->GetDrawElement(number);
    }

    // Held by pointer so that a test can destroy the control while it still holds element objects.
    // Db(), Add() and Object() dereference it, so none of them may be called after a reset.
    std::unique_ptr<CVelmoraCtrl> m_Control = std::make_unique<CVelmoraCtrl>();
};

// The steps run in order against the same element, so each expected size is the outcome of the
// steps before it. A step added, removed or moved can change the sizes expected further down.
TEST_F(ElementObjectTest, UserAreaRulesStepByStep) {
    // One element, one sequence of requests: each step gives its result and the area's size
    // afterwards. Values are little-endian and unaligned; growth is to exactly the value's end,
    // zero-filled; reads outside give zeros.
    const std::int32_t max = CUserAreaRecord::MaxGrowSize;
    auto e = Object(AddLine(0));
    ASSERT_NE(e, nullptr);
    const QString room = QString::fromUtf16(u"洋室");
    struct Step {
        const char* what;
        std::function<double(DrawElement&)> call;
        double result;
        std::int32_t size;
    };
    // The sizes follow from position plus length: an int of 2 bytes at 10 ends at 12, a double of
    // 8 at 63 ends at 71, a single of 4 at 70 ends at 74, and "ab" with its NUL at 90 ends at 93.
    // A write that ends inside the area, like the long at 1, leaves the size as it is, and so does
    // a refused one.
    const std::vector<Step> steps = {
        {"read int, no record", [](DrawElement& d) { return d.GetUserAreaInt(0); }, 0, 0},
        {"read str, no record", [](DrawElement& d) { return d.GetUserAreaStr(0).size(); }, 0, 0},
        {"clear, no record", [](DrawElement& d) { return d.ClearUserArea(); }, False, 0},
        {"int 5 at 10", [](DrawElement& d) { return d.SetUserAreaInt(10, 5); }, True, 12},
        {"gap reads zero",
         [](DrawElement& d) {
             // The three reads cover bytes 0 to 3, 4 to 7 and 8 to 9, the whole gap before the
             // value at 10. Joined by OR they give zero only if every byte is zero, which a sum
             // would not prove.
             return d.GetUserAreaLong(0) | d.GetUserAreaLong(4) | d.GetUserAreaInt(8);
         },
         0, 12},
        {"int 5 read back", [](DrawElement& d) { return d.GetUserAreaInt(10); }, 5, 12},
        {"int ending past the area", [](DrawElement& d) { return d.GetUserAreaInt(11); }, 0, 12},
        {"long at 1, unaligned", [](DrawElement& d) { return d.SetUserAreaLong(1, 0x04030201); },
         True, 12},
        {"little-endian bytes", [](DrawElement& d) { return d.GetUserAreaInt(2); }, 0x0302, 12},
        {"long at size - 3", [](DrawElement& d) { return d.GetUserAreaLong(9); }, 0, 12},
        {"double at 63", [](DrawElement& d) { return d.SetUserAreaDouble(63, -1234.5678); }, True,
         71},
        {"double read back", [](DrawElement& d) { return d.GetUserAreaDouble(63); }, -1234.5678,
         71},
        {"bytes 12..62 zero",
         [](DrawElement& d) { return d.GetUserAreaDouble(12) + d.GetUserAreaDouble(55); }, 0, 71},
        {"single at 70 grows by 3", [](DrawElement& d) { return d.SetUserAreaSingle(70, 0.75f); },
         True, 74},
        {"single read back", [](DrawElement& d) { return d.GetUserAreaSingle(70); }, 0.75, 74},
        {"single outside", [](DrawElement& d) { return d.GetUserAreaSingle(71); }, 0, 74},
        {"str at 80: 4 bytes and NUL", [&](DrawElement& d) { return d.SetUserAreaStr(80, room); },
         True, 85},
        {"str's NUL byte", [](DrawElement& d) { return d.GetUserAreaInt(83) & 0xFF00; }, 0, 85},
        {"str read back", [&](DrawElement& d) { return d.GetUserAreaStr(80) == room; }, 1, 85},
        {"str inside the text", [&](DrawElement& d) { return d.GetUserAreaStr(82).size(); }, 1, 85},
        {"str with no NUL before the end",
         [](DrawElement& d) {
             // Two bytes at 83 replace the last byte of the text and its NUL at 84. The write ends
             // at 85, so the area does not grow and no NUL is left from 80 to the end; the read
             // then gives an empty string and not the bytes it found.
             d.SetUserAreaInt(83, 0x4141);
             return d.GetUserAreaStr(80).size();
         },
         0, 85},
        {"str past the area", [](DrawElement& d) { return d.GetUserAreaStr(85).size(); }, 0, 85},
        {"str cut at its NUL",
         [](DrawElement& d) { return d.SetUserAreaStr(90, QString::fromUtf16(u"ab\0cd", 5)); },
         True, 93},
        {"empty str is one NUL", [](DrawElement& d) { return d.SetUserAreaStr(93, QString()); },
         True, 94},
        {"negative position", [](DrawElement& d) { return d.SetUserAreaInt(-1, 1); }, False, 94},
        {"negative read", [](DrawElement& d) { return d.GetUserAreaDouble(-8); }, 0, 94},
        {"past 32 bits", [](DrawElement& d) { return d.SetUserAreaLong(0x7FFFFFFE, 1); }, False,
         94},
        {"far past the record",
         [](DrawElement& d) { return d.SetUserAreaDouble(2'000'000'000, 1.0); }, False, 94},
        {"str ending past the bound",
         [&](DrawElement& d) { return d.SetUserAreaStr(max - 2, room); }, False, 94},
        {"int ending at the bound", [&](DrawElement& d) { return d.SetUserAreaInt(max - 2, 7); },
         True, max},
        {"clear", [](DrawElement& d) { return d.ClearUserArea(); }, True, 0},
        {"clear an empty record", [](DrawElement& d) { return d.ClearUserArea(); }, True, 0},
        {"read after clear", [](DrawElement& d) { return d.GetUserAreaInt(10); }, 0, 0},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.call(*e), step.result) << step.what;
        EXPECT_EQ(e->GetUserAreaSize(), step.size) << step.what;
    }
    EXPECT_EQ(Db().GetCount(), 1); // the current command's element changed in place
}

// The text mixes one-byte characters (spaces and half-width kana) with two-byte ones, among them a
// last sign whose second byte in CP932 is 0x5C, the backslash. Code that handled the string byte
// by byte as plain ASCII could damage it.
TEST_F(ElementObjectTest, UserAreaStringsAreStoredInCp932) {
    auto e = Object(AddLine(0));
    const std::u16string text = u"①㎡ ｶﾅ 表";
    ASSERT_EQ(e->SetUserAreaStr(4, QString::fromStdU16String(text)), True);
    const CUserAreaRecord* area = Db().GetElement(ElementNumber{1})->GetUserArea();
    ASSERT_NE(area, nullptr);
    // Ten bytes here: 2 + 2 for the first two signs, 1 for the space, 1 + 1 for the kana, 1 for
    // the space and 2 for the last sign. Stored from position 4 with a NUL, they make an area of 4
    // + 10 + 1 = 15 bytes.
    const std::string bytes = cp932::FromWide(text);
    EXPECT_EQ(area->GetSize(), 4 + static_cast<std::int32_t>(bytes.size()) + 1);
    EXPECT_EQ(std::memcmp(area->GetData() + 4, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(e->GetUserAreaStr(4).toStdU16String(), text);
}

TEST_F(ElementObjectTest, WritingAnEarlierCommandsElementKeepsItsNumberAndUndoes) {
    const std::int32_t line = AddLine(0);
    auto e = Object(line);
    ASSERT_EQ(e->SetUserAreaInt(0, 11), True);
    Db().BeginCmd();

    // Refused writes run no edit protocol: nothing is copied.
    EXPECT_EQ(e->SetUserAreaInt(-2, 1), False);
    EXPECT_EQ(e->SetUserAreaInt(CUserAreaRecord::MaxGrowSize, 1), False);
    EXPECT_EQ(e->SetAttr(32, 0, 0, 0), False);
    EXPECT_EQ(Db().GetCount(), 1);

    ASSERT_EQ(e->SetUserAreaInt(0, 22), True);
    EXPECT_EQ(Db().GetCount(), 2); // the old version kept, deleted, for undo
    EXPECT_EQ(e->GetElmNo(), line);
    EXPECT_EQ(Object(line)->GetUserAreaInt(0), 22);
    // Further writes in the same command change the copy in place.
    ASSERT_EQ(e->SetUserAreaDouble(2, 0.5), True);
    ASSERT_EQ(e->SetTag(9), True);
    EXPECT_EQ(Db().GetCount(), 2);
    Db().BeginCmd();

    ASSERT_EQ(Db().Undo(), 1);
    auto all = m_Control->GetDrawElements();
    ASSERT_EQ(all->GetCount(), 1);
    auto restored = all->GetItem(0);
    EXPECT_EQ(restored->GetUserAreaInt(0), 11);
    // The double at 2 had grown the area to 10 bytes; undo brings back the earlier version whole,
    // with its 2 bytes and its tag of 0.
    EXPECT_EQ(restored->GetUserAreaSize(), 2);
    EXPECT_EQ(restored->GetTag(), 0);
    // The object of the undone version reads it still, but may not write it.
    EXPECT_EQ(e->GetUserAreaInt(0), 22);
    EXPECT_EQ(e->SetUserAreaInt(0, 33), False);
    EXPECT_EQ(e->ClearUserArea(), False);
}

// The numbers run in order: the old definition 1, its instance 2, the new definition 3, and the
// re-created instance 4, which is why the instance is looked for at newDef + 1.
TEST_F(ElementObjectTest, WritingAPartDefinitionRelinksItsInstances) {
    const double bx[] = {0.0};
    const double by[] = {0.0};
    auto makeDefinition = [&] {
        auto definition = std::make_unique<CPartDefElement>("door", 1, bx, by);
        definition->AddChild(std::make_unique<CLineElement>(0, 0, 10, 0));
        return definition;
    };
    const std::int32_t oldDef = Add(makeDefinition());
    auto* def = static_cast<CPartDefElement*>(Db().GetElement(ElementNumber{oldDef}));
    const std::int32_t instance =
        Add(std::make_unique<CPartElement>(def, "DOOR", 5, 5, ElementTransform{}));
    Db().BeginCmd();

    // A definition is never copied, so one of an earlier command cannot be written.
    EXPECT_EQ(Object(oldDef)->SetUserAreaInt(0, 1), False);
    EXPECT_EQ(Db().GetCount(), 2);

    // A definition of this command (the part redefined) takes the instances over when written;
    // the instance of the earlier command is re-created under a new number.
    const std::int32_t newDef = Add(makeDefinition());
    ASSERT_EQ(Object(newDef)->SetUserAreaStr(0, "v2"), True);
    EXPECT_EQ(Db().GetElement(ElementNumber{instance}), nullptr);
    auto* part = static_cast<CPartElement*>(Db().GetElement(ElementNumber{newDef + 1}));
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->GetType(), ElementType::Part);
    EXPECT_EQ(part->GetPartDef(), Db().GetElement(ElementNumber{newDef}));
    Db().BeginCmd();
    ASSERT_EQ(Db().Undo(), 1);
    EXPECT_EQ(static_cast<CPartElement*>(Db().GetElement(ElementNumber{instance}))->GetPartDef(),
              def);
}

TEST_F(ElementObjectTest, AttributesVisibilityAndTheNoChangeRule) {
    const std::int32_t line = AddLine(0);
    {
        auto e = Object(line);
        ASSERT_EQ(e->SetAttr2(5, 2, 3, 1.5, 7), True);
        e->SetVisible(False);
    }
    Db().BeginCmd();
    auto e = Object(line);
    std::int16_t color = -1, type = -1, width = -1, layer = -1;
    double factor = 0;
    ASSERT_EQ(e->GetAttr(color, type, width, factor, layer), True);
    EXPECT_EQ(color, 5); // the hidden bit is not part of the colour
    EXPECT_EQ(type, 2);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(factor, 1.5);
    EXPECT_EQ(layer, 7);
    EXPECT_EQ(e->GetVisible(), False);

    struct Case {
        std::int16_t color, type, width, layer;
        automation::Bool result;
    };
    // Each row has one value that must be refused and leaves the others at 0: 32 for colour and
    // type, 256 for width and layer, and -1 for the colour. The count of 1 checked after the loop
    // also shows that no row caused a copy.
    const Case refused[] = {{32, 0, 0, 0, False},
                            {-1, 0, 0, 0, False},
                            {0, 32, 0, 0, False},
                            {0, 0, 256, 0, False},
                            {0, 0, 0, 256, False}};
    for (const Case& c : refused) {
        EXPECT_EQ(e->SetAttr(c.color, c.type, c.width, c.layer), c.result);
    }
    e->SetVisible(False); // hidden already: no copy, no undo step
    EXPECT_EQ(Db().GetCount(), 1);
    EXPECT_EQ(e->SetAttr(5, 2, 3, 7), True); // unchanged values: no copy
    // A factor that differs by 1e-8 counts as unchanged, so a host that writes back a slightly
    // rounded value makes no undo step.
    EXPECT_EQ(e->SetAttr2(5, 2, 3, 1.5 + 1e-8, 7), True);
    EXPECT_EQ(Db().GetCount(), 1);
    EXPECT_EQ(e->SetAttr(6, 2, 3, 7), True);
    EXPECT_EQ(Db().GetCount(), 2);
    e->GetAttr(color, type, width, factor, layer);
    EXPECT_EQ(color, 6);
    EXPECT_EQ(e->GetVisible(), False); // recolouring keeps it hidden
    EXPECT_EQ(factor, 1.5);
}

TEST_F(ElementObjectTest, HatchStrokesFollowTheHatchsAttributes) {
    auto hatch = std::make_unique<CHatchElement>();
    auto stroke = std::make_unique<CLineElement>(0, 0, 1, 0);
    stroke->SetColor(0x83); // a hidden stroke stays hidden
    hatch->AddChild(std::move(stroke));
    auto edge = std::make_unique<CLineElement>(0, 0, 1, 0);
    edge->SetColor(ElementNeverDrawn);
    edge->SetLayer(9);
    hatch->AddChild(std::move(edge));
    const std::int32_t number = Add(std::move(hatch));
    ASSERT_EQ(Object(number)->SetAttr(6, 1, 2, 4), True);

    const auto* changed = static_cast<const CHatchElement*>(Db().GetElement(ElementNumber{number}));
    CDrawElement* child = nullptr;
    changed->GetChild(0, &child);
    // The stroke was 0x83, the hidden bit 0x80 with colour 3. The new colour 6 replaces the low
    // part and the bit stays: 0x80 | 6 = 0x86.
    EXPECT_EQ(child->GetColor(), 0x86);
    EXPECT_EQ(child->GetLineType(), 1);
    EXPECT_EQ(child->GetLineWidth(), 2);
    EXPECT_EQ(child->GetLayer(), 4);
    changed->GetChild(1, &child);
    EXPECT_EQ(child->GetColor(), ElementNeverDrawn); // the invisible boundary is left alone
    EXPECT_EQ(child->GetLayer(), 9);
}

TEST_F(ElementObjectTest, GeometryGettersAnswerTheirTypeOnly) {
    const double xs[] = {0, 10, 20, 30, 40};
    const double ys[] = {0, 5, 0, 5, 0};
    const std::int32_t poly = Add(std::make_unique<CPolylineElement>(5, xs, ys));
    const std::int32_t arc = Add(std::make_unique<CArcElement>(1, 2, 3, 0.0, 1.5707963267948966));
    auto p = Object(poly);
    std::int16_t count = -1;
    // Room for three points while 2 is passed as the size: the third slot stays at -1 unless the
    // getter writes past the size. The count is still the full 5, which tells a host how much room
    // it needs.
    double gx[3] = {-1, -1, -1}, gy[3] = {-1, -1, -1};
    ASSERT_EQ(p->GetPolyData(count, 2, gx, gy), True);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(gx[1], 10);
    EXPECT_EQ(gy[1], 5);
    EXPECT_EQ(gx[2], -1); // only nSize points written

    double x = -1, y = -1, r = -1, sa = -1, ea = -1;
    EXPECT_EQ(p->GetArcData(x, y, r, sa, ea), False);
    EXPECT_EQ(x, -1); // outputs untouched
    ASSERT_EQ(Object(arc)->GetArcData(x, y, r, sa, ea), True);
    // The arc was made with an end angle of pi/2 radians; the getter answers in degrees.
    EXPECT_DOUBLE_EQ(ea, 90.0);
    EXPECT_EQ(Object(arc)->GetPolyData(count, 2, gx, gy), False);
    EXPECT_EQ(p->GetCompElements(), nullptr);

    double x1, y1, x2, y2;
    ASSERT_EQ(p->GetArea(x1, y1, x2, y2), True);
    EXPECT_EQ(x2, 40);
    // Turned by 90 degrees, a point (x, y) goes to (-y, x), and the move adds 100 to x. The
    // polyline spans x 0 to 40 and y 0 to 5, so the moved box spans x 95 to 100 and y 0 to 40.
    ASSERT_EQ(p->GetMtArea(0, 0, 90, 1, 1, False, 100, 0, x1, y1, x2, y2), True);
    EXPECT_NEAR(x1, 95, 1e-9);
    EXPECT_NEAR(y2, 40, 1e-9);
}

TEST_F(ElementObjectTest, ChildrenOfACompositeAnswerForThemselves) {
    const double bx[] = {0.0};
    const double by[] = {0.0};
    auto definition = std::make_unique<CPartDefElement>("WINDOW", 1, bx, by);
    definition->AddChild(std::make_unique<CLineElement>(0, 0, 10, 0));
    definition->AddChild(std::make_unique<CArcElement>(0, 0, 4, 0.0, 1.0));
    const std::int32_t number = Add(std::move(definition));
    // Puts the definition into an earlier command. A write to the definition itself would now be
    // refused, which makes the accepted write to its child below a real check of the in-place
    // rule.
    Db().BeginCmd();

    auto children = Object(number)->GetCompElements();
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(children->GetCount(), 2);
    auto arc = children->GetItem(1);
    EXPECT_EQ(arc->GetType(), ElementType::Arc);
    EXPECT_EQ(arc->GetElmNo(), 2); // its position, counted from 1
    double x, y, r, sa, ea;
    EXPECT_EQ(arc->GetArcData(x, y, r, sa, ea), True);
    EXPECT_EQ(r, 4);
    EXPECT_EQ(arc->GetSelected(), False);
    EXPECT_EQ(arc->GetZOrder(), -1);
    EXPECT_EQ(arc->SetTag(5), True);
    EXPECT_EQ(arc->GetTag(), 0); // children keep their tags
    // A child's user area changes in place: no copy of the definition.
    EXPECT_EQ(arc->SetUserAreaInt(0, 3), True);
    EXPECT_EQ(arc->GetUserAreaInt(0), 3);
    EXPECT_EQ(Db().GetCount(), 1);
}

TEST_F(ElementObjectTest, PartDataGivesThePlacementAndTheBasePointUsed) {
    // Base points (0, 0), (10, 0), (10, 5); the instance placed by base point 2 at (100, 100),
    // turned 90 degrees, scaled 2 and mirrored.
    const double bx[] = {0, 10, 10};
    const double by[] = {0, 0, 5};
    const std::int32_t defNumber = Add(std::make_unique<CPartDefElement>("desk", 3, bx, by));
    auto* def = static_cast<CPartDefElement*>(Db().GetElement(ElementNumber{defNumber}));
    ElementTransform placement;
    // Takes base point (10, 5) to (100, 100) with a turn of pi/2 radians. The model works in
    // radians, while the getter below answers 90 degrees.
    GeomMakeTransform(GeomPoint{10, 5}, 1.5707963267948966, 2, 2, 1, GeomPoint{100, 100},
                      &placement);
    auto part = Object(Add(std::make_unique<CPartElement>(def, "desk", 100, 100, placement)));

    QString name;
    std::int16_t pos = -1, count = -1;
    double xs[10] = {}, ys[10] = {};
    double scale = 0, angle = 0;
    automation::Bool mirrored = False;
    ASSERT_EQ(part->GetPartData(name, pos, count, xs, ys, scale, angle, mirrored), True);
    EXPECT_EQ(name, "DESK");
    EXPECT_EQ(count, 3);
    // Counted from 0: the base point at index 2 is the one that falls on the placement point (100,
    // 100).
    EXPECT_EQ(pos, 2);
    EXPECT_NEAR(xs[2], 100, 1e-9);
    EXPECT_NEAR(ys[2], 100, 1e-9);
    EXPECT_NEAR(scale, 2, 1e-9);
    EXPECT_NEAR(angle, 90, 1e-9);
    EXPECT_EQ(mirrored, True);
    // Base points 0 and 1 lie 10 apart in the definition and 20 apart once scaled by 2. A distance
    // does not depend on the turn or the mirroring, so it checks the scale alone.
    EXPECT_NEAR(GeomDistance2P(xs[0], ys[0], xs[1], ys[1]), 20, 1e-9);

    ASSERT_EQ(Object(defNumber)->GetPartDefData(name, count, xs, ys), True);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(xs[2], 10);
    EXPECT_EQ(part->GetPartDefData(name, count, xs, ys), False);
}

TEST_F(ElementObjectTest, DimensionTextIsComposedFromTextAndTolerances) {
    struct Case {
        const char* text;
        const char* tole1;
        const char* tole2;
        const char* after;
        const char* expected;
    };
    // Lines are joined by CR LF. A second tolerance without a first keeps an empty line in the
    // first one's place, giving "100\r\n\r\n-0.1", so the two can be told apart. The trailing
    // string needs its leading tab: "\tmm" adds a line, while "mm" without a tab and a tab with
    // nothing behind it add none.
    const Case cases[] = {
        {"100", "", "", "", "100"},
        {"100", "+0.1", "", "", "100\r\n+0.1"},
        {"100", "", "-0.1", "", "100\r\n\r\n-0.1"},
        {"100", "+0.1", "-0.1", "\tmm", "100\r\n+0.1\r\n-0.1\r\nmm"},
        {"100", "", "", "\tmm", "100\r\nmm"},
        {"100", "", "", "\t", "100"},
        {"100", "", "", "mm", "100"},
        {"", "", "", "\tmm", ""}, // no text of its own: its (here no) text children
    };
    const double base[8] = {0, 0, 100, 0, 0, 0, 0, 0};
    const double dspX[] = {50};
    const double dspY[] = {10};
    // The dimension takes the drawing state's style when it is made.
    const DrawSettingsScope scope(&Internals(*m_Control).Settings());
    for (const Case& c : cases) {
        Internals(*m_Control).Settings().m_Dim.m_ToleStr1 = c.tole1;
        Internals(*m_Control).Settings().m_Dim.m_ToleStr2 = c.tole2;
        Internals(*m_Control).Settings().m_Dim.m_AfterStr = c.after;
        auto dim = Object(Add(std::make_unique<CDimensionElement>(0, base, 1, dspX, dspY, 0,
                                                                  nullptr, nullptr, c.text, 0, 0)));
        std::int16_t type = -1, defCount = -1, dspCount = -1;
        double defXs[4] = {}, defYs[4] = {}, dspXs[4] = {}, dspYs[4] = {};
        QString text;
        ASSERT_EQ(
            dim->GetLenDimData(type, defCount, 4, defXs, defYs, dspCount, 4, dspXs, dspYs, text),
            True);
        EXPECT_EQ(text, QString(c.expected)) << c.expected;
        EXPECT_EQ(type, 1);
        EXPECT_EQ(defCount, 2);
        EXPECT_EQ(defXs[1], 100);
        EXPECT_EQ(dspCount, 1);
        EXPECT_EQ(dspYs[0], 10);
    }
    auto dim = Object(Db().GetCount());
    std::int16_t type = -1, defCount = -1, dspCount = -1;
    double xs[1] = {-1}, ys[1] = {-1}, cx = -1, cy, r;
    QString text;
    ASSERT_EQ(dim->GetLenDimData2(type, defCount, 1, xs, ys, dspCount, 1, xs, ys, text), True);
    // The same dimension answers type 1 with two points through GetLenDimData, 11 with three
    // points here, and 0 through GetDimData, so type values from different getters must not be
    // compared.
    EXPECT_EQ(type, 11);
    EXPECT_EQ(defCount, 3); // counted in full, filled up to the size
    EXPECT_EQ(dspCount, 0);
    EXPECT_EQ(dim->GetRadDimData(type, cx, cy, r, defCount, 1, xs, ys, dspCount, 1, xs, ys, text),
              False);
    EXPECT_EQ(cx, -1);
    ASSERT_EQ(dim->GetDimData(type), True);
    EXPECT_EQ(type, 0);
}

TEST_F(ElementObjectTest, KnotSplinesAreSampledFourPointsPerSpan) {
    // Degree 2, five control points, knots with one repeated inner knot: two spans remain.
    const double knots[] = {0, 0, 0, 1, 1, 2, 2, 2};
    // Five control points of degree 2 need 5 + 2 + 1 = 8 knots. The inner range runs over 0, 1, 1,
    // 2, so the span between the equal knots has no length and gives no points; the other two give
    // four each, 8 in all.
    const GeomPoint controls[] = {{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}};
    auto spline = Object(
        Add(std::make_unique<CSplineElement>(2, 8, knots, 5, controls, 0, nullptr, nullptr)));
    std::int16_t count = -1;
    double xs[8] = {}, ys[8] = {};
    xs[5] = -1;
    ASSERT_EQ(spline->GetSplineData(count, 5, xs, ys), True);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(xs[5], -1); // only the size written
    ASSERT_EQ(spline->GetSplineData(count, 8, xs, ys), True);
    EXPECT_NEAR(xs[0], 0, 1e-9);
    EXPECT_NEAR(xs[7], 40, 1e-9);
    // Samples 0 to 3 belong to the first span and 4 to 7 to the second. Both include their ends,
    // so the point at knot 1 is there twice, and a host that joins the samples gets one segment of
    // no length.
    EXPECT_NEAR(xs[3], xs[4], 1e-9); // one span ends where the next starts
    // The segment count is 3, one more than the spans sampled: it matches the knot intervals with
    // the empty one included, so 4 times this count is not the number of points.
    EXPECT_EQ(spline->GetSegCount(), 3);
}

TEST_F(ElementObjectTest, BitmapFileIsTheStoredImageBehindAFileHeader) {
    // A 1 x 1 24-bit image: the 40-byte info header and one padded pixel row.
    std::vector<std::uint8_t> dib(44, 0);
    // The fields are little-endian and small, so setting the low byte of each is enough: header
    // size 40, width 1, height 1, one plane, 24 bits per pixel.
    dib[0] = 40;
    dib[4] = 1;
    dib[8] = 1;
    dib[12] = 1;
    dib[14] = 24;
    dib[40] = 0x30; // blue
    dib[41] = 0x20; // green
    dib[42] = 0x10; // red
    auto bitmap = Object(Add(std::make_unique<CBitmapElement>(
        1, GeomPoint{0, 0}, GeomPoint{10, 0}, GeomPoint{10, 10}, 44, 40, dib.data())));
    const QString path = QDir::temp().filePath("velmora_element_bitmap_test.bmp");
    ASSERT_EQ(bitmap->MakeBitmapFile(path), True);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // The file header takes 14 bytes: 14 + 44 = 58 for the file size at offset 2, and 14 + 40 = 54
    // for the start of the pixels at offset 10.
    ASSERT_EQ(bytes.size(), 58);
    EXPECT_EQ(bytes.left(2), "BM");
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[2]), 58);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[10]), 54);
    // Read by Qt's own loader, which is independent of the control's writer. The pixel proves the
    // byte order: stored blue first as 30 20 10, it comes out as red 0x10, green 0x20, blue 0x30.
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(0, 0), qRgb(0x10, 0x20, 0x30));
    QFile::remove(path);
    EXPECT_EQ(Object(AddLine(0))->MakeBitmapFile(path), False);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ElementObjectTest, PaintColourIsStoredEvenWhenRefused) {
    const GeomPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::int32_t paint = Add(std::make_unique<CPaintElement>(square, 0x00FF00u));
    auto e = Object(paint);
    std::int32_t color = -1;
    ASSERT_EQ(e->GetPaintColor(color), True);
    EXPECT_EQ(color, 0x00FF00);
    // Here False does not mean that nothing happened: the colour 0 is stored all the same. Code
    // that relies on refused writes changing nothing must treat this member as an exception.
    EXPECT_EQ(e->SetPaintColor(0), False);
    e->GetPaintColor(color);
    EXPECT_EQ(color, 0);
    EXPECT_EQ(Object(AddLine(0))->SetPaintColor(5), False);
}

TEST_F(ElementObjectTest, ObjectsOutliveTheirDrawingAndTheirControl) {
    AddLine(0);
    AddLine(10);
    const std::int32_t third = AddLine(20);
    auto held = Object(third);
    ASSERT_EQ(held->SetUserAreaInt(0, 1), True);
    Db().BeginCmd();
    const std::int32_t deletedNumber[] = {1};
    Db().Delete(deletedNumber);

    // Compression renumbers: the held slot no longer names the element it named.
    Db().Compress();
    // A type of 0 is how an object says that its element is gone; its reads then give zeros and
    // its writes are refused.
    EXPECT_EQ(held->GetType(), 0);
    EXPECT_EQ(held->GetUserAreaInt(0), 0);
    EXPECT_EQ(held->SetUserAreaInt(0, 2), False);

    auto again = Object(2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetUserAreaInt(0), 1);
    Db().Clear();
    EXPECT_EQ(again->GetElmNo(), 0);
    EXPECT_EQ(again->SetTag(1), False);
    EXPECT_EQ(Object(1), nullptr);

    auto last = Object(AddLine(0));
    auto collection = m_Control->GetDrawElements();
    m_Control.reset();
    EXPECT_EQ(last->GetType(), 0);
    EXPECT_EQ(last->SetUserAreaStr(0, "x"), False);
    EXPECT_EQ(last->GetUserAreaStr(0), QString());
    EXPECT_EQ(last->GetCompElements(), nullptr);
    // The collection still gives the count it had, but its items can no longer be reached, so a
    // host looping over it must expect null.
    EXPECT_EQ(collection->GetCount(), 1);
    EXPECT_EQ(collection->GetItem(0), nullptr);
    EXPECT_EQ(collection->GetLayerElements(0), nullptr);
}

TEST_F(ElementObjectTest, MembersAnswerByNameAndDispatchIdentifier) {
    const std::int32_t line = AddLine(3);
    // The control hands out the object as a dispatch value.
    std::vector<automation::Variant> args = {automation::Variant::I4(line)};
    automation::Variant object;
    ASSERT_EQ(automation::Invoke(*m_Control, "DrawElement", automation::MemberKind::PropertyGet,
                                 args, object),
              automation::S_Ok);
    ASSERT_EQ(object.Type(), automation::VarType::Dispatch);
    automation::DispatchObject& e = *object.AsObject();
    const automation::DispatchTable& table = e.GetDispatchTable();

    // The identifiers hosts call by.
    EXPECT_EQ(table.GetIdOfName("ElmNo"), 3);
    // Asked for in lower case although the member is listed as "Type": names are matched without
    // regard to case.
    EXPECT_EQ(table.GetIdOfName("type"), 2);
    automation::Variant result;
    ASSERT_EQ(table.Invoke(e, 3, automation::MemberKind::PropertyGet, {}, result),
              automation::S_Ok);
    EXPECT_EQ(result, automation::Variant::I4(line));

    std::vector<automation::Variant> set = {automation::Variant::I4(2),
                                            automation::Variant::BStr(u"和室")};
    ASSERT_EQ(automation::Invoke(e, "SetUserAreaStr", automation::MemberKind::Method, set, result),
              automation::S_Ok);
    // Automation's True is -1, all bits set, and not 1.
    EXPECT_EQ(result, automation::Variant::Boolean(-1));
    std::vector<automation::Variant> get = {automation::Variant::I4(2)};
    ASSERT_EQ(automation::Invoke(e, "GetUserAreaStr", automation::MemberKind::Method, get, result),
              automation::S_Ok);
    EXPECT_EQ(result, automation::Variant::BStr(u"和室"));

    // The four arguments are outputs: Invoke writes the end points back into the vector, x1 in
    // out[0] and x2 in out[2]. AddLine(3) gives 3 and 3 + 5 = 8.
    std::vector<automation::Variant> out = {automation::Variant::R8(0), automation::Variant::R8(0),
                                            automation::Variant::R8(0), automation::Variant::R8(0)};
    ASSERT_EQ(automation::Invoke(e, "GetLineData", automation::MemberKind::Method, out, result),
              automation::S_Ok);
    EXPECT_EQ(out[0], automation::Variant::R8(3));
    EXPECT_EQ(out[2], automation::Variant::R8(8));

    // Every member of the interface is in the table.
    const char* names[] = {"Selected",
                           "Type",
                           "ElmNo",
                           "Visible",
                           "GetAttr",
                           "SetAttr",
                           "SetAttr2",
                           "SetElmAttr",
                           "GetTag",
                           "SetTag",
                           "GetGroup",
                           "GetGroupData",
                           "ZOrder",
                           "GetZOrder",
                           "SetUserAreaInt",
                           "GetUserAreaInt",
                           "SetUserAreaLong",
                           "GetUserAreaLong",
                           "SetUserAreaSingle",
                           "GetUserAreaSingle",
                           "SetUserAreaDouble",
                           "GetUserAreaDouble",
                           "SetUserAreaStr",
                           "GetUserAreaStr",
                           "ClearUserArea",
                           "GetUserAreaSize",
                           "GetPointData",
                           "GetLineData",
                           "GetCircleData",
                           "GetArcData",
                           "GetPolyData",
                           "GetEllipsData",
                           "GetEllipsArcData",
                           "GetBezierData",
                           "GetSplineData",
                           "GetSplineData2",
                           "GetSegCount",
                           "GetApproxLines",
                           "GetTextData",
                           "GetTextStringData",
                           "GetBitmapData",
                           "MakeBitmapFile",
                           "GetPaintColor",
                           "SetPaintColor",
                           "GetPartData",
                           "GetPartDefData",
                           "GetArea",
                           "GetMtArea",
                           "CompElements",
                           "GetDimData",
                           "GetLenDimData",
                           "GetLenDimData2",
                           "GetRadDimData",
                           "GetAngDimData",
                           "GetFilDimData"};
    for (const char* name : names) {
        EXPECT_NE(table.GetIdOfName(name), automation::DispIdUnknown) << name;
    }
    // Catches the opposite mistake to the loop: a member added to the table but not to this list
    // makes the sizes differ. A new member needs a name above, and another property with both a
    // get and a put adds one more to the sum.
    EXPECT_EQ(table.Members().size(), std::size(names) + 1); // Visible has a get and a put
}

} // namespace
