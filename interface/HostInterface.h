// The host's format plug-in interface: selectors, result codes, the parameter
// records, callbacks and suites. These are our own declarations of the records
// that the host publishes, with the host's type and field names, field types
// and order; on 64-bit Windows (x86-64 and ARM64) every record has the host's
// size, packing and field offsets, which HostInterfaceLayout.cpp pins with
// static_asserts and scripts/compare-host-layout.py checks against a copy of
// the vendor's SDK. The layouts are verified against the SDK; the module has
// not been run inside the host itself. Natively the same declarations take
// the platform's own layout. Both the plug-in and the simulated host include
// this one header.
//
// Widths are the host's: sizes, strides and rectangles that can pass 32767
// have 32-bit fields (imageSize32, theRect32, rowBytes, planeBytes); the
// 16-bit fields (imageSize, theRect, loPlane, hiPlane, colBytes) stay 16-bit.
// Fields and routines that the plug-in never touches are declared too, so that
// the ones it does touch sit where the host puts them.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Basic types

using OSErr = int16_t;
using SPErr = int32_t;
using Boolean = uint8_t;
using SPBoolean = int32_t;  // Windows' BOOL, not a byte
using Fixed = int32_t;      // 16.16 fixed point
using Ptr = char*;
using FourCharCode = uint32_t;
using OSType = FourCharCode;
using ResType = FourCharCode;
using PIType = FourCharCode;
using DescriptorKeyID = FourCharCode;
using DescriptorTypeID = FourCharCode;
using DescriptorEnumID = FourCharCode;
using DescriptorUnitID = FourCharCode;
using DescType = DescriptorTypeID;
using unichar = uint16_t;           // UTF-16 code unit
using Str255 = unsigned char[256];  // length byte, then the text
using LookUpTable = uint8_t[256];
using PlaneMap = int16_t[16];

// Opaque host objects. The plug-in never looks inside them.
struct HostHandleRecord;
using Handle = HostHandleRecord*;
struct HostChannelPort;
using PIChannelPort = HostChannelPort*;
struct HostPluginRecord;
using SPPluginRef = HostPluginRecord*;
struct HostAccessRecord;
using SPAccessRef = HostAccessRecord*;
using SPPlatformAccessRef = void*;  // the module instance (HINSTANCE) on Windows
struct HostReadDescriptor;
using PIReadDescriptor = HostReadDescriptor*;
struct HostWriteDescriptor;
using PIWriteDescriptor = HostWriteDescriptor*;
using PIDescriptorHandle = Handle;

// Records that only the host looks into: the plug-in passes or skips
// pointers to them.
struct FSSpec;
struct BufferProcs;
struct ImageServicesProcs;
struct ChannelPortProcs;
struct ColorServicesInfo;
struct PSPixelOverlay;
struct PSScaling;
struct PIDescriptorSimpleReference;
struct SPPlatformFileSpecification_t;
struct SPPlatformFileSpecificationW;
struct XPlatFileSpec;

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
// RGB at 16 and 32 bits a sample, as some hosts number deep documents.
constexpr int16_t plugInModeRGB48 = 11;
constexpr int16_t plugInModeRGB96 = 16;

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

// The host application's signature in hostSig.
constexpr OSType kPhotoshopSignature = MakeFourCC("8BIM");

// ---------------------------------------------------------------------------
// The basic suite and the suites acquired through it

struct SPBasicSuite {
  SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
  SPErr (*ReleaseSuite)(const char* name, int32_t version);
  SPBoolean (*IsEqual)(const char* token1, const char* token2);
  SPErr (*AllocateBlock)(size_t size, void** block);
  SPErr (*FreeBlock)(void* block);
  SPErr (*ReallocateBlock)(void* block, size_t newSize, void** newblock);
  SPErr (*Undefined)(void);
};

