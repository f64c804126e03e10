/*
 * Turns little-endian resource bytes into the terminology and dialog structures that tests
 * compare. Each decoder moves one Reader from front to back, so the order of its statements is the
 * layout of the data and must not change. A failed read is remembered, which lets the decoders
 * read a group of fields and check once afterwards. Arrays are sized from a stored count and then
 * filled in place, so after a false return the output may be partly filled.
 */
#include "tests/resources/ResourceDecoding.h"

namespace {

// A cursor over little-endian resource bytes that fails, once and for good,
// as soon as a read would pass the end.
class Reader {
 public:
  // The bytes are borrowed and must outlive the reader.
  Reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

  bool ok() const { return ok_; }
  size_t offset() const { return at_; }
  size_t left() const { return size_ - at_; }

  // Take has already moved the cursor, so the byte just taken lies behind it.
  uint8_t U8() { return Take(1) ? bytes_[at_ - 1] : 0; }
  uint16_t U16() { return Take(2) ? uint16_t(bytes_[at_ - 2] | bytes_[at_ - 1] << 8) : 0; }
  uint32_t U32() {
    // The low half is read in a statement of its own because the operands of | have no fixed order
    // of evaluation.
    const uint32_t low = U16();
    return low | uint32_t(U16()) << 16;
  }

  // A length byte, then that many characters with no terminator. After a failed length read, the
  // zero length is still refused by Take, so the result is empty.
  std::string Pascal() {
    const uint8_t length = U8();
    if (!Take(length)) return "";
    return std::string(reinterpret_cast<const char*>(bytes_ + at_ - length), length);
  }

  // A zero-terminated UTF-16 text of units below 0x80.
  std::string Wide() {
    std::string text;
    for (uint16_t unit = U16(); ok_ && unit != 0; unit = U16()) {
      // Clearing the flag makes the next U16 return 0, which ends the loop.
      if (unit >= 0x80) ok_ = false;
      text += char(unit);
    }
    return text;
  }

  // A name or an ordinal (0xFFFF, then the number); ordinals come back as
  // "#number", none as the empty text.
  std::string NameOrOrdinal() {
    // Peeking leaves the first unit in place for Wide when it is text. The units 0xFFFF, 0x0080
    // give "#128".
    if (Peek16() == 0xFFFF) {
      U16();
      return "#" + std::to_string(U16());
    }
    return Wide();
  }

  // Alignment counts from the start of the resource, not from a memory address: offset 30 moves to
  // 32. Without the ok_ test a failed reader, which no longer advances, would loop forever.
  void AlignTo4() {
    while (ok_ && at_ % 4 != 0) U8();
  }

  void Skip(size_t count) { Take(count); }

 private:
  bool Take(size_t count) {
    // The cursor never exceeds the size, so the subtraction cannot wrap, whereas adding a huge
    // count to the cursor could.
    if (!ok_ || count > size_ - at_) {
      ok_ = false;
      return false;
    }
    at_ += count;
    return true;
  }
  uint16_t Peek16() const { return left() >= 2 ? uint16_t(bytes_[at_] | bytes_[at_ + 1] << 8) : 0; }

  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
  bool ok_ = true;
};

// Compares the text form that NameOrOrdinal produces, so 128 arrives as "#128".
ControlClass ClassOf(const std::string& name) {
  if (name == "#128") return ControlClass::kButton;
  if (name == "#129") return ControlClass::kEdit;
  if (name == "#130") return ControlClass::kStatic;
  if (name == "msctls_trackbar32") return ControlClass::kTrackbar;
  return ControlClass::kOther;
}

}  // namespace

