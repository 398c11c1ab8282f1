// The checks OK runs per member kind: what passes, the messages in order, what is stored.
#include "composite/SynchroSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using synchro::SynchroInputs;
using synchro::SynchroMember;
using synchro::SynchroSettings;

// Exercises the check behind a composite member dialog: box texts and chosen finishes go into
// CheckInput, and a verdict, a list of messages and stored settings come out. Helpers build an
// input for one member kind, and a table case changes the few fields it is about before the check
// runs. The kind decides which boxes are read, and a chosen finish can make a box required.
// Separate tests reuse one settings object, as the dialog does, to show that a refusal stores
// nothing and that a pass overwrites what an earlier check left.
SynchroMember Finish(const char16_t* unit = u"㎡") {
    SynchroMember m;
    m.sPartsCode = u"070";
    m.sFinishCode = u"001";
    m.sMaterial = u"塗装";
    m.sUnit = unit;
    return m;
}

// One row of a table: set edits the starting input, and messages is compared as a whole list, so
// an extra message or another order fails the case too. A passing case expects an empty list.
struct Case {
    const char* name;
    std::function<void(SynchroInputs&)> set;
    bool passes;
    std::vector<std::u16string> messages;
};

// A column that passes unchanged: boxes 0 to 2 are the sides, box 3 is the count of places, and
// Grids[0] holds the finish. A case that edits one field therefore fails for that field alone.
SynchroInputs Column() {
    SynchroInputs in;
    in.Kind = synchro::Column;
    in.txtSet[0] = u"600";
    in.txtSet[1] = u"500";
    in.txtSet[2] = u"500";
    in.txtSet[3] = u"1";
    in.Grids[0] = Finish();
    return in;
}

// An opening that passes unchanged. The reveal width may stay empty because no finish is chosen;
// txtRect holds W and then H.
SynchroInputs Opening() {
    SynchroInputs in;
    in.Kind = synchro::Opening;
    in.txtWidth = u"";
    in.txtNum = u"1";
    in.txtRect = {u"2", u"2"};
    return in;
}

TEST(CompositeCheck, ColumnAndBeamTable) {
    const std::vector<Case> cases = {
        {"fine", [](SynchroInputs&) {}, true, {}},
        {"one dimension is enough",
         [](SynchroInputs& in) {
             // A 0 and an empty box both read as no side, and the 300 alone carries the check.
             in.txtSet = {u"0", u"", u"300", u"1"};
         },
         true,
         {}},
        {"all dimensions zero or empty",
         [](SynchroInputs& in) {
             // The count stays valid, so the message can only come from the sides.
             in.txtSet = {u"0", u"", u"", u"1"};
         },
         false,
         {u"寸法値の入力が全て無効です"}},
        // A word is no dimension: refused, not left to an earlier check's value.
        {"a word in a dimension",
         [](SynchroInputs& in) {
             // Two good sides do not make up for the word between them: a filled box must hold a
             // number.
             in.txtSet = {u"600", u"abc", u"300", u"1"};
         },
         false,
         {u"数値を入力して下さい"}},
        {"a dimension beyond 100 m",
         [](SynchroInputs& in) { in.txtSet[2] = u"1e300"; },
         false,
         {u"設定値の範囲は0～100000です。"}},
        // A negative side would be taken off the wall as a negative term.
        {"a negative dimension beside a good one",
         [](SynchroInputs& in) {
             // The total of the sides would still be positive here, so the sign has to be tested
             // box by box.
             in.txtSet = {u"600", u"-5", u"300", u"1"};
         },
         false,
         {u"0以上の数値を入力して下さい。"}},
        {"count not a number",
         [](SynchroInputs& in) { in.txtSet[3] = u"x"; },
         false,
         {u"個所に数値を入力して下さい。"}},
        // A fraction is no count of places: refused, never rounded to another count.
        {"count 0.6",
         [](SynchroInputs& in) { in.txtSet[3] = u"0.6"; },
         false,
         {u"個所の値が無効です。"}},
        {"count 0.4",
         [](SynchroInputs& in) { in.txtSet[3] = u"0.4"; },
         false,
         {u"個所の値が無効です。"}},
        {"count zero",
         [](SynchroInputs& in) { in.txtSet[3] = u"0"; },
         false,
         {u"個所の値が無効です。"}},
        {"count beyond 16 bits",
         [](SynchroInputs& in) { in.txtSet[3] = u"40000"; },
         false,
         {u"設定値の範囲は1～32767です。"}},
        {"no finish",
         [](SynchroInputs& in) { in.Grids[0] = {}; },
         false,
         {u"部材データが未選択です。"}},
        {"beam reads its own boxes",
         [](SynchroInputs& in) {
             in.Kind = synchro::Beam;
             // Emptying the boxes removes the column's numbers, so the pass can only rest on the
             // two boxes set next. The finish in Grids[0] stays from the column.
             in.txtSet = {};
             in.txtSet[4] = u"2";
             in.txtSet[5] = u"600";
         },
         true,
         {}},
    };
    for (const Case& c : cases) {
        // Input, settings and messages are new for each case, so no case leans on the one before
        // it.
        SynchroInputs in = Column();
        c.set(in);
        SynchroSettings s;
        std::vector<std::u16string> messages;
        // The case name is streamed into the failure text, and EXPECT rather than ASSERT lets the
        // rest of the table run.
        EXPECT_EQ(synchro::CheckInput(in, s, messages), c.passes) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
    }
}

