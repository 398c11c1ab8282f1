// The shared library of the drawing control: its layers are linked in whole, so this file
// only gives the library its identity.
extern "C" __attribute__((visibility("default"))) const char* VelmoraVersion() { return "1.0"; }
