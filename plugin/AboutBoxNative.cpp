// Without a window system there is no about box to show.
#include "plugin/AboutBox.h"

void HandleAbout(SPPluginRef) {}
