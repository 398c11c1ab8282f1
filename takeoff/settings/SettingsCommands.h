// The settings commands: basic information, environment, automatic save and the reference option: added to the program's command table once at start-up.
#pragma once

void RegisterSettingsCommands();
