// The document as the host offers it during a save: a ReadImageDocumentDesc
// with channel lists for the merged image and every layer, each channel with
// a port, and the ChannelPorts reads from those ports.
#pragma once

#include <deque>
#include <unordered_set>

#include "host/Document.h"

class SimulatedHost;

// A port: one plane of a document, read at the document's depth from where
// its samples lie.
struct HostChannelPort {
  const DocumentPlane* plane;
  int32_t width;
  int32_t height;
  int32_t depth;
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

 private:
  ReadChannelDesc* MakeList(const std::vector<DocumentPlane>& planes);
  bool Owns(PIChannelPort port) const;

  const Document& document_;
  // Deques keep the addresses that the lists point at stable.
  std::deque<HostChannelPort> ports_;
  std::deque<ReadChannelDesc> channels_;
  std::deque<ReadLayerDesc> layers_;
  std::unordered_set<const HostChannelPort*> port_set_;
  ReadImageDocumentDesc descriptor_{};
};
