// The shared fixture of the document tests.
#include "DocumentFixture.h"

#include "document/DocumentControl.h"
#include "document/ProgramFolder.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/text/Cp932.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace documenttest {

// The process id and a counter shared by this process's tests form the folder name, so parallel
// runs and successive tests keep apart. The hooks are emptied because they are module state that
// outlives a fixture.
void DocumentFixture::SetUp() {
    static std::atomic<int> counter{0};
    m_folder = std::filesystem::temp_directory_path() /
               ("tolvane-doc-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A folder left by an earlier process with the same id would otherwise bring its files along.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    SetProgramFolder(m_folder);
    SetCurrentDocument(&m_doc);
    ResetCurrentRoomValues();
    mdlDevelopTools::ResetModuleState();
    mdlDevelopTools::SetViewToggleSource({});
    mdlCommon::SetFormulaFieldStore(nullptr);
    mdlCommon::SetRoomItemLookup({});
    mdlCommon::SetMainWindowSettingsSink({});
    mdlCommon::ResetCatalog();
}

// The current document is unset here because it points at m_doc, which dies with the fixture.
void DocumentFixture::TearDown() {
    SetCurrentDocument(nullptr);
    mdlCommon::SetFormulaFieldStore(nullptr);
    SetProgramFolder({});
    // With an error code, a failed removal is reported there instead of thrown out of the
    // teardown.
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

std::int32_t DocumentFixture::AddLineOnLayer(std::int16_t layer) {
    const std::int32_t number = m_harness.AddLine(0, 0, 100, 0);
    m_harness.Control().AttrDirectChange(number, -1, -1, -1, layer);
    return number;
}

void DocumentFixture::WriteProgramFile(const std::string& name, const std::string& bytes) {
    // Binary mode keeps line ends and zero bytes as given; opening also empties an existing file.
    std::ofstream out(m_folder / name, std::ios::binary);
    out << bytes;
}

std::string Cp932(const std::u16string& text) {
    return cp932::FromWide(text);
}

} // namespace documenttest
