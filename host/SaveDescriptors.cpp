/*
 * Implements the descriptor procs a plug-in calls to read and write keyed values, and the
 * conversion between entry lists and host handles. Opening a read token copies the handle's
 * entries into it; getKeyProc then steps through them, and the value procs fetch from the entry it
 * yielded last. A write token gathers entries until closing packs them into a new handle. Open
 * tokens sit in two sets shared by the whole process, which the procs consult before using a token
 * and CheckClosed empties after reporting leftovers.
 */
#include "host/SaveDescriptors.h"

#include <cstring>
#include <memory>
#include <set>

#include "host/SimulatedHost.h"
#include "host/UnexpectedRoutine.h"
#include "interface/HostKeys.h"

// The host's read and write tokens.
struct HostReadDescriptor {
  // A copy taken at open, so the token does not depend on the handle afterwards.
  std::vector<DescriptorEntry> entries;
  size_t next = 0;  // the entry after the one getKeyProc yielded last
};

struct HostWriteDescriptor {
  std::vector<DescriptorEntry> entries;
};

namespace {

// The sets own the tokens and the plug-in holds bare pointers; being in the set is what makes a
// token open.
std::set<std::unique_ptr<HostReadDescriptor>> open_read_tokens;
std::set<std::unique_ptr<HostWriteDescriptor>> open_write_tokens;

// Compares addresses and never dereferences `token`, so a closed or foreign pointer can be tested
// too.
template <typename Token>
bool IsOpen(const std::set<std::unique_ptr<Token>>& tokens, const Token* token) {
  for (const auto& open : tokens) {
    if (open.get() == token) return true;
  }
  return false;
}

// Erasing destroys the token, so the caller must not touch it afterwards.
template <typename Token>
void Close(std::set<std::unique_ptr<Token>>* tokens, const Token* token) {
  for (auto it = tokens->begin(); it != tokens->end(); ++it) {
    if (it->get() == token) {
      tokens->erase(it);
      return;
    }
  }
}

SimulatedHost* HostFor(const char* who) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host != nullptr) host->RequireInCall(who);
  return host;
}

PIReadDescriptor OpenRead(PIDescriptorHandle descriptor, DescriptorKeyID*) {
  SimulatedHost* host = HostFor("openReadDescriptorProc");
  if (host == nullptr) return nullptr;
  int32_t error = 0;
  // The proc returns a pointer and has no way to pass the code on, so a failure here shows as
  // null.
  if (host->TakeCall(HostCall::kDescriptorOpenRead, &error)) return nullptr;
  if (!host->handles().Check(descriptor, "openReadDescriptorProc")) return nullptr;
  auto token = std::make_unique<HostReadDescriptor>();
  token->entries = DescriptorEntries(*host, descriptor);
  HostReadDescriptor* raw = token.get();
  open_read_tokens.insert(std::move(token));
  return raw;
}

OSErr CloseRead(PIReadDescriptor token) {
  SimulatedHost* host = HostFor("closeReadDescriptorProc");
  if (host == nullptr) return errPlugInHostInsufficient;
  if (!IsOpen(open_read_tokens, token)) {
    host->violations().Add("closeReadDescriptorProc with a token that is not open");
    return paramErr;
  }
  // Closed before TakeCall can fail the call, so a close that reports an error still leaves no
  // token for CheckClosed to count.
  Close(&open_read_tokens, token);
  int32_t error = 0;
  if (host->TakeCall(HostCall::kDescriptorCloseRead, &error)) return OSErr(error);
  return noErr;
}

Boolean GetKey(PIReadDescriptor token, DescriptorKeyID* key, DescType* type, int32_t* flags) {
  SimulatedHost* host = HostFor("getKeyProc");
  if (host == nullptr) return false;
  if (!IsOpen(open_read_tokens, token) || key == nullptr) {
    host->violations().Add("getKeyProc with a token that is not open or no key");
    return false;
  }
  // Running out of entries is the normal end of the plug-in's loop, not a violation; an empty
  // descriptor ends at the first call.
  if (token->next >= token->entries.size()) return false;
  // The index moves past the entry handed out: the first call yields entry 0 and leaves `next` at
  // 1, so GetValue finds the same entry at `next - 1`.
  const DescriptorEntry& entry = token->entries[token->next++];
  *key = entry.key;
  if (type != nullptr) *type = entry.type;
  if (flags != nullptr) *flags = 0;
  return true;
}

