// The host's format plug-in interface as Lumivane uses it: selectors, result
// codes, the parameter records, callbacks and suites. These are our own
// definitions, written from the contract the host publishes; the names are the
// host's. Both the plug-in and the simulated host include this one header.
//
// Field widths: sizes, strides and rectangles that can pass 32767 are 32-bit;
// plane fields are 16-bit. All records are plain C layouts.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Basic types

using OSErr = int16_t;
using SPErr = int32_t;
using Boolean = uint8_t;
using Fixed = int32_t;  // 16.16 fixed point
using Ptr = char*;
using FourCharCode = uint32_t;
using ResType = FourCharCode;
using DescriptorKeyID = FourCharCode;
using DescType = FourCharCode;
using unichar = uint16_t;  // UTF-16 code unit

// Opaque host objects. The plug-in never looks inside them.
struct HostHandleRecord;
using Handle = HostHandleRecord*;
struct HostChannelPort;
using PIChannelPort = HostChannelPort*;
struct HostPluginRecord;
using SPPluginRef = HostPluginRecord*;
struct HostReadDescriptor;
using PIReadDescriptor = HostReadDescriptor*;
struct HostWriteDescriptor;
using PIWriteDescriptor = HostWriteDescriptor*;
using PIDescriptorHandle = Handle;

// A four-character code as the host stores it: the first character in the
// high byte.
constexpr FourCharCode MakeFourCC(const char (&text)[5]) {
  return (FourCharCode(uint8_t(text[0])) << 24) | (FourCharCode(uint8_t(text[1])) << 16) |
         (FourCharCode(uint8_t(text[2])) << 8) | FourCharCode(uint8_t(text[3]));
}

struct Point {
  int16_t v;
  int16_t h;
};

struct VPoint {
  int32_t v;
  int32_t h;
};

struct Rect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

struct VRect {
  int32_t top;
  int32_t left;
  int32_t bottom;
  int32_t right;
};

// ---------------------------------------------------------------------------
// Result codes

constexpr OSErr noErr = 0;
constexpr OSErr readErr = -19;
constexpr OSErr writErr = -20;
constexpr OSErr dskFulErr = -34;
constexpr OSErr eofErr = -39;
constexpr OSErr vLckdErr = -46;
constexpr OSErr paramErr = -50;
constexpr OSErr memFullErr = -108;
constexpr OSErr userCanceledErr = -128;
constexpr OSErr formatCannotRead = -30501;
constexpr OSErr errPlugInHostInsufficient = -30900;
constexpr OSErr errReportString = -30904;

// ---------------------------------------------------------------------------
// Selectors

enum FormatSelector : int16_t {
  formatSelectorAbout = 0,
  formatSelectorReadPrepare = 1,
  formatSelectorReadStart = 2,
  formatSelectorReadContinue = 3,
  formatSelectorReadFinish = 4,
  formatSelectorOptionsPrepare = 5,
  formatSelectorOptionsStart = 6,
  formatSelectorOptionsContinue = 7,
  formatSelectorOptionsFinish = 8,
  formatSelectorEstimatePrepare = 9,
  formatSelectorEstimateStart = 10,
  formatSelectorEstimateContinue = 11,
  formatSelectorEstimateFinish = 12,
  formatSelectorWritePrepare = 13,
  formatSelectorWriteStart = 14,
  formatSelectorWriteContinue = 15,
  formatSelectorWriteFinish = 16,
  formatSelectorFilterFile = 17,
  formatSelectorReadLayerStart = 35,
  formatSelectorReadLayerContinue = 36,
  formatSelectorReadLayerFinish = 37,
  formatSelectorWriteLayerStart = 38,
  formatSelectorWriteLayerContinue = 39,
  formatSelectorWriteLayerFinish = 40,
};

// Image modes.
constexpr int16_t plugInModeBitmap = 0;
constexpr int16_t plugInModeGrayScale = 1;
constexpr int16_t plugInModeIndexedColor = 2;
constexpr int16_t plugInModeRGBColor = 3;
constexpr int16_t plugInModeCMYKColor = 4;
constexpr int16_t plugInModeLabColor = 9;

// Channel types of the document descriptor.
constexpr int16_t ctRed = 1;
constexpr int16_t ctGreen = 2;
constexpr int16_t ctBlue = 3;
constexpr int16_t ctTransparency = 16;
constexpr int16_t ctLayerMask = 17;

// playInfo values of the scripting parameters.
constexpr int16_t plugInDialogDontDisplay = 0;
constexpr int16_t plugInDialogDisplay = 1;
constexpr int16_t plugInDialogSilent = 2;

// ---------------------------------------------------------------------------
// The basic suite and the suites acquired through it

