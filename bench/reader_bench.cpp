// The readers of outside input with the worst inputs within their size
// limits (2 MB of JSON, 2 MB of state XML, 4 MB of settings): each must take
// well under 100 ms.
//
//   readJson/<text>        parseJsonSafely over a text of that shape
//   readPreset/<text>      a preset document read into a patch (parse and Patch::fromVar)
//   restoreState/<state>   setStateInformation with a state of that shape
//   construct/<folder>     a processor made with these files in the user preset folder, while
//                          another exists; firstMB and secondMB: what the heap grew by with the
//                          first instance and with a second one
//   constructAfterRewrite/<folder>  the same after every file was written anew
//   loadProgram/<file>     a user preset of that shape selected from the list
//   readSettings/<file>    the standalone program's settings file checked and, when the
//                          check takes it, read by the framework's properties file, as at a start
//
// The program runs with a home folder of its own, so the user preset folder
// is its own too.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <juce_events/juce_events.h>

#include "jack_table.h"
#include "panel_resources.h"
#include "patch.h"
#include "processor/processor_test_support.h"
#include "safe_json.h"
#include "settings_file.h"
#include "state_blob.h"
#include "support/standalone_settings.h"
#include "zq48_processor.h"

namespace {

constexpr size_t jsonRoom = maxJsonBytes - 64;                        // a text within the JSON limit
constexpr size_t stateRoom = static_cast<size_t>(maxStateBytes) - 64; // an XML text within the state limit

// A short distinct name for each number: base 36.
std::string shortName(int n)
{
    std::string name;
    do {
        name += "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
        n /= 36;
    } while (n > 0);
    return "k" + name;
}

// `{"k0":0,"k1":0,...}` with `keys` keys, or as many as fit `room` bytes.
std::string objectWithKeys(size_t room, int keys = 1 << 30, int firstName = 0)
{
    std::string text = "{";
    for (int i = 0; i < keys; ++i) {
        std::string member = i > 0 ? ",\"" : "\"";
        member += shortName(firstName + i);
        member += "\":0";
        if (text.size() + member.size() + 1 > room)
            break;
        text += member;
    }
    return text + "}";
}

// An array of objects of `keys` keys each, filling `room` bytes or up to
// `objects` objects; the names run on from object to object until `names`
// names were used, then start again.
std::string objectsOf(int keys, int names, size_t room, int objects = 1 << 30)
{
    std::string text = "[";
    for (int first = 0, made = 0; made < objects; first = (first + keys) % names, ++made) {
        const std::string object = objectWithKeys(room, keys, first);
        if (text.size() + object.size() + 2 > room)
            break;
        if (text.size() > 1)
            text += ',';
        text += object;
    }
    return text + "]";
}

// `open`, then `piece` as often as fits `room` bytes, at most `times` times, then `close`.
std::string repeatedPiece(const std::string& open, const std::string& piece, const std::string& close, size_t room,
                          int times = 1 << 30)
{
    std::string text = open;
    for (int i = 0; i < times && text.size() + piece.size() + close.size() <= room; ++i)
        text += piece;
    return text + close;
}

// An array of `piece` values (each holding `valuesEach` values), as many as
// the bound on values lets the reader take.
std::string arrayAtTheValueBound(const std::string& piece, int valuesEach)
{
    return repeatedPiece("[", piece + ",", "0]", jsonRoom, (maxJsonValues - 2) / valuesEach);
}

// The largest patch the readers keep, with every panel value too, as a
// saved preset holds them.
juce::var largestPatchDocument(int times = 1, const juce::String& colour = {})
{
    auto document = testing_support::largestPatchDocument(times, colour);
    document.getDynamicObject()->setProperty("panel", Patch::toVar(Patch())["panel"]);
    return document;
}

std::string written(const juce::var& document)
{
    return juce::JSON::toString(document, true).toStdString();
}

// The JSON texts, by name.
const std::vector<std::pair<const char*, std::function<std::string()>>>& jsonTexts()
{
    static const std::vector<std::pair<const char*, std::function<std::string()>>> texts = {
        // The shapes of the hangs, 2 MB of them: refused by the check.
        {"settingsWithManyKeys", [] { return "{\"name\":\"x\",\"settings\":" + objectWithKeys(jsonRoom - 40) + "}"; }},
        {"manyValues", [] { return repeatedPiece("[", "[],", "[]]", jsonRoom); }},
        // At the bounds: the most key comparisons (eight objects of 1,024
        // keys, names shared); ever new names up to the most names in
        // objects of 64 keys, as many as the values allow; long names alike
        // but for their ends, which every comparison reads whole, up to the
        // most bytes of names.
        {"objectsOfTheMostKeys", [] { return objectsOf(1024, 1024, jsonRoom, 8); }},
        {"theMostNames", [] { return objectsOf(64, maxJsonKeyNames, jsonRoom, (maxJsonValues - 1) / 65); }},
        {"longNamesAlike",
         [] {
             std::string text = "{";
             for (int i = 0; (i + 1) * 1000 <= maxJsonKeyBytes; ++i)
                 text.append(i > 0 ? ",\"" : "\"").append(std::string(994, 'n')).append(shortName(i)).append("\":0");
             return text + "}";
         }},
        // The most values of each kind, and nested as deep as may be.
        {"emptyArrays", [] { return arrayAtTheValueBound("[]", 1); }},
        {"emptyObjects", [] { return arrayAtTheValueBound("{}", 1); }},
        {"emptyStrings", [] { return arrayAtTheValueBound("\"\"", 1); }},
        {"integers", [] { return arrayAtTheValueBound("0", 1); }},
        {"longFractions",
         [] { return repeatedPiece("[", "0.12345678901234567e-300,", "0]", jsonRoom, maxJsonFractions); }},
        {"nested64Deep", [] { return arrayAtTheValueBound(std::string(63, '[') + std::string(63, ']'), 63); }},
        // Few values, 2 MB of text.
        {"surrogateEscapes", [] { return repeatedPiece("[\"", "\\ud83c\\udfb9", "\"]", jsonRoom); }},
        {"oneLongNumber", [] { return repeatedPiece("[0.", "1", "]", jsonRoom); }},
        {"oneLongInteger", [] { return repeatedPiece("[", "9", "]", jsonRoom); }}, // written anew for the reader
        // What the instrument writes: the largest patch, and the largest
        // patch listed twice (its colours short, to fit 2 MB).
        {"largestPatch", [] { return written(largestPatchDocument()); }},
        {"largestPatchTwice", [] { return written(largestPatchDocument(2, "red")); }},
        // The panel layout compiled into the program, which the editor reads with the framework's reader.
        {"panelLayout",
         [] {
             int size = 0;
             const char* data = lookupPanelResource("ui_json", size);
             return std::string(data, static_cast<size_t>(size));
         }},
    };
    return texts;
}

void readJson(benchmark::State& state, const std::string& text)
{
    const juce::String decoded = juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
    bool taken = false;
    for (auto _ : state) {
        juce::var result;
        taken = parseJsonSafely(decoded, result).wasOk();
        benchmark::DoNotOptimize(result);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["taken"] = taken ? 1 : 0;
}

void readPreset(benchmark::State& state, const std::string& text)
{
    const juce::String decoded = juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
    for (auto _ : state) {
        const Patch patch = Patch::fromVar(parseJsonSafely(decoded));
        benchmark::DoNotOptimize(patch.cables.size());
    }
}

// A root with these attributes and one parameter entry.
std::string stateXml(const std::string& attributes,
                     const std::string& children = "<PARAM id=\"monitor\" value=\"0.5\"/>")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ZQ48 " + attributes + ">" + children + "</ZQ48>";
}

std::string largestPatchState()
{
    ZQ48Processor p;
    p.applyPatch(Patch::fromVar(largestPatchDocument()));
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return {static_cast<const char*>(block.getData()) + 8, block.getSize() - 9};
}

const std::vector<std::pair<const char*, std::function<std::string()>>>& stateTexts()
{
    static const std::vector<std::pair<const char*, std::function<std::string()>>> texts = {
        // The cord list as one object of as many keys as fit, single-quoted so
        // that its quotes take one byte each.
        {"cablesOneObject", [] { return stateXml("cables='" + objectWithKeys(stateRoom - 100) + "'"); }},
        {"midiMapUnknownIds", [] { return stateXml(repeatedPiece("midiMap=\"", "1=x,", "\"", stateRoom - 100)); }},
        {"midiMapValidPieces",
         [] { return stateXml(repeatedPiece("midiMap=\"", "74=vcf1_cutoff,75=vcf1_cutoff,", "\"", stateRoom - 100)); }},
        // Every element with as many attributes of names never seen before as a tag may have:
        // refused after the most names.
        {"manyAttributeNames",
         [] {
             std::string children;
             for (int i = 0; children.size() < stateRoom - 2000; ++i) {
                 children += "<a";
                 for (int k = 0; k < maxStateAttributes; ++k) {
                     children += ' ';
                     children += shortName(i * maxStateAttributes + k);
                     children += "=\"\"";
                 }
                 children += "/>";
             }
             return stateXml("presetName=\"Names\"", children);
         }},
        {"quotesInAnAttribute", [] { return stateXml(repeatedPiece("extra='", "\"", "'", stateRoom - 100)); }},
        {"referencesInAName",
         [] { return stateXml(repeatedPiece("presetName=\"", "&#x10FFFF;", "\"", stateRoom - 100)); }},
        // As many attributes as a state may have, and the most names.
        {"theMostAttributes",
         [] {
             std::string children;
             for (int i = 0; i < maxStateAttributesInAll / maxStateAttributes; ++i) {
                 children += "<a";
                 for (int k = 0; k < maxStateAttributes; ++k) {
                     children += ' ';
                     children += shortName((i * maxStateAttributes + k) % (maxStateNames - 8));
                     children += "=\"\"";
                 }
                 children += "/>";
             }
             return stateXml("presetName=\"Names\"", children);
         }},
        {"largestPatch", [] { return largestPatchState(); }},
        {"init", [] { return stateXml("presetName=\"Init\" cables=\"[]\" midiMap=\"\""); }},
    };
    return texts;
}

void restoreState(benchmark::State& state, const std::string& xml)
{
    const auto block = testing_support::framedBytes(xml);
    ZQ48Processor p;
    for (auto _ : state)
        p.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    state.counters["bytes"] = static_cast<double>(xml.size());
}

// Writes the files of one user preset folder.
using FolderWriter = std::function<void(const juce::File& folder)>;

void writeFile(const juce::File& folder, const std::string& name, const std::string& text)
{
    folder.getChildFile(name).replaceWithData(text.data(), text.size());
}

// The user preset folder holding these files for a benchmark, emptied afterwards.
struct UserFolder {
    explicit UserFolder(const FolderWriter& write)
    {
        folder.deleteRecursively();
        folder.createDirectory();
        write(folder);
    }
    ~UserFolder() { folder.deleteRecursively(); }

