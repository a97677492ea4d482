// The reply reader fed the bytes of the input: the line carries seven data bits, so an input
// byte of 0x80 or more stands for a read that brought nothing. The low bit of the first byte
// picks the card-data frame. After the input, the line stays silent. The reader is given up at
// the 20th empty read and ends at the first empty read after it; bytes between are dropped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "cardwriter/protocol.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// `part` appears in `whole` in order, possibly with gaps.
bool isSubsequence(const QByteArray& part, const QByteArray& whole) {
  qsizetype at = 0;
  for (char byte : part) {
    at = whole.indexOf(byte, at);
    if (at < 0) return false;
    ++at;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ReplyFrame frame = (data[0] & 1) ? ReplyFrame::CardData : ReplyFrame::Plain;
  ReplyReader reader(frame);
  QByteArray received;  // the bytes before the 20th empty read
  int emptyReads = 0;
  bool quietAfterGivingUp = false;  // the read that ended it brought nothing, after the 20th
  bool done = false;
  for (std::size_t i = 1; !done; ++i) {
    if (i >= size || data[i] >= 0x80) {
      quietAfterGivingUp = emptyReads >= ReplyReader::kMaxEmptyReads;
      ++emptyReads;
      done = reader.miss();
    } else {
      if (emptyReads < ReplyReader::kMaxEmptyReads) received.append(static_cast<char>(data[i]));
      done = reader.take(static_cast<char>(data[i]));
    }
  }

  const QByteArray reply = reader.result();
  if (emptyReads > ReplyReader::kMaxEmptyReads) {
    // Given up at the 20th, and ended by the first quiet read after it.
    require(reply == kErrTimeOut && quietAfterGivingUp);
    return 0;
  }
  require(reply != kErrTimeOut);
  require(!reply.isEmpty() && reply.size() <= ReplyReader::kMaxReply);
  require(reply.endsWith(kCr) || reply.size() == ReplyReader::kMaxReply);
  require(isSubsequence(reply, received));
  require(reply.size() < 2 || reply[1] != kAck || reply[0] != kAck);
  // A CR inside the reply can only be a card-data frame's block check, right after its ETX.
  for (qsizetype i = 0; i + 1 < reply.size(); ++i) {
    if (reply[i] != kCr) continue;
    require(frame == ReplyFrame::CardData && reply[0] == kStx && i >= 2 && reply[i - 1] == kEtx &&
            reply.indexOf(kEtx, 1) == i - 1);
  }
  return 0;
}
