// Module-level frame of the drawing control: registration and creation by identifier.
#include "automation/VelmoraModule.h"

#include "automation/CVelmoraCtrl.h"

namespace {
// A function-local static is built at the first call, so code running during static initialisation
// can already use the factory.
automation::ClassFactory& Factories() {
    static automation::ClassFactory factory;
    return factory;
}
bool& Registered() {
    static bool registered = false;
    return registered;
}
} // namespace

// Registers a maker, not an object: each creation runs the lambda and yields a new control.
automation::HResult DllRegisterServer() {
    Factories().Register(CVelmoraCtrl::ProgId, [] { return std::make_unique<CVelmoraCtrl>(); });
    Registered() = true;
    return automation::S_Ok;
}

automation::HResult DllUnregisterServer() {
    Factories().Unregister(CVelmoraCtrl::ProgId);
    Registered() = true; // stays unregistered until registered again
    return automation::S_Ok;
}

// Registers at the first use, unless registering or unregistering has already been called
// explicitly.
automation::ClassFactory& VelmoraClassFactory() {
    if (!Registered()) {
        DllRegisterServer();
    }
    return Factories();
}

// Goes through VelmoraClassFactory, not Factories, so that the very first creation also finds the
// class registered.
std::unique_ptr<automation::DispatchObject> CreateVelmoraObject(std::string_view progId) {
    return VelmoraClassFactory().Create(progId);
}

const std::array<std::string_view, 5>& VelmoraPropertyPages() {
    static const std::array<std::string_view, 5> pages = {
        "ZvDraw.CPropPageDisp", "Velmora.CPropPageLineWidth", "ZvDraw.CPropPageEdit",
        "ZvDraw.CPropPageDim", "ZvDraw.CPropPageText"};
    return pages;
}
