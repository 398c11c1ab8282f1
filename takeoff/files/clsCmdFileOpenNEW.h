// A new, unnamed drawing from a file that is not of the program's own kind. Command 94
// (`clsCmdFileOpenNEW`, the menu "ファイル指定(&F)") offers to save the current drawing, lets
// the user choose a DXF, Jw_cad (JWC, JWW) or SXF file, asks for DXF and Jw_cad files whether
// it becomes base-drawing data or auxiliary lines, imports it through the drawing control and
// prepares the drawing at scale 100 for the base information and the scale correction. A
// base drawing lands on the layer "Read" whatever layers the file has; a plan with elements
// far outside the rest is shown by its bulk, and the user is told so.
// Command 25 (`clscmdFileOpen`) is the same import run once at start-up (whose empty drawing
// gets no save question), and runs the base information at once; its dialog also offers the program's own
// drawings (.QDX), which it opens as the open command does.
//
// A BMP, TIF or JPG scan, or a page of a PDF, becomes the one bitmap of the new drawing, to be
// measured over once its scale is corrected; a file of several pages lets the user choose one.
//
// A file that does not load leaves the previous drawing in place with a message: a CAD file is
// tried on the hidden control, and an image is converted, before the view is cleared.
#pragma once

#include "framework/Command.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CVelmoraCtrl;
class VelmoraAccess;

class clsCmdFileOpenNEW : public ICommand {
public:
    clsCmdFileOpenNEW() : clsCmdFileOpenNEW(false) {}

    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // After an import as auxiliary lines: every text (type 10) and annotation string (type 11)
    // is replaced by an annotation string in colour 8 with arrow and frame line types 0, and
    // every other element takes colour 8. A text that cannot be re-created (more points than
    // an annotation string holds) is kept and takes colour 8; no text is deleted without its
    // replacement.
    static void ConvertToSupportLines(CVelmoraCtrl& control);

    // Puts every element on `layer`, the members of part definitions, dimensions and
    // annotation strings included: a plan read with layers of its own (SXF) taken in as base
    // drawing.
    static void PlaceOnLayer(CVelmoraCtrl& control, std::int16_t layer);

    // When some elements lie far outside the rest of the drawing (see FindPlanBulk), fits the
    // view to the rest and returns how many there are; else leaves the view and returns 0.
    static std::size_t FitViewToPlanBulk(CVelmoraCtrl& control, VelmoraAccess& velmora);
    // True when the last plan taken in had elements far outside the rest, so that its view
    // shows the plan's bulk.
    static bool LastImportShowsPlanBulk();

    // The base-drawing colour table: DXF colour number -> the control's colour number.
    static const std::int16_t* BaseDrawingColors();

protected:
    explicit clsCmdFileOpenNEW(bool startup) : m_startup(startup) {}

private:
    // Empties the view for the imported drawing: the previous drawing's file is let go, the
    // name and caption emptied, the part marks and the drawing defaults loaded afresh.
    static void ClearForNewDrawing(frmCADView& form);
    // The image branches for a file ending in BMP, TIF, JPG or PDF: true when the bitmap was
    // placed, false when the previous drawing stays (unreadable, not converted, no page chosen).
    bool ImportImage(frmCADView& form, const std::u16string& path, const std::u16string& ending);

    bool m_startup;
    static bool s_bLastImportOnBulk;
};

class clscmdFileOpen : public clsCmdFileOpenNEW {
public:
    clscmdFileOpen() : clsCmdFileOpenNEW(true) {}
};
