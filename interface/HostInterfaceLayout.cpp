// The host's layout of every record and routine table that crosses the
// module boundary, as the host lays them out on 64-bit Windows (x86-64 and
// ARM64 alike): each record's size and alignment, and each field's offset and
// size. A change to HostInterface.h that moves a field fails to compile here.
// scripts/compare-host-layout.py checks the same facts against the SDK.
#include "interface/HostInterface.h"

#if defined(_WIN64)

#define LUMIVANE_RECORD(Record, size, alignment)                           \
  static_assert(sizeof(Record) == (size), #Record " has the host's size"); \
  static_assert(alignof(Record) == (alignment), #Record " has the host's packing")
#define LUMIVANE_FIELD(Record, field, offset, size)                                 \
  static_assert(offsetof(Record, field) == (offset), #Record "." #field " offset"); \
  static_assert(sizeof(Record::field) == (size), #Record "." #field " size")

LUMIVANE_RECORD(FormatRecord, 1472, 4);
LUMIVANE_FIELD(FormatRecord, serialNumber, 0, 4);
LUMIVANE_FIELD(FormatRecord, abortProc, 4, 8);
LUMIVANE_FIELD(FormatRecord, progressProc, 12, 8);
LUMIVANE_FIELD(FormatRecord, maxData, 20, 4);
LUMIVANE_FIELD(FormatRecord, minDataBytes, 24, 4);
LUMIVANE_FIELD(FormatRecord, maxDataBytes, 28, 4);
LUMIVANE_FIELD(FormatRecord, minRsrcBytes, 32, 4);
LUMIVANE_FIELD(FormatRecord, maxRsrcBytes, 36, 4);
LUMIVANE_FIELD(FormatRecord, dataFork, 40, 8);
LUMIVANE_FIELD(FormatRecord, rsrcFork, 48, 8);
LUMIVANE_FIELD(FormatRecord, fileSpec, 56, 8);
LUMIVANE_FIELD(FormatRecord, imageMode, 64, 2);
LUMIVANE_FIELD(FormatRecord, imageSize, 66, 4);
LUMIVANE_FIELD(FormatRecord, depth, 70, 2);
LUMIVANE_FIELD(FormatRecord, planes, 72, 2);
LUMIVANE_FIELD(FormatRecord, imageHRes, 76, 4);
LUMIVANE_FIELD(FormatRecord, imageVRes, 80, 4);
LUMIVANE_FIELD(FormatRecord, redLUT, 84, 256);
LUMIVANE_FIELD(FormatRecord, greenLUT, 340, 256);
LUMIVANE_FIELD(FormatRecord, blueLUT, 596, 256);
LUMIVANE_FIELD(FormatRecord, data, 852, 8);
LUMIVANE_FIELD(FormatRecord, theRect, 860, 8);
LUMIVANE_FIELD(FormatRecord, loPlane, 868, 2);
LUMIVANE_FIELD(FormatRecord, hiPlane, 870, 2);
LUMIVANE_FIELD(FormatRecord, colBytes, 872, 2);
LUMIVANE_FIELD(FormatRecord, rowBytes, 876, 4);
LUMIVANE_FIELD(FormatRecord, planeBytes, 880, 4);
LUMIVANE_FIELD(FormatRecord, planeMap, 884, 32);
LUMIVANE_FIELD(FormatRecord, canTranspose, 916, 1);
LUMIVANE_FIELD(FormatRecord, needTranspose, 917, 1);
LUMIVANE_FIELD(FormatRecord, hostSig, 920, 4);
LUMIVANE_FIELD(FormatRecord, hostProc, 924, 8);
LUMIVANE_FIELD(FormatRecord, hostModes, 932, 2);
LUMIVANE_FIELD(FormatRecord, revertInfo, 936, 8);
LUMIVANE_FIELD(FormatRecord, hostNewHdl, 944, 8);
LUMIVANE_FIELD(FormatRecord, hostDisposeHdl, 952, 8);
LUMIVANE_FIELD(FormatRecord, imageRsrcData, 960, 8);
LUMIVANE_FIELD(FormatRecord, imageRsrcSize, 968, 4);
LUMIVANE_FIELD(FormatRecord, monitor, 972, 40);
LUMIVANE_FIELD(FormatRecord, platformData, 1012, 8);
LUMIVANE_FIELD(FormatRecord, bufferProcs, 1020, 8);
LUMIVANE_FIELD(FormatRecord, resourceProcs, 1028, 8);
LUMIVANE_FIELD(FormatRecord, processEvent, 1036, 8);
LUMIVANE_FIELD(FormatRecord, displayPixels, 1044, 8);
LUMIVANE_FIELD(FormatRecord, handleProcs, 1052, 8);
LUMIVANE_FIELD(FormatRecord, fileType, 1060, 4);
LUMIVANE_FIELD(FormatRecord, colorServices, 1064, 8);
LUMIVANE_FIELD(FormatRecord, advanceState, 1072, 8);
LUMIVANE_FIELD(FormatRecord, propertyProcs, 1080, 8);
LUMIVANE_FIELD(FormatRecord, imageServicesProcs, 1088, 8);
LUMIVANE_FIELD(FormatRecord, tileWidth, 1096, 2);
LUMIVANE_FIELD(FormatRecord, tileHeight, 1098, 2);
LUMIVANE_FIELD(FormatRecord, tileOrigin, 1100, 4);
LUMIVANE_FIELD(FormatRecord, descriptorParameters, 1104, 8);
LUMIVANE_FIELD(FormatRecord, errorString, 1112, 8);
LUMIVANE_FIELD(FormatRecord, maxValue, 1120, 4);
LUMIVANE_FIELD(FormatRecord, sSPBasic, 1124, 8);
LUMIVANE_FIELD(FormatRecord, plugInRef, 1132, 8);
LUMIVANE_FIELD(FormatRecord, transparentIndex, 1140, 4);
LUMIVANE_FIELD(FormatRecord, iCCprofileData, 1144, 8);
LUMIVANE_FIELD(FormatRecord, iCCprofileSize, 1152, 4);
LUMIVANE_FIELD(FormatRecord, canUseICCProfiles, 1156, 4);
LUMIVANE_FIELD(FormatRecord, lutCount, 1160, 4);
LUMIVANE_FIELD(FormatRecord, preferredColorModes, 1164, 4);
LUMIVANE_FIELD(FormatRecord, convertMode, 1168, 4);
LUMIVANE_FIELD(FormatRecord, preferredSize, 1172, 8);
LUMIVANE_FIELD(FormatRecord, imageIndex, 1180, 4);
LUMIVANE_FIELD(FormatRecord, transparencyPlane, 1184, 4);
LUMIVANE_FIELD(FormatRecord, transparencyMatting, 1188, 4);
LUMIVANE_FIELD(FormatRecord, channelPortProcs, 1192, 8);
LUMIVANE_FIELD(FormatRecord, documentInfo, 1200, 8);
LUMIVANE_FIELD(FormatRecord, openForPreview, 1208, 1);
LUMIVANE_FIELD(FormatRecord, browserRotation, 1212, 4);
LUMIVANE_FIELD(FormatRecord, HostSupports32BitCoordinates, 1216, 4);
LUMIVANE_FIELD(FormatRecord, PluginUsing32BitCoordinates, 1220, 4);
LUMIVANE_FIELD(FormatRecord, imageSize32, 1224, 8);
LUMIVANE_FIELD(FormatRecord, theRect32, 1232, 16);
LUMIVANE_FIELD(FormatRecord, requestedFileProperty, 1248, 4);
LUMIVANE_FIELD(FormatRecord, filePropertyValue, 1252, 4);
LUMIVANE_FIELD(FormatRecord, fileCount, 1256, 4);
LUMIVANE_FIELD(FormatRecord, xmp, 1260, 8);
LUMIVANE_FIELD(FormatRecord, supportsSkipFile, 1268, 4);
LUMIVANE_FIELD(FormatRecord, extractQuickThumbnail, 1272, 1);
LUMIVANE_FIELD(FormatRecord, hostInSecondaryThread, 1273, 1);
LUMIVANE_FIELD(FormatRecord, bulkMask, 1276, 4);
LUMIVANE_FIELD(FormatRecord, bulkFlags, 1280, 8);
LUMIVANE_FIELD(FormatRecord, presetCount, 1288, 4);
LUMIVANE_FIELD(FormatRecord, presetNames, 1292, 8);
LUMIVANE_FIELD(FormatRecord, presetData, 1300, 8);
LUMIVANE_FIELD(FormatRecord, settingsChecksum, 1308, 4);
LUMIVANE_FIELD(FormatRecord, fileSpec2, 1312, 8);
LUMIVANE_FIELD(FormatRecord, layerData, 1320, 4);
LUMIVANE_FIELD(FormatRecord, layerName, 1324, 8);
LUMIVANE_FIELD(FormatRecord, renderRecord, 1332, 8);
LUMIVANE_FIELD(FormatRecord, bulkParams, 1340, 8);
LUMIVANE_FIELD(FormatRecord, openAsSmartObject, 1348, 1);
LUMIVANE_FIELD(FormatRecord, layerMetaData, 1352, 8);
LUMIVANE_FIELD(FormatRecord, finalSpec, 1360, 8);
LUMIVANE_FIELD(FormatRecord, isTextLayer, 1368, 1);
LUMIVANE_FIELD(FormatRecord, textDescriptor, 1372, 8);
LUMIVANE_FIELD(FormatRecord, isGroupDivider, 1380, 1);
LUMIVANE_FIELD(FormatRecord, isGroupStart, 1381, 1);
LUMIVANE_FIELD(FormatRecord, isVisible, 1382, 1);
LUMIVANE_FIELD(FormatRecord, isLocked, 1383, 1);
LUMIVANE_FIELD(FormatRecord, blendMode, 1384, 4);
LUMIVANE_FIELD(FormatRecord, opacity, 1388, 1);
LUMIVANE_FIELD(FormatRecord, bulkExtraData, 1392, 8);
LUMIVANE_FIELD(FormatRecord, fileSpecX, 1400, 8);
LUMIVANE_FIELD(FormatRecord, hostSupportsPOSIXIO, 1408, 2);
LUMIVANE_FIELD(FormatRecord, pluginUsingPOSIXIO, 1410, 2);
LUMIVANE_FIELD(FormatRecord, posixFileDescriptor, 1412, 4);
LUMIVANE_FIELD(FormatRecord, hostSupportsPluginOpeningFile, 1416, 1);
LUMIVANE_FIELD(FormatRecord, hostSupportsSingleOpenToBulkSwitch, 1417, 1);
LUMIVANE_FIELD(FormatRecord, pluginWantsSingleOpenToBulkSwitch, 1418, 1);
LUMIVANE_FIELD(FormatRecord, reserved, 1419, 50);

LUMIVANE_RECORD(AboutRecord, 272, 8);
LUMIVANE_FIELD(AboutRecord, platformData, 0, 8);
LUMIVANE_FIELD(AboutRecord, sSPBasic, 8, 8);
LUMIVANE_FIELD(AboutRecord, plugInRef, 16, 8);
LUMIVANE_FIELD(AboutRecord, reserved, 24, 244);

LUMIVANE_RECORD(PlatformData, 8, 8);
LUMIVANE_FIELD(PlatformData, hwnd, 0, 8);

LUMIVANE_RECORD(PIDescriptorParameters, 32, 8);
LUMIVANE_FIELD(PIDescriptorParameters, descriptorParametersVersion, 0, 2);
LUMIVANE_FIELD(PIDescriptorParameters, playInfo, 2, 2);
LUMIVANE_FIELD(PIDescriptorParameters, recordInfo, 4, 2);
LUMIVANE_FIELD(PIDescriptorParameters, descriptor, 8, 8);
LUMIVANE_FIELD(PIDescriptorParameters, writeDescriptorProcs, 16, 8);
LUMIVANE_FIELD(PIDescriptorParameters, readDescriptorProcs, 24, 8);

LUMIVANE_RECORD(ReadDescriptorProcs, 152, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, readDescriptorProcsVersion, 0, 2);
LUMIVANE_FIELD(ReadDescriptorProcs, numReadDescriptorProcs, 2, 2);
LUMIVANE_FIELD(ReadDescriptorProcs, openReadDescriptorProc, 8, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, closeReadDescriptorProc, 16, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getKeyProc, 24, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getIntegerProc, 32, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getFloatProc, 40, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getUnitFloatProc, 48, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getBooleanProc, 56, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getTextProc, 64, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getAliasProc, 72, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getEnumeratedProc, 80, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getClassProc, 88, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getSimpleReferenceProc, 96, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getObjectProc, 104, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getCountProc, 112, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getStringProc, 120, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getPinnedIntegerProc, 128, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getPinnedFloatProc, 136, 8);
LUMIVANE_FIELD(ReadDescriptorProcs, getPinnedUnitFloatProc, 144, 8);

LUMIVANE_RECORD(WriteDescriptorProcs, 136, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, writeDescriptorProcsVersion, 0, 2);
LUMIVANE_FIELD(WriteDescriptorProcs, numWriteDescriptorProcs, 2, 2);
LUMIVANE_FIELD(WriteDescriptorProcs, openWriteDescriptorProc, 8, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, closeWriteDescriptorProc, 16, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, putIntegerProc, 24, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, putFloatProc, 32, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, putUnitFloatProc, 40, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, putBooleanProc, 48, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, putTextProc, 56, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, putAliasProc, 64, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, putEnumeratedProc, 72, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, putClassProc, 80, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, putSimpleReferenceProc, 88, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, putObjectProc, 96, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, putCountProc, 104, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, putStringProc, 112, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, putScopedClassProc, 120, 8);
LUMIVANE_FIELD(WriteDescriptorProcs, putScopedObjectProc, 128, 8);

LUMIVANE_RECORD(PropertyProcs, 24, 8);
LUMIVANE_FIELD(PropertyProcs, propertyProcsVersion, 0, 2);
LUMIVANE_FIELD(PropertyProcs, numPropertyProcs, 2, 2);
LUMIVANE_FIELD(PropertyProcs, getPropertyProc, 8, 8);
LUMIVANE_FIELD(PropertyProcs, setPropertyProc, 16, 8);

LUMIVANE_RECORD(HandleProcs, 72, 8);
LUMIVANE_FIELD(HandleProcs, handleProcsVersion, 0, 2);
LUMIVANE_FIELD(HandleProcs, numHandleProcs, 2, 2);
LUMIVANE_FIELD(HandleProcs, newProc, 8, 8);
LUMIVANE_FIELD(HandleProcs, disposeProc, 16, 8);
LUMIVANE_FIELD(HandleProcs, getSizeProc, 24, 8);
LUMIVANE_FIELD(HandleProcs, setSizeProc, 32, 8);
LUMIVANE_FIELD(HandleProcs, lockProc, 40, 8);
LUMIVANE_FIELD(HandleProcs, unlockProc, 48, 8);
LUMIVANE_FIELD(HandleProcs, recoverSpaceProc, 56, 8);
LUMIVANE_FIELD(HandleProcs, disposeRegularHandleProc, 64, 8);

LUMIVANE_RECORD(ResourceProcs, 40, 8);
LUMIVANE_FIELD(ResourceProcs, resourceProcsVersion, 0, 2);
LUMIVANE_FIELD(ResourceProcs, numResourceProcs, 2, 2);
LUMIVANE_FIELD(ResourceProcs, countProc, 8, 8);
LUMIVANE_FIELD(ResourceProcs, getProc, 16, 8);
LUMIVANE_FIELD(ResourceProcs, deleteProc, 24, 8);
LUMIVANE_FIELD(ResourceProcs, addProc, 32, 8);

LUMIVANE_RECORD(PSBufferSuite1, 32, 8);
LUMIVANE_FIELD(PSBufferSuite1, New, 0, 8);
LUMIVANE_FIELD(PSBufferSuite1, Dispose, 8, 8);
LUMIVANE_FIELD(PSBufferSuite1, GetSize, 16, 8);
LUMIVANE_FIELD(PSBufferSuite1, GetSpace, 24, 8);

LUMIVANE_RECORD(PSHandleSuite2, 56, 8);
LUMIVANE_FIELD(PSHandleSuite2, New, 0, 8);
LUMIVANE_FIELD(PSHandleSuite2, Dispose, 8, 8);
LUMIVANE_FIELD(PSHandleSuite2, DisposeRegularHandle, 16, 8);
LUMIVANE_FIELD(PSHandleSuite2, SetLock, 24, 8);
LUMIVANE_FIELD(PSHandleSuite2, GetSize, 32, 8);
LUMIVANE_FIELD(PSHandleSuite2, SetSize, 40, 8);
LUMIVANE_FIELD(PSHandleSuite2, RecoverSpace, 48, 8);

LUMIVANE_RECORD(PSChannelPortsSuite1, 176, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, CountLevels, 0, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, GetDepth, 8, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, GetDataBounds, 16, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, GetWriteLimit, 24, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, GetTilingGrid, 32, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, GetSupportRect, 40, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, GetDependentRect, 48, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, CanRead, 56, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, CanWrite, 64, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, ReadPixelsFromLevel, 72, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, WritePixelsToBaseLevel, 80, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, ReadScaledPixels, 88, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, FindSourceForScaledRead, 96, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, New, 104, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, Dispose, 112, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, SupportsOperation, 120, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, ApplyOperation, 128, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, AddOperation, 136, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, RemoveOperation, 144, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, NewCopyOnWrite, 152, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, Freeze, 160, 8);
LUMIVANE_FIELD(PSChannelPortsSuite1, Restore, 168, 8);

LUMIVANE_RECORD(PSGetFileListSuite4, 72, 8);
LUMIVANE_FIELD(PSGetFileListSuite4, GetFileHandleList, 0, 8);
LUMIVANE_FIELD(PSGetFileListSuite4, GetBrowserNameList, 8, 8);
LUMIVANE_FIELD(PSGetFileListSuite4, BrowseUrlWithIndexBrowser, 16, 8);
LUMIVANE_FIELD(PSGetFileListSuite4, BrowseUrl, 24, 8);
LUMIVANE_FIELD(PSGetFileListSuite4, GetBrowserFileSpec, 32, 8);
LUMIVANE_FIELD(PSGetFileListSuite4, GetDefaultSystemScript, 40, 8);
LUMIVANE_FIELD(PSGetFileListSuite4, HasDoubleByteInString, 48, 8);
LUMIVANE_FIELD(PSGetFileListSuite4, GetWebTemplateFolderSpec, 56, 8);
LUMIVANE_FIELD(PSGetFileListSuite4, GetWebTemplateList, 64, 8);

LUMIVANE_RECORD(SPAccessSuite, 96, 8);
LUMIVANE_FIELD(SPAccessSuite, AcquirePlugin, 0, 8);
LUMIVANE_FIELD(SPAccessSuite, ReleasePlugin, 8, 8);
LUMIVANE_FIELD(SPAccessSuite, GetPluginAccess, 16, 8);
LUMIVANE_FIELD(SPAccessSuite, GetAccessPlugin, 24, 8);
LUMIVANE_FIELD(SPAccessSuite, GetAccessEntry, 32, 8);
LUMIVANE_FIELD(SPAccessSuite, GetAccessCount, 40, 8);
LUMIVANE_FIELD(SPAccessSuite, GetAccessInfo, 48, 8);
LUMIVANE_FIELD(SPAccessSuite, GetPluginResourceAccess, 56, 8);
LUMIVANE_FIELD(SPAccessSuite, SetPluginResourceAccess, 64, 8);
LUMIVANE_FIELD(SPAccessSuite, CallPlugin, 72, 8);
LUMIVANE_FIELD(SPAccessSuite, GetCurrentPlugin, 80, 8);
LUMIVANE_FIELD(SPAccessSuite, SetCurrentPlugin, 88, 8);

LUMIVANE_RECORD(SPPlatformAccessInfo, 24, 8);
LUMIVANE_FIELD(SPPlatformAccessInfo, defaultAccess, 0, 8);
LUMIVANE_FIELD(SPPlatformAccessInfo, resourceAccess, 8, 8);
LUMIVANE_FIELD(SPPlatformAccessInfo, lastAccessTicks, 16, 4);

static_assert(sizeof(SPBoolean) == 4, "SPBoolean is the host's 32-bit BOOL");

LUMIVANE_RECORD(SPBasicSuite, 56, 8);
LUMIVANE_FIELD(SPBasicSuite, AcquireSuite, 0, 8);
LUMIVANE_FIELD(SPBasicSuite, ReleaseSuite, 8, 8);
LUMIVANE_FIELD(SPBasicSuite, IsEqual, 16, 8);
LUMIVANE_FIELD(SPBasicSuite, AllocateBlock, 24, 8);
LUMIVANE_FIELD(SPBasicSuite, FreeBlock, 32, 8);
LUMIVANE_FIELD(SPBasicSuite, ReallocateBlock, 40, 8);
LUMIVANE_FIELD(SPBasicSuite, Undefined, 48, 8);

LUMIVANE_RECORD(ReadImageDocumentDesc, 944, 8);
LUMIVANE_FIELD(ReadImageDocumentDesc, minVersion, 0, 4);
LUMIVANE_FIELD(ReadImageDocumentDesc, maxVersion, 4, 4);
LUMIVANE_FIELD(ReadImageDocumentDesc, imageMode, 8, 4);
LUMIVANE_FIELD(ReadImageDocumentDesc, depth, 12, 4);
LUMIVANE_FIELD(ReadImageDocumentDesc, bounds, 16, 16);
LUMIVANE_FIELD(ReadImageDocumentDesc, hResolution, 32, 4);
LUMIVANE_FIELD(ReadImageDocumentDesc, vResolution, 36, 4);
LUMIVANE_FIELD(ReadImageDocumentDesc, redLUT, 40, 256);
LUMIVANE_FIELD(ReadImageDocumentDesc, greenLUT, 296, 256);
LUMIVANE_FIELD(ReadImageDocumentDesc, blueLUT, 552, 256);
LUMIVANE_FIELD(ReadImageDocumentDesc, targetCompositeChannels, 808, 8);
LUMIVANE_FIELD(ReadImageDocumentDesc, targetTransparency, 816, 8);
LUMIVANE_FIELD(ReadImageDocumentDesc, targetLayerMask, 824, 8);
LUMIVANE_FIELD(ReadImageDocumentDesc, mergedCompositeChannels, 832, 8);
LUMIVANE_FIELD(ReadImageDocumentDesc, mergedTransparency, 840, 8);
LUMIVANE_FIELD(ReadImageDocumentDesc, alphaChannels, 848, 8);
LUMIVANE_FIELD(ReadImageDocumentDesc, selection, 856, 8);
LUMIVANE_FIELD(ReadImageDocumentDesc, fileSpec, 864, 8);
LUMIVANE_FIELD(ReadImageDocumentDesc, layersDescriptor, 872, 8);
LUMIVANE_FIELD(ReadImageDocumentDesc, documentType, 880, 4);
LUMIVANE_FIELD(ReadImageDocumentDesc, next, 888, 8);
LUMIVANE_FIELD(ReadImageDocumentDesc, iCCprofileData, 896, 8);
LUMIVANE_FIELD(ReadImageDocumentDesc, iCCprofileSize, 904, 4);
LUMIVANE_FIELD(ReadImageDocumentDesc, compositeChannelCount, 908, 4);
LUMIVANE_FIELD(ReadImageDocumentDesc, layerCount, 912, 4);
LUMIVANE_FIELD(ReadImageDocumentDesc, alphaChannelCount, 916, 4);
LUMIVANE_FIELD(ReadImageDocumentDesc, targetSmartFilterMask, 920, 8);
LUMIVANE_FIELD(ReadImageDocumentDesc, fileSpecW, 928, 8);
LUMIVANE_FIELD(ReadImageDocumentDesc, fileSpecX, 936, 8);

LUMIVANE_RECORD(ReadChannelDesc, 128, 8);
LUMIVANE_FIELD(ReadChannelDesc, minVersion, 0, 4);
LUMIVANE_FIELD(ReadChannelDesc, maxVersion, 4, 4);
LUMIVANE_FIELD(ReadChannelDesc, next, 8, 8);
LUMIVANE_FIELD(ReadChannelDesc, port, 16, 8);
LUMIVANE_FIELD(ReadChannelDesc, bounds, 24, 16);
LUMIVANE_FIELD(ReadChannelDesc, depth, 40, 4);
LUMIVANE_FIELD(ReadChannelDesc, tileSize, 44, 8);
LUMIVANE_FIELD(ReadChannelDesc, tileOrigin, 52, 8);
LUMIVANE_FIELD(ReadChannelDesc, target, 60, 1);
LUMIVANE_FIELD(ReadChannelDesc, shown, 61, 1);
LUMIVANE_FIELD(ReadChannelDesc, channelType, 62, 2);
LUMIVANE_FIELD(ReadChannelDesc, contextInfo, 64, 8);
LUMIVANE_FIELD(ReadChannelDesc, name, 72, 8);
LUMIVANE_FIELD(ReadChannelDesc, writePort, 80, 8);
LUMIVANE_FIELD(ReadChannelDesc, alphaID, 88, 4);
LUMIVANE_FIELD(ReadChannelDesc, unicodeName, 96, 8);
LUMIVANE_FIELD(ReadChannelDesc, isEnabled, 104, 1);
LUMIVANE_FIELD(ReadChannelDesc, limitBounds, 108, 16);

LUMIVANE_RECORD(ReadLayerDesc, 104, 8);
LUMIVANE_FIELD(ReadLayerDesc, minVersion, 0, 4);
LUMIVANE_FIELD(ReadLayerDesc, maxVersion, 4, 4);
LUMIVANE_FIELD(ReadLayerDesc, next, 8, 8);
LUMIVANE_FIELD(ReadLayerDesc, compositeChannelsList, 16, 8);
LUMIVANE_FIELD(ReadLayerDesc, transparency, 24, 8);
LUMIVANE_FIELD(ReadLayerDesc, layerMask, 32, 8);
LUMIVANE_FIELD(ReadLayerDesc, sheetID, 40, 4);
LUMIVANE_FIELD(ReadLayerDesc, name, 48, 8);
LUMIVANE_FIELD(ReadLayerDesc, isPixelBased, 56, 1);
LUMIVANE_FIELD(ReadLayerDesc, unicodeName, 64, 8);
LUMIVANE_FIELD(ReadLayerDesc, isVisible, 72, 1);
LUMIVANE_FIELD(ReadLayerDesc, isAdjustor, 73, 1);
LUMIVANE_FIELD(ReadLayerDesc, isContentGenerator, 74, 1);
LUMIVANE_FIELD(ReadLayerDesc, isRendered, 75, 1);
LUMIVANE_FIELD(ReadLayerDesc, opacity, 76, 1);
LUMIVANE_FIELD(ReadLayerDesc, fillOpacity, 77, 1);
LUMIVANE_FIELD(ReadLayerDesc, blendMode, 80, 4);
LUMIVANE_FIELD(ReadLayerDesc, vectorMask, 88, 8);
LUMIVANE_FIELD(ReadLayerDesc, smartFilterMask, 96, 8);

LUMIVANE_RECORD(PixelMemoryDesc, 24, 8);
LUMIVANE_FIELD(PixelMemoryDesc, data, 0, 8);
LUMIVANE_FIELD(PixelMemoryDesc, rowBits, 8, 4);
LUMIVANE_FIELD(PixelMemoryDesc, colBits, 12, 4);
LUMIVANE_FIELD(PixelMemoryDesc, bitOffset, 16, 4);
LUMIVANE_FIELD(PixelMemoryDesc, depth, 20, 4);

LUMIVANE_RECORD(PSPixelMap, 88, 8);
LUMIVANE_FIELD(PSPixelMap, version, 0, 4);
LUMIVANE_FIELD(PSPixelMap, bounds, 4, 16);
LUMIVANE_FIELD(PSPixelMap, imageMode, 20, 4);
LUMIVANE_FIELD(PSPixelMap, rowBytes, 24, 4);
LUMIVANE_FIELD(PSPixelMap, colBytes, 28, 4);
LUMIVANE_FIELD(PSPixelMap, planeBytes, 32, 4);
LUMIVANE_FIELD(PSPixelMap, baseAddr, 40, 8);
LUMIVANE_FIELD(PSPixelMap, mat, 48, 8);
LUMIVANE_FIELD(PSPixelMap, masks, 56, 8);
LUMIVANE_FIELD(PSPixelMap, maskPhaseRow, 64, 4);
LUMIVANE_FIELD(PSPixelMap, maskPhaseCol, 68, 4);
LUMIVANE_FIELD(PSPixelMap, pixelOverlays, 72, 8);
LUMIVANE_FIELD(PSPixelMap, colorManagementOptions, 80, 4);
LUMIVANE_FIELD(PSPixelMap, depth, 84, 2);

LUMIVANE_RECORD(PSPixelMask, 32, 8);
LUMIVANE_FIELD(PSPixelMask, next, 0, 8);
LUMIVANE_FIELD(PSPixelMask, maskData, 8, 8);
LUMIVANE_FIELD(PSPixelMask, rowBytes, 16, 4);
LUMIVANE_FIELD(PSPixelMask, colBytes, 20, 4);
LUMIVANE_FIELD(PSPixelMask, maskDescription, 24, 4);

LUMIVANE_RECORD(Point, 4, 2);
LUMIVANE_FIELD(Point, v, 0, 2);
LUMIVANE_FIELD(Point, h, 2, 2);

LUMIVANE_RECORD(Rect, 8, 2);
LUMIVANE_FIELD(Rect, top, 0, 2);
LUMIVANE_FIELD(Rect, left, 2, 2);
LUMIVANE_FIELD(Rect, bottom, 4, 2);
LUMIVANE_FIELD(Rect, right, 6, 2);

LUMIVANE_RECORD(VPoint, 8, 4);
LUMIVANE_FIELD(VPoint, v, 0, 4);
LUMIVANE_FIELD(VPoint, h, 4, 4);

LUMIVANE_RECORD(VRect, 16, 4);
LUMIVANE_FIELD(VRect, top, 0, 4);
LUMIVANE_FIELD(VRect, left, 4, 4);
LUMIVANE_FIELD(VRect, bottom, 8, 4);
LUMIVANE_FIELD(VRect, right, 12, 4);

#endif  // _WIN64