    // Every file written anew with the same text, as another program may
    // rewrite them: the instrument cannot tell from the files that they are
    // the ones it listed before.
    void rewriteAll() const
    {
        for (const auto& file : folder.findChildFiles(juce::File::findFiles, false)) {
            juce::MemoryBlock bytes;
            file.loadFileAsData(bytes);
            file.replaceWithData(bytes.getData(), bytes.getSize());
        }
    }

    juce::File folder = ZQ48Processor::getUserPresetFolder();
};

// What the instrument saves for a sound with a few cords.
std::string ordinaryPreset(int n)
{
    Patch patch;
    patch.name = "Preset " + juce::String(n);
    patch.settings.set("voices", 2);
    for (int k = 0; k < 8; ++k)
        patch.cables.push_back({k, numJacks - 1 - k, "red"});
    return juce::JSON::toString(Patch::toVar(patch), false, 15).toStdString();
}

// `count` ordinary presets.
FolderWriter ordinaryPresets(int count)
{
    return [count](const juce::File& folder) {
        for (int n = 0; n < count; ++n)
            writeFile(folder, "Preset " + std::to_string(n) + ".json", ordinaryPreset(n));
    };
}

// `count` files holding the same text.
FolderWriter copiesOf(int count, const std::function<std::string()>& make)
{
    return [count, make](const juce::File& folder) {
        const std::string text = make();
        for (int n = 0; n < count; ++n)
            writeFile(folder, "File " + std::to_string(n) + ".json", text);
    };
}

std::string manyKeys()
{
    return "{\"name\":\"x\",\"settings\":" + objectWithKeys(jsonRoom - 40) + "}";
}

// The largest patch the readers keep, its text filled up to 2 MB with a note.
std::string largestPatchOf2MB()
{
    const std::string patch = written(largestPatchDocument());
    return "{\"demoNotes\":\"" + std::string(jsonRoom - patch.size() - 16, 'x') + "\"," + patch.substr(1);
}

const std::vector<std::pair<const char*, FolderWriter>>& folders()
{
    static const std::vector<std::pair<const char*, FolderWriter>> list = {
        {"empty", [](const juce::File&) {}},
        {"32Ordinary", ordinaryPresets(32)},
        {"5000Ordinary", ordinaryPresets(5000)},
        {"twoWithManyKeys", copiesOf(2, manyKeys)},
        {"twoLargestPatches",
         [](const juce::File& folder) {
             writeFile(folder, "one.json", written(largestPatchDocument()));
             writeFile(folder, "two.json", written(largestPatchDocument(2, "red")));
         }},
        {"100Of2MB", copiesOf(100, largestPatchOf2MB)},
    };
    return list;
}

#if defined(__GLIBC__)
// Bytes the program holds on its heap, large blocks included.
double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}
#endif

