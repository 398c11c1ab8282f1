// The member master commands: added to the program's command table once at start-up.
#pragma once

void RegisterMasterCommands();
