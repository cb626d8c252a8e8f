/*
 * Turns a printer payload into a list of commands, each with a line of text, its offset and its
 * length. Splitter walks one buffer, reading by the outer or the remote-mode rules as remote_
 * says. SplitCommands gives it a whole payload, while CommandReader gives it the bytes still
 * pending and keeps the unread tail, the offset and the mode for the next call. While more input
 * may come, Run takes back a command that ends too near the end of the buffer, so that where the
 * payload is cut does not change the listing.
 */
#include "testing/harness/stream/command_splitter.h"

#include <cstdio>
#include <cstring>

namespace stream {
namespace {

constexpr uint8_t kEsc = 0x1B;

std::string HexBytes(const uint8_t* p, size_t n) {
  std::string s;
  char cell[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(cell, sizeof cell, i ? " %02X" : "%02X", p[i]);
    s += cell;
  }
  return s;
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
int32_t S16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// Bytes after a command that can still change how it reads: a run or a
// string of unknown bytes ends where the next recognised command begins, a
// stand-in band record (13 bytes) and the exit from packet mode (24 bytes)
// are recognised only whole.
constexpr size_t kLookahead = 32;

// Made for one pass over bytes it does not own. pos_ stays at the start of the command in hand
// until Emit moves it, and commands are appended to out_, so the caller clears the list if it
// wants a fresh one.
class Splitter {
 public:
  // `base` is the offset of data[0] in the payload; unless `final`, a
  // command that may read differently once more bytes come is left unread.
  Splitter(const uint8_t* data, size_t size, size_t base, bool remote, bool final, std::vector<Command>& out)
      : p_(data), size_(size), base_(base), final_(final), remote_(remote), out_(out) {}

  // False on a command that cannot be read (a reason in *error); else true,
  // having read up to consumed().
  bool Run(std::string* error) {
    while (pos_ < size_) {
      const size_t mark = pos_, emitted = out_.size();
      const bool wasRemote = remote_;
      bool ok = remote_ ? RemoteCommand() : OuterCommand();
      // A command that was read in full still waits if fewer than 32 bytes follow it: with 40
      // bytes in hand and a first command of 10, nothing is consumed yet.
      if (ok && !final_ && size_ - pos_ < kLookahead) short_ = true;
      // Tested before ok, because Short also returns false and a cut-off command is no error while
      // more may come. The command's text, its mode change and its bytes are undone together, to
      // be read again next time.
      if (short_) {
        pos_ = mark;
        remote_ = wasRemote;
        out_.resize(emitted);
        return true;
      }
      if (!ok) {
        if (error) *error = error_;
        return false;
      }
    }
    if (remote_ && final_) {
      if (error) *error = "the payload ends inside a remote-mode block";
      return false;
    }
    return true;
  }
  size_t consumed() const { return pos_; }
  bool remote() const { return remote_; }

 private:
  size_t left() const { return size_ - pos_; }
  const uint8_t* at() const { return p_ + pos_; }

  bool Fail(const std::string& why) {
    error_ = why + " at offset " + std::to_string(base_ + pos_);
    return false;
  }
  // A command cut off by the end of what is in hand: more may come.
  bool Short(const std::string& why) {
    if (!final_) short_ = true;
    return Fail(why);
  }
  // The text is built by the caller before pos_ moves, so its arguments may still use at(). A
  // handler that returned true without calling this would leave Run on the same command for ever.
  void Emit(const std::string& text, size_t length) {
    out_.push_back({text, base_ + pos_, length});
    pos_ += length;
  }

  bool RemoteCommand() {
    if (left() >= 4 && at()[0] == kEsc && at()[1] == 0 && at()[2] == 0 && at()[3] == 0) {
      remote_ = false;
      Emit("REMOTE END", 4);
      return true;
    }
    if (left() < 4) return Short("remote-mode command cut off");
    char a = static_cast<char>(at()[0]), b = static_cast<char>(at()[1]);
    if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z') return Fail("not a remote-mode command");
    size_t n = U16(at() + 2);
    if (left() < 4 + n) return Short(std::string("remote-mode command ") + a + b + " cut off");
    std::string text = std::string(1, a) + b;
    if (n) text += " " + HexBytes(at() + 4, n);
    Emit(text, 4 + n);
    return true;
  }

  bool OuterCommand() {
    const uint8_t c = at()[0];
    switch (c) {
      case 0x0C: Emit("FF", 1); return true;
      case 0x0A: Emit("LF", 1); return true;
      case 0x0D: Emit("CR", 1); return true;
      case kEsc: return EscapeCommand();
      default: break;
    }
    if (left() >= 13 && std::memcmp(at(), "FVW2", 4) == 0) {
      Emit("FVW2 first=" + std::to_string(S32(at() + 4)) + " count=" + std::to_string(S32(at() + 8)) +
               " blank=" + std::to_string(at()[12]),
           13);
      return true;
    }
    size_t run = 1;
    while (run < left() && at()[run] == c) ++run;
    // Even a single zero is listed as ZEROS, and Recognised ends a byte string at one, so padding
    // does not mix with unknown bytes.
    if (c == 0x00) {
      Emit("ZEROS " + std::to_string(run), run);
      return true;
    }
    // Shorter runs go into the byte string, as in BYTES 41 41 41 42; a long run that begins inside
    // such a string stays in it, since Recognised does not look for runs.
    if (run >= 4) {
      Emit("RUN " + HexBytes(at(), 1) + " x" + std::to_string(run), run);
      return true;
    }
    size_t n = 1;
    while (n < left() && !Recognised(at() + n, left() - n)) ++n;
    Emit("BYTES " + HexBytes(at(), n), n);
    return true;
  }

  // Names the starts that end a string of unknown bytes. A form added to OuterCommand needs its
  // start here too, or it would be swallowed when it follows such bytes.
  static bool Recognised(const uint8_t* q, size_t n) {
    return q[0] == kEsc || q[0] == 0x0C || q[0] == 0x0A || q[0] == 0x0D || q[0] == 0x00 ||
           (n >= 13 && std::memcmp(q, "FVW2", 4) == 0);
  }

  // An unknown second byte is not consumed with the ESC: ESC 00 00 lists as ESC and then ZEROS 2.
  bool EscapeCommand() {
    if (left() < 2) {
      Emit("ESC", 1);
      return true;
    }
    const uint8_t c = at()[1];
    switch (c) {
      case '@': Emit("ESC @", 2); return true;
      case 'U': return WithByte("ESC U");
      case 0x19: {
        if (left() < 3) return Short("ESC EM cut off");
        Emit(std::string("ESC EM \"") + static_cast<char>(at()[2]) + "\"", 3);
        return true;
      }
      case 'r': {
        if (left() < 3) return Short("ESC r cut off");
        Emit(at()[2] == 0 ? "ESC r" : "ESC r " + std::to_string(at()[2]), 3);
        return true;
      }
      case '+': return WithByte("ESC +");
      case '(': return ParenCommand();
      case 'i': return RasterCommand();
      case '$':
      case '\\': {
        if (left() < 4) return Short(std::string("ESC ") + static_cast<char>(c) + " cut off");
        // FE FF is 65534 as an absolute position but -2 as a relative move.
        const int32_t x = c == '$' ? static_cast<int32_t>(U16(at() + 2)) : S16(at() + 2);
        Emit(std::string("ESC ") + static_cast<char>(c) + " " + std::to_string(x), 4);
        return true;
      }
      case 0x01: {
        static const char kRest[] = "@ZRW 1284.4\n@ZRW     \n";
        const size_t restLength = sizeof kRest - 1;
        if (left() >= 2 + restLength && std::memcmp(at() + 2, kRest, restLength) == 0) {
          Emit("EXIT PACKET MODE", 2 + restLength);
          return true;
        }
        break;
      }
      default: break;
    }
    // A lone ESC (the padding after a job start without markers).
    Emit("ESC", 1);
    return true;
  }

  // A raster header and its rows, as one command: "ESC i <colour code>
  // <compression> <bits per dot> <bytes per row> <rows>". Compression 1
  // rows are PackBits runs, each row ending where its bytes are filled.
  bool RasterCommand() {
    if (left() < 9) return Short("ESC i cut off");
    const uint8_t* h = at();
    const bool packed = h[3] == 1;
    const size_t rowBytes = U16(h + 5), rows = U16(h + 7);
    size_t n = 9;
    for (size_t r = 0; r < rows; ++r) {
      if (!packed) {
        if (size_ - pos_ - n < rowBytes) return Short("ESC i rows cut off");
        n += rowBytes;
        continue;
      }
      size_t filled = 0;
      while (filled < rowBytes) {
        if (size_ - pos_ - n < 1) return Short("ESC i rows cut off");
        const int8_t code = static_cast<int8_t>(h[n++]);
        if (code == -128) continue;
        const size_t data = code >= 0 ? static_cast<size_t>(code) + 1 : 1;
        if (size_ - pos_ - n < data) return Short("ESC i rows cut off");
        filled += code >= 0 ? data : static_cast<size_t>(1 - code);
        n += data;
      }
      // Fail and not Short: a run that spills past the row cannot be mended by more bytes.
      if (filled != rowBytes) return Fail("ESC i packed row longer than its header says");
    }
    // Only the header is put into words, while the length covers the rows too: a raw raster of 1
    // byte by 2 rows is 11 bytes long.
    Emit("ESC i " + std::to_string(h[2]) + " " + std::to_string(h[3]) + " " + std::to_string(h[4]) + " " +
             std::to_string(rowBytes) + " " + std::to_string(rows),
         n);
    return true;
  }

  bool WithByte(const char* name) {
    if (left() < 3) return Short(std::string(name) + " cut off");
    Emit(std::string(name) + " " + std::to_string(at()[2]), 3);
    return true;
  }

  // The length field lets an unknown letter be stepped over. Each case reads q only after matching
  // n, and a form that matches none leaves text empty.
  bool ParenCommand() {
    if (left() < 5) return Short("ESC ( cut off");
    const char letter = static_cast<char>(at()[2]);
    const size_t n = U16(at() + 3);
    if (left() < 5 + n) return Short(std::string("ESC ( ") + letter + " cut off");
    const uint8_t* q = at() + 5;
    std::string name = std::string("ESC ( ") + letter;
    std::string text;
    switch (letter) {
      case 'U':
        if (n == 1) text = name + " " + std::to_string(q[0]);
        if (n == 5) text = name + " " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " +
                           std::to_string(q[2]) + " " + std::to_string(U16(q + 3));
        break;
      case 'i':
        if (n == 1) text = name + " " + std::to_string(q[0]);
        if (n == 3) text = name + " " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + std::to_string(q[2]);
        break;
      case 'e':
      case 'K':
        if (n == 2 && q[0] == 0) text = name + " " + std::to_string(q[1]);
        break;
      case 'C':
        if (n == 2) text = name + " short " + std::to_string(U16(q));
        if (n == 4) text = name + " long " + std::to_string(U32(q));
        break;
      case 'c':
        if (n == 4) text = name + " short " + std::to_string(S16(q)) + " " + std::to_string(S16(q + 2));
        if (n == 8) text = name + " long " + std::to_string(S32(q)) + " " + std::to_string(S32(q + 4));
        break;
      case 'S':
        if (n == 8) text = name + " " + std::to_string(U32(q)) + " " + std::to_string(U32(q + 4));
        break;
      case 'v':
        if (n == 2) text = name + " " + std::to_string(U16(q));
        break;
      case 'G':
        if (n == 1 && q[0] == 1) text = name;
        break;
      case 's':
      case 'j':
        if (n == 1) text = name + " " + std::to_string(q[0]);
        break;
      case 'R':
        if (n == 8 && std::memcmp(q, "\0REMOTE1", 8) == 0) {
          // Takes effect from the next command; Run puts the old mode back if this command is
          // taken back.
          remote_ = true;
          text = "REMOTE1";
        } else if (n == 3 && std::memcmp(q, "\0P3", 3) == 0) {
          text = "P3";
        }
        break;
      default:
        break;
    }
    // A v command with the four bytes 05 00 00 00, for one, lists as ESC ( v ? 05 00 00 00.
    if (text.empty()) text = name + " ?" + (n ? " " + HexBytes(q, n) : std::string());
    Emit(text, 5 + n);
    return true;
  }

  const uint8_t* p_;
  size_t size_;
  size_t base_;
  bool final_;
  size_t pos_ = 0;
  bool remote_;
  bool short_ = false;
  std::string error_;
  std::vector<Command>& out_;
};

}  // namespace

// On failure `out` still holds the commands before the bad one, which ListCommands shows ahead of
// its ERROR line.
bool SplitCommands(const uint8_t* data, size_t size, std::vector<Command>& out, std::string* error) {
  out.clear();
  if (!data) size = 0;
  return Splitter(data, size, 0, false, true, out).Run(error);
}

// Commands near the end of a piece appear in the list only with a later call, so the list is
// complete only after Finish.
bool CommandReader::Feed(const uint8_t* data, size_t size) {
  if (broken_) return false;
  if (!data) size = 0;
  pending_.insert(pending_.end(), data, data + size);
  return Read(false);
}

bool CommandReader::Finish() { return !broken_ && Read(true); }

bool CommandReader::Read(bool final) {
  Splitter splitter(pending_.data(), pending_.size(), base_, remote_, final, commands_);
  if (!splitter.Run(&error_)) {
    // A failure drops nothing from pending_, so broken_ has to stop later calls from reading the
    // same bytes into commands_ again.
    broken_ = true;
    return false;
  }
  remote_ = splitter.remote();
  // base_ grows by what is erased, which keeps offsets counted from the start of the payload.
  base_ += splitter.consumed();
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(splitter.consumed()));
  return true;
}

std::string CommandListing(const std::vector<Command>& commands) {
  std::string s;
  for (const Command& c : commands) s += c.text + "\n";
  return s;
}

std::string ListCommands(const std::vector<uint8_t>& payload) {
  std::vector<Command> commands;
  std::string error;
  bool ok = SplitCommands(payload.data(), payload.size(), commands, &error);
  std::string s = CommandListing(commands);
  if (!ok) s += "ERROR " + error + "\n";
  return s;
}

}  // namespace stream
