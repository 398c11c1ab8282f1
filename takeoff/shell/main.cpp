// The takeoff program's entry: everything happens in mdlMain::Main.
#include "shell/mdlMain.h"

#include <cstdlib>

int main(int argc, char** argv) {
    // The files a first start copies into the program folder; TOLVANE_DATA names another place.
    const char* shipped = std::getenv("TOLVANE_DATA");
    return mdlMain::Main(argc, argv,
                         shipped != nullptr && *shipped != '\0' ? shipped : TOLVANE_SHIPPED_DATA);
}
