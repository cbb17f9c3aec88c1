// The plug-in driven through its VST3 interfaces by a host of our own, as a
// Linux DAW drives it with the plug-in's window open: the host's program
// change calls nothing back into the host before it returns but the edits of
// the values it moves, and tells the host nothing afterwards: the host made
// the change itself. (A state restore tells the host nothing at all: the
// processor's own notice tests hold it to that.)

#include <gtest/gtest.h>

#include <cstdlib>

#include "vst3_host_double.h"

using namespace host_double;

namespace {

juce::String text(const Vst::String128 s)
{
    return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(s)));
}

bool holds(const juce::MemoryBlock& state, const char* name)
{
    const auto* begin = static_cast<const char*>(state.getData());
    const auto* end = begin + state.getSize();
    return std::search(begin, end, name, name + std::strlen(name)) != end;
}

juce::String joined(const std::vector<std::string>& calls)
{
    juce::StringArray names;
    for (const auto& c : calls)
        names.add(c);
    return names.joinIntoString(", ");
}

} // namespace

TEST(Vst3HostCallsWindows, AProgramFromTheHostsListCallsNothingBackUntilTheHostsCallReturns)
{
    if (std::getenv("ZQ48_TEST_DISPLAY") == nullptr)
        GTEST_SKIP() << "opens a window: runs under Xvfb (ctest's vst3_host_windows_under_xvfb)";
    Host host(ZQ48_VST3_BUNDLE);
    ASSERT_TRUE(host.loaded());
    host.openEditor();
    host.pump(300);

    int32 steps = 0;
    const auto program = host.programParameter(steps);
    ASSERT_NE(program, Vst::kNoParamId);
    ASSERT_GT(steps, 0);
    const auto normalised = [steps](int index) { return static_cast<double>(index) / steps; };
    int glideSaw = -1;
    for (int i = 0; i <= steps; ++i) {
        Vst::String128 name{};
        host.controller->getParamStringByValue(program, normalised(i), name);
        if (text(name) == "Glide Saw")
            glideSaw = i;
    }
    ASSERT_GE(glideSaw, 1);

    // A program from the host's own preset list.
    host.handler.log = {};
    host.hostCall([&] { host.controller->setParamNormalized(program, normalised(glideSaw)); });
    EXPECT_TRUE(host.handler.log.refused.empty()) << joined(host.handler.log.refused);
    EXPECT_GT(host.handler.log.edits, 0) << "the parameters the program moved are reported as it loads";
    EXPECT_TRUE(holds(host.componentState(), "Glide Saw"));
    host.pump(600);
    EXPECT_EQ(host.handler.log.dirty, 0) << "the host made the change itself: nothing more to save";

    host.closeEditor();
    host.pump(200);
}
