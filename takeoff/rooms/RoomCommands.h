// The room definition and room editing commands: added to the program's command table once at start-up.
#pragma once

void RegisterRoomCommands();
