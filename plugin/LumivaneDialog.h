// The save-options dialog: edits a copy of the save settings and shows the
// document encoded with them (the encoded preview). The preview is computed
// by jobs on a worker thread (PreviewJobs.h); the file of the last finished
// job is kept in PluginData and written after OK when its settings are the
// ones accepted (wrapped again when only its kept chunks or its loop count
// differ from them).
#pragma once

#include <webp/mux_types.h>

#include "core/PixelBuffer.h"
#include "core/PluginData.h"
#include "plugin/LumivaneDialogControls.h"
#include "plugin/PIDialog.h"
#include "plugin/PreviewJobs.h"

// Posted by the worker to the dialog when a preview job has ended.
constexpr UINT kPreviewJobEndedMessage = WM_APP + 1;
// Posted by the worker while a job runs: the job's number in wParam, the
// encoder's percentage in lParam.
constexpr UINT kPreviewJobProgressMessage = WM_APP + 2;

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

  // OK or Cancel (Enter, Esc and the close box included). OK lets a job
  // that makes the accepted image finish; any other job is stopped. The
  // dialog ends once the worker is idle; until then it stays in its modal
  // loop with its controls disabled (but Cancel, while OK waits for a job to
  // finish: Cancel then stops it). After OK the finished job's file is handed
  // over when its settings are the dialog's.
  void Close(int answer);
  bool closing() const { return closing_; }

  // The encoded preview (LumivaneDialogPreviewWin32.cpp).
  void PaintPreview();
  // The worker's message: takes the ended job and shows what it made.
  void PreviewJobEnded();
  // The worker's message: how far the running job has come.
  void PreviewJobProgress(uint32_t job, int percent);
  // A setting changed or the preview was switched on: starts the job that
  // computes the preview for the settings as they now are, unless the shown
  // preview is theirs already. When only the kept chunks or the loop count
  // changed, the shown preview's image is wrapped again at once, or the
  // running job's once it has finished.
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
  // Makes the shown preview's file the one of the dialog's settings, from
  // its image (SameImageSettings). False when that fails.
  bool WrapShownAgain();
  // While a job runs: its progress bar, the shown picture dimmed when it is
  // of other settings, and while closing what the dialog waits for.
  void PaintJobState(HDC context, const VRect& area);
  void DropPreview();
  // Makes the area due for a paint.
  void RequestAreaPaint(const VRect& area);
  bool CutDetail(const VRect& detail_pane);
  bool DrawPreview(const VRect& area);
  // Whether the shown picture is of earlier settings and a job computes the
  // new one.
  bool ShownIsBeingReplaced() const;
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
  // After OK: the running job makes the accepted file and is waited for.
  bool finishing_ = false;
  // The last progress the worker posted, and of which job.
  uint32_t progress_job_ = 0;
  int progress_percent_ = 0;
  // Last: its destructor waits for the worker, which reads the members above.
  PreviewJobs jobs_;
};

// The options dialog's procedure.
LUMIVANE_EXPORT INT_PTR CALLBACK WindowProc(HWND dialog, UINT message, WPARAM wparam,
                                            LPARAM lparam);
