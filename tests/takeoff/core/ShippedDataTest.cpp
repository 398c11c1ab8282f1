// The catalogue and member master shipped in data/: they read without a problem, every row has
// the fields its lookups take, and every master item names a finish that the catalogue offers.
#include "FakeDocument.h"

#include "core/CatalogFields.h"
#include "core/mdlGatherCommonCatalog.h"
#include "core/mdlMasterIO.h"
#include "document/CatalogFile.h"

#include "platform/files/WholeFile.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

namespace {

const std::filesystem::path kData = std::filesystem::path(VT_SOURCE_DIR) / "data";

TEST(ShippedDataTest, TheMastersNameFinishesOfTheShippedCatalogue) {
    std::string bytes;
    ASSERT_EQ(files::ReadWholeFile(kData / "RLMMst.DAT", 1 << 20, bytes), files::ReadStatus::Read);
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);
    coretest::CoreFixtureState state;
    state.SetCatalog(ParseCatalogRows(bytes));
    std::size_t finishes = 0;
    std::size_t fittings = 0;
    catalogfields::ForEachRow([&](std::u16string_view row) {
        if (row.front() == u'B') {
            EXPECT_EQ(catalogfields::FieldCount(row), 8u) << coretest::U8(row);
            ++finishes;
        } else if (row.front() == u'F') {
            EXPECT_GE(catalogfields::FieldCount(row), 11u) << coretest::U8(row);
            ++fittings;
        }
        return true;
    });
    EXPECT_GT(finishes, 10u);
    EXPECT_GT(fittings, 3u);

    std::vector<MasterRecord> list;
    std::vector<mdlMasterIO::MasterFileProblem> problems;
    ASSERT_GE(mdlMasterIO::ReadMasterFile(kData / "RLMST.DAT", list, &problems), 3);
    EXPECT_TRUE(problems.empty());
    for (const MasterRecord& master : list) {
        EXPECT_GT(master.nCount, 0) << cp932::Utf8FromWide(master.sName);
        for (std::int16_t i = 0; i < master.nCount; ++i) {
            const MasterItem& item = master.Item[static_cast<std::size_t>(i)];
            EXPECT_TRUE(mdlGatherCommon::ExistsFinishRow(item.sPartsCode, item.sFinishCode))
                << cp932::Utf8FromWide(item.sPartsCode + u"/" + item.sFinishCode);
            EXPECT_TRUE(item.nLayerSet >= 1 && item.nLayerSet <= 30);
        }
    }
    // A floor finish is an area on a plan and a wall finish a length there.
    bool volume = false;
    std::u16string unit;
    EXPECT_EQ(mdlGatherCommon::GetFinishMeasureMode(u"010", u"001", volume, unit, 0),
              mdlGatherCommon::MeasureArea);
    EXPECT_EQ(mdlGatherCommon::GetFinishMeasureMode(u"030", u"001", volume, unit, 0),
              mdlGatherCommon::MeasureLength);
    EXPECT_TRUE(mdlGatherCommon::IsWallPartCode(u"030"));
}

} // namespace