constexpr const char kPSBufferSuite[] = "Photoshop Buffer Suite for Plug-ins";
constexpr int32_t kPSBufferSuiteVersion1 = 1;
constexpr const char kPSHandleSuite[] = "Photoshop Handle Suite for Plug-ins";
constexpr int32_t kPSHandleSuiteVersion2 = 2;
constexpr const char kPIPropertySuite[] = "Photoshop Property Suite for Plug-ins";
constexpr int32_t kPIPropertySuiteVersion = 1;
constexpr const char kPSChannelPortsSuite[] = "Photoshop ChannelPorts Suite for Plug-ins";
constexpr int32_t kPSChannelPortsSuiteVersion3 = 3;
constexpr const char kPSGetFileListSuite[] = "Photoshop GetFileList Suite for Plug-ins";
constexpr int32_t kPSGetFileListSuiteVersion4 = 4;
constexpr const char kSPAccessSuite[] = "SP Access Suite";
constexpr int32_t kSPAccessSuiteVersion = 3;

struct PSBufferSuite1 {
  // Asks for *pRequestedSize bytes, accepting no fewer than minimumSize; the
  // host writes the size it granted back into *pRequestedSize.
  Ptr (*New)(uint32_t* pRequestedSize, uint32_t minimumSize);
  // Frees *ppBuffer (null is allowed) and sets it to null.
  void (*Dispose)(Ptr* ppBuffer);
  uint32_t (*GetSize)(Ptr pBuffer);
  uint32_t (*GetSpace)(void);
};

using NewPIHandleProc = Handle (*)(int32_t size);
using DisposePIHandleProc = void (*)(Handle h);
using DisposeRegularHandlePIHandleProc = void (*)(Handle h);
using GetPIHandleSizeProc = int32_t (*)(Handle h);
using SetPIHandleSizeProc = OSErr (*)(Handle h, int32_t newSize);
using LockPIHandleProc = Ptr (*)(Handle h, Boolean moveHigh);
using UnlockPIHandleProc = void (*)(Handle h);
using RecoverSpaceProc = void (*)(int32_t size);
// Locks (lock non-zero) or unlocks the handle; when locking, the address of
// its bytes comes back through *address (null when the lock failed).
using SetPIHandleLockProc = void (*)(Handle h, Boolean lock, Ptr* address, Boolean* oldLock);

struct PSHandleSuite2 {
  NewPIHandleProc New;
  DisposePIHandleProc Dispose;
  DisposeRegularHandlePIHandleProc DisposeRegularHandle;
  SetPIHandleLockProc SetLock;
  GetPIHandleSizeProc GetSize;
  SetPIHandleSizeProc SetSize;
  RecoverSpaceProc RecoverSpace;
};

using GetPropertyProc = OSErr (*)(PIType signature, PIType key, int32_t index,
                                  intptr_t* simpleProperty, Handle* complexProperty);
using SetPropertyProc = OSErr (*)(PIType signature, PIType key, int32_t index,
                                  intptr_t simpleProperty, Handle complexProperty);

// The property routines, both as the Property suite and as the record's
// propertyProcs.
struct PropertyProcs {
  int16_t propertyProcsVersion;
  int16_t numPropertyProcs;
  GetPropertyProc getPropertyProc;
  SetPropertyProc setPropertyProc;
};

// Destination of a channel-port read.
struct PixelMemoryDesc {
  void* data;
  int32_t rowBits;
  int32_t colBits;
  int32_t bitOffset;
  int32_t depth;
};

