/*
 * Tests the gate that keeps message boxes from nesting. The fake box in Boxes records each text it
 * shows and counts how many boxes are open at once. While a box is open it runs a loop supplied by
 * the test, which stands in for the event loop a modal box keeps pumping. From inside that loop,
 * Show requests wait their turn and ShowOrLog notices go to the log. The tests check the order
 * boxes open in, that the open count never passes 1, and the bound on how many boxes may wait.
 */
#include "window/message_box_gate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ardvix::window {
namespace {

// A box that runs "the event loop" while it is open: the test says what that loop runs.
struct Boxes {
  std::vector<std::string> shown;
  std::vector<std::string> logged;
  int depth = 0;
  int max_depth = 0;
  // Called with the open box's text, so a test can re-enter the gate from one chosen box and leave
  // every other box inert.
  std::function<void(const std::string&)> loop;  // runs inside each box
  MessageBoxGate gate{[this](const std::string& text) {
                        shown.push_back(text);
                        // depth is raised before the comparison, so a box opened inside another
                        // would record 2; each test expecting 1 shows the gate queued the request
                        // instead of nesting it.
                        max_depth = std::max(max_depth, ++depth);
                        if (loop) loop(text);
                        --depth;
                      },
                      [this](const std::string& text) { logged.push_back(text); }};
};

TEST(MessageBoxGate, ABoxAskedForInsideAnOpenBoxOpensAfterItInOrder) {
  Boxes b;
  b.loop = [&](const std::string& text) {
    if (text == "first") {
      b.gate.Show("second");
      b.gate.Show("third");
    }
  };
  b.gate.Show("first");
  EXPECT_EQ(b.shown, (std::vector<std::string>{"first", "second", "third"}));
  // A depth of 1 means "second" and "third" opened only after "first" closed, in the order they
  // were asked for.
  EXPECT_EQ(b.max_depth, 1);
  EXPECT_TRUE(b.logged.empty());
  EXPECT_FALSE(b.gate.box_open());
}

TEST(MessageBoxGate, NoticesWhileABoxIsOpenGoToTheLogAndTheNextOneOpensABoxAgain) {
  Boxes b;
  b.loop = [&](const std::string& text) {
    if (text != "flood") return;
    // Every ShowOrLog made while "flood" is open is logged rather than queued, so 10000 calls give
    // 10000 log lines and no further box.
    for (int i = 0; i < 10000; ++i) b.gate.ShowOrLog("flood");
  };
  b.gate.ShowOrLog("flood");
  EXPECT_EQ(b.shown, std::vector<std::string>{"flood"});
  EXPECT_EQ(b.logged.size(), 10000u);
  EXPECT_EQ(b.max_depth, 1);

  // With no loop, "later" finds no box open, so ShowOrLog shows it instead of logging it.
  b.loop = nullptr;
  b.gate.ShowOrLog("later");
  EXPECT_EQ(b.shown, (std::vector<std::string>{"flood", "later"}));
}

TEST(MessageBoxGate, WaitingBoxesAreBoundedTheRestGoesToTheLog) {
  Boxes b;
  const size_t asked = MessageBoxGate::kMaxWaiting + 5;
  b.loop = [&](const std::string& text) {
    if (text != "open") return;
    // The first kMaxWaiting requests are queued and the last 5 are logged; numbering starts at 0,
    // so the last box shown is "verdict kMaxWaiting-1".
    for (size_t i = 0; i < asked; ++i) b.gate.Show("verdict " + std::to_string(i));
  };
  b.gate.Show("open");
  ASSERT_EQ(b.shown.size(), 1 + MessageBoxGate::kMaxWaiting);
  EXPECT_EQ(b.shown.back(), "verdict " + std::to_string(MessageBoxGate::kMaxWaiting - 1));
  EXPECT_EQ(b.logged.size(), 5u);
  EXPECT_EQ(b.max_depth, 1);
}

}  // namespace
}  // namespace ardvix::window
