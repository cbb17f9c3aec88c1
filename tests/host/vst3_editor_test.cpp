// The plug-in's editor opened by a host: closed and opened again while the
// audio thread renders, and two instances with their editors side by side.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host_support.h"

using namespace host_support;

namespace {

// Renders blocks with notes on another thread until told to stop, as a host's
// audio thread does while the user opens and closes the plug-in's window.
struct AudioThread {
    juce::AudioPluginInstance& instance;
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::atomic<int> bad{0};
    std::thread thread{[this] {
        juce::AudioBuffer<float> buffer(2, 256);
        for (int n = 0; running; ++n) {
            auto midi = chord({48 + n % 24}, n % 2 == 0);
            buffer.clear();
            instance.processBlock(buffer, midi);
            bad += badSamples(buffer);
            ++blocks;
        }
    }};
    ~AudioThread()
    {
        running = false;
        thread.join();
    }
};

} // namespace

TEST(Vst3Editor, OpensAndClosesWhileRendering)
{
    auto instance = load(48000, 256);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->hasEditor());
    instance->prepareToPlay(48000, 256);
    {
        AudioThread audio{*instance};
        for (int i = 0; i < 12; ++i) {
            std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
            ASSERT_NE(editor, nullptr) << i;
            // The window takes the size of the plug-in's own editor.
            EXPECT_EQ(editor->getWidth(), 1116);
            EXPECT_EQ(editor->getHeight(), 716);
            // Program changes reach the plug-in while its editor is open and after it closed.
            instance->setCurrentProgram(i % 4);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
            editor.reset();
            instance->setCurrentProgram((i + 1) % 4);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_GT(audio.blocks.load(), 0);
        EXPECT_EQ(audio.bad.load(), 0);
    }
    instance->releaseResources();
}

TEST(Vst3Editor, TwoInstancesWithTheirEditors)
{
    auto first = load(48000, 256), second = load(48000, 256);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->prepareToPlay(48000, 256);
    second->prepareToPlay(48000, 256);
    std::unique_ptr<juce::AudioProcessorEditor> a(first->createEditorIfNeeded());
    std::unique_ptr<juce::AudioProcessorEditor> b(second->createEditorIfNeeded());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    {
        AudioThread audioA{*first}, audioB{*second};
        first->setCurrentProgram(2);
        second->setCurrentProgram(5);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
        EXPECT_EQ(audioA.bad.load() + audioB.bad.load(), 0);
    }
    // Closing one leaves the other working.
    a.reset();
    first.reset();
    second->setCurrentProgram(1);
    render(*second, 48000, 256, 0.2, chord({60}, true));
    b.reset();
    second->releaseResources();
}
