// The scripted modal seam: dialogs shown for real offscreen and answered by script, message
// and input boxes answered from the queue, what was shown recorded, and every way a script
// can go wrong reported without hanging the code under test.
#include "SampleForms.h"

#include "platform/forms/qt/CommonDialog.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

namespace {

using namespace forms;

// A seam whose failures fail the running test.
class ScriptedSeamTest : public ::testing::Test {
protected:
    ScriptedSeamTest()
        : m_seam([](const std::string& message) { ADD_FAILURE() << message; }), m_guard(m_seam) {
        SetDefaultTitle(u"Tolvane");
    }
    ~ScriptedSeamTest() override { SetDefaultTitle(u""); }

    // For the tests that provoke failures: collect them instead of failing.
    void CollectFailures() {
        m_seam.SetFailureHandler([](const std::string&) {});
    }

    ScriptedModalSeam m_seam;
    ModalSeamGuard m_guard;
};

TEST_F(ScriptedSeamTest, DialogIsFilledByNameAndRefusesBadInputWithItsMessage) {
    m_seam.AnswerForm("frmValueEdit", [](FormDriver& d) {
        EXPECT_EQ(d.Text(QStringLiteral("txtValue")), u"2.5");
        d.SetText(QStringLiteral("txtValue"), u"12abc");
        d.Click(QStringLiteral("cmdOK")); // refused: the message box takes the next answer
        EXPECT_TRUE(d.IsShown());
        d.SetText(QStringLiteral("txtValue"), u"１２．５");
        d.Click(QStringLiteral("cmdOK"));
    });
    m_seam.AnswerMsgBox(vbOK, u"数値を入力して下さい");

    frmValueEdit form;
    form.Load();
    form.setData(2.5);
    form.ShowModal();
    double value = 0;
    EXPECT_TRUE(form.GetData(value));
    EXPECT_EQ(value, 12.5);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.IsLoaded()); // hidden, not unloaded: the caller unloads
    EXPECT_TRUE(form.Unload());
    EXPECT_FALSE(form.IsLoaded());

    ASSERT_EQ(m_seam.Messages().size(), 1u);
    EXPECT_EQ(m_seam.Messages()[0].m_Title, u"Check");
    EXPECT_EQ(m_seam.Messages()[0].m_Style, vbOKOnly);
    EXPECT_EQ(m_seam.Forms(), std::vector<std::string>{"frmValueEdit"});
    EXPECT_EQ(m_seam.PendingAnswers(), 0u);
}

TEST_F(ScriptedSeamTest, CancelButtonAndReloadRunTheLoadHandlerAgain) {
    m_seam.AnswerForm("frmValueEdit", [](FormDriver& d) { d.Click(QStringLiteral("cmdCancel")); });
    m_seam.AnswerForm("frmValueEdit", [](FormDriver& d) {
        d.SetText(QStringLiteral("txtValue"), u"7");
        d.Click(QStringLiteral("cmdOK"));
    });
    frmValueEdit form;
    form.ShowModal(); // loads on the way
    double value = 0;
    EXPECT_FALSE(form.GetData(value));
    EXPECT_TRUE(form.Unload());
    form.ShowModal();
    EXPECT_TRUE(form.GetData(value));
    EXPECT_EQ(value, 7.0);
    EXPECT_EQ(form.m_loadCount, 2);
    EXPECT_EQ(form.m_unloadCount, 1);
}

TEST_F(ScriptedSeamTest, MessageBoxesRecordTextStyleAndDefaultTitle) {
    m_seam.AnswerMsgBox(vbNo);
    m_seam.AnswerMsgBox(vbCancel);
    EXPECT_EQ(MsgBox(u"全削除しますか?", vbYesNo + vbQuestion), vbNo);
    EXPECT_EQ(MsgBox(u"保存完了", vbOKCancel, u" "), vbCancel);
    ASSERT_EQ(m_seam.Messages().size(), 2u);
    EXPECT_EQ(m_seam.Messages()[0].m_Title, u"Tolvane");
    EXPECT_EQ(m_seam.Messages()[0].m_Style, vbYesNo + vbQuestion);
    EXPECT_EQ(m_seam.Messages()[1].m_Title, u" ");
    EXPECT_EQ(m_seam.MessageTexts(),
              (std::vector<std::u16string>{u"全削除しますか?", u"保存完了"}));
}

