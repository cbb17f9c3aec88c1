#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "processor_test_support.h"

using namespace testing_support;

namespace {
// Runs the message loop until `done` holds or the time is up; true when it held.
template <typename Condition>
bool dispatchUntil(Condition done, int maxMs = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(maxMs);
    while (!done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    return done();
}

// Runs whatever is already waiting in the message queue, for a bounded time.
void dispatchPending() { juce::MessageManager::getInstance()->runDispatchLoopUntil(100); }

void setCablesOnAnotherThread(ZQ48Processor& p, std::vector<Cable> cords = {})
{
    std::thread worker([&] { p.setCables(std::move(cords)); });
    worker.join();
}

// Counts the calls of a callback and the threads they came on.
struct Calls {
    std::atomic<int> count {0};
    std::atomic<int> offMessageThread {0};
    std::function<void()> callback()
    {
        return [this] {
            ++count;
            if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++offMessageThread;
        };
    }
};
} // namespace

TEST(Notifications, OnTheMessageThreadTheCallbackRunsBeforeSetCablesReturns)
{
    auto p = preparedProcessor();
    ASSERT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
    Calls calls;
    p->cablesChanged = calls.callback();
    p->setCables({{0, 1, "red"}});
    EXPECT_EQ(calls.count.load(), 1);
    p->setCables({{0, 1, "red"}}); // the same list again is still a change
    EXPECT_EQ(calls.count.load(), 2);
    dispatchPending();
    EXPECT_EQ(calls.count.load(), 2); // nothing was posted besides
}

TEST(Notifications, FromAnotherThreadTheCallbackRunsLaterOnTheMessageThread)
{
    auto p = preparedProcessor();
    Calls calls;
    p->cablesChanged = calls.callback();
    for (int i = 0; i < 3; ++i)
        setCablesOnAnotherThread(*p);
    EXPECT_EQ(calls.count.load(), 0); // not on the calling thread
    EXPECT_TRUE(dispatchUntil([&] { return calls.count.load() == 3; })); // one call per change, not merged
    dispatchPending();
    EXPECT_EQ(calls.count.load(), 3);
    EXPECT_EQ(calls.offMessageThread.load(), 0);
}

TEST(Notifications, ACallbackEmptiedBeforeDeliveryIsNotCalled)
{
    auto p = preparedProcessor();
    Calls calls;
    p->cablesChanged = calls.callback();
    setCablesOnAnotherThread(*p);
    p->cablesChanged = nullptr; // the editor goes away before the message thread runs the call
    dispatchPending();
    EXPECT_EQ(calls.count.load(), 0);
}

TEST(Notifications, ACallbackReplacedBeforeDeliveryIsTheOneCalled)
{
    auto p = preparedProcessor();
    Calls oldEditor, newEditor;
    p->cablesChanged = oldEditor.callback();
    setCablesOnAnotherThread(*p);
    p->cablesChanged = newEditor.callback();
    EXPECT_TRUE(dispatchUntil([&] { return newEditor.count.load() == 1; }));
    EXPECT_EQ(oldEditor.count.load(), 0);
}

TEST(Notifications, NothingReachesADestroyedProcessor)
{
    Calls calls;
    auto p = preparedProcessor();
    p->cablesChanged = calls.callback();
    setCablesOnAnotherThread(*p);
    p.reset();
    dispatchPending();
    EXPECT_EQ(calls.count.load(), 0);
}

TEST(Notifications, WithoutAnEditorNothingHappensOnAnyThread)
{
    auto p = preparedProcessor();
    p->setCables({{2, 5, "blue"}});
    setCablesOnAnotherThread(*p, {{2, 6, "blue"}});
    dispatchPending();
    EXPECT_EQ(p->getCables().size(), 1u);
}

TEST(Notifications, PresetName)
{
    auto p = preparedProcessor();
    EXPECT_EQ(p->presetName.get(), "Init");
    p->presetName.set(juce::String::fromUTF8("Cuerdas de acero \xc3\xb1"));
    EXPECT_EQ(p->presetName.get(), juce::String::fromUTF8("Cuerdas de acero \xc3\xb1"));

    // A writer on another thread and readers here: each read is one whole name.
    std::atomic<bool> stop {false};
    std::thread writer([&] {
        for (int i = 0; !stop.load(); ++i)
            p->presetName.set(i % 2 == 0 ? "Bells" : "Long Drone");
    });
    for (int i = 0; i < 20000; ++i) {
        const auto name = p->presetName.get();
        ASSERT_TRUE(name == "Bells" || name == "Long Drone" || name.startsWith("Cuerdas")) << name;
    }
    stop.store(true);
    writer.join();
}
