/*
 * The native build creates no window, so handle() stays 0.
 */
#include "host/HostMainWindow.h"

HostMainWindow::HostMainWindow() = default;
HostMainWindow::~HostMainWindow() = default;
