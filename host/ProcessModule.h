// The module that a program drives for its whole run, loaded on first use.
// A program that cannot load it can do nothing: it says why and stops.
#pragma once

#include <string>

#include "host/PluginModule.h"

// Loads the module at `path` on the first call and returns it on every call
// (the first path stands). When it cannot be loaded, prints "<source>:
// <reason>" to stderr and aborts.
const PluginModule& ProcessModule(const std::string& path, const char* source);