// The host's Channel Ports suite; its version 3 carries this table.
struct PSChannelPortsSuite1 {
  SPErr (*CountLevels)(PIChannelPort port, int32_t* count);
  SPErr (*GetDepth)(PIChannelPort port, int32_t level, int32_t* depth);
  SPErr (*GetDataBounds)(PIChannelPort port, int32_t level, VRect* bounds);
  SPErr (*GetWriteLimit)(PIChannelPort port, int32_t level, VRect* writeBounds);
  SPErr (*GetTilingGrid)(PIChannelPort port, int32_t level, VPoint* tileOrigin, VPoint* tileSize);
  SPErr (*GetSupportRect)(PIChannelPort port, int32_t level, const VRect* sourceRect,
                          int32_t* dstLevel, VRect* dstRect);
  SPErr (*GetDependentRect)(PIChannelPort port, int32_t level, const VRect* sourceRect,
                            int32_t dstLevel, VRect* dstRect);
  SPErr (*CanRead)(PIChannelPort port, Boolean* canRead);
  SPErr (*CanWrite)(PIChannelPort port, Boolean* canWrite);
  // Reads the rectangle *writeRect of the given level into destination; the
  // host may shrink *writeRect to what it actually read.
  SPErr (*ReadPixelsFromLevel)(PIChannelPort port, int32_t level, VRect* writeRect,
                               const PixelMemoryDesc* destination);
  SPErr (*WritePixelsToBaseLevel)(PIChannelPort port, VRect* writeRect,
                                  const PixelMemoryDesc* source);
  SPErr (*ReadScaledPixels)(PIChannelPort port, VRect* readRect, const PSScaling* scaling,
                            const PixelMemoryDesc* destination);
  SPErr (*FindSourceForScaledRead)(PIChannelPort port, const VRect* readRect,
                                   const PSScaling* scaling, int32_t destDepth,
                                   int32_t* sourceLevel, VRect* sourceRect, VRect* sourceScaling);
  SPErr (*New)(PIChannelPort* port, const VRect* rect, int32_t depth, Boolean globalScope);
  SPErr (*Dispose)(PIChannelPort* port);
  SPErr (*SupportsOperation)(const char* operation, Boolean* supported);
  SPErr (*ApplyOperation)(const char* operation, PIChannelPort input1, PIChannelPort input2,
                          PIChannelPort output, void* parameters, VRect* rect);
  SPErr (*AddOperation)(const char* operation,
                        SPErr (*routine)(PIChannelPort input1, PIChannelPort input2,
                                         PIChannelPort output, void* parameters, VRect* rect,
                                         void* refcon),
                        void* refcon);
  SPErr (*RemoveOperation)(const char* operation, void** refcon);
  SPErr (*NewCopyOnWrite)(PIChannelPort* port, PIChannelPort source, VRect* rect,
                          Boolean globalScope);
  SPErr (*Freeze)(PIChannelPort port);
  SPErr (*Restore)(PIChannelPort port, VRect* rect);
};

// The GetFileList suite; the plug-in calls only BrowseUrl. Its routines take
// C++ references, as the host declares them.
struct HostActionDescriptor;
using PIActionDescriptor = HostActionDescriptor*;
struct SPPlatformFileSpecification;

struct PSGetFileListSuite4 {
  SPErr (*GetFileHandleList)(PIActionDescriptor& des, FSSpec* fileSpec, bool recurse);
  SPErr (*GetBrowserNameList)(PIActionDescriptor& des);
  SPErr (*BrowseUrlWithIndexBrowser)(uint16_t index, const char* url);
  SPErr (*BrowseUrl)(const char* url);
  SPErr (*GetBrowserFileSpec)(uint16_t index, SPPlatformFileSpecification* fileSpec);
  SPErr (*GetDefaultSystemScript)(int16_t& script);
  SPErr (*HasDoubleByteInString)(const char* charString, bool& hasDoubleByte);
  SPErr (*GetWebTemplateFolderSpec)(SPPlatformFileSpecification* fileSpec);
  SPErr (*GetWebTemplateList)(PIActionDescriptor& styleList, bool recurse);
};

struct SPPlatformAccessInfo {
  SPPlatformAccessRef defaultAccess;  // the module instance
  SPPlatformAccessRef resourceAccess;
  uint32_t lastAccessTicks;
};

using SPEntry = SPErr (*)(const char* caller, const char* selector, void* message);