TEST_F(ScriptedSeamTest, InputBoxGivesTheTextOrEmptyOnCancel) {
    m_seam.AnswerInputBox(u" 新マスター ");
    m_seam.CancelInputBox();
    EXPECT_EQ(InputBox(u"追加するマスター名称を入力して下さい。", u"新規"), u" 新マスター ");
    EXPECT_EQ(InputBox(u"変更するマスター名称を入力して下さい。", u"名前の変更", u"旧"), u"");
    ASSERT_EQ(m_seam.InputBoxes().size(), 2u);
    EXPECT_EQ(m_seam.InputBoxes()[0].m_Title, u"新規");
    EXPECT_EQ(m_seam.InputBoxes()[1].m_Default, u"旧");
}

TEST_F(ScriptedSeamTest, CommonDialogKeepsItsPropertiesAndReportsCancel) {
    CommonDialog dialog;
    dialog.m_DialogTitle = u"開く";
    dialog.m_Filter = u"図面ファイル(QDX)|*.QDX|";
    dialog.m_InitDir = u"/data";
    dialog.m_Flags = cdlOFNFileMustExist;
    m_seam.AnswerFileDialog({u"/data/一階.QDX"});
    ASSERT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialog.m_FileName, u"/data/一階.QDX");
    EXPECT_EQ(dialog.m_FileTitle, u"一階.QDX");

    m_seam.CancelFileDialog();
    dialog.m_DialogTitle = u"名前をつけて保存";
    EXPECT_FALSE(dialog.ShowSave());
    EXPECT_EQ(dialog.m_FileName, u"/data/一階.QDX"); // unchanged by the cancel

    m_seam.AnswerFileDialog({u"/data/a.QDX", u"/data/b.QDX"});
    dialog.m_Flags = cdlOFNAllowMultiselect | cdlOFNExplorer;
    ASSERT_TRUE(dialog.ShowOpen());
    EXPECT_EQ(dialog.m_FileNames.size(), 2u);

    ASSERT_EQ(m_seam.FileDialogs().size(), 3u);
    EXPECT_EQ(m_seam.FileDialogs()[1].m_Kind, FileDialogKind::Save);
    EXPECT_EQ(m_seam.FileDialogs()[1].m_Filter,
              u"図面ファイル(QDX)|*.QDX|"); // kept from use to use
    EXPECT_EQ(m_seam.FileDialogs()[1].m_FileName, u"/data/一階.QDX");
}

