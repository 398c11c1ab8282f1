// The member master dialog tests' program folder.
#include "MasterTestSupport.h"

#include "harness/TestFiles.h"

#include "core/mdlMasterIO.h"

namespace mastertest {

// Supplies the lines a test puts into its master file and gives that file back in two forms: raw
// bytes for exact comparison and parsed records for checks by field. The folder's constructor
// turns lines and extra catalogue rows into fixture options, so the fixture is complete before the
// test body starts.
std::u16string ItemLine(bool chosen, const std::u16string& part, const std::u16string& finish) {
    return std::u16string(u" ") + (chosen ? u"True" : u"False") + u"\t" + part + u"\t" + finish +
           u"\t3\t0\t1\tなし\t普通\t0\t1\t1\t\t0\t0";
}

takeofftest::TakeoffFixture::Options MasterFolder::MakeOptions(std::vector<std::u16string> lines,
                                                               std::vector<std::u16string> extra) {
    takeofftest::TakeoffFixture::Options options;
    options.MasterLines = std::move(lines);
    // Inserted at the end, not assigned: the default catalogue rows keep their places in front of
    // the extra ones.
    options.CatalogRows.insert(options.CatalogRows.end(), extra.begin(), extra.end());
    return options;
}

MasterFolder::MasterFolder(std::vector<std::u16string> masterLines,
                           std::vector<std::u16string> extraCatalogRows)
    : m_fixture(MakeOptions(std::move(masterLines), std::move(extraCatalogRows))) {}

std::string MasterFolder::FileBytes() const {
    return harness::ReadFile(mdlMasterIO::MasterFilePath());
}

void MasterFolder::WriteFileBytes(const std::string& bytes) const {
    harness::WriteFile(mdlMasterIO::MasterFilePath(), bytes);
}

std::vector<MasterRecord> MasterFolder::ReadMasters() const {
    std::vector<MasterRecord> list;
    mdlMasterIO::ReadMasterFile(list);
    return list;
}

} // namespace mastertest
