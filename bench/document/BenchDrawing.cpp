// The benchmarks' takeoff drawing.
#include "BenchDrawing.h"

#include "document/DocumentControl.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "model/CGroupElement.h"
#include "model/CLineElement.h"
#include "model/CUserAreaRecord.h"

#include "platform/text/Cp932.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace benchdoc {

namespace {

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QApplication(argc, argv); // kept to the end of the process, as Qt's teardown needs
    }
}

void SetArea(CDrawElement& element, const UserAreaBytes& area) {
    if (area.Size() > 0) {
        element.EnsureUserArea().SetBytes(0, area.Bytes().data(), area.Bytes().size());
    }
}

} // namespace

BenchDrawing::BenchDrawing() {
    EnsureApplication();
    m_control = std::make_unique<CVelmoraCtrl>();
    m_access = std::make_unique<VelmoraAccess>(*m_control);
    m_doc = std::make_unique<VelmoraDocumentControl>(*m_access);
    SetCurrentDocument(m_doc.get());
    mdlDevelopTools::CreateLayerTable();
}

BenchDrawing::~BenchDrawing() {
    SetCurrentDocument(nullptr);
}

std::int32_t BenchDrawing::AddLine(std::int16_t layer, const UserAreaBytes& area, double x1,
                                   double y1, double x2, double y2) {
    const DrawSettingsScope scope(&m_control->Settings());
    auto line = std::make_unique<CLineElement>(x1, y1, x2, y2);
    line->SetLayer(static_cast<std::uint8_t>(layer));
    SetArea(*line, area);
    m_control->Database().AddElement(std::move(line));
    return m_control->Database().GetCount();
}

std::int32_t BenchDrawing::AddCarrier(const std::u16string& key, const std::u16string& text) {
    const DrawSettingsScope scope(&m_control->Settings());
    auto group = std::make_unique<CGroupElement>(cp932::FromWide(key), m_nextGroupId++);
    group->SetLayer(99);
    UserAreaBytes area;
    area.SetStr(0, text);
    SetArea(*group, area);
    m_control->Database().AddElement(std::move(group));
    return m_control->Database().GetCount();
}

std::int32_t BenchDrawing::Count() const {
    return m_control->Database().GetCount();
}

std::u16string KeyOf(std::int32_t n) {
    char digits[33];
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
    catalog.emplace_back();
    mdlCommon::g_sCatalogRows = std::move(catalog);
}

} // namespace benchdoc
