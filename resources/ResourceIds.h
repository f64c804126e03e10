// The ids of the module's dialog templates and of their controls, for
// Lumivane.rc and for the code that opens and drives the dialogs. Only macros:
// the resource compiler's preprocessor knows nothing else. OK and Cancel are
// Windows' own IDOK and IDCANCEL.
#pragma once

// The save options.
#define IDD_OPTIONS 16090
#define IDC_SETTINGS_LABEL 5
#define IDC_QUALITY_GROUP 10
#define IDC_QUALITY_SLIDER 11
#define IDC_QUALITY_BOX 12
#define IDC_LOSSY_LABEL 13
#define IDC_LOSSLESS_LABEL 14
#define IDC_COMPRESSION_GROUP 20
#define IDC_FASTEST_BUTTON 21
#define IDC_DEFAULT_BUTTON 22
#define IDC_SLOWEST_BUTTON 23
#define IDC_METADATA_GROUP 30
#define IDC_KEEP_EXIF_BOX 33
#define IDC_KEEP_XMP_BOX 34
#define IDC_KEEP_COLOR_PROFILE_BOX 35
#define IDC_LOOP_FOREVER_BOX 38
// The preview: its frame, the hidden area it is drawn into, the switch that
// carries the file size, and the frame navigation.
#define IDC_PREVIEW_GROUP 40
#define IDC_PREVIEW_AREA 41
#define IDC_PREVIEW_BOX 42
#define IDC_FRAME_LABEL 45
#define IDC_FRAME_SLIDER 46
#define IDC_FRAME_BOX 47
#define IDC_DURATION_LABEL 48

// The about box.
#define IDD_ABOUT 16091
#define IDC_ABOUT_TEXT 5
#define IDC_ABOUT_LINK 10
