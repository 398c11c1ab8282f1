// A takeoff drawing for the document and takeoff benchmarks, built through a hidden control's
// members (building it is not what is measured) and reached the way the program reaches it:
// the document's control over VelmoraAccess, installed as the current document, with the
// program's layer table.
#pragma once

#include "document/UserAreaBytes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CVelmoraCtrl;
class VelmoraAccess;
class VelmoraDocumentControl;

namespace benchdoc {

class BenchDrawing {
public:
    BenchDrawing();
    ~BenchDrawing();

    VelmoraDocumentControl& Doc() { return *m_doc; }
    CVelmoraCtrl& Control() { return *m_control; }

    // A line on the layer with the area's bytes as its user data; its element number.
    std::int32_t AddLine(std::int16_t layer, const UserAreaBytes& area, double x1 = 0,
                         double y1 = 0, double x2 = 1000, double y2 = 0);
    // A formula carrier on layer 99: a group name element named `key` holding the text.
    std::int32_t AddCarrier(const std::u16string& key, const std::u16string& text);
    std::int32_t Count() const;

private:
    std::unique_ptr<CVelmoraCtrl> m_control;
    std::unique_ptr<VelmoraAccess> m_access;
    std::unique_ptr<VelmoraDocumentControl> m_doc;
};

// A 32-digit key made from a number.
std::u16string KeyOf(std::int32_t n);
// Catalogue "B" rows F000/K000 to F(n-1)/K(n-1) with unit "㎡", installed as the catalogue.
void InstallCatalog(std::int32_t rows);

} // namespace benchdoc
