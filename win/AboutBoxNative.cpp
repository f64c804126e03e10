// Without a window system there is no about box to show.
#include "AboutBox.h"

void HandleAbout(SPPluginRef) {}
