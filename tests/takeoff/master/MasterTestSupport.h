// What the member master dialog tests share: a program folder with a member master file of
// their own (through the takeoff fixture), the file's bytes, and the master file as masters.
#pragma once

#include "harness/TakeoffFixture.h"

#include "document/MasterRecord.h"

#include <string>
#include <vector>

namespace mastertest {

// A member master file line for an item: chosen flag, part, finish, then defaults.
std::u16string ItemLine(bool chosen, const std::u16string& part, const std::u16string& finish);

class MasterFolder {
public:
    // The fixture's catalogue with `extraCatalogRows` after its rows.
    explicit MasterFolder(std::vector<std::u16string> masterLines,
                          std::vector<std::u16string> extraCatalogRows = {});
    takeofftest::TakeoffFixture& Fixture() { return m_fixture; }
    forms::ScriptedModalSeam& Dialogs() { return m_fixture.Harness().Dialogs(); }
    std::string FileBytes() const;
    void WriteFileBytes(const std::string& bytes) const;
    std::vector<MasterRecord> ReadMasters() const;

private:
    static takeofftest::TakeoffFixture::Options MakeOptions(std::vector<std::u16string> lines,
                                                            std::vector<std::u16string> extra);
    takeofftest::TakeoffFixture m_fixture;
};

} // namespace mastertest
