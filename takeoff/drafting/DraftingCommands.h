// The drafting commands: grid and auxiliary lines, comments, legends, hatching and formula texts: added to the program's command table once at start-up.
#pragma once

void RegisterDraftingCommands();
