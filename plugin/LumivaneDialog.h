// The save-options dialog: edits a copy of the save settings and shows the
// document encoded with them (the encoded preview). The preview is computed
// by jobs on a worker thread (PreviewJobs.h); the file of the last finished
// job is kept in PluginData and written after OK when its settings are the
// ones accepted.
#pragma once

#include <webp/mux_types.h>

#include "core/PixelBuffer.h"
#include "core/PluginData.h"
#include "plugin/LumivaneDialogControls.h"
#include "plugin/PIDialog.h"
#include "plugin/PreviewJobs.h"

// Posted by the worker to the dialog when a preview job has ended.
constexpr UINT kPreviewJobEndedMessage = WM_APP + 1;

class LumivaneDialog : public PIDialog {
 public:
  LumivaneDialog(const WriteConfig& settings, const MetadataSlot slots[kMetadataSlotCount],
                 const FrameList* document_frames, bool document_not_eight_bit,
                 WebPData* encoded_file, DisplayPixelsProc display);

  // Waits for the worker (the dialog's own closing has stopped its job).
  ~LumivaneDialog() override;
  void InitControls() override;
  void ControlChanged(int item) override;
  INT_PTR RunModal(SPPluginRef plugin, const char* title, int32_t id) override;

  const WriteConfig& Settings() const { return config_; }

  // OK or Cancel (Enter, Esc and the close box included): the job is stopped
  // and the dialog ends once the worker is idle; until then it stays in its
  // modal loop with its controls disabled. After OK the last finished job's
  // file is handed over when its settings are the dialog's.
  void Close(int answer);
  bool closing() const { return closing_; }

  // The encoded preview (LumivaneDialogPreviewWin32.cpp).
  void PaintPreview();
  // The worker's message: takes the ended job and shows what it made.
  void PreviewJobEnded();
  // A setting changed or the preview was switched on: starts the job that
  // computes the preview for the settings as they now are, unless the shown
  // preview is theirs already.
  void RefreshPreview();
  // The window is going: its job is stopped.
  void WindowDestroyed();
  void PreviewMouse(int32_t x, int32_t y, bool left_button_down);
  // Any failure of the preview, an exception from below included, ends here:
  // the job is stopped, the preview discarded, switched off and its area
  // cleared.
  void FailPreview();

 private:
  void ChangeFrame(int item);
  // Whether the shown preview was computed for the settings as they now are.
  bool ShownIsCurrent() const;
  void ShowFinishedJob(const WriteConfig& settings);
  void DropPreview();
  // Makes the area due for a paint.
  void RequestAreaPaint(const VRect& area);
  bool CutDetail(const VRect& detail_pane);
  bool DrawPreview(const VRect& area);
  void MarkPreviewUnavailable();
  void ClearPreviewArea();
  bool DrawPixels(const PixelBuffer& pixels, int32_t top, int32_t left, HDC context);
  void ShowFrameControls(bool show);
  void SetPreviewCaption(const char* caption);
  VRect PreviewArea() const;
  void EndWhenIdle();
  // Stores `value` into *setting when it differs, then SettingChanged.
  template <typename T>
  void ChangeSetting(T* setting, T value);
  // With the preview shown, a new job starts and the shown preview stays
  // until it has finished; with it off, the preview is discarded.
  void SettingChanged();
  bool IsChecked(HWND box) const;

  HWND settings_label_ = nullptr;
  SliderControl quality_slider_;
  NumberBox quality_box_;
  RadioGroup compression_group_;
  HWND keep_exif_box_ = nullptr;
  HWND keep_xmp_box_ = nullptr;
  HWND keep_color_profile_box_ = nullptr;
  HWND loop_forever_box_ = nullptr;
  HWND preview_box_ = nullptr;
  SliderControl frame_slider_;
  NumberBox frame_box_;
  HWND duration_label_ = nullptr;
  WriteConfig config_;
  const MetadataSlot* metadata_;
  uint64_t current_frame_ = 0;
  VRect crop_rect_ = {0, 0, 0, 0};
  const FrameList* frames_;
  bool not_eight_bit_;
  WebPData* encoded_;
  // The preview on the screen and the settings it was computed for.
  PreviewJobImages shown_;
  WriteConfig shown_settings_;
  PixelBuffer crop_buffer_ = {};
  bool crop_dirty_ = true;
  DisplayPixelsProc display_pixels_;
  bool closing_ = false;
  int close_answer_ = IDCANCEL;
  // Last: its destructor waits for the worker, which reads the members above.
  PreviewJobs jobs_;
};

// The options dialog's procedure.
LUMIVANE_EXPORT INT_PTR CALLBACK WindowProc(HWND dialog, UINT message, WPARAM wparam,
                                            LPARAM lparam);
