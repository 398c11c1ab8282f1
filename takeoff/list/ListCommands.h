// The takeoff list commands: added to the program's command table once at start-up.
#pragma once

void RegisterListCommands();
// The list's item copy, run from its exit code (part of RegisterListCommands).
void RegisterListItemCopyMode();
