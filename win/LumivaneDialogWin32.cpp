// The options dialog: construction, the controls and their settings, the
// modal run and the dialog procedure. The preview is in
// LumivaneDialogPreviewWin32.cpp.
#include <windowsx.h>

#include "../resources/ResourceIds.h"
#include "LumivaneDialog.h"
#include "ModuleInstance.h"
#include "PreviewText.h"

namespace {

// The one options dialog whose window exists: set at WM_INITDIALOG, cleared
// at WM_DESTROY. The host runs one modal save at a time on one thread.
LumivaneDialog* current_dialog = nullptr;

int CompressionButton(int32_t compression) {
  if (compression == 0) return IDC_FASTEST_BUTTON;
  if (compression == 1) return IDC_DEFAULT_BUTTON;
  return IDC_SLOWEST_BUTTON;
}

bool HasPayload(const MetadataSlot& slot) {
  return slot.payload.bytes != nullptr && slot.payload.size > 0;
}

bool IsSliderId(int id) { return id == IDC_QUALITY_SLIDER || id == IDC_FRAME_SLIDER; }

INT_PTR DispatchOptionsMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const int item = LOWORD(wparam);
      if (current_dialog != nullptr) current_dialog->ControlChanged(item);
      if ((item == IDOK || item == IDCANCEL) && HIWORD(wparam) == 0) {
        EndDialog(dialog, item);
      }
      return TRUE;
    }
    case WM_DESTROY: {
      LumivaneDialog* closing = current_dialog;
      current_dialog = nullptr;
      if (closing != nullptr) closing->ReleasePreviewImages();
      return FALSE;
    }
    case WM_PAINT:
      if (current_dialog != nullptr) current_dialog->PaintPreview();
      return FALSE;
    case WM_INITDIALOG:
      CenterDialog(dialog);
      current_dialog = reinterpret_cast<LumivaneDialog*>(lparam);
      if (current_dialog == nullptr) return FALSE;
      current_dialog->SetWindow(dialog);
      current_dialog->InitControls();
      current_dialog->PaintPreview();
      return TRUE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
      if (current_dialog != nullptr) {
        current_dialog->PreviewMouse(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam),
                                     (wparam & MK_LBUTTON) != 0);
      }
      return FALSE;
    default:
      if (current_dialog == nullptr) return FALSE;
      // The sliders identify themselves in wParam in their WM_NOTIFY messages
      // (custom draw on every repaint, thumb moves); their scroll messages
      // carry the scroll code there and the slider's window in lParam.
      if (IsSliderId(LOWORD(wparam))) {
        current_dialog->ControlChanged(LOWORD(wparam));
      } else if ((message == WM_HSCROLL || message == WM_VSCROLL) && lparam != 0) {
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
        if (IsSliderId(id)) current_dialog->ControlChanged(id);
      }
      return FALSE;
  }
}

}  // namespace

LumivaneDialog::LumivaneDialog(const WriteConfig& settings,
                               const MetadataSlot slots[kMetadataSlotCount],
                               const FrameList* document_frames, bool document_not_eight_bit,
                               WebPData* encoded_file, DisplayPixelsProc display)
    : config(settings),
      metadata(slots),
      frames(document_frames),
      not_eight_bit(document_not_eight_bit),
      encoded(encoded_file),
      display_pixels(display) {}

LumivaneDialog::~LumivaneDialog() { ReleasePreviewImages(); }

INT_PTR LumivaneDialog::RunModal(SPPluginRef plugin, const char*, int32_t id) {
  template_id = id;
  plugin_ref = plugin;
  return RunModalDialog(static_cast<HINSTANCE>(ModuleInstanceFor(plugin)), id, WindowProc,
                        reinterpret_cast<LPARAM>(this));
}

