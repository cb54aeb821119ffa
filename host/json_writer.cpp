/*
 * Appends JSON directly to the caller's string as calls arrive. Scalars and opening brackets all
 * pass through BeforeValue, which either uses up the pending key or has Separate write any comma
 * due. Two bit masks indexed by depth serve as the stack of open levels, so nesting needs no
 * allocation.
 */
#include "host/json_writer.h"

#include <cassert>
#include <cstdio>

namespace merantok {

namespace {

// Length of the well-formed UTF-8 sequence at the front of text, 0 if none.
std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  // These bounds apply to the second byte alone. Narrowing them rejects overlong forms after E0
  // and F0, surrogates after ED, and values beyond U+10FFFF after F4.
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// Depth counts from 1, so level 64 uses bit 63. Depth 0 would shift by a negative count, so
// callers rule it out first.
std::uint64_t Bit(int depth) { return std::uint64_t{1} << (depth - 1); }

}  // namespace

void JsonString(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    const unsigned char c = static_cast<unsigned char>(text.front());
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else if (c >= 0x80) {
      const std::size_t length = Utf8Length(text);
      if (length == 0) {
        // Only the lead byte is dropped below, so E2 82 78 gives two replacements and then x.
        out += "\\ufffd";
      } else {
        out += text.substr(0, length);
        text.remove_prefix(length);
        continue;
      }
    } else {
      out += static_cast<char>(c);
    }
    text.remove_prefix(1);
  }
  out += '"';
}

bool TjsonWriter::InObject() const { return depth_ > 0 && (objects_ & Bit(depth_)) != 0; }

void TjsonWriter::Separate() {
  if (depth_ == 0) return;
  if (written_ & Bit(depth_)) out_ += ',';
  written_ |= Bit(depth_);
}

void TjsonWriter::BeforeValue() {
  // Key already wrote the comma, so the value after the colon must not add another.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  assert(!InObject() && "a member of an object needs its Key first");
  Separate();
}

TjsonWriter& TjsonWriter::Key(std::string_view name) {
  assert(InObject() && !after_key_ && "a Key belongs in an object, before its value");
  Separate();
  JsonString(out_, name);
  out_ += ':';
  after_key_ = true;
  return *this;
}

TjsonWriter& TjsonWriter::String(std::string_view text) {
  BeforeValue();
  JsonString(out_, text);
  return *this;
}

TjsonWriter& TjsonWriter::Number(std::string_view text) {
  BeforeValue();
  out_ += text;
  return *this;
}

TjsonWriter& TjsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
  return *this;
}

TjsonWriter& TjsonWriter::Null() {
  BeforeValue();
  out_ += "null";
  return *this;
}

TjsonWriter& TjsonWriter::Open(char bracket, bool object) {
  BeforeValue();
  assert(depth_ < kMaxDepth && "nested deeper than the writer follows");
  ++depth_;
  // Clears what an earlier sibling left at this depth; otherwise the second inner array of
  // [[1],[2]] would open with a comma.
  written_ &= ~Bit(depth_);
  if (object) {
    objects_ |= Bit(depth_);
  } else {
    objects_ &= ~Bit(depth_);
  }
  out_ += bracket;
  return *this;
}

TjsonWriter& TjsonWriter::Close(char bracket, bool object) {
  assert(depth_ > 0 && InObject() == object && !after_key_ &&
         "a close matches the open object or array, and no Key waits for its value");
  (void)object;
  // The parent's written bit was set when this level opened, so the next sibling gets its comma.
  --depth_;
  out_ += bracket;
  return *this;
}

}  // namespace merantok
