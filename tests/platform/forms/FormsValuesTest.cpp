// The Qt-free parts of the forms layer: message box styles, twips, file dialog filters.
#include "platform/forms/FileDialog.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/Twips.h"

#include <gtest/gtest.h>

namespace {

using namespace forms;

TEST(FormsValues, MessageBoxStylesGiveButtonsDefaultAndEscape) {
    struct Case {
        int style;
        std::vector<int> buttons;
        int defaultAnswer;
        // 0 means that Esc has no answer, as for Yes/No and Abort/Retry/Ignore, which have no
        // Cancel button. A lone OK button is answered by Esc.
        int escapeAnswer;
        MsgBoxIcon icon;
    };
    // A style is the sum of a button set, an icon and a default button. A default button beyond
    // the last one falls back to the first (vbOKOnly + vbDefaultButton2 gives vbOK), and 7, which
    // matches no button set, is treated as OK only.
    const Case cases[] = {
        {vbOKOnly, {vbOK}, vbOK, vbOK, MsgBoxIcon::None},
        {vbOKOnly + vbExclamation, {vbOK}, vbOK, vbOK, MsgBoxIcon::Exclamation},
        {vbOKCancel + vbQuestion, {vbOK, vbCancel}, vbOK, vbCancel, MsgBoxIcon::Question},
        {vbYesNo + vbDefaultButton2, {vbYes, vbNo}, vbNo, 0, MsgBoxIcon::None},
        {vbYesNoCancel + vbInformation + vbDefaultButton3,
         {vbYes, vbNo, vbCancel},
         vbCancel,
         vbCancel,
         MsgBoxIcon::Information},
        {vbAbortRetryIgnore + vbCritical,
         {vbAbort, vbRetry, vbIgnore},
         vbAbort,
         0,
         MsgBoxIcon::Critical},
        {vbRetryCancel, {vbRetry, vbCancel}, vbRetry, vbCancel, MsgBoxIcon::None},
        {vbOKOnly + vbDefaultButton2, {vbOK}, vbOK, vbOK, MsgBoxIcon::None},
        {7, {vbOK}, vbOK, vbOK, MsgBoxIcon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(MsgBoxButtons(c.style), c.buttons);
        EXPECT_EQ(MsgBoxDefaultAnswer(c.style), c.defaultAnswer);
        EXPECT_EQ(MsgBoxEscapeAnswer(c.style), c.escapeAnswer);
        EXPECT_EQ(MsgBoxIconOf(c.style), c.icon);
    }
    EXPECT_EQ(std::u16string(MsgBoxButtonCaption(vbYes)), u"はい(&Y)");
    EXPECT_EQ(std::u16string(MsgBoxButtonCaption(vbCancel)), u"キャンセル");
}

TEST(FormsValues, TwipsAreFifteenPerPixel) {
    static_assert(PixelsFromTwips(4680) == 312);
    EXPECT_EQ(PixelsFromTwips(495), 33);
    // The result is rounded to the nearest pixel: 7 / 15 = 0.47 gives 0 and 8 / 15 = 0.53 gives 1.
    // Negative values mirror this, so -8 gives -1.
    EXPECT_EQ(PixelsFromTwips(7), 0);
    EXPECT_EQ(PixelsFromTwips(8), 1);
    EXPECT_EQ(PixelsFromTwips(-8), -1);
    EXPECT_EQ(PixelsFromTwips(0), 0);
    EXPECT_EQ(TwipsFromPixels(12), 180);
}

TEST(FormsValues, FilterTextsParseIntoDescriptionsAndPatterns) {
    using Entries = std::vector<FileFilterEntry>;
    EXPECT_EQ(ParseFileFilter(u"図面ファイル(QDX)|*.QDX|"),
              (Entries{{u"図面ファイル(QDX)", {u"*.QDX"}}}));
    // Nothing follows the semicolon, and no empty pattern may get into the list because of it.
    EXPECT_EQ(ParseFileFilter(u"図面ファイル(QDX)|*.QDX;|"),
              (Entries{{u"図面ファイル(QDX)", {u"*.QDX"}}}));
    // The blank before *.JWW is trimmed, and the bars alternate between description and patterns,
    // giving two entries here.
    EXPECT_EQ(ParseFileFilter(u"図面|*.DXF;*.JWC; *.JWW;|画像|*.BMP"),
              (Entries{{u"図面", {u"*.DXF", u"*.JWC", u"*.JWW"}}, {u"画像", {u"*.BMP"}}}));
    // A description whose pattern is missing lists every file.
    EXPECT_EQ(ParseFileFilter(u"図面ファイル(*.JWC *.DXF *.SXF)|"),
              (Entries{{u"図面ファイル(*.JWC *.DXF *.SXF)", {}}}));
    EXPECT_EQ(ParseFileFilter(u""), Entries{});
}

TEST(FormsValues, FilterPatternsMatchWithoutRegardToCase) {
    const std::vector<std::u16string> qdx = {u"*.QDX"};
    EXPECT_TRUE(MatchesFileFilter(u"a.qdx", qdx));
    EXPECT_TRUE(MatchesFileFilter(u"図面.QDX", qdx));
    EXPECT_FALSE(MatchesFileFilter(u"a.qdz", qdx));
    // A pattern has to cover the whole name, so *.QDX fails when .bak follows.
    EXPECT_FALSE(MatchesFileFilter(u"a.qdx.bak", qdx));
    EXPECT_TRUE(MatchesFileFilter(u"a.qdx.bak", {u"*.QDX", u"*.bak"}));
    // The ? stands for one character, here b, and the * for a run of them, here .x.
    EXPECT_TRUE(MatchesFileFilter(u"ab1.x", {u"a?1*"}));
    // An empty list matches every name, which fits the empty list ParseFileFilter yields for a
    // description without a pattern.
    EXPECT_TRUE(MatchesFileFilter(u"anything", {}));
}

} // namespace
