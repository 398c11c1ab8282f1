// The registration list of the drawing control's automation members.
//
// Every member family registers its members in one function of its own (in the file that
// implements them), with name, dispatch identifier, kind and signature text:
//     void RegisterFrameMembers(MemberRegistrar<CVelmoraCtrl>& r) {
//         r.Method<&CVelmoraCtrl::SetDrawArea>("SetDrawArea", 77, "BOOL (R8 dX1, ...)");
//         r.Property<&CVelmoraCtrl::GetBackColor, &CVelmoraCtrl::SetBackColor>(
//             "BackColor", 12, "I2");
//     }
// and ControlMembers.cpp calls every family's function in turn to build the class's dispatch
// table. To add a family: declare its function here and add it to the list there.
#pragma once

#include <QString>

#include <string>
#include <vector>

class CVelmoraCtrl;
template <class C> class MemberRegistrar;
namespace automation {
class DispatchTable;
}

// Builds the table from every family; the names of members that could not be entered (a bad
// signature, a clash) go to `errors` when given.
automation::DispatchTable BuildControlDispatchTable(std::vector<std::string>* errors);

// ---- The families ----
void RegisterFrameMembers(MemberRegistrar<CVelmoraCtrl>& r); // frame, redraw, clipboard queries
// Display, attribute, snap and view; text and print; dimension; grid, angle snap and drag.
void RegisterDisplayMembers(MemberRegistrar<CVelmoraCtrl>& r);
void RegisterTextMembers(MemberRegistrar<CVelmoraCtrl>& r);
void RegisterDimensionMembers(MemberRegistrar<CVelmoraCtrl>& r);
void RegisterGridMembers(MemberRegistrar<CVelmoraCtrl>& r);
// Files and part files; hatch, paint and region; geometry queries and import/export mapping.
void RegisterFileMembers(MemberRegistrar<CVelmoraCtrl>& r);
void RegisterRegionMembers(MemberRegistrar<CVelmoraCtrl>& r);
void RegisterGeometryMembers(MemberRegistrar<CVelmoraCtrl>& r);
void RegisterPrintMembers(MemberRegistrar<CVelmoraCtrl>& r); // printing and print preview
// The element object and the element collections of the drawing.
void RegisterCollectionMembers(MemberRegistrar<CVelmoraCtrl>& r);
// Selection, edit, undo and clipboard; masks, grab points and marks; decomposition and output.
void RegisterSelectMembers(MemberRegistrar<CVelmoraCtrl>& r);
void RegisterMaskMembers(MemberRegistrar<CVelmoraCtrl>& r);
void RegisterOrderMembers(MemberRegistrar<CVelmoraCtrl>& r);
// Element adding; parts, layers, line types, groups, attribute stack and drawing user area.
void RegisterAddMembers(MemberRegistrar<CVelmoraCtrl>& r);
void RegisterLayerMembers(MemberRegistrar<CVelmoraCtrl>& r);

// How AboutBox shows its text; replaced by tests and windowless hosts. Null restores the
// message box. Returns the previous presenter.
using AboutPresenter = void (*)(const QString& text);
AboutPresenter SetAboutPresenter(AboutPresenter presenter);
