// Picking with hidden elements shown, the select-mode stack (nested picks give the user's mode
// back, an error inside a pick leaves nothing shown), picking an element of a type, chain
// ordering by touching ends, drawn lengths and the small view helpers.
#include "PickingFixture.h"

#include "document/DocumentControl.h"
#include "document/ElementError.h"
#include "document/RecordLayout.h"
#include "document/UserAreaBytes.h"
#include "document/mdlDevelopToolsPick.h"
#include "framework/StateScopes.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/CallBracket.h"
#include "automation/ControlInternals.h"
#include "model/CLineElement.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

using namespace mdlDevelopTools;

using PickingTest = pickingtest::PickingFixture;

// A control whose window selection fails, with three elements of which two are hidden.
class FailingPickControl final : public DocumentControl {
public:
    // Keyed by element number. The overrides read it with at(), so a call for a number other than
    // 1, 2 or 3 throws std::out_of_range instead of adding an entry.
    std::map<std::int32_t, bool> visible{{1, true}, {2, false}, {3, false}};
    // Starts at 1, not at the 0 the pick works in, so a mode that was never given back shows up as
    // 0 after the error.
    std::int16_t selectMode = 1;

    bool ElementExists(std::int32_t n) override { return visible.count(n) != 0; }
    // Type 2 is the type the test asks PickElementOfType for, so no element is ruled out by its
    // type.
    std::int16_t ElementType(std::int32_t) override { return 2; }
    std::int16_t ElementLayer(std::int32_t) override { return 0; }
    std::vector<std::int32_t> DrawElements() override { return {1, 2, 3}; }
    std::vector<std::int32_t> LayerElements(std::int16_t) override { return {}; }
    bool GetLineData(std::int32_t, double&, double&, double&, double&) override { return false; }
    std::u16string GroupNameOf(std::int32_t) override { return {}; }
    std::uint64_t ContentRevision() override { return 0; }
    bool GetElementAttr(std::int32_t, std::int16_t&, std::int16_t&, std::int16_t&,
                        std::int16_t&) override {
        return false;
    }
    bool SetElementAttr(std::int32_t, std::int16_t, std::int16_t, std::int16_t,
                        std::int16_t) override {
        return false;
    }
    std::vector<std::int32_t> MaskedElements(std::span<const std::int16_t>,
                                             std::span<const std::int16_t>) override {
        return {};
    }
    std::int32_t GroupElementNo(const std::u16string&) override { return 0; }
    void SetCurrentGroup(const std::u16string&) override {}
    // The attribute push and pop report success, so neither of them gives a caller cause to stop
    // before the pick throws.
    bool PushAttr() override { return true; }
    bool PopAttr() override { return true; }
    UserAreaBytes ReadElementArea(std::int32_t) override { return {}; }
    bool WriteElementBytes(std::int32_t, std::int32_t, std::span<const std::uint8_t>) override {
        return false;
    }
    UserAreaBytes ReadDrawingArea() override { return {}; }
    bool WriteDrawingBytes(std::int32_t, std::span<const std::uint8_t>) override { return false; }
    bool SetLayerNoInfo(std::int16_t, const std::u16string&, bool, bool, bool) override {
        return false;
    }
    bool GetLayerNoInfo(std::int16_t, std::u16string&, bool&, bool&, bool&) override {
        return false;
    }
    bool SetLayerNameInfo(const std::u16string&, bool, bool, bool) override { return false; }
    bool GetLayerNameInfo(const std::u16string&, std::int16_t&, bool&, bool&, bool&) override {
        return false;
    }
    std::u16string TextFont() override { return {}; }
    void SetLineAttributes(std::int16_t, std::int16_t, std::int16_t) override {}
    void SetLineColor(std::int16_t) override {}
    void SetTextAttributes(std::int16_t, std::int32_t, std::int32_t, const std::u16string&,
                           std::int16_t, std::int16_t) override {}
    void SetHatchInfo(const std::u16string&, const std::u16string&, double, double) override {}
    void ApplyViewSettings(const DrawingSettingsPlan&) override {}