TEST(CompositeCheck, ColumnStoresWhatItRead) {
    SynchroInputs in = Column();
    // The count differs from the helper's 1, so a stored 3 must come from this input.
    in.txtSet = {u"0", u"", u"300", u"3"};
    SynchroSettings s;
    s.dData[1] = 7.0; // from an earlier check of the same dialog: an empty box is no face
    std::vector<std::u16string> messages;
    ASSERT_TRUE(synchro::CheckInput(in, s, messages));
    EXPECT_EQ(s.dData[0], 0.0);
    EXPECT_EQ(s.dData[1], 0.0);
    EXPECT_EQ(s.dData[2], 300.0);
    // The count of places is stored behind the three sides, in the same array of doubles.
    EXPECT_EQ(s.dData[3], 3.0);
    EXPECT_EQ(s.nCode, synchro::Column);
    EXPECT_TRUE(s.bRect);
    // This must stop the test when it fails, because the next line reads the first member.
    ASSERT_EQ(s.nSize(), 1);
    EXPECT_EQ(s.Members[0].sMaterial, u"塗装");
}

TEST(CompositeCheck, OpeningTable) {
    // The texts for W and H announce that the number is corrected to 0, which is why a refusal
    // also names the box to reset; the last part of this test checks that.
    const std::u16string badW = u"Wの数値が無効です。数値は0に修正されます。";
    const std::u16string badH = u"Hの数値が無効です。数値は0に修正されます。";
    const std::u16string bothZero = u"WとHの値を両方0にする事は出来ません。";
    const std::vector<Case> cases = {
        {"alone without reveal width", [](SynchroInputs&) {}, true, {}},
        {"finish needs the width",
         [](SynchroInputs& in) { in.Grids[7] = Finish(); },
         false,
         {u"抱き巾の値が未入力です。"}},
        {"finish with a zero width",
         [](SynchroInputs& in) {
             // Choosing the reveal finish is what makes the reveal width required; the same empty
             // box passed in the first case.
             in.Grids[7] = Finish();
             // An entered 0 gets another message than an empty box: the value is invalid, not
             // missing.
             in.txtWidth = u"0";
         },
         false,
         {u"抱き巾の値が無効です。"}},
        // One refusal, one message: the W is corrected to 0 and the dialog stays open; the
        // next OK meets W and H both 0.
        {"W negative, H zero",
         [](SynchroInputs& in) {
             // The check stops at W. Going on with the corrected 0 would add the message about
             // both being 0.
             in.txtRect = {u"-1", u"0"};
         },
         false,
         {badW}},
        {"W and H both 0",
         [](SynchroInputs& in) {
             // A single 0 is allowed, as the end of this test shows with W 0 and H 2; only the
             // pair is refused.
             in.txtRect = {u"0", u"0"};
         },
         false,
         {bothZero}},
        {"both round to zero",
         [](SynchroInputs& in) {
             // W and H are rounded before they are tested for 0. Tested as typed, 0.4 and 0.3
             // would pass as positive and leave an opening without a size.
             in.txtRect = {u"0.4", u"0.3"};
         },
         false,
         {bothZero}},
        {"W beyond 16 bits",
         [](SynchroInputs& in) {
             // 70000 is above 32767, the 16-bit limit, and gets the same message as a negative W.
             in.txtRect = {u"70000", u"2"};
         },
         false,
         {badW}},
        {"H not a number",
         [](SynchroInputs& in) {
             // W is valid here, so the message has to name H.
             in.txtRect = {u"2", u"x"};
         },
         false,
         {badH}},
        {"count rounds to 0",
         [](SynchroInputs& in) { in.txtNum = u"0.4"; },
         false,
         {u"個所の値が無効です。"}},
        {"finish with a reveal width of 1e300",
         [](SynchroInputs& in) {
             in.Grids[7] = Finish();
             // The reveal width has the same upper limit of 100000 as a column's sides.
             in.txtWidth = u"1e300";
         },
         false,
         {u"設定値の範囲は0～100000です。"}},
    };
    for (const Case& c : cases) {
        SynchroInputs in = Opening();
        c.set(in);
        SynchroSettings s;
        std::vector<std::u16string> messages;
        EXPECT_EQ(synchro::CheckInput(in, s, messages), c.passes) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
    }
    // The refused W names its box for the dialog to show 0; nothing is stored until the check
    // passes.
    SynchroInputs in = Opening();
    in.txtRect = {u"70000", u"2"};
    SynchroSettings s;
    // A value planted as if left by an earlier check; the refusal below must not touch it.
    s.dData[2] = 5.0;
    std::vector<std::u16string> messages;
    // The optional last argument collects the names of the boxes to reset, separately from the
    // messages.
    std::vector<std::string> zeroed;
    ASSERT_FALSE(synchro::CheckInput(in, s, messages, &zeroed));
    EXPECT_EQ(zeroed, std::vector<std::string>{"txtRect(0)"});
    EXPECT_EQ(s.dData[1], 0.0) << "the count read before the refusal is not stored";
    EXPECT_EQ(s.dData[2], 5.0);
    // This is the input as it stands once the dialog has put W to 0, and it passes because H is
    // not 0.
    in.txtRect = {u"0", u"2"};
    ASSERT_TRUE(synchro::CheckInput(in, s, messages));
    // The passing check now replaces the planted 5 with the W of 0.
    EXPECT_EQ(s.dData[2], 0.0);
    EXPECT_EQ(s.dData[3], 2.0);
    // The member slot exists even though no finish was chosen, so nSize counts slots; ask Chosen
    // before using one.
    ASSERT_EQ(s.nSize(), 1);
    EXPECT_FALSE(s.Members[0].Chosen());
}

