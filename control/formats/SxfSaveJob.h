// Saving the drawing as an SXF file: the one call the control's SaveSXFFile makes.
#pragma once

#include <string>

class CDrawDatabase;
class CDrawSettings;

// Writes the drawing through our SXF library, the feature-comment build when `featureComments`
// (names ending ".SFC") and the AP202 build otherwise. True only when the file was written;
// on false any earlier file of that name is left as it was.
bool SxfSaveDrawing(CDrawDatabase& database, CDrawSettings& settings, const std::string& fileName,
                    bool featureComments);
