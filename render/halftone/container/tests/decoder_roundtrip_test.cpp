// The decoder against the project's encoder and against the reference
// decoder, which was written apart from it: same bytes out, and the same
// code lengths after every rebuild of the adaptive code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/halftone/container/huffman_code.h"
#include "render/halftone/container/unpack_resource.h"
#include "render/halftone/container/tests/reference_decoder.h"
#include "testing/harness/dithra/test_support.h"
#include "testing/fixtures/container/container_encoder.h"

namespace dithra {
namespace {

struct Corpus {
  std::string name;
  std::vector<uint8_t> data;
  fixtures::EncodeOptions options;
};

// The coverage test picks entries 0, 3, 4 and 6 by index, so new entries belong after those.
std::vector<Corpus> MakeCorpus() {
  std::vector<Corpus> corpus;
  // With the first rebuild after 1096 symbols and further ones 3704 apart, the fourth comes at
  // symbol 12208, inside the 16000 literals.
  corpus.push_back({"random bytes, literals only, four rebuilds", dithra_test::RandomBytes(16000, 1), {false}});
  corpus.push_back({"small alphabet, short matches", dithra_test::RandomBytes(60000, 2, 4), {}});

  std::string text;
  // 37 and 11 share no factor, so a pair of numbers returns only after 407 lines; 900 lines hold
  // each pair at least twice.
  for (int i = 0; i < 900; ++i) text += "ink " + std::to_string(i % 37) + " level " + std::to_string(i % 11) + "\n";
  corpus.push_back({"text", std::vector<uint8_t>(text.begin(), text.end()), {}});

  std::vector<uint8_t> runs;
  // Runs of 300 to 807 bytes, each longer than one 257-byte copy. The byte value differs from run
  // to run, so neighbouring runs do not merge.
  for (int i = 0; i < 40; ++i) runs.insert(runs.end(), 300 + i * 13, static_cast<uint8_t>(i * 7));
  corpus.push_back({"long runs, 257-byte matches", runs, {}});

  std::vector<uint8_t> far = dithra_test::RandomBytes(16383, 3);
  std::vector<uint8_t> twice = far;
  // Every byte of the second half equals the one exactly 16383 places before it.
  twice.insert(twice.end(), far.begin(), far.end());
  corpus.push_back({"repeat at the largest distance", twice, {}});

  std::vector<uint8_t> zeros(5000, 0);
  zeros.push_back(1);
  corpus.push_back({"leading zeros match into the empty window", zeros, {}});

  fixtures::EncodeOptions overlong;
  overlong.overlongFinalMatch = true;
  corpus.push_back({"final match asks for more than is owed", std::vector<uint8_t>(1000, 0x5A), overlong});

  // Lengths around the point where a match first becomes possible, down to a single byte.
  for (uint32_t n : {1u, 2u, 3u, 4u, 5u, 17u, 100u}) {
    corpus.push_back({"tiny " + std::to_string(n), dithra_test::RandomBytes(n, 10 + n, 3), {}});
  }
  return corpus;
}

TEST(DecoderRoundTrip, EncoderOutputDecodesToTheInput) {
  for (const Corpus& c : MakeCorpus()) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> stream = fixtures::EncodeStream(c.data, c.options);
    auto ctx = dithra_test::CreateContext();
    ASSERT_TRUE(ctx);
    // Exactly the size owed, so the entry with the overlong final match passes only if the decoder
    // cuts that match off at the end of the output.
    std::vector<uint8_t> out(c.data.size());
    uint32_t n = UnpackResource(stream.data(), static_cast<uint32_t>(stream.size()), out.data(),
                                static_cast<uint32_t>(out.size()), ctx.get());
    ASSERT_EQ(n, c.data.size());
    EXPECT_EQ(out, c.data);
  }
}

// The corpus reaches what it is meant to reach.
TEST(DecoderRoundTrip, CorpusCoversRebuildsDistancesAndLengths) {
  // Without these checks a change to the encoder or the corpus could leave the round trip passing
  // while it no longer reached rebuilds, the longest copy or the largest distance.
  fixtures::EncodeStats stats;
  std::vector<Corpus> corpus = MakeCorpus();
  fixtures::EncodeStream(corpus[0].data, corpus[0].options, &stats);
  EXPECT_GE(stats.rebuilds, 4);
  fixtures::EncodeStream(corpus[3].data, corpus[3].options, &stats);
  EXPECT_EQ(stats.maxCopy, 257u);
  EXPECT_GT(stats.repeatedDistances, 0u);
  EXPECT_GT(stats.repeatedLengths, 0u);
  fixtures::EncodeStream(corpus[4].data, corpus[4].options, &stats);
  EXPECT_EQ(stats.maxDistance, 16383u);
  fixtures::EncodeStream(corpus[6].data, corpus[6].options, &stats);
  EXPECT_TRUE(stats.overlongFinal);
}

TEST(DecoderRoundTrip, ReferenceDecoderAgreesByteForByte) {
  for (const Corpus& c : MakeCorpus()) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> stream = fixtures::EncodeStream(c.data, c.options);
    reference::Decoded decoded = reference::Decode(stream);
    ASSERT_TRUE(decoded.bytes.has_value());
    EXPECT_EQ(*decoded.bytes, c.data);
  }
}

