// The figures lie under every feature folder.
#include "rooms/RoomCommands.h"