// The value of the key getKeyProc yielded last, which must be of `type`.
OSErr GetValue(PIReadDescriptor token, DescType type, const char* who, int32_t* value) {
  SimulatedHost* host = HostFor(who);
  if (host == nullptr) return errPlugInHostInsufficient;
  // `next` is 0 until a key was yielded, and `next - 1` would then wrap around to a huge index.
  if (!IsOpen(open_read_tokens, token) || value == nullptr || token->next == 0) {
    host->violations().Add(std::string(who) + " without an open token, a key or a destination");
    return paramErr;
  }
  int32_t error = 0;
  if (host->TakeCall(HostCall::kDescriptorGetValue, &error, who)) return OSErr(error);
  const DescriptorEntry& entry = token->entries[token->next - 1];
  // A getter of the wrong type fails without a violation and leaves `next` alone, so the plug-in
  // can still fetch this key with the right one.
  if (entry.type != type) return paramErr;
  *value = entry.value;
  return noErr;
}

OSErr GetInteger(PIReadDescriptor token, int32_t* value) {
  return GetValue(token, kDescTypeInteger, "getIntegerProc", value);
}

OSErr GetBoolean(PIReadDescriptor token, Boolean* value) {
  // GetValue writes a whole int32_t, so it fills a local of that type and the result is narrowed
  // afterwards.
  int32_t fetched = 0;
  const OSErr error = GetValue(token, kDescTypeBoolean, "getBooleanProc", &fetched);
  if (error == noErr && value != nullptr) *value = static_cast<Boolean>(fetched);
  return error;
}

PIWriteDescriptor OpenWrite() {
  SimulatedHost* host = HostFor("openWriteDescriptorProc");
  if (host == nullptr) return nullptr;
  int32_t error = 0;
  if (host->TakeCall(HostCall::kDescriptorOpenWrite, &error)) return nullptr;
  auto token = std::make_unique<HostWriteDescriptor>();
  HostWriteDescriptor* raw = token.get();
  open_write_tokens.insert(std::move(token));
  return raw;
}

OSErr Put(PIWriteDescriptor token, DescriptorKeyID key, DescType type, int32_t value,
          const char* who) {
  SimulatedHost* host = HostFor(who);
  if (host == nullptr) return errPlugInHostInsufficient;
  if (!IsOpen(open_write_tokens, token)) {
    host->violations().Add(std::string(who) + " with a token that is not open");
    return paramErr;
  }
  int32_t error = 0;
  if (host->TakeCall(HostCall::kDescriptorPut, &error, who)) return OSErr(error);
  // Appended without looking for the same key: a key put twice is kept twice, in the order of the
  // calls.
  token->entries.push_back(DescriptorEntry{key, type, value});
  return noErr;
}

OSErr PutInteger(PIWriteDescriptor token, DescriptorKeyID key, int32_t value) {
  return Put(token, key, kDescTypeInteger, value, "putIntegerProc");
}

OSErr PutBoolean(PIWriteDescriptor token, DescriptorKeyID key, Boolean value) {
  return Put(token, key, kDescTypeBoolean, value, "putBooleanProc");
}

// The new descriptor is the plug-in's until the host takes it back from the
// parameters after the sequence.
OSErr CloseWrite(PIWriteDescriptor token, PIDescriptorHandle* descriptor) {
  SimulatedHost* host = HostFor("closeWriteDescriptorProc");
  if (host == nullptr) return errPlugInHostInsufficient;
  if (!IsOpen(open_write_tokens, token) || descriptor == nullptr) {
    host->violations().Add("closeWriteDescriptorProc with a token that is not open");
    return paramErr;
  }
  // Copied out first, because Close destroys the token and its entries with it.
  const std::vector<DescriptorEntry> entries = token->entries;
  Close(&open_write_tokens, token);
  *descriptor = nullptr;
  int32_t error = 0;
  if (host->TakeCall(HostCall::kDescriptorCloseWrite, &error)) return OSErr(error);
  *descriptor = MakeDescriptorHandle(*host, entries);
  return noErr;
}

using Read = ReadDescriptorProcs;
// The initializers are matched to the struct's members by position, so each proc must stay in its
// slot; the macro fills those the host does not implement.
const ReadDescriptorProcs kReadProcs = {
    kCurrentReadDescriptorProcsVersion,
    kCurrentReadDescriptorProcsCount,
    OpenRead,
    CloseRead,
    GetKey,
    GetInteger,
    LUMIVANE_UNEXPECTED(Read, getFloatProc),
    LUMIVANE_UNEXPECTED(Read, getUnitFloatProc),
    GetBoolean,
    LUMIVANE_UNEXPECTED(Read, getTextProc),
    LUMIVANE_UNEXPECTED(Read, getAliasProc),
    LUMIVANE_UNEXPECTED(Read, getEnumeratedProc),
    LUMIVANE_UNEXPECTED(Read, getClassProc),
    LUMIVANE_UNEXPECTED(Read, getSimpleReferenceProc),
    LUMIVANE_UNEXPECTED(Read, getObjectProc),
    LUMIVANE_UNEXPECTED(Read, getCountProc),
    LUMIVANE_UNEXPECTED(Read, getStringProc),
    LUMIVANE_UNEXPECTED(Read, getPinnedIntegerProc),
    LUMIVANE_UNEXPECTED(Read, getPinnedFloatProc),
    LUMIVANE_UNEXPECTED(Read, getPinnedUnitFloatProc),
};

