// system.ini: the system-wide defaults of the drawing settings loaded, saved and loaded again,
// the shipped file, bad values that never end a load half-way, failed writes that are
// reported, and the option settings.
#include "DocumentFixture.h"

#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/mdlCommonSettings.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

using documenttest::Cp932;
using documenttest::DocumentFixture;

// Differs from the font defaults used below, so when it turns up at position 320 it must have come
// from the caller's fallback argument.
const std::u16string kFont = u"IPAGothic";

std::string Ini(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// Every value of a keyed position as text, for comparing two areas.
std::map<std::int32_t, std::u16string> KeyedValues(const UserAreaBytes& area) {
    std::map<std::int32_t, std::u16string> values;
    for (const mdlCommon::SystemKey& k : mdlCommon::SystemKeys()) {
        // Each key's position must belong to a field, as the result is dereferenced at once.
        const RecordField f = *DrawingSettingsArea::FieldAt(k.Position);
        switch (f.Kind) {
        case FieldKind::Int:
            // The 16 bits become one UTF-16 unit, so different values stay different: -1 turns
            // into 0xFFFF and cannot be taken for 0.
            values[k.Position] = std::u16string(1, char16_t(ReadInt(area, f)));
            break;
        case FieldKind::Double:
            // Six decimals are compared here; a difference further down, such as 1/3 against
            // 0.333333333333333, does not show.
            values[k.Position] = cp932::WideFromUtf8(std::to_string(ReadDouble(area, f)));
            break;
        case FieldKind::Str:
            values[k.Position] = ReadStr(area, f);
            break;
        case FieldKind::Long:
            break;
        }
    }
    return values;
}

class SystemIniTest : public DocumentFixture {
protected:
    std::filesystem::path SystemIni() const { return Folder() / "system.ini"; }
    // Starts from an empty area, so what a test finds in the result was put there by the load. A
    // failed load is recorded, but the test goes on with the area as it is.
    UserAreaBytes Load(mdlCommon::DefaultsLoad* found = nullptr) {
        UserAreaBytes area;
        EXPECT_TRUE(mdlCommon::LoadDrawingDefaultsInto(area, SystemIni(), kFont, found));
        return area;
    }
};

TEST_F(SystemIniTest, AnEmptySectionLoadsTheDocumentedDefaults) {
    WriteProgramFile("system.ini", Ini({"[system]", "[AutoSave]", "SAVE=1"}));
    mdlCommon::DefaultsLoad found;
    const UserAreaBytes area = Load(&found);
    for (std::int32_t p = 0; p <= 32; p += 2) {
        EXPECT_EQ(area.GetInt(p), 0) << "position " << p;
    }
    // The scale does not stay 0 but becomes 1; with 0, PlanDrawingSettings would refuse the loaded
    // area.
    EXPECT_EQ(area.GetDouble(34), 1.0);
    EXPECT_EQ(area.GetDouble(138), 0.0);
    EXPECT_EQ(area.GetStr(146), u"");
    EXPECT_EQ(area.GetStr(154), u"");
    EXPECT_EQ(area.GetStr(256), u"普通");
    EXPECT_EQ(area.GetStr(320), kFont);
    for (std::int32_t p : {252, 254, 264, 282, 292, 314, 316, 384, 386, 426, 596, 608}) {
        EXPECT_EQ(area.GetInt(p), 0) << "position " << p;
    }
    for (std::int32_t p : {284, 294, 388, 428, 436, 564}) {
        EXPECT_EQ(area.GetStr(p), u"") << "position " << p;
    }
    const std::pair<std::int32_t, std::int16_t> defaults[] = {
        {610, 80}, {676, 13}, {678, 12},  {680, 9}, {682, 0},
        {684, 2},  {686, 30}, {688, 300}, {700, 0}, {702, 12}};
    for (const auto& [p, value] : defaults) {
        EXPECT_EQ(area.GetInt(p), value) << "position " << p;
    }
    EXPECT_EQ(area.GetStr(612), u"ＭＳ ゴシック");
    // No density was read, so no factor is reported. Missing keys are not bad keys; that list
    // names keys whose value was there but could not be used.
    EXPECT_EQ(found.HatchFactor, 0.0);
    EXPECT_TRUE(found.BadKeys.empty());
    // Positions without a key are not touched.
    for (std::int32_t p : {48, 50, 90, 130, 164, 250, 704, 800}) {
        EXPECT_EQ(area.GetInt(p), 0) << "position " << p;
    }
}

TEST_F(SystemIniTest, TheShippedFileLoadsToTheDefaults) {
    const std::filesystem::path shipped =
        std::filesystem::path(VT_SOURCE_DIR) / "data" / "system.ini";
    UserAreaBytes fromShipped;
    mdlCommon::DefaultsLoad found;
    ASSERT_TRUE(mdlCommon::LoadDrawingDefaultsInto(fromShipped, shipped, kFont, &found));
    EXPECT_TRUE(found.BadKeys.empty());
    // Every key with a default of its own holds that default; the others hold values chosen
    // for a first start (colours, decimals), which the settings tests check.
    WriteProgramFile("system.ini", Ini({"[system]"}));
    // A bare [system] section makes the loader fill in its built-in defaults, so the shipped file
    // can be held against them without repeating the numbers.
    const UserAreaBytes defaults = Load();
    for (std::int32_t p : {610, 676, 678, 680, 682, 684, 686, 688, 700, 702}) {
        EXPECT_EQ(fromShipped.GetInt(p), defaults.GetInt(p)) << "position " << p;
    }
    EXPECT_EQ(fromShipped.GetStr(612), defaults.GetStr(612));
    EXPECT_EQ(fromShipped.GetDouble(34), 1.0);

    // Its option sections read as the documented defaults too.
    std::filesystem::copy_file(shipped, SystemIni(),
                               std::filesystem::copy_options::overwrite_existing);
    // The option readers take no path and read system.ini in the program folder, which is why the
    // shipped file was copied there. The start values differ from the expected results, so a
    // reader that sets nothing fails.
    bool save = true;
    std::int32_t interval = -1;
    std::int16_t backup = -1;
    mdlCommon::ReadAutoSaveSettings(save, interval, backup);
    EXPECT_FALSE(save);
    EXPECT_EQ(interval, 0);
    EXPECT_EQ(backup, 0);
    std::vector<std::u16string> snap;
    EXPECT_TRUE(mdlCommon::LoadSaveSnapSettings(true, snap));
    EXPECT_EQ(snap, (std::vector<std::u16string>{u"1", u"1", u"1"}));
    EXPECT_TRUE(mdlCommon::GetRefOption());
}

TEST_F(SystemIniTest, ValuesAreConvertedAndBadOnesFallBackWithoutEndingTheLoad) {
    WriteProgramFile(
        "system.ini",
        Ini({"[System]", "0=abc", "3=99999", "5=12.5", "6=13.5", "7=-2.5", "17=xyz",
             "18=" + Cp932(u"細かい"), "19=ANSI31", "20=word", "21=70000", "22=1",
             "43=" + Cp932(u"ＭＳ 明朝"), "44=" + Cp932(u"粗い") + "   ",
             "56=" + Cp932(u"とても長いパターン名が入る欄です"), "68=zzz", "69=", "70=", "78=7"}));
    // The section is spelt [System] here and still found, since its name is matched without regard
    // to case.
    mdlCommon::DefaultsLoad found;
    const UserAreaBytes area = Load(&found);
    EXPECT_EQ(area.GetInt(0), 0);
    EXPECT_EQ(area.GetInt(6), 0);   // beyond 16 bits: the default
    EXPECT_EQ(area.GetInt(10), 12); // halves to the even neighbour
    // 13.5 goes up to 14 while 12.5 went down to 12, and -2.5 becomes -2: ties go to the even
    // number, not away from zero.
    EXPECT_EQ(area.GetInt(12), 14);
    EXPECT_EQ(area.GetInt(14), -2);
    EXPECT_EQ(area.GetDouble(138), 0.0);
    EXPECT_EQ(area.GetStr(146), u"細かい");
    EXPECT_DOUBLE_EQ(found.HatchFactor, 0.1);
    EXPECT_EQ(found.HatchPattern, u"ANSI31");
    EXPECT_EQ(area.GetInt(252), 0); // a word under a numeric test
    EXPECT_EQ(area.GetInt(254), 0); // a number beyond 16 bits
    EXPECT_EQ(area.GetInt(264), 1);
    EXPECT_EQ(area.GetStr(320), u"ＭＳ 明朝");
    EXPECT_EQ(area.GetStr(284), u"粗い"); // trailing blanks dropped by the INI reader
    EXPECT_EQ(area.GetStr(436), u"とても長いパターン名が入る欄で"); // 30 of 31 bytes
    EXPECT_EQ(area.GetInt(610), 80);                                // a word: the key's default
    EXPECT_EQ(area.GetStr(612), u"ＭＳ ゴシック");
    EXPECT_EQ(area.GetInt(676), 13);
    EXPECT_EQ(area.GetInt(702), 7); // the load went on to the last key
    // Key 20 held a word too but is missing here, because its numeric test settles on the default
    // without counting it as bad; 70000 in key 21 passes that test and then fails at 16 bits. Keys
    // 69 and 70 are empty, which also gives the default without a report.
    EXPECT_EQ(found.BadKeys, (std::vector<std::int16_t>{0, 3, 17, 21, 68}));
}

TEST_F(SystemIniTest, SaveThenLoadGivesTheSameValuesAndKeepsOtherSections) {
    WriteProgramFile("system.ini", Ini({"; settings", "[AutoSave]", "SAVE=1", "[StrPut]", "A=B"}));
    UserAreaBytes area;
    for (const mdlCommon::SystemKey& k : mdlCommon::SystemKeys()) {
        const RecordField f = *DrawingSettingsArea::FieldAt(k.Position);
        if (f.Kind == FieldKind::Int) {
            // 200 is no multiple of 7, so the formula never gives 0 and a value lost on the way
            // cannot pass for an unset one: key 0 gives -200, key 28 gives -4 and key 29 gives 3.
            WriteInt(area, f, static_cast<std::int16_t>(k.Key * 7 - 200));
        } else if (f.Kind == FieldKind::Str) {
            // One double-byte and one single-byte character, so the text has to survive the
            // conversion to the file's encoding and back.
            WriteStr(area, f, u"文" + std::u16string(1, char16_t(u'A' + k.Key % 26)));
        }
    }
    // The loop leaves Double fields alone, so the angle is set here, to a value that no finite
    // decimal text holds exactly.
    WriteDouble(area, DrawingSettingsArea::HatchAngle, 1.0 / 3.0);
    WriteStr(area, DrawingSettingsArea::FormulaTextFont, u"");
    ASSERT_TRUE(mdlCommon::SaveDrawingDefaultsFrom(area, SystemIni()));

    UserAreaBytes again = Load();
    EXPECT_EQ(again.GetDouble(138), 0.333333333333333); // 15 significant digits
    EXPECT_EQ(again.GetStr(320), kFont);                // empty font: the control's
    // Angle and font came back changed for the reasons just checked. Putting their starting values
    // back lets the comparison cover the other keys.
    WriteDouble(again, DrawingSettingsArea::HatchAngle, 1.0 / 3.0);
    WriteStr(again, DrawingSettingsArea::FormulaTextFont, u"");
    EXPECT_EQ(KeyedValues(again), KeyedValues(area));

    // Starting from false, a true result proves that the SAVE=1 written before the save is still
    // in the file.
    bool save = false;
    std::int32_t interval = 0;
    std::int16_t backup = 0;
    mdlCommon::ReadAutoSaveSettings(save, interval, backup);
    EXPECT_TRUE(save);
    std::ifstream in(SystemIni(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[StrPut]\r\nA=B\r\n"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so the comment line
    // must still come first.
    EXPECT_EQ(text.str().rfind("; settings\r\n", 0), 0u);
}

TEST_F(SystemIniTest, OnAControlAMissingFileShowsItsMessageAndChangesNothing) {
    UserAreaBytes before;
    // Values the failed load must leave alone; a load that succeeds would replace the scale of 100
    // with 1.
    before.SetInt(0, 5);
    before.SetDouble(34, 100.0);
    m_doc.WriteDrawingArea(before);
    m_harness.Dialogs().AnswerMsgBox(
        forms::vbOK,
        u"図面情報を保存している[system.ini]が見付かりません。図面情報の取得に失敗しました。");
    mdlCommon::LoadDrawingDefaults(m_doc);
    EXPECT_EQ(m_harness.Dialogs().Messages().size(), 1u);
    EXPECT_EQ(m_doc.ReadDrawingArea().Bytes(), before.Bytes());
    // A save creates the file (the environment dialog's OK in system mode).
    EXPECT_TRUE(mdlCommon::SaveDrawingDefaults(m_doc));
    UserAreaBytes created;
    ASSERT_TRUE(mdlCommon::LoadDrawingDefaultsInto(created, Folder() / "system.ini", kFont));
    // The 5 comes from the document's area, so the save wrote the document's values and not
    // built-in defaults.
    EXPECT_EQ(created.GetInt(0), 5);

    WriteProgramFile("system.ini", Ini({"[system]", "0=4", "17=15", "19=NET", "78=20"}));
    mdlCommon::LoadDrawingDefaults(m_doc);
    const UserAreaBytes loaded = m_doc.ReadDrawingArea();
    EXPECT_EQ(loaded.GetInt(0), 4);
    // The document held scale 100 until now. Loading defaults resets it to 1, and the draw area
    // below follows with 400 * 1.
    EXPECT_EQ(loaded.GetDouble(34), 1.0);
    // The file has no key 43, so the font falls back to the document's own text font.
    EXPECT_EQ(loaded.GetStr(320), m_doc.TextFont());
    EXPECT_EQ(m_harness.Control().GetSelectAreaSize(), 20); // applied
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, scale = 0;
    ASSERT_EQ(m_harness.Control().GetDrawArea(x1, y1, x2, y2, scale), automation::True);
    EXPECT_EQ(x2, 400.0);
    EXPECT_TRUE(mdlCommon::SaveDrawingDefaults(m_doc));
}

TEST_F(SystemIniTest, WritesThatCannotReachTheFileAreReported) {
    WriteProgramFile("plain-file", "x");
    SetProgramFolder(Folder() / "plain-file"); // system.ini would lie inside a file
    m_harness.Dialogs().AnswerMsgBox(forms::vbOK);
    EXPECT_FALSE(mdlCommon::SaveDrawingDefaults(m_doc));
    // The failure is both shown and returned: one box that names the file, and false for the
    // caller.
    ASSERT_EQ(m_harness.Dialogs().Messages().size(), 1u);
    EXPECT_NE(m_harness.Dialogs().Messages()[0].m_Prompt.find(u"system.ini"), std::u16string::npos);
    EXPECT_FALSE(mdlCommon::WriteAutoSaveSettings(true, 10, 1));
    EXPECT_FALSE(mdlCommon::SetRefOption(false));
    std::vector<std::u16string> snap{u"1", u"0", u"1"};
    EXPECT_FALSE(mdlCommon::LoadSaveSnapSettings(false, snap));
}

TEST_F(SystemIniTest, OptionSettingsReadTheirDefaultsForMissingAndBadValues) {
    struct Case {
        std::vector<std::string> lines;
        bool save;
        std::int32_t interval;
        std::int16_t backup;
        bool ref;
    };
    // The first case is an empty file. SAVE is true for 1 and 1.2 but not for 2 or yes. A word, or
    // a number too large for its type, gives 0, such as 99999999999 for 32 bits and 70000 for 16,
    // while -5 is kept. RefOption turns false for a numeric zero, 0 or 00, and is true when empty,
    // a word or missing. The last case shows that section and key names ignore case.
    const Case cases[] = {
        {{}, false, 0, 0, true},
        {{"[AutoSave]", "SAVE=1", "Interval=15", "BackUp=1", "[Options]", "RefOption=0"},
         true,
         15,
         1,
         false},
        {{"[AutoSave]", "SAVE=2", "Interval=word", "BackUp=word", "[Options]", "RefOption="},
         false,
         0,
         0,
         true},
        {{"[AutoSave]", "SAVE=yes", "Interval=99999999999", "BackUp=70000", "[Options]",
          "RefOption=word"},
         false,
         0,
         0,
         true},
        {{"[autosave]", "save=1.2", "interval=-5", "[options]", "refoption=00"},
         true,
         -5,
         0,
         false},
    };
    for (const Case& c : cases) {
        WriteProgramFile("system.ini", Ini(c.lines));
        bool save = !c.save;
        std::int32_t interval = -1;
        std::int16_t backup = -1;
        // Bad values still count as a successful read, and so does a file without the section.
        EXPECT_TRUE(mdlCommon::ReadAutoSaveSettings(save, interval, backup));
        EXPECT_EQ(save, c.save);
        EXPECT_EQ(interval, c.interval);
        EXPECT_EQ(backup, c.backup);
        EXPECT_EQ(mdlCommon::GetRefOption(), c.ref);
    }

    WriteProgramFile("system.ini", Ini({"[SnapSetting]", Cp932(u"端点") + "=0"}));
    std::vector<std::u16string> snap;
    EXPECT_TRUE(mdlCommon::LoadSaveSnapSettings(true, snap));
    // 端点 is the second of the three entries; the two missing keys read as 1.
    EXPECT_EQ(snap, (std::vector<std::u16string>{u"1", u"0", u"1"}));
    // The opposite of what was just loaded, so reading it back proves the write. Two other
    // sections are written after it, and all three must still be there at the end.
    snap = {u"0", u"1", u"0"};
    EXPECT_TRUE(mdlCommon::LoadSaveSnapSettings(false, snap));
    EXPECT_TRUE(mdlCommon::WriteAutoSaveSettings(true, 30, 1));
    EXPECT_TRUE(mdlCommon::SetRefOption(false));
    std::vector<std::u16string> back;
    mdlCommon::LoadSaveSnapSettings(true, back);
    EXPECT_EQ(back, snap);
    bool save = false;
    std::int32_t interval = 0;
    std::int16_t backup = 0;
    mdlCommon::ReadAutoSaveSettings(save, interval, backup);
    EXPECT_TRUE(save);
    EXPECT_EQ(interval, 30);
    EXPECT_EQ(backup, 1);
    EXPECT_FALSE(mdlCommon::GetRefOption());
}

} // namespace