TEST(CompositeCheck, OtherKindsTable) {
    const std::vector<Case> cases = {
        {"handrail: only an opening row, no height",
         [](SynchroInputs& in) {
             // Box 10 is the handrail's count of places. The wall height in box 8 stays empty,
             // which is allowed because no chosen finish uses it.
             in.Kind = synchro::HandrailWall;
             in.txtSet[10] = u"1";
             in.OpeningRows[1] = Finish();
             // A cell row holds width, height and count. The two sizes may be empty, but a chosen
             // row needs its count.
             in.OpeningCells[1] = {u"", u"", u"1"};
         },
         true,
         {}},
        {"handrail: outer finish needs the height",
         [](SynchroInputs& in) {
             in.Kind = synchro::HandrailWall;
             in.txtSet[10] = u"1";
             // The only change that matters from the case above is a finish on the wall itself,
             // and that makes the height required.
             in.Grids[0] = Finish();
         },
         false,
         {u"手摺壁高の値が未入力です"}},
        // The balcony's wall thickness is asked for by the balcony's own finishes, not by a
        // finish some other kind left chosen.
        {"balcony: its floor finish needs the thickness",
         [](SynchroInputs& in) {
             in.Kind = synchro::Balcony;
             // Box 13 is the balcony's count; box 12, the wall thickness, is left empty on
             // purpose.
             in.txtSet[13] = u"1";
             in.Grids[4] = Finish();
         },
         false,
         {u"壁厚の値が未入力です"}},
        {"balcony: another kind's finish does not",
         [](SynchroInputs& in) {
             in.Kind = synchro::Balcony;
             in.txtSet[13] = u"1";
             in.Grids[0] = Finish();
             in.Grids[5] = Finish();
             in.txtSet[12] = u"150";
         },
         true,
         {}},
        {"roof: only the floor, no parapet height",
         [](SynchroInputs& in) {
             in.Kind = synchro::Roof;
             // The roof's floor finish passes alone: no parapet height and no count is filled in.
             in.Grids[6] = Finish();
         },
         true,
         {}},
        {"roof: nothing chosen",
         [](SynchroInputs& in) { in.Kind = synchro::Roof; },
         false,
         {u"部材データが未選択です。"}},
    };
    for (const Case& c : cases) {
        // This table starts from an empty input, so a case has to set the kind and the boxes that
        // kind reads.
        SynchroInputs in;
        c.set(in);
        SynchroSettings s;
        std::vector<std::u16string> messages;
        EXPECT_EQ(synchro::CheckInput(in, s, messages), c.passes) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
    }
    SynchroInputs in;
    in.Kind = synchro::HandrailWall;
    in.txtSet[10] = u"2";
    in.OpeningRows[0] = Finish();
    in.OpeningCells[0] = {u"900", u"", u"2"};
    SynchroSettings s;
    std::vector<std::u16string> messages;
    ASSERT_TRUE(synchro::CheckInput(in, s, messages));
    // The handrail stores nine slots: four for the wall's own finishes and five for the opening
    // rows. The first opening row therefore lands in Members[4].
    EXPECT_EQ(s.nSize(), 9);
    EXPECT_TRUE(s.Members[4].Chosen());
    EXPECT_EQ(s.dWidth[0], 900.0);
    // The empty height is stored as 0, not refused.
    EXPECT_EQ(s.dHeight[0], 0.0);
    EXPECT_EQ(s.nPart[0], 2);

    // An empty parapet height keeps no height of the kind checked before.
    SynchroInputs roof;
    roof.Kind = synchro::Roof;
    roof.Grids[1] = Finish();
    // The settings still hold the handrail's numbers, and 1.1 stands for a height stored earlier.
    // The roof check must reset it although its own height box is empty.
    s.dData[0] = 1.1;
    ASSERT_TRUE(synchro::CheckInput(roof, s, messages));
    EXPECT_EQ(s.dData[0], 0.0);
}

