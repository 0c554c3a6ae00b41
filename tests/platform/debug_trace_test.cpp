/*
 * Traces reach these tests through Capture, a sink that appends text and level to the shared
 * vector, which each test clears first. The sink is removed before the checks, because a failed
 * ASSERT leaves the test at once and would leave it installed for the next one.
 */
#include "platform/debug_trace.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvandel {
namespace {

std::vector<std::pair<std::string, int>> traces;
void Capture(const char* text, int level) { traces.emplace_back(text, level); }

TEST(DebugTrace, DiscardedWithoutASink) {
  traces.clear();
  DebugTrace("nobody hears this", 0);
  CheckAssertion(false, "x > 0", "here : ");
  EXPECT_TRUE(traces.empty());
}

TEST(DebugTrace, FailedAssertionTracesItsLocationAndExpression) {
  traces.clear();
  SetDebugSink(Capture);
  CheckAssertion(true, "fine", "a.cpp(1) : ");
  ORVANDEL_ASSERT(1 + 1 == 3);
  SetDebugSink(nullptr);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].second, 1);
  const std::string& text = traces[0].first;
  EXPECT_NE(text.find("debug_trace_test.cpp("), std::string::npos) << text;
  EXPECT_NE(text.find(") : error : '1 + 1 == 3' assertion failed\n"), std::string::npos) << text;
}

TEST(DebugTrace, PrintfIsCutAt256CharactersAtLevelZero) {
  traces.clear();
  SetDebugSink(Capture);
  std::string longText(400, 'z');
  // The 400 letters are cut to 255, the 256th place going to the terminating zero, so " 5" is lost
  // too.
  DebugPrintf("%s %d", longText.c_str(), 5);
  DebugPrintf("value %d", 42);
  SetDebugSink(nullptr);
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0].first.size(), 255u);
  EXPECT_EQ(traces[0].second, 0);
  EXPECT_EQ(traces[1].first, "value 42");
  EXPECT_EQ(ZeroStub(), 0);
}

}  // namespace
}  // namespace orvandel
