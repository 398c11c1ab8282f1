// Compiled by the boundary test with the include folders of the takeoff program's libraries,
// never built into anything. The control's public headers compile there ...
#include "automation/CVelmoraCtrl.h"
#include "automation/CallBracket.h"
#include "automation/ControlSite.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"
#include "automation/VelmoraWidget.h"

// ... no layer below the automation layer is in sight ...
#if __has_include("geometry/GeomPrimitives.h") || __has_include("draw/CDrawSettings.h")
#error "a layer below the control's automation layer is visible to the takeoff program"
#endif
#if __has_include("view/CElementDrag.h") || __has_include("formats/CDrawFile.h")
#error "a layer below the control's automation layer is visible to the takeoff program"
#endif

// ... and an include of one fails to build: the test expects exactly this error.
#include "model/CUserAreaRecord.h"
