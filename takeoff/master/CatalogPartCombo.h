// The part chooser of the finish dialogs: the names of the catalogue's part rows ("A") in file
// order, with their part codes beside them in the same order.
#pragma once

#include <string>
#include <vector>

class QComboBox;

// Refills the combo with the part names and `partCodes` with their codes; nothing is chosen.
void FillCatalogPartCombo(QComboBox& combo, std::vector<std::u16string>& partCodes);
