// The takeoff list commands: added to the program's command table once at start-up.
#pragma once

void RegisterListCommands();