struct SPBasicSuite {
  SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
  SPErr (*ReleaseSuite)(const char* name, int32_t version);
};

constexpr const char kPSBufferSuite[] = "Photoshop Buffer Suite for Plug-ins";
constexpr int32_t kPSBufferSuiteVersion1 = 1;
constexpr const char kPSHandleSuite[] = "Photoshop Handle Suite for Plug-ins";
constexpr int32_t kPSHandleSuiteVersion2 = 2;
constexpr const char kPSPropertySuite[] = "Photoshop Property Suite for Plug-ins";
constexpr int32_t kPSPropertySuiteVersion1 = 1;
constexpr const char kPSChannelPortsSuite[] = "Photoshop ChannelPorts Suite for Plug-ins";
constexpr int32_t kPSChannelPortsSuiteVersion3 = 3;
constexpr const char kPSGetFileListSuite[] = "Photoshop GetFileList Suite for Plug-ins";
constexpr int32_t kPSGetFileListSuiteVersion4 = 4;
constexpr const char kSPAccessSuite[] = "SP Access Suite";
constexpr int32_t kSPAccessSuiteVersion3 = 3;

struct PSBufferSuite1 {
  // Asks for *requestedSize bytes, accepting no fewer than minimumSize; the
  // host writes the size it granted back into *requestedSize.
  Ptr (*New)(uint32_t* requestedSize, uint32_t minimumSize);
  // Frees *buffer (null is allowed) and sets it to null.
  void (*Dispose)(Ptr* buffer);
};

struct PSHandleSuite2 {
  Handle (*New)(int32_t size);
  void (*Dispose)(Handle h);
  // Locks (lock non-zero) or unlocks the handle; when locking, the address of
  // its bytes comes back through *address (null when the lock failed).
  void (*SetLock)(Handle h, Boolean lock, Ptr* address, Boolean* oldLock);
  int32_t (*GetSize)(Handle h);
};

struct PSPropertySuite1 {
  OSErr (*GetPropertyProc)(FourCharCode signature, FourCharCode key, int32_t index,
                           intptr_t* simpleProperty, Handle* complexProperty);
  OSErr (*SetPropertyProc)(FourCharCode signature, FourCharCode key, int32_t index,
                           intptr_t simpleProperty, Handle complexProperty);
};

// Destination of a channel-port read: the first five fields of the plug-in's
// own pixel buffers have exactly this layout.
struct PixelMemoryDesc {
  void* data;
  int32_t rowBits;
  int32_t colBits;
  int32_t bitOffset;
  int32_t depth;
};

struct PSChannelPortsSuite3 {
  SPErr (*CanRead)(PIChannelPort port, Boolean* canRead);
  // Reads the rectangle *writeRect of the given level into destination; the
  // host may shrink *writeRect to what it actually read.
  SPErr (*ReadPixelsFromLevel)(PIChannelPort port, int32_t level, VRect* writeRect,
                               const PixelMemoryDesc* destination);
};

struct PSGetFileListSuite4 {
  // The first three routines of this suite are not used by the plug-in.
  void* unusedRoutine1;
  void* unusedRoutine2;
  void* unusedRoutine3;
  SPErr (*BrowseUrl)(const char* url);
};

struct SPAccessSuite3 {
  // The module instance (HINSTANCE on Windows) behind a plug-in reference.
  SPErr (*GetPluginInstance)(SPPluginRef plugin, void** instance);
};

// ---------------------------------------------------------------------------
// Callbacks of the format record

using ProgressProc = void (*)(int32_t done, int32_t total);
using AdvanceStateProc = OSErr (*)();

struct HandleProcs {
  int16_t handleProcsVersion;
  int16_t numHandleProcs;
  Ptr (*lockProc)(Handle h, Boolean moveHigh);
  void (*unlockProc)(Handle h);
};

struct ResourceProcs {
  int16_t resourceProcsVersion;
  int16_t numResourceProcs;
  OSErr (*addProc)(ResType type, Handle data);
};

struct PSPixelMask {
  PSPixelMask* next;
  void* maskData;
  int32_t rowBytes;
  int32_t colBytes;
  int32_t maskDescription;
};

struct PSPixelMap {
  int32_t version;
  VRect bounds;
  int32_t imageMode;
  int32_t rowBytes;
  int32_t colBytes;
  int32_t planeBytes;
  void* baseAddr;
  PSPixelMask* mat;
  PSPixelMask* masks;
  int32_t maskPhaseRow;
  int32_t maskPhaseCol;
  // version 2
  void* pixelOverlays;
  uint32_t colorManagementOptions;
  // version 3
  int16_t depth;
  int16_t reserved;
};

using DisplayPixelsProc = OSErr (*)(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow,
                                    int32_t dstCol, void* platformContext);

