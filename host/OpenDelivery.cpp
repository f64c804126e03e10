/*
 * Turns the rectangle, planes and strides of a format record into reads from the plug-in's pixel
 * buffer. The check has to pass first, because the copy uses the record's numbers as indexes
 * without testing them again. A checked delivery is then either viewed in place, when it matches
 * the whole image, or copied into samples that the caller has already allocated. Copying marks the
 * image as delivered, while viewing leaves the image untouched. Reading a layer name is
 * independent of the pixel path.
 */
#include "host/OpenDelivery.h"

#include <cstring>

namespace {

constexpr int kLayerNameUnits = 256;

// The record carries two rectangles, and the flag tells which one holds the delivery. Everything
// below works on the one returned here, so the check and the copy agree on it.
VRect DeliveredRect(const FormatRecord& record) {
  if (record.PluginUsing32BitCoordinates != 0) return record.theRect32;
  return VRect{record.theRect.top, record.theRect.left, record.theRect.bottom,
               record.theRect.right};
}

std::string RectText(const VRect& rect) {
  return "(" + std::to_string(rect.top) + ", " + std::to_string(rect.left) + ", " +
         std::to_string(rect.bottom) + ", " + std::to_string(rect.right) + ")";
}

// Every channel of the image, in its order, with no gaps between pixels.
bool DeliveredInImageLayout(const FormatRecord& record, const OpenImage& image) {
  // hiPlane is inclusive: planes 0 to 3 make 4.
  const int planes = record.hiPlane - record.loPlane + 1;
  bool same = planes == image.channels && record.colBytes == planes;
  // When the plane count or the pixel stride already differs, the && stops before planeMap is
  // read.
  for (int p = 0; p < planes; ++p) same = same && record.planeMap[record.loPlane + p] == p;
  return same;
}

}  // namespace

std::vector<std::string> CheckDelivery(const FormatRecord& record, const OpenImage& image) {
  std::vector<std::string> faults;
  const VRect rect = DeliveredRect(record);
  if (rect.top < 0 || rect.left < 0 || rect.bottom > image.height || rect.right > image.width ||
      rect.top >= rect.bottom || rect.left >= rect.right) {
    faults.push_back("delivery rectangle " + RectText(rect) + " outside the document of " +
                     std::to_string(image.width) + " x " + std::to_string(image.height));
  }
  if (record.depth != 8 || record.planeBytes != 1) {
    faults.push_back("delivery of depth " + std::to_string(record.depth) + " with planeBytes " +
                     std::to_string(record.planeBytes) + ": the document is 8-bit");
  }
  // Besides matching the document, these limits keep every later planeMap index within 0 to 15.
  if (record.loPlane < 0 || record.loPlane > record.hiPlane || record.hiPlane >= image.channels ||
      record.hiPlane >= 16) {
    faults.push_back("delivery planes " + std::to_string(record.loPlane) + ".." +
                     std::to_string(record.hiPlane) + " outside the document's " +
                     std::to_string(image.channels));
  }
  // The checks below index planeMap and take a width from the rectangle, so they run only once
  // both are known to be in range.
  if (!faults.empty()) return faults;

  const int planes = record.hiPlane - record.loPlane + 1;
  for (int p = 0; p < planes; ++p) {
    const int channel = record.planeMap[record.loPlane + p];
    if (channel < 0 || channel >= image.channels) {
      faults.push_back("planeMap[" + std::to_string(p) + "] = " + std::to_string(channel) +
                       " is no channel of the document");
    }
  }
  const int64_t columns = int64_t(rect.right) - rect.left;
  if (record.colBytes < planes * record.planeBytes) {
    faults.push_back("colBytes " + std::to_string(record.colBytes) + " too short for " +
                     std::to_string(planes) + " planes");
  }
  // The product is taken in 64 bits so that a wide row cannot overflow it. 100 columns of 4 bytes
  // need rowBytes of at least 400; a larger value is padding and is accepted.
  if (int64_t(record.rowBytes) < columns * record.colBytes) {
    faults.push_back("rowBytes " + std::to_string(record.rowBytes) + " too short for " +
                     std::to_string(columns) + " columns of " + std::to_string(record.colBytes) +
                     " bytes");
  }
  if (record.data == nullptr) faults.push_back("advanceState with no data to take");
  return faults;
}

bool DeliveredWhole(const FormatRecord& record, const OpenImage& image, ImageView* view) {
  const VRect rect = DeliveredRect(record);
  // rowBytes may exceed the pixels' own width here, since the view carries it as its row stride.
  if (rect.top != 0 || rect.left != 0 || rect.bottom != image.height || rect.right != image.width ||
      !DeliveredInImageLayout(record, image)) {
    return false;
  }
  *view = ImageView{image.width, image.height, image.channels,
                    static_cast<const uint8_t*>(record.data), size_t(record.rowBytes)};
  return true;
}

void CopyDelivery(const FormatRecord& record, OpenImage* image) {
  const VRect rect = DeliveredRect(record);
  const int planes = record.hiPlane - record.loPlane + 1;
  const int64_t columns = int64_t(rect.right) - rect.left;
  // Pixels laid out as the image's own are copied a row at a time.
  const bool same_layout = DeliveredInImageLayout(record, *image);
  const uint8_t* source = static_cast<const uint8_t*>(record.data);
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    // The plug-in's buffer begins at the rectangle's top left corner, so source rows count from
    // rect.top while target rows count from the top of the document. In an image 100 wide with 4
    // channels, a rectangle at top 2, left 10 starts at sample (2 * 100 + 10) * 4 = 840.
    const uint8_t* row = source + int64_t(y - rect.top) * record.rowBytes;
    uint8_t* target = &image->samples[(size_t(y) * image->width + rect.left) * image->channels];
    if (same_layout) {
      std::memcpy(target, row, size_t(columns) * size_t(planes));
      continue;
    }
    // The source holds the delivered planes side by side from offset 0, whatever loPlane is, and
    // planeMap names the channel each goes to. Channels that no plane maps to keep their earlier
    // samples, so an image can be filled over several deliveries.
    for (int64_t x = 0; x < columns; ++x) {
      for (int p = 0; p < planes; ++p) {
        target[x * image->channels + record.planeMap[record.loPlane + p]] =
            row[x * record.colBytes + p];
      }
    }
  }
  image->delivered = true;
}

std::vector<std::string> ReadLayerName(const FormatRecord& record,
                                       std::optional<std::u16string>* name) {
  std::vector<std::string> faults;
  name->reset();
  if (record.layerName == nullptr) return faults;
  // The terminator must be among the 256 units, so the longest name has 255. A terminator in the
  // first unit gives a name that is set but empty, unlike a null pointer, which leaves it unset.
  for (int i = 0; i < kLayerNameUnits; ++i) {
    if (record.layerName[i] == 0) {
      *name = std::u16string(reinterpret_cast<const char16_t*>(record.layerName), size_t(i));
      return faults;
    }
  }
  faults.push_back("layer name without a terminator within 256 units");
  return faults;
}