TEST_F(ScriptedSeamTest, ControlsOfEveryKindAreDrivenByName) {
    frmValueEdit form;
    auto* check = new QCheckBox(&form);
    check->setObjectName(QStringLiteral("chkCalc"));
    auto* combo = new QComboBox(&form);
    combo->setObjectName(IndexedName(QStringLiteral("cmbKind"), 0));
    combo->addItems({QString::fromUtf8("部屋名"), QString::fromUtf8("外部名")});
    m_seam.AnswerForm("frmValueEdit", [](FormDriver& d) {
        d.SetChecked(QStringLiteral("chkCalc"), true);
        d.SetText(QStringLiteral("cmbKind(0)"), u"外部名");
        EXPECT_EQ(d.Text(QStringLiteral("cmbKind(0)")), u"外部名");
        d.SelectIndex(QStringLiteral("cmbKind(0)"), 0);
        d.Click(QStringLiteral("cmdCancel"));
    });
    form.ShowModal();
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(ScriptedSeamTest, MistakesAreReportedAndAnsweredAsTheWayOut) {
    CollectFailures();
    // Nothing queued: the box is backed out of.
    EXPECT_EQ(MsgBox(u"よろしいですか?", vbYesNo), vbNo);
    EXPECT_EQ(MsgBox(u"よろしいですか?", vbYesNoCancel), vbCancel);
    ASSERT_EQ(m_seam.Failures().size(), 2u);
    EXPECT_NE(m_seam.Failures()[0].find("よろしいですか?"), std::string::npos);
    EXPECT_NE(m_seam.Failures()[0].find("no answer is queued"), std::string::npos);

    // An answer the box has no button for, and an unexpected text.
    m_seam.AnswerMsgBox(vbYes, u"別の文");
    EXPECT_EQ(MsgBox(u"保存完了"), vbOK);
    EXPECT_EQ(m_seam.Failures().size(), 4u);

    // A form shown where a message box answer is next: the form is closed, the answer stays.
    m_seam.AnswerMsgBox(vbOK);
    frmValueEdit form;
    form.ShowModal();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(m_seam.PendingAnswers(), 1u);
    EXPECT_EQ(MsgBox(u"x"), vbOK);

    // A script that leaves the form open, a missing control, a disabled button.
    m_seam.AnswerForm("frmValueEdit", [](FormDriver& d) {
        d.SetText(QStringLiteral("txtMissing"), u"1");
        d.Find(QStringLiteral("cmdOK"))->setEnabled(false);
        d.Click(QStringLiteral("cmdOK"));
    });
    const std::size_t before = m_seam.Failures().size();
    form.ShowModal();
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(m_seam.Failures().size(), before + 3);
    EXPECT_NE(m_seam.Failures()[before].find("txtMissing"), std::string::npos);
    EXPECT_NE(m_seam.Failures()[before + 2].find("still shown"), std::string::npos);

    // A script meant for another form.
    m_seam.AnswerForm("frmOther", [](FormDriver&) {});
    form.ShowModal();
    EXPECT_NE(m_seam.Failures().back().find("frmOther"), std::string::npos);
}

// A form that goes on being shown until the user closes it, as a list window does.
class CloseBoxForm : public Form {
public:
    CloseBoxForm() { setObjectName(QStringLiteral("frmCloseBox")); }
    int closeBoxes = 0;

protected:
    void OnQueryUnload(bool& cancel, int unloadMode) override {
        if (unloadMode == vbFormControlMenu) {
            ++closeBoxes;
            cancel = true;
        }
    }
};

TEST_F(ScriptedSeamTest, AFormLeftUnansweredIsClosedByItsCloseBox) {
    CollectFailures();
    CloseBoxForm form;
    form.ShowModal(); // nothing queued
    m_seam.AnswerForm("frmOther", [](FormDriver&) {});
    form.ShowModal(); // another form's script
    m_seam.AnswerForm("frmCloseBox", [](FormDriver&) {});
    form.ShowModal(); // a script that leaves it open
    EXPECT_EQ(form.closeBoxes, 3);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Result(), Form::ResultCancel);
    EXPECT_EQ(m_seam.Failures().size(), 3u);
}

TEST_F(ScriptedSeamTest, NestedModalFormsTakeTheNextAnswersInOrder) {
    frmValueEdit outer;
    frmValueEdit inner;
    inner.setObjectName(QStringLiteral("frmInner"));
    auto* more = new QPushButton(&outer);
    more->setObjectName(QStringLiteral("cmdMore"));
    double innerValue = 0;
    QObject::connect(more, &QPushButton::clicked, [&] {
        inner.ShowModal();
        inner.GetData(innerValue);
        inner.Unload();
    });
    m_seam.AnswerForm("frmValueEdit", [](FormDriver& d) {
        d.Click(QStringLiteral("cmdMore")); // the inner form is answered by the next script
        d.SetText(QStringLiteral("txtValue"), u"1");
        d.Click(QStringLiteral("cmdOK"));
    });
    m_seam.AnswerForm("frmInner", [](FormDriver& d) {
        d.SetText(QStringLiteral("txtValue"), u"2");
        d.Click(QStringLiteral("cmdOK"));
    });
    outer.ShowModal();
    double outerValue = 0;
    EXPECT_TRUE(outer.GetData(outerValue));
    EXPECT_EQ(outerValue, 1.0);
    EXPECT_EQ(innerValue, 2.0);
    EXPECT_EQ(m_seam.Forms(), (std::vector<std::string>{"frmValueEdit", "frmInner"}));
}

TEST(ScriptedSeam, UnusedAnswersAreReportedAtTheEnd) {
    std::vector<std::string> failures;
    {
        ScriptedModalSeam seam([&](const std::string& m) { failures.push_back(m); });
        seam.AnswerMsgBox(vbYes);
        seam.CancelFileDialog();
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("2 queued answer(s) never asked for"), std::string::npos);
}

} // namespace
