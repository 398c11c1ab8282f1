// The program's table of commands by CommandId: the shell's own commands and those of every
// feature folder. Filled once at start-up (and by the test harness); filling it again changes
// nothing.
#pragma once

void RegisterCommandTable();