    // From here on the overrides keep real state: mode and visibility stay readable after the
    // exception, which is how the test sees what was put back.
    std::int16_t GetSelectMode() override { return selectMode; }
    void SetSelectMode(std::int16_t mode) override { selectMode = mode; }
    bool GetElementVisible(std::int32_t n) override { return visible.at(n); }
    bool SetElementVisible(std::int32_t n, bool v) override {
        visible.at(n) = v;
        return true;
    }
    // Ignores its window and ends in the throw, so the caller can only restore modes and
    // visibility while the exception unwinds. The checks are EXPECT because gtest's ASSERT macros
    // need a function returning void.
    std::int32_t SelectInWindow(bool, double, double, double, double, bool) override {
        // Everything hidden must be on show while the pick runs.
        EXPECT_TRUE(visible.at(2) && visible.at(3));
        // Both callers in the test start from mode 1, so 0 here proves that the switch came before
        // the pick.
        EXPECT_EQ(selectMode, 0);
        throw std::runtime_error("pick failed");
    }
};

// The user's mode is 1 and the pick is asked for in mode 0, so the final mode check fails if the
// routine leaves its own mode behind.
TEST_F(PickingTest, HiddenElementsArePickedAndHiddenAgain) {
    const std::int32_t shown = Line(0, 0, 100, 0);
    const std::int32_t hidden = Line(0, 10, 100, 10);
    ASSERT_TRUE(Doc().SetElementVisible(hidden, false));
    Doc().SetSelectMode(1);

    // Without the routine a hidden element is not picked.
    EXPECT_EQ(Doc().SelectInWindow(false, -10, -10, 110, 20, false), 1);

    // The last argument is the select mode for this pick. The window covers y from -10 to 20 and
    // so takes both lines, at y = 0 and y = 10.
    EXPECT_EQ(mdlCommon::SelectWithHidden(Doc(), false, -10, -10, 110, 20, 0), 2);
    EXPECT_TRUE(Doc().GetElementVisible(shown));
    EXPECT_FALSE(Doc().GetElementVisible(hidden));
    EXPECT_EQ(Doc().GetSelectMode(), 1);
    // The hidden line stays in the selection although it is invisible again: hiding it afterwards
    // must not drop it from the result.
    EXPECT_EQ(Doc().SelectElements().size(), 2u);
}

// The last argument of SelectWithHidden decides whether the element mask counts: mode 1 honours
// it, mode 0 passes over it.
TEST_F(PickingTest, MaskedPickUsesTheElementMask) {
    Line(0, 0, 100, 0);
    const std::int32_t circle = m_harness.Control().AddCircle(50, 50, 10);
    // Type 3 is the circle. The line has type 2, so the mask leaves it out.
    const std::int16_t circles[] = {3};
    ElementMaskScope mask(m_harness.Control());
    mask.Set(ElementMaskScope::Types, circles);
    EXPECT_EQ(mdlCommon::SelectWithHidden(Doc(), false, -10, -10, 110, 70, 1), 1);
    EXPECT_EQ(Doc().SelectElements(), std::vector<std::int32_t>{circle});
    // The mask is still set here. The count goes from 1 to 2 only because mode 0 does not look at
    // it.
    EXPECT_EQ(mdlCommon::SelectWithHidden(Doc(), false, -10, -10, 110, 70, 0), 2);
}

// Elements 2 and 3 start hidden and element 1 visible, so the checks tell putting back the old
// visibility apart from hiding everything.
TEST_F(PickingTest, AnErrorInsideThePickLeavesNothingShownAndTheModeRestored) {
    FailingPickControl failing;
    EXPECT_THROW(mdlCommon::SelectWithHidden(failing, false, 0, 0, 1, 1, 0), std::runtime_error);
    EXPECT_TRUE(failing.visible.at(1));
    EXPECT_FALSE(failing.visible.at(2));
    EXPECT_FALSE(failing.visible.at(3));
    EXPECT_EQ(failing.selectMode, 1);
    // A save left on the stack would also reach TearDown, which expects a depth of 0.
    EXPECT_EQ(SavedSelectModeDepth(), 0u);

    // The same through the pick of a type, which saves the mode around the pick as well.
    SetCurrentDocument(&failing);
    // PickElementOfType takes no document and works on the current one, hence the switch. The
    // exception now passes through two levels that each have a mode to give back.
    EXPECT_THROW(PickElementOfType(u"x", 2, 0, 0, true), std::runtime_error);
    // The failing control is a local of this test, so the fixture's document must be current again
    // before it is destroyed. EXPECT_THROW does not end the test when it fails, so this line is
    // still reached.
    SetCurrentDocument(&Doc());
    EXPECT_EQ(failing.selectMode, 1);
    EXPECT_FALSE(failing.visible.at(2));
    EXPECT_EQ(SavedSelectModeDepth(), 0u);
}

