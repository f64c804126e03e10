#include "HostMainWindow.h"

HostMainWindow::HostMainWindow() = default;
HostMainWindow::~HostMainWindow() = default;
