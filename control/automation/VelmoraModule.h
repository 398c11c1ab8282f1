// The module of the drawing control: the class factory that creates controls by their
// programmatic identifier, self-registration, and the class-level answers a container asks
// for (the property pages in tab order).
#pragma once

#include "platform/automation/ClassFactory.h"

#include <array>
#include <string_view>

// The process's factory list. It holds the control once the module is registered, which
// happens on first use.
automation::ClassFactory& VelmoraClassFactory();

// Enters the control's class into the factory list (again: the same result). 0, S_OK.
automation::HResult DllRegisterServer();
// Removes it. 0, S_OK; a removed class can no longer be created.
automation::HResult DllUnregisterServer();

// A new control by programmatic identifier ("Velmora.VelmoraCtrl.1"); null when the class is
// not registered.
std::unique_ptr<automation::DispatchObject> CreateVelmoraObject(std::string_view progId);

// The property pages of the control, in the order of their tabs.
const std::array<std::string_view, 5>& VelmoraPropertyPages();
