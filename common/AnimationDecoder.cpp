#include "common/AnimationDecoder.h"

AnimDecoderPtr NewAnimationDecoder(const WebPData& file) {
  // Options are always initialised: the defaults of "no options" are libwebp's
  // to change, and the canvas must be RGBA (the layout told to the host) and
  // decoded on the host's thread.
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return nullptr;
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  return AnimDecoderPtr(WebPAnimDecoderNew(&file, &options));
}
