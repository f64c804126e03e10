// Any bytes as a file through the whole open sequence of the simulated host:
// filter file, prepare, read start, the layers, read continue and finish,
// with the module the host loads. A run must end with a result an open may
// give for a bad file, leak nothing, and break no rule of the host's.

#include <webp/decode.h>

#include "FuzzHost.h"
#include "host/FilterFileSequence.h"
#include "host/OpenSequence.h"

namespace {

// A file may claim a canvas of up to 16383 x 16383 pixels, which the decoder
// and the host's document each hold in full; past this many pixels a run
// costs more time than it finds.
constexpr uint64_t kLargestCanvasPixels = uint64_t(1) << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(data, size, &features) == VP8_STATUS_OK &&
      uint64_t(features.width) * uint64_t(features.height) > kLargestCanvasPixels) {
    return 0;
  }
  const std::string& path = WriteScratchFile(data, size);
  FuzzSession session;
  SimulatedHost& host = session.host();
  std::string error;
  if (!host.file().Open(path, FileAccess::kRead, &error)) std::abort();
  RunFilterFile(host);
  host.file().Close();

  OpenOptions options;
  // Both orders are the host's to choose; the last byte picks one.
  options.read_continue_first = size > 0 && (data[size - 1] & 1) != 0;
  options.finish_after_failure = true;
  OpenDocument document;
  if (!OpenWebPFile(host, path, options, &document, &error)) std::abort();
  RequireCleanRun(host, document.result, {noErr, readErr, eofErr, formatCannotRead}, "open");
  return 0;
}
