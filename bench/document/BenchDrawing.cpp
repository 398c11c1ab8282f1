// The benchmarks' takeoff drawing.
#include "BenchDrawing.h"

#include "document/DocumentControl.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/text/Cp932.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace benchdoc {

namespace {

// Builds a drawing in a control and makes it the current document, so that document functions
// called without a document argument work on it. The control, the access object and the document
// are stacked in that order, each constructed from the one before. An element is created through
// the control first and then gets its layer and user data by its element number.
void EnsureApplication() {
    // Static because QApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QApplication(argc, argv); // kept to the end of the process, as Qt's teardown needs
    }
}

void SetArea(CVelmoraCtrl& control, std::int32_t number, const UserAreaBytes& area) {
    if (area.Size() > 0) {
        control.GetDrawElement(number)->SetUserAreaBytes(0, area.Bytes().data(), area.Size());
    }
}

} // namespace

BenchDrawing::BenchDrawing() {
    EnsureApplication();
    m_control = std::make_unique<CVelmoraCtrl>();
    m_access = std::make_unique<VelmoraAccess>(*m_control);
    m_doc = std::make_unique<VelmoraDocumentControl>(*m_access);
    // CreateLayerTable is given no document, so the new one has to be current before it runs.
    SetCurrentDocument(m_doc.get());
    mdlDevelopTools::CreateLayerTable();
}

BenchDrawing::~BenchDrawing() {
    // Runs before the members are destroyed, so the current document never points at a dead
    // object.
    SetCurrentDocument(nullptr);
}

std::int32_t BenchDrawing::AddLine(std::int16_t layer, const UserAreaBytes& area, double x1,
                                   double y1, double x2, double y2) {
    const std::int32_t number = m_control->AddLine(x1, y1, x2, y2);
    m_control->AttrDirectChange(number, -1, -1, -1, layer);
    SetArea(*m_control, number, area);
    return number;
}

// A group-name record as the program's formula store makes one: naming a new group adds it.
std::int32_t BenchDrawing::AddCarrier(const std::u16string& key, const std::u16string& text) {
    const QString name = QString::fromStdU16String(key);
    m_control->SetCurrentGroup(name);
    // Back to the empty name, so the carrier's group does not stay current for elements added
    // next.
    m_control->SetCurrentGroup(QString());
    const std::int32_t number = m_control->GetGroupElement(name)->GetElmNo();
    m_control->AttrDirectChange(number, -1, -1, -1, 99);
    UserAreaBytes area;
    area.SetStr(0, text);
    SetArea(*m_control, number, area);
    return number;
}

std::int32_t BenchDrawing::Count() const {
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> layers;
    m_control->GetLiveElementLayers(numbers, layers);
    // The last live element number, not how many are live; the two differ once elements are
    // deleted.
    return numbers.empty() ? 0 : numbers.back();
}

std::u16string KeyOf(std::int32_t n) {
    char digits[33];
    // 32 digits and the terminator fill the buffer exactly; 255 gives thirty zeros and FF.
    std::snprintf(digits, sizeof digits, "%032X", static_cast<unsigned>(n));
    return cp932::ToWide(digits);
}

void InstallCatalog(std::int32_t rows) {
    std::vector<std::u16string> catalog;
    for (std::int32_t i = 0; i < rows; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "%03d", static_cast<int>(i));
        const std::u16string c = cp932::ToWide(code);
        catalog.push_back(u"B\tF" + c + u"\tK" + c + u"\t\t\t\t㎡\t1");
    }
    mdlCommon::g_nCatalogRowCount = rows;
    // One empty entry follows the counted rows: 300 rows make a vector of 301.
    catalog.emplace_back();
    mdlCommon::g_sCatalogRows = std::move(catalog);
}

} // namespace benchdoc