struct SPAccessSuite {
  SPErr (*AcquirePlugin)(SPPluginRef plugin, SPAccessRef* access);
  SPErr (*ReleasePlugin)(SPAccessRef access);
  SPErr (*GetPluginAccess)(SPPluginRef plugin, SPAccessRef* access);
  SPErr (*GetAccessPlugin)(SPAccessRef access, SPPluginRef* plugin);
  SPErr (*GetAccessEntry)(SPAccessRef access, SPEntry* entry);
  SPErr (*GetAccessCount)(SPAccessRef access, int32_t* count);
  SPErr (*GetAccessInfo)(SPAccessRef access, SPPlatformAccessInfo* info);
  SPErr (*GetPluginResourceAccess)(SPPluginRef plugin, SPPlatformAccessRef* resourceAccess);
  SPErr (*SetPluginResourceAccess)(SPPluginRef plugin, SPPlatformAccessRef resourceAccess);
  SPErr (*CallPlugin)(SPAccessRef access, const char* caller, const char* selector, void* message,
                      SPErr* result);
  SPErr (*GetCurrentPlugin)(SPPluginRef* plugin);
  SPErr (*SetCurrentPlugin)(SPPluginRef plugin);
};

// ---------------------------------------------------------------------------
// Callbacks of the format record and the routine tables it points to

using TestAbortProc = Boolean (*)(void);
using ProgressProc = void (*)(int32_t done, int32_t total);
using HostProc = void (*)(int16_t selector, intptr_t* data);
using ProcessEventProc = void (*)(void* event);
using AdvanceStateProc = OSErr (*)(void);
using ColorServicesProc = OSErr (*)(ColorServicesInfo* info);

// Tables that carry a version and a count of the routines that follow: a host
// may hand over a shorter table than this one, so a routine exists only when
// its place is within the count.
struct HandleProcs {
  int16_t handleProcsVersion;
  int16_t numHandleProcs;
  NewPIHandleProc newProc;
  DisposePIHandleProc disposeProc;
  GetPIHandleSizeProc getSizeProc;
  SetPIHandleSizeProc setSizeProc;
  LockPIHandleProc lockProc;
  UnlockPIHandleProc unlockProc;
  RecoverSpaceProc recoverSpaceProc;
  DisposeRegularHandlePIHandleProc disposeRegularHandleProc;
};

struct ResourceProcs {
  int16_t resourceProcsVersion;
  int16_t numResourceProcs;
  int16_t (*countProc)(ResType type);
  Handle (*getProc)(ResType type, int16_t index);
  void (*deleteProc)(ResType type, int16_t index);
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
  PSPixelOverlay* pixelOverlays;
  uint32_t colorManagementOptions;
  // version 3
  int16_t depth;
};

using DisplayPixelsProc = OSErr (*)(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow,
                                    int32_t dstCol, void* platformContext);

// The window that owns the plug-in's dialogs.
struct PlatformData {
  intptr_t hwnd;
};

// ---------------------------------------------------------------------------
// Scripting parameters

struct ReadDescriptorProcs {
  int16_t readDescriptorProcsVersion;
  int16_t numReadDescriptorProcs;
  // keys: a zero-terminated list of required keys (may be empty).
  PIReadDescriptor (*openReadDescriptorProc)(PIDescriptorHandle descriptor, DescriptorKeyID* keys);
  OSErr (*closeReadDescriptorProc)(PIReadDescriptor token);
  Boolean (*getKeyProc)(PIReadDescriptor token, DescriptorKeyID* key, DescriptorTypeID* type,
                        int32_t* flags);
  OSErr (*getIntegerProc)(PIReadDescriptor token, int32_t* value);
  OSErr (*getFloatProc)(PIReadDescriptor token, double* value);
  OSErr (*getUnitFloatProc)(PIReadDescriptor token, DescriptorUnitID* unit, double* value);
  OSErr (*getBooleanProc)(PIReadDescriptor token, Boolean* value);
  OSErr (*getTextProc)(PIReadDescriptor token, Handle* text);
  OSErr (*getAliasProc)(PIReadDescriptor token, Handle* alias);
  OSErr (*getEnumeratedProc)(PIReadDescriptor token, DescriptorEnumID* value);
  OSErr (*getClassProc)(PIReadDescriptor token, DescriptorTypeID* type);
  OSErr (*getSimpleReferenceProc)(PIReadDescriptor token, PIDescriptorSimpleReference* reference);
  OSErr (*getObjectProc)(PIReadDescriptor token, DescriptorTypeID* type,
                         PIDescriptorHandle* descriptor);
  OSErr (*getCountProc)(PIReadDescriptor token, uint32_t* count);
  OSErr (*getStringProc)(PIReadDescriptor token, Str255* text);
  OSErr (*getPinnedIntegerProc)(PIReadDescriptor token, int32_t min, int32_t max, int32_t* value);
  OSErr (*getPinnedFloatProc)(PIReadDescriptor token, const double* min, const double* max,
                              double* value);
  OSErr (*getPinnedUnitFloatProc)(PIReadDescriptor token, const double* min, const double* max,
                                  DescriptorUnitID* unit, double* value);
};