using Write = WriteDescriptorProcs;
// Positional like the read table: PutBoolean, for instance, has to follow the two float slots.
const WriteDescriptorProcs kWriteProcs = {
    kCurrentWriteDescriptorProcsVersion,
    kCurrentWriteDescriptorProcsCount,
    OpenWrite,
    CloseWrite,
    PutInteger,
    LUMIVANE_UNEXPECTED(Write, putFloatProc),
    LUMIVANE_UNEXPECTED(Write, putUnitFloatProc),
    PutBoolean,
    LUMIVANE_UNEXPECTED(Write, putTextProc),
    LUMIVANE_UNEXPECTED(Write, putAliasProc),
    LUMIVANE_UNEXPECTED(Write, putEnumeratedProc),
    LUMIVANE_UNEXPECTED(Write, putClassProc),
    LUMIVANE_UNEXPECTED(Write, putSimpleReferenceProc),
    LUMIVANE_UNEXPECTED(Write, putObjectProc),
    LUMIVANE_UNEXPECTED(Write, putCountProc),
    LUMIVANE_UNEXPECTED(Write, putStringProc),
    LUMIVANE_UNEXPECTED(Write, putScopedClassProc),
    LUMIVANE_UNEXPECTED(Write, putScopedObjectProc),
};

}  // namespace

// The handle holds the entries as raw memory, which DescriptorEntries copies back, so
// DescriptorEntry must stay trivially copyable. It is created as the plug-in's; the save sequence
// adopts it before disposing of it.
Handle MakeDescriptorHandle(SimulatedHost& host, const std::vector<DescriptorEntry>& entries) {
  std::string bytes(entries.size() * sizeof(DescriptorEntry), '\0');
  if (!entries.empty()) std::memcpy(&bytes[0], entries.data(), bytes.size());
  return host.handles().NewWithBytes(bytes.data(), bytes.size(), HandleHolder::kPlugin);
}

std::vector<DescriptorEntry> DescriptorEntries(SimulatedHost& host, Handle descriptor) {
  const std::string bytes = host.handles().Bytes(descriptor);
  // The division rounds down, so trailing bytes short of a whole entry are dropped and the copy
  // stays within `bytes`.
  std::vector<DescriptorEntry> entries(bytes.size() / sizeof(DescriptorEntry));
  if (!entries.empty())
    std::memcpy(entries.data(), bytes.data(), entries.size() * sizeof(DescriptorEntry));
  return entries;
}

// The tables are copied from the constants, so cutting one short affects this object alone. The
// parameters point into the object itself, which therefore has to outlive their use by the record.
SaveDescriptorParameters::SaveDescriptorParameters()
    : read_procs_(kReadProcs), write_procs_(kWriteProcs) {
  parameters_.descriptorParametersVersion = kCurrentDescriptorParametersVersion;
  parameters_.playInfo = plugInDialogDisplay;
  parameters_.readDescriptorProcs = &read_procs_;
  parameters_.writeDescriptorProcs = &write_procs_;
}

// Adds one violation per kind of token, carrying the count: three read tokens left open give a
// single message.
void SaveDescriptorParameters::CheckClosed(SimulatedHost& host) {
  if (!open_read_tokens.empty()) {
    host.violations().Add(std::to_string(open_read_tokens.size()) +
                          " read descriptor token(s) never closed");
  }
  if (!open_write_tokens.empty()) {
    host.violations().Add(std::to_string(open_write_tokens.size()) +
                          " write descriptor token(s) never closed");
  }
  // Emptied after reporting, so that leftovers of one save are not charged to the next.
  open_read_tokens.clear();
  open_write_tokens.clear();
}

// Booleans are stored as 0 or 1, so default settings give the values 75, 1, 0, 0, 0, 1.
std::vector<DescriptorEntry> SaveSettingsDescriptor(const ActionSaveSettings& settings) {
  return {{kKeyQuality, kDescTypeInteger, settings.quality},
          {kKeyCompression, kDescTypeInteger, settings.compression},
          {kKeyKeepExif, kDescTypeBoolean, settings.keep_exif},
          {kKeyKeepXmp, kDescTypeBoolean, settings.keep_xmp},
          {kKeyKeepColorProfile, kDescTypeBoolean, settings.keep_color_profile},
          {kKeyLoopForever, kDescTypeBoolean, settings.loop_forever}};
}

std::string DescribeEntries(const std::vector<DescriptorEntry>& entries) {
  std::string text;
  for (const DescriptorEntry& entry : entries) {
    if (!text.empty()) text += ", ";
    text += '\'';
    // Takes the key's bytes from the highest down, the cast keeping the low 8 bits of each shift:
    // 0x77727471 prints as wrtq.
    for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>(entry.key >> shift);
    text += "' " + std::to_string(entry.value);
  }
  return text;
}
