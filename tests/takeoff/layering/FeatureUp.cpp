// A feature folder lies under the shell; it reaches the main window through MainWindow.
#include "shell/frmMain.h"