// Saving pushes the current mode and switches to 0. From mode 1, two saves stack 1 and then 0; the
// first restore gives 0 and the second gives 1. A single saved value would be overwritten by the
// second save and lose the 1.
TEST_F(PickingTest, SavedSelectModesNest) {
    Doc().SetSelectMode(1);
    SaveSelectMode();
    EXPECT_EQ(Doc().GetSelectMode(), 0);
    SaveSelectMode();
    EXPECT_EQ(SavedSelectModeDepth(), 2u);
    RestoreSelectMode();
    EXPECT_EQ(Doc().GetSelectMode(), 0);
    RestoreSelectMode();
    EXPECT_EQ(Doc().GetSelectMode(), 1);
    // A restore with nothing saved changes nothing.
    RestoreSelectMode();
    EXPECT_EQ(Doc().GetSelectMode(), 1);
}

TEST_F(PickingTest, PickOfATypeKeepsTheUsersSelectMode) {
    const std::int32_t line = Line(0, 0, 100, 0);
    // The pick saves the mode and so does the pick with hidden elements inside it: the user's
    // mode comes back only when the saves are kept apart.
    Doc().SetSelectMode(1);
    // The last argument is the quiet flag. It is off here, so the empty message list below shows
    // that a successful pick opens no box.
    EXPECT_EQ(PickElementOfType(u"線を選択して下さい", 2, 50, 0, false), line);
    EXPECT_EQ(Doc().GetSelectMode(), 1);
    EXPECT_EQ(Doc().SelectElements(), std::vector<std::int32_t>{line});
    EXPECT_TRUE(m_harness.Dialogs().Messages().empty());
}

// A wide aperture (the cursor size of 環境設定) takes in the lines of a room beside the one
// clicked: the pick names the element nearest the click, not the first one drawn.
TEST_F(PickingTest, AWideAperturePicksTheElementNearestTheClick) {
    m_harness.Control().SetSelectAreaSize(200);
    // Drawn before the nearer line, so a pick that took the first element in drawing order would
    // answer this one at every click.
    const std::int32_t farLine = Line(0, 40, 100, 40);
    const std::int32_t nearLine = Line(0, 0, 100, 0);
    // Centre y -20 and radius 15 put the top of the arc at (50, -5).
    const std::int32_t arc = Arc(50, -20, 15, 0, 180);
    // The aperture at the click takes in all three.
    ASSERT_EQ(Doc().SelectInWindow(false, 50, 1, 50, 1, false), 3);
    // The probe above left three elements selected; each case has to start from an empty
    // selection.
    Doc().ClearSelect();
    struct Case {
        double x, y;
        std::vector<std::int16_t> types;
        std::int32_t picked;
    };
    const Case cases[] = {
        {50, 1, {2}, nearLine},
        {50, 38, {2}, farLine},
        {50, 1, {2, 4}, nearLine},
        {50, -6, {2, 4}, arc},  // 1 from the arc's top, 6 from the line
        {50, -6, {2}, nearLine}, // the arc is not of the type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << "," << c.y << ") " << c.types.size());
        EXPECT_EQ(PickNearestOfTypes(u"x", c.types, c.x, c.y, true), c.picked);
        Doc().ClearSelect();
    }
}

