// The shared state of the takeoff core tests.
#include "FakeDocument.h"

#include "document/mdlCommonSettings.h"

namespace coretest {

// Makes the fake document current with a reset catalogue, and undoes both on destruction so that
// no rows reach the next test.
CoreFixtureState::CoreFixtureState() {
    SetCurrentDocument(&m_doc);
    mdlCommon::ResetCatalog();
}

CoreFixtureState::~CoreFixtureState() {
    SetCurrentDocument(nullptr);
    mdlCommon::ResetCatalog();
}

void CoreFixtureState::SetCatalog(const std::vector<std::u16string>& rows) {
    mdlCommon::g_sCatalogRows = rows;
    mdlCommon::g_nCatalogRowCount = static_cast<std::int32_t>(rows.size());
    // Added after the count is taken, so the closing empty row stays outside it.
    mdlCommon::g_sCatalogRows.emplace_back();
}

} // namespace coretest
