// The fitting commands: added to the program's command table once at start-up.
#pragma once

void RegisterFittingCommands();
