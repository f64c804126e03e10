// Decoders of the module's resources as the host and Windows read them, for
// the tests that compare what a build carries with what it must carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interface/HostInterface.h"

// ---------------------------------------------------------------------------
// Scripting terminology ("AETE")

struct TerminologyProperty {
  std::string name;
  FourCharCode code;
  FourCharCode type;
  std::string description;
  uint16_t flags;
};

struct TerminologyClass {
  std::string name;
  FourCharCode code;
  std::string description;
  std::vector<TerminologyProperty> properties;
  uint16_t element_count;
};

struct TerminologySuite {
  std::string name;
  std::string description;
  FourCharCode code;
  uint16_t level;
  uint16_t version;
  uint16_t event_count;
  std::vector<TerminologyClass> classes;
  uint16_t comparison_count;
  uint16_t enumeration_count;
};

struct Terminology {
  uint16_t format;
  uint8_t major_version;
  uint8_t minor_version;
  uint16_t language;
  uint16_t script;
  std::vector<TerminologySuite> suites;
};

// False when the bytes end early, carry events, elements, comparison
// operators or enumerations (which this decoder does not read), or have bytes
// left over.
bool DecodeTerminology(const uint8_t* bytes, size_t size, Terminology* terminology);

// ---------------------------------------------------------------------------
// Dialog templates (DLGTEMPLATE and DLGTEMPLATEEX)

enum class ControlClass { kButton, kEdit, kStatic, kTrackbar, kOther };

struct DialogControl {
  uint16_t id;
  ControlClass control_class;  // from the predefined atoms, or the exact trackbar name
  std::string text;
  int16_t x, y, cx, cy;
  uint32_t style;
  uint32_t ex_style;
  uint32_t help_id;
  uint16_t creation_data_size;
};

struct DialogTemplate {
  bool extended;
  uint32_t style;
  uint32_t ex_style;
  uint32_t help_id;
  int16_t x, y, cx, cy;
  std::string menu;          // empty: none
  std::string window_class;  // empty: the default dialog class
  std::string caption;
  uint16_t point_size;
  uint16_t weight;  // extended templates only
  uint8_t italic;   // extended templates only
  uint8_t charset;  // extended templates only
  std::string typeface;
  std::vector<DialogControl> controls;
};

// Texts are decoded from UTF-16 with every unit below 0x80 (false otherwise).
// False when the bytes end early or have more than alignment left over.
bool DecodeDialogTemplate(const uint8_t* bytes, size_t size, DialogTemplate* dialog);
