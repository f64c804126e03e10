// The document as the host offers it during a save: a ReadImageDocumentDesc
// with channel lists for the merged image and every layer, each channel with
// a port, and the ChannelPorts reads from those ports.
#pragma once

#include <deque>
#include <unordered_set>

#include "host/Document.h"

class SimulatedHost;

// A port: one plane of a document, read at the document's depth from where
// its samples lie; `list` is the channel list it belongs to (0 the merged
// image, i + 1 layer i).
struct HostChannelPort {
  const DocumentPlane* plane;
  int32_t width;
  int32_t height;
  int32_t depth;
  size_t list;
  uint64_t samples_read = 0;
  bool released = false;
};

class DocumentDescriptor {
 public:
  // The document must outlive the descriptor.
  explicit DocumentDescriptor(const Document& document);
  DocumentDescriptor(const DocumentDescriptor&) = delete;
  DocumentDescriptor& operator=(const DocumentDescriptor&) = delete;

  ReadImageDocumentDesc* get() { return &descriptor_; }

  // Makes the host's ChannelPorts suite answer from these ports, until the
  // hooks are set again. The descriptor must outlive that.
  void ServePorts(SimulatedHost& host);

  // From now on, once the plug-in has read every channel of the merged image
  // or of a layer whole, the host lets go of that list's pixels in
  // `document` (the descriptor's own, the host's to change), and of any
  // other list's that share them; a later read of a released channel is a
  // violation.
  void ReleaseReadPixels(Document* document);

 private:
  ReadChannelDesc* MakeList(const std::vector<DocumentPlane>& planes, size_t list);
  bool Owns(PIChannelPort port) const;
  SPErr Read(SimulatedHost& host, HostChannelPort* port, int32_t level, VRect* rect,
             const PixelMemoryDesc* destination);
  // The planes of a list: the merged image's, or layer list - 1's.
  std::vector<std::vector<DocumentPlane>*> ListPlanes(size_t list);
  void ReleaseWhenWhole(size_t list);

  const Document& document_;
  Document* releasing_ = nullptr;
  // Deques keep the addresses that the lists point at stable.
  std::deque<HostChannelPort> ports_;
  std::deque<ReadChannelDesc> channels_;
  std::deque<ReadLayerDesc> layers_;
  std::unordered_set<const HostChannelPort*> port_set_;
  ReadImageDocumentDesc descriptor_{};
};
