#include "snapshot_mode.h"

#include "control_lookup.h"
#include "jack_table.h"
#include "ui_message.h"
#include "zq48_editor.h"
#include "zq48_processor.h"

#include <cstdio>

#if !JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace zq {

namespace {
bool manualOpen(const ZQ48Editor& editor)
{
    return editor.manualHost.view != nullptr;
}

// What the path names now, as far as replacing it with a picture goes.
enum class Found { nothing, plainFile, other };

Found whatIsAt(const juce::File& file)
{
    if (!file.exists())
        // Nothing there, and a real folder to make the file in: device
        // paths (\\.\...) name none.
        return file.getParentDirectory().isDirectory() ? Found::nothing : Found::other;
    if (!file.existsAsFile())
        return Found::other; // a folder
#if JUCE_WINDOWS
    return Found::plainFile;
#else
    // A device, a pipe or a socket is a "file" to the framework too. The
    // path's own bytes, as the framework hands them to the system.
    struct stat info {};
    return stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode) ? Found::plainFile
                                                                                         : Found::other;
#endif
}
} // namespace

void startSnapshotMode(ZQ48Editor& editor, const SnapshotSettings& settings, SnapshotDelays delays)
{
    const juce::Component::SafePointer<ZQ48Editor> safe(&editor);
    juce::Timer::callAfterDelay(delays.applyMs, [safe, settings] {
        if (auto* e = safe.getComponent())
            applySnapshotSettings(*e, settings);
    });
    juce::Timer::callAfterDelay(delays.writeMs, [safe, file = snapshotFile(settings.path)] {
        if (auto* e = safe.getComponent())
            writeSnapshot(*e, file);
    });
}

void applySnapshotSettings(ZQ48Editor& editor, const SnapshotSettings& s)
{
    auto& processor = editor.processor;
    if (s.preset >= 0)
        processor.loadProgram(s.preset);

    // The view button lights and the panel page returns before the view
    // glides; then the page is chosen.
    editor.topBar.setView(s.view);
    editor.topBar.setPage(s.page);
    if (s.manual)
        editor.manualHost.open(editor, ZQ48Editor::manualTheme);

    if (s.keys)
        for (const int note : {48, 55, 64})
            processor.postToAudio(static_cast<int>(UiMessageType::keyDown), note);
    if (s.run)
        processor.postToAudio(static_cast<int>(UiMessageType::seqStart), 0);

    if (s.selfTest) {
        editor.panelView.runSelfTest();
        const auto text = selfTestPrintout(processor);
        std::printf("%s", text.toRawUTF8());
        std::fflush(stdout);
    }
}

juce::String selfTestPrintout(const ZQ48Processor& processor)
{
    juce::String text;
    for (const auto& cord : processor.getCables())
        if (cord.src >= 0 && cord.src < numJacks && cord.dst >= 0 && cord.dst < numJacks)
            text << jackDefs[cord.src].id << " -> " << jackDefs[cord.dst].id << "\n";

    const auto value = [&](const char* id) {
        const int index = findControlIndex(juce::String(id));
        return index >= 0 ? processor.panelParam[static_cast<size_t>(index)]->load() : 0.0f;
    };
    text << "vcf1_cutoff " << juce::String(value("vcf1_cutoff")) << "  vco1_pw " << juce::String(value("vco1_pw"))
         << "  vco1_wave " << juce::String(value("vco1_wave")) << "  vcf2_mode " << juce::String(value("vcf2_mode"))
         << "\n";
    return text;
}

juce::Image snapshotImage(ZQ48Editor& editor)
{
    if (manualOpen(editor)) {
        if (editor.getWidth() <= 0)
            return {};
        const float scale = static_cast<float>(editor.baseWidth * 2) / static_cast<float>(editor.getWidth());
        return editor.createComponentSnapshot(editor.getLocalBounds(), true, scale);
    }
    return editor.content.createComponentSnapshot(editor.content.getLocalBounds(), true, 2.0f);
}

juce::File snapshotFile(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

bool writeSnapshot(ZQ48Editor& editor, const juce::File& file)
{
    // Only a regular file is ever replaced or removed: never a directory,
    // and never a device such as /dev/null, which a process with the rights
    // to would otherwise delete.
    const Found found = whatIsAt(file);
    if (found == Found::other)
        return false;

    // On a busy machine the message thread can run this straight after the
    // set-up, before the viewport has moved towards the view asked for: the
    // glide is finished first, so the picture shows that view whatever the
    // load. The page and the manual are in place as soon as they are asked for.
    if (auto& port = editor.panelPort; port.isTimerRunning()) {
        port.stopTimer();
        port.jumpToTarget();
    }

    const auto image = snapshotImage(editor);
    if (!image.isValid())
        return false;

    if (found == Found::plainFile && !file.deleteFile())
        return false;
    bool written = false;
    {
        juce::FileOutputStream stream(file);
        if (!stream.openedOk())
            return false;
        written = juce::PNGImageFormat().writeImageToStream(image, stream);
        stream.flush();
        written = written && stream.getStatus().wasOk();
    }
    if (!written) // no half-written picture is left behind
        file.deleteFile();
    return written;
}

} // namespace zq
