/*
 * Pins down what an Event does when its receiver list changes: removal by token, changes made by a
 * receiver in the middle of a call, and destruction of the event itself while it is calling.
 */
#include "engine/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using echogrid::engine::Event;
using echogrid::engine::SubscriptionToken;

TEST(Event, CallsEveryReceiverInOrderWithArguments) {
    Event<const std::string&, int> event;
    std::vector<std::string> seen;
    event.Add([&](const std::string& s, int n) { seen.push_back("a" + s + std::to_string(n)); });
    event.Add([&](const std::string& s, int n) { seen.push_back("b" + s + std::to_string(n)); });
    event("x", 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"ax1", "bx1"}));
}

TEST(Event, RemoveByTokenLeavesOthersAndUnknownTokenIsRefused) {
    Event<> event;
    int a = 0, b = 0;
    SubscriptionToken ta = event.Add([&] { ++a; });
    event.Add([&] { ++b; });
    EXPECT_TRUE(event.Remove(ta));
    EXPECT_FALSE(event.Remove(ta));
    EXPECT_FALSE(event.Remove(12345));
    event();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(Event, ReceiverChangesDuringInvoke) {
    Event<> event;
    std::vector<std::string> calls;
    SubscriptionToken second = 0;
    // The first receiver removes the second and itself, and adds a third.
    SubscriptionToken first = 0;
    // A token is known only once Add has returned, so both are declared beforehand and captured by
    // reference; the receiver reads them when the event fires.
    first = event.Add([&] {
        calls.push_back("first");
        event.Remove(second);
        event.Remove(first);
        event.Add([&] { calls.push_back("third"); });
    });
    second = event.Add([&] { calls.push_back("second"); });
    event();
    // Removal takes effect within the running call, so "second" is skipped although it was
    // registered when the call began. "third" was added during that call and has to wait for the
    // next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    event();
    EXPECT_EQ(calls, (std::vector<std::string>{"third"}));
}

TEST(Event, ReceiverMayDestroyTheEvent) {
    auto event = std::make_unique<Event<>>();
    int after = 0;
    event->Add([&] { event.reset(); });
    event->Add([&] { ++after; });
    event->Invoke();
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(after, 1);  // captured before the event went away
}
