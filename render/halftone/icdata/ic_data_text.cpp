// The tagged ic_data text: "<ic_data>", key lines in any order (comments
// "<!...>" among them), "</ic_data>". Any fault makes the whole text invalid.
#include <cstring>

#include "render/halftone/icdata/ic_data_keys.h"
#include "render/halftone/icdata/ic_text_cursor.h"
#include "render/halftone/icdata/load_ic_data.h"

namespace dithra {
namespace {

constexpr size_t kKeyMax = 40;

// A whole word equal to `name`, with whitespace before it.
bool ExpectWord(IcTextCursor& text, const char* name) {
  text.SkipSpace();
  char word[kKeyMax + 1];
  return text.ReadWord(word, kKeyMax) != 0 && std::strcmp(word, name) == 0;
}

// "</" name ">", whitespace allowed after "<", after "</" and before ">".
bool ExpectClose(IcTextCursor& text, const char* name) {
  text.SkipSpace();
  if (!text.Expect('<')) return false;
  text.SkipSpace();
  if (!text.Expect('/')) return false;
  if (!ExpectWord(text, name)) return false;
  text.SkipSpace();
  return text.Expect('>');
}

bool KeyLine(RankCalibration& cal, IcTextCursor& text) {
  char word[kKeyMax + 1];
  if (text.ReadWord(word, kKeyMax) == 0) return false;
  const IcKey* key = FindIcKey(word);
  if (!key) return false;
  text.SkipSpace();
  if (key->kind == IcKeyKind::kValue) {
    if (!text.Expect('=') || !key->handler(cal, text)) return false;
    text.SkipSpace();
    return text.Expect('>');
  }
  return text.Expect('>') && key->handler(cal, text) && ExpectClose(text, key->name);
}

}  // namespace

uint32_t ParseIcDataLut(RankCalibration& cal, const uint8_t* data, size_t size) {
  IcTextCursor text(data, size);
  text.SkipSpace();
  if (!text.Expect('<') || !ExpectWord(text, "ic_data")) return 0;
  text.SkipSpace();
  if (!text.Expect('>')) return 0;
  for (;;) {
    text.SkipSpace();
    if (!text.Expect('<')) return 0;
    text.SkipSpace();
    if (text.Expect('!')) {
      if (!text.SkipTo('>')) return 0;
      text.Advance(1);
      continue;
    }
    if (text.Expect('/')) break;
    if (!KeyLine(cal, text)) return 0;
  }
  if (!ExpectWord(text, "ic_data")) return 0;
  text.SkipSpace();
  return text.Expect('>') ? 1 : 0;
}

}  // namespace dithra
