// Removes the plug-in as a deployment tool does, for the installer's test:
// runs the QuietUninstallString of its Apps & features entry as the command
// line it is, waits until that process ends and ends with its exit code.
//   RunQuietUninstall.exe
#include <stdio.h>
#include <windows.h>

int wmain(void) {
  static wchar_t command[4096];
  DWORD size = sizeof command;
  LSTATUS read = RegGetValueW(HKEY_LOCAL_MACHINE,
                              L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumivane",
                              L"QuietUninstallString", RRF_RT_REG_SZ, NULL, command, &size);
  if (read != ERROR_SUCCESS) {
    fprintf(stderr, "RunQuietUninstall: no QuietUninstallString (error %ld)\n", (long)read);
    return 100;
  }
  STARTUPINFOW start;
  ZeroMemory(&start, sizeof start);
  start.cb = sizeof start;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &start, &process)) {
    fprintf(stderr, "RunQuietUninstall: cannot start it (error %lu)\n", GetLastError());
    return 100;
  }
  DWORD status = 100;
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &status);
  return (int)status;
}
