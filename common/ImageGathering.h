// Pulling the document's pixels from the host through the ChannelPorts suite.
#pragma once

#include "PixelBuffer.h"

// The host can write straight into the buffer, whose leading fields match PixelMemoryDesc.
void ReadChannel(PluginData* data, int16_t* result, const ReadChannelDesc* channel,
                 PixelBuffer* buffer);
void ReadImage(PluginData* data, int16_t* result, const ReadChannelDesc* composite,
               const ReadChannelDesc* transparency, int32_t width, int32_t height, int32_t depth,
               PixelBuffer* output);
// The output owns host memory, so FreePixelBuffer or a ScopedPixelBuffer must release it.
void GatherMergedImage(const FormatRecord* record, PluginData* data, int16_t* result,
                       PixelBuffer* output);
// Release the frames with ClearFrameList; destroying the vector alone leaks their pixels.
void GatherLayerFrames(const FormatRecord* record, PluginData* data, int16_t* result,
                       FrameList* frames);
