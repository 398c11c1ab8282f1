// Messages the option dialogs share.
#pragma once

namespace settings {

// Tells the user that system.ini could not be written, so the settings were not kept.
void ShowSystemIniNotWritten();

} // namespace settings
