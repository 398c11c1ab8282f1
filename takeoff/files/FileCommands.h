// The drawing-file commands: open, new from a file, save, save as, delete, print, export, scale correction and the base-drawing rotation: added to the program's command table once at start-up.
#pragma once

void RegisterFileCommands();
