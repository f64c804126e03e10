/*
 * Fills in the record's interleaved plane layout, with the row stride based on whichever image
 * width the host supports.
 */
#include "core/PlaneLayout.h"

int32_t HostImageWidth(const FormatRecord* record) {
  return record->HostSupports32BitCoordinates != 0 ? record->imageSize32.h : record->imageSize.h;
}

int32_t HostImageHeight(const FormatRecord* record) {
  return record->HostSupports32BitCoordinates != 0 ? record->imageSize32.v : record->imageSize.v;
}

void SetPlaneLayout(FormatRecord* record) {
  const int16_t plane_bytes = static_cast<int16_t>(record->depth / 8);
  record->loPlane = 0;
  record->hiPlane = static_cast<int16_t>(record->planes - 1);
  record->planeBytes = plane_bytes;
  // Three planes at depth 16 give 6 bytes per pixel, and a width of 100 gives rowBytes 600.
  record->colBytes = static_cast<int16_t>(record->planes * plane_bytes);
  record->rowBytes = record->colBytes * HostImageWidth(record);
}
