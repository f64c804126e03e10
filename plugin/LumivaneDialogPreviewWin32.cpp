// The options dialog's encoded preview: the document encoded with the
// settings being edited, decoded back and drawn through the host's
// displayPixels, with the file size in the preview box's caption, an overview
// and a detail pane for large images and frame navigation for animations.
// A job on the worker thread computes the file and its images; everything
// that touches the host or a window stays here, on the dialog's thread, which
// keeps the previous preview drawn, dimmed, with the busy caption and the
// job's progress bar, while a job runs. A change of only the kept chunks or
// the loop count wraps the shown image again, with no job.
#include <windowsx.h>

#include <cstring>

#include "plugin/LumivaneDialog.h"
#include "plugin/PreviewGeometry.h"
#include "plugin/PreviewImages.h"
#include "plugin/PreviewText.h"
#include "resources/ResourceIds.h"

namespace {

RECT ToRECT(const VRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// BeginPaint for the scope's lifetime: EndPaint however the painting ends.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window) { context_ = BeginPaint(window, &paint_); }
  ~PaintScope() { EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC Context() const { return context_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_ = {};
  HDC context_ = nullptr;
};

void FillArea(HDC context, const VRect& area) {
  const RECT r = ToRECT(area);
  FillRect(context, &r, GetSysColorBrush(COLOR_MENU));
}

// A one-pixel frame in the given colour (the pen stays selected).
void OutlineRect(HDC context, uint8_t red, uint8_t green, uint8_t blue, int32_t left, int32_t top,
                 int32_t right, int32_t bottom) {
  HGDIOBJ old_brush = SelectObject(context, GetStockObject(NULL_BRUSH));
  SelectObject(context, GetStockObject(DC_PEN));
  SetDCPenColor(context, RGB(red, green, blue));
  Rectangle(context, left, top, right, bottom);
  SelectObject(context, old_brush);
}

// The white inner and grey outer frame around a rectangle.
void OutlineTwice(HDC context, const VRect& r) {
  OutlineRect(context, 255, 255, 255, r.left - 1, r.top - 1, r.right, r.bottom);
  OutlineRect(context, 128, 128, 128, r.left - 2, r.top - 2, r.right + 1, r.bottom + 1);
}

// A memory context holding one pixel of the area's colour, blended over a
// picture to pale it: the context and its bitmap are released with it.
class VeilPixel {
 public:
  explicit VeilPixel(HDC context)
      : memory_(CreateCompatibleDC(context)), pixel_(CreateCompatibleBitmap(context, 1, 1)) {
    if (memory_ != nullptr && pixel_ != nullptr) {
      old_bitmap_ = SelectObject(memory_, pixel_);
      SetPixelV(memory_, 0, 0, GetSysColor(COLOR_MENU));
    }
  }
  ~VeilPixel() {
    if (old_bitmap_ != nullptr) SelectObject(memory_, old_bitmap_);
    if (pixel_ != nullptr) DeleteObject(pixel_);
    if (memory_ != nullptr) DeleteDC(memory_);
  }
  VeilPixel(const VeilPixel&) = delete;
  VeilPixel& operator=(const VeilPixel&) = delete;

  // Blends the pixel over `r` of `context`, so that the picture there shows
  // at a third of its strength. Nothing when the context could not be made.
  void Pale(HDC context, const VRect& r) const {
    if (old_bitmap_ == nullptr) return;
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 170, 0};
    GdiAlphaBlend(context, r.left, r.top, RectWidth(r), RectHeight(r), memory_, 0, 0, 1, 1, blend);
  }

 private:
  HDC memory_;
  HBITMAP pixel_;
  HGDIOBJ old_bitmap_ = nullptr;
};

void DrawProgressBar(HDC context, const VRect& bar, int percent) {
  const RECT whole = ToRECT(bar);
  FillRect(context, &whole, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(context, &whole, GetSysColorBrush(COLOR_BTNSHADOW));
  const RECT done = ToRECT(ProgressFill(bar, percent));
  FillRect(context, &done, GetSysColorBrush(COLOR_HIGHLIGHT));
}

// One line in the dialog's font, centred on a patch of the area's colour
// just above the progress bar, readable over any picture.
void DrawStatusText(HDC context, HWND dialog, const VRect& area, const char* text) {
  const VRect bar = ProgressBar(area);
  HGDIOBJ old_font =
      SelectObject(context, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
  SIZE extent = {};
  const int length = static_cast<int>(std::strlen(text));
  GetTextExtentPoint32A(context, text, length, &extent);
  const int32_t middle = (area.left + area.right) / 2;
  RECT patch = {middle - extent.cx / 2 - 6, bar.top - extent.cy - 10, middle + extent.cx / 2 + 6,
                bar.top - 4};
  FillRect(context, &patch, GetSysColorBrush(COLOR_MENU));
  SetBkMode(context, TRANSPARENT);
  SetTextColor(context, GetSysColor(COLOR_MENUTEXT));
  DrawTextA(context, text, length, &patch, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(context, old_font);
}

}  // namespace

VRect LumivaneDialog::PreviewArea() const {
  RECT screen = {};
  GetWindowRect(GetDlgItem(window_, IDC_PREVIEW_AREA), &screen);
  POINT top_left = {screen.left, screen.top};
  POINT bottom_right = {screen.right, screen.bottom};
  ScreenToClient(window_, &top_left);
  ScreenToClient(window_, &bottom_right);
  return VRect{top_left.y, top_left.x, bottom_right.y, bottom_right.x};
}

void LumivaneDialog::SetPreviewCaption(const char* caption) {
  WriteTextIfChanged(preview_box_, caption);
}

void LumivaneDialog::ShowFrameControls(bool show) {
  for (int id : {IDC_FRAME_LABEL, IDC_FRAME_SLIDER, IDC_FRAME_BOX, IDC_DURATION_LABEL}) {
    ShowWindow(GetDlgItem(window_, id), show ? SW_SHOW : SW_HIDE);
  }
}

bool LumivaneDialog::ShownIsCurrent() const {
  return shown_.file.bytes != nullptr && !shown_.decoded.empty() &&
         SameFileSettings(shown_settings_, config_);
}

void LumivaneDialog::RequestAreaPaint(const VRect& area) {
  const RECT r = ToRECT(area);
  InvalidateRect(window_, &r, FALSE);
}

void LumivaneDialog::RefreshPreview() {
  RequestAreaPaint(PreviewArea());
  if (!config_.show_preview) {
    jobs_.Stop();
    SetPreviewCaption(kPreviewOffCaption);
    return;
  }
  if (display_pixels_ == nullptr) {
    FailPreview();
    return;
  }
  const bool shown = shown_.image.bytes != nullptr && !shown_.decoded.empty();
  if (shown && SameImageSettings(shown_settings_, config_)) {
    // Back to the image on the screen: a job for others is of no use, and
    // other chunks or another loop count are only a new wrapping.
    jobs_.Stop();
    if (!SameFileSettings(shown_settings_, config_) && !WrapShownAgain()) {
      FailPreview();
      return;
    }
    SetPreviewCaption(PreviewSizeCaption(shown_.file.size).c_str());
    return;
  }
  SetPreviewCaption(kPreviewPendingCaption);
  // The running job makes the image asked for: it is let finish, and wrapped
  // again then.
  const WriteConfig* running = jobs_.RunningSettings();
  if (running != nullptr && SameImageSettings(*running, config_)) return;
  if (!jobs_.Request(config_)) FailPreview();
}

bool LumivaneDialog::WrapShownAgain() {
  if (!WrapEncodedImage(shown_.image, config_, metadata_, &shown_.file)) return false;
  shown_settings_ = config_;
  return true;
}

void LumivaneDialog::PreviewJobProgress(uint32_t job, int percent) {
  // A message of a job that has since ended or been stopped is late.
  const WriteConfig* running = jobs_.RunningSettings();
  if (running == nullptr || job != jobs_.CurrentJob()) return;
  progress_job_ = job;
  progress_percent_ = percent;
  RequestAreaPaint(ProgressBar(PreviewArea()));
}

void LumivaneDialog::PreviewJobEnded() {
  WriteConfig settings;
  switch (jobs_.TakeEnded(&shown_, &settings)) {
    case PreviewJobs::Ended::kFinished:
      ShowFinishedJob(settings);
      break;
    case PreviewJobs::Ended::kFailed:
      FailPreview();
      break;
    default:
      break;
  }
  if (closing_) EndWhenIdle();
}

void LumivaneDialog::ShowFinishedJob(const WriteConfig& settings) {
  shown_settings_ = settings;
  const size_t count = shown_.frame_count;
  ResizeFrameList(&shown_.decoded, count);
  if (!shown_.scaled.empty()) ResizeFrameList(&shown_.scaled, count);
  if (config_.animation) {
    frame_slider_.SetRange(0, static_cast<int32_t>(count - 1));
    frame_box_.SetBounds(1, static_cast<int32_t>(count));
    if (current_frame_ >= count) current_frame_ = count - 1;
    frame_slider_.SetPosition(static_cast<int32_t>(current_frame_));
    frame_box_.WriteNumber(static_cast<int32_t>(current_frame_ + 1));
  } else {
    current_frame_ = 0;
  }
  if (shown_.scaled.empty()) FreePixelBuffer(&crop_buffer_);
  crop_dirty_ = true;
  // The kept chunks or the loop count changed while the job ran.
  if (SameImageSettings(settings, config_) && !SameFileSettings(settings, config_) &&
      !WrapShownAgain()) {
    FailPreview();
    return;
  }
  SetPreviewCaption(PreviewSizeCaption(shown_.file.size).c_str());
  RequestAreaPaint(PreviewArea());
}

void LumivaneDialog::DropPreview() {
  ReleasePreviewJobImages(&shown_);
  FreePixelBuffer(&crop_buffer_);
  crop_dirty_ = true;
}

void LumivaneDialog::WindowDestroyed() { jobs_.Stop(); }

void LumivaneDialog::MarkPreviewUnavailable() {
  DropPreview();
  crop_rect_ = VRect{0, 0, 0, 0};
  config_.show_preview = false;
  Button_SetCheck(preview_box_, BST_UNCHECKED);
  SetPreviewCaption(kPreviewUnavailableCaption);
}

void LumivaneDialog::ClearPreviewArea() {
  const VRect area = PreviewArea();
  // The area joins the update region first: after a failed paint has already
  // validated it, a plain BeginPaint would clip the clearing away and leave
  // half a preview on the screen.
  RequestAreaPaint(area);
  {
    PaintScope paint(window_);
    FillArea(paint.Context(), area);
    // A job stopped by the switch may still be ending while the dialog
    // closes.
    PaintJobState(paint.Context(), area);
  }
  ShowFrameControls(false);
}

void LumivaneDialog::FailPreview() {
  jobs_.Stop();
  MarkPreviewUnavailable();
  ClearPreviewArea();
}

bool LumivaneDialog::CutDetail(const VRect& detail_pane) {
  // The detail buffer is only drawn beside an overview; a frame shown whole
  // needs no cut.
  if (!shown_.scaled.empty()) {
    const PixelBuffer& frame = shown_.decoded[current_frame_].pixels;
    FitDetailRegion(&crop_rect_, frame.width, frame.height, detail_pane);
    if (!CropPixelBuffer(&frame, &crop_buffer_, RectWidth(crop_rect_), RectHeight(crop_rect_),
                         crop_rect_.left, crop_rect_.top)) {
      return false;
    }
  }
  crop_dirty_ = false;
  return true;
}

bool LumivaneDialog::ShownIsBeingReplaced() const { return !jobs_.Idle() && !ShownIsCurrent(); }

void LumivaneDialog::PaintJobState(HDC context, const VRect& area) {
  if (jobs_.Idle()) return;
  if (jobs_.RunningSettings() != nullptr) {
    DrawProgressBar(context, ProgressBar(area),
                    progress_job_ == jobs_.CurrentJob() ? progress_percent_ : 0);
  }
  if (closing_) {
    DrawStatusText(context, window_, area,
                   finishing_ ? kPreviewFinishingText : kPreviewStoppingText);
  }
}

bool LumivaneDialog::DrawPreview(const VRect& area) {
  PaintScope paint(window_);
  HDC context = paint.Context();
  FillArea(context, area);
  const PixelBuffer& frame = shown_.decoded[current_frame_].pixels;
  const bool replaced = ShownIsBeingReplaced();
  if (shown_.scaled.empty()) {
    const VRect at = CenterIn(area, frame.width, frame.height);
    if (!DrawPixels(frame, at.top, at.left, context)) return false;
    if (replaced) VeilPixel(context).Pale(context, at);
    PaintJobState(context, area);
    return true;
  }
  const PixelBuffer& scaled = shown_.scaled[current_frame_].pixels;
  const VRect overview_at = CenterIn(OverviewPane(area), scaled.width, scaled.height);
  const VRect detail_at = CenterIn(DetailPane(area), crop_buffer_.width, crop_buffer_.height);
  if (!DrawPixels(scaled, overview_at.top, overview_at.left, context)) return false;
  if (!DrawPixels(crop_buffer_, detail_at.top, detail_at.left, context)) return false;
  if (replaced) {
    const VeilPixel veil(context);
    veil.Pale(context, overview_at);
    veil.Pale(context, detail_at);
  }
  OutlineTwice(context, MarkerInOverview(crop_rect_, frame.width, frame.height, overview_at));
  OutlineTwice(context, detail_at);
  PaintJobState(context, area);
  return true;
}

void LumivaneDialog::PaintPreview() {
  // With the preview off the caption is left alone: it says "Preview", or
  // that the preview failed, which must stay readable after the repaint that
  // follows the failure.
  if (!config_.show_preview) {
    ClearPreviewArea();
    return;
  }
  if (display_pixels_ == nullptr) {
    FailPreview();
    return;
  }
  const VRect area = PreviewArea();
  if (shown_.decoded.empty()) {
    // The first job is still running: the caption says so.
    PaintScope paint(window_);
    FillArea(paint.Context(), area);
    PaintJobState(paint.Context(), area);
    return;
  }
  if (crop_dirty_ && !CutDetail(DetailPane(area))) {
    FailPreview();
    return;
  }
  if (config_.animation) {
    ShowFrameControls(true);
    WriteTextIfChanged(duration_label_,
                       DurationText(shown_.decoded[current_frame_].duration_ms).c_str());
  }
  if (!DrawPreview(area)) FailPreview();
}

bool LumivaneDialog::DrawPixels(const PixelBuffer& pixels, int32_t top, int32_t left, HDC context) {
  const int32_t sample_bytes = pixels.depth / 8;
  PSPixelMap map = {};
  map.version = 3;
  map.bounds = VRect{0, 0, pixels.height, pixels.width};
  map.imageMode = pixels.mode;
  map.rowBytes = pixels.rowBits / 8;
  map.colBytes = pixels.colBits / 8;
  map.planeBytes = sample_bytes;
  map.baseAddr = pixels.data;
  // The fourth sample is alpha: the host shows it as transparency.
  PSPixelMask alpha = {};
  if (pixels.channels == 4) {
    alpha.maskData = static_cast<uint8_t*>(pixels.data) + 3 * sample_bytes;
    alpha.rowBytes = map.rowBytes;
    alpha.colBytes = map.colBytes;
    map.masks = &alpha;
  }
  map.colorManagementOptions = config_.keep_color_profile ? 0 : 3;
  map.depth = static_cast<int16_t>(pixels.depth);
  return display_pixels_(&map, &map.bounds, top, left, context) == 0;
}

void LumivaneDialog::ChangeFrame(int item) {
  const uint64_t count = shown_.decoded.size();
  int64_t frame = -1;
  if (item == IDC_FRAME_SLIDER) {
    frame = frame_slider_.Position();
    if (frame < 0 || static_cast<uint64_t>(frame) >= count ||
        static_cast<uint64_t>(frame) == current_frame_) {
      return;
    }
    frame_box_.WriteNumberIfChanged(static_cast<int32_t>(frame + 1));
  } else {
    frame = int64_t{frame_box_.ReadNumber()} - 1;
    if (frame < 0 || static_cast<uint64_t>(frame) >= count ||
        static_cast<uint64_t>(frame) == current_frame_) {
      return;
    }
    frame_slider_.SetPosition(static_cast<int32_t>(frame));
  }
  // The detail region stays: the same place of the new frame is shown.
  current_frame_ = static_cast<uint64_t>(frame);
  crop_dirty_ = true;
  RequestAreaPaint(PreviewArea());
}

void LumivaneDialog::PreviewMouse(int32_t x, int32_t y, bool left_button_down) {
  if (!left_button_down || !config_.show_preview || shown_.scaled.empty()) return;
  if (crop_buffer_.width <= 0 || crop_buffer_.height <= 0) return;
  const PixelBuffer& frame = shown_.decoded[current_frame_].pixels;
  const PixelBuffer& scaled = shown_.scaled[current_frame_].pixels;
  const VRect placed = CenterIn(OverviewPane(PreviewArea()), scaled.width, scaled.height);
  int32_t left = 0;
  int32_t top = 0;
  if (!DetailOriginAt(x, y, placed, frame.width, frame.height, crop_buffer_.width,
                      crop_buffer_.height, &left, &top)) {
    return;
  }
  if (left == crop_rect_.left && top == crop_rect_.top) return;
  crop_rect_ = VRect{top, left, top + crop_buffer_.height, left + crop_buffer_.width};
  crop_dirty_ = true;
  RequestAreaPaint(PreviewArea());
}
