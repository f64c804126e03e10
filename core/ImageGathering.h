// Pulling the document's pixels from the host through the ChannelPorts suite.
#pragma once

#include "core/HostProgress.h"
#include "core/PixelBuffer.h"

void ReadChannel(PluginData* data, int16_t* result, const ReadChannelDesc* channel,
                 PixelBuffer* buffer);
void ReadImage(PluginData* data, int16_t* result, const ReadChannelDesc* composite,
               const ReadChannelDesc* transparency, int32_t width, int32_t height, int32_t depth,
               PixelBuffer* output);
void GatherMergedImage(const FormatRecord* record, PluginData* data, int16_t* result,
                       PixelBuffer* output);
// Whether gathering the merged image reads alpha: any transparency or mask
// channel in its lists, whatever the record's plane count says.
bool MergedImageHasAlpha(const FormatRecord* record);
// With a progress reporter, each frame gathered is reported to the host, and
// a cancel by the user ends the gathering with userCanceledErr.
void GatherLayerFrames(const FormatRecord* record, PluginData* data, int16_t* result,
                       FrameList* frames, HostProgress* progress = nullptr);
// What a save encodes: every layer as a frame for an animation, else the
// merged image as the one frame of the list. Only the layers report progress.
void GatherDocumentFrames(const FormatRecord* record, PluginData* data, int16_t* result,
                          bool animation, FrameList* frames, HostProgress* progress = nullptr);