// Two ways to fail, each run loud and quiet: nothing within reach, and an element found but of the
// wrong type. Both answer -1, so a caller cannot tell them apart by the result.
TEST_F(PickingTest, FailedPicksAnswerMinusOneWithTheMessageUnlessQuiet) {
    Line(0, 0, 100, 0);
    struct Case {
        double x;
        std::int16_t type;
        bool quiet;
    };
    const Case cases[] = {
        {5000, 2, false}, // nothing at the point
        {5000, 2, true},
        {50, 11, false}, // a line where a string is wanted
        {50, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " type " << c.type << " quiet " << c.quiet);
        // Messages pile up over the cases, so each case compares with the count before its own
        // pick.
        const std::size_t shown = m_harness.Dialogs().Messages().size();
        if (!c.quiet) {
            // The answer has to be in place before the pick, because the message box opens inside
            // it.
            m_harness.Dialogs().AnswerMsgBox(forms::vbOK, u"部屋を選択して下さい");
        }
        // Set again for each case, so the check after the pick covers the restore on every failing
        // path.
        Doc().SetSelectMode(1);
        EXPECT_EQ(PickElementOfType(u"部屋を選択して下さい", c.type, c.x, 0, c.quiet), -1);
        EXPECT_EQ(Doc().GetSelectMode(), 1);
        // In the type 11 cases the click does meet the line; it must not stay selected after being
        // turned down.
        EXPECT_TRUE(Doc().SelectElements().empty());
        // ASSERT rather than EXPECT: back() below must not run on an empty list.
        ASSERT_EQ(m_harness.Dialogs().Messages().size(), shown + (c.quiet ? 0 : 1));
        if (!c.quiet) {
            EXPECT_EQ(m_harness.Dialogs().Messages().back().m_Title, u"Check");
        }
    }
}

// The answer is a zero-based place in the selection, not an element number, and -1 when no
// selected element has the type. An empty selection gives -1 too.
TEST_F(PickingTest, FindSelectedByTypeComparesTypes) {
    EXPECT_EQ(FindSelectedByType(2), -1);
    Line(0, 0, 100, 0);
    const std::int32_t arc = Arc(50, 0, 20, 0, 180);
    Doc().SelectInWindow(false, -10, -10, 110, 30, false);
    // Guards the index 1 used below.
    ASSERT_EQ(Doc().SelectElements().size(), 2u);
    EXPECT_EQ(FindSelectedByType(4), 1);
    EXPECT_EQ(Doc().SelectElements()[1], arc);
    EXPECT_EQ(FindSelectedByType(2), 0);
    EXPECT_EQ(FindSelectedByType(11), -1);
}

TEST_F(PickingTest, ChainOrderByTouchingEnds) {
    // The four sides of a rectangle, numbered by their place around it.
    const std::int32_t side[] = {Line(0, 0, 100, 0), Line(100, 0, 100, 50), Line(100, 50, 0, 50),
                                 Line(0, 50, 0, 0)};
    // The lists hold places in side, not element numbers; n is how many leading entries the
    // ordering may move.
    struct Case {
        std::vector<int> in;
        std::vector<int> out;
        std::int16_t n;
    };
    // The first entry stays put, and the next is the first remaining one that touches it. Sides 1
    // and 3 both touch side 0, so the input order decides the way round: in {0, 2, 1, 3} side 1
    // comes first and gives 0, 1, 2, 3, while in {0, 2, 3, 1} side 3 comes first and gives 0, 3,
    // 2, 1.
    const Case cases[] = {
        {{0, 2, 1, 3}, {0, 1, 2, 3}, 4},
        {{0, 2, 3, 1}, {0, 3, 2, 1}, 4},
        {{2, 0}, {2, 0}, 1}, // n = 1 and n = 0 change nothing
        {{2, 0}, {2, 0}, 0},
        {{0, 2, 1, 3}, {0, 2, 1, 3}, 2}, // only the first n take part
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> elements;
        for (const int i : c.in) {
            elements.push_back(side[i]);
        }
        OrderElementChain(c.n, elements);
        std::vector<int> places;
        for (const std::int32_t e : elements) {
            // Turns element numbers back into places, so the expected lists do not depend on the
            // numbers the control gave out.
            places.push_back(static_cast<int>(std::find(std::begin(side), std::end(side), e) -
                                              std::begin(side)));
        }
        EXPECT_EQ(places, c.out);
    }

    // End points touch when less than 0.1 apart in x and in y.
    const std::int32_t a = Line(0, 1000, 100, 1000);
    const std::int32_t far = Line(500, 500, 600, 500);
    // Its start is 0.09 in x and 0.05 in y from the end of a. The straight distance is about
    // 0.103, so this pair touches only because each axis is compared by itself.
    const std::int32_t near = Line(100.09, 1000.05, 200, 1100);
    // Level with the end of a in y but 0.2 away in x: one axis over the limit is enough to keep
    // them apart.
    const std::int32_t apart = Line(100.2, 1000, 200, 900);
    std::vector<std::int32_t> touching{a, far, near};
    OrderElementChain(3, touching);
    EXPECT_EQ(touching, (std::vector<std::int32_t>{a, near, far}));
    std::vector<std::int32_t> notTouching{a, far, apart};
    OrderElementChain(3, notTouching);
    EXPECT_EQ(notTouching, (std::vector<std::int32_t>{a, far, apart}));

    // Arcs take part by their end points.
    const std::int32_t arc = Arc(200, 1000, 100, 0, 180);
    std::vector<std::int32_t> withArc{a, far, arc};
    OrderElementChain(3, withArc);
    EXPECT_EQ(withArc, (std::vector<std::int32_t>{a, arc, far}));

    // No element has the number 9999. The ordering throws rather than skipping the entry.
    std::vector<std::int32_t> missing{a, 9999};
    EXPECT_THROW(OrderElementChain(2, missing), ElementError);
}