void LumivaneDialog::InitControls() {
  settings_label = GetDlgItem(window, IDC_SETTINGS_LABEL);
  keep_exif_box = GetDlgItem(window, IDC_KEEP_EXIF_BOX);
  keep_xmp_box = GetDlgItem(window, IDC_KEEP_XMP_BOX);
  keep_color_profile_box = GetDlgItem(window, IDC_KEEP_COLOR_PROFILE_BOX);
  loop_forever_box = GetDlgItem(window, IDC_LOOP_FOREVER_BOX);
  preview_box = GetDlgItem(window, IDC_PREVIEW_BOX);
  duration_label = GetDlgItem(window, IDC_DURATION_LABEL);
  quality_slider.Bind(window, IDC_QUALITY_SLIDER);
  quality_slider.SetRange(0, 100);
  quality_box.Bind(window, IDC_QUALITY_BOX, 0, 100);
  compression_group.Set(window, IDC_FASTEST_BUTTON, IDC_SLOWEST_BUTTON);
  // The frame controls get their range once the preview knows the frame count.
  frame_slider.Bind(window, IDC_FRAME_SLIDER);
  frame_box.Bind(window, IDC_FRAME_BOX, 1, 1);

  ShowWindow(loop_forever_box, SW_HIDE);
  ShowFrameControls(false);

  current_frame = 0;
  crop_rect = VRect{0, 0, 0, 0};
  ReleasePreviewImages();
  crop_dirty = true;

  SetWindowTextA(settings_label, SettingsLabel(config.animation, not_eight_bit).c_str());
  quality_slider.SetPosition(config.quality);
  quality_box.WriteNumber(config.quality);
  compression_group.Select(CompressionButton(config.compression));

  const struct {
    HWND box;
    const MetadataSlot& slot;
    bool keep;
  } kinds[] = {
      {keep_exif_box, metadata[kExifSlot], config.keep_exif},
      {keep_xmp_box, metadata[kXmpSlot], config.keep_xmp},
      {keep_color_profile_box, metadata[kIccSlot], config.keep_color_profile},
  };
  for (const auto& kind : kinds) {
    const bool present = HasPayload(kind.slot);
    Button_SetCheck(kind.box, present && kind.keep ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(kind.box, present);
  }

  Button_SetCheck(loop_forever_box, config.loop_forever ? BST_CHECKED : BST_UNCHECKED);
  if (config.animation) ShowWindow(loop_forever_box, SW_SHOW);
  Button_SetCheck(preview_box, config.show_preview ? BST_CHECKED : BST_UNCHECKED);
  // The template's sample caption goes before the dialog is first shown; with
  // the preview on, the first paint sets the real one.
  if (!config.show_preview) SetPreviewCaption(kPreviewOffCaption);
}

bool LumivaneDialog::IsChecked(HWND box) const { return Button_GetCheck(box) == BST_CHECKED; }

template <typename T>
void LumivaneDialog::ChangeSetting(T* setting, T value) {
  if (*setting == value) return;
  *setting = value;
  DropAndRefresh();
}

void LumivaneDialog::DropAndRefresh() {
  DropPreview();
  InvalidatePreview();
}

void LumivaneDialog::ControlChanged(int item) {
  switch (item) {
    case IDC_QUALITY_SLIDER: {
      const int32_t position = quality_slider.Position();
      if (position == config.quality) return;
      config.quality = position;
      quality_box.WriteNumberIfChanged(position);
      DropAndRefresh();
      return;
    }
    case IDC_QUALITY_BOX: {
      const int32_t value = quality_box.ReadNumber();
      if (value == -1 || value > 100 || value == config.quality) return;
      config.quality = value;
      quality_slider.SetPosition(value);
      DropAndRefresh();
      return;
    }
    case IDC_FASTEST_BUTTON:
    case IDC_DEFAULT_BUTTON:
    case IDC_SLOWEST_BUTTON:
      compression_group.Select(item);
      ChangeSetting(&config.compression, int32_t{item - IDC_FASTEST_BUTTON});
      return;
    case IDC_KEEP_EXIF_BOX:
      ChangeSetting(&config.keep_exif, IsChecked(keep_exif_box));
      return;
    case IDC_KEEP_XMP_BOX:
      ChangeSetting(&config.keep_xmp, IsChecked(keep_xmp_box));
      return;
    case IDC_KEEP_COLOR_PROFILE_BOX:
      ChangeSetting(&config.keep_color_profile, IsChecked(keep_color_profile_box));
      return;
    case IDC_LOOP_FOREVER_BOX:
      ChangeSetting(&config.loop_forever, IsChecked(loop_forever_box));
      return;
    case IDC_PREVIEW_BOX: {
      // Switching the preview keeps the encoded file: on again is a repaint.
      const bool checked = IsChecked(preview_box);
      if (checked == config.show_preview) return;
      config.show_preview = checked;
      InvalidatePreview();
      return;
    }
    case IDC_FRAME_SLIDER:
    case IDC_FRAME_BOX:
      ChangeFrame(item);
      return;
    default:
      return;
  }
}

LUMIVANE_EXPORT INT_PTR CALLBACK WindowProc(HWND dialog, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
  try {
    return DispatchOptionsMessage(dialog, message, wparam, lparam);
  } catch (...) {
    // Nothing may unwind into the window manager. Whatever failed (a host
    // suite, memory) failed while making or showing the preview: it becomes
    // a preview failure and the dialog stays usable.
    try {
      if (current_dialog != nullptr) current_dialog->FailPreview();
    } catch (...) {
    }
    return message == WM_COMMAND || message == WM_INITDIALOG ? TRUE : FALSE;
  }
}
