// The master clipboard: which entries a copy, a removal and a lookup touch, and the text on
// the system clipboard as outside input.
#include "master/mdlMasterIOClip.h"

#include "harness/CommandHarness.h"

#include "platform/forms/qt/ClipboardText.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <gtest/gtest.h>

namespace {

// The numbers all differ, so two numeric fields swapped in the clipboard text would show up.
MasterItem Item(const std::u16string& part, const std::u16string& finish, bool chosen = true) {
    MasterItem item;
    item.bSelect = chosen;
    item.sPartsCode = part;
    item.sFinishCode = finish;
    item.nColor = 5;
    item.nLineType = 1;
    item.nLineWidth = 2;
    item.sHatchName = u"なし";
    item.sHatchCoar = u"普通";
    item.dHatchAngle = 45.5;
    item.nMarkType = 3;
    item.nLayerSet = 12;
    item.sMemo = u"南面";
    item.dHeight = 2.45;
    item.dFactor = 1.25;
    return item;
}

// Items fill the record from slot 0 and nCount ends as the number of filled slots, so the list
// must not be longer than the record's slot array.
MasterRecord Record(const std::u16string& name, std::vector<MasterItem> items) {
    MasterRecord record;
    record.sName = name;
    for (MasterItem& item : items) {
        record.Item[static_cast<std::size_t>(record.nCount++)] = std::move(item);
    }
    return record;
}

// The entries live behind mdlMasterIO and not in the fixture, so they are reset before and after
// each test to keep one test's entries out of the next. The application is set up first because
// the tests use the system clipboard.
class MasterClipboard : public ::testing::Test {
protected:
    void SetUp() override {
        takeofftest::EnsureApplication();
        mdlMasterIO::ResetClip();
    }
    void TearDown() override { mdlMasterIO::ResetClip(); }
};

TEST_F(MasterClipboard, CopiesChosenItemsAndReplacesARecordsEntriesIgnoringCase) {
    // Item 020 is not chosen and stays behind, so this record gives two entries and the next one
    // the third.
    const MasterRecord first =
        Record(u"ABC", {Item(u"010", u"001"), Item(u"020", u"001", false), Item(u"030", u"001")});
    mdlMasterIO::AddClipItems(first);
    mdlMasterIO::AddClipItems(Record(u"洋室", {Item(u"040", u"001")}));
    ASSERT_EQ(mdlMasterIO::ClipCount(), 3);
    // A second copy of "abc" replaces the entries of "ABC", behind the others.
    mdlMasterIO::RemoveClipItems(u"abc");
    mdlMasterIO::AddClipItems(Record(u"abc", {Item(u"060", u"001")}));
    EXPECT_EQ(mdlMasterIO::ClipNames(), (std::vector<std::u16string>{u"洋室", u"abc"}));
    EXPECT_EQ(mdlMasterIO::ClipItems()[1].sPartsCode, u"060");

    // Adding alone does not replace. Without a removal first, the new ABC entry joins the one from
    // abc, and the lookup by Abc finds both in the order they were added.
    mdlMasterIO::AddClipItems(Record(u"ABC", {Item(u"010", u"001")}));
    MasterRecord got;
    got.sName = u"keep";
    mdlMasterIO::GetClipItems(got, u"Abc");
    EXPECT_EQ(got.sName, u"keep");
    ASSERT_EQ(got.nCount, 2);
    EXPECT_EQ(got.Item[0].sPartsCode, u"060");
    EXPECT_EQ(got.Item[1].sPartsCode, u"010");
    // The record still holds two items from the lookup before. A count of 3 and not 5 shows that a
    // lookup fills the record afresh.
    mdlMasterIO::GetClipItems(got, u"");
    EXPECT_EQ(got.nCount, 3);
}

TEST_F(MasterClipboard, AMasterRecordTakesAtMost356Items) {
    MasterRecord many;
    many.sName = u"多い";
    many.nCount = MasterRecord::MasterItemSlots;
    for (std::size_t k = 0; k < many.Item.size(); ++k) {
        many.Item[k] = Item(u"010", u"001");
    }
    // The full record and one more item put one entry more on the clipboard than a record has
    // slots. The lookup has to stop at the last slot and leave the extra entry out.
    mdlMasterIO::AddClipItems(many);
    mdlMasterIO::AddClipItems(Record(u"次", {Item(u"020", u"001")}));
    MasterRecord got;
    mdlMasterIO::GetClipItems(got, u"");
    EXPECT_EQ(got.nCount, MasterRecord::MasterItemSlots);
    EXPECT_EQ(got.Item.size(), static_cast<std::size_t>(MasterRecord::MasterItemSlots));
}

TEST_F(MasterClipboard, TextRoundTripsThroughTheSystemClipboard) {
    mdlMasterIO::AddClipItems(Record(u"洋室", {Item(u"010", u"001"), Item(u"020", u"002")}));
    ASSERT_TRUE(mdlMasterIO::CopyClipToClipboard());
    const std::u16string text = forms::ClipboardGetText();
    // Each entry is one line of 14 fields, the record name first and then 13 fields of the item.
    // The line break stands between entries and not behind the last.
    EXPECT_EQ(text, u"洋室\t010\t001\t5\t1\t2\tなし\t普通\t45.5\t3\t12\t南面\t2.45\t1.25\r\n"
                    u"洋室\t020\t002\t5\t1\t2\tなし\t普通\t45.5\t3\t12\t南面\t2.45\t1.25");

    const std::vector<MasterItem> before = mdlMasterIO::ClipItems();
    mdlMasterIO::ResetClip();
    ASSERT_TRUE(mdlMasterIO::PasteClipFromClipboard());
    ASSERT_EQ(mdlMasterIO::ClipCount(), 2);
    for (std::size_t i = 0; i < 2; ++i) {
        MasterItem expected = before[i];
        expected.bSelect = false; // the text carries no chosen flag
        EXPECT_EQ(mdlMasterIO::ClipItems()[i], expected) << i;
        EXPECT_EQ(mdlMasterIO::ClipNames()[i], u"洋室");
    }

    // A copy made after a reset has to overwrite the system clipboard too; otherwise the two lines
    // from before could still be pasted.
    mdlMasterIO::ResetClip();
    mdlMasterIO::CopyClipToClipboard();
    EXPECT_EQ(forms::ClipboardGetText(), u"");
}

TEST_F(MasterClipboard, PastedLinesAreCheckedFieldByField) {
    const std::u16string good = u"洋室\t010\t001\t5\t0\t1\tなし\t普通\t0\t1\t1\t\t0\t0";
    // Fields count from 0 in a line that is valid as it stands, so each case breaks one field
    // only: with(3, u"32") turns the colour 5 into 32 and leaves the other 13 alone.
    auto with = [](std::size_t field, const std::u16string& value) {
        std::vector<std::u16string> fields = {u"洋室", u"010", u"001", u"5", u"0", u"1", u"なし",
                                              u"普通", u"0",   u"1",   u"1", u"",  u"0", u"0"};
        fields[field] = value;
        std::u16string line;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            line += (i > 0 ? u"\t" : u"") + fields[i];
        }
        return line;
    };
    struct Case {
        const char* what;
        std::u16string line;
        std::u16string field; // named in the message when a field's rule refused the line
    };
    // A colour of 32 can be read but is out of range, while 70000 does not even fit 16 bits and is
    // refused with the field's name. Where no name is given here, the test looks only for the
    // number of the pasted line.
    const std::vector<Case> refused = {
        {"colour above 31", with(3, u"32"), u""},
        {"negative colour", with(3, u"-1"), u""},
        {"colour not a number", with(3, u"赤"), u"色"},
        {"colour beyond 16 bits", with(3, u"70000"), u"色"},
        {"layer set 0", with(10, u"0"), u""},
        {"layer set 31", with(10, u"31"), u""},
        {"part code of 4 characters", with(1, u"0101"), u"部位コード"},
        {"empty finish code", with(2, u""), u"仕上コード"},
        {"memo of 21 characters", with(11, std::u16string(21, u'あ')), u"メモ"},
        {"name outside code page 932", with(0, u"\U0001F600"), u""},
        {"angle not a number", with(8, u"x"), u"ハッチ角度"},
        {"height beyond any room", with(12, u"1e300"), u"高さ"},
        {"mark type 11", with(9, u"11"), u""},
        {"control character in the memo", with(11, std::u16string(1, u'\x01')), u"メモ"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        forms::ScriptedModalSeam seam([](const std::string& m) { ADD_FAILURE() << m; });
        forms::ModalSeamGuard guard(seam);
        seam.AnswerMsgBox(forms::vbOK);
        // The good lines around it are taken; 13 and 15 fields and the empty last line are
        // passed over without a word.
        forms::ClipboardSetText(good + u"\r\n" + c.line + u"\r\n" + good + u"\t0\r\n" +
                                with(1, u"020") + u"\r\n");
        // Nothing resets the entries between cases, so a count of 2 every time shows that a paste
        // replaces what was there. The first and fourth pasted lines supply the two; the second is
        // refused and the third has a fifteenth field.
        mdlMasterIO::PasteClipFromClipboard();
        ASSERT_EQ(mdlMasterIO::ClipCount(), 2);
        EXPECT_EQ(mdlMasterIO::ClipItems()[1].sPartsCode, u"020");
        ASSERT_EQ(seam.Messages().size(), 1u);
        EXPECT_NE(seam.Messages()[0].m_Prompt.find(
                      u"\n2行目" + (c.field.empty() ? u"" : u"（" + c.field + u"）")),
                  std::u16string::npos);
        EXPECT_EQ(seam.Messages()[0].m_Title, u"エラー");
    }
}

} // namespace
