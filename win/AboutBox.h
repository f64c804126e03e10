// The about box.
#pragma once

#include "common/HostInterface.h"

void HandleAbout(SPPluginRef plugin_ref);
