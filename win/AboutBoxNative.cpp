// Without a window system there is no about box to show.
#include "win/AboutBox.h"

void HandleAbout(SPPluginRef) {}
