// The channel class against the simulated printer: selection by channel id
// and wanted mode bits, opening and closing, and the status reply.
#include <gtest/gtest.h>

#include <vector>

#include "monitor/core/bidi/duo_api_channel.h"
#include "testing/harness/pellark/duo_test_support.h"

namespace pellark {
namespace {

using test_duo::Printer;
using test_duo::SimulatedPrinter;
using test_duo::TestLibrarySource;

// Each row gets its own simulated printer and a channel object built with id 0 and mode 0, so
// nothing is selected before SelectChannel runs. Its result is 1 for a match, 0 when no offered
// channel fits and -1 when the printer lists no channels.
TEST(DuoChannel, SelectionByIdAndWantedMode) {
  using Channels = std::vector<std::pair<uint32_t, uint16_t>>;
  // A channel fits only if its mode holds every wanted bit: 0x0007 holds 0x0004, while 0x0001
  // holds just one of the two bits in 0x0003 and is refused. The selected mode is the whole
  // offered mode, so wanting 0x0004 from the network channel yields 0x8004.
  struct Row {
    const char* name;
    Channels channels;
    uint32_t channel;
    uint16_t wanted;
    int result;
    uint32_t selChannel;
    uint16_t selMode;
  } rows[] = {
      {"offered with the wanted bit", {{0x10000005, 0x0007}}, 0x10000005, 0x0004, 1, 0x10000005, 0x0007},
      {"offered without the wanted bit", {{0x10000003, 0x0003}}, 0x10000003, 0x0004, 0, 0, 0},
      {"all wanted bits needed", {{0x10000005, 0x0001}}, 0x10000005, 0x0003, 0, 0, 0},
      {"first entry of an id decides", {{0x10000005, 0x0003}, {0x10000005, 0x0007}}, 0x10000005, 0x0004, 0, 0, 0},
      {"not offered", {{0x10000005, 0x0007}}, 0x02000001, 0x0004, 0, 0, 0},
      {"network channel", {{0x10000005, 0x0003}, {0x00000004, 0x8004}}, 0x00000004, 0x0004, 1, 0x00000004, 0x8004},
      {"channel 0 is never selected", {{0x10000005, 0x0007}}, 0, 0x0004, 0, 0, 0},
      {"no channels at all", {}, 0x10000005, 0x0004, -1, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    sim::Scenario scenario = Printer();
    scenario.channels = r.channels;
    SimulatedPrinter sim(scenario);
    auto base = sim.MakeBase();
    CDuoApiChannel ch(kDuoNameIsPrinter, L"PrinterA", 0, 0, base.get());
    EXPECT_EQ(ch.SelectChannel(r.channel, r.wanted), r.result);
    EXPECT_EQ(ch.IsSelected(), r.result == 1);
    EXPECT_EQ(ch.GetSelChannel(), r.selChannel);
    EXPECT_EQ(ch.GetSelMode(), r.selMode);
  }
}

TEST(DuoChannel, OpenCloseAndTheStatusReply) {
  SimulatedPrinter sim(Printer());
  auto base = sim.MakeBase();
  {
    // The constructor already selects by the id and mode it is given, so OpenChannel can follow
    // without a call to SelectChannel.
    CDuoApiChannel ch(kDuoNameIsPrinter, L"PrinterA", 0x10000005, kModeStatus, base.get());
    EXPECT_TRUE(ch.IsSelected());
    EXPECT_FALSE(ch.IsOpened());
    EXPECT_EQ(ch.GetChannelHandle(), 0);
    ASSERT_EQ(ch.OpenChannel(), 1);
    EXPECT_TRUE(ch.IsOpened());
    EXPECT_EQ(ch.GetChannelHandle(), 1);
    // Selecting while open is refused and keeps the open channel.
    EXPECT_EQ(ch.SelectChannel(0x00000004, kModeStatus), -1);
    EXPECT_EQ(ch.GetSelChannel(), 0x10000005u);
    EXPECT_TRUE(ch.IsOpened());

    uint32_t size = 0;
    // Without a buffer the call stores the needed size; the second call passes that size and
    // leaves out the spare byte added to the vector.
    ASSERT_EQ(ch.GetStatus(nullptr, &size), kDuoNeedBuffer);
    std::vector<uint8_t> reply(size + 1, 0);
    uint32_t got = size;
    const int32_t length = ch.GetStatus(reply.data(), &got);
    const std::vector<uint8_t> expected = Printer().status;
    // Must stop the test on a mismatch: a negative code as length would make the range below
    // invalid.
    ASSERT_EQ(length, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(std::vector<uint8_t>(reply.begin(), reply.begin() + length), expected);

    ch.CloseChannel();
    EXPECT_FALSE(ch.IsOpened());
    EXPECT_EQ(ch.GetChannelHandle(), 0);
    ch.CloseChannel();  // closing a closed channel calls nothing
  }
  // Read after the block, so the single close also covers the channel's destructor; the one unload
  // is logged while the binding object still exists.
  const sim::SimLog log = sim.Log();
  EXPECT_EQ(log.Count("call DUOCloseChannel"), 1) << log.Text();
  ASSERT_EQ(log.Unloads().size(), 1u);
  EXPECT_EQ(log.Unloads()[0].open, 1);
  EXPECT_EQ(log.Unloads()[0].close, 1);
}

TEST(DuoChannel, FailuresLeaveTheChannelClosed) {
  sim::Scenario scenario = Printer();
  // The simulated open returns -7, and OpenChannel hands that code on unchanged.
  scenario.Set("open_handle", -7);
  SimulatedPrinter sim(scenario);
  auto base = sim.MakeBase();
  CDuoApiChannel ch(kDuoNameIsPrinter, L"PrinterA", 0x10000005, kModeStatus, base.get());
  EXPECT_EQ(ch.OpenChannel(), -7);
  EXPECT_FALSE(ch.IsOpened());

  // Printer() does not offer this id, so the constructor selects nothing and OpenChannel answers 0
  // for having nothing to open.
  CDuoApiChannel nothingSelected(kDuoNameIsPrinter, L"PrinterA", 0x02000001, kModeStatus, base.get());
  EXPECT_EQ(nothingSelected.OpenChannel(), 0);
  EXPECT_FALSE(nothingSelected.IsOpened());

  // Kinds other than printer (1) and port (0) leave the object unusable.
  CDuoApiChannel badKind(2, L"PrinterA", 0x10000005, kModeStatus, base.get());
  EXPECT_FALSE(badKind.IsSelected());
  EXPECT_EQ(badKind.DUOGetAvailableChannel(), 0);
  EXPECT_EQ(badKind.SelectChannel(0x10000005, kModeStatus), -1);
  EXPECT_EQ(badKind.OpenChannel(), 0);
}

TEST(DuoChannel, BindingNotReady) {
  CDuoApiBase base(std::make_shared<TestLibrarySource>(L"", L"C:\\nowhere\\DUOAPI.DLL"));
  CDuoApiChannel ch(kDuoNameIsPrinter, L"PrinterA", 0x10000005, kModeStatus, &base);
  EXPECT_FALSE(ch.HasName());
  EXPECT_EQ(ch.SelectChannel(0x10000005, kModeStatus), -1);
  EXPECT_EQ(ch.OpenChannel(), 0);
  uint32_t size = 0;
  EXPECT_EQ(ch.GetStatus(nullptr, &size), kDuoNotBound);
  // These calls are static and need no binding, so they answer even here.
  EXPECT_EQ(CDuoApiChannel::EnumStatusChannel(6), 0u);
  EXPECT_EQ(CDuoApiChannel::EnumStatusChannel(0), kChannelNetwork);
}

}  // namespace
}  // namespace pellark