// ---------------------------------------------------------------------------
// Scripting parameters

struct ReadDescriptorProcs {
  int16_t readDescriptorProcsVersion;
  int16_t numReadDescriptorProcs;
  // keys: a zero-terminated list of required keys (may be empty).
  PIReadDescriptor (*openReadDescriptorProc)(PIDescriptorHandle descriptor,
                                             const DescriptorKeyID* keys);
  OSErr (*closeReadDescriptorProc)(PIReadDescriptor token);
  Boolean (*getKeyProc)(PIReadDescriptor token, DescriptorKeyID* key, DescType* type,
                        int32_t* flags);
  OSErr (*getIntegerProc)(PIReadDescriptor token, int32_t* value);
  OSErr (*getBooleanProc)(PIReadDescriptor token, Boolean* value);
};

struct WriteDescriptorProcs {
  int16_t writeDescriptorProcsVersion;
  int16_t numWriteDescriptorProcs;
  PIWriteDescriptor (*openWriteDescriptorProc)();
  OSErr (*closeWriteDescriptorProc)(PIWriteDescriptor token, PIDescriptorHandle* newDescriptor);
  OSErr (*putIntegerProc)(PIWriteDescriptor token, DescriptorKeyID key, int32_t value);
  OSErr (*putBooleanProc)(PIWriteDescriptor token, DescriptorKeyID key, Boolean value);
};

struct PIDescriptorParameters {
  int16_t descriptorParametersVersion;
  int16_t playInfo;
  int16_t recordInfo;
  PIDescriptorHandle descriptor;
  WriteDescriptorProcs* writeDescriptorProcs;
  ReadDescriptorProcs* readDescriptorProcs;
};

// ---------------------------------------------------------------------------
// The document descriptor offered during a save

struct ReadChannelDesc {
  ReadChannelDesc* next;
  PIChannelPort port;
  VRect bounds;
  int32_t depth;
  int16_t channelType;
  const char* name;
};

struct ReadLayerDesc {
  ReadLayerDesc* next;
  ReadChannelDesc* compositeChannelsList;
  ReadChannelDesc* transparency;
  const unichar* unicodeName;  // zero-terminated UTF-16
};

struct ReadImageDocumentDesc {
  int32_t imageMode;
  int32_t depth;
  VRect bounds;
  Fixed hResolution;
  Fixed vResolution;
  ReadChannelDesc* mergedCompositeInfo;
  ReadChannelDesc* mergedTransparency;
  ReadLayerDesc* layersDescriptor;
  int32_t layerCount;
};

// ---------------------------------------------------------------------------
// Parameter blocks

struct AboutRecord {
  SPBasicSuite* sSPBasic;
  SPPluginRef plugInRef;
};

struct FormatRecord {
  ProgressProc progressProc;
  AdvanceStateProc advanceState;

  int32_t maxData;
  int32_t minDataBytes;
  int32_t maxDataBytes;

  // The open file: a Win32 handle value, sign-extended to HANDLE on Windows.
  int32_t dataFork;

  int16_t imageMode;
  Point imageSize;
  int16_t depth;
  int16_t planes;
  Fixed imageHRes;
  Fixed imageVRes;

  void* data;
  Rect theRect;
  int16_t loPlane;
  int16_t hiPlane;
  int16_t colBytes;
  int32_t rowBytes;
  int16_t planeBytes;
  int16_t planeMap[16];

  int16_t transparencyPlane;
  int16_t transparencyMatting;

  ResourceProcs* resourceProcs;
  HandleProcs* handleProcs;
  DisplayPixelsProc displayPixels;
  PIDescriptorParameters* descriptorParameters;
  uint8_t* errorString;  // a 256-byte Pascal string buffer of the host

  SPBasicSuite* sSPBasic;
  SPPluginRef plugInRef;

  Handle iCCprofileData;
  int32_t iCCprofileSize;

  // The number of layers after read start; during the layer selectors the
  // zero-based index of the layer being read.
  int32_t layerData;
  const unichar* layerName;  // UTF-16, zero-terminated

  ReadImageDocumentDesc* documentInfo;

  VPoint imageSize32;
  VRect theRect32;
  int32_t HostSupports32BitCoordinates;
  int32_t PluginUsing32BitCoordinates;

  int16_t hostSupportsPOSIXIO;
  int16_t pluginUsingPOSIXIO;
  int32_t posixFileDescriptor;
};

// ---------------------------------------------------------------------------
// The entry point

#if defined(_WIN32)
#define LUMIVANE_EXPORT extern "C" __declspec(dllexport)
#else
#define LUMIVANE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using PluginMainProc = void (*)(int16_t selector, void* pluginParamBlock, intptr_t* pluginData,
                                int16_t* result);
