#include "ListScenario.h"
