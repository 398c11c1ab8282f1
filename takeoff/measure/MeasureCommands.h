// The takeoff measurement commands and the automatic takeoff: added to the program's command table once at start-up.
#pragma once

void RegisterMeasureCommands();
