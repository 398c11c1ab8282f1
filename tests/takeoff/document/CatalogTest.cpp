// The master catalogue: rows read from a code page 932 RLMMst.DAT, a missing file, and the
// packed copy in the drawing settings area.
#include "DocumentFixture.h"

#include "document/DrawingSettingsArea.h"
#include "document/mdlCommonSettings.h"

#include "framework/mdlGlobal.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

namespace {

using documenttest::Cp932;
using documenttest::DocumentFixture;

class CatalogTest : public DocumentFixture {
protected:
    std::u16string DataFolder() const { return cp932::WideFromUtf8(Folder().string()); }
};

TEST_F(CatalogTest, RowsAreTheLinesThatHoldMoreThanSpacesKeptWhole) {
    const std::string file = Cp932(u"A,001,床,フローリング,㎡\r\n") + "\r\n" + "    \r\n" +
                             Cp932(u"\u3000\u3000") + "\r\n" + "\t\r\n" +
                             Cp932(u"  B,002,壁,ビニルクロス  ") + "\r\n" + "D,9,misc";
    WriteProgramFile("RLMMst.DAT", file);
    ASSERT_TRUE(mdlCommon::LoadMasterCatalog(DataFolder()));
    ASSERT_EQ(mdlCommon::g_nCatalogRowCount, 4);
    ASSERT_EQ(mdlCommon::g_sCatalogRows.size(), 5u); // one spare element after the rows
    EXPECT_EQ(mdlCommon::g_sCatalogRows[0], u"A,001,床,フローリング,㎡");
    EXPECT_EQ(mdlCommon::g_sCatalogRows[1], u"\t");
    EXPECT_EQ(mdlCommon::g_sCatalogRows[2], u"  B,002,壁,ビニルクロス  ");
    EXPECT_EQ(mdlCommon::g_sCatalogRows[3], u"D,9,misc");
    EXPECT_EQ(mdlCommon::g_sCatalogRows[4], u"");

    // A reload replaces the rows.
    WriteProgramFile("RLMMst.DAT", "X\r\n");
    ASSERT_TRUE(mdlCommon::LoadMasterCatalog(DataFolder()));
    EXPECT_EQ(mdlCommon::g_nCatalogRowCount, 1);
    EXPECT_EQ(mdlCommon::g_sCatalogRows[0], u"X");
}

TEST_F(CatalogTest, AMissingCatalogueOrFolderGivesAMessageAndAnEmptyCatalogue) {
    WriteProgramFile("RLMMst.DAT", "A\r\nB\r\n");
    ASSERT_TRUE(mdlCommon::LoadMasterCatalog(DataFolder()));
    std::filesystem::remove(Folder() / "RLMMst.DAT");
    m_harness.Dialogs().AnswerMsgBox(forms::vbOK);
    EXPECT_FALSE(mdlCommon::LoadMasterCatalog(DataFolder()));
    ASSERT_EQ(m_harness.Dialogs().Messages().size(), 1u);
    EXPECT_NE(m_harness.Dialogs().Messages()[0].m_Prompt.find(u"RLMMst.DAT"), std::u16string::npos);
    EXPECT_EQ(mdlCommon::g_nCatalogRowCount, 0);
    EXPECT_EQ(mdlCommon::g_sCatalogRows.size(), 1u);

    m_harness.Dialogs().AnswerMsgBox(forms::vbOK);
    EXPECT_FALSE(mdlCommon::LoadMasterCatalog(DataFolder() + u"/no-such-folder"));
    EXPECT_EQ(m_harness.Dialogs().Messages().size(), 2u);
    // No data folder known yet: the same message, and an empty catalogue.
    m_harness.Dialogs().AnswerMsgBox(forms::vbOK);
    EXPECT_FALSE(mdlCommon::LoadMasterCatalog(u""));
    EXPECT_EQ(m_harness.Dialogs().Messages().size(), 3u);
    EXPECT_EQ(mdlCommon::g_nCatalogRowCount, 0);
}

TEST_F(CatalogTest, RowsArePackedIntoTheDrawingAfterTheirCount) {
    std::string file;
    for (int i = 0; i < 20; ++i) {
        file += "ROW-" + std::to_string(100000 + i) + "\r\n"; // 10 bytes each
    }
    WriteProgramFile("RLMMst.DAT", file);
    ASSERT_TRUE(mdlCommon::LoadMasterCatalog(DataFolder()));
    UserAreaBytes before;
    before.SetDouble(34, 100.0);
    m_doc.WriteDrawingArea(before);
    EXPECT_TRUE(mdlCommon::StoreCatalogInDrawing());
    const UserAreaBytes area = m_doc.ReadDrawingArea();
    EXPECT_EQ(area.GetLong(800), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(area.GetStr(804 + 11 * i),
                  mdlCommon::g_sCatalogRows[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(area.GetStr(1013), u"ROW-100019");
    EXPECT_EQ(area.Size(), 1024);
    EXPECT_EQ(area.GetDouble(34), 100.0);

    // Double-byte rows advance by their code page 932 length.
    WriteProgramFile("RLMMst.DAT", Cp932(u"床材") + "\r\nX\r\n");
    ASSERT_TRUE(mdlCommon::LoadMasterCatalog(DataFolder()));
    mdlCommon::StoreCatalogInDrawing(m_doc);
    const UserAreaBytes two = m_doc.ReadDrawingArea();
    EXPECT_EQ(two.GetLong(800), 2);
    EXPECT_EQ(two.GetStr(804), u"床材");
    EXPECT_EQ(two.GetStr(809), u"X");
}

// An empty file, one of blank lines, and bytes of no text (a file copied over by something
// else) are no catalogue: the drawing's stored copy is used and said so, and neither that load
// nor the next save puts an empty catalogue into the drawing in place of its own.
TEST_F(CatalogTest, AnEmptyOrUnreadableFileIsNoCatalogueAndNeverReplacesTheDrawingsCopy) {
    WriteProgramFile("RLMMst.DAT", "A\t0\tfloor\r\nB\t0\t001\r\nD\t1\tcat\r\n");
    ASSERT_TRUE(mdlCommon::LoadMasterCatalog(DataFolder()));
    mdlCommon::StoreCatalogInDrawing(m_doc);
    const std::vector<std::u16string> stored = mdlCommon::CatalogRowsOfDrawing(m_doc);
    ASSERT_EQ(stored.size(), 3u);
    mdlGlobal::g_sDrawingFile = DataFolder() + u"/PLAN1.QDX"; // the drawing is bound to a file

    const std::string binary("\x89PNG\x00\x01\xff\xfe\x1b\x7f\x80\x00\x10\x41\x0d\x0a\x00\x9f\x01\x02",
                             20);
    for (const std::string& bad : {std::string(), std::string("  \r\n\r\n"), binary}) {
        SCOPED_TRACE(testing::PrintToString(bad));
        WriteProgramFile("RLMMst.DAT", bad);
        m_harness.Dialogs().AnswerMsgBox(forms::vbOK);
        EXPECT_TRUE(mdlCommon::LoadMasterCatalog(DataFolder()));
        ASSERT_FALSE(m_harness.Dialogs().Messages().empty());
        EXPECT_NE(m_harness.Dialogs().Messages().back().m_Prompt.find(
                      u"は空か、読み取れない内容です。図面に保存されているマスタ情報を使います。"),
                  std::u16string::npos);
        EXPECT_EQ(std::vector<std::u16string>(mdlCommon::g_sCatalogRows.begin(),
                                              mdlCommon::g_sCatalogRows.end() - 1),
                  stored);
        mdlCommon::StoreCatalogInDrawing(m_doc);
        EXPECT_EQ(mdlCommon::CatalogRowsOfDrawing(m_doc), stored);

        // Nothing else to fall back on: no rows, a message, and still the drawing's own copy
        // at the next save.
        mdlGlobal::g_sDrawingFile.clear();
        m_harness.Dialogs().AnswerMsgBox(forms::vbOK);
        EXPECT_FALSE(mdlCommon::LoadMasterCatalog(DataFolder()));
        EXPECT_EQ(mdlCommon::g_nCatalogRowCount, 0);
        mdlCommon::StoreCatalogInDrawing(m_doc);
        EXPECT_EQ(mdlCommon::CatalogRowsOfDrawing(m_doc), stored);
        mdlGlobal::g_sDrawingFile = DataFolder() + u"/PLAN1.QDX";
    }
    mdlGlobal::g_sDrawingFile.clear();
    EXPECT_EQ(m_harness.Dialogs().PendingAnswers(), 0u);
}

} // namespace
