// The member master file: what the reader takes as masters and items, the files it refuses
// whole (a value its field's rule refuses, a line it cannot take, a file cut short), the order
// of the masters, the written bytes, round trips at the limits of the fields' rules, and the
// writes that keep the previous file.
#include "core/mdlMasterIO.h"
#include "document/RecordFieldRules.h"

#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <unistd.h>

namespace {

using mdlMasterIO::MasterFileProblem;
using Kind = mdlMasterIO::MasterFileProblemKind;

class MasterFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        m_folder =
            std::filesystem::temp_directory_path() /
            ("tolvane-master-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_path = m_folder / "RLMST.DAT";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    void WriteFile(const std::u16string& text) {
        std::ofstream out(m_path, std::ios::binary);
        out << cp932::FromWide(text);
    }
    std::string FileBytes() const {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::int16_t Read(std::vector<MasterRecord>& list, std::vector<MasterFileProblem>* problems) {
        return mdlMasterIO::ReadMasterFile(m_path, list, problems);
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_path;
};

// An item line of the file: a space and the fields joined by TAB.
std::u16string ItemLine(std::u16string fields) {
    return u" " + fields + u"\r\n";
}
const std::u16string kItem = u"True\t101\t201\t3\t1\t2\t斜線\t普通\t45\t1\t2\t床\t2.4\t1.5";

TEST_F(MasterFileTest, MastersAndItemsAsTheirLinesGiveThem) {
    WriteFile(u"事務室   \r\n" +                                            // 1
              ItemLine(kItem) +                                             // 2
              ItemLine(u"false\tA\tB\t0\t0\t0\t\t\t0\t0\t1\t\t0\t0") +      // 3: empty hatch name
              ItemLine(u"2\tC\tD\t-32768\t32767\t0\tx\tx\t-0.5\t0\t30\tm\t0.01\t10000") + // 4
              u"\t会議室\r\n"                                        // 5: TAB starts a master
              u"\r\n" +                                              // 6: empty name
              ItemLine(u"0\tE\tF\t1\t1\t1\tx\tx\t0\t0\t1\t\t0\t0")); // 7
    std::vector<MasterRecord> list;
    std::vector<MasterFileProblem> problems;
    ASSERT_EQ(Read(list, &problems), 3);
    EXPECT_TRUE(problems.empty());
    // Sorted by UTF-16 units: the empty name, the TAB, then the kanji.
    EXPECT_EQ(list[0].sName, u"");
    EXPECT_EQ(list[1].sName, u"\t会議室");
    EXPECT_EQ(list[2].sName, u"事務室");
    EXPECT_EQ(list[0].nCount, 1);
    EXPECT_FALSE(list[0].Item[0].bSelect);
    EXPECT_EQ(list[1].nCount, 0);

    const MasterRecord& office = list[2];
    ASSERT_EQ(office.nCount, 3);
    const MasterItem& a = office.Item[0];
    EXPECT_TRUE(a.bSelect);
    EXPECT_EQ(a.sPartsCode, u"101");
    EXPECT_EQ(a.sFinishCode, u"201");
    EXPECT_EQ(a.nColor, 3);
    EXPECT_EQ(a.nLineType, 1);
    EXPECT_EQ(a.nLineWidth, 2);
    EXPECT_EQ(a.sHatchName, u"斜線");
    EXPECT_EQ(a.sHatchCoar, u"普通");
    EXPECT_EQ(a.dHatchAngle, 45.0);
    EXPECT_EQ(a.nMarkType, 1);
    EXPECT_EQ(a.nLayerSet, 2);
    EXPECT_EQ(a.sMemo, u"床");
    EXPECT_EQ(a.dHeight, 2.4);
    EXPECT_EQ(a.dFactor, 1.5);
    EXPECT_FALSE(office.Item[1].bSelect);
    EXPECT_EQ(office.Item[1].sHatchName, u"なし");
    const MasterItem& c = office.Item[2];
    EXPECT_TRUE(c.bSelect); // a number other than 0
    EXPECT_EQ(c.nColor, -32768);
    EXPECT_EQ(c.nLineType, 32767);
    EXPECT_EQ(c.dHatchAngle, -0.5);
    EXPECT_EQ(c.dHeight, 0.01);
    EXPECT_EQ(c.dFactor, 10000.0);
}

// The first line the reader cannot take as it stands refuses the whole file: no master is
// kept, not those before it nor those behind, and the message names the file, the line and,
// for a value, the item's field and what its rule says. The values are those the master's grid
// refuses for the same fields.
TEST_F(MasterFileTest, AFileIsRefusedWholeAtItsFirstLineThatCannotBeTaken) {
    const std::u16string head = u"事務室\r\n" + ItemLine(kItem); // lines 1 and 2
    const std::u16string tail = u"会議室\r\n" + ItemLine(kItem);
    // kItem with one field changed (0-based).
    const auto with = [](std::size_t field, const std::u16string& value) {
        std::vector<std::u16string> fields;
        std::u16string rest = kItem;
        for (std::size_t at; (at = rest.find(u'\t')) != std::u16string::npos;) {
            fields.push_back(rest.substr(0, at));
            rest.erase(0, at + 1);
        }
        fields.push_back(rest);
        fields[field] = value;
        std::u16string line;
        for (const std::u16string& f : fields) {
            line += (line.empty() ? u"" : u"\t") + f;
        }
        return ItemLine(line);
    };
    struct Case {
        const char* what;
        std::u16string text;
        MasterFileProblem expected; // nLine, Kind, nField, sField (the reason is the rule's)
    };
    const Case cases[] = {
        {"a part code of 4 bytes", head + with(1, u"1011") + tail,
         {3, Kind::BadValue, 2, u"部位コード", {}}},
        {"a finish code of 4 bytes", head + with(2, u"ｶﾅｶﾅ") + tail,
         {3, Kind::BadValue, 3, u"仕上コード", {}}},
        {"a finish code of 2 bytes a character", head + with(2, u"仕上") + tail,
         {3, Kind::BadValue, 3, u"仕上コード", {}}},
        {"no finish code", head + with(2, u"") + tail, {3, Kind::BadValue, 3, u"仕上コード", {}}},
        {"a memo of 20 bytes", head + with(11, std::u16string(10, u'字')) + tail,
         {3, Kind::BadValue, 12, u"メモ", {}}},
        {"a factor of 2.5e20", head + with(13, u"2.5E+20") + tail,
         {3, Kind::BadValue, 14, u"係数", {}}},
        {"a factor beyond 10000", head + with(13, u"10000.5") + tail,
         {3, Kind::BadValue, 14, u"係数", {}}},
        {"a negative factor", head + with(13, u"-1") + tail, {3, Kind::BadValue, 14, u"係数", {}}},
        {"a factor written as 0.00", head + with(13, u"0.001") + tail,
         {3, Kind::BadValue, 14, u"係数", {}}},
        {"a height beyond 100 metres", head + with(12, u"100.5") + tail,
         {3, Kind::BadValue, 13, u"高さ", {}}},
        {"a height that is no number", head + with(12, u"abc") + tail,
         {3, Kind::BadValue, 13, u"高さ", {}}},
        {"a chosen flag that is no boolean", head + with(0, u"maybe") + tail,
         {3, Kind::BadValue, 1, u"選択", {}}},
        {"a colour beyond 16 bits", head + with(3, u"40000") + tail,
         {3, Kind::BadValue, 4, u"色", {}}},
        {"a hatch angle that is no number", head + with(8, u"deg") + tail,
         {3, Kind::BadValue, 9, u"ハッチ角度", {}}},
        {"13 fields", head + ItemLine(u"True\tA\tB\t0\t0\t0\tx\tx\t0\t0\t1\t\t0") + tail,
         {3, Kind::WrongFieldCount, 0, {}, {}}},
        {"15 fields", head + ItemLine(kItem + u"\t9") + tail,
         {3, Kind::WrongFieldCount, 0, {}, {}}},
        {"an item before any master", ItemLine(kItem) + head + tail,
         {1, Kind::ItemBeforeMaster, 0, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.text);
        std::vector<MasterRecord> list(2); // what a refused file leaves: nothing
        std::vector<MasterFileProblem> problems;
        EXPECT_EQ(Read(list, &problems), 0);
        EXPECT_TRUE(list.empty());
        ASSERT_EQ(problems.size(), 1u);
        MasterFileProblem got = problems[0];
        EXPECT_EQ(got.Kind == Kind::BadValue, !got.sReason.empty());
        got.sReason.clear();
        EXPECT_EQ(got, c.expected);
        const std::u16string message = mdlMasterIO::MasterFileProblemMessage(problems);
        EXPECT_NE(message.find(u"[RLMST.DAT]"), std::u16string::npos);
        EXPECT_NE(message.find(cp932::WideFromUtf8(std::to_string(c.expected.nLine)) + u"行目"),
                  std::u16string::npos);
        if (c.expected.Kind == Kind::BadValue) {
            EXPECT_NE(message.find(u"「" + c.expected.sField + u"」"), std::u16string::npos);
            EXPECT_NE(message.find(problems[0].sReason), std::u16string::npos);
        }
    }
    EXPECT_TRUE(mdlMasterIO::MasterFileProblemMessage({}).empty());
}

// A file edited by hand may end without a line end after its last item (editors save it so);
// the last item is read as any other.
TEST_F(MasterFileTest, ALastLineWithoutItsEndIsRead) {
    const std::u16string line = ItemLine(kItem);
    WriteFile(u"事務室\r\n" + line.substr(0, line.size() - 2));
    std::vector<MasterRecord> list;
    std::vector<MasterFileProblem> problems;
    ASSERT_EQ(Read(list, &problems), 1);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(list[0].Item[0].dFactor, 1.5);
}

// A master holds the items its lines give and no more: 32,766 empty lines (as many masters
// without items) and one master of 356 items read as 32,767 masters holding 356 items in all.
// Slots never written read as the empty item without being made, and the full master
// survives a write and a read to its last slot.
TEST_F(MasterFileTest, MastersHoldOnlyTheItemsTheirLinesGive) {
    std::u16string text(2 * 32766, u'\r');
    for (std::size_t i = 1; i < text.size(); i += 2) {
        text[i] = u'\n';
    }
    text += u"B\r\n";
    for (int i = 0; i < MasterRecord::MasterItemSlots; ++i) {
        // Each item its own memo and colour, so that a shifted or lost slot shows.
        text += ItemLine(u"True\t101\t201\t" + cp932::WideFromUtf8(std::to_string(i % 32)) +
                         u"\t1\t2\t斜線\t普通\t45\t1\t2\t" +
                         cp932::WideFromUtf8(std::to_string(i)) + u"\t2.4\t1.5");
    }
    WriteFile(text);
    std::vector<MasterRecord> list;
    ASSERT_EQ(Read(list, nullptr), 32767);
    std::size_t made = 0;
    for (const MasterRecord& master : list) {
        made += master.Item.MadeCount();
    }
    EXPECT_EQ(made, 356u);
    const MasterRecord& empty = list.front();
    EXPECT_EQ(empty.nCount, 0);
    EXPECT_EQ(empty.Item.size(), 356u);
    EXPECT_EQ(empty.Item[355], MasterItem{});
    EXPECT_EQ(empty.Item.MadeCount(), 0u);

    const MasterRecord& b = list.back();
    ASSERT_EQ(b.sName, u"B");
    ASSERT_EQ(b.nCount, 356);
    for (const std::size_t k :
         {std::size_t{0}, std::size_t{1}, std::size_t{354}, std::size_t{355}}) {
        EXPECT_EQ(b.Item[k].sMemo, cp932::WideFromUtf8(std::to_string(k))) << k;
        EXPECT_EQ(b.Item[k].nColor, static_cast<std::int16_t>(k % 32)) << k;
    }

    ASSERT_TRUE(mdlMasterIO::WriteMasterFile(m_path, 32767, list));
    std::vector<MasterRecord> back;
    std::vector<MasterFileProblem> problems;
    ASSERT_EQ(Read(back, &problems), 32767);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(back.back().sName, u"B");
    ASSERT_EQ(back.back().nCount, 356);
    for (std::size_t k = 0; k < 356; ++k) {
        EXPECT_EQ(back.back().Item[k], b.Item[k]) << k;
    }
}

TEST_F(MasterFileTest, MastersSortOrdinallyUpperCaseFirst) {
    WriteFile(u"b\r\nB\r\na\r\n");
    std::vector<MasterRecord> list;
    ASSERT_EQ(Read(list, nullptr), 3);
    EXPECT_EQ(list[0].sName, u"B");
    EXPECT_EQ(list[1].sName, u"a");
    EXPECT_EQ(list[2].sName, u"b");

    // Masters of one name come in the order the exchanges leave them, not the file's.
    WriteFile(u"c\r\nb\r\n" + ItemLine(u"True\tA\tB\t0\t0\t0\tx\tx\t0\t0\t1\t1\t0\t0") + u"b\r\n" +
              ItemLine(u"True\tA\tB\t0\t0\t0\tx\tx\t0\t0\t1\t2\t0\t0") + u"a\r\n");
    ASSERT_EQ(Read(list, nullptr), 4);
    EXPECT_EQ(list[0].sName, u"a");
    EXPECT_EQ(list[1].Item[0].sMemo, u"2");
    EXPECT_EQ(list[2].Item[0].sMemo, u"1");
    EXPECT_EQ(list[3].sName, u"c");
}

// Files of few names, many repeated, in random orders: the masters come out as the plain
// exchange walk over the names leaves them, told apart by their items.
TEST_F(MasterFileTest, MastersOfRepeatedNamesSortAsTheExchangesLeaveThem) {
    const std::u16string names[] = {u"", u"B", u"a", u"b", u"bb"};
    std::mt19937 random(71);
    for (int round = 0; round < 100; ++round) {
        const std::size_t count = 2 + random() % 40;
        std::vector<std::pair<std::u16string, std::u16string>> expected;
        std::u16string text;
        for (std::size_t i = 0; i < count; ++i) {
            const std::u16string name = names[random() % std::size(names)];
            const std::u16string memo = cp932::WideFromUtf8(std::to_string(i));
            expected.emplace_back(name, memo);
            text += name + u"\r\n" +
                    ItemLine(u"True\tA\tB\t0\t0\t0\tx\tx\t0\t0\t1\t" + memo + u"\t0\t0");
        }
        for (std::size_t i = 0; i + 1 < count; ++i) {
            for (std::size_t j = i + 1; j < count; ++j) {
                if (expected[i].first > expected[j].first) {
                    std::swap(expected[i], expected[j]);
                }
            }
        }
        WriteFile(text);
        std::vector<MasterRecord> list;
        ASSERT_EQ(Read(list, nullptr), static_cast<std::int16_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(list[i].sName, expected[i].first) << round << " " << i;
            ASSERT_EQ(list[i].Item[0].sMemo, expected[i].second) << round << " " << i;
        }
    }
}

// A master holds 356 items: the 357th item line refuses the file.
TEST_F(MasterFileTest, AnItemBeyondAMastersSlotsRefusesTheFile) {
    for (const int items : {356, 357}) {
        SCOPED_TRACE(items);
        std::u16string text = u"A\r\n";
        for (int i = 0; i < items; ++i) {
            text += ItemLine(u"True\tP\tF\t0\t0\t0\tx\tx\t0\t0\t1\t" +
                             cp932::WideFromUtf8(std::to_string(i)) + u"\t0\t0");
        }
        text += u"B\r\n" + ItemLine(kItem);
        WriteFile(text);
        std::vector<MasterRecord> list;
        std::vector<MasterFileProblem> problems;
        if (items == 356) {
            ASSERT_EQ(Read(list, &problems), 2);
            EXPECT_EQ(list[0].nCount, 356);
            EXPECT_EQ(list[0].Item[355].sMemo, u"355");
            EXPECT_TRUE(problems.empty());
        } else {
            EXPECT_EQ(Read(list, &problems), 0);
            const std::vector<MasterFileProblem> expected = {{358, Kind::TooManyItems}};
            EXPECT_EQ(problems, expected);
            EXPECT_NE(mdlMasterIO::MasterFileProblemMessage(problems).find(u"358行目"),
                      std::u16string::npos);
        }
    }
}

TEST_F(MasterFileTest, AMissingFileIsNoMastersAndNoProblem) {
    std::vector<MasterRecord> list(2);
    std::vector<MasterFileProblem> problems;
    EXPECT_EQ(Read(list, &problems), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(problems.empty());
    // A folder where the file should be cannot be read: that is reported.
    std::filesystem::create_directory(m_path);
    EXPECT_EQ(Read(list, &problems), 0);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Kind, Kind::Unreadable);
    EXPECT_FALSE(mdlMasterIO::MasterFileProblemMessage(problems).empty());
}

TEST_F(MasterFileTest, WrittenBytesAreCp932LinesWithCrLf) {
    std::vector<MasterRecord> list(2);
    list[0].sName = u"会議室";
    list[0].nCount = 1;
    MasterItem& item = list[0].Item[0];
    item.bSelect = true;
    item.sPartsCode = u"101";
    item.sFinishCode = u"201";
    item.sHatchName = u"なし";
    item.sHatchCoar = u"普通";
    item.dHatchAngle = 2.5;
    item.nLayerSet = 1;
    item.sMemo = u"㎡";
    item.dHeight = 0.1 + 0.2; // written with 15 significant digits
    list[1].sName = u"";
    ASSERT_TRUE(mdlMasterIO::WriteMasterFile(m_path, 2, list));
    EXPECT_EQ(
        FileBytes(),
        cp932::FromWide(u"会議室\r\n True\t101\t201\t0\t0\t0\tなし\t普通\t2.5\t0\t1\t㎡\t0.3\t0\r\n"
                        u"\r\n"));
    // Only `count` masters are written.
    ASSERT_TRUE(mdlMasterIO::WriteMasterFile(m_path, 0, list));
    EXPECT_EQ(FileBytes(), "");
}

// Values at the limits of their fields' rules (codes of 3 bytes, a memo of 19, a height of
// 100 and a factor of 10000, the smallest ones not written as 0.00) and of the 16-bit fields
// come back as written.
TEST_F(MasterFileTest, ARoundTripKeepsEveryMasterAndValueAtTheLimits) {
    std::vector<MasterRecord> list(3);
    list[0].sName = u"A";
    list[0].nCount = MasterRecord::MasterItemSlots;
    for (int i = 0; i < MasterRecord::MasterItemSlots; ++i) {
        MasterItem& item = list[0].Item[static_cast<std::size_t>(i)];
        item.bSelect = i % 2 == 0;
        item.sPartsCode = i % 3 == 0 ? u"部1" : u"ABC";
        item.sFinishCode = u"ｶﾅｶ";
        item.nColor = static_cast<std::int16_t>(i % 32);
        item.nLineType = i == 0 ? std::int16_t{-32768} : std::int16_t{32767};
        item.nLineWidth = -1;
        item.sHatchName = u"なし";
        item.sHatchCoar = u"細かい";
        item.dHatchAngle = 123456789012345.0; // 15 digits
        item.nMarkType = 10;
        item.nLayerSet = 30;
        item.sMemo = i == 1 ? std::u16string(9, u'字') + u"a" : cp932::WideFromUtf8(std::to_string(i));
        item.dHeight = i % 2 == 0 ? 100.0 : 0.005;
        item.dFactor = i % 2 == 0 ? 10000.0 : 0.005;
    }
    list[1].sName = u"";
    list[2].sName = u"b 名前";
    ASSERT_TRUE(mdlMasterIO::WriteMasterFile(m_path, 3, list));
    std::vector<MasterRecord> back;
    std::vector<MasterFileProblem> problems;
    ASSERT_EQ(Read(back, &problems), 3);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(back[0].sName, u"");
    EXPECT_EQ(back[1].sName, u"A");
    EXPECT_EQ(back[2].sName, u"b 名前");
    ASSERT_EQ(back[1].nCount, MasterRecord::MasterItemSlots);
    for (std::size_t i = 0; i < back[1].Item.size(); ++i) {
        EXPECT_EQ(back[1].Item[i], list[0].Item[i]) << i;
    }
}

// Every height and factor the master's grid stores (the number its rule reads from what was
// typed, up to 17 digits) is written so that the reader takes it again, as the same value to
// the 15 digits the file keeps.
TEST_F(MasterFileTest, EveryHeightAndFactorTheRulesTakeReadsBack) {
    std::mt19937 random(29);
    const RecordFieldRule* rules[] = {&RecordFieldRules::ItemHeight(),
                                      &RecordFieldRules::ItemFactor()};
    std::vector<MasterRecord> list(1);
    list[0].sName = u"M";
    std::vector<double> stored;
    while (stored.size() < 2 * 300) {
        const RecordFieldRule& rule = *rules[stored.size() % 2];
        // Up to 5 whole digits (beyond both bounds) or a fraction near 0.00, with up to 12
        // decimals.
        std::string typed =
            random() % 4 == 0 ? std::string("0.00") : std::to_string(random() % 100001) + ".";
        for (std::size_t d = random() % 13; d > 0; --d) {
            typed += static_cast<char>('0' + random() % 10);
        }
        const std::u16string text = cp932::WideFromUtf8(typed);
        if (!rule.Takes(text)) {
            continue;
        }
        stored.push_back(FieldNumber::Read(text, *rule.Number).Value);
    }
    list[0].nCount = static_cast<std::int16_t>(stored.size() / 2);
    for (std::size_t k = 0; k < stored.size() / 2; ++k) {
        MasterItem& item = list[0].Item[k];
        item.sFinishCode = u"001";
        item.dHeight = stored[2 * k];
        item.dFactor = stored[2 * k + 1];
    }
    std::u16string message;
    ASSERT_TRUE(mdlMasterIO::WriteMasterFile(m_path, 1, list, &message))
        << cp932::Utf8FromWide(message);
    std::vector<MasterRecord> back;
    std::vector<MasterFileProblem> problems;
    ASSERT_EQ(Read(back, &problems), 1) << cp932::Utf8FromWide(
        mdlMasterIO::MasterFileProblemMessage(problems));
    for (std::size_t k = 0; k < stored.size() / 2; ++k) {
        EXPECT_NEAR(back[0].Item[k].dHeight, stored[2 * k], 1e-14 * stored[2 * k]) << k;
        EXPECT_NEAR(back[0].Item[k].dFactor, stored[2 * k + 1], 1e-14 * stored[2 * k + 1]) << k;
    }
}

// An item its fields' rules refuse (set in code, not typed: a grid refuses it) is not written:
// the file written would refuse every master in it. The file stays as it was.
TEST_F(MasterFileTest, AListTheReaderWouldRefuseIsNotWritten) {
    WriteFile(u"前\r\n");
    const std::string before = FileBytes();
    std::vector<MasterRecord> list(2);
    list[0].sName = u"良";
    list[1].sName = u"悪";
    list[1].nCount = 2;
    list[1].Item[0].sFinishCode = u"001";
    list[1].Item[1].sFinishCode = u"001";
    list[1].Item[1].dFactor = 2.5e20;
    std::u16string message;
    EXPECT_FALSE(mdlMasterIO::WriteMasterFile(m_path, 2, list, &message));
    EXPECT_EQ(FileBytes(), before);
    EXPECT_NE(message.find(u"マスター「悪」の2番目の仕上げの「係数」"), std::u16string::npos)
        << cp932::Utf8FromWide(message);
    // Written up to the good master only, it is written.
    EXPECT_TRUE(mdlMasterIO::WriteMasterFile(m_path, 1, list));
}

TEST_F(MasterFileTest, TextsThatWouldBreakTheLinesAreWrittenWithSpaces) {
    std::vector<MasterRecord> list(2);
    list[0].sName = u"  先頭に空白\r\n";
    list[0].nCount = 1;
    list[0].Item[0].sFinishCode = u"001";
    list[0].Item[0].sMemo = u"a\tb\nc";
    list[0].Item[0].sHatchName = u"なし";
    list[0].Item[0].dHeight = std::numeric_limits<double>::infinity();
    list[1].sName = u"次";
    ASSERT_TRUE(mdlMasterIO::WriteMasterFile(m_path, 2, list));
    std::vector<MasterRecord> back;
    std::vector<MasterFileProblem> problems;
    ASSERT_EQ(Read(back, &problems), 2);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(back[0].sName, u"先頭に空白");
    ASSERT_EQ(back[0].nCount, 1);
    EXPECT_EQ(back[0].Item[0].sMemo, u"a b c");
    EXPECT_EQ(back[0].Item[0].dHeight, 0.0);
    EXPECT_EQ(back[1].sName, u"次");
}

TEST_F(MasterFileTest, AFailedWriteIsReportedWithItsMessage) {
    std::vector<MasterRecord> list(1);
    list[0].sName = u"新";
    std::u16string message;
    EXPECT_FALSE(
        mdlMasterIO::WriteMasterFile(m_folder / "missing" / "RLMST.DAT", 1, list, &message));
    EXPECT_NE(message.find(u"RLMST.DAT"), std::u16string::npos);
}

} // namespace
