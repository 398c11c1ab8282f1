// The composite measurement, depth and shape copy commands: added to the program's command table
// once at start-up.
#pragma once

void RegisterCompositeCommands();