struct WriteDescriptorProcs {
  int16_t writeDescriptorProcsVersion;
  int16_t numWriteDescriptorProcs;
  PIWriteDescriptor (*openWriteDescriptorProc)(void);
  OSErr (*closeWriteDescriptorProc)(PIWriteDescriptor token, PIDescriptorHandle* newDescriptor);
  OSErr (*putIntegerProc)(PIWriteDescriptor token, DescriptorKeyID key, int32_t value);
  OSErr (*putFloatProc)(PIWriteDescriptor token, DescriptorKeyID key, const double* value);
  OSErr (*putUnitFloatProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorUnitID unit,
                            const double* value);
  OSErr (*putBooleanProc)(PIWriteDescriptor token, DescriptorKeyID key, Boolean value);
  OSErr (*putTextProc)(PIWriteDescriptor token, DescriptorKeyID key, Handle text);
  OSErr (*putAliasProc)(PIWriteDescriptor token, DescriptorKeyID key, Handle alias);
  OSErr (*putEnumeratedProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorTypeID type,
                             DescriptorEnumID value);
  OSErr (*putClassProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorTypeID type);
  OSErr (*putSimpleReferenceProc)(PIWriteDescriptor token, DescriptorKeyID key,
                                  const PIDescriptorSimpleReference* reference);
  OSErr (*putObjectProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorTypeID type,
                         PIDescriptorHandle descriptor);
  OSErr (*putCountProc)(PIWriteDescriptor token, DescriptorKeyID key, uint32_t count);
  OSErr (*putStringProc)(PIWriteDescriptor token, DescriptorKeyID key, const unsigned char* text);
  OSErr (*putScopedClassProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorTypeID type);
  OSErr (*putScopedObjectProc)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorTypeID type,
                               PIDescriptorHandle descriptor);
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
  int32_t minVersion;
  int32_t maxVersion;
  ReadChannelDesc* next;
  PIChannelPort port;
  VRect bounds;
  int32_t depth;
  VPoint tileSize;
  VPoint tileOrigin;
  Boolean target;
  Boolean shown;
  int16_t channelType;
  void* contextInfo;
  const char* name;
  PIChannelPort writePort;
  uint32_t alphaID;
  const unichar* unicodeName;
  Boolean isEnabled;
  VRect limitBounds;
};

struct ReadLayerDesc {
  int32_t minVersion;
  int32_t maxVersion;
  ReadLayerDesc* next;
  ReadChannelDesc* compositeChannelsList;
  ReadChannelDesc* transparency;
  ReadChannelDesc* layerMask;
  uint32_t sheetID;
  const char* name;
  Boolean isPixelBased;
  const unichar* unicodeName;  // zero-terminated UTF-16
  Boolean isVisible;
  Boolean isAdjustor;
  Boolean isContentGenerator;
  Boolean isRendered;
  uint8_t opacity;
  uint8_t fillOpacity;
  PIType blendMode;
  ReadChannelDesc* vectorMask;
  ReadChannelDesc* smartFilterMask;
};

struct ReadImageDocumentDesc {
  int32_t minVersion;
  int32_t maxVersion;
  int32_t imageMode;
  int32_t depth;
  VRect bounds;
  Fixed hResolution;
  Fixed vResolution;
  LookUpTable redLUT;
  LookUpTable greenLUT;
  LookUpTable blueLUT;
  ReadChannelDesc* targetCompositeChannels;
  ReadChannelDesc* targetTransparency;
  ReadChannelDesc* targetLayerMask;
  ReadChannelDesc* mergedCompositeChannels;
  ReadChannelDesc* mergedTransparency;
  ReadChannelDesc* alphaChannels;
  ReadChannelDesc* selection;
  SPPlatformFileSpecification_t* fileSpec;
  ReadLayerDesc* layersDescriptor;
  int32_t documentType;
  ReadImageDocumentDesc* next;
  void* iCCprofileData;
  int32_t iCCprofileSize;
  int32_t compositeChannelCount;
  int32_t layerCount;
  int32_t alphaChannelCount;
  ReadChannelDesc* targetSmartFilterMask;
  SPPlatformFileSpecificationW* fileSpecW;
  XPlatFileSpec* fileSpecX;
};

