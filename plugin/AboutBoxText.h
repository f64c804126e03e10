// What the about box says: the plug-in's name and version, the version of the
// libwebp it runs with, and the address of the WebP format's documentation.
#pragma once

#include <string>

#include "LumivaneVersion.h"

constexpr char kPluginName[] = LUMIVANE_PRODUCT_NAME;
constexpr char kPluginVersion[] = LUMIVANE_VERSION;

// The WebP format's RFC 9649 on the RFC Editor's site: the link button shows
// it as its caption and opens it through the host.
constexpr char kDocumentationUrl[] = "https://www.rfc-editor.org/rfc/rfc9649";

// The four lines of the about box's text, with the version of the libwebp
// actually linked (WebPGetDecoderVersion), which can differ from the one the
// plug-in was written against.
std::string AboutText();