// Dimensions and counts that enter the members' formulas: nothing negative, no factor of 0,
// a dimension a chosen member needs is required, and a refused number is never stored.
TEST(CompositeCheck, NumbersThatEnterQuantities) {
    // Two messages for two rules: wall and parapet heights must be above 0, while a slab, an
    // opening width or a wall thickness may be 0.
    const std::u16string aboveZero = u"0より大きい数値を入力して下さい。";
    const std::u16string zeroOrMore = u"0以上の数値を入力して下さい。";
    // A complete handrail that passes: box 8 is the height, 9 the slab, 11 the front face length
    // and 10 the count. The four finishes are all measured by area, the unit Finish gives by
    // default, so the height and the length are both needed.
    auto handrail = [](SynchroInputs& in) {
        in.Kind = synchro::HandrailWall;
        in.txtSet[8] = u"1000";
        in.txtSet[9] = u"200";
        in.txtSet[11] = u"500";
        in.txtSet[10] = u"1";
        for (int g = 0; g < 4; ++g) {
            in.Grids[g] = Finish();
        }
    };
    auto copingOnly = [handrail](SynchroInputs& in, const char16_t* unit) {
        handrail(in);
        // Removing the other finishes leaves the coping's unit as the one thing that decides
        // whether the height is needed.
        in.Grids = {};
        in.Grids[2] = Finish(unit);
    };
    const std::vector<Case> cases = {
        {"handrail: all fine", handrail, true, {}},
        {"handrail: negative height",
         [handrail](SynchroInputs& in) {
             handrail(in);
             in.txtSet[8] = u"-1000";
         },
         false,
         {aboveZero}},
        {"handrail: zero height",
         [handrail](SynchroInputs& in) {
             handrail(in);
             // A height of 0 is refused like a negative one, with the same message.
             in.txtSet[8] = u"0";
         },
         false,
         {aboveZero}},
        {"handrail: a coping by area needs the height",
         [copingOnly](SynchroInputs& in) {
             copingOnly(in, u"㎡");
             // Measured by area, the coping needs the height although it is the only finish
             // chosen.
             in.txtSet[8] = u"";
         },
         false,
         {u"手摺壁高の値が未入力です"}},
        {"handrail: a coping by length does not",
         [copingOnly](SynchroInputs& in) {
             copingOnly(in, u"ｍ");
             // With the coping measured by length, no chosen finish uses the height, so even a
             // word in that box does not stop the check.
             in.txtSet[8] = u"abc";
         },
         true,
         {}},
        {"handrail: the front face by area needs its length",
         [handrail](SynchroInputs& in) {
             handrail(in);
             in.txtSet[11] = u"";
         },
         false,
         {u"見付長の値が未入力です"}},
        {"handrail: no slab is 0",
         [handrail](SynchroInputs& in) {
             handrail(in);
             // An entered 0 is a valid slab, unlike the height, where 0 is refused.
             in.txtSet[9] = u"0";
         },
         true,
         {}},
        {"handrail: negative slab",
         [handrail](SynchroInputs& in) {
             handrail(in);
             in.txtSet[9] = u"-200";
         },
         false,
         {zeroOrMore}},
        {"handrail: a count that rounds to 0",
         [handrail](SynchroInputs& in) {
             handrail(in);
             // The message has no closing full stop here, while the column's has one; the
             // comparison is exact, so keep the two texts apart.
             in.txtSet[10] = u"0.4";
         },
         false,
         {u"個所の値が無効です"}},
        {"handrail: a word in a chosen opening's cell",
         [handrail](SynchroInputs& in) {
             handrail(in);
             in.OpeningRows[0] = Finish();
             // Some number readers accept the word NaN. It must count as text here, because a NaN
             // passes a test for "less than 0" and would spoil the quantities.
             in.OpeningCells[0] = {u"800", u"NaN", u"1"};
         },
         false,
         {u"数値を入力して下さい"}},
        {"handrail: negative opening width",
         [handrail](SynchroInputs& in) {
             handrail(in);
             in.OpeningRows[0] = Finish();
             // The height and count are good, so the refusal rests on the sign of the width alone.
             in.OpeningCells[0] = {u"-800", u"1000", u"1"};
         },
         false,
         {zeroOrMore}},
        // A chosen opening row's count of places, as the dialog's other 個所 boxes read theirs:
        // an empty or 0 count measured no opening, 2.5 was taken as 2.
        {"handrail: negative opening count",
         [handrail](SynchroInputs& in) {
             handrail(in);
             in.OpeningRows[0] = Finish();
             in.OpeningCells[0] = {u"800", u"1000", u"-1"};
         },
         false,
         {u"個所の値が無効です"}},
        {"handrail: a chosen opening without a count",
         [handrail](SynchroInputs& in) {
             handrail(in);
             in.OpeningRows[0] = Finish();
             // An empty count is reported as missing, whereas 0 and fractions are reported as
             // invalid.
             in.OpeningCells[0] = {u"800", u"1000", u""};
         },
         false,
         {u"個所の値が未入力です"}},
        {"handrail: a chosen opening of 0 places",
         [handrail](SynchroInputs& in) {
             handrail(in);
             in.OpeningRows[0] = Finish();
             in.OpeningCells[0] = {u"800", u"1000", u"0"};
         },
         false,
         {u"個所の値が無効です"}},
        {"handrail: a chosen opening of 2.5 places",
         [handrail](SynchroInputs& in) {
             handrail(in);
             in.OpeningRows[0] = Finish();
             // Halves round to even, so 2.5 would quietly become 2; the fraction has to be seen
             // before any rounding.
             in.OpeningCells[0] = {u"800", u"1000", u"2.5"};
         },
         false,
         {u"個所の値が無効です"}},
        {"balcony: negative wall thickness",
         [](SynchroInputs& in) {
             in.Kind = synchro::Balcony;
             // The thickness matters here because the floor finish in Grids[4] is chosen.
             in.txtSet[12] = u"-150";
             in.txtSet[13] = u"1";
             in.Grids[4] = Finish();
         },
         false,
         {zeroOrMore}},
        {"balcony: no wall is 0",
         [](SynchroInputs& in) {
             in.Kind = synchro::Balcony;
             // An entered 0 means no wall and passes, while an empty box with the same finish is
             // refused.
             in.txtSet[12] = u"0";
             in.txtSet[13] = u"1";
             in.Grids[4] = Finish();
         },
         true,
         {}},
        {"roof: negative parapet height",
         [](SynchroInputs& in) {
             in.Kind = synchro::Roof;
             // The parapet height has its own field, not a place in txtSet.
             in.txtHeight = u"-500";
             in.Grids[8] = Finish();
         },
         false,
         {aboveZero}},
    };
    for (const Case& c : cases) {
        SynchroInputs in;
        c.set(in);
        SynchroSettings s;
        // The 7s stand for numbers left by an earlier check. They are not negative, so a failure
        // in the loop below points to a number this check wrote.
        s.dData = {7, 7, 7, 7, 0, 0};
        std::vector<std::u16string> messages;
        EXPECT_EQ(synchro::CheckInput(in, s, messages), c.passes) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
        // This runs after refused cases as well as passing ones, so a negative number stored just
        // before a refusal is caught too.
        for (const double d : s.dData) {
            EXPECT_GE(d, 0.0) << c.name << ": nothing negative is stored";
        }
        // The bound is the number of opening rows, whose widths and counts are kept in arrays of
        // their own outside dData.
        for (std::size_t r = 0; r < 5; ++r) {
            EXPECT_GE(s.dWidth[r], 0.0) << c.name;
            EXPECT_GE(s.nPart[r], 0) << c.name;
        }
    }
}

} // namespace
