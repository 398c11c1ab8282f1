// The one place where every member family of the drawing control is entered into its dispatch
// table.
#include "automation/ControlMembers.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/MemberBinding.h"

namespace {
using Family = void (*)(MemberRegistrar<CVelmoraCtrl>&);

// Every family, in dispatch-identifier-independent order.
constexpr Family kFamilies[] = {
    &RegisterFrameMembers,
    &RegisterDisplayMembers,
    &RegisterTextMembers,
    &RegisterDimensionMembers,
    &RegisterGridMembers,
    &RegisterFileMembers,
    &RegisterRegionMembers,
    &RegisterGeometryMembers,
    &RegisterPrintMembers,
    &RegisterCollectionMembers,
    &RegisterSelectMembers,
    &RegisterMaskMembers,
    &RegisterOrderMembers,
    &RegisterAddMembers,
    &RegisterLayerMembers,
};
} // namespace

automation::DispatchTable BuildControlDispatchTable(std::vector<std::string>* errors) {
    automation::DispatchTable table;
    MemberRegistrar<CVelmoraCtrl> registrar(table);
    for (Family family : kFamilies) {
        family(registrar);
    }
    if (errors != nullptr) {
        *errors = registrar.Errors();
    }
    return table;
}