TEST_F(PickingTest, DrawnLengths) {
    EXPECT_DOUBLE_EQ(GetLineLength(Line(0, 0, 30, 40)), 50.0);
    // A line of no length, which no member adds (a drawing read from a file may hold one).
    {
        CVelmoraCtrl& c = m_harness.Control();
        // The inner block ends the bracket's life before the length is read below.
        CallBracket bracket(c, CallBracket::StateOnly);
        Internals(c).Database().AddElement(std::make_unique<CLineElement>(5, 5, 5, 5));
    }
    // The element just added is the last one, so the count serves as its number.
    EXPECT_EQ(GetLineLength(Internals(m_harness.Control()).Database().GetCount()), 0.0);
    EXPECT_THROW(GetLineLength(9999), ElementError);

    EXPECT_NEAR(GetArcLength(Arc(0, 0, 1000, 0, 90)), 1000 * std::numbers::pi / 2, 1e-9);
    // The sweep runs through zero: from 350 to 10 degrees is 20 degrees, or 2π/18, about 349.07
    // long at radius 1000. Taking start from end without wrapping would give -340 degrees.
    EXPECT_NEAR(GetArcLength(Arc(0, 0, 1000, 350, 10)), 1000 * 2 * std::numbers::pi / 18, 1e-9);
    // Unlike GetLineLength, which throws for a missing element, GetArcLength answers 0 both for an
    // element that is no arc and for a number that does not exist.
    EXPECT_EQ(GetArcLength(Line(0, 0, 1, 0)), 0.0);
    EXPECT_EQ(GetArcLength(9999), 0.0);
}

TEST_F(PickingTest, RangeMidpointAndBackColour) {
    const std::vector<double> values{3, 9, 5};
    // Halfway between the smallest and the largest value, (3 + 9) / 2 = 6, not the mean (about
    // 5.67) or the median (5). The first argument limits how many values count, and 0 answers 0.
    EXPECT_EQ(GetRangeMidpoint(3, values), 6.0);
    EXPECT_EQ(GetRangeMidpoint(1, values), 3.0);
    EXPECT_EQ(GetRangeMidpoint(0, values), 0.0);

    // The back colour is set as a palette index, so the result must be the colour stored under
    // entry 7 and not the 7 itself.
    m_harness.Control().SetColorPallet(7, 0x00123456);
    m_harness.Control().SetBackColor(7);
    EXPECT_EQ(GetBackColorRgb(), 0x00123456u);
}

} // namespace

