// Goes through the installer's pages as a person would, for the installer's
// test: starts the installer, then takes the steps given, one after another,
// on its window, and ends with the installer's exit code.
//   PageDriver.exe LOG STEPS SETUP [ARGUMENT...]
// STEPS, separated by '|':
//   dump       appends the page to LOG (UTF-8): a line "page: <header>", then
//              "<class> <checked> <text>" for each control shown, "[x]" or
//              "[ ]" for check boxes and radio buttons, "-" for others
//   untick     clears every check box of the page
//   tick:TEXT  ticks the check box whose text is TEXT
//   type:TEXT  types TEXT into the page's text box
//   await:TEXT waits until a control shows TEXT (a page that comes by itself)
//   next       waits until Next is enabled, chooses it, and waits until the
//              page changes or, when the page stays, for two seconds
//   wait       waits until the installer has ended
// Every wait has a deadline; a step that cannot be taken ends this program
// with exit code 100.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

enum { kNextButton = 1, kHeaderText = 1037 };

static DWORD installer_process;
static HWND installer_window;
static FILE* log_file;

static BOOL CALLBACK FindInstallerWindow(HWND window, LPARAM unused) {
  (void)unused;
  DWORD process = 0;
  wchar_t name[64];
  GetWindowThreadProcessId(window, &process);
  if (process != installer_process || !IsWindowVisible(window)) return TRUE;
  if (GetWindow(window, GW_OWNER) != NULL) return TRUE;
  GetClassNameW(window, name, 64);
  if (wcscmp(name, L"#32770") != 0) return TRUE;
  installer_window = window;
  return FALSE;
}

static void Stop(const char* why) {
  fprintf(stderr, "PageDriver: %s\n", why);
  exit(100);
}

static void WaitForWindow(void) {
  for (int i = 0; i < 600; ++i) {
    installer_window = NULL;
    EnumWindows(FindInstallerWindow, 0);
    if (installer_window != NULL) return;
    Sleep(100);
  }
  Stop("no installer window");
}

static void TextOf(HWND window, wchar_t* text, int size) {
  text[0] = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, size, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, NULL);
}

static void Header(wchar_t* text, int size) {
  text[0] = 0;
  HWND header = GetDlgItem(installer_window, kHeaderText);
  if (header != NULL) TextOf(header, text, size);
}

static void WriteUtf8(const wchar_t* text) {
  char bytes[4096];
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
  if (length > 0) fputs(bytes, log_file);
}

// The kind of a button: 1 check box, 2 radio button, 0 otherwise.
static int ButtonKind(HWND window) {
  LONG style = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
  if (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX) return 1;
  if (style == BS_RADIOBUTTON || style == BS_AUTORADIOBUTTON) return 2;
  return 0;
}

typedef void (*ControlStep)(HWND control, const wchar_t* argument);

struct ControlWalk {
  ControlStep step;
  const wchar_t* argument;
};

static BOOL CALLBACK VisitControl(HWND window, LPARAM data) {
  struct ControlWalk* walk = (struct ControlWalk*)data;
  if (IsWindowVisible(window)) walk->step(window, walk->argument);
  return TRUE;
}

static void ForEachControl(ControlStep step, const wchar_t* argument) {
  struct ControlWalk walk = {step, argument};
  EnumChildWindows(installer_window, VisitControl, (LPARAM)&walk);
}

static void DumpControl(HWND control, const wchar_t* unused) {
  (void)unused;
  wchar_t name[64], text[1024], line[1200];
  GetClassNameW(control, name, 64);
  TextOf(control, text, 1024);
  // A long text (the licence) is shown by its beginning only.
  if (wcslen(text) > 160) wcscpy(text + 157, L"...");
  for (wchar_t* c = text; *c; ++c)
    if (*c == L'\r' || *c == L'\n') *c = L' ';
  // An icon's control holds its resource number, not a text.
  if (text[0] == 0 || text[0] == 0xFFFF) return;
  const wchar_t* mark = L"-";
  if (wcscmp(name, L"Button") == 0 && ButtonKind(control) != 0)
    mark = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"[x]" : L"[ ]";
  const wchar_t* state = IsWindowEnabled(control) ? L"" : L" (disabled)";
  swprintf(line, 1200, L"%ls %ls %ls%ls\n", name, mark, text, state);
  WriteUtf8(line);
}

static void UntickControl(HWND control, const wchar_t* unused) {
  (void)unused;
  wchar_t name[64];
  GetClassNameW(control, name, 64);
  if (wcscmp(name, L"Button") == 0 && ButtonKind(control) == 1)
    SendMessageW(control, BM_SETCHECK, BST_UNCHECKED, 0);
}

