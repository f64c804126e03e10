// The save-options dialog: edits a copy of the save settings and shows the
// document encoded with them (the encoded preview). The file the preview
// encodes is kept in PluginData and written after OK.
#pragma once

#include <webp/mux_types.h>

#include "common/EncodeMonitor.h"
#include "common/PixelBuffer.h"
#include "common/PluginData.h"
#include "win/LumivaneDialogControls.h"
#include "win/PIDialog.h"

class LumivaneDialog : public PIDialog {
 public:
  LumivaneDialog(const WriteConfig& settings, const MetadataSlot slots[kMetadataSlotCount],
                 const FrameList* document_frames, bool document_not_eight_bit,
                 WebPData* encoded_file, DisplayPixelsProc display);

  ~LumivaneDialog() override;
  void InitControls() override;
  void ControlChanged(int item) override;
  INT_PTR RunModal(SPPluginRef plugin, const char* title, int32_t id) override;

  const WriteConfig& Settings() const { return config_; }

  // The encoded preview (LumivaneDialogPreviewWin32.cpp).
  void PaintPreview();
  void InvalidatePreview();
  void DropPreview();
  void ReleasePreviewImages();
  void PreviewMouse(int32_t x, int32_t y, bool left_button_down);
  // Any failure of the preview, an exception from below included, ends here:
  // the preview is discarded, switched off and its area cleared.
  void FailPreview();

 private:
  void ChangeFrame(int item);
  // Whether the file and its decoded images are there for the settings.
  bool PreviewComputed() const;
  // Puts the whole dialog on the screen as it stands, the caption saying
  // that the file is being computed, before an encode holds the thread.
  void ShowPendingPreview(const VRect& area);
  // Makes the area due for a paint again (after a paint validated it).
  void RequestAreaPaint(const VRect& area);
  bool ComputePreviewImages(const VRect& area, EncodeMonitor* monitor);
  bool CutDetail(const VRect& detail_pane);
  bool DrawPreview(const VRect& area);
  void MarkPreviewUnavailable();
  void ClearPreviewArea();
  bool DrawPixels(const PixelBuffer& pixels, int32_t top, int32_t left, HDC context);
  void ShowFrameControls(bool show);
  void SetPreviewCaption(const char* caption);
  VRect PreviewArea() const;
  // Stores `value` into *setting when it differs, then DropAndRefresh.
  template <typename T>
  void ChangeSetting(T* setting, T value);
  // A setting changed: the encoded preview is discarded and recomputed at
  // the next paint.
  void DropAndRefresh();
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
  FrameList decoded_frames_;
  FrameList scaled_frames_;
  PixelBuffer crop_buffer_ = {};
  bool crop_dirty_ = true;
  DisplayPixelsProc display_pixels_;
};

// The options dialog's procedure.
LUMIVANE_EXPORT INT_PTR CALLBACK WindowProc(HWND dialog, UINT message, WPARAM wparam,
                                            LPARAM lparam);
