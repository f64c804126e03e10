// Plays a running Photoshop for the installer's test: loads a module as the
// host does, says so by creating the file READY, and keeps it loaded until
// the file STOP appears.
//   HoldModule.exe MODULE READY STOP
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: HoldModule.exe MODULE READY STOP\n");
    return 2;
  }
  HMODULE module = LoadLibraryW(argv[1]);
  if (module == NULL) {
    fprintf(stderr, "HoldModule: cannot load %ls (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  HANDLE ready = CreateFileW(argv[2], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (ready == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(ready);
  while (GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES) Sleep(50);
  FreeLibrary(module);
  return 0;
}
