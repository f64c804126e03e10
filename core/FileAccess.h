// The plug-in's access to the file the host opened: recognising a WebP header
// (also for the host's filter-file selector, in ReadSelectors), reading the whole file into a
// host buffer, writing the encoded file. Reading and writing always cover the
// whole file from offset 0.
#pragma once

#include <cstdint>

#include "core/PluginData.h"

// The primitives over the host's file: the Win32 handle in dataFork on
// Windows, the record's POSIX descriptor natively. Each returns 0 or a result
// code (seek: writErr; read: readErr, also for a short read; write: writErr
// when nothing could be written). A short write returns 0 with the count.
OSErr SeekFile(const FormatRecord* record, uint32_t offset);
OSErr ReadFileBytes(const FormatRecord* record, void* buffer, uint32_t count, uint32_t* count_read);
OSErr WriteFileBytes(const FormatRecord* record, const void* buffer, uint32_t count,
                     uint32_t* count_written);
// The length of the open file in bytes, or false when it cannot be told.
bool QueryFileLength(const FormatRecord* record, uint64_t* length);
// True when the primitives use the record's POSIX descriptor (natively), false
// when they use dataFork only (Windows). pluginUsingPOSIXIO is the plug-in's
// claim to the host that it uses the descriptor, so it follows this.
bool FileAccessUsesPosixDescriptor();

bool CheckWebPSignature(const FormatRecord* record, int16_t* result, uint64_t* file_size);
void ReadWholeFile(uint64_t size, HostBuffer* slot, const FormatRecord* record, int16_t* result);
void WriteBytes(uint64_t count, const void* bytes, const FormatRecord* record, int16_t* result);
void WriteEncodedFile(const WebPData& encoded, const FormatRecord* record, int16_t* result);