// Every rebuild the reference decoder made, replayed through the library's
// builder: the same counts give the same code lengths.
TEST(DecoderRoundTrip, CodeLengthsMatchAfterEveryRebuild) {
  for (const Corpus& c : MakeCorpus()) {
    SCOPED_TRACE(c.name);
    reference::Decoded decoded = reference::Decode(fixtures::EncodeStream(c.data, c.options));
    // This holds even for the one-byte entry, far too short for a rebuild by count, so the first
    // code must be recorded as a rebuild too.
    ASSERT_FALSE(decoded.rebuilds.empty());
    for (size_t r = 0; r < decoded.rebuilds.size(); ++r) {
      SCOPED_TRACE(r);
      // A new model each time shows that the lengths depend on the counts alone and not on the
      // code before.
      auto model = dithra_test::NewModel();
      // The counts from before the rebuild are needed, because the builder resets each count to 1
      // as it finishes.
      for (int s = 0; s < kSymbolCount; ++s) model->count[s] = decoded.rebuilds[r].countsBefore[s];
      BuildHuffmanCode(kSymbolCount, model.get());
      EXPECT_EQ(std::vector<uint32_t>(model->codeLength, model->codeLength + kSymbolCount), decoded.rebuilds[r].lengths);
      EXPECT_EQ(model->total, static_cast<uint32_t>(kSymbolCount));
      EXPECT_EQ(model->count[0], 1u);
    }
  }
}

// Counts shaped to give a tree far deeper than 12: the length limit must
// move leaves the same way in both builders.
TEST(DecoderRoundTrip, SkewedCountsAreLimitedTo12BitsAlike) {
  std::vector<std::vector<uint32_t>> countSets;
  std::vector<uint32_t> fib(kSymbolCount, 1);
  uint32_t a = 1, b = 1;
  // Symbols 0 to 17 get 1, 2, 3, 5 and so on up to 4181. With such growth each merged node is
  // about as heavy as the next leaf, and the tree stretches into a chain. Together with 374 ones
  // the counts sum to 11318; they must stay below 32767, the weight the tree builder gives an
  // empty queue.
  for (int s = 0; s < 18; ++s) {
    fib[s] = b;
    uint32_t next = a + b;
    a = b;
    b = next;
  }
  countSets.push_back(fib);  // sum about 4100: depth near 17 before limiting
  std::vector<uint32_t> one(kSymbolCount, 1);
  // The start count of 1 plus 3704 uses: one symbol took every place between two rebuilds. The
  // counts sum to 4096.
  one[5] = 3705;
  countSets.push_back(one);
  std::mt19937 rng(7);
  for (int k = 0; k < 50; ++k) {
    std::vector<uint32_t> counts(kSymbolCount, 1);
    // Odd rounds draw from the first 40 symbols only, which skews the counts; even rounds spread
    // them over all 392.
    for (int i = 0; i < 3704; ++i) ++counts[rng() % (k % 2 ? 40 : kSymbolCount)];
    countSets.push_back(counts);
  }
  for (size_t k = 0; k < countSets.size(); ++k) {
    SCOPED_TRACE(k);
    auto model = dithra_test::NewModel();
    for (int s = 0; s < kSymbolCount; ++s) model->count[s] = countSets[k][s];
    BuildHuffmanCode(kSymbolCount, model.get());
    std::vector<uint32_t> lengths(model->codeLength, model->codeLength + kSymbolCount);
    EXPECT_EQ(lengths, reference::CodeLengths(countSets[k]));
    double kraft = 0;
    for (uint32_t len : lengths) {
      ASSERT_GE(len, 1u);
      ASSERT_LE(len, 12u);
      // A sum of exactly 1 means the code is complete, with no gap or overlap in the 12-bit decode
      // table. Powers of two add without rounding here, so the comparison is sharp.
      kraft += 1.0 / (1u << len);
    }
    EXPECT_DOUBLE_EQ(kraft, 1.0);
  }
}

// Equal counts give 120 codes of 8 bits and 272 of 9, which fill the code exactly: 120 / 256 + 272
// / 512 = 1. Sorting swaps only unequal counts, so the symbols stay in numeric order.
TEST(DecoderRoundTrip, InitialCodeIsTheHandDerivedOne) {
  auto model = dithra_test::NewModel();
  for (int s = 0; s < kSymbolCount; ++s) model->count[s] = 1;
  BuildHuffmanCode(kSymbolCount, model.get());
  for (uint32_t s = 0; s < 392; ++s) {
    SCOPED_TRACE(s);
    uint32_t length = s < 120 ? 8 : 9;
    // The 9-bit codes start at 120 x 2 = 240 and end at 511. Symbol 120 has code 240 and fills
    // decode entries 1920 to 1927.
    uint32_t code = s < 120 ? s : 240 + (s - 120);
    ASSERT_EQ(model->codeLength[s], length);
    uint32_t first = code << (12 - length);
    for (uint32_t e = first; e < first + (1u << (12 - length)); ++e) ASSERT_EQ(model->decodeTable[e], s);
  }
}

}  // namespace
}  // namespace dithra