// ---------------------------------------------------------------------------
// Versions and routine counts of the tables as the host fills them today

constexpr int16_t kCurrentHandleProcsVersion = 1;
constexpr int16_t kCurrentHandleProcsCount =
    int16_t((sizeof(HandleProcs) - offsetof(HandleProcs, newProc)) / sizeof(void*));
constexpr int16_t kCurrentResourceProcsVersion = 3;
constexpr int16_t kCurrentResourceProcsCount =
    int16_t((sizeof(ResourceProcs) - offsetof(ResourceProcs, countProc)) / sizeof(void*));
constexpr int16_t kCurrentPropertyProcsVersion = 1;
constexpr int16_t kCurrentPropertyProcsCount =
    int16_t((sizeof(PropertyProcs) - offsetof(PropertyProcs, getPropertyProc)) / sizeof(void*));
constexpr int16_t kCurrentReadDescriptorProcsVersion = 0;
constexpr int16_t kCurrentReadDescriptorProcsCount =
    int16_t((sizeof(ReadDescriptorProcs) - offsetof(ReadDescriptorProcs, openReadDescriptorProc)) /
            sizeof(void*));
constexpr int16_t kCurrentWriteDescriptorProcsVersion = 0;
constexpr int16_t kCurrentWriteDescriptorProcsCount = int16_t(
    (sizeof(WriteDescriptorProcs) - offsetof(WriteDescriptorProcs, openWriteDescriptorProc)) /
    sizeof(void*));
constexpr int16_t kCurrentDescriptorParametersVersion = 0;
// The version ranges of the document descriptor records that a host offers.
constexpr int32_t kCurrentMinVersReadChannelDesc = 0;
constexpr int32_t kCurrentMaxVersReadChannelDesc = 5;
constexpr int32_t kCurrentMinVersReadLayerDesc = 0;
constexpr int32_t kCurrentMaxVersReadLayerDesc = 3;
constexpr int32_t kCurrentMinVersReadImageDocDesc = 0;
constexpr int32_t kCurrentMaxVersReadImageDocDesc = 6;

// ---------------------------------------------------------------------------
// Parameter blocks

struct AboutRecord {
  void* platformData;  // PlatformData, the window that owns the about box
  SPBasicSuite* sSPBasic;
  void* plugInRef;  // the host's SPPluginRef of this module
  char reserved[244];
};

struct PlugInMonitor {
  Fixed gamma;
  Fixed redX;
  Fixed redY;
  Fixed greenX;
  Fixed greenY;
  Fixed blueX;
  Fixed blueY;
  Fixed whiteX;
  Fixed whiteY;
  Fixed ambient;
};

// The host packs this record to 4 bytes on Windows, so some of its pointers
// sit at offsets that are not multiples of 8.
#if defined(_WIN32)
#pragma pack(push, 4)
#endif
struct FormatRecord {
  int32_t serialNumber;
  TestAbortProc abortProc;
  ProgressProc progressProc;

  int32_t maxData;
  int32_t minDataBytes;
  int32_t maxDataBytes;
  int32_t minRsrcBytes;
  int32_t maxRsrcBytes;

  // The open file: a Win32 handle value whose low 32 bits are significant,
  // sign-extended to HANDLE on Windows.
  intptr_t dataFork;
  intptr_t rsrcFork;
  FSSpec* fileSpec;

  int16_t imageMode;
  Point imageSize;
  int16_t depth;
  int16_t planes;
  Fixed imageHRes;
  Fixed imageVRes;
  LookUpTable redLUT;
  LookUpTable greenLUT;
  LookUpTable blueLUT;

