// The document code lies under the figures.
#include "figures/mdlCommonSlots.h"
