#include "core/FileAccess.h"

#include <cstring>

#include "core/HostBuffer.h"

namespace {

constexpr uint32_t kHeaderSize = 12;

uint32_t LittleEndian32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
         (uint32_t(bytes[3]) << 24);
}

}  // namespace

bool CheckWebPSignature(const FormatRecord* record, int16_t* result, uint64_t* file_size) {
  if (*result != noErr) return false;
  OSErr error = SeekFile(record, 0);
  uint8_t header[kHeaderSize];
  uint32_t count_read = 0;
  if (error == noErr) error = ReadFileBytes(record, header, kHeaderSize, &count_read);
  if (error != noErr) {
    *result = error;
    return false;
  }
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WEBP", 4) != 0) {
    *result = formatCannotRead;
    return false;
  }
  if (file_size != nullptr) *file_size = uint64_t(LittleEndian32(header + 4)) + 8;
  return true;
}

void ReadWholeFile(uint64_t size, HostBuffer* slot, const FormatRecord* record, int16_t* result) {
  if (slot == nullptr) {
    *result = paramErr;
    return;
  }
  // A host buffer cannot hold 2^32 bytes or more: the count read can never
  // match such a size.
  if (size > UINT32_MAX) {
    *result = eofErr;
    return;
  }
  // The size comes from the file's own header. A file shorter than it claims
  // would fail the read anyway; find that out before asking the host for a
  // block of the claimed size.
  uint64_t length = 0;
  if (QueryFileLength(record, &length) && length < size) {
    *result = readErr;
    return;
  }
  const uint32_t count = uint32_t(size);
  AllocateHostBuffer(count, slot, result);
  if (*result != noErr) return;
  OSErr error = SeekFile(record, 0);
  uint32_t count_read = 0;
  if (error == noErr) error = ReadFileBytes(record, *slot, count, &count_read);
  if (error != noErr) {
    *result = error;
    FreeHostBuffer(slot);
  }
}

void WriteBytes(uint64_t count, const void* bytes, const FormatRecord* record, int16_t* result) {
  if (*result != noErr) return;
  // Only part of so large a count could go out in one write; the file would
  // be cut short, so nothing is written.
  if (count > UINT32_MAX) {
    *result = dskFulErr;
    return;
  }
  uint32_t count_written = 0;
  const OSErr error = WriteFileBytes(record, bytes, uint32_t(count), &count_written);
  if (error != noErr) {
    *result = error;
  } else if (count_written != count) {
    *result = dskFulErr;
  }
}

void WriteEncodedFile(const WebPData& encoded, const FormatRecord* record, int16_t* result) {
  if (encoded.bytes == nullptr || encoded.size == 0 || *result != noErr) return;
  const OSErr error = SeekFile(record, 0);
  if (error != noErr) {
    *result = error;
    return;
  }
  WriteBytes(encoded.size, encoded.bytes, record, result);
}