// Another instance made while one exists, as in a project of several; with
// `rewritten`, each time after every file was written anew.
void construct(benchmark::State& state, int folder, bool rewritten)
{
    const UserFolder files(folders()[static_cast<size_t>(folder)].second);
#if defined(__GLIBC__)
    // What an instance keeps: the heap's growth with a first and a second instance alive.
    const double before = heapBytes();
    auto first = std::make_unique<ZQ48Processor>();
    const double withOne = heapBytes();
    auto second = std::make_unique<ZQ48Processor>();
    state.counters["firstMB"] = (withOne - before) / 1e6;
    state.counters["secondMB"] = (heapBytes() - withOne) / 1e6;
    second.reset();
#else
    const auto first = std::make_unique<ZQ48Processor>();
#endif
    state.counters["programs"] = first->getNumPrograms();
    for (auto _ : state) {
        if (rewritten) {
            state.PauseTiming();
            files.rewriteAll();
            state.ResumeTiming();
        }
        ZQ48Processor p;
        benchmark::DoNotOptimize(p.getNumPrograms());
    }
}

// The last user preset of the folder, selected.
void loadProgram(benchmark::State& state, int folder)
{
    const UserFolder files(folders()[static_cast<size_t>(folder)].second);
    ZQ48Processor p;
    for (auto _ : state)
        p.loadProgram(p.getNumPrograms() - 1);
    state.counters["programs"] = p.getNumPrograms();
}

