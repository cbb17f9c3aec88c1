#pragma once
// Settings files of the standalone program, as it writes them and nested as
// it never does.

#include <string>

#include <juce_data_structures/juce_data_structures.h>

namespace testing_support {

// A settings file as the standalone program writes it: the framework's
// properties file, holding what the standalone wrapper keeps (the
// instrument's saved state in the framework's base64, the audio device's
// setup, the last state file's path, the window's place).
inline bool writeStandaloneSettings(const juce::File& file, const juce::MemoryBlock& state)
{
    juce::PropertiesFile settings(file, juce::PropertiesFile::Options());
    juce::XmlElement setup("DEVICESETUP");
    setup.setAttribute("deviceType", "ALSA");
    setup.setAttribute("audioOutputDeviceName", "HDA Intel PCH; Front output / input");
    setup.setAttribute("audioDeviceRate", 48000);
    setup.setAttribute("audioDeviceBufferSize", 512);
    setup.createNewChildElement("MIDIINPUT")->setAttribute("identifier", "hw:1,0,0");
    settings.setValue("audioSetup", &setup);
    settings.setValue("shouldMuteInput", true);
    settings.setValue("filterState", state.toBase64Encoding());
    settings.setValue("lastStateFile", juce::String::fromUTF8("/home/ann/D\xc3\xa9j\xc3\xa0 \"vu\" & <heard>.state"));
    settings.setValue("windowX", 120);
    settings.setValue("windowY", 80);
    return settings.saveIfNeeded();
}

// The text of a settings file of the root and `levels` elements nested in it.
inline std::string nestedSettings(int levels)
{
    std::string text = "<PROPERTIES>";
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    for (int i = 0; i < levels; ++i)
        text += "</a>";
    return text + "</PROPERTIES>";
}

} // namespace testing_support
