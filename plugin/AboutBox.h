// The about box.
#pragma once

#include "interface/HostInterface.h"

void HandleAbout(SPPluginRef plugin_ref);
