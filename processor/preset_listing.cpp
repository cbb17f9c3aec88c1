#include "preset_listing.h"

#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

// What one file held when it was last read: the name it shows, or nothing
// when it holds no preset.
struct ReadFile {
    FileStamp stamp;
    std::optional<juce::String> name;
};

// The files of the folder last listed, by the bytes of their paths: only
// those present then, so that no more is kept than one name per file there.
struct Listing {
    std::mutex lock;
    std::unordered_map<std::string, ReadFile> files;
};

Listing& listing()
{
    static Listing shared;
    return shared;
}

} // namespace

std::vector<ListedPreset> listUserPresets(const juce::File& folder)
{
    const std::vector<PresetFile> found = findPresetFiles(folder);
    Listing& shared = listing();
    const std::scoped_lock guard(shared.lock);
    std::unordered_map<std::string, ReadFile> present;
    std::vector<ListedPreset> listed;
    for (const PresetFile& file : found) {
        const auto known = shared.files.find(file.bytes);
        // Read after the stamp was taken: a change since gives another stamp,
        // and the file is read again next time.
        ReadFile read = known != shared.files.end() && known->second.stamp == file.stamp
                            ? std::move(known->second)
                            : ReadFile{file.stamp, listedPresetName(readPresetText(file), file)};
        if (read.name)
            listed.push_back({file, *read.name});
        present.emplace(file.bytes, std::move(read));
    }
    shared.files = std::move(present);
    return listed;
}
