/*
 * Drives the recorder through its callback and context pointer, as code holding a JobEnv would,
 * then checks what it logged and returned. The cases cover one refused call, refusal from a given
 * call on, and the environment it hands out.
 */
#include "testing/harness/caller/write_recorder.h"

#include <gtest/gtest.h>

namespace {

TEST(WriteRecorder, RecordsEveryCallAndRefusesTheChosenOne) {
  caller::WriteRecorder recorder;
  recorder.failOnCall = 2;
  const uint8_t a[] = {1, 2, 3};
  const uint8_t b[] = {4};
  const uint8_t c[] = {5, 6};
  chromel::JobWriteProc proc = recorder.proc();
  EXPECT_EQ(proc(recorder.context(), a, 3), 1);
  EXPECT_EQ(proc(recorder.context(), b, 1), 0);
  EXPECT_EQ(proc(recorder.context(), c, 2), 1);
  // The refused call counts here but its byte 4 is missing from Accepted(), which goes straight
  // from 3 to 5.
  EXPECT_EQ(recorder.Sizes(), (std::vector<uint32_t>{3, 1, 2}));
  EXPECT_EQ(recorder.Accepted(), (std::vector<uint8_t>{1, 2, 3, 5, 6}));
  EXPECT_FALSE(recorder.calls()[1].accepted);
  EXPECT_EQ(recorder.calls()[1].bytes, (std::vector<uint8_t>{4}));
}

TEST(WriteRecorder, CanRefuseEveryCallFromTheChosenOneOn) {
  caller::WriteRecorder recorder;
  recorder.failOnCall = 2;
  recorder.failFromThenOn = true;
  const uint8_t byte = 7;
  std::vector<int32_t> results;
  // Call 1 precedes failOnCall and succeeds; calls 2 to 4 are refused.
  for (int i = 0; i < 4; ++i) results.push_back(recorder.proc()(recorder.context(), &byte, 1));
  EXPECT_EQ(results, (std::vector<int32_t>{1, 0, 0, 0}));
}

TEST(WriteRecorder, EnvironmentCarriesTheCallbackOnly) {
  caller::WriteRecorder recorder;
  const chromel::JobEnv env = recorder.Env();
  EXPECT_EQ(env.writeProc, recorder.proc());
  EXPECT_EQ(env.writeContext, recorder.context());
  EXPECT_EQ(env.halftoneLibrary, nullptr);
  EXPECT_EQ(env.resourceModules, nullptr);
}

}  // namespace
