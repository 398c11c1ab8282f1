/*
 * Rebuilds a combo and a code vector in one walk over the catalogue's "A" rows, so a combo index
 * also addresses the part's code.
 */
#include "master/CatalogPartCombo.h"

#include "core/CatalogFields.h"

#include "platform/forms/qt/Form.h"

#include <QComboBox>

void FillCatalogPartCombo(QComboBox& combo, std::vector<std::u16string>& partCodes) {
    combo.clear();
    partCodes.clear();
    catalogfields::ForEachRow([&](std::u16string_view row) {
        if (row.front() == u'A') {
            combo.addItem(forms::QText(catalogfields::FieldText(row, 2)));
            partCodes.push_back(catalogfields::FieldText(row, 1));
        }
        return true;
    });
    combo.setCurrentIndex(-1);
}