// Settings files of the standalone program: as it writes them with the
// largest patch; at the check's bounds (character references after a value
// of 1 MB, at each of which the framework's reader copies the whole value so
// far, as many as the check takes; the most values, which the framework
// looks up one by one); and nested 50,000 deep, refused.
const std::vector<std::pair<const char*, std::function<std::string()>>>& settingsTexts()
{
    static const std::vector<std::pair<const char*, std::function<std::string()>>> texts = {
        {"largestPatch",
         [] {
             const juce::File file = juce::File::createTempFile(".settings");
             testing_support::writeStandaloneSettings(file, testing_support::framedBytes(largestPatchState()));
             const std::string text = file.loadFileAsString().toStdString();
             file.deleteFile();
             return text;
         }},
        {"mostReferenceCopies",
         [] {
             return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"x\" val=\"" +
                    std::string((1 << 20) - 6, 'A') + "&#9;&#9;&#9;&#9;\"/>\n</PROPERTIES>\n";
         }},
        {"mostValues",
         [] {
             std::string text = "<PROPERTIES>";
             const std::string value((maxSettingsBytes - 4096) / maxStateElements - 40, 'A');
             for (int i = 1; i < maxStateElements; ++i)
                 text += "<VALUE name=\"" + shortName(i) + "\" val=\"" + value + "\"/>";
             return text + "</PROPERTIES>";
         }},
        {"nested50000", [] { return testing_support::nestedSettings(50000); }},
    };
    return texts;
}

void readSettings(benchmark::State& state, const std::string& text)
{
    const juce::File file = standaloneSettingsFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithData(text.data(), text.size());
    const std::string path = file.getFullPathName().toStdString();
    for (auto _ : state)
        if (settingsFileFault(path) == nullptr) {
            const juce::PropertiesFile settings(file, juce::PropertiesFile::Options());
            benchmark::DoNotOptimize(settings.getValue("filterState").length());
        }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["taken"] = settingsFileFault(path) == nullptr ? 1 : 0;
    file.deleteFile();
}

} // namespace

int main(int argc, char** argv)
{
#if !JUCE_WINDOWS
    // A home of the program's own: the user preset folder lies under it.
    const auto home = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("reader_bench_home_" + juce::Uuid().toString());
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
#endif
    const juce::ScopedJuceInitialiser_GUI juce;
    for (const auto& [name, make] : jsonTexts()) {
        const std::string text = make();
        benchmark::RegisterBenchmark((std::string("readJson/") + name).c_str(), readJson, text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("readPreset/") + name).c_str(), readPreset, text)
            ->Unit(benchmark::kMillisecond);
    }
    for (const auto& [name, make] : stateTexts())
        benchmark::RegisterBenchmark((std::string("restoreState/") + name).c_str(), restoreState, make())
            ->Unit(benchmark::kMillisecond);
    for (int f = 0; f < static_cast<int>(folders().size()); ++f) {
        const std::string name = folders()[static_cast<size_t>(f)].first;
        benchmark::RegisterBenchmark(("construct/" + name).c_str(), construct, f, false)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("constructAfterRewrite/" + name).c_str(), construct, f, true)
            ->Unit(benchmark::kMillisecond);
        if (f > 0)
            benchmark::RegisterBenchmark(("loadProgram/" + name).c_str(), loadProgram, f)
                ->Unit(benchmark::kMillisecond);
    }
    for (const auto& [name, make] : settingsTexts())
        benchmark::RegisterBenchmark((std::string("readSettings/") + name).c_str(), readSettings, make())
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#if !JUCE_WINDOWS
    home.deleteRecursively();
#endif
    return 0;
}
