// A folder sees the folders below it: the figures see core, document and framework.
#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "figures/mdlCommonSlots.h"
#include "framework/mdlCmdManager.h"