static int ticked;

static void TickControl(HWND control, const wchar_t* wanted) {
  wchar_t name[64], text[1024];
  GetClassNameW(control, name, 64);
  TextOf(control, text, 1024);
  if (wcscmp(name, L"Button") == 0 && ButtonKind(control) == 1 && wcscmp(text, wanted) == 0) {
    SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
    ticked = 1;
  }
}

static int typed;

static void TypeIntoControl(HWND control, const wchar_t* text) {
  wchar_t name[64];
  GetClassNameW(control, name, 64);
  if (wcscmp(name, L"Edit") == 0 && !typed) {
    SendMessageW(control, WM_SETTEXT, 0, (LPARAM)text);
    typed = 1;
  }
}

static int seen;

static void LookForText(HWND control, const wchar_t* wanted) {
  wchar_t text[1024];
  TextOf(control, text, 1024);
  if (wcscmp(text, wanted) == 0) seen = 1;
}

static void Await(const wchar_t* text) {
  for (int i = 0; i < 1200; ++i) {
    seen = 0;
    ForEachControl(LookForText, text);
    if (seen) return;
    Sleep(100);
    WaitForWindow();
  }
  Stop("the text awaited did not come");
}

static void Dump(void) {
  wchar_t header[256], line[300];
  Header(header, 256);
  swprintf(line, 300, L"page: %ls\n", header);
  WriteUtf8(line);
  ForEachControl(DumpControl, NULL);
  fflush(log_file);
}

static void Next(void) {
  HWND next = GetDlgItem(installer_window, kNextButton);
  if (next == NULL) Stop("no Next button");
  int enabled = 0;
  for (int i = 0; i < 1200 && !(enabled = IsWindowEnabled(next)); ++i) Sleep(100);
  if (!enabled) Stop("Next stayed disabled");
  wchar_t before[256], now[256];
  Header(before, 256);
  // Posted, not sent: the installer may take its time over the page's end.
  PostMessageW(installer_window, WM_COMMAND, MAKEWPARAM(kNextButton, BN_CLICKED), (LPARAM)next);
  for (int i = 0; i < 20; ++i) {
    Sleep(100);
    if (!IsWindow(installer_window)) return;
    Header(now, 256);
    if (wcscmp(before, now) != 0) break;
  }
  // What a page does on showing (its check boxes, its text) is done by then.
  Sleep(300);
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: PageDriver.exe LOG STEPS SETUP [ARGUMENT...]\n");
    return 2;
  }
  log_file = _wfopen(argv[1], L"ab");
  if (log_file == NULL) Stop("cannot open the log");

  static wchar_t command[8192];
  for (int i = 3; i < argc; ++i) {
    int quote = wcschr(argv[i], L' ') != NULL;
    wcscat(command, i > 3 ? L" " : L"");
    wcscat(command, quote ? L"\"" : L"");
    wcscat(command, argv[i]);
    wcscat(command, quote ? L"\"" : L"");
  }
  STARTUPINFOW start;
  ZeroMemory(&start, sizeof start);
  start.cb = sizeof start;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &start, &process))
    Stop("cannot start the installer");
  installer_process = process.dwProcessId;

  for (wchar_t *step = argv[2], *end; step != NULL; step = end ? end + 1 : NULL) {
    end = wcschr(step, L'|');
    if (end != NULL) *end = 0;
    if (wcscmp(step, L"wait") == 0) {
      if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0)
        Stop("the installer did not end");
      continue;
    }
    WaitForWindow();
    if (wcscmp(step, L"dump") == 0) {
      Dump();
    } else if (wcscmp(step, L"untick") == 0) {
      ForEachControl(UntickControl, NULL);
    } else if (wcsncmp(step, L"tick:", 5) == 0) {
      ticked = 0;
      ForEachControl(TickControl, step + 5);
      if (!ticked) Stop("no such check box");
    } else if (wcsncmp(step, L"type:", 5) == 0) {
      typed = 0;
      ForEachControl(TypeIntoControl, step + 5);
      if (!typed) Stop("no text box");
    } else if (wcsncmp(step, L"await:", 6) == 0) {
      Await(step + 6);
    } else if (wcscmp(step, L"next") == 0) {
      Next();
    } else {
      Stop("unknown step");
    }
  }
  DWORD status = 100;
  if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &status);
  fclose(log_file);
  return (int)status;
}