  void* data;
  Rect theRect;
  int16_t loPlane;
  int16_t hiPlane;
  int16_t colBytes;
  int32_t rowBytes;
  int32_t planeBytes;
  PlaneMap planeMap;

  Boolean canTranspose;
  Boolean needTranspose;
  OSType hostSig;
  HostProc hostProc;
  int16_t hostModes;
  Handle revertInfo;
  NewPIHandleProc hostNewHdl;
  DisposePIHandleProc hostDisposeHdl;
  Handle imageRsrcData;
  int32_t imageRsrcSize;
  PlugInMonitor monitor;
  void* platformData;  // PlatformData

  BufferProcs* bufferProcs;
  ResourceProcs* resourceProcs;
  ProcessEventProc processEvent;
  DisplayPixelsProc displayPixels;
  HandleProcs* handleProcs;
  OSType fileType;
  ColorServicesProc colorServices;
  AdvanceStateProc advanceState;
  PropertyProcs* propertyProcs;
  ImageServicesProcs* imageServicesProcs;
  int16_t tileWidth;
  int16_t tileHeight;
  Point tileOrigin;
  PIDescriptorParameters* descriptorParameters;
  Str255* errorString;  // the host's 256-byte Pascal string buffer
  int32_t maxValue;

  SPBasicSuite* sSPBasic;
  void* plugInRef;  // the host's SPPluginRef of this module

  int32_t transparentIndex;
  Handle iCCprofileData;
  int32_t iCCprofileSize;
  int32_t canUseICCProfiles;
  int32_t lutCount;
  int32_t preferredColorModes;
  int32_t convertMode;
  VPoint preferredSize;
  int32_t imageIndex;
  int32_t transparencyPlane;
  int32_t transparencyMatting;
  ChannelPortProcs* channelPortProcs;
  ReadImageDocumentDesc* documentInfo;
  Boolean openForPreview;
  int32_t browserRotation;

  int32_t HostSupports32BitCoordinates;
  int32_t PluginUsing32BitCoordinates;
  VPoint imageSize32;
  VRect theRect32;

  uint32_t requestedFileProperty;
  uint32_t filePropertyValue;
  uint32_t fileCount;
  Handle xmp;
  int32_t supportsSkipFile;
  Boolean extractQuickThumbnail;
  Boolean hostInSecondaryThread;
  uint32_t bulkMask;
  uint32_t* bulkFlags;
  uint32_t presetCount;
  Handle presetNames;
  Handle presetData;
  uint32_t settingsChecksum;
  SPPlatformFileSpecificationW* fileSpec2;

  // The number of layers after read start; during the layer selectors the
  // zero-based index of the layer being read.
  uint32_t layerData;
  unichar* layerName;  // UTF-16, zero-terminated
  void* renderRecord;
  Handle* bulkParams;
  Boolean openAsSmartObject;
  PIDescriptorParameters* layerMetaData;
  unichar* finalSpec;
  Boolean isTextLayer;
  PIDescriptorHandle* textDescriptor;
  Boolean isGroupDivider;
  Boolean isGroupStart;
  Boolean isVisible;
  Boolean isLocked;
  PIType blendMode;
  uint8_t opacity;
  Handle bulkExtraData;
  XPlatFileSpec* fileSpecX;

  int16_t hostSupportsPOSIXIO;
  int16_t pluginUsingPOSIXIO;
  int32_t posixFileDescriptor;
  Boolean hostSupportsPluginOpeningFile;
  Boolean hostSupportsSingleOpenToBulkSwitch;
  Boolean pluginWantsSingleOpenToBulkSwitch;
  char reserved[50];
};
#if defined(_WIN32)
#pragma pack(pop)
#endif

// ---------------------------------------------------------------------------
// The entry point

#if defined(_WIN32)
#define LUMIVANE_EXPORT extern "C" __declspec(dllexport)
#else
#define LUMIVANE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using PluginMainProc = void (*)(int16_t selector, void* pluginParamBlock, intptr_t* pluginData,
                                int16_t* result);