namespace {

// Three hatches cover the cases: one without a record, one recorded as なし and one recorded with a
// pattern name. Only the なし one must stay hidden when hatches are shown again.
TEST_F(PickingTest, HatchesShownExceptThoseRecordedWithoutPattern) {
    const double xs[] = {0, 10, 10, 0};
    const double ys[] = {0, 0, 10, 10};
    CVelmoraCtrl& c = m_harness.Control();
    // A pattern file of one line family, for the hatches to be made.
    const std::filesystem::path patterns =
        std::filesystem::temp_directory_path() /
        ("tolvane-pick-hatch-" + std::to_string(::getpid()) + ".ini");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the hatches are made from it.
    std::ofstream(patterns) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                               "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=1\n";
    c.SetHatchInfo(QString::fromStdString(patterns.string()), QStringLiteral("DIAG"), 0, 1);
    const std::int32_t plain = c.AddHatchPoly(0, 0, 4, xs, ys);
    const std::int32_t none = c.AddHatchPoly(0, 0, 4, xs, ys);
    const std::int32_t patterned = c.AddHatchPoly(0, 0, 4, xs, ys);
    std::filesystem::remove(patterns);
    ASSERT_GT(plain, 0);
    ASSERT_GT(patterned, 0);
    // Reads the whole area, changes three slots and writes it back, so the element's other data is
    // kept. A failing ASSERT leaves only this lambda, not the test.
    const auto record = [&](std::int32_t e, const std::u16string& pattern) {
        UserAreaBytes area = Doc().ReadElementArea(e);
        WriteStr(area, TakeoffSlotLayout::sHatchPattern, pattern);
        WriteStr(area, TakeoffSlotLayout::sHatchDensity, u"普通");
        WriteDouble(area, TakeoffSlotLayout::dHatchAngle, 45);
        ASSERT_TRUE(Doc().WriteElementArea(e, area));
    };
    record(none, u"なし");
    record(patterned, u"ANSI31");
    // A visible and a hidden line, to show that switching hatches leaves elements of other types
    // as they were.
    const std::int32_t shownLine = Line(0, 0, 10, 0);
    const std::int32_t hiddenLine = Line(0, 5, 10, 5);
    Doc().SetElementVisible(hiddenLine, false);
    // The settings of later hatches, which the routine borrows while it works.
    c.SetHatchInfo(QStringLiteral("HATCH.INI"), QStringLiteral("KEPT"), 30, 2);

    // Hiding comes first and takes every hatch whatever its record, so the visible ones below were
    // really brought back by the second call.
    SetHatchesVisible(false);
    for (const std::int32_t e : {plain, none, patterned}) {
        EXPECT_FALSE(Doc().GetElementVisible(e)) << e;
    }
    SetHatchesVisible(true);
    EXPECT_TRUE(Doc().GetElementVisible(plain));
    EXPECT_FALSE(Doc().GetElementVisible(none));
    EXPECT_TRUE(Doc().GetElementVisible(patterned));
    EXPECT_TRUE(Doc().GetElementVisible(shownLine));
    EXPECT_FALSE(Doc().GetElementVisible(hiddenLine));

    // The control's own hatch settings are given back.
    QString file;
    QString pattern;
    double angle = 0;
    double scale = 0;
    c.GetHatchInfo(file, pattern, angle, scale);
    EXPECT_EQ(file, QStringLiteral("HATCH.INI"));
    EXPECT_EQ(pattern, QStringLiteral("KEPT"));
    EXPECT_NEAR(angle, 30, 1e-9);
    EXPECT_EQ(scale, 2);

    // Starts non-empty, so the check after the first call proves that the pattern is cleared even
    // when the answer is false.
    std::u16string recorded = u"x";
    std::u16string density;
    double recordedAngle = 0;
    EXPECT_FALSE(mdlCommon::GetHatchRecord(plain, recorded, density, recordedAngle));
    EXPECT_EQ(recorded, u"");
    EXPECT_FALSE(mdlCommon::GetHatchRecord(shownLine, recorded, density, recordedAngle));
    EXPECT_TRUE(mdlCommon::GetHatchRecord(patterned, recorded, density, recordedAngle));
    EXPECT_EQ(recorded, u"ANSI31");
    EXPECT_EQ(density, u"普通");
    EXPECT_EQ(recordedAngle, 45);
}

// Two forms are loaded so that stopping after the first would be noticed. Unloading does not
// destroy them: both are locals and can still be asked for their state.
TEST_F(PickingTest, UnloadAllFormsUnloadsEveryLoadedForm) {
    forms::Form first;
    forms::Form second;
    first.Load();
    second.Load();
    UnloadAllForms();
    EXPECT_FALSE(first.IsLoaded());
    EXPECT_FALSE(second.IsLoaded());
}

} // namespace
