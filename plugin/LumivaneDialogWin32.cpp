// The options dialog: construction, the controls and their settings, the
// modal run and the dialog procedure. The preview is in
// LumivaneDialogPreviewWin32.cpp.
#include <windowsx.h>

#include "plugin/LumivaneDialog.h"
#include "plugin/ModuleInstance.h"
#include "plugin/OptionsDialogLayout.h"
#include "plugin/PreviewGeometry.h"
#include "plugin/PreviewText.h"
#include "resources/ResourceIds.h"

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

// A template too large for the work area of the dialog's monitor at the
// current DPI is laid out anew to fit it (OptionsDialogLayout.h); one that
// fits stays as it is.
void FitWorkArea(HWND dialog) {
  RECT window = {};
  RECT client = {};
  if (!GetWindowRect(dialog, &window) || !GetClientRect(dialog, &client)) return;
  const RECT work = DialogWorkArea(dialog);
  const LONG frame_width = (window.right - window.left) - client.right;
  const LONG frame_height = (window.bottom - window.top) - client.bottom;
  DialogLayout layout = {client.right, client.bottom, {}};
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r = {};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    layout.controls.push_back({GetDlgCtrlID(child), VRect{r.top, r.left, r.bottom, r.right}});
  }
  if (!FitOptionsDialogLayout(&layout, (work.right - work.left) - frame_width,
                              (work.bottom - work.top) - frame_height)) {
    return;
  }
  for (const ControlPlace& place : layout.controls) {
    SetWindowPos(GetDlgItem(dialog, place.id), nullptr, place.rect.left, place.rect.top,
                 RectWidth(place.rect), RectHeight(place.rect), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetWindowPos(dialog, nullptr, 0, 0, layout.width + frame_width, layout.height + frame_height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR DispatchOptionsMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      if (current_dialog == nullptr) return TRUE;
      const int item = LOWORD(wparam);
      if ((item == IDOK || item == IDCANCEL) && HIWORD(wparam) == 0) {
        current_dialog->Close(item);
      } else {
        current_dialog->ControlChanged(item);
      }
      return TRUE;
    }
    case kPreviewJobEndedMessage:
      if (current_dialog != nullptr) current_dialog->PreviewJobEnded();
      return TRUE;
    case kPreviewJobProgressMessage:
      if (current_dialog != nullptr) {
        current_dialog->PreviewJobProgress(static_cast<uint32_t>(wparam), static_cast<int>(lparam));
      }
      return TRUE;
    case WM_DESTROY: {
      LumivaneDialog* closing = current_dialog;
      current_dialog = nullptr;
      if (closing != nullptr) closing->WindowDestroyed();
      return FALSE;
    }
    case WM_PAINT:
      if (current_dialog == nullptr) return FALSE;
      // Every way through the preview's paint begins and ends a paint of its
      // own.
      current_dialog->PaintPreview();
      return TRUE;
    case WM_INITDIALOG:
      FitWorkArea(dialog);
      CenterDialog(dialog);
      current_dialog = reinterpret_cast<LumivaneDialog*>(lparam);
      if (current_dialog == nullptr) return FALSE;
      current_dialog->SetWindow(dialog);
      current_dialog->InitControls();
      // With the preview on, its first job starts while the dialog is being
      // shown.
      current_dialog->RefreshPreview();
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
    : config_(settings),
      metadata_(slots),
      frames_(document_frames),
      not_eight_bit_(document_not_eight_bit),
      encoded_(encoded_file),
      display_pixels_(display),
      jobs_(PreviewJobs::Steps{
          [this](PreviewJobImages* images) {
            return PreparePreviewImages(*frames_, PreviewArea(), images);
          },
          [this](const WriteConfig& settings, PreviewJobImages* images, EncodeMonitor* monitor) {
            return ComputePreviewImages(*frames_, settings, metadata_, images, monitor);
          },
          [this] { PostMessageA(window_, kPreviewJobEndedMessage, 0, 0); },
          [this](uint32_t job, int percent) {
            PostMessageA(window_, kPreviewJobProgressMessage, job, percent);
          }}) {}

LumivaneDialog::~LumivaneDialog() {
  // The frames free themselves; the files are libwebp's memory. jobs_, the
  // last member, goes first and waits for the worker.
  ReleaseWebPData(&shown_.image);
  ReleaseWebPData(&shown_.file);
}

INT_PTR LumivaneDialog::RunModal(SPPluginRef plugin, const char*, int32_t id) {
  template_id_ = id;
  plugin_ref_ = plugin;
  return RunModalDialog(static_cast<HINSTANCE>(ModuleInstanceFor(plugin)), id, WindowProc,
                        reinterpret_cast<LPARAM>(this));
}

void LumivaneDialog::InitControls() {
  settings_label_ = GetDlgItem(window_, IDC_SETTINGS_LABEL);
  keep_exif_box_ = GetDlgItem(window_, IDC_KEEP_EXIF_BOX);
  keep_xmp_box_ = GetDlgItem(window_, IDC_KEEP_XMP_BOX);
  keep_color_profile_box_ = GetDlgItem(window_, IDC_KEEP_COLOR_PROFILE_BOX);
  loop_forever_box_ = GetDlgItem(window_, IDC_LOOP_FOREVER_BOX);
  preview_box_ = GetDlgItem(window_, IDC_PREVIEW_BOX);
  duration_label_ = GetDlgItem(window_, IDC_DURATION_LABEL);
  quality_slider_.Bind(window_, IDC_QUALITY_SLIDER);
  quality_slider_.SetRange(0, 100);
  quality_box_.Bind(window_, IDC_QUALITY_BOX, 0, 100);
  compression_group_.Set(window_, IDC_FASTEST_BUTTON, IDC_SLOWEST_BUTTON);
  // The frame controls get their range once the preview knows the frame count.
  frame_slider_.Bind(window_, IDC_FRAME_SLIDER);
  frame_box_.Bind(window_, IDC_FRAME_BOX, 1, 1);

  ShowWindow(loop_forever_box_, SW_HIDE);
  ShowFrameControls(false);

  current_frame_ = 0;
  crop_rect_ = VRect{0, 0, 0, 0};

  SetWindowTextA(settings_label_, SettingsLabel(config_.animation, not_eight_bit_).c_str());
  quality_slider_.SetPosition(config_.quality);
  quality_box_.WriteNumber(config_.quality);
  compression_group_.Select(CompressionButton(config_.compression));

  const struct {
    HWND box;
    const MetadataSlot& slot;
    bool keep;
  } kinds[] = {
      {keep_exif_box_, metadata_[kExifSlot], config_.keep_exif},
      {keep_xmp_box_, metadata_[kXmpSlot], config_.keep_xmp},
      {keep_color_profile_box_, metadata_[kIccSlot], config_.keep_color_profile},
  };
  for (const auto& kind : kinds) {
    const bool present = HasPayload(kind.slot);
    Button_SetCheck(kind.box, present && kind.keep ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(kind.box, present);
  }

  Button_SetCheck(loop_forever_box_, config_.loop_forever ? BST_CHECKED : BST_UNCHECKED);
  if (config_.animation) ShowWindow(loop_forever_box_, SW_SHOW);
  Button_SetCheck(preview_box_, config_.show_preview ? BST_CHECKED : BST_UNCHECKED);
}

bool LumivaneDialog::IsChecked(HWND box) const { return Button_GetCheck(box) == BST_CHECKED; }

template <typename T>
void LumivaneDialog::ChangeSetting(T* setting, T value) {
  if (*setting == value) return;
  *setting = value;
  SettingChanged();
}

void LumivaneDialog::SettingChanged() {
  if (!config_.show_preview) DropPreview();
  RefreshPreview();
}

void LumivaneDialog::Close(int answer) {
  // While OK waits for a job to finish, Cancel (Esc, the close box) stops it.
  if (closing_ && !(finishing_ && answer == IDCANCEL)) return;
  closing_ = true;
  close_answer_ = answer;
  // The job that makes the accepted image, its end taken or not, is let
  // finish: its file is the one to write, its chunks wrapped again if they
  // changed meanwhile.
  const WriteConfig* running = jobs_.RunningSettings();
  finishing_ = answer == IDOK && running != nullptr && SameImageSettings(*running, config_);
  if (!finishing_) jobs_.Stop();
  if (!jobs_.Idle()) {
    // A stopped job ends at the encoder's next question, a finishing one
    // with its last step; meanwhile the dialog answers messages but takes no
    // more input, and its preview area says what it waits for.
    for (HWND child = GetWindow(window_, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      EnableWindow(child, finishing_ && GetDlgCtrlID(child) == IDCANCEL);
    }
    RequestAreaPaint(PreviewArea());
  }
  EndWhenIdle();
}

void LumivaneDialog::EndWhenIdle() {
  if (!jobs_.Idle()) return;
  if (close_answer_ == IDOK && ShownIsCurrent()) {
    ReleaseWebPData(encoded_);
    *encoded_ = shown_.file;
    shown_.file = WebPData{};
  }
  EndDialog(window_, close_answer_);
}

void LumivaneDialog::ControlChanged(int item) {
  if (closing_) return;
  switch (item) {
    case IDC_QUALITY_SLIDER: {
      const int32_t position = quality_slider_.Position();
      if (position == config_.quality) return;
      config_.quality = position;
      quality_box_.WriteNumberIfChanged(position);
      SettingChanged();
      return;
    }
    case IDC_QUALITY_BOX: {
      const int32_t value = quality_box_.ReadNumber();
      if (value == -1 || value > 100 || value == config_.quality) return;
      config_.quality = value;
      quality_slider_.SetPosition(value);
      SettingChanged();
      return;
    }
    case IDC_FASTEST_BUTTON:
    case IDC_DEFAULT_BUTTON:
    case IDC_SLOWEST_BUTTON:
      compression_group_.Select(item);
      ChangeSetting(&config_.compression, int32_t{item - IDC_FASTEST_BUTTON});
      return;
    case IDC_KEEP_EXIF_BOX:
      ChangeSetting(&config_.keep_exif, IsChecked(keep_exif_box_));
      return;
    case IDC_KEEP_XMP_BOX:
      ChangeSetting(&config_.keep_xmp, IsChecked(keep_xmp_box_));
      return;
    case IDC_KEEP_COLOR_PROFILE_BOX:
      ChangeSetting(&config_.keep_color_profile, IsChecked(keep_color_profile_box_));
      return;
    case IDC_LOOP_FOREVER_BOX:
      ChangeSetting(&config_.loop_forever, IsChecked(loop_forever_box_));
      return;
    case IDC_PREVIEW_BOX: {
      // Switching the preview off stops its job and keeps what is shown: on
      // again with the same settings is a repaint.
      const bool checked = IsChecked(preview_box_);
      if (checked == config_.show_preview) return;
      config_.show_preview = checked;
      RefreshPreview();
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