bool DecodeTerminology(const uint8_t* bytes, size_t size, Terminology* terminology) {
  Reader in(bytes, size);
  terminology->format = in.U16();
  terminology->major_version = in.U8();
  terminology->minor_version = in.U8();
  terminology->language = in.U16();
  terminology->script = in.U16();
  // A failed count reads as 0, which skips the loop and leaves the failure to the final check.
  terminology->suites.assign(in.U16(), {});
  for (TerminologySuite& suite : terminology->suites) {
    suite.name = in.Pascal();
    suite.description = in.Pascal();
    suite.code = in.U32();
    suite.level = in.U16();
    suite.version = in.U16();
    suite.event_count = in.U16();
    // Event records would follow here; going on would take their bytes for classes.
    if (suite.event_count != 0 || !in.ok()) return false;
    suite.classes.assign(in.U16(), {});
    for (TerminologyClass& cls : suite.classes) {
      cls.name = in.Pascal();
      cls.code = in.U32();
      cls.description = in.Pascal();
      cls.properties.assign(in.U16(), {});
      for (TerminologyProperty& property : cls.properties) {
        property.name = in.Pascal();
        property.code = in.U32();
        property.type = in.U32();
        property.description = in.Pascal();
        property.flags = in.U16();
        // Stops at the first short property instead of running through up to 65535 empty ones.
        if (!in.ok()) return false;
      }
      cls.element_count = in.U16();
      if (cls.element_count != 0 || !in.ok()) return false;
    }
    suite.comparison_count = in.U16();
    suite.enumeration_count = in.U16();
    if (suite.comparison_count != 0 || suite.enumeration_count != 0) return false;
  }
  return in.ok() && in.left() == 0;
}

bool DecodeDialogTemplate(const uint8_t* bytes, size_t size, DialogTemplate* dialog) {
  Reader in(bytes, size);
  // A plain template starts with its style, so these four bytes tell the two layouts apart. They
  // also put style and extended style in opposite orders.
  dialog->extended =
      size >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFF;
  if (dialog->extended) {
    in.Skip(4);
    dialog->help_id = in.U32();
    dialog->ex_style = in.U32();
    dialog->style = in.U32();
  } else {
    dialog->help_id = 0;
    dialog->style = in.U32();
    dialog->ex_style = in.U32();
  }
  // The count comes before the position, but the controls follow the font, so it is kept until
  // then.
  const uint16_t count = in.U16();
  dialog->x = int16_t(in.U16());
  dialog->y = int16_t(in.U16());
  dialog->cx = int16_t(in.U16());
  dialog->cy = int16_t(in.U16());
  dialog->menu = in.NameOrOrdinal();
  dialog->window_class = in.NameOrOrdinal();
  dialog->caption = in.Wide();
  // Cleared first because a template without a font, or a plain one, does not supply all of these.
  dialog->point_size = dialog->weight = 0;
  dialog->italic = dialog->charset = 0;
  constexpr uint32_t kSetFont = 0x40;  // DS_SETFONT: a font description follows
  if (dialog->style & kSetFont) {
    dialog->point_size = in.U16();
    if (dialog->extended) {
      dialog->weight = in.U16();
      dialog->italic = in.U8();
      dialog->charset = in.U8();
    }
    dialog->typeface = in.Wide();
  }
  dialog->controls.assign(count, {});
  for (DialogControl& control : dialog->controls) {
    // Each control starts on a four-byte boundary, whatever length the preceding text or creation
    // data had.
    in.AlignTo4();
    if (dialog->extended) {
      control.help_id = in.U32();
      control.ex_style = in.U32();
      control.style = in.U32();
    } else {
      control.help_id = 0;
      control.style = in.U32();
      control.ex_style = in.U32();
    }
    control.x = int16_t(in.U16());
    control.y = int16_t(in.U16());
    control.cx = int16_t(in.U16());
    control.cy = int16_t(in.U16());
    // The identifier takes four bytes in an extended template and two in a plain one. Only the low
    // 16 bits are kept, so 0xFFFFFFFF becomes 65535.
    control.id = uint16_t(dialog->extended ? in.U32() : in.U16());
    control.control_class = ClassOf(in.NameOrOrdinal());
    control.text = in.NameOrOrdinal();
    control.creation_data_size = in.U16();
    in.Skip(control.creation_data_size);
  }
  // Up to three trailing bytes count as padding, whatever their values; four are refused.
  return in.ok() && in.left() < 4;
}
