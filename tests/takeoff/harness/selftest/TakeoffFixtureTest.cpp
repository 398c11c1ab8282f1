// The takeoff fixture: the program folder with its masters as the program reads them, the
// drawing's names and decimals, everything put back when it goes, and the automatic takeoff
// run on it end to end, its output read back through the takeoff file reader.
#include "harness/TakeoffFixture.h"
#include "harness/TakeoffFile.h"

#include "core/mdlMasterIO.h"

#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"

#include "framework/mdlGlobal.h"

#include "platform/forms/qt/Form.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

namespace {

using takeofftest::PlanBuilder;
using takeofftest::TakeoffFixture;

TEST(TakeoffFixture, InstallsTheMastersAndTheDrawingAndPutsEverythingBack) {
    const std::filesystem::path before = ProgramFolder();
    std::filesystem::path root;
    {
        TakeoffFixture f;
        root = f.ProgramFolderPath().parent_path();
        EXPECT_EQ(ProgramFolder(), f.ProgramFolderPath());
        EXPECT_EQ(ProgramFile(u"RLMST.DAT"), f.ProgramFolderPath() / "RLMST.DAT");

        // The catalogue as the program loaded it from the drawing's folder.
        const std::vector<std::u16string> rows = TakeoffFixture::DefaultCatalogRows();
        ASSERT_EQ(mdlCommon::g_nCatalogRowCount, static_cast<std::int32_t>(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(mdlCommon::g_sCatalogRows[i], rows[i]) << i;
        }
        // The member master as the master reader reads it, with nothing left out.
        std::vector<MasterRecord> masters;
        std::vector<mdlMasterIO::MasterFileProblem> problems;
        ASSERT_EQ(mdlMasterIO::ReadMasterFile(masters, &problems), 1);
        EXPECT_TRUE(problems.empty());
        EXPECT_EQ(masters[0].sName, u"事務室");
        ASSERT_EQ(masters[0].nCount, 5);
        EXPECT_EQ(masters[0].Item[2].sPartsCode, u"030");
        EXPECT_TRUE(masters[0].Item[4].bSelect);
        EXPECT_EQ(masters[0].Item[4].sHatchName, u"なし");

        // The drawing.
        EXPECT_EQ(mdlGlobal::g_sDrawingName, u"図面1");
        EXPECT_EQ(mdlGlobal::g_sDataFolder, WidePath(f.DataFolderPath()));
        EXPECT_EQ(f.TakeoffFilePath(),
                  f.DataFolderPath() / cp932::Utf8FromWide(u"RLMData図面1.dat"));
        const UserAreaBytes settings = f.Document().ReadDrawingArea();
        for (const RecordField& field :
             {DrawingSettingsArea::AreaDecimals, DrawingSettingsArea::AreaTermDecimals,
              DrawingSettingsArea::LengthDecimals, DrawingSettingsArea::LengthTermDecimals}) {
            EXPECT_EQ(ReadInt(settings, field), 2) << field.Name;
        }
        EXPECT_EQ(ReadDouble(settings, DrawingSettingsArea::Scale), 100.0);
        EXPECT_GE(mdlDevelopTools::LayerNoOfName(f.Document(), u"Room"), 0);
        EXPECT_GE(mdlDevelopTools::LayerNoOfName(f.Document(), u"Part30"), 0);
    }
    EXPECT_EQ(ProgramFolder(), before);
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_TRUE(mdlGlobal::g_sDrawingName.empty());
    EXPECT_TRUE(mdlGlobal::g_sDataFolder.empty());
    EXPECT_EQ(mdlCommon::g_nCatalogRowCount, 0);
}

TEST(TakeoffFixture, OptionsGiveTheNameDecimalsAndMasters) {
    TakeoffFixture::Options options;
    options.DrawingName = u"二階";
    options.Decimals = 3;
    options.CatalogRows = {u"D\t1\t内部仕上", u"B\t010\t001\t床\tフローリング\t厚15\t㎡\t2"};
    options.MasterLines = {u"b", u"B", u"a"};
    TakeoffFixture f(options);
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"二階");
    EXPECT_EQ(f.DrawingFilePath(), f.DataFolderPath() / cp932::Utf8FromWide(u"二階.QDX"));
    EXPECT_EQ(ReadInt(f.Document().ReadDrawingArea(), DrawingSettingsArea::LengthDecimals), 3);
    EXPECT_EQ(mdlCommon::g_nCatalogRowCount, 2);
    EXPECT_EQ(mdlCommon::g_sCatalogRows[1].back(), u'2');
    std::vector<MasterRecord> masters;
    ASSERT_EQ(mdlMasterIO::ReadMasterFile(masters), 3);
    EXPECT_EQ(masters[0].sName, u"B");
}

TEST(TakeoffFixture, AutomaticTakeoffWritesTheFileTheReaderReads) {
    TakeoffFixture f;
    // An inside room of 5 x 2.5 m, 2400 high with a skirting of 60, through the room command:
    // its line holds the rectangle's sides in mm.
    PlanBuilder::StartRectangle(f.Harness(), 0, u"事務室", [](forms::FormDriver& d) {
        d.SelectIndex("cmbKubun", 0); // 内部仕上, code 1
        d.SelectIndex("cmbStair", 0);  // 1F
        d.SetText("txtRoomNo", u"101");
        d.SetText("txtCeilingHeight", u"2400");
        d.SetText("txtWoodHeight", u"60");
        d.Click("cmdOK");
    });
    f.Harness().Click(0, 0);
    f.Harness().Click(5000, 2500);
    f.Harness().Press(13);
    ASSERT_EQ(f.Harness().Depth(), 0);
    f.Harness().Start(91);
    EXPECT_EQ(f.Harness().Depth(), 0);
    takeofftest::TakeoffFile file;
    std::string error;
    ASSERT_TRUE(file.Read(f.TakeoffFilePath(), &error)) << error;
    ASSERT_EQ(file.Rooms().size(), 1u);
    EXPECT_EQ(file.Rooms()[0].Header.Fields,
              (std::vector<std::u16string>{u"H", u"1", u"1F", u"101", u"事務室", u"", u"1",
                                           u"5000", u"2500", u"2400", u"60"}));
    EXPECT_TRUE(file.Rooms()[0].Details.empty());
}

} // namespace
