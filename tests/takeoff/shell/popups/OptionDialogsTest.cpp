// The auto-save, snap and reference dialogs driven as a user would: what they show from
// system.ini, what OK writes, the interval checks and the digit filter, and that Cancel
// writes nothing.
#include "harness/CommandHarness.h"

#include "settings/frmAutoSave.h"
#include "settings/frmFileSnapSetting.h"

#include "document/ProgramFolder.h"

#include "framework/mdlGeneral.h"

#include "platform/forms/qt/UpDown.h"
#include "platform/text/Cp932.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using forms::FormDriver;
using IntervalCheck = frmAutoSave::IntervalCheck;

class OptionDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter separates tests within one process and the process id separates test
        // programs running side by side, so no two share a folder.
        static std::atomic<int> counter{0};
        m_folder = fs::temp_directory_path() / ("tolvane-options-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(counter++));
        // Clears what an earlier run with the same process id may have left, since a stale
        // system.ini would change the defaults the tests rely on.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        SetProgramFolder(m_folder);
        // The hook is shared by the whole program and captures this fixture, so it must be emptied
        // in TearDown before the fixture is destroyed.
        frmAutoSave::ResetAutoSaveInfo() = [this]() { ++m_resets; };
    }
    void TearDown() override {
        frmAutoSave::ResetAutoSaveInfo() = {};
        SetProgramFolder({});
        std::error_code ec;
        // The overload with an error code keeps a failed deletion from throwing out of TearDown.
        fs::remove_all(m_folder, ec);
    }
    std::u16string Ini() const { return cp932::WideFromUtf8((m_folder / "system.ini").string()); }
    std::u16string Value(const char16_t* section, const char16_t* key) const {
        return mdlGeneral::GetIniString(Ini(), section, key);
    }
    void Write(const char16_t* section, const char16_t* key, const char16_t* value) {
        mdlGeneral::WriteIniString(Ini(), section, key, value);
    }
    std::string IniBytes() const {
        // Binary mode keeps line ends as stored, so a comparison covers every byte; a file that
        // doesn't exist reads as an empty string.
        std::ifstream in(m_folder / "system.ini", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    static bool Checked(FormDriver& d, const char* name) {
        auto* button = qobject_cast<QAbstractButton*>(d.Find(QString::fromLatin1(name)));
        // A name that finds no button counts as unchecked instead of dereferencing null.
        return button != nullptr && button->isChecked();
    }
    static bool Enabled(FormDriver& d, const char* name) {
        QWidget* widget = d.Find(QString::fromLatin1(name));
        return widget != nullptr && widget->isEnabled();
    }

    takeofftest::CommandHarness h;
    fs::path m_folder;
    int m_resets = 0;
};

// ---- Auto save ----

TEST(AutoSaveInterval, OkAcceptsWholeMinutesFromZeroTo999) {
    // The rows cover both ends of the range and the first value above it. Leading zeros are
    // dropped (007 gives 7), full-width digits count as digits (１２ gives 12), and 99999999999, too
    // large for 32 bits, must still be reported as out of range.
    const struct {
        const char16_t* text;
        IntervalCheck check;
        std::int32_t minutes;
    } cases[] = {
        {u"", IntervalCheck::NotNumeric, 0},     {u"abc", IntervalCheck::NotNumeric, 0},
        {u"0", IntervalCheck::Valid, 0},         {u"999", IntervalCheck::Valid, 999},
        {u"007", IntervalCheck::Valid, 7},       {u"\uFF11\uFF12", IntervalCheck::Valid, 12},
        {u"1000", IntervalCheck::OutOfRange, 0}, {u"99999999999", IntervalCheck::OutOfRange, 0},
    };
    for (const auto& c : cases) {
        // No row expects -1, so a valid 0 proves that CheckInterval really stored a result.
        std::int32_t minutes = -1;
        EXPECT_EQ(frmAutoSave::CheckInterval(c.text, minutes), c.check)
            << cp932::Utf8FromWide(c.text);
        if (c.check == IntervalCheck::Valid) {
            EXPECT_EQ(minutes, c.minutes);
        }
    }
}

TEST_F(OptionDialogsTest, AutoSaveShowsTheSettingsAndOkWritesThem) {
    // The stored value runs opposite to the button index: 0 ticks optAutoSave(1), and 1 ticks
    // optAutoSave(0).
    Write(u"AutoSave", u"SAVE", u"0");
    Write(u"AutoSave", u"Interval", u"30");
    Write(u"AutoSave", u"BackUp", u"1");
    h.Dialogs().AnswerForm("frmAutoSave", [](FormDriver& d) {
        EXPECT_TRUE(Checked(d, "optAutoSave(1)"));
        EXPECT_TRUE(Checked(d, "chkBackUp"));
        EXPECT_EQ(d.Text("txtInterval"), u"30");
        // The interval belongs to "する" only.
        EXPECT_FALSE(Enabled(d, "txtInterval"));
        EXPECT_FALSE(Enabled(d, "UDInterval"));
        EXPECT_FALSE(Enabled(d, "lblInterval"));
        d.SetChecked("optAutoSave(0)", true);
        EXPECT_TRUE(Enabled(d, "txtInterval"));
        EXPECT_TRUE(Enabled(d, "UDInterval"));
        EXPECT_TRUE(Enabled(d, "lblInterval"));
        // Zero is the lowest interval accepted, so OK closes the form without a message.
        d.SetText("txtInterval", u"0");
        d.SetChecked("chkBackUp", false);
        d.Click("cmdOK");
    });
    h.Start(134);
    EXPECT_EQ(h.Depth(), 0);
    EXPECT_EQ(Value(u"AutoSave", u"SAVE"), u"1");
    EXPECT_EQ(Value(u"AutoSave", u"Interval"), u"0");
    EXPECT_EQ(Value(u"AutoSave", u"BackUp"), u"0");
    EXPECT_EQ(m_resets, 1);
}

TEST_F(OptionDialogsTest, AutoSaveRefusesBadIntervalsAndCancelWritesNothing) {
    Write(u"AutoSave", u"SAVE", u"1");
    Write(u"AutoSave", u"Interval", u"10");
    // Taken after the starting values are written, so any later difference comes from the dialog.
    const std::string before = IniBytes();
    h.Dialogs().AnswerForm("frmAutoSave", [](FormDriver& d) {
        EXPECT_TRUE(Checked(d, "optAutoSave(0)"));
        d.SetText("txtInterval", u"");
        d.Click("cmdOK");
        EXPECT_TRUE(d.IsShown());
        d.SetText("txtInterval", u"1000");
        d.Click("cmdOK");
        EXPECT_TRUE(d.IsShown());
        // 999 would pass the check, so only Cancel can explain why it isn't stored.
        d.SetText("txtInterval", u"999");
        d.Click("cmdCancel");
    });
    // Both replies are queued before Start because the boxes open while the form's script is
    // running: the empty text brings the first, 1000 the second.
    h.Dialogs().AnswerMsgBox(forms::vbOK, u"指定した値が不正です。");
    h.Dialogs().AnswerMsgBox(forms::vbOK, u"設定値の範囲は0～999です。");
    h.Start(134);
    // Must stop the test on a wrong count, as the next lines index both entries.
    ASSERT_EQ(h.Dialogs().Messages().size(), 2u);
    EXPECT_EQ(h.Dialogs().Messages()[0].m_Title, u"エラー");
    EXPECT_EQ(h.Dialogs().Messages()[1].m_Title, u"エラー");
    EXPECT_EQ(IniBytes(), before);
    EXPECT_EQ(m_resets, 0);
}

TEST_F(OptionDialogsTest, IntervalBoxKeepsDigitsOnly) {
    h.Dialogs().AnswerForm("frmAutoSave", [](FormDriver& d) {
        d.SetChecked("optAutoSave(0)", true);
        auto* box = qobject_cast<QLineEdit*>(d.Find(QStringLiteral("txtInterval")));
        // A fatal assertion inside the script leaves only the lambda, not the test around it.
        ASSERT_NE(box, nullptr);
        box->clear();
        // Inserting one character at a time runs the filter after each, as typing does; the "a" is
        // dropped between the digits.
        for (const char16_t* key : {u"1", u"a", u"2"}) {
            box->insert(QString::fromStdU16String(key));
        }
        EXPECT_EQ(d.Text("txtInterval"), u"12");
        // A pasted text loses every such character; the caret stays where the first stood.
        box->setText(QStringLiteral("4.5 -x6"));
        EXPECT_EQ(d.Text("txtInterval"), u"456");
        // In "4.5 -x6" the first character removed is the point at index 1, hence caret position
        // 1.
        EXPECT_EQ(box->cursorPosition(), 1);
        // The spin button steps the number within 0 to 999.
        auto* spin = dynamic_cast<forms::UpDown*>(d.Find(QStringLiteral("UDInterval")));
        ASSERT_NE(spin, nullptr);
        box->setText(QStringLiteral("998"));
        // The first step goes from 998 to 999; the second must stay at the upper limit.
        spin->ClickUp();
        spin->ClickUp();
        EXPECT_EQ(d.Text("txtInterval"), u"999");
        d.Click("cmdOK");
    });
    h.Start(134);
    EXPECT_EQ(Value(u"AutoSave", u"Interval"), u"999");
    EXPECT_EQ(Value(u"AutoSave", u"SAVE"), u"1");
}

// ---- Snap ----

TEST_F(OptionDialogsTest, SnapBoxesFollowTheStoredKindsAndOkWritesZeroOrOne) {
    // A missing key shows its box ticked; a stored 0 or anything but 1 clears it.
    Write(u"SnapSetting", u"端点", u"0");
    Write(u"SnapSetting", u"中点", u"x");
    frmFileSnapSetting dialog;
    h.Dialogs().AnswerForm("frmFileSnapSetting", [](FormDriver& d) {
        EXPECT_TRUE(Checked(d, "ckSel(0)"));
        EXPECT_FALSE(Checked(d, "ckSel(1)"));
        EXPECT_FALSE(Checked(d, "ckSel(2)"));
        d.SetChecked("ckSel(2)", true);
        d.Click("cmdOk");
    });
    dialog.ShowModal();
    // OK writes all three kinds, so the key that was missing now exists and the "x" has become a
    // plain 1.
    EXPECT_EQ(Value(u"SnapSetting", u"交点"), u"1");
    EXPECT_EQ(Value(u"SnapSetting", u"端点"), u"0");
    EXPECT_EQ(Value(u"SnapSetting", u"中点"), u"1");

    const std::string before = IniBytes();
    h.Dialogs().AnswerForm("frmFileSnapSetting", [](FormDriver& d) {
        d.SetChecked("ckSel(0)", false);
        d.Click("cmdCancel");
    });
    // The same dialog object is shown a second time, so the cancelled change must not reach the
    // file through it either.
    dialog.ShowModal();
    EXPECT_EQ(IniBytes(), before);
}

// ---- Reference option ----

TEST_F(OptionDialogsTest, ReferenceOptionWritesTheChoiceOnOkOnly) {
    // No stored value: outlines and measure lines.
    h.Dialogs().AnswerForm("frmCmdRefOption", [](FormDriver& d) {
        EXPECT_TRUE(Checked(d, "optRef(1)"));
        d.SetChecked("optRef(0)", true);
        // Here cmdRet(0) accepts the choice and cmdRet(1) cancels it.
        d.Click("cmdRet(0)");
    });
    h.Start(150);
    EXPECT_EQ(h.Depth(), 0);
    EXPECT_EQ(Value(u"Options", u"RefOption"), u"0");

    const std::string before = IniBytes();
    h.Dialogs().AnswerForm("frmCmdRefOption", [](FormDriver& d) {
        // The default is optRef(1), so finding optRef(0) ticked shows that the stored 0 was read
        // back.
        EXPECT_TRUE(Checked(d, "optRef(0)"));
        d.SetChecked("optRef(1)", true);
        d.Click("cmdRet(1)");
    });
    h.Start(150);
    EXPECT_EQ(IniBytes(), before);

    // The cancelled run left 0 in the file, so the 1 found afterwards can only come from this OK.
    h.Dialogs().AnswerForm("frmCmdRefOption", [](FormDriver& d) {
        d.SetChecked("optRef(1)", true);
        d.Click("cmdRet(0)");
    });
    h.Start(150);
    EXPECT_EQ(Value(u"Options", u"RefOption"), u"1");
}

} // namespace
