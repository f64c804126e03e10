/*
 * Handles the about call by returning at once, showing nothing.
 */
#include "AboutBox.h"

void HandleAbout(SPPluginRef) {}
